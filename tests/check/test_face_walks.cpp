// The repairs walk faces over an index of the lines at each vertex; the
// faces they find are the faces that walks with find_next_line itself find
// (turning back at a free-standing two-sided line's loose end, ending on a
// line already taken), on real maps.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "bsp/bsp_support.h"
#include "check/advanced.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

int32_t side_sidedef(int32_t ls) {
  const linedef_rec& ld = map.linedefs[ls >> 1];
  return (ls & 1) ? ld.sd1 : ld.sd2;
}

// Face numbers by walks with find_next_line, as number_faces gives them.
std::vector<int32_t> reference_faces(void) {
  const int32_t sides = 2 * (int32_t)map.num_lines();
  std::vector<int32_t> face(sides, -1);
  std::vector<int32_t> taken(sides, -1);  // per line * 2 + flip, the walk that took it
  int32_t faces = 0;
  for (int32_t ls = 0; ls < sides; ls++) {
    if (face[ls] != -1 || side_sidedef(ls) == -1) continue;
    const int32_t line = ls >> 1;
    const short side = (short)(ls & 1);
    const linedef_rec& start = map.linedefs[line];
    int32_t vertex = start.vertex2, current = line;
    short flip = 0;
    uint16_t angle = calc_angle(map.vertexes[start.vertex1].x, map.vertexes[start.vertex1].y,
                                map.vertexes[vertex].x, map.vertexes[vertex].y);
    std::vector<int32_t> walked;
    taken[(size_t)line * 2] = ls;
    bool closed = false;
    for (;;) {
      int32_t facing = (int32_t)current * 2 + (flip == side ? 0 : 1);
      if (side_sidedef(facing) != -1) walked.push_back(facing);
      int32_t previous = current;
      short next = find_next_line(&vertex, &angle, &current, side);
      if (next < 0) {
        const linedef_rec& ld = map.linedefs[previous];
        if (ld.sd1 == -1 || ld.sd2 == -1) break;
        current = previous;
        next = (short)(1 - flip);
        int32_t from = next ? ld.vertex2 : ld.vertex1;
        vertex = next ? ld.vertex1 : ld.vertex2;
        angle = calc_angle(map.vertexes[from].x, map.vertexes[from].y, map.vertexes[vertex].x,
                           map.vertexes[vertex].y);
      }
      flip = next;
      int32_t& mark = taken[(size_t)current * 2 + (size_t)flip];
      if (mark == ls) {
        closed = true;
        break;
      }
      mark = ls;
    }
    int32_t number = closed ? faces++ : -2;
    for (int32_t s : walked) face[(size_t)s] = number;
  }
  for (int32_t& f : face)
    if (f == -2) f = -1;
  return face;
}

TEST(FaceWalks, IndexedWalksFindTheSameFaces) {
  reset_editor_state();
  struct {
    const char* wad;
    int map;
  } maps[] = {
      {"freedoom1.wad", 11}, {"freedoom1.wad", 36}, {"freedoom2.wad", 1}, {"freedoom2.wad", 20}};
  for (const auto& m : maps) {
    SCOPED_TRACE(std::string(m.wad) + " " + std::to_string(m.map));
    if (!load_freedoom(m.wad, m.map)) GTEST_SKIP() << "no Freedoom";
    std::vector<int32_t> got(2 * (size_t)map.num_lines());
    int32_t faces = number_faces(got.data());
    std::vector<int32_t> want = reference_faces();
    EXPECT_GT(faces, 100);
    EXPECT_EQ(got, want);
  }
  map_reset();
  reset_editor_state();
}

}  // namespace
