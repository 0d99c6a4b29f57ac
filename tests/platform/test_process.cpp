// Other programs: found on PATH, started with their output in a log, and
// ended with everything they started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/process.h"
#include "support/support.h"

namespace {

// Writes a shell script with a #! line and makes it executable (0755), so the program search and
// start accept it. Returns its full path.
std::string executable(const scratch_dir& d, const std::string& name, const std::string& body) {
  std::string f = d.file(name);
  write_file(f, "#!/bin/sh\n" + body);
  chmod(f.c_str(), 0755);
  return f;
}

// PATH lists a before b. The engine in a has no execute bits, so the search passes on to b.
// "other" is not on PATH and is found in host_games_dirs. A name that contains a directory is
// checked as given. A directory, or a file that is not executable, gives an empty string.
TEST(Process, ProgramsAreFoundOnPathThenInTheGamesDirectories) {
  scratch_dir a, b, games;
  executable(b, "engine", "exit 0\n");
  write_file(a.file("engine"), "not executable");  // passed over
  executable(games, "other", "exit 0\n");
  const char* p = getenv("PATH");
  // PATH and host_games_dirs are shared by the whole process, so both are saved here and put back
  // at the end.
  std::string saved = p != nullptr ? p : "", saved_games = host_games_dirs;
  setenv("PATH", (a.dir + ":" + b.dir).c_str(), 1);
  host_games_dirs = games.dir;
  EXPECT_EQ(host_find_program("engine"), b.file("engine"));
  EXPECT_EQ(host_find_program("other"), games.file("other"));
  EXPECT_EQ(host_find_program("missing"), "");
  EXPECT_EQ(host_find_program(b.file("engine")), b.file("engine"));
  EXPECT_EQ(host_find_program(a.file("engine")), "");
  EXPECT_EQ(host_find_program(b.dir), "");  // a directory
  setenv("PATH", saved.c_str(), 1);
  host_games_dirs = saved_games;
}

TEST(Process, ArgumentsGoAsTheyAreAndOutputToTheLog) {
  scratch_dir d;
  std::string prog =
      executable(d, "p", "for a in \"$@\"; do echo \"<$a>\"; done\necho err >&2\nexit 7\n");
  std::string reason;
  // Each argument reaches the script as one word with no shell expansion, so "$HOME", "*" and the
  // empty string come back literally. Standard error goes into the same log, after the script's
  // output.
  int pid = host_start_program({prog, "two words", "$HOME", "*", ""}, d.file("log"), &reason);
  ASSERT_GT(pid, 0) << reason;
  int status = -1;
  EXPECT_TRUE(host_program_ended(pid, 10000, &status));
  EXPECT_EQ(status, 7);
  EXPECT_EQ(read_file(d.file("log")), "<two words>\n<$HOME>\n<*>\n<>\nerr\n");
  EXPECT_LT(host_start_program({d.file("none")}, d.file("log"), &reason), 0);
  EXPECT_FALSE(reason.empty());
}

// A program that started another, both running: both end, the second
// through the process group.
TEST(Process, EndingAProgramEndsItsGroup) {
  scratch_dir d;
  // The script starts a background sleep, writes the sleep's pid to a file, ignores TERM and
  // waits. A plain TERM cannot end it.
  std::string prog =
      executable(d, "p", "sleep 100 &\necho $! > '" + d.file("child") + "'\ntrap '' TERM\nwait\n");
  std::string reason;
  int pid = host_start_program({prog}, d.file("log"), &reason);
  ASSERT_GT(pid, 0) << reason;
  int status;
  // Polls up to 500 times at 10 ms, about 5 s, until the child's pid file has content.
  for (int i = 0; i < 500 && read_file(d.file("child")).empty(); i++) usleep(10000);
  int child = atoi(read_file(d.file("child")).c_str());
  ASSERT_GT(child, 0);
  EXPECT_FALSE(host_program_ended(pid, 100, &status));
  host_end_program(pid, 500);  // TERM is ignored: KILL after the grace
  // Signal 0 only probes whether the process exists; a non-zero result means it is gone.
  EXPECT_NE(kill(pid, 0), 0);
  // Gives the KILL sent to the group 100 ms to reach the sleep.
  usleep(100000);
  EXPECT_NE(kill(child, 0), 0) << "the program's own child still runs";
}

}  // namespace
