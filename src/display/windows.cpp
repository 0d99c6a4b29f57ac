// Windows, dialogs, text fields and the keyboard reader.
#include "display/windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/datafiles.h"
#include "app/demo.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/raster.h"

// Colour of ordinary lines in text() and text_to_window(); lines marked with '^' use `grey`
// instead.
short text_color = 255;
// Colour of '^' lines in window text, and of circle buttons whose state is BUTTON_MIXED in
// window_check().
short grey = 128;
// The current window. place_window() sets its edges through set_window1(); `bars` is 0 for none, 1
// for OK and Cancel, 2 for Cancel only.
window_rec win = {0, 0, 0, 0, 0, 0, 0};
// Circle buttons made by '@' marks in text_to_window(). set_window1() resets the count, so each
// window starts with none.
circle_button_list b = {};
// Framed buttons made by '[' ... ']' pairs in text_to_window(), also reset by set_window1().
framed_button_list bigb = {};
short multi_edit = 0;
// Background under the window of saved_window_text(), null while none is held; erase_window() puts
// it back and frees it.
uint8_t* saved = nullptr;
static short saved_x = 0, saved_y = 0;  // where the saved background goes back

// ---- single-line texts ------------------------------------------------------------

void text(short x, short y, const char* string) {
  // A negative x or y counts from the right or bottom edge. For example, x = -1 with a 40-pixel
  // text and maxx 639 gives tx 599, so the text ends at maxx.
  int w = gr_textwidth(string), h = gr_textheight(string);
  int tx = x < 0 ? x + maxx - w + 1 : x;
  int ty = y < 0 ? y + maxy - h + 1 : y;
  // The bar grows by one pixel left and above unless at the screen edge, is clamped at maxx and
  // maxy, and is filled in the caller's current fill style, erasing what was there.
  int left = tx > 0 ? tx - 1 : tx, top = ty > 0 ? ty - 1 : ty;
  int right = tx + w > maxx ? maxx : tx + w, bottom = ty + h > maxy ? maxy : ty + h;
  gr_bar(left, top, right, bottom);
  // The drawing colour is restored so the caller keeps its own.
  int saved_colour = gr_getcolor();
  gr_setcolor(text_color);
  gr_outtextxy(tx, ty, string);
  gr_setcolor(saved_colour);
}

// Clears the band from row 0 to `bottom` and writes the lines, the pointer
// kept out of the way.
static void top_band(int bottom, const char* first, const char* second) {
  // The pointer is switched back on only if it was on before.
  bool shown = mouse != 0;
  mouse_off();
  draw_state st;
  // The caller's viewport and colours are saved, since the band is drawn on the whole screen.
  save_draw_state(&st);
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(0, 0, maxx, bottom);
  gr_setcolor(255);
  gr_outtextxy(1, 1, first);
  if (second != nullptr) {
    gr_setcolor(128);
    // The second line sits one text height plus 2 below the first, inside the 2h+3 band of
    // toptext2().
    gr_outtextxy(1, gr_textheight("M") + 2, second);
  }
  restore_draw_state(&st);
  if (shown) mouse_on();
}

void toptext(const char* string) {
  if (!graph_on) return;
  // A band one text height plus one pixel tall covers a line written at row 1.
  top_band(gr_textheight("M") + 1, string, nullptr);
}

void toptext2(const char* first, const char* second) {
  if (!graph_on) return;
  top_band(2 * gr_textheight("M") + 3, first, second);
}

void erase_text(short x, short y, short n) {
  if (n <= 0) return;
  int fill = gr_getfillcolor();
  gr_setfillstyle(SOLID_FILL, 0);
  // Covers n 8x8 character cells. The fill colour is kept, but the fill style is left SOLID_FILL.
  gr_bar(x, y, x + 8 * n - 1, y + 7);
  gr_setfillstyle(SOLID_FILL, fill);
}

// ---- window text -----------------------------------------------------------------

static void check_endline(const char* s) {
  // Every window text must end in '\n' or '\t', because the line scanners stop only at those. An
  // empty string passes.
  size_t n = strlen(s);
  if (n > 0 && s[n - 1] != '\n' && s[n - 1] != '\t')
    fatal_error("Missing endline mark on window text-->\n%s", s);
}

// Width is the longest line in characters and lines is the count of terminators; "Ab\nCde\t" gives
// 3 and 2. Markup characters such as '[' and '^' are counted too.
void window_text_size(const char* string, short* width, short* lines) {
  check_endline(string);
  int w = 0, l = 0, run = 0;
  for (const char* p = string; *p; p++) {
    if (*p == '\n' || *p == '\t') {
      l++;
      if (run > w) w = run;
      run = 0;
    } else {
      run++;
    }
  }
  *width = (short)w;
  *lines = (short)l;
}

