// Play-testing with a real engine: the editor, run headless, plays a saved
// Freedoom map in Chocolate Doom (SDL's dummy video driver, no sound), which
// must still be running three seconds later: it found the IWAD, the PWAD
// and the map.  The test then ends the editor, which ends the engine.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/process.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

const char* const freedoom1 = "/usr/share/games/doom/freedoom1.wad";

// The processes whose parent is `parent`.
std::vector<int> children_of(int parent) {
  std::vector<int> out;
  DIR* d = opendir("/proc");
  if (d == nullptr) return out;
  while (dirent* e = readdir(d)) {
    int pid = atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream status(std::string("/proc/") + e->d_name + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("PPid:", 0) == 0) {
        if (atoi(line.c_str() + 5) == parent) out.push_back(pid);
        break;
      }
  }
  closedir(d);
  return out;
}

std::string process_name(int pid) {
  std::string name = read_file("/proc/" + std::to_string(pid) + "/comm");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

// The one temporary directory of a play in `dir`, or "".
std::string play_dir(const std::string& dir) {
  std::vector<host_dir_entry> entries;
  host_list_dir(dir, entries);
  for (const host_dir_entry& e : entries)
    if (e.is_dir && e.name.rfind("brackwen-play-", 0) == 0) return dir + "/" + e.name;
  return "";
}

TEST(PlayEngine, ChocolateDoomPlaysTheSavedMap) {
  std::string chocolate = host_find_program("chocolate-doom");
  if (chocolate.empty() || !host_exists(freedoom1))
    GTEST_SKIP() << "chocolate-doom or Freedoom is not installed (scripts/install-deps.sh)";
  scratch_dir d;
  // The Freedoom map saved, with its nodes, into a PWAD of its own.
  demo_script save;
  map_pwad(freedoom1, "E1M1").write(d.file("saved.wad"));
  save.idle(5).key(KEY_F12);
  run_result saved = run_demo(save, d.dir, {"-i", freedoom1, "saved"});
  ASSERT_EQ(saved.status, 99) << saved.err;

  write_file(d.file("brackwen.ini"),
             "engine = " + chocolate + "\nengineargs = -nosound -nomusic -nograbmouse\n");
  demo_script play;
  play.idle(2).key(KEY_F9).idle(2);
  play.write(d.file("demo.rec"));
  std::string cwd = host_getcwd();
  ASSERT_EQ(host_chdir(d.dir), 0);
  for (const char* v : {"BRACKWEN_HEADLESS=1", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"})
    putenv(const_cast<char*>(v));
  setenv("HOME", d.dir.c_str(), 1);  // the engine's own settings and saves
  setenv("TMPDIR", d.dir.c_str(), 1);
  std::string reason;
  int editor =
      host_start_program({BRACKWEN_EXE, "-x", "-play", "demo.rec", "saved", "-i", freedoom1},
                         d.file("editor.log"), &reason);
  host_chdir(cwd);
  for (const char* v : {"BRACKWEN_HEADLESS", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "TMPDIR"})
    unsetenv(v);
  ASSERT_GT(editor, 0) << reason;

  // Three seconds on, the editor still waits and the engine still plays.
  int status = 0;
  bool editor_ended = host_program_ended(editor, 3000, &status);
  std::vector<int> engines = children_of(editor);
  std::string dir = play_dir(d.dir);
  EXPECT_FALSE(editor_ended) << read_file(d.file("editor.log"));
  ASSERT_FALSE(dir.empty());
  std::string log = read_file(dir + "/engine.log");
  ASSERT_EQ(engines.size(), 1u) << log;
  EXPECT_EQ(process_name(engines[0]), "chocolate-doom");
  EXPECT_TRUE(file_exists(dir + "/E1M1.wad"));
  EXPECT_NE(log.find(" -iwad " + std::string(freedoom1) + " -file "), std::string::npos) << log;
  EXPECT_NE(log.find(dir + "/E1M1.wad -warp 1 1 -skill 3 -nosound -nomusic"), std::string::npos)
      << log;

  // A termination signal ends the engine with the editor, and the PWAD goes.
  if (!editor_ended) kill(editor, SIGTERM);
  if (!host_program_ended(editor, 10000, &status)) host_end_program(editor, 1000);
  for (int pid : engines) {
    bool gone = kill(pid, 0) != 0;
    EXPECT_TRUE(gone) << "engine " << pid << " still running";
    if (!gone) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
    }
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(read_file(d.file("editor.log")).find("Terminated by signal 15"), std::string::npos);
  EXPECT_FALSE(file_exists(dir + "/E1M1.wad"));
}

}  // namespace
