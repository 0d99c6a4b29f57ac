// Composing whole wall texture picker pages on freedoom2.wad: 18 thumbnails
// (36 x 36) and the 256 x 128 preview, as the picker draws them at 640x480,
// page by page through the whole list; with the patch cache emptied before
// each page (cold) and with the patches of the page already cached (warm).
// Also a page of 18 flat thumbnails and the flat preview.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "timing.h"
#include "app/main.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "textures/texdraw.h"
#include "textures/textures.h"
#include "wad/wad.h"

// Processor time of this process: the figure that a busy machine changes
// least.
static double cpu_ms(void) {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  printf("  %-44s min %7.3f ms   median %7.3f ms   max %7.3f ms\n", what, v.front(),
         v[v.size() / 2], v.back());
}

static void compose(const char* name, short x, short y, short w, short h) {
  while (draw_wall_texture(x, y, w, h, 0, 0, name) == 0) {}
}

static void wall_page(int start) {
  for (int j = 0; j < 18; j++) {
    const texture_rec* t = texture_at((short)((start + j) % wall_textr_max));
    compose(t->name, (short)(480 + (j % 2) * 40), (short)(57 + 20 * j), 36, 36);
  }
  compose(texture_at((short)((start + 9) % wall_textr_max))->name, 36, 166, 256, 128);
}

int main() {
  set_mem_string(&iwad2, "/usr/share/games/doom/freedoom2.wad", "Doom 2 IWAD path");
  mission = -1;
  find_doom_wad();
  if (iwad2 == nullptr) {
    printf("bench_texpick: freedoom2.wad not found, nothing measured\n");
    return 0;
  }
  load_patches_index();
  load_fc_textures();
  load_textures();
  load_pnames();
  host_backend = BACKEND_HEADLESS;
  host_open_screen(640, 480);
  for (int i = 0; i < 256; i++) doom_color[i] = (uint8_t)i;
  no_tx_draw = 0;

  std::vector<double> cold, cold_cpu, warm;
  int pages = 0;
  uint32_t steps = 0;
  for (int start = 0; start < wall_textr_max; start += 18, pages++) {
    while (free_patch() == 0) {}
    uint32_t s0 = texture_steps;
    double c0 = cpu_ms();
    auto t0 = std::chrono::steady_clock::now();
    wall_page(start);
    cold.push_back(ms_since(t0));
    cold_cpu.push_back(cpu_ms() - c0);
    steps += texture_steps - s0;
    auto t1 = std::chrono::steady_clock::now();
    wall_page(start);
    warm.push_back(ms_since(t1));
  }
  // The same with "fretxmem", the initial policy: a patch freed after each
  // texture.
  std::vector<double> freeing;
  no_tx_draw = 1;
  for (int start = 0; start < wall_textr_max; start += 18) {
    while (free_patch() == 0) {}
    auto t0 = std::chrono::steady_clock::now();
    wall_page(start);
    freeing.push_back(ms_since(t0));
  }
  std::vector<double> flats;
  std::vector<short> listed;
  for (short f = 0; f < fc_textr_max; f++)
    if (fc_textures[f].doom2_offset != 0) listed.push_back(f);
  for (size_t start = 0; start < listed.size(); start += 18) {
    auto t0 = std::chrono::steady_clock::now();
    for (size_t j = 0; j < 18; j++)
      draw_fc_texture((short)(480 + (j % 2) * 40), (short)(57 + 20 * j), 36, 36,
                      listed[(start + j) % listed.size()]);
    draw_fc_texture(36, 166, 256, 128, listed[(start + 9) % listed.size()]);
    flats.push_back(ms_since(t0));
  }
  printf(
      "bench_texpick: freedoom2.wad, %d textures in %d pages of 18 and a preview, %u patch "
      "steps a pass; %zu flats\n",
      wall_textr_max - 1, pages, steps, listed.size());
  report("wall page, patches read from the IWAD", cold);
  report("  the same in processor time", cold_cpu);
  report("wall page, patches cached", warm);
  report("wall page, one patch freed per texture", freeing);
  report("flat page", flats);
  host_close_screen();
  return 0;
}