void text_to_window(short column, short row, const char* string, short width) {
  if (!graph_on) return;
  check_endline(string);
  draw_state st;
  save_draw_state(&st);
  // Text is clipped to the window's inside and placed relative to it.
  gr_setviewport(win.left, win.top, win.right, win.bottom, 1);
  int r = row;
  // Each line ends at '\n' or '\t' and takes 10 pixels. The row is relative to the window's
  // inside.
  for (const char* p = string; *p; r++) {
    const char* e = p;
    while (*e != '\n' && *e != '\t') e++;
    int n = 0;
    bool grey_line = false, shifted = false;
    // First pass: n counts the cells the line will show. '^' greys the line, '|' shifts it half a
    // cell, a doubled '[[' or ']]' shows one bracket, a single bracket marks a button and shows
    // nothing, and '@' takes one cell.
    for (const char* q = p; q < e; q++) {
      char c = *q;
      if (c == '^') {
        grey_line = true;
      } else if (c == '|') {
        shifted = true;
      } else if (c == '[' || c == ']') {
        if (q + 1 < e && q[1] == c) {
          n++;
          q++;
        }
      } else {
        n++;
      }
    }
    // A line ending in '\t' is centred in `width` columns, since 4*(width-n) is half of the spare
    // cells. "Select texture:" (n 15) in width 20 moves right 20 pixels.
    int line_x = 8 * column + (shifted ? 4 : 0) + (*e == '\t' ? 4 * (width - n) : 0);
    std::string out;
    bool open = false;
    short x1 = 0;
    for (const char* q = p; q < e; q++) {
      char c = *q;
      // k is the column of the output so far, so button positions match where the next character
      // is drawn.
      int k = (int)out.size();
      if (c == '^' || c == '|') continue;
      if (c == '@') {
        // An '@' registers a circle centred in its cell, in screen coordinates because drawing
        // here is relative to the viewport. Past CIRCLE_BUTTONS_MAX only the space is drawn.
        if (b.count < CIRCLE_BUTTONS_MAX) {
          circle_button& cb = b.button[b.count++];
          cb.x = (short)(win.left + line_x + 8 * k + 7);
          cb.y = (short)(win.top + 10 * r + 7);
          cb.on = 0;
          cb.status = 0;
        }
        out += ' ';
      } else if (c == '[' || c == ']') {
        if (q + 1 < e && q[1] == c) {
          out += c;
          q++;
        } else if (c == '[') {
          open = true;
          x1 = (short)(win.left + line_x + 8 * k + 6);
        } else if (open) {
          open = false;
          if (bigb.count < FRAMED_BUTTONS_MAX) {
            framed_button& fb = bigb.button[bigb.count++];
            fb.x1 = x1;
            fb.x2 = (short)(win.left + line_x + 8 * k);
            fb.y = (short)(win.top + 10 * r + 7);
          }
        }
      } else {
        out += c;
      }
    }
    gr_setcolor(grey_line ? grey : text_color);
    // The 4-pixel margin keeps text off the window's edge.
    gr_outtextxy(line_x + 4, 10 * r + 4, out.c_str());
    p = e + 1;
  }
  restore_draw_state(&st);
  // Leaves the full-screen viewport and colour 255 for the caller.
  screen_viewport();
  gr_setcolor(255);
}

// ---- opening and closing -----------------------------------------------------------

static void place_window(short w, short h, short kind, window_rec* r) {
  // Kind 0 hugs the right edge, kind 2 centres on the left half, any other kind centres on the
  // screen. Width 254, kind 2, midx 319 gives left 159-127-4 = 28.
  int left = kind == 0 ? maxx - w - 9 : kind == 2 ? midx / 2 - w / 2 - 4 : midx - w / 2 - 4;
  // At least 4 pixels stay free on the left for the 4-pixel frame.
  if (left <= 3) left = 4;
  int right = kind == 0 ? maxx - 4 : left + w + 5;
  if (right > maxx - 4) right = maxx - 4;
  // Bottom comes from the unclamped top, so a window too tall is cut short at both ends rather
  // than shifted.
  int top0 = midy - h / 2 - 2;
  int top = top0 <= 3 ? 4 : top0;
  int bottom = top0 + h + 4;
  if (bottom > maxy - 4) bottom = maxy - 4;
  // The OK and Cancel bars hang 7 pixels below the inside: a window whose
  // bars would reach the status line moves up, when there is room above.
  int excess = bottom + 7 - (maxy - 12);
  if (excess > 0 && top - excess >= 4) {
    top -= excess;
    bottom -= excess;
  }
  r->left = (short)left;
  r->right = (short)right;
  r->top = (short)top;
  r->bottom = (short)bottom;
}

