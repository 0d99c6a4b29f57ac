// Building rectangles, staircases, doors and regular polygons on the map
// arrays: what they make, where, and with which sectors on which sides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "edit/edit_support.h"
#include "edit/lines.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "sectors/rect.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

// Every test starts from an empty map with a small texture catalog that
// holds the textures the tools use.
class Construct : public EditTest {
 protected:
  scratch_dir d;
  void SetUp() override {
    reset_editor_state();
    EditTest::SetUp();
    test_iwad iwad;
    iwad.texture1 = {{"STARTAN3", 64, 128, {0}},
                     {"BIGDOOR2", 128, 128, {1}},
                     {"DOORTRAK", 8, 128, {2}},
                     {"STEP6", 32, 16, {0}},
                     {"BROWN1", 128, 128, {1, 0}}};
    std::string p = d.file("doom.wad");
    iwad.build().write(p);
    set_string(&::iwad, p, "Doom IWAD path");
    mission = 1;
    load_textures();
    polygon_points = 5;
    rotation = 0;
    side_align = 0;
    step_inc = 16;
    memcpy(step_tx, "STEP6\0\0\0", 8);
  }
  void TearDown() override {
    free_polygon_tables();
    EditTest::TearDown();
    reset_editor_state();
  }
  // A room of sector `sector` (floor 0, ceiling 128 unless made before),
  // its lines running clockwise so that the room is on their right.
  static void room(short x1, short y1, short x2, short y2, short sector) {
    sectors_up_to((short)(sector + 1));
    map_loop({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}}, sector);
  }
};

std::string upper_of(short sd) { return wall_name(map.sidedefs[sd].upper); }
std::string middle_of(short sd) { return wall_name(map.sidedefs[sd].middle); }
std::string lower_of(short sd) { return wall_name(map.sidedefs[sd].lower); }

// ---- rectangles ------------------------------------------------------------------------------

struct rect_case {
  const char* name;
  bool in_room;  // a room of sector 0 from (0, 0) to (256, 256) first
  short x1, y1, x2, y2;
  std::vector<line_view> added;  // the lines beyond the room's own, sorted
  uint16_t sectors;
};

TEST_F(Construct, RectanglesTable) {
  const short N = 1;  // the new sector in a room
  const rect_case cases[] = {
      {"box over the void, corners given any way round",
       false,
       128,
       64,
       0,
       0,
       {{0, 0, 0, 64, 0, NO_SIDE},
        {0, 64, 128, 64, 0, NO_SIDE},
        {128, 0, 0, 0, 0, NO_SIDE},
        {128, 64, 128, 0, 0, NO_SIDE}},
       1},
      {"box inside a room",
       true,
       64,
       64,
       128,
       160,
       {{64, 64, 64, 160, N, 0},
        {64, 160, 128, 160, N, 0},
        {128, 64, 64, 64, N, 0},
        {128, 160, 128, 64, N, 0}},
       2},
      {"zero width in a room: one line, the room on both sides",
       true,
       96,
       32,
       96,
       200,
       {{96, 32, 96, 200, 0, 0}},
       1},
      {"zero height in a room", true, 32, 100, 200, 100, {{32, 100, 200, 100, 0, 0}}, 1},
      {"zero height over the void: a bare line",
       false,
       -64,
       20,
       64,
       20,
       {{-64, 20, 64, 20, NO_SIDE, NO_SIDE}},
       0},
      {"a single point builds nothing", true, 50, 50, 50, 50, {}, 1},
  };
  for (const rect_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    if (c.in_room) room(0, 0, 256, 256, 0);
    std::vector<line_view> before = all_lines();
    uint16_t vertexes_before = map.max_vertex, sidedefs_before = map.num_sides();
    build_rect(c.x1, c.y1, c.x2, c.y2);
    ASSERT_MAP_CONSISTENT();
    std::vector<line_view> after = all_lines(), added;
    for (const line_view& l : after)
      if (std::find(before.begin(), before.end(), l) == before.end()) added.push_back(l);
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(map.num_lines(), before.size() + c.added.size()) << "a line of the room was changed";
    EXPECT_EQ(map.num_sectors(), c.sectors);
    if (c.sectors > (c.in_room ? 1 : 0)) {
      const sector_rec& s = map.sectors[map.num_sectors() - 1];
      EXPECT_EQ(s.floorz, default_floorz);
      EXPECT_EQ(s.ceilingz, default_ceilingz);
      EXPECT_EQ(0, memcmp(s.floor_name, default_floor_name, 8));
    }
    // Corners that coincide are one vertex.
    uint16_t corners = c.x1 == c.x2 && c.y1 == c.y2 ? 0 : (c.x1 == c.x2 || c.y1 == c.y2) ? 2 : 4;
    EXPECT_EQ(map.max_vertex, vertexes_before + corners);
    // Lines between two sectors are open: no middle texture on either side;
    // new walls onto the void get the default one.
    for (int32_t i = 0; i < map.num_lines(); i++) {
      const linedef_rec& l = map.linedefs[i];
      if (l.sd1 != -1 && l.sd2 != -1) {
        EXPECT_EQ(middle_of(l.sd1), "-");
        EXPECT_EQ(middle_of(l.sd2), "-");
        EXPECT_EQ(l.attrib & (LINE_IMPASSABLE | LINE_TWO_SIDED), LINE_TWO_SIDED);
      } else if (l.sd1 != -1 && (uint16_t)l.sd1 >= sidedefs_before) {
        EXPECT_EQ(middle_of(l.sd1), "STARTAN3");
      }
    }
  }
}

