// The node and subsector inspection views driven by scripted keys.
#include "app/loop_setup.h"
#include "app/mainloop.h"
#include "bsp/debug.h"
#include "bsp/nodes.h"
#include "display/debugview.h"
#include "display/input_setup.h"

namespace {

struct DebugView : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    build_shown = quiet_build_display;
    // Three square rooms in a row, each its own sector, and their tree.
    for (short i = 0; i < 3; i++) {
      short x = (short)(-250 + 170 * i);
      int32_t v[4] = {fixture_vertex(x, -60), fixture_vertex(x, 60), fixture_vertex(x + 120, 60),
                      fixture_vertex(x + 120, -60)};
      short s = fixture_sector(0, 128);
      for (int k = 0; k < 4; k++) fixture_line(v[k], v[(k + 1) % 4], fixture_sidedef(s), -1);
    }
    map.max_vertex = map.num_vertexes();
    char report[NODE_REPORT_MAX];
    const char* failure = nullptr;
    ASSERT_EQ(build_nodes(report, &failure), 1) << failure;
    ASSERT_EQ(map.num_ssectors(), 3);
    ASSERT_EQ(map.num_nodes(), 2);
    edit_mode = MODE_SEG_TEST;
    testmode = 1;
  }
  void TearDown() override {
    free_nodes_tables();
    testmode = 0;
    edit_mode = 0;
    InputTest::TearDown();
  }
  static void free_nodes_tables() {
    map.segs.clear();
    map.ssectors.clear();
    map.nodes.clear();
  }
  static int count(int c, int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y <= b; y++)
      for (int x = l; x <= r; x++) n += px(x, y) == c;
    return n;
  }
  static short run(short (*view)(void), std::initializer_list<int> codes) {
    for (int k : codes) host_script_key(k);
    return view();
  }
};

TEST_F(DebugView, TheSubsectorViewWrapsRound) {
  test_ssec = 2;
  EXPECT_EQ(run(seg_test, {'.', 'q'}), 'q');
  EXPECT_EQ(test_ssec, 0);
  EXPECT_EQ(run(seg_test, {',', 'q'}), 'q');
  EXPECT_EQ(test_ssec, 2);
  // A subsector past the count shows subsector 0.
  test_ssec = 9;
  EXPECT_EQ(run(seg_test, {'.', 'q'}), 'q');
  EXPECT_EQ(test_ssec, 1);
  // Its segs are drawn thick in white, its box dotted.
  int16_t box[4];
  ssec_box(1, box);
  EXPECT_GT(count(255, 0, 42, 639, 466), 100);
}

TEST_F(DebugView, LightingTheSegsStopsAtAKeyWhichIsUsedUp) {
  test_ssec = 0;
  // While it runs, one seg is lit in 96.
  host_script_key('t');
  for (int i = 0; i < 10; i++) host_script_idle();
  EXPECT_THROW(seg_test(), input_ended);
  EXPECT_GT(count(96, 0, 42, 639, 466), 100);

  host_script_key('t');
  for (int i = 0; i < 150; i++) host_script_idle();  // three segs' turns
  host_script_key('x');
  host_script_key('q');
  EXPECT_EQ(seg_test(), 'q');
  EXPECT_EQ(test_ssec, 0);
  // The subsector is drawn again in its own colours: none left lit.
  EXPECT_EQ(count(96, 0, 42, 639, 466), 0);
}

TEST_F(DebugView, TheTreeWalkGoesDownToASubsector) {
  uint16_t root = (uint16_t)(map.num_nodes() - 1);
  test_node = (short)root;
  // Down whichever side of the root holds a subsector.
  bool right_ssec = child_is_ssector(map.nodes[root].right_child);
  uint16_t child = right_ssec ? map.nodes[root].right_child : map.nodes[root].left_child;
  ASSERT_TRUE(child_is_ssector(child));
  edit_mode = MODE_NODE_TEST2;
  EXPECT_EQ(run(node_test2, {right_ssec ? '.' : ','}), 0);
  EXPECT_EQ(edit_mode, MODE_SEG_TEST);
  EXPECT_EQ(test_ssec, child_index(child));
  // Down the other side: a node, shown next.
  edit_mode = MODE_NODE_TEST2;
  test_node = (short)root;
  EXPECT_EQ(run(node_test2, {right_ssec ? ',' : '.', 'q'}), 'q');
  EXPECT_EQ(test_node, right_ssec ? map.nodes[root].left_child : map.nodes[root].right_child);
  EXPECT_EQ(edit_mode, MODE_NODE_TEST2);
}

