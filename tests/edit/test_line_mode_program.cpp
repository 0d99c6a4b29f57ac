// Line and Sidedef modes in the real program, driven by composed demos: lines
// drawn by click-move-click and by press-drag-release close two squares
// sharing a wall, a line split, a split dropped on the line's own end, Delete
// and Add with a line and a vertex under the pointer, F and Alt-F, and sides
// added in Sidedef mode.  The saved lumps hold exactly what the same edits
// give here, and the saved map is consistent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "edit/linemode.h"
#include "edit/lineops.h"
#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/vertexes.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "sectors/trace.h"
#include "support/maplumps.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/mapbuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

// A new map as the program shows it at 640x480: the view centred on (0, 0)
// at (319, 239), 8 map units a pixel, roundoff 16.  Screen points an even
// number of pixels from the centre are exactly on the grid.
short map_x(int sx) { return (short)(((sx - 319) * 8 + 8) & -16); }
short map_y(int sy) { return (short)(((239 - sy) * 8 + 8) & -16); }

// The lumps in words, for failure messages.
std::string describe(const std::string& vertexes_lump, const std::string& linedefs_lump) {
  auto w = [](const std::string& s, size_t at) {
    return (int)(int16_t)((uint8_t)s[at] | ((uint8_t)s[at + 1] << 8));
  };
  std::string out = "vertexes:";
  for (size_t i = 0; i + 4 <= vertexes_lump.size(); i += 4)
    out += text_printf(" (%d,%d)", w(vertexes_lump, i), w(vertexes_lump, i + 2));
  out += "\nlines:";
  for (size_t i = 0; i + 14 <= linedefs_lump.size(); i += 14)
    out += text_printf(" %d->%d f%d s%d/%d", w(linedefs_lump, i), w(linedefs_lump, i + 2),
                       w(linedefs_lump, i + 4), w(linedefs_lump, i + 10), w(linedefs_lump, i + 12));
  return out;
}

short vertex_at(short x, short y) {
  for (int32_t i = 0; i < map.max_vertex; i++)
    if (map.vertexes[i].x == x && map.vertexes[i].y == y) return (short)i;
  return -1;
}

short line_between(short a, short b) {
  for (int32_t i = 0; i < map.num_lines(); i++)
    if ((map.linedefs[i].vertex1 == a && map.linedefs[i].vertex2 == b) ||
        (map.linedefs[i].vertex1 == b && map.linedefs[i].vertex2 == a))
      return (short)i;
  return -1;
}

// The editor started on a PWAD holding a small E1M1, with the test IWAD;
// the expectation is worked out here on an empty map with the same texture
// catalog.
struct LineModeProgram : ::testing::Test {
  scratch_dir d;
  void SetUp() override {
    test_iwad iwad;
    iwad.build().write(d.file("doom.wad"));
    wad_file mine;
    add_map(mine, "E1M1");
    mine.write(d.file("mine.wad"));
    reset_editor_state();
    set_string(&::iwad, d.file("doom.wad"), "Doom IWAD path");
    mission = 1;
    load_textures();
    unmark_all();
    map_reset();
  }
  void TearDown() override {
    unmark_all();
    map_reset();
    reset_editor_state();
  }
  run_result run(const demo_script& s) { return run_demo(s, d.dir, {"-i", "doom.wad", "mine"}); }
  // The saved map loaded back into the arrays.
  std::map<std::string, std::string> saved() { return map_lumps(d.file("mine.wad"), "E1M1"); }
};

// A click at a place: the pointer rests there first, so the mode has
// pointed at what lies under it.
void click_at(demo_script& s, int x, int y, int button = DEMO_LEFT) {
  s.move_to(x, y).idle(3).click(button).idle(3);
}

// Press, drag, release.
void drag(demo_script& s, int x1, int y1, int x2, int y2) {
  s.move_to(x1, y1).idle(3).press(DEMO_LEFT).idle(2).move_to(x2, y2).idle(3).release(DEMO_LEFT);
  s.idle(3);
}