// Draws a 4-pixel bevel just outside the inside rectangle: colours 80 and 82 on the outer top and
// left, 82 to 86 toward the bottom and right.
static void frame(int l, int t, int r, int bt) {
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setcolor(80);
  gr_line(l - 4, t - 4, r + 4, t - 4);
  gr_line(l - 4, t - 4, l - 4, bt + 4);
  gr_line(l - 3, t - 3, r + 3, t - 3);
  gr_line(l - 3, t - 3, l - 3, bt + 3);
  gr_setcolor(82);
  gr_line(l - 2, t - 2, r + 2, t - 2);
  gr_line(l - 2, t - 2, l - 2, bt + 2);
  gr_line(r + 1, t, r + 1, bt + 1);
  gr_line(l, bt + 1, r + 1, bt + 1);
  gr_line(r + 2, t - 1, r + 2, bt + 2);
  gr_line(l - 1, bt + 2, r + 2, bt + 2);
  gr_setcolor(84);
  gr_line(l - 1, t - 1, r + 1, t - 1);
  gr_line(l - 1, t - 1, l - 1, bt + 1);
  gr_line(r + 3, t - 2, r + 3, bt + 3);
  gr_line(l - 2, bt + 3, r + 3, bt + 3);
  gr_setcolor(86);
  gr_line(r + 4, t - 3, r + 4, bt + 4);
  gr_line(l - 3, bt + 4, r + 4, bt + 4);
}

// Besides drawing, it forgets the previous window's buttons, bars and scroll flag. The pointer is
// turned off and left off; callers turn it back on.
void set_window1(short width, short height, short kind) {
  if (!graph_on) return;
  mouse_off();
  place_window(width, height, kind, &win);
  b.count = 0;
  bigb.count = 0;
  win.bars = 0;
  scrollable = 0;
  screen_viewport();
  frame(win.left, win.top, win.right, win.bottom);
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(win.left, win.top, win.right, win.bottom);
  gr_setcolor(255);
}

// Columns and rows are 8x10-pixel text cells.
void set_window(short columns, short rows, short kind) {
  set_window1((short)(8 * columns), (short)(10 * rows), kind);
}

void window_text1(const char* string, short kind, short extra_width, short extra_height) {
  if (!graph_on) return;
  short w, l;
  window_text_size(string, &w, &l);
  // Extra pixels let callers leave room beside the text, for example for a progress bar.
  set_window1((short)(8 * w + extra_width), (short)(10 * l + extra_height), kind);
  text_to_window(0, 0, string, w);
}

void window_text(const char* string, short kind) {
  if (!graph_on) return;
  window_text1(string, kind, 0, 0);
  draw_buttons();
}

// With no string, a blank 60x30-cell window is saved and opened.
void saved_window_text(const char* string) {
  if (!graph_on) return;
  short w = 60, l = 30;
  if (string != nullptr) window_text_size(string, &w, &l);
  mouse_off();
  // One background is held at a time: an older one is put back first.
  erase_window();
  window_rec r;
  // The window is placed as set_window1() kind 1 will place it below, so the saved image covers
  // the window and its frame.
  place_window((short)(8 * w), (short)(10 * l), 1, &r);
  saved_x = (short)(r.left - 4);
  saved_y = (short)(r.top - 4);
  screen_viewport();
  get_mem(&saved, gr_imagesize(r.left - 4, r.top - 4, r.right + 4, r.bottom + 4),
          "window background");
  gr_getimage(r.left - 4, r.top - 4, r.right + 4, r.bottom + 4, saved);
  set_window1((short)(8 * w), (short)(10 * l), 1);
  if (string != nullptr) text_to_window(0, 0, string, w);
  draw_buttons();
}

// With graphics off the image is not put back, but it is still freed.
void erase_window(void) {
  if (saved == nullptr) return;
  mouse_off();
  if (graph_on) {
    screen_viewport();
    gr_putimage(saved_x, saved_y, saved);
  }
  free_mem(&saved, "window background");
}

// ---- buttons and bars --------------------------------------------------------------

