// The preview in the editor: "#" opens it at the cross-hair, the mouse turns,
// moves and zooms it, Escape gives the map back as it was, and a demo of it
// plays back to the same picture.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/loop_setup.h"
#include "preview3d/threed.h"
#include "support/demobuild.h"
#include "support/wadbuild.h"

namespace {

struct PreviewLoop : LoopTest {
  short start_x = 0, start_y = 0;
  void SetUp() override {
    LoopTest::SetUp();
    start_x = mousex;
    start_y = mousey;
    middles();
    preview_defaults();
  }
  void TearDown() override {
    free_panels();
    cross_on = 1;
    end_demo();
    LoopTest::TearDown();
  }
  // The room's walls get a middle texture: four panels.
  static void middles() {
    for (int32_t i = 0; i < map.num_sides(); i++) set_texture(map.sidedefs[i].middle, "STARTAN3");
  }
  static void preview_defaults() {
    z_offset = 0;
    render_mode = 0;
    solid = 1;
    display_origin = 0;
    left_func = CONTROL_ROTATE;
    right_func = CONTROL_ZOOM;
    mid_func = CONTROL_POSITION;
  }
  // A drag with `buttons`: `steps` moves of (dx, dy).
  void drag(int buttons, int dx, int dy, int steps) {
    host_script_buttons(buttons);
    for (int i = 0; i < steps; i++) move_to(script_x + dx, script_y + dy);
    host_script_buttons(0);
  }
  static int count(int c, int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y <= b; y++)
      for (int x = l; x <= r; x++) n += px(x, y) == c;
    return n;
  }
  static std::string screen() {
    return std::string((const char*)gr_pixels, (size_t)gr_width * gr_height);
  }
};

struct view_state {
  double theta, phi;
  float x, y, z;
  int32_t zoom;
  short mode, filled;
  bool operator==(const view_state&) const = default;
};
view_state state_now() {
  return {theta, phi, x_offset, y_offset, z_offset, scale3d, render_mode, solid};
}

TEST_F(PreviewLoop, TheMouseTurnsMovesAndZooms) {
  keys({'#'});
  host_script_idle();
  drag(MB_LEFT, 15, 0, 2);    // rotate: theta -= 30/150
  drag(MB_LEFT, 0, 10, 1);    //         phi += 10/150
  drag(MB_RIGHT, 7, 0, 2);    // zoom: +14 steps
  drag(MB_MIDDLE, 0, -6, 1);  // position: up the screen
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);  // the input ends inside the preview
  EXPECT_NEAR(theta, -M_PI / 2 - 30 / 150.0, 1e-12);
  EXPECT_NEAR(phi, -M_PI / 4 + 10 / 150.0, 1e-12);
  EXPECT_EQ(scale3d, start_zoom(scale) + 14);
  EXPECT_LT(z_offset, 0);  // a drag up the screen moves the origin down it
  // The wire frame and the control bar: its background, its border lines,
  // and under "Zoom" the value 1000 + the zoom step.
  EXPECT_GT(count(255, 0, 42, 639, 479), 200);
  EXPECT_GT(count(236, 0, 1, 639, 40), 20000);
  EXPECT_EQ(px(5, 0), 144);
  EXPECT_EQ(px(5, 41), 221);
  char value[16];
  snprintf(value, sizeof value, "%d", (int)(scale3d + 1000));
  int w = 8 * (int)strlen(value), x0 = 639 * 5 / 6 - w / 2;
  for (int c = 0; value[c]; c++) {
    const uint8_t* g = gr_glyph((unsigned char)value[c]);
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++)
        EXPECT_EQ(px(x0 + 8 * c + col, 30 + row) == 254, ((g[row] << col) & 0x80) != 0);
  }
}

TEST_F(PreviewLoop, TheViewMenuOpensIt) {
  EXPECT_EQ(item_state(MENU_VIEW, '#'), ITEM_NORMAL);
  keys({KEY_ALT_V, KEY_UP, KEY_ENTER});  // the last item, "-*3D preview>Shift-3"
  for (int i = 0; i < 3; i++) host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(panelNum, 4);
  EXPECT_GT(count(236, 0, 1, 639, 40), 20000);
}

TEST_F(PreviewLoop, AControlGoesToTheButtonPressedOnIt) {
  keys({'#'});
  host_script_idle();
  // Left on "Zoom": the left button zooms, the right one (which zoomed)
  // rotates.
  move_to(639 * 5 / 6 + 20, 20);
  host_script_buttons(MB_LEFT);
  host_script_motion(-3, 0);  // held on: ignored until let go
  host_script_buttons(0);
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(left_func, CONTROL_ZOOM);
  EXPECT_EQ(right_func, CONTROL_ROTATE);
  EXPECT_EQ(mid_func, CONTROL_POSITION);
  EXPECT_EQ(scale3d, start_zoom(scale));
}

