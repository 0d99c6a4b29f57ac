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

struct saved_map {
  std::vector<linedef_rec> lines;
  std::vector<sidedef_rec> sides;
  std::vector<sector_rec> secs;
  void save(void) {
    lines.assign(linedefs, linedefs + l_size);
    sides.assign(sidedefs, sidedefs + s_size);
    secs.assign(sectors, sectors + sec_size);
  }
  template <class T>
  static void put(T** array, uint16_t* size, uint16_t* max, const std::vector<T>& from,
                  const char* name) {
    if (*max < from.size()) {
      resize_mem(array, (uint32_t)(from.size() * sizeof(T)), name);
      *max = (uint16_t)from.size();
    }
    std::copy(from.begin(), from.end(), *array);
    *size = (uint16_t)from.size();
  }
  void restore(void) {
    put(&linedefs, &l_size, &l_max, lines, "Linedefs");
    put(&sidedefs, &s_size, &s_max, sides, "Sidedefs");
    if (sec_max == 0) {
      get_mem(&sectors, (uint32_t)(secs.size() * sizeof(sector_rec)), "Sectors");
      sec_max = (uint16_t)secs.size();
    }
    put(&sectors, &sec_size, &sec_max, secs, "Sectors");
  }
};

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
  error_window_hook = count_error;
  printf("bench_advanced: MAP12, %u lines, %u sidedefs, %u sectors\n", l_size, s_size, sec_size);
  saved_map m;
  m.save();
  const int runs = 20;
  report("Generate Sectors (target 500 ms)", timed(runs, m, [] { generate_sectors(1); }));
  printf("  generated: %u sectors, REJECT %u bytes\n", sec_size, r_size);
  report("Fix Sectors on the unchanged map", timed(runs, m, [] { generate_sectors(0); }));
  report("Fix Lines (target 200 ms)", timed(runs, m, fixup_lines));
  m.restore();
  report("fix_sidedefs, one line", measure(200, [](int i) { fix_sidedefs((short)(i * 53 % l_size)); }));
  return 0;
}
