// The main loop, the edit mode dispatch, temporary modes and the view keys.
#include "app/mainloop.h"

#include <cstring>

#include "app/demo.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "edit/undo.h"
#include "mapdata/memory.h"

short point_lock = -1;
short grid_follow = 1;
short auto_merge = 1;
short all_mark = 1;
short xor_mark = 1;
short affect_all = 1;
short zoom_on_cursor = 0;
short test_node = 0;

short mode_override = 0;
short points_tempsave = 0, things_tempsave = 0, mode_tempsave = 0;

// ---- temporary modes ------------------------------------------------------------

void save_edit_mode(void) {
  points_tempsave = points;
  things_tempsave = things_on;
  mode_tempsave = edit_mode;
}

void restore_edit_mode(void) {
  if (mode_override == 0) return;
  points = points_tempsave;
  things_on = things_tempsave;
  edit_mode = mode_tempsave;
  mode_override = 0;
  helpbar_override = nullptr;
  alter_tools();
  draw_map();
}

// ---- edit modes -----------------------------------------------------------------------

enum {
  MODES_LOW = MODE_SIDEDEFS + 1,
  MODES_TEST_FIRST = MODE_SEG_TEST,
  MODES_TEST_LAST = MODE_NODE_TEST
};
static mode_handler handlers[MODES_LOW + 3] = {};

static int handler_slot(short mode) {
  if (mode >= 0 && mode < MODES_LOW) return mode;
  if (mode >= MODES_TEST_FIRST && mode <= MODES_TEST_LAST)
    return MODES_LOW + mode - MODES_TEST_FIRST;
  return -1;
}

void set_mode_handler(short mode, mode_handler handler) {
  int slot = handler_slot(mode);
  if (slot >= 0) handlers[slot] = handler;
}

mode_handler get_mode_handler(short mode) {
  int slot = handler_slot(mode);
  return slot >= 0 ? handlers[slot] : nullptr;
}

// The mode the loop last ran, and the settings a refused switch puts back.
static short running_mode = -1;
static short running_points = 0, running_things = 0;

short view_edit(void) {
  for (;;) {
    mouse_check();
    short code = menu_area_check();
    if (code != 0) return code;
    if (blue_check()) continue;
    code = scroll_check();
    if (code != 0) return code;
    if (wheel != 0) return wheel;
    if (keypress != 0) return keypress;
  }
}

short edit_branch(void) {
  mode_handler h = get_mode_handler(edit_mode);
  if (h == nullptr && running_mode != -1 && edit_mode != running_mode) {
    // A mode whose editing is not available: the switch is refused.
    if (mode_override != 0) {
      points = points_tempsave;
      things_on = things_tempsave;
      mode_override = 0;
      helpbar_override = nullptr;
    } else {
      points = running_points;
      things_on = running_things;
    }
    edit_mode = running_mode;
    alter_tools();
    draw_map();
    return CMD_UNAVAILABLE;
  }
  running_mode = edit_mode;
  running_points = points;
  running_things = things_on;
  if (h != nullptr) return h();
  if (handler_slot(edit_mode) < 0) {
    mouse_check();
    return wheel != 0 ? wheel : keypress;
  }
  return view_edit();
}

// ---- the view keys ------------------------------------------------------------------------

