// The construction tools' dialogs and the polygon's live outline on the
// screen, run in-process on a headless screen: the scripted input runs out
// while they are up, and the screen is kept then (for looking at) and
// checked for the window's text.
#include <gtest/gtest.h>

#include <string>

#include "app/datafiles.h"
#include "display/input_setup.h"
#include "sectors/rect.h"
#include "sectors/rectmode.h"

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
