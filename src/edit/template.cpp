// The marked group: flashing, the marking box's drag, group drag, snapping
// to the grid, and the clipboard.
#include "edit/template.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "edit/vertexes.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/errors.h"
#include "platform/raster.h"

// Bright yellows: no line colour of either colour scheme is near them
// (greys, the height map's greys and purple, the dark map's background), so
// the marks stand out wherever they are.
const short flash_line_colours[FLASH_STEPS] = {231, 230, 229, 228, 229, 230};
const short flash_vertex_colours[FLASH_STEPS] = {228, 229, 230, 231, 230, 229};

void (*realign_delete_vertex_hook)(int32_t v) = nullptr;

enum { FLASH_TICK = 8 };  // hundredths of a second between flash steps

// The editor functions of the physical buttons held (a press that ends a
// button lock is held but gives no function).
static short held_functions(void) {
  short f = 0;
  if (true_button2 & MB_LEFT) f |= left_button;
  if (true_button2 & MB_RIGHT) f |= right_button;
  if (true_button2 & MB_MIDDLE) f |= middle_button;
  return f;
}

// ---- showing the marks ----------------------------------------------------------------------

// A dot of the current point size in colour c on a black square, at the
// vertex's screen position when the whole square lies in the map area.
static void draw_marked_vertex(int v, const uint8_t* dot, int s) {
  int x = adjvx[v], y = adjvy[v];
  if (x - s < 0 || y - s < MAP_TOP || x + s > maxx || y + s > maxy - 13) return;
  gr_putimage(x - s, y - s, dot);
}

void plot_marked(short c) {
  short line_colour = c, vertex_colour = c;
  if (c == -1) {
    color_num = (short)((color_num + 1) % FLASH_STEPS);
    if (color_num < 0) color_num = 0;
    line_colour = flash_line_colours[color_num];
    vertex_colour = flash_vertex_colours[color_num];
  }
  if (!graph_on || adjvx == nullptr) {
    old_mark_color = line_colour;
    return;
  }
  bool shown = mouse != 0;
  mouse_off();
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_setwritemode(COPY_PUT);

  if (mark_mask & MASK_LINES) {
    if (line_colour != 255) gr_setcolor(line_colour);
    for (int32_t i = 0; i < marked_count(mlinedefs); i++) {
      int l = marked_entry(mlinedefs, i);
      if (l < 0 || l >= map.num_lines()) continue;
      if (line_colour == 255) wall_color(l);
      draw_line(l, SOLID_LINE);
    }
  }

  if ((mark_mask & MASK_VERTEXES) && points != 0) {
    int s = point_size < 1 ? 1 : point_size > 5 ? 5 : point_size;
    const uint8_t* image = point_ptr[s - 1];
    int side = 2 * s + 1;
    std::vector<uint8_t> dot(image, image + 4 + side * side);
    for (size_t i = 4; i < dot.size(); i++)
      if (dot[i] != 0) dot[i] = (uint8_t)vertex_colour;
    for (int32_t i = 0; i < marked_count(mvertexes); i++) {
      int v = marked_entry(mvertexes, i);
      if (v >= 0 && v < map.max_vertex) draw_marked_vertex(v, dot.data(), s);
    }
  }

  if ((mark_mask & MASK_THINGS) && box_local_thing_hook != nullptr && lthing_count > 0) {
    // The first on-screen entry of each thing.
    std::vector<int32_t> entry((size_t)map.num_things(), -1);
    for (int32_t i = lthing_count - 1; i >= 0; i--) {
      int t = lthing_num[i];
      if (t >= 0 && t < map.num_things()) entry[(size_t)t] = i;
    }
    gr_setwritemode(XOR_PUT);
    gr_setcolor(line_colour ^ old_mark_color);
    for (int32_t i = 0; i < marked_count(mthings); i++) {
      int t = marked_entry(mthings, i);
      if (t >= 0 && t < map.num_things() && entry[(size_t)t] != -1)
        box_local_thing_hook(entry[(size_t)t]);
    }
    gr_setwritemode(COPY_PUT);
  }
  old_mark_color = line_colour;
  restore_draw_state(&st);
  if (shown) mouse_on();
}

// ---- moving the marked group ---------------------------------------------------------------

