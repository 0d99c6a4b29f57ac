// Keys of the main loop that close, refuse or report: an Escape is used up
// by what it closes, the keys of commands not built say so, the copy key
// says what it copied, and a tool's prompt leaves with the tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loop_setup.h"
#include "display/windows.h"
#include "edit/marking.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "app/main.h"
#include "support/consistency.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

// Frame pixels (the window rings' colours) in a box round the screen's
// middle: a message window is open there.
int window_frame_pixels() {
  int n = 0;
  for (int y = 140; y < 340; y++)
    for (int x = 120; x < 520; x++) {
      int c = fixture_pixel(x, y);
      n += c == 80 || c == 82 || c == 84 || c == 86;
    }
  return n;
}

TEST_F(LoopTest, KeysOfCommandsNotBuiltAnswerCommandUnavailable) {
  for (short key : {(short)'i', KEY_ALT_1, KEY_ALT_9, KEY_ALT_0}) {
    SCOPED_TRACE(key);
    reset();
    int before = window_frame_pixels();
    keys({key});
    EXPECT_EQ(run_loop(), -2);  // the input ends while the window waits
    EXPECT_GT(window_frame_pixels(), before + 100);
    // The key typed at the window is the next command.
    reset();
    keys({key, '.'});
    EXPECT_EQ(run_loop(), -2);
    EXPECT_EQ(roundoff, 3);
    EXPECT_EQ(window_frame_pixels(), before);
  }
}

// A second Escape that arrives while the first is being answered: on the
// poll that brings the scripted Escape (which, in these cases, closes what
// is open) into the keyboard queue, another one is queued behind it.
bool doubled = false;
void double_the_escape() {
  if (doubled) return;
  std::vector<int> waiting;
  for (int c = host_read_key(); c >= 0; c = host_read_key()) waiting.push_back(c);
  if (waiting == std::vector<int>{KEY_ESCAPE}) {
    doubled = true;
    waiting.push_back(KEY_ESCAPE);
  }
  for (int c : waiting) host_push_key(c);
}

