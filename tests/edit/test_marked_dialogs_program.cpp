// The dialogs over several marked objects in the real program, driven by a
// composed demo on a small map of three rooms in a row: two things of
// different types marked and given Deaf (on one of them before) and skill 3
// off; three lines marked (one one-sided, two two-sided with different
// flags) and given the sound flag, upper unpegged and a right-side y shift;
// two sectors of different light, ceiling and type marked and given a floor
// and a tag.  Everything the dialogs showed as differing stays as each
// object had it: the saved lumps are exactly the map's own with only those
// fields changed, and the saved map is consistent.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/codes.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

struct thing_row {
  int x, y, angle, type, flags;
};
struct line_row {
  int v1, v2, flags, type, tag, right, left;
};
struct side_row {
  int x, y;
  const char *upper, *lower, *middle;
  int sector;
};
struct sector_row {
  int floor, ceiling;
  const char *floor_flat, *ceiling_flat;
  int light, type, tag;
};

struct small_map {
  std::vector<thing_row> things = {
      {64, 64, 90, 1, 7}, {192, 64, 0, 3001, 7}, {320, 64, 180, 9, 7 | 8}};
  std::vector<std::pair<int, int>> vertexes = {{0, 0},     {0, 128}, {128, 128}, {128, 0},
                                               {256, 128}, {256, 0}, {384, 128}, {384, 0}};
  // Rooms 0 | 1 | 2 from west to east; lines 2 and 5 are the shared walls.
  std::vector<line_row> lines = {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1},
                                 {2, 3, 4, 0, 0, 2, 10}, {3, 0, 1, 0, 0, 3, -1},
                                 {2, 4, 1, 0, 0, 4, -1}, {4, 5, 4 | 8 | 0x200, 1, 0, 5, 11},
                                 {5, 3, 1, 0, 0, 6, -1}, {4, 6, 1, 0, 0, 7, -1},
                                 {6, 7, 1, 0, 0, 8, -1}, {7, 5, 1, 0, 0, 9, -1}};
  std::vector<side_row> sides = {
      {0, 0, "-", "-", "STARTAN3", 0},    {0, 0, "-", "-", "STARTAN3", 0},
      {0, 0, "BROWN1", "BROWN1", "-", 0}, {0, 0, "-", "-", "STARTAN3", 0},
      {0, 0, "-", "-", "BROWN1", 1},      {16, 8, "STONE2", "STONE2", "-", 1},
      {0, 0, "-", "-", "BROWN1", 1},      {0, 0, "-", "-", "STARTAN3", 2},
      {0, 0, "-", "-", "STARTAN3", 2},    {0, 0, "-", "-", "STARTAN3", 2},
      {0, 0, "BROWN1", "BROWN1", "-", 1}, {0, 0, "STONE2", "STONE2", "-", 2}};
  std::vector<sector_row> sectors = {{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0},
                                     {16, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0},
                                     {0, 96, "NUKAGE1", "CEIL3_5", 192, 9, 0}};

  std::string things_lump() const {
    std::string s;
    for (const thing_row& t : things)
      s += le16(t.x) + le16(t.y) + le16(t.angle) + le16(t.type) + le16(t.flags);
    return s;
  }
  std::string linedefs_lump() const {
    std::string s;
    for (const line_row& l : lines)
      s += le16(l.v1) + le16(l.v2) + le16(l.flags) + le16(l.type) + le16(l.tag) + le16(l.right) +
           le16(l.left);
    return s;
  }
  std::string sidedefs_lump() const {
    std::string s;
    for (const side_row& d : sides)
      s += le16(d.x) + le16(d.y) + name8(d.upper) + name8(d.lower) + name8(d.middle) +
           le16(d.sector);
    return s;
  }
  std::string vertexes_lump() const {
    std::string s;
    for (auto [x, y] : vertexes) s += le16(x) + le16(y);
    return s;
  }
  std::string sectors_lump() const {
    std::string s;
    for (const sector_row& r : sectors)
      s += le16(r.floor) + le16(r.ceiling) + name8(r.floor_flat) + name8(r.ceiling_flat) +
           le16(r.light) + le16(r.type) + le16(r.tag);
    return s;
  }
  wad_file pwad() const {
    wad_file w;
    w.add("MAP01")
        .add("THINGS", things_lump())
        .add("LINEDEFS", linedefs_lump())
        .add("SIDEDEFS", sidedefs_lump())
        .add("VERTEXES", vertexes_lump())
        .add("SEGS")
        .add("SSECTORS")
        .add("NODES")
        .add("SECTORS", sectors_lump())
        .add("REJECT", std::string(2, '\0'))
        .add("BLOCKMAP");
    return w;
  }
};

