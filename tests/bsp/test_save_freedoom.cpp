// F12 on every Freedoom map: each map copied into a PWAD of its own, made
// (nodes and blockmap), saved and loaded again.  The map's own lumps come
// back byte for byte and the new nodes and blockmap pass the checks.
#include <gtest/gtest.h>

#include <map>

#include "app/main.h"
#include "bsp/bsp_support.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

TEST(SaveFreedoom, MakeSaveAndQuitOnEveryMap) {
  const std::string f1 = freedoom_path("freedoom1.wad"), f2 = freedoom_path("freedoom2.wad");
  if (!file_exists(f1) || !file_exists(f2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  std::string saved_cwd = host_getcwd();
  host_chdir(d.dir);
  reset_editor_state();
  set_string(&iwad, f1, "Doom IWAD path");
  set_string(&iwad2, f2, "Doom 2 IWAD path");
  ASSERT_EQ(fatal_message(find_doom_wad), "");
  load_patches_index();
  load_fc_textures();
  const std::string iwads[2] = {f1, f2};

  std::vector<std::string> maps;
#ifdef BRACKWEN_SANITIZED
  // A sample under the sanitizers: small, middling and large maps of both games.
  maps = {"E1M1", "E2M4", "MAP01", "MAP12"};
#else
  for (int e = 1; e <= 3; e++)
    for (int m = 1; m <= 9; m++) maps.push_back("E" + std::to_string(e) + "M" + std::to_string(m));
  for (int n = 1; n <= 32; n++) maps.push_back((n < 10 ? "MAP0" : "MAP") + std::to_string(n));
#endif
  int game = -1;
  for (const std::string& m : maps) {
    int g = m[0] == 'M' ? 1 : 0;
    if (g == 1) {
      mission = (short)-std::stoi(m.substr(3));
    } else {
      episode = (short)(m[1] - '0');
      mission = (short)(m[3] - '0');
    }
    if (g != game) {
      release_wad_state();
      editing_pwad = 0;
      load_textures();
      load_pnames();
      game = g;
    }
    std::map<std::string, std::string> before = map_lumps(iwads[g], m);
    std::string file = d.file(m + ".WAD");
    map_pwad(iwads[g], m).write(file);
    set_string(&pwad, file, "PWAD pathname");
    editing_pwad = 1;
    ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "") << m;
    ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "") << m;
    made_changes = 1;

    short status = 0;
    ASSERT_EQ(fatal_message([&] { status = make_save_quit(); }), "") << m;
    EXPECT_EQ(status, 99) << m;
    EXPECT_EQ(made_changes, 0) << m;

    std::map<std::string, std::string> after = map_lumps(file, m);
    for (const char* same : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS", "REJECT"})
      EXPECT_TRUE(after[same] == before[same]) << m << " " << same;
    EXPECT_EQ(read_wad_dir(file).size(), 11u) << m;

    ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "") << m;
    EXPECT_EQ(check_nodes(), "") << m;
    EXPECT_EQ(check_blockmap(), "") << m;
  }
  reset_editor_state();
  host_chdir(saved_cwd);
}

}  // namespace
