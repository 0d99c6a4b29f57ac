// Line creation, merging, normalising and deletion.
#include "edit/lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "edit/vertexes.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "textures/textures.h"

// ---- small helpers ----------------------------------------------------------

// Object numbers are checked against the counts; -1 means none.

static bool valid_line(int32_t line) { return uindex(line) < map.num_lines(); }

static bool valid_vertex(int32_t v) { return uindex(v) < map.max_vertex; }

static bool valid_sidedef(int32_t d) { return uindex(d) < map.num_sides(); }

static bool valid_sector(int32_t s) { return uindex(s) < map.num_sectors(); }

static inline vertex_rec& vertex_of(int32_t v) { return map.vertexes[v]; }

// A duplicate of sidedef d (-1 stays -1, as does a sidedef that is not there).
static int32_t duplicate_sidedef(int32_t d) { return valid_sidedef(d) ? add_sidedef(d) : -1; }

// ---- orienting and normalising ----------------------------------------------

// Whether a sidedef names a texture for any of its three walls.
static bool textured(const sidedef_rec& s) {
  return !no_texture(s.upper) || !no_texture(s.middle) || !no_texture(s.lower);
}

void flip_line(int32_t line) {
  if (!valid_line(line)) return;
  linedef_rec* l = &map.linedefs[line];
  if (l->sd2 != -1 && l->sd1 == -1) {
    std::swap(l->vertex1, l->vertex2);
    l->sd1 = l->sd2;
    l->sd2 = -1;
  } else if (l->sd1 != -1 && l->sd2 != -1 && valid_sidedef(l->sd1) && valid_sidedef(l->sd2)) {
    bool left_textured = textured(map.sidedefs[l->sd2]);
    bool right_textured = textured(map.sidedefs[l->sd1]);
    if (left_textured && !right_textured) {
      std::swap(l->vertex1, l->vertex2);
      std::swap(l->sd1, l->sd2);
    }
  }
  lines_changed = 1;
  made_changes = 1;
}

void fix_line(int32_t line) {
  if (!valid_line(line)) return;
  flip_line(line);
  linedef_rec* l = &map.linedefs[line];
  if (l->sd1 != -1 && l->sd2 != -1) {
    l->attrib = (int16_t)((l->attrib & ~LINE_IMPASSABLE) | LINE_TWO_SIDED);
    for (int32_t d : {l->sd1, l->sd2}) {
      if (!valid_sidedef(d)) continue;
      if (query_num_patches(map.sidedefs[d].middle) > 1) set_texture(map.sidedefs[d].middle, "-");
    }
  } else {
    l->attrib = (int16_t)((l->attrib | LINE_IMPASSABLE) & ~LINE_TWO_SIDED);
    for (int32_t d : {l->sd1, l->sd2}) {
      if (!valid_sidedef(d) || !no_texture(map.sidedefs[d].middle)) continue;
      set_wall_texture(map.sidedefs[d].middle, default_middle_tx);
    }
  }
}

// ---- copying ------------------------------------------------------------------

void copy_line(int32_t source, int32_t destination) {
  linedef_rec s = map.linedefs[source];
  linedef_rec* d = &map.linedefs[destination];
  d->vertex1 = s.vertex1;
  d->vertex2 = s.vertex2;
  d->attrib = s.attrib;
  d->type = s.type;
  d->trig = s.trig;
  d->sd1 = duplicate_sidedef(s.sd1);
  d->sd2 = duplicate_sidedef(s.sd2);
}

void add_to_list(line_merge_entry* entry, int32_t line) {
  const vertex_rec& a = vertex_of(map.linedefs[line].vertex1);
  const vertex_rec& b = vertex_of(map.linedefs[line].vertex2);
  entry->line = line;
  entry->xmin = std::min(a.x, b.x);
  entry->xmax = std::max(a.x, b.x);
  entry->ymin = std::min(a.y, b.y);
  entry->ymax = std::max(a.y, b.y);
  entry->x_reversed = b.x < a.x ? 1 : 0;
  entry->y_reversed = b.y < a.y ? 1 : 0;
  entry->done = 0;
}

// ---- deleting -------------------------------------------------------------------

// Sector `gone` becomes part of sector `kept`: its sidedefs face `kept`, and
// the sectors above it move down by one.
static void merge_sector_into(int32_t gone, int32_t kept) {
  for (int32_t i = 0; i < map.num_sides(); i++) {
    int32_t& s = map.sidedefs[i].sector;
    if (uindex(s) == gone) s = kept;
    if (s != -1 && uindex(s) > gone) s--;
  }
  memmove(&map.sectors[gone], &map.sectors[gone + 1],
          (size_t)(map.num_sectors() - gone - 1) * sizeof(sector_rec));
  map.sectors.pop_back();
  // Marks stay on the sectors they were on.
  remove_item(gone, &msectors);
}

