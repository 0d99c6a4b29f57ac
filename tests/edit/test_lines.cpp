// Adding lines with overlap merging, deleting lines with sector merging,
// orienting and normalising lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/lines.h"
#include "edit/sidedefs.h"
#include "edit/vertexes.h"
#include "geometry/linemath.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"
#include "edit_support.h"

namespace {

// Every test has the small texture catalog of the test IWAD, so that texture
// numbers mean what they mean in the editor (0 is "-", no texture).
class Lines : public EditTest {
 protected:
  // Holds the IWAD that SetUp writes; ::iwad is pointed at that file, which load_textures then
  // reads.
  scratch_dir d;
  // Texture numbers in the loaded catalog. They stay 0 (the "-" entry) until SetUp has looked them
  // up.
  short startan3 = 0, brown1 = 0, compute1 = 0;
  void SetUp() override {
    reset_editor_state();
    EditTest::SetUp();
    test_iwad iwad;  // BROWN1 is made of two patches, the others of one
    std::string p = d.file("doom.wad");
    iwad.build().write(p);
    // The IWAD path and the mission are set before load_textures, because the find_textr lookups
    // below read from the catalog that load_textures builds.
    set_string(&::iwad, p, "Doom IWAD path");
    mission = 1;
    load_textures();
    startan3 = find_textr("STARTAN3");
    brown1 = find_textr("BROWN1");
    compute1 = find_textr("COMPUTE1");
  }
  void TearDown() override {
    EditTest::TearDown();
    reset_editor_state();
  }
  // Makes a sidedef facing `sector` and gives it walls by texture number. Each number is turned
  // back into its name, so 0 gives "-".
  short side(short sector, short upper, short middle, short lower) {
    short s = map_sidedef(sector);
    set_walls(s, texture_name(upper), texture_name(middle), texture_name(lower));
    return s;
  }
};

// A line from (x1, y1) to (x2, y2) with a single right sidedef facing sector `right`.
struct seg {
  short x1, y1, x2, y2, right;  // right: sector of the one sidedef
};

// One row of the merge table: the walls already present, the line then added, and every line
// expected afterwards as right and left sectors.
struct add_case {
  const char* name;
  std::vector<seg> existing;  // one-sided lines facing their sector
  seg added;                  // the line added, a right sidedef facing `right`
  std::vector<line_view> expected;
};

TEST_F(Lines, AddLineMergesOverlaps) {
  const add_case cases[] = {
      {"drawn back over a wall: the wall turns two-sided",
       {{64, 0, 0, 0, 3}},
       {0, 0, 64, 0, 5},
       {{64, 0, 0, 0, 3, 5}}},
      {"drawn over a wall the same way: the new side replaces the old",
       {{0, 0, 64, 0, 3}},
       {0, 0, 64, 0, 5},
       {{0, 0, 64, 0, 5, NO_SIDE}}},
      {"half over a wall: three lines",
       {{0, 0, 64, 0, 3}},
       {-32, 0, 32, 0, 5},
       {{-32, 0, 0, 0, 5, NO_SIDE}, {0, 0, 32, 0, 5, NO_SIDE}, {32, 0, 64, 0, 3, NO_SIDE}}},
      {"half over a wall drawn the other way",
       {{64, 0, 0, 0, 3}},
       {-32, 0, 32, 0, 5},
       {{-32, 0, 0, 0, 5, NO_SIDE}, {32, 0, 0, 0, 3, 5}, {64, 0, 32, 0, 3, NO_SIDE}}},
      {"inside a wall: the wall is cut at both ends",
       {{0, 100, 0, 0, 3}},
       {0, 20, 0, 80, 5},
       {{0, 20, 0, 0, 3, NO_SIDE}, {0, 80, 0, 20, 3, 5}, {0, 100, 0, 80, 3, NO_SIDE}}},
      {"over two walls in a row: the copy of the new line merges too",
       {{64, 0, 0, 0, 3}, {128, 0, 64, 0, 4}},
       {0, 0, 128, 0, 5},
       {{64, 0, 0, 0, 3, 5}, {128, 0, 64, 0, 4, 5}}},
      {"end to end: no merge",
       {{0, 0, 64, 0, 3}},
       {64, 0, 128, 0, 5},
       {{0, 0, 64, 0, 3, NO_SIDE}, {64, 0, 128, 0, 5, NO_SIDE}}},
      {"crossing: no merge",
       {{0, 0, 64, 0, 3}},
       {32, -32, 32, 32, 5},
       {{0, 0, 64, 0, 3, NO_SIDE}, {32, -32, 32, 32, 5, NO_SIDE}}},
      {"parallel beside: no merge",
       {{0, 0, 64, 0, 3}},
       {0, 8, 64, 8, 5},
       {{0, 0, 64, 0, 3, NO_SIDE}, {0, 8, 64, 8, 5, NO_SIDE}}},
      {"diagonal over a diagonal: no merge",
       {{64, 64, 0, 0, 3}},
       {0, 0, 64, 64, 5},
       {{0, 0, 64, 64, 5, NO_SIDE}, {64, 64, 0, 0, 3, NO_SIDE}}},
  };
  for (const add_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marks and the whole map are cleared between rows, so no row sees lines or sidedefs left by
    // the row before.
    unmark_all();
    map_reset();
    sectors_up_to(8);
    // Walls as the editor leaves them: one-sided with a middle texture.
    for (const seg& s : c.existing) {
      short side = map_sidedef(s.right);
      set_walls(side, "-", default_middle_tx, "-");
      map_line(add_vertex(s.x1, s.y1), add_vertex(s.x2, s.y2), side);
    }
    short a = add_vertex(c.added.x1, c.added.y1), b = add_vertex(c.added.x2, c.added.y2);
    // The fourth argument is the sector of the new right sidedef, as the no-neighbour cases below
    // show.
    ASSERT_EQ(add_line(a, b, -1, c.added.right), 0);
    EXPECT_MAP_CONSISTENT();
    std::vector<line_view> expected = c.expected;
    // expected is sorted before comparing, so a row may list its lines in any order, provided
    // all_lines returns them sorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all_lines(), expected);
    // After merging, every two-sided line carries only TWO_SIDED of the two flags, and every
    // one-sided line carries only IMPASSABLE.
    for (int32_t i = 0; i < map.num_lines(); i++) {
      bool two = map.linedefs[i].sd1 != -1 && map.linedefs[i].sd2 != -1;
      EXPECT_EQ(map.linedefs[i].attrib & (LINE_TWO_SIDED | LINE_IMPASSABLE),
                two ? LINE_TWO_SIDED : LINE_IMPASSABLE)
          << view_line((short)i);
    }
  }
}

TEST_F(Lines, AddLineWithoutNeighboursTakesDefaultsAndSectors) {
  sectors_up_to(4);
  short a = add_vertex(0, 0), b = add_vertex(0, 64);
  // These defaults are globals read by add_line when it has no neighbour to copy from. The checks
  // below show that the type and trigger reach the new line.
  default_attrib = 1;
  default_linedef_type = 11;
  default_linedef_trig = 7;
  struct {
    short third, fourth;
    short right, left;
  } cases[] = {{-1, -1, NO_SIDE, NO_SIDE}, {-1, 2, 2, NO_SIDE}, {3, 2, 2, 3}};
  for (auto& c : cases) {
    map.linedefs.resize(0);
    ASSERT_EQ(add_line(a, b, c.third, c.fourth), 0);
    ASSERT_EQ(map.num_lines(), 1);
    EXPECT_EQ(view_line(0), (line_view{0, 0, 0, 64, c.right, c.left}));
    EXPECT_EQ(map.linedefs[0].type, 11);
    EXPECT_EQ(map.linedefs[0].trig, 7);
  }
  // Type and trigger go back to 0 for the tests that follow.
  default_linedef_type = 0;
  default_linedef_trig = 0;
}

// A line drawn on from the corner of a special wall (a scrolling wall that
// blocks and is kept off the automap) is a plain wall of the default kind:
// only the sidedefs that face it follow the neighbours, with their textures.
TEST_F(Lines, AddLineAtTheCornerOfASpecialWallTakesTheDefaultFlagsAndType) {
  sectors_up_to(1);
  // The pool's west and north walls, meeting at (0, 240), the pool on their
  // right.
  short corner = add_vertex(0, 240);
  short west = map_line(add_vertex(0, 0), corner, side(0, 0, compute1, 0));
  short north = map_line(corner, add_vertex(256, 240), side(0, 0, compute1, 0));
  // Both walls get the same special flags, type and trigger, so the new line could take them from
  // either neighbour.
  for (short w : {west, north}) {
    map.linedefs[w].attrib = 0x81;
    map.linedefs[w].type = 48;
    map.linedefs[w].trig = 3;
  }
  default_attrib = 0x21;  // blocking and secret
  default_linedef_type = 0;
  default_linedef_trig = 0;
  struct {
    const char* what;
    short x, y;
    short right, left;  // sectors of the new line's sidedefs
    short attrib;
  } cases[] = {
      {"up into the void", 0, 368, NO_SIDE, NO_SIDE, 0x21},
      {"across the pool", 128, 112, 0, 0, 0x24},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the line added by the previous case, keeping the two walls at indexes 0 and 1.
    map.linedefs.resize(2);
    ASSERT_EQ(add_line(corner, add_vertex(c.x, c.y), -1, -1), 0);
    ASSERT_EQ(map.num_lines(), 3);
    EXPECT_EQ(view_line(2), (line_view{0, 240, c.x, c.y, c.right, c.left}));
    EXPECT_EQ(map.linedefs[2].attrib, c.attrib);
    EXPECT_EQ(map.linedefs[2].type, 0);
    EXPECT_EQ(map.linedefs[2].trig, 0);
    // Each sidedef the new line has copies the neighbours' walls: only COMPUTE1 in the middle.
    for (short d : {map.linedefs[2].sd1, map.linedefs[2].sd2}) {
      if (d == -1) continue;
      EXPECT_EQ(wall_name(map.sidedefs[d].upper), "-");
      EXPECT_EQ(wall_name(map.sidedefs[d].middle), "COMPUTE1");
      EXPECT_EQ(wall_name(map.sidedefs[d].lower), "-");
    }
    EXPECT_MAP_CONSISTENT();
  }
  // Puts back the default_attrib value that the other tests use.
  default_attrib = 1;
}

TEST_F(Lines, AddLineCopiesAModelLine) {
  sectors_up_to(3);
  // The model line has sidedefs facing sectors 1 (right) and 2 (left), and a type and trigger of
  // its own.
  short model = map_line(add_vertex(0, 0), add_vertex(64, 0), map_sidedef(1), map_sidedef(2));
  map.linedefs[model].type = 42;
  map.linedefs[model].trig = 9;
  // The sidedef count before adding, so the check below can see two new sidedefs appear.
  short sides = (short)map.num_sides();
  // The third argument names the model line; the new line takes its type, trigger and sectors.
  ASSERT_EQ(add_line(add_vertex(0, 32), add_vertex(64, 32), model, -1), 0);
  ASSERT_EQ(map.num_lines(), 2);
  EXPECT_EQ(view_line(1), (line_view{0, 32, 64, 32, 1, 2}));
  EXPECT_EQ(map.linedefs[1].type, 42);
  EXPECT_EQ(map.linedefs[1].trig, 9);
  // Duplicates, not shared sidedefs.
  EXPECT_EQ(map.num_sides(), sides + 2);
  EXPECT_NE(map.linedefs[1].sd1, map.linedefs[0].sd1);
  EXPECT_MAP_CONSISTENT();
}

// Deleting the wall between sectors 7 and 2 folds 7 into 2. The line at x 100 then faces 2, and
// sector 8 is renumbered 7. This leaves 8 sectors, 3 lines and 3 sidedefs, since the wall's two
// sidedefs go with it.
TEST_F(Lines, DeletingATwoSidedLineMergesItsSectors) {
  sectors_up_to(9);
  // The line between sectors 7 (right) and 2 (left), and lines around
  // sectors 2, 7 and 8.
  short wall = map_line(add_vertex(0, 0), add_vertex(0, 64), map_sidedef(7), map_sidedef(2));
  map_line(add_vertex(100, 0), add_vertex(100, 64), map_sidedef(7));
  map_line(add_vertex(200, 0), add_vertex(200, 64), map_sidedef(2));
  map_line(add_vertex(300, 0), add_vertex(300, 64), map_sidedef(8));
  // The floor height and the mark tag sector 8, so the test can follow it to its new number 7
  // after the merge.
  map.sectors[8].floorz = 88;
  mark_item(8, &msectors);
  del_line(wall);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.num_sectors(), 8);
  EXPECT_EQ(map.num_lines(), 3);
  EXPECT_EQ(map.num_sides(), 3);
  EXPECT_EQ(all_lines(), (std::vector<line_view>{{100, 0, 100, 64, 2, NO_SIDE},
                                                 {200, 0, 200, 64, 2, NO_SIDE},
                                                 {300, 0, 300, 64, 7, NO_SIDE}}));
  EXPECT_EQ(map.sectors[7].floorz, 88);
  // The mark stays on the sector that moved down.
  ASSERT_EQ(marked_count(msectors), 1);
  EXPECT_EQ(marked_entry(msectors, 0), 7);
}

