// The sector records: shown values, type descriptions, painting, adding,
// deleting (alone and with the sidedefs facing the sector), merging, raising
// and lowering with the wall textures that height changes make visible.  The
// map is checked for consistency after every operation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../edit/edit_support.h"
#include "../edit/rooms_fixture.h"
#include "edit/lines.h"
#include "sectors_fixture.h"

namespace {

using ::testing::ElementsAreArray;

// ---- shown values ------------------------------------------------------------------

TEST(SectorShownValues, Round8) {
  struct row {
    short zscale, height, shown;
  } rows[] = {
      {8, 0, 0},          {8, 20, 3},  {8, -12, -1},  {8, 3, 0},           {8, 4, 1},
      {8, -4, 0},         {8, -5, -1}, {8, 72, 9},    {8, -8, -1},         {8, 32767, 4096},
      {8, -32768, -4096}, {1, 20, 20}, {1, -12, -12}, {1, -32768, -32768},
  };
  short saved = zscale;
  for (const row& r : rows) {
    zscale = r.zscale;
    EXPECT_EQ(round8(r.height), r.shown) << "zscale " << r.zscale << " height " << r.height;
  }
  zscale = saved;
}

TEST(SectorShownValues, LightAndTypedValues) {
  struct light_row {
    short light, shown;
  } lights[] = {{0, 0}, {7, 0}, {8, 1}, {128, 8}, {247, 15}, {248, 16}, {255, 16}};
  for (const light_row& r : lights) EXPECT_EQ(shown_light(r.light), r.shown) << r.light;
  struct typed_row {
    int typed;
    short stored;
  } typed[] = {{16, 255}, {15, 240}, {0, 0}, {1, 16}, {17, 272}};
  for (const typed_row& r : typed) EXPECT_EQ(typed_light(r.typed), r.stored) << r.typed;
  short saved = zscale;
  zscale = 8;
  EXPECT_EQ(typed_height(-3), -24);
  EXPECT_EQ(typed_height(5000), 32767);  // held in the 16-bit range
  zscale = 1;
  EXPECT_EQ(typed_height(-3), -3);
  zscale = saved;
}

TEST(SectorShownValues, TypeDescriptions) {
  int count = 0;
  while (sec_types[count] != nullptr) count++;
  EXPECT_EQ(count, 17);
  struct row {
    short type;
    const char* text;
  } rows[] = {
      {0, "None"},
      {9, "Secret area"},
      {14, "Door that opens 5 minutes into game"},
      {15, "?? unknown type ??"},
      {16, "-20% health drop (Lava4/Fwater4 floor)"},
      {17, "Flickering fire lighting effect"},
      {18, "?? unknown type ??"},
      {-1, "?? unknown type ??"},
  };
  for (const row& r : rows) EXPECT_STREQ(sector_type_text(r.type), r.text) << r.type;
}

// ---- painting ------------------------------------------------------------------------

TEST_F(SectorTest, PaintStepsAndClamps) {
  struct row {
    const char* what;
    short lightv, lightc, floorv, floorc, ceilv, ceilc;
    // What the sector holds after (it starts with light 200, floor -16,
    // ceiling 96) and the paint values after.
    short light, floorz, ceilingz;
    short lightv_after, floorv_after, ceilv_after;
  } rows[] = {
      {"light +2 from 255 stays 255", 255, 2, 0, 0, 72, 0, 255, 0, 72, 255, 0, 72},
      {"light -1 from 0 stays 0", 0, -1, 0, 0, 72, 0, 0, 0, 72, 0, 0, 72},
      {"light +1 from 128", 128, 1, 0, 0, 72, 0, 128, 0, 72, 144, 0, 72},
      {"light -2 from 20", 20, -2, 0, 0, 72, 0, 20, 0, 72, 0, 0, 72},
      {"floor +2, ceiling -1", 160, 0, 8, 2, 72, -1, 160, 8, 72, 160, 24, 64},
      {"nothing painted", 10, PAINT_OFF, 10, PAINT_OFF, 10, PAINT_OFF, 200, -16, 96, 10, 10, 10},
      {"light alone", 64, 0, 10, PAINT_OFF, 10, PAINT_OFF, 64, -16, 96, 64, 10, 10},
      {"floor at the top of the range", 0, PAINT_OFF, 32760, 2, 0, PAINT_OFF, 200, 32760, 96, 0,
       32767, 0},
      {"ceiling at the bottom", 0, PAINT_OFF, 0, PAINT_OFF, -32760, -2, 200, -16, -32760, 0, 0,
       -32768},
  };
  for (const row& r : rows) {
    map_reset();
    short s = map_sector(-16, 96);
    map.sectors[s].light = 200;
    lightv = r.lightv;
    lightc = r.lightc;
    floorv = r.floorv;
    floorc = r.floorc;
    ceilv = r.ceilv;
    ceilc = r.ceilc;
    floortc = ceiltc = 0;
    paint_sector(s);
    EXPECT_MAP_CONSISTENT();
    EXPECT_EQ(map.sectors[s].light, r.light) << r.what;
    EXPECT_EQ(map.sectors[s].floorz, r.floorz) << r.what;
    EXPECT_EQ(map.sectors[s].ceilingz, r.ceilingz) << r.what;
    EXPECT_EQ(lightv, r.lightv_after) << r.what;
    EXPECT_EQ(floorv, r.floorv_after) << r.what;
    EXPECT_EQ(ceilv, r.ceilv_after) << r.what;
    EXPECT_EQ(field8(map.sectors[s].floor_name), "FLOOR4_8") << r.what;
  }
}

TEST_F(SectorTest, PaintCopiesFlatsZeroFilled) {
  short s = map_sector();
  std::memcpy(map.sectors[s].floor_name, "FLOOR4_8", 8);
  std::memcpy(map.sectors[s].ceiling_name, "CEIL3_5\0", 8);
  lightc = floorc = ceilc = PAINT_OFF;
  std::memset(floort, 0, 8);
  std::memcpy(floort, "FLAT1", 5);
  std::memcpy(ceilt, "NUKAGE01", 8);  // eight characters, no terminator
  floortc = 1;
  ceiltc = 0;
  paint_sector(s);
  EXPECT_EQ(std::string(map.sectors[s].floor_name, 8), std::string("FLAT1\0\0\0", 8));
  EXPECT_EQ(field8(map.sectors[s].ceiling_name), "CEIL3_5");
  ceiltc = 1;
  paint_sector(s);
  EXPECT_EQ(std::string(map.sectors[s].ceiling_name, 8), "NUKAGE01");
  paint_sector(-1);
  paint_sector(5);  // no such sector: nothing
  EXPECT_EQ(map.num_sectors(), 1);
  EXPECT_MAP_CONSISTENT();
}

// ---- adding ---------------------------------------------------------------------------

TEST_F(SectorTest, AddDefaultOrCopy) {
  short a = add_sector(-1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(map.sectors[a].floorz, 0);
  EXPECT_EQ(map.sectors[a].ceilingz, 72);
  EXPECT_EQ(field8(map.sectors[a].floor_name), "FLOOR4_8");
  EXPECT_EQ(field8(map.sectors[a].ceiling_name), "CEIL3_5");
  EXPECT_EQ(map.sectors[a].light, 255);
  EXPECT_EQ(map.sectors[a].type, 0);
  EXPECT_EQ(map.sectors[a].trig, 0);
  EXPECT_EQ(made_changes, 1);
  map.sectors[a].trig = 7;
  map.sectors[a].floorz = -40;
  std::memcpy(map.sectors[a].floor_name, "NUKAGE01", 8);
  // When the array grows (and moves) on the way, the copy of sector 0
  // made then is still a faithful copy.
  for (int i = 1; i < 20; i++) add_sector(-1);
  map.sectors.shrink_to_fit();
  short b = add_sector(0);
  EXPECT_EQ(b, 20);
  EXPECT_EQ(std::memcmp(&map.sectors[b], &map.sectors[0], sizeof(sector_rec)), 0);
  short c = add_sector(99);  // not a sector: the default sector
  EXPECT_EQ(map.sectors[c].trig, 0);
  EXPECT_EQ(map.sectors[c].floorz, 0);
  EXPECT_MAP_CONSISTENT();
}

// ---- deleting -------------------------------------------------------------------------

TEST_F(SectorTest, DeleteRenumbersSidedefsAndMarks) {
  for (int i = 0; i < 4; i++) {
    short s = map_sector();
    map.sectors[s].trig = (short)i;
  }
  int32_t sides[] = {map_sidedef(0), map_sidedef(1), map_sidedef(2),
                     map_sidedef(3), map_sidedef(1), map_sidedef(-1)};
  map_line_xy(0, 0, 64, 0, sides[0], sides[1]);
  map_line_xy(0, 64, 64, 64, sides[2], sides[3]);
  map_line_xy(0, 128, 64, 128, sides[4]);
  map_line_xy(0, 192, 64, 192, sides[5]);
  mark_sector(3);
  mark_sector(1);
  del_sector(1);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.num_sectors(), 3);
  std::vector<short> trigs, faced;
  for (int32_t i = 0; i < map.num_sectors(); i++) trigs.push_back(map.sectors[i].trig);
  for (int32_t i = 0; i < map.num_sides(); i++) faced.push_back(map.sidedefs[i].sector);
  EXPECT_THAT(trigs, ElementsAreArray({0, 2, 3}));
  EXPECT_THAT(faced, ElementsAreArray({0, -1, 1, 2, -1, -1}));
  EXPECT_THAT(entries(msectors), ElementsAreArray({2}));
  del_sector(7);  // no such sector: nothing
  EXPECT_EQ(map.num_sectors(), 3);
  EXPECT_MAP_CONSISTENT();
}

// The rooms of the marking tests (room A = sector 0, room B = sector 1) and a
// line inside room A with A on both sides.
void build_rooms_with_inner_line() {
  build_rooms();
  map_line_xy(16, 16, 48, 48, map_sidedef(0), map_sidedef(0));
}

TEST_F(SectorTest, DeleteWithItsSidedefs) {
  const short N = NO_SIDE;
  struct row {
    short sector;
    std::vector<line_view> lines;  // sorted
  } rows[] = {
      // Room B goes: the wall between the rooms keeps A's side alone; B's
      // outer walls keep no sidedef.
      {1,
       {{0, 0, 64, 0, 0, N},
        {0, 64, 0, 0, 0, N},
        {16, 16, 48, 48, 0, 0},
        {64, 0, 64, 64, 0, N},
        {64, 0, 128, 0, N, N},
        {64, 64, 0, 64, 0, N},
        {128, 0, 128, 64, N, N},
        {128, 64, 64, 64, N, N},
        {200, 0, 200, 64, -1, N}}},
      // Room A goes: the wall between the rooms is turned round so that B's
      // side is its right side; the line with A on both sides keeps none.
      {0,
       {{0, 0, 64, 0, N, N},
        {0, 64, 0, 0, N, N},
        {16, 16, 48, 48, N, N},
        {64, 0, 128, 0, 0, N},
        {64, 64, 0, 64, N, N},
        {64, 64, 64, 0, 0, N},
        {128, 0, 128, 64, 0, N},
        {128, 64, 64, 64, 0, N},
        {200, 0, 200, 64, -1, N}}},
  };
  for (const row& r : rows) {
    map_reset();
    unmark_all();
    build_rooms_with_inner_line();
    del_sector2(r.sector);
    ASSERT_MAP_CONSISTENT();
    EXPECT_EQ(map.num_sectors(), 1);
    EXPECT_EQ(all_lines(), r.lines) << "sector " << r.sector;
    // Every sidedef left faces the remaining sector or none.
    EXPECT_EQ(map.num_sides(), r.sector == 1 ? 7 : 5);
    // The wall between the rooms is now an ordinary one-sided wall.
    const linedef_rec& wall = map.linedefs[1];
    EXPECT_EQ(wall.attrib & (LINE_IMPASSABLE | LINE_TWO_SIDED), LINE_IMPASSABLE);
    ASSERT_NE(wall.sd1, -1);
    EXPECT_EQ(wall.sd2, -1);
    EXPECT_EQ(field8(map.sidedefs[wall.sd1].middle), "STARTAN3");
  }
}

TEST_F(SectorTest, DeleteRepairsEveryLineOfASharedSidedef) {
  // One sidedef of sector 0 carried by two lines; the first line also has a
  // left side in sector 1.  Both lines lose the shared sidedef, and the
  // first, though the walk reaches it after the sidedef has gone, is
  // repaired: turned round with sector 1 on its right, one-sided.
  map_sector();
  map_sector();
  short shared = map_sidedef(0);
  short other = map_sidedef(1);
  map_line_xy(64, 0, 64, 64, shared, other);
  map_line_xy(0, 0, 64, 0, shared);
  del_sector2(0);
  ASSERT_MAP_CONSISTENT();
  EXPECT_THAT(all_lines(), ElementsAreArray(std::vector<line_view>{{0, 0, 64, 0, NO_SIDE, NO_SIDE},
                                                                   {64, 64, 64, 0, 0, NO_SIDE}}));
  EXPECT_EQ(map.linedefs[0].attrib & (LINE_IMPASSABLE | LINE_TWO_SIDED), LINE_IMPASSABLE);
  EXPECT_EQ(map.num_sides(), 1);
}

// ---- merging --------------------------------------------------------------------------

TEST_F(SectorTest, MergeMarkedSectors) {
  struct row {
    std::vector<short> marked;
    std::vector<short> trigs_left;  // sectors told apart by their tags
    std::vector<short> faced;       // the sector each sidedef faces after
  } rows[] = {
      {{5, 2, 9}, {0, 1, 2, 3, 4, 6, 7, 8, 10}, {0, 1, 2, 3, 4, 2, 5, 6, 7, 2, 8, -1}},
      {{3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}},
      {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}},
      {{10, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, -1}},
  };
  for (const row& r : rows) {
    map_reset();
    unmark_all();
    for (short i = 0; i <= 10; i++) {
      short s = map_sector();
      map.sectors[s].trig = i;
      map_line_xy(0, (short)(i * 64), 64, (short)(i * 64), map_sidedef(i));
    }
    map_line_xy(0, -64, 64, -64, map_sidedef(-1));
    for (short s : r.marked) mark_sector(s);
    merge_sectors();
    ASSERT_MAP_CONSISTENT();
    std::vector<short> trigs, faced;
    for (int32_t i = 0; i < map.num_sectors(); i++) trigs.push_back(map.sectors[i].trig);
    for (int32_t i = 0; i < map.num_sides(); i++) faced.push_back(map.sidedefs[i].sector);
    EXPECT_EQ(trigs, r.trigs_left) << "marked " << r.marked.size();
    EXPECT_EQ(faced, r.faced) << "marked " << r.marked.size();
    EXPECT_EQ(marked_count(msectors), 0);
    EXPECT_EQ(marked_count(mlinedefs), 0);
    EXPECT_EQ(marked_count(mvertexes), 0);
    EXPECT_EQ(marked, 0);
  }
}

