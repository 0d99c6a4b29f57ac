// Line and Sidedef modes: the map changes they make (splitting, reversing,
// sides added and deleted) and the pointing rules (which line and vertex
// are under the pointer, and on which side of the line it is).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/input_setup.h"
#include "edit/lineops.h"
#include "edit/linemode.h"
#include "edit/lines.h"
#include "edit/sidedefs.h"
#include "edit/vertexes.h"
#include "platform/codes.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"
#include "edit_support.h"

namespace {

// The test IWAD's texture catalog, so that texture numbers mean what they
// mean in the editor (BROWN1 is made of two patches, the others of one).
class LineOps : public EditTest {
 protected:
  scratch_dir d;
  short startan3 = 0, brown1 = 0;
  char saved_middle[8];
  short saved_sector = 0;
  void SetUp() override {
    reset_editor_state();
    EditTest::SetUp();
    test_iwad iwad;
    std::string p = d.file("doom.wad");
    iwad.build().write(p);
    set_string(&::iwad, p, "Doom IWAD path");
    mission = 1;
    load_textures();
    startan3 = find_textr("STARTAN3");
    brown1 = find_textr("BROWN1");
    memcpy(saved_middle, default_middle_tx, 8);
    saved_sector = default_sidedef_sector;
  }
  void TearDown() override {
    memcpy(default_middle_tx, saved_middle, 8);
    default_sidedef_sector = saved_sector;
    EditTest::TearDown();
    reset_editor_state();
  }
  short textured_side(short sector, short middle) {
    short s = map_sidedef(sector);
    set_walls(s, "-", texture_name(middle), "-");
    return s;
  }
};

short vertex_at(short x, short y) {
  for (int32_t i = 0; i < map.max_vertex; i++)
    if (map.vertexes[i].x == x && map.vertexes[i].y == y) return (short)i;
  return -1;
}

// ---- splitting ------------------------------------------------------------------------

struct split_case {
  const char* name;
  short x1, y1, x2, y2;  // the line, facing sector 0 on its right
  short left;            // the sector on its left (NO_SIDE: one-sided)
  short mx, my;          // the split point (a vertex made there when there is none)
  short result;
  std::vector<line_view> expected;
};

// The line carries type 11, tag 5 and flag 64 (besides the sidedef flags);
// both halves must carry them and face the same sectors, and no sector goes.
TEST_F(LineOps, SplittingKeepsTheLinePropertiesAndBothSectors) {
  const split_case cases[] = {
      {"diagonal, one-sided",
       0,
       0,
       64,
       64,
       NO_SIDE,
       32,
       32,
       0,
       {{0, 0, 32, 32, 0, NO_SIDE}, {32, 32, 64, 64, 0, NO_SIDE}}},
      {"diagonal, between two sectors",
       0,
       0,
       64,
       32,
       1,
       32,
       16,
       0,
       {{0, 0, 32, 16, 0, 1}, {32, 16, 64, 32, 0, 1}}},
      {"horizontal, between two sectors (the overlap merging cuts it)",
       0,
       0,
       128,
       0,
       1,
       64,
       0,
       0,
       {{0, 0, 64, 0, 0, 1}, {64, 0, 128, 0, 0, 1}}},
      {"horizontal, running west, between two sectors",
       128,
       0,
       0,
       0,
       1,
       64,
       0,
       0,
       {{64, 0, 0, 0, 0, 1}, {128, 0, 64, 0, 0, 1}}},
      {"vertical, split off the line (it bends)",
       0,
       0,
       0,
       128,
       NO_SIDE,
       32,
       64,
       0,
       {{0, 0, 32, 64, 0, NO_SIDE}, {32, 64, 0, 128, 0, NO_SIDE}}},
      {"dropped on its own start", 0, 0, 64, 64, 1, 0, 0, -1, {{0, 0, 64, 64, 0, 1}}},
      {"dropped on its own end", 0, 0, 128, 0, 1, 128, 0, -1, {{0, 0, 128, 0, 0, 1}}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    sectors_up_to(2);
    short sd2 = c.left == NO_SIDE ? (short)-1 : map_sidedef(c.left);
    short line = map_line_xy(c.x1, c.y1, c.x2, c.y2, map_sidedef(0), sd2);
    map.linedefs[line].type = 11;
    map.linedefs[line].trig = 5;
    map.linedefs[line].attrib = (short)(map.linedefs[line].attrib | 64);
    short flags = map.linedefs[line].attrib;
    // A neighbour that must not change.
    short other = map_line_xy(-64, -64, -64, 64, map_sidedef(1));
    line_view other_view = view_line(other);
    ASSERT_MAP_CONSISTENT();
    uint16_t vertexes_before = map.max_vertex;
    short m = vertex_at(c.mx, c.my);
    if (m < 0) m = add_vertex(c.mx, c.my);
    EXPECT_EQ(split_line(line, m), c.result);
    ASSERT_MAP_CONSISTENT();
    std::vector<line_view> expected = c.expected;
    expected.push_back(other_view);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all_lines(), expected);
    EXPECT_EQ(map.num_sectors(), 2u);
    for (int32_t l = 0; l < map.num_lines(); l++) {
      if (view_line((short)l) == other_view) continue;
      EXPECT_EQ(map.linedefs[l].type, 11);
      EXPECT_EQ(map.linedefs[l].trig, 5);
      EXPECT_EQ(map.linedefs[l].attrib, flags);
      // Each half has sidedefs of its own.
      for (uint16_t k = 0; k < l; k++) {
        for (short d : {map.linedefs[l].sd1, map.linedefs[l].sd2}) {
          if (d != -1) { EXPECT_TRUE(d != map.linedefs[k].sd1 && d != map.linedefs[k].sd2); }
        }
      }
    }
    if (c.result == 0 && vertex_at(c.mx, c.my) >= (short)vertexes_before) {
      EXPECT_EQ(map.max_vertex, vertexes_before + 1u);
    }
  }
}

// ---- reversing --------------------------------------------------------------------------

struct reverse_case {
  const char* name;
  bool with_sides;      // F (true) or Alt-F (false)
  short right, left;    // sectors of the sides (NO_SIDE none)
  bool right_textured;  // the right side has a middle texture, the left none
  line_view expected;   // the line was (0, 0) -> (64, 0)
};

TEST_F(LineOps, FReversesWithTheSidesAltFWithout) {
  const reverse_case cases[] = {
      {"F, one-sided: the sidedef stays on the right",
       true,
       0,
       NO_SIDE,
       false,
       {0, 0, 64, 0, 0, NO_SIDE}},
      {"Alt-F, one-sided: the sidedef faces the other way",
       false,
       0,
       NO_SIDE,
       false,
       {64, 0, 0, 0, 0, NO_SIDE}},
      {"F, two-sided: both turn round", true, 0, 1, false, {64, 0, 0, 0, 1, 0}},
      {"Alt-F, two-sided", false, 0, 1, false, {64, 0, 0, 0, 0, 1}},
      {"F, two-sided, only the right textured: it stays on the right",
       true,
       0,
       1,
       true,
       {0, 0, 64, 0, 0, 1}},
  };
  for (const reverse_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    sectors_up_to(2);
    short r =
        c.right == NO_SIDE ? (short)-1 : textured_side(c.right, c.right_textured ? startan3 : 0);
    short l = c.left == NO_SIDE ? (short)-1 : textured_side(c.left, 0);
    short line = map_line_xy(0, 0, 64, 0, r, l);
    if (c.with_sides)
      reverse_line(line);
    else
      turn_line(line);
    ASSERT_MAP_CONSISTENT();
    EXPECT_EQ(view_line(line), c.expected);
    EXPECT_EQ(made_changes, 1);
  }
}

// ---- Sidedef mode's Add and Delete ------------------------------------------------------

struct side_case {
  const char* name;
  short right, left;   // sectors (NO_SIDE none) of the line (0, 0) -> (64, 0)
  short side;          // where the sidedef is added (1 right, 0 left)
  bool brown_default;  // the default middle texture has two patches
  short result_kind;   // 1 a sidedef was added, 0 nothing
  line_view expected;
  short flags;       // impassable 1, two-sided 4
  short new_middle;  // the new sidedef's middle texture (-1: not looked at)
};

// The default sidedef faces sector 1; a line standing free with a side in
// sector 0 has sector 0 on its other side too, and the new side faces it.
TEST_F(LineOps, AddOnTheEmptySideMakesTheLineTwoSided) {
  const side_case cases[] = {
      {"one-sided, the left side", 0, NO_SIDE, 0, false, 1, {0, 0, 64, 0, 0, 0}, 4, 1},
      {"one-sided, two-patch default middle: cleared",
       0,
       NO_SIDE,
       0,
       true,
       1,
       {0, 0, 64, 0, 0, 0},
       4,
       0},
      {"no sidedefs, the left side: turned round to be the right",
       NO_SIDE,
       NO_SIDE,
       0,
       false,
       1,
       {64, 0, 0, 0, 1, NO_SIDE},
       1,
       1},
      {"no sidedefs, the right side",
       NO_SIDE,
       NO_SIDE,
       1,
       false,
       1,
       {0, 0, 64, 0, 1, NO_SIDE},
       1,
       1},
      {"the side already has one", 0, NO_SIDE, 1, false, 0, {0, 0, 64, 0, 0, NO_SIDE}, 1, -1},
  };
  for (const side_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    sectors_up_to(2);
    default_sidedef_sector = 1;
    memcpy(default_middle_tx, c.brown_default ? "BROWN1\0\0" : "STARTAN3", 8);
    // A textured right side stays on the right when the new side is
    // textured too.
    short r = c.right == NO_SIDE ? (short)-1 : textured_side(c.right, startan3);
    short l = c.left == NO_SIDE ? (short)-1 : map_sidedef(c.left);
    short line = map_line_xy(0, 0, 64, 0, r, l);
    int32_t sides_before = map.num_sides();
    short d = add_side_sidedef(line, c.side);
    ASSERT_MAP_CONSISTENT();
    EXPECT_EQ(d >= 0 ? 1 : 0, c.result_kind);
    EXPECT_EQ(map.num_sides(), sides_before + (uint16_t)c.result_kind);
    EXPECT_EQ(view_line(line), c.expected);
    EXPECT_EQ(map.linedefs[line].attrib & 5, c.flags);
    if (c.new_middle >= 0 && d >= 0) {
      short want = c.new_middle == 0 ? (short)0 : startan3;
      EXPECT_EQ(find_textr(map.sidedefs[d].middle), want);
    }
  }
}

TEST_F(LineOps, DeletingSidesLeavesLinesOneSidedTheRightWayRound) {
  sectors_up_to(2);
  short a = map_line_xy(0, 0, 64, 0, map_sidedef(0), map_sidedef(1));
  short b = map_line_xy(0, 64, 64, 64, map_sidedef(0), map_sidedef(1));
  short c = map_line_xy(0, 128, 64, 128, map_sidedef(0), map_sidedef(1));
  // Sidedef mode, nothing marked: the left side of a goes.
  EXPECT_EQ(delete_side_sidedef(a, 0), 0);
  ASSERT_MAP_CONSISTENT();
  EXPECT_EQ(view_line(a), (line_view{0, 0, 64, 0, 0, NO_SIDE}));
  EXPECT_EQ(map.linedefs[a].attrib & 5, 1);
  EXPECT_EQ(delete_side_sidedef(a, 0), -1);
  // Marked: the right side of b and the left side of c.
  mark_sidedef(map.linedefs[b].sd1);
  mark_sidedef(map.linedefs[c].sd2);
  delete_marked_sidedefs();
  ASSERT_MAP_CONSISTENT();
  EXPECT_EQ(view_line(b), (line_view{64, 64, 0, 64, 1, NO_SIDE}));
  EXPECT_EQ(view_line(c), (line_view{0, 128, 64, 128, 0, NO_SIDE}));
  EXPECT_EQ(map.linedefs[b].attrib & 5, 1);
  EXPECT_EQ(map.linedefs[c].attrib & 5, 1);
  EXPECT_EQ(marked, 0);
  EXPECT_EQ(map.num_sides(), 3u);
}

TEST_F(LineOps, MarkedLinesAreDeletedWhateverTheMarkingOrder) {
  std::vector<short> lines;
  for (short i = 0; i < 6; i++)
    lines.push_back(map_line_xy(0, (short)(i * 16), 64, (short)(i * 16)));
  for (short l : {4, 1, 5}) mark_line(l, 0);
  delete_marked_lines();
  ASSERT_MAP_CONSISTENT();
  EXPECT_EQ(all_lines(), (std::vector<line_view>{{0, 0, 64, 0, NO_SIDE, NO_SIDE},
                                                 {0, 32, 64, 32, NO_SIDE, NO_SIDE},
                                                 {0, 48, 64, 48, NO_SIDE, NO_SIDE}}));
  EXPECT_EQ(marked, 0);
}

// The walls that flash with a tagged line: those facing a sector of its tag.
TEST_F(LineOps, TaggedLinesAreTheWallsOfTheTaggedSectors) {
  sectors_up_to(3);
  map.sectors[1].trig = 9;
  map.sectors[2].trig = 9;
  map_line_xy(0, 0, 64, 0, map_sidedef(0));
  map_line_xy(0, 64, 64, 64, map_sidedef(0), map_sidedef(1));
  map_line_xy(0, 128, 64, 128, map_sidedef(2));
  map_line_xy(0, 192, 64, 192);
  static std::vector<short> seen;
  seen.clear();
  for_tagged_lines(9, [](int32_t l) { seen.push_back((short)l); });
  EXPECT_EQ(seen, (std::vector<short>{1, 2}));
  seen.clear();
  for_tagged_lines(0, [](int32_t l) { seen.push_back((short)l); });
  EXPECT_TRUE(seen.empty());
}

// ---- pointing ---------------------------------------------------------------------------

// A 640x480 screen, one pixel per map unit, the map's (0, 0) at (319, 239).
struct LinePointing : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    map_reset();
    make_lists();
    point_size = 2;
    // Line 0: (-100, 0) -> (100, 0), screen y 239, x 219 .. 419.
    // Line 1: (-100, 20) -> (100, 20), screen y 219.
    // Line 2: (200, -100) -> (200, 100), screen x 519.
    // Line 3: the same place as line 2, drawn later.
    map_line_xy(-100, 0, 100, 0);
    map_line_xy(-100, 20, 100, 20);
    map_line_xy(200, -100, 200, 100);
    map_line(vertex_at(200, -100), vertex_at(200, 100));
    draw_map();
  }
  void TearDown() override {
    map_reset();
    InputTest::TearDown();
  }
};

