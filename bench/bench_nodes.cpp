// Times the node and blockmap builders on Freedoom's maps, single-threaded,
// calling the builders directly: MAP12 of freedoom2.wad alone, then all 32
// maps of freedoom2.wad, each the best of a few rounds.  Also prints a
// checksum of the tables all 32 builds made (SEGS, SSECTORS, NODES, VERTEXES
// as lump bytes), so that a change meant to be only faster can be seen to
// leave the output alone.
//
//   bench_nodes [rounds [cpu]]
// times by the wall clock, or with "cpu" by the thread's processor time
// (steadier on a busy machine).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/main.h"
#include "bsp/blockmap.h"
#include "bsp/nodes.h"
#include "mapdata/memory.h"
#include "wad/wad.h"

static char wad_path[512];
static bool cpu_clock = false;
static uint64_t draw_calls = 0;

static double now(void) {
  if (!cpu_clock)
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// FNV-1a over the lump bytes of the node tables.
static uint64_t checksum = 1469598103934665603ull;

static void add_bytes(const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; i++) checksum = (checksum ^ b[i]) * 1099511628211ull;
}

static void add_tables(void) {
  uint8_t b[32];
  for (int32_t i = 0; i < map.num_segs(); i++)
    seg_to_bytes(&map.segs[i], b), add_bytes(b, SEG_BYTES);
  for (int32_t i = 0; i < map.num_ssectors(); i++)
    ssector_to_bytes(&map.ssectors[i], b), add_bytes(b, SSECTOR_BYTES);
  for (int32_t i = 0; i < map.num_nodes(); i++)
    node_to_bytes(&map.nodes[i], b), add_bytes(b, NODE_BYTES);
  for (int32_t i = 0; i < map.num_vertexes(); i++)
    vertex_to_bytes(&map.vertexes[i], b), add_bytes(b, VERTEX_BYTES);
}

static void load(int slot) {
  editing_pwad = 0;
  iwad2 = wad_path;
  mission = (short)-slot;
  load_wad_map(1);
}

static double build_nodes_timed(int slot, int* nodes_made) {
  load(slot);
  char report[NODE_REPORT_MAX];
  const char* failure = nullptr;
  double t0 = now();
  short ok = build_nodes(report, &failure);
  double t1 = now();
  if (!ok) {
    fprintf(stderr, "MAP%02d: %s\n", slot, failure);
    exit(1);
  }
  *nodes_made = map.num_nodes();
  return t1 - t0;
}

static double build_blockmap_timed(void) {
  const char* failure = nullptr;
  double t0 = now();
  build_blockmap(0, &failure);
  return now() - t0;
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
  if (rounds < 1) rounds = 1;
  cpu_clock = argc > 2 && strcmp(argv[2], "cpu") == 0;
  printf("bench_nodes: timed by the %s\n", cpu_clock ? "thread's processor time" : "wall clock");

  double best12 = 1e9, bm12 = 1e9;
  int n12 = 0;
  for (int r = 0; r < rounds; r++) {
    double t = build_nodes_timed(12, &n12);
    if (t < best12) best12 = t;
    double b = build_blockmap_timed();
    if (b < bm12) bm12 = b;
  }
  printf("bench_nodes: MAP12 nodes %.3f s (%d nodes, %u segs), blockmap %.4f s (best of %d)\n",
         best12, n12, (unsigned)map.num_segs(), bm12, rounds);

  // Each map's best of the rounds, summed.
  double best[33], best_bm[33];
  for (int map = 1; map <= 32; map++) best[map] = best_bm[map] = 1e9;
  for (int r = 0; r < rounds; r++) {
    for (int map = 1; map <= 32; map++) {
      int n = 0;
      double t = build_nodes_timed(map, &n);
      if (t < best[map]) best[map] = t;
      if (r == 0) add_tables();
      double b = build_blockmap_timed();
      if (b < best_bm[map]) best_bm[map] = b;
    }
  }
  double total = 0, total_bm = 0, worst = 0;
  int worst_map = 0;
  for (int map = 1; map <= 32; map++) {
    total += best[map];
    total_bm += best_bm[map];
    if (best[map] > worst) worst = best[map], worst_map = map;
  }
  printf(
      "bench_nodes: all 32 maps nodes %.3f s, blockmaps %.3f s (slowest MAP%02d %.3f s; "
      "each map's best of %d)\n",
      total, total_bm, worst_map, worst, rounds);
  // The drawing the build asks of the display: how many lines and boxes a
  // MAP12 build hands to it, and the build's time with a display that only
  // counts them (the display's own cost comes on top).
  build_display counting = quiet_build_display;
  counting.line = [](short, short, short, short, short) { draw_calls++; };
  counting.box = [](const short*, short) { draw_calls++; };
  build_shown = counting;
  int n = 0;
  double drawn = build_nodes_timed(12, &n);
  build_shown = quiet_build_display;
  printf("bench_nodes: MAP12 with a counting display %.3f s, %llu lines and boxes handed to it\n",
         drawn, (unsigned long long)draw_calls);
  printf("bench_nodes: output checksum %016llx\n", (unsigned long long)checksum);
  clear_map();
  return 0;
}
