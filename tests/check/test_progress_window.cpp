// What Generate Sectors shows on a big map: the progress window over the
// map, its bar advancing in colour 96, and the map drawn again at the end.
// The screen at the middle of the run goes to
// /tmp/brackwen_generate_progress.tga for people to look at.
#include <gtest/gtest.h>

#include "check/advanced.h"
#include "check/advancedcmd.h"
#include "display/display_setup.h"
#include "display/windows.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "support/consistency.h"

namespace {

struct ProgressWindow : DisplayTest {};

advanced_display screen_record;
int calls = 0, bar_pixels_mid = 0, window_left = 0, window_right = 0, window_top = 0,
    window_bottom = 0;
int last_done = -1;

int bar_pixels(void) {
  int n = 0;
  for (int y = window_top; y <= window_bottom; y++)
    for (int x = window_left; x <= window_right; x++) n += fixture_pixel(x, y) == 96;
  return n;
}

TEST_F(ProgressWindow, GenerateSectorsOnMap12) {
  std::string wad = fixture_freedoom2();
  if (wad.empty() || !fixture_load_wad_map(wad, "MAP12")) GTEST_SKIP() << "no Freedoom";
  ASSERT_GT(map.num_lines(), PROGRESS_LINES);
  connect_advanced_commands();
  screen_record = advanced_shown;
  advanced_shown.progress_open = [](const char* text) {
    screen_record.progress_open(text);
    window_left = win.left;
    window_right = win.right;
    window_top = win.top;
    window_bottom = win.bottom;
  };
  advanced_shown.progress = [](int32_t done, int32_t total) {
    EXPECT_GE(done, last_done);
    last_done = done;
    screen_record.progress(done, total);
    if (calls++ == 0 || done * 2 < total || bar_pixels_mid != 0) return;
    bar_pixels_mid = bar_pixels();
    host_save_screenshot("/tmp/brackwen_generate_progress.tga", 640, 480);
  };
  error_window_hook = [](const char* message) -> short {
    ADD_FAILURE() << message;
    return 0;
  };
  generate_sectors(1);
  error_window_hook = nullptr;
  advanced_shown = screen_record;
  EXPECT_MAP_CONSISTENT();
  // A window in the middle of the screen with a half-filled bar: the bar
  // is 8 rows high and about 50 columns long by then.
  EXPECT_GT(window_left, 100);
  EXPECT_LT(window_right, 540);
  EXPECT_GE(bar_pixels_mid, 8 * 45);
  EXPECT_LE(bar_pixels_mid, 8 * 101);
  EXPECT_GT(calls, 10);
  // At the end the map is drawn again over the window.
  EXPECT_LT(bar_pixels(), bar_pixels_mid);
  advanced_shown = quiet_advanced_display;
}

}  // namespace