TEST_F(LineModeProgram, TwoSquaresDrawnByClicksAndByDragsShareOneWall) {
  // Square A: (279, 199) .. (359, 279) on screen; square B beside it to
  // x 439, sharing the wall at x 359.
  const int L = 279, M = 359, R = 439, T = 199, B = 279;
  ASSERT_EQ(map_x(L), -320);
  ASSERT_EQ(map_x(M), 320);
  ASSERT_EQ(map_x(R), 960);
  ASSERT_EQ(map_y(T), 320);
  ASSERT_EQ(map_y(B), -320);

  demo_script s;
  s.idle(5).key('n').idle(3).key(KEY_F3).idle(3);
  // Click-move-click, each line starting where the last one ended.
  click_at(s, L, T);
  click_at(s, M, T);
  s.idle(2).click().idle(3);
  click_at(s, M, B);
  s.idle(2).click().idle(3);
  click_at(s, L, B);
  s.idle(2).click().idle(3);
  click_at(s, L, T);
  // Press-drag-release: the second square, its last wall drawn back over
  // the first square's right wall.
  drag(s, M, T, R, T);
  drag(s, R, T, R, B);
  drag(s, R, B, M, B);
  drag(s, M, B, M, T);
  // Sidedef mode: a sidedef on each side of the shared wall.
  s.key(KEY_F6).idle(3);
  click_at(s, M - 4, 239);
  click_at(s, M + 4, 239);
  // The new sidedefs face no sector (there is none): the save asks first.
  s.key(KEY_ALT_S).idle(3).key(KEY_ENTER).idle(3).move(0, 1).idle(40);
  run_result r = run(s);
  ASSERT_EQ(r.status, 0) << r.err;

  // The same here.
  short a0 = add_vertex(-320, 320), a1 = add_vertex(320, 320), a2 = add_vertex(320, -320),
        a3 = add_vertex(-320, -320);
  ASSERT_EQ(add_line(a0, a1, -1, -1), 0);
  ASSERT_EQ(add_line(a1, a2, -1, -1), 0);
  ASSERT_EQ(add_line(a2, a3, -1, -1), 0);
  ASSERT_EQ(add_line(a3, a0, -1, -1), 0);
  ASSERT_MAP_CONSISTENT();
  short b1 = add_vertex(960, 320);
  ASSERT_EQ(add_line(a1, b1, -1, -1), 0);
  short b2 = add_vertex(960, -320);
  ASSERT_EQ(add_line(b1, b2, -1, -1), 0);
  ASSERT_EQ(add_line(b2, a2, -1, -1), 0);
  ASSERT_EQ(add_line(a2, a1, -1, -1), 0);
  ASSERT_MAP_CONSISTENT();
  short wall = line_between(a1, a2);
  ASSERT_GE(wall, 0);
  // The wall runs south from (320, 320): its right side is the west one.
  ASSERT_EQ(map.linedefs[wall].vertex1, a1);
  ASSERT_GE(add_side_sidedef(wall, 1), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_GE(add_side_sidedef(wall, 0), 0);
  ASSERT_MAP_CONSISTENT();

  // Six corners and seven walls: the shared one drawn twice is one line.
  EXPECT_EQ(map.max_vertex, 6u);
  EXPECT_EQ(map.num_lines(), 7u);
  EXPECT_EQ(map.num_sides(), 2u);
  EXPECT_EQ(map.linedefs[wall].sd1, 0);
  EXPECT_EQ(map.linedefs[wall].sd2, 1);
  EXPECT_EQ(map.linedefs[wall].attrib & (LINE_TWO_SIDED | LINE_IMPASSABLE), LINE_TWO_SIDED);

  std::map<std::string, std::string> after = saved();
  EXPECT_TRUE(after["VERTEXES"] == lump_of_vertexes() && after["LINEDEFS"] == lump_of_linedefs())
      << "saved " << describe(after["VERTEXES"], after["LINEDEFS"]) << "\nexpected "
      << describe(lump_of_vertexes(), lump_of_linedefs());
  EXPECT_TRUE(after["SIDEDEFS"] == lump_of_sidedefs());
  // The shared wall as saved: (320, 320) -> (320, -320), two-sided, both sides.
  const std::string& ld = after["LINEDEFS"];
  ASSERT_EQ(ld.size(), 7u * 14);
  int shared = 0;
  for (int i = 0; i < 7; i++) {
    std::string rec = ld.substr((size_t)i * 14, 14);
    std::string v1 = after["VERTEXES"].substr((size_t)(uint8_t)rec[0] * 4, 4);
    std::string v2 = after["VERTEXES"].substr((size_t)(uint8_t)rec[2] * 4, 4);
    bool on_wall = (v1 == le16(320) + le16(320) && v2 == le16(320) + le16(-320)) ||
                   (v2 == le16(320) + le16(320) && v1 == le16(320) + le16(-320));
    if (!on_wall) continue;
    shared++;
    EXPECT_EQ(rec.substr(4, 2), le16(LINE_TWO_SIDED));
    EXPECT_EQ(rec.substr(10, 4), le16(0) + le16(1));
  }
  EXPECT_EQ(shared, 1);
  EXPECT_TRUE(after["THINGS"].empty());

  // The saved map, loaded, is consistent.
  map_reset();
  ASSERT_TRUE(fixture_load_wad_map(d.file("mine.wad"), "E1M1"));
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.num_lines(), 7u);

  // Sidedef mode at the end: the sidedef panel with its three texture boxes
  // at the bottom left, the pointer over the shared wall.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/line_mode_sidedef_shot.tga", read_file(d.file("shot.tga")));
  EXPECT_GT(shot.count(168, 0, 300, 210, 470), 2000);   // the panel
  EXPECT_GT(shot.count(166, 200, 300, 639, 470), 500);  // the boxes' background
}