static short clamp16(int v) { return (short)std::clamp(v, SHRT_MIN, SHRT_MAX); }

// Moves every marked vertex and thing by (dx, dy).
static void shift_marked(int dx, int dy) {
  for (int32_t i = 0; i < marked_count(mvertexes); i++) {
    int v = marked_entry(mvertexes, i);
    if (v < 0 || v >= map.num_vertexes()) continue;
    map.vertexes[v].x = clamp16(map.vertexes[v].x + dx);
    map.vertexes[v].y = clamp16(map.vertexes[v].y + dy);
  }
  for (int32_t i = 0; i < marked_count(mthings); i++) {
    int t = marked_entry(mthings, i);
    if (t < 0 || t >= map.num_things()) continue;
    map.things[t].x = clamp16(map.things[t].x + dx);
    map.things[t].y = clamp16(map.things[t].y + dy);
  }
}

short move_marked(void) {
  map_point start = cross_point();
  int startx = start.x, starty = start.y;
  int lastx = startx, lasty = starty;
  sync_time();
  for (;;) {
    mouse_check();
    // The Delete button held with Add (or pressed during an Add lock,
    // which the press itself ends) puts the group back.
    if ((button_status & FN_DELETE) ||
        (!(button_status & FN_ADD) && (held_functions() & FN_DELETE))) {
      shift_marked(startx - lastx, starty - lasty);
      ignore_button |= true_button2;
      button_lock = 0;
      helpbar_override = nullptr;
      draw_map();
      return 0;
    }
    if (!(button_status & FN_ADD)) break;
    map_point at = cross_point();
    int x = at.x, y = at.y;
    if (x != lastx || y != lasty) {
      shift_marked(x - lastx, y - lasty);
      lastx = x;
      lasty = y;
      draw_map();
    }
    if (wait1(FLASH_TICK)) plot_marked(-1);
  }
  made_changes = 1;
  if (marked_count(mvertexes) > 0) lines_changed = 1;
  helpbar_override = nullptr;
  return 1;
}

// ---- snapping to the grid ---------------------------------------------------------------------

// Rounds c to the nearest multiple of powers[roundoff], halves up; a value
// that would leave the 16-bit range goes to the grid point below instead.
static short snap(short c) {
  int step = powers[roundoff];
  int v = (c + powers[roundoff - 1]) & xor_powers[roundoff];
  if (v > SHRT_MAX) v -= step;
  return (short)v;
}

void re_align(void) {
  if (roundoff <= 0 || roundoff > 6) return;
  for (int32_t i = 0; i < marked_count(mthings); i++) {
    int t = marked_entry(mthings, i);
    if (t < 0 || t >= map.num_things()) continue;
    map.things[t].x = snap(map.things[t].x);
    map.things[t].y = snap(map.things[t].y);
  }
  for (int32_t i = marked_count(mvertexes) - 1; i >= 0; i--) {
    int v = marked_entry(mvertexes, i);
    if (v < 0 || v >= map.max_vertex) continue;
    map.vertexes[v].x = snap(map.vertexes[v].x);
    map.vertexes[v].y = snap(map.vertexes[v].y);
    lines_changed = 1;
    if (realign_delete_vertex_hook == nullptr) continue;
    for (int32_t w = 0; w < map.max_vertex; w++) {
      if (w != v && map.vertexes[w].x == map.vertexes[v].x &&
          map.vertexes[w].y == map.vertexes[v].y) {
        remove_item(v, &mvertexes);
        realign_delete_vertex_hook(v);
        break;
      }
    }
  }
  if (marked_count(mthings) > 0 || marked_count(mvertexes) > 0) made_changes = 1;
}

// ---- the clipboard -------------------------------------------------------------------------

// Positions in a marked list: pos[n] is n's position, or -1 when unmarked.
static std::vector<int32_t> positions(const int32_t* list, int32_t size) {
  std::vector<int32_t> pos((size_t)std::max(size, 0), -1);
  for (int32_t i = 0; i < marked_count(list); i++) {
    int32_t v = marked_entry(list, i);
    if (v >= 0 && v < size && pos[(size_t)v] == -1) pos[(size_t)v] = i;
  }
  return pos;
}

