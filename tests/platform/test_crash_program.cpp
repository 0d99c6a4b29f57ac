// A crash in the real program after an edit: the changed map is rescued
// into "exit.wad" as a fatal error rescues it, the user's own PWAD is left
// as it was, and the program still ends by the signal (in the sanitized
// build the sanitizer's own report of SIGSEGV, SIGBUS and SIGFPE comes
// after the rescue and ends it).  The crash comes from the test switch
// BRACKWEN_TEST_CRASH, once the demo's edits are done.  And, in a process of
// its own, a crash during the rescue.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

#include "platform/codes.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

TEST(CrashProgram, ACrashRescuesTheChangedMapAndStillEndsByTheSignal) {
  // The crashes leave no core files behind.
  struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) {
    SCOPED_TRACE(sig);
    scratch_dir d;
    test_iwad doom;
    doom.build().write(d.file("doom.wad"));
    wad_file w;
    add_map(w, "E1M1");
    w.write(d.file("level.wad"));
    const std::string original = read_file(d.file("level.wad"));
    // A rectangle away from the map's room (around the view's centre).
    demo_script s;
    s.idle(2).key(KEY_F5).idle(2);
    s.move_to(100, 100).idle(3).press(DEMO_LEFT).idle(2);
    s.move_to(130, 120).idle(2).move_to(160, 150).idle(3).release(DEMO_LEFT).idle(5);
    run_result r = run_demo(s, d.dir, {"-i", "doom.wad", "level"},
                            {"BRACKWEN_TEST_CRASH=" + std::to_string(sig)});
    const std::string report = text_printf(
        "Fatal error: Crashed by signal %d\nAttempting to save map to \"exit.wad\"...successful.\n",
        sig);
    EXPECT_NE(r.err.find(report), std::string::npos) << r.err;
#ifdef BRACKWEN_SANITIZED
    if (sig != SIGABRT) {
      EXPECT_NE(r.err.find("AddressSanitizer"), std::string::npos) << r.err;
      EXPECT_NE(r.status, 0);
    } else {
      EXPECT_EQ(r.status, 128 + sig) << r.err;
    }
#else
    EXPECT_EQ(r.status, 128 + sig) << r.err;
#endif
    // The user's file is untouched; exit.wad holds the map with the
    // rectangle: its four corners after the map's own vertexes, four more
    // lines.
    EXPECT_TRUE(read_file(d.file("level.wad")) == original);
    EXPECT_FALSE(file_exists(d.file("level.bak")));
    ASSERT_TRUE(file_exists(d.file("exit.wad")));
    std::vector<wad_dir_item> dir = read_wad_dir(d.file("exit.wad"));
    ASSERT_EQ(dir.size(), 11u);
    EXPECT_EQ(dir[0].name, "E1M1");
    auto before = map_lumps(d.file("level.wad"), "E1M1");
    auto after = map_lumps(d.file("exit.wad"), "E1M1");
    ASSERT_EQ(after["VERTEXES"].size(), before["VERTEXES"].size() + 16);
    EXPECT_TRUE(after["VERTEXES"].substr(0, before["VERTEXES"].size()) == before["VERTEXES"]);
    EXPECT_EQ(after["LINEDEFS"].size(), before["LINEDEFS"].size() + 4 * 14);
    EXPECT_TRUE(after["THINGS"] == before["THINGS"]);
  }
}

// The rescue runs once: a crash during it ends the program at once, by that
// second signal (in the sanitized build, by the sanitizer's report of it).
void crashing_rescue() { raise(SIGSEGV); }

void crash_with_a_crashing_rescue() {
  host_install_signals();
  add_exit_step(EXIT_RESCUE, crashing_rescue);
  abort();
}

TEST(CrashDeath, ACrashDuringTheRescueEndsTheProgramAtOnce) {
  struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
#ifdef BRACKWEN_SANITIZED
  EXPECT_DEATH(crash_with_a_crashing_rescue(), "^Fatal error: Crashed by signal 6\n");
#else
  EXPECT_EXIT(crash_with_a_crashing_rescue(), ::testing::KilledBySignal(SIGSEGV),
              "^Fatal error: Crashed by signal 6\n");
#endif
}

}  // namespace
