// The map view: transform, snapping, line colours and the full redraw.
#include "display/mapview.h"

#include <algorithm>
#include <cstdlib>

#include "app/demo.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/raster.h"

short xoffset = 0, yoffset = 0;
short roundoff = 2;
short grid_size = 2;
short points = 0;
short point_size = 1;
short flags_mask = 7, flags_mask2 = 0;
short line_size = 1;
short side_knobs = 0;
short knob_scale = 32;
short color_scheme = 0;
short color_num = 0;
short old_mark_color = 0;

const short scalers[8] = {1, 2, 4, 8, 16, 24, 36, 48};
const short powers[7] = {4, 8, 16, 32, 64, 128, 256};
const short xor_powers[7] = {-4, -8, -16, -32, -64, -128, -256};

short* adjvx = nullptr;
short* adjvy = nullptr;
int32_t* lthing_num = nullptr;
short* lthingx = nullptr;
short* lthingy = nullptr;
short* lthing_offsets = nullptr;
int32_t lthing_count = 0;
int32_t* llines = nullptr;
int32_t ll_size = -1;

void (*draw_bars_hook)(void) = nullptr;
unsigned map_draws = 0;

// Clearing a map centres the view on what is left.
static const bool center_hooked = (clear_map_center_hook = center_map, true);

// ---- the transform ------------------------------------------------------------

static short clamp16(int32_t v) { return (short)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// A grid point past the greatest coordinate goes to the one below it.
static short snap(short v) {
  if (roundoff <= 0 || roundoff > 6) return v;
  int32_t g = ((int32_t)v + powers[roundoff - 1]) & xor_powers[roundoff];
  if (g > 32767) g -= powers[roundoff];
  return (short)g;
}

// The map point under a screen place: beyond the map's coordinates, the
// nearest point on their edge (never a point wrapped round to the far side).
short re_x(short sx) {
  int32_t product = (int32_t)(sx - midx) * scalers[scale];
  return snap(clamp16(xoffset + (product >> 1)));
}

short re_y(short sy) {
  int32_t product = (int32_t)(midy - sy) * scalers[scale];
  return snap(clamp16(yoffset + (product >> 1)));
}

// One axis of scroll_view: the centre `centre` moved by `step`, where the
// view reaches from centre + lesser to centre + greater.
static short scrolled(int32_t centre, int32_t step, int32_t lesser, int32_t greater) {
  int32_t to = centre + step;
  if (step > 0 && to + greater > 32767) to = std::max(centre, 32767 - greater);
  if (step < 0 && to + lesser < -32768) to = std::min(centre, -32768 - lesser);
  return clamp16(to);
}

void scroll_view(int32_t dx, int32_t dy) {
  const int32_t s = scalers[scale];
  xoffset = scrolled(xoffset, dx, ((0 - midx) * s) >> 1, ((maxx - midx) * s) >> 1);
  // The map area runs from row 42 to 13 rows above the bottom.
  yoffset = scrolled(yoffset, dy, ((midy - (maxy - 13)) * s) >> 1, ((midy - 42) * s) >> 1);
}

short between(short a, short b, short c) {
  return ((b <= a && a <= c) || (c <= a && a <= b)) ? 1 : 0;
}

void center_map(void) {
  if (map.num_vertexes() == 0) {
    xoffset = yoffset = 0;
  } else {
    int minx = map.vertexes[0].x, maxx_ = minx, miny = map.vertexes[0].y, maxy_ = miny;
    for (int32_t i = 1; i < map.num_vertexes(); i++) {
      if (map.vertexes[i].x < minx) minx = map.vertexes[i].x;
      if (map.vertexes[i].x > maxx_) maxx_ = map.vertexes[i].x;
      if (map.vertexes[i].y < miny) miny = map.vertexes[i].y;
      if (map.vertexes[i].y > maxy_) maxy_ = map.vertexes[i].y;
    }
    xoffset = (short)((minx + maxx_) / 2);
    yoffset = (short)((miny + maxy_) / 2);
  }
  map.max_vertex = 0;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    int ends[2] = {map.linedefs[i].vertex1, map.linedefs[i].vertex2};
    for (int v : ends)
      if (v >= map.max_vertex && v < map.num_vertexes()) map.max_vertex = v + 1;
  }
}

void recenter_map(void) {
  map_point at = cross_point();
  xoffset = at.x;
  yoffset = at.y;
  mousex = oldx = (short)(maxx / 2);
  mousey = oldy = (short)(maxy / 2);
}

// ---- colours ------------------------------------------------------------------

// The sector of a sidedef reference, or -1 when there is none or the
// reference leads nowhere.
static int side_sector(int sd) {
  if (sd < 0 || sd >= map.num_sides()) return -1;
  int sec = map.sidedefs[sd].sector;
  return sec >= 0 && sec < map.num_sectors() ? sec : -1;
}

