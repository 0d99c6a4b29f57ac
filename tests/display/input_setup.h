// Shared set-up of the input and window tests: a 640x480 headless screen
// with the editor's own shapes, the mouse initialised, scripted input, and
// the end of the script turned into an exception so a test can never hang.
#ifndef BRACKWEN_INPUT_SETUP_H
#define BRACKWEN_INPUT_SETUP_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "app/config.h"
#include "app/datafiles.h"
#include "app/demo.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "support/screen_fixtures.h"
#include "support/support.h"

struct input_ended {};
inline void throw_input_ended(void) { throw input_ended{}; }

inline std::string data_dir(void) {
  std::string exe = BRACKWEN_EXE;
  return exe.substr(0, exe.rfind('/') + 1);
}

struct InputTest : ::testing::Test {
  scratch_dir d;
  std::string saved_path, saved_cwd;
  void SetUp() override {
    saved_path = path;
    saved_cwd = host_getcwd();
    path = data_dir();
    testing::internal::CaptureStdout();
    load_shapes();
    testing::internal::GetCapturedStdout();
    path = d.dir + "/";
    host_chdir(d.dir);
    fixture_open_screen(640, 480);
    fixture_clear_map();
    reset_settings(nullptr);
    scale = 1;  // 1 pixel per map unit
    roundoff = 0;
    xoffset = yoffset = 0;
    things_on = 0;
    old_cross = 0;
    demo_mode = 0;
    multi_edit = 0;
    helpbar = nullptr;
    for (short& v : blue) v = -1;
    host_script_clear();
    input_ended_hook = throw_input_ended;
    init_mouse();
    mouse = 0;
    true_button2 = true_button = ignore_button = button_lock = button_status = keypress = 0;
    cursor_shape = -1;
    scrollable = 1;
    last_bioskey = 0;
    override_keycheck = 0;
    made_changes = 0;
  }
  void TearDown() override {
    host_script_clear();
    if (saved != nullptr) free_mem(&saved, "window background");
    input_ended_hook = nullptr;
    error_window_hook = nullptr;
    trace_line_hook = nullptr;
    trace_print_hook = nullptr;
    trace_wait_hook = nullptr;
    fixture_clear_map();
    fixture_close_screen();
    host_chdir(saved_cwd);
    path = saved_path;
  }
  static int px(int x, int y) { return fixture_pixel(x, y); }
  static void clear_screen(int colour = 0) {
    memset(gr_pixels, colour, (size_t)gr_width * gr_height);
  }
  // Keys typed: each character a key, "\r" Enter, "\b" Backspace, "\x1b" Escape.
  static void type(const std::string& keys) {
    for (char c : keys) host_script_key((unsigned char)c);
  }
  // A click of `buttons` at (x, y): the pointer is put there, then a poll
  // with nothing new, the press and the release.
  static void click_at(short x, short y, int buttons = MB_LEFT) {
    mousex = x;
    mousey = y;
    host_script_idle();
    host_script_buttons(buttons);
    host_script_buttons(0);
  }
};

#endif
