// Line fixing and sector generation.
#include "check/advanced.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "edit/lines.h"
#include "edit/sidedefs.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "sectors/sectors.h"
#include "textures/textures.h"

static void no_redraw(void) {}
static void no_wall(int32_t, short, short) {}
static void no_progress_open(const char*) {}
static void no_progress(int32_t, int32_t) {}
static void no_progress_close(void) {}

const advanced_display quiet_advanced_display = {no_redraw, no_wall, no_progress_open, no_progress,
                                                 no_progress_close};
advanced_display advanced_shown = quiet_advanced_display;
repair_record last_repair = {};

// ---- the face walker ---------------------------------------------------------
//
// find_next_line looks at every line of the map for each step; a walk round
// every face of a big map would then take as many steps times the number of
// lines.  The walker makes the same choice from an index of the lines at each
// vertex, built once per command: the lines of a vertex in index order, each
// with the direction in which it leaves the vertex.

namespace {

struct vertex_index {
  std::vector<int32_t> first;     // per vertex, the first entry; one more at the end
  std::vector<int32_t> entries;   // line * 2 + flag (flag 1: the line ends at the vertex)
  std::vector<int32_t> other;     // per entry, the vertex at the line's far end
  std::vector<uint16_t> leaving;  // per entry, the direction from the vertex to the far end
  std::vector<uint32_t> walked;   // per line * 2 + flip, the number of the walk that took it
  uint32_t walk = 0;              // the number of the walk under way
};

vertex_index walk_index;

bool line_ok(int32_t l) { return l >= 0 && l < (int32_t)map.num_lines(); }
bool vertex_ok(int32_t v) { return v >= 0 && v < (int32_t)map.num_vertexes(); }
bool sidedef_ok(int32_t sd) { return sd >= 0 && sd < map.num_sides(); }

// Lines whose ends are both real vertexes take part in walks; find_next_line
// passes over the others as well.
bool walkable(int32_t l) {
  return vertex_ok(map.linedefs[l].vertex1) && vertex_ok(map.linedefs[l].vertex2);
}

void build_walk_index(void) {
  vertex_index& ix = walk_index;
  ix.first.assign((size_t)map.num_vertexes() + 1, 0);
  for (int32_t l = 0; l < (int32_t)map.num_lines(); l++) {
    if (!walkable(l)) continue;
    const linedef_rec& ld = map.linedefs[l];
    ix.first[(size_t)ld.vertex1 + 1]++;
    // A line of zero length stands once at its vertex, as its start.
    if (ld.vertex2 != ld.vertex1) ix.first[(size_t)ld.vertex2 + 1]++;
  }
  for (size_t v = 0; v < map.vertexes.size(); v++) ix.first[v + 1] += ix.first[v];
  size_t n = (size_t)ix.first[map.num_vertexes()];
  ix.entries.assign(n, 0);
  ix.other.assign(n, 0);
  ix.leaving.assign(n, 0);
  std::vector<int32_t> fill(ix.first.begin(), ix.first.end() - 1);
  for (int32_t l = 0; l < (int32_t)map.num_lines(); l++) {
    if (!walkable(l)) continue;
    const linedef_rec& ld = map.linedefs[l];
    const vertex_rec a = map.vertexes[ld.vertex1], b = map.vertexes[ld.vertex2];
    int32_t k = fill[(size_t)ld.vertex1]++;
    ix.entries[(size_t)k] = l * 2;
    ix.other[(size_t)k] = ld.vertex2;
    ix.leaving[(size_t)k] = calc_angle(a.x, a.y, b.x, b.y);
    if (ld.vertex2 == ld.vertex1) continue;
    k = fill[(size_t)ld.vertex2]++;
    ix.entries[(size_t)k] = l * 2 + 1;
    ix.other[(size_t)k] = ld.vertex1;
    ix.leaving[(size_t)k] = calc_angle(b.x, b.y, a.x, a.y);
  }
  ix.walked.assign(2 * (size_t)map.num_lines(), 0);
  ix.walk = 0;
}

void free_walk_index(void) {
  walk_index.first.clear();
  walk_index.first.shrink_to_fit();
  walk_index.entries.clear();
  walk_index.entries.shrink_to_fit();
  walk_index.other.clear();
  walk_index.other.shrink_to_fit();
  walk_index.leaving.clear();
  walk_index.leaving.shrink_to_fit();
  walk_index.walked.clear();
  walk_index.walked.shrink_to_fit();
}

// find_next_line over the index: the same turn, the same line on equal turns
// (the first in index order), the same results.
short next_line(int32_t* vertex, uint16_t* angle, int32_t* line, short direction) {
  const vertex_index& ix = walk_index;
  uint16_t back = (uint16_t)(*angle ^ 0x8000);
  *angle = back;
  if (*vertex < 0 || (size_t)*vertex + 1 >= ix.first.size()) return -1;
  int32_t best = -1, best_diff = direction ? 0x10000 : -1;
  for (int32_t k = ix.first[(size_t)*vertex]; k < ix.first[(size_t)*vertex + 1]; k++) {
    int32_t j = ix.entries[(size_t)k] >> 1;
    if (j == *line) continue;
    int32_t diff = (uint16_t)(ix.leaving[(size_t)k] - back);
    if (diff == 0) continue;  // straight back the way we came
    if (direction ? diff < best_diff : diff > best_diff) {
      best = k;
      best_diff = diff;
    }
  }
  if (best < 0) return -1;
  *line = ix.entries[(size_t)best] >> 1;
  *vertex = ix.other[(size_t)best];
  *angle = ix.leaving[(size_t)best];
  return (short)(ix.entries[(size_t)best] & 1);
}

enum { WALK_CLOSED = 0, WALK_DEADEND = -1, WALK_STOPPED = -2 };

// The side of a line walked with `flip` (1: from its end to its start) that
// faces the face on `side` of the walk: the right side (1, sd1) unless the
// flip equals the side.
inline short facing_side(short flip, short side) { return flip == side ? 0 : 1; }

inline int32_t& side_sidedef(int32_t line, short s) {
  return s ? map.linedefs[line].sd1 : map.linedefs[line].sd2;
}

// The sidedef of a packed line side.
inline int32_t side_of_line(int32_t ls) { return side_sidedef(ls >> 1, (short)(ls & 1)); }

// Walks the face on `side` of `line`, starting with the line itself
// travelled from its start to its end.  visit(line, facing side, vertex
// reached) is called for each line of the walk and stops it by returning
// nonzero.  The walk is closed when it comes back to its first line in its
// first direction.
//
// A line with sidedefs on both sides that ends at a vertex no other line
// uses stands inside a face: a walk-over trigger line standing free in a
// room, or a spur from a wall.  With `turn_back` the walk turns round at
// such an end and carries on along the line's other side, so that both of
// its sides belong to the face round it; otherwise (and at the end of a
// line with a side open to the void) the walk stops at a dead end.
//
// Two lines between the same two vertexes leave them in the same direction:
// a walk arriving along one never takes the other, and a walk starting on
// the other may then go round a loop that does not lead back to it.  Such a
// walk ends, closed, when it comes to a line it has already taken in the
// same direction, so that every walk ends.
template <class Visit>
int walk_face(int32_t line, short side, bool turn_back, Visit&& visit) {
  if (!line_ok(line) || !walkable(line)) return WALK_DEADEND;
  vertex_index& ix = walk_index;
  if (++ix.walk == 0) {  // the numbers wrapped: start the marks afresh
    std::fill(ix.walked.begin(), ix.walked.end(), 0);
    ix.walk = 1;
  }
  const linedef_rec& start = map.linedefs[line];
  int32_t vertex = start.vertex2;
  uint16_t angle = calc_angle(map.vertexes[start.vertex1].x, map.vertexes[start.vertex1].y,
                              map.vertexes[start.vertex2].x, map.vertexes[start.vertex2].y);
  int32_t current = line;
  short flip = 0;
  ix.walked[(size_t)line * 2] = ix.walk;
  if (visit(current, facing_side(0, side), vertex)) return WALK_STOPPED;
  for (;;) {
    int32_t previous = current;
    short next = next_line(&vertex, &angle, &current, side);
    if (next < 0) {
      const linedef_rec& ld = map.linedefs[previous];
      if (!turn_back || ld.sd1 == -1 || ld.sd2 == -1) return WALK_DEADEND;
      // Back along the same line, the other way.
      current = previous;
      next = (short)(1 - flip);
      int32_t from = next ? ld.vertex2 : ld.vertex1;
      vertex = next ? ld.vertex1 : ld.vertex2;
      angle = calc_angle(map.vertexes[from].x, map.vertexes[from].y, map.vertexes[vertex].x,
                         map.vertexes[vertex].y);
    }
    flip = next;
    uint32_t& mark = ix.walked[(size_t)current * 2 + (size_t)flip];
    if (mark == ix.walk) return WALK_CLOSED;
    mark = ix.walk;
    if (visit(current, facing_side(flip, side), vertex)) return WALK_STOPPED;
  }
}

// A sidedef copied onto another; true when that changed it.
bool copy_sidedef(const sidedef_rec& from, sidedef_rec* to) {
  if (std::memcmp(&from, to, sizeof from) == 0) return false;
  *to = from;
  return true;
}

}  // namespace

