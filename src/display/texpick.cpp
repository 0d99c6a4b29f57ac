// The wall texture and flat pickers.
#include "display/texpick.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/demo.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/raster.h"
#include "textures/texdraw.h"
#include "textures/textures.h"

// The pointer is hidden while a texture is drawn under it.
static bool pointer_was_shown = false;
static void hide_pointer(void) {
  pointer_was_shown = mouse != 0;
  if (pointer_was_shown) mouse_off();
}
static void show_pointer(void) {
  if (pointer_was_shown) mouse_on();
}
static const bool draw_hooks_set = [] {
  texture_draw_begin_hook = hide_pointer;
  texture_draw_end_hook = show_pointer;
  return true;
}();

short picker_lines(void) { return (short)(((maxy - 30) / 20) * 2); }
short picker_slots(void) { return (short)((picker_lines() - 7) / 2); }
short picker_centre(void) { return (short)((picker_lines() - 7) / 4); }

static int wrap(int i, int total) { return total <= 0 ? 0 : ((i % total) + total) % total; }

// One picker run: what is listed and the page on screen.
struct picker {
  bool walls;    // wall textures, else flats
  int total;     // entries listed
  short* flats;  // flats: their fc_textures indexes ("textr index")
  short slots;   // per page
  short lines;   // of the list window
  int start;     // first entry of the page
  short px, py;  // the preview box
  short list_left, list_top;
  short* xpos;  // thumbnail centres ("xpos_list", "ypos_list")
  short* ypos;
  short* xsize;  // wall textures: size and patches ("xsize_list", ...)
  short* ysize;
  short* psize;
  char* names;           // 9 bytes each ("textr_name_list")
  short shown;           // slot highlighted, -1 none
  short preview;         // slot asked for the preview, -1 none
  bool preview_pending;  // the preview is still to be drawn
  short next_thumb;      // next thumbnail to draw
  bool thumb_busy;       // a thumbnail is being composed
};

static const char* slot_name(const picker& p, int j) { return p.names + 9 * j; }

static void draw_slot_name(const picker& p, int j, short colour) {
  short x = (short)(p.list_left + 92), y = (short)(p.ypos[j] - 4);
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(x, y, x + 8 * 8 - 1, y + 7);
  gr_setcolor(colour);
  gr_outtextxy(x, y, slot_name(p, j));
}

static void fill_page(picker& p) {
  for (int j = 0; j < p.slots; j++) {
    int e = wrap(p.start + j, p.total);
    char* n = p.names + 9 * j;
    memset(n, 0, 9);
    if (p.walls) {
      const texture_rec* t = texture_at((short)e);
      memcpy(n, t->name, 8);
      p.xsize[j] = t->width;
      p.ysize[j] = t->height;
      p.psize[j] = t->patch_count;
    } else {
      memcpy(n, fc_textures[p.flats[e]].name, 8);
    }
  }
}

static void open_page(picker& p) {
  fill_page(p);
  mouse_off();
  set_window1(254, p.walls ? 152 : 127, 2);
  p.px = (short)(win.left + 2);
  p.py = (short)(win.top + 2);
  if (p.walls) {
    // The lines between the preview and the size and patch lines.
    gr_setcolor(82);
    gr_line(p.px - 2, p.py + 130, p.px + 257, p.py + 130);
    gr_setcolor(86);
    gr_line(p.px - 2, p.py + 131, p.px + 257, p.py + 131);
  }
  set_window(20, p.lines, 0);
  p.list_left = win.left;
  p.list_top = win.top;
  text_to_window(0, 0, "Select texture:\t\n\n[ Back ]\t", 20);
  text_to_window(0, (short)(p.lines - 2), "[ More ]\t", 20);
  for (int j = 0; j < p.slots; j++) {
    p.xpos[j] = (short)(win.left + 22 + (j % 2 ? 40 : 0));
    p.ypos[j] = (short)(win.top + 58 + 20 * j);
    draw_slot_name(p, j, 255);
  }
  draw_buttons();
  set_cancel_bar();
  gr_setfillstyle(SOLID_FILL, 0);
  mouse_on();
  draw_wall_texture(0, 0, 0, 0, 0, 0, nullptr);
  p.shown = -1;
  p.preview = -1;
  p.preview_pending = false;
  p.next_thumb = 0;
  p.thumb_busy = false;
}