// The clipboard array gets the records of the marked list, in its order.
template <class T>
static void copy_clip(map_vector<T>& array, const map_vector<T>& records, const int32_t* list) {
  int32_t n = marked_count(list);
  array.clear();
  array.reserve((size_t)n);
  for (int32_t i = 0; i < n; i++) array.push_back(records[(size_t)marked_entry(list, i)]);
}

static bool entries_below(const int32_t* list, int32_t size) {
  for (int32_t i = 0; i < marked_count(list); i++) {
    int32_t v = marked_entry(list, i);
    if (v < 0 || v >= size) return false;
  }
  return true;
}

short copy_cb(void) {
  std::vector<int32_t> vpos = positions(mvertexes, map.num_vertexes());
  std::vector<int32_t> spos = positions(msidedefs, map.num_sides());
  std::vector<int32_t> secpos = positions(msectors, map.num_sectors());
  for (int32_t i = 0; i < marked_count(mlinedefs); i++) {
    int l = marked_entry(mlinedefs, i);
    if (l < 0 || l >= map.num_lines()) continue;
    for (int v : {map.linedefs[l].vertex1, map.linedefs[l].vertex2}) {
      if (v < 0 || v >= map.num_vertexes() || vpos[(size_t)v] == -1) {
        error("one of marked line's vertexes isn't marked");
        return -1;
      }
    }
  }
  // Marks of objects that are gone cannot be copied.
  if (!entries_below(mthings, map.num_things()) || !entries_below(mlinedefs, map.num_lines()) ||
      !entries_below(msidedefs, map.num_sides()) || !entries_below(mvertexes, map.num_vertexes()) ||
      !entries_below(msectors, map.num_sectors())) {
    error("A marked object no longer exists: unmark all and mark again");
    return -1;
  }

  copy_clip(clipboard.things, map.things, mthings);
  copy_clip(clipboard.linedefs, map.linedefs, mlinedefs);
  for (int32_t i = 0; i < clipboard.num_lines(); i++) {
    linedef_rec& l = clipboard.linedefs[i];
    l.vertex1 = vpos[(size_t)l.vertex1];
    l.vertex2 = vpos[(size_t)l.vertex2];
    for (int32_t* sd : {&l.sd1, &l.sd2})
      *sd = *sd >= 0 && *sd < map.num_sides() ? spos[(size_t)*sd] : -1;
  }
  copy_clip(clipboard.sidedefs, map.sidedefs, msidedefs);
  for (int32_t i = 0; i < clipboard.num_sides(); i++) {
    int32_t& s = clipboard.sidedefs[i].sector;
    s = s >= 0 && s < map.num_sectors() ? secpos[(size_t)s] : -1;
  }
  copy_clip(clipboard.vertexes, map.vertexes, mvertexes);
  copy_clip(clipboard.sectors, map.sectors, msectors);
  return 0;
}

