// Random sequences of vertex and line operations keep the map consistent.
// Each sequence comes from a seed; a failing one is cut down to the shortest
// sequence found that still fails, and printed.
//
// BRACKWEN_RANDOM_EDITS=<operations per map> runs a longer sequence by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "edit/lines.h"
#include "edit/vertexes.h"
#include "edit_support.h"
#include "support/screen_fixtures.h"

namespace {

enum op_kind {
  OP_ADD_VERTEX,
  OP_DRAG,
  OP_DEL_VERTEX,
  OP_ADD_LINE,     // between two vertexes, with a choice of model or sectors
  OP_ADD_LINE_XY,  // between two places, axis-parallel mostly
  OP_DEL_LINE,
  OP_FLIP,
  OP_FIX,
  OP_MARK,        // a vertex marked
  OP_DEL_MARKED,  // the marked vertexes deleted, as Delete does in Vertex mode
  OP_KINDS
};
const char* const op_names[OP_KINDS] = {
    "add_vertex", "drag",      "del_vertex", "add_line",    "add_line_xy",
    "del_line",   "flip_line", "fix_line",   "mark_vertex", "delete_marked_vertexes"};

struct op {
  int kind;
  int a, b, c, d;
};

std::string describe(const op& o) {
  std::ostringstream s;
  s << op_names[o.kind] << "(" << o.a << ", " << o.b << ", " << o.c << ", " << o.d << ")";
  return s.str();
}

// Object numbers beyond the map are passed on as they are: the primitives
// must refuse them.  Marks live from the marking operations to the next
// deletion of the marked vertexes; the editor clears them before the other
// operations touch the map (those leave the marked lists to their callers).
void apply(const op& o) {
  if (o.kind != OP_MARK && o.kind != OP_DEL_MARKED) unmark_all();
  switch (o.kind) {
    case OP_ADD_VERTEX: add_vertex((short)o.a, (short)o.b); break;
    case OP_DRAG: place_vertex((short)o.a, (short)o.b, (short)o.c); break;
    case OP_DEL_VERTEX: del_vertex((short)o.a); break;
    case OP_ADD_LINE: {
      // c: 0 defaults, 1 a right sector, 2 both sectors, 3 a model line.
      short third = -1, fourth = -1;
      int pick = o.d;
      if (o.c == 1 && map.num_sectors() > 0) fourth = (short)(pick % map.num_sectors());
      if (o.c == 2 && map.num_sectors() > 0) {
        fourth = (short)(pick % map.num_sectors());
        third = (short)((pick / 7) % map.num_sectors());
      }
      if (o.c == 3 && map.num_lines() > 0) third = (short)(pick % map.num_lines());
      add_line((short)o.a, (short)o.b, third, fourth);
      break;
    }
    case OP_ADD_LINE_XY: {
      short a = add_vertex((short)o.a, (short)o.b), b = add_vertex((short)o.c, (short)o.d);
      if (a >= 0 && b >= 0 && a != b)
        add_line(a, b, -1, map.num_sectors() > 0 ? (short)0 : (short)-1);
      break;
    }
    case OP_DEL_LINE: del_line((short)o.a); break;
    case OP_FLIP: flip_line((short)o.a); break;
    case OP_FIX: fix_line((short)o.a); break;
    case OP_MARK:
      if ((uint32_t)o.a < (uint32_t)map.max_vertex) mark_vertex(o.a);
      break;
    case OP_DEL_MARKED: delete_marked_vertexes(); break;
  }
}

// Faults beyond the references: every line within the map's own vertexes,
// no node vertexes left after a vertex changed.
std::string edit_fault() {
  std::string f = map_consistency_fault();
  if (!f.empty()) return f;
  for (int32_t i = 0; i < map.num_lines(); i++)
    if ((uint16_t)map.linedefs[i].vertex1 >= map.max_vertex ||
        (uint16_t)map.linedefs[i].vertex2 >= map.max_vertex)
      return "line " + std::to_string(i) + " ends beyond the map's vertexes";
  return "";
}

// A new operation fitted to the map as it stands.
op random_op(std::mt19937& rng) {
  auto below = [&](int n) { return n <= 0 ? 0 : (int)(rng() % (unsigned)n); };
  auto snap = [](int v) { return (v / 8) * 8; };
  auto near_coord = [&](int c) {
    int v = snap(c + below(257) - 128);
    return v < -32000 ? -32000 : v > 32000 ? 32000 : v;
  };
  int mv = map.max_vertex, nl = map.num_lines();
  int kind = below(100);
  op o{};
  if (mv == 0 || kind < 12) {
    o.kind = OP_ADD_VERTEX;
    int base = below(mv);
    o.a = mv ? near_coord(map.vertexes[base].x) : snap(below(512));
    o.b = mv ? near_coord(map.vertexes[base].y) : snap(below(512));
  } else if (kind < 30) {
    o.kind = OP_DRAG;
    o.a = below(mv);
    int other = below(mv);
    if (below(2) == 0) {
      o.b = map.vertexes[other].x;
      o.c = map.vertexes[other].y;
    } else {
      o.b = near_coord(map.vertexes[o.a].x);
      o.c = near_coord(map.vertexes[o.a].y);
    }
  } else if (kind < 40) {
    o.kind = OP_DEL_VERTEX;
    o.a = below(mv + 1);  // now and then one past the end
  } else if (kind < 55) {
    o.kind = OP_ADD_LINE;
    o.a = below(mv);
    o.b = below(mv);
    if (o.a == o.b) o.b = (o.b + 1) % mv;
    o.c = below(4);
    o.d = below(1 << 20);
  } else if (kind < 72) {
    o.kind = OP_ADD_LINE_XY;
    // Along a line of the map, or across a vertex, so that it overlaps.
    if (nl > 0 && below(3) != 0) {
      const linedef_rec& l = map.linedefs[below(nl)];
      const vertex_rec& p = map.vertexes[l.vertex1];
      const vertex_rec& q = map.vertexes[l.vertex2];
      int dx = q.x - p.x, dy = q.y - p.y;
      int from = below(5) - 2, to = below(5) + 2;  // quarters of the line
      o.a = p.x + dx * from / 4;
      o.b = p.y + dy * from / 4;
      o.c = p.x + dx * to / 4;
      o.d = p.y + dy * to / 4;
      if (below(2)) {
        std::swap(o.a, o.c);
        std::swap(o.b, o.d);
      }
    } else {
      const vertex_rec& p = map.vertexes[below(mv)];
      int len = snap(below(256)) + 8;
      bool horizontal = below(2) == 0;
      o.a = p.x - (horizontal ? len / 2 : 0);
      o.b = p.y - (horizontal ? 0 : len / 2);
      o.c = p.x + (horizontal ? len : 0);
      o.d = p.y + (horizontal ? 0 : len);
    }
    for (int* v : {&o.a, &o.b, &o.c, &o.d}) *v = *v < -32000 ? -32000 : *v > 32000 ? 32000 : *v;
  } else if (kind < 84) {
    o.kind = OP_DEL_LINE;
    o.a = below(nl + 1);
  } else if (kind < 92) {
    o.kind = below(2) ? OP_FLIP : OP_FIX;
    o.a = below(nl + 1);
  } else {
    o.kind = below(4) == 0 ? OP_DEL_MARKED : OP_MARK;
    o.a = below(mv);
  }
  return o;
}

// A grid of n x n square rooms 64 units wide; walls between rooms are
// two-sided, the outer walls one-sided facing in.
void build_grid(int n) {
  map_reset();
  for (int i = 0; i < n * n; i++) map_sector();
  auto v = [n](int i, int j) { return (short)(i * (n + 1) + j); };
  for (int i = 0; i <= n; i++)
    for (int j = 0; j <= n; j++) map_vertex((short)(i * 64), (short)(j * 64));
  auto cell = [n](int i, int j) { return (i < 0 || j < 0 || i >= n || j >= n) ? -1 : i * n + j; };
  for (int i = 0; i <= n; i++)
    for (int j = 0; j <= n; j++) {
      // East along y = j: right side south (cell j - 1), left north.
      if (i < n) {
        int south = cell(i, j - 1), north = cell(i, j);
        if (south >= 0 && north >= 0)
          map_line(v(i, j), v(i + 1, j), map_sidedef((short)south), map_sidedef((short)north));
        else if (south >= 0)
          map_line(v(i, j), v(i + 1, j), map_sidedef((short)south));
        else
          map_line(v(i + 1, j), v(i, j), map_sidedef((short)north));
      }
      // North along x = i: right side east (cell i), left west.
      if (j < n) {
        int east = cell(i, j), west = cell(i - 1, j);
        if (east >= 0 && west >= 0)
          map_line(v(i, j), v(i, j + 1), map_sidedef((short)east), map_sidedef((short)west));
        else if (east >= 0)
          map_line(v(i, j), v(i, j + 1), map_sidedef((short)east));
        else
          map_line(v(i, j + 1), v(i, j), map_sidedef((short)west));
      }
    }
}

struct start_map {
  const char* name;
  std::function<bool()> load;
};

// The index of the first operation after which the map is faulty, or -1;
// `fault` gets the fault.
int first_failure(const start_map& m, const std::vector<op>& ops, std::string* fault) {
  unmark_all();
  if (!m.load()) return -2;
  for (size_t i = 0; i < ops.size(); i++) {
    apply(ops[i]);
    std::string f = edit_fault();
    if (!f.empty()) {
      *fault = f;
      return (int)i;
    }
  }
  return -1;
}

// The operations cut down, one at a time, while the sequence still fails.
std::vector<op> shorten(const start_map& m, std::vector<op> ops) {
  std::string fault;
  for (size_t j = ops.size(); j-- > 0 && ops.size() > 1;) {
    std::vector<op> fewer = ops;
    fewer.erase(fewer.begin() + (long)j);
    int at = first_failure(m, fewer, &fault);
    if (at >= 0) {
      fewer.resize((size_t)at + 1);
      ops = fewer;
      if (j > ops.size()) j = ops.size();
    }
  }
  return ops;
}

int operations_per_map() {
  const char* s = getenv("BRACKWEN_RANDOM_EDITS");
  if (s != nullptr && atoi(s) > 0) return atoi(s);
#ifdef BRACKWEN_SANITIZED
  return 400;
#else
  return 2000;
#endif
}

void run_sequence(const start_map& m, uint32_t seed, int count) {
  SCOPED_TRACE(std::string(m.name) + " seed " + std::to_string(seed));
  unmark_all();
  ASSERT_TRUE(m.load());
  ASSERT_EQ(edit_fault(), "") << "the map is faulty before any edit";
  std::mt19937 rng(seed);
  std::vector<op> ops;
  for (int i = 0; i < count; i++) {
    ops.push_back(random_op(rng));
    apply(ops.back());
    std::string f = edit_fault();
    if (f.empty()) continue;
    std::vector<op> shortest = shorten(m, ops);
    std::string listing;
    for (const op& o : shortest) listing += "  " + describe(o) + "\n";
    std::string last;
    first_failure(m, shortest, &last);
    ADD_FAILURE() << "after operation " << i << ": " << f << "\nshortest failing sequence ("
                  << shortest.size() << " operations, ending in: " << last << "):\n"
                  << listing;
    return;
  }
  printf("%s seed %u: %d operations, %u lines, %u vertexes, %u sectors at the end\n", m.name, seed,
         count, map.num_lines(), map.max_vertex, map.num_sectors());
}

class RandomEdits : public EditTest {};

TEST_F(RandomEdits, SmallGeneratedMaps) {
  int count = operations_per_map();
  for (int n : {1, 3}) {
    start_map m{n == 1 ? "one room" : "3x3 rooms", [n] {
                  build_grid(n);
                  return true;
                }};
    for (uint32_t seed : {1u, 2u}) run_sequence(m, seed, count);
  }
}

TEST_F(RandomEdits, FreedoomMaps) {
  std::string wad2 = fixture_freedoom2();
  std::string wad1 = "/usr/share/games/doom/freedoom1.wad";
  if (wad2.empty()) GTEST_SKIP() << "freedoom2.wad not installed";
  int count = operations_per_map();
  start_map maps[] = {
      {"MAP01", [&] { return fixture_load_wad_map(wad2, "MAP01"); }},
      {"E1M1", [&] { return fixture_load_wad_map(wad1, "E1M1"); }},
  };
  for (const start_map& m : maps) run_sequence(m, 7, count);
}

}  // namespace