void wall_color(int32_t line) {
  const linedef_rec& l = map.linedefs[line];
  int sides = (l.sd1 != -1) + (l.sd2 != -1);
  int c;
  if (color_scheme == 1) {
    if (l.sd1 == -1 || l.sd2 == -1) {
      c = 83;
    } else {
      int s1 = side_sector(l.sd1), s2 = side_sector(l.sd2);
      if (s1 < 0 || s2 < 0) {
        c = 120;  // a side without a sector: drawn as in the normal scheme
      } else {
        int d = std::abs(map.sectors[s1].floorz - map.sectors[s2].floorz);
        c = d <= 24 ? 252 : d <= 64 ? 253 : d <= 256 ? 254 : 255;
      }
    }
    gr_setcolor(c);
    return;
  }
  c = 253;
  if (sides == 1) c = 254;
  if (l.attrib & 1) c = 255;
  int t = l.type;
  if (t != 0) {
    c = t % 125 + 1;
    // Key doors in their key's colour: blue 26 and 32, yellow 27 and 34,
    // red 28 and 33 (the one-use doors do not follow the repeatable ones'
    // order).
    if (t == 26 || t == 32) c = 32;
    if (t == 27 || t == 34) c = 80;
    if (t == 28 || t == 33) c = 96;
  }
  if (c == 253 && sides == 2) {
    int s1 = side_sector(l.sd1), s2 = side_sector(l.sd2);
    if (s1 < 0 || s2 < 0) {
      c = 120;
    } else {
      if (map.sectors[s1].floorz != map.sectors[s2].floorz) c = 191;
      if (map.sectors[s1].ceilingz != map.sectors[s2].ceilingz) c = 83;
    }
  }
  if (sides == 0) c = 120;
  gr_setcolor(c);
}

static const short flash_colours[6] = {160, 158, 156, 154, 156, 158};
static const short flash_stagger[6] = {154, 156, 158, 160, 158, 156};
static const short plain_colours[4] = {255, 96, 80, 32};
static const short plain_stagger[4] = {32, 80, 96, 255};

void rand_color(void) {
  color_num++;
  if (flash_mode) {
    color_num = (short)(color_num % 6);
    gr_setcolor(flash_colours[color_num]);
  } else {
    color_num = (short)(color_num & 3);
    gr_setcolor(plain_colours[color_num]);
  }
}

void stagger_color(void) {
  if (flash_mode)
    gr_setcolor(flash_stagger[((color_num % 6) + 6) % 6]);
  else
    gr_setcolor(plain_stagger[color_num & 3]);
}

// ---- the redraw ---------------------------------------------------------------

template <class T>
static void free_list(T** list, const char* name) {
  if (*list != nullptr) free_mem(list, name);
}

