// Check everything chosen from the Error Checkers menu with the mouse, in the
// main loop on a headless screen: the "Results" window as it waits for a key
// (the scripted input ends there), its size and lines, and the marks; the
// map as it was until "Fix" is clicked, then repaired in one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/loop_setup.h"
#include "check/checkcmd.h"
#include "edit/marking.h"
#include "edit/things.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "platform/codes.h"
#include "wad/wad.h"

namespace {

// A new thing of that type (the array may move when it grows).
short thing_of_type(short x, short y, short type) {
  short t = add_thing(x, y);
  map.things[t].type = type;
  return t;
}

std::vector<int> marks(const int32_t* list) {
  std::vector<int> out;
  for (int32_t i = 0; i < marked_count(list); i++) out.push_back(marked_entry(list, i));
  return out;
}

struct CheckWindow : LoopTest {
  void SetUp() override {
    LoopTest::SetUp();
    test_iwad i;
    i.build().write(d.file("doom.wad"));
    set_string(&::iwad, d.file("doom.wad"), "Doom IWAD path");
    episode = 1;
    mission = 1;
    load_textures();
    load_fc_textures();
    unmark_all();
  }
  void TearDown() override {
    unmark_all();
    map_reset();
    LoopTest::TearDown();
  }
};

// The room of the program test: its last wall ends on a second vertex at the
// first one's place, an unused vertex, a wall drawn backwards with its only
// sidedef second, an unused sidedef and sector, the player 1 start inside
// and a thing outside.
void faulty_room() {
  map_reset();
  short s = map_sector(0, 128);
  std::memcpy(map.sectors[s].floor_name, "FLOOR4_8", 8);
  std::memcpy(map.sectors[s].ceiling_name, "CEIL3_5\0", 8);
  map_sector(0, 64);
  int32_t v[6] = {map_vertex(0, 0),   map_vertex(0, 256),   map_vertex(256, 256),
                  map_vertex(256, 0), map_vertex(512, 512), map_vertex(0, 0)};
  short sd[5];
  for (short& k : sd) {
    k = map_sidedef(0);
    set_walls(k, "-", "STARTAN3", "-");
  }
  map.sidedefs[sd[4]].sector = 1;
  map_line(v[0], v[1], sd[0]);
  map_line(v[2], v[1], -1, sd[1]);
  map_line(v[2], v[3], sd[2]);
  map_line(v[3], v[5], sd[3]);
  map.linedefs[2].type = 11;
  thing_of_type(64, 64, 1);
  thing_of_type(-64, 64, 3004);
  made_changes = 0;
}

const char* const expected_report =
    "Missing player #2 starting point\nMissing player #3 starting point\n"
    "Missing player #4 starting point\nOnly 0 of 4 deathmatch entry points found\n"
    "1 things not inside a sector\n1 overlapping vertexes\n"
    "1 unused vertexes\n1 lines need inverting\n"
    "1 unused sidedefs\n";  // the sector is used by the unused sidedef until it goes

const char* const expected_repair =
    "Missing player #2 starting point\nMissing player #3 starting point\n"
    "Missing player #4 starting point\nOnly 0 of 4 deathmatch entry points found\n"
    "1 things not inside a sector\n1 overlapping vertexes (fixed)\n"
    "1 unused vertexes (removed)\n1 lines needed inverting (fixed)\n"
    "1 unused sidedefs (removed)\n1 unused sectors (removed)\n";

// Where the report's "Fix" button is: the window laid out on the screen as
// the command lays it out, then taken down again.
void fix_button(int* x, int* y) {
  const std::string shown = std::string("Results\t\n") + expected_report + repair_buttons;
  window_text(shown.c_str(), 1);
  ASSERT_EQ(bigb.count, 2);
  *x = (bigb.button[1].x1 + bigb.button[1].x2) / 2;
  *y = bigb.button[1].y;
  draw_map();
}

TEST_F(CheckWindow, TheResultsWindowListsEveryFault) {
  faulty_room();
  const std::string before = map_bytes();
  scale = 4;  // 1/8, the view on the room
  xoffset = 128;
  yoffset = 128;
  draw_map();
  // The menu opened with a click on its title; its sixth item clicked.
  click(450, 5);
  click(470, 18 + 5 * 13 + 5);
  EXPECT_EQ(run_loop(), -2);  // the input ends while the window waits
  EXPECT_EQ(check_results(), std::string("Results\t\n") + expected_report);
  // Reported and marked: the thing outside, the line to turn round; the
  // map as it was.
  EXPECT_EQ(marks(mthings), std::vector<int>{1});
  EXPECT_NE(check_marked(1, mlinedefs), 0);
  EXPECT_TRUE(map_bytes() == before);
  EXPECT_EQ(made_changes, 0);
  EXPECT_MAP_CONSISTENT();

  host_save_screenshot("/tmp/check_results_window.tga", 640, 480);
  // The window is as wide as the longest line and as high as the lines with
  // the title's two and the buttons' two, centred (kind 1): inside black,
  // with white text.
  size_t longest = 0, lines = 4;
  const std::string report = expected_report;
  for (size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
    longest = std::max(longest, end - at);
    lines++;
  }
  const int w = 8 * (int)longest, h = 10 * (int)lines;
  const int left = 319 - w / 2 - 4, top = 239 - h / 2 - 2;
  const int right = left + w + 5, bottom = top + h + 4;
  int white = 0, black = 0;
  for (int y = top; y <= bottom; y++)
    for (int x = left; x <= right; x++) {
      int c = fixture_pixel(x, y);
      white += c == 255;
      black += c == 0;
    }
  EXPECT_GT(white, 1000);
  EXPECT_EQ(white + black, (right - left + 1) * (bottom - top + 1));
  // Each line of text in its own 10-pixel row (the text stands 4 pixels
  // below the window's top); the one after the title is blank; the title
  // is centred.
  for (int row = 0; row < (int)lines; row++) {
    int in_row = 0;
    // The text's 8 pixels of the row (the buttons' frames reach above).
    for (int y = top + 3 + 10 * row; y < top + 11 + 10 * row; y++)
      for (int x = left; x <= right; x++) in_row += fixture_pixel(x, y) == 255;
    if (row == 1 || row == (int)lines - 2)
      EXPECT_EQ(in_row, 0) << row;
    else
      EXPECT_GT(in_row, 20) << row;
  }
  int title_left = right, title_right = left;
  for (int y = top; y < top + 10; y++)
    for (int x = left; x <= right; x++)
      if (fixture_pixel(x, y) == 255) {
        title_left = std::min(title_left, x);
        title_right = std::max(title_right, x);
      }
  EXPECT_NEAR((title_left + title_right) / 2, (left + right) / 2, 6);
  // Just outside, the window's frame.
  EXPECT_NE(fixture_pixel(left - 4, top + 20), 0);
  // Two framed buttons on the last line, "Fix" the second.
  ASSERT_EQ(bigb.count, 2);
  EXPECT_EQ(bigb.button[0].y, top + 10 * ((int)lines - 1) + 7);
  EXPECT_GT(bigb.button[1].x1, bigb.button[0].x2);
  for (int k = 0; k < 2; k++)
    EXPECT_EQ(fixture_pixel(bigb.button[k].x1 - 6, bigb.button[k].y), 255) << k;
}

// "Fix" repairs: the repair's results follow, the line it turned round stays
// marked, the map is changed; one Ctrl-Z puts the map back as it was.
TEST_F(CheckWindow, FixRepairsAsOneUndoStep) {
  faulty_room();
  const std::string before = map_bytes();
  scale = 4;
  xoffset = 128;
  yoffset = 128;
  draw_map();
  int fix_x = 0, fix_y = 0;
  fix_button(&fix_x, &fix_y);
  click(450, 5);
  click(470, 18 + 5 * 13 + 5);
  host_script_idle();  // the window waits for the buttons to be up first
  click(fix_x, fix_y);
  host_script_idle();
  host_script_key(' ');  // closes the repair's results
  host_script_idle();
  host_script_key(KEY_CTRL_Z);
  // The state when the repair's results are about to show.
  static std::string repaired_map;
  static std::vector<int> lines_marked;
  static short changed;
  static int shown;
  shown = 0;
  checks_done_hook = [] {
    if (++shown != 2) return;
    repaired_map = map_bytes();
    lines_marked = marks(mlinedefs);
    changed = made_changes;
    EXPECT_MAP_CONSISTENT();
  };
  EXPECT_EQ(run_loop(), -2);
  checks_done_hook = nullptr;
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(check_results(), std::string("Results\t\n") + expected_repair);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(repaired_map == before);
  // The turned line is the second wall, now from (0, 256) to (256, 256)
  // with its sidedef on the right.
  EXPECT_NE(std::find(lines_marked.begin(), lines_marked.end(), 1), lines_marked.end());
  // Undone in one step.
  EXPECT_TRUE(map_bytes() == before);
  EXPECT_EQ(made_changes, 0);
  EXPECT_MAP_CONSISTENT();
}

// While the checkers run, their message window shows the five labelled bars
// (two for the sidedefs), each full once its checker has ended.
TEST_F(CheckWindow, CheckEverythingShowsItsBarsFilled) {
  faulty_room();
  draw_map();
  static int bars_seen;
  bars_seen = -1;
  checks_done_hook = [] {
    host_save_screenshot("/tmp/check_all_bars.tga", 640, 480);
    // The window: "Checking for all errors.." (25 columns) widened by 60
    // pixels, 9 lines high, centred.
    const int w = 8 * 25 + 60, h = 90;
    const int left = 319 - w / 2 - 4, top = 239 - h / 2 - 2;
    const int bar_x = (left + left + w + 5) / 2 - 50;
    bars_seen = 0;
    for (int dy : {20, 32, 44, 56, 65, 77}) {
      int filled = 0;
      for (int y = top + dy; y < top + dy + 8; y++)
        for (int x = bar_x; x <= bar_x + 100; x++) filled += fixture_pixel(x, y) == 96;
      if (filled == 101 * 8) bars_seen++;
      // The frame around it.
      EXPECT_NE(fixture_pixel(bar_x - 1, top + dy + 3), 0) << dy;
      EXPECT_NE(fixture_pixel(bar_x + 101, top + dy + 3), 0) << dy;
    }
    // The labels at the left, in white.
    int label = 0;
    for (int y = top + 20; y < top + 85; y++)
      for (int x = left; x < bar_x - 2; x++) label += fixture_pixel(x, y) == 255;
    EXPECT_GT(label, 150);
  };
  EXPECT_THROW(check_all(), input_ended);  // the results wait for a key that never comes
  checks_done_hook = nullptr;
  EXPECT_EQ(bars_seen, 6);
  EXPECT_MAP_CONSISTENT();
}

}  // namespace