void draw_buttons(void) {
  if (!graph_on) return;
  bool shown = mouse != 0;
  mouse_off();
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  for (int i = 0; i < b.count; i++) {
    // Status nonzero draws the circle in 243, otherwise in 255; the radius is 4.
    gr_setcolor(b.button[i].status != 0 ? 243 : 255);
    gr_circle(b.button[i].x, b.button[i].y, 4);
  }
  gr_setcolor(255);
  for (int i = 0; i < bigb.count; i++) {
    // A framed button is a rounded box from x1-6 to x2+6 and 6 pixels above and below its text
    // row.
    int x1 = bigb.button[i].x1, x2 = bigb.button[i].x2, y = bigb.button[i].y;
    gr_line(x1 - 4, y - 6, x2 + 4, y - 6);
    gr_line(x1 - 4, y + 6, x2 + 4, y + 6);
    for (int x : {x1 - 6, x1 - 5, x2 + 5, x2 + 6}) gr_line(x, y - 4, x, y + 4);
    gr_line(x1 - 5, y - 5, x1 - 4, y - 5);
    gr_line(x2 + 4, y - 5, x2 + 5, y - 5);
    gr_line(x1 - 5, y + 5, x1 - 4, y + 5);
    gr_line(x2 + 4, y + 5, x2 + 5, y + 5);
  }
  if (shown) mouse_on();
}

// OK sits at a quarter of the width and Cancel at three quarters, both moved 24 left. With left
// 100 and right 300, ok_x is 126 and cancel_x 226.
static void bar_positions(void) {
  int span = win.right - win.left;
  win.ok_x = (short)(span / 4 + win.left - 24);
  win.cancel_x = (short)(3 * span / 4 + win.left - 24);
}

void set_window_bars(void) {
  if (!graph_on) return;
  win.bars = 1;
  bar_positions();
  screen_viewport();
  // The bar images are drawn 4 pixels above the bottom, over the frame.
  gr_putimage(win.ok_x, win.bottom - 4, shape_image(292));
  gr_putimage(win.cancel_x, win.bottom - 4, shape_image(293));
}

void set_cancel_bar(void) {
  if (!graph_on) return;
  win.bars = 2;
  bar_positions();
  screen_viewport();
  gr_putimage(win.cancel_x, win.bottom - 4, shape_image(293));
}

// Sets the first 30 entries whatever b.count is.
void set_button_statuses(short status) {
  for (int i = 0; i < 30; i++) b.button[i].status = status;
}

// The status is cleared even without graphics; only the redraw needs graph_on. Out-of-range
// indexes are ignored.
void update_button(short index) {
  if (index < 0 || index >= CIRCLE_BUTTONS_MAX) return;
  b.button[index].status = 0;
  if (!graph_on) return;
  screen_viewport();
  gr_setcolor(255);
  gr_circle(b.button[index].x, b.button[index].y, 4);
}

// ---- waiting in a window ------------------------------------------------------------

static bool in_bar_rows(short y) { return win.bottom - 2 < y && y < win.bottom + 9; }

// The demo viewer pressed Escape while a dialog waited: the playback ends
// with a message over the dialog, which is then as it was.
static void demo_cancelled(void) {
  // The message window replaces win, b, bigb and scrollable, so copies are kept and put back for
  // the window_check() still waiting.
  window_rec w = win;
  circle_button_list cb = b;
  framed_button_list fb = bigb;
  short scroll = scrollable;
  end_demo();
  clear_mouse();
  // saved_window_text() keeps the dialog's image so erase_window() restores it.
  saved_window_text("Demo playback canceled.  You are back\nin normal control of Brackwen now.\n");
  for (;;) {
    short s = mouse_check();
    if (s != 0 || keypress != 0) break;
  }
  await_release_on();
  erase_window();
  win = w;
  b = cb;
  bigb = fb;
  scrollable = scroll;
}

// Keys typed while the opening buttons are still held are queued, up to the array's size; more are
// dropped. The loop ends when no button, or only button_lock, is down.
void await_dialog_release(typed_ahead* keys) {
  const int room = (int)(sizeof keys->key / sizeof keys->key[0]);
  do {
    mouse_check();
    if (keypress != 0 && keys->count < room) keys->key[keys->count++] = keypress;
  } while (button_status != 0 && button_status != button_lock);
}

// Queued keys are replayed one per call as keypress, with button_status cleared and 0 returned, so
// window_check() sees them as plain keys. Only then is the mouse and keyboard read again.
short dialog_poll(typed_ahead* keys) {
  if (keys->next >= keys->count) return mouse_check();
  keypress = keys->key[keys->next++];
  button_status = 0;
  return 0;
}

