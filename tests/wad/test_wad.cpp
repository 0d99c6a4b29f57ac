// The WAD container and the search for the IWADs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/main.h"
#include "mapdata/memory.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "wad/wad.h"

namespace fs = std::filesystem;

class Wad : public ::testing::Test {
 protected:
  scratch_dir d;
  void SetUp() override { reset_editor_state(); }
  void TearDown() override { reset_editor_state(); }
  std::string make_iwad(const std::string& relative, const test_iwad& iwad = test_iwad()) {
    std::string p = d.file(relative);
    fs::create_directories(fs::path(p).parent_path());
    iwad.build().write(p);
    return p;
  }
};

TEST_F(Wad, SignatureCodes) {
  struct {
    const char* sig;
    short code;
  } cases[] = {{"IWAD", 0}, {"PWAD", 0}, {"TWAD", 0}, {"XWAD", 1}, {"iWAD", 1},
               {"PXAD", 2}, {"PWXD", 3}, {"PWAF", 4}, {"", 1}};
  for (auto& c : cases) {
    write_file(d.file("s.wad"), c.sig);
    ASSERT_TRUE(open_wad_file(d.file("s.wad").c_str(), "rb"));
    EXPECT_EQ(verify_wad(), c.code) << c.sig;
    close_wad();
  }
}

// A PWAD is opened by its directory read: TWAD passes, anything else but
// IWAD/PWAD stops the program.
TEST_F(Wad, PwadSignatures) {
  struct {
    const char* sig;
    const char* message;
  } cases[] = {{"PWAD", ""},
               {"IWAD", ""},
               {"TWAD", ""},
               {"PWAF", "WAD file corrupt"},
               {"TWAX", "WAD file corrupt"}};
  for (auto& c : cases) {
    wad_file w;
    w.signature = c.sig;
    w.add("THING", "abc");
    w.write(d.file("p.wad"));
    set_string(&pwad, d.file("p.wad"), "PWAD pathname");
    EXPECT_EQ(fatal_message([] { get_pwad_dir(0); }), c.message) << c.sig;
    if (*c.message == 0) { EXPECT_EQ(pwad_dir_size, 1u); }
  }
}

TEST_F(Wad, SeekWalksTheDirectoryInOrder) {
  wad_file w;
  w.add("ONE", "1").add("two", "22").add("THREE", "333").add("TWO", "4444");
  w.write(d.file("o.wad"));
  ASSERT_EQ(open_wad(d.file("o.wad").c_str(), "rb"), 0);
  EXPECT_EQ(dir_size, 4u);
  EXPECT_EQ(wad_seek("TWO"), 0);  // case-insensitive: finds "two"
  EXPECT_EQ(entry_len, 2u);
  EXPECT_EQ(entry_num, 1);
  EXPECT_EQ(wad_seek("ONE"), -1);  // already passed
  close_wad();
  ASSERT_EQ(open_wad(d.file("o.wad").c_str(), "rb"), 0);
  EXPECT_EQ(wad_seek("THREE"), 0);
  EXPECT_EQ(wad_seek("TWO"), 0);
  EXPECT_EQ(entry_len, 4u);
  close_wad();
  EXPECT_EQ(open_wad(d.file("missing.wad").c_str(), "rb"), -1);
}

TEST_F(Wad, NameBase) {
  EXPECT_STREQ(wad_name_base("/home/me/maps/MYMAP.WAD"), "MYMAP.WAD");
  EXPECT_STREQ(wad_name_base("MYMAP.WAD"), "MYMAP.WAD");
}

// ---- the search for the IWADs ----------------------------------------------

// The configured Doom path and what it finds (relative to the scratch dir);
// "" when nothing is found there.
TEST_F(Wad, DoomPathRules) {
  struct {
    std::vector<std::string> files;
    std::string configured;
    std::string found;
  } cases[] = {
      {{"doom/doom.wad", "doom/doom1.wad"}, "doom", "doom/doom.wad"},
      {{"doom/doom1.wad"}, "doom", "doom/doom1.wad"},
      {{"doom/doom.wad"}, "doom/", "doom/doom.wad"},
      {{"doom/doom1.wad"}, "doom/", "doom/doom1.wad"},
      {{"doom/doom.wad"}, "doom\\doom.wad", "doom/doom.wad"},
      {{"games/anything.dat"}, "games/anything.dat", "games/anything.dat"},
      {{"Doom/DOOM.WAD"}, "doom", "doom/doom.wad"},  // existing names found in any case
      {{"doom/doom2.wad"}, "doom", ""},
  };
  for (auto& c : cases) {
    reset_editor_state();
    scratch_dir s;
    for (const std::string& f : c.files) {
      fs::create_directories(fs::path(s.file(f)).parent_path());
      test_iwad().build().write(s.file(f));
    }
    make_iwad("fallback/doom2.wad");
    set_string(&iwad, s.file(c.configured), "Doom IWAD path");
    set_string(&iwad2, d.file("fallback"), "Doom 2 IWAD path");
    find_doom_wad();
    if (c.found.empty()) {
      EXPECT_EQ(iwad, nullptr) << c.configured;
    } else {
      ASSERT_NE(iwad, nullptr) << c.configured;
      EXPECT_EQ(std::string(iwad), s.file(c.found)) << c.configured;
    }
  }
}

