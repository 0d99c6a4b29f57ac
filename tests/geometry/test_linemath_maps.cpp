// The routines that work on the map's lines: face walks, the line below a
// point, the steepest line at a vertex, sidedefs for a new line, and what
// the map area shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "geometry/linemath.h"
#include "support/mapbuild.h"
#include "support/support.h"

namespace {

class Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    map_reset();
    exclude_point = 1;
    line_matching = 1;
    trace_line_hook = nullptr;
    trace_print_hook = nullptr;
    trace_wait_hook = nullptr;
  }
  void TearDown() override { SetUp(); }
};

// Builds three maps.  Lines run so that the room lies on their right side
// (their first sidedef), as the editor draws them.
//
// Square: one room, lines 0-3, sector 0.
void build_square() {
  short room = map_sector();
  map_loop({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, room);
}

// Room with a pillar: the room's walls are lines 0-3, the pillar's 4-7, all
// facing the room (sector 0) with nothing inside the pillar.
void build_pillar_room() {
  short room = map_sector();
  map_loop({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, room);
  map_loop({{40, 40}, {60, 40}, {60, 60}, {40, 60}}, room);
}

// Two rooms sharing a wall: room 1 (sector 0) west of x = 100, room 2
// (sector 1) east of it.  Vertexes A(0,0) B(0,100) C(100,100) D(100,0)
// E(200,100) F(200,0); lines 0 A-B, 1 B-C, 2 C-D (the shared wall, room 1
// on its right, room 2 on its left), 3 D-A, 4 C-E, 5 E-F, 6 F-D.
void build_two_rooms() {
  short r1 = map_sector(), r2 = map_sector();
  short a = map_vertex(0, 0), b = map_vertex(0, 100), c = map_vertex(100, 100);
  short d = map_vertex(100, 0), e = map_vertex(200, 100), f = map_vertex(200, 0);
  map_line(a, b, map_sidedef(r1));
  map_line(b, c, map_sidedef(r1));
  short wall_right = map_sidedef(r1);  // sidedef 2
  short wall_left = map_sidedef(r2);   // sidedef 3
  map_line(c, d, wall_right, wall_left);
  map_line(d, a, map_sidedef(r1));
  map_line(c, e, map_sidedef(r2));
  map_line(e, f, map_sidedef(r2));
  map_line(f, d, map_sidedef(r2));
}

// Walks the face on one side of `start` (direction 1: its right side, 0: its
// left side), setting out from its start vertex towards its end vertex.
// Returns the lines taken, from the start line until it is met again; a dead
// end is shown as -1, and the walk gives up after 100 steps.
std::vector<short> walk(short start, short direction) {
  const linedef_rec& l = map.linedefs[start];
  int32_t vertex = l.vertex2, line = start;
  uint16_t angle = calc_angle(map.vertexes[l.vertex1].x, map.vertexes[l.vertex1].y,
                              map.vertexes[l.vertex2].x, map.vertexes[l.vertex2].y);
  std::vector<short> taken{start};
  for (int step = 0; step < 100; step++) {
    short flag = find_next_line(&vertex, &angle, &line, direction);
    if (flag < 0) {
      taken.push_back(-1);
      break;
    }
    taken.push_back(line);
    if (line == start) {
      // Back on the start line, and travelling it the same way as at first.
      EXPECT_EQ(flag, 0);
      EXPECT_EQ(vertex, l.vertex2);
      break;
    }
  }
  return taken;
}

struct walk_case {
  void (*build)();
  const char* map;
  short start, direction;
  std::vector<short> lines;
};

TEST_F(Geometry, FaceWalksReturnToTheirStartLine) {
  const walk_case cases[] = {
      {build_square, "square", 0, 1, {0, 1, 2, 3, 0}},  // the room
      {build_square, "square", 0, 0, {0, 1, 2, 3, 0}},  // the void around it
      {build_square, "square", 2, 1, {2, 3, 0, 1, 2}},
      {build_pillar_room, "pillar", 0, 1, {0, 1, 2, 3, 0}},   // the room's walls only
      {build_pillar_room, "pillar", 5, 1, {5, 6, 7, 4, 5}},   // around the pillar, in the room
      {build_pillar_room, "pillar", 5, 0, {5, 6, 7, 4, 5}},   // inside the pillar
      {build_two_rooms, "two rooms", 0, 1, {0, 1, 2, 3, 0}},  // room 1
      {build_two_rooms, "two rooms", 0, 0, {0, 1, 4, 5, 6, 3, 0}},  // the outline of both
      {build_two_rooms, "two rooms", 2, 1, {2, 3, 0, 1, 2}},        // room 1 from the shared wall
      {build_two_rooms, "two rooms", 2, 0, {2, 6, 5, 4, 2}},        // room 2 from the shared wall
      {build_two_rooms, "two rooms", 5, 1, {5, 6, 2, 4, 5}},        // room 2
      {build_two_rooms, "two rooms", 5, 0, {5, 6, 3, 0, 1, 4, 5}},  // the outline, the other way
  };
  for (const auto& c : cases) {
    map_reset();
    c.build();
    EXPECT_EQ(walk(c.start, c.direction), c.lines)
        << c.map << " from line " << c.start << " direction " << c.direction;
  }
}

struct step_case {
  const char* what;
  std::vector<std::pair<short, short>> ends;  // other ends of the lines leaving (0, 0)
  short direction;
  short line, flag;  // expected: line taken (-1: none) and its flag
};

// The walk arrives at (0, 0) along line 0 from (0, -100), travelling north.
TEST_F(Geometry, FindNextLineStep) {
  const step_case cases[] = {
      {"dead end", {}, 1, -1, -1},
      {"dead end", {}, 0, -1, -1},
      {"only a line straight back", {{0, -50}}, 1, -1, -1},
      {"right turn", {{100, 0}, {-100, 0}}, 1, 1, 0},
      {"left turn", {{100, 0}, {-100, 0}}, 0, 2, 0},
      {"straight on beats a left turn when turning right", {{0, 100}, {-100, 0}}, 1, 1, 0},
      {"two lines at one angle: the lower index", {{0, 100}, {0, 50}}, 1, 1, 0},
      {"two lines at one angle, turning left", {{0, 100}, {0, 50}}, 0, 1, 0},
      {"sharpest right: back along a nearly reversed line", {{1, -100}, {100, 0}}, 1, 1, 0},
  };
  for (const auto& c : cases) {
    map_reset();
    short v = map_vertex(0, 0);
    map_line(map_vertex(0, -100), v);
    for (auto [x, y] : c.ends) map_line(v, map_vertex(x, y));
    int32_t vertex = v, line = 0;
    uint16_t angle = 0x4000;
    short flag = find_next_line(&vertex, &angle, &line, c.direction);
    EXPECT_EQ(flag, c.flag) << c.what;
    if (c.line < 0) {
      // Nothing changes but the reversed travel angle.
      EXPECT_EQ(line, 0) << c.what;
      EXPECT_EQ(vertex, v) << c.what;
      EXPECT_EQ(angle, 0xC000) << c.what;
    } else {
      EXPECT_EQ(line, c.line) << c.what;
      EXPECT_EQ(vertex, map.linedefs[c.line].vertex2) << c.what;
      const vertex_rec& o = map.vertexes[map.linedefs[c.line].vertex2];
      EXPECT_EQ(angle, calc_angle(0, 0, o.x, o.y)) << c.what;
    }
  }
}

TEST_F(Geometry, FindNextLineTakesALineArrivingAtTheVertex) {
  short v = map_vertex(0, 0);
  map_line(map_vertex(0, -100), v);
  short far = map_vertex(100, 0);
  map_line(far, v);  // ends at the vertex: walked from its end to its start
  int32_t vertex = v, line = 0;
  uint16_t angle = 0x4000;
  EXPECT_EQ(find_next_line(&vertex, &angle, &line, 1), 1);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(vertex, far);
  EXPECT_EQ(angle, 0);
}

struct below_case {
  short x, y;
  int32_t exclude;
  short line, side;
};

TEST_F(Geometry, InsidePolyInARoomWithAPillar) {
  build_pillar_room();
  const below_case cases[] = {
      {50, 20, 1, 3, 1},     // below the pillar: the room's south wall, its room side
      {50, 80, 1, 6, 1},     // above the pillar: the pillar's north wall, its room side
      {50, 50, 1, 4, 0},     // inside the pillar: its south wall, the side without a sidedef
      {50, -10, 1, -1, -1},  // below everything: the void
      {150, 50, 1, -1, -1},  // beside the map
      {50, 0, 1, -1, -1},    // on the south wall: depth 0 is not below
      {50, 0, 0, 3, 1},      // ... unless lines through the point count
      {50, 60, 1, 4, 0},     // on the pillar's north wall
      {50, 60, 0, 6, 1},
      {40, 70, 1, 6, 1},  // straight above the pillar's corner: a line ending at x counts
      {0, 50, 1, 3, 1},   // on the vertical west wall: vertical lines never count
  };
  for (const auto& c : cases) {
    exclude_point = c.exclude;
    short side = 99;
    EXPECT_EQ(inside_poly(c.x, c.y, &side, 0), c.line)
        << "(" << c.x << "," << c.y << ") exclude " << c.exclude;
    EXPECT_EQ(side, c.side) << "(" << c.x << "," << c.y << ") exclude " << c.exclude;
  }
}

struct tie_case {
  const char* what;
  short ax1, ay1, ax2, ay2;  // the line listed first
  short bx1, by1, bx2, by2;  // the line listed second
  short winner;              // 0 or 1
};

// The point is (0, 50) or (0, 0) (see each case); both lines lie at the same
// depth below it.
TEST_F(Geometry, InsidePolyTies) {
  const tie_case cases[] = {
      // Above a vertex where two lines meet: the steeper one wins, in either order.
      {"shared vertex, steep second", 0, 0, -10, 5, 10, 30, 0, 0, 1},
      {"shared vertex, steep first", 10, 30, 0, 0, 0, 0, -10, 5, 0},
      {"shared vertex, both from it", 0, 0, 10, 30, 0, 0, -10, 5, 0},
      {"shared vertex, both into it", -10, 5, 0, 0, 10, 30, 0, 0, 1},
      {"shared vertex, mirror images: the earlier stays", 0, 0, -10, 20, 0, 0, 10, 20, 0},
      // No shared vertex: the truly higher line wins, the earlier when level.
      {"crossing lines, level", -10, 48, 10, 48, -10, 49, 10, 47, 0},
      {"crossing lines, level, other order", -10, 49, 10, 47, -10, 48, 10, 48, 0},
      {"half a unit apart, higher second", -3, 48, 3, 47, -10, 48, 10, 48, 1},
      {"half a unit apart, higher first", -10, 48, 10, 48, -3, 48, 3, 47, 0},
  };
  for (const auto& c : cases) {
    map_reset();
    short a1 = map_vertex(c.ax1, c.ay1), a2 = map_vertex(c.ax2, c.ay2);
    // Ends at equal points are one vertex, as the editor keeps them.
    auto find_or_add = [&](short x, short y) {
      for (int32_t v = 0; v < map.num_vertexes(); v++)
        if (map.vertexes[v].x == x && map.vertexes[v].y == y) return v;
      return map_vertex(x, y);
    };
    short b1 = find_or_add(c.bx1, c.by1), b2 = find_or_add(c.bx2, c.by2);
    map_line(a1, a2);
    map_line(b1, b2);
    short side;
    EXPECT_EQ(inside_poly(0, 50, &side, 0), c.winner) << c.what;
  }
}

// The first line met can lie at the greatest depth tracked (32767): it is
// taken, with nothing yet to compare it with.
TEST_F(Geometry, InsidePolyFirstLineAtTheGreatestDepth) {
  map_line_xy(-10, 0, 10, 0);
  short side;
  EXPECT_EQ(inside_poly(0, 32767, &side, 0), 0);
  EXPECT_EQ(side, 0);
}

struct trace_log {
  static std::vector<std::string> events;
  static void line(int32_t l, short how) {
    const char* names[] = {"normal", "highlight", "flash"};
    events.push_back(std::string(names[how]) + " " + std::to_string(l));
  }
  static void print(const char* text) { events.push_back(text); }
  static void wait() { events.push_back("wait"); }
  static void connect() {
    events.clear();
    trace_line_hook = line;
    trace_print_hook = print;
    trace_wait_hook = wait;
  }
};
std::vector<std::string> trace_log::events;

TEST_F(Geometry, InsidePolyTracing) {
  short v = map_vertex(0, 0);
  map_line(v, map_vertex(-10, 5));
  map_line(map_vertex(10, 30), v);
  trace_log::connect();
  short side;
  EXPECT_EQ(inside_poly(0, 50, &side, 1), 1);
  EXPECT_TRUE(trace_log::events.empty());
  EXPECT_EQ(inside_poly(0, 50, &side, 2), 1);
  const std::vector<std::string> expected = {
      "highlight 0",
      "New line detected=0  Side=1  dist=50",
      "wait",
      "flash 1",
      "flash 0",
      "wait",
      "normal 0",
      "highlight 1",
      "New line detected=1  Side=1  dist=50",
      "wait",
  };
  EXPECT_EQ(trace_log::events, expected);
}

struct downward_case {
  const char* what;
  std::vector<std::pair<short, short>> others;  // the other ends of lines at (0, 0)
  std::vector<bool> into;  // per line: true when it ends at (0, 0) rather than starting there
  short line, side;
};

TEST_F(Geometry, DownwardLine) {
  const downward_case cases[] = {
      {"no line", {}, {}, -1, 99},
      {"zero-length line", {{0, 0}}, {false}, -1, 99},
      {"down and right, from the vertex", {{10, -10}}, {false}, 0, 1},
      {"down and right, into the vertex", {{10, -10}}, {true}, 0, 0},
      {"down and left, from the vertex", {{-10, -10}}, {false}, 0, 0},
      {"the steepest of three", {{10, -10}, {-5, -20}, {3, -30}}, {false, false, true}, 2, 0},
      {"equal slopes: the first", {{10, -10}, {-10, -10}}, {false, false}, 0, 1},
      {"upward lines still qualify", {{10, 10}, {-10, 1}}, {false, false}, 1, 0},
  };
  for (const auto& c : cases) {
    map_reset();
    short v = map_vertex(0, 0);
    for (size_t i = 0; i < c.others.size(); i++) {
      short o = c.others[i].first == 0 && c.others[i].second == 0
                    ? v
                    : map_vertex(c.others[i].first, c.others[i].second);
      if (c.into[i])
        map_line(o, v);
      else
        map_line(v, o);
    }
    short side = 99;
    EXPECT_EQ(downward_line(v, &side, 0), c.line) << c.what;
    EXPECT_EQ(side, c.side) << c.what;
  }
}

TEST_F(Geometry, DownwardLineTracing) {
  short v = map_vertex(0, 0);
  short s = map_sidedef(-1);
  map_line(v, map_vertex(10, -10), s);
  map_line(v, map_vertex(-10, -10));
  map_line(v, map_vertex(0, -10), -1, s);
  trace_log::connect();
  short side;
  EXPECT_EQ(downward_line(v, &side, 2), 2);
  const std::vector<std::string> expected = {
      "highlight 0", "detect point=(0,0) Sidedef=0 Dot=-0.707107", "wait", "normal 0",
      "highlight 2", "detect point=(0,0) Sidedef=0 Dot=-1.000000", "wait",
  };
  EXPECT_EQ(trace_log::events, expected);
}

struct least_case {
  const char* what;
  short ax1, ay1, ax2, ay2, bx1, by1, bx2, by2;
  short winner;  // 0 for a, 1 for b
};

TEST_F(Geometry, LineLeastAngle) {
  const least_case cases[] = {
      {"a steeper", 0, 0, 10, 10, 0, 0, 10, 1, 0},
      {"b steeper", 0, 0, 10, 1, 0, 0, 10, 10, 1},
      {"shared at a's end and b's start", 10, 10, 0, 0, 0, 0, -10, 1, 0},
      {"shared at both ends' ends", 10, 1, 0, 0, -10, 10, 0, 0, 1},
      {"a tie gives b", 0, 0, -10, 10, 0, 0, 10, 10, 1},
      {"downward lines: the less steep", 0, 0, 10, -10, 0, 0, 1, -10, 0},
  };
  for (const auto& c : cases) {
    map_reset();
    short v = map_vertex(0, 0);
    auto at = [&](short x, short y) { return x == 0 && y == 0 ? v : map_vertex(x, y); };
    short a = map_line(at(c.ax1, c.ay1), at(c.ax2, c.ay2));
    short b = map_line(at(c.bx1, c.by1), at(c.bx2, c.by2));
    EXPECT_EQ(line_least_angle(a, b), c.winner ? b : a) << c.what;
  }
}

TEST_F(Geometry, LineLeastAngleWithoutACommonVertexStops) {
  map_line_xy(0, 0, 10, 10);
  map_line_xy(20, 0, 30, 10);
  scratch_dir d;
  EXPECT_EXIT(
      {
        if (chdir(d.dir.c_str()) != 0) abort();
        line_least_angle(0, 1);
      },
      ::testing::ExitedWithCode(1), "line_least_angle\\(\\): lines don't have a common vertex");
}

struct match_case {
  const char* what;
  short from, to;  // vertexes of the two-rooms map
  short result;
  short right, left;  // sectors of the new line's sidedefs, -2 for none
};

TEST_F(Geometry, MatchLineInTwoRooms) {
  // Vertexes: A 0, B 1, C 2, D 3, E 4, F 5, and G 6 at (100, 200), outside.
  const match_case cases[] = {
      {"from C across room 2 to F", 2, 5, 1, 1, 1},
      {"from D across room 1 to B", 3, 1, 1, 0, 0},
      {"from C out into the void", 2, 6, 1, -2, -2},
      {"from G, where no line meets", 6, 2, 0, -2, -2},
  };
  for (const auto& c : cases) {
    map_reset();
    build_two_rooms();
    map_vertex(100, 200);
    for (short i = 0; i < (short)map.num_lines(); i++) {
      map.linedefs[i].type = (short)(100 + i);
      map.linedefs[i].trig = (short)(200 + i);
      map.linedefs[i].attrib = (short)(300 + i);
    }
    int32_t sides_before = map.num_sides();
    linedef_rec nl = pending_line(c.from, c.to);
    EXPECT_EQ(match_line(c.from, c.to, nl), c.result) << c.what;
    EXPECT_EQ(nl.sd1 < 0 ? -2 : map.sidedefs[nl.sd1].sector, c.right) << c.what;
    EXPECT_EQ(nl.sd2 < 0 ? -2 : map.sidedefs[nl.sd2].sector, c.left) << c.what;
    EXPECT_EQ(map.num_sides(), sides_before + (c.right != -2) + (c.left != -2)) << c.what;
    // Only sidedefs follow the neighbours: the neighbours' specials (a
    // scrolling wall, a switch) and flags stay theirs.
    EXPECT_EQ(nl.type, 0) << c.what;
    EXPECT_EQ(nl.trig, 0) << c.what;
    EXPECT_EQ(nl.attrib, 0) << c.what;
    EXPECT_EQ(map.num_lines(), 7) << c.what;  // the new line is still not counted
  }
}

TEST_F(Geometry, MatchLineSwitchedOff) {
  build_two_rooms();
  line_matching = 0;
  linedef_rec nl = pending_line(2, 5);
  EXPECT_EQ(match_line(2, 5, nl), 0);
  EXPECT_EQ(nl.sd1, -1);
  EXPECT_EQ(nl.sd2, -1);
}

// Of 60 lines at one vertex only the first 50 are looked at: the lines 50-59
// lie just counter-clockwise of the new line but are never its neighbours.
TEST_F(Geometry, MatchLineAtAVertexWithSixtyLines) {
  short far_side = map_sector(), north = map_sector(), north_left = map_sector();
  short ignored = map_sector(), ignored_left = map_sector();
  short f = map_vertex(0, 0);
  for (short y = -24; y <= 24; y++)  // lines 0-48, westward
    map_line(f, map_vertex(-100, y), map_sidedef(far_side), map_sidedef(far_side));
  map_line(f, map_vertex(0, 100), map_sidedef(north), map_sidedef(north_left));
  for (short k = 1; k <= 10; k++)  // lines 50-59, just north of east
    map_line(f, map_vertex(100, k), map_sidedef(ignored), map_sidedef(ignored_left));
  ASSERT_EQ(map.num_lines(), 60);
  short t = map_vertex(100, 0);
  linedef_rec nl = pending_line(f, t);
  EXPECT_EQ(match_line(f, t, nl), 1);
  // Left neighbour: line 49 (leaving), whose right side faces the new line.
  EXPECT_EQ(map.sidedefs[nl.sd2].sector, north);
  // Right neighbour: line 0, to (-100, -24), whose left side faces it.
  EXPECT_EQ(map.sidedefs[nl.sd1].sector, far_side);
}

TEST_F(Geometry, MatchLineCopiesThroughTheSidedefHook) {
  build_two_rooms();
  static std::vector<short> models;
  models.clear();
  auto saved = add_sidedef_hook;
  add_sidedef_hook = [](int32_t model) -> int32_t {
    models.push_back(model);
    return (short)(1000 + model);
  };
  linedef_rec nl = pending_line(2, 5);
  EXPECT_EQ(match_line(2, 5, nl), 1);
  add_sidedef_hook = saved;
  // Left neighbour line 4 (its first sidedef, 5), then right neighbour line 2
  // (its second sidedef, 3).
  EXPECT_EQ(models, (std::vector<short>{5, 3}));
  EXPECT_EQ(nl.sd2, 1005);
  EXPECT_EQ(nl.sd1, 1003);
}

TEST_F(Geometry, LineVisibleInTheMapArea) {
  short sx[5] = {10, 200, 10, 200, 300}, sy[5] = {100, 300, 10, 30, 200};
  for (int i = 0; i < 5; i++) map_vertex(0, 0);
  map_line(0, 1);  // on screen
  map_line(2, 3);  // above the map area, among the menus
  map_line(0, 4);  // vertex 4 will not be one of the map's own
  adjvx = sx;
  adjvy = sy;
  maxx = 639;
  maxy = 479;
  EXPECT_EQ(line_visible(0), 1);
  EXPECT_EQ(line_win[WIN_Y1], 100);
  EXPECT_EQ(line_win[WIN_Y2], 300);
  EXPECT_EQ(line_win[WIN_X1], 10);
  EXPECT_EQ(line_win[WIN_X2], 200);
  EXPECT_EQ(line_visible(1), 0);
  EXPECT_EQ(line_visible(2), 1);
  map.max_vertex = 4;
  EXPECT_EQ(line_visible(2), 0);
  EXPECT_EQ(line_visible(3), 0);  // no such line
  adjvx = adjvy = nullptr;
  maxx = maxy = 0;
}

TEST_F(Geometry, LineSide) {
  map_line_xy(0, 0, 10, 0);
  map_line_xy(-32768, -32768, 32767, 32767);
  struct {
    short line, x, y, side;
  } cases[] = {
      {0, 5, 5, 1},          {0, 5, -5, -1},         {0, 20, 0, 0}, {0, -20, 0, 0},
      {1, -32768, 32767, 1}, {1, 32767, -32768, -1}, {1, 7, 7, 0},  {2, 5, 5, 0},  // no such line
  };
  for (const auto& c : cases) EXPECT_EQ(line_side(c.line, c.x, c.y), c.side);
}

}  // namespace
