// The scroll strips in the real program: a quick Add click just below the
// tool bar, in the top strip, starts a line there instead of scrolling the
// view, so a click-move-click line drawn from it ends where it was aimed.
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

}  // namespace