static void draw_grid(void) {
  gr_setcolor(grid);
  gr_setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  const int s = scalers[scale];
  if (testmode != 0) {
    if (map.blockmap.size() >= 4) {
      int x0 = map.blockmap[0], y0 = map.blockmap[1], n = map.blockmap[2], m = map.blockmap[3];
      for (int i = 0; i <= n; i++) {
        int x = screen_x(x0 + 128 * i);
        int top = screen_y(y0 + 128 * m), bottom = screen_y(y0);
        gr_line(x, top < 0 ? 0 : top, x, bottom > maxy ? maxy : bottom);
      }
      for (int j = 0; j <= m; j++) {
        int y = screen_y(y0 + 128 * j);
        int left = screen_x(x0), right = screen_x(x0 + 128 * n);
        gr_line(left < 0 ? 0 : left, y, right > maxx ? maxx : right, y);
      }
    }
  } else if (grid_size > 0 && grid_size <= 6) {
    int g = grid_size, d = 0;
    for (int m = 1;; m *= 2) {
      d = 2 * (powers[g] * m / s);
      if (d > 7) break;
    }
    int first_x = (xoffset - ((midx * s) >> 1)) & xor_powers[g];
    gr_vlines(screen_x(first_x), d, maxx, 0, maxy);
    int first_y = (yoffset + ((midy * s) >> 1)) & xor_powers[g];
    for (int y = screen_y(first_y); y <= maxy; y += d) gr_line(0, y, maxx, y);
  }
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

static void draw_things(void) {
  if (first_draw == 0) {
    free_list(&lthing_num, "lthing_num");
    free_list(&lthingx, "lthingx");
    free_list(&lthingy, "lthingy");
    free_list(&lthing_offsets, "lthing_offsets");
  }
  lthing_count = 0;
  if (map.num_things() == 0 || things_on == 0) {
    get_mem(&lthing_num, 4, "lthing_num");
    get_mem(&lthingx, 2, "lthingx");
    get_mem(&lthingy, 2, "lthingy");
    get_mem(&lthing_offsets, 2, "lthing_offsets");
    return;
  }
  uint8_t* bits = nullptr;
  get_mem(&bits, (uint32_t)(map.num_things() + 7) / 8, "bitfield");
  int shown = 0;
  for (int32_t i = 0; i < map.num_things(); i++) {
    int flags = map.things[i].flags;
    bool pass = (flags & flags_mask) != 0 && (flags & flags_mask2) == (flags_mask & flags_mask2);
    if (pass) {
      bits[i / 8] = (uint8_t)(bits[i / 8] | (1 << (i % 8)));
      shown++;
    } else {
      bits[i / 8] = (uint8_t)(bits[i / 8] & ~(1 << (i % 8)));
    }
  }
  uint32_t bytes = (uint32_t)shown * 2 + 10;
  get_mem(&lthing_num, (uint32_t)shown * 4 + 20, "lthing_num");
  get_mem(&lthingx, bytes, "lthingx");
  get_mem(&lthingy, bytes, "lthingy");
  get_mem(&lthing_offsets, bytes, "lthing_offsets");
  uint8_t* buffer = nullptr;
  get_mem(&buffer, THING_BUFFER_BYTES, "thing image buffer");
  gr_setcolor(254);
  for (int32_t i = 0; i < map.num_things(); i++) {
    if (!(bits[i / 8] & (1 << (i % 8)))) continue;
    const thing_rec& t = map.things[i];
    short sx = screen_x(t.x), sy = screen_y(t.y);
    short result = draw_thing(sx, sy, t.type, t.angle, buffer);
    if (result != -1) {
      lthing_num[lthing_count] = i;
      lthingx[lthing_count] = sx;
      lthingy[lthing_count] = sy;
      lthing_offsets[lthing_count] = result;
      lthing_count++;
    }
  }
  free_mem(&buffer, "thing image buffer");
  free_mem(&bits, "bitfield");
}

static void draw_lines(void) {
  if (first_draw == 0 && ll_size != -1) free_list(&llines, "local line list");
  ll_size = -1;
  if (map.num_lines() == 0) return;
  get_mem(&llines, (uint32_t)map.num_lines() * 4 + 20, "local line list");
  ll_size = 0;
  gr_setlinestyle(SOLID_LINE, 0, line_size);
  for (int32_t i = 0; i < map.num_lines(); i++) {
    // A line to a vertex past max_vertex has no screen position: not shown.
    if (!line_visible(i)) continue;
    llines[ll_size++] = i;
    wall_color(i);
    gr_line(line_win[WIN_X1], line_win[WIN_Y1], line_win[WIN_X2], line_win[WIN_Y2]);
    if (side_knobs != 0) draw_knob(i);
  }
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

// The bars until the menus and the status line draw them: both cleared, and
// the roundoff and scale fields on the bottom line.
static void plain_bars(void) {
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(0, 0, maxx, MAP_TOP - 1);
  gr_setfillstyle(SOLID_FILL, 252);
  gr_bar(0, maxy - 10, maxx, maxy);
  gr_setcolor(253);
  gr_line(0, maxy - 11, maxx, maxy - 11);
  print_roundoff();
  gr_setfillstyle(SOLID_FILL, 0);
}

// Entries the screen position lists have room for (five spare ones for
// vertexes added between two redraws).
static uint32_t adjv_room = 0;

void store_vertex_screen(int32_t v) {
  if (adjvx == nullptr || adjvy == nullptr || v < 0 || (uint32_t)v >= adjv_room ||
      v >= map.max_vertex)
    return;
  short s = point_size < 1 ? 1 : point_size;
  short x = screen_x(map.vertexes[v].x), y = screen_y(map.vertexes[v].y);
  adjvx[v] = x < s ? s : x > maxx - s ? (short)(maxx - s) : x;
  adjvy[v] = y < s ? s : y > maxy - s ? (short)(maxy - s) : y;
}

void draw_map(void) {
  if (!graph_on) return;
  map_draws++;
  // Everything under the pointer is drawn anew: the bars below must not put
  // its old background back over the new picture when they hide it.
  mouse_forget();
  if (first_draw == 0) {
    free_list(&adjvx, "adjusted x-coord list");
    free_list(&adjvy, "adjusted y-coord list");
  }
  get_mem(&adjvx, (uint32_t)map.max_vertex * 2 + 10, "adjusted x-coord list");
  get_mem(&adjvy, (uint32_t)map.max_vertex * 2 + 10, "adjusted y-coord list");
  adjv_room = (uint32_t)map.max_vertex + 5;
  for (int32_t i = 0; i < map.max_vertex; i++) {
    adjvx[i] = screen_x(map.vertexes[i].x);
    adjvy[i] = screen_y(map.vertexes[i].y);
  }

  gr_setviewport(0, 0, maxx, maxy, 1);
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(0, MAP_TOP, maxx, maxy - 12);
  gr_setviewport(0, 0, maxx, maxy, 0);

  if (gridon) draw_grid();
  if (points != 0) {
    short xl = (short)(maxx - 2 * points), yl = (short)(maxy - 2 * points);
    for (int32_t i = 0; i < map.max_vertex; i++) draw_point(adjvx[i], adjvy[i], xl, yl);
  }
  draw_things();
  draw_lines();

  if (draw_bars_hook != nullptr)
    draw_bars_hook();
  else
    plain_bars();

  first_draw = 0;
  old_mark_color = 0;  // the marked things' boxes are gone with the old picture
  scrollable = 1;
}
