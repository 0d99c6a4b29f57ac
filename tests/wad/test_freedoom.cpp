// Every map of Freedoom's two IWADs loads, whole.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "app/main.h"
#include "mapdata/memory.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

static const std::string freedoom1 = "/usr/share/games/doom/freedoom1.wad";
static const std::string freedoom2 = "/usr/share/games/doom/freedoom2.wad";

// Lists 59 marker names, the 27 E1M1 to E3M9 first and the 32 Doom II maps after, so the loop
// below switches game only once.
static std::vector<std::string> freedoom_maps() {
  std::vector<std::string> v;
  for (int e = 1; e <= 3; e++)
    for (int m = 1; m <= 9; m++) v.push_back("E" + std::to_string(e) + "M" + std::to_string(m));
  // Pads single digits, so 7 gives "MAP07".
  for (int n = 1; n <= 32; n++) v.push_back((n < 10 ? "MAP0" : "MAP") + std::to_string(n));
  return v;
}

// A Doom II name sets episode 1 and a negative mission; "MAP07" becomes mission -7, while "E2M5"
// becomes episode 2, mission 5.
static void select_map(const std::string& m) {
  if (m[0] == 'M') {
    episode = 1;
    mission = (short)-std::stoi(m.substr(3));
  } else {
    episode = (short)(m[1] - '0');
    mission = (short)(m[3] - '0');
  }
}

static bool have_freedoom() { return file_exists(freedoom1) && file_exists(freedoom2); }

// Each array's count is its lump's record count, and every sidedef gives
// back the texture names of its lump entry.
TEST(Freedoom, EveryMapLoadsWhole) {
  if (!have_freedoom()) GTEST_SKIP() << "no Freedoom";
  reset_editor_state();
  set_string(&iwad, freedoom1, "Doom IWAD path");
  set_string(&iwad2, freedoom2, "Doom 2 IWAD path");
  ASSERT_EQ(fatal_message(find_doom_wad), "");
  EXPECT_EQ(german, 0);
  load_patches_index();
  load_fc_textures();

  // Each directory and file is read once and indexed by game, 0 for freedoom1 and 1 for freedoom2.
  const std::vector<wad_dir_item> dirs[2] = {read_wad_dir(freedoom1), read_wad_dir(freedoom2)};
  const std::string data[2] = {read_file(freedoom1), read_file(freedoom2)};
  int game = -1;
  for (const std::string& m : freedoom_maps()) {
    select_map(m);
    int g = mission < 0 ? 1 : 0;
    // Wall textures and patch names are reloaded only when the game changes, that is, before the
    // first map and the first Doom II map.
    if (g != game) {
      load_textures();
      load_pnames();
      game = g;
    }
    ASSERT_EQ(fatal_message([] { load_wad_map(1); }), "") << m;
    const std::vector<wad_dir_item>& dir = dirs[g];
    size_t at = 0;
    while (at < dir.size() && dir[at].name != m) at++;
    // The marker and the ten lumps after it must all fall inside the directory; a name not found
    // leaves at equal to the size and fails here.
    ASSERT_LT(at + 10, dir.size()) << m;
    std::map<std::string, wad_dir_item> lump;
    for (size_t i = at + 1; i <= at + 10; i++) lump[dir[i].name] = dir[i];
    // Each lump size is divided by its record size in bytes, so a 100-byte THINGS lump means 10
    // things.
    EXPECT_EQ(map.num_things(), lump["THINGS"].size / 10) << m;
    EXPECT_EQ(map.num_lines(), lump["LINEDEFS"].size / 14) << m;
    EXPECT_EQ(map.num_sides(), lump["SIDEDEFS"].size / 30) << m;
    EXPECT_EQ(map.num_vertexes(), lump["VERTEXES"].size / 4) << m;
    EXPECT_EQ(map.num_segs(), lump["SEGS"].size / 12) << m;
    EXPECT_EQ(map.num_ssectors(), lump["SSECTORS"].size / 4) << m;
    EXPECT_EQ(map.num_nodes(), lump["NODES"].size / 28) << m;
    EXPECT_EQ(map.num_sectors(), lump["SECTORS"].size / 26) << m;
    EXPECT_EQ(map.num_reject_bytes(), lump["REJECT"].size) << m;
    // The blockmap is held in whole 16-bit words, so a 21-byte lump gives 20 bytes.
    EXPECT_EQ(map.num_blockmap_bytes(), lump["BLOCKMAP"].size & ~1u) << m;
    EXPECT_EQ(editing_pwad, 0);
    EXPECT_EQ(
        memcmp(map.reject.data(), data[g].data() + lump["REJECT"].offset, map.num_reject_bytes()),
        0)
        << m;

    const char* sides = data[g].data() + lump["SIDEDEFS"].offset;
    int wrong = 0;
    for (int32_t i = 0; i < map.num_sides(); i++) {
      // Each sidedef record is 30 bytes, and its upper, lower and middle names are 8 bytes each at
      // offsets 4, 12 and 20.
      const char* e = sides + 30 * i;
      if (memcmp(map.sidedefs[i].upper, e + 4, 8) != 0 ||
          memcmp(map.sidedefs[i].lower, e + 12, 8) != 0 ||
          memcmp(map.sidedefs[i].middle, e + 20, 8) != 0)
        wrong++;
    }
    EXPECT_EQ(wrong, 0) << m;
  }
  reset_editor_state();
}

class FreedoomStartup : public ::testing::TestWithParam<std::string> {};

// The real program starts on each map and exits 0 after start-up.
TEST_P(FreedoomStartup, Stest) {
  if (!have_freedoom()) GTEST_SKIP() << "no Freedoom";
  const std::string& m = GetParam();
  scratch_dir s;
  // MAP07 writes "map=7", and E2M5 writes "episode=2" and "mission=5".
  write_file(s.file("brackwen.ini"),
             m[0] == 'M' ? "map=" + std::to_string(std::stoi(m.substr(3))) + "\n"
                         : "episode=" + m.substr(1, 1) + "\nmission=" + m.substr(3, 1) + "\n");
  run_result r = run_brackwen({"-stest", "-i", freedoom1, "-i2", freedoom2}, s.dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(AllMaps, FreedoomStartup, ::testing::ValuesIn(freedoom_maps()));