// The box's bottom edge lies on the line between two rooms: the box belongs
// to the room above that line.
TEST_F(Construct, RectangleOnALineTakesTheSectorAboveIt) {
  sectors_up_to(2);
  short a = map_vertex(0, -128), b = map_vertex(0, 0), c = map_vertex(0, 128),
        e = map_vertex(256, 128), f = map_vertex(256, 0), g = map_vertex(256, -128);
  map_loop_vertexes({a, b, f, g}, 0);  // below: sector 0
  map_line(c, e, map_sidedef(1));
  map_line(e, f, map_sidedef(1));
  map_line(b, c, map_sidedef(1));
  // b-f runs with sector 0 on its right (below); sector 1 is above it.
  map.linedefs[1].sd2 = map_sidedef(1);
  map.linedefs[1].attrib = LINE_TWO_SIDED;
  ASSERT_MAP_CONSISTENT();
  build_rect(64, 0, 128, 64);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sectors(), 3);
  std::vector<line_view> all = all_lines();
  for (line_view l : std::vector<line_view>{
           {64, 0, 64, 64, 2, 1}, {64, 64, 128, 64, 2, 1}, {128, 64, 128, 0, 2, 1}})
    EXPECT_NE(std::find(all.begin(), all.end(), l), all.end()) << l;
}

// ---- staircases ---------------------------------------------------------------------------------

struct stair_rule_case {
  const char* name;
  short field;  // 0 none, 1 increment, 2 start, 3 end, 4 ceiling
  short value;
  bool active;
  short start, end, ceiling;  // after the change
};

