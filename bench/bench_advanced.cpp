// The repairs on Freedoom's MAP12 (10,884 lines): Generate Sectors from
// scratch, Fix Sectors on the unchanged map, Fix Lines, and fix_sidedefs on
// single lines.  The map is put back as it was before each run; only the
// repair is timed.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "check/advanced.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "support/screen_fixtures.h"
#include "timing.h"

namespace {

// Copies of the linedef, sidedef and sector tables taken once after loading; restore copies them
// back into the map, so every run starts from the same map whatever the previous repair changed.
struct saved_map {
  std::vector<linedef_rec> lines;
  std::vector<sidedef_rec> sides;
  std::vector<sector_rec> secs;
  void save(void) {
    lines.assign(map.linedefs.begin(), map.linedefs.end());
    sides.assign(map.sidedefs.begin(), map.sidedefs.end());
    secs.assign(map.sectors.begin(), map.sectors.end());
  }
  void restore(void) {
    map.linedefs.assign(lines.begin(), lines.end());
    map.sidedefs.assign(sides.begin(), sides.end());
    map.sectors.assign(secs.begin(), secs.end());
  }
};

// Restores the map before each run and starts the clock after it, so only the repair is timed; the
// times are then sorted and read by index, so with 20 runs the median is t[10] and the 90% figure
// is t[18]. The braced values must follow the field order of figures, and runs must be at least
// one, since t[0] is read.
figures timed(int runs, saved_map& m, void (*repair)(void)) {
  std::vector<double> t;
  for (int i = 0; i < runs; i++) {
    m.restore();
    auto t0 = bench_clock::now();
    repair();
    t.push_back(ms_since(t0));
  }
  std::sort(t.begin(), t.end());
  double sum = 0;
  for (double v : t) sum += v;
  return {t[t.size() / 2], t[t.size() * 9 / 10], sum / (double)t.size(), t.front(), t.back()};
}

void report(const char* what, figures f) {
  printf("  %-40s median %.1f ms  90%% %.1f ms  best %.1f ms  worst %.1f ms\n", what, f.median,
         f.p90, f.best, f.worst);
}

// Installed as error_window_hook, so an error from a repair is printed as a line of output and the
// function returns 0.
short count_error(const char* message) {
  printf("  (error: %s)\n", message);
  return 0;
}

}  // namespace

int main() {
  std::string wad = fixture_freedoom2();
  if (wad.empty() || !fixture_load_wad_map(wad, "MAP12")) {
    printf("bench_advanced: freedoom2.wad MAP12 not available, skipped\n");
    return 0;
  }
  // Set before any repair runs, so errors raised during the timed runs go to this hook.
  error_window_hook = count_error;
  printf("bench_advanced: MAP12, %u lines, %u sidedefs, %u sectors\n", map.num_lines(),
         map.num_sides(), map.num_sectors());
  saved_map m;
  // Taken straight after loading, before any repair, so each restore gives back the map as it came
  // from the WAD.
  m.save();
  const int runs = 20;
  report("Generate Sectors (target 500 ms)", timed(runs, m, [] { generate_sectors(1); }));
  // Read after timed has returned, so these counts are those the last Generate Sectors run left in
  // the map.
  printf("  generated: %u sectors, REJECT %u bytes\n", map.num_sectors(), map.num_reject_bytes());
  // timed restores the saved map first, so this repair runs on the map as loaded and not on the
  // output of the last Generate Sectors run.
  report("Fix Sectors on the unchanged map", timed(runs, m, [] { generate_sectors(0); }));
  report("Fix Lines (target 200 ms)", timed(runs, m, fixup_lines));
  // measure does not restore the map, so it is put back once here and the fix_sidedefs runs then
  // add up on one map.
  m.restore();
  report("fix_sidedefs, one line",
         measure(200, [](int i) { fix_sidedefs((short)(i * 53 % map.num_lines())); }));
  return 0;
}
