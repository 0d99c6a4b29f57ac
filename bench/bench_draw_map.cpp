// A full redraw of Freedoom's MAP12 at 1024x768 with things, vertex dots and
// the grid on, plus presenting the frame: what every scroll and zoom costs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "timing.h"
#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "support/screen_fixtures.h"

static void report(const char* what, figures f) {
  printf("  %-44s median %.3f ms  mean %.3f ms  best %.3f ms\n", what, f.median, f.mean, f.best);
}

int main(int, char** argv) {
  std::string wad = fixture_freedoom2();
  if (wad.empty()) {
    printf("bench_draw_map: freedoom2.wad not installed, skipped\n");
    return 0;
  }
  path = host_program_dir(argv[0]);
  load_data_files();

  fixture_open_screen(1024, 768);
  if (!fixture_load_wad_map(wad, "MAP12")) {
    printf("bench_draw_map: MAP12 not found\n");
    return 1;
  }
  scale = 4;  // 1/8: the whole map on screen
  things_on = 1;
  points = 1;
  point_size = 1;
  gridon = 1;
  grid_size = 2;
  draw_map();
  printf(
      "bench_draw_map: MAP12, %u lines, %u vertexes, %u things, 1024x768, zoom 1/8, %d lines on "
      "screen, %d things shown\n",
      map.num_lines(), map.max_vertex, map.num_things(), ll_size, lthing_count);

  const int runs = 300;
  report("draw_map", measure(runs, [] { draw_map(); }));
  std::vector<uint32_t> frame((size_t)1024 * 768);
  report("draw_map + palette conversion (headless)", measure(runs, [&] {
           draw_map();
           host_convert_frame(frame.data());
         }));

  // The desktop present through SDL, on a display-less video driver when
  // there is no display.
  if (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  host_backend = BACKEND_DESKTOP;
  uint8_t palette[256][3];
  memcpy(palette, gr_palette, sizeof palette);
  if (host_open_screen(1024, 768) == 0) {
    memcpy(gr_palette, palette, sizeof palette);
    first_draw = 1;
    draw_map();
    report("draw_map + present through SDL", measure(runs, [] {
             draw_map();
             host_present(true);
           }));
    host_close_screen();
  } else {
    printf("  (no SDL window: %s)\n", host_screen_error());
  }
  return 0;
}
