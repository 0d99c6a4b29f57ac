// A click in Sector mode in the real program makes the sector around the
// pointer: a room of bare lines with a bare pillar in it, the click between
// the pillar's top and the room's top wall.  The saved lumps hold the eight
// sidedefs, the turned lines and the default sector worked out here by hand.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "mapdata/memory.h"
#include "platform/codes.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

std::string vertex(int x, int y) { return le16(x) + le16(y); }
std::string line(int v1, int v2, int attrib, int sd1, int sd2) {
  return le16(v1) + le16(v2) + le16(attrib) + le16(0) + le16(0) + le16(sd1) + le16(sd2);
}

TEST(TraceProgram, AClickInSectorModeMakesTheRoomAroundThePillar) {
  scratch_dir d;
  test_iwad iwad;
  iwad.build().write(d.file("doom.wad"));

  // The room (-256,-256)-(256,256): lines 0-3 round it clockwise (inside on
  // their right) except line 1, which runs the other way.  The pillar
  // (-64,-64)-(64,64): lines 4-7 clockwise (its outside on their left).
  std::string vertexes = vertex(-256, -256) + vertex(-256, 256) + vertex(256, 256) +
                         vertex(256, -256) + vertex(-64, -64) + vertex(-64, 64) + vertex(64, 64) +
                         vertex(64, -64);
  const int ends[8][2] = {{0, 1}, {2, 1}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
  std::string linedefs;
  for (auto [a, b] : ends) linedefs += line(a, b, 1, -1, -1);
  wad_file mine;
  mine.add("E1M1")
      .add("THINGS", le16(0) + le16(-160) + le16(90) + le16(1) + le16(7))
      .add("LINEDEFS", linedefs)
      .add("SIDEDEFS", "")
      .add("VERTEXES", vertexes)
      .add("SEGS", "")
      .add("SSECTORS", "")
      .add("NODES", "")
      .add("SECTORS", "")
      .add("REJECT", "")
      .add("BLOCKMAP", "");
  mine.write(d.file("mine.wad"));
  const auto before = map_lumps(d.file("mine.wad"), "E1M1");

  // 640x480, the view centred on (0, 0), 8 map units a pixel: the pointer at
  // (319, 219) is the map point (0, 160).
  demo_script s;
  s.idle(2).key(KEY_F4).idle(3);
  s.move_to(319, 219).idle(3).click().idle(5);
  s.key(KEY_ALT_S).idle(3);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad", "mine"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto after = map_lumps(d.file("mine.wad"), "E1M1");

  // The line below the point is the pillar's top (line 5): the first walk
  // goes round the pillar (lines 5, 6, 7, 4, each on its left side), finds
  // the pillar's bottom among its sides, and goes on from the room's bottom
  // wall below it (lines 3, 0, 1, 2 on their inner side).  The sidedefs are
  // made in that order; lines whose new sidedef is their only one on the
  // left are turned round: the pillar's four and line 1.
  std::string expected_lines = line(0, 1, 1, 5, -1) + line(1, 2, 1, 6, -1) + line(2, 3, 1, 7, -1) +
                               line(3, 0, 1, 4, -1) + line(5, 4, 1, 3, -1) + line(6, 5, 1, 0, -1) +
                               line(7, 6, 1, 1, -1) + line(4, 7, 1, 2, -1);
  EXPECT_EQ(after.at("LINEDEFS"), expected_lines);
  // Eight default sidedefs facing the new sector 0, a default sector.
  std::string side = le16(0) + le16(0) + name8("-") + name8("-") + name8("STARTAN3") + le16(0);
  std::string sides;
  for (int i = 0; i < 8; i++) sides += side;
  EXPECT_EQ(after.at("SIDEDEFS"), sides);
  EXPECT_EQ(after.at("SECTORS"), le16(0) + le16(72) + name8("FLOOR4_8") + name8("CEIL3_5") +
                                     le16(255) + le16(0) + le16(0));
  // The map's own vertexes; the node builder's, made as the map was saved,
  // follow them.
  EXPECT_EQ(after.at("VERTEXES").substr(0, before.at("VERTEXES").size()), before.at("VERTEXES"));
  EXPECT_EQ(after.at("THINGS"), before.at("THINGS"));

  // The saved map, loaded back, is consistent.
  ASSERT_TRUE(fixture_load_wad_map(d.file("mine.wad"), "E1M1"));
  EXPECT_EQ(map.num_lines(), 8);
  EXPECT_MAP_CONSISTENT();
  fixture_clear_map();

  // The pointer rests on the new sector: the information box is titled
  // "Sector #0" in white (the default sector's title would be grey, 48), and
  // the room's walls are drawn.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  EXPECT_GT(shot.count(255, 100, 390, 230, 401), 50);
  EXPECT_EQ(shot.count(48, 100, 390, 230, 401), 0);
  for (auto [x, y] : {std::pair{287, 215}, {351, 215}, {300, 207}, {300, 271}})
    EXPECT_EQ(shot.at(x, y), 255) << x << "," << y;
  write_file("/tmp/trace_program_shot.tga", read_file(d.file("shot.tga")));
}

}  // namespace
