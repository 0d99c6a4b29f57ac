// Copy and paste of the marked group and snapping to the grid, without a
// screen: the cross-hair's position is set directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "edit/rooms_fixture.h"
#include "edit/template.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "support/consistency.h"

namespace {

// Each message passed to the error window hook during a test, in order; SetUp empties it and
// installs the hook that fills it.
std::vector<std::string> errors_shown;

// Each test starts from the two rooms of build_rooms on a fresh map, with an empty clipboard, no
// offset, one map unit a pixel and no grid snapping.
struct ClipboardTest : ::testing::Test {
  void SetUp() override {
    map_reset();
    make_lists();
    // The clipboard survives map_reset (see TheClipboardOutlivesTheMapAndPastesIntoAnother), so
    // copying with nothing marked empties it and no earlier test's group can be pasted here.
    copy_cb();  // nothing marked: an empty clipboard
    build_rooms();
    xoffset = yoffset = 0;
    scale = 1;  // one map unit a pixel
    roundoff = 0;
    errors_shown.clear();
    // Records the message instead of showing a window; the 0 it returns is what the caller
    // receives from the window.
    error_window_hook = [](const char* message) -> short {
      errors_shown.push_back(message);
      return 0;
    };
  }
  // Hooks are cleared and the clipboard emptied (unmark, then copy) so that nothing set here
  // reaches the next test.
  void TearDown() override {
    error_window_hook = nullptr;
    realign_delete_vertex_hook = nullptr;
    unmark_all();
    copy_cb();
    map_reset();
  }
  // The cross-hair on the map point (x, y) (roundoff 0: no snapping).
  static void cross_at(int x, int y) {
    crossx = 0;
    crossy = 0;
    // The cross-hair is stored as an offset from the map point at re_x(0), re_y(0); y is reversed
    // because re_y grows the other way.
    crossx = (short)(x - re_x(0));
    crossy = (short)(re_y(0) - y);
    // These stop the test here if the mapping is not exact, rather than letting paste positions
    // come out wrong later.
    ASSERT_EQ(re_x(crossx), x);
    ASSERT_EQ(re_y(crossy), y);
  }
  // The fourth field is the type that later tests check for 3001; the index is narrowed to short
  // before it is returned.
  static int32_t add_thing(short x, short y) {
    map.things.push_back({x, y, 90, 3001, 7});
    return (short)(map.num_things() - 1);
  }
};

TEST_F(ClipboardTest, NothingMarkedCopiesNothingAndPastesNothing) {
  mark_sector(0);
  ASSERT_EQ(copy_cb(), 0);
  ASSERT_EQ(clipboard.num_sectors(), 1);
  unmark_all();
  EXPECT_EQ(copy_cb(), 0);
  EXPECT_EQ(clipboard.num_things() + clipboard.num_lines() + clipboard.num_sides() +
                clipboard.num_vertexes() + clipboard.num_sectors(),
            0);
  EXPECT_MAP_CONSISTENT();  // the empty arrays are freed
  const int32_t lines = map.num_lines(), vertexes = map.max_vertex;
  cross_at(300, 300);
  EXPECT_EQ(paste_cb(), 0);
  EXPECT_EQ(map.num_lines(), lines);
  EXPECT_EQ(map.max_vertex, vertexes);
  EXPECT_EQ(marked, 0);
  EXPECT_MAP_CONSISTENT();
}

// Room A spans (0, 0) .. (64, 64), so its middle is (32, 32); with the cross-hair at (500, 300)
// every vertex moves by (468, 268).
TEST_F(ClipboardTest, APastedSectorIsAnIndependentCopyCentredOnTheCrossHair) {
  mark_sector(0);  // room A: lines 0-3, sidedefs 0, 1, 3, 4, vertexes 0, 1, 4, 5
  ASSERT_EQ(copy_cb(), 0);
  EXPECT_EQ(clipboard.num_lines(), 4);
  EXPECT_EQ(clipboard.num_sides(), 4);
  EXPECT_EQ(clipboard.num_vertexes(), 4);
  EXPECT_EQ(clipboard.num_sectors(), 1);
  EXPECT_MAP_CONSISTENT();
  // The shared line's left side (d2, facing room B) was not marked.
  EXPECT_EQ(clipboard.linedefs[1].sd2, -1);

  cross_at(500, 300);  // room A's middle (32, 32) lands here
  const std::vector<linedef_rec> old_lines(map.linedefs.begin(),
                                           map.linedefs.begin() + map.num_lines());
  const std::vector<vertex_rec> old_vertexes(map.vertexes.begin(),
                                             map.vertexes.begin() + map.max_vertex);
  ASSERT_EQ(paste_cb(), 0);
  EXPECT_MAP_CONSISTENT();
  // Pasted objects are appended after the existing ones: 8 + 4 lines, 9 + 4 sidedefs, 8 + 4
  // vertexes, 2 + 1 sectors, so the new numbers start at 8, 9, 8 and 2.
  EXPECT_EQ(map.num_lines(), 12);
  EXPECT_EQ(map.num_sides(), 13);
  EXPECT_EQ(map.max_vertex, 12);
  EXPECT_EQ(map.num_vertexes(), 12);
  EXPECT_EQ(map.num_sectors(), 3);
  // Only the pasted copies stay marked.
  EXPECT_EQ(entries(mlinedefs), (numbers{8, 9, 10, 11}));
  EXPECT_EQ(entries(msidedefs), (numbers{9, 10, 11, 12}));
  EXPECT_EQ(entries(mvertexes), (numbers{8, 9, 10, 11}));
  EXPECT_EQ(entries(msectors), (numbers{2}));
  EXPECT_EQ(marked_count(mthings), 0);
  EXPECT_NE(marked, 0);
  EXPECT_EQ(made_changes, 1);
  // The copies' references lead to the copies; the originals are untouched.
  for (int i = 0; i < 4; i++) {
    const linedef_rec &a = old_lines[(size_t)i], &b = map.linedefs[8 + i];
    for (auto [from, to] : {std::pair{a.vertex1, b.vertex1}, {a.vertex2, b.vertex2}}) {
      EXPECT_GE(to, 8);
      EXPECT_EQ(map.vertexes[to].x, old_vertexes[(size_t)from].x + 468) << i;
      EXPECT_EQ(map.vertexes[to].y, old_vertexes[(size_t)from].y + 268) << i;
    }
    EXPECT_EQ(map.sidedefs[b.sd1].sector, 2) << "faces the pasted sector";
    EXPECT_EQ(map.linedefs[i].vertex1, a.vertex1);
  }
  EXPECT_EQ(map.linedefs[9].sd2, -1);
  for (int v = 0; v < 8; v++) EXPECT_EQ(map.vertexes[v].x, old_vertexes[(size_t)v].x);
  EXPECT_EQ(map.sidedefs[1].sector, 0);
}

TEST_F(ClipboardTest, LinesCopiedWithoutTheirSectorPasteSidedefsFacingNone) {
  mark_line(0, 1);
  mark_line(1, 1);
  ASSERT_EQ(copy_cb(), 0);
  EXPECT_EQ(clipboard.num_sides(), 3);
  EXPECT_EQ(clipboard.num_sectors(), 0);
  cross_at(0, 0);
  ASSERT_EQ(paste_cb(), 0);
  for (int32_t i = 0; i < marked_count(msidedefs); i++)
    EXPECT_EQ(map.sidedefs[marked_entry(msidedefs, i)].sector, -1);
  EXPECT_EQ(map.linedefs[9].sd1, 10);
  EXPECT_EQ(map.linedefs[9].sd2, 11);
  EXPECT_MAP_CONSISTENT();
}

// Case one: things at (-5, 0) and (0, 3) have middle (-2, 1) after truncation, so with the
// cross-hair at (100, 100) the first lands at (100 - 3, 100 - 1) = (97, 99). Case three: the
// middle is 0, and a shift of +10 would push the second thing past 32767, so the group stays at
// -32768.
TEST_F(ClipboardTest, TheMiddleOfAnOddExtentIsTruncatedTowardZero) {
  struct {
    short x1, y1, x2, y2;  // two things
    int crossx, crossy;
    short nx1, ny1;  // where the first lands
  } cases[] = {
      {-5, 0, 0, 3, 100, 100, 97, 99},          // middle (-2, 1), not (-3, 1)
      {0, -7, 5, 0, 0, 0, -2, -4},              // middle (2, -3)
      {-32768, 0, 32767, 0, 10, 0, -32768, 0},  // a group as wide as the map stays inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x1);
    unmark_all();
    const int32_t first = map.num_things();
    mark_thing(add_thing(c.x1, c.y1));
    mark_thing(add_thing(c.x2, c.y2));
    ASSERT_EQ(copy_cb(), 0);
    cross_at(c.crossx, c.crossy);
    ASSERT_EQ(paste_cb(), 0);
    // Two originals, then the two pasted things at first + 2 and first + 3.
    ASSERT_EQ(map.num_things(), first + 4);
    EXPECT_EQ(map.things[first + 2].x, c.nx1);
    EXPECT_EQ(map.things[first + 2].y, c.ny1);
    // The group keeps its shape.
    EXPECT_EQ(map.things[first + 3].x - map.things[first + 2].x, c.x2 - c.x1);
    EXPECT_EQ(map.things[first + 3].y - map.things[first + 2].y, c.y2 - c.y1);
    EXPECT_EQ(map.things[first + 2].type, 3001);
    EXPECT_EQ(entries(mthings), (numbers{first + 2, first + 3}));
    EXPECT_MAP_CONSISTENT();
  }
}

// Room B is pasted at x = 1000 and then at x = -1000, so the copies lie 2000 apart; the second
// paste takes sector 3 and the marks.
TEST_F(ClipboardTest, PastingTwiceGivesTwoCopiesAndMarksTheSecond) {
  mark_sector(1);
  ASSERT_EQ(copy_cb(), 0);
  cross_at(1000, 0);
  ASSERT_EQ(paste_cb(), 0);
  const numbers first_lines = entries(mlinedefs);
  cross_at(-1000, 0);
  ASSERT_EQ(paste_cb(), 0);
  EXPECT_EQ(first_lines, (numbers{8, 9, 10, 11}));
  EXPECT_EQ(entries(mlinedefs), (numbers{12, 13, 14, 15}));
  EXPECT_EQ(entries(msectors), (numbers{3}));
  EXPECT_EQ(map.num_sectors(), 4);
  EXPECT_NE(map.linedefs[8].vertex1, map.linedefs[12].vertex1);
  EXPECT_EQ(map.vertexes[map.linedefs[8].vertex1].x - map.vertexes[map.linedefs[12].vertex1].x,
            2000);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(ClipboardTest, ALineWithAnUnmarkedVertexIsNotCopied) {
  mark_sector(0);
  ASSERT_EQ(copy_cb(), 0);
  mark_line(4, 0);
  unmark_item(2, &mvertexes);  // line 4 ends there
  EXPECT_EQ(copy_cb(), -1);
  ASSERT_EQ(errors_shown.size(), 1u);
  EXPECT_EQ(errors_shown[0], "one of marked line's vertexes isn't marked");
  // The clipboard keeps what it held.
  EXPECT_EQ(clipboard.num_lines(), 4);
  EXPECT_EQ(clipboard.num_sectors(), 1);
  EXPECT_MAP_CONSISTENT();
}

// map_reset clears the marks, but pasting the clipboard into the empty map still gives exactly
// room A's four lines, four vertexes and one sector.
TEST_F(ClipboardTest, TheClipboardOutlivesTheMapAndPastesIntoAnother) {
  mark_sector(0);
  ASSERT_EQ(copy_cb(), 0);
  map_reset();
  EXPECT_EQ(marked, 0);
  EXPECT_EQ(clipboard.num_lines(), 4);
  cross_at(0, 0);
  ASSERT_EQ(paste_cb(), 0);
  EXPECT_EQ(map.num_lines(), 4);
  EXPECT_EQ(map.num_sectors(), 1);
  EXPECT_EQ(map.max_vertex, 4);
  EXPECT_MAP_CONSISTENT();
}

// The two extra vertexes lie past max_vertex; the pasted copies of the lone line's two ends are
// written from max_vertex on, so they take numbers 8 and 9 in place of those two, and the segs are
// emptied.
TEST_F(ClipboardTest, PastedVertexesReplaceTheNodeBuildersAndDropTheNodes) {
  // Two vertexes of the node builder after the map's own, and some nodes.
  for (int i = 0; i < 2; i++) map.vertexes.push_back({7, 7});
  map.segs.resize(3);
  mark_line(7, 0);
  ASSERT_EQ(copy_cb(), 0);
  cross_at(0, 0);
  ASSERT_EQ(paste_cb(), 0);
  EXPECT_EQ(map.max_vertex, 10);
  EXPECT_EQ(map.num_vertexes(), 10);
  EXPECT_EQ(map.num_segs(), 0);
  EXPECT_TRUE(map.segs.empty());
  EXPECT_EQ(map.linedefs[8].vertex1, 8);
  EXPECT_MAP_CONSISTENT();
}

// ---- snapping to the grid ----------------------------------------------------------------

// Deletes vertex v, which no line uses, renumbering the lines above it (what
// vertex editing does for a vertex without lines).
void delete_lone_vertex(short v) {
  // Each vertex above v moves down one place, then each line reference above v drops by one, so
  // the remaining lines keep pointing at the same places.
  for (int32_t i = (uint16_t)v + 1; i < map.num_vertexes(); i++)
    map.vertexes[i - 1] = map.vertexes[i];
  map.vertexes.pop_back();
  map.max_vertex--;
  for (int32_t l = 0; l < map.num_lines(); l++) {
    if (map.linedefs[l].vertex1 > v) map.linedefs[l].vertex1--;
    if (map.linedefs[l].vertex2 > v) map.linedefs[l].vertex2--;
  }
}

// The cases show the grid step for roundoff 1, 2 and 6 as 8, 16 and 256: 3 goes to 0, 4 goes up to
// 8, -4 goes up to 0, 7 goes to 0, 8 goes to 16, and 128 goes to 256. The grid point 32768 lies
// out of range, so 32767 goes down to 32512.
TEST_F(ClipboardTest, ReAlignRoundsToTheNearestGridPointHalvesUp) {
  struct {
    short roundoff, x, y, nx, ny;
  } cases[] = {
      {0, 3, -5, 3, -5},  // no roundoff: nothing moves
      {1, 3, -5, 0, -8},
      {1, 4, -4, 8, 0},
      {1, 12, 11, 16, 8},
      {2, 7, 8, 0, 16},
      {6, 128, -129, 256, -256},
      {6, 32767, -32768, 32512, -32768},  // the grid point above is out of range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    unmark_all();
    short t = add_thing(c.x, c.y);
    mark_thing(t);
    roundoff = c.roundoff;
    made_changes = 0;
    re_align();
    EXPECT_EQ(map.things[t].x, c.nx);
    EXPECT_EQ(map.things[t].y, c.ny);
    // With roundoff 0 the map is left unchanged and made_changes stays 0.
    EXPECT_EQ(made_changes, c.roundoff != 0);
  }
}

TEST_F(ClipboardTest, ReAlignMovesMarkedVertexesAndKeepsTheOthers) {
  map.vertexes[4] = {61, 67};
  map.vertexes[5] = {3, 60};
  mark_vertex(4);
  roundoff = 1;
  re_align();
  EXPECT_EQ(map.vertexes[4].x, 64);
  EXPECT_EQ(map.vertexes[4].y, 64);
  EXPECT_EQ(map.vertexes[5].x, 3) << "not marked";
  EXPECT_MAP_CONSISTENT();
}

// lone (61, 3) rounds onto v1 at (64, 0), so re_align deletes it through the hook; far (300, 301)
// goes to (304, 304) and takes lone's old number.
TEST_F(ClipboardTest, AVertexSnappedOntoAnotherIsDeletedAndItsMarkRenumbered) {
  short lone = map_vertex(61, 3);  // rounds onto v1 (64, 0)
  short far = map_vertex(300, 301);
  mark_vertex(lone);
  mark_vertex(far);
  std::vector<short> deleted;
  // A static pointer lets the hook, which captures nothing, reach the test's vector.
  static std::vector<short>* seen;
  seen = &deleted;
  realign_delete_vertex_hook = [](int32_t v) {
    seen->push_back(v);
    delete_lone_vertex(v);
  };
  roundoff = 1;
  re_align();
  EXPECT_EQ(deleted, (std::vector<short>{lone}));
  EXPECT_EQ(entries(mvertexes), (numbers{lone}));  // the far one, renumbered
  EXPECT_EQ(map.vertexes[lone].x, 304);
  EXPECT_EQ(map.vertexes[lone].y, 304);
  EXPECT_EQ(map.vertexes[1].x, 64);
  EXPECT_MAP_CONSISTENT();
}

}  // namespace