// The program's view after two zoom steps in with the pointer on the
// screen's centre: centred on (192, 64), 2 map units a pixel.
int sx(int x) { return 319 + 2 * ((x - 192) / 4); }
int sy(int y) { return 239 + 2 * ((64 - y) / 4); }

TEST(MarkedDialogsProgram, ThingsLinesAndSectorsChangeOnlyWhatWasSet) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  small_map m;
  m.pwad().write(d.file("level.wad"));

  demo_script s;
  s.idle(5).move_to(319, 239).idle(2).key('+').idle(2).key('+').idle(3);
  // A number field reads its keys as soon as the button goes down.
  auto type_into = [&](int x, int y, const std::string& text) {
    s.move_to(x, y).idle(2).press().field_text(text).release().idle(2);
  };
  auto click = [&](int x, int y) { s.move_to(x, y).idle(2).click().idle(2); };

  // Things 1 and 2: the thing dialog (38 x 20 cells, inner corner (163,
  // 137)); Deaf (row 15) and Skill level 3 (row 12) in the column at 136.
  s.key(KEY_F1).idle(3);
  for (int t : {1, 2}) s.move_to(sx(m.things[t].x), sy(m.things[t].y)).idle(3).key('m').idle(3);
  s.key(' ').idle(3);
  click(163 + 136 + 7, 137 + 150 + 7);
  click(163 + 136 + 7, 137 + 120 + 7);
  s.key(KEY_ENTER).idle(3).key('u').idle(3);
  for (int t : {1, 2}) m.things[(size_t)t].flags = (m.things[(size_t)t].flags & ~2) | 8;

  // Lines 0, 2 and 5 at their middles: the linedef dialog (57 x 32 cells,
  // inner corner (87, 77)); the flags in column 1 from row 10, the right
  // side's vertical shift in column 30, row 27.
  s.key(KEY_F3).idle(3);
  for (int l : {0, 2, 5}) {
    auto [x1, y1] = m.vertexes[(size_t)m.lines[(size_t)l].v1];
    auto [x2, y2] = m.vertexes[(size_t)m.lines[(size_t)l].v2];
    s.move_to(sx((x1 + x2) / 2), sy((y1 + y2) / 2)).idle(3).key('m').idle(3);
  }
  s.key(' ').idle(3);
  click(87 + 8 + 7, 77 + 10 * (10 + 6) + 7);  // sound: on none of them
  click(87 + 8 + 7, 77 + 10 * (10 + 3) + 7);  // upper unpegged: on line 5 only
  type_into(87 + 240 + 7, 77 + 270 + 7, "4\r");
  s.key(KEY_ENTER).idle(3).key('u').idle(3);
  for (int l : {0, 2, 5}) {
    m.lines[(size_t)l].flags |= 64 | 8;
    m.sides[(size_t)m.lines[(size_t)l].right].y = 4;
  }

  // Rooms 0 and 2: "Change sector" (56 x 29 cells, inner corner (91, 92));
  // the floor in column 1 of row 5 (in eighths), the trigger id in column
  // 28 of row 3.
  s.key(KEY_F4).idle(3);
  for (int x : {64, 320}) s.move_to(sx(x), sy(100)).idle(3).key('m').idle(3);
  s.click(DEMO_MIDDLE).idle(5);
  type_into(91 + 8 + 7, 92 + 50 + 7, "1\r");
  type_into(91 + 224 + 7, 92 + 30 + 7, "5\r");
  s.key(KEY_ENTER).idle(3).key('u').idle(3);
  for (int r : {0, 2}) {
    m.sectors[(size_t)r].floor = 8;
    m.sectors[(size_t)r].tag = 5;
  }

  s.key(KEY_ALT_S).idle(5);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;

  std::map<std::string, std::string> after = map_lumps(d.file("level.wad"), "MAP01");
  EXPECT_TRUE(after["THINGS"] == m.things_lump());
  EXPECT_TRUE(after["LINEDEFS"] == m.linedefs_lump());
  EXPECT_TRUE(after["SIDEDEFS"] == m.sidedefs_lump());
  EXPECT_TRUE(after["VERTEXES"] == m.vertexes_lump());
  EXPECT_TRUE(after["SECTORS"] == m.sectors_lump());

  // The saved map, loaded again, is consistent.
  ASSERT_TRUE(fixture_load_wad_map(d.file("level.wad"), "MAP01"));
  EXPECT_MAP_CONSISTENT();
  fixture_clear_map();
  screenshot shot = read_screenshot(d.file("shot.tga"));
  EXPECT_TRUE(shot.valid());
}

}  // namespace
