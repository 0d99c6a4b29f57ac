// The marked lists and the marks that depend on one another, without a
// screen: the list operations, "Mark all", and the dependent marks of lines,
// sidedefs and sectors as tables of cases on two rooms side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/main.h"
#include "edit/marking.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "edit/rooms_fixture.h"

namespace {

// Each test starts from an empty map with the marked lists made afresh and Things mode set, so
// that tests which index the lists directly or depend on the edit mode see a known start.
struct MarkingTest : ::testing::Test {
  void SetUp() override {
    map_reset();
    // The lists must exist before any mark call; the tests read mthings and the other lists' words
    // directly.
    make_lists();
    edit_mode = MODE_THINGS;
  }
  void TearDown() override { map_reset(); }
  // Marks each value in the given order, so the list's entry order is the order of `values` with
  // repeats dropped.
  void fill(int32_t** list, const numbers& values) {
    for (int32_t v : values) mark_item(v, list);
  }
};

// ---- the list operations ---------------------------------------------------------------

TEST_F(MarkingTest, ListOperationsAnswerAndKeepOneEntryPerNumber) {
  // mark_item answers 1 when it adds the number and 0 when the number is already in the list.
  EXPECT_EQ(mark_item(7, &mlinedefs), 1);
  EXPECT_EQ(mark_item(7, &mlinedefs), 0);
  EXPECT_EQ(mark_item(3, &mlinedefs), 1);
  EXPECT_EQ(entries(mlinedefs), (numbers{7, 3}));
  // check_marked gives the entry's 1-based position (3 is second here) and 0 when absent.
  EXPECT_EQ(check_marked(3, mlinedefs), 2);
  EXPECT_EQ(check_marked(7, mlinedefs), 1);
  EXPECT_EQ(check_marked(4, mlinedefs), 0);
  EXPECT_NE(marked, 0);

  // toggle_item removes a present number (answers 0) and appends an absent one (answers 1); the
  // later entries close up, so {7, 3} becomes {3, 9}.
  EXPECT_EQ(toggle_item(7, &mlinedefs), 0);
  EXPECT_EQ(toggle_item(9, &mlinedefs), 1);
  EXPECT_EQ(entries(mlinedefs), (numbers{3, 9}));
  EXPECT_EQ(unmark_item(4, &mlinedefs), 0);
  EXPECT_EQ(unmark_item(3, &mlinedefs), 1);
  EXPECT_EQ(unmark_item(9, &mlinedefs), 1);
  // `marked` falls back to 0 once every list is empty, not only after unmark_all.
  EXPECT_EQ(marked, 0) << "no list holds an entry";
}

TEST_F(MarkingTest, RemoveItemRenumbersTheEntriesAboveTheDeletedObject) {
  struct {
    numbers before;
    int deleted;
    numbers after;
    // remove_item's answer: 1 when at least one entry above the deleted number was lowered, else
    // 0, however many were lowered.
    short decremented;
  } cases[] = {
      {{3, 5, 6, 9}, 5, {3, 5, 8}, 1},  // 6 and 9 became 5 and 8
      {{9, 3, 6}, 4, {8, 3, 5}, 1},     // 4 not marked: only renumbering
      {{3, 5, 6, 9}, 9, {3, 5, 6}, 0},  // nothing above it
      {{3, 5}, 7, {3, 5}, 0},          {{}, 0, {}, 0},
  };
  // unmark_all keeps earlier cases' entries from leaking into this one.
  for (const auto& c : cases) {
    unmark_all();
    fill(&msectors, c.before);
    EXPECT_EQ(remove_item(c.deleted, &msectors), c.decremented) << c.deleted;
    EXPECT_EQ(entries(msectors), c.after) << c.deleted;
  }
}

// Capacity counts the list's header words as well: an empty list holds 2, and it grows by 256 only
// when the 257th entry arrives (258 to 514).
TEST_F(MarkingTest, ListsGrowBy256WordsWithoutLosingEntries) {
  EXPECT_EQ(mthings[MARK_CAPACITY], 2);
  // Numbers go in descending, 1000 down to 744, so the sort below has to reverse the whole list
  // across the grown block.
  for (int32_t i = 0; i < 257; i++) {
    mark_item(1000 - i, &mthings);
    int32_t n = i + 1;
    ASSERT_EQ(mthings[MARK_COUNT], n);
    EXPECT_EQ(mthings[MARK_CAPACITY], n <= 256 ? 258 : 514) << n;
  }
  for (int32_t i = 0; i < 257; i++) ASSERT_EQ(marked_entry(mthings, i), 1000 - i);
  sort_marked(&mthings);
  for (int32_t i = 0; i < 257; i++) ASSERT_EQ(marked_entry(mthings, i), 744 + i);

  // unmark_all also shrinks every list back to its empty capacity of 2, not only its count.
  unmark_all();
  for (const int32_t* list : {mthings, mvertexes, mlinedefs, msidedefs, msectors}) {
    EXPECT_EQ(list[MARK_COUNT], 0);
    EXPECT_EQ(list[MARK_CAPACITY], 2);
  }
  EXPECT_EQ(marked, 0);
}

// Entries are 32-bit, so numbers past 32767 keep their order and their renumbering: 40000 and
// 65534 above the removed 32768 become 39999 and 65533.
TEST_F(MarkingTest, ListsHoldObjectNumbersAboveSigned16Bits) {
  for (int v : {40000, 65534, 32767, 32768}) mark_item(v, &mvertexes);
  EXPECT_EQ(check_marked(65534, mvertexes), 2);
  sort_marked(&mvertexes);
  EXPECT_EQ(entries(mvertexes), (numbers{32767, 32768, 40000, 65534}));
  EXPECT_EQ(remove_item(32768, &mvertexes), 1);
  EXPECT_EQ(entries(mvertexes), (numbers{32767, 39999, 65533}));
}

// ---- two rooms side by side (rooms_fixture.h) ---------------------------------------

struct RoomsTest : MarkingTest {
  // Every case of the tests below assumes the two rooms are consistent before any mark is made.
  void SetUp() override {
    MarkingTest::SetUp();
    build_rooms();
    ASSERT_MAP_CONSISTENT();
  }
};

// The four dependent lists expected after a case, each compared sorted.
struct marks {
  numbers vertexes, lines, sidedefs, sectors;
};

// One scenario: the mark calls to run from no marks, and the lists they must leave.
struct mark_case {
  const char* name;
  std::function<void()> steps;
  marks expected;
};

TEST_F(RoomsTest, DependentMarksFollowLinesSidedefsAndSectors) {
  const mark_case cases[] = {
      {"a line marks its vertexes", [] { mark_line(1, 0); }, {{1, 4}, {1}, {}, {}}},
      {"with its sidedefs when asked", [] { mark_line(1, 1); }, {{1, 4}, {1}, {1, 2}, {}}},
      {"a sidedef facing no sector stays unmarked", [] { mark_line(7, 1); }, {{6, 7}, {7}, {}, {}}},
      {"marking a marked line again adds nothing",
       [] {
         mark_line(0, 0);
         unmark_item(0, &mvertexes);
         mark_line(0, 1);
       },
       {{1}, {0}, {}, {}}},
      {"a sector marks the sidedefs facing it, their lines and vertexes",
       [] { mark_sector(0); },
       {{0, 1, 4, 5}, {0, 1, 2, 3}, {0, 1, 3, 4}, {0}}},
      {"both sectors",
       [] { mark_sector(0), mark_sector(1); },
       {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}}},
      {"unmarking a sector keeps the shared line for the marked neighbour",
       [] { mark_sector(0), mark_sector(1), toggle_sector(0); },
       {{1, 2, 3, 4}, {1, 4, 5, 6}, {2, 5, 6, 7}, {1}}},
      {"toggling a sector twice leaves nothing",
       [] { toggle_sector(1), toggle_sector(1); },
       {{}, {}, {}, {}}},
      {"a toggled sector is marked like mark_sector",
       [] { toggle_sector(1); },
       {{1, 2, 3, 4}, {1, 4, 5, 6}, {2, 5, 6, 7}, {1}}},
      {"a sidedef marks its line and the line's vertexes",
       [] { mark_sidedef(2); },
       {{1, 4}, {1}, {2}, {}}},
      {"unmarking one side of a two-sided line keeps it while the other is marked",
       [] { mark_line(1, 1), toggle_sidedef(1); },
       {{1, 4}, {1}, {2}, {}}},
      {"unmarking both sides unmarks the line (vertexes stay until asked)",
       [] { mark_line(1, 1), toggle_sidedef(1), toggle_sidedef(2); },
       {{1, 4}, {}, {}, {}}},
      {"a one-sided line goes with its only sidedef",
       [] { mark_sidedef(0), toggle_sidedef(0); },
       {{0, 1}, {}, {}, {}}},
      {"a line toggled off keeps its vertexes until mark_line_vertexes",
       [] { mark_line(0, 0), mark_line(1, 0), toggle_line(1, 0); },
       {{0, 1, 4}, {0}, {}, {}}},
      {"mark_line_vertexes drops the ends of unmarked lines only",
       [] { mark_line(0, 0), mark_line(1, 0), toggle_line(1, 0), mark_line_vertexes(); },
       {{0, 1}, {0}, {}, {}}},
      {"a vertex marked alone loses its mark to mark_line_vertexes",
       [] { mark_vertex(5), mark_line(4, 0), mark_line_vertexes(); },
       {{1, 2}, {4}, {}, {}}},
      {"a line toggled off with its sidedefs unmarks those facing a sector",
       [] { mark_sector(0), toggle_line(1, 1); },
       {{0, 1, 4, 5}, {0, 2, 3}, {0, 3, 4}, {0}}},
      {"toggle_vertex twice",
       [] { toggle_vertex(3), toggle_vertex(5), toggle_vertex(3); },
       {{5}, {}, {}, {}}},
  };
  // Each case starts from no marks on the same rooms and must leave the map consistent, marks
  // included.
  for (const mark_case& c : cases) {
    SCOPED_TRACE(c.name);
    unmark_all();
    c.steps();
    EXPECT_EQ(sorted(mvertexes), c.expected.vertexes);
    EXPECT_EQ(sorted(mlinedefs), c.expected.lines);
    EXPECT_EQ(sorted(msidedefs), c.expected.sidedefs);
    EXPECT_EQ(sorted(msectors), c.expected.sectors);
    EXPECT_MAP_CONSISTENT();
  }
}