TEST_F(Construct, StaircaseDialogHeightRules) {
  // Four steps over the void from floor 0: the end is one increment past
  // the last step, the ceiling at least 72 above the end.
  const stair_rule_case cases[] = {
      {"as set up", 0, 0, true, 0, 80, 152},
      {"increment 24: the end follows", 1, 24, true, 0, 120, 152},
      {"start 40: the end follows", 2, 40, true, 40, 120, 152},
      {"end 200: the start follows", 3, 200, true, 120, 200, 200},
      {"ceiling 40: both move down under it", 4, 40, true, -40, 40, 40},
      {"ceiling -16: below the start too", 4, -16, true, -96, -16, -16},
      {"start 500: the end is kept within 511", 2, 500, true, 431, 511, 511},
      {"end -600: the start follows to -680, then both come up", 3, -600, true, -511, -431, 152},
      {"inactive: start 40 leaves the end", 2, 40, false, 40, 80, 152},
      {"inactive: end 50 leaves the start", 3, 50, false, 0, 50, 152},
  };
  for (const stair_rule_case& c : cases) {
    SCOPED_TRACE(c.name);
    stair_setup s;
    stair_begin(&s, 0, 0, 128, 64, 0, 4);
    s.inc_active = c.active;
    switch (c.field) {
      case 1: stair_set_increment(&s, c.value); break;
      case 2: stair_set_start(&s, c.value); break;
      case 3: stair_set_end(&s, c.value); break;
      case 4: stair_set_ceiling(&s, c.value); break;
      default: break;
    }
    EXPECT_EQ(s.start, c.start);
    EXPECT_EQ(s.end, c.end);
    EXPECT_EQ(s.ceiling, c.ceiling);
  }
}

TEST_F(Construct, StaircaseSetUpFromTheSectorAround) {
  sectors_up_to(1);
  map.sectors[0].floorz = 24;
  map.sectors[0].ceilingz = 300;
  memcpy(map.sectors[0].floor_name, "NUKAGE1\0", 8);
  room(-512, -512, 512, 512, 0);
  stair_setup s;
  // Dragged 100 units: made a whole number of steps (3) from the anchor.
  stair_begin(&s, 10, 10, 110, 74, 0, 3);
  EXPECT_EQ(s.x1, 10);
  EXPECT_EQ(s.x2, 10 + 96);
  EXPECT_EQ(s.y2, 74);
  EXPECT_EQ(s.positive, 1);
  EXPECT_EQ(s.start, 24);
  EXPECT_EQ(s.end, 24 + 16 * 4);
  EXPECT_EQ(s.ceiling, 300);
  EXPECT_EQ(0, memcmp(s.floor_name, "NUKAGE1\0", 8));
  // Dragged towards smaller y: a negative rise.
  stair_begin(&s, 10, 10, 74, -90, 1, 3);
  EXPECT_EQ(s.positive, 0);
  EXPECT_EQ(s.y2, 10 - 96);
}

struct stair_ceiling_case {
  const char* name;
  short floor, ceiling;  // the room's; no room when the ceiling is below the floor
  short steps;
  short expected;
};

TEST_F(Construct, StaircaseCeilingIsTheRoomsCeiling) {
  const stair_ceiling_case cases[] = {
      {"a 72-high room: the steps keep its ceiling", 0, 72, 3, 72},
      {"a low room raised only as far as the end", 0, 72, 6, 16 * 7},
      {"a tall room", -40, 256, 4, 256},
      {"the void: 72 above the end", 0, -1, 4, 80 + 72},
  };
  for (const stair_ceiling_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    if (c.ceiling >= c.floor) {
      sectors_up_to(1);
      map.sectors[0].floorz = c.floor;
      map.sectors[0].ceilingz = c.ceiling;
      room(-512, -512, 512, 512, 0);
    }
    stair_setup s;
    stair_begin(&s, 0, 0, (short)(32 * c.steps), 64, 0, c.steps);
    EXPECT_EQ(s.ceiling, c.expected);
    ASSERT_GE(s.ceiling, s.end);
    ASSERT_EQ(build_stair_sectors(&s, "STEP6"), 0);
    ASSERT_MAP_CONSISTENT();
    for (int32_t i = c.ceiling >= c.floor ? 1 : 0; i < map.num_sectors(); i++)
      EXPECT_EQ(map.sectors[i].ceilingz, c.expected) << "step sector " << i;
  }
}

struct stair_floor_case {
  const char* name;
  bool active;
  short increment, start, end, steps;
  std::vector<short> floors;
};

