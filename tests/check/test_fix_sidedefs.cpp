// fix_sidedefs: a line's sidedefs copied onto every side of the faces it
// borders, and no further: not across a shared wall, not onto a pillar from
// the room round it, and only as far as a walk that ends at a dead end got.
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

// A closed square room: its four lines face the inside with sidedefs 0-3.
void square_room(void) { map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, map_sector()); }

// Two rooms side by side sharing the wall c-d (line 2): its right sidedef
// (2) faces room A, its left one (3) room B.
void two_rooms(void) {
  short a = map_sector(), b = map_sector();
  short va = map_vertex(0, 0), vb = map_vertex(0, 128), vc = map_vertex(128, 128),
        vd = map_vertex(128, 0), ve = map_vertex(256, 128), vf = map_vertex(256, 0);
  map_line(va, vb, map_sidedef(a));
  map_line(vb, vc, map_sidedef(a));
  short right = map_sidedef(a), left = map_sidedef(b);
  map_line(vc, vd, right, left);
  map_line(vd, va, map_sidedef(a));
  map_line(vc, ve, map_sidedef(b));
  map_line(ve, vf, map_sidedef(b));
  map_line(vf, vd, map_sidedef(b));
}

// A room with a square pillar: lines 0-3 face the room from its walls
// (sidedefs 0-3), lines 4-7 face it from the pillar (sidedefs 4-7).
void room_with_pillar(void) {
  short s = map_sector();
  map_loop({{0, 0}, {0, 256}, {256, 256}, {256, 0}}, s);
  map_loop({{96, 96}, {160, 96}, {160, 160}, {96, 160}}, s);
}

// Three walls of a square: the walk round it ends at a dead end at (128, 0).
void open_room(void) {
  short s = map_sector();
  short va = map_vertex(0, 0), vb = map_vertex(0, 128), vc = map_vertex(128, 128),
        vd = map_vertex(128, 0);
  map_line(va, vb, map_sidedef(s));
  map_line(vb, vc, map_sidedef(s));
  map_line(vc, vd, map_sidedef(s));
}

struct fix_case {
  const char* name;
  std::function<void()> build;
  short line;
  std::vector<int> xoffsets;  // sidedef i starts with x offset 10 * i + 1
  size_t errors;
};

class FixSidedefs : public ::testing::TestWithParam<fix_case> {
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

TEST_P(FixSidedefs, CopiesOntoTheFacesOfTheLine) {
  const fix_case& c = GetParam();
  c.build();
  for (int32_t i = 0; i < map.num_sides(); i++) map.sidedefs[i].xoffset = (int16_t)(10 * i + 1);
  ASSERT_MAP_CONSISTENT();
  fix_sidedefs(c.line);
  EXPECT_MAP_CONSISTENT();
  std::vector<int> got;
  for (int32_t i = 0; i < map.num_sides(); i++) got.push_back(map.sidedefs[i].xoffset);
  EXPECT_EQ(got, c.xoffsets);
  ASSERT_EQ(messages.size(), c.errors);
  for (const std::string& m : messages)
    EXPECT_EQ(m, "Polygon not closed.  Use error checker on vertexes to locate.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixSidedefs,
    ::testing::Values(
        fix_case{"square", square_room, 2, {21, 21, 21, 21}, 0},
        // Each side of the shared wall goes to its own room.
        fix_case{"shared_wall", two_rooms, 2, {21, 21, 21, 31, 21, 31, 31, 31}, 0},
        // From an outer wall, the walk turns into the shared wall at (128, 128)
        // and never reaches room B.
        fix_case{"outer_wall", two_rooms, 0, {1, 1, 1, 31, 1, 51, 61, 71}, 0},
        fix_case{"pillar", room_with_pillar, 5, {1, 11, 21, 31, 51, 51, 51, 51}, 0},
        fix_case{"room_round_pillar", room_with_pillar, 1, {11, 11, 11, 11, 41, 51, 61, 71}, 0},
        // The copy reaches line 2 before the walk stops at the dead end.
        fix_case{"dead_end", open_room, 1, {1, 11, 11}, 1},
        // A line without sidedefs copies nothing and walks nowhere.
        fix_case{"no_sidedefs", [] { map_line_xy(0, 0, 64, 0); }, 0, {}, 0},
        fix_case{"line_out_of_range", square_room, 9, {1, 11, 21, 31}, 0}),
    [](const ::testing::TestParamInfo<fix_case>& info) { return std::string(info.param.name); });

}  // namespace
