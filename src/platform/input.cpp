// The mouse and keyboard of both back ends: the host pointer followed in
// framebuffer pixels, the buttons, the shift state, the translation of host
// keys into console bytes, and the scripted input of headless runs.
#include <deque>

#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/sdl_video.h"

// ---- pointer and buttons ----------------------------------------------------------

static int pointer_x = 0, pointer_y = 0;  // the host pointer (desktop), in framebuffer pixels
static bool pointer_known = false;        // a pointer event or a warp has told where it is
static int read_x = 0, read_y = 0;        // where the last motion read left the program
static int limit_x0 = 0, limit_y0 = 0, limit_x1 = 32767, limit_y1 = 32767;
static int script_dx = 0, script_dy = 0;  // headless motion not yet read
static int buttons_now = 0;               // buttons held as last seen
static std::deque<int> button_changes;    // states not yet read, oldest first
static int script_shift = 0;

static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

bool host_mouse_reset(void) {
  script_dx = script_dy = 0;
  button_changes.clear();
  return true;
}

void host_mouse_limits(int min_x, int min_y, int max_x, int max_y) {
  limit_x0 = min_x;
  limit_y0 = min_y;
  limit_x1 = max_x;
  limit_y1 = max_y;
}

void host_mouse_motion(int* dx, int* dy) {
  if (host_headless()) {
    *dx = script_dx;
    *dy = script_dy;
    script_dx = script_dy = 0;
    return;
  }
  // Until the host pointer has been seen over the window, it has not moved.
  if (!pointer_known) {
    *dx = *dy = 0;
    return;
  }
  int x = clamp(pointer_x, limit_x0, limit_x1), y = clamp(pointer_y, limit_y0, limit_y1);
  *dx = x - read_x;
  *dy = y - read_y;
  read_x = x;
  read_y = y;
}

void host_mouse_moved(int x, int y) {
  read_x = x;
  read_y = y;
  if (host_headless()) return;
  if (sdl_video_warp(x, y)) {
    pointer_x = x;
    pointer_y = y;
    pointer_known = true;
  }
}

void input_program_pointer(int* x, int* y) {
  *x = read_x;
  *y = read_y;
}

int host_mouse_buttons(void) {
  if (!button_changes.empty()) {
    buttons_now = button_changes.front();
    button_changes.pop_front();
  }
  return buttons_now;
}

void input_note_pointer(int x, int y) {
  pointer_x = x;
  pointer_y = y;
  pointer_known = true;
}

void input_note_buttons(int buttons) {
  // Only the states a read has not yet seen are kept: a click between two
  // reads is one state held and one released.
  int last = button_changes.empty() ? buttons_now : button_changes.back();
  if (buttons != last) button_changes.push_back(buttons);
}

int host_shift_state(void) { return host_headless() ? script_shift : sdl_video_shift_state(); }

// ---- keys ---------------------------------------------------------------------------

