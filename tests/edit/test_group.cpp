// The marked group on a headless screen: the six flash steps, the marked
// things' boxes, and dragging the group with scripted mouse input.
#include "display/input_setup.h"
#include "edit/rooms_fixture.h"
#include "edit/template.h"
#include "platform/codes.h"
#include "support/consistency.h"

#include <vector>

namespace {

struct Group : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    map_reset();
    make_lists();
    build_rooms();
    xoffset = yoffset = 0;
    color_num = 0;
    draw_map();
  }
  void TearDown() override {
    box_local_thing_hook = nullptr;
    map_reset();
    InputTest::TearDown();
  }
  static short sx(int x) { return screen_x(x); }
  static short sy(int y) { return screen_y(y); }
  // Copies the screen rows from MAP_TOP down to 13 rows above the bottom of the 640x480 screen, so
  // before-and-after comparisons look only at that band.
  static std::vector<uint8_t> map_area() {
    return std::vector<uint8_t>(gr_pixels + MAP_TOP * 640, gr_pixels + (480 - 13) * 640);
  }
  // Snapshot of the num_vertexes vertexes in use, taken before a drag so each vertex's move can be
  // checked against its old position.
  static std::vector<vertex_rec> all_vertexes() {
    return std::vector<vertex_rec>(map.vertexes.begin(), map.vertexes.begin() + map.num_vertexes());
  }
};

TEST_F(Group, FlashStepsCycleThroughSixColourPairs) {
  points = point_size = 2;
  draw_map();
  mark_line(0, 0);  // from v0 (0, 0) to v1 (64, 0)
  mark_mask = MASK_LINES | MASK_VERTEXES;
  const struct {
    short line, vertex;
  } steps[] = {{230, 229}, {229, 230}, {228, 231}, {229, 230}, {230, 229}, {231, 228}};
  for (const auto& s : steps) {
    plot_marked(-1);
    EXPECT_EQ(px(sx(32), sy(0)), s.line) << "the middle of the line";
    EXPECT_EQ(px(sx(0), sy(0)), s.vertex) << "the middle of a vertex";
    // With point_size 2, the pixel two up and two left of the vertex centre is the square's black
    // corner, not the flashing colour.
    EXPECT_EQ(px(sx(0) - 2, sy(0) - 2), 0) << "the corner of the vertex's black square";
    EXPECT_EQ(px(sx(32), sy(64)), 255) << "line 2, not marked, as drawn";
  }
  EXPECT_EQ(color_num, 0) << "back at the first step";
  // A colour other than -1 draws every marked object in that colour instead of the next flash
  // step.
  plot_marked(255);
  EXPECT_EQ(px(sx(32), sy(0)), 255) << "the line's own colour again";
  EXPECT_EQ(px(sx(0), sy(0)), 255) << "a vertex dot's own colour";
}

TEST_F(Group, MarksOfKindsOutsideTheMaskAreNotDrawn) {
  points = point_size = 2;
  draw_map();
  const std::vector<uint8_t> before = map_area();
  // The sector's marks exist but the mask names only things, so nothing on screen may change.
  mark_sector(0);
  mark_mask = MASK_THINGS;
  plot_marked(-1);
  EXPECT_EQ(map_area(), before);
  points = 0;  // vertexes not shown: their marks are not drawn either
  mark_mask = MASK_VERTEXES;
  plot_marked(-1);
  EXPECT_EQ(map_area(), before);
}

TEST_F(Group, ThingBoxesChangeColourAndGoAway) {
  // Thing mode's box: a square of 8 pixels around the thing.
  box_local_thing_hook = [](int32_t i) {
    gr_rectangle(lthingx[i] - 8, lthingy[i] - 8, lthingx[i] + 8, lthingy[i] + 8);
  };
  things_on = 1;
  short t = fixture_thing(200, 200, 1, 0, 7);
  fixture_thing(-200, 100, 1, 0, 7);
  draw_map();
  ASSERT_EQ(lthing_count, 2);
  const std::vector<uint8_t> before = map_area();
  const int corner_x = sx(200) - 8, corner_y = sy(200) - 8;
  ASSERT_EQ(px(corner_x, corner_y), 0);
  mark_thing(t);
  mark_mask = MASK_THINGS;
  plot_marked(-1);
  EXPECT_EQ(px(corner_x, corner_y), 230);
  plot_marked(-1);
  EXPECT_EQ(px(corner_x, corner_y), 229) << "the old box went, the new one came";
  // Zero erases the boxes and resets old_mark_color to 0.
  plot_marked(0);
  EXPECT_EQ(map_area(), before) << "plot_marked(0) removes the boxes";
  EXPECT_EQ(old_mark_color, 0);
  // Toggling a marked thing off removes its box.
  plot_marked(143);
  EXPECT_EQ(px(corner_x, corner_y), 143);
  // Toggling the only marked thing returns 0 and must erase its box as well as its mark.
  EXPECT_EQ(toggle_thing(0), 0);
  EXPECT_EQ(map_area(), before);
  EXPECT_EQ(marked_count(mthings), 0);
}