static short clamp16(int v) { return (short)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// `at_pointer`: the map point under the pointer stays where it is.
static void zoom_to(short new_scale, bool at_pointer) {
  if (new_scale < 0) new_scale = 0;
  if (new_scale > 7) new_scale = 7;
  if (at_pointer && new_scale != scale) {
    // The map point under the pointer stays under it.
    int mx = xoffset + (mousex - midx) * scalers[scale] / 2;
    int my = yoffset - (mousey - midy) * scalers[scale] / 2;
    xoffset = clamp16(mx - (mousex - midx) * scalers[new_scale] / 2);
    yoffset = clamp16(my + (mousey - midy) * scalers[new_scale] / 2);
  }
  scale = new_scale;
  if (things_on > 0) things_on = scale <= 2 ? 1 : 2;
  if (point_lock == -1) {
    point_size = (short)(4 - scale < 1 ? 1 : 4 - scale);
    points = edit_mode >= MODE_VERTEXES && edit_mode <= MODE_LINE_SPLIT ? point_size : 0;
  }
}

short map_keys(short code) {
  int step = 50 * scalers[scale];
  switch (code) {
    case '+':
    case '=':
      if (scale > 0) zoom_to((short)(scale - 1), zoom_on_cursor != 0);
      break;
    case '-': zoom_to((short)(scale + 1), zoom_on_cursor != 0); break;
    // The wheel zooms at the pointer whatever "Zoom on mouse position" says.
    case KEY_WHEEL_UP: zoom_to((short)(scale - 1), true); break;
    case KEY_WHEEL_DOWN: zoom_to((short)(scale + 1), true); break;
    case CMD_TOOL_ZOOM_IN: zoom_to((short)(scale - 1), false); break;
    case CMD_TOOL_ZOOM_OUT: zoom_to((short)(scale + 1), false); break;
    case KEY_UP: scroll_view(0, step); break;
    case KEY_DOWN: scroll_view(0, -step); break;
    case KEY_LEFT: scroll_view(-step, 0); break;
    case KEY_RIGHT: scroll_view(step, 0); break;
    case KEY_HOME: scroll_view(-step, step); break;
    case KEY_PGUP: scroll_view(step, step); break;
    case KEY_END: scroll_view(-step, -step); break;
    case KEY_PGDN: scroll_view(step, -step); break;
    case 'x':
      mouse_off();
      cross_on = (short)!cross_on;
      change_status(MENU_PREFERENCES, 'x', cross_on ? ITEM_TICKED : ITEM_NORMAL);
      return 1;
    default: return 0;
  }
  draw_map();
  return 1;
}

// ---- the loop ------------------------------------------------------------------------------

// Shows a message window and waits for a click or a key.
static void message_wait(const char* message) {
  window_text(message, 1);
  await_release_on();
  window_wait();
}

// Escape or CMD_DEMO_CANCEL while a demo runs: the demo ends instead of the
// program.
void end_demo_from_loop(short code) {
  if (demo_mode == 1) {
    drop_escape_record();
    demo_label_draw(0);
    end_demo();
    mouse_off();
    erase_text(0, 45, 9);
    message_wait("Demo recording is now off,\nand the demo saved.\n");
  } else {
    demo_label_draw(0);
    end_demo();
    clear_mouse();
    mouse_off();
    erase_text(0, 45, 9);
    message_wait(code == CMD_DEMO_CANCEL
                     ? "Demo playback canceled.  You are back\nin normal control of Brackwen now.\n"
                     : "The demo has ended.  You are back in\nnormal control of Brackwen now.\n");
  }
}

// 1 when the user confirms quitting (always without unsaved changes).
static short quit_confirmed(void) {
  if (!made_changes) return 1;
  window_text(
      "Warning!\t\nYou have made changes to this map.\nPlease confirm that you wish to\nquit "
      "without saving it first.\n\n",
      1);
  set_window_bars();
  short answer = window_check();
  return answer == WINDOW_OK ? 1 : 0;
}

// "Mode unavailable" or "Command unavailable": the next key typed is the
// command instead.
static short unavailable(const char* message) {
  window_text(message, 1);
  await_release_on();
  short saved_cross = cross_on;
  cross_on = 0;
  for (;;) {
    mouse_check();
    if (keypress != 0) break;
  }
  short key = keypress;
  cross_on = saved_cross;
  draw_map();
  return key;
}

// True while a mouse action goes on across passes of the loop: a drag, a
// line being drawn or split, a box being dragged, or a button still held
// from one.  The map's history records no step in the middle of one.
static bool action_under_way(void) {
  switch (edit_mode) {
    case MODE_THING_DRAG:
    case MODE_VERTEX_DRAG:
    case MODE_LINE_DRAW:
    case MODE_LINE_SPLIT:
    case MODE_RECT_DRAG: return true;
    default: return true_button2 != 0;
  }
}

// Between two user actions the map's history takes a checkpoint: an action
// that changed the map becomes a step.
static void checkpoint_between_actions(void) {
  if (!action_under_way()) undo_checkpoint();
}

// The history follows the map while the loop runs.
struct history_on {
  history_on() {
    undo_reset();
    action_end_hook = checkpoint_between_actions;
  }
  ~history_on() { action_end_hook = nullptr; }
};

short main_loop(void) {
  init_commands();
  running_mode = -1;
  history_on history;
  for (;;) {
    checkpoint_between_actions();
    short code = edit_branch();
    map_keys(code);
    short chosen = menu_key_check(code);
    // A menu item opened from the keyboard that is a view key ("Show
    // crosshare") is a view key too.
    if (chosen != code) map_keys(chosen);
    code = chosen;
    for (;;) {
      if (code == '`') {
        if (demo_mode == 1)
          save_demo_msg();
        else if (demo_mode == 2)
          code = show_demo_msg();
      }
      if (demo_mode != 0 && (code == KEY_ESCAPE || code == CMD_DEMO_CANCEL)) {
        end_demo_from_loop(code);
        code = 0;
        break;
      }
      if (code == CMD_DEMO_CANCEL) code = 0;  // a playback already ended elsewhere
      if (code == KEY_ESCAPE) {
        if (quit_confirmed()) return 0;
        draw_map();
        code = 0;
        break;
      }
      if (code == CMD_UNAVAILABLE) {
        code = unavailable("Mode unavailable\n");
        continue;
      }
      if (command_unconnected(code)) {
        code = unavailable("Command unavailable\n");
        continue;
      }
      break;
    }
    short r = dispatch_command(code);
    if (r == ACTION_EXIT_SAVED) return 99;
    // A load or a save is over: the title names what is now edited.
    title_follows_map();
    if (title_hook != nullptr) title_hook();
    if (r == ACTION_REDRAW) draw_map();
    // Code 0: the mode did all itself and may have moved to a drag that
    // goes on while the button is held.
    if (code != 0 && !ignore_button) await_release();
  }
}