// Deleting the one-sided line removes its sidedef, number 0. The other line's sidedefs 1 and 2
// then move down to 0 and 1, while both sectors stay.
TEST_F(Lines, DeletingAOneSidedLineKeepsTheSectors) {
  sectors_up_to(2);
  short first_side = map_sidedef(1);
  short first = map_line(add_vertex(0, 0), add_vertex(0, 64), first_side);
  short right = map_sidedef(0), left = map_sidedef(1);
  map_line(add_vertex(100, 0), add_vertex(100, 64), right, left);
  del_line(first);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.num_sectors(), 2);
  EXPECT_EQ(map.num_sides(), 2);
  ASSERT_EQ(map.num_lines(), 1);
  EXPECT_EQ(map.linedefs[0].sd1, 0);
  EXPECT_EQ(map.linedefs[0].sd2, 1);
  EXPECT_EQ(view_line(0), (line_view{100, 0, 100, 64, 0, 1}));
}

TEST_F(Lines, DeletingALineWhoseSidesFaceOneSectorKeepsIt) {
  sectors_up_to(2);
  // Both sides face sector 1, so there is nothing to merge. The sector count stays 2, and both
  // sidedefs go with the line.
  short l = map_line(add_vertex(0, 0), add_vertex(0, 64), map_sidedef(1), map_sidedef(1));
  del_line(l);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.num_sectors(), 2);
  EXPECT_EQ(map.num_sides(), 0);
}

