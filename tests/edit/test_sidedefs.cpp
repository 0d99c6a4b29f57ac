// The sidedef primitives: adding from the default sidedef or a model,
// deleting with the renumbering of lines and marks, and save_sidedef's states
// and field masks.  The map is checked for consistency after every step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "mapdata/memory.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

struct saved_defaults {
  char top[8], middle[8], bottom[8];
  short x, y, sector;
  saved_defaults() {
    memcpy(top, default_top_tx, 8);
    memcpy(middle, default_middle_tx, 8);
    memcpy(bottom, default_bottom_tx, 8);
    x = default_xoffset;
    y = default_yoffset;
    sector = default_sidedef_sector;
  }
  ~saved_defaults() {
    memcpy(default_top_tx, top, 8);
    memcpy(default_middle_tx, middle, 8);
    memcpy(default_bottom_tx, bottom, 8);
    default_xoffset = x;
    default_yoffset = y;
    default_sidedef_sector = sector;
  }
};

class Sidedefs : public ::testing::Test {
 protected:
  scratch_dir d;
  saved_defaults defaults;
  void SetUp() override {
    reset_editor_state();
    test_iwad iwad;
    std::string p = d.file("doom.wad");
    iwad.build().write(p);
    set_string(&::iwad, p, "Doom IWAD path");
    load_textures();
    map_reset();
    unmark_all();
  }
  void TearDown() override {
    unmark_all();
    map_reset();
    reset_editor_state();
  }
  static std::vector<int> marked_sidedefs(void) {
    std::vector<int> out;
    for (int32_t i = 0; i < marked_count(msidedefs); i++) out.push_back(marked_entry(msidedefs, i));
    return out;
  }
  // Sidedefs told apart by their x offsets.
  static std::vector<int> xoffsets(void) {
    std::vector<int> out;
    for (int32_t i = 0; i < map.num_sides(); i++) out.push_back(map.sidedefs[i].xoffset);
    return out;
  }
  static std::vector<std::pair<int, int>> line_sides(void) {
    std::vector<std::pair<int, int>> out;
    for (int32_t i = 0; i < map.num_lines(); i++)
      out.push_back({map.linedefs[i].sd1, map.linedefs[i].sd2});
    return out;
  }
};

