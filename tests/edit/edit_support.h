// Shared by the editing tests: the map's lines as readable records, and a
// fixture that starts each test from an empty map with nothing marked.
#ifndef BRACKWEN_TEST_EDIT_SUPPORT_H
#define BRACKWEN_TEST_EDIT_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>
#include <vector>

#include "edit/marking.h"
#include "mapdata/memory.h"
#include "support/consistency.h"
#include "support/mapbuild.h"

// A line by the places of its ends and the sectors its sidedefs face
// (NO_SIDE when the side has no sidedef).
enum { NO_SIDE = -9 };
struct line_view {
  short x1, y1, x2, y2;
  short right, left;
  bool operator==(const line_view& o) const {
    return std::tie(x1, y1, x2, y2, right, left) ==
           std::tie(o.x1, o.y1, o.x2, o.y2, o.right, o.left);
  }
  bool operator<(const line_view& o) const {
    return std::tie(x1, y1, x2, y2, right, left) <
           std::tie(o.x1, o.y1, o.x2, o.y2, o.right, o.left);
  }
};
inline std::ostream& operator<<(std::ostream& os, const line_view& l) {
  return os << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ") R" << l.right
            << " L" << l.left;
}

inline short side_sector(short sd) { return sd == -1 ? (short)NO_SIDE : map.sidedefs[sd].sector; }

inline line_view view_line(short l) {
  const linedef_rec& r = map.linedefs[l];
  return {map.vertexes[r.vertex1].x, map.vertexes[r.vertex1].y, map.vertexes[r.vertex2].x,
          map.vertexes[r.vertex2].y, side_sector(r.sd1),        side_sector(r.sd2)};
}

// Every line of the map, sorted.
inline std::vector<line_view> all_lines() {
  std::vector<line_view> v;
  for (int32_t i = 0; i < map.num_lines(); i++) v.push_back(view_line((short)i));
  std::sort(v.begin(), v.end());
  return v;
}

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unmark_all();
    map_reset();
  }
  void TearDown() override {
    unmark_all();
    map_reset();
  }
  // Sectors 0 .. n - 1.
  static void sectors_up_to(short n) {
    while (map.num_sectors() < (uint16_t)n) map_sector();
  }
};

#endif
