// Which file a save writes into, in the real program: a cancelled file
// browser or map grid keeps the PWAD being edited, the game's IWADs are
// never written, and another file signed "IWAD" only when the user agrees.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/main.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "wad/wad.h"

namespace {

// A scratch directory with the game's IWAD (doom.wad: E1M1, E1M2), the PWAD
// being edited (mine.wad: E1M1) and another PWAD (other.wad: E1M1, E1M2,
// so that choosing it shows the map grid).
struct choice_dir {
  scratch_dir d;
  choice_dir() {
    test_iwad iwad;
    iwad.maps = {"E1M1", "E1M2"};
    iwad.build().write(d.file("doom.wad"));
    wad_file mine;
    add_map(mine, "E1M1");
    mine.write(d.file("mine.wad"));
    wad_file other;
    test_map small;
    small.things = 5;
    add_map(other, "E1M1", small);
    add_map(other, "E1M2", small);
    other.write(d.file("other.wad"));
  }
  // The demo, with `args` after the IWAD switch.
  run_result play(const demo_script& s, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-i", "doom.wad"};
    all.insert(all.end(), args.begin(), args.end());
    return run_demo(s, d.dir, all);
  }
  std::string bytes(const std::string& name) const { return read_file(d.file(name)); }
};

// The map in memory made different from mine.wad's (the blockmap built, so
// its size changes and a save rebuilds the file, keeping a .bak).
demo_script changed_map() {
  demo_script s;
  s.idle(2).key(KEY_ALT_B).idle(2);
  return s;
}

TEST(PwadChoice, CancellingTheMapGridKeepsThePwadBeingEdited) {
  choice_dir c;
  std::string other = c.bytes("other.wad");
  demo_script s = changed_map();
  s.key('l').idle(2).keys("other\r").idle(3);  // the browser, then the grid
  s.key(KEY_ESCAPE).idle(3);                   // the grid cancelled
  s.key(KEY_ALT_S).idle(3);                    // save to the PWAD being edited
  run_result r = c.play(s, {"mine"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(c.bytes("other.wad"), other);
  EXPECT_FALSE(file_exists(c.d.file("other.bak")));
  EXPECT_TRUE(file_exists(c.d.file("mine.bak")));
}

TEST(PwadChoice, CancellingTheBrowserAfterChangingDirectoryKeepsThePwad) {
  choice_dir c;
  mkdir(c.d.file("sub").c_str(), 0755);
  wad_file namesake;
  add_map(namesake, "E1M1");
  namesake.write(c.d.file("sub/mine.wad"));
  std::string before = c.bytes("sub/mine.wad");
  demo_script s = changed_map();
  s.key('l').idle(2).keys("sub\r").idle(2).key(KEY_ESCAPE).idle(2);  // into sub, then Escape
  s.key(KEY_ALT_S).idle(3);
  run_result r = c.play(s, {"mine"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(c.bytes("sub/mine.wad"), before);
  EXPECT_FALSE(file_exists(c.d.file("sub/mine.bak")));
  EXPECT_TRUE(file_exists(c.d.file("mine.bak")));
}

// The browser goes into another directory and a PWAD is loaded from there:
// the save goes into that PWAD, and the program's own files (the
// screenshot at the end of the input, named "shot.tga" without a
// directory, and the memory log) into the directory it started in.
TEST(PwadChoice, WorkFilesLandInTheStartDirectoryWhateverWasBrowsed) {
  choice_dir c;
  mkdir(c.d.file("sub").c_str(), 0755);
  wad_file one;
  add_map(one, "E1M1");
  one.write(c.d.file("sub/one.wad"));
  demo_script s;
  s.idle(2).key('l').idle(2).keys("sub\r").idle(2).keys("one\r").idle(3);
  s.key(KEY_ALT_B).idle(2).key(KEY_ALT_S).idle(3);
  run_result r = c.play(s, {"-memtrace"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"shot.tga", "memory.log"}) {
    EXPECT_TRUE(file_exists(c.d.file(name))) << name;
    EXPECT_FALSE(file_exists(c.d.file(std::string("sub/") + name))) << name;
  }
  EXPECT_TRUE(file_exists(c.d.file("sub/one.bak")));
  EXPECT_FALSE(file_exists(c.d.file("sub/wad.tmp")));
  EXPECT_FALSE(file_exists(c.d.file("one.bak")));
}

// The game's IWAD named as the PWAD, on the command line or in the browser
// (by another spelling, or through a link): every way of saving refuses it
// with a window, and the file stays as it was.
TEST(PwadChoice, TheGamesIwadIsNeverWritten) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::function<void(demo_script&)> keys;
  } cases[] = {
      {"Alt-S", {"doom"}, [](demo_script& s) { s.key(KEY_ALT_S).idle(3).key(' '); }},
      {"F12", {"doom"}, [](demo_script& s) { s.key(KEY_F12).idle(3).key(' '); }},
      {"save as, another spelling",
       {"mine"},
       [](demo_script& s) { s.key('s').idle(2).keys("DOOM.WAD\r").idle(3).key(' '); }},
      {"save as, a link",
       {"mine"},
       [](demo_script& s) { s.key('s').idle(2).keys("link\r").idle(3).key(' '); }},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    choice_dir c;
    ASSERT_EQ(symlink("doom.wad", c.d.file("link.wad").c_str()), 0);
    std::string iwad = c.bytes("doom.wad");
    demo_script s = changed_map();
    t.keys(s);
    run_result r = c.play(s, t.args);
    EXPECT_NE(r.status, 99) << r.err;
    EXPECT_EQ(c.bytes("doom.wad"), iwad);
    for (const char* left : {"doom.bak", "DOOM.bak", "link.bak", "wad.tmp"})
      EXPECT_FALSE(file_exists(c.d.file(left))) << left;
  }
}

TEST(PwadChoice, AfterARefusedSaveAsThePwadIsStillTheOneBeingEdited) {
  choice_dir c;
  std::string iwad = c.bytes("doom.wad");
  demo_script s = changed_map();
  s.key('s').idle(2).keys("doom\r").idle(3).key(' ');  // refused
  s.key(KEY_ALT_S).idle(3);                            // so this saves into mine.wad
  run_result r = c.play(s, {"mine"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(c.bytes("doom.wad"), iwad);
  EXPECT_TRUE(file_exists(c.d.file("mine.bak")));
}

// Another file signed "IWAD" is written only when the user says yes, and
// then becomes a PWAD.
TEST(PwadChoice, AnotherIwadIsAskedAbout) {
  for (bool agree : {false, true}) {
    SCOPED_TRACE(agree ? "yes" : "no");
    choice_dir c;
    wad_file w;
    w.signature = "IWAD";
    add_map(w, "E1M1");
    w.write(c.d.file("signed.wad"));
    std::string before = c.bytes("signed.wad");
    demo_script s;
    s.idle(2).key(KEY_ALT_S).idle(3).key(agree ? KEY_ENTER : KEY_ESCAPE).idle(2);
    run_result r = c.play(s, {"signed"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string after = c.bytes("signed.wad");
    ASSERT_EQ(after.size(), before.size());
    if (agree) {
      EXPECT_EQ(after.substr(0, 4), "PWAD");
      EXPECT_EQ(after.substr(4), before.substr(4));  // the same map, in place
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

// ---- in-process --------------------------------------------------------------------

struct GameIwad : ::testing::Test {
  scratch_dir d;
  std::string saved_cwd;
  void SetUp() override {
    reset_editor_state();
    saved_cwd = host_getcwd();
    host_chdir(d.dir);
    test_iwad iwad;
    iwad.build().write(d.file("doom.wad"));
    iwad.build().write(d.file("copy.wad"));
    set_string(&::iwad, d.file("doom.wad"), "Doom IWAD path");
  }
  void TearDown() override {
    attempt_save = 0;
    reset_editor_state();
    host_chdir(saved_cwd);
  }
};

TEST_F(GameIwad, KnownByTheFileNotByTheName) {
  ASSERT_EQ(symlink(d.file("doom.wad").c_str(), d.file("other_name.wad").c_str()), 0);
  EXPECT_STREQ(game_iwad_of("doom.wad"), "Doom");
  EXPECT_STREQ(game_iwad_of("DOOM.WAD"), "Doom");
  EXPECT_STREQ(game_iwad_of("other_name.wad"), "Doom");
  EXPECT_STREQ(game_iwad_of((d.dir + "/./doom.wad").c_str()), "Doom");
  EXPECT_EQ(game_iwad_of("copy.wad"), nullptr);  // the same bytes, another file
  EXPECT_EQ(game_iwad_of("missing.wad"), nullptr);
  set_string(&iwad2, d.file("copy.wad"), "Doom 2 IWAD path");
  EXPECT_STREQ(game_iwad_of("copy.wad"), "Doom II");
}

// The rescue after a fatal error never goes into the game's IWAD, even when
// the IWAD is called "exit.wad".
TEST_F(GameIwad, TheEmergencySaveLeavesTheIwadAlone) {
  ASSERT_EQ(rename(d.file("doom.wad").c_str(), d.file("exit.wad").c_str()), 0);
  set_string(&::iwad, d.file("exit.wad"), "Doom IWAD path");
  std::string before = read_file(d.file("exit.wad"));
  made_changes = 1;
  testing::internal::CaptureStderr();
  rescue_map();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Attempting to save map to \"exit.wad\"...Failed.\n");
  EXPECT_EQ(read_file(d.file("exit.wad")), before);
}

}  // namespace
