// Line fixing and sector generation.
#include "check/advanced.h"

#include <cstring>
#include <vector>

#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/errors.h"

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
  std::vector<int16_t> other;     // per entry, the vertex at the line's far end
  std::vector<uint16_t> leaving;  // per entry, the direction from the vertex to the far end
};

vertex_index walk_index;

bool line_ok(int32_t l) { return l >= 0 && l < (int32_t)l_size; }
bool vertex_ok(int32_t v) { return v >= 0 && v < (int32_t)v_size; }
bool sidedef_ok(int16_t sd) { return sd != -1 && (uint16_t)sd < s_size; }

// Lines whose ends are both real vertexes take part in walks; find_next_line
// passes over the others as well.
bool walkable(int32_t l) {
  return vertex_ok(linedefs[l].vertex1) && vertex_ok(linedefs[l].vertex2);
}

void build_walk_index(void) {
  vertex_index& ix = walk_index;
  ix.first.assign((size_t)v_size + 1, 0);
  for (int32_t l = 0; l < (int32_t)l_size; l++) {
    if (!walkable(l)) continue;
    const linedef_rec& ld = linedefs[l];
    ix.first[(size_t)ld.vertex1 + 1]++;
    // A line of zero length stands once at its vertex, as its start.
    if (ld.vertex2 != ld.vertex1) ix.first[(size_t)ld.vertex2 + 1]++;
  }
  for (size_t v = 0; v < v_size; v++) ix.first[v + 1] += ix.first[v];
  size_t n = (size_t)ix.first[v_size];
  ix.entries.assign(n, 0);
  ix.other.assign(n, 0);
  ix.leaving.assign(n, 0);
  std::vector<int32_t> fill(ix.first.begin(), ix.first.end() - 1);
  for (int32_t l = 0; l < (int32_t)l_size; l++) {
    if (!walkable(l)) continue;
    const linedef_rec& ld = linedefs[l];
    const vertex_rec a = vertexes[ld.vertex1], b = vertexes[ld.vertex2];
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
}

// find_next_line over the index: the same turn, the same line on equal turns
// (the first in index order), the same results.
short next_line(short* vertex, uint16_t* angle, short* line, short direction) {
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
  *line = (short)(ix.entries[(size_t)best] >> 1);
  *vertex = ix.other[(size_t)best];
  *angle = ix.leaving[(size_t)best];
  return (short)(ix.entries[(size_t)best] & 1);
}

enum { WALK_CLOSED = 0, WALK_DEADEND = -1, WALK_STOPPED = -2 };

// The side of a line walked with `flip` (1: from its end to its start) that
// faces the face on `side` of the walk: the right side (1, sd1) unless the
// flip equals the side.
inline short facing_side(short flip, short side) { return flip == side ? 0 : 1; }

inline int16_t& side_sidedef(short line, short s) {
  return s ? linedefs[line].sd1 : linedefs[line].sd2;
}

// Walks the face on `side` of `line`, starting with the line itself
// travelled from its start to its end.  visit(line, facing side, vertex
// reached) is called for each line of the walk and stops it by returning
// nonzero.  The walk is closed when it comes back to its first line in its
// first direction.  A walk that runs longer than every line side could make
// goes round some other loop and never closes: it counts as a dead end.
template <class Visit>
int walk_face(short line, short side, Visit&& visit) {
  if (!line_ok(line) || !walkable(line)) return WALK_DEADEND;
  const linedef_rec& start = linedefs[line];
  short vertex = start.vertex2;
  uint16_t angle = calc_angle(vertexes[start.vertex1].x, vertexes[start.vertex1].y,
                              vertexes[start.vertex2].x, vertexes[start.vertex2].y);
  short current = line;
  if (visit(current, facing_side(0, side), vertex)) return WALK_STOPPED;
  for (int32_t steps = 0; steps <= 2 * (int32_t)l_size; steps++) {
    short flip = next_line(&vertex, &angle, &current, side);
    if (flip < 0) return WALK_DEADEND;
    if (current == line && flip == 0) return WALK_CLOSED;
    if (visit(current, facing_side(flip, side), vertex)) return WALK_STOPPED;
  }
  return WALK_DEADEND;
}

// A sidedef copied onto another; true when that changed it.
bool copy_sidedef(const sidedef_rec& from, sidedef_rec* to) {
  if (std::memcmp(&from, to, sizeof from) == 0) return false;
  *to = from;
  return true;
}

}  // namespace

void deadend_error(void) { error("Polygon not closed.  Use error checker on vertexes to locate."); }

void fix_sidedef(short line, short side) {
  if (!line_ok(line)) return;
  side = side ? 1 : 0;
  int16_t sd = side_sidedef(line, side);
  if (!sidedef_ok(sd)) return;
  const sidedef_rec model = sidedefs[(uint16_t)sd];
  build_walk_index();
  int result = walk_face(line, side, [&](short l, short s, short) {
    int16_t d = side_sidedef(l, s);
    if (sidedef_ok(d) && copy_sidedef(model, &sidedefs[(uint16_t)d])) made_changes = 1;
    return 0;
  });
  free_walk_index();
  if (result == WALK_DEADEND) deadend_error();
}

void fix_sidedefs(short line) {
  fix_sidedef(line, 0);
  fix_sidedef(line, 1);
}
