// Making a sector from the lines that enclose a point.
//
// The region around the point is a face of the line drawing.  Its boundary is
// one closed figure on the outside and one more for every island standing
// inside it; each is walked line by line with find_next_line, always turning
// as sharply as possible towards the region's side, and the line sides met are
// collected in the tracking list.  Nothing of the map changes until every walk
// has closed: only then are the sidedefs made and the new sector appended, so
// a failure leaves the map as it was.
#include "sectors/trace.h"

#include <vector>

#include "check/advanced.h"
#include "edit/lines.h"
#include "edit/sidedefs.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/errors.h"
#include "sectors/sectors.h"

short make_sector_trace = 0;
void (*sector_walk_hook)(int32_t line) = nullptr;

namespace {

const char* const LIST_NAME = "line & side tracking list";
const char* const FLAGS_NAME = "line & side tracked flags";
const char* const CACHE_NAME = "island scan vertex cache";
const char* const SIDES_NAME = "tracked sidedefs";
const char* const COUNTS_NAME = "counts";
enum { LIST_STEP = 200 };

// The tracking list: the line sides found so far, line * 2 + side.  A byte
// per line side tells at once whether it is in the list.
int32_t* ls_list = nullptr;
uint32_t ls_size = 0, ls_max = 0;
uint8_t* ls_flags = nullptr;
uint32_t ls_flags_size = 0;

// The line side facing the void below the map's lowest vertex.
int32_t outside_line = -1;

// The box around every vertex the walks reached, and the lowest vertex of the
// current walk.
short box_xmin, box_ymin, box_xmax, box_ymax;
int32_t walk_lowest = -1;

enum walk_end { WALK_CLOSED, WALK_OUTSIDE, WALK_DEAD_END };
enum trace_end { TRACE_DONE, TRACE_OUTSIDE, TRACE_DEAD_END };

bool vertex_ok(int32_t v) { return v >= 0 && v < (int32_t)map.num_vertexes(); }

bool line_ok(int32_t l) {
  if (l < 0 || l >= (int32_t)map.num_lines()) return false;
  return vertex_ok(map.linedefs[l].vertex1) && vertex_ok(map.linedefs[l].vertex2);
}

// Where the searches look.  Every question the walks and the island scan ask
// is about one vertex (the lines meeting it) or one x (the lines spanning
// it), and the map stands still while they are asked: the lines are sorted
// once per sector making into a list per vertex and a list per column of the
// map, each in line order, and every search runs over one such list, with
// the answer the search over all lines would give.
enum { COLUMNS = 256 };
const char* const VERTEX_INDEX_NAME = "lines at each vertex";
const char* const COLUMN_INDEX_NAME = "lines over each column";
uint32_t* vertex_first = nullptr;  // v_size + 1 entries
int32_t* vertex_lines = nullptr;
uint32_t* column_first = nullptr;  // COLUMNS + 1 entries
int32_t* column_lines = nullptr;
int32_t column_left = 0, column_width = 1;

int32_t column_of(int32_t x) {
  int32_t c = (x - column_left) / column_width;
  return c < 0 ? 0 : c >= COLUMNS ? COLUMNS - 1 : c;
}

void open_index(void) {
  // Lines at each vertex: counted, then placed in line order.
  get_mem(&vertex_first, ((uint32_t)map.num_vertexes() + 1) * (uint32_t)sizeof(uint32_t),
          VERTEX_INDEX_NAME);
  for (int32_t v = 0; v <= map.num_vertexes(); v++) vertex_first[v] = 0;
  uint32_t ends = 0;
  int32_t xmin = 32767, xmax = -32768;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    if (!line_ok((int32_t)i)) continue;
    const linedef_rec& ld = map.linedefs[i];
    vertex_first[ld.vertex1]++;
    ends++;
    if (ld.vertex2 != ld.vertex1) {
      vertex_first[ld.vertex2]++;
      ends++;
    }
    for (int32_t v : {ld.vertex1, ld.vertex2}) {
      if (map.vertexes[v].x < xmin) xmin = map.vertexes[v].x;
      if (map.vertexes[v].x > xmax) xmax = map.vertexes[v].x;
    }
  }
  uint32_t at = 0;
  for (int32_t v = 0; v <= map.num_vertexes(); v++) {
    uint32_t n = vertex_first[v];
    vertex_first[v] = at;
    at += n;
  }
  get_mem(&vertex_lines, (ends + 1) * (uint32_t)sizeof(int32_t), VERTEX_INDEX_NAME);
  std::vector<uint32_t> fill(vertex_first, vertex_first + map.num_vertexes());
  for (int32_t i = 0; i < map.num_lines(); i++) {
    if (!line_ok((int32_t)i)) continue;
    const linedef_rec& ld = map.linedefs[i];
    vertex_lines[fill[ld.vertex1]++] = (int32_t)i;
    if (ld.vertex2 != ld.vertex1) vertex_lines[fill[ld.vertex2]++] = (int32_t)i;
  }

