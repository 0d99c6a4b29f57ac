// Two square rooms side by side and a lone line, the small map of the
// marking tests:
//
//   v5 ---L2--- v4 ---L6--- v3        v7
//   |           |           |         |
//   L3  room A  L1  room B  L5        L7 (its sidedef faces no sector)
//   |   (s0)    |   (s1)    |         |
//   v0 ---L0--- v1 ---L4--- v2        v6
//
// v0 is at (0, 0), v2 at (128, 0), v3 at (128, 64), v6 at (200, 0).
// Sidedefs: d0 L0/A, d1 L1 right/A, d2 L1 left/B, d3 L2/A, d4 L3/A, d5 L4/B,
// d6 L5/B, d7 L6/B, d8 L7/none.
#ifndef BRACKWEN_ROOMS_FIXTURE_H
#define BRACKWEN_ROOMS_FIXTURE_H

#include <algorithm>
#include <utility>
#include <vector>

#include "edit/marking.h"
#include "support/mapbuild.h"

inline void build_rooms() {
  for (auto [x, y] :
       {std::pair{0, 0}, {64, 0}, {128, 0}, {128, 64}, {64, 64}, {0, 64}, {200, 0}, {200, 64}})
    map_vertex((short)x, (short)y);
  short a = map_sector(), b = map_sector();
  for (short s : {a, a, b, a, a, b, b, b}) map_sidedef(s);
  map_sidedef(-1);
  map_line(0, 1, 0);
  map_line(1, 4, 1, 2);
  map_line(4, 5, 3);
  map_line(5, 0, 4);
  map_line(1, 2, 5);
  map_line(2, 3, 6);
  map_line(3, 4, 7);
  map_line(6, 7, 8);
}

using numbers = std::vector<int32_t>;

inline numbers entries(const int32_t* list) {
  numbers out;
  for (int32_t i = 0; i < marked_count(list); i++) out.push_back(marked_entry(list, i));
  return out;
}

inline numbers sorted(const int32_t* list) {
  numbers out = entries(list);
  std::sort(out.begin(), out.end());
  return out;
}

#endif