// Beyond the configured paths: $DOOMWADDIR, each directory of $DOOMWADPATH,
// then the system directories; in each the usual names before Freedoom's.
TEST_F(Wad, FurtherSearchOrder) {
  struct {
    std::vector<std::string> files;
    std::string doomwaddir, doomwadpath;
    std::string doom, doom2;
  } cases[] = {
      {{"a/freedoom1.wad", "a/freedoom2.wad"}, "a", "", "a/freedoom1.wad", "a/freedoom2.wad"},
      {{"a/freedoom1.wad", "a/doom1.wad"}, "a", "", "a/doom1.wad", ""},
      {{"a/freedoom1.wad", "b/doom.wad"}, "a", "b", "a/freedoom1.wad", ""},
      {{"b/doom.wad", "c/doom2.wad"}, "", "b:c", "b/doom.wad", "c/doom2.wad"},
      {{"c/doom2.wad", "sys/freedoom1.wad"}, "", "x::c", "sys/freedoom1.wad", "c/doom2.wad"},
      {{"sys/freedoom2.wad", "sys/freedoom1.wad"},
       "",
       "",
       "sys/freedoom1.wad",
       "sys/freedoom2.wad"},
  };
  for (auto& c : cases) {
    reset_editor_state();
    scratch_dir s;
    for (const std::string& f : c.files) {
      fs::create_directories(fs::path(s.file(f)).parent_path());
      test_iwad().build().write(s.file(f));
    }
    std::string sys = s.file("sys");
    const char* dirs[] = {sys.c_str(), nullptr};
    iwad_system_dirs = dirs;
    if (!c.doomwaddir.empty()) setenv("DOOMWADDIR", s.file(c.doomwaddir).c_str(), 1);
    if (!c.doomwadpath.empty()) {
      std::string list;
      size_t start = 0;
      while (start <= c.doomwadpath.size()) {
        size_t colon = c.doomwadpath.find(':', start);
        if (colon == std::string::npos) colon = c.doomwadpath.size();
        std::string part = c.doomwadpath.substr(start, colon - start);
        if (start > 0) list += ":";
        if (!part.empty()) list += s.file(part);
        start = colon + 1;
      }
      setenv("DOOMWADPATH", list.c_str(), 1);
    }
    // The configured paths (the current directory) hold nothing.
    set_string(&iwad, s.file("nothing"), "Doom IWAD path");
    set_string(&iwad2, s.file("nothing"), "Doom 2 IWAD path");
    find_doom_wad();
    EXPECT_EQ(iwad ? std::string(iwad) : "", c.doom.empty() ? "" : s.file(c.doom));
    EXPECT_EQ(iwad2 ? std::string(iwad2) : "", c.doom2.empty() ? "" : s.file(c.doom2));
  }
}

