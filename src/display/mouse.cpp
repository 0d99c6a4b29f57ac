// The pointer, the cross-hair and the input poll.
#include "display/mouse.h"

#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/datafiles.h"
#include "app/demo.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/windows.h"
#include "geometry/linemath.h"
#include "mapdata/misc.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/raster.h"

short mousex = 0, mousey = 0;
short mouse_maxx = 0, mouse_maxy = 0;
short mousedx = 0, mousedy = 0;
short true_button2 = 0, true_button = 0, ignore_button = 0;
short button_lock = 0, button_status = 0, keypress = 0;
short wheel = 0;
void (*title_hook)(void) = nullptr;
void (*action_end_hook)(void) = nullptr;
// A key or a press was read and its action may not be complete yet.
static bool input_under_way = false;
short cursor_shape = -1;
short scrollable = 1;
short old_cross = 0;
short crossx = 0, crossy = 0;
short holdx = 0, holdy = 0, last_bioskey = 0;
short mouse = 0;
short override_keycheck = 0;

// The press under way: when it began, and whether the pointer was then in
// a scroll strip.
static short press_time = 0;
static bool press_in_strip = false;
// Longer than this (hundredths) a press is no click: as the line tool's.
enum { CLICK_HUNDREDTHS = 40 };

const short arrow_keys[8] = {KEY_HOME, KEY_UP,   KEY_PGUP, KEY_RIGHT,
                             KEY_PGDN, KEY_DOWN, KEY_END,  KEY_LEFT};

void (*input_ended_hook)(void) = nullptr;

// Image blocks of the pointer: the background under it and the composed
// pointer.  The pictures are expected to fit 252 pixels; larger ones are
// cut to 64 x 64.
enum { BOX_MAX = 64 };
static uint8_t mouse_save[4 + BOX_MAX * BOX_MAX];
static uint8_t mouse_after[4 + BOX_MAX * BOX_MAX];
static uint8_t cross_save[4 + 25];
static int box_x = 0, box_y = 0, box_w = 0, box_h = 0;  // the drawn pointer's box

// The cross-hair as drawn: 0 none, 1 the small cross, 2 the two lines.
static int cross_drawn = 0;
static int cross_x = 0, cross_y = 0;
static int hline_left = 0, hline_right = 0, vline_top = 0, vline_bottom = 0;

// The small cross, 0 transparent.
static const uint8_t crosshare[25] = {
    0,  129, 80,  129, 0,  129, 129, 80, 129, 129, 80,  80, 50,
    80, 80,  129, 129, 80, 129, 129, 0,  129, 80,  129, 0,
};

static int block_w(const uint8_t* b) { return (b[0] | (b[1] << 8)) + 1; }
static int block_h(const uint8_t* b) { return (b[2] | (b[3] << 8)) + 1; }

// The pixel of an image block, or `outside` beyond its extents.
static int block_pixel(const uint8_t* b, int x, int y, int outside) {
  int w = block_w(b), h = block_h(b);
  if (x < 0 || y < 0 || x >= w || y >= h) return outside;
  return b[4 + y * w + x];
}

static void set_header(uint8_t* b, int w, int h) {
  b[0] = (uint8_t)((w - 1) & 0xFF);
  b[1] = (uint8_t)((w - 1) >> 8);
  b[2] = (uint8_t)((h - 1) & 0xFF);
  b[3] = (uint8_t)((h - 1) >> 8);
}

// ---- start-up -------------------------------------------------------------------

static void trace_line(int32_t line, short how) {
  bool shown = mouse != 0;
  mouse_off();
  if (how == TRACE_FLASH) {
    for (int i = 0; i < 6; i++) {
      rand_color();
      draw_line(line, 0);
      host_present(true);
      host_delay(5);
    }
  }
  if (how == TRACE_HIGHLIGHT)
    gr_setcolor(47);
  else
    wall_color(line);
  draw_line(line, 0);
  if (shown) mouse_on();
}

void init_mouse(void) {
  if (!host_mouse_reset()) fatal_error("Mouse driver not installed (required)");
  mouse_maxx = (short)(maxx - 8);
  mouse_maxy = (short)(maxy - 14);
  mousex = (short)(maxx / 2);
  mousey = (short)(maxy / 2);
  button_status = 0;
  press_in_strip = false;
  host_mouse_limits(1, 1, mouse_maxx, mouse_maxy);
  host_mouse_moved(mousex, mousey);
  // The diagnostic steps of the geometry routines show on the map.
  trace_line_hook = trace_line;
  trace_print_hook = toptext;
  trace_wait_hook = wait_key_or_click;
  // Errors and loading notices show as windows from now on.
  error_window_hook = error_window;
  wad_notice_hook = loading_notice;
}