void deadend_error(void) { error("Polygon not closed.  Use error checker on vertexes to locate."); }

void fix_sidedef(int32_t line, short side) {
  if (!line_ok(line)) return;
  side = side ? 1 : 0;
  int32_t sd = side_sidedef(line, side);
  if (!sidedef_ok(sd)) return;
  const sidedef_rec model = map.sidedefs[sd];
  build_walk_index();
  int result = walk_face(line, side, true, [&](int32_t l, short s, int32_t) {
    int32_t d = side_sidedef(l, s);
    if (sidedef_ok(d) && copy_sidedef(model, &map.sidedefs[d])) made_changes = 1;
    return 0;
  });
  free_walk_index();
  if (result == WALK_DEADEND) deadend_error();
}

void fix_sidedefs(int32_t line) {
  fix_sidedef(line, 0);
  fix_sidedef(line, 1);
}

// ---- wall_check -----------------------------------------------------------------

namespace {

short wall_check_indexed(int32_t line, short side) {
  const linedef_rec& ld = map.linedefs[line];
  const vertex_rec a = map.vertexes[ld.vertex1], b = map.vertexes[ld.vertex2];
  uint16_t forward = calc_angle(a.x, a.y, b.x, b.y);
  // One step on from the line's end, the face on the same side.
  int32_t vertex = ld.vertex2, current = line;
  uint16_t angle = forward;
  short flip = next_line(&vertex, &angle, &current, side);
  if (flip < 0) return -1;
  if (sidedef_ok(side_sidedef(current, facing_side(flip, side)))) return 1;
  // One step back from its start: travelling the other way, the face lies
  // on the other hand.
  short back_side = (short)(1 - side);
  vertex = ld.vertex1;
  current = line;
  angle = (uint16_t)(forward + 0x8000);
  flip = next_line(&vertex, &angle, &current, back_side);
  if (flip < 0) return -1;
  return sidedef_ok(side_sidedef(current, facing_side(flip, back_side))) ? 1 : 0;
}

}  // namespace