short window_check(void) {
  screen_viewport();
  // Each button's state is marked inside it: grey for mixed, 254 for on, 0 for off.
  for (int i = 0; i < b.count; i++)
    draw_cursor((short)(b.button[i].x - 2), (short)(b.button[i].y - 2),
                b.button[i].on == BUTTON_MIXED ? grey
                : b.button[i].on               ? 254
                                               : 0);

  // The crosshair is off during the dialog and restored on every exit.
  short saved_cross = cross_on;
  mouse_off();
  cross_on = 0;
  mouse_on();
  // The buttons that opened the dialog are let go first.
  typed_ahead keys;
  await_dialog_release(&keys);

  short result = 0;
  for (;;) {
    short s = dialog_poll(&keys);
    if (s != 0) {
      // The real buttons replace button_status so the FN_EDIT test below sees them.
      if (true_button != 0) button_status = true_button;
      short mx = mousex, my = mousey;
      // The OK bar answers on 19 pixels across, in the rows from bottom-1 to bottom+8.
      if (win.bars == 1 && win.ok_x + 2 < mx && mx < win.ok_x + 22 && in_bar_rows(my)) {
        result = WINDOW_OK;
        break;
      }
      if (win.bars != 0 && win.cancel_x + 2 < mx && mx < win.cancel_x + 47 && in_bar_rows(my)) {
        result = WINDOW_CANCEL;
        break;
      }
      bool hit = false;
      for (int k = 0; k < bigb.count && !hit; k++) {
        const framed_button& f = bigb.button[k];
        if (line_dist(f.x1, f.y, f.x2, f.y) < 7) {
          // Framed button k returns -2-k: the first -2, the second -3. The first in list order
          // whose line_dist is below 7 wins.
          result = (short)(-2 - k);
          hit = true;
        }
      }
      if (hit) break;
      // With multi_edit set, an FN_EDIT click with Alt held is checked before the circle buttons
      // and returns WINDOW_TOGGLE_ALL.
      if (multi_edit && (button_status & FN_EDIT) && (host_shift_state() & SHIFT_ALT)) {
        result = WINDOW_TOGGLE_ALL;
        break;
      }
      for (int j = 0; j < b.count && !hit; j++) {
        const circle_button& c = b.button[j];
        // Hit when the Manhattan distance is at most 4 and the button is not disabled (status -1).
        // The lowest index wins.
        if (std::abs(mx - c.x) + std::abs(my - c.y) <= 4 && c.status != -1) {
          result = (short)j;
          hit = true;
        }
      }
      if (hit) break;
      // A click on nothing keeps the dialog waiting.
      continue;
    }
    if (keypress == KEY_ESCAPE) {
      result = WINDOW_CANCEL;
      break;
    }
    if (keypress == KEY_ENTER) {
      // Enter means OK only in a window with both bars; otherwise it gives -2, the same as the
      // first framed button.
      result = (short)(win.bars == 1 ? (int)WINDOW_OK : -2);
      break;
    }
    if (keypress == KEY_TAB) {
      next_button();
    } else if (keypress == '`' && demo_mode == 1) {
      save_demo_msg();
    } else if (keypress == '`' && demo_mode == 2) {
      if (show_demo_msg() == CMD_DEMO_CANCEL) demo_cancelled();
    } else if (keypress == CMD_DEMO_CANCEL) {
      demo_cancelled();
    }
  }
  // A cancelling Escape drops further Escapes typed ahead, so they do not reach what comes next.
  if (result == WINDOW_CANCEL && keypress == KEY_ESCAPE) drop_escapes_typed_ahead();
  mouse_off();
  cross_on = saved_cross;
  screen_viewport();
  return result;
}

void window_wait(void) {
  short saved_cross = cross_on;
  mouse_off();
  cross_on = 0;
  for (;;) {
    // Any click or key ends the wait. The map is redrawn before the button is awaited released.
    short s = mouse_check();
    if (s != 0 || keypress != 0) break;
  }
  short key = keypress;
  mouse_off();
  cross_on = saved_cross;
  draw_map();
  await_release();
  if (key == KEY_ESCAPE) drop_escapes_typed_ahead();
}

// The controls in Tab order: the enabled circular buttons, the framed
// buttons, the OK bar, the Cancel bar.
enum { CTL_CIRCLE, CTL_FRAMED, CTL_OK, CTL_CANCEL };
struct control {
  int kind, index;
};

// Builds the Tab order, leaving out circle buttons with status -1. `list` needs room for
// CIRCLE_BUTTONS_MAX + FRAMED_BUTTONS_MAX + 2 entries.
static int window_controls(control* list) {
  int n = 0;
  for (int j = 0; j < b.count; j++)
    if (b.button[j].status != -1) list[n++] = {CTL_CIRCLE, j};
  for (int k = 0; k < bigb.count; k++) list[n++] = {CTL_FRAMED, k};
  if (win.bars == 1) list[n++] = {CTL_OK, 0};
  if (win.bars != 0) list[n++] = {CTL_CANCEL, 0};
  return n;
}

