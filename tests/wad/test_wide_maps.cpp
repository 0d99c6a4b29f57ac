// Maps with more records than a signed 16-bit number counts: 60,000 lines
// load, are drawn and pointed at, take an edit and its undo, and are saved
// with every reference right; a map past what the Doom format holds is
// refused whole, in a window, with nothing written.
#include <gtest/gtest.h>

#include <string>

#include "display/graphics.h"
#include "display/input_setup.h"
#include "display/mapview.h"
#include "display/windows.h"
#include "edit/lines.h"
#include "edit/linemode.h"
#include "edit/marking.h"
#include "edit/template.h"
#include "edit/undo.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

// The lumps of a map of square rooms 16 units across, 32 apart, 100 to a
// row: each room four one-sided impassable lines running clockwise, every
// line with a sidedef of its own facing sector (room % 4), and a player
// start in room 0.  With `gone` set, that line and its sidedef are left out
// and the later sidedefs numbered down, as deleting the line leaves them.
// Written here straight from the layout, not through the editor's records.
struct grid_lumps {
  std::string things, linedefs, sidedefs, vertexes, sectors, reject;
};

grid_lumps make_grid(int rooms, int gone = -1) {
  grid_lumps g;
  g.things = le16(8) + le16(8) + le16(90) + le16(1) + le16(7);
  for (int r = 0; r < rooms; r++) {
    const int x = (r % 100) * 32, y = (r / 100) * 32;
    const int corners[4][2] = {{x, y}, {x, y + 16}, {x + 16, y + 16}, {x + 16, y}};
    for (const auto& c : corners) g.vertexes += le16(c[0]) + le16(c[1]);
    for (int k = 0; k < 4; k++) {
      const int n = 4 * r + k;
      if (n == gone) continue;
      const int side = gone >= 0 && n > gone ? n - 1 : n;
      g.linedefs += le16(n) + le16(4 * r + (k + 1) % 4) + le16(1) + le16(0) + le16(0) + le16(side) +
                    le16(0xFFFF);
      g.sidedefs += le16(0) + le16(0) + name8("-") + name8("-") + name8("STARTAN3") + le16(r % 4);
    }
  }
  for (int s = 0; s < 4; s++)
    g.sectors +=
        le16(0) + le16(128) + name8("FLOOR4_8") + name8("CEIL3_5") + le16(160) + le16(0) + le16(0);
  g.reject = std::string(2, '\0');  // 4 x 4 bits
  return g;
}

wad_file grid_pwad(const grid_lumps& g) {
  wad_file w;
  w.add("E1M1")
      .add("THINGS", g.things)
      .add("LINEDEFS", g.linedefs)
      .add("SIDEDEFS", g.sidedefs)
      .add("VERTEXES", g.vertexes)
      .add("SEGS")
      .add("SSECTORS")
      .add("NODES")
      .add("SECTORS", g.sectors)
      .add("REJECT", g.reject)
      .add("BLOCKMAP");
  return w;
}

std::string shown;  // the last error window's message
short capture_error(const char* message) {
  shown = message;
  return 0;
}

struct WideMap : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    reset_editor_state();
    test_iwad iwad;
    iwad.maps = {"E1M1"};
    use_test_iwad(d.file("iwad.wad"), iwad);
    error_window_hook = capture_error;
    shown.clear();
    backup = 0;
  }
  void TearDown() override {
    error_window_hook = nullptr;
    unmark_all();
    reset_editor_state();
    InputTest::TearDown();
  }
  void edit(const wad_file& w) {
    w.write(d.file("wide.wad"));
    set_string(&pwad, d.file("wide.wad"), "PWAD pathname");
    editing_pwad = 1;
    mission = 1;
    ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
    ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "");
  }
  short save() {
    short r = -2;
    EXPECT_EQ(fatal_message([&] { r = save_wad_map(0); }), "");
    return r;
  }
  // The saved map's own lumps against the expected ones, byte for byte.
  void expect_saved(const grid_lumps& g) {
    std::map<std::string, std::string> saved = map_lumps(d.file("wide.wad"), "E1M1");
    EXPECT_TRUE(saved["THINGS"] == g.things);
    EXPECT_TRUE(saved["LINEDEFS"] == g.linedefs);
    EXPECT_TRUE(saved["SIDEDEFS"] == g.sidedefs);
    EXPECT_TRUE(saved["VERTEXES"] == g.vertexes);
    EXPECT_TRUE(saved["SECTORS"] == g.sectors);
  }
};

