// F12 in the real program: a Freedoom map copied into a PWAD of its own is
// made (nodes and blockmap), saved, and the editor exits with 99; a PWAD
// that also holds an episode 4 map keeps that map through the rebuild.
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
  const std::vector<std::string> maps = {"E1M1",  "E1M5",  "E2M8",  "E3M3",  "MAP01",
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
    std::map<std::string, std::string> before = map_lumps(iwad, m),
                                       after = map_lumps(d.file("level.wad"), m);
    for (const char* same : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS", "REJECT"})
      EXPECT_TRUE(after[same] == before[same]) << same;
    for (const char* built : {"SEGS", "SSECTORS", "NODES", "BLOCKMAP"})
      EXPECT_FALSE(after[built].empty()) << built;
    EXPECT_FALSE(file_exists(d.file("exit.wad")));
  }
}

// E4M1 cannot be edited here, but it does not stop the editor: E1M1 loads,
// is made and saved (the file is rebuilt), and E4M1 and every other lump
// come through byte for byte and in their places.
TEST(F12Program, AnEpisode4MapSurvivesTheRebuild) {
  scratch_dir d;
  test_iwad doom;
  doom.build().write(d.file("doom.wad"));
  wad_file w;
  test_map e4;
  e4.things = 9;
  add_map(w, "E4M1", e4);
  w.add("DSPISTOL", std::string(700, '\x55'));
  add_map(w, "E1M1");
  w.write(d.file("level.wad"));
  std::vector<wad_dir_item> old_dir = read_wad_dir(d.file("level.wad"));

  demo_script s;
  s.idle(5).key(KEY_F12);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad", "level"});
  EXPECT_EQ(r.status, 99) << r.err;
  std::vector<wad_dir_item> dir = read_wad_dir(d.file("level.wad"));
  ASSERT_EQ(dir.size(), old_dir.size());
  for (size_t i = 0; i < dir.size(); i++) EXPECT_EQ(dir[i].name, old_dir[i].name) << i;
  EXPECT_TRUE(map_lumps(d.file("level.wad"), "E4M1") == map_lumps(d.file("level.bak"), "E4M1"));
  EXPECT_EQ(map_lumps(d.file("level.wad"), "E4M1")["THINGS"].size(), 9 * 10u);
  std::map<std::string, std::string> saved = map_lumps(d.file("level.wad"), "E1M1");
  EXPECT_NE(saved["BLOCKMAP"], map_lumps(d.file("level.bak"), "E1M1")["BLOCKMAP"]);
  EXPECT_EQ(read_file(d.file("level.bak")), w.bytes());
  EXPECT_FALSE(file_exists(d.file("exit.wad")));
}

}  // namespace