short wall_check(int32_t line, short side) {
  if (!line_ok(line) || !walkable(line)) return -1;
  build_walk_index();
  short result = wall_check_indexed(line, side ? 1 : 0);
  free_walk_index();
  return result;
}

// ---- fixup_lines ----------------------------------------------------------------

namespace {

// The colours the lines are drawn in as they are fixed.
enum { COLOUR_OUTER = 96, COLOUR_OUTER_SIDE = 32, COLOUR_ADDED = 254 };

// True when it changed the flags.
bool set_attrib(int32_t line, bool two_sided) {
  linedef_rec& ld = map.linedefs[line];
  int16_t attrib = two_sided ? (int16_t)((ld.attrib & ~LINE_IMPASSABLE) | LINE_TWO_SIDED)
                             : (int16_t)((ld.attrib | LINE_IMPASSABLE) & ~LINE_TWO_SIDED);
  if (attrib == ld.attrib) return false;
  ld.attrib = attrib;
  made_changes = 1;
  return true;
}

void clear_middle(int32_t sd) {
  if (!sidedef_ok(sd)) return;
  sidedef_rec& s = map.sidedefs[sd];
  if (!no_texture(s.middle)) {
    set_texture(s.middle, "-");
    made_changes = 1;
  }
}

// The lowest vertex that a walkable line uses (least y, the first in index
// order on ties), or -1.  A vertex no line uses has no face round it.
int32_t lowest_line_vertex(void) {
  int32_t lowest = -1;
  for (int32_t l = 0; l < (int32_t)map.num_lines(); l++) {
    if (!walkable(l)) continue;
    for (int32_t v : {map.linedefs[l].vertex1, map.linedefs[l].vertex2}) {
      if (lowest < 0 || map.vertexes[v].y < map.vertexes[lowest].y ||
          (map.vertexes[v].y == map.vertexes[lowest].y && v < lowest))
        lowest = v;
    }
  }
  return lowest;
}

// Step 1: the walk round the void.  It starts on the flattest line at the
// lowest vertex, whose downward side always faces the void; any other line
// there may have a face of the map below it.  False at a dead end.
bool fix_outer_boundary(void) {
  int32_t v = lowest_line_vertex();
  if (v < 0) return true;
  short void_side = 0;
  int32_t first = downward_line(v, &void_side, 0);
  if (first < 0) {
    error("Line not found");
    return false;
  }
  int result = walk_face(first, void_side, false, [](int32_t l, short s, int32_t) {
    int32_t& outer = side_sidedef(l, s);
    if (outer != -1) {
      del_sidedef(outer);  // sets it to -1 in every line that used it
      outer = -1;
      last_repair.sidedefs_removed++;
    }
    int32_t& inner = side_sidedef(l, (short)(1 - s));
    if (inner == -1) {
      inner = add_sidedef(-1);
      made_changes = 1;
      last_repair.sidedefs_added++;
    }
    set_attrib(l, false);
    advanced_shown.wall(l, COLOUR_OUTER, COLOUR_OUTER_SIDE);
    return 0;
  });
  if (result == WALK_DEADEND) {
    deadend_error();
    return false;
  }
  return true;
}

}  // namespace

