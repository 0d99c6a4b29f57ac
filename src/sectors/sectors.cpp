// Sector records: adding, deleting, merging, raising and lowering, the wall
// textures height changes need, shown values, type descriptions, painting.
#include "sectors/sectors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "textures/textures.h"

short zscale = 8;

short lightv = 255, floorv = 0, ceilv = 72;
short lightc = 0, floorc = 0, ceilc = 0;
short floortc = 0, ceiltc = 0;
char floort[8] = {'F', 'L', 'O', 'O', 'R', '4', '_', '8'};
char ceilt[8] = "CEIL3_5";

const char* const sec_types[] = {
    "00: None",
    "01: Light level flickers, random period",
    "02: Light level pulsates, 1/2 second period",
    "03: Light level pulsates, 1 second period",
    "04: Same as (02), also -20% health drop",
    "05: -10% health drop (Blood3 floor)",
    "06: Ceiling crushes and then raises",
    "07: -5% health drop (Nukage3 floor)",
    "08: Light level oscillates",
    "09: Secret area",
    "10: Door that closes 30 seconds into game",
    "11: -20% health drop, end episode when dead",
    "12: Light level oscillates between normal and 0",
    "13: Strobe light, 1/2 second period",
    "14: Door that opens 5 minutes into game",
    "16: -20% health drop (Lava4/Fwater4 floor)",
    "17: Flickering fire lighting effect",
    nullptr,
};

// ---- helpers ------------------------------------------------------------------

static bool is_sector(int32_t s) { return s >= 0 && uindex(s) < map.num_sectors(); }

static short clamp16(int32_t v) {
  return (short)std::clamp(v, (int32_t)INT16_MIN, (int32_t)INT16_MAX);
}

// The sector a sidedef faces, or -1 for no sidedef or no (valid) sector.
static int32_t side_sector_of(int32_t d) {
  if (d == -1 || uindex(d) >= map.num_sides()) return -1;
  int32_t s = map.sidedefs[d].sector;
  return is_sector(s) ? s : -1;
}

// ---- shown values -----------------------------------------------------------------

static int32_t floor_div(int32_t a, int32_t b) {
  int32_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
  return q;
}

short round8(short height) {
  if (zscale == 1) return height;
  return (short)floor_div((int32_t)height + 4, 8);
}

short typed_height(int value) { return clamp16((int32_t)value * (zscale == 1 ? 1 : 8)); }

short shown_light(short light) { return (short)(((int32_t)light + 8) / 16); }

short typed_light(int value) { return value == 16 ? (short)255 : clamp16((int32_t)value * 16); }

const char* sector_type_text(short type) {
  for (int i = 0; sec_types[i] != nullptr; i++)
    if (std::atoi(sec_types[i]) == type) return sec_types[i] + 4;
  return "?? unknown type ??";
}

// ---- painting ---------------------------------------------------------------------

static void copy_flat(char* destination, const char* source) {
  size_t n = strnlen(source, 8);
  std::memset(destination, 0, 8);
  std::memcpy(destination, source, n);
}

void paint_sector(int32_t s) {
  if (!is_sector(s)) return;
  sector_rec* r = &map.sectors[s];
  if (lightc != PAINT_OFF) {
    r->light = lightv;
    lightv = (short)std::clamp((int32_t)lightv + 16 * lightc, 0, 255);
  }
  if (floorc != PAINT_OFF) {
    r->floorz = floorv;
    floorv = clamp16((int32_t)floorv + 8 * floorc);
  }
  if (ceilc != PAINT_OFF) {
    r->ceilingz = ceilv;
    ceilv = clamp16((int32_t)ceilv + 8 * ceilc);
  }
  if (floortc) copy_flat(r->floor_name, floort);
  if (ceiltc) copy_flat(r->ceiling_name, ceilt);
  made_changes = 1;
}

// ---- pointing ---------------------------------------------------------------------

static bool line_ends(int32_t l, vertex_rec* s, vertex_rec* e) {
  int32_t a = map.linedefs[l].vertex1, b = map.linedefs[l].vertex2;
  if (a < 0 || b < 0 || a >= map.num_vertexes() || b >= map.num_vertexes()) return false;
  *s = map.vertexes[a];
  *e = map.vertexes[b];
  return true;
}

static bool share_vertex(int32_t a, int32_t b) {
  const linedef_rec& la = map.linedefs[a];
  const linedef_rec& lb = map.linedefs[b];
  return la.vertex1 == lb.vertex1 || la.vertex1 == lb.vertex2 || la.vertex2 == lb.vertex1 ||
         la.vertex2 == lb.vertex2;
}