  // Lines over each column: every line that is not vertical, in each column
  // its x range reaches into.
  column_left = xmin;
  column_width = xmax > xmin ? (xmax - xmin) / COLUMNS + 1 : 1;
  get_mem(&column_first, (COLUMNS + 1) * (uint32_t)sizeof(uint32_t), COLUMN_INDEX_NAME);
  for (uint32_t c = 0; c <= COLUMNS; c++) column_first[c] = 0;
  auto span = [](uint32_t i, int32_t* c0, int32_t* c1) {
    const linedef_rec& ld = map.linedefs[i];
    int32_t a = map.vertexes[ld.vertex1].x, b = map.vertexes[ld.vertex2].x;
    if (a == b) return false;
    *c0 = column_of(a < b ? a : b);
    *c1 = column_of(a < b ? b : a);
    return true;
  };
  uint32_t entries = 0;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    int32_t c0, c1;
    if (!line_ok((int32_t)i) || !span(i, &c0, &c1)) continue;
    for (int32_t c = c0; c <= c1; c++) column_first[c]++;
    entries += (uint32_t)(c1 - c0 + 1);
  }
  at = 0;
  for (uint32_t c = 0; c <= COLUMNS; c++) {
    uint32_t n = column_first[c];
    column_first[c] = at;
    at += n;
  }
  get_mem(&column_lines, (entries + 1) * (uint32_t)sizeof(int32_t), COLUMN_INDEX_NAME);
  std::vector<uint32_t> cfill(column_first, column_first + COLUMNS);
  for (int32_t i = 0; i < map.num_lines(); i++) {
    int32_t c0, c1;
    if (!line_ok((int32_t)i) || !span(i, &c0, &c1)) continue;
    for (int32_t c = c0; c <= c1; c++) column_lines[cfill[(uint32_t)c]++] = (int32_t)i;
  }
}

void close_index(void) {
  if (vertex_first != nullptr) free_mem(&vertex_first, VERTEX_INDEX_NAME);
  if (vertex_lines != nullptr) free_mem(&vertex_lines, VERTEX_INDEX_NAME);
  if (column_first != nullptr) free_mem(&column_first, COLUMN_INDEX_NAME);
  if (column_lines != nullptr) free_mem(&column_lines, COLUMN_INDEX_NAME);
}

// find_next_line, downward_line and inside_poly over the index.
short next_line(int32_t* vertex, uint16_t* angle, int32_t* line, short direction) {
  uint32_t v = (uint32_t)*vertex, first = 0, count = 0;
  if (v < (uint32_t)map.num_vertexes()) {
    first = vertex_first[v];
    count = vertex_first[v + 1] - first;
  }
  return find_next_line_among(vertex_lines + first, count, vertex, angle, line, direction);
}

