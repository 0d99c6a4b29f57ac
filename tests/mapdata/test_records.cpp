// Every map record converts to and from its lump layout byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mapdata/memory.h"

namespace {

// Bytes 0x01, 0x82, 0x03, 0x84 ...: every field gets distinct bytes, high
// bits included, so a swapped or sign-mangled field shows.
std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> b(n);
  // Byte i is i + 1 with the top bit set on odd i, so i = 1 gives 0x82. The low seven bits stay
  // distinct while n is below 128.
  for (size_t i = 0; i < n; i++) b[i] = (uint8_t)((i + 1) | ((i & 1) ? 0x80 : 0));
  return b;
}

template <class R>
void round_trip(void (*from)(R*, const uint8_t*), void (*to)(const R*, uint8_t*), size_t n) {
  // out starts filled with 0xEE, so any byte the writer skips still differs from the input
  // pattern.
  std::vector<uint8_t> in = pattern(n), out(n, 0xEE);
  R r;
  from(&r, in.data());
  to(&r, out.data());
  EXPECT_EQ(in, out);
}

// Decoding the pattern and encoding it again must give back every byte at the same offset and
// width. Sidedefs are checked separately below.
TEST(Records, RoundTripByteForByte) {
  round_trip(thing_from_bytes, thing_to_bytes, THING_BYTES);
  round_trip(vertex_from_bytes, vertex_to_bytes, VERTEX_BYTES);
  round_trip(linedef_from_bytes, linedef_to_bytes, LINEDEF_BYTES);
  round_trip(sector_from_bytes, sector_to_bytes, SECTOR_BYTES);
  round_trip(seg_from_bytes, seg_to_bytes, SEG_BYTES);
  round_trip(ssector_from_bytes, ssector_to_bytes, SSECTOR_BYTES);
  round_trip(node_from_bytes, node_to_bytes, NODE_BYTES);
}

TEST(Records, FieldsSitWhereTheLumpsPutThem) {
  // Fields are little-endian and signed: 0x10, 0xFF reads as 0xFF10 = -240, and 0x5A is 90.
  const uint8_t thing[10] = {0x10, 0xFF, 0x20, 0x00, 0x5A, 0x00, 0x01, 0x00, 0x07, 0x00};
  thing_rec t;
  thing_from_bytes(&t, thing);
  EXPECT_EQ(t.x, -240);
  EXPECT_EQ(t.y, 32);
  EXPECT_EQ(t.angle, 90);
  EXPECT_EQ(t.type, 1);
  EXPECT_EQ(t.flags, 7);

  // The last two bytes, 0xFF 0xFF, read as -1 for sd2.
  const uint8_t line[14] = {3, 0, 4, 0, 1, 0, 46, 0, 9, 0, 0, 0, 0xFF, 0xFF};
  linedef_rec l;
  linedef_from_bytes(&l, line);
  EXPECT_EQ(l.vertex1, 3);
  EXPECT_EQ(l.vertex2, 4);
  EXPECT_EQ(l.attrib, 1);
  EXPECT_EQ(l.type, 46);
  EXPECT_EQ(l.trig, 9);
  EXPECT_EQ(l.sd1, 0);
  EXPECT_EQ(l.sd2, -1);

  uint8_t sector[26];
  // The bytes 0x80, 0x00 give a ceiling height of 128, and 0xA0 gives light 160. The ceiling name
  // is NUL-padded to 8 bytes.
  memcpy(sector,
         "\x00\x00\x80\x00"
         "FLOOR4_8"
         "CEIL3_5\0"
         "\xA0\x00\x09\x00\x02\x00",
         26);
  sector_rec s;
  sector_from_bytes(&s, sector);
  EXPECT_EQ(s.ceilingz, 128);
  EXPECT_EQ(std::string(s.floor_name, 8), "FLOOR4_8");
  EXPECT_EQ(std::string(s.ceiling_name, 7), "CEIL3_5");
  EXPECT_EQ(s.light, 160);
  EXPECT_EQ(s.type, 9);
  EXPECT_EQ(s.trig, 2);

  // 0xC0, 0xFF reads as -64. right_child is expected to be 0x8005 as a positive value, so the top
  // bit survives in an unsigned field.
  const uint8_t node[28] = {0x40, 0, 0xC0, 0xFF, 0, 1, 0, 0, 1, 0, 2,    0,    3,    0,
                            4,    0, 5,    0,    6, 0, 7, 0, 8, 0, 0x05, 0x80, 0x02, 0x00};
  node_rec n;
  node_from_bytes(&n, node);
  EXPECT_EQ(n.x, 64);
  EXPECT_EQ(n.y, -64);
  EXPECT_EQ(n.dx, 256);
  EXPECT_EQ(n.right_box[BOX_TOP], 1);
  EXPECT_EQ(n.left_box[BOX_RIGHT], 8);
  EXPECT_EQ(n.right_child, 0x8005);
  EXPECT_EQ(n.left_child, 2);
}

// A sidedef holds its three names as the lump does: any bytes, kept exactly,
// whether or not a texture of that name exists.
TEST(Records, SidedefKeepsItsNamesByteForByte) {
  // Bytes 0xF8, 0xFF give -8. The lower name keeps the "xy" after its NUL, and the middle name is
  // "-" followed by NULs.
  const uint8_t lump[30] = {0xF8, 0xFF, 0x10, 0x00,                      // offsets -8, 16
                            'B',  'I',  'G',  'D',  'O', 'O', 'R', '7',  // all 8 used
                            's',  't',  'a',  'r',  't', 0,   'x', 'y',  // bytes after the NUL
                            '-',  0,    0,    0,    0,   0,   0,   0,   0x03, 0x00};
  sidedef_rec s;
  sidedef_from_bytes(&s, lump);
  EXPECT_EQ(s.xoffset, -8);
  EXPECT_EQ(s.yoffset, 16);
  EXPECT_EQ(memcmp(s.upper, "BIGDOOR7", 8), 0);
  EXPECT_EQ(memcmp(s.lower, "start\0xy", 8), 0);
  EXPECT_TRUE(no_texture(s.middle));
  EXPECT_EQ(s.sector, 3);
  uint8_t back[30];
  // Writing the record back must reproduce all 30 lump bytes.
  sidedef_to_bytes(&s, back);
  EXPECT_EQ(memcmp(back, lump, 30), 0);
}

TEST(Records, WallTextureNames) {
  struct {
    const char* given;
    const char field[8];
    bool none;
  } cases[] = {
      {"-", {'-', 0, 0, 0, 0, 0, 0, 0}, true},
      {"STARTAN3", {'S', 'T', 'A', 'R', 'T', 'A', 'N', '3'}, false},
      {"LONGERTHAN8", {'L', 'O', 'N', 'G', 'E', 'R', 'T', 'H'}, false},  // cut at 8
      {"", {0, 0, 0, 0, 0, 0, 0, 0}, false},                             // empty is not "-"
      {"--", {'-', '-', 0, 0, 0, 0, 0, 0}, false},
  };
  for (auto& c : cases) {
    char field[8];
    // The field is prefilled with 'z', so the check shows that set_texture writes all 8 bytes: it
    // pads with NULs and cuts longer names at 8. Only "-" followed by NULs counts as no texture.
    memset(field, 'z', 8);
    set_texture(field, c.given);
    EXPECT_EQ(memcmp(field, c.field, 8), 0) << c.given;
    EXPECT_EQ(no_texture(field), c.none) << c.given;
  }
}

}  // namespace
