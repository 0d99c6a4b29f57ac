// The repairs chosen from the Advanced menu in the main loop on a headless
// screen: Generate Sectors asks first (the input ends while the question
// waits, to look at it); Cancel and Escape leave the map as it was; OK
// replaces the sectors, the room's keeping its properties; each repair says
// on the help bar what it did.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <string>

#include "app/loop_setup.h"
#include "check/advanced.h"
#include "check/advancedcmd.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "support/consistency.h"

namespace {

const int advanced_x = 353 + 10;
const int fix_lines_y = 18 + 5;
const int fix_sectors_y = 18 + 13 + 5;
const int generate_y = 18 + 2 * 13 + 9 + 5;

// Notice pixels (colour 80) in the help bar at the bottom of the screen.
int notice_pixels() {
  int n = 0;
  for (int y = maxy - 10; y <= maxy; y++)
    for (int x = 144; x <= maxx - 144; x++) n += fixture_pixel(x, y) == 80;
  return n;
}

// The question's window as the command lays it out.
struct question_place {
  int left, right, top, bottom, ok_x, cancel_x;
};
question_place question(void) {
  short width, lines;
  window_text_size(generate_question, &width, &lines);
  question_place q;
  const int w = 8 * width, h = 10 * lines;
  q.left = midx - w / 2 - 4;
  q.right = q.left + w + 5;
  q.top = midy - h / 2 - 2;
  q.bottom = q.top + h + 4;
  q.ok_x = (q.right - q.left) / 4 + q.left - 24 + 12;
  q.cancel_x = 3 * (q.right - q.left) / 4 + q.left - 24 + 24;
  return q;
}

struct RepairCommands : LoopTest {
  // The loop's room turned so that its walls face the inside, impassable
  // as walls are, its vertexes the map's own.
  void reset() {
    LoopTest::reset();
    turn_room();
  }
  static void turn_room() {
    map.max_vertex = map.num_vertexes();
    for (int32_t l = 0; l < map.num_lines(); l++) {
      std::swap(map.linedefs[l].vertex1, map.linedefs[l].vertex2);
      map.linedefs[l].attrib = 1;
    }
  }
  void SetUp() override {
    LoopTest::SetUp();
    turn_room();
    map.sectors[0].light = 77;  // not the default light
    made_changes = 0;
    draw_map();
  }
  void choose(int item_y) {
    click(advanced_x, 5);
    click(advanced_x + 20, item_y);
    host_script_idle();
  }
};

TEST_F(RepairCommands, GenerateSectorsAsksFirst) {
  const std::string before = map_bytes();
  choose(generate_y);
  EXPECT_EQ(run_loop(), -2);  // the input ends while the question waits
  host_save_screenshot("/tmp/generate_question.tga", 640, 480);
  EXPECT_TRUE(map_bytes() == before);
  // The window: white text on black inside its frame, the OK and Cancel
  // bars below the text.
  const question_place q = question();
  int white = 0;
  for (int y = q.top; y <= q.bottom; y++)
    for (int x = q.left; x <= q.right; x++) white += fixture_pixel(x, y) == 255;
  EXPECT_GT(white, 1500);
  EXPECT_NE(fixture_pixel(q.left - 4, q.top + 20), 0);
  EXPECT_EQ(win.bars, 1);
  EXPECT_EQ(win.ok_x + 12, q.ok_x);
  EXPECT_EQ(win.bottom + 3, q.bottom + 3);
}

struct answer_case {
  const char* name;
  int answer;  // 1 OK, 0 Cancel, -1 Escape
  bool generated;
};

TEST_F(RepairCommands, TheAnswerDecides) {
  const answer_case cases[] = {{"OK", 1, true}, {"Cancel", 0, false}, {"Escape", -1, false}};
  for (const answer_case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    map.sectors[0].light = 77;
    map.sectors[0].type = 9;
    made_changes = 0;
    draw_map();
    const std::string before = map_bytes();
    const sector_rec room = map.sectors[0];
    last_repair = {};
    last_repair.sectors_made = -5;  // told apart from a run
    choose(generate_y);
    const question_place q = question();
    if (c.answer >= 0)
      click(c.answer ? q.ok_x : q.cancel_x, q.bottom + 3);
    else
      keys({KEY_ESCAPE});
    EXPECT_EQ(run_loop(), -2);
    EXPECT_MAP_CONSISTENT();
    EXPECT_GT(notice_pixels(), 0);
    if (!c.generated) {
      EXPECT_TRUE(map_bytes() == before);
      EXPECT_EQ(made_changes, 0);
      EXPECT_EQ(last_repair.sectors_made, -5);
      continue;
    }
    host_save_screenshot("/tmp/generate_done.tga", 640, 480);
    EXPECT_EQ(made_changes, 1);
    ASSERT_EQ(map.num_sectors(), 1);
    EXPECT_EQ(std::memcmp(&map.sectors[0], &room, sizeof room), 0);
    EXPECT_EQ(last_repair.sectors_made, 1);
    EXPECT_EQ(last_repair.sectors_kept, 1);
    EXPECT_EQ(map.num_reject_bytes(), 1u);
  }
}

// Fix Lines and Fix Sectors say what they did: nothing, on the room.
TEST_F(RepairCommands, FixLinesAndFixSectorsSayWhatTheyDid) {
  for (int item : {fix_lines_y, fix_sectors_y}) {
    SCOPED_TRACE(item);
    reset();
    made_changes = 0;
    draw_map();
    const std::string before = map_bytes();
    last_repair.sectors_made = -5;
    choose(item);
    EXPECT_EQ(run_loop(), -2);
    EXPECT_MAP_CONSISTENT();
    EXPECT_GT(notice_pixels(), 0);
    EXPECT_TRUE(map_bytes() == before);
    EXPECT_EQ(last_repair.sectors_made, 0);
    EXPECT_EQ(last_repair.sidedefs_added + last_repair.sidedefs_removed +
                  last_repair.lines_changed + last_repair.sidedefs_moved,
              0);
  }
  host_save_screenshot("/tmp/fix_sectors_notice.tga", 640, 480);
  // A room with a wall without a sidedef: Fix Lines adds it.
  reset();
  map.linedefs[1].sd1 = -1;
  draw_map();
  choose(fix_lines_y);
  EXPECT_EQ(run_loop(), -2);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(last_repair.sidedefs_added, 1);
  EXPECT_GT(notice_pixels(), 0);
  host_save_screenshot("/tmp/fix_lines_notice.tga", 640, 480);
  made_changes = 0;
}

}  // namespace