TEST_F(Construct, StepFloors) {
  const stair_floor_case cases[] = {
      {"increment 16 from 0", true, 16, 0, 80, 4, {16, 32, 48, 64}},
      {"inactive, 0 to 50", false, 16, 0, 50, 4, {10, 20, 30, 40}},
      {"inactive, a share that truncates", false, 16, 0, 64, 4, {12, 24, 36, 48}},
      {"inactive, falling", false, 16, 40, 0, 3, {30, 20, 10}},
  };
  for (const stair_floor_case& c : cases) {
    SCOPED_TRACE(c.name);
    stair_setup s{};
    s.steps = c.steps;
    s.increment = c.increment;
    s.inc_active = c.active;
    s.start = c.start;
    s.end = c.end;
    short floor = s.start;
    std::vector<short> floors;
    for (short p = 0; p < c.steps; p++) floors.push_back(floor = stair_floor(&s, floor));
    EXPECT_EQ(floors, c.floors);
  }
}

TEST_F(Construct, NegativeIncrementFlipsTheRise) {
  stair_setup s;
  stair_begin(&s, 0, 0, 128, 64, 0, 4);
  stair_set_increment(&s, -16);
  EXPECT_EQ(s.end, -80);
  stair_accept(&s);
  EXPECT_EQ(s.increment, 16);
  EXPECT_EQ(s.positive, 0);
  EXPECT_EQ(step_inc, 16);
  EXPECT_EQ(s.end, 80) << "the heights follow the increment used";
  EXPECT_GE(s.ceiling, s.end);
  // Built: the first step is at the far (greater x) end.
  ASSERT_EQ(build_stair_sectors(&s, "STEP6"), 0);
  ASSERT_MAP_CONSISTENT();
  EXPECT_EQ(sector_below(112, 32), 0);
  EXPECT_EQ(map.sectors[0].floorz, 16);
  EXPECT_EQ(sector_below(16, 32), 3);
  EXPECT_EQ(map.sectors[3].floorz, 64);
}

struct stair_build_case {
  const char* name;
  short x1, y1, x2, y2, axis;
  short first_x, first_y;  // a point inside the first (lowest) step
  short last_x, last_y;    // and the last
};

// Four steps, each way along each axis, in a room: 2 * 4 + 2 vertexes, 13
// lines with the room on the outside, one sector per step, every line's
// first side facing the step it bounds, the step texture on every riser.
TEST_F(Construct, StaircasesTable) {
  const stair_build_case cases[] = {
      {"positive x", 0, 0, 128, 64, 0, 16, 32, 112, 32},
      {"negative x", 128, 0, 0, 64, 0, 112, 32, 16, 32},
      {"positive y", 0, 0, 64, 128, 1, 32, 16, 32, 112},
      {"negative y", 0, 128, 64, 0, 1, 32, 112, 32, 16},
  };
  for (const stair_build_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    sectors_up_to(1);
    map.sectors[0].ceilingz = 200;
    room(-256, -256, 384, 384, 0);
    uint16_t v0 = map.max_vertex, l0 = map.num_lines(), s0 = map.num_sides();
    stair_setup s;
    stair_begin(&s, c.x1, c.y1, c.x2, c.y2, c.axis, 4);
    stair_accept(&s);
    ASSERT_EQ(build_stair_sectors(&s, "STEP6"), 0);
    ASSERT_MAP_CONSISTENT();
    EXPECT_EQ(stair_dir, c.axis);
    EXPECT_EQ(map.max_vertex - v0, 10);
    EXPECT_EQ(map.num_lines() - l0, 13);
    EXPECT_EQ(map.num_sides() - s0, 26);
    ASSERT_EQ(map.num_sectors(), 5);
    for (short p = 1; p <= 4; p++) {
      EXPECT_EQ(map.sectors[p].floorz, 16 * p);
      EXPECT_EQ(map.sectors[p].ceilingz, 200);
    }
    EXPECT_EQ(sector_below(c.first_x, c.first_y), 1);
    EXPECT_EQ(sector_below(c.last_x, c.last_y), 4);
    for (int32_t i = l0; i < map.num_lines(); i++) {
      const linedef_rec& l = map.linedefs[i];
      ASSERT_NE(l.sd1, -1);
      ASSERT_NE(l.sd2, -1);
      short right = map.sidedefs[l.sd1].sector, left = map.sidedefs[l.sd2].sector;
      // The first side is the lower step (the room counts as below all).
      EXPECT_GE(right, 1);
      EXPECT_TRUE(left == 0 || left == right + 1) << view_line((short)i);
      const vertex_rec &a = map.vertexes[l.vertex1], &b = map.vertexes[l.vertex2];
      // A point just right of the line's middle is in its first side's sector.
      int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
      int rx = b.y - a.y > 0 ? 4 : b.y - a.y < 0 ? -4 : 0;
      int ry = b.x - a.x > 0 ? -4 : b.x - a.x < 0 ? 4 : 0;
      EXPECT_EQ(sector_below((short)(mx + rx), (short)(my + ry + 1)), right) << view_line((short)i);
      EXPECT_EQ(lower_of(l.sd1), "STEP6");
      EXPECT_EQ(middle_of(l.sd1), "-");
    }
    EXPECT_EQ(std::string(default_bottom_tx, strnlen(default_bottom_tx, 8)), "-")
        << "the default lower texture is put back";
  }
}

