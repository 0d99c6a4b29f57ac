// The map's history on Freedoom's MAP12: recording a step after a small edit
// (a thing moved), the checkpoint between two actions that changed nothing,
// and undoing and redoing a step that rewrote the sectors of the whole map
// (every sidedef given a new sector, the sector table and REJECT replaced,
// as Generate Sectors does).  Each figure is one operation.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "timing.h"
#include "edit/undo.h"
#include "mapdata/memory.h"
#include "support/screen_fixtures.h"

static void report(const char* what, figures f) {
  printf("  %-46s median %.3f ms  90%% %.3f ms  mean %.3f ms  worst %.3f ms\n", what, f.median,
         f.p90, f.mean, f.worst);
}

// Every sidedef gets the sector of another, the sector table is rebuilt
// in another order and REJECT is made anew: the arrays a sector generation
// rewrites.
static void rewrite_sectors(int round) {
  for (int32_t s = 0; s < map.num_sides(); s++)
    if (map.sidedefs[s].sector >= 0)
      map.sidedefs[s].sector = (int16_t)((map.sidedefs[s].sector + 1 + round) % map.num_sectors());
  for (uint16_t i = 0; i + 1 < map.num_sectors(); i += 2)
    std::swap(map.sectors[i], map.sectors[i + 1]);
  map.reject.assign(((size_t)map.num_sectors() * map.num_sectors() + 7) / 8, (uint8_t)(round & 1));
  made_changes = 1;
}

int main() {
  std::string wad = fixture_freedoom2();
  if (wad.empty() || !fixture_load_wad_map(wad, "MAP12")) {
    printf("bench_undo: freedoom2.wad MAP12 not available, skipped\n");
    return 0;
  }
  printf("bench_undo: MAP12, %u things, %u lines, %u sidedefs, %u sectors, %u segs\n",
         map.num_things(), map.num_lines(), map.num_sides(), map.num_sectors(), map.num_segs());
  undo_reset();
  const int runs = 300;

  report("checkpoint, nothing changed", measure(runs, [] { undo_checkpoint(); }));
  report("record a step: one thing moved", measure(runs, [](int i) {
           map.things[i % map.num_things()].x = (int16_t)(map.things[i % map.num_things()].x + 8);
           made_changes = 1;
           undo_checkpoint();
         }));

  std::string what;
  figures undo = {0, 0, 0, 0, 0}, redo = {0, 0, 0, 0, 0};
  // The rewrite itself is not timed: only the checkpoint that records it.
  figures record = {0, 0, 0, 1e9, 0};
  for (int round = 0; round < 20; round++) {
    rewrite_sectors(round);
    auto t0 = bench_clock::now();
    undo_checkpoint();
    double t = ms_since(t0);
    record.mean += t / 20;
    record.best = std::min(record.best, t);
    record.worst = std::max(record.worst, t);
  }
  printf("  %-46s mean %.3f ms  best %.3f ms  worst %.3f ms\n",
         "record a step: all sectors rewritten", record.mean, record.best, record.worst);
  undo = measure(20, [&] { return undo_step_back(&what) == 1; });
  redo = measure(20, [&] { return undo_step_forward(&what) == 1; });
  report("undo a step that rewrote all sectors", undo);
  report("redo it", redo);
  printf("  history after %d steps: %.1f MiB\n", undo_depth(), (double)undo_bytes() / (1 << 20));
  return 0;
}
