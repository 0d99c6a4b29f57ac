// Vertex primitives: adding, deleting with the lines reconnected, merging.
#include "edit/vertexes.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "edit/lines.h"
#include "edit/marking.h"
#include "mapdata/memory.h"

short update_locals = 0;
void (*new_vertex_screen_hook)(int32_t vertex) = nullptr;
int32_t cur_drag = -1;

static bool map_vertex_number(int32_t v) { return uindex(v) < map.max_vertex; }

void discard_bsp(void) {
  map.segs.clear();
  map.ssectors.clear();
  map.nodes.clear();
}

int32_t add_vertex(short x, short y) {
  for (int32_t i = 0; i < map.max_vertex; i++)
    if (map.vertexes[i].x == x && map.vertexes[i].y == y) return i;
  discard_bsp();
  int32_t v = map.max_vertex;
  map.vertexes.resize(map.max_vertex);
  map.vertexes.push_back({x, y});
  map.max_vertex++;
  if (update_locals && new_vertex_screen_hook != nullptr) new_vertex_screen_hook(v);
  lines_changed = 1;
  made_changes = 1;
  return v;
}

int32_t vertex_line_count(int32_t v) {
  int32_t count = 0;
  for (int32_t i = 0; i < map.num_lines(); i++)
    if (map.linedefs[i].vertex1 == v || map.linedefs[i].vertex2 == v) count++;
  return count;
}

// One line end attached to the vertex being deleted.
struct attachment {
  int32_t line;
  bool at_start;
};

short del_vertex(int32_t v) {
  if (!map_vertex_number(v)) return -1;
  discard_bsp();
  // The attached line ends (a line with both ends on v twice).  The list
  // grows with their number.
  std::vector<attachment> attached;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    if (map.linedefs[i].vertex1 == v) attached.push_back({i, true});
    if (map.linedefs[i].vertex2 == v) attached.push_back({i, false});
  }
  // The nearest other end; the first listed wins a tie.  A line with both
  // ends on v offers no neighbour.
  int32_t n = -1;
  double best = 3200000.0;
  for (const attachment& a : attached) {
    int32_t other = a.at_start ? map.linedefs[a.line].vertex2 : map.linedefs[a.line].vertex1;
    if (other == v || !map_vertex_number(other)) continue;
    double d = std::hypot((double)map.vertexes[other].x - map.vertexes[v].x,
                          (double)map.vertexes[other].y - map.vertexes[v].y);
    if (d < best) {
      best = d;
      n = other;
    }
  }
  // Lines that would end with both ends on n (those between v and n, and
  // those with both ends on v) go; the others are joined to n.
  std::vector<int32_t> doomed;
  for (const attachment& a : attached) {
    linedef_rec& l = map.linedefs[a.line];
    int32_t other = a.at_start ? l.vertex2 : l.vertex1;
    if (other == v || other == n || n == -1) {
      if (doomed.empty() || doomed.back() != a.line) doomed.push_back(a.line);
      continue;
    }
    if (a.at_start)
      l.vertex1 = n;
    else
      l.vertex2 = n;
  }
  // attached is in line order, so doomed is ascending: delete from the top.
  for (size_t i = doomed.size(); i-- > 0;) del_line(doomed[i]);

  int32_t gone = v;
  memmove(&map.vertexes[gone], &map.vertexes[gone + 1],
          (size_t)(map.max_vertex - gone - 1) * sizeof(vertex_rec));
  for (int32_t i = 0; i < map.num_lines(); i++) {
    if (uindex(map.linedefs[i].vertex1) > gone) map.linedefs[i].vertex1--;
    if (uindex(map.linedefs[i].vertex2) > gone) map.linedefs[i].vertex2--;
  }
  map.max_vertex--;
  map.vertexes.resize(map.max_vertex);
  lines_changed = 1;
  made_changes = 1;
  return 0;
}

int32_t place_vertex(int32_t v, short x, short y) {
  if (!map_vertex_number(v)) return v;
  map.vertexes[v].x = x;
  map.vertexes[v].y = y;
  for (int32_t i = 0; i < map.max_vertex;) {
    if (i == v || map.vertexes[i].x != x || map.vertexes[i].y != y) {
      i++;
      continue;
    }
    for (int32_t k = 0; k < map.num_lines(); k++) {
      if (map.linedefs[k].vertex1 == i) map.linedefs[k].vertex1 = v;
      if (map.linedefs[k].vertex2 == i) map.linedefs[k].vertex2 = v;
    }
    remove_item(i, &mvertexes);
    del_vertex(i);
    if (i < v) v--;
  }
  lines_changed = 1;
  made_changes = 1;
  return v;
}

void delete_marked_vertexes(void) {
  sort_marked(&mvertexes);
  for (int32_t i = marked_count(mvertexes); i-- > 0;) del_vertex(marked_entry(mvertexes, i));
  unmark_all();
}