static short slot_at(const picker& p, short mx, short my) {
  short found = -1;
  for (short j = 0; j < p.slots; j++) {
    bool on_name = mx > p.list_left + 90 && std::abs(my - p.ypos[j]) <= 9;
    bool on_thumb = std::abs(mx - p.xpos[j]) <= 18 && std::abs(my - p.ypos[j]) <= 18;
    if (on_name || on_thumb) found = j;
  }
  return found;
}

static void highlight(picker& p, short slot) {
  if (slot == p.shown) return;
  if (p.shown >= 0) {
    box_textr(p.xpos[p.shown], p.ypos[p.shown], 0);
    draw_slot_name(p, p.shown, 255);
  }
  p.shown = slot;
  if (slot < 0) return;
  box_textr(p.xpos[slot], p.ypos[slot], 255);
  draw_slot_name(p, slot, 80);
  if (mousex >= p.list_left + 89) return;
  // On the thumbnail side: the preview follows the pointer.
  if (p.walls) {
    char line[48];
    snprintf(line, sizeof line, "Texture size: %d x %d    ", p.xsize[slot], p.ysize[slot]);
    text((short)(p.px + 32), (short)(p.py + 135), line);
    snprintf(line, sizeof line, "# of patches: %d  ", p.psize[slot]);
    text((short)(p.px + 32), (short)(p.py + 145), line);
    if (p.preview_pending && !p.thumb_busy) draw_wall_texture(0, 0, 0, 0, 0, 0, nullptr);
  }
  p.preview = slot;
  p.preview_pending = true;
}

// One piece of background work: a composing step of a thumbnail or of the
// preview (wall textures), or a whole thumbnail or the preview (flats).
static void background_step(picker& p) {
  if (p.thumb_busy || !p.preview_pending) {
    if (p.next_thumb >= p.slots) return;
    short j = p.next_thumb;
    short x = (short)(p.xpos[j] - 18), y = (short)(p.ypos[j] - 18);
    bool done = true;
    if (p.walls)
      done = draw_wall_texture(x, y, 36, 36, 0, 0, slot_name(p, j)) != 0;
    else
      draw_fc_texture(x, y, 36, 36, p.flats[wrap(p.start + j, p.total)]);
    p.thumb_busy = !done;
    if (done) p.next_thumb++;
    return;
  }
  short j = p.preview;
  if (p.walls) {
    if (draw_wall_texture(p.px, p.py, 256, 128, 0, 0, slot_name(p, j)) != 0)
      p.preview_pending = false;
  } else {
    draw_fc_texture(p.px, p.py, 256, 128, p.flats[wrap(p.start + j, p.total)]);
    p.preview_pending = false;
  }
}

// The first entry whose name begins with the letter, or 0.
static int letter_start(const picker& p, short key) {
  for (int e = 0; e < p.total; e++) {
    const char* n = texture_at((short)e)->name;
    char c = n[0];
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (c == key) return e;
  }
  return 0;
}