TEST_F(Construct, DegenerateStaircasesBuildNothing) {
  stair_setup s;
  stair_begin(&s, 0, 0, 128, 0, 0, 4);  // no width across the rise
  EXPECT_EQ(build_stair_sectors(&s, "STEP6"), -1);
  stair_begin(&s, 0, 0, 128, 64, 0, 0);  // no steps
  EXPECT_EQ(build_stair_sectors(&s, "STEP6"), -1);
  EXPECT_EQ(map.max_vertex, 0);
  EXPECT_EQ(map.num_lines(), 0);
  EXPECT_EQ(map.num_sectors(), 0);
  ASSERT_MAP_CONSISTENT();
}

// ---- doors --------------------------------------------------------------------------------------

// Room A (sector 0) | door D (sector 1) | room B (sector 2), side by side
// along x; the door's faces at x = 128 and x = 160, its side walls one-sided.
// The face at x = 160 runs with the door on its right, so it is turned.
// A line across the door's middle has the door on both sides; a two-sided
// line inside room A separates A from a pillar sector 3.
TEST_F(Construct, DoorFromASectorBetweenTwoRooms) {
  sectors_up_to(4);
  map.sectors[1].floorz = 8;
  map.sectors[1].ceilingz = 128;
  short a0 = map_vertex(0, 0), a1 = map_vertex(0, 128), f0 = map_vertex(128, 0),
        f1 = map_vertex(128, 128), g0 = map_vertex(160, 0), g1 = map_vertex(160, 128),
        b0 = map_vertex(288, 0), b1 = map_vertex(288, 128), m0 = map_vertex(128, 64),
        m1 = map_vertex(160, 64);
  // Room A's outer walls and room B's.
  map_line(a0, a1, map_sidedef(0));
  map_line(a1, f1, map_sidedef(0));
  map_line(f0, a0, map_sidedef(0));
  map_line(g1, b1, map_sidedef(2));
  map_line(b1, b0, map_sidedef(2));
  map_line(b0, g0, map_sidedef(2));
  // The faces: A | D at x = 128 (A on the right), D | B at x = 160 (D on the right).
  short face1 = map_line(f1, m0, map_sidedef(0), map_sidedef(1));
  short face1b = map_line(m0, f0, map_sidedef(0), map_sidedef(1));
  short face2 = map_line(g1, m1, map_sidedef(1), map_sidedef(2));
  short face2b = map_line(m1, g0, map_sidedef(1), map_sidedef(2));
  // The door's side walls and the line across its middle.
  short track1 = map_line(f1, g1, map_sidedef(1));
  short track2 = map_line(g0, f0, map_sidedef(1));
  short across = map_line(m0, m1, map_sidedef(1), map_sidedef(1));
  // A pillar line in room A between sectors 0 and 3.
  short pillar = map_line_xy(32, 32, 32, 96, map_sidedef(0), map_sidedef(3));
  ASSERT_MAP_CONSISTENT();
  linedef_rec across_before = map.linedefs[across], pillar_before = map.linedefs[pillar];
  short g1_before = map.linedefs[face2].vertex1;

  door_type = 117;
  memcpy(door_texture, "BIGDOOR2", 8);
  memcpy(trak_texture, "DOORTRAK", 8);
  memcpy(door_ceiling_texture, "FLAT20\0\0", 8);
  EXPECT_EQ(make_door(1), 1);
  ASSERT_MAP_CONSISTENT();

  for (short f : {face1, face1b, face2, face2b}) {
    SCOPED_TRACE(f);
    const linedef_rec& l = map.linedefs[f];
    EXPECT_EQ(l.type, 117);
    EXPECT_EQ(l.attrib & (LINE_IMPASSABLE | 0x10), 0);
    EXPECT_NE(map.sidedefs[l.sd1].sector, 1) << "the outside is the first side";
    EXPECT_EQ(map.sidedefs[l.sd2].sector, 1);
    EXPECT_EQ(upper_of(l.sd1), "BIGDOOR2");
  }
  EXPECT_EQ(map.linedefs[face2].vertex2, g1_before)
      << "the face with the door on its right is turned";
  for (short t : {track1, track2}) {
    const linedef_rec& l = map.linedefs[t];
    EXPECT_EQ(l.attrib & (LINE_IMPASSABLE | 0x10), LINE_IMPASSABLE | 0x10);
    EXPECT_EQ(middle_of(l.sd1), "DOORTRAK");
    EXPECT_EQ(l.type, 0);
  }
  EXPECT_EQ(0, memcmp(&map.linedefs[across], &across_before, sizeof across_before));
  EXPECT_EQ(0, memcmp(&map.linedefs[pillar], &pillar_before, sizeof pillar_before));
  EXPECT_EQ(map.linedefs[0].type, 0) << "room walls are not tracks";
  EXPECT_EQ(map.sectors[1].ceilingz, 8);
  EXPECT_EQ(0, memcmp(map.sectors[1].ceiling_name, "FLAT20\0\0", 8));
  EXPECT_EQ(map.sectors[0].ceilingz, 128);
}