TEST_F(Sidedefs, AddFromTheDefaultSidedefOrAModel) {
  short s = map_sector();
  short a = add_sidedef(-1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(made_changes, 1);
  EXPECT_EQ(wall_name(map.sidedefs[a].upper), "-");
  EXPECT_EQ(wall_name(map.sidedefs[a].middle), "STARTAN3");
  EXPECT_EQ(wall_name(map.sidedefs[a].lower), "-");
  EXPECT_EQ(map.sidedefs[a].sector, -1);
  EXPECT_MAP_CONSISTENT();

  // A changed default sidedef is used by the next add.
  memcpy(default_top_tx, "BROWN1\0", 8);
  memcpy(default_bottom_tx, "COMPUTE1", 8);
  default_xoffset = 16;
  default_yoffset = -8;
  default_sidedef_sector = s;
  short b = add_sidedef(-1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(wall_name(map.sidedefs[b].upper), "BROWN1");
  EXPECT_EQ(wall_name(map.sidedefs[b].lower), "COMPUTE1");
  EXPECT_EQ(map.sidedefs[b].xoffset, 16);
  EXPECT_EQ(map.sidedefs[b].yoffset, -8);
  EXPECT_EQ(map.sidedefs[b].sector, s);

  // A copy of a model is the same record.
  set_walls(b, "STARTAN3", "COMPUTE1", "NOSUCH");
  short c = add_sidedef(b);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(memcmp(&map.sidedefs[b], &map.sidedefs[c], sizeof(sidedef_rec)), 0);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(Sidedefs, SidedefsAreAddedPastSixteenBits) {
  map.sidedefs.assign(0xFFFF, sidedef_rec{});
  for (int32_t i = 0; i < map.num_sides(); i++) map.sidedefs[i].sector = -1;
  made_changes = 0;
  // 65535, the "none" of the Doom format, is a sidedef number like any other
  // in the map.
  EXPECT_EQ(add_sidedef(-1), 0xFFFF);
  EXPECT_EQ(add_sidedef(-1), 0x10000);
  EXPECT_EQ(map.num_sides(), 0x10001);
  EXPECT_EQ(made_changes, 1);
  // Numbers past both limits are deleted and renumbered.
  int32_t v0 = map_vertex(0, 0), v1 = map_vertex(64, 0);
  map_line(v0, v1, 0x10000, 0xFFFE);
  del_sidedef(3);
  EXPECT_EQ(map.linedefs[0].sd1, 0xFFFF);
  EXPECT_EQ(map.linedefs[0].sd2, 0xFFFD);
  del_sidedef(0xFFFF);
  EXPECT_EQ(map.linedefs[0].sd1, -1);
  EXPECT_EQ(map.linedefs[0].sd2, 0xFFFD);
  EXPECT_MAP_CONSISTENT();
}

// Lines 0 .. 3 use sidedefs 0; 1 and 2; 2 (sidedef 2 is on two lines); 3.
// Sidedefs 1, 2 and 3 are marked.
TEST_F(Sidedefs, DeleteRenumbersLinesAndMarks) {
  struct {
    short deleted;
    std::vector<std::pair<int, int>> sides;
    std::vector<int> marks, xoffsets;
  } cases[] = {
      {2, {{0, -1}, {1, -1}, {-1, -1}, {2, -1}}, {1, 2}, {100, 101, 103}},
      {0, {{-1, -1}, {0, 1}, {1, -1}, {2, -1}}, {0, 1, 2}, {101, 102, 103}},
      {3, {{0, -1}, {1, 2}, {2, -1}, {-1, -1}}, {1, 2}, {100, 101, 102}},
      {1, {{0, -1}, {-1, 1}, {1, -1}, {2, -1}}, {1, 2}, {100, 102, 103}},
  };
  for (auto& c : cases) {
    map_reset();
    unmark_all();
    short s = map_sector();
    for (short i = 0; i < 4; i++) map_sidedef(s, (short)(100 + i));
    int32_t v[4] = {map_vertex(0, 0), map_vertex(64, 0), map_vertex(64, 64), map_vertex(0, 64)};
    map_line(v[0], v[1], 0);
    map_line(v[1], v[2], 1, 2);
    map_line(v[2], v[3], 2);
    map_line(v[3], v[0], 3);
    for (int m : {1, 2, 3}) mark_item(m, &msidedefs);
    EXPECT_MAP_CONSISTENT();
    made_changes = 0;
    del_sidedef(c.deleted);
    EXPECT_EQ(map.num_sides(), 3);
    EXPECT_EQ(made_changes, 1);
    EXPECT_EQ(line_sides(), c.sides) << "deleting " << c.deleted;
    EXPECT_EQ(marked_sidedefs(), c.marks) << "deleting " << c.deleted;
    EXPECT_EQ(xoffsets(), c.xoffsets) << "deleting " << c.deleted;
    EXPECT_MAP_CONSISTENT();
  }
}

TEST_F(Sidedefs, SaveSidedefStatesAndMasks) {
  // Texture indexes 1, 2 and 3.
  const short up = find_textr("BROWN1"), mid = find_textr("COMPUTE1"), low = find_textr("STARTAN3");
  ASSERT_EQ(up, 1);
  ASSERT_EQ(mid, 2);
  ASSERT_EQ(low, 3);
  short sec;
  // Applied to sidedef `start` (0, an existing one, or -1) with the values
  // sector 0, offsets 7 and 9, textures 1, 2, 3: the result, the sidedef
  // count after it and the fields of the resulting sidedef (sector 0 is the
  // map's sector, -9 means no sidedef results).  The existing sidedef has
  // textures 2, 2, 2 and offsets 50, 50.
  struct {
    const char* what;
    short start, state, mask;
    short result;
    uint16_t count;
    short u, m, l, x, y, sector;  // -9 when no sidedef results
  } cases[] = {
      {"state -2 creates one, mask 255 sets all", -1, -2, 255, 1, 2, 1, 2, 3, 7, 9, 0},
      {"state -2 on a present sidedef sets fields", 0, -2, 32 | 1, 0, 1, 1, 2, 2, 50, 50, 0},
      {"state -2 creates one, masked fields set", -1, -2, 64 | 2 | 16, 1, 2, 0, 2, 0, 0, 9, -1},
      {"state -2 without bit 64 creates nothing", -1, -2, 255 & ~64, -1, 1, -9, -9, -9, -9, -9, -9},
      {"present sidedef, bits 4 and 8", 0, 0, 4 | 8, 0, 1, 2, 2, 3, 7, 50, 0},
      {"present sidedef, nothing masked", 0, 0, 0, 0, 1, 2, 2, 2, 50, 50, 0},
      {"present sidedef, bit 1 sets only the upper", 0, 0, 1, 0, 1, 1, 2, 2, 50, 50, 0},
      {"state -1 with bit 1 deletes", 0, -1, 1, -1, 0, -9, -9, -9, -9, -9, -9},
      {"state -1 without bit 1 keeps", 0, -1, 254, 0, 1, 2, 2, 2, 50, 50, 0},
      {"state -1 and no sidedef", -1, -1, 255, -1, 1, -9, -9, -9, -9, -9, -9},
  };
  for (auto& c : cases) {
    map_reset();
    sec = map_sector();
    short model = map_sidedef(sec, 50, 50);
    set_walls(model, texture_name(2), texture_name(2), texture_name(2));
    memcpy(default_top_tx, "-\0\0\0\0\0\0", 8);
    memcpy(default_middle_tx, "-\0\0\0\0\0\0", 8);
    memcpy(default_bottom_tx, "-\0\0\0\0\0\0", 8);
    default_sidedef_sector = -1;
    default_xoffset = default_yoffset = 0;
    short v0 = map_vertex(0, 0), v1 = map_vertex(64, 0);
    map_line(v0, v1, model);
    short r = save_sidedef(c.start, c.state, c.mask, sec, 7, 9, "BROWN1", "COMPUTE1", "STARTAN3");
    EXPECT_EQ(r, c.result) << c.what;
    EXPECT_EQ(map.num_sides(), c.count) << c.what;
    if (c.u != -9) {
      ASSERT_NE(r, -1) << c.what;
      const sidedef_rec& s = map.sidedefs[r];
      EXPECT_EQ(find_textr(s.upper), c.u) << c.what;
      EXPECT_EQ(find_textr(s.middle), c.m) << c.what;
      EXPECT_EQ(find_textr(s.lower), c.l) << c.what;
      EXPECT_EQ(s.xoffset, c.x) << c.what;
      EXPECT_EQ(s.yoffset, c.y) << c.what;
      EXPECT_EQ(s.sector, c.sector == 0 ? sec : c.sector) << c.what;
    }
    if (c.count == 0) { EXPECT_EQ(map.linedefs[0].sd1, -1) << c.what; }
    EXPECT_MAP_CONSISTENT();
  }
}

}  // namespace
