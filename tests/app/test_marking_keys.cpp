// Marking and the clipboard through the main loop: the keys, the menu
// items, the paste that follows the pointer until a click, the counters.
#include "app/loop_setup.h"
#include "edit/template.h"
#include "platform/codes.h"
#include "support/consistency.h"

#include <vector>

namespace {

struct MarkingKeys : LoopTest {
  void SetUp() override {
    LoopTest::SetUp();
    map.max_vertex = map.num_vertexes();  // the room's vertexes are the map's own
    scale = 1;                            // one map unit a pixel
    draw_map();
    make_lists();
    init_commands();
    command_built_hook = command_built;
    edit_mode = MODE_VERTEXES;
    mark_mask = mode_mark_mask(edit_mode);
  }
  void TearDown() override {
    command_built_hook = nullptr;
    unmark_all();
    edit_mode = MODE_THINGS;
    LoopTest::TearDown();
  }
};

TEST_F(MarkingKeys, TheCommandsOfMarkingAndTheClipboardAreBuilt) {
  for (short code : {(short)'o', (short)'p', (short)'u', (short)'a', CMD_REALIGN_MARKED})
    EXPECT_TRUE(command_built(code)) << code;
  for (short code : {CMD_MARK, CMD_SCALE_MARKED, CMD_ROTATE_MARKED, CMD_STRETCH_MARKED})
    EXPECT_FALSE(command_built(code)) << code;
}

TEST_F(MarkingKeys, MarkAllThenUnmarkAll) {
  keys({'a'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(marked_count(mvertexes), 4);
  EXPECT_EQ(marked_count(mlinedefs), 4);
  EXPECT_EQ(marked_count(msectors), 1);
  EXPECT_EQ(marked_count_hook(MODE_VERTEXES, 0), 4);
  EXPECT_EQ(marked_count_hook(MODE_SECTORS, 0), 1);
  EXPECT_MAP_CONSISTENT();
  keys({'u'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(marked, 0);
  EXPECT_EQ(marked_count_hook(MODE_VERTEXES, 0), 0);
}

TEST_F(MarkingKeys, ANewMapClearsTheMarks) {
  keys({'a', 'n'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(map.num_lines(), 0);
  EXPECT_EQ(marked, 0);
  for (const int32_t* list : {mthings, mvertexes, mlinedefs, msidedefs, msectors})
    EXPECT_EQ(marked_count(list), 0);
  EXPECT_MAP_CONSISTENT();
}

// The room of the loop tests (-100 .. 100 both ways) copied with O and
// pasted with P: the copy appears on the cross-hair and follows the pointer
// until a click places it.
TEST_F(MarkingKeys, APastedGroupFollowsThePointerUntilAClick) {
  ASSERT_EQ(map.num_lines(), 4);
  const std::vector<vertex_rec> room(map.vertexes.begin(), map.vertexes.begin() + 4);
  keys({'a', 'o', 'p'});
  move_to(script_x + 160, script_y - 96);  // 160 east and 96 north (roundoff 16)
  click(script_x, script_y);
  EXPECT_EQ(run_loop(), -2);
  ASSERT_EQ(map.num_lines(), 8);
  ASSERT_EQ(map.max_vertex, 8);
  for (int v = 0; v < 4; v++) {
    EXPECT_EQ(map.vertexes[4 + v].x, room[(size_t)v].x + 160) << v;
    EXPECT_EQ(map.vertexes[4 + v].y, room[(size_t)v].y + 96) << v;
  }
  for (int l = 4; l < 8; l++) {
    EXPECT_GE(map.linedefs[l].vertex1, 4);
    EXPECT_EQ(map.linedefs[l].sd1, -1) << "sidedefs were not marked";
  }
  EXPECT_EQ(map.num_sectors(), 2);
  EXPECT_EQ(marked_count_hook(MODE_VERTEXES, 0), 4);
  EXPECT_EQ(marked_count(mlinedefs), 4);
  EXPECT_EQ(made_changes, 1);
  EXPECT_EQ(helpbar_override, nullptr);
  EXPECT_EQ(button_lock, 0);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(MarkingKeys, ReAlignFromTheMenuSnapsTheMarkedVertexes) {
  map.vertexes[0] = {-99, -101};
  keys({'a'});
  EXPECT_EQ(run_loop(), -2);
  ASSERT_EQ(get_command(CMD_REALIGN_MARKED)(CMD_REALIGN_MARKED), 1);
  EXPECT_EQ(map.vertexes[0].x, -96);
  EXPECT_EQ(map.vertexes[0].y, -96);
  EXPECT_MAP_CONSISTENT();
}

}  // namespace
