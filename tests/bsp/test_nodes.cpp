// The node builder on small hand-built maps whose tables are known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bsp/nodes.h"
#include "bsp/nodesel.h"
#include "bsp_support.h"
#include "mapdata/memory.h"
#include "mapdata/nodefit.h"
#include "support/mapbuild.h"
#include "support/support.h"

namespace {

struct built {
  short ok;
  std::string report;
  std::string failure;
};

built build() {
  char report[NODE_REPORT_MAX];
  const char* failure = nullptr;
  built b;
  b.ok = build_nodes(report, &failure);
  b.report = b.ok ? report : "";
  b.failure = failure != nullptr ? failure : "";
  return b;
}

std::string report_tail(const std::string& r) { return r.substr(r.find("seconds\n") + 8); }

// A one-sided line from (x1, y1) to (x2, y2).
short wall(short x1, short y1, short x2, short y2) {
  return map_line_xy(x1, y1, x2, y2, map_sidedef(0));
}

// The seg info and base list the builder makes, for calling the level
// routines directly.
struct pieces {
  std::vector<node_piece> list;
  pieces() {
    uint32_t n = 0;
    for (int32_t j = 0; j < map.num_lines(); j++)
      n += (map.linedefs[j].sd1 != -1) + (map.linedefs[j].sd2 != -1);
    get_mem(&seginfo, n * sizeof(seg_info), "Seg info list");
    list.resize(n);
    uint32_t k = 0;
    for (int32_t j = 0; j < map.num_lines(); j++) {
      if (map.linedefs[j].sd1 != -1)
        add_node_list(list.data(), (uint16_t)k++, (uint16_t)j, (uint16_t)map.linedefs[j].vertex1,
                      (uint16_t)map.linedefs[j].vertex2);
      if (map.linedefs[j].sd2 != -1)
        add_node_list(list.data(), (uint16_t)k++, (uint16_t)(j + 0x8000),
                      (uint16_t)map.linedefs[j].vertex2, (uint16_t)map.linedefs[j].vertex1);
    }
  }
  ~pieces() { free_mem(&seginfo, "Seg info list"); }
};

// A map of one line, (px1, py1) to (px2, py2), whose partition the line
// from vertex (ax, ay) to vertex (bx, by) crosses: the two vertexes
// calc_line_cross makes there (right, and second on the left), and the
// vertex count before it made them.
struct split_vertexes {
  part_line pl;
  int32_t right;
  uint16_t second = 0, before;
  split_vertexes(short px1, short py1, short px2, short py2, short ax, short ay, short bx,
                 short by) {
    map_reset();
    short a = map_vertex(px1, py1), b = map_vertex(px2, py2);
    short va = map_vertex(ax, ay), vb = map_vertex(bx, by);
    map_line(a, b, map_sidedef(0));
    pieces p;
    partition_of(0, &pl);
    before = map.num_vertexes();
    right = calc_line_cross(&second, px1, py1, px2, py2, &pl, (uint16_t)va, (uint16_t)vb);
  }
};

class Nodes : public ::testing::Test {
 protected:
  void SetUp() override {
    map_reset();
    map_sector();
  }
  void TearDown() override {
    build_shown = quiet_build_display;
    map_reset();
  }
};

// A map of one convex room needs no node: one subsector holds every seg,
// in line order, and the game takes node -1 for subsector 0.  A room that
// is not convex is divided as ever.
TEST_F(Nodes, OneConvexRoomIsOneSubsectorWithoutNodes) {
  struct room_case {
    const char* name;
    std::vector<std::pair<short, short>> corners;
    bool one_subsector;
  };
  const room_case cases[] = {
      {"square", {{0, 0}, {0, 64}, {64, 64}, {64, 0}}, true},
      {"triangle", {{0, 0}, {32, 96}, {200, 0}}, true},
      {"hexagon off the grid", {{-7, 3}, {-40, 60}, {0, 121}, {77, 119}, {99, 60}, {70, 0}}, true},
      {"L shape", {{0, 0}, {0, 128}, {64, 128}, {64, 64}, {128, 64}, {128, 0}}, false},
  };
  for (const room_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    map_sector();
    map_loop(c.corners, 0);
    built b = build();
    ASSERT_EQ(b.ok, 1) << b.failure;
    EXPECT_EQ(check_nodes(), "");
    EXPECT_TRUE(nodes_fit_map());
    if (!c.one_subsector) {
      EXPECT_GT(map.num_nodes(), 0);
      continue;
    }
    const size_t sides = c.corners.size();
    EXPECT_EQ(report_tail(b.report), "0 Nodes created\n1 Sub Sectors created\n" +
                                         std::to_string(sides) +
                                         " Segments created\n0 extra Vertexes created\n0 simple "
                                         "splits occured\n0 complex splits occured\n");
    EXPECT_EQ(map.num_nodes(), 0);
    ASSERT_EQ(map.num_ssectors(), 1);
    EXPECT_EQ(map.ssectors[0].first, 0);
    EXPECT_EQ(map.ssectors[0].count, (int16_t)sides);
    ASSERT_EQ(map.num_segs(), sides);
    EXPECT_EQ(map.num_vertexes(), map.max_vertex);
    for (int32_t i = 0; i < map.num_segs(); i++) {
      const linedef_rec& l = map.linedefs[i];
      const seg_rec& g = map.segs[i];
      EXPECT_EQ(g.linedef, (int16_t)i);
      EXPECT_EQ(g.side, 0);
      EXPECT_EQ(g.offset, 0);
      EXPECT_EQ(g.vertex1, l.vertex1);
      EXPECT_EQ(g.vertex2, l.vertex2);
      double turn = std::atan2(map.vertexes[l.vertex2].y - map.vertexes[l.vertex1].y,
                               map.vertexes[l.vertex2].x - map.vertexes[l.vertex1].x) /
                    (2 * M_PI);
      if (turn < 0) turn += 1;
      EXPECT_NEAR((uint16_t)g.angle, turn * 65536, 1.0) << "seg " << i;
    }
  }
}

TEST_F(Nodes, MapWithoutSidedefsIsTooSimple) {
  map_line_xy(0, 0, 64, 0);
  map_line_xy(64, 0, 64, 64);
  built b = build();
  EXPECT_EQ(b.ok, 0);
  EXPECT_EQ(b.failure, "Unable to create Nodes!\tMap is too simple (Can't create a nodeline)");
  EXPECT_EQ(map.num_nodes() + map.num_ssectors() + map.num_segs(), 0);
}

TEST_F(Nodes, TwoSquareRooms) {
  map_loop({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, 0);
  map_loop({{128, 0}, {128, 64}, {192, 64}, {192, 0}}, 0);
  built b = build();
  ASSERT_EQ(b.ok, 1) << b.failure;
  EXPECT_EQ(report_tail(b.report),
            "1 Nodes created\n2 Sub Sectors created\n8 Segments created\n0 extra Vertexes "
            "created\n0 simple splits occured\n0 complex splits occured\n");
  EXPECT_EQ(b.report.rfind("Node generation completed\t\nTook ", 0), 0u);
  // The partition is room one's east wall, running south; the earlier west
  // wall of room two ties with it and loses.
  const node_rec& n = map.nodes[0];
  EXPECT_EQ(n.x, 64);
  EXPECT_EQ(n.y, 64);
  EXPECT_EQ(n.dx, 0);
  EXPECT_EQ(n.dy, -64);
  EXPECT_EQ(std::vector<int>(n.right_box, n.right_box + 4), (std::vector<int>{64, 0, 0, 64}));
  EXPECT_EQ(std::vector<int>(n.left_box, n.left_box + 4), (std::vector<int>{64, 0, 128, 192}));
  EXPECT_EQ(n.right_child, 0x8000);
  EXPECT_EQ(n.left_child, 0x8001);
  EXPECT_EQ(map.ssectors[0].count, 4);
  EXPECT_EQ(map.ssectors[0].first, 0);
  EXPECT_EQ(map.ssectors[1].count, 4);
  EXPECT_EQ(map.ssectors[1].first, 4);
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(map.segs[i].linedef, i);
    EXPECT_EQ(map.segs[i].side, 0);
    EXPECT_EQ(map.segs[i].offset, 0);
    EXPECT_EQ(map.segs[i].vertex1, map.linedefs[i].vertex1);
    EXPECT_EQ(map.segs[i].vertex2, map.linedefs[i].vertex2);
  }
  EXPECT_EQ((uint16_t)map.segs[0].angle, 0x4000);
  EXPECT_EQ((uint16_t)map.segs[2].angle, 0xC000);
  EXPECT_EQ(check_nodes(), "");
}

TEST_F(Nodes, SimpleSplitSharesOneVertex) {
  wall(0, 0, 0, 64);      // the only piece with pieces on both sides
  wall(-3, 100, 4, 103);  // crosses x = 0 at y = 101.29
  wall(-20, 0, -20, 30);
  wall(20, 30, 20, 0);
  built b = build();
  ASSERT_EQ(b.ok, 1) << b.failure;
  EXPECT_EQ(report_tail(b.report),
            "1 Nodes created\n2 Sub Sectors created\n5 Segments created\n1 extra Vertexes "
            "created\n1 simple splits occured\n0 complex splits occured\n");
  ASSERT_EQ(map.num_vertexes(), 9);
  EXPECT_EQ(map.vertexes[8].x, 0);
  EXPECT_EQ(map.vertexes[8].y, 101);
  // Right: the partition, the split line's east part, the east wall.
  ASSERT_EQ(map.ssectors[0].count, 3);
  EXPECT_EQ(map.segs[1].linedef, 1);
  EXPECT_EQ(map.segs[1].vertex1, 8);
  EXPECT_EQ(map.segs[1].vertex2, map.linedefs[1].vertex2);
  EXPECT_EQ(map.segs[1].offset, 3);  // hypot(3, 1) from the side's start
  // Left: the split line's west part, then the west wall.
  EXPECT_EQ(map.segs[3].linedef, 1);
  EXPECT_EQ(map.segs[3].vertex1, map.linedefs[1].vertex1);
  EXPECT_EQ(map.segs[3].vertex2, 8);
  EXPECT_EQ(map.segs[3].offset, 0);
  EXPECT_EQ(map.segs[4].linedef, 2);
  const node_rec& n = map.nodes[0];
  EXPECT_EQ(std::vector<int>(n.right_box, n.right_box + 4), (std::vector<int>{103, 0, 0, 20}));
  EXPECT_EQ(std::vector<int>(n.left_box, n.left_box + 4), (std::vector<int>{101, 0, -20, 0}));
  EXPECT_EQ(check_nodes(), "");
}

TEST_F(Nodes, ComplexSplitKeepsTheFirstVertexOfThePair) {
  wall(-20, -20, -19, -19);  // short: only x = y is within a unit of it
  wall(-10, 11, 10, -9);     // crosses x = y at (0.5, 0.5), between integer points
  wall(-60, -30, -60, -20);
  wall(-20, -60, -30, -60);
  built b = build();
  ASSERT_EQ(b.ok, 1) << b.failure;
  EXPECT_EQ(report_tail(b.report),
            "1 Nodes created\n2 Sub Sectors created\n5 Segments created\n1 extra Vertexes "
            "created\n0 simple splits occured\n1 complex splits occured\n");
  // The pair was (0, 1) on the left and (1, 0) on the right; (0, 1) stays.
  ASSERT_EQ(map.num_vertexes(), 9);
  EXPECT_EQ(map.vertexes[8].x, 0);
  EXPECT_EQ(map.vertexes[8].y, 1);
  EXPECT_EQ(map.segs[1].linedef, 1);
  EXPECT_EQ(map.segs[1].vertex1, 8);
  EXPECT_EQ(map.segs[1].offset, 15);  // measured from (1, 0) while the build ran
  EXPECT_EQ(map.segs[3].linedef, 1);
  EXPECT_EQ(map.segs[3].vertex2, 8);
  const node_rec& n = map.nodes[0];
  EXPECT_EQ(std::vector<int>({n.x, n.y, n.dx, n.dy}), (std::vector<int>{-20, -20, 1, 1}));
  EXPECT_EQ(std::vector<int>(n.right_box, n.right_box + 4), (std::vector<int>{0, -60, -30, 10}));
  EXPECT_EQ(std::vector<int>(n.left_box, n.left_box + 4), (std::vector<int>{11, -30, -60, 0}));
  EXPECT_EQ(check_nodes(), "");
}

TEST_F(Nodes, ComplexSplitKeepsTheVertexThatLeavesBothPartsALength) {
  wall(-20, -20, -19, -19);  // the partition, along x = y
  wall(0, 1, 10, -9);        // starts a unit left of x = y: the pair is (0, 1) and (1, 0)
  wall(-60, -30, -60, -20);
  wall(-20, -60, -30, -60);
  built b = build();
  ASSERT_EQ(b.ok, 1) << b.failure;
  ASSERT_EQ(complex_splits, 1);
  // The pair's first vertex, (0, 1), is where the piece starts: keeping it
  // would leave the left part without length, so (1, 0) is kept.
  ASSERT_EQ(map.num_vertexes(), 9);
  EXPECT_EQ(map.vertexes[8].x, 1);
  EXPECT_EQ(map.vertexes[8].y, 0);
  for (int32_t i = 0; i < map.num_segs(); i++)
    EXPECT_FALSE(map.vertexes[(uint16_t)map.segs[i].vertex1].x ==
                     map.vertexes[(uint16_t)map.segs[i].vertex2].x &&
                 map.vertexes[(uint16_t)map.segs[i].vertex1].y ==
                     map.vertexes[(uint16_t)map.segs[i].vertex2].y)
        << "seg " << i << " has no length";
  EXPECT_EQ(check_nodes(), "");
}

TEST_F(Nodes, CalcLineCrossProbes) {
  struct probe_case {
    short px1, py1, px2, py2, ax, ay, bx, by;
    int right_x, right_y, left_x, left_y;
  };
  const probe_case cases[] = {
      // simple: the first probe lies within a unit of the partition
      {0, 0, 10, 3, 5, -10, 5, 10, 5, 1, 5, 1},
      {0, 0, 0, 64, -3, 100, 4, 103, 0, 101, 0, 101},
      {-50, 0, 50, 0, -7, -9, 8, 12, 0, 0, 0, 0},
      // complex: probes (1, 0) right, (2, -1) right, (0, 1) left
      {0, 0, 1, 1, -10, 11, 10, -9, 1, 0, 0, 1},
      {0, 0, 1, 1, 10, -9, -10, 11, 1, 0, 0, 1},
  };
  for (const probe_case& c : cases) {
    split_vertexes sv(c.px1, c.py1, c.px2, c.py2, c.ax, c.ay, c.bx, c.by);
    const int32_t right = sv.right;
    const uint16_t second = sv.second;
    const part_line& pl = sv.pl;
    ASSERT_GE(right, sv.before);
    EXPECT_EQ(map.vertexes[right].x, c.right_x);
    EXPECT_EQ(map.vertexes[right].y, c.right_y);
    EXPECT_EQ(map.vertexes[second].x, c.left_x);
    EXPECT_EQ(map.vertexes[second].y, c.left_y);
    EXPECT_EQ(point_side(&pl, map.vertexes[right].x, map.vertexes[right].y) >= 0, true);
    EXPECT_EQ(point_side(&pl, map.vertexes[second].x, map.vertexes[second].y) <= 0, true);
  }
}

TEST_F(Nodes, ClassificationAgainstAPartition) {
  struct class_case {
    short x1, y1, x2, y2;
    int right, left, split;
  };
  // The partition runs east from (0, 0) to (100, 0): its right side is south.
  const class_case cases[] = {
      {50, 0, 50, -40, 2, 0, 0},     // starts on the line, ends right
      {50, 40, 50, 0, 1, 1, 0},      // ends on the line from the left: never split
      {200, 0, 300, 0, 2, 0, 0},     // collinear, same way: right
      {300, 0, 200, 0, 1, 1, 0},     // collinear, the other way: left
      {50, -40, 50, 40, 2, 1, 1},    // crossing: counted on both sides
      {500, 10, 500, -10, 2, 1, 1},  // crossing beyond the partition's ends
      {-5, -1, 5, -1, 2, 0, 0},      // a unit away: right
  };
  for (const class_case& c : cases) {
    map_reset();
    wall(0, 0, 100, 0);
    wall(c.x1, c.y1, c.x2, c.y2);
    pieces p;
    ASSERT_EQ(resolve_space(0, 2, p.list.data(), nullptr, nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(rcount, c.right) << c.x1 << "," << c.y1;
    EXPECT_EQ(lcount, c.left) << c.x1 << "," << c.y1;
    EXPECT_EQ(splits, c.split) << c.x1 << "," << c.y1;
  }
}

TEST_F(Nodes, SplitVerticesLieWithinAUnitOfThePiecesLine) {
  struct line_case {
    short px1, py1, px2, py2, ax, ay, bx, by;
  };
  const line_case cases[] = {
      {0, 0, 10, 3, 5, -10, 5, 10},
      {0, 0, 1, 1, -10, 11, 10, -9},
      {-50, 0, 50, 0, -7, -9, 8, 12},
      // The crossing's y is negative: the first probe is still taken on the
      // piece's line.
      {2700, -1620, 2696, -1560, 2688, -1592, 2720, -1568},
      {-300, -17, 400, 21, -100, -250, 100, 300},
  };
  for (const line_case& c : cases) {
    split_vertexes sv(c.px1, c.py1, c.px2, c.py2, c.ax, c.ay, c.bx, c.by);
    const int32_t right = sv.right;
    const uint16_t second = sv.second;
    const part_line& pl = sv.pl;
    ASSERT_GE(right, 0) << c.ax << "," << c.ay;
    const double dx = c.bx - c.ax, dy = c.by - c.ay, len = std::hypot(dx, dy);
    for (int32_t v : {right, (int32_t)second}) {
      const double off = (dx * (map.vertexes[v].y - c.ay) - dy * (map.vertexes[v].x - c.ax)) / len;
      EXPECT_LT(std::fabs(off), 1.0)
          << c.ax << "," << c.ay << ": (" << map.vertexes[v].x << ", " << map.vertexes[v].y << ")";
    }
    EXPECT_GE(point_side(&pl, map.vertexes[right].x, map.vertexes[right].y), 0);
    EXPECT_LE(point_side(&pl, map.vertexes[second].x, map.vertexes[second].y), 0);
  }
}

TEST_F(Nodes, PiecesOnTheLineGoByTheWayTheyFace) {
  struct facing_case {
    short x1, y1, x2, y2;
    int right, left;
  };
  // The partition runs from (0, 0) to (1000, 1).  A piece less than a unit
  // from its line goes right when its side runs less than a quarter turn from
  // the partition's way, left otherwise, whatever its exact angle.
  const facing_case cases[] = {
      {3000, 3, 4000, 4, 2, 0},      // on the line, the same way
      {-1000, -1, -2000, -2, 1, 1},  // on the line, the other way
      {2000, 2, 2500, 2, 2, 0},      // a slant off the same way
      {2500, 2, 2000, 2, 1, 1},      // a slant off the other way
  };
  for (const facing_case& c : cases) {
    map_reset();
    wall(0, 0, 1000, 1);
    wall(c.x1, c.y1, c.x2, c.y2);
    pieces p;
    ASSERT_EQ(resolve_space(0, 2, p.list.data(), nullptr, nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(rcount, c.right) << c.x1 << "," << c.y1;
    EXPECT_EQ(lcount, c.left) << c.x1 << "," << c.y1;
    EXPECT_EQ(splits, 0) << c.x1 << "," << c.y1;
  }
}

TEST_F(Nodes, ListsFacingTwoSectorsAreDividedAllTheSame) {
  // Two walls no piece divides, facing different sectors: the first piece
  // with a piece of the other sector off its line (or else the first piece)
  // divides them, with itself behind its line; each subsector then faces one
  // sector.
  struct sector_case {
    const char* what;
    short x1, y1, x2, y2;  // the second wall; the first runs from (0, 0) to (0, 64)
  };
  const sector_case cases[] = {
      {"a strip four units wide between walls facing each other", 4, 64, 4, 0},
      {"a wall whose upper part faces another sector", 0, 64, 0, 128},
  };
  for (const sector_case& c : cases) {
    map_reset();
    short near = map_sector(), far = map_sector();
    map_line_xy(0, 0, 0, 64, map_sidedef(near));
    map_line_xy(c.x1, c.y1, c.x2, c.y2, map_sidedef(far));
    built b = build();
    ASSERT_EQ(b.ok, 1) << c.what << ": " << b.failure;
    ASSERT_EQ(map.num_nodes(), 1) << c.what;
    const node_rec& n = map.nodes[0];
    EXPECT_EQ(std::vector<int>({n.x, n.y, n.dx, n.dy}), (std::vector<int>{0, 0, 0, 64})) << c.what;
    EXPECT_EQ(n.right_child, 0x8000) << c.what;
    EXPECT_EQ(n.left_child, 0x8001) << c.what;
    ASSERT_EQ(map.num_ssectors(), 2) << c.what;
    EXPECT_EQ(map.segs[map.ssectors[0].first].linedef, 1) << c.what;  // in front of the first wall
    EXPECT_EQ(map.segs[map.ssectors[1].first].linedef, 0) << c.what;  // behind its own line
    EXPECT_EQ(check_nodes(), "") << c.what;
  }
}

TEST_F(Nodes, FullTieGoesToTheEarlierCandidate) {
  // Five stacked walls running east: the second and third tie (cost 1,
  // imbalance 1); listed bottom up the second wins, top down the third.
  for (short y = 0; y <= 40; y = (short)(y + 10)) wall(0, y, 100, y);
  {
    pieces p;
    choose_partition(5, p.list.data());
    EXPECT_EQ(nodeline, 1);
    EXPECT_EQ(best_value, 1);
    EXPECT_EQ(convex, 0);
  }
  map_reset();
  for (short y = 40; y >= 0; y = (short)(y - 10)) wall(0, y, 100, y);
  pieces p;
  choose_partition(5, p.list.data());
  EXPECT_EQ(nodeline, 2);
}

TEST_F(Nodes, EqualCostGoesToTheSmallerImbalance) {
  // Two tall walls first, then 42 stacked walls they both cross.  The first
  // tall wall costs 40 by imbalance alone; the 21st stacked wall costs 40 by
  // two splits with no imbalance, and wins although it comes later.
  wall(1000, -5, 1000, 500);
  wall(1100, -5, 1100, 500);
  for (short k = 0; k < 42; k++) wall(0, (short)(10 * k), 100, (short)(10 * k));
  pieces p;
  choose_partition(44, p.list.data());
  EXPECT_EQ(best_value, 40);
  EXPECT_EQ(balance, 0);
  EXPECT_EQ(nodeline, 22);
}

TEST_F(Nodes, CancelLeavesNoNodeData) {
  map_loop({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, 0);
  map_loop({{128, 0}, {128, 64}, {192, 64}, {192, 0}}, 0);
  build_display pressed = quiet_build_display;
  pressed.cancel = []() -> short { return 1; };
  build_shown = pressed;
  built b = build();
  EXPECT_EQ(b.ok, 0);
  EXPECT_EQ(b.failure, "Node generation canceled");
  EXPECT_EQ(map.num_nodes() + map.num_ssectors() + map.num_segs(), 0);
  EXPECT_EQ(map.num_vertexes(), map.max_vertex);
}

// What the builds show, through a display that records it.
struct shown_record {
  std::string text;
  int waits = 0, closes = 0;
  std::vector<int> frames, bars;  // bar frames' y; bars' x, y, done and total
};
shown_record shown;

build_display recording_display() {
  shown = shown_record();
  build_display d = quiet_build_display;
  d.message = [](const char* text, short* top, short* bottom) {
    shown.text = text;
    *top = 100;
    *bottom = 200;
  };
  d.wait = [] { shown.waits++; };
  d.close = [] { shown.closes++; };
  d.bar_frame = [](short y) -> short {
    shown.frames.push_back(y);
    return 40;
  };
  d.bar = [](int32_t done, int32_t total, short x, short y) {
    shown.bars.insert(shown.bars.end(), {x, y, done, total});
  };
  return d;
}

TEST_F(Nodes, MenuBuildShowsTheReportAndWaits) {
  map_loop({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, 0);
  map_loop({{128, 0}, {128, 64}, {192, 64}, {192, 0}}, 0);
  build_shown = recording_display();
  generate_nodes();
  EXPECT_EQ(shown.text.rfind("Node generation completed\t\nTook ", 0), 0u);
  EXPECT_EQ(report_tail(shown.text), report_tail(build().report));
  EXPECT_EQ(shown.waits, 1);
  EXPECT_EQ(shown.closes, 0);
  EXPECT_TRUE(shown.frames.empty());
}

TEST_F(Nodes, MakeMapShowsTheBlockmapBarsUnderTheReport) {
  map_loop({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, 0);
  map_loop({{128, 0}, {128, 64}, {192, 64}, {192, 0}}, 0);
  build_shown = recording_display();
  EXPECT_EQ(make_map(), 1);
  const std::string tail = "\nGenerating Blockmap..\t\n\n\n";
  ASSERT_GT(shown.text.size(), tail.size());
  EXPECT_EQ(shown.text.substr(shown.text.size() - tail.size()), tail);
  EXPECT_EQ(shown.text.rfind("Node generation completed\t\nTook ", 0), 0u);
  // Two bars, 24 and 15 pixels above the window's bottom (200), each filled
  // to its end.
  EXPECT_EQ(shown.frames, (std::vector<int>{176, 185}));
  // Each bar's last advance (x, done, total): the first bar over the 8 lines,
  // the second over the blocks.
  std::map<int, std::vector<int>> last;
  for (size_t i = 0; i + 3 < shown.bars.size(); i += 4)
    last[shown.bars[i + 1]] = {shown.bars[i], shown.bars[i + 2], shown.bars[i + 3]};
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[176], (std::vector<int>{40, 8, 8}));
  EXPECT_EQ(last[185][0], 40);
  EXPECT_EQ(last[185][1], last[185][2]);
  EXPECT_EQ(shown.closes, 1);
  EXPECT_EQ(shown.waits, 0);
}

TEST_F(Nodes, TableLimitsFailBeforeCountsWrap) {
  wall(0, 0, 64, 0);
  pieces p;
  err = 0;
  map.ssectors.resize(NODES_MAX_SSECTORS);
  EXPECT_EQ(add_subsector(1, p.list.data()), NODES_FAILED);
  EXPECT_EQ(err, NODES_ERR_SSECTORS);
  map.ssectors.resize(0);
  map.nodes.resize(NODES_MAX_NODES);
  short box[4] = {0, 0, 0, 0};
  EXPECT_EQ(add_node(&p.list[0], box, box, 0x8000, 0x8001), NODES_FAILED);
  EXPECT_EQ(err, NODES_ERR_NODES);
  map.nodes.resize(0);
  map.segs.resize(NODES_MAX_SEGS);
  EXPECT_EQ(make_seg(0, 0, 1), -1);
  EXPECT_EQ(err, NODES_ERR_SEGS);
  map.segs.resize(0);
  int32_t saved = map.num_vertexes();
  map.vertexes.resize(NODES_MAX_VERTEXES);
  EXPECT_EQ(add_node_vertex(1, 1), -1);
  EXPECT_EQ(err, NODES_ERR_VERTEXES);
  map.vertexes.resize(saved);
}

// A line whose segs could lie 32768 units or more from its start is refused
// by name before anything changes: the nodes built before stay as they were.
TEST_F(Nodes, LinesTooLongForTheirSegsAreRefused) {
  struct length_case {
    const char* name;
    short x1, y1, x2, y2;
    bool refused;
  };
  const length_case cases[] = {
      {"32767 along x", -16384, -500, 16383, -500, false},
      {"32768 along x", -16384, -500, 16384, -500, true},
      {"across the whole map", -30960, -500, 32336, -500, true},
      {"a diagonal just short", 0, -500, 23170, 22670, false},  // 32767.4
      {"a diagonal just long", 0, -500, 23170, 22671, true},    // 32768.04
  };
  for (const length_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    map_sector();
    map_loop({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, 0);
    map_loop({{128, 0}, {128, 64}, {192, 64}, {192, 0}}, 0);
    short far = map_line_xy(c.x1, c.y1, (short)(c.x1 + 1), c.y1, map_sidedef(0), map_sidedef(0));
    ASSERT_EQ(build().ok, 1);
    const node_output before = node_tables();
    // The line stretched to its full length.
    map.vertexes[(uint16_t)map.linedefs[far].vertex2] = {c.x2, c.y2};
    const int32_t vertexes_before = map.num_vertexes();
    built b = build();
    if (!c.refused) {
      ASSERT_EQ(b.ok, 1) << b.failure;
      EXPECT_EQ(check_nodes(), "");
      for (int32_t i = 0; i < map.num_segs(); i++) EXPECT_GE(map.segs[i].offset, 0);
      continue;
    }
    EXPECT_EQ(b.ok, 0);
    EXPECT_EQ(b.failure, text_printf("Line 8 is %d units long, more than\nthe game can measure "
                                     "(32767): shorten it",
                                     (int)std::hypot(c.x2 - c.x1, c.y2 - c.y1)));
    map.vertexes[(uint16_t)map.linedefs[far].vertex2] = {(short)(c.x1 + 1), c.y1};
    EXPECT_TRUE(node_tables() == before);
    EXPECT_EQ(map.num_vertexes(), vertexes_before);
  }
}

// A seg whose distance from its side's start would not fit the lump's field
// fails the build, naming the line, rather than wrapping round.
TEST_F(Nodes, SegOffsetThatDoesNotFitFailsTheBuild) {
  short a = map_vertex(-20000, 0), b = map_vertex(20000, 0);
  map_line(a, b, map_sidedef(0));
  pieces p;
  err = 0;
  EXPECT_EQ(make_seg(0, (uint16_t)b, (uint16_t)a), -1);
  EXPECT_EQ(err, NODES_ERR_OFFSET);
  EXPECT_EQ(map.num_segs(), 0);
}

TEST_F(Nodes, MoreSidesThanSegsCanCountIsRefused) {
  // 32768 two-sided lines have 65536 sides: one more than a seg count holds.
  short a = map_vertex(0, 0), b = map_vertex(64, 0);
  short sd = map_sidedef(0);
  for (int i = 0; i < 32768; i++) map_line(a, b, sd, sd);
  built x = build();
  EXPECT_EQ(x.ok, 0);
  EXPECT_EQ(x.failure, "Too many Segments!");
  EXPECT_EQ(map.num_nodes() + map.num_ssectors() + map.num_segs(), 0);
}

TEST_F(Nodes, ManyComplexSplitsOutgrowTheSliverList) {
  // 2116 small cells, each needing one complex split: a unit-long diagonal
  // wall whose line y = x crosses a wall along x + y = 1 half-way between
  // integer points, and two guard walls that keep the cells apart without
  // splits.
  for (int i = 0; i < 46; i++)
    for (int j = 0; j < 46; j++) {
      short ox = (short)(-736 + 32 * i), oy = (short)(-736 + 32 * j);
      wall((short)(ox - 4), (short)(oy - 4), (short)(ox - 3), (short)(oy - 3));
      wall((short)(ox - 2), (short)(oy + 3), (short)(ox + 2), (short)(oy - 1));
      wall((short)(ox - 8), (short)(oy - 6), (short)(ox - 8), (short)(oy - 5));
      wall((short)(ox - 5), (short)(oy - 8), (short)(ox - 6), (short)(oy - 8));
    }
  built b = build();
  ASSERT_EQ(b.ok, 1) << b.failure;
  EXPECT_EQ(complex_splits, 2116);
  EXPECT_EQ(map.num_vertexes() - map.max_vertex, simple_splits + complex_splits);
  EXPECT_EQ(check_nodes(), "");
}

}  // namespace
