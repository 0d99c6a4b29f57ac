// Shared set-up of the main loop tests: the input tests' headless screen
// and scripted input, with the menus and tool bar laid out, a small room on
// the map, and the loop's settings at their initial values.
#ifndef BRACKWEN_LOOP_SETUP_H
#define BRACKWEN_LOOP_SETUP_H

#include "app/config.h"
#include "app/demo.h"
#include "app/mainloop.h"
#include "display/input_setup.h"
#include "display/menus.h"

struct LoopTest : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    reset();
  }
  // The room and the settings again, for a test that runs several loops.
  void reset() {
    host_script_clear();
    end_demo();
    fixture_clear_map();
    short a = fixture_vertex(-100, -100), b2 = fixture_vertex(100, -100);
    short c = fixture_vertex(100, 100), e = fixture_vertex(-100, 100);
    short s = fixture_sector(0, 128);
    short sd[4];
    for (short& v : sd) v = fixture_sidedef(s);
    fixture_line(a, b2, sd[0], -1);
    fixture_line(b2, c, sd[1], -1);
    fixture_line(c, e, sd[2], -1);
    fixture_line(e, a, sd[3], -1);
    reset_settings(nullptr);
    things_on = 1;
    points = 0;
    point_size = 1;
    point_lock = -1;
    roundoff = 2;
    grid_size = 2;
    grid_follow = 1;
    knob_scale = 32;
    line_size = 1;
    color_scheme = 0;
    zoom_on_cursor = 0;
    mode_override = 0;
    helpbar_override = nullptr;
    testmode = 0;
    bypass_sw = 1;
    grey = 128;
    change_status(MENU_PREFERENCES, 'g', ITEM_NORMAL);
    change_status(MENU_PREFERENCES, 'x', ITEM_TICKED);
    draw_bars_hook = draw_bars;
    alter_tools();
    calc_menu_sizes();
    draw_map();
    script_x = mousex;
    script_y = mousey;
  }
  void TearDown() override {
    end_demo();
    draw_bars_hook = nullptr;
    for (short m = MODE_THINGS; m <= MODE_SIDEDEFS; m++) set_mode_handler(m, nullptr);
    InputTest::TearDown();
  }
  // Keys, one poll each, then the end of the input.
  static void keys(std::initializer_list<int> codes) {
    for (int k : codes) host_script_key(k);
  }
  // Runs the loop until it returns (its status) or the input ends (-2).
  static int run_loop() {
    // A run ended by the end of the input leaves the input state as it was
    // at that moment.
    override_keycheck = 0;
    scrollable = 1;
    try {
      return main_loop();
    } catch (const input_ended&) { return -2; }
  }
  // Scripted pointer moves and clicks, from where the previous script step
  // left the pointer.
  int script_x = 0, script_y = 0;
  void move_to(int x, int y) {
    host_script_motion(x - script_x, y - script_y);
    script_x = x;
    script_y = y;
  }
  void click(int x, int y, int buttons = MB_LEFT) {
    move_to(x, y);
    host_script_buttons(buttons);
    host_script_buttons(0);
  }
};

#endif