void fixup_lines(void) {
  last_repair = {};
  advanced_shown.redraw();
  if (map.num_vertexes() == 0 || map.num_lines() == 0) return;
  bool shown = map.num_lines() > PROGRESS_LINES;
  if (shown) advanced_shown.progress_open("Fixing lines, please wait...");
  build_walk_index();
  bool finished = fix_outer_boundary();
  // 2. Lines without any sidedef stand inside the map: two sides, open.
  for (int32_t l = 0; finished && l < (int32_t)map.num_lines(); l++) {
    linedef_rec& ld = map.linedefs[l];
    if (ld.sd1 != -1 || ld.sd2 != -1) continue;
    int32_t right = add_sidedef(-1);
    int32_t left = add_sidedef(-1);
    map.linedefs[l].sd1 = right;
    map.linedefs[l].sd2 = left;
    last_repair.sidedefs_added += 2;
    clear_middle(right);
    clear_middle(left);
    set_attrib(l, true);
  }
  // 3. Sides next to a sidedef facing the same face get one, until a whole
  // pass adds none.
  for (bool changed = finished; changed && finished;) {
    changed = false;
    for (int32_t l = 0; finished && l < (int32_t)map.num_lines(); l++) {
      if (!walkable(l)) continue;
      for (short side : {1, 0}) {
        if (side_sidedef(l, side) != -1) continue;
        short found = wall_check_indexed(l, side);
        if (found < 0) {
          deadend_error();
          finished = false;
          break;
        }
        if (found == 0) continue;
        int32_t d = add_sidedef(-1);
        side_sidedef(l, side) = d;
        changed = true;
        last_repair.sidedefs_added++;
        advanced_shown.wall(l, COLOUR_ADDED, side ? COLOUR_OUTER : COLOUR_OUTER_SIDE);
      }
    }
    if (shown) advanced_shown.progress((int32_t)map.num_sides(), 2 * (int32_t)map.num_lines());
  }
  // 4. The flags follow the sidedefs.
  for (int32_t l = 0; finished && l < (int32_t)map.num_lines(); l++) {
    linedef_rec& ld = map.linedefs[l];
    const linedef_rec was = ld;
    bool changed = false;
    if (ld.sd1 != -1 && ld.sd2 != -1) {
      changed = set_attrib(l, true);
      for (int32_t sd : {ld.sd1, ld.sd2}) {
        if (sidedef_ok(sd) && query_num_patches(map.sidedefs[sd].middle) > 1) clear_middle(sd);
      }
    } else {
      changed = set_attrib(l, false);
    }
    flip_line(l);
    if (changed || map.linedefs[l].vertex1 != was.vertex1) last_repair.lines_changed++;
  }
  free_walk_index();
  if (shown) advanced_shown.progress_close();
}

// ---- faces ------------------------------------------------------------------------

