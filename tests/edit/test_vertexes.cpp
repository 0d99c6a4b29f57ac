// Adding, deleting and merging vertexes, with the lines attached to them.
#include <gtest/gtest.h>

#include <vector>

#include "edit/lines.h"
#include "edit/vertexes.h"
#include "edit_support.h"

namespace {

using Vertexes = EditTest;

// Node data as the builder leaves it, with a split vertex after the map's.
void fake_node_data() {
  map.segs.resize(1);
  map.nodes.resize(1);
  map.ssectors.resize(1);
  map.vertexes.push_back({5, 5});
}

TEST_F(Vertexes, AddFindsOrAppends) {
  short a = add_vertex(10, 20), b = add_vertex(30, 40);
  fake_node_data();
  ASSERT_EQ(map.num_vertexes(), 3);
  // Where a vertex stands nothing changes, the node data included.
  made_changes = 0;
  EXPECT_EQ(add_vertex(30, 40), b);
  EXPECT_EQ(add_vertex(10, 20), a);
  EXPECT_EQ(map.max_vertex, 2);
  EXPECT_EQ(map.num_segs(), 1);
  EXPECT_EQ(made_changes, 0);
  // The split vertex at (5, 5) is not a map vertex: a new one is made there,
  // the node data and split vertexes go.
  EXPECT_EQ(add_vertex(5, 5), 2);
  EXPECT_EQ(map.max_vertex, 3);
  EXPECT_EQ(map.num_vertexes(), 3);
  EXPECT_EQ(map.num_segs() + map.num_nodes() + map.num_ssectors(), 0);
  EXPECT_EQ(made_changes, 1);
  EXPECT_EQ(lines_changed, 1);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(Vertexes, DeletingAMiddleVertexKeepsTheLongerLinesRecord) {
  sectors_up_to(2);
  // a (near) - v - b (far); the line v-b carries its own properties.
  short a = add_vertex(-10, 0), v = add_vertex(0, 0), b = add_vertex(100, 0);
  short far_side = map_sidedef(1);
  map_line(a, v, map_sidedef(0));
  short kept = map_line(v, b, far_side);
  map.linedefs[kept].type = 97;
  map.linedefs[kept].trig = 5;
  map.linedefs[kept].attrib = 0x21;
  fake_node_data();
  ASSERT_EQ(del_vertex(v), 0);
  EXPECT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_lines(), 1);
  EXPECT_EQ(view_line(0), (line_view{-10, 0, 100, 0, 1, NO_SIDE}));
  EXPECT_EQ(map.linedefs[0].type, 97);
  EXPECT_EQ(map.linedefs[0].trig, 5);
  EXPECT_EQ(map.linedefs[0].attrib, 0x21);
  EXPECT_EQ(map.num_sides(), 1);
  EXPECT_EQ(map.max_vertex, 2);
  EXPECT_EQ(map.num_vertexes(), 2);
  EXPECT_EQ(map.num_segs() + map.num_nodes() + map.num_ssectors(), 0);
}

TEST_F(Vertexes, DeletingAVertexJoinsEveryLineToTheNearest) {
  // A hub with 60 spokes, the nearest spoke end at (3, 4) reached twice, and
  // a line with both ends on the hub: every line that would end where it
  // starts goes, the others run from the nearest end.
  short hub = add_vertex(0, 0);
  short nearest = add_vertex(3, 4);
  map_line(hub, nearest);
  map_line(nearest, hub);
  map_line(hub, hub);
  for (int i = 0; i < 60; i++) map_line(hub, add_vertex((short)(100 + i), (short)(200 + i)));
  short after = add_vertex(-50, -50);
  map_line(after, nearest);
  ASSERT_EQ(del_vertex(hub), 0);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.num_lines(), 61);
  for (uint16_t i = 0; i < 60; i++)
    EXPECT_EQ(view_line((short)i),
              (line_view{3, 4, (short)(100 + i), (short)(200 + i), NO_SIDE, NO_SIDE}));
  EXPECT_EQ(view_line(60), (line_view{-50, -50, 3, 4, NO_SIDE, NO_SIDE}));
  EXPECT_EQ(map.linedefs[60].vertex1, after - 1);
}

TEST_F(Vertexes, DeletingAVertexWithoutLinesRenumbers) {
  short a = add_vertex(0, 0), lone = add_vertex(5, 5), b = add_vertex(10, 0), c = add_vertex(20, 0);
  map_line(a, b);
  map_line(c, b);
  ASSERT_EQ(del_vertex(lone), 0);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.max_vertex, 3);
  EXPECT_EQ(all_lines(), (std::vector<line_view>{{0, 0, 10, 0, NO_SIDE, NO_SIDE},
                                                 {20, 0, 10, 0, NO_SIDE, NO_SIDE}}));
  EXPECT_EQ(map.linedefs[0].vertex2, 1);
  EXPECT_EQ(map.linedefs[1].vertex1, 2);
  EXPECT_EQ(del_vertex(3), -1);
  EXPECT_EQ(del_vertex(-1), -1);
  EXPECT_EQ(map.max_vertex, 3);
}