TEST_F(Lines, BadNumbersChangeNothing) {
  sectors_up_to(1);
  map_line(add_vertex(0, 0), add_vertex(0, 64), map_sidedef(0));
  del_line(5);
  del_line(-1);
  fix_line(3);
  flip_line(-7);
  EXPECT_EQ(add_line(0, 9, -1, -1), -1);
  EXPECT_EQ(map.num_lines(), 1);
  EXPECT_MAP_CONSISTENT();
}

// Each case builds one line from (0, 0) to (0, 64) with both flags set, runs fix_line or flip_line
// on it, and checks its direction, its flags and its middle textures.
TEST_F(Lines, FixAndFlip) {
  sectors_up_to(2);
  struct {
    const char* name;
    short sd1[4], sd2[4];  // sector, upper, middle, lower; sector -2 = no sidedef
    void (*operation)(int32_t);
    bool reversed;
    short attrib;            // the two flags afterwards
    short middle1, middle2;  // middle textures afterwards (right, left) by their names' index
  } cases[] = {
      {"a left side alone moves to the right",
       {-2},
       {1, 0, 0, 0},
       fix_line,
       true,
       LINE_IMPASSABLE,
       -1,
       -2},
      {"one-sided without a middle texture gets the default",
       {0, 0, 0, 0},
       {-2},
       fix_line,
       false,
       LINE_IMPASSABLE,
       -1,
       -2},
      {"one-sided keeps its own middle texture",
       {0, 0, -3, 0},
       {-2},
       fix_line,
       false,
       LINE_IMPASSABLE,
       -3,
       -2},
      {"two-sided loses a middle texture of two patches",
       {0, 0, -4, 0},
       {1, -5, -3, 0},
       fix_line,
       false,
       LINE_TWO_SIDED,
       0,
       -3},
      {"a textured left side alone becomes the right side",
       {0, 0, 0, 0},
       {1, -5, 0, 0},
       flip_line,
       true,
       LINE_IMPASSABLE | LINE_TWO_SIDED,
       0,
       0},
      {"two textured sides stay",
       {0, -5, 0, 0},
       {1, -5, 0, 0},
       flip_line,
       false,
       LINE_IMPASSABLE | LINE_TWO_SIDED,
       0,
       0},
  };
  // Texture codes of the table: -1 the default middle texture (STARTAN3), -3
  // STARTAN3, -4 BROWN1, -5 COMPUTE1.
  auto tex = [&](short code) -> short {
    // 0 falls through to the default branch unchanged, so it stays "-".
    switch (code) {
      case -1:
      case -3: return startan3;
      case -4: return brown1;
      case -5: return compute1;
      default: return code;
    }
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    map.linedefs.resize(0);
    short a = add_vertex(0, 0), b = add_vertex(0, 64);
    // A sector of -2 leaves that side without a sidedef (-1).
    short s1 =
        c.sd1[0] == -2 ? (short)-1 : side(c.sd1[0], tex(c.sd1[1]), tex(c.sd1[2]), tex(c.sd1[3]));
    short s2 =
        c.sd2[0] == -2 ? (short)-1 : side(c.sd2[0], tex(c.sd2[1]), tex(c.sd2[2]), tex(c.sd2[3]));
    short l = map_line(a, b, s1, s2);
    // Both flags are set before each operation, so the expected flags show only what the operation
    // leaves.
    map.linedefs[l].attrib = LINE_IMPASSABLE | LINE_TWO_SIDED;
    c.operation(l);
    // A reversed line has its vertices swapped and its sidedefs swapped with them.
    EXPECT_EQ(map.linedefs[l].vertex1, c.reversed ? b : a);
    EXPECT_EQ(map.linedefs[l].sd1, c.reversed ? s2 : s1);
    EXPECT_EQ(map.linedefs[l].attrib & (LINE_IMPASSABLE | LINE_TWO_SIDED), c.attrib);
    // A middle of -2 skips the check, as for a side that has no sidedef afterwards.
    if (c.middle1 != -2) {
      EXPECT_EQ(find_textr(map.sidedefs[map.linedefs[l].sd1].middle), tex(c.middle1));
    }
    if (c.middle2 != -2) {
      EXPECT_EQ(find_textr(map.sidedefs[map.linedefs[l].sd2].middle), tex(c.middle2));
    }
    EXPECT_MAP_CONSISTENT();
  }
}

}  // namespace
