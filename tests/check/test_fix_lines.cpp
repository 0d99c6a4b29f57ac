// Fix Lines: the sidedefs a line's faces call for and the flags to match,
// on small maps that each show one rule: the walk round the void, lines
// inside the map, sides next to a sidedef of the same face, and a walk that
// ends at a dead end.  The map is checked for consistency after each run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "check/advanced.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

std::vector<std::string> messages;

short capture_error(const char* message) {
  messages.push_back(message);
  return 0;
}

// A square room drawn counter-clockwise: its inside lies left of each line.
void square_without_sidedefs(void) {
  short a = map_vertex(0, 0), b = map_vertex(128, 0), c = map_vertex(128, 128),
        d = map_vertex(0, 128);
  map_line(a, b);
  map_line(b, c);
  map_line(c, d);
  map_line(d, a);
}

// A square room, drawn clockwise, with sidedefs on both sides of each wall.
void square_with_outer_sidedefs(void) {
  short s = map_sector();
  map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, s, s);
}

// A line whose end no other line uses, the lowest of the map, below a
// square room without sidedefs.
void dead_end_below_room(void) {
  short a = map_vertex(0, 0), b = map_vertex(100, 10);
  map_line(a, b);
  short c = map_vertex(0, 100), d = map_vertex(0, 228), e = map_vertex(128, 228),
        f = map_vertex(128, 100);
  map_line(c, d);
  map_line(d, e);
  map_line(e, f);
  map_line(f, c);
}

// A triangle whose lowest vertex has both its lines going right: the first
// of them in line order (0) has the triangle's inside below it, the flatter
// one (2) the void.
void triangle(void) {
  short a = map_vertex(0, 0), b = map_vertex(50, 100), c = map_vertex(100, 50);
  map_line(a, b);
  map_line(b, c);
  map_line(c, a);
}

// Two rooms sharing the wall c-d (line 2), no sidedefs anywhere.
void two_rooms_bare(void) {
  short va = map_vertex(0, 0), vb = map_vertex(0, 128), vc = map_vertex(128, 128),
        vd = map_vertex(128, 0), ve = map_vertex(256, 160), vf = map_vertex(256, -32);
  map_line(va, vb);
  map_line(vb, vc);
  map_line(vc, vd);
  map_line(vd, va);
  map_line(vc, ve);
  map_line(ve, vf);
  map_line(vf, vd);
}

// The same two rooms with their sidedefs, but the shared wall has lost the
// one facing room B.
void two_rooms_missing_back(void) {
  short a = map_sector(), b = map_sector();
  short va = map_vertex(0, 0), vb = map_vertex(0, 128), vc = map_vertex(128, 128),
        vd = map_vertex(128, 0), ve = map_vertex(256, 160), vf = map_vertex(256, -32);
  map_line(va, vb, map_sidedef(a));
  map_line(vb, vc, map_sidedef(a));
  map_line(vc, vd, map_sidedef(a));
  map_line(vd, va, map_sidedef(a));
  map_line(vc, ve, map_sidedef(b));
  map_line(ve, vf, map_sidedef(b));
  map_line(vf, vd, map_sidedef(b));
}

struct line_state {
  int32_t v1, v2;
  bool sd1, sd2;
  short flags;  // attrib & (impassable | two-sided)
  bool operator==(const line_state&) const = default;
};

std::ostream& operator<<(std::ostream& os, const line_state& s) {
  return os << "{" << s.v1 << "->" << s.v2 << (s.sd1 ? " R" : " -") << (s.sd2 ? "L" : "-")
            << " flags " << s.flags << "}";
}

const line_state one(short v1, short v2) { return {v1, v2, true, false, 1}; }
const line_state two(short v1, short v2) { return {v1, v2, true, true, 4}; }
const line_state bare(short v1, short v2) { return {v1, v2, false, false, 1}; }

struct lines_case {
  const char* name;
  std::function<void()> build;
  std::vector<line_state> lines;
  int sidedefs;
  std::vector<std::string> errors;
};

