// Waiting for input in the real program, played from composed demos on
// Freedoom's MAP01: a dialog opened by a press with a key typed before the
// press is let go, a line being drawn when the demo ends, a dialog left with
// OK and nothing changed, and the memory figures of z, Alt-B and F12.  A run
// that hangs is stopped at a limit and shows as status 137.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/codes.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";
const int KILLED = 128 + 9;

struct InputWaits : ::testing::Test {
  scratch_dir d;
  std::string level;
  void SetUp() override {
    if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
    map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
    level = read_file(d.file("level.wad"));
  }
  run_result run(const demo_script& s, std::vector<std::string> args = {}) {
    args.push_back("level");
    return run_demo(s, d.dir, args, {"BRACKWEN_RUN_LIMIT=120"});
  }
  // The run left the map as it was: the file untouched, no emergency copy.
  void expect_untouched(const run_result& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(read_file(d.file("level.wad")) == level);
    EXPECT_FALSE(file_exists(d.file("exit.wad")));
  }
};

// A dialog opened by a press, with keys played before its release: the keys
// are the dialog's, in their order (Tab to the next control), and Enter
// after the release is its OK.  The thing dialog (Things mode, the middle
// button) with one key and with two.
struct press_case {
  const char* name;
  int mode_key, button;
  std::vector<int> keys;
};
class KeysBeforeTheRelease : public InputWaits, public ::testing::WithParamInterface<press_case> {};

TEST_P(KeysBeforeTheRelease, AreKeptForTheDialog) {
  const press_case& c = GetParam();
  demo_script s;
  s.idle(5).key(c.mode_key).idle(3).move_to(620, 300).idle(3).press(c.button);
  for (int k : c.keys) s.key(k);
  s.release(c.button).idle(3).key(KEY_ENTER).idle(5);
  run_result r = run(s);
  ASSERT_NE(r.status, KILLED) << "the run hung";
  expect_untouched(r);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, KeysBeforeTheRelease,
    ::testing::Values(press_case{"ThingDialog", KEY_F1, DEMO_MIDDLE, {KEY_TAB}},
                      press_case{"ThingDialogTwoKeys", KEY_F1, DEMO_MIDDLE, {KEY_TAB, KEY_TAB}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line begun by a click in Line mode, its end not yet clicked, when the
// demo ends: the end of the input gives the line up and the program ends
// (with the start vertex unsaved: status 1 and the emergency copy).
TEST_F(InputWaits, ALineBeingDrawnWhenTheDemoEndsIsGivenUp) {
  demo_script s;
  s.idle(5).key('n').idle(3).key(KEY_F3).idle(3).move_to(300, 200).idle(3).click().idle(3);
  s.move(20, 10).idle(5);
  run_result r = run(s);
  ASSERT_NE(r.status, KILLED) << "the run hung";
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(file_exists(d.file("exit.wad")));
}

// OK in the thing dialog with nothing changed is no change: the demo's end
// quits without a word, as from an untouched map.
TEST_F(InputWaits, OkWithNothingChangedLeavesTheMapUnchanged) {
  demo_script s;
  s.idle(5).key(KEY_F1).idle(3).move_to(620, 300).idle(3).click(DEMO_MIDDLE).idle(3);
  s.key(KEY_ENTER).idle(5);
  expect_untouched(run(s));
}

// The memory figures of the statistics window (z), of the blockmap build
// (Alt-B) and of F12 go to "memory.log" only when the trace is on.
TEST_F(InputWaits, MemoryFiguresAreLoggedOnlyWithTheTrace) {
  for (bool trace : {false, true}) {
    SCOPED_TRACE(trace ? "-memtrace" : "no trace");
    map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
    std::remove(d.file("memory.log").c_str());
    demo_script s;
    s.idle(5).key('z').idle(5).key(KEY_ESCAPE).idle(3).key(KEY_ALT_B).idle(10);
    s.key(KEY_F12).idle(10);
    run_result r =
        run(s, trace ? std::vector<std::string>{"-memtrace"} : std::vector<std::string>{});
    EXPECT_EQ(r.status, 99) << r.err;
    std::string log = read_file(d.file("memory.log"));
    if (trace)
      EXPECT_NE(log.find("mem="), std::string::npos);
    else
      EXPECT_FALSE(file_exists(d.file("memory.log"))) << log.substr(0, 200);
  }
}

}  // namespace
