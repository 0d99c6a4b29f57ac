// Building rectangles, staircases, doors and regular polygons on the map
// arrays.
#include "sectors/rect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "edit/lines.h"
#include "edit/vertexes.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "sectors/sectors.h"
#include "textures/textures.h"

short stair_dir = 0;
short polygon_points = 5;
short rotation = 0;
short side_align = 0;

float* cost = nullptr;
float* sint = nullptr;
short polygon_corners = 0;

// ---- helpers ---------------------------------------------------------------------------

static short clamp16(int v) { return (short)std::clamp(v, -32768, 32767); }

// The sector of a line's side (1 right, 0 left), or -1.
static int32_t side_sector(int32_t line, short side) {
  if (uindex(line) >= map.num_lines()) return -1;
  const linedef_rec& l = map.linedefs[line];
  int32_t d = side == 1 ? l.sd1 : l.sd2;
  if (d == -1 || uindex(d) >= map.num_sides()) return -1;
  int32_t s = map.sidedefs[d].sector;
  return s >= 0 && s < map.num_sectors() ? s : -1;
}

int32_t sector_below(short x, short y) {
  short side = -1;
  int32_t line = inside_poly(x, y, &side, 0);
  if (line < 0) return -1;
  return side_sector(line, side);
}

// A 9-byte copy of an 8-character name field, for the texture lookups.
static void name9(char* out, const char* name) {
  memset(out, 0, 9);
  for (int i = 0; i < 8 && name[i] != 0; i++) out[i] = name[i];
}

// Adds the line between vertexes a and b so that its first side faces the
// point (cx2 / 2, cy2 / 2) (coordinates given doubled), which lies inside
// sector `inside`; `outside` is the sector on the other side.
static short add_line_facing(int32_t a, int32_t b, int cx2, int cy2, int32_t outside,
                             int32_t inside) {
  const vertex_rec& va = map.vertexes[a];
  const vertex_rec& vb = map.vertexes[b];
  int64_t cross =
      (int64_t)(vb.x - va.x) * (cy2 - 2 * va.y) - (int64_t)(vb.y - va.y) * (cx2 - 2 * va.x);
  if (cross > 0) std::swap(a, b);
  return add_line(a, b, outside, inside);
}

// ---- rectangles ----------------------------------------------------------------------------

short build_rect(short x1, short y1, short x2, short y2) {
  if (x1 == x2 && y1 == y2) return 0;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // A line through the middle of the bottom edge counts as the one below.
  int32_t saved_exclude = exclude_point;
  exclude_point = 0;
  int32_t around = sector_below((short)(((int)x1 + x2) / 2), y1);
  exclude_point = saved_exclude;

  update_locals = 0;
  int32_t a = add_vertex(x1, y1);
  int32_t b = add_vertex(x1, y2);
  int32_t c = add_vertex(x2, y1);
  int32_t d = add_vertex(x2, y2);
  int32_t first_new = map.num_sides();
  short result;
  if (x1 == x2) {
    result = add_line(a, b, around, around);
  } else if (y1 == y2) {
    result = add_line(a, c, around, around);
  } else {
    int32_t inside = add_sector(-1);
    add_line(a, b, around, inside);
    add_line(b, d, around, inside);
    add_line(d, c, around, inside);
    result = add_line(c, a, around, inside);
  }
  open_new_lines(first_new);
  return result;
}

// ---- staircases ----------------------------------------------------------------------------

void stair_begin(stair_setup* s, short x1, short y1, short x2, short y2, short axis, short steps) {
  s->axis = axis ? 1 : 0;
  s->steps = steps;
  s->increment = step_inc;
  s->inc_active = 1;
  short anchor = s->axis ? y1 : x1;
  short other = s->axis ? y2 : x2;
  s->positive = other > anchor ? 1 : 0;
  int depth = (int)steps * step_length;
  other = clamp16(s->positive ? anchor + depth : anchor - depth);
  s->x1 = x1;
  s->y1 = y1;
  s->x2 = s->axis ? x2 : other;
  s->y2 = s->axis ? other : y2;

  int32_t around =
      sector_below((short)(((int)s->x1 + s->x2) / 2), (short)(((int)s->y1 + s->y2) / 2));
  int floor, ceiling;
  if (around >= 0) {
    const sector_rec& r = map.sectors[around];
    memcpy(s->floor_name, r.floor_name, 8);
    memcpy(s->ceiling_name, r.ceiling_name, 8);
    floor = r.floorz;
    ceiling = r.ceilingz;
  } else {
    memcpy(s->floor_name, default_floor_name, 8);
    memcpy(s->ceiling_name, default_ceiling_name, 8);
    floor = default_floorz;
    ceiling = default_ceilingz;
  }
  int end = floor + s->increment * (steps + 1);
  // Inside a sector the steps share its ceiling, so that they do not poke
  // through a low room; only steps that would rise above it lift it (a step
  // never has its floor above its ceiling).  In the void they get room to
  // walk up.
  if (around >= 0)
    ceiling = std::max(ceiling, end);
  else
    ceiling = std::max({ceiling, floor + 72, end + 72});
  s->start = clamp16(floor);
  s->end = clamp16(end);
  s->ceiling = clamp16(ceiling);
}

