// Play-testing (F9) in the loop, with a stand-in engine: a small script that
// records its arguments and keeps a copy of the PWAD it was given.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "app/loop_setup.h"
#include "app/playtest.h"
#include "platform/process.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"

namespace {

uint32_t le32(const std::string& b, size_t at) {
  return (uint8_t)b[at] | (uint8_t)b[at + 1] << 8 | (uint8_t)b[at + 2] << 16 |
         (uint32_t)(uint8_t)b[at + 3] << 24;
}
int16_t le16(const std::string& b, size_t at) {
  return (int16_t)((uint8_t)b[at] | (uint8_t)b[at + 1] << 8);
}

struct lump {
  std::string name;
  std::string data;
};
// The directory of a WAD and each lump's data; empty when it is not a WAD.
std::vector<lump> wad_lumps(const std::string& w) {
  std::vector<lump> out;
  if (w.size() < 12 || w.compare(0, 4, "PWAD") != 0) return out;
  uint32_t n = le32(w, 4), dir = le32(w, 8);
  for (uint32_t i = 0; i < n && dir + 16 * (i + 1) <= w.size(); i++) {
    size_t e = dir + 16 * i;
    uint32_t off = le32(w, e), size = le32(w, e + 4);
    std::string name = w.substr(e + 8, 8);
    name = name.substr(0, name.find('\0'));
    if ((uint64_t)off + size > w.size()) return {};
    out.push_back({name, w.substr(off, size)});
  }
  return out;
}

struct PlayTest : LoopTest {
  scratch_dir d;
  std::string saved_path;
  void SetUp() override {
    LoopTest::SetUp();
    // A square room the node builder takes (max_vertex follows the vertexes).
    map_reset();
    map_loop({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}, map_sector());
    draw_map();
    set_mem_string(&iwad, "/games/doom.wad", "Doom IWAD path");
    set_mem_string(&iwad2, "/games/doom2.wad", "Doom 2 IWAD path");
    setenv("TMPDIR", d.dir.c_str(), 1);
    const char* p = getenv("PATH");
    saved_path = p != nullptr ? p : "";
  }
  void TearDown() override {
    setenv("PATH", saved_path.c_str(), 1);
    unsetenv("TMPDIR");
    host_games_dirs = "/usr/local/games:/usr/games";
    if (iwad != nullptr) free_mem(&iwad, "Doom IWAD path");
    if (iwad2 != nullptr) free_mem(&iwad2, "Doom 2 IWAD path");
    reset_settings(nullptr);
    LoopTest::TearDown();
  }
  // A stand-in engine that prints `output`, exits with `status`, and leaves
  // its arguments in args.txt and the last .wad it was given in got.wad.
  std::string stand_in(const std::string& output, int status) {
    std::string script = d.file("engine.sh");
    write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + d.file("args.txt") +
                           "'\nlast=\nfor a in \"$@\"; do case \"$a\" in *.wad) last=\"$a\";; "
                           "esac; done\ncp \"$last\" '" +
                           d.file("got.wad") + "'\n" + output + "exit " + std::to_string(status) +
                           "\n");
    chmod(script.c_str(), 0755);
    return script;
  }
  std::vector<std::string> engine_args_given() {
    return split_lines(read_file(d.file("args.txt")));
  }
  // F9 in the loop; what it wrote on standard error.
  std::string press_f9() {
    if (!getenv("PLAY_DEBUG")) testing::internal::CaptureStderr();
    keys({KEY_F9});
    EXPECT_EQ(run_loop(), -2);
    return getenv("PLAY_DEBUG") ? "" : testing::internal::GetCapturedStderr();
  }
};