TEST_F(LineModeProgram, SplitsDeletesAndReversals) {
  // A line across the view, split at its middle and the split point dragged
  // up; a second split of the left half dropped on its own end.
  const int X0 = 239, X1 = 399, Y = 199, MX = 319, MY = 159;
  ASSERT_EQ(map_x(X0), -640);
  ASSERT_EQ(map_x(MX), 0);
  ASSERT_EQ(map_y(Y), 320);
  ASSERT_EQ(map_y(MY), 640);
  demo_script s;
  s.idle(5).key('n').idle(3).key(KEY_F3).idle(3);
  click_at(s, X0, Y);
  click_at(s, X1, Y);
  drag(s, MX, Y, MX, MY);    // split: the new vertex follows to (0, 640)
  drag(s, 279, 179, X0, Y);  // split of the left half, dropped on its start
  // A line and its start vertex under the pointer: Delete takes the line.
  // (The snapped cross-hair stays within 5 pixels of the vertex, so that the
  // Add that follows is a click.)
  click_at(s, X0 + 2, Y + 2, DEMO_RIGHT);
  // Add there starts a line at the vertex, drawn to the split vertex.
  click_at(s, X0 + 2, Y + 2);
  click_at(s, MX, MY);
  // Sidedef mode: a right sidedef on the line from the split vertex to the
  // right end (it runs south-east: its right side is south-west of it).
  s.key(KEY_F6).idle(3);
  click_at(s, 355, 185);
  s.key(KEY_F3).idle(3);
  // F on it keeps the lone sidedef on the right; Alt-F turns it round.
  s.move_to(359, 179).idle(3).key('f').idle(3);
  s.move_to(359, 179).idle(3).key(KEY_ALT_F).idle(3);
  // F on the line just drawn (no sidedefs): its ends change places.
  s.move_to(279, 179).idle(3).key('f').idle(3);
  // The sidedef faces no sector (there is none): the save asks first.
  s.key(KEY_ALT_S).idle(3).key(KEY_ENTER).idle(3).move(0, 1).idle(10);
  run_result r = run(s);
  ASSERT_EQ(r.status, 0) << r.err;

  // The same here.
  short v0 = add_vertex(-640, 320), v1 = add_vertex(640, 320);
  ASSERT_EQ(add_line(v0, v1, -1, -1), 0);
  ASSERT_MAP_CONSISTENT();
  short n = add_vertex(0, 320);
  map.vertexes[n].x = 0;
  map.vertexes[n].y = 640;
  ASSERT_EQ(split_line(0, n), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_lines(), 2u);
  // The split dropped on the line's own end changes nothing.
  uint16_t vertexes_now = map.max_vertex;
  std::string lines_now = lump_of_linedefs();
  short left_half = line_between(v0, n);
  ASSERT_GE(left_half, 0);
  ASSERT_EQ(split_line(left_half, v0), -1);
  EXPECT_EQ(map.max_vertex, vertexes_now);
  EXPECT_TRUE(lump_of_linedefs() == lines_now);
  del_line(left_half);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(add_line(v0, n, -1, -1), 0);
  ASSERT_MAP_CONSISTENT();
  short right_half = line_between(n, v1);
  ASSERT_GE(right_half, 0);
  ASSERT_EQ(map.linedefs[right_half].vertex1, n);
  ASSERT_GE(add_side_sidedef(right_half, 1), 0);
  ASSERT_MAP_CONSISTENT();
  reverse_line(right_half);
  ASSERT_MAP_CONSISTENT();
  EXPECT_EQ(map.linedefs[right_half].vertex1, n);  // unchanged by F
  EXPECT_EQ(map.linedefs[right_half].sd1, 0);
  turn_line(right_half);
  ASSERT_MAP_CONSISTENT();
  EXPECT_EQ(map.linedefs[right_half].vertex1, v1);  // turned by Alt-F
  EXPECT_EQ(map.linedefs[right_half].sd1, 0);
  short drawn = line_between(v0, n);
  ASSERT_GE(drawn, 0);
  reverse_line(drawn);
  ASSERT_MAP_CONSISTENT();
  EXPECT_EQ(map.linedefs[drawn].vertex1, n);
  EXPECT_EQ(map.max_vertex, 3u);
  EXPECT_EQ(vertex_at(0, 640), n);
  EXPECT_EQ(map.num_lines(), 2u);

  std::map<std::string, std::string> after = saved();
  EXPECT_TRUE(after["VERTEXES"] == lump_of_vertexes() && after["LINEDEFS"] == lump_of_linedefs())
      << "saved " << describe(after["VERTEXES"], after["LINEDEFS"]) << "\nexpected "
      << describe(lump_of_vertexes(), lump_of_linedefs());
  EXPECT_TRUE(after["SIDEDEFS"] == lump_of_sidedefs());
  map_reset();
  ASSERT_TRUE(fixture_load_wad_map(d.file("mine.wad"), "E1M1"));
  EXPECT_MAP_CONSISTENT();

  // Line mode at the end: the line panel at the bottom left, with the band
  // behind the sidedef labels and its separators.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/line_mode_line_shot.tga", read_file(d.file("shot.tga")));
  EXPECT_GT(shot.count(171, 300, 380, 430, 470), 3000);
  EXPECT_GT(shot.count(168, 0, 380, 300, 470), 3000);
}