struct point_case {
  const char* name;
  short px, py;
  short line, side, vertex;  // side -1: not looked at
};

TEST_F(LinePointing, HighlightDistancesTiesAndTheVertexBeside) {
  ASSERT_EQ(screen_x(100), 419);
  ASSERT_EQ(screen_y(0), 239);
  const point_case cases[] = {
      {"on the line", 319, 239, 0, -1, -1},
      {"14 pixels below", 319, 253, 0, 1, -1},
      {"15 pixels below: too far", 319, 254, -1, -1, -1},
      {"6 pixels above: nearer line 0 than line 1", 319, 233, 0, 0, -1},
      {"midway between lines 0 and 1: the earlier", 319, 229, 0, 0, -1},
      {"nearer line 1", 319, 226, 1, 1, -1},
      {"beyond the end, 10 pixels along", 429, 239, 0, -1, -1},
      {"beyond the end, 8 + 8 pixels: too far", 427, 247, -1, -1, -1},
      {"two lines in one place: the earlier", 515, 239, 2, -1, -1},
      {"line and vertex (3 + 4 pixels from it)", 422, 243, 0, 1, 1},
      {"line, vertex 8 pixels away: not the vertex", 423, 243, 0, 1, -1},
      {"right of a line running north", 525, 239, 2, 1, -1},
      {"left of a line running north", 513, 239, 2, 0, -1},
  };
  for (const point_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(line_near_point(c.px, c.py), c.line);
    if (c.side >= 0) { EXPECT_EQ(side_at_point(c.line, c.px, c.py), c.side); }
    EXPECT_EQ(vertex_near_point(c.px, c.py, 8, -1), c.vertex);
  }
}