TEST_F(RoomsTest, MarkAllMarksTheKindsOfTheEditMode) {
  // A vertex no line uses still counts toward max_vertex, so the modes that mark vertexes must
  // mark it too.
  map_vertex(300, 300);  // a vertex no line uses, below max_vertex
  const uint16_t n_vertexes = map.max_vertex;
  for (short i = 0; i < 3; i++) { map.things.push_back({(short)(i * 10), 0, 0, 1, 7}); }
  numbers all_vertexes, all_lines = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int32_t v = 0; v < n_vertexes; v++) all_vertexes.push_back(v);
  struct {
    short mode;
    numbers things, vertexes, lines, sectors;
  } cases[] = {
      {MODE_THINGS, {0, 1, 2}, {}, {}, {}},
      {MODE_VERTEXES, {}, all_vertexes, all_lines, {0, 1}},
      {MODE_LINES, {}, all_vertexes, all_lines, {0, 1}},
      {MODE_SECTORS, {}, all_vertexes, all_lines, {0, 1}},
      {MODE_SECTOR_PAINT, {}, all_vertexes, all_lines, {0, 1}},
      {MODE_RECTANGLES, {}, all_vertexes, all_lines, {0, 1}},
      {MODE_THING_DRAG, {}, {}, {}, {}},
      {MODE_VERTEX_DRAG, {}, {}, {}, {}},
      {MODE_LINE_DRAW, {}, {}, {}, {}},
      {MODE_SIDEDEFS, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    unmark_all();
    mark_sidedef(8);  // sidedefs are left as they are
    const numbers sides = {8};
    edit_mode = c.mode;
    mark_all();
    EXPECT_EQ(entries(mthings), c.things);
    EXPECT_EQ(entries(mlinedefs), (c.lines.empty() ? numbers{7} : c.lines));
    EXPECT_EQ(entries(mvertexes), (c.vertexes.empty() ? numbers{6, 7} : c.vertexes));
    EXPECT_EQ(entries(msectors), c.sectors);
    EXPECT_EQ(entries(msidedefs), sides);
    // Every list marked whole is exactly as large as its entries.
    std::vector<const int32_t*> whole;
    // Lists that mark_all filled must carry no spare words: capacity is exactly the count plus the
    // header.
    if (!c.things.empty()) whole = {mthings};
    if (!c.lines.empty()) whole = {mvertexes, mlinedefs, msectors};
    for (const int32_t* list : whole) EXPECT_EQ(list[MARK_CAPACITY], list[MARK_COUNT] + MARK_FIRST);
    EXPECT_MAP_CONSISTENT();
  }
}

