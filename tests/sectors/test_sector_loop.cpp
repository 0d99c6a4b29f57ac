// Sector mode inside the main loop with scripted input: paint mode's clicks
// and exits, the "Merge marked sectors" command, and the places where the
// tools of other parts of the editor are called (making a sector, the
// sector dialogs, door selection).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loop_setup.h"
#include "display/graphics.h"
#include "display/mouse.h"
#include "edit/marking.h"
#include "edit/undo.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "sectors/rect.h"
#include "sectors/sectormode.h"
#include "sectors/sectors.h"
#include "sectors_fixture.h"
#include "support/consistency.h"

namespace {

// What the hooks were called with.
struct call {
  int what;  // 2 change_sector, 3 blend_sector, 4 make_door, 5 door_setup
  int32_t a, b, c, d;
  bool operator==(const call& o) const {
    return what == o.what && a == o.a && b == o.b && c == o.c && d == o.d;
  }
};
std::vector<call> calls;

struct SectorLoop : LoopTest {
  saved_sector_settings settings;
  void SetUp() override {
    LoopTest::SetUp();
    // Two rooms, A from x -100 to 0 and B from 0 to 100, y -50 to 50, with
    // their walls drawn clockwise (the room on each wall's right).
    fixture_clear_map();
    int32_t v[6] = {fixture_vertex(-100, -50), fixture_vertex(0, -50), fixture_vertex(100, -50),
                    fixture_vertex(100, 50),   fixture_vertex(0, 50),  fixture_vertex(-100, 50)};
    short a = fixture_sector(0, 128), b = fixture_sector(0, 128);
    fixture_line(v[0], v[5], fixture_sidedef(a), -1);
    fixture_line(v[5], v[4], fixture_sidedef(a), -1);
    short right = fixture_sidedef(a);
    fixture_line(v[4], v[1], right, fixture_sidedef(b));
    fixture_line(v[1], v[0], fixture_sidedef(a), -1);
    fixture_line(v[4], v[3], fixture_sidedef(b), -1);
    fixture_line(v[3], v[2], fixture_sidedef(b), -1);
    fixture_line(v[2], v[1], fixture_sidedef(b), -1);
    map.max_vertex = map.num_vertexes();
    scale = 1;  // one map unit a pixel
    roundoff = 0;
    xoffset = yoffset = 0;
    draw_map();
    make_lists();
    init_commands();
    command_built_hook = command_built;
    edit_mode = MODE_SECTORS;
    calls.clear();
    fake_tools();
  }
  // The tools of the dialogs and the door noted instead of run (the loop's
  // start connects the real ones).
  static void fake_tools() {
    change_sector_hook = [](int32_t s) { calls.push_back({2, s, 0, 0, 0}); };
    blend_sector_hook = [](int32_t s) { calls.push_back({3, s, 0, 0, 0}); };
    make_door_hook = [](int32_t s) -> int32_t {
      calls.push_back({4, s, 0, 0, 0});
      return s;
    };
    door_setup_hook = [] { calls.push_back({5, 0, 0, 0, 0}); };
  }
  // The edit modes' handlers without the loop, until the input ends (-2).
  static int run_modes() {
    override_keycheck = 0;
    scrollable = 1;
    try {
      for (;;) {
        mode_handler h = get_mode_handler(edit_mode);
        if (h == nullptr) return -3;
        h();
      }
    } catch (const input_ended&) { return -2; }
  }
  void TearDown() override {
    change_sector_hook = nullptr;
    blend_sector_hook = nullptr;
    make_door_hook = nullptr;
    door_setup_hook = nullptr;
    command_built_hook = nullptr;
    unmark_all();
    edit_mode = MODE_THINGS;
    mode_override = 0;
    LoopTest::TearDown();
  }
  // The screen places of the rooms' middles.
  static short ax() { return screen_x(-50); }
  static short bx() { return screen_x(50); }
  static short my() { return screen_y(0); }
};

TEST_F(SectorLoop, PaintModeClicksAndLeaves) {
  edit_mode = MODE_SECTOR_PAINT;
  lightv = 200;
  lightc = 1;
  floorv = 16;
  floorc = PAINT_OFF;
  ceilv = 96;
  ceilc = -1;
  floortc = ceiltc = 0;
  click(bx(), my());           // B painted: light 200, ceiling 96
  click(ax(), my(), 8);        // no button 8: nothing
  click(ax(), my());           // A painted: light 216, ceiling 88
  click(ax(), screen_y(-80));  // outside both rooms: nothing
  EXPECT_EQ(run_loop(), -2);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.sectors[1].light, 200);
  EXPECT_EQ(map.sectors[1].ceilingz, 96);
  EXPECT_EQ(map.sectors[0].light, 216);
  EXPECT_EQ(map.sectors[0].ceilingz, 88);
  EXPECT_EQ(map.sectors[0].floorz, 0);
  EXPECT_EQ(lightv, 232);
  EXPECT_EQ(ceilv, 80);
  EXPECT_EQ(edit_mode, MODE_SECTOR_PAINT);

