// The construction tools' dialogs and the polygon's live outline on the
// screen, run in-process on a headless screen: the scripted input runs out
// while they are up, and the screen is kept then (for looking at) and
// checked for the window's text.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/datafiles.h"
#include "display/input_setup.h"
#include "sectors/rect.h"
#include "sectors/rectmode.h"
#include "support/consistency.h"

namespace {

std::string shot_file;

struct ConstructShots : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    scale = 4;  // 8 map units a pixel
    roundoff = 2;
    input_ended_hook = [] {
      host_save_screenshot(shot_file.c_str(), 640, 480);
      throw_input_ended();
    };
  }
  void TearDown() override {
    free_polygon_tables();
    InputTest::TearDown();
  }
  // White pixels (text, frames, lines) in a rectangle of the screen.
  static int white(int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y <= b; y++)
      for (int x = l; x <= r; x++) n += px(x, y) == 255;
    return n;
  }
};

TEST_F(ConstructShots, StaircaseDialog) {
  shot_file = "/tmp/construct_stair_dialog.tga";
  draw_map();
  EXPECT_THROW(build_stairs(128, -256, 256, -192, 0, 4), input_ended);
  // The window in the middle of the screen, with its text.
  EXPECT_GT(white(160, 150, 480, 330), 400);
}

TEST_F(ConstructShots, PolygonDialog) {
  shot_file = "/tmp/construct_polygon_dialog.tga";
  draw_map();
  EXPECT_THROW(polygon_setup(), input_ended);
  EXPECT_GT(white(200, 200, 440, 280), 200);
}

TEST_F(ConstructShots, PolygonLiveOutline) {
  shot_file = "/tmp/construct_polygon_outline.tga";
  polygon_points = 7;
  rotation = 0;
  side_align = 0;
  draw_map();
  mousex = 320;
  mousey = 240;
  host_mouse_moved(320, 240);
  host_script_buttons(1);
  host_script_motion(40, 0);
  host_script_motion(0, 25);
  for (int i = 0; i < 5; i++) host_script_idle();
  EXPECT_THROW(polygon_drag(), input_ended);
  // The outline around (320, 240), about 47 pixels out.
  EXPECT_GT(white(260, 180, 380, 300), 100);
  EXPECT_LT(white(300, 220, 340, 260), 60) << "the middle is empty";
}

// A box whose corners change places (Mark) keeps both corners' grid points
// in a view whose centre is off the grid: the pointer goes to a pixel that
// stands for the anchor's point, not to one that snaps to its neighbour.
TEST_F(ConstructShots, BoxCornersSwappedKeepTheirGridPoints) {
  shot_file = "/tmp/construct_box_swapped.tga";
  scale = 5;
  xoffset = 1013;
  yoffset = -2987;
  draw_map();
  const map_point a = {re_x(300), re_y(250)}, c = {re_x(345), re_y(281)};
  ASSERT_TRUE(re_x(screen_x(a.x)) != a.x || re_y(screen_y(a.y)) != a.y)
      << "the anchor's screen place snaps back to it: no case";
  mousex = 300;
  mousey = 250;
  host_mouse_moved(300, 250);
  mouse_on();
  host_script_buttons(1);
  host_script_motion(45, 31);
  host_script_idle();
  host_script_key('m');
  host_script_idle();
  host_script_idle();
  // The release ends the drag, or, taken for a short click, the next one.
  host_script_buttons(0);
  host_script_buttons(1);
  host_script_buttons(0);
  try {
    rect_drag();
  } catch (input_ended&) {}
  host_script_clear();
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_vertexes(), 4u);
  std::set<std::pair<int, int>> corners,
      expected = {{a.x, a.y}, {a.x, c.y}, {c.x, a.y}, {c.x, c.y}};
  for (int32_t i = 0; i < map.num_vertexes(); i++)
    corners.insert({map.vertexes[i].x, map.vertexes[i].y});
  EXPECT_EQ(corners, expected);
}

TEST_F(ConstructShots, DoorSetupDialog) {
  shot_file = "/tmp/construct_door_dialog.tga";
  std::string here = path;
  path = data_dir();
  testing::internal::CaptureStdout();
  load_linetypes();
  testing::internal::GetCapturedStdout();
  path = here;
  draw_map();
  EXPECT_THROW(door_setup(), input_ended);
  EXPECT_GT(white(120, 170, 520, 310), 400);
}

}  // namespace