// A configured pathname that holds no IWAD falls back to the further search,
// and the console names it and the file used instead.
TEST_F(Wad, ConfiguredPathNotFoundIsReported) {
  struct {
    std::string doom, doom2;           // configured, relative to the scratch dir; "" none
    std::vector<std::string> further;  // IWADs in $DOOMWADDIR
    std::string out;                   // with "<dir>" for the scratch dir
  } cases[] = {
      {"missing/doom.wad",
       "",
       {"doom.wad"},
       "Doom IWAD not found at: <dir>/missing/doom.wad\nUsing instead: <dir>/further/doom.wad\n"},
      {"",
       "empty",
       {"freedoom2.wad"},
       "Doom II IWAD not found at: <dir>/empty\nUsing instead: <dir>/further/freedoom2.wad\n"},
      {"missing",
       "have/doom2.wad",
       {},
       "Doom IWAD not found at: <dir>/missing\nNo other Doom IWAD found.\n"},
      // Found where configured, or nothing configured: nothing to say.
      {"have/doom.wad", "have", {"doom.wad"}, ""},
      {"", "", {"doom.wad"}, ""},
  };
  for (auto& c : cases) {
    reset_editor_state();
    scratch_dir s;
    fs::create_directories(s.file("empty"));
    fs::create_directories(s.file("have"));
    test_iwad().build().write(s.file("have/doom.wad"));
    test_iwad().build().write(s.file("have/doom2.wad"));
    for (const std::string& f : c.further) {
      fs::create_directories(s.file("further"));
      test_iwad().build().write(s.file("further/" + f));
    }
    setenv("DOOMWADDIR", s.file("further").c_str(), 1);
    if (!c.doom.empty()) set_string(&iwad, s.file(c.doom), "Doom IWAD path");
    if (!c.doom2.empty()) set_string(&iwad2, s.file(c.doom2), "Doom 2 IWAD path");
    std::string here = fs::current_path();
    fs::current_path(s.dir);  // nothing configured: the current directory holds no IWAD
    testing::internal::CaptureStdout();
    find_doom_wad();
    std::string out = testing::internal::GetCapturedStdout();
    fs::current_path(here);
    std::string want = c.out;
    for (size_t at; (at = want.find("<dir>")) != std::string::npos;) want.replace(at, 5, s.dir);
    EXPECT_EQ(out, want) << c.doom << " " << c.doom2;
  }
}

TEST_F(Wad, CurrentDirectoryWhenNothingConfigured) {
  make_iwad("doom1.wad");
  make_iwad("doom2.wad");
  std::string here = fs::current_path();
  fs::current_path(d.dir);
  find_doom_wad();
  fs::current_path(here);
  ASSERT_NE(iwad, nullptr);
  ASSERT_NE(iwad2, nullptr);
  EXPECT_STREQ(iwad, "doom1.wad");
  EXPECT_STREQ(iwad2, "doom2.wad");
}

// MAP31 and MAP32 missing: `german` is 2 and the IWAD stays in use.  The
// markers are sought in directory order, as a whole set.
TEST_F(Wad, GermanDoom2) {
  auto maps = [](int first, int last) {
    std::vector<std::string> v;
    for (int m = first; m <= last; m++)
      v.push_back("MAP" + std::string(m < 10 ? "0" : "") + std::to_string(m));
    return v;
  };
  struct {
    std::vector<std::string> maps;
    short german;
  } cases[] = {
      {maps(1, 32), 0},
      {maps(1, 30), 2},
      {maps(1, 31), 2},
      {maps(31, 32), 2},
  };
  for (auto& c : cases) {
    reset_editor_state();
    test_iwad iwad;
    iwad.maps = c.maps;
    std::string p = make_iwad("g/doom2.wad", iwad);
    set_string(&iwad2, d.file("g"), "Doom 2 IWAD path");
    find_doom_wad();
    EXPECT_EQ(german, c.german) << c.maps.size();
    ASSERT_NE(iwad2, nullptr);
    EXPECT_EQ(std::string(iwad2), p);
  }
}

// The start-up map follows the IWADs that exist.
TEST_F(Wad, StartupMapFollowsAvailableIwads) {
  struct {
    bool doom, doom2;
    short episode, mission;
    short want_episode, want_mission;
  } cases[] = {
      {true, true, 2, 3, 2, 3},   {true, true, 1, -7, 1, -7},  {false, true, 2, 3, 2, -1},
      {true, false, 1, -7, 1, 1}, {false, true, 1, -9, 1, -9}, {true, false, 3, 9, 3, 9},
  };
  for (auto& c : cases) {
    reset_editor_state();
    if (c.doom) set_string(&iwad, make_iwad("x/doom.wad"), "Doom IWAD path");
    if (c.doom2) set_string(&iwad2, make_iwad("x/doom2.wad"), "Doom 2 IWAD path");
    episode = c.episode;
    mission = c.mission;
    find_doom_wad();
    EXPECT_EQ(episode, c.want_episode);
    EXPECT_EQ(mission, c.want_mission);
  }
}

TEST_F(Wad, IwadFailures) {
  std::string none = fatal_message(find_doom_wad);
  EXPECT_EQ(none,
            "Can't find a Doom or Doom II IWAD file\n\nMake sure the path variables in the "
            "brackwen.ini file arecorrect.");

  write_file(d.file("bad/doom.wad"), "");
  fs::create_directories(d.file("bad"));
  write_file(d.file("bad/doom.wad"), "PWAF" + le32(0) + le32(12));
  write_file(d.file("bad/doom2.wad"), "IWAX" + le32(0) + le32(12));
  set_string(&iwad, d.file("bad"), "Doom IWAD path");
  EXPECT_EQ(fatal_message(find_doom_wad), "Doom IWAD file corrupt");
  reset_editor_state();
  set_string(&iwad2, d.file("bad"), "Doom 2 IWAD path");
  EXPECT_EQ(fatal_message(find_doom_wad), "Doom II IWAD file corrupt");
}