int32_t line_down(int32_t vertex, short* side) {
  uint32_t v = (uint32_t)vertex, first = 0, count = 0;
  if (v < (uint32_t)map.num_vertexes()) {
    first = vertex_first[v];
    count = vertex_first[v + 1] - first;
  }
  return downward_line_among(vertex_lines + first, count, vertex, side, make_sector_trace);
}

int32_t line_below(short x, short y, short* side) {
  uint32_t c = (uint32_t)column_of(x);
  uint32_t first = column_first[c], count = column_first[c + 1] - first;
  return inside_poly_among(column_lines + first, count, x, y, side, make_sector_trace);
}

bool tracked(int32_t line_side) {
  return line_side >= 0 && (uint32_t)line_side < ls_flags_size && ls_flags[line_side] != 0;
}

void track(int32_t line_side) {
  if (ls_size == ls_max) {
    ls_max += LIST_STEP;
    resize_mem(&ls_list, ls_max * (uint32_t)sizeof(int32_t), LIST_NAME);
  }
  ls_list[ls_size++] = line_side;
  ls_flags[line_side] = 1;
}

void open_lists(void) {
  ls_max = LIST_STEP;
  ls_size = 0;
  get_mem(&ls_list, ls_max * (uint32_t)sizeof(int32_t), LIST_NAME);
  ls_flags_size = 2u * map.num_lines();
  get_mem(&ls_flags, ls_flags_size, FLAGS_NAME);
  for (uint32_t i = 0; i < ls_flags_size; i++) ls_flags[i] = 0;
}

void close_lists(void) {
  if (ls_list != nullptr) free_mem(&ls_list, LIST_NAME);
  if (ls_flags != nullptr) free_mem(&ls_flags, FLAGS_NAME);
  ls_size = ls_max = 0;
  ls_flags_size = 0;
  outside_line = -1;
}

// Walks the figure on `side` of `line` (1 right, 0 left), starting at the
// line's start vertex towards its end vertex and turning, at every vertex, as
// sharply as possible towards that side, until the start line is met again on
// the same side.  Each line side walked goes into the tracking list; the box
// and the walk's lowest vertex take in every vertex reached.
walk_end walk_figure(int32_t line, short side) {
  if (!line_ok(line)) return WALK_DEAD_END;
  const int32_t start = line;
  int32_t vertex = map.linedefs[line].vertex2;
  walk_lowest = map.linedefs[line].vertex1;
  const vertex_rec& a = map.vertexes[map.linedefs[line].vertex1];
  const vertex_rec& b = map.vertexes[vertex];
  uint16_t angle = calc_angle(a.x, a.y, b.x, b.y);
  short flip = 0;
  for (;;) {
    int32_t line_side = (int32_t)line * 2 + (side ^ flip);
    if (line_side == outside_line) return WALK_OUTSIDE;
    // A side met twice before the walk is back at its start: lines lying on
    // top of one another send the walk round a loop that never closes.
    if (tracked(line_side)) return WALK_DEAD_END;
    track(line_side);
    if (sector_walk_hook != nullptr) sector_walk_hook(line);
    const vertex_rec& v = map.vertexes[vertex];
    if (v.y < map.vertexes[walk_lowest].y) walk_lowest = vertex;
    adjust_limit(v.x, v.y, &box_xmin, &box_ymin, &box_xmax, &box_ymax);
    short next = next_line(&vertex, &angle, &line, side);
    if (next < 0) return WALK_DEAD_END;
    flip = next;
    // Back on the start line, walked the same way: the figure is closed.  (A
    // line with the region on both of its sides is walked twice, once each
    // way, before that.)
    if (line == start && flip == 0) return WALK_CLOSED;
  }
}

trace_end from_walk(walk_end w) {
  return w == WALK_OUTSIDE ? TRACE_OUTSIDE : w == WALK_DEAD_END ? TRACE_DEAD_END : TRACE_DONE;
}

