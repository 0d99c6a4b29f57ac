// Times Check everything (the five checkers, as the command runs them) on
// Freedoom II's MAP12, the biggest map, loaded afresh before every run so
// each run checks the map as it comes; then each checker on its own.
//
//   bench_check [runs]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "timing.h"
#include "check/checkcmd.h"
#include "check/checkers.h"
#include "edit/marking.h"
#include "mapdata/memory.h"
#include "textures/textures.h"
#include "wad/wad.h"

static std::string wad_path;

static void load_map12(void) {
  unmark_all();
  editing_pwad = 0;
  episode = 1;
  mission = -12;
  load_wad_map(1);
}

// Runs `step` on a freshly loaded map `runs` times; the load is not timed.
template <class F>
static figures timed(int runs, F step) {
  return measure(runs * 2, [&](int i) {
    if (i % 2 == 0) {
      load_map12();
      return false;
    }
    step();
    return true;
  });
}

static void report(const char* what, figures f) {
  printf("  %-28s median %.3f ms  p90 %.3f ms  best %.3f ms  worst %.3f ms\n", what, f.median,
         f.p90, f.best, f.worst);
}

int main(int argc, char** argv) {
  const char* dir = getenv("BRACKWEN_FREEDOOM_DIR");
  wad_path = std::string(dir ? dir : "/usr/share/games/doom") + "/freedoom2.wad";
  FILE* f = fopen(wad_path.c_str(), "rb");
  if (f == nullptr) {
    printf("bench_check: %s not found, nothing timed\n", wad_path.c_str());
    return 0;
  }
  fclose(f);
  int runs = argc > 1 ? atoi(argv[1]) : 20;
  if (runs < 1) runs = 1;
  iwad2 = wad_path.data();
  mission = -12;
  load_patches_index();
  load_fc_textures();
  load_textures();
  load_pnames();
  make_lists();
  load_map12();
  printf("bench_check: MAP12, %u things, %u vertexes, %u lines, %u sidedefs, %u sectors\n",
         (unsigned)map.num_things(), (unsigned)map.max_vertex, (unsigned)map.num_lines(),
         (unsigned)map.num_sides(), (unsigned)map.num_sectors());

  report("Check everything", timed(runs, [] { check_all(); }));
  printf("  its report: %s", check_results().c_str() + 9);
  struct one {
    const char* name;
    short (*check)(std::string&, short);
  };
  for (one c :
       {one{"things", check_things1}, one{"vertexes", check_vertexes1}, one{"lines", check_lines1},
        one{"sidedefs", check_sidedefs1}, one{"sectors", check_sectors1}}) {
    std::string text;
    report(c.name, timed(runs, [&] {
             text = check_results_title;
             c.check(text, 0);
           }));
  }
  return 0;
}