// clear_map must empty every list and reset `marked`, or later marks would name objects that no
// longer exist.
TEST_F(RoomsTest, ClearingTheMapClearsTheMarks) {
  mark_sector(0);
  ASSERT_NE(marked, 0);
  clear_map();
  EXPECT_EQ(marked, 0);
  for (const int32_t* list : {mthings, mvertexes, mlinedefs, msidedefs, msectors})
    EXPECT_EQ(marked_count(list), 0);
  EXPECT_MAP_CONSISTENT();
}

// Each fault is set, checked and undone before the next, since the check reports the first fault
// it meets.
TEST_F(RoomsTest, TheCheckFindsMarksOfObjectsThatAreGone) {
  mark_line(6, 1);
  ASSERT_MAP_CONSISTENT();
  map.linedefs.resize(6);  // the marked line 6 no longer exists
  EXPECT_EQ(map_consistency_fault(), "mlinedefs: entry 0 is 6, not below 6");
  map.linedefs.resize(8);
  // Points the line mark at an existing line so that the line fault is gone and the thing mark is
  // the one reported.
  mlinedefs[MARK_FIRST + 0] = 5;
  mark_item(5, &mthings);  // a thing that does not exist
  EXPECT_EQ(map_consistency_fault(), "mthings: entry 0 is 5, not below 0");
  unmark_all();
  // Vertexes run 0 to 7 here, so 8 is the first number out of range.
  map.linedefs[2].vertex2 = 8;
  EXPECT_EQ(map_consistency_fault(), "line 2: vertex 8 is not below max_vertex 8");
  map.linedefs[2].vertex2 = 5;
  // Two sectors exist, so 2 is out of range; -1 would be accepted as no sector.
  map.sidedefs[3].sector = 2;
  EXPECT_EQ(map_consistency_fault(), "sidedef 3: sector 2 is neither -1 nor below 2");
  map.sidedefs[3].sector = 0;
  EXPECT_MAP_CONSISTENT();
}

}  // namespace