void del_line(int32_t line) {
  if (!valid_line(line)) return;
  linedef_rec* l = &map.linedefs[line];
  if (valid_sidedef(l->sd1) && valid_sidedef(l->sd2)) {
    int32_t right = map.sidedefs[l->sd1].sector, left = map.sidedefs[l->sd2].sector;
    if (valid_sector(right) && valid_sector(left) && right != left) merge_sector_into(right, left);
  }
  if (valid_sidedef(l->sd1)) del_sidedef(l->sd1);
  // The left sidedef's number is read again: it drops by one when it lay
  // above the right one.
  if (valid_sidedef(l->sd2)) del_sidedef(l->sd2);
  memmove(&map.linedefs[line], &map.linedefs[uindex(line) + 1],
          (size_t)(map.num_lines() - uindex(line) - 1) * sizeof(linedef_rec));
  map.linedefs.pop_back();
  lines_changed = 1;
  made_changes = 1;
}

// ---- adding ---------------------------------------------------------------------

// The work list of add_line.
static line_merge_entry* merge_list = nullptr;
static uint32_t merge_count = 0, merge_max = 0;

static void merge_list_append(int32_t line) {
  if (merge_count == merge_max) {
    uint32_t grown = (uint32_t)merge_max + 5;
    if (merge_max == 0)
      get_mem(&merge_list, grown * sizeof(line_merge_entry), "line list");
    else
      resize_mem(&merge_list, grown * sizeof(line_merge_entry), "line list");
    merge_max = grown;
  }
  add_to_list(&merge_list[merge_count++], line);
}

// A copy of line `source` appended to the map, running from v1 to v2.
static int32_t append_copy(int32_t source, int32_t v1, int32_t v2) {
  int32_t c = map.num_lines();
  map.linedefs.emplace_back();
  copy_line(source, c);
  map.linedefs[c].vertex1 = v1;
  map.linedefs[c].vertex2 = v2;
  return c;
}

// A line seen along one axis: its interval, the vertexes at each end, and
// whether it starts at the high end.
struct axis_view {
  int32_t lo, hi;
  int32_t v_lo, v_hi;
  bool reversed;
};

static axis_view view_along(int32_t line, bool along_x) {
  const linedef_rec& l = map.linedefs[line];
  int32_t a = along_x ? vertex_of(l.vertex1).x : vertex_of(l.vertex1).y;
  int32_t b = along_x ? vertex_of(l.vertex2).x : vertex_of(l.vertex2).y;
  axis_view v;
  v.reversed = b < a;
  v.lo = v.reversed ? b : a;
  v.hi = v.reversed ? a : b;
  v.v_lo = v.reversed ? l.vertex2 : l.vertex1;
  v.v_hi = v.reversed ? l.vertex1 : l.vertex2;
  return v;
}

// The end of `line` at its low (or high) end along the axis moves to vertex
// `to`.
static void move_end(int32_t line, bool along_x, bool low_end, int32_t to) {
  axis_view v = view_along(line, along_x);
  bool start = v.reversed ? !low_end : low_end;
  if (start)
    map.linedefs[line].vertex1 = to;
  else
    map.linedefs[line].vertex2 = to;
}

// The part of `line` beyond vertex `cut` at its low (or high) end becomes a
// copy of the line; the line itself keeps the rest.  The copy runs the way
// the line does.  Returns the copy.
static int32_t cut_off(int32_t line, bool along_x, bool low_end, int32_t cut) {
  axis_view v = view_along(line, along_x);
  int32_t own = low_end ? v.v_lo : v.v_hi;
  // In the line's own direction the low end comes first unless it is
  // reversed.
  bool own_first = low_end != v.reversed;
  int32_t c = own_first ? append_copy(line, own, cut) : append_copy(line, cut, own);
  if (c < 0) return -1;
  move_end(line, along_x, low_end, cut);
  return c;
}

static bool is_done_entry(int32_t line) {
  for (uint32_t t = 0; t < merge_count; t++)
    if (merge_list[t].line == line && merge_list[t].done) return true;
  return false;
}