// The lowest vertex at an end of a line, the first found on equal heights.
// Lines without length are passed over: no side of theirs faces down.
int32_t lowest_map_vertex(void) {
  int32_t lowest = -1;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    if (!line_ok((int32_t)i)) continue;
    const linedef_rec& ld = map.linedefs[i];
    const vertex_rec& s = map.vertexes[ld.vertex1];
    const vertex_rec& e = map.vertexes[ld.vertex2];
    if (s.x == e.x && s.y == e.y) continue;
    for (int32_t v : {ld.vertex1, ld.vertex2})
      if (lowest < 0 || map.vertexes[v].y < map.vertexes[lowest].y) lowest = v;
  }
  return lowest;
}

// What the island scan learns about a vertex does not change while the scan
// runs (the map stands still), so each vertex is looked at once: the line
// leaving it most steeply downward with its downward side, and the line
// straight below it with its upward side.
struct vertex_look {
  int32_t down_line;
  short down_side;
  int32_t below_line;
  short below_side;
  uint8_t down_known, below_known;
};
vertex_look* looks = nullptr;

bool inside_box(short x, short y) {
  return x > box_xmin && x < box_xmax && y > box_ymin && y < box_ymax;
}

// The island scan's test of vertex v: it stands inside the box, on the outline
// of a figure not yet walked, straight above a side of the region.  The line
// and side to walk that outline from are left in *line and *side.
bool island_vertex(int32_t v, int32_t* line, short* side) {
  const vertex_rec& p = map.vertexes[v];
  if (!inside_box(p.x, p.y)) return false;
  vertex_look& k = looks[v];
  if (!k.down_known) {
    k.down_line = line_down(v, &k.down_side);
    k.down_known = 1;
  }
  if (k.down_line < 0) return false;
  const linedef_rec& d = map.linedefs[k.down_line];
  const vertex_rec& o = map.vertexes[d.vertex1 == v ? d.vertex2 : d.vertex1];
  if (!inside_box(o.x, o.y) || o.x == p.x) return false;
  if (tracked((int32_t)k.down_line * 2 + k.down_side)) return false;
  if (!k.below_known) {
    k.below_line = line_below(p.x, p.y, &k.below_side);
    k.below_known = 1;
  }
  if (k.below_line < 0 || !tracked((int32_t)k.below_line * 2 + k.below_side)) return false;
  *line = k.down_line;
  *side = k.down_side;
  return true;
}

// Walks the outlines of the islands inside the region.  After each island the
// scan starts again from the first vertex, since an island may stand above
// the one just found.
trace_end scan_islands(void) {
  get_mem(&looks, (uint32_t)map.num_vertexes() * (uint32_t)sizeof(vertex_look), CACHE_NAME);
  for (int32_t i = 0; i < map.num_vertexes(); i++) looks[i] = vertex_look{-1, 0, -1, 0, 0, 0};
  trace_end result = TRACE_DONE;
  uint32_t v = 0;
  while (v < (uint32_t)map.num_vertexes()) {
    int32_t line;
    short side;
    if (!island_vertex((int32_t)v, &line, &side)) {
      v++;
      continue;
    }
    result = from_walk(walk_figure(line, side));
    if (result != TRACE_DONE) break;
    v = 0;
  }
  free_mem(&looks, CACHE_NAME);
  return result;
}

