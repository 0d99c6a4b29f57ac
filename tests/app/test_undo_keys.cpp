// Ctrl-Z and Ctrl-Y in the main loop: the help bar says what was undone or
// redone, in its notice colour, until the next key; back at the map as it
// was loaded, Escape quits without a question.
#include <gtest/gtest.h>

#include <vector>

#include "app/loop_setup.h"
#include "edit/undo.h"
#include "mapdata/memory.h"
#include "platform/codes.h"

namespace {

// Notice pixels (colour 80) in the help bar at the bottom of the screen.
int notice_pixels() {
  int n = 0;
  for (int y = maxy - 10; y <= maxy; y++)
    for (int x = 144; x <= maxx - 144; x++) n += fixture_pixel(x, y) == 80;
  return n;
}

struct undo_case {
  const char* name;
  std::vector<short> keys;  // after a thing added with Insert
  bool notice;              // the help bar shows a notice at the end
  int things;               // things on the map at the end
};

TEST_F(LoopTest, UndoAndRedoKeysNameTheirStepOnTheHelpBar) {
  const undo_case cases[] = {
      {"the edit alone", {}, false, 1},
      {"undone", {KEY_CTRL_Z}, true, 0},
      {"undone and redone", {KEY_CTRL_Z, KEY_CTRL_Y}, true, 1},
      {"nothing left to undo", {KEY_CTRL_Z, KEY_CTRL_Z}, true, 0},
      {"nothing to redo", {KEY_CTRL_Y}, true, 1},
      {"undone, then another key", {KEY_CTRL_Z, 'x'}, false, 0},
  };
  for (const undo_case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    made_changes = 0;
    // The thing is dropped at the poll after the Insert; each key then
    // comes after a poll without input, as a person's would.
    keys({KEY_F1, KEY_INSERT});
    host_script_idle();
    for (short k : c.keys) {
      host_script_idle();
      host_script_key(k);
    }
    EXPECT_EQ(run_loop(), -2);
    EXPECT_EQ(map.num_things(), c.things);
    EXPECT_EQ(made_changes, c.things == 1 ? 1 : 0);
    int n = notice_pixels();
    EXPECT_EQ(n > 0, c.notice) << n << " notice pixels";
  }
  made_changes = 0;
}

TEST_F(LoopTest, EscapeAfterUndoingToTheMapAsLoadedQuitsAtOnce) {
  made_changes = 0;
  keys({KEY_F1, KEY_INSERT});
  host_script_idle();
  host_script_idle();
  keys({KEY_CTRL_Z});
  host_script_idle();
  keys({KEY_ESCAPE});
  EXPECT_EQ(run_loop(), 0) << "a question was asked";
  EXPECT_EQ(map.num_things(), 0);
}

}  // namespace