// The map as the user made it: every record the editor saves but the
// node builder's.
std::string map_image() {
  std::string s;
  auto add = [&s](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
  add(map.things.data(), map.num_things() * sizeof(thing_rec));
  add(map.linedefs.data(), map.num_lines() * sizeof(linedef_rec));
  add(map.sidedefs.data(), map.num_sides() * sizeof(sidedef_rec));
  add(map.vertexes.data(), map.max_vertex * sizeof(vertex_rec));
  add(map.sectors.data(), map.num_sectors() * sizeof(sector_rec));
  return s;
}

TEST_F(PlayTest, ChangedMapIsBuiltWrittenPlayedAndRemoved) {
  set_mem_string(&engine, stand_in("", 0).c_str(), "engine program");
  set_mem_string(&engine_args, "-nomusic  \"-config x y.cfg\"", "engine arguments");
  engine_skill = 4;
  made_changes = 1;
  lines_changed = 0;
  std::string before = map_image();
  std::string err = press_f9();
  EXPECT_EQ(err, "");

  std::vector<std::string> a = engine_args_given();
  ASSERT_EQ(a.size(), 11u) << read_file(d.file("args.txt"));
  std::string played = a[3];
  EXPECT_EQ(std::vector<std::string>(a.begin(), a.begin() + 3),
            (std::vector<std::string>{"-iwad", "/games/doom.wad", "-file"}));
  EXPECT_EQ(
      std::vector<std::string>(a.begin() + 4, a.end()),
      (std::vector<std::string>{"-warp", "1", "1", "-skill", "4", "-nomusic", "-config x y.cfg"}));
  EXPECT_EQ(played.rfind(d.dir + "/brackwen-play-", 0), 0u) << played;
  // The temporary PWAD and its directory are gone.
  EXPECT_FALSE(file_exists(played));
  EXPECT_FALSE(file_exists(played.substr(0, played.rfind('/'))));

  // Just the map, with nodes that cover every seg once and a blockmap.
  std::vector<lump> l = wad_lumps(read_file(d.file("got.wad")));
  ASSERT_EQ(l.size(), 11u);
  const char* names[] = {"E1M1",     "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                         "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};
  for (int i = 0; i < 11; i++) EXPECT_EQ(l[i].name, names[i]);
  const std::string &segs = l[5].data, &ss = l[6].data, &nodes_lump = l[7].data;
  ASSERT_GT(segs.size(), 0u);
  EXPECT_EQ(segs.size() % 12, 0u);
  ASSERT_GT(ss.size(), 0u);
  size_t ss_count = ss.size() / 4, seg_count = segs.size() / 12;
  EXPECT_EQ(nodes_lump.size() / 28 + 1, ss_count);
  size_t next = 0;
  for (size_t i = 0; i < ss_count; i++) {
    EXPECT_EQ((size_t)le16(ss, 4 * i + 2), next);
    next += (size_t)le16(ss, 4 * i);
  }
  EXPECT_EQ(next, seg_count);
  for (size_t n = 0; n < nodes_lump.size() / 28; n++)
    for (int c = 0; c < 2; c++) {
      uint16_t child = (uint16_t)le16(nodes_lump, 28 * n + 24 + 2 * c);
      if (child & 0x8000)
        EXPECT_LT((size_t)(child & 0x7FFF), ss_count);
      else
        EXPECT_LT((size_t)child, nodes_lump.size() / 28);
    }
  EXPECT_GT(l[10].data.size(), 8u);                    // BLOCKMAP
  EXPECT_EQ(l[9].data, std::string(1, '\0'));          // REJECT for one sector
  EXPECT_EQ(l[2].data.size(), 14u * map.num_lines());  // LINEDEFS

  // The map and its flags as they were.
  EXPECT_EQ(map_image(), before);
  EXPECT_EQ(made_changes, 1);
  EXPECT_EQ(lines_changed, 0);
  EXPECT_GT(map.num_nodes(), 0);
  made_changes = 0;
}

TEST_F(PlayTest, DoomTwoMapGoesToTheDoomTwoIwadWithItsMapNumber) {
  set_mem_string(&engine, stand_in("", 0).c_str(), "engine program");
  mission = -7;
  press_f9();
  std::vector<std::string> a = engine_args_given();
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[1], "/games/doom2.wad");
  EXPECT_EQ(std::vector<std::string>(a.begin() + 4, a.end()),
            (std::vector<std::string>{"-warp", "7", "-skill", "3"}));
  EXPECT_EQ(wad_lumps(read_file(d.file("got.wad")))[0].name, "MAP07");
}

TEST_F(PlayTest, MapWithNodesThatFitIsNotBuiltAgain) {
  set_mem_string(&engine, stand_in("", 0).c_str(), "engine program");
  made_changes = 1;
  EXPECT_TRUE(play_needs_build());
  press_f9();
  EXPECT_FALSE(play_needs_build());  // built for this map
  // A vertex moved, whatever the change flags say.
  map.vertexes[0].x = (int16_t)(map.vertexes[0].x - 8);
  EXPECT_TRUE(play_needs_build());
  made_changes = 0;
  EXPECT_TRUE(play_needs_build());
  // And moved back.
  map.vertexes[0].x = (int16_t)(map.vertexes[0].x + 8);
  EXPECT_FALSE(play_needs_build());
  map.segs.resize(0);
  EXPECT_TRUE(play_needs_build());
}