// ---- raising, lowering and the wall textures ------------------------------------

// Two sectors on either side of one line: E on its right (sidedef 0), L on
// its left (sidedef 1), both with floor 0 and ceiling 128.
struct two_sectors {
  short e, l, line, right, left;
  two_sectors() {
    e = map_sector(0, 128);
    l = map_sector(0, 128);
    right = map_sidedef(e);
    left = map_sidedef(l);
    line = map_line_xy(0, 0, 0, 64, right, left);
  }
};

TEST_F(SectorTest, WallTexturesThatHeightChangesAdd) {
  struct row {
    const char* what;
    short e_floor, e_ceiling, l_floor, l_ceiling;
    const char *right_before[3], *left_before[3];
    int fixed;  // 0: sector E, 1: sector L, 2: a third sector
    const char *right_after, *left_after;
  } rows[] = {
      {"L's floor higher: right lower",
       0,
       128,
       8,
       128,
       {"-", "-", "-"},
       {"-", "-", "-"},
       1,
       "-/-/STARTAN3",
       "-/-/-"},
      {"fixed from either sector alike",
       0,
       128,
       8,
       128,
       {"-", "-", "-"},
       {"-", "-", "-"},
       0,
       "-/-/STARTAN3",
       "-/-/-"},
      {"E's floor higher: left lower",
       16,
       128,
       0,
       128,
       {"-", "-", "-"},
       {"-", "-", "-"},
       0,
       "-/-/-",
       "-/-/STARTAN3"},
      {"L's ceiling lower: right upper",
       0,
       128,
       0,
       120,
       {"-", "-", "-"},
       {"-", "-", "-"},
       0,
       "STARTAN3/-/-",
       "-/-/-"},
      {"E's ceiling lower: left upper",
       0,
       96,
       0,
       128,
       {"-", "-", "-"},
       {"-", "-", "-"},
       1,
       "-/-/-",
       "STARTAN3/-/-"},
      {"both steps at once",
       0,
       128,
       8,
       120,
       {"-", "-", "-"},
       {"-", "-", "-"},
       1,
       "STARTAN3/-/STARTAN3",
       "-/-/-"},
      {"a lower texture there is kept",
       0,
       128,
       8,
       128,
       {"-", "-", "BROWN1"},
       {"-", "-", "-"},
       1,
       "-/-/BROWN1",
       "-/-/-"},
      {"upper and middle stay when the lower is added",
       0,
       128,
       8,
       128,
       {"BROWN1", "COMPUTE1", "-"},
       {"-", "-", "-"},
       1,
       "BROWN1/COMPUTE1/STARTAN3",
       "-/-/-"},
      // A wall already showing its lower texture still gets the upper one
      // that a lower ceiling across the line makes visible.
      {"upper added beside a lower texture",
       0,
       128,
       8,
       120,
       {"-", "-", "BROWN1"},
       {"-", "-", "-"},
       1,
       "STARTAN3/-/BROWN1",
       "-/-/-"},
      {"equal heights: textures kept, none added",
       0,
       128,
       0,
       128,
       {"BROWN1", "-", "BROWN1"},
       {"-", "-", "-"},
       1,
       "BROWN1/-/BROWN1",
       "-/-/-"},
      {"a line not around the sector",
       0,
       128,
       8,
       120,
       {"-", "-", "-"},
       {"-", "-", "-"},
       2,
       "-/-/-",
       "-/-/-"},
  };
  for (const row& r : rows) {
    map_reset();
    two_sectors m;
    short third = map_sector(-100, 200);
    map.sectors[m.e].floorz = r.e_floor;
    map.sectors[m.e].ceilingz = r.e_ceiling;
    map.sectors[m.l].floorz = r.l_floor;
    map.sectors[m.l].ceilingz = r.l_ceiling;
    set_side_textures(m.right, r.right_before[0], r.right_before[1], r.right_before[2]);
    set_side_textures(m.left, r.left_before[0], r.left_before[1], r.left_before[2]);
    made_changes = 0;
    fix_sector_sidedefs(r.fixed == 0 ? m.e : r.fixed == 1 ? m.l : third);
    EXPECT_MAP_CONSISTENT();
    EXPECT_EQ(side_textures(m.right), r.right_after) << r.what;
    EXPECT_EQ(side_textures(m.left), r.left_after) << r.what;
  }
}