// Finds the region's whole boundary into the tracking list.
trace_end trace_region(short x, short y) {
  short side;
  int32_t line = line_below(x, y, &side);
  if (line < 0) return TRACE_OUTSIDE;

  int32_t lowest = lowest_map_vertex();
  short down_side = 0;
  int32_t down = lowest < 0 ? -1 : line_down(lowest, &down_side);
  if (down < 0) fatal_error("vertex should be linked but isn't");
  outside_line = (int32_t)down * 2 + down_side;

  box_xmin = box_ymin = 32767;
  box_xmax = box_ymax = -32768;

  // The first walk may have gone round an island standing above the point:
  // then the region goes on below the island's lowest vertex, and the walk
  // starts again from the line below that.
  for (;;) {
    trace_end t = from_walk(walk_figure(line, side));
    if (t != TRACE_DONE) return t;
    int32_t low = walk_lowest;
    short low_side = 0;
    int32_t low_line = line_down(low, &low_side);
    if (low_line < 0) fatal_error("vertex should be linked but isn't [2]");
    if (!tracked((int32_t)low_line * 2 + low_side)) break;
    line = line_below(map.vertexes[low].x, map.vertexes[low].y, &side);
    if (line < 0) return TRACE_OUTSIDE;
  }
  return scan_islands();
}

// Gives every tracked line side a sidedef facing one new sector, copied from
// the sector most of them faced, and removes the sectors no sidedef faces any
// more.
trace_end build_sector(void) {
  // The sidedefs, every one before any line is turned round: a line with the
  // region on both sides is listed twice, and its sides are taken as they
  // stood when it was walked.
  const int32_t first_new = map.num_sides();
  int32_t* sides = nullptr;
  get_mem(&sides, ls_size * (uint32_t)sizeof(int32_t) + 4, SIDES_NAME);
  for (uint32_t i = 0; i < ls_size; i++) {
    linedef_rec& ld = map.linedefs[ls_list[i] >> 1];
    int32_t& ref = ls_list[i] & 1 ? ld.sd1 : ld.sd2;
    if (ref == -1) ref = add_sidedef(-1);
    sides[i] = ref;
  }

  const uint32_t old_sectors = map.num_sectors();
  uint32_t* counts = nullptr;
  get_mem(&counts, (old_sectors + 1) * (uint32_t)sizeof(uint32_t), COUNTS_NAME);
  for (uint32_t k = 0; k <= old_sectors; k++) counts[k] = 0;
  for (uint32_t i = 0; i < ls_size; i++) {
    int32_t line = ls_list[i] >> 1;
    flip_line(line);
    linedef_rec& ld = map.linedefs[line];
    if (ld.sd1 != -1 && ld.sd2 != -1)
      ld.attrib = (int16_t)(ld.attrib | LINE_TWO_SIDED);
    else
      ld.attrib = (int16_t)(ld.attrib & ~LINE_TWO_SIDED);
    int32_t s = map.sidedefs[sides[i]].sector;
    if (s < -1 || s >= (int32_t)old_sectors) s = -1;
    counts[s + 1]++;
    ls_list[i] = sides[i];
  }
  free_mem(&sides, SIDES_NAME);

  // The template: the most counted, the lower counter on a tie, so that the
  // sides without a sector win a tie and the new sector is the default one.
  uint32_t best = 0;
  for (uint32_t k = 1; k <= old_sectors; k++)
    if (counts[k] > counts[best]) best = k;
  int32_t made = add_sector((int32_t)best - 1);
  for (uint32_t i = 0; i < ls_size; i++) map.sidedefs[ls_list[i]].sector = made;

  // Every sector that no sidedef faces any more goes.  The counters now stand
  // for the sectors themselves (one more sector, one fewer counter).
  for (uint32_t k = 0; k <= old_sectors; k++) counts[k] = 0;
  for (int32_t i = 0; i < map.num_sides(); i++) {
    int32_t s = map.sidedefs[i].sector;
    if (s < 0 || s >= (int32_t)map.num_sectors())
      map.sidedefs[i].sector = -1;
    else
      counts[s]++;
  }
  for (int32_t s = (int32_t)map.num_sectors() - 1; s >= 0; s--)
    if (counts[s] == 0) del_sector(s);
  free_mem(&counts, COUNTS_NAME);
  // A wall that now has the new sector on its far side is an opening, now
  // that the heights on both sides are known.
  open_new_lines(first_new);
  made_changes = 1;
  return TRACE_DONE;
}