// Runs the picker from the entry `first_start`; the chosen entry, or -1.
static int run_picker(picker& p) {
  p.lines = picker_lines();
  p.slots = picker_slots();
  get_mem(&p.xpos, p.slots * 2, "xpos_list");
  get_mem(&p.ypos, p.slots * 2, "ypos_list");
  if (p.walls) {
    get_mem(&p.xsize, p.slots * 2, "xsize_list");
    get_mem(&p.ysize, p.slots * 2, "ysize_list");
    get_mem(&p.psize, p.slots * 2, "psize_list");
  }
  get_mem(&p.names, p.slots * 9, "textr_name_list");

  short saved_cross = cross_on;
  mouse_off();
  cross_on = 0;
  // The button that opened the picker (a dialog's field) is no choice.
  ignore_button |= true_button2;
  open_page(p);
  // The pointer on the current entry's thumbnail, once.
  {
    short j = picker_centre();
    mousex = oldx = p.xpos[j];
    mousey = oldy = p.ypos[j];
    host_mouse_moved(mousex, mousey);
  }
  int chosen = -1;
  for (;;) {
    short s = mouse_check();
    short key = keypress;
    highlight(p, slot_at(p, mousex, mousey));
    int page = p.start;
    if (s != 0) {
      short mx = mousex, my = mousey;
      if (win.bars != 0 && win.cancel_x + 2 < mx && mx < win.cancel_x + 47 && win.bottom - 2 < my &&
          my < win.bottom + 9)
        break;
      if (line_dist(bigb.button[0].x1, bigb.button[0].y, bigb.button[0].x2, bigb.button[0].y) <= 6)
        page = p.start - p.slots;
      else if (line_dist(bigb.button[1].x1, bigb.button[1].y, bigb.button[1].x2,
                         bigb.button[1].y) <= 6)
        page = p.start + p.slots;
      else if (p.shown >= 0) {
        chosen = wrap(p.start + p.shown, p.total);
        break;
      }
      await_release_on();
    } else if (wheel != 0) {
      // A notch turns a page, up towards the start of the list.
      page = wheel == KEY_WHEEL_UP ? p.start - p.slots : p.start + p.slots;
    } else if (key == KEY_ESCAPE) {
      break;
    } else if (key == KEY_ENTER) {
      if (p.shown >= 0) {
        chosen = wrap(p.start + p.shown, p.total);
        break;
      }
    } else if (key == KEY_PGUP) {
      page = p.start - p.slots;
    } else if (key == KEY_PGDN) {
      page = p.start + p.slots;
    } else if (key == KEY_HOME || (p.walls && key == '-')) {
      page = 0;
    } else if (p.walls && key >= 'a' && key <= 'z') {
      page = letter_start(p, key);
    }
    page = wrap(page, p.total);
    if (page != p.start) {
      p.start = page;
      open_page(p);
      continue;
    }
    background_step(p);
  }
  draw_wall_texture(0, 0, 0, 0, 0, 0, nullptr);
  free_mem(&p.names, "textr_name_list");
  if (p.walls) {
    free_mem(&p.psize, "psize_list");
    free_mem(&p.ysize, "ysize_list");
    free_mem(&p.xsize, "xsize_list");
  }
  free_mem(&p.ypos, "ypos_list");
  free_mem(&p.xpos, "xpos_list");
  cross_on = saved_cross;
  mouse_off();
  draw_map();
  return chosen;
}

short wall_textr_pick(short current) {
  if (wall_textr_max <= 0) return current;
  picker p = {};
  p.walls = true;
  p.total = wall_textr_max;
  // A texture the list lacks starts the picker at the top.
  p.start = wrap((current < 0 ? 0 : current) - picker_centre(), p.total);
  int chosen = run_picker(p);
  return chosen < 0 ? current : (short)chosen;
}

void fc_textr_pick(char* name) {
  bool doom2 = mission < 0;
  picker p = {};
  p.walls = false;
  int listed = 0;
  for (int i = 0; i < fc_textr_max; i++)
    if ((doom2 ? fc_textures[i].doom2_offset : fc_textures[i].doom_offset) != 0) listed++;
  if (listed == 0) return;
  get_mem(&p.flats, (uint32_t)listed * 2, "textr index");
  int at = -1;
  for (int i = 0; i < fc_textr_max; i++) {
    if ((doom2 ? fc_textures[i].doom2_offset : fc_textures[i].doom_offset) == 0) continue;
    if (at < 0 && name_equal(fc_textures[i].name, name)) at = p.total;
    p.flats[p.total++] = (short)i;
  }
  p.start = at < 0 ? 0 : wrap(at - picker_centre(), p.total);
  int chosen = run_picker(p);
  if (chosen >= 0) memcpy(name, fc_textures[p.flats[chosen]].name, 8);
  free_mem(&p.flats, "textr index");
}

short select_wall_textr(char* name, short x, short y) {
  if (true_button & MB_LEFT) {
    short current = find_textr(name);
    short chosen = wall_textr_pick(current);
    if (chosen >= 0 && chosen != current) copy_tname(name, chosen);
    return 1;
  }
  char typed[9] = {};
  char old[9] = {};
  memcpy(old, name, 8);
  get8(typed, old, x, y);
  memcpy(name, typed, 8);
  return 0;
}