// A map of one convex room, as a new map with one rectangle: Alt-N builds
// it as one subsector of four segs without a node, F9 plays it, and F12
// saves it so and quits.
TEST_F(PlayTest, OneRoomBuildsPlaysAndSavesAsOneSubsector) {
  set_mem_string(&engine, stand_in("", 0).c_str(), "engine program");
  map_reset();
  map_loop({{-100, -100}, {-100, 100}, {100, 100}, {100, -100}}, map_sector());
  draw_map();
  made_changes = 1;
  // Alt-N, and a key for its report; then F9.
  keys({KEY_ALT_N, KEY_ENTER});
  press_f9();
  EXPECT_EQ(map.num_nodes(), 0);
  EXPECT_EQ(map.num_ssectors(), 1);
  EXPECT_EQ(map.num_segs(), 4);
  ASSERT_MAP_CONSISTENT();
  std::vector<lump> played = wad_lumps(read_file(d.file("got.wad")));
  ASSERT_EQ(played.size(), 11u);
  EXPECT_EQ(played[7].data, "");                                  // NODES
  EXPECT_EQ(played[6].data, std::string("\x04\x00\x00\x00", 4));  // SSECTORS
  EXPECT_EQ(played[5].data.size(), 4u * 12);                      // SEGS

  set_mem_string(&pwad, d.file("room.wad").c_str(), "PWAD pathname");
  editing_pwad = 1;
  keys({KEY_F12});
  EXPECT_EQ(run_loop(), 99);
  std::vector<lump> saved = wad_lumps(read_file(d.file("room.wad")));
  ASSERT_EQ(saved.size(), 11u);
  for (int k : {5, 6, 7, 10}) EXPECT_TRUE(saved[k].data == played[k].data) << saved[k].name;
  editing_pwad = 0;
  set_mem_string(&pwad, "NEW.WAD", "PWAD pathname");
}

TEST_F(PlayTest, FailingEngineGivesTheWindowWithTheEndOfItsLog) {
  std::string lines;
  for (int i = 1; i <= 12; i++) lines += "echo 'line " + std::to_string(i) + " [tex] @x'\n";
  std::string script = stand_in(lines + "echo 'W_GetNumForName: E1M1 not found!' >&2\n", 1);
  set_mem_string(&engine, script.c_str(), "engine program");
  std::string err = press_f9();
  EXPECT_NE(err.find("Engine: " + script), std::string::npos) << err;
  EXPECT_NE(err.find("exit status 1"), std::string::npos) << err;
  EXPECT_NE(err.find("engine = "), std::string::npos) << err;
  EXPECT_NE(err.find("  line 12 (tex) *x\n  W_GetNumForName: E1M1 not found!"), std::string::npos)
      << err;
  EXPECT_NE(err.find("line 6 "), std::string::npos) << err;
  EXPECT_EQ(err.find("line 5 "), std::string::npos) << err;  // the last eight lines only
  // The PWAD is gone; the log is kept.
  std::string played = engine_args_given()[3];
  EXPECT_FALSE(file_exists(played));
  std::string log = played.substr(0, played.rfind('/')) + "/engine.log";
  EXPECT_NE(read_file(log).find("W_GetNumForName"), std::string::npos);
  EXPECT_NE(err.find(log), std::string::npos) << err;
  // The window is on the screen, wide: its black inside spans the middle.
  if (getenv("PLAY_SHOT")) host_save_screenshot(getenv("PLAY_SHOT"), 640, 480);
  int inside = 0;
  for (int x = 60; x < 580; x++) inside += gr_pixels[(size_t)240 * gr_width + x] == 0;
  EXPECT_GT(inside, 400);
}