TEST_F(SectorTest, WallTexturesNeedSectorsOnBothSides) {
  // A line whose left sidedef faces no sector, and a one-sided line.
  short s = map_sector(0, 128);
  map_sector(64, 100);
  int32_t d[] = {map_sidedef(s), map_sidedef(-1)};
  map_line_xy(0, 0, 0, 64, d[0], d[1]);
  map_line_xy(64, 0, 64, 64, map_sidedef(s));
  fix_sector_sidedefs(s);
  for (int32_t i = 0; i < map.num_sides(); i++) EXPECT_EQ(side_textures((short)i), "-/-/-") << i;
  EXPECT_EQ(made_changes, 0);
  EXPECT_MAP_CONSISTENT();
}

// A wall that a new sector on its far side made two-sided: it stops
// blocking, and the middle texture of each side goes to the walls the
// heights across the line show from that side (where they have none); the
// middles are left "-".
TEST_F(SectorTest, OpeningAWallMovesItsMiddleTexturesToTheWallsThatShow) {
  struct row {
    const char* what;
    short e_floor, e_ceiling, l_floor, l_ceiling;  // E on the right, L on the left
    const char *right_before[3], *left_before[3];
    const char *right_after, *left_after;
  } rows[] = {
      // The waterfall's pool (floor -32, ceiling 0) and a default room
      // (0, 72) made beyond it.
      {"pool and room",
       -32,
       0,
       0,
       72,
       {"-", "BROWN1", "-"},
       {"-", "STARTAN3", "-"},
       "-/-/BROWN1",
       "STARTAN3/-/-"},
      {"the far ceiling lower",
       0,
       128,
       0,
       96,
       {"-", "BROWN1", "-"},
       {"-", "STARTAN3", "-"},
       "BROWN1/-/-",
       "-/-/-"},
      {"both walls show",
       0,
       128,
       16,
       96,
       {"-", "BROWN1", "-"},
       {"-", "STARTAN3", "-"},
       "BROWN1/-/BROWN1",
       "-/-/-"},
      {"equal heights: the middles go",
       0,
       128,
       0,
       128,
       {"-", "BROWN1", "-"},
       {"-", "STARTAN3", "-"},
       "-/-/-",
       "-/-/-"},
      {"walls already textured are kept",
       0,
       128,
       16,
       96,
       {"COMPUTE1", "BROWN1", "-"},
       {"-", "-", "-"},
       "COMPUTE1/-/BROWN1",
       "-/-/-"},
      {"no middle: nothing moves",
       -32,
       0,
       0,
       72,
       {"-", "-", "-"},
       {"-", "-", "-"},
       "-/-/-",
       "-/-/-"},
  };
  for (const row& r : rows) {
    map_reset();
    two_sectors m;
    map.sectors[m.e].floorz = r.e_floor;
    map.sectors[m.e].ceilingz = r.e_ceiling;
    map.sectors[m.l].floorz = r.l_floor;
    map.sectors[m.l].ceilingz = r.l_ceiling;
    set_side_textures(m.right, r.right_before[0], r.right_before[1], r.right_before[2]);
    set_side_textures(m.left, r.left_before[0], r.left_before[1], r.left_before[2]);
    // A scrolling wall that blocked, drawn unmapped: only the two flags of
    // an opening change, and the type stays.
    map.linedefs[m.line].attrib = 0x81;
    map.linedefs[m.line].type = 48;
    made_changes = 0;
    open_line(m.line);
    EXPECT_MAP_CONSISTENT();
    EXPECT_EQ(side_textures(m.right), r.right_after) << r.what;
    EXPECT_EQ(side_textures(m.left), r.left_after) << r.what;
    EXPECT_EQ(map.linedefs[m.line].attrib, 0x84) << r.what;
    EXPECT_EQ(map.linedefs[m.line].type, 48) << r.what;
    EXPECT_EQ(made_changes, 1) << r.what;
  }
  // A one-sided line is no opening: nothing changes.
  map_reset();
  short s = map_sector(0, 128);
  short d = map_sidedef(s);
  short line = map_line_xy(0, 0, 0, 64, d);
  map.linedefs[line].attrib = 1;
  set_side_textures(d, "-", "BROWN1", "-");
  open_line(line);
  EXPECT_EQ(side_textures(d), "-/BROWN1/-");
  EXPECT_EQ(map.linedefs[line].attrib, 1);
}