// Sidedefs added in Sidedef mode face the sector on their side of the
// line: both sides of a line standing free in a room face the room.  One
// added on the outside of the room's wall faces no sector, and the save
// asks first: Cancel keeps the file as it was, OK writes it.
TEST_F(LineModeProgram, AddedSidedefsFaceTheSectorOnTheirSide) {
  const int L = 279, R = 359, T = 199, B = 279;
  demo_script s;
  s.idle(5).key('n').idle(3).key(KEY_F3).idle(3);
  drag(s, L, T, R, T);
  drag(s, R, T, R, B);
  drag(s, R, B, L, B);
  drag(s, L, B, L, T);
  s.key(KEY_F4).idle(3);
  click_at(s, 299, 219);  // the room becomes a sector
  s.key(KEY_F3).idle(3);
  drag(s, 299, 259, 339, 259);  // a line standing free in it, running east
  s.key(KEY_F6).idle(3);
  click_at(s, 319, 263);  // its right side (south)
  click_at(s, 319, 255);  // its left side
  click_at(s, 319, 195);  // the outside of the room's north wall
  // Saved after a question: Cancel first, the file stays as it was.
  demo_script cancelled = s;
  cancelled.key(KEY_ALT_S).idle(3).key(KEY_ESCAPE).idle(3).move(0, 1).idle(5);
  std::string before = read_file(d.file("mine.wad"));
  run_result r = run(cancelled);
  EXPECT_EQ(r.status, 1) << "the run ends with the map unsaved: " << r.err;
  EXPECT_TRUE(read_file(d.file("mine.wad")) == before);
  s.key(KEY_ALT_S).idle(3).key(KEY_ENTER).idle(3).move(0, 1).idle(5);
  r = run(s);
  ASSERT_EQ(r.status, 0) << r.err;

  // The same here.
  short a0 = add_vertex(-320, 320), a1 = add_vertex(320, 320), a2 = add_vertex(320, -320),
        a3 = add_vertex(-320, -320);
  ASSERT_EQ(add_line(a0, a1, -1, -1), 0);
  ASSERT_EQ(add_line(a1, a2, -1, -1), 0);
  ASSERT_EQ(add_line(a2, a3, -1, -1), 0);
  ASSERT_EQ(add_line(a3, a0, -1, -1), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(make_sector(-160, 160, -1, 0), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sectors(), 1u);
  short f0 = add_vertex(-160, -160), f1 = add_vertex(160, -160);
  ASSERT_EQ(add_line(f0, f1, -1, -1), 0);
  ASSERT_MAP_CONSISTENT();
  short free_line = line_between(f0, f1);
  ASSERT_GE(free_line, 0);
  ASSERT_EQ(map.linedefs[free_line].vertex1, f0);
  short right = add_side_sidedef(free_line, 1);
  ASSERT_MAP_CONSISTENT();
  short left = add_side_sidedef(free_line, 0);
  ASSERT_MAP_CONSISTENT();
  short wall = line_between(a0, a1);
  ASSERT_GE(wall, 0);
  short outside = add_side_sidedef(wall, line_side(wall, 0, 400) < 0 ? 1 : 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_GE(right, 0);
  ASSERT_GE(left, 0);
  ASSERT_GE(outside, 0);
  EXPECT_EQ(map.sidedefs[right].sector, 0);
  EXPECT_EQ(map.sidedefs[left].sector, 0);
  EXPECT_EQ(map.sidedefs[outside].sector, -1);

  std::map<std::string, std::string> after = saved();
  EXPECT_TRUE(after["VERTEXES"] == lump_of_vertexes() && after["LINEDEFS"] == lump_of_linedefs())
      << "saved " << describe(after["VERTEXES"], after["LINEDEFS"]) << "\nexpected "
      << describe(lump_of_vertexes(), lump_of_linedefs());
  EXPECT_TRUE(after["SIDEDEFS"] == lump_of_sidedefs());
  EXPECT_TRUE(after["SECTORS"] == lump_of_sectors());
  // The sectors the new sidedefs face, as written: the room, the room, none.
  const std::string& sides = after["SIDEDEFS"];
  ASSERT_EQ(sides.size(), (size_t)map.num_sides() * 30);
  EXPECT_EQ(sides.substr((size_t)right * 30 + 28, 2), le16(0));
  EXPECT_EQ(sides.substr((size_t)left * 30 + 28, 2), le16(0));
  EXPECT_EQ(sides.substr((size_t)outside * 30 + 28, 2), le16(-1));
}

// Sidedef mode on a copy of Freedoom's MAP01: the pointer on the right side
// of a wall with a middle texture shows that sidedef in the panel and the
// wall's texture in the middle one of the three boxes beside it.
TEST(LineModeMap01, SidedefModeShowsTheTexturesOfTheSideUnderThePointer) {
  const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
  std::string sides = map_lumps(d.file("level.wad"), "MAP01")["SIDEDEFS"];
  // The map as the program shows it at 640x480 (zoom 1/8, roundoff 16).
  fixture_open_screen(640, 480);
  scale = 4;
  roundoff = 2;
  things_on = 0;
  ASSERT_TRUE(fixture_load_wad_map(d.file("level.wad"), "MAP01"));
  draw_map();
  // A one-sided wall with only a middle texture, whose right side the pointer can
  // rest on, 4 pixels from its middle, with no other line as near.
  short px = -1, py = -1, wall = -1;
  for (int32_t l = 0; l < map.num_lines() && wall < 0; l++) {
    const linedef_rec& r = map.linedefs[l];
    if (r.sd1 == -1 || r.sd2 != -1) continue;
    std::string rec = sides.substr((size_t)r.sd1 * 30, 30);
    if (rec.substr(20, 1) == "-" || rec.substr(4, 1) != "-" || rec.substr(12, 1) != "-") continue;
    short x1 = adjvx[r.vertex1], y1 = adjvy[r.vertex1], x2 = adjvx[r.vertex2],
          y2 = adjvy[r.vertex2];
    if (std::abs(x1 - x2) + std::abs(y1 - y2) < 40) continue;
    short mx = (short)((x1 + x2) / 2), my = (short)((y1 + y2) / 2);
    if (mx < 60 || mx > 580 || my < 80 || my > 330) continue;
    for (short dx = -4; dx <= 4 && wall < 0; dx += 4)
      for (short dy = -4; dy <= 4 && wall < 0; dy += 4) {
        short x = (short)(mx + dx), y = (short)(my + dy);
        if (line_near_point(x, y) != (short)l || side_at_point((short)l, x, y) != 1) continue;
        bool alone = true;
        for (int32_t k = 0; k < map.num_lines() && alone; k++) {
          if (k == l) continue;
          const linedef_rec& o = map.linedefs[k];
          alone = line_dist_at(x, y, adjvx[o.vertex1], adjvy[o.vertex1], adjvx[o.vertex2],
                               adjvy[o.vertex2]) > 12;
        }
        if (alone) {
          px = x;
          py = y;
          wall = (short)l;
        }
      }
  }
  short sd = wall >= 0 ? map.linedefs[wall].sd1 : (short)-1;
  fixture_clear_map();
  fixture_close_screen();
  ASSERT_GE(wall, 0) << "no wall to point at";

  demo_script s;
  s.idle(5).key(KEY_F6).idle(3).move_to(px, py).idle(80);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/line_mode_map01_sidedefs.tga", read_file(d.file("shot.tga")));
  // The panel: 24 columns by 9 rows at the bottom left, and right of it
  // three boxes 141 pixels wide from x 204, 349 and 494, as high as the panel.
  EXPECT_GT(shot.count(168, 3, 371, 199, 464), 5000) << "sidedef " << sd;
  // The middle texture fills most of the middle box; the upper and lower
  // boxes ("-") keep their background.
  int box = 137 * 92;
  EXPECT_LT(shot.count(166, 352, 372, 487, 463), box / 4);
  EXPECT_GT(shot.count(166, 207, 372, 342, 463), box * 3 / 4);
  EXPECT_GT(shot.count(166, 497, 372, 632, 463), box * 3 / 4);

  // Line mode at the same place: the line panel, 63 columns by 8 rows, with
  // the band behind the sidedef labels, the wall's values in white and the
  // bullet of the right side lit.
  demo_script s2;
  s2.idle(5).key(KEY_F3).idle(3).move_to(px, py).idle(20);
  r = run_demo(s2, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;
  shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/line_mode_map01_lines.tga", read_file(d.file("shot.tga")));
  const int top = 480 - 16 - 80 - 6, left = 0;
  EXPECT_GT(shot.count(171, left + 304, top + 3, left + 427, top + 83), 5000);
  EXPECT_GT(shot.count(255, left + 3, top + 3, left + 220, top + 83), 200);
  EXPECT_GT(shot.count(254, left + 504, top + 3, left + 511, top + 10), 5);
  EXPECT_EQ(shot.count(254, left + 224, top + 3, left + 231, top + 10), 0);
}

}  // namespace