// Merges work list entry t into line k when they overlap along a common axis.
static void merge_pair(int32_t k, uint32_t t) {
  line_merge_entry e = merge_list[t];
  const vertex_rec& k1 = vertex_of(map.linedefs[k].vertex1);
  const vertex_rec& k2 = vertex_of(map.linedefs[k].vertex2);
  if ((k1.x < e.xmin && k2.x < e.xmin) || (k1.x > e.xmax && k2.x > e.xmax) ||
      (k1.y < e.ymin && k2.y < e.ymin) || (k1.y > e.ymax && k2.y > e.ymax))
    return;
  bool t_horizontal = e.ymin == e.ymax, t_vertical = e.xmin == e.xmax;
  // A line of no length lies along no axis.
  if (t_horizontal == t_vertical) return;
  bool k_horizontal = k1.y == k2.y, k_vertical = k1.x == k2.x;
  if (k_horizontal == k_vertical) return;
  if (t_horizontal != k_horizontal) return;
  bool along_x = t_horizontal;
  int32_t tl = e.line;
  axis_view kv = view_along(k, along_x), tv = view_along(tl, along_x);
  if (!(tv.hi > kv.lo && tv.lo < kv.hi)) return;

  // The low end.
  if (tv.lo > kv.lo) {
    cut_off(k, along_x, true, tv.v_lo);
  } else if (tv.lo < kv.lo) {
    int32_t c = cut_off(tl, along_x, true, kv.v_lo);
    add_to_list(&merge_list[t], tl);
    if (c >= 0) merge_list_append(c);
  }
  // The high end.
  kv = view_along(k, along_x);
  tv = view_along(tl, along_x);
  if (tv.hi < kv.hi) {
    if (cut_off(k, along_x, false, tv.v_hi) < 0) return;
  } else if (tv.hi > kv.hi) {
    int32_t c = cut_off(tl, along_x, false, kv.v_hi);
    if (c < 0) return;
    add_to_list(&merge_list[t], tl);
    merge_list_append(c);
  }

  // k and t now cover the same stretch: k takes t's right sidedef.
  kv = view_along(k, along_x);
  tv = view_along(tl, along_x);
  linedef_rec& kl = map.linedefs[k];
  linedef_rec& tr = map.linedefs[tl];
  if (tr.sd1 != -1) {
    if (kv.reversed == tv.reversed)
      kl.sd1 = tr.sd1;
    else
      kl.sd2 = tr.sd1;
  }
  fix_line(k);
  merge_list[t].done = 1;
  tr.sd1 = -1;
  tr.sd2 = -1;
}

short add_line(int32_t a, int32_t b, int32_t third, int32_t fourth) {
  update_locals = 0;
  if (!valid_vertex(a) || !valid_vertex(b)) return -1;
  // The new line joins the map once it is made: until then the lines
  // matched against are the others.
  int32_t n = map.num_lines();
  linedef_rec made = {};
  linedef_rec* l = &made;
  l->vertex1 = a;
  l->vertex2 = b;
  if (fourth == -1 && third != -1) {
    if (valid_line(third)) {
      linedef_rec model = map.linedefs[third];
      l->attrib = model.attrib;
      l->type = model.type;
      l->trig = model.trig;
      l->sd1 = duplicate_sidedef(model.sd1);
      l->sd2 = duplicate_sidedef(model.sd2);
    } else {
      l->attrib = default_attrib;
      l->type = default_linedef_type;
      l->trig = default_linedef_trig;
      l->sd1 = l->sd2 = -1;
    }
  } else {
    l->attrib = default_attrib;
    l->type = default_linedef_type;
    l->trig = default_linedef_trig;
    l->sd1 = l->sd2 = -1;
    if (match_line(a, b, made) == 0 && match_line(b, a, made) != 0) std::swap(made.sd1, made.sd2);
    if (fourth != -1) {
      if (l->sd1 == -1) l->sd1 = add_sidedef(-1);
      if (l->sd1 != -1) map.sidedefs[l->sd1].sector = fourth;
      if (third != -1) {
        if (l->sd2 == -1) l->sd2 = add_sidedef(-1);
        if (l->sd2 != -1) map.sidedefs[l->sd2].sector = third;
      }
    }
  }
  map.linedefs.push_back(made);
  fix_line(n);
  merge_count = 0;
  merge_list_append(n);

  for (int32_t k = 0; k < map.num_lines(); k++) {
    if (is_done_entry(k)) continue;
    for (uint32_t t = 0; t < merge_count; t++) {
      if (merge_list[t].done || merge_list[t].line == k) continue;
      merge_pair(k, t);
    }
  }

  for (uint32_t t = merge_count; t-- > 0;)
    if (merge_list[t].done) del_line(merge_list[t].line);
  free_mem(&merge_list, "line list");
  merge_count = merge_max = 0;
  lines_changed = 1;
  made_changes = 1;
  return 0;
}