TEST_F(DebugView, ReversingTwiceRestoresTheNodeAndItsPicture) {
  test_node = 0;
  run(node_test2, {'q'});
  std::string before((const char*)gr_pixels, (size_t)gr_width * gr_height);
  // Its own boxes only: the right one dotted in 96, the left in 32, and the
  // partition in 60.
  EXPECT_GT(count(96, 0, 42, 639, 466), 20);
  EXPECT_GT(count(32, 0, 42, 639, 466), 20);
  EXPECT_GT(count(60, 0, 42, 639, 466), 20);
  node_rec saved = map.nodes[0];
  EXPECT_EQ(run(node_test2, {'=', '=', 'q'}), 'q');
  EXPECT_EQ(memcmp(&map.nodes[0], &saved, sizeof saved), 0);
  std::string after((const char*)gr_pixels, (size_t)gr_width * gr_height);
  EXPECT_TRUE(before == after);
  EXPECT_EQ(run(node_test2, {'=', 'q'}), 'q');
  EXPECT_NE(memcmp(&map.nodes[0], &saved, sizeof saved), 0);
  EXPECT_EQ(map.nodes[0].right_child, saved.left_child);
  EXPECT_EQ(run(node_test2, {'=', 'q'}), 'q');
  EXPECT_EQ(memcmp(&map.nodes[0], &saved, sizeof saved), 0);
}

TEST_F(DebugView, TheNodeViewStepsWithWrapAround) {
  test_node = 1;
  EXPECT_EQ(run(node_test, {'.', 'q'}), 'q');
  EXPECT_EQ(test_node, 0);
  EXPECT_EQ(run(node_test, {',', 'q'}), 'q');
  EXPECT_EQ(test_node, 1);
  // The whole subtree: every subsector's segs thick in white (the boxes,
  // here the rooms' own outlines, lie under them), and the partition in 60.
  EXPECT_GT(count(255, 0, 42, 639, 466), 3 * 4 * 3 * 110);
  EXPECT_GT(count(60, 0, 42, 639, 466), 20);
}

TEST_F(DebugView, WithoutNodesTheViewsOnlyShowTheMap) {
  free_nodes_tables();
  for (auto view : {seg_test, node_test, node_test2}) {
    clear_screen();
    EXPECT_EQ(run(view, {'q'}), 'q');
    // The map, and a word at the top about the missing nodes.
    EXPECT_GT(count(254, 0, 42, 639, 466), 100);
    EXPECT_GT(count(255, 0, 0, 639, 9), 50);
  }
  EXPECT_EQ(run(seg_test, {',', '.', 'q'}), 'q');
  EXPECT_EQ(run(node_test, {',', '.', 'q'}), 'q');
}

// In the editor: F11 opens the tree walk at the root with a test level, and
// does nothing without one.
struct DebugLoop : LoopTest {
  void SetUp() override {
    LoopTest::SetUp();
    build_shown = quiet_build_display;
    // A second room beside the loop's own: one node, two subsectors.
    int32_t v[4] = {fixture_vertex(200, -100), fixture_vertex(200, 100), fixture_vertex(300, 100),
                    fixture_vertex(300, -100)};
    short s = fixture_sector(0, 128);
    for (int k = 0; k < 4; k++) fixture_line(v[k], v[(k + 1) % 4], fixture_sidedef(s), -1);
    map.max_vertex = map.num_vertexes();
    char report[NODE_REPORT_MAX];
    const char* failure = nullptr;
    ASSERT_EQ(build_nodes(report, &failure), 1) << failure;
  }
  void TearDown() override {
    DebugView::free_nodes_tables();
    testmode = 0;
    edit_mode = 0;
    LoopTest::TearDown();
  }
};

TEST_F(DebugLoop, F11WalksTheTreeWithATestLevel) {
  edit_mode = MODE_LINES;
  keys({KEY_F11});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(edit_mode, MODE_LINES);

  testmode = 1;
  // Down the right children from the root to a subsector, then "." once
  // more in the subsector view.
  uint16_t n = (uint16_t)(map.num_nodes() - 1), steps = 1;
  while (!child_is_ssector(map.nodes[n].right_child)) {
    n = map.nodes[n].right_child;
    steps++;
  }
  uint16_t leaf = child_index(map.nodes[n].right_child);
  host_script_key(KEY_F11);
  for (int i = 0; i < steps + 1; i++) host_script_key('.');
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(test_node, n);
  EXPECT_EQ(edit_mode, MODE_SEG_TEST);
  EXPECT_EQ(test_ssec, (leaf + 1) % map.num_ssectors());
}

}  // namespace