// ---- drawing the pointer --------------------------------------------------------

// The two cross-hair lines, drawn and removed alike (XOR).
static void cross_lines(void) {
  gr_setwritemode(XOR_PUT);
  gr_setcolor(243);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  if (hline_left <= hline_right) gr_line(hline_left, cross_y, hline_right, cross_y);
  if (vline_top <= vline_bottom) gr_line(cross_x, vline_top, cross_x, vline_bottom);
}

static void draw_cross(void) {
  cross_x = crossx;
  cross_y = crossy;
  if (old_cross && crossx > 1 && crossx <= maxx - 2) {
    gr_getimage(crossx - 2, crossy - 2, crossx + 2, crossy + 2, cross_save);
    for (int y = 0; y < 5; y++)
      for (int x = 0; x < 5; x++)
        if (crosshare[y * 5 + x] != 0)
          gr_putpixel(crossx - 2 + x, crossy - 2 + y, crosshare[y * 5 + x]);
    cross_drawn = 1;
    return;
  }
  hline_left = 0;
  hline_right = maxx;
  vline_top = MAP_TOP;
  vline_bottom = maxy - 13;
  // Both lines stop 2 pixels short of the information box.
  if (blue[BLUE_TOP] != -1) {
    if (crossx >= blue[BLUE_LEFT] && crossx <= blue[BLUE_RIGHT]) {
      if (crossy < blue[BLUE_BOTTOM])
        vline_bottom = blue[BLUE_TOP] - 2;
      else
        vline_top = blue[BLUE_BOTTOM] + 2;
    }
    if (crossy >= blue[BLUE_TOP] && crossy <= blue[BLUE_BOTTOM]) {
      if (crossx < blue[BLUE_RIGHT])
        hline_right = blue[BLUE_LEFT] - 2;
      else
        hline_left = blue[BLUE_RIGHT] + 2;
    }
  }
  cross_lines();
  cross_drawn = 2;
}

// ---- the cross-hair's map point ---------------------------------------------------

// What a screen point stands for depends on these.
struct view_state {
  short xoffset, yoffset, scale, roundoff;
  bool operator==(const view_state&) const = default;
};
static view_state current_view(void) { return {xoffset, yoffset, scale, roundoff}; }

// A screen point and the map point it stands for in a view.
struct kept_point {
  short sx = -1, sy = -1;
  map_point p = {0, 0};
  view_state view = {0, 0, -1, -1};
  bool stands_for(short x, short y) const { return sx == x && sy == y && view == current_view(); }
};
static kept_point kept_cross;  // the cross-hair as the last pointer drawing placed it
static kept_point kept_hold;   // the point of the axis lock

void hold_cross_at(short sx, short sy, short mx, short my) {
  holdx = sx;
  holdy = sy;
  kept_hold = {sx, sy, {mx, my}, current_view()};
}

// The map point of the axis lock; a lock point set on the screen alone
// stands for the snapped point under it.
static map_point hold_point(void) {
  if (kept_hold.stands_for(holdx, holdy)) return kept_hold.p;
  return {re_x(holdx), re_y(holdy)};
}

map_point cross_point(void) {
  if (kept_cross.stands_for(crossx, crossy)) return kept_cross.p;
  return {re_x(crossx), re_y(crossy)};
}

static void show_coordinates(void) {
  if (helpbar != nullptr) return;
  char buf[48];
  map_point p = cross_point();
  if (scrollable)
    snprintf(buf, sizeof buf, "(%d,%d)          ", p.x, p.y);
  else
    snprintf(buf, sizeof buf, "%17s", "");
  buf[15] = 0;
  gr_setfillstyle(SOLID_FILL, 252);
  text(4, -1, buf);
  gr_setfillstyle(SOLID_FILL, 0);
}

// Composes the pointer over the saved background into mouse_after.
static void compose(const uint8_t* image, const uint8_t* mask) {
  set_header(mouse_after, box_w, box_h);
  for (int y = 0; y < box_h; y++)
    for (int x = 0; x < box_w; x++) {
      int i = 4 + y * box_w + x;
      bool through = block_pixel(mask, x, y, 1) != 0 || block_pixel(image, x, y, -1) < 0;
      mouse_after[i] = through ? mouse_save[i] : (uint8_t)block_pixel(image, x, y, 0);
    }
}

