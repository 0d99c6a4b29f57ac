// The searches over a chosen list of lines give the answers of the searches
// over the whole map when the list holds the lines that can count (those
// meeting the vertex, those spanning the point's x) in line order: checked at
// every vertex and line end of Freedoom maps and at many points on them,
// ties, vertical lines and lines through the point included.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "support/mapbuild.h"
#include "support/screen_fixtures.h"

namespace {

class Among : public ::testing::Test {
 protected:
  void SetUp() override {
    map_reset();
    exclude_point = 1;
    trace_line_hook = nullptr;
    trace_print_hook = nullptr;
    trace_wait_hook = nullptr;
  }
  void TearDown() override {
    exclude_point = 1;
    map_reset();
  }
};

std::vector<int32_t> lines_at(short v) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < map.num_lines(); i++)
    if (map.linedefs[i].vertex1 == v || map.linedefs[i].vertex2 == v) out.push_back(i);
  return out;
}

std::vector<int32_t> lines_over(short x) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    short a = map.vertexes[map.linedefs[i].vertex1].x, b = map.vertexes[map.linedefs[i].vertex2].x;
    if (std::min(a, b) <= x && x <= std::max(a, b)) out.push_back(i);
  }
  return out;
}

// Every question asked both ways at every vertex, every line end and
// `points` random places (half of them on vertexes' x, where lines end and
// meet).
void compare_all(int points, uint32_t seed) {
  for (int32_t v = 0; v < map.num_vertexes(); v++) {
    std::vector<int32_t> at = lines_at((short)v);
    short s1 = -7, s2 = -7;
    ASSERT_EQ(downward_line((short)v, &s1, 0),
              downward_line_among(at.data(), (uint32_t)at.size(), (short)v, &s2, 0))
        << "vertex " << v;
    EXPECT_EQ(s1, s2) << "vertex " << v;
  }
  for (int32_t i = 0; i < map.num_lines(); i++) {
    for (int direction = 0; direction < 2; direction++) {
      const linedef_rec& ld = map.linedefs[i];
      int32_t v1 = ld.vertex2, l1 = i, v2 = v1, l2 = l1;
      uint16_t a1 = calc_angle(map.vertexes[ld.vertex1].x, map.vertexes[ld.vertex1].y,
                               map.vertexes[ld.vertex2].x, map.vertexes[ld.vertex2].y),
               a2 = a1;
      std::vector<int32_t> at = lines_at(v1);
      short r1 = find_next_line(&v1, &a1, &l1, (short)direction);
      short r2 =
          find_next_line_among(at.data(), (uint32_t)at.size(), &v2, &a2, &l2, (short)direction);
      ASSERT_EQ(r1, r2) << "line " << i;
      EXPECT_EQ(v1, v2);
      EXPECT_EQ(a1, a2);
      EXPECT_EQ(l1, l2);
    }
  }
  std::mt19937 rng(seed);
  short xmin = 32767, xmax = -32768, ymin = 32767, ymax = -32768;
  for (int32_t v = 0; v < map.num_vertexes(); v++) {
    xmin = std::min(xmin, map.vertexes[v].x);
    xmax = std::max(xmax, map.vertexes[v].x);
    ymin = std::min(ymin, map.vertexes[v].y);
    ymax = std::max(ymax, map.vertexes[v].y);
  }
  for (int k = 0; k < points; k++) {
    short x, y;
    if (k % 2 == 0 && map.num_vertexes() > 0) {
      const vertex_rec& v = map.vertexes[rng() % map.num_vertexes()];
      x = v.x;
      y = (short)(v.y + (int)(rng() % 64));
    } else {
      x = (short)(xmin - 10 + (int)(rng() % (uint32_t)(xmax - xmin + 21)));
      y = (short)(ymin - 10 + (int)(rng() % (uint32_t)(ymax - ymin + 21)));
    }
    for (int32_t exclude : {1, 0}) {
      exclude_point = exclude;
      std::vector<int32_t> over = lines_over(x);
      short s1 = -7, s2 = -7;
      ASSERT_EQ(inside_poly(x, y, &s1, 0),
                inside_poly_among(over.data(), (uint32_t)over.size(), x, y, &s2, 0))
          << x << "," << y;
      EXPECT_EQ(s1, s2);
    }
  }
  exclude_point = 1;
}

TEST_F(Among, SameAnswersOnFreedoomMaps) {
  std::string wad = fixture_freedoom2();
  if (wad.empty()) GTEST_SKIP() << "freedoom2.wad is not installed";
  for (const char* name : {"MAP01", "MAP07", "MAP12"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fixture_load_wad_map(wad, name));
#ifdef BRACKWEN_SANITIZED
    if (map.num_lines() > 3000) continue;
#endif
    compare_all(400, 5);
  }
}

// A small map full of ties: a fan of lines meeting at one vertex, two lines
// leaving it at the same angle, a vertical line, a line with no length.
TEST_F(Among, SameAnswersWhereLinesTie) {
  short c = map_vertex(0, 0);
  const short ends[][2] = {{100, 0},     {100, 100}, {0, 100},    {-100, 100}, {-100, 0},
                           {-100, -100}, {0, -100},  {100, -100}, {50, 50},    {200, 0}};
  for (auto [x, y] : ends) map_line(c, map_vertex(x, y));
  map_line(c, c);
  map_line(map_vertex(-50, -50), c);  // the same direction as (-100,-100)
  map_line(map_vertex(0, 40), map_vertex(0, 60));
  compare_all(300, 9);
}

}  // namespace