// Compares the exact heights of two non-vertical lines at x: > 0 when line a
// is higher there, < 0 when line b is, 0 when level.
static int higher_at(int32_t a, int32_t b, int32_t x) {
  vertex_rec sa, ea, sb, eb;
  line_ends(a, &sa, &ea);
  line_ends(b, &sb, &eb);
  int64_t dxa = (int64_t)ea.x - sa.x, dxb = (int64_t)eb.x - sb.x;
  int64_t na = (int64_t)sa.y * dxa + ((int64_t)ea.y - sa.y) * (x - sa.x);
  int64_t nb = (int64_t)sb.y * dxb + ((int64_t)eb.y - sb.y) * (x - sb.x);
  if (dxa < 0) {
    dxa = -dxa;
    na = -na;
  }
  if (dxb < 0) {
    dxb = -dxb;
    nb = -nb;
  }
  int64_t l = na * dxb, r = nb * dxa;
  return l > r ? 1 : l < r ? -1 : 0;
}

int32_t sector_at(short x, short y) {
  int32_t best_dist = 0x7FFF;
  int32_t best = -1;
  bool right_to_left = false;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    vertex_rec s, e;
    if (!line_ends(i, &s, &e)) continue;
    if (s.x == e.x) continue;
    if (s.x < x && e.x < x) continue;
    if (s.x > x && e.x > x) continue;
    if (s.y > y && e.y > y) continue;
    int32_t d = -(int32_t)line_dist2(x, y, s.x, s.y, e.x, e.y);
    if (d < 0 || d > best_dist) continue;
    if (d == best_dist && best >= 0) {
      // Lines sharing a vertex below the point: the one climbing more
      // steeply from it is nearer (the later one on a tie).  Lines sharing
      // none but at the same truncated depth: the truly higher one, the
      // later one when level.
      if (share_vertex(best, i)) {
        if (line_least_angle(best, i) == best) continue;
      } else if (higher_at(i, best, x) < 0) {
        continue;
      }
    }
    best_dist = d;
    best = i;
    right_to_left = s.x > e.x;
  }
  if (best < 0) return -1;
  const linedef_rec& l = map.linedefs[best];
  return side_sector_of(right_to_left ? l.sd1 : l.sd2);
}

// ---- records ----------------------------------------------------------------------

int32_t add_sector(int32_t source) {
  sector_rec r;
  if (is_sector(source)) {
    r = map.sectors[source];
  } else {
    r.floorz = default_floorz;
    r.ceilingz = default_ceilingz;
    std::memcpy(r.floor_name, default_floor_name, 8);
    std::memcpy(r.ceiling_name, default_ceiling_name, 8);
    r.light = default_light;
    r.type = default_sector_type;
    r.trig = default_sector_trig;
  }
  map.sectors.push_back(r);
  made_changes = 1;
  return map.num_sectors() - 1;
}

void del_sector(int32_t s) {
  if (!is_sector(s)) return;
  int32_t n = s;
  for (int32_t i = n; i + 1 < map.num_sectors(); i++) map.sectors[i] = map.sectors[i + 1];
  map.sectors.pop_back();
  for (int32_t i = 0; i < map.num_sides(); i++) {
    int32_t* r = &map.sidedefs[i].sector;
    if (*r == n)
      *r = -1;
    else if (*r > n)
      (*r)--;
  }
  remove_item(n, &msectors);
  made_changes = 1;
}

void del_sector2(int32_t s) {
  if (!is_sector(s)) return;
  // A sidedef may be shared by several lines: every line that refers to a
  // sidedef of s loses it, so they are all noted before anything moves.
  std::vector<uint8_t> touched(map.num_lines(), 0);
  for (int32_t i = 0; i < map.num_lines(); i++)
    for (int32_t d : {map.linedefs[i].sd1, map.linedefs[i].sd2})
      if (d != -1 && uindex(d) < map.num_sides() && map.sidedefs[d].sector == s) touched[i] = 1;
  for (int32_t i = (int32_t)map.num_lines() - 1; i >= 0; i--) {
    if (!touched[(size_t)i]) continue;
    for (int32_t* ref : {&map.linedefs[i].sd1, &map.linedefs[i].sd2}) {
      int32_t d = *ref;
      if (d == -1 || uindex(d) >= map.num_sides() || map.sidedefs[d].sector != s) continue;
      del_sidedef(d);
      *ref = -1;
    }
  }
  for (int32_t i = (int32_t)map.num_lines() - 1; i >= 0; i--)
    if (touched[(size_t)i]) fix_line(i);
  del_sector(s);
}

void delete_sectors(int32_t s) {
  if (marked_count(msectors) == 0) {
    del_sector2(s);
    return;
  }
  sort_marked(&msectors);
  std::vector<int32_t> list;
  for (int32_t i = 0; i < marked_count(msectors); i++) {
    int32_t m = marked_entry(msectors, i);
    if (m >= 0 && m < map.num_sectors()) list.push_back(m);
  }
  for (size_t k = list.size(); k-- > 0;) del_sector2(list[k]);
  unmark_all();
}

void merge_sectors(void) {
  sort_marked(&msectors);
  std::vector<int32_t> list;
  for (int32_t i = 0; i < marked_count(msectors); i++) {
    int32_t s = marked_entry(msectors, i);
    if (s >= 0 && s < map.num_sectors()) list.push_back(s);
  }
  if (list.size() >= 2) {
    int32_t keep = list[0];
    for (size_t k = list.size() - 1; k >= 1; k--) {
      int32_t gone = list[k];
      for (int32_t i = 0; i < map.num_sides(); i++)
        if (map.sidedefs[i].sector == gone) map.sidedefs[i].sector = keep;
      del_sector(gone);
    }
  }
  unmark_all();
}

