// Vertex primitives: adding, deleting with the lines reconnected, merging.
#include "edit/vertexes.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "edit/lines.h"
#include "edit/marking.h"
#include "mapdata/memory.h"

short update_locals = 0;
void (*new_vertex_screen_hook)(short vertex) = nullptr;
short cur_drag = -1;

// Vertex numbers in lines are 16-bit words read as unsigned numbers.
static inline uint16_t u16(int16_t n) { return (uint16_t)n; }

static bool map_vertex_number(short v) { return u16(v) < map.max_vertex; }

void discard_bsp(void) {
  map.segs.clear();
  map.ssectors.clear();
  map.nodes.clear();
}

short add_vertex(short x, short y) {
  for (int32_t i = 0; i < map.max_vertex; i++)
    if (map.vertexes[i].x == x && map.vertexes[i].y == y) return (short)i;
  // Vertex 65535 would read as -1, "none".
  if (map.max_vertex >= 65535) return -1;
  discard_bsp();
  short v = (short)map.max_vertex;
  map.vertexes.resize(map.max_vertex);
  map.vertexes.push_back({x, y});
  map.max_vertex++;
  if (update_locals && new_vertex_screen_hook != nullptr) new_vertex_screen_hook(v);
  lines_changed = 1;
  made_changes = 1;
  return v;
}

uint16_t vertex_line_count(short v) {
  uint16_t count = 0;
  for (int32_t i = 0; i < map.num_lines(); i++)
    if (map.linedefs[i].vertex1 == v || map.linedefs[i].vertex2 == v) count++;
  return count;
}

// One line end attached to the vertex being deleted.
struct attachment {
  short line;
  bool at_start;
};

short del_vertex(short v) {
  if (!map_vertex_number(v)) return -1;
  discard_bsp();
  // The attached line ends (a line with both ends on v twice).  The list
  // grows with their number.
  std::vector<attachment> attached;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    if (map.linedefs[i].vertex1 == v) attached.push_back({(short)i, true});
    if (map.linedefs[i].vertex2 == v) attached.push_back({(short)i, false});
  }
  // The nearest other end; the first listed wins a tie.  A line with both
  // ends on v offers no neighbour.
  short n = -1;
  double best = 3200000.0;
  for (const attachment& a : attached) {
    short other =
        a.at_start ? map.linedefs[u16(a.line)].vertex2 : map.linedefs[u16(a.line)].vertex1;
    if (other == v || !map_vertex_number(other)) continue;
    double d = std::hypot((double)map.vertexes[u16(other)].x - map.vertexes[u16(v)].x,
                          (double)map.vertexes[u16(other)].y - map.vertexes[u16(v)].y);
    if (d < best) {
      best = d;
      n = other;
    }
  }
  // Lines that would end with both ends on n (those between v and n, and
  // those with both ends on v) go; the others are joined to n.
  std::vector<short> doomed;
  for (const attachment& a : attached) {
    linedef_rec& l = map.linedefs[u16(a.line)];
    short other = a.at_start ? l.vertex2 : l.vertex1;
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

  uint16_t gone = u16(v);
  memmove(&map.vertexes[gone], &map.vertexes[gone + 1],
          (size_t)(map.max_vertex - gone - 1) * sizeof(vertex_rec));
  for (int32_t i = 0; i < map.num_lines(); i++) {
    if (map.linedefs[i].vertex1 != -1 && u16(map.linedefs[i].vertex1) > gone)
      map.linedefs[i].vertex1--;
    if (map.linedefs[i].vertex2 != -1 && u16(map.linedefs[i].vertex2) > gone)
      map.linedefs[i].vertex2--;
  }
  map.max_vertex--;
  map.vertexes.resize(map.max_vertex);
  lines_changed = 1;
  made_changes = 1;
  return 0;
}

short place_vertex(short v, short x, short y) {
  if (!map_vertex_number(v)) return v;
  map.vertexes[u16(v)].x = x;
  map.vertexes[u16(v)].y = y;
  for (int32_t i = 0; i < map.max_vertex;) {
    if (i == u16(v) || map.vertexes[i].x != x || map.vertexes[i].y != y) {
      i++;
      continue;
    }
    for (int32_t k = 0; k < map.num_lines(); k++) {
      if (map.linedefs[k].vertex1 == (short)i) map.linedefs[k].vertex1 = v;
      if (map.linedefs[k].vertex2 == (short)i) map.linedefs[k].vertex2 = v;
    }
    remove_item(i, &mvertexes);
    del_vertex((short)i);
    if (i < u16(v)) v--;
  }
  lines_changed = 1;
  made_changes = 1;
  return v;
}

void delete_marked_vertexes(void) {
  sort_marked(&mvertexes);
  for (int32_t i = marked_count(mvertexes); i-- > 0;) del_vertex((short)marked_entry(mvertexes, i));
  unmark_all();
}