// ---- splitting at a vertex that is already there --------------------------------

// Line mode's own loop with scripted input: the line (-100, 0) -> (100, 0)
// with a lone vertex V lying on it at (0, 0); roundoff 64, so that the
// cross-hair of a pointer 12 pixels right of V (too far for V to be
// highlighted) snaps onto V.  The Add function there splits the line at V,
// which was not made for the split and must stay, whatever the split does.
struct SplitAtAVertex : InputTest {
  short v = -1;
  void SetUp() override {
    InputTest::SetUp();
    map_reset();
    make_lists();
    point_size = 2;
    points = 2;
    roundoff = 4;
    edit_mode = MODE_LINES;
    map_line_xy(-100, 0, 100, 0);
    v = map_vertex(0, 0);
    draw_map();
  }
  void TearDown() override {
    unmark_all();
    map_reset();
    InputTest::TearDown();
  }
};

struct split_script {
  const char* name;
  short dy;     // the pointer's move while the Add function is held
  bool cancel;  // the Delete button pressed before the release
  std::vector<line_view> expected;
  uint16_t vertexes;
};

TEST_F(SplitAtAVertex, TheVertexIsUsedAndNeverRemoved) {
  const split_script cases[] = {
      {"dropped where it was: split at V",
       0,
       false,
       {{-100, 0, 0, 0, NO_SIDE, NO_SIDE}, {0, 0, 100, 0, NO_SIDE, NO_SIDE}},
       3},
      {"cancelled", 0, true, {{-100, 0, 100, 0, NO_SIDE, NO_SIDE}}, 3},
      {"dropped on an empty place: a new vertex there, V stays",
       -40,
       false,
       {{-100, 0, 0, 64, NO_SIDE, NO_SIDE}, {0, 64, 100, 0, NO_SIDE, NO_SIDE}},
       4},
  };
  for (const split_script& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    map_line_xy(-100, 0, 100, 0);
    v = map_vertex(0, 0);
    draw_map();
    host_script_clear();
    mousex = (short)(screen_x(0) + 12);
    mousey = screen_y(0);
    host_script_idle();
    host_script_buttons(MB_LEFT);
    host_script_idle();
    if (c.dy != 0) host_script_motion(0, c.dy);
    host_script_idle();
    if (c.cancel) host_script_buttons(MB_LEFT | MB_RIGHT);
    host_script_buttons(0);
    host_script_idle();
    try {
      EXPECT_EQ(line_edit(), 0);
    } catch (const input_ended&) { ADD_FAILURE() << "the split did not finish"; }
    ASSERT_MAP_CONSISTENT();
    EXPECT_EQ(edit_mode, MODE_LINES);
    EXPECT_EQ(all_lines(), c.expected);
    EXPECT_EQ(map.max_vertex, c.vertexes);
    EXPECT_EQ(vertex_at(0, 0), v);
  }
}

}  // namespace