// ---- dragging the group -------------------------------------------------------------------

TEST_F(Group, ADraggedGroupKeepsItsShape) {
  mark_sector(0);  // room A's vertexes 0, 1, 4, 5
  short t = fixture_thing(20, 20, 1, 0, 7);
  mark_thing(t);
  const std::vector<vertex_rec> before = all_vertexes();
  mousex = sx(30);
  mousey = sy(30);
  // Pressing at map (30, 30) with one mouse_check starts the drag; the two motions add up to (24,
  // 10), so the thing at (20, 20) ends at (44, 30) and vertexes 0, 1, 4 and 5 each gain (24, 10).
  host_script_buttons(MB_LEFT);  // Add
  mouse_check();
  host_script_motion(20, -10);  // 20 units east, 10 north
  host_script_motion(4, 0);
  host_script_buttons(0);
  // Releasing the button places the group, and move_marked reports 1.
  EXPECT_EQ(move_marked(), 1);
  for (int v = 0; v < 8; v++) {
    bool moved = v == 0 || v == 1 || v == 4 || v == 5;
    EXPECT_EQ(map.vertexes[v].x, before[(size_t)v].x + (moved ? 24 : 0)) << v;
    EXPECT_EQ(map.vertexes[v].y, before[(size_t)v].y + (moved ? 10 : 0)) << v;
  }
  EXPECT_EQ(map.things[t].x, 44);
  EXPECT_EQ(map.things[t].y, 30);
  EXPECT_EQ(made_changes, 1);
  EXPECT_EQ(lines_changed, 1);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(Group, TheDeleteButtonPutsTheGroupBack) {
  mark_sector(1);
  const std::vector<vertex_rec> before = all_vertexes();
  mousex = sx(100);
  mousey = sy(30);
  host_script_buttons(MB_LEFT);
  mouse_check();
  host_script_motion(-50, 40);
  host_script_motion(-10, 0);
  // Adding the right button mid-drag cancels: move_marked returns 0 and every vertex is back where
  // the snapshot had it.
  host_script_buttons(MB_LEFT | MB_RIGHT);  // Delete while Add is held
  EXPECT_EQ(move_marked(), 0);
  for (int v = 0; v < 8; v++) {
    EXPECT_EQ(map.vertexes[v].x, before[(size_t)v].x) << v;
    EXPECT_EQ(map.vertexes[v].y, before[(size_t)v].y) << v;
  }
  EXPECT_EQ(made_changes, 0);
  EXPECT_EQ(ignore_button, MB_LEFT | MB_RIGHT) << "ignored until released";
  EXPECT_MAP_CONSISTENT();
}

TEST_F(Group, ALockedDragEndsWithAClickOrGoesBackWithDelete) {
  mark_sector(0);
  const std::vector<vertex_rec> before = all_vertexes();
  struct {
    const char* name;
    int buttons;  // the press that ends the lock
    short result;
    int dx;
  } cases[] = {{"a click places", MB_LEFT, 1, 16}, {"Delete puts back", MB_RIGHT, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The vertexes are restored before each case because the first case moves vertex 0 by 16.
    for (int v = 0; v < 8; v++) map.vertexes[v] = before[(size_t)v];
    host_script_clear();
    // Cleared so that buttons left ignored by an earlier case cannot swallow this case's press.
    ignore_button = 0;
    mousex = sx(30);
    mousey = sy(30);
    host_script_idle();
    mouse_check();  // the mode's poll: the cross-hair on the pointer
    // Locking Add lets the group follow the pointer with no button held, until the press in the
    // case ends the lock; vertex 2 is outside sector 0 and never moves.
    lock_button(FN_ADD);
    host_script_motion(16, 0);
    host_script_buttons(c.buttons);
    EXPECT_EQ(move_marked(), c.result);
    EXPECT_EQ(map.vertexes[0].x, before[0].x + c.dx);
    EXPECT_EQ(map.vertexes[2].x, before[2].x);
    EXPECT_EQ(button_lock, 0);
  }
}

}  // namespace