static const uint8_t* pointer_image(void) {
  return shape_image(cursor_shape < 0 ? true_button2 + 2 : 312 + cursor_shape);
}
static const uint8_t* pointer_mask(void) {
  return shape_image(cursor_shape < 0 ? 0 : 320 + cursor_shape);
}

void mouse_on(void) {
  if (!graph_on || mouse) return;
  draw_state st;
  save_draw_state(&st);
  screen_viewport();

  const uint8_t* image = pointer_image();
  const uint8_t* mask = pointer_mask();
  bool allow_cross = cursor_shape < 0;
  box_x = mousex - 1;
  box_y = mousey - 1;
  if (cursor_shape < 0) {
    box_w = 10;
    box_h = 16;
  } else {
    box_w = block_w(image);
    box_h = block_h(image);
    if (cursor_shape >= 2 && cursor_shape <= 4) box_x = maxx - (box_w - 1) - mouse_maxx + mousex;
    if (cursor_shape >= 4 && cursor_shape <= 6) box_y = maxy - (box_h - 1) - mouse_maxy + mousey;
  }
  if (box_w > BOX_MAX) box_w = BOX_MAX;
  if (box_h > BOX_MAX) box_h = BOX_MAX;

  // The cross-hair sits on the snapped point; Shift locks it to one axis.
  // The map point is kept with it: the screen pixel of a point, turned back
  // into the map, can snap to the next grid point.
  short mx = re_x(mousex), my = re_y(mousey);
  crossx = screen_x(mx);
  crossy = screen_y(my);
  int shift = host_shift_state();
  if (shift & (SHIFT_LEFT | SHIFT_RIGHT)) {
    if (!(last_bioskey & (SHIFT_LEFT | SHIFT_RIGHT))) hold_cross_at(crossx, crossy, mx, my);
    map_point hold = hold_point();
    if (std::abs(crossy - holdy) > std::abs(crossx - holdx)) {
      crossx = holdx;
      mx = hold.x;
    } else {
      crossy = holdy;
      my = hold.y;
    }
  }
  last_bioskey = (short)shift;
  kept_cross = {crossx, crossy, {mx, my}, current_view()};
  cross_drawn = 0;
  if (allow_cross && cross_on && crossx >= 0 && crossx <= maxx && crossy > MAP_TOP - 1 &&
      crossy < maxy - 12)
    draw_cross();

  // The coordinates go on screen before the background is taken, so that a
  // pointer over them does not put old figures back when it moves.
  show_coordinates();

  gr_getimage(box_x, box_y, box_x + box_w - 1, box_y + box_h - 1, mouse_save);
  compose(image, mask);
  gr_putimage(box_x, box_y, mouse_after);
  mouse = 1;
  restore_draw_state(&st);
}

void mouse_off(void) {
  if (!graph_on || !mouse) return;
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_putimage(box_x, box_y, mouse_save);
  if (cross_drawn == 1)
    gr_putimage(cross_x - 2, cross_y - 2, cross_save);
  else if (cross_drawn == 2)
    cross_lines();
  cross_drawn = 0;
  mouse = 0;
  restore_draw_state(&st);
}

void mouse_forget(void) {
  cross_drawn = 0;
  mouse = 0;
}

void mouse_redraw(void) {
  if (!graph_on) return;
  if (!mouse) {
    mouse_on();
    return;
  }
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  // What differs from the composed pointer was drawn since: it becomes the
  // background, and the pointer is stamped over it again.
  for (int y = 0; y < box_h; y++)
    for (int x = 0; x < box_w; x++) {
      int i = 4 + y * box_w + x;
      int now = gr_getpixel(box_x + x, box_y + y);
      if (now != mouse_after[i]) mouse_save[i] = (uint8_t)now;
    }
  compose(pointer_image(), pointer_mask());
  gr_putimage(box_x, box_y, mouse_after);
  restore_draw_state(&st);
}

void mouse_redraw2(void) {
  if (!graph_on || !mouse) return;
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_putimage(box_x, box_y, mouse_after);
  restore_draw_state(&st);
}

void update_mouse_mask(void) {
  if (!graph_on || !mouse) return;
  for (int y = 0; y < box_h; y++)
    for (int x = 0; x < box_w; x++) {
      int i = 4 + y * box_w + x;
      uint8_t now = (uint8_t)gr_getpixel(box_x + x, box_y + y);
      mouse_save[i] = (uint8_t)(mouse_save[i] ^ (now ^ mouse_after[i]));
      mouse_after[i] = now;
    }
}