// Finds the control under the pointer and moves the pointer to the next one, wrapping to the
// first. A circle counts within Manhattan distance 4, a framed button or bar within line_dist 6.
void next_button(void) {
  control list[CIRCLE_BUTTONS_MAX + FRAMED_BUTTONS_MAX + 2];
  int n = window_controls(list);
  if (n == 0) return;
  short mx = mousex, my = mousey;
  int best = 999, candidate = -1, target = -1;
  for (int i = 0; i < n; i++) {
    if (list[i].kind != CTL_CIRCLE) continue;
    const circle_button& c = b.button[list[i].index];
    int d = std::abs(mx - c.x) + std::abs(my - c.y);
    if (d < best) {
      best = d;
      candidate = i;
    }
  }
  // `best` carries over, so a framed button or bar is considered only when nearer than the nearest
  // circle.
  if (candidate >= 0 && best <= 4) {
    target = (candidate + 1) % n;
  } else {
    for (int i = 0; i < n; i++) {
      if (list[i].kind != CTL_FRAMED) continue;
      const framed_button& f = bigb.button[list[i].index];
      int d = line_dist(f.x1, f.y, f.x2, f.y);
      if (d < best) {
        best = d;
        candidate = i;
      }
    }
    // The candidate is checked to be framed, because it may still be the nearest circle.
    if (candidate >= 0 && list[candidate].kind == CTL_FRAMED && best <= 6) {
      target = (candidate + 1) % n;
    } else {
      short y = (short)(win.bottom + 3);
      for (int i = 0; i < n && target < 0; i++) {
        int d;
        if (list[i].kind == CTL_OK)
          d = line_dist((short)(win.ok_x + 4), y, (short)(win.ok_x + 19), y);
        else if (list[i].kind == CTL_CANCEL)
          d = line_dist((short)(win.cancel_x + 4), y, (short)(win.cancel_x + 44), y);
        else
          continue;
        if (d < best) {
          best = d;
          candidate = i;
          if (d <= 6) target = (i + 1) % n;
        }
      }
      // Near nothing: the pointer goes onto the nearest control found in any pass, not the one
      // after it.
      if (target < 0) target = candidate;
    }
  }
  if (target < 0) return;

  short x = 0, y = 0;
  const control& t = list[target];
  switch (t.kind) {
    case CTL_CIRCLE:
      x = b.button[t.index].x;
      y = b.button[t.index].y;
      break;
    case CTL_FRAMED:
      x = (short)((bigb.button[t.index].x1 + bigb.button[t.index].x2) / 2);
      y = bigb.button[t.index].y;
      break;
    case CTL_OK:
      x = (short)(win.ok_x + 12);
      y = (short)(win.bottom + 3);
      break;
    default:
      x = (short)(win.cancel_x + 24);
      y = (short)(win.bottom + 3);
      break;
  }
  // The pointer moves both in the program's coordinates and on the host, with its old position set
  // too, so it is not drawn twice.
  bool shown = mouse != 0;
  mouse_off();
  mousex = oldx = x;
  mousey = oldy = y;
  host_mouse_moved(x, y);
  if (shown) mouse_on();
}

// ---- keys -----------------------------------------------------------------------------

// The next byte of the key queue, waiting for one; a headless run with no
// input left ends here.
static int wait_key_byte(void) {
  // In a headless run with no input left, no_input_left() is called instead of waiting forever.
  while (!host_key_waiting()) {
    if (host_headless() && !host_input_left()) no_input_left();
    host_poll_events(1);
  }
  return host_read_key();
}

// A 0 byte announces an extended key in the next byte. Letters fold to lower case, Alt-Q and Alt-X
// act as Escape, and '~' saves a screenshot and returns 0.
short mygetkey(void) {
  int c = wait_key_byte();
  short key;
  if (c == 0) {
    key = extended_key(wait_key_byte());
  } else {
    key = (short)c;
    if (c >= 'A' && c <= 'Z') key = (short)(c - 'A' + 'a');
  }
  if (key == KEY_ALT_Q || key == KEY_ALT_X) return KEY_ESCAPE;
  if (key == '~') {
    // A file that cannot be written is simply not written.
    host_save_screenshot("screen.tga", maxx + 1, maxy + 1);
    return 0;
  }
  return key;
}

