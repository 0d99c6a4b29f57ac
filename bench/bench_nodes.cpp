// Times the node and blockmap builders on Freedoom's maps, single-threaded,
// calling the builders directly: MAP12 of freedoom2.wad alone, then all 32
// maps of freedoom2.wad.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main.h"
#include "bsp/blockmap.h"
#include "bsp/nodes.h"
#include "mapdata/memory.h"
#include "wad/wad.h"

static char wad_path[512];

static void load(int map) {
  editing_pwad = 0;
  iwad2 = wad_path;
  mission = (short)-map;
  load_wad_map(1);
}

static double build_nodes_timed(int map, int* nodes_made) {
  load(map);
  char report[NODE_REPORT_MAX];
  const char* failure = nullptr;
  auto t0 = std::chrono::steady_clock::now();
  short ok = build_nodes(report, &failure);
  auto t1 = std::chrono::steady_clock::now();
  if (!ok) {
    fprintf(stderr, "MAP%02d: %s\n", map, failure);
    exit(1);
  }
  *nodes_made = n_size;
  return std::chrono::duration<double>(t1 - t0).count();
}

static double build_blockmap_timed(void) {
  const char* failure = nullptr;
  auto t0 = std::chrono::steady_clock::now();
  build_blockmap(0, &failure);
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

int main(int argc, char** argv) {
  const char* dir = getenv("BRACKWEN_FREEDOOM_DIR");
  snprintf(wad_path, sizeof wad_path, "%s/freedoom2.wad", dir ? dir : "/usr/share/games/doom");
  FILE* f = fopen(wad_path, "rb");
  if (f == nullptr) {
    printf("bench_nodes: %s not found, nothing timed\n", wad_path);
    return 0;
  }
  fclose(f);
  int rounds = argc > 1 ? atoi(argv[1]) : 3;

  double best12 = 1e9, bm12 = 1e9;
  int n12 = 0;
  for (int r = 0; r < rounds; r++) {
    double t = build_nodes_timed(12, &n12);
    if (t < best12) best12 = t;
    double b = build_blockmap_timed();
    if (b < bm12) bm12 = b;
  }
  printf("bench_nodes: MAP12 nodes %.3f s (%d nodes, %u segs), blockmap %.4f s (best of %d)\n",
         best12, n12, (unsigned)seg_size, bm12, rounds);

  double total = 0, total_bm = 0, worst = 0;
  int worst_map = 0;
  for (int map = 1; map <= 32; map++) {
    int n = 0;
    double t = build_nodes_timed(map, &n);
    total += t;
    total_bm += build_blockmap_timed();
    if (t > worst) worst = t, worst_map = map;
  }
  printf("bench_nodes: all 32 maps nodes %.3f s, blockmaps %.3f s (slowest MAP%02d %.3f s)\n",
         total, total_bm, worst_map, worst);
  clear_map();
  return 0;
}