TEST_F(Vertexes, DeletingAVertexBetweenSectorsMergesThem) {
  // Deleting the vertex at the end of a two-sided wall removes the short
  // wall, and the sectors on its two sides become one.
  sectors_up_to(3);
  short v = add_vertex(0, 0), near = add_vertex(0, 10), far = add_vertex(100, 0);
  map_line(v, near, map_sidedef(2), map_sidedef(0));
  map_line(v, far, map_sidedef(0));
  ASSERT_EQ(del_vertex(v), 0);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.num_sectors(), 2);
  EXPECT_EQ(all_lines(), (std::vector<line_view>{{0, 10, 100, 0, 0, NO_SIDE}}));
}

struct drop_case {
  const char* name;
  std::vector<std::pair<short, short>> points;  // vertexes 0, 1, ...
  std::vector<std::pair<short, short>> lines;   // by vertex number
  short dragged;
  short x, y;
  short survivor;  // the dragged vertex's number afterwards
  short vertexes_left;
  std::vector<line_view> expected;
};

TEST_F(Vertexes, DroppingAVertexMergesItWithThoseThere) {
  const drop_case cases[] = {
      {"onto one vertex",
       {{0, 0}, {64, 0}, {200, 0}, {200, 64}},
       {{0, 1}, {2, 3}},
       2,
       64,
       0,
       1,
       3,
       {{0, 0, 64, 0, NO_SIDE, NO_SIDE}, {64, 0, 200, 64, NO_SIDE, NO_SIDE}}},
      {"onto two coincident vertexes: all three merge",
       {{64, 0}, {64, 0}, {0, 0}, {100, 100}, {300, 300}},
       {{2, 0}, {1, 3}, {4, 2}},
       4,
       64,
       0,
       2,
       3,
       {{0, 0, 64, 0, NO_SIDE, NO_SIDE},
        {64, 0, 0, 0, NO_SIDE, NO_SIDE},
        {64, 0, 100, 100, NO_SIDE, NO_SIDE}}},
      {"one roundoff step away: nothing merges",
       {{0, 0}, {64, 0}, {200, 0}},
       {{0, 1}, {1, 2}},
       2,
       72,
       0,
       2,
       3,
       {{0, 0, 64, 0, NO_SIDE, NO_SIDE}, {64, 0, 72, 0, NO_SIDE, NO_SIDE}}},
      {"onto its neighbour: the line between is left on one vertex",
       {{0, 0}, {64, 0}},
       {{0, 1}},
       1,
       0,
       0,
       0,
       1,
       {{0, 0, 0, 0, NO_SIDE, NO_SIDE}}},
  };
  for (const drop_case& c : cases) {
    SCOPED_TRACE(c.name);
    unmark_all();
    map_reset();
    for (auto [x, y] : c.points) map_vertex(x, y);
    for (auto [a, b] : c.lines) map_line(a, b);
    mark_item(c.dragged, &mvertexes);
    EXPECT_EQ(place_vertex(c.dragged, c.x, c.y), c.survivor);
    EXPECT_MAP_CONSISTENT();
    EXPECT_EQ(map.max_vertex, c.vertexes_left);
    EXPECT_EQ(map.vertexes[c.survivor].x, c.x);
    EXPECT_EQ(map.vertexes[c.survivor].y, c.y);
    std::vector<line_view> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all_lines(), expected);
    // Its mark follows the dragged vertex.
    ASSERT_EQ(marked_count(mvertexes), 1);
    EXPECT_EQ(marked_entry(mvertexes, 0), c.survivor);
  }
}

TEST_F(Vertexes, DeletingMarkedVertexesDeletesExactlyThose) {
  for (short i = 0; i < 8; i++) map_vertex((short)(i * 10), 0);
  for (short i : {5, 1, 6, 3}) mark_item(i, &mvertexes);
  delete_marked_vertexes();
  EXPECT_MAP_CONSISTENT();
  ASSERT_EQ(map.max_vertex, 4);
  const short left[] = {0, 20, 40, 70};
  for (short i = 0; i < 4; i++) EXPECT_EQ(map.vertexes[i].x, left[i]);
  EXPECT_EQ(marked, 0);
}

TEST_F(Vertexes, LineCounts) {
  short a = add_vertex(0, 0), b = add_vertex(10, 0), c = add_vertex(0, 10);
  map_line(a, b);
  map_line(b, c);
  map_line(a, a);
  EXPECT_EQ(vertex_line_count(a), 2);
  EXPECT_EQ(vertex_line_count(b), 2);
  EXPECT_EQ(vertex_line_count(c), 1);
}

}  // namespace