const char* const dead_end = "Polygon not closed.  Use error checker on vertexes to locate.";

class FixLines : public ::testing::TestWithParam<lines_case> {
 protected:
  void SetUp() override {
    reset_editor_state();
    map_reset();
    messages.clear();
    error_window_hook = capture_error;
  }
  void TearDown() override {
    error_window_hook = nullptr;
    map_reset();
    reset_editor_state();
  }
};

TEST_P(FixLines, Cases) {
  const lines_case& c = GetParam();
  c.build();
  ASSERT_MAP_CONSISTENT();
  fixup_lines();
  EXPECT_MAP_CONSISTENT();
  std::vector<line_state> got;
  for (int32_t l = 0; l < map.num_lines(); l++) {
    const linedef_rec& ld = map.linedefs[l];
    got.push_back({ld.vertex1, ld.vertex2, ld.sd1 != -1, ld.sd2 != -1, (short)(ld.attrib & 5)});
  }
  EXPECT_EQ(got, c.lines);
  EXPECT_EQ(map.num_sides(), c.sidedefs);
  EXPECT_EQ(messages, c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixLines,
    ::testing::Values(
        // Each wall gets one sidedef, inside, and is turned so that it is
        // its right one.
        lines_case{
            "square", square_without_sidedefs, {one(1, 0), one(2, 1), one(3, 2), one(0, 3)}, 4, {}},
        // A vertex that no line uses, below the room, is no part of any face.
        lines_case{"stray_vertex_below",
                   [] {
                     square_without_sidedefs();
                     map_vertex(64, -500);
                   },
                   {one(1, 0), one(2, 1), one(3, 2), one(0, 3)},
                   4,
                   {}},
        lines_case{"outer_sidedefs_go",
                   square_with_outer_sidedefs,
                   {one(0, 1), one(1, 2), one(2, 3), one(3, 0)},
                   4,
                   {}},
        // Only the first line of the walk is changed (given its inner
        // sidedef, left as it is drawn); the room above is not reached.
        lines_case{"dead_end",
                   dead_end_below_room,
                   {{0, 1, false, true, 1}, bare(2, 3), bare(3, 4), bare(4, 5), bare(5, 2)},
                   1,
                   {dead_end}},
        lines_case{"triangle", triangle, {one(0, 1), one(1, 2), one(2, 0)}, 3, {}},
        // The walk round the void gives the outer walls their sidedefs; the
        // shared wall, with none, gets two and opens.
        lines_case{"two_rooms",
                   two_rooms_bare,
                   {one(0, 1), one(1, 2), two(2, 3), one(3, 0), one(2, 4), one(4, 5), one(5, 3)},
                   8,
                   {}},
        // The side of the shared wall next to room B's sidedefs gets one;
        // being the textured one of the two (the test's sidedefs have no
        // textures), it becomes the right side: the wall turns round.
        lines_case{"missing_back",
                   two_rooms_missing_back,
                   {one(0, 1), one(1, 2), two(3, 2), one(3, 0), one(2, 4), one(4, 5), one(5, 3)},
                   8,
                   {}}),
    [](const ::testing::TestParamInfo<lines_case>& info) { return std::string(info.param.name); });

// wall_check on the shared wall's sides and on a line ending nowhere.
TEST(WallCheck, FindsTheFaceNeighbours) {
  reset_editor_state();
  map_reset();
  two_rooms_missing_back();
  EXPECT_EQ(wall_check(2, 1), 1);  // room A's walls face the wall's right side
  EXPECT_EQ(wall_check(2, 0), 1);  // room B's walls its left side
  EXPECT_EQ(wall_check(0, 0), 0);  // the void beside room A: no sidedef faces it
  map_line_xy(500, 500, 600, 500);
  EXPECT_EQ(wall_check((short)(map.num_lines() - 1), 1), -1);
  EXPECT_EQ(wall_check(99, 1), -1);
  map_reset();
}

}  // namespace
