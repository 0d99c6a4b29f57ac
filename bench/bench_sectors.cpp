// Raising and lowering sectors on Freedoom's MAP12: every sector marked and
// raised (then lowered) by 8 with the wall textures the steps need, and one
// sector alone.
#include <cstdio>

#include "timing.h"
#include "app/datafiles.h"
#include "app/main.h"
#include "edit/marking.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "sectors/sectors.h"
#include "support/screen_fixtures.h"
#include "textures/textures.h"

static void report(const char* what, figures f) {
  printf("  %-52s median %.3f ms  p90 %.3f ms  best %.3f ms  worst %.3f ms\n", what, f.median,
         f.p90, f.best, f.worst);
}

int main(int, char** argv) {
  std::string wad = fixture_freedoom2();
  if (wad.empty()) {
    printf("bench_sectors: freedoom2.wad not installed, skipped\n");
    return 0;
  }
  path = host_program_dir(argv[0]);
  load_data_files();
  make_lists();
  if (!fixture_load_wad_map(wad, "MAP12")) {
    printf("bench_sectors: MAP12 not found\n");
    return 1;
  }
  printf("bench_sectors: MAP12, %u lines, %u sidedefs, %u sectors\n", map.num_lines(),
         map.num_sides(), map.num_sectors());

  const int runs = 200;
  // Marks every sector, so that zshift_sectors with -1 shifts the whole marked set.
  mark_numbers(&msectors, 0, map.num_sectors());
  report("every sector marked, raised or lowered by 8 (target 5 ms)",
         measure(runs, [](int i) { zshift_sectors(-1, (short)(i % 2 == 0 ? 8 : -8)); }));
  // Clears the marks so that the next figure shifts only the sector it names.
  unmark_all();
  report("one sector raised or lowered by 8",
         measure(runs, [](int i) { zshift_sectors((short)(i % map.num_sectors()), 8); }));
  return 0;
}