void clear_mouse(void) {
  int dx, dy;
  host_mouse_motion(&dx, &dy);
}

// ---- the poll -------------------------------------------------------------------

short scroll_arrow(short x, short y) {
  int q = (maxy - 50) / 8, e = maxx / 8;
  short shape = -1;
  if (x <= 21 && y > 40) shape = y < q + 40 ? 0 : y >= 7 * q + 40 ? 6 : 7;
  if (x >= mouse_maxx - 20 && y > 40) shape = y < q + 40 ? 2 : y >= 7 * q + 40 ? 4 : 3;
  if (y >= 41 && y <= 60) shape = x < e ? 0 : x >= 7 * e ? 2 : 1;
  if (y >= mouse_maxy - 21) shape = x < e ? 6 : x >= 7 * e ? 4 : 5;
  return shape;
}

static short clamp_short(int v, int lo, int hi) { return (short)(v < lo ? lo : v > hi ? hi : v); }

bool escape_pressed(void) { return keypress == KEY_ESCAPE; }

void no_input_left(void) {
  if (input_ended_hook != nullptr) {
    input_ended_hook();
    return;
  }
  quit_without_input();
}

// An Escape closes what is open (a menu, a dialog, a tool) or quits from the
// map; more Escapes typed right behind it, before the program answered the
// first one, are the same wish, not a second one, and must not quit from
// the map behind.  Only the Escapes that come first in the queue go: a key
// typed between two Escapes makes the second one a command of its own.  A
// playback's viewer keeps his Escape, which cancels the playback.
void drop_escapes_typed_ahead(void) {
  if (demo_mode == 2) return;
  if (!host_headless()) host_poll_events(0);
  std::vector<int> kept;
  bool leading = true;
  for (int c = host_read_key(); c >= 0; c = host_read_key()) {
    if (c == 0) {
      int scan = host_read_key();
      if (scan < 0) break;
      // Alt-Q and Alt-X are Escapes too.
      if (leading && (1000 + scan == KEY_ALT_Q || 1000 + scan == KEY_ALT_X)) continue;
      leading = false;
      kept.push_back(0);
      kept.push_back(scan);
    } else if (!(leading && c == KEY_ESCAPE)) {
      leading = false;
      kept.push_back(c);
    }
  }
  for (int c : kept) host_push_key(c);
}

short mouse_check(void) {
  // A headless run waits for input that will never come: it ends here.
  if (host_headless() && demo_mode != 2 && !host_input_left()) no_input_left();
  host_poll_events(1);
  if (input_under_way && true_button2 == 0) {
    input_under_way = false;
    if (action_end_hook != nullptr) action_end_hook();
  }
  if (title_hook != nullptr) title_hook();
  if (demo_mode != 0) demo_poll_begin();
  if (!mouse) mouse_on();

  short nx = mousex, ny = mousey;
  if (demo_mode != 2) {
    int dx = 0, dy = 0;
    host_mouse_motion(&dx, &dy);
    mousedx = clamp_short(dx, -32768, 32767);
    mousedy = clamp_short(dy, -32768, 32767);
    nx = clamp_short(mousex + dx, 1, mouse_maxx);
    ny = clamp_short(mousey + dy, 1, mouse_maxy);
  }
  if (demo_mode != 0) demo_poll_motion(&nx, &ny);

  short shape = scrollable ? scroll_arrow(nx, ny) : (short)-1;
  if (nx != mousex || ny != mousey || shape != cursor_shape) {
    mouse_off();
    mousex = nx;
    mousey = ny;
    cursor_shape = shape;
    mouse_on();
  }

  short buttons = demo_mode == 2 ? true_button2 : (short)host_mouse_buttons();
  if (demo_mode != 0) demo_poll_buttons(&buttons);
  if (buttons != true_button2) {
    if (true_button2 == 0) {
      press_time = sync_time2();
      press_in_strip = cursor_shape >= 0;
    }
    mouse_off();
    true_button2 = buttons;
    mouse_on();
  }

  true_button = true_button2;
  if (ignore_button) {
    if (true_button & ignore_button)
      true_button = (short)(true_button & ~ignore_button);
    else
      ignore_button = 0;
  }

  short status = 0;
  if (true_button & MB_LEFT) status |= left_button;
  if (true_button & MB_RIGHT) status |= right_button;
  if (true_button & MB_MIDDLE) status |= middle_button;
  if (status != 0 && button_lock != 0) {
    // A press ends the lock and is itself ignored until released.
    button_lock = 0;
    ignore_button |= true_button;
    status = 0;
  }
  button_status = status;

  keypress = 0;
  if (host_key_waiting() && override_keycheck == 0) keypress = mygetkey();
  if (keypress == KEY_ESCAPE) drop_escapes_typed_ahead();
  if (demo_mode != 0) demo_poll_key(&keypress);
  wheel = 0;
  if (keypress == KEY_WHEEL_UP || keypress == KEY_WHEEL_DOWN) {
    wheel = keypress;
    keypress = 0;
  }
  if (keypress != 0 && keypress != CMD_DEMO_CANCEL) {
    if (button_lock != 0) {
      keypress = 0;
      button_lock = 0;
    } else {
      switch (keypress) {
        case ' ':
          button_status |= FN_EDIT;
          keypress = 0;
          break;
        case 'm':
          if (scrollable) {
            button_status |= FN_MARK;
            keypress = 0;
          }
          break;
        case KEY_INSERT:
          button_status |= FN_ADD;
          keypress = 0;
          break;
        case KEY_DELETE:
          button_status |= FN_DELETE;
          keypress = 0;
          break;
        case KEY_ALT_M:
          button_lock = FN_MARK;
          keypress = 0;
          break;
        case KEY_ALT_INSERT:
          button_lock = FN_ADD;
          keypress = 0;
          break;
        default: break;
      }
    }
  }
  button_status |= button_lock;
  if (keypress != 0 || button_status != 0 || true_button2 != 0) {
    input_under_way = true;
    helpbar_notice_end();
  }
  if (demo_mode != 0) demo_poll_end();
  return button_status;
}