TEST_F(PreviewLoop, EscapeGivesTheMapBackAsItWas) {
  host_script_idle();
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  std::string before = screen();
  short xo = xoffset, yo = yoffset, sc = scale;

  reset();
  middles();
  mousex = start_x;
  mousey = start_y;
  keys({'#'});
  drag(MB_LEFT, 12, 4, 3);
  keys({'s', 'o'});
  drag(MB_MIDDLE, -5, 5, 3);
  keys({'h', KEY_ESCAPE});
  move_to(start_x, start_y);
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(cross_on, 1);
  EXPECT_EQ(panelNum, 0);
  EXPECT_EQ(xoffset, xo);
  EXPECT_EQ(yoffset, yo);
  EXPECT_EQ(scale, sc);
  EXPECT_TRUE(screen() == before);
}

// A demo recorded while using the preview: played back, it leaves the
// preview in the same state, whose picture is the one seen while recording.
TEST_F(PreviewLoop, ARecordingPlaysBackToTheSamePicture) {
  std::string file = d.file("preview.rec");
  set_mem_string(&demo_file, file.c_str(), "Demo path");
  open_demo(1);
  demo_setup(2);
  keys({'#'});
  host_script_idle();
  drag(MB_LEFT, 9, -3, 4);
  keys({'s'});
  drag(MB_MIDDLE, 4, 6, 3);
  drag(MB_RIGHT, -5, 0, 2);
  for (int i = 0; i < 20; i++) host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  const std::string seen = screen();
  const view_state recorded = state_now();
  const short px_end = mousex, py_end = mousey;
  EXPECT_EQ(recorded.mode, 1);
  end_demo();

  // The same demo played back from the same start.
  reset();
  middles();
  preview_defaults();
  mousex = start_x;
  mousey = start_y;
  set_mem_string(&demo_file, file.c_str(), "Demo path");
  open_demo(2);
  demo_setup(2);
  EXPECT_EQ(run_loop(), -2);  // the demo's end closes the preview, its message waits
  EXPECT_EQ(demo_mode, 0);
  EXPECT_TRUE(state_now() == recorded);

  // The played-back state draws the picture seen while recording, outside
  // the control bar, the pointer and the blinking "Recording" label.
  build_panels();
  Set3D();
  render_solid();
  int differ = 0, compared = 0;
  for (int y = 42; y < gr_height; y++)
    for (int x = 0; x < gr_width; x++) {
      if (x >= px_end - 1 && x <= px_end + 9 && y >= py_end - 1 && y <= py_end + 15) continue;
      if (x < 80 && y >= 44 && y <= 53) continue;
      compared++;
      differ += seen[(size_t)y * gr_width + x] != (char)gr_pixels[(size_t)y * gr_width + x];
    }
  EXPECT_EQ(differ, 0) << "of " << compared;
  EXPECT_GT(std::count(seen.begin(), seen.end(), (char)252), 100);
}

// The demo viewer's Escape inside the preview cancels the playback as
// anywhere else: the preview closes and the cancel message shows.
TEST_F(PreviewLoop, EscapeDuringAPlaybackCancelsIt) {
  demo_script s;
  s.key('#').idle(300);
  std::string name = d.file("cancel.rec");
  s.write(name);
  set_mem_string(&demo_file, name.c_str(), "Demo path");
  open_demo(2);
  demo_setup(2);
  for (int i = 0; i < 20; i++) host_script_idle();
  keys({KEY_ESCAPE});
  EXPECT_EQ(run_loop(), -2);  // the message waits for a key
  EXPECT_EQ(demo_mode, 0);
  EXPECT_EQ(panelNum, 0);
  EXPECT_GT(count(86, 0, 42, 639, 466), 100);  // the message window's frame
}

// The built program: a preview opened and used in a demo, then left with
// Escape, leaves the same screen as a demo that never opened it.
TEST(PreviewProgram, EscapeReturnsToTheSameScreen) {
  auto run = [](bool preview) {
    scratch_dir d;
    test_iwad iwad;
    iwad.build().write(d.file("doom.wad"));
    demo_script s;
    s.move_to(300, 250).idle(3);
    if (preview) {
      s.key('#').idle(2);
      s.press(DEMO_LEFT).move(20, 5).move(20, 5).release(DEMO_LEFT);
      s.key('s').press(DEMO_MIDDLE).move(-10, 10).release(DEMO_MIDDLE);
      s.press(DEMO_RIGHT).move(15, 0).release(DEMO_RIGHT).key('h').key('o').idle(3);
      s.key(KEY_ESCAPE).idle(2).move_to(300, 250).idle(3);
    }
    run_result r = run_demo(s, d.dir, {"-i", "doom.wad"});
    EXPECT_EQ(r.status, 0) << r.err;
    return read_screenshot(d.file("shot.tga"));
  };
  screenshot plain = run(false), used = run(true);
  ASSERT_TRUE(plain.valid() && used.valid());
  EXPECT_TRUE(plain.pixels == used.pixels);
}

}  // namespace