int host_translate_key(int key, int mods, int out[2]) {
  bool shift = (mods & HM_SHIFT) != 0, ctrl = (mods & HM_CTRL) != 0, alt = (mods & HM_ALT) != 0;
  auto plain = [&](int c) {
    out[0] = c;
    return 1;
  };
  auto extended = [&](short code) {
    out[0] = 0;
    out[1] = scan_code(code);
    return 2;
  };
  switch (key) {
    case HK_ENTER: return plain(KEY_ENTER);
    case HK_ESCAPE: return plain(KEY_ESCAPE);
    case HK_BACKSPACE: return plain(KEY_BACKSPACE);
    case HK_TAB: return shift ? extended(KEY_SHIFT_TAB) : plain(KEY_TAB);
    default: break;
  }
  // The keypad's minus and plus type their characters; with Alt they are
  // keys of their own.
  if (key == HK_PAD_MINUS || key == HK_PAD_PLUS) {
    if (!alt) return 0;
    return extended(key == HK_PAD_MINUS ? KEY_ALT_PAD_MINUS : KEY_ALT_PAD_PLUS);
  }
  if (key >= HK_F1 && key < HK_F1 + 12) {
    int n = key - HK_F1;  // 0 .. 11
    if (n < 10) {
      if (alt) return extended((short)(KEY_ALT_F1 + n));
      if (ctrl) return extended((short)(KEY_CTRL_F1 + n));
      if (shift) return extended((short)(KEY_SHIFT_F1 + n));
      return extended((short)(KEY_F1 + n));
    }
    bool f12 = n == 11;
    if (alt) return extended(f12 ? KEY_ALT_F12 : KEY_ALT_F11);
    if (ctrl) return extended(f12 ? KEY_CTRL_F12 : KEY_CTRL_F11);
    if (shift) return extended(f12 ? KEY_SHIFT_F12 : KEY_SHIFT_F11);
    return extended(f12 ? KEY_F12 : KEY_F11);
  }
  static const struct {
    int key;
    short plain, ctrl, alt;
  } cursor_keys[] = {
      {HK_HOME, KEY_HOME, KEY_CTRL_HOME, KEY_ALT_HOME},
      {HK_UP, KEY_UP, KEY_CTRL_UP, KEY_ALT_UP},
      {HK_PGUP, KEY_PGUP, KEY_CTRL_PGUP, KEY_ALT_PGUP},
      {HK_LEFT, KEY_LEFT, KEY_CTRL_LEFT, KEY_ALT_LEFT},
      {HK_RIGHT, KEY_RIGHT, KEY_CTRL_RIGHT, KEY_ALT_RIGHT},
      {HK_END, KEY_END, KEY_CTRL_END, KEY_ALT_END},
      {HK_DOWN, KEY_DOWN, KEY_CTRL_DOWN, KEY_ALT_DOWN},
      {HK_PGDN, KEY_PGDN, KEY_CTRL_PGDN, KEY_ALT_PGDN},
      {HK_INSERT, KEY_INSERT, KEY_CTRL_INSERT, KEY_ALT_INSERT},
      {HK_DELETE, KEY_DELETE, KEY_CTRL_DELETE, KEY_ALT_DELETE},
  };
  for (const auto& c : cursor_keys)
    if (c.key == key) return extended(alt ? c.alt : ctrl ? c.ctrl : c.plain);
  if (alt) {
    static const struct {
      char letter;
      short code;
    } alt_letters[] = {
        {'q', KEY_ALT_Q}, {'w', KEY_ALT_W}, {'e', KEY_ALT_E}, {'r', KEY_ALT_R}, {'t', KEY_ALT_T},
        {'y', KEY_ALT_Y}, {'u', KEY_ALT_U}, {'i', KEY_ALT_I}, {'o', KEY_ALT_O}, {'p', KEY_ALT_P},
        {'a', KEY_ALT_A}, {'s', KEY_ALT_S}, {'d', KEY_ALT_D}, {'f', KEY_ALT_F}, {'g', KEY_ALT_G},
        {'h', KEY_ALT_H}, {'j', KEY_ALT_J}, {'k', KEY_ALT_K}, {'l', KEY_ALT_L}, {'z', KEY_ALT_Z},
        {'x', KEY_ALT_X}, {'c', KEY_ALT_C}, {'v', KEY_ALT_V}, {'b', KEY_ALT_B}, {'n', KEY_ALT_N},
        {'m', KEY_ALT_M},
    };
    for (const auto& l : alt_letters)
      if (l.letter == key) return extended(l.code);
    if (key >= '1' && key <= '9') return extended((short)(KEY_ALT_1 + key - '1'));
    if (key == '0') return extended(KEY_ALT_0);
    if (key == '-') return extended(KEY_ALT_MINUS);
    if (key == '=') return extended(KEY_ALT_EQUALS);
    return 0;
  }
  if (ctrl && key >= 'a' && key <= 'z') return plain(key - 'a' + 1);
  return 0;
}

void host_wheel(int notches) {
  short code = notches > 0 ? KEY_WHEEL_UP : KEY_WHEEL_DOWN;
  for (int n = notches > 0 ? notches : -notches; n > 0; n--) {
    host_push_key(0);
    host_push_key(scan_code(code));
  }
}

// ---- scripted input ---------------------------------------------------------------------

enum { STEP_IDLE, STEP_MOTION, STEP_BUTTONS, STEP_KEY, STEP_SHIFT, STEP_WHEEL };
struct script_step {
  int kind, a, b;
};
static std::deque<script_step> script;

void host_script_idle(void) { script.push_back({STEP_IDLE, 0, 0}); }
void host_script_motion(int dx, int dy) { script.push_back({STEP_MOTION, dx, dy}); }
void host_script_buttons(int buttons) { script.push_back({STEP_BUTTONS, buttons, 0}); }
void host_script_key(int code) { script.push_back({STEP_KEY, code, 0}); }
void host_script_shift(int bits) { script.push_back({STEP_SHIFT, bits, 0}); }
void host_script_wheel(int notches) { script.push_back({STEP_WHEEL, notches, 0}); }

void host_script_clear(void) {
  script.clear();
  while (host_key_waiting()) host_read_key();
  script_dx = script_dy = 0;
  button_changes.clear();
  buttons_now = 0;
  script_shift = 0;
}

bool host_input_left(void) {
  if (!host_headless()) return true;
  return !script.empty() || host_key_waiting();
}

// Applies the next queued step (headless input polls).
void input_script_step(void) {
  if (script.empty()) return;
  script_step s = script.front();
  script.pop_front();
  switch (s.kind) {
    case STEP_MOTION:
      script_dx += s.a;
      script_dy += s.b;
      break;
    case STEP_BUTTONS: input_note_buttons(s.a & 7); break;
    case STEP_KEY:
      if (s.a >= KEY_EXTENDED) {
        host_push_key(0);
        host_push_key(scan_code((short)s.a));
      } else {
        host_push_key(s.a);
      }
      break;
    case STEP_SHIFT: script_shift = s.a; break;
    case STEP_WHEEL: host_wheel(s.a); break;
    default: break;
  }
}
