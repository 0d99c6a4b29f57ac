// Fatal errors: the console report, error.log, the emergency save step,
// signals; and the start-up test and pause of the real program.
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_fixture.h"

namespace {

using Errors = AppTest;

TEST_F(Errors, FatalErrorAppendsSeparatorAndMessage) {
  write_file("error.log", "older report\n");
  write_file("exit.wad", "old");
  EXPECT_EXIT(fatal_error("Can't open \"%s\"", "thing.bkw"), ::testing::ExitedWithCode(1),
              "^Fatal error: Can't open \"thing.bkw\"\n$");
  EXPECT_EQ(read_file("error.log"),
            "older report\n--------------------\nFatal error: Can't open \"thing.bkw\"\n");
  EXPECT_EQ(read_file("exit.wad"), "old");  // nothing changed, nothing saved
}

TEST_F(Errors, ErrorBeforeGraphicsIsFatal) {
  EXPECT_EXIT(error("Sector %d is not closed", 12), ::testing::ExitedWithCode(1),
              "Fatal error: Sector 12 is not closed");
}

TEST_F(Errors, UnwritableLogStillReportsOnTheConsole) {
  path = scratch.dir + "/no/such/dir/";
  EXPECT_EXIT(fatal_error("boom"), ::testing::ExitedWithCode(1), "Fatal error: boom\n");
}

short save_ok() { return 0; }
short save_fails() { return -1; }
short save_dies() { fatal_error("disk full"); }

// The emergency save step, saving with the case's routine.
short (*saver)(void) = nullptr;
void rescue_with_saver() { rescue_map_with(saver); }

TEST_F(Errors, EmergencySaveWhenTheMapChanged) {
  const struct {
    short (*saver)(void);
    const char* tail;
  } cases[] = {
      {save_ok, "Attempting to save map to \"exit.wad\"...successful.\n$"},
      {save_fails, "Attempting to save map to \"exit.wad\"...Failed.\n$"},
      {save_dies, "Attempting to save map to \"exit.wad\"...Failed.\n$"},
  };
  for (const auto& c : cases) {
    write_file("exit.wad", "stale");
    EXPECT_EXIT(
        {
          made_changes = 1;
          saver = c.saver;
          add_exit_step(EXIT_RESCUE, rescue_with_saver);
          fatal_error("Out of memory!");
        },
        ::testing::ExitedWithCode(1), std::string("^Fatal error: Out of memory!\n") + c.tail);
    // The stale copy is gone before the save is tried.
    EXPECT_FALSE(file_exists("exit.wad"));
  }
}

TEST_F(Errors, SignalEndsThroughTheFatalPath) {
  std::string exe = scratch.install_brackwen();
  int to_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], 0);
    close(to_child[1]);
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    dup2(out, 1);
    setenv("BRACKWEN_HEADLESS", "1", 1);
    execl(exe.c_str(), exe.c_str(), "-p", (char*)nullptr);
    _exit(127);
  }
  close(to_child[0]);
  // The pause prompt (the handler is in place by then, however slowly a
  // loaded machine starts the program), then the signal: the program waits
  // for a key, and ends without one.  Generous deadlines, so a slow start
  // passes and a program that never ends fails instead of hanging.
  auto ended = [&](int* status, int seconds) {
    for (int i = 0; i < seconds * 100; i++) {
      if (waitpid(pid, status, WNOHANG) == pid) return true;
      usleep(10000);
    }
    return false;
  };
  int status = 0;
  bool prompted = false;
  for (int i = 0; i < 12000 && !prompted; i++) {
    prompted = read_file("stdout.txt").find("Press <enter>") != std::string::npos;
    if (!prompted) usleep(10000);
  }
  if (prompted) kill(pid, SIGTERM);
  bool gone = prompted && ended(&status, 120);
  if (!gone) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(to_child[1]);
  ASSERT_TRUE(prompted) << "no pause prompt within 120 s";
  ASSERT_TRUE(gone) << "still running 120 s after the signal";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file("stderr.txt"), "Fatal error: Terminated by signal 15\n");
  EXPECT_NE(read_file(scratch.file("error.log")).find("Terminated by signal 15"),
            std::string::npos);
}

TEST_F(Errors, StartupTestAndPause) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string expected;  // what the run prints from the end of the start-up on
    bool goes_on;          // the run carries on past the pause
  } cases[] = {
      {{"-stest"}, "", "\nStartup proceedures completed, exiting...\n", false},
      {{"-p"}, "ab\n", "\nStartup proceedures completed.  Press <enter> to continue: \n", true},
      {{"-p"},
       "q\x1b",
       "\nStartup proceedures completed.  Press <enter> to continue: \nUser termination "
       "requested.\n",
       false},
      {{"-p"},
       "",
       "\nStartup proceedures completed.  Press <enter> to continue: \nUser termination "
       "requested.\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    run_result r = run_brackwen(c.args, scratch.dir, {}, c.input);
    EXPECT_EQ(r.status, 0);
    size_t at = r.out.find("\nStartup proceedures completed");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string tail = r.out.substr(at);
    if (c.goes_on)
      EXPECT_EQ(tail.substr(0, c.expected.size()), c.expected);
    else
      EXPECT_EQ(tail, c.expected);
  }
}

TEST_F(Errors, BadConfigurationStopsTheRealProgram) {
  std::string exe = scratch.install_brackwen();
  write_file("brackwen.ini", "zoom=8\n");
  run_result r = run_brackwen({"-stest"}, scratch.dir, {}, "", exe);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Fatal error: File \"brackwen.ini\", line #1\nunknown setting: \"8\"\n   for variable: "
            "\"zoom\"\n");
  EXPECT_EQ(read_file("error.log"),
            "--------------------\nFatal error: File \"brackwen.ini\", line #1\nunknown setting: "
            "\"8\"\n   for variable: \"zoom\"\n");
}

}  // namespace