short edit_pass_checks(short* buttons, bool in_menus, void (*remove_drawing)(void)) {
  if (*buttons != 0) {
    short code = scroll_check();
    if (code != 0) {
      remove_drawing();
      return code;
    }
  }
  if (in_menus && *buttons != 0) remove_drawing();
  short code = menu_area_check();
  if (code != 0) return code;
  if (in_menus && *buttons != 0) {
    await_release_on();
    *buttons = 0;
  }
  return 0;
}

short scroll_check(void) {
  if (button_status == 0) return 0;
  if (host_shift_state() & SHIFT_CTRL) {
    if (mousedx == 0 && mousedy == 0) {
      button_status = 0;
      return 0;
    }
    int s = scalers[scale];
    scroll_view(-mousedx * s / 2, mousedy * s / 2);
    return CMD_REDRAW;
  }
  if (cursor_shape >= 0 && cursor_shape < 8) {
    // A press that began in the strip is the edit mode's (a quick click
    // there draws) until it is held longer than a click; a button held
    // while the pointer moves into the strip scrolls at once.
    if (press_in_strip && !wait2(press_time, CLICK_HUNDREDTHS)) return 0;
    // A left click scrolls once; the other buttons repeat while held.
    ignore_button |= MB_LEFT;
    return arrow_keys[cursor_shape];
  }
  return 0;
}

void await_release_on(void) {
  // Waiting for the buttons reads no key: a key typed meanwhile is the next
  // command, not lost.
  // A headless run whose input is used up has nothing to let go of.
  if (host_headless() && demo_mode != 2 && !host_input_left()) {
    ignore_button |= true_button2;
    return;
  }
  short saved_override = override_keycheck;
  override_keycheck = 1;
  mouse_check();
  override_keycheck = saved_override;
  ignore_button |= true_button2;
}

void await_release(void) {
  await_release_on();
  mouse_off();
}

void ignore(short functions) {
  if (left_button & functions) ignore_button |= MB_LEFT;
  if (right_button & functions) ignore_button |= MB_RIGHT;
  if (middle_button & functions) ignore_button |= MB_MIDDLE;
}

void lock_button(short functions) { button_lock |= functions; }

void new_mouse_button(short function) {
  short* held;
  switch (true_button2) {
    case MB_LEFT: held = &left_button; break;
    case MB_RIGHT: held = &right_button; break;
    case MB_MIDDLE: held = &middle_button; break;
    default: return;
  }
  short previous = *held;
  short* buttons[3] = {&left_button, &right_button, &middle_button};
  for (short* b : buttons)
    if (b != held && *b == function) {
      *b = previous;
      break;
    }
  *held = function;
  ignore_button |= true_button2;
  if (draw_bars_hook != nullptr) {
    mouse_off();
    draw_bars_hook();
  }
}

void wait_key_or_click(void) {
  ignore_button |= true_button2;
  for (;;) {
    short s = mouse_check();
    if (s != 0 || keypress != 0) break;
  }
  await_release();
}
