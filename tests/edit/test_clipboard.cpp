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

std::vector<std::string> errors_shown;

struct ClipboardTest : ::testing::Test {
  void SetUp() override {
    map_reset();
    make_lists();
    copy_cb();  // nothing marked: an empty clipboard
    build_rooms();
    xoffset = yoffset = 0;
    scale = 1;  // one map unit a pixel
    roundoff = 0;
    errors_shown.clear();
    error_window_hook = [](const char* message) -> short {
      errors_shown.push_back(message);
      return 0;
    };
  }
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
    crossx = (short)(x - re_x(0));
    crossy = (short)(re_y(0) - y);
    ASSERT_EQ(re_x(crossx), x);
    ASSERT_EQ(re_y(crossy), y);
  }
  static short add_thing(short x, short y) {
    void* p = things;
    EXPECT_EQ(grow_array(&p, t_size, &t_max, sizeof(thing_rec), "Things"), 0);
    things = static_cast<thing_rec*>(p);
    things[t_size] = {x, y, 90, 3001, 7};
    return (short)t_size++;
  }
};

TEST_F(ClipboardTest, NothingMarkedCopiesNothingAndPastesNothing) {
  mark_sector(0);
  ASSERT_EQ(copy_cb(), 0);
  ASSERT_EQ(cb_sec_size, 1);
  unmark_all();
  EXPECT_EQ(copy_cb(), 0);
  EXPECT_EQ(cb_t_size + cb_l_size + cb_s_size + cb_v_size + cb_sec_size, 0);
  EXPECT_MAP_CONSISTENT();  // the empty arrays are freed
  const uint16_t lines = l_size, vertexes = max_vertex;
  cross_at(300, 300);
  EXPECT_EQ(paste_cb(), 0);
  EXPECT_EQ(l_size, lines);
  EXPECT_EQ(max_vertex, vertexes);
  EXPECT_EQ(marked, 0);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(ClipboardTest, APastedSectorIsAnIndependentCopyCentredOnTheCrossHair) {
  mark_sector(0);  // room A: lines 0-3, sidedefs 0, 1, 3, 4, vertexes 0, 1, 4, 5
  ASSERT_EQ(copy_cb(), 0);
  EXPECT_EQ(cb_l_size, 4);
  EXPECT_EQ(cb_s_size, 4);
  EXPECT_EQ(cb_v_size, 4);
  EXPECT_EQ(cb_sec_size, 1);
  EXPECT_MAP_CONSISTENT();
  // The shared line's left side (d2, facing room B) was not marked.
  EXPECT_EQ(cb_linedefs[1].sd2, -1);

  cross_at(500, 300);  // room A's middle (32, 32) lands here
  const std::vector<linedef_rec> old_lines(linedefs, linedefs + l_size);
  const std::vector<vertex_rec> old_vertexes(vertexes, vertexes + max_vertex);
  ASSERT_EQ(paste_cb(), 0);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(l_size, 12);
  EXPECT_EQ(s_size, 13);
  EXPECT_EQ(max_vertex, 12);
  EXPECT_EQ(v_size, 12);
  EXPECT_EQ(sec_size, 3);
  EXPECT_EQ(entries(mlinedefs), (numbers{8, 9, 10, 11}));
  EXPECT_EQ(entries(msidedefs), (numbers{9, 10, 11, 12}));
  EXPECT_EQ(entries(mvertexes), (numbers{8, 9, 10, 11}));
  EXPECT_EQ(entries(msectors), (numbers{2}));
  EXPECT_EQ(marked_count(mthings), 0);
  EXPECT_NE(marked, 0);
  EXPECT_EQ(made_changes, 1);
  // The copies' references lead to the copies; the originals are untouched.
  for (int i = 0; i < 4; i++) {
    const linedef_rec &a = old_lines[(size_t)i], &b = linedefs[8 + i];
    for (auto [from, to] : {std::pair{a.vertex1, b.vertex1}, {a.vertex2, b.vertex2}}) {
      EXPECT_GE(to, 8);
      EXPECT_EQ(vertexes[to].x, old_vertexes[(size_t)from].x + 468) << i;
      EXPECT_EQ(vertexes[to].y, old_vertexes[(size_t)from].y + 268) << i;
    }
    EXPECT_EQ(sidedefs[b.sd1].sector, 2) << "faces the pasted sector";
    EXPECT_EQ(linedefs[i].vertex1, a.vertex1);
  }
  EXPECT_EQ(linedefs[9].sd2, -1);
  for (int v = 0; v < 8; v++) EXPECT_EQ(vertexes[v].x, old_vertexes[(size_t)v].x);
  EXPECT_EQ(sidedefs[1].sector, 0);
}

TEST_F(ClipboardTest, LinesCopiedWithoutTheirSectorPasteSidedefsFacingNone) {
  mark_line(0, 1);
  mark_line(1, 1);
  ASSERT_EQ(copy_cb(), 0);
  EXPECT_EQ(cb_s_size, 3);
  EXPECT_EQ(cb_sec_size, 0);
  cross_at(0, 0);
  ASSERT_EQ(paste_cb(), 0);
  for (int32_t i = 0; i < marked_count(msidedefs); i++)
    EXPECT_EQ(sidedefs[marked_entry(msidedefs, i)].sector, -1);
  EXPECT_EQ(linedefs[9].sd1, 10);
  EXPECT_EQ(linedefs[9].sd2, 11);
  EXPECT_MAP_CONSISTENT();
}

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
    const uint16_t first = t_size;
    mark_thing(add_thing(c.x1, c.y1));
    mark_thing(add_thing(c.x2, c.y2));
    ASSERT_EQ(copy_cb(), 0);
    cross_at(c.crossx, c.crossy);
    ASSERT_EQ(paste_cb(), 0);
    ASSERT_EQ(t_size, first + 4);
    EXPECT_EQ(things[first + 2].x, c.nx1);
    EXPECT_EQ(things[first + 2].y, c.ny1);
    // The group keeps its shape.
    EXPECT_EQ(things[first + 3].x - things[first + 2].x, c.x2 - c.x1);
    EXPECT_EQ(things[first + 3].y - things[first + 2].y, c.y2 - c.y1);
    EXPECT_EQ(things[first + 2].type, 3001);
    EXPECT_EQ(entries(mthings), (numbers{first + 2, first + 3}));
    EXPECT_MAP_CONSISTENT();
  }
}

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
  EXPECT_EQ(sec_size, 4);
  EXPECT_NE(linedefs[8].vertex1, linedefs[12].vertex1);
  EXPECT_EQ(vertexes[linedefs[8].vertex1].x - vertexes[linedefs[12].vertex1].x, 2000);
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
  EXPECT_EQ(cb_l_size, 4);
  EXPECT_EQ(cb_sec_size, 1);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(ClipboardTest, TheClipboardOutlivesTheMapAndPastesIntoAnother) {
  mark_sector(0);
  ASSERT_EQ(copy_cb(), 0);
  map_reset();
  EXPECT_EQ(marked, 0);
  EXPECT_EQ(cb_l_size, 4);
  cross_at(0, 0);
  ASSERT_EQ(paste_cb(), 0);
  EXPECT_EQ(l_size, 4);
  EXPECT_EQ(sec_size, 1);
  EXPECT_EQ(max_vertex, 4);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(ClipboardTest, PastedVertexesReplaceTheNodeBuildersAndDropTheNodes) {
  // Two vertexes of the node builder after the map's own, and some nodes.
  void* p = vertexes;
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(grow_array(&p, v_size, &v_max, sizeof(vertex_rec), "Vertexes"), 0);
    static_cast<vertex_rec*>(p)[v_size++] = {7, 7};
  }
  vertexes = static_cast<vertex_rec*>(p);
  get_mem(&segs, 12 * 3, "Segments");
  seg_size = seg_max = 3;
  mark_line(7, 0);
  ASSERT_EQ(copy_cb(), 0);
  cross_at(0, 0);
  ASSERT_EQ(paste_cb(), 0);
  EXPECT_EQ(max_vertex, 10);
  EXPECT_EQ(v_size, 10);
  EXPECT_EQ(seg_size, 0);
  EXPECT_EQ(segs, nullptr);
  EXPECT_EQ(linedefs[8].vertex1, 8);
  EXPECT_MAP_CONSISTENT();
}

