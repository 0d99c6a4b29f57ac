// F12 in the real program: a Freedoom map copied into a PWAD of its own is
// made (nodes and blockmap), saved, and the editor exits with 99.
#include <gtest/gtest.h>

#include "platform/codes.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

const char* const iwad_dir = "/usr/share/games/doom/";

TEST(F12Program, MakesSavesAndQuitsWith99) {
  if (!file_exists(std::string(iwad_dir) + "freedoom2.wad")) GTEST_SKIP() << "no Freedoom";
#ifdef BRACKWEN_SANITIZED
  const std::vector<std::string> maps = {"E1M1", "MAP01"};
#else
  const std::vector<std::string> maps = {"E1M1", "E1M5", "E2M8", "E3M3", "MAP01",
                                         "MAP07", "MAP12", "MAP20", "MAP28", "MAP32"};
#endif
  for (const std::string& m : maps) {
    SCOPED_TRACE(m);
    std::string iwad = std::string(iwad_dir) + (m[0] == 'E' ? "freedoom1.wad" : "freedoom2.wad");
    scratch_dir d;
    map_pwad(iwad, m).write(d.file("level.wad"));
    demo_script s;
    s.idle(5).key(KEY_F12);
    run_result r = run_demo(s, d.dir, {"level"});
    EXPECT_EQ(r.status, 99) << r.err;
    std::vector<wad_dir_item> dir = read_wad_dir(d.file("level.wad"));
    ASSERT_EQ(dir.size(), 11u);
    EXPECT_EQ(dir[0].name, m);
    std::map<std::string, std::string> before = map_lumps(iwad, m), after = map_lumps(d.file("level.wad"), m);
    for (const char* same : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS", "REJECT"})
      EXPECT_TRUE(after[same] == before[same]) << same;
    for (const char* built : {"SEGS", "SSECTORS", "NODES", "BLOCKMAP"}) EXPECT_FALSE(after[built].empty()) << built;
    EXPECT_FALSE(file_exists(d.file("exit.wad")));
  }
}

}  // namespace