int32_t number_faces(int32_t* face_of) {
  int32_t sides = 2 * (int32_t)map.num_lines();
  for (int32_t ls = 0; ls < sides; ls++) face_of[ls] = -1;
  std::vector<int32_t> walked;
  int32_t faces = 0;
  build_walk_index();
  for (int32_t ls = 0; ls < sides; ls++) {
    if (face_of[ls] != -1 || side_of_line(ls) == -1 || !walkable(ls >> 1)) continue;
    walked.clear();
    int result = walk_face(ls >> 1, (short)(ls & 1), true, [&](int32_t l, short s, int32_t) {
      int32_t side = (int32_t)l * 2 + s;
      if (side_of_line(side) != -1) walked.push_back(side);
      return 0;
    });
    int32_t number = result == WALK_CLOSED ? faces++ : -2;
    for (int32_t side : walked) face_of[side] = number;
  }
  free_walk_index();
  for (int32_t ls = 0; ls < sides; ls++)
    if (face_of[ls] == -2) face_of[ls] = -1;
  return faces;
}

// ---- generate_sectors -------------------------------------------------------------

namespace {

// The working storage of one run.
struct generation {
  short from_scratch;
  int32_t existing;  // sectors there were at the start (repair mode)
  int32_t* face;     // "sidedef list": the sidedefs of the face being walked
  int32_t face_size;
  uint8_t* processed;  // "lines/sides processed flags", bit line * 2 + side
  int32_t* pending;    // "line list": line sides waiting to be walked
  int32_t pending_size;
  int32_t* low_points;  // "vertex list": each group's lowest vertex
  int32_t groups;
  uint32_t* counts;  // "counts": per existing sector, the face's sidedefs in it
  int32_t group_low;
  int32_t group_least_y;
  int32_t done_sides;  // line sides walked, for the progress bar
  bool shown;
};

bool is_processed(const generation& g, int32_t ls) {
  return (g.processed[ls >> 3] >> (ls & 7)) & 1;
}
void set_processed(generation& g, int32_t ls) {
  g.processed[ls >> 3] = (uint8_t)(g.processed[ls >> 3] | (1u << (ls & 7)));
}

// The sector a face's sidedefs mostly name (repair mode), or -1.
int32_t majority_sector(generation& g) {
  int32_t best = -1;
  for (int32_t i = 0; i < g.face_size; i++) {
    int32_t sector = map.sidedefs[g.face[i]].sector;
    if (sector < 0 || sector >= g.existing) continue;
    g.counts[sector]++;
  }
  for (int32_t i = 0; i < g.face_size; i++) {
    int32_t sector = map.sidedefs[g.face[i]].sector;
    if (sector < 0 || sector >= g.existing) continue;
    if (best < 0 || g.counts[sector] > g.counts[best] ||
        (g.counts[sector] == g.counts[best] && sector < best))
      best = sector;
  }
  for (int32_t i = 0; i < g.face_size; i++) {
    int32_t sector = map.sidedefs[g.face[i]].sector;
    if (sector >= 0 && sector < g.existing) g.counts[sector] = 0;
  }
  return best;
}

// Walks one face and gives its sidedefs their sector.  False when the run
// must end (the message has been shown).
bool process_face(generation& g, int32_t line, short side) {
  g.face_size = 0;
  const char* problem = nullptr;
  int result = walk_face(line, side, true, [&](int32_t l, short s, int32_t vertex) {
    int32_t ls = (int32_t)l * 2 + s;
    if (g.face_size == FACE_SIDEDEFS_MAX) {
      problem = "Sidedef list full!";
      return 1;
    }
    int32_t d = side_sidedef(l, s);
    g.face[g.face_size++] = d;
    set_processed(g, ls);
    g.done_sides++;
    if (!sidedef_ok(d)) {
      problem = "Unable to determine damaged sector validity";
      return 1;
    }
    int32_t other = ls ^ 1;
    if (side_of_line(other) != -1 && !is_processed(g, other)) {
      if (g.pending_size == PENDING_SIDES_MAX) {
        problem = "Line list full!";
        return 1;
      }
      g.pending[g.pending_size++] = other;
    }
    if (map.vertexes[vertex].y < g.group_least_y) {
      g.group_least_y = map.vertexes[vertex].y;
      g.group_low = vertex;
    }
    return 0;
  });
  if (problem != nullptr) {
    error("%s", problem);
    return false;
  }
  if (result == WALK_DEADEND) {
    deadend_error();
    return false;
  }
  int32_t sector = g.from_scratch ? -1 : majority_sector(g);
  if (sector < 0) {
    sector = add_sector(-1);
    if (sector < 0) {
      error("Unable to determine damaged sector validity");
      return false;
    }
    last_repair.sectors_made++;
  }
  for (int32_t i = 0; i < g.face_size; i++) {
    sidedef_rec& sd = map.sidedefs[g.face[i]];
    if (sd.sector != sector) {
      sd.sector = sector;
      made_changes = 1;
      if (!g.from_scratch) last_repair.sidedefs_moved++;
    }
  }
  if (g.shown) advanced_shown.progress(g.done_sides, 2 * (int32_t)map.num_lines());
  return true;
}

// Step 1: every face, group by group.  False when the run ended early.
bool find_faces(generation& g) {
  for (int32_t ls = 0; ls < 2 * (int32_t)map.num_lines(); ls++) {
    if (is_processed(g, ls) || side_of_line(ls) == -1) continue;
    if (!walkable(ls >> 1)) {
      error("Unable to determine damaged sector validity");
      return false;
    }
    g.group_low = -1;
    g.group_least_y = INT32_MAX;
    g.pending_size = 0;
    if (!process_face(g, ls >> 1, (short)(ls & 1))) return false;
    while (g.pending_size > 0) {
      int32_t next = g.pending[--g.pending_size];
      if (is_processed(g, next)) continue;
      if (!process_face(g, next >> 1, (short)(next & 1))) return false;
    }
    if (g.groups == GROUP_POINTS_MAX) {
      error("Vertex list full!");
      return false;
    }
    g.low_points[g.groups++] = g.group_low;
  }
  return true;
}

// The sidedef on a side of a line, or -1 when there is none (or no line).
int32_t valid_side_sidedef(int32_t line, short side) {
  if (line < 0 || side < 0) return -1;
  int32_t d = side_sidedef(line, side);
  return sidedef_ok(d) ? d : -1;
}

// Step 2: a group whose outside faces a different sector from the face
// below it is an island in that face: the two sectors are one.  Returns the
// number of groups with a sidedef on only one of the two sides.
int32_t join_groups(generation& g) {
  int32_t mismatches = 0;
  for (int32_t i = 0; i < g.groups; i++) {
    int32_t v = g.low_points[i];
    if (v < 0) continue;
    short down_side = -1, up_side = -1;
    int32_t down = downward_line(v, &down_side, 0);
    int32_t below = inside_poly(map.vertexes[v].x, map.vertexes[v].y, &up_side, 0);
    int32_t s1 = valid_side_sidedef(down, down_side);
    int32_t s2 = valid_side_sidedef(below, up_side);
    if (s1 == -1 || s2 == -1) {
      if ((s1 == -1) != (s2 == -1)) mismatches++;
      continue;
    }
    int32_t keep = map.sidedefs[s1].sector, gone = map.sidedefs[s2].sector;
    if (keep == gone || keep < 0 || gone < 0 || keep >= map.num_sectors() ||
        gone >= map.num_sectors())
      continue;
    for (int32_t d = 0; d < map.num_sides(); d++) {
      if (map.sidedefs[d].sector != gone) continue;
      map.sidedefs[d].sector = keep;
      if (!g.from_scratch) last_repair.sidedefs_moved++;
    }
    del_sector(gone);
    last_repair.sectors_made--;
    made_changes = 1;
  }
  return mismatches;
}

// ---- the old sectors' properties ----------------------------------------------------
//
// Generating from scratch replaces every sector, but most of the new ones
// cover what an old one covered: they keep its heights, flats, light, type
// and tag.  Which old sector a new one lies in is asked of a point inside
// the new sector, located among the lines that bounded old sectors, so that
// an area split by new lines, or a room drawn inside an old one, takes the
// old sector round it.

// The old map's sectors, kept while they are replaced.
struct old_sectors {
  std::vector<sector_rec> records;
  std::vector<int32_t> of_sidedef;  // per sidedef, its old sector or -1
  std::vector<int32_t> lines;       // lines with a side in an old sector, in index order
};

old_sectors remember_sectors(void) {
  old_sectors old;
  old.records.assign(map.sectors.begin(), map.sectors.end());
  old.of_sidedef.assign(map.num_sides(), -1);
  for (int32_t d = 0; d < map.num_sides(); d++) {
    int32_t sector = map.sidedefs[d].sector;
    if (sector >= 0 && sector < map.num_sectors()) old.of_sidedef[d] = sector;
  }
  for (int32_t l = 0; l < (int32_t)map.num_lines(); l++) {
    if (!walkable(l)) continue;
    for (int32_t d : {map.linedefs[l].sd1, map.linedefs[l].sd2}) {
      if (sidedef_ok(d) && old.of_sidedef[d] >= 0) {
        old.lines.push_back(l);
        break;
      }
    }
  }
  return old;
}

// The distance from the middle of `line` straight into its `side` (1 right,
// 0 left) to the first other line the way meets; the middle and the
// direction in *x, *y, *dx, *dy.  0 for a line of no length.
double room_beside(int32_t line, short side, double* x, double* y, double* dx, double* dy) {
  const vertex_rec a = map.vertexes[map.linedefs[line].vertex1],
                   b = map.vertexes[map.linedefs[line].vertex2];
  const double ex = (double)b.x - a.x, ey = (double)b.y - a.y;
  const double length = std::sqrt(ex * ex + ey * ey);
  if (length == 0) return 0;
  *x = ((double)a.x + b.x) / 2;
  *y = ((double)a.y + b.y) / 2;
  // The right side of a line lies clockwise of its direction.
  *dx = (side ? ey : -ey) / length;
  *dy = (side ? -ex : ex) / length;
  double nearest = 65536;
  for (int32_t l = 0; l < (int32_t)map.num_lines(); l++) {
    if (l == line || !walkable(l)) continue;
    const vertex_rec p = map.vertexes[map.linedefs[l].vertex1],
                     q = map.vertexes[map.linedefs[l].vertex2];
    const double sx = (double)q.x - p.x, sy = (double)q.y - p.y;
    const double across = *dx * sy - *dy * sx;
    if (across == 0) continue;  // parallel to the way
    const double ox = p.x - *x, oy = p.y - *y;
    const double t = (ox * sy - oy * sx) / across;    // along the way
    const double u = (ox * *dy - oy * *dx) / across;  // along the other line
    if (t > 0 && u >= 0 && u <= 1 && t < nearest) nearest = t;
  }
  return nearest;
}

// A map point inside new sector `sector`, from one of its sides (line * 2 +
// side, the longest walls first); false when none gives one.
bool point_inside(int32_t sector, std::vector<int32_t>& sides, short* px, short* py) {
  auto length = [](int32_t ls) {
    const linedef_rec& l = map.linedefs[ls >> 1];
    double ex = (double)map.vertexes[l.vertex2].x - map.vertexes[l.vertex1].x;
    double ey = (double)map.vertexes[l.vertex2].y - map.vertexes[l.vertex1].y;
    return ex * ex + ey * ey;
  };
  std::stable_sort(sides.begin(), sides.end(),
                   [&](int32_t a, int32_t b) { return length(a) > length(b); });
  const size_t tries = std::min<size_t>(sides.size(), 16);
  for (size_t i = 0; i < tries; i++) {
    int32_t line = sides[i] >> 1;
    short side = (short)(sides[i] & 1);
    double x = 0, y = 0, dx = 0, dy = 0;
    double room = room_beside(line, side, &x, &y, &dx, &dy);
    if (room < 2) continue;
    const double step = std::min(room / 2, 64.0);
    const long rx = std::lround(x + dx * step), ry = std::lround(y + dy * step);
    if (rx < -32768 || rx > 32767 || ry < -32768 || ry > 32767) continue;
    // The point must lie in this sector as the map now stands.
    short facing;
    int32_t below = inside_poly((short)rx, (short)ry, &facing, 0);
    if (below < 0) continue;
    int32_t d = facing == 1 ? map.linedefs[below].sd1 : map.linedefs[below].sd2;
    if (!sidedef_ok(d) || map.sidedefs[d].sector != sector) continue;
    *px = (short)rx;
    *py = (short)ry;
    return true;
  }
  return false;
}

// The old sector that most of the sides name (the lowest on equal counts),
// or -1 when none names one.
int32_t most_named(const old_sectors& old, const std::vector<int32_t>& sides) {
  std::vector<int32_t> named;
  for (int32_t ls : sides) {
    int32_t d = side_of_line(ls);
    if (sidedef_ok(d) && (size_t)d < old.of_sidedef.size() && old.of_sidedef[d] >= 0)
      named.push_back(old.of_sidedef[d]);
  }
  std::sort(named.begin(), named.end());
  int32_t best = -1;
  size_t best_count = 0;
  for (size_t i = 0; i < named.size();) {
    size_t j = i;
    while (j < named.size() && named[j] == named[i]) j++;
    if (j - i > best_count) {
      best = named[i];
      best_count = j - i;
    }
    i = j;
  }
  return best;
}

// Gives each new sector lying in an old one that one's properties; the
// number of sectors that took them.
int32_t carry_properties(const old_sectors& old) {
  if (old.records.empty() || old.lines.empty()) return 0;
  std::vector<std::vector<int32_t>> sides(map.num_sectors());
  for (int32_t l = 0; l < (int32_t)map.num_lines(); l++) {
    if (!walkable(l)) continue;
    for (short side : {1, 0}) {
      int32_t d = side_sidedef(l, side);
      if (!sidedef_ok(d)) continue;
      int32_t sector = map.sidedefs[d].sector;
      if (sector >= 0 && sector < map.num_sectors()) sides[sector].push_back(l * 2 + side);
    }
  }
  int32_t kept = 0;
  for (int32_t s = 0; s < map.num_sectors(); s++) {
    short x, y;
    int32_t was = -1;
    if (point_inside(s, sides[s], &x, &y)) {
      short facing;
      int32_t below =
          inside_poly_among(old.lines.data(), (uint32_t)old.lines.size(), x, y, &facing, 0);
      int32_t d = below < 0 ? -1 : facing == 1 ? map.linedefs[below].sd1 : map.linedefs[below].sd2;
      if (sidedef_ok(d) && (size_t)d < old.of_sidedef.size()) was = old.of_sidedef[d];
    } else {
      // A sliver with no map point inside it (a triangle one unit high):
      // the old sector most of its sidedefs named.
      was = most_named(old, sides[s]);
    }
    if (was < 0) continue;
    map.sectors[s] = old.records[was];
    kept++;
  }
  return kept;
}

}  // namespace