static bool give_missing_walls(int32_t d, int32_t near, int32_t far);

// Gives the missing walls to the two-sided lines around every sector whose
// entry in `chosen` is set, in one pass over the lines.
static void fix_walls(const std::vector<uint8_t>& chosen) {
  bool changed = false;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    int32_t right = map.linedefs[i].sd1, left = map.linedefs[i].sd2;
    int32_t e = side_sector_of(right), l = side_sector_of(left);
    if (e == -1 || l == -1 || (!chosen[e] && !chosen[l])) continue;
    if (give_missing_walls(right, e, l)) changed = true;
    if (give_missing_walls(left, l, e)) changed = true;
  }
  if (changed) made_changes = 1;
}

void zshift_sectors(int32_t s, short delta) {
  std::vector<uint8_t> chosen(map.num_sectors(), 0);
  bool any = false;
  if (marked_count(msectors) == 0) {
    if (!is_sector(s)) return;
    chosen[s] = 1;
    any = true;
  }
  for (int32_t i = 0; i < marked_count(msectors); i++) {
    int32_t m = marked_entry(msectors, i);
    if (m >= 0 && m < (int32_t)map.num_sectors() && !chosen[(size_t)m]) {
      chosen[(size_t)m] = 1;
      any = true;
    }
  }
  if (!any) return;
  for (int32_t i = 0; i < map.num_sectors(); i++) {
    if (!chosen[i]) continue;
    map.sectors[i].floorz = clamp16((int32_t)map.sectors[i].floorz + delta);
    map.sectors[i].ceilingz = clamp16((int32_t)map.sectors[i].ceilingz + delta);
  }
  made_changes = 1;
  fix_walls(chosen);
}

// Rule for one sidedef `d` facing sector `near` with sector `far` across the
// line: the walls the far sector's floor and ceiling show from this side.
static bool give_missing_walls(int32_t d, int32_t near, int32_t far) {
  sidedef_rec* sd = &map.sidedefs[d];
  const sector_rec& a = map.sectors[near];
  const sector_rec& b = map.sectors[far];
  bool changed = false;
  if (b.floorz > a.floorz && no_texture(sd->lower)) {
    set_wall_texture(sd->lower, default_tx);
    changed = true;
  }
  if (b.ceilingz < a.ceilingz && no_texture(sd->upper)) {
    set_wall_texture(sd->upper, default_tx);
    changed = true;
  }
  return changed;
}

void fix_sector_sidedefs(int32_t s) {
  if (!is_sector(s)) return;
  std::vector<uint8_t> chosen(map.num_sectors(), 0);
  chosen[s] = 1;
  fix_walls(chosen);
}

// ---- openings ------------------------------------------------------------------------

// The middle texture of sidedef `d` (facing sector `near`, with `far` across
// the line) goes to the walls that the far sector's heights show from this
// side, where they have none: the upper wall when the far ceiling is lower,
// the lower wall when the far floor is higher; with either sector unknown,
// to both.  The middle is left "-".
static void middle_to_walls(int32_t d, int32_t near, int32_t far) {
  sidedef_rec* sd = &map.sidedefs[d];
  if (no_texture(sd->middle)) return;
  bool known = near != -1 && far != -1;
  bool upper_shows = !known || map.sectors[far].ceilingz < map.sectors[near].ceilingz;
  bool lower_shows = !known || map.sectors[far].floorz > map.sectors[near].floorz;
  if (upper_shows && no_texture(sd->upper)) memcpy(sd->upper, sd->middle, 8);
  if (lower_shows && no_texture(sd->lower)) memcpy(sd->lower, sd->middle, 8);
  set_texture(sd->middle, "-");
}

void open_line(int32_t line) {
  if (uindex(line) >= map.num_lines()) return;
  linedef_rec& l = map.linedefs[line];
  if (l.sd1 == -1 || l.sd2 == -1 || uindex(l.sd1) >= map.num_sides() ||
      uindex(l.sd2) >= map.num_sides())
    return;
  l.attrib = (int16_t)((l.attrib & ~LINE_IMPASSABLE) | LINE_TWO_SIDED);
  int32_t right = side_sector_of(l.sd1), left = side_sector_of(l.sd2);
  middle_to_walls(l.sd1, right, left);
  middle_to_walls(l.sd2, left, right);
  lines_changed = 1;
  made_changes = 1;
}

void open_new_lines(int32_t first_new) {
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& l = map.linedefs[i];
    if (l.sd1 == -1 || l.sd2 == -1 || uindex(l.sd1) >= map.num_sides() ||
        uindex(l.sd2) >= map.num_sides())
      continue;
    if (l.sd1 < first_new && l.sd2 < first_new) continue;
    open_line(i);
  }
}