  // Escape, the right button and the middle button each go back to Sector mode.
  for (int how : {0, (int)MB_RIGHT, (int)MB_MIDDLE}) {
    edit_mode = MODE_SECTOR_PAINT;
    if (how == 0)
      keys({KEY_ESCAPE});
    else
      click(bx(), my(), how);
    EXPECT_EQ(run_loop(), -2);
    EXPECT_EQ(edit_mode, MODE_SECTORS) << how;
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(SectorLoop, MergeMarkedSectorsCommand) {
  EXPECT_TRUE(command_built(CMD_MERGE_SECTORS));
  // The marking box ends when the Mark function is let go: a few polls
  // without input after each key.
  move_to(bx(), my());
  keys({'m'});
  for (int i = 0; i < 3; i++) host_script_idle();
  move_to(ax(), my());
  keys({'m'});
  for (int i = 0; i < 3; i++) host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(marked_count(msectors), 2);
  EXPECT_EQ(dispatch_command(CMD_MERGE_SECTORS), ACTION_REDRAW);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.num_sectors(), 1);
  for (int32_t i = 0; i < map.num_sides(); i++) EXPECT_EQ(map.sidedefs[i].sector, 0) << i;
  EXPECT_EQ(marked, 0);
}

TEST_F(SectorLoop, ToolsOfOtherPartsAreCalledWithThePointedSector) {
  // The middle button opens Change sector; "b" Blend/Copy.  (The left
  // click's make_sector is the sector tracing's, tested with it.)
  click(ax(), my(), MB_MIDDLE);
  move_to(bx(), my());
  keys({'b'});
  click(ax(), screen_y(-80), MB_MIDDLE);  // nothing pointed, nothing marked: nothing
  EXPECT_EQ(run_modes(), -2);
  std::vector<call> expected = {{2, 0, 0, 0, 0}, {3, 1, 0, 0, 0}};
  EXPECT_EQ(calls, expected);

  // Door selection ("d"): the middle button opens the set-up, the left
  // button converts the pointed sector and ends the selection.
  calls.clear();
  edit_mode = MODE_THINGS;
  keys({'d'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(edit_mode, MODE_SECTORS);
  EXPECT_NE(mode_override, 0);
  fake_tools();
  click(ax(), my(), MB_MIDDLE);
  click(bx(), my());
  EXPECT_EQ(run_modes(), -2);
  expected = {{5, 0, 0, 0, 0}, {4, 1, 0, 0, 0}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(mode_override, 0);
  EXPECT_EQ(edit_mode, MODE_THINGS);
  EXPECT_MAP_CONSISTENT();
}

// The help bar's bottom band as it stands on the screen.
std::vector<int> helpbar_pixels() {
  std::vector<int> out;
  for (int y = maxy - 10; y <= maxy; y++)
    for (int x = 0; x <= maxx; x++) out.push_back(fixture_pixel(x, y));
  return out;
}

// A sector made a door says so on the help bar, and the step it leaves in
// the map's history is named after the sector.
TEST_F(SectorLoop, ADoorSaysWhichSectorItWasAndNamesItsStep) {
  edit_mode = MODE_THINGS;
  keys({'d'});
  EXPECT_EQ(run_loop(), -2);
  ASSERT_NE(mode_override, 0);
  make_door_hook = make_door;
  undo_reset();
  click(bx(), my());
  EXPECT_EQ(run_modes(), -2);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(mode_override, 0);
  EXPECT_EQ(map.sectors[1].ceilingz, map.sectors[1].floorz) << "room B is a closed door";
  EXPECT_EQ(map.sectors[0].ceilingz, 128);

  // The notice on the screen is the one drawn here with the expected words,
  // and not the one of another sector.
  std::vector<int> shown = helpbar_pixels();
  host_save_screenshot("/tmp/door_notice.tga", (short)(maxx + 1), (short)(maxy + 1));
  helpbar_notice("Sector 1 converted to a door");
  EXPECT_EQ(shown, helpbar_pixels());
  helpbar_notice("Sector 0 converted to a door");
  EXPECT_NE(shown, helpbar_pixels());
  helpbar_notice_end();

  EXPECT_EQ(undo_checkpoint(), 1);
  std::string what;
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(what, "sector 1 converted to a door");
  EXPECT_EQ(map.sectors[1].ceilingz, 128) << "undone";
  EXPECT_MAP_CONSISTENT();
  // The name was for that step only: the next one is told by what changed.
  ASSERT_EQ(undo_step_forward(&what), 1);
  map.sectors[0].light = 100;
  made_changes = 1;
  EXPECT_EQ(undo_checkpoint(), 1);
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(what, "sectors changed");
}

}  // namespace