// The end from the start (or the start from the end) through the
// increment; an inactive increment leaves the two apart.
static int increment_span(const stair_setup* s) { return (int)s->increment * (s->steps + 1); }

void stair_set_increment(stair_setup* s, short increment) {
  s->increment = increment;
  s->end = clamp16(s->start + increment_span(s));
  stair_limits(s);
}

void stair_set_start(stair_setup* s, short start) {
  s->start = start;
  if (s->inc_active) s->end = clamp16(start + increment_span(s));
  stair_limits(s);
}

void stair_set_end(stair_setup* s, short end) {
  s->end = end;
  if (s->inc_active) s->start = clamp16(end - increment_span(s));
  stair_limits(s);
}

void stair_set_ceiling(stair_setup* s, short ceiling) {
  s->ceiling = ceiling;
  if (ceiling < s->start) {
    int d = s->start - ceiling;
    s->start = clamp16(s->start - d);
    s->end = clamp16(s->end - d);
  }
  if (ceiling < s->end) {
    int d = s->end - ceiling;
    s->start = clamp16(s->start - d);
    s->end = clamp16(s->end - d);
  }
  stair_limits(s);
}

void stair_limits(stair_setup* s) {
  auto shift = [s](int d) {
    s->start = clamp16(s->start + d);
    s->end = clamp16(s->end + d);
  };
  if (s->start > 511) shift(511 - s->start);
  if (s->start < -511) shift(-511 - s->start);
  if (s->end > 511) shift(511 - s->end);
  if (s->end < -511) shift(-511 - s->end);
  if (s->ceiling < s->start) s->ceiling = s->start;
  if (s->ceiling < s->end) s->ceiling = s->end;
}

short stair_floor(const stair_setup* s, short previous_floor) {
  if (s->inc_active) return clamp16(previous_floor + s->increment);
  float rise = (float)(s->end - s->start) / (float)(s->steps + 1);
  return clamp16((int)std::trunc((float)previous_floor + rise));
}

void stair_accept(stair_setup* s) {
  if (s->inc_active && s->increment < 0) {
    // The floors rise the other way; the heights follow the increment now
    // used, so that the ceiling stays above every step.
    s->increment = (short)-s->increment;
    s->positive = (short)!s->positive;
    s->end = clamp16(s->start + increment_span(s));
    stair_limits(s);
  }
  step_inc = s->increment;
}

short build_stair_sectors(const stair_setup* s, const char* riser) {
  if (s->steps <= 0) return -1;
  short a1 = s->axis ? s->y1 : s->x1, a2 = s->axis ? s->y2 : s->x2;  // along the rise
  short c1 = s->axis ? s->x1 : s->y1, c2 = s->axis ? s->x2 : s->y2;  // across it
  if (c1 > c2) std::swap(c1, c2);
  if (c1 == c2) return -1;
  int low = std::min(a1, a2), high = std::max(a1, a2);
  int d = s->positive ? step_length : -step_length;
  int first = s->positive ? low : high;
  if (first + (int)s->steps * d < -32768 || first + (int)s->steps * d > 32767) return -1;

  int32_t around =
      sector_below((short)(((int)s->x1 + s->x2) / 2), (short)(((int)s->y1 + s->y2) / 2));

  // The rows across the strip, two vertexes each.
  update_locals = 0;
  std::vector<int32_t> row0(s->steps + 1), row1(s->steps + 1);
  for (int r = 0; r <= s->steps; r++) {
    short along = (short)(first + r * d);
    row0[r] = s->axis ? add_vertex(c1, along) : add_vertex(along, c1);
    row1[r] = s->axis ? add_vertex(c2, along) : add_vertex(along, c2);
  }
  // One sector per step, in row order.
  std::vector<int32_t> step(s->steps);
  short floor = s->start;
  for (int p = 0; p < s->steps; p++) {
    step[p] = add_sector(-1);
    sector_rec& r = map.sectors[step[p]];
    floor = stair_floor(s, floor);
    r.floorz = floor;
    r.ceilingz = s->ceiling;
    memcpy(r.floor_name, s->floor_name, 8);
    memcpy(r.ceiling_name, s->ceiling_name, 8);
  }

  // The risers show the step texture on their lower walls.
  char saved_bottom[8];
  memcpy(saved_bottom, default_bottom_tx, 8);
  memset(default_bottom_tx, 0, 8);
  for (int i = 0; i < 8 && riser[i] != 0; i++) default_bottom_tx[i] = riser[i];
  int32_t first_new = map.num_sides();
  // A point inside step p, doubled, as map (x, y).
  auto centre2 = [&](int p, int* x2, int* y2) {
    int along2 = 2 * first + (2 * p + 1) * d, across2 = c1 + c2;
    *x2 = s->axis ? across2 : along2;
    *y2 = s->axis ? along2 : across2;
  };
  int cx2, cy2;
  centre2(0, &cx2, &cy2);
  add_line_facing(row0[0], row1[0], cx2, cy2, around, step[0]);
  for (int p = 0; p < s->steps; p++) {
    centre2(p, &cx2, &cy2);
    add_line_facing(row0[p], row0[p + 1], cx2, cy2, around, step[p]);
    add_line_facing(row1[p], row1[p + 1], cx2, cy2, around, step[p]);
    int32_t beyond = p + 1 < s->steps ? step[p + 1] : around;
    add_line_facing(row0[p + 1], row1[p + 1], cx2, cy2, beyond, step[p]);
  }
  memcpy(default_bottom_tx, saved_bottom, 8);
  open_new_lines(first_new);
  stair_dir = s->axis;
  return 0;
}