short paste_cb(void) {
  const int32_t old_t = map.num_things(), old_l = map.num_lines(), old_s = map.num_sides(),
                old_v = map.max_vertex, old_sec = map.num_sectors();
  int minx = SHRT_MAX, miny = SHRT_MAX, maxx_ = SHRT_MIN, maxy_ = SHRT_MIN;
  auto widen = [&](int x, int y) {
    minx = std::min(minx, x);
    miny = std::min(miny, y);
    maxx_ = std::max(maxx_, x);
    maxy_ = std::max(maxy_, y);
  };

  for (int32_t i = 0; i < clipboard.num_things(); i++) {
    map.things.push_back(clipboard.things[i]);
    widen(clipboard.things[i].x, clipboard.things[i].y);
  }
  mark_numbers(&mthings, old_t, clipboard.num_things());

  for (int32_t i = 0; i < clipboard.num_lines(); i++) {
    linedef_rec l = clipboard.linedefs[i];
    l.vertex1 += old_v;
    l.vertex2 += old_v;
    if (l.sd1 != -1) l.sd1 += old_s;
    if (l.sd2 != -1) l.sd2 += old_s;
    map.linedefs.push_back(l);
  }
  mark_numbers(&mlinedefs, old_l, clipboard.num_lines());

  for (int32_t i = 0; i < clipboard.num_sides(); i++) {
    sidedef_rec s = clipboard.sidedefs[i];
    if (s.sector != -1) s.sector += old_sec;
    map.sidedefs.push_back(s);
  }
  mark_numbers(&msidedefs, old_s, clipboard.num_sides());

  if (clipboard.num_vertexes() > 0) {
    discard_bsp();
    map.vertexes.resize(map.max_vertex);
    for (int32_t i = 0; i < clipboard.num_vertexes(); i++) {
      map.vertexes.push_back(clipboard.vertexes[i]);
      widen(clipboard.vertexes[i].x, clipboard.vertexes[i].y);
    }
    map.max_vertex = map.num_vertexes();
  }
  mark_numbers(&mvertexes, old_v, clipboard.num_vertexes());

  for (int32_t i = 0; i < clipboard.num_sectors(); i++) map.sectors.push_back(clipboard.sectors[i]);
  mark_numbers(&msectors, old_sec, clipboard.num_sectors());

  marked = (short)((clipboard.num_things() | clipboard.num_lines() | clipboard.num_sides() |
                    clipboard.num_vertexes() | clipboard.num_sectors()) != 0);
  if (!marked) return 0;

  // The middle of the group onto the cross-hair; a group that would leave
  // the map's 16-bit range is kept at its edge.
  int dx = 0, dy = 0;
  if (minx <= maxx_) {
    map_point at = cross_point();
    dx = (minx + maxx_) / 2 - at.x;
    dy = (miny + maxy_) / 2 - at.y;
    dx = std::clamp(dx, maxx_ - SHRT_MAX, minx - SHRT_MIN);
    dy = std::clamp(dy, maxy_ - SHRT_MAX, miny - SHRT_MIN);
  }
  for (int32_t i = old_t; i < map.num_things(); i++) {
    map.things[i].x = (int16_t)(map.things[i].x - dx);
    map.things[i].y = (int16_t)(map.things[i].y - dy);
  }
  for (int32_t i = old_v; i < map.max_vertex; i++) {
    map.vertexes[i].x = (int16_t)(map.vertexes[i].x - dx);
    map.vertexes[i].y = (int16_t)(map.vertexes[i].y - dy);
  }
  made_changes = 1;
  if (clipboard.num_vertexes() > 0 || clipboard.num_lines() > 0) lines_changed = 1;
  return 0;
}

// ---- the marking box's drag ---------------------------------------------------------------

static void xor_box(short x1, short y1, short x2, short y2) {
  if (x1 == x2 && y1 == y2) return;  // no extent: nothing drawn
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_setwritemode(XOR_PUT);
  gr_setcolor(255);
  gr_setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  gr_rectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  restore_draw_state(&st);
}

int32_t boxmark(short kind) {
  short ax = mousex, ay = mousey;
  short bx = mousex, by = mousey;
  mouse_off();
  short saved_cross = cross_on;
  cross_on = 0;
  sync_time();
  int32_t result = 0;
  bool cancelled = false;
  for (;;) {
    mouse_check();
    if (mousex != bx || mousey != by) {
      mouse_off();
      xor_box(ax, ay, bx, by);
      bx = mousex;
      by = mousey;
      xor_box(ax, ay, bx, by);
    }
    if ((button_status & FN_DELETE) ||
        (!(button_status & FN_MARK) && (held_functions() & FN_DELETE))) {
      cancelled = true;
      ignore_button |= true_button2;
      break;
    }
    if (button_status & (FN_ADD | FN_EDIT)) {
      // The corners change places: the pointer jumps to the anchor.
      mouse_off();
      ignore(FN_ADD | FN_EDIT);
      std::swap(ax, bx);
      std::swap(ay, by);
      mousex = bx;
      mousey = by;
      host_mouse_moved(mousex, mousey);
      continue;
    }
    if (!(button_status & FN_MARK)) break;
    if (wait1(FLASH_TICK)) plot_marked(-1);
  }
  mouse_off();
  xor_box(ax, ay, bx, by);
  if (!cancelled) {
    result = boxmark_toggle(kind, std::min(ax, bx), std::min(ay, by), std::max(ax, bx),
                            std::max(ay, by));
    marked_stats();  // the tool bar's counts at once
  }
  cross_on = saved_cross;
  return cancelled ? -1 : result;
}