TEST_F(SectorTest, RaiseAndLowerMarkedOrGivenSector) {
  struct row {
    const char* what;
    std::vector<short> marked;
    short given, delta;
    std::vector<short> floors, ceilings;  // of sectors 0, 1, 2 after
    const char* wall01_right;             // textures of the line between 0 and 1
    const char* wall01_left;
  } rows[] = {
      {"nothing marked, nothing given: nothing",
       {},
       -1,
       -8,
       {0, 0, 0},
       {128, 128, 128},
       "-/-/-",
       "-/-/-"},
      {"the given sector", {}, 1, 8, {0, 8, 0}, {128, 136, 128}, "-/-/STARTAN3", "STARTAN3/-/-"},
      {"the marked sectors, not the given one",
       {0, 2},
       1,
       -8,
       {-8, 0, -8},
       {120, 128, 120},
       "-/-/STARTAN3",
       "STARTAN3/-/-"},
      {"lowered: the walls face the other way",
       {},
       1,
       -8,
       {0, -8, 0},
       {128, 120, 128},
       "STARTAN3/-/-",
       "-/-/STARTAN3"},
  };
  for (const row& r : rows) {
    map_reset();
    unmark_all();
    for (int i = 0; i < 3; i++) map_sector(0, 128);
    int32_t d[] = {map_sidedef(0), map_sidedef(1), map_sidedef(1), map_sidedef(2)};
    map_line_xy(0, 0, 0, 64, d[0], d[1]);
    map_line_xy(64, 0, 64, 64, d[2], d[3]);
    for (short s : r.marked) mark_sector(s);
    made_changes = 0;
    zshift_sectors(r.given, r.delta);
    ASSERT_MAP_CONSISTENT();
    std::vector<short> floors, ceilings;
    for (int32_t i = 0; i < map.num_sectors(); i++) {
      floors.push_back(map.sectors[i].floorz);
      ceilings.push_back(map.sectors[i].ceilingz);
    }
    EXPECT_EQ(floors, r.floors) << r.what;
    EXPECT_EQ(ceilings, r.ceilings) << r.what;
    EXPECT_EQ(side_textures(0), r.wall01_right) << r.what;
    EXPECT_EQ(side_textures(1), r.wall01_left) << r.what;
    EXPECT_EQ(made_changes, r.given == -1 && r.marked.empty() ? 0 : 1) << r.what;
  }
}

TEST_F(SectorTest, RaiseStopsAtTheEndsOfTheRange) {
  short s = map_sector(32760, 32764);
  zshift_sectors(s, 8);
  EXPECT_EQ(map.sectors[s].floorz, 32767);
  EXPECT_EQ(map.sectors[s].ceilingz, 32767);
  map.sectors[s].floorz = -32765;
  zshift_sectors(s, -8);
  EXPECT_EQ(map.sectors[s].floorz, -32768);
  EXPECT_MAP_CONSISTENT();
}

}  // namespace