TEST_F(LoopTest, AnEscapeThatClosesAMenuOrAWindowNeverQuitsFromTheMap) {
  const struct {
    const char* name;
    std::vector<int> keys;
  } cases[] = {
      {"a menu opened with its Alt key", {KEY_ALT_F, KEY_ESCAPE}},
      {"the menu bar picked with F10", {KEY_F10, KEY_ESCAPE}},
      {"an open menu picked with F10", {KEY_F10, KEY_ENTER, KEY_ESCAPE}},
      {"the statistics window", {'z', KEY_ESCAPE}},
      {"the command summary", {'?', KEY_ESCAPE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    made_changes = 0;  // a quit would be at once
    doubled = false;
    title_hook = double_the_escape;
    for (int k : c.keys) host_script_key(k);
    EXPECT_EQ(run_loop(), -2) << "the editor quit";
    EXPECT_TRUE(doubled);
    EXPECT_FALSE(host_key_waiting());
    title_hook = nullptr;
  }
  // At the map an Escape still quits at once.
  reset();
  keys({KEY_ESCAPE});
  EXPECT_EQ(run_loop(), 0);
}

// Only the Escapes right behind the one read go: other keys keep their
// order, and an Escape after one of them is a command again.
TEST_F(LoopTest, EscapesTypedBehindAnEscapeGoButNotThoseAfterAnotherKey) {
  const struct {
    std::vector<int> queued, left;
  } cases[] = {
      {{KEY_ESCAPE, KEY_ESCAPE}, {}},
      {{KEY_ESCAPE, '.', KEY_ESCAPE}, {'.', KEY_ESCAPE}},
      {{'.', KEY_ESCAPE}, {'.', KEY_ESCAPE}},
      {{0, 16, 0, 45, 'x'}, {'x'}},                // Alt-Q and Alt-X are Escapes
      {{0, 72, KEY_ESCAPE}, {0, 72, KEY_ESCAPE}},  // Up, then an Escape
  };
  for (const auto& c : cases) {
    for (int k : c.queued) host_push_key(k);
    drop_escapes_typed_ahead();
    std::vector<int> left;
    for (int k = host_read_key(); k >= 0; k = host_read_key()) left.push_back(k);
    EXPECT_EQ(left, c.left);
  }
}

TEST_F(LoopTest, CopySaysOnTheHelpBarWhatItCopied) {
  const struct {
    const char* name;
    std::vector<int> keys;
    const char* notice;
  } cases[] = {
      {"nothing marked", {KEY_F1, 'o'}, "Nothing marked: the clipboard is now empty"},
      {"the things", {KEY_F1, 'a', 'o'}, "2 things copied to the clipboard"},
      {"the room", {KEY_F4, 'a', 'o'}, "4 lines, 1 sector copied to the clipboard"},
      {"everything",
       {KEY_F4, 'a', KEY_F1, 'a', 'o'},
       "2 things, 4 lines, 1 sector copied to the clipboard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    unmark_all();
    map.max_vertex = map.num_vertexes();
    fixture_thing(0, 0, 1, 90, 7);
    fixture_thing(40, 0, 3001, 0, 7);
    for (int k : c.keys) host_script_key(k);
    EXPECT_EQ(run_loop(), -2);
    EXPECT_MAP_CONSISTENT();
    ASSERT_NE(helpbar_notice_shown(), nullptr);
    EXPECT_STREQ(helpbar_notice_shown(), c.notice);
    EXPECT_EQ(clipboard.num_things() + clipboard.num_lines() + clipboard.num_sectors() > 0,
              std::string(c.notice).find("Nothing") != 0);
  }
  made_changes = 0;
}

TEST_F(LoopTest, ATemporaryToolsPromptLeavesWithTheTool) {
  const char* const polygon_prompt = "Select origin of polygon";
  const struct {
    const char* name;
    std::vector<int> keys;  // after the tool was entered
    bool click_f1_icon;
  } cases[] = {
      {"F1", {KEY_F1}, false},
      {"the tool bar's thing mode button", {}, true},
      {"Escape", {KEY_ESCAPE}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mousex = 319;  // on the map, whatever case went before
    mousey = 239;
    reset();
    // Miscellaneous, "Create polygons", its dialog's OK.
    keys({KEY_ALT_I, 'g', KEY_ENTER});
    host_script_idle();
    EXPECT_EQ(run_loop(), -2);
    ASSERT_STREQ(helpbar_override, polygon_prompt);
    host_script_clear();
    for (int k : c.keys) host_script_key(k);
    if (c.click_f1_icon) click(10, 25);
    host_script_idle();
    EXPECT_EQ(run_loop(), -2);
    EXPECT_EQ(helpbar_override, nullptr);
    EXPECT_EQ(mode_override, 0);
  }
  // The door tool's prompt likewise.
  reset();
  keys({'d'});
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  ASSERT_NE(helpbar_override, nullptr);
  host_script_clear();
  keys({KEY_F1});
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(helpbar_override, nullptr);
}

// Every title the window had during a run, in order.
std::vector<std::string> titles;
void record_title() {
  show_title();
  if (titles.empty() || titles.back() != host_title()) titles.push_back(host_title());
}

// A load's question about unsaved changes is answered before the title
// names the file chosen: cancelled, the title never named it; confirmed,
// it names it once the map is loaded.  A new map names no file.
TEST_F(LoopTest, TheTitleNamesAFileOnceItsMapIsLoaded) {
  unmark_all();
  reset_editor_state();
  test_iwad game;
  game.build().write(d.file("doom.wad"));
  set_string(&iwad, d.file("doom.wad"), "Doom IWAD path");
  wad_file mine, other;
  add_map(mine, "E1M1");
  mine.write(d.file("MINE.WAD"));
  add_map(other, "E1M1");
  other.write(d.file("OTHER.WAD"));
  load_patches_index();
  load_fc_textures();
  load_textures();
  load_pnames();
  set_string(&pwad, "MINE.WAD", "PWAD pathname");
  editing_pwad = 1;
  get_pwad_dir(0);
  load_wad_map(0);
  title_follows_map();
  titles.clear();
  title_hook = record_title;

  made_changes = 1;
  type("l");
  type("other\r");
  type("\x1b");  // the question: Cancel
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  ASSERT_FALSE(titles.empty());
  for (const std::string& t : titles) EXPECT_EQ(t, "* Brackwen - MINE.WAD - E1M1");

  titles.clear();
  host_script_clear();
  type("l");
  type("other\r");
  type("\r");  // the question: OK
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_MAP_CONSISTENT();
  ASSERT_FALSE(titles.empty());
  for (size_t i = 0; i + 1 < titles.size(); i++)
    EXPECT_EQ(titles[i], "* Brackwen - MINE.WAD - E1M1") << i;
  EXPECT_EQ(titles.back(), "Brackwen - OTHER.WAD - E1M1");

  // A new map of no PWAD names none; of a PWAD, the PWAD a save goes to.
  const struct {
    short editing;
    const char* title;
  } news[] = {{0, "Brackwen - E1M1"}, {1, "Brackwen - OTHER.WAD - E1M1"}};
  for (const auto& c : news) {
    editing_pwad = c.editing;
    made_changes = 0;
    host_script_clear();
    type("n");
    host_script_idle();
    EXPECT_EQ(run_loop(), -2);
    EXPECT_MAP_CONSISTENT();
    EXPECT_EQ(host_title(), c.title);
  }
  title_hook = nullptr;
  map_loaded = 1;
  editing_pwad = 0;
  reset_editor_state();
}

}  // namespace
