// The line and vertex primitives on Freedoom's MAP12 (10,884 lines): adding
// a line (drawn back over a wall, so that it merges), deleting a line (a
// two-sided one merges two sectors), deleting a vertex, and dropping a
// dragged vertex on another (merging).  Each figure is one operation.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "timing.h"
#include "edit/lines.h"
#include "edit/vertexes.h"
#include "mapdata/memory.h"
#include "support/screen_fixtures.h"

// Prints median, 90th percentile, mean and worst, but not best.
static void report(const char* what, figures f) {
  printf("  %-46s median %.3f ms  90%% %.3f ms  mean %.3f ms  worst %.3f ms\n", what, f.median,
         f.p90, f.mean, f.worst);
}

int main() {
  std::string wad = fixture_freedoom2();
  if (wad.empty() || !fixture_load_wad_map(wad, "MAP12")) {
    printf("bench_edit: freedoom2.wad MAP12 not available, skipped\n");
    return 0;
  }
  printf("bench_edit: MAP12, %u lines, %u vertexes, %u sidedefs, %u sectors\n", map.num_lines(),
         map.max_vertex, map.num_sides(), map.num_sectors());
  // A fixed seed, so each run of the program picks the same lines and vertexes in the same order.
  std::mt19937 rng(12);
  // Gives a value from 0 to n - 1; n must not be zero.
  auto below = [&](unsigned n) { return (unsigned)(rng() % n); };
  const int runs = 300;

  // The map is never restored: each operation works on the map the previous ones left, and the
  // later reports run on the result.
  report("add_line over an axis-parallel wall (merges)", measure(runs, [&] {
           for (int tries = 0; tries < 1000; tries++) {
             const linedef_rec l = map.linedefs[below(map.num_lines())];
             const vertex_rec& a = map.vertexes[l.vertex1];
             const vertex_rec& b = map.vertexes[l.vertex2];
             // Skips two-sided lines and lines that are neither vertical nor horizontal; a
             // one-sided line from (0,0) to (0,64) passes, since both ends share x.
             if (l.sd2 != -1 || (a.x != b.x && a.y != b.y)) continue;
             // The ends are swapped, so the new line lies back over the chosen wall in the other
             // direction.
             add_line(l.vertex2, l.vertex1, -1, 0);
             return true;
           }
           // False when 1000 picks found no such line.
           return false;
         }));
  report("add_line between two far vertexes", measure(runs, [&] {
           short a = (short)below(map.max_vertex), b = (short)below(map.max_vertex);
           // A line from a vertex to itself is not drawn, and the run returns false.
           if (a == b) return false;
           add_line(a, b, -1, -1);
           return true;
         }));
  report("del_line (two-sided: its sectors merge)", measure(runs, [&] {
           for (int tries = 0; tries < 1000; tries++) {
             short l = (short)below(map.num_lines());
             // Only lines with a second sidedef are kept, so the deletion joins the sectors on its
             // two sides.
             if (map.linedefs[l].sd2 == -1) continue;
             del_line(l);
             return true;
           }
           return false;
         }));
  report("del_line (any)", measure(runs, [&] {
           del_line((short)below(map.num_lines()));
           return true;
         }));
  report("del_vertex", measure(runs, [&] {
           del_vertex((short)below(map.max_vertex));
           return true;
         }));
  report("vertex dropped on a neighbour (merges)", measure(runs, [&] {
           const linedef_rec& l = map.linedefs[below(map.num_lines())];
           short v = l.vertex1, other = l.vertex2;
           if (v == other) return false;
           // Moves the line's first vertex onto the position of its second, so the two vertexes
           // are dropped one on the other.
           place_vertex(v, map.vertexes[other].x, map.vertexes[other].y);
           return true;
         }));
  // These counts show how far the runs above have changed the map.
  printf("bench_edit: at the end %u lines, %u vertexes, %u sectors\n", map.num_lines(),
         map.max_vertex, map.num_sectors());
  return 0;
}