short cursored_get(short x, short y) {
  screen_viewport();
  // Demo playback returns the recorded key after replaying its wait, blinking the cursor in
  // 20-unit steps. Waited 50 gives delays of 20, 20 and 10.
  if (demo_mode == 2) {
    short waited = 0;
    short key = demo_field_key_play(&waited);
    short colour = 254;
    for (int t = 0; t < waited; t += 20) {
      draw_cursor((short)(x + 1), (short)(y + 1), colour);
      colour = colour == 254 ? 0 : 254;
      host_delay(waited - t < 20 ? waited - t : 20);
      host_poll_events(0);
    }
    draw_cursor((short)(x + 1), (short)(y + 1), 0);
    return key;
  }
  short colour = 254;
  draw_cursor((short)(x + 1), (short)(y + 1), colour);
  sync_time();
  short start = systime;
  while (!host_key_waiting()) {
    if (host_headless() && !host_input_left()) no_input_left();
    host_poll_events(1);
    // The cursor flips between 254 and 0 each time wait1(20) reports its period passed.
    if (wait1(20)) {
      colour = colour == 254 ? 0 : 254;
      draw_cursor((short)(x + 1), (short)(y + 1), colour);
    }
  }
  draw_cursor((short)(x + 1), (short)(y + 1), 0);
  int c = wait_key_byte();
  // Unlike mygetkey(), letters keep their case and Alt-Q, Alt-X and '~' are not special.
  short key = c == 0 ? extended_key(wait_key_byte()) : (short)c;
  if (demo_mode == 1) {
    short waited = elapsed_time(start, systime);
    // The wait is capped at 255 before it is recorded.
    demo_field_key_record(waited > 255 ? 255 : waited, key);
  }
  return key;
}

static void field_char(short x, short y, char c) {
  char s[2] = {c, 0};
  gr_setcolor(255);
  gr_outtextxy(x, y, s);
}

short get_number(short column, short row, short default_value, short max, short min) {
  screen_viewport();
  short fx = (short)(8 * column + win.left + 4), fy = (short)(10 * row + win.top + 4);
  char smax[8], smin[8];
  snprintf(smax, sizeof smax, "%d", max);
  snprintf(smin, sizeof smin, "%d", min);
  // The field is as wide as the longer limit: max 32767 and min -1 give 5 characters.
  short width = (short)(strlen(smax) > strlen(smin) ? strlen(smax) : strlen(smin));
  erase_text(fx, fy, width);
  char typed[8];
  short n = 0;
  int32_t value = 0;
  bool negative = false;
  for (;;) {
    short key = cursored_get((short)(fx + 8 * n), fy);
    if (key == KEY_ENTER) break;
    if (key == KEY_BACKSPACE) {
      if (n > 0) {
        n--;
        erase_text((short)(fx + 8 * n), fy, 1);
        // Backspace over '-' clears the sign; over a digit it divides by 10, which truncates
        // toward zero for negatives too (-123 becomes -12).
        if (typed[n] == '-')
          negative = false;
        else
          value /= 10;
      }
      continue;
    }
    // The field holds as many characters as the longer limit: more could
    // only give a number beyond them.
    if (n >= width) continue;
    if (key == '-') {
      // '-' is taken only as the first character and only when min is negative.
      if (n == 0 && min < 0) {
        negative = true;
        typed[n] = '-';
        field_char((short)(fx + 8 * n), fy, '-');
        n++;
      }
      continue;
    }
    if (key >= '0' && key <= '9') {
      int32_t d = key - '0';
      // In a negative number digits are subtracted, so "-12" goes 0, -1, -12.
      int32_t next = negative ? value * 10 - d : value * 10 + d;
      // Only max is checked while typing; min is applied when the value is returned.
      if (next <= max) {
        value = next;
        typed[n] = (char)key;
        field_char((short)(fx + 8 * n), fy, (char)key);
        n++;
      }
    }
  }
  short result;
  // Nothing typed, or a lone '-', gives the default.
  if (n == 0 || (n == 1 && negative))
    result = default_value;
  else
    result = (short)(value < min ? min : value);
  char out[8];
  snprintf(out, sizeof out, "%d", result);
  erase_text(fx, fy, width);
  int fill = gr_getfillcolor();
  gr_setfillstyle(SOLID_FILL, 0);
  // text() fills its background bar with the black fill just set.
  text(fx, fy, out);
  gr_setfillstyle(SOLID_FILL, fill);
  return result;
}

// The name need not be terminated: 8 bytes are copied and a terminator is added.
static void draw_name(short x, short y, const char* name) {
  char s[9];
  memcpy(s, name, 8);
  s[8] = 0;
  erase_text(x, y, 8);
  gr_setcolor(255);
  gr_outtextxy(x, y, s);
}

