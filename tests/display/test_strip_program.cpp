// The scroll strips in the real program: a quick Add click just below the
// tool bar, in the top strip, starts a line there instead of scrolling the
// view, so a click-move-click line drawn from it ends where it was aimed.
// Scrolling stops at the edge of the map's coordinates, and a rectangle
// dragged there into the strip ends on that edge instead of wrapping round
// to the far side of the map.
#include <gtest/gtest.h>

#include <string>

#include "platform/codes.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

// A new map at 640x480: centred on (0, 0) at (319, 239), 8 map units a
// pixel, roundoff 16; points an even number of pixels from the centre are
// on the grid.
int map_x(int sx) { return (sx - 319) * 8; }
int map_y(int sy) { return (239 - sy) * 8; }

TEST(StripProgram, AQuickClickInTheTopStripDrawsInsteadOfScrolling) {
  scratch_dir d;
  test_iwad doom;
  doom.build().write(d.file("doom.wad"));
  const int x1 = 241, y1 = 51;  // the top strip is rows 41..60
  const int x2 = 401, y2 = 201;
  demo_script s;
  s.idle(2).key('n').idle(2).key(KEY_F3).idle(2);
  s.move_to(x1, y1).idle(2).click().idle(2);  // a quick click: the line starts
  s.move_to(x2, y2).idle(2).click().idle(3);  // and ends here
  s.key('s').idle(3).keys("strip\r").idle(3).key(KEY_ENTER).idle(3);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(file_exists(d.file("STRIP.WAD"))) << r.err;
  auto lumps = map_lumps(d.file("STRIP.WAD"), "E1M1");
  EXPECT_EQ(lumps.at("VERTEXES"),
            le16(map_x(x1)) + le16(map_y(y1)) + le16(map_x(x2)) + le16(map_y(y2)));
  ASSERT_EQ(lumps.at("LINEDEFS").size(), 14u);
  EXPECT_EQ(lumps.at("LINEDEFS").substr(0, 4), le16(0) + le16(1));
}

// The new map's view scrolled right as far as it goes: its right edge
// (column 639, 320 pixels right of the centre at 8 units a pixel) on
// 32767, so its centre at 32767 - 2560.  Then a rectangle from a point left
// of the centre dragged into the right strip, nodes built (Alt-N) and the
// map saved: its corners lie where the pointer was, snapped to the grid of
// 16 (the greatest grid point being 32752), and its segs run the way its
// lines do.
TEST(StripProgram, ARectangleDraggedAtTheMapsEdgeStaysOnIt) {
  scratch_dir d;
  test_iwad doom;
  doom.build().write(d.file("doom.wad"));
  const int centre_x = 32767 - 2560;
  auto edge_x = [&](int sx) {
    int v = (centre_x + (sx - 319) * 8 + 8) & -16;
    return v > 32767 ? v - 16 : v;
  };
  const int sx1 = 293, sy1 = 271, sx2 = 631, sy2 = 207;
  const int x1 = edge_x(sx1), x2 = edge_x(sx2), y1 = map_y(sy1), y2 = map_y(sy2);
  ASSERT_EQ(x1, 30000);
  ASSERT_EQ(x2, 32704);
  demo_script s;
  s.idle(2).key('n').idle(2).key(KEY_F5).idle(2);
  for (int i = 0; i < 45; i++) s.key(KEY_RIGHT).idle(1);  // 36000 units asked for
  s.move_to(sx1, sy1).idle(3).press(DEMO_LEFT).idle(2);
  s.move_to(500, 240).idle(2).move_to(sx2, sy2).idle(3).release(DEMO_LEFT).idle(5);
  s.key(KEY_ALT_N).idle(3).key(KEY_ENTER).idle(3);
  s.key('s').idle(3).keys("edge\r").idle(3).key(KEY_ENTER).idle(3);
  s.move_to(319, 100).idle(3);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(file_exists(d.file("EDGE.WAD"))) << r.err;
  auto lumps = map_lumps(d.file("EDGE.WAD"), "E1M1");
  // The corners in the order the rectangle adds them; its lines run
  // clockwise round it: up the west side, east, down, west.
  EXPECT_EQ(lumps.at("VERTEXES"),
            le16(x1) + le16(y1) + le16(x1) + le16(y2) + le16(x2) + le16(y1) + le16(x2) + le16(y2));
  const int ends[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
  const int angles[4] = {0x4000, 0, 0xC000, 0x8000};
  std::string lines, segs;
  for (int i = 0; i < 4; i++) {
    lines += lumps.at("LINEDEFS").substr(14 * i, 4);
    segs += le16(ends[i][0]) + le16(ends[i][1]) + le16(angles[i]) + le16(i) + le16(0) + le16(0);
  }
  EXPECT_EQ(lines, le16(0) + le16(1) + le16(1) + le16(3) + le16(3) + le16(2) + le16(2) + le16(0));
  // One convex room: one subsector of the four segs, no node.
  EXPECT_EQ(lumps.at("SEGS"), segs);
  EXPECT_EQ(lumps.at("SSECTORS"), le16(4) + le16(0));
  EXPECT_EQ(lumps.at("NODES"), "");
  // On the screen the rectangle spans columns 295 to 631 (each corner on
  // the grid point nearest the pointer), rows 207 to 271, and nothing of it
  // shows at the left of the screen, where a wrapped corner would be.  (The
  // message of the demo's end covers the middle of its left side.)
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  const int wall = shot.at(400, sy2);
  EXPECT_NE(wall, 0);
  EXPECT_EQ(shot.count(wall, 295, sy2, 631, sy2), 631 - 295 + 1);
  EXPECT_EQ(shot.count(wall, 295, sy1, 631, sy1), 631 - 295 + 1);
  EXPECT_EQ(shot.count(wall, 631, sy2, 631, sy1), sy1 - sy2 + 1);
  EXPECT_EQ(shot.count(wall, 0, 180, 160, 300), 0);
}

}  // namespace