// The sector most of the walked line sides from `first` on face (the lower
// number on a tie), or -1 when none of them faces a sector.  With `flip` 1
// the opposite sides of those lines are counted instead.
int32_t most_faced(uint32_t first, int32_t flip) {
  std::vector<uint32_t> counts(map.num_sectors(), 0);
  int32_t best = -1;
  for (uint32_t i = first; i < ls_size; i++) {
    int32_t line_side = ls_list[i] ^ flip;
    const linedef_rec& ld = map.linedefs[line_side >> 1];
    int32_t d = line_side & 1 ? ld.sd1 : ld.sd2;
    if (d < 0 || d >= map.num_sides()) continue;
    int32_t s = map.sidedefs[d].sector;
    if (s < 0 || s >= (int32_t)map.num_sectors()) continue;
    counts[(uint32_t)s]++;
    if (best < 0 || counts[(uint32_t)s] > counts[(uint32_t)best] ||
        (counts[(uint32_t)s] == counts[(uint32_t)best] && s < best))
      best = s;
  }
  return best;
}

// The walks of side_sector: the figure on the line's side first; when its
// sides face no sector and the figure stands as an island inside a larger
// region (or is lines standing free, which end nowhere), the figure below
// it next, and so on outwards.  Every walk takes in at least one line side
// not taken before, so the walks are at most as many as the line sides.
int32_t walk_for_sector(int32_t line, short side) {
  for (uint32_t walks = 0; walks <= 2u * map.num_lines(); walks++) {
    uint32_t first = ls_size;
    walk_end w = walk_figure(line, side);
    int32_t found = most_faced(first, 0);
    if (found >= 0) return found;
    int32_t low = walk_lowest;
    if (w == WALK_CLOSED) {
      // When the walk went along the figure's inside, nothing further out
      // bounds the region: at the figure's lowest vertex the side facing
      // down is the outside, which the walk did not take.
      short low_side = 0;
      int32_t low_line = line_down(low, &low_side);
      if (low_line < 0 || !tracked((int32_t)low_line * 2 + low_side)) return -1;
    } else {
      // A walk that ran into a dead end went along lines standing free:
      // their other sides face the same region.
      found = most_faced(first, 1);
      if (found >= 0) return found;
      if (ls_size == first) return -1;
    }
    // The region the figure stands in, just below its lowest vertex.
    if (map.vertexes[low].y == -32768) return -1;
    line = line_below(map.vertexes[low].x, (short)(map.vertexes[low].y - 1), &side);
    if (line < 0) return -1;
  }
  return -1;
}

}  // namespace

int32_t side_sector(int32_t line, short side) {
  if (!line_ok(line) || ls_max != 0) return -1;
  void (*hook)(int32_t) = sector_walk_hook;
  sector_walk_hook = nullptr;
  open_lists();
  open_index();
  int32_t found = walk_for_sector(line, (short)(side & 1));
  close_index();
  close_lists();
  sector_walk_hook = hook;
  return found;
}

short make_sector(short x, short y, int32_t line, short side) {
  if (line != -1) {
    // An island's outline, walked while a sector is being made.
    if (ls_max == 0 || vertex_first == nullptr || !line_ok(line)) return -1;
    return walk_figure(line, (short)(side & 1)) == WALK_DEAD_END ? -1 : 0;
  }
  if (map.num_vertexes() == 0 || map.num_lines() == 0) return 0;

  open_lists();
  open_index();
  trace_end t = trace_region(x, y);
  close_index();
  if (t == TRACE_DONE) t = build_sector();
  close_lists();

  switch (t) {
    case TRACE_OUTSIDE: error("The outside void region can't be a sector"); return 0;
    case TRACE_DEAD_END: deadend_error(); return -1;
    case TRACE_DONE: break;
  }
  return make_sector_trace > 1 ? -1 : 0;
}