TEST_F(Construct, DoorOfNoSectorChangesNothing) {
  room(0, 0, 64, 64, 0);
  std::vector<line_view> before = all_lines();
  EXPECT_EQ(make_door(-1), -1);
  EXPECT_EQ(make_door(5), 5);
  EXPECT_EQ(all_lines(), before);
  EXPECT_EQ(map.sectors[0].ceilingz, 128);
  ASSERT_MAP_CONSISTENT();
}

// ---- regular polygons ---------------------------------------------------------------------------

struct polygon_case {
  short corners, turn, align;
  double first_angle;  // degrees of corner 0 from the centre
};

TEST_F(Construct, PolygonsTable) {
  const polygon_case cases[] = {
      {5, 0, 0, 0},          {4, 0, 1, 45},
      {3, 90, 0, 90},        {3, 0, 1, 60},
      {6, 30, 0, 30},        {8, 0, 0, 0},
      {7, 0, 1, 360.0 / 14}, {12, 270, 1, 285},
      {100, 0, 0, 0},        {100, 359, 1, 359 + 1.8},
  };
  const short cx = 1000, cy = -500, radius = 400;
  for (const polygon_case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.corners << " corners, " << c.turn << " degrees, align " << c.align);
    map_reset();
    polygon_points = c.corners;
    rotation = c.turn;
    side_align = c.align;
    polygon_tables();
    ASSERT_EQ(polygon_corners, c.corners);
    ASSERT_EQ(make_polygon(cx, cy, radius, 0), 0);
    ASSERT_MAP_CONSISTENT();
    ASSERT_EQ(map.max_vertex, c.corners);
    ASSERT_EQ(map.num_lines(), c.corners);
    ASSERT_EQ(map.num_sectors(), 1);
    // Corner k at angle first + 360 k / n, truncated toward zero.
    for (short k = 0; k < c.corners; k++) {
      double a = (c.first_angle + 360.0 * k / c.corners) * M_PI / 180;
      EXPECT_NEAR(map.vertexes[k].x, std::trunc(cx + radius * std::cos(a)), 1) << k;
      EXPECT_NEAR(map.vertexes[k].y, std::trunc(cy + radius * std::sin(a)), 1) << k;
    }
    // Clockwise: the inside on every line's first side, one-sided over the void.
    for (int32_t i = 0; i < map.num_lines(); i++) {
      EXPECT_EQ(line_side((short)i, cx, cy), -1) << i;
      EXPECT_EQ(map.linedefs[i].sd2, -1);
      EXPECT_EQ(map.sidedefs[map.linedefs[i].sd1].sector, 0);
    }
    EXPECT_EQ(map.linedefs[0].vertex1, 0);
    EXPECT_EQ(map.linedefs[0].vertex2, c.corners - 1);
    free_polygon_tables();
  }
}

