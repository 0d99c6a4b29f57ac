// Making a sector from the lines around a clicked point: the region's outer
// walls and its islands get one sidedef each on the region's side, all facing
// one new sector copied from the sector most of them faced; the outside void
// and figures that do not close are refused with the map left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "edit/marking.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "sectors/trace.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "trace_support.h"
#include "textures/textures.h"

namespace {

const char* const VOID_TEXT = "The outside void region can't be a sector";
const char* const DEAD_END_TEXT = "Polygon not closed.  Use error checker on vertexes to locate.";

std::vector<std::string> messages;
short capture(const char* message) {
  messages.push_back(message);
  return 0;
}

using points = std::vector<std::pair<short, short>>;

bool same_sector(const sector_rec& a, const sector_rec& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The sector a new sector gets when no sector is its model.
sector_rec default_sector() {
  sector_rec s{};
  s.floorz = default_floorz;
  s.ceilingz = default_ceilingz;
  std::memcpy(s.floor_name, default_floor_name, 8);
  std::memcpy(s.ceiling_name, default_ceiling_name, 8);
  s.light = default_light;
  s.type = default_sector_type;
  s.trig = default_sector_trig;
  return s;
}

// The sidedef of `line` on the side that faces (x, y), or -1.
short facing_sidedef(short line, short x, short y) {
  short side = line_side(line, x, y);
  return side < 0 ? map.linedefs[line].sd1 : side > 0 ? map.linedefs[line].sd2 : -1;
}

points square(short x, short y, short size) {
  return {{x, y},
          {x, (short)(y + size)},
          {(short)(x + size), (short)(y + size)},
          {(short)(x + size), y}};
}

class MakeSector : public ::testing::Test {
 protected:
  void SetUp() override {
    unmark_all();
    map_reset();
    messages.clear();
    error_window_hook = capture;
    make_sector_trace = 0;
    sector_walk_hook = nullptr;
  }
  void TearDown() override {
    error_window_hook = nullptr;
    sector_walk_hook = nullptr;
    make_sector_trace = 0;
    unmark_all();
    map_reset();
  }
};

// ---- a square of bare lines ---------------------------------------------------

// Each line of the square (0,0) (0,128) (128,128) (128,0) runs round it
// clockwise (inside on its right) or, where the row says so, the other way.
struct square_case {
  const char* name;
  bool reversed[4];
};

class BareSquare : public MakeSector, public ::testing::WithParamInterface<square_case> {};

TEST_P(BareSquare, FourInwardDefaultSidedefsAndADefaultSector) {
  const square_case& c = GetParam();
  const points corners = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};
  std::vector<short> vs;
  for (auto [x, y] : corners) vs.push_back(map_vertex(x, y));
  for (int i = 0; i < 4; i++) {
    short a = vs[i], b = vs[(i + 1) % 4];
    if (c.reversed[i]) std::swap(a, b);
    map_line(a, b);
  }
  made_changes = 0;

  ASSERT_EQ(make_sector(64, 64, -1, 0), 0);
  EXPECT_TRUE(messages.empty());
  ASSERT_MAP_CONSISTENT();
  EXPECT_NE(made_changes, 0);

  ASSERT_EQ(map.num_sectors(), 1);
  EXPECT_TRUE(same_sector(map.sectors[0], default_sector()));
  ASSERT_EQ(map.num_sides(), 4);
  const std::string textures = wall_name(default_top_tx) + "/" + wall_name(default_middle_tx) +
                               "/" + wall_name(default_bottom_tx);
  std::vector<int> uses(4, 0);
  for (short i = 0; i < 4; i++) {
    const linedef_rec& ld = map.linedefs[i];
    SCOPED_TRACE(i);
    ASSERT_NE(ld.sd1, -1);
    EXPECT_EQ(ld.sd2, -1);
    uses[ld.sd1]++;
    EXPECT_EQ(map.sidedefs[ld.sd1].sector, 0);
    EXPECT_EQ(side_walls(ld.sd1), textures);
    EXPECT_EQ(ld.attrib & 4, 0) << "one-sided";
    // The inside is on the right now: lines that had it on their left were
    // turned round.
    EXPECT_EQ(line_side(i, 64, 64), -1);
    EXPECT_EQ(ld.vertex1, vs[i]) << (c.reversed[i] ? "not turned round" : "turned round");
  }
  EXPECT_EQ(uses, std::vector<int>(4, 1));
}

INSTANTIATE_TEST_SUITE_P(Orientations, BareSquare,
                         ::testing::Values(square_case{"Clockwise", {false, false, false, false}},
                                           square_case{"CounterClockwise",
                                                       {true, true, true, true}},
                                           square_case{"Mixed", {false, true, true, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- which sector the new one copies ------------------------------------------

// A square room (0,0)-(128,128) whose four walls face the given sectors (-2:
// no sidedef), among five sectors; four other rooms keep sectors 0, 1, 2 and 4
// in use.  Sector 3 is faced by the square room only, if at all, so it always
// goes: a sector that nothing faces is removed.
struct model_case {
  const char* name;
  short walls[4];
  short model;  // the sector copied, -1 the default sector
};

class ModelSector : public MakeSector, public ::testing::WithParamInterface<model_case> {};

TEST_P(ModelSector, CopiesTheMostFacedSectorAndDropsTheEmptied) {
  const model_case& c = GetParam();
  for (short k = 0; k < 5; k++) {
    short s = map_sector((short)(8 * k), (short)(100 + k));
    map.sectors[s].light = (short)(100 + k);
    map.sectors[s].trig = (short)(k + 1);
  }
  std::vector<short> vs;
  for (auto [x, y] : points{{0, 0}, {0, 128}, {128, 128}, {128, 0}}) vs.push_back(map_vertex(x, y));
  for (int i = 0; i < 4; i++)
    map_line(vs[i], vs[(i + 1) % 4], c.walls[i] == -2 ? -1 : map_sidedef(c.walls[i]));
  const short others[4] = {0, 1, 2, 4};
  for (short k = 0; k < 4; k++) map_loop(square((short)(300 + 100 * k), 0, 64), others[k]);
  const map_state before = snapshot();

  ASSERT_EQ(make_sector(64, 64, -1, 0), 0);
  EXPECT_TRUE(messages.empty());
  ASSERT_MAP_CONSISTENT();

  // Sectors 0, 1, 2, then 4 moved down to 3, then the new one.
  ASSERT_EQ(map.num_sectors(), 5);
  EXPECT_TRUE(same_sector(map.sectors[4], c.model < 0 ? default_sector() : before.sec[c.model]));
  for (short k : {0, 1, 2}) EXPECT_TRUE(same_sector(map.sectors[k], before.sec[k])) << k;
  EXPECT_TRUE(same_sector(map.sectors[3], before.sec[4]));
  for (short i = 0; i < 4; i++) EXPECT_EQ(map.sidedefs[facing_sidedef(i, 64, 64)].sector, 4) << i;
  // The other rooms keep their sectors, renumbered.
  const short now[4] = {0, 1, 2, 3};
  for (short i = 4; i < 20; i++)
    EXPECT_EQ(map.sidedefs[map.linedefs[i].sd1].sector, now[(i - 4) / 4]) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Counts, ModelSector,
                         ::testing::Values(
                             // A room that already is sector 3: the copy takes its place.
                             model_case{"AllThree", {3, 3, 3, 3}, 3},
                             model_case{"ThreeOverOne", {3, 1, 3, 3}, 3},
                             // Two walls without a sidedef against two of sector 3: the walls
                             // without a sector win the tie, and the new sector is the default.
                             model_case{"TieGoesToNoSector", {-2, 3, -2, 3}, -1},
                             // Two of sector 1 against one of 3 and one without: sector 1 wins.
                             model_case{"OneOverThree", {1, 3, 1, -2}, 1},
                             // Equal counts of 4 and 1: the lower sector wins; sector 3, faced by
                             // nothing at all, goes all the same.
                             model_case{"TieGoesToTheLowerSector", {4, 1, 1, 4}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- islands ------------------------------------------------------------------

// A room (0,0)-(320,320) whose walls face sector 0, its bottom wall in two
// lines, with square pillars of bare lines inside, and a click.  The new
// sector copies sector 0 when its five walls outnumber the pillars' sides,
// else it is the default sector.
struct pillar_case {
  const char* name;
  short click_x, click_y;
  std::vector<points> pillars;  // each traced clockwise
};

class Pillars : public MakeSector, public ::testing::WithParamInterface<pillar_case> {};

TEST_P(Pillars, TheRegionTakesInTheOutsideOfEveryPillar) {
  const pillar_case& c = GetParam();
  map_sector(0, 128);
  map_loop({{0, 0}, {0, 320}, {320, 320}, {320, 0}, {160, 0}}, 0);
  const short room_lines = (short)map.num_lines();
  for (const points& p : c.pillars) map_loop(p, -2);
  std::vector<short> walked;
  sector_walk_hook = [](int32_t line) { messages.push_back("walked " + std::to_string(line)); };

  ASSERT_EQ(make_sector(c.click_x, c.click_y, -1, 0), 0);
  ASSERT_MAP_CONSISTENT();
  for (const std::string& m : messages) ASSERT_EQ(m.rfind("walked ", 0), 0u) << m;
  EXPECT_EQ(messages.size(), (size_t)map.num_lines()) << "every line side walked once";

  ASSERT_EQ(map.num_sectors(), 1);
  sector_rec zero{};
  zero.ceilingz = 128;
  std::memcpy(zero.floor_name, default_floor_name, 8);
  std::memcpy(zero.ceiling_name, default_ceiling_name, 8);
  zero.light = default_light;
  EXPECT_TRUE(same_sector(map.sectors[0], 5 > 4 * c.pillars.size() ? zero : default_sector()));
  ASSERT_EQ(map.num_sides(), map.num_lines()) << "one sidedef a line";
  for (short i = 0; i < (short)map.num_lines(); i++) {
    SCOPED_TRACE(i);
    const linedef_rec& ld = map.linedefs[i];
    ASSERT_NE(ld.sd1, -1);
    EXPECT_EQ(ld.sd2, -1);
    EXPECT_EQ(map.sidedefs[ld.sd1].sector, 0);
    if (i < room_lines) {
      EXPECT_EQ(line_side(i, 160, 160), -1) << "room wall faces in";
    } else {
      // A pillar side faces out: the pillar's middle is on its left.
      const points& p = c.pillars[(size_t)(i - room_lines) / 4];
      short mx = (short)((p[0].first + p[2].first) / 2),
            my = (short)((p[0].second + p[2].second) / 2);
      EXPECT_EQ(line_side(i, mx, my), 1) << "pillar side faces out";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Pillars,
    ::testing::Values(
        // The line below the click is the pillar's top: the first walk goes
        // round the pillar, and the region goes on below it.
        pillar_case{"ClickAbovePillar", 128, 280, {square(96, 96, 64)}},
        // The click sees the room's bottom wall; the pillar is found by the
        // scan of the vertexes inside the room.
        pillar_case{"PillarElsewhere", 40, 40, {square(200, 200, 64)}},
        // The upper pillar stands above the lower one, not above a wall, and
        // comes first in the vertex list: it is found only once the lower
        // pillar's outline is in the region.
        pillar_case{"PillarAbovePillar", 40, 280, {square(210, 230, 40), square(200, 100, 64)}},
        // Above a pillar that stands above another one: two steps down.
        pillar_case{"TwoStepsDown", 235, 300, {square(210, 230, 40), square(200, 100, 64)}},
        // Pillars side by side, turned the other way round (counter-clockwise
        // outlines make no difference to the walk).
        pillar_case{"ManyPillars",
                    40,
                    300,
                    {square(40, 40, 30), square(120, 40, 30), square(200, 40, 30),
                     points{{40, 150}, {70, 150}, {70, 180}, {40, 180}}, square(120, 150, 30)}}),
    [](const auto& info) { return std::string(info.param.name); });

// An inner room with its own sector, standing inside: its walls become
// two-sided, the new sidedef on the outside, and the inner sector stays.
TEST_F(MakeSector, AnInnerRoomKeepsItsSectorAndItsWallsBecomeTwoSided) {
  map_sector(0, 128);
  map_sector(16, 96);
  map_loop({{0, 0}, {0, 320}, {320, 320}, {320, 0}, {160, 0}}, 0);
  map_loop(square(100, 100, 100), 1);  // inside on the right, facing sector 1
  // The inner room's sidedefs have no texture, the new ones have the default
  // middle texture, so each inner wall is turned round to put the new one on
  // its right.
  ASSERT_EQ(make_sector(40, 40, -1, 0), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sectors(), 2);
  for (short i = 5; i < 9; i++) {
    SCOPED_TRACE(i);
    const linedef_rec& ld = map.linedefs[i];
    ASSERT_NE(ld.sd1, -1);
    ASSERT_NE(ld.sd2, -1);
    EXPECT_EQ(ld.attrib & 4, 4);
    EXPECT_EQ(line_side(i, 150, 150), 1) << "turned round: the inner room on its left";
    // Sector 0 was emptied and removed: the inner room's sector moved down
    // to 0, and the new one (copied from the old 0) is 1.
    EXPECT_EQ(map.sidedefs[ld.sd2].sector, 0);
    EXPECT_EQ(map.sidedefs[ld.sd1].sector, 1);
  }
  EXPECT_EQ(map.sectors[0].floorz, 16);
  EXPECT_EQ(map.sectors[1].floorz, 0);
}

// A room of bare lines drawn against the outside of a one-sided wall: the
// wall, now with the new sector beyond it, is an opening.  It stops blocking,
// keeps its own type, and each side's middle texture goes to the wall the
// heights across it show: the pool's lower wall (the room's floor is higher)
// and the room's upper wall (the pool's ceiling is lower).
TEST_F(MakeSector, AOneSidedWallWithTheNewSectorBeyondItBecomesAnOpening) {
  map_sector(-32, 0);  // the pool
  short wall = (short)(map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, 0) + 1);
  map.linedefs[wall].attrib = 0x81;  // blocking, not on the automap
  map.linedefs[wall].type = 48;
  set_walls(map.linedefs[wall].sd1, "-", "FALL5", "-");  // any texture
  short top_left = map_vertex(0, 256), top_right = map_vertex(128, 256);
  map_line(map.linedefs[wall].vertex1, top_left);
  map_line(top_left, top_right);
  map_line(top_right, map.linedefs[wall].vertex2);
  const uint16_t old_side = (uint16_t)map.linedefs[wall].sd1;

  ASSERT_EQ(make_sector(64, 192, -1, 0), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sectors(), 2);
  const linedef_rec& ld = map.linedefs[wall];
  EXPECT_EQ(ld.attrib, 0x84);
  EXPECT_EQ(ld.type, 48);
  ASSERT_EQ(ld.sd1, (short)old_side) << "the pool's side stays on the right";
  ASSERT_NE(ld.sd2, -1);
  EXPECT_EQ(map.sidedefs[ld.sd2].sector, 1);
  EXPECT_EQ(side_walls((short)old_side), "-/-/FALL5");
  const std::string room_middle = wall_name(default_middle_tx);
  ASSERT_NE(room_middle, "-");
  EXPECT_EQ(side_walls(ld.sd2), room_middle + "/-/-");
  // The room's own walls stay one-sided and blocking, with their middles.
  for (short i = 4; i < 7; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(map.linedefs[i].sd2, -1);
    EXPECT_EQ(map.linedefs[i].attrib & 5, 1);
    EXPECT_EQ(wall_name(map.sidedefs[map.linedefs[i].sd1].middle), room_middle);
  }
}

// ---- refusals -------------------------------------------------------------------

// A map and a click that must be refused with `text`, result `result`, and
// the map left as it was.
struct refusal_case {
  const char* name;
  std::vector<points> rooms;  // closed figures, each traced clockwise, facing sector 0
  std::vector<points> open;   // open chains of lines (a wall with a gap), facing sector 0
  short click_x, click_y;
  const char* text;
  short result;
};

class Refused : public MakeSector, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(Refused, NothingChanges) {
  const refusal_case& c = GetParam();
  map_sector(0, 128);
  // Figures meet where they have a point in common.
  auto vertex_at = [](short x, short y) {
    for (int32_t v = 0; v < map.num_vertexes(); v++)
      if (map.vertexes[v].x == x && map.vertexes[v].y == y) return v;
    return map_vertex(x, y);
  };
  for (const points& p : c.rooms) {
    std::vector<short> vs;
    for (auto [x, y] : p) vs.push_back(vertex_at(x, y));
    map_loop_vertexes(vs, 0);
  }
  for (const points& p : c.open) {
    std::vector<short> vs;
    for (auto [x, y] : p) vs.push_back(vertex_at(x, y));
    for (size_t i = 0; i + 1 < vs.size(); i++) map_line(vs[i], vs[i + 1], map_sidedef(0));
  }
  ASSERT_MAP_CONSISTENT();
  const map_state before = snapshot();
  const uint32_t live = (uint32_t)mem_live_bytes();
  made_changes = 0;

  EXPECT_EQ(make_sector(c.click_x, c.click_y, -1, 0), c.result);
  EXPECT_EQ(messages, std::vector<std::string>{c.text});
  EXPECT_TRUE(same_map(before, snapshot()));
  EXPECT_EQ(made_changes, 0);
  EXPECT_EQ((uint32_t)mem_live_bytes(), live) << "every work list freed";
  EXPECT_MAP_CONSISTENT();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        // No line below the point at all.
        refusal_case{"RightOfEverything", {square(0, 0, 128)}, {}, 300, 64, VOID_TEXT, 0},
        refusal_case{"BelowEverything", {square(0, 0, 128)}, {}, 64, -50, VOID_TEXT, 0},
        // Above the room that holds the map's lowest vertex: the walk round
        // its outside meets the side that faces the void below the map.
        refusal_case{"AboveTheLowestRoom",
                     {square(0, 0, 128), square(200, 50, 100)},
                     {},
                     64,
                     200,
                     VOID_TEXT,
                     0},
        // Above the higher of two rooms: its outline closes, the region goes
        // on below it, and the walk round the lower room meets the void.
        refusal_case{"AboveTheHigherRoom",
                     {square(0, 0, 128), square(0, 256, 128)},
                     {},
                     64,
                     450,
                     VOID_TEXT,
                     0},
        // Above a room with nothing below it: no line below its lowest vertex.
        refusal_case{"NothingBelowTheIsland",
                     {square(0, 0, 128), square(300, 200, 100)},
                     {},
                     350,
                     400,
                     VOID_TEXT,
                     0},
        // Between two rooms side by side.
        refusal_case{
            "BetweenTwoRooms", {square(0, 0, 128), square(300, 0, 128)}, {}, 200, 64, VOID_TEXT, 0},
        // A room with a gap: a wall missing on the left.
        refusal_case{"RoomWithAGap",
                     {},
                     {{{0, 64}, {0, 0}, {128, 0}, {128, 128}, {0, 128}}},
                     64,
                     64,
                     DEAD_END_TEXT,
                     -1},
        // A closed room with a wall from its bottom that stops short inside.
        refusal_case{"WallEndingInside",
                     {{{0, 0}, {0, 128}, {128, 128}, {128, 0}, {40, 0}}},
                     {{{40, 0}, {40, 60}}},
                     20,
                     90,
                     DEAD_END_TEXT,
                     -1},
        // A pillar with a gap, found by the scan of the room's vertexes: the
        // room's walls are walked first, and still nothing is made.
        refusal_case{"PillarWithAGap",
                     {square(0, 0, 256)},
                     {{{150, 150}, {170, 200}, {220, 210}, {200, 160}}},
                     30,
                     30,
                     DEAD_END_TEXT,
                     -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakeSector, AnEmptyMapDoesNothing) {
  EXPECT_EQ(make_sector(0, 0, -1, 0), 0);
  map_vertex(0, 0);
  EXPECT_EQ(make_sector(0, 0, -1, 0), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(map.num_sectors(), 0);
}

// ---- large regions --------------------------------------------------------------

// A many-sided room round (0, 0) with a many-sided pillar in it: more line
// sides than the tracking list first holds, twice over.
TEST_F(MakeSector, ARegionOfManySides) {
  auto polygon = [](int sides, double radius, bool clockwise) {
    points p;
    for (int i = 0; i < sides; i++) {
      double a = 2 * M_PI * i / sides * (clockwise ? -1 : 1);
      p.push_back(
          {(short)std::lround(radius * std::cos(a)), (short)std::lround(radius * std::sin(a))});
    }
    return p;
  };
  map_sector(0, 128);
  map_loop(polygon(260, 6000, true), 0);
  map_loop(polygon(180, 3000, false), -2);
  ASSERT_EQ(make_sector(0, 4500, -1, 0), 0);
  EXPECT_TRUE(messages.empty());
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sectors(), 1);
  EXPECT_EQ(map.num_sides(), 440);
  for (short i = 0; i < 440; i++) {
    SCOPED_TRACE(i);
    ASSERT_NE(map.linedefs[i].sd1, -1);
    EXPECT_EQ(map.linedefs[i].sd2, -1);
    EXPECT_EQ(map.sidedefs[map.linedefs[i].sd1].sector, 0);
    // Everything faces away from the centre, except the room's walls.
    EXPECT_EQ(line_side(i, 0, 0), i < 260 ? -1 : 1);
  }
}

// ---- lines the region lies on both sides of ----------------------------------------

// A pillar joined to the room's corner by a line, the click just above that
// line: the walk goes along the joining line, round the pillar, back along
// the joining line's other side and round the room before it is back where it
// started, and the joining line gets a sidedef on each side.
TEST_F(MakeSector, ALineJoiningAPillarToTheWallGetsBothSides) {
  map_sector(0, 128);
  short room = map_loop({{0, 0}, {0, 256}, {256, 256}, {256, 0}}, 0);
  short pillar = map_loop(square(96, 96, 64), -2);
  const short join = map_line(map.linedefs[room].vertex1, map.linedefs[pillar].vertex1);
  ASSERT_EQ(join, 8);

  ASSERT_EQ(make_sector(40, 60, -1, 0), 0);
  EXPECT_TRUE(messages.empty());
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sectors(), 1);
  const linedef_rec& j = map.linedefs[join];
  ASSERT_NE(j.sd1, -1);
  ASSERT_NE(j.sd2, -1);
  EXPECT_NE(j.sd1, j.sd2);
  EXPECT_EQ(j.attrib & 4, 4) << "two-sided";
  EXPECT_EQ(map.sidedefs[j.sd1].sector, 0);
  EXPECT_EQ(map.sidedefs[j.sd2].sector, 0);
  for (short i = 0; i < 8; i++) {
    ASSERT_NE(map.linedefs[i].sd1, -1) << i;
    EXPECT_EQ(map.linedefs[i].sd2, -1) << i;
    EXPECT_EQ(map.sidedefs[map.linedefs[i].sd1].sector, 0) << i;
  }
  EXPECT_EQ(map.num_sides(), 10);
}

// Two lines lying on top of one another in a wall: the walk must end, and
// the map is either made whole or left alone.
TEST_F(MakeSector, LinesOnTopOfOneAnotherNeverHang) {
  map_sector(0, 128);
  short room = map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, 0);
  map_line(map.linedefs[room + 3].vertex1, map.linedefs[room + 3].vertex2);
  map_line(map.linedefs[room + 3].vertex2, map.linedefs[room + 3].vertex1);
  const map_state before = snapshot();
  for (auto [x, y] : points{{64, 64}, {64, 200}, {64, -20}}) {
    SCOPED_TRACE(x * 1000 + y);
    messages.clear();
    short r = make_sector(x, y, -1, 0);
    EXPECT_MAP_CONSISTENT();
    if (r != 0 || !messages.empty()) { EXPECT_TRUE(same_map(before, snapshot())); }
    map_reset();
    map_sector(0, 128);
    room = map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, 0);
    map_line(map.linedefs[room + 3].vertex1, map.linedefs[room + 3].vertex2);
    map_line(map.linedefs[room + 3].vertex2, map.linedefs[room + 3].vertex1);
  }
}

// Random drawings on a small grid, with lines crossing, lying on top of one
// another, running both ways between the same vertexes and ending in the
// open: every click ends, leaves the map consistent, and either makes a
// sector that every tracked side faces or changes nothing.
TEST_F(MakeSector, RandomDrawingsNeverHangOrHalfChange) {
  std::mt19937 rng(2024);
  int made = 0, refused = 0;
  for (int round = 0; round < 1500; round++) {
    map_reset();
    messages.clear();
    map_sector(0, 128);
    short grid[4][4];
    for (short i = 0; i < 4; i++)
      for (short j = 0; j < 4; j++) grid[i][j] = map_vertex((short)(i * 64), (short)(j * 64));
    std::vector<std::pair<short, short>> drawn;
    int lines = 6 + (int)(rng() % 14);
    for (int k = 0; k < lines; k++) {
      short a = grid[rng() % 4][rng() % 4], b = grid[rng() % 4][rng() % 4];
      if (a != b) drawn.push_back({a, b});
    }
    // Most drawings lose their loose ends, so that figures close.
    for (bool pruned = round % 4 != 0; pruned;) {
      pruned = false;
      for (size_t k = 0; k < drawn.size(); k++) {
        int ends[2] = {0, 0};
        for (auto [a, b] : drawn)
          for (int e = 0; e < 2; e++) {
            short v = e == 0 ? drawn[k].first : drawn[k].second;
            ends[e] += (a == v) + (b == v);
          }
        if (ends[0] == 1 || ends[1] == 1) {
          drawn.erase(drawn.begin() + (long)k);
          pruned = true;
          break;
        }
      }
    }
    if (drawn.empty()) continue;
    for (auto [a, b] : drawn) map_line(a, b, rng() % 3 == 0 ? map_sidedef(0) : (short)-1);
    ASSERT_MAP_CONSISTENT();
    const map_state before = snapshot();
    short x = (short)(rng() % 220) - 15, y = (short)(rng() % 220) - 15;
    SCOPED_TRACE(testing::Message() << "round " << round << " click " << x << "," << y);
    short r = make_sector(x, y, -1, 0);
    ASSERT_MAP_CONSISTENT();
    if (r != 0 || !messages.empty()) {
      refused++;
      EXPECT_TRUE(same_map(before, snapshot()));
      EXPECT_EQ(messages.size(), 1u);
    } else {
      made++;
      ASSERT_GE(map.num_sectors(), 1);
      EXPECT_GT(map.num_sides(), 0);
    }
  }
  printf("random drawings: %d sectors made, %d clicks refused\n", made, refused);
  EXPECT_GT(made, 20);
  EXPECT_GT(refused, 20);
}

// ---- limits and diagnostics -------------------------------------------------------------

// A map whose sidedefs number nearly 65,535: the four sidedefs the room
// needs take the numbers up to 65,535 and past it, and face the new sector.
TEST_F(MakeSector, SidedefsPastSixteenBitsAreMade) {
  // Sidedefs facing no sector up to `count`.
  auto fill_sidedefs = [](int32_t count) {
    while (map.num_sides() < count) {
      sidedef_rec d{};
      for (char* wall : {d.upper, d.lower, d.middle}) set_texture(wall, "-");
      d.sector = -1;
      map.sidedefs.push_back(d);
    }
  };
  map_loop(square(0, 0, 128), -2);
  fill_sidedefs(0xFFFF - 2);
  EXPECT_EQ(make_sector(64, 64, -1, 0), 0);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(map.num_sides(), 0xFFFF + 2);
  ASSERT_EQ(map.num_sectors(), 1);
  for (int32_t l = 0; l < 4; l++) {
    const int32_t d = map.linedefs[l].sd1;
    EXPECT_GE(d, 0xFFFF - 2) << l;
    EXPECT_EQ(map.sidedefs[d].sector, 0) << l;
  }
  EXPECT_MAP_CONSISTENT();
}

// At a diagnostic level above 1 a sector made still asks for a redraw.
TEST_F(MakeSector, DiagnosticLevelAskForARedraw) {
  map_loop(square(0, 0, 128), -2);
  make_sector_trace = 2;
  EXPECT_EQ(make_sector(64, 64, -1, 0), -1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(map.num_sectors(), 1);
  EXPECT_MAP_CONSISTENT();
}

// The walk of one figure from a given line side, outside a sector making,
// is refused: there is no list to add to.
TEST_F(MakeSector, AWalkAloneIsRefused) {
  map_loop(square(0, 0, 128), -2);
  const map_state before = snapshot();
  EXPECT_EQ(make_sector(0, 0, 0, 1), -1);
  EXPECT_TRUE(same_map(before, snapshot()));
}

// ---- the sector on a line's side ---------------------------------------------

// Room A (0) with room B (1) standing in it, B's walls one-sided, and a line
// standing free in A: each side of a line faces the sector of the region it
// borders, whatever sidedefs the line itself has.
struct side_case {
  const char* name;
  int line;  // 0..3 A's walls, 4..7 B's walls, 8 the free line
  short side;
  short expected;
};
class SideSector : public MakeSector, public ::testing::WithParamInterface<side_case> {};

TEST_P(SideSector, IsTheSectorOfTheRegionOnThatSide) {
  map_sector(0, 128);
  map_sector(16, 96);
  map_loop(square(0, 0, 320), 0);                     // inside on the right, facing A
  map_loop(square(100, 100, 100), 1);                 // inside on the right, facing B
  map_line_xy(20, 20, 60, 60);                        // no sidedefs
  map_line_xy(250, 40, 250, 80, -1, map_sidedef(0));  // a left sidedef facing A only
  ASSERT_MAP_CONSISTENT();
  const side_case& c = GetParam();
  EXPECT_EQ(side_sector((short)c.line, c.side), c.expected);
  // The map is as it was.
  EXPECT_EQ(map.num_lines(), 10u);
  EXPECT_EQ(map.num_sides(), 9u);
  ASSERT_MAP_CONSISTENT();
}

INSTANTIATE_TEST_SUITE_P(
    Sides, SideSector,
    ::testing::Values(side_case{"OuterWallInside", 0, 1, 0},
                      side_case{"OuterWallOutside", 0, 0, -1},
                      side_case{"InnerRoomInside", 4, 1, 1}, side_case{"InnerRoomOutside", 4, 0, 0},
                      side_case{"InnerRoomOtherWallOutside", 6, 0, 0},
                      side_case{"FreeLineRight", 8, 1, 0}, side_case{"FreeLineLeft", 8, 0, 0},
                      side_case{"OtherSideHasASidedef", 9, 1, 0}, side_case{"NoLine", 10, 1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