void generate_sectors(short from_scratch) {
  last_repair = {};
  advanced_shown.redraw();
  generation g{};
  g.from_scratch = from_scratch;
  g.shown = map.num_lines() > PROGRESS_LINES;
  get_mem(&g.face, FACE_SIDEDEFS_MAX * sizeof(int32_t), "sidedef list");
  uint32_t flag_bytes = ((uint32_t)map.num_lines() * 2 + 7) / 8 + 1;
  get_mem(&g.processed, flag_bytes, "lines/sides processed flags");
  std::memset(g.processed, 0, flag_bytes);
  get_mem(&g.pending, PENDING_SIDES_MAX * sizeof(int32_t), "line list");
  get_mem(&g.low_points, GROUP_POINTS_MAX * sizeof(int32_t), "vertex list");
  old_sectors old;
  if (from_scratch) {
    old = remember_sectors();
    map.sectors.clear();
    map.reject.clear();
    for (int32_t d = 0; d < map.num_sides(); d++) map.sidedefs[d].sector = -1;
    made_changes = 1;
  } else {
    g.existing = map.num_sectors();
    uint32_t count_bytes = ((uint32_t)g.existing + 1) * sizeof(uint32_t);
    get_mem(&g.counts, count_bytes, "counts");
    std::memset(g.counts, 0, count_bytes);
  }
  if (g.shown)
    advanced_shown.progress_open(from_scratch ? "Generating sectors, please wait..."
                                              : "Fixing sectors, please wait...");
  build_walk_index();
  bool finished = find_faces(g);
  free_walk_index();
  int32_t mismatches = finished ? join_groups(g) : 0;
  if (from_scratch) last_repair.sectors_kept = carry_properties(old);
  if (finished && from_scratch) {
    uint32_t bytes = (uint32_t)(((uint64_t)map.num_sectors() * map.num_sectors() + 7) / 8);
    map.reject.assign(bytes, 0);
  }
  if (g.shown) advanced_shown.progress_close();
  if (!from_scratch) free_mem(&g.counts, "counts");
  free_mem(&g.low_points, "vertex list");
  free_mem(&g.pending, "line list");
  free_mem(&g.processed, "lines/sides processed flags");
  free_mem(&g.face, "sidedef list");
  if (mismatches) error("%d group mismatches detected", (int)mismatches);
}
