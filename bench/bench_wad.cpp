// Loading the largest Freedoom map (MAP12 of freedoom2.wad: 10,884 linedefs,
// 16,985 sidedefs, a 357,858-byte REJECT) with its texture catalogs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "timing.h"
#include "app/main.h"
#include "mapdata/memory.h"
#include "textures/textures.h"
#include "wad/wad.h"

// Sorts its own copy of the timings, then prints the smallest and the middle element. With 25 runs
// the median is v[12], the 13th of 25.
static void report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  printf("  %-52s min %7.3f ms   median %7.3f ms\n", what, v.front(), v[v.size() / 2]);
}

int main() {
  const char* f1 = "/usr/share/games/doom/freedoom1.wad";
  const char* f2 = "/usr/share/games/doom/freedoom2.wad";
  set_mem_string(&iwad, f1, "Doom IWAD path");
  set_mem_string(&iwad2, f2, "Doom 2 IWAD path");
  episode = 1;
  mission = -12;
  // Only the Doom 2 path is checked afterwards. When it is null, nothing is timed and the program
  // still exits with status 0.
  find_doom_wad();
  if (iwad2 == nullptr) {
    printf("bench_wad: freedoom2.wad not found, nothing measured\n");
    return 0;
  }
  const int runs = 25;
  std::vector<double> catalogs, lumps, both;
  // Each run reloads everything. The catalogs and the map get separate start points, so `both` is
  // c + m and leaves out the time between the two measurements.
  for (int i = 0; i < runs; i++) {
    auto t0 = std::chrono::steady_clock::now();
    load_patches_index();
    load_fc_textures();
    load_textures();
    load_pnames();
    double c = ms_since(t0);
    auto t1 = std::chrono::steady_clock::now();
    load_wad_map(1);
    double m = ms_since(t1);
    catalogs.push_back(c);
    lumps.push_back(m);
    both.push_back(c + m);
  }
  // The counts printed come from the map left by the last of the runs.
  printf(
      "bench_wad: MAP12 of freedoom2.wad (%u linedefs, %u sidedefs, %u sectors, REJECT %u bytes), "
      "%d runs\n",
      map.num_lines(), map.num_sides(), map.num_sectors(), map.num_reject_bytes(), runs);
  report("texture catalogs (patches, flats, TEXTURE1, PNAMES)", catalogs);
  report("map lumps", lumps);
  report("map with its texture catalogs", both);
  return 0;
}
