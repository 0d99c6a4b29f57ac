// The 3D preview on Freedoom's MAP12 at 1024x768 from its player 1 start:
// one filled frame and one wire frame, each with its projection, and a drag
// step (turn, project, draw).  Dragging feels smooth when a filled frame
// takes under 16 ms and a wire frame under 8 ms.
//
//   bench_threed [directory]   with a directory, also writes the three
//                              pictures of MAP01 (from the start and closer)
//                              and MAP12 there as TGA files
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "timing.h"
#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "preview3d/threed.h"
#include "support/screen_fixtures.h"
#include "textures/textures.h"
#include "wad/wad.h"

static void report(const char* what, figures f, double budget) {
  printf("  %-40s median %.3f ms  mean %.3f ms  worst %.3f ms  (%s %.0f ms)\n", what, f.median,
         f.mean, f.worst, f.median < budget ? "under" : "OVER", budget);
}

// Loads MAP<n> of freedoom2.wad with the editor's own loader (the texture
// catalog tells middle walls from "-") and opens the preview at the player 1
// start as "#" would.
static bool open_map(const std::string& wad, int n) {
  set_mem_string(&iwad2, wad.c_str(), "Doom 2 IWAD path");
  episode = 1;
  mission = (short)-n;
  load_wad_map(1);
  if (map.num_lines() == 0) return false;
  short x = 0, y = 0;
  for (int32_t i = 0; i < map.num_things(); i++)
    if (map.things[i].type == 1) {
      x = map.things[i].x;
      y = map.things[i].y;
      break;
    }
  x_offset = x;
  y_offset = y;
  z_offset = 0;
  scale3d = start_zoom(4);
  theta = -M_PI / 2;
  phi = -M_PI / 4;
  build_panels();
  Set3D();
  return true;
}

static void shoot(const char* dir, const char* name) {
  if (dir == nullptr) return;
  std::string file = std::string(dir) + "/" + name;
  if (host_save_screenshot(file.c_str(), gr_width, gr_height) != 0)
    printf("bench_threed: cannot write %s\n", file.c_str());
}

static void pictures(const char* dir, const char* map) {
  const struct {
    short mode, filled;
    const char* kind;
  } kinds[] = {{0, 1, "wire"}, {1, 0, "faced"}, {1, 1, "filled"}};
  for (const auto& k : kinds) {
    render_mode = k.mode;
    solid = k.filled;
    if (render_mode == 1)
      render_solid();
    else
      render_wireframe();
    draw_control_bar();
    char name[64];
    snprintf(name, sizeof name, "threed_%s_%s.tga", map, k.kind);
    shoot(dir, name);
  }
}

int main(int argc, char** argv) {
  std::string wad = fixture_freedoom2();
  if (wad.empty()) {
    printf("bench_threed: freedoom2.wad not installed, skipped\n");
    return 0;
  }
  const char* dir = argc > 1 ? argv[1] : nullptr;
  path = host_program_dir(argv[0]);
  load_data_files();
  set_mem_string(&iwad2, wad.c_str(), "Doom 2 IWAD path");
  find_doom_wad();
  load_patches_index();
  load_fc_textures();
  load_textures();
  load_pnames();

  fixture_open_screen(1024, 768);
  // The editor's palette, so that the pictures look as on screen.
  if (FILE* f = host_fopen(path + "palette.bkw", "rb")) {
    uint8_t pal[768];
    if (fread(pal, 1, sizeof pal, f) == sizeof pal)
      for (int i = 0; i < 256; i++)
        gr_set_palette(i, 4 * pal[3 * i], 4 * pal[3 * i + 1], 4 * pal[3 * i + 2]);
    fclose(f);
  }
  if (dir != nullptr && open_map(wad, 1)) {
    pictures(dir, "MAP01");
    // Closer, lower and turned a little, at the map view's zoom 1/2, with
    // the axes.
    scale3d = start_zoom(1);
    phi = -65 * M_PI / 180;
    theta = -80 * M_PI / 180;
    Set3D();
    display_origin = 1;
    pictures(dir, "MAP01_close");
    display_origin = 0;
  }
  if (!open_map(wad, 12)) {
    printf("bench_threed: MAP12 not found\n");
    return 1;
  }
  set_viewer();
  int32_t facing = 0;
  for (int32_t i = 0; i < panelNum; i++) facing += panel_faces_viewer(&panelArray[i]);
  printf(
      "bench_threed: MAP12, %u lines, %d panels (%d facing the viewer), 1024x768, from (%d,%d)\n",
      map.num_lines(), panelNum, facing, (int)x_offset, (int)y_offset);

  const int runs = 200;
  render_mode = 1;
  solid = 1;
  report("filled frame", measure(runs, [](int) { render_solid(); }), 16);
  solid = 0;
  report("outlines of the facing walls", measure(runs, [](int) { render_solid(); }), 16);
  report("wire frame", measure(runs, [](int) { render_wireframe(); }), 8);
  // A rotating drag: a turn of 2 pixels and a new filled frame per step.
  solid = 1;
  report("drag step, filled (turn, project, draw)",
         measure(runs,
                 [](int) {
                   theta -= 2 / 150.0;
                   Set3D();
                   render_solid();
                 }),
         16);
  report("drag step, wire frame",
         measure(runs,
                 [](int) {
                   theta -= 2 / 150.0;
                   Set3D();
                   render_wireframe();
                 }),
         8);
  if (dir != nullptr) {
    theta = -M_PI / 2;
    Set3D();
    pictures(dir, "MAP12");
  }
  free_panels();
  return 0;
}
