// The data side of the inspection views on a tree the node builder made.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bsp/debug.h"
#include "bsp/nodes.h"
#include "mapdata/memory.h"
#include "support/mapbuild.h"

namespace {

// Every test starts and ends on an empty map, and builds show through quiet_build_display rather
// than any display an earlier test left in build_shown.
struct Debug : ::testing::Test {
  void SetUp() override {
    map_reset();
    build_shown = quiet_build_display;
  }
  void TearDown() override { map_reset(); }
  // Square rooms side by side, each facing its own sector, and their tree.
  static void rooms(int count) {
    // Each room is 200 units square, set 300 apart so a 100-unit gap keeps them apart, and each
    // loop gets a new sector from map_sector.
    for (int i = 0; i < count; i++) {
      short x = (short)(300 * i);
      map_loop({{x, 0}, {x, 200}, {(short)(x + 200), 200}, {(short)(x + 200), 0}}, map_sector());
    }
    char report[NODE_REPORT_MAX];
    const char* failure = nullptr;
    ASSERT_EQ(build_nodes(report, &failure), 1) << failure;
  }
};

TEST_F(Debug, SteppingWrapsRound) {
  const struct {
    short current, step;
    uint16_t count;
    short want;
  } cases[] = {{0, 1, 3, 1}, {2, 1, 3, 0}, {0, -1, 3, 2}, {1, -1, 3, 0},
               {0, 1, 1, 0}, {0, 1, 0, 0}, {5, 1, 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(step_wrap(c.current, c.step, c.count), c.want)
        << c.current << " by " << c.step << " of " << c.count;
}

TEST_F(Debug, CountsOfTheSubtrees) {
  rooms(4);
  ASSERT_EQ(map.num_ssectors(), 4);
  // The root is the last node in the table.
  uint16_t root = (uint16_t)(map.num_nodes() - 1);
  node_counts c{};
  count_node(root, &c);
  // Every node but the root hangs below it, every subsector too.
  EXPECT_EQ(c.left_nodes + c.right_nodes, map.num_nodes() - 1);
  EXPECT_EQ(c.left_ssecs + c.right_ssecs, map.num_ssectors());
  // Each side by itself: what its child holds.
  for (int side = 0; side < 2; side++) {
    uint16_t child = side ? map.nodes[root].left_child : map.nodes[root].right_child;
    // A subsector child counts as no nodes and one subsector; a node child counts itself plus
    // every node and subsector below it.
    int32_t want_nodes = 0, want_ssecs = 1;
    if (!child_is_ssector(child)) {
      node_counts below{};
      count_node(child, &below);
      want_nodes = 1 + below.left_nodes + below.right_nodes;
      want_ssecs = below.left_ssecs + below.right_ssecs;
    }
    EXPECT_EQ(side ? c.left_nodes : c.right_nodes, want_nodes);
    EXPECT_EQ(side ? c.left_ssecs : c.right_ssecs, want_ssecs);
  }
  char text[128];
  // The text gives the root's subsector total, 4, and the number of nodes below it.
  node_text(root, text, sizeof text);
  EXPECT_EQ(std::string(text), "Node #" + std::to_string(root) + " Contains: 4 Sub Sectors, " +
                                   std::to_string(map.num_nodes() - 1) + " Recursed Nodes");
}

TEST_F(Debug, ReversingTwiceRestoresTheNode) {
  rooms(3);
  for (int32_t n = 0; n < map.num_nodes(); n++) {
    node_rec before = map.nodes[n];
    // reverse_node moves the start to the partition's other end, negates its direction, and swaps
    // the children and the boxes.
    reverse_node(n);
    const node_rec& r = map.nodes[n];
    EXPECT_EQ(r.x, before.x + before.dx);
    EXPECT_EQ(r.y, before.y + before.dy);
    EXPECT_EQ(r.dx, -before.dx);
    EXPECT_EQ(r.dy, -before.dy);
    EXPECT_EQ(r.right_child, before.left_child);
    EXPECT_EQ(r.left_child, before.right_child);
    EXPECT_EQ(memcmp(r.right_box, before.left_box, sizeof r.right_box), 0);
    // A second reversal must give back the node byte for byte.
    reverse_node(n);
    EXPECT_EQ(memcmp(&map.nodes[n], &before, sizeof before), 0) << "node " << n;
  }
}

TEST_F(Debug, SubsectorBoxesComeFromTheirNode) {
  rooms(2);
  // Two rooms take one partition, so node 0 is the root and both its children are subsectors.
  ASSERT_EQ(map.num_nodes(), 1);
  for (uint16_t s = 0; s < 2; s++) {
    int16_t box[4];
    ssec_box(s, box);
    // A subsector's box is the one its parent node keeps on the side whose child it is.
    const int16_t* want = map.nodes[0].right_child == (s | CHILD_SSECTOR) ? map.nodes[0].right_box
                                                                          : map.nodes[0].left_box;
    EXPECT_EQ(memcmp(box, want, sizeof box), 0);
  }
  // Subsector 7 does not exist; the box starts at ones so that ssec_box zeroing it can be seen.
  int16_t none[4] = {1, 1, 1, 1};
  ssec_box(7, none);
  EXPECT_EQ(none[0] | none[1] | none[2] | none[3], 0);
}

TEST_F(Debug, TheTreeWalksText) {
  rooms(2);
  char right[128], left[128], seg_line[256];
  walk_text(0, right, left, sizeof right);
  EXPECT_EQ(std::string(right), "Node #0 Contains: Right: Sub Sector #" +
                                    std::to_string(child_index(map.nodes[0].right_child)));
  EXPECT_EQ(std::string(left),
            "Left: Sub Sector #" + std::to_string(child_index(map.nodes[0].left_child)));
  ssec_text(0, seg_line, sizeof seg_line);
  // The expected text lists each seg's angle, read as unsigned, and its offset, in table order.
  std::string want = "SSec #0: (" + std::to_string(map.ssectors[0].count) + " segs)";
  for (int i = 0; i < map.ssectors[0].count; i++) {
    const seg_rec& g = map.segs[map.ssectors[0].first + i];
    want += " {" + std::to_string((uint16_t)g.angle) + ", " + std::to_string(g.offset) + "}";
  }
  EXPECT_EQ(std::string(seg_line), want);

  map_reset();
  // Three rooms need two nodes, so one child of the root is itself a node holding two subsectors.
  rooms(3);  // a node below the root
  uint16_t root = (uint16_t)(map.num_nodes() - 1);
  walk_text(root, right, left, sizeof right);
  bool right_node = !child_is_ssector(map.nodes[root].right_child);
  std::string node_side = right_node ? right : left;
  EXPECT_NE(node_side.find("Node #" +
                           std::to_string(right_node ? map.nodes[root].right_child
                                                     : map.nodes[root].left_child) +
                           " (0 more), 2 Sub Sectors"),
            std::string::npos)
      << node_side;
}

// A NODES lump read from a file may point anywhere: nothing is followed that
// could lead in circles or out of the tables.
TEST_F(Debug, BrokenTreesAreNotFollowed) {
  rooms(3);
  uint16_t root = (uint16_t)(map.num_nodes() - 1);
  // Node 0's right child now points back up at the root.
  map.nodes[0].right_child = root;         // a loop back up
  // Its left child is a subsector index far past the table.
  map.nodes[0].left_child = 0x8000 | 999;  // no such subsector
  node_counts c{};
  count_node(root, &c);
  // The nodes counted stay within the real table, so the loop back up is not followed round.
  EXPECT_LE(c.left_nodes + c.right_nodes, map.num_nodes() - 1);
  char text[128];
  node_text(0, text, sizeof text);
  // Neither broken child adds to node 0's text: both counts stay 0.
  EXPECT_EQ(std::string(text), "Node #0 Contains: 0 Sub Sectors, 0 Recursed Nodes");
}

}  // namespace