// A game ended from outside (killed, hung up) ran: the editor says it was
// stopped and tidies up as after a normal end.  A crash did not run well:
// the failure window, with the log kept.
TEST_F(PlayTest, AGameStoppedFromOutsideIsNoFailureButACrashIs) {
  const struct {
    const char* signal;
    const char* said;
    bool failure;
  } cases[] = {
      {"TERM", "The game was stopped by signal 15.\n", false},
      {"HUP", "The game was stopped by signal 1.\n", false},
      {"SEGV", "It was ended by signal 11.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    std::string script = stand_in(std::string("kill -") + c.signal + " $$\n", 0);
    set_mem_string(&engine, script.c_str(), "engine program");
    std::string err = press_f9();
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    EXPECT_EQ(err.find("did not run") != std::string::npos, c.failure) << err;
    std::string played = engine_args_given()[3];
    std::string log = played.substr(0, played.rfind('/')) + "/engine.log";
    EXPECT_FALSE(file_exists(played));
    EXPECT_EQ(file_exists(log), c.failure);
    host_script_clear();
  }
}

TEST_F(PlayTest, NoEngineGivesTheWindow) {
  // None set and none on PATH.
  setenv("PATH", d.dir.c_str(), 1);
  host_games_dirs = "";
  std::string err = press_f9();
  EXPECT_NE(err.find("No Doom engine was found"), std::string::npos) << err;
  EXPECT_NE(err.find("chocolate-doom"), std::string::npos) << err;
  EXPECT_NE(err.find("engine = "), std::string::npos) << err;
  // A configured one that is not there.
  set_mem_string(&engine, d.file("no-such-engine").c_str(), "engine program");
  err = press_f9();
  EXPECT_NE(err.find("Engine: " + d.file("no-such-engine")), std::string::npos) << err;
  EXPECT_NE(err.find("not found"), std::string::npos) << err;
  EXPECT_FALSE(file_exists(d.file("args.txt")));
}

// The engine settings keep their case and the blanks inside.
TEST_F(PlayTest, EngineSettingsAreReadAsWritten) {
  std::string cwd = host_getcwd();
  ASSERT_EQ(host_chdir(d.dir), 0);
  write_file("brackwen.ini",
             "Engine = /Opt/My Doom/Run.sh \r\nengineargs=\t-Config \"a B\"\nengineskill = 5\n");
  read_ini_file(2, nullptr);
  host_chdir(cwd);
  ASSERT_NE(engine, nullptr);
  EXPECT_STREQ(engine, "/Opt/My Doom/Run.sh");
  ASSERT_NE(engine_args, nullptr);
  EXPECT_STREQ(engine_args, "-Config \"a B\"");
  EXPECT_EQ(engine_skill, 5);
  reset_settings(nullptr);
  EXPECT_EQ(engine, nullptr);
  EXPECT_EQ(engine_args, nullptr);
  EXPECT_EQ(engine_skill, 3);
}

TEST(PlayArguments, EngineArgumentsTakeTheCommonForm) {
  struct {
    short episode, mission, skill;
    const char* extra;
    std::vector<std::string> pwads, tail;
  } cases[] = {
      {2, 3, 3, nullptr, {"p.wad"}, {"-file", "p.wad", "-warp", "2", "3", "-skill", "3"}},
      {1,
       -12,
       5,
       "",
       {"a.wad", "b.wad"},
       {"-file", "a.wad", "b.wad", "-warp", "12", "-skill", "5"}},
      {1,
       1,
       1,
       " -fast\t-nomonsters ",
       {},
       {"-warp", "1", "1", "-skill", "1", "-fast", "-nomonsters"}},
      {1,
       1,
       2,
       "-config \"my doom.cfg\" \"\"",
       {},
       {"-warp", "1", "1", "-skill", "2", "-config", "my doom.cfg", ""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> want = {"/bin/engine", "-iwad", "i.wad"};
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(
        engine_arguments("/bin/engine", "i.wad", c.pwads, c.episode, c.mission, c.skill, c.extra),
        want);
  }
}

}  // namespace

namespace {

// The real program on a small Doom IWAD in `d`, with `engine` (a shell
// script's text) as its game engine: F9 pressed once.
run_result play_with_engine(const scratch_dir& d, const std::string& engine) {
  test_iwad doom;
  doom.build().write(d.file("doom.wad"));
  std::string script = d.file("engine.sh");
  write_file(script, engine);
  chmod(script.c_str(), 0755);
  write_file(d.file("brackwen.ini"), "engine = " + script + "\n");
  demo_script s;
  s.idle(2).key(KEY_F9).idle(3);
  return run_demo(s, d.dir, {"-i", "doom.wad"}, {"TMPDIR=" + d.dir});
}

// In the real program: the failing engine's report, and the map, unchanged,
// is not rescued.
TEST(PlayProgram, FailingEngineWindowInTheProgram) {
  scratch_dir d;
  run_result r = play_with_engine(d, "#!/bin/sh\necho 'R_InitTextures: no such texture'\nexit 3\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Error: The game engine did not run."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("It ended with exit status 3.\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("  R_InitTextures: no such texture\n"), std::string::npos) << r.err;
  EXPECT_FALSE(file_exists(d.file("exit.wad")));
}

// In the real program: a game killed while it ran is reported as stopped,
// not as a failure, and the editor carries on to a normal quit.
TEST(PlayProgram, AKilledGameIsReportedAsStopped) {
  scratch_dir d;
  run_result r = play_with_engine(d, "#!/bin/sh\nsleep 0.2\nkill -TERM $$\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("The game was stopped by signal 15.\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("did not run"), std::string::npos) << r.err;
  // The window says so on the screen the demo ended on.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  EXPECT_GT(shot.count(255, 200, 200, 440, 280), 50);
}

}  // namespace