// Opening the IWAD of the current map's game, when there is none.
TEST_F(Wad, NoIwadToRead) {
  mission = 1;
  EXPECT_EQ(fatal_message([] { open_iwad_seek("rb", "THINGS"); }), "No Doom IWAD to read");
  mission = -1;
  EXPECT_EQ(fatal_message([] { open_iwad_seek("rb", "THINGS"); }), "No Doom II IWAD to read");
  EXPECT_EQ(fatal_message([] { open_wad(nullptr, "rb"); }), "No Doom II IWAD to read");
  set_string(&iwad2, make_iwad("i/doom2.wad"), "Doom 2 IWAD path");
  mission = -5;
  EXPECT_EQ(fatal_message([] { open_wad_seek_map("rb", 1); }), "\"MAP05\" not found in IWAD");
}

// A PWAD's own lump is preferred over the IWAD's.
TEST_F(Wad, SeektoPrefersThePwad) {
  set_string(&iwad, make_iwad("i/doom.wad"), "Doom IWAD path");
  wad_file w;
  w.add("PNAMES", pnames_lump({"ONE"}));
  w.write(d.file("p.wad"));
  set_string(&pwad, d.file("p.wad"), "PWAD pathname");
  editing_pwad = 1;
  get_pwad_dir(0);
  ASSERT_EQ(open_wad_seekto("rb", "PNAMES"), 0);
  EXPECT_EQ(entry_len, 12u);
  EXPECT_EQ(fread_long(), 1);
  ASSERT_EQ(open_wad_seekto("rb", "TEXTURE1"), 0);  // from the IWAD
  EXPECT_EQ(fread_long(), 3);
  EXPECT_EQ(open_wad_seekto("rb", "NOSUCH"), -1);
  close_wad();
}

// End to end: with the Freedoom package and no configuration, both IWADs
// are found and named.
TEST(WadStartup, FindsFreedoomWithoutConfiguration) {
  if (!file_exists("/usr/share/games/doom/freedoom2.wad")) GTEST_SKIP() << "no Freedoom";
  scratch_dir s;
  run_result r = run_brackwen({"-stest"}, s.dir, {"DOOMWADDIR=", "DOOMWADPATH="});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Doom IWAD located: /usr/share/games/doom/freedoom1.wad\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Doom II IWAD located: /usr/share/games/doom/freedoom2.wad\n"),
            std::string::npos)
      << r.out;
}

// End to end: brackwen.ini names a Doom IWAD that is not there; the search
// goes on, and the console says what was passed over and what is used.
TEST(WadStartup, ConfiguredIwadNotFound) {
  scratch_dir s;
  test_iwad().build().write(s.file("doom.wad"));
  write_file(s.file("brackwen.ini"), "doompath = /no/such/DOOM.WAD\n");
  run_result r = run_brackwen({"-stest"}, s.dir, {"DOOMWADDIR=" + s.dir, "DOOMWADPATH="});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Doom IWAD not found at: /no/such/doom.wad\nUsing instead: " + s.dir +
                       "/doom.wad\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Doom IWAD located: " + s.dir + "/doom.wad\n"), std::string::npos) << r.out;
}

// A bad PWAD named on the command line stops start-up with a message and
// status 1.
TEST(WadStartup, BadPwadOnCommandLine) {
  scratch_dir s;
  test_iwad().build().write(s.file("doom.wad"));
  struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"PWAF" + le32(0) + le32(12), "WAD file corrupt"},
      {"PWAD" + le32(0x7FFFFFFF) + le32(12), "PWAD file directory structure corrupt (EOF)"},
      {"PWAD" + le32(1) + le32(12) + le32(0) + le32(0) + name8("E1M1"),
       "WAD file directory structure corrupt!\nCouldn't locate 'THINGS'"},
  };
  for (auto& c : cases) {
    write_file(s.file("bad.wad"), c.bytes);
    run_result r =
        run_brackwen({"-stest", "-i", s.dir, "bad.wad"}, s.dir, {"DOOMWADDIR=/nonexistent"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Fatal error: " + c.message + "\n"), std::string::npos) << r.err;
  }
}