// ---- doors -----------------------------------------------------------------------------------

constexpr int LINE_LOWER_UNPEGGED = 0x10;

int32_t make_door(int32_t sector) {
  if (sector < 0 || uindex(sector) >= map.num_sectors()) return sector;
  char track[9], face[9];
  name9(track, trak_texture);
  name9(face, door_texture);
  auto sector_of = [](int32_t d) -> int32_t {
    return d != -1 && uindex(d) < map.num_sides() ? map.sidedefs[d].sector : -1;
  };
  for (int32_t i = 0; i < map.num_lines(); i++) {
    linedef_rec& l = map.linedefs[i];
    if (l.sd1 == -1 || uindex(l.sd1) >= map.num_sides()) continue;
    if (l.sd2 == -1) {
      if (sector_of(l.sd1) != sector) continue;
      l.attrib = (int16_t)(l.attrib | (int)LINE_IMPASSABLE | LINE_LOWER_UNPEGGED);
      sidedef_rec& sd = map.sidedefs[l.sd1];
      set_wall_texture(sd.middle, track);
      continue;
    }
    // A line with the door on both sides is inside it, not a face.
    if (sector_of(l.sd1) == sector && sector_of(l.sd2) == sector) continue;
    if (sector_of(l.sd1) == sector) {
      std::swap(l.vertex1, l.vertex2);
      std::swap(l.sd1, l.sd2);
    }
    if (sector_of(l.sd2) != sector) continue;
    l.type = door_type;
    l.attrib = (int16_t)(l.attrib & ~((int)LINE_IMPASSABLE | LINE_LOWER_UNPEGGED));
    sidedef_rec& sd = map.sidedefs[l.sd1];
    set_wall_texture(sd.upper, face);
  }
  sector_rec& r = map.sectors[sector];
  memcpy(r.ceiling_name, door_ceiling_texture, 8);
  r.ceilingz = r.floorz;
  made_changes = 1;
  lines_changed = 1;
  return sector;
}

// ---- regular polygons ------------------------------------------------------------------------

void free_polygon_tables(void) {
  if (cost != nullptr) free_mem(&cost, "cosine table");
  if (sint != nullptr) free_mem(&sint, "sine table");
  polygon_corners = 0;
}

void polygon_tables(void) {
  free_polygon_tables();
  short n = std::clamp<short>(polygon_points, 3, 100);
  get_mem(&cost, (uint32_t)(n * sizeof(float)), "cosine table");
  get_mem(&sint, (uint32_t)(n * sizeof(float)), "sine table");
  const double pi = 3.14159265358979323846;
  double base = ((side_align ? 360.0 / (2 * n) : 0.0) + rotation) * 2 * pi / 360;
  for (short k = 0; k < n; k++) {
    double angle = 2 * pi * k / n + base;
    cost[k] = (float)std::cos(angle);
    sint[k] = (float)std::sin(angle);
  }
  polygon_corners = n;
}

short round_corner(int v, short round) {
  if (round <= 0) return clamp16(v);
  int half = 1 << (round + 1);
  int mask = (1 << (round + 2)) - 1;
  return clamp16((v + half) & ~mask);
}

short make_polygon(short cx, short cy, short radius, short round) {
  short n = polygon_corners;
  if (radius <= 0 || n < 3 || cost == nullptr || sint == nullptr) return -1;
  std::vector<short> xs(n), ys(n);
  for (short k = 0; k < n; k++) {
    xs[k] = round_corner((int)std::trunc(cx + (double)radius * cost[k]), round);
    ys[k] = round_corner((int)std::trunc(cy + (double)radius * sint[k]), round);
  }
  // Corners that fall together on the grid would make lines of no length.
  for (short i = 0; i < n; i++)
    for (short j = (short)(i + 1); j < n; j++)
      if (xs[i] == xs[j] && ys[i] == ys[j]) return -1;

  update_locals = 0;
  std::vector<int32_t> v(n);
  for (short k = 0; k < n; k++) v[k] = add_vertex(xs[k], ys[k]);
  short lowest = *std::min_element(ys.begin(), ys.end());
  int32_t around = sector_below(cx, lowest);
  int32_t inside = add_sector(-1);
  int32_t first_new = map.num_sides();
  // Clockwise, so that the inside is on every line's first side.
  for (short i = 0; i < n; i++) {
    short k = i == 0 ? 0 : (short)(n - i);
    add_line(v[k], v[(k + n - 1) % n], around, inside);
  }
  open_new_lines(first_new);
  return 0;
}