TEST_F(Construct, SideAlignedSquareHasAxisParallelSides) {
  polygon_points = 4;
  side_align = 1;
  polygon_tables();
  ASSERT_EQ(make_polygon(0, 0, 100, 0), 0);
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const vertex_rec &a = map.vertexes[map.linedefs[i].vertex1],
                     &b = map.vertexes[map.linedefs[i].vertex2];
    EXPECT_TRUE(a.x == b.x || a.y == b.y) << view_line((short)i);
  }
}

TEST_F(Construct, PolygonInsideARoom) {
  room(-512, -512, 512, 512, 0);
  polygon_points = 8;
  polygon_tables();
  ASSERT_EQ(make_polygon(0, 0, 128, 2), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sectors(), 2);
  for (int32_t i = 4; i < map.num_lines(); i++) {
    EXPECT_EQ(map.sidedefs[map.linedefs[i].sd1].sector, 1);
    ASSERT_NE(map.linedefs[i].sd2, -1);
    EXPECT_EQ(map.sidedefs[map.linedefs[i].sd2].sector, 0);
    // On the roundoff grid of 16.
    EXPECT_EQ(map.vertexes[map.linedefs[i].vertex1].x % 16, 0);
    EXPECT_EQ(map.vertexes[map.linedefs[i].vertex1].y % 16, 0);
  }
}

TEST_F(Construct, PolygonCornerRoundoff) {
  struct {
    int v;
    short round;
    short expected;
  } cases[] = {{37, 2, 32},   {41, 2, 48},   {40, 2, 48},     {39, 2, 32},
               {-37, 2, -32}, {-40, 2, -32}, {-41, 2, -48},   {37, 0, 37},
               {100, 1, 104}, {-100, 6, 0},  {-200, 6, -256}, {32767, 2, 32767}};
  for (auto c : cases) EXPECT_EQ(round_corner(c.v, c.round), c.expected) << c.v << " " << c.round;
}

TEST_F(Construct, PolygonsThatBuildNothing) {
  polygon_points = 6;
  polygon_tables();
  EXPECT_EQ(make_polygon(0, 0, 0, 0), -1) << "radius 0";
  // A radius so small that corners fall together on the grid.
  EXPECT_EQ(make_polygon(0, 0, 6, 2), -1);
  EXPECT_EQ(map.max_vertex, 0);
  EXPECT_EQ(map.num_lines(), 0);
  EXPECT_EQ(map.num_sectors(), 0);
  free_polygon_tables();
  EXPECT_EQ(make_polygon(0, 0, 64, 0), -1) << "no tables";
  ASSERT_MAP_CONSISTENT();
}

}  // namespace