// ---- snapping to the grid ----------------------------------------------------------------

// Deletes vertex v, which no line uses, renumbering the lines above it (what
// vertex editing does for a vertex without lines).
void delete_lone_vertex(short v) {
  for (uint16_t i = (uint16_t)v + 1; i < v_size; i++) vertexes[i - 1] = vertexes[i];
  v_size--;
  max_vertex--;
  for (uint16_t l = 0; l < l_size; l++) {
    if (linedefs[l].vertex1 > v) linedefs[l].vertex1--;
    if (linedefs[l].vertex2 > v) linedefs[l].vertex2--;
  }
}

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
    EXPECT_EQ(things[t].x, c.nx);
    EXPECT_EQ(things[t].y, c.ny);
    EXPECT_EQ(made_changes, c.roundoff != 0);
  }
}

TEST_F(ClipboardTest, ReAlignMovesMarkedVertexesAndKeepsTheOthers) {
  vertexes[4] = {61, 67};
  vertexes[5] = {3, 60};
  mark_vertex(4);
  roundoff = 1;
  re_align();
  EXPECT_EQ(vertexes[4].x, 64);
  EXPECT_EQ(vertexes[4].y, 64);
  EXPECT_EQ(vertexes[5].x, 3) << "not marked";
  EXPECT_MAP_CONSISTENT();
}

TEST_F(ClipboardTest, AVertexSnappedOntoAnotherIsDeletedAndItsMarkRenumbered) {
  short lone = map_vertex(61, 3);  // rounds onto v1 (64, 0)
  short far = map_vertex(300, 301);
  mark_vertex(lone);
  mark_vertex(far);
  std::vector<short> deleted;
  static std::vector<short>* seen;
  seen = &deleted;
  realign_delete_vertex_hook = [](short v) {
    seen->push_back(v);
    delete_lone_vertex(v);
  };
  roundoff = 1;
  re_align();
  EXPECT_EQ(deleted, (std::vector<short>{lone}));
  EXPECT_EQ(entries(mvertexes), (numbers{lone}));  // the far one, renumbered
  EXPECT_EQ(vertexes[lone].x, 304);
  EXPECT_EQ(vertexes[lone].y, 304);
  EXPECT_EQ(vertexes[1].x, 64);
  EXPECT_MAP_CONSISTENT();
}

}  // namespace
