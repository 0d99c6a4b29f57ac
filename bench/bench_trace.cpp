// Making a sector by a click on Freedoom's MAP12 (10,884 lines): make_sector
// at every player start and at many things' places, the map put back after
// each.  Each figure is one make_sector; the target is 5 ms at any point.
#include <time.h>

#include <cstdio>
#include <random>
#include <vector>

#include "timing.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "sectors/trace.h"
#include "sectors/trace_support.h"  // tests/sectors
#include "support/screen_fixtures.h"

static short quiet_error(const char*) { return 0; }

// The processor time of this thread: on a machine shared with other work the
// wall clock also counts the times the process waited for a processor.
static double thread_ms() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static figures summary(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  double sum = 0;
  for (double v : t) sum += v;
  return {t[t.size() / 2], t[t.size() * 9 / 10], sum / (double)t.size(), t.front(), t.back()};
}

int main() {
  std::string wad = fixture_freedoom2();
  if (wad.empty() || !fixture_load_wad_map(wad, "MAP12")) {
    printf("bench_trace: freedoom2.wad MAP12 not available, skipped\n");
    return 0;
  }
  error_window_hook = quiet_error;
  printf("bench_trace: MAP12, %u lines, %u vertexes, %u sidedefs, %u sectors\n", map.num_lines(),
         map.max_vertex, map.num_sides(), map.num_sectors());
  const map_state before = snapshot();

  struct place {
    short x, y;
  };
  std::vector<place> starts, others;
  for (int32_t t = 0; t < map.num_things(); t++) {
    if (map.things[t].type >= 1 && map.things[t].type <= 4)
      starts.push_back({map.things[t].x, map.things[t].y});
    else
      others.push_back({map.things[t].x, map.things[t].y});
  }

  // Times one make_sector at each place, the map put back in between (not
  // timed).
  auto run = [&](const std::vector<place>& places, int rounds, figures* wall, figures* cpu,
                 int* made) {
    std::vector<double> t, c;
    *made = 0;
    for (int r = 0; r < rounds; r++)
      for (const place& p : places) {
        restore(before);
        int32_t sectors_before = map.num_sectors(), sides_before = map.num_sides();
        auto t0 = bench_clock::now();
        double c0 = thread_ms();
        make_sector(p.x, p.y, -1, 0);
        c.push_back(thread_ms() - c0);
        t.push_back(ms_since(t0));
        if (r == 0 && (map.num_sectors() != sectors_before || map.num_sides() != sides_before ||
                       !same_bytes(before.l, snapshot().l) || !same_bytes(before.s, snapshot().s)))
          (*made)++;
      }
    *wall = summary(t);
    *cpu = summary(c);
  };
  auto report = [](const char* what, size_t places, int made, const figures& wall,
                   const figures& cpu) {
    printf("  %s: %zu places (%d sectors made)\n", what, places, made);
    printf("    wall clock      median %.3f ms  90%% %.3f ms  mean %.3f ms  worst %.3f ms\n",
           wall.median, wall.p90, wall.mean, wall.worst);
    printf("    processor time  median %.3f ms  90%% %.3f ms  mean %.3f ms  worst %.3f ms\n",
           cpu.median, cpu.p90, cpu.mean, cpu.worst);
  };

  figures wall, cpu;
  int made;
  if (!starts.empty()) {
    run(starts, 20, &wall, &cpu, &made);
    report("make_sector at the player starts (20 rounds)", starts.size(), made, wall, cpu);
  }
  run(others, 3, &wall, &cpu, &made);
  report("make_sector at every other thing (3 rounds)", others.size(), made, wall, cpu);
  restore(before);
  return 0;
}