// Accepts up to 8 letters, digits and '_', lower case shown as upper case. Escape restores the
// default and returns 1. Enter with nothing typed also gives the default, but returns 0.
// destination must hold 9 bytes.
short get8(char* destination, const char* default_value, short x, short y) {
  screen_viewport();
  erase_text(x, y, 8);
  char typed[9] = {0};
  short n = 0;
  for (;;) {
    short key = cursored_get((short)(x + 8 * n), y);
    if (key == KEY_ENTER) break;
    if (key == KEY_ESCAPE) {
      strncpy(destination, default_value, 8);
      destination[8] = 0;
      draw_name(x, y, destination);
      return 1;
    }
    if (key == KEY_BACKSPACE) {
      if (n > 0) {
        n--;
        typed[n] = 0;
        erase_text((short)(x + 8 * n), y, 1);
      }
      continue;
    }
    bool letter = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
    if ((letter || (key >= '0' && key <= '9') || key == '_') && n < 8) {
      char c = (char)(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
      typed[n] = c;
      field_char((short)(x + 8 * n), y, c);
      n++;
    }
  }
  if (n == 0) {
    strncpy(destination, default_value, 8);
    destination[8] = 0;
    draw_name(x, y, destination);
  } else {
    memset(destination, 0, 9);
    // Typed characters are zero-padded to 9 bytes.
    memcpy(destination, typed, (size_t)n);
  }
  return 0;
}

// ---- errors ----------------------------------------------------------------------------

short error_window(const char* message) {
  // Before graphics mode (and after it) a report can only go to the console.
  if (!graph_on) fatal_error("%s", message);
  // Nobody sees the window of a headless run: its text goes to the
  // terminal as well, so that a scripted run can be followed.
  if (host_headless()) fprintf(stderr, "Error: %s\n", message);
  // The "\t" centres the "Error!" title over the message.
  std::string s = std::string("Error!\t\n") + message + "\n";
  window_text(s.c_str(), 1);
  // The button that raised the error is let go first, so it is not taken as the click that closes
  // the window.
  await_release();
  window_wait();
  return 0;
}

void loading_notice(const char* text) {
  if (graph_on) window_text(text, 1);
}

// ---- the progress bar --------------------------------------------------------------------

short last_percent = 100;

// Draws a 102x10 box centred across the window at row y. The returned left edge is passed to
// time_graph().
short draw_time_graph(short y) {
  short x = (short)((win.left + win.right) / 2 - 50);
  if (graph_on) {
    screen_viewport();
    gr_setwritemode(COPY_PUT);
    gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    gr_rectangle(x - 1, y - 1, x + 101, y + 8);
  }
  return x;
}

void time_graph(short done, short total, short x, short y) {
  // Nothing is done before there is a total; past the total the bar is full.
  if (total <= 0) return;
  // Computed in 32 bits so done*100 does not overflow a short: 500 of 1000 gives 50.
  int32_t percent = (int32_t)done * 100 / total;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  // An unchanged percentage draws nothing.
  if (percent == last_percent) return;
  // A drop means a new run: the bar restarts from the box's left. Since last_percent starts at
  // 100, a first call at 30 resets it to 0 and fills x to x+30.
  if (percent < last_percent) last_percent = 0;
  if (percent > 0 && graph_on) {
    screen_viewport();
    int fill = gr_getfillcolor();
    gr_setfillstyle(SOLID_FILL, 96);
    // Only the part from the last percentage to the new one is filled.
    gr_bar(x + last_percent, y, x + percent, y + 7);
    gr_setfillstyle(SOLID_FILL, fill);
  }
  last_percent = (short)percent;
}

// ---- windows about the map ---------------------------------------------------------------

short clear_map1(void) {
  // Asks only when the map has changes. Returns 1 when the map was cleared, 0 when the user did
  // not answer OK.
  if (made_changes) {
    window_text(
        "New map\t\nThis function will erase the current\nmap and start you off with a blank\n"
        "map.  Are you sure this is what you\nwant to do?\n\n",
        1);
    set_window_bars();
    short answer = window_check();
    if (answer != WINDOW_OK) return 0;
  }
  clear_map();
  return 1;
}

void statistics(void) {
  // check_mem() runs before freesize is read for the statistics.
  check_mem();
  window_text1(statistics_text(freesize).c_str(), 1, 0, 0);
  // The clipboard statistics go at column 29, row 4, centred in 19 columns beside the main text.
  text_to_window(29, 4, statistics_clipboard_text().c_str(), 19);
  draw_buttons();
  window_wait();
}
