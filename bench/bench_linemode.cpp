// Line mode's operations on Freedoom's MAP12 (10,884 lines), each figure one
// operation as the mode does it: picking the line and vertex under the
// pointer with the whole map on screen, drawing a new line from a vertex to
// an empty place (a vertex added there, then the line), and splitting a line
// at a new vertex in its middle.
#include <cstdio>
#include <random>

#include "timing.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "edit/lineops.h"
#include "edit/linemode.h"
#include "edit/lines.h"
#include "edit/vertexes.h"
#include "mapdata/memory.h"
#include "support/screen_fixtures.h"

static void report(const char* what, figures f) {
  printf("  %-46s median %.3f ms  90%% %.3f ms  mean %.3f ms  worst %.3f ms\n", what, f.median,
         f.p90, f.mean, f.worst);
}

int main() {
  std::string wad = fixture_freedoom2();
  if (wad.empty()) {
    printf("bench_linemode: freedoom2.wad not available, skipped\n");
    return 0;
  }
  fixture_open_screen(1024, 768);
  if (!fixture_load_wad_map(wad, "MAP12")) {
    printf("bench_linemode: MAP12 not available, skipped\n");
    return 0;
  }
  scale = 4;      // 1/8: the whole map on screen
  things_on = 0;  // Line mode shows no things
  points = point_size = 1;
  draw_map();
  printf("bench_linemode: MAP12, %u lines, %u vertexes, %u sidedefs, %u sectors, %d on screen\n",
         map.num_lines(), map.max_vertex, map.num_sides(), map.num_sectors(), ll_size);
  std::mt19937 rng(31);
  auto below = [&](unsigned n) { return (unsigned)(rng() % n); };
  const int runs = 300;

  report("line and vertex under the pointer", measure(2000, [&] {
           short x = (short)(below(1000) + 12), y = (short)(below(700) + 50);
           short l = line_near_point(x, y);
           short v = vertex_near_point(x, y, 8, -1);
           if (l >= 0) side_at_point(l, x, y);
           return l >= -1 && v >= -1;
         }));
  report("draw a line to an empty place", measure(runs, [&] {
           short from = (short)below(map.max_vertex);
           short x = (short)(map.vertexes[from].x + 8 + below(64)),
                 y = (short)(map.vertexes[from].y + 8);
           short to = add_vertex(x, y);
           if (to < 0 || to == from) return false;
           add_line(from, to, -1, -1);
           return true;
         }));
  report("split a line at a new vertex", measure(runs, [&] {
           short l = (short)below(map.num_lines());
           const linedef_rec r = map.linedefs[l];
           int x = (map.vertexes[r.vertex1].x + map.vertexes[r.vertex2].x) / 2;
           int y = (map.vertexes[r.vertex1].y + map.vertexes[r.vertex2].y) / 2;
           short m = add_vertex((short)x, (short)y);
           if (m < 0) return false;
           return split_line(l, m) == 0;
         }));
  printf("bench_linemode: at the end %u lines, %u vertexes, %u sidedefs, %u sectors\n",
         map.num_lines(), map.max_vertex, map.num_sides(), map.num_sectors());
  fixture_clear_map();
  fixture_close_screen();
  return 0;
}