TEST_F(WideMap, SixtyThousandLinesLoadDrawTakeAnEditAndItsUndoAndSave) {
  const int rooms = 15000;
  const grid_lumps whole = make_grid(rooms);
  edit(grid_pwad(whole));
  ASSERT_EQ(map.num_lines(), 60000);
  ASSERT_EQ(map.num_sides(), 60000);
  ASSERT_EQ(map.max_vertex, 60000);
  EXPECT_EQ(map.linedefs[59999].vertex1, 59999);
  EXPECT_EQ(map.linedefs[59999].vertex2, 59996);
  EXPECT_EQ(map.linedefs[59999].sd1, 59999);
  EXPECT_EQ(map.linedefs[59999].sd2, -1);
  EXPECT_EQ(map.sidedefs[59999].sector, 3);
  EXPECT_MAP_CONSISTENT();
  undo_reset();

  // The view on room 12345 (lines 49380 .. 49383): its walls are drawn in
  // the impassable lines' colour, and the pointer finds them.
  const int r = 12345, x = (r % 100) * 32 + 8, y = (r / 100) * 32 + 8;
  xoffset = (short)x;
  yoffset = (short)y;
  draw_map();
  ASSERT_GT(ll_size, 0);
  bool listed = false;
  for (int32_t i = 0; i < ll_size; i++) listed = listed || llines[i] == 4 * r;
  EXPECT_TRUE(listed);
  EXPECT_EQ(fixture_pixel(midx - 8, midy), 255);   // the west wall
  EXPECT_EQ(fixture_pixel(midx, midy - 8), 255);   // the north wall
  EXPECT_NE(fixture_pixel(midx - 16, midy), 255);  // between two rooms
  EXPECT_EQ(line_near_point((short)(midx - 8), midy), 4 * r);
  EXPECT_EQ(line_near_point(midx, (short)(midy - 8)), 4 * r + 1);
  // The marked walls flash in the colour asked for.
  mark_mask = MASK_LINES;
  mark_line(4 * r + 1, 0);
  plot_marked(96);
  EXPECT_EQ(fixture_pixel(midx, midy - 8), 96);
  EXPECT_EQ(fixture_pixel(midx - 8, midy), 255);
  EXPECT_MAP_CONSISTENT();
  unmark_all();

  // A line past 32,767 deleted: the sidedefs above its own move down.
  del_line(40000);
  EXPECT_EQ(map.num_lines(), 59999);
  EXPECT_EQ(map.num_sides(), 59999);
  EXPECT_EQ(map.linedefs[40000].sd1, 40000);
  EXPECT_EQ(map.linedefs[59998].sd1, 59998);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(undo_checkpoint(), 1);
  ASSERT_EQ(save(), 0) << shown;
  expect_saved(make_grid(rooms, 40000));

  // Undone, the map is the one loaded, and saved as it was.
  std::string what;
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(map.num_lines(), 60000);
  EXPECT_EQ(map.linedefs[40000].sd1, 40000);
  EXPECT_MAP_CONSISTENT();
  ASSERT_EQ(save(), 0) << shown;
  expect_saved(whole);
}

// A map with more linedefs than the Doom format numbers is not written at
// all: the save says so in a window and the PWAD keeps its old bytes.
TEST_F(WideMap, SavingPastTheFormatsLimitIsRefusedAndWritesNothing) {
  // A 640x480 screen for the window's picture below, opened before anything
  // is drawn on it.
  fixture_open_screen(640, 480);
  grid_lumps small = make_grid(4);
  edit(grid_pwad(small));
  const std::string before = read_file(d.file("wide.wad"));
  // The map's 16 lines copied on top of themselves up to 65,536.
  const map_vector<linedef_rec> room_lines = map.linedefs;
  for (int32_t k = 0; k < 4096 - 1; k++)
    map.linedefs.insert(map.linedefs.end(), room_lines.begin(), room_lines.end());
  ASSERT_EQ(map.num_lines(), 65536);
  made_changes = 1;
  EXPECT_EQ(save(), -1);
  EXPECT_EQ(shown,
            "The map has 65536 linedefs: the Doom format holds at most 65535.\nThe map was "
            "not saved.");
  EXPECT_EQ(made_changes, 1);
  EXPECT_TRUE(read_file(d.file("wide.wad")) == before);
  EXPECT_FALSE(file_exists(d.file("wad.tmp")));
  // The window itself: "~" takes a picture of the screen while it is
  // shown, Enter closes it.
  draw_map();
  error_window_hook = error_window;
  type("~\r");
  EXPECT_EQ(save(), -1);
  screenshot shot = read_screenshot(d.file("screen.tga"));
  ASSERT_TRUE(shot.valid());
  int lit = 0;  // the window's frame and text across the screen's middle
  for (int y = 215; y <= 265; y++)
    for (int x = 50; x <= 590; x++) lit += shot.at(x, y) != 0;
  EXPECT_GT(lit, 2000);
  EXPECT_TRUE(read_file(d.file("wide.wad")) == before);
  error_window_hook = capture_error;
  // One line fewer fits.
  map.linedefs.pop_back();
  shown.clear();
  EXPECT_EQ(save(), 0) << shown;
  EXPECT_EQ(map_lumps(d.file("wide.wad"), "E1M1")["LINEDEFS"].size(), 65535u * 14);
}

// The same in the real program: a PWAD whose map has 70,000 lines loads,
// and Alt-S shows the refusal and leaves the file as it was.
TEST(WideMapProgram, TheRefusalIsShownAndTheFileKept) {
  scratch_dir d;
  test_iwad doom;
  doom.build().write(d.file("doom.wad"));
  grid_pwad(make_grid(17500)).write(d.file("wide.wad"));
  const std::string before = read_file(d.file("wide.wad"));
  demo_script s;
  s.idle(5).key(KEY_ALT_S);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad", "wide"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Error: The map has 70000 linedefs: the Doom format holds at most 65535."),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(read_file(d.file("wide.wad")) == before);
  EXPECT_FALSE(file_exists(d.file("wad.tmp")));
  EXPECT_FALSE(file_exists(d.file("exit.wad")));
  // The rooms were drawn: their walls in the impassable lines' colour.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  EXPECT_GT(shot.count(255, 0, 42, 639, 466), 10000);
}

}  // namespace
