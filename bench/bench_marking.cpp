// Marking on Freedoom's MAP12 at 1024x768 with the whole map on screen: a
// marking box over everything in each mode, one flash step of everything
// marked, and copying and pasting the whole map.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "timing.h"
#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "edit/template.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "support/screen_fixtures.h"

static void report(const char* what, figures f) {
  printf("  %-52s median %.3f ms  best %.3f ms  worst %.3f ms\n", what, f.median, f.best, f.worst);
}

// A box over the whole map area.
static int32_t whole_box(short kind) {
  return boxmark_toggle(kind, -1, MAP_TOP - 1, (short)(maxx + 1), (short)(maxy - 12));
}

int main(int, char** argv) {
  std::string wad = fixture_freedoom2();
  if (wad.empty()) {
    printf("bench_marking: freedoom2.wad not installed, skipped\n");
    return 0;
  }
  path = host_program_dir(argv[0]);
  load_data_files();
  make_lists();
  fixture_open_screen(1024, 768);
  if (!fixture_load_wad_map(wad, "MAP12")) {
    printf("bench_marking: MAP12 not found\n");
    return 1;
  }
  scale = 4;  // 1/8: the whole map on screen
  things_on = 1;
  points = point_size = 1;
  draw_map();
  printf(
      "bench_marking: MAP12, %u lines, %u sidedefs, %u sectors, %u vertexes, %u things; "
      "%d lines and %d things on screen at 1024x768, zoom 1/8\n",
      map.num_lines(), map.num_sides(), map.num_sectors(), map.max_vertex, map.num_things(),
      ll_size, lthing_count);

  const int runs = 50;
  // Each box toggles: every run marks everything or unmarks it again.
  int32_t sectors = 0;
  report("box of sectors over the whole map (sector mode)",
         measure(runs, [&] { sectors = std::max(sectors, whole_box(BOX_SECTORS)); }));
  printf("    %d sectors marked by the box\n", sectors);
  unmark_all();
  report("box of lines over the whole map (line mode)",
         measure(runs, [] { whole_box(BOX_LINES); }));
  unmark_all();
  report("box of vertexes over the whole map (vertex mode)",
         measure(runs, [] { whole_box(BOX_VERTEXES); }));
  unmark_all();
  report("box of things over the whole map (thing mode)",
         measure(runs, [] { whole_box(BOX_THINGS); }));

  unmark_all();
  whole_box(BOX_SECTORS);
  whole_box(BOX_THINGS);
  printf("    marked: %d lines, %d sidedefs, %d sectors, %d vertexes, %d things\n",
         marked_count(mlinedefs), marked_count(msidedefs), marked_count(msectors),
         marked_count(mvertexes), marked_count(mthings));
  const int flashes = 300;
  mark_mask = MASK_LINES;
  report("one flash step, everything marked, sector mode",
         measure(flashes, [] { plot_marked(-1); }));
  mark_mask = MASK_LINES | MASK_VERTEXES;
  report("one flash step, everything marked, line mode", measure(flashes, [] { plot_marked(-1); }));
  mark_mask = MASK_VERTEXES;
  report("one flash step, everything marked, vertex mode",
         measure(flashes, [] { plot_marked(-1); }));

  // Thing mode's boxes: a box of the thing's size, as thing mode draws it.
  box_local_thing_hook = [](int32_t i) {
    short r = lthing_offsets[i] > 0 && lthing_offsets[i] < 64 ? lthing_offsets[i] : 4;
    gr_rectangle(lthingx[i] - r, lthingy[i] - r, lthingx[i] + r, lthingy[i] + r);
  };
  mark_mask = MASK_THINGS;
  report("one flash step, everything marked, thing mode (boxes)",
         measure(flashes, [] { plot_marked(-1); }));
  plot_marked(0);

  report("copy the whole map to the clipboard", measure(runs, [] { copy_cb(); }));
  const int32_t lines = map.num_lines();
  report("paste it once (the map doubles)", measure(1, [] { paste_cb(); }));
  printf("    %u lines after the paste\n", map.num_lines());
  if (map.num_lines() != 2 * lines) return 1;
  return 0;
}
