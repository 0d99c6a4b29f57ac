// Check everything on every map of Freedoom's two IWADs: the report leaves
// the map as it is and finds no line to turn round (every Freedoom line has
// its right side); the repair, when there is one to make, leaves the map
// consistent, and a report after it finds nothing more to mend.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "check/checkcmd.h"
#include "check/checkers.h"
#include "edit/marking.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "support/consistency.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

const std::string freedoom1 = "/usr/share/games/doom/freedoom1.wad";
const std::string freedoom2 = "/usr/share/games/doom/freedoom2.wad";

std::vector<std::string> freedoom_maps() {
  std::vector<std::string> v;
#ifdef BRACKWEN_SANITIZED
  v = {"E1M1", "MAP12"};  // a sample: the first map and the biggest
#else
  for (int e = 1; e <= 3; e++)
    for (int m = 1; m <= 9; m++) v.push_back("E" + std::to_string(e) + "M" + std::to_string(m));
  for (int n = 1; n <= 32; n++) v.push_back((n < 10 ? "MAP0" : "MAP") + std::to_string(n));
#endif
  return v;
}

void select_map(const std::string& m) {
  if (m[0] == 'M') {
    episode = 1;
    mission = (short)-std::stoi(m.substr(3));
  } else {
    episode = (short)(m[1] - '0');
    mission = (short)(m[3] - '0');
  }
}

// The report's lines, without the title.
std::string lines_of(const std::string& results) { return results.substr(9); }

TEST(FreedoomCheck, EveryMapReportsWhatItShould) {
  if (!file_exists(freedoom1) || !file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  reset_editor_state();
  set_string(&iwad, freedoom1, "Doom IWAD path");
  set_string(&iwad2, freedoom2, "Doom 2 IWAD path");
  ASSERT_EQ(fatal_message(find_doom_wad), "");
  load_patches_index();
  load_fc_textures();
  unmark_all();

  int game = -1;
  std::string all;
  for (const std::string& m : freedoom_maps()) {
    SCOPED_TRACE(m);
    select_map(m);
    int g = mission < 0 ? 1 : 0;
    if (g != game) {
      load_textures();
      load_pnames();
      game = g;
    }
    ASSERT_EQ(fatal_message([] { load_wad_map(1); }), "");
    ASSERT_MAP_CONSISTENT();
    const std::string before = map_bytes();
    // The things the check must mark: those inside_poly finds outside.
    std::vector<int> outside;
    for (int32_t t = 0; t < map.num_things(); t++) {
      short side;
      short line = inside_poly(map.things[t].x, map.things[t].y, &side, 0);
      int16_t d = line < 0 ? -1 : side == 1 ? map.linedefs[line].sd1 : map.linedefs[line].sd2;
      if (d < 0 || map.sidedefs[d].sector < 0) outside.push_back(t);
    }
    made_changes = 0;
    check_all();
    const std::string report = check_results();
    EXPECT_MAP_CONSISTENT();
    all += m + ":\n" + lines_of(report);
    EXPECT_TRUE(map_bytes() == before) << "changed by the report";
    EXPECT_EQ(made_changes, 0);
    EXPECT_EQ(report.find("inverting"), std::string::npos) << report;
    EXPECT_EQ(report.find("illegal"), std::string::npos) << report;
    std::vector<int> marked_things;
    for (int32_t i = 0; i < marked_count(mthings); i++)
      marked_things.push_back(marked_entry(mthings, i));
    EXPECT_EQ(marked_things, outside);

    if (check_mendable != 0) {
      repair_choice_hook = [] { return (short)1; };
      unmark_all();
      check_all();
      repair_choice_hook = nullptr;
      EXPECT_MAP_CONSISTENT();
      unmark_all();
      check_all();
      EXPECT_EQ(check_mendable, 0) << check_results();
    }
    unmark_all();
  }
  std::printf("%s", all.c_str());
  write_file(::testing::TempDir() + "freedoom_check_reports.txt", all);
  reset_editor_state();
}

}  // namespace
