// The table of keys feeds the menus, the command summary and the README:
// every key of the main loop's command table is in the summary with the key
// its menu item shows, the README's list is the table's, and the summary
// fits the screen.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/keylist.h"
#include "app/loop_setup.h"
#include "display/menus.h"
#include "display/windows.h"
#include "platform/codes.h"
#include "support/support.h"

namespace {

std::string both_pages() { return help_page(0) + help_page(1); }

// The summary's line for a row, as "KEY: what" (the key as shown).
std::string summary_entry(const key_row& r) {
  return std::string(r.keys != nullptr ? r.keys : r.key) + ": " + r.what;
}

// The row that a row shown with the one before it is listed under.
const key_row& shown_row(const key_row* r) {
  while (r->what == nullptr) r--;
  return *r;
}

TEST_F(LoopTest, EveryCommandKeyIsInTheSummaryWithTheKeyItsMenuItemShows) {
  init_commands();
  std::string help = both_pages();
  int keyed_items = 0;
  for (int m = 0; z_menu[m].title != nullptr; m++)
    for (const menu_item* it = z_menu[m].items; it->text != nullptr; it++) {
      short code = (short)(it->command & 0xFFFF);
      const key_row* r = command_key_row(code);
      // An item of a key gives the key's code; only commands without a
      // key have codes of their own (2000 and up).
      if (code < CMD_LOAD_TEMPLATE) {
        ASSERT_NE(r, nullptr) << it->text << " has no row in the key table";
      }
      if (r == nullptr) continue;
      keyed_items++;
      EXPECT_STREQ(command_key(code, -1), r->key) << it->text;
      EXPECT_NE(help.find(summary_entry(shown_row(r))), std::string::npos)
          << it->text << ": " << summary_entry(shown_row(r));
    }
  EXPECT_GT(keyed_items, 30);
  // And every key the loop's table dispatches.
  for (int code = 1; code < CMD_LOAD_TEMPLATE; code++) {
    if (get_command((short)code) == nullptr && !command_unconnected((short)code) &&
        !command_built((short)code))
      continue;
    if (code == CMD_REDRAW || code == CMD_DEMO_CANCEL) continue;
    const key_row* r = command_key_row((short)code);
    ASSERT_NE(r, nullptr) << "code " << code << " has no row in the key table";
    EXPECT_NE(help.find(summary_entry(shown_row(r))), std::string::npos) << code;
  }
}

TEST(KeyList, AModeThatTakesAKeyHidesItsShortcut) {
  const struct {
    short code, mode;
    const char* shown;
  } cases[] = {
      {'b', MODE_THINGS, "B"},
      {'b', MODE_SECTORS, nullptr},
      {'b', MODE_SECTOR_PAINT, nullptr},
      {'f', MODE_THINGS, "F"},
      {'f', MODE_LINES, nullptr},
      {'f', MODE_SIDEDEFS, nullptr},
      {'f', MODE_SECTORS, "F"},
      {KEY_ALT_G, MODE_LINES, nullptr},
      {KEY_ALT_G, MODE_VERTEXES, "Alt-G"},
      {'d', MODE_SECTORS, "D"},
      {KEY_ALT_1 + 4, -1, "Alt-5"},
      {'#', MODE_LINES, "#"},
      {KEY_CTRL_Z, MODE_SECTORS, "Ctrl-Z"},
      {KEY_ESCAPE, MODE_THINGS, "Esc"},
      {CMD_FIX_LINES, -1, nullptr},
  };
  for (const auto& c : cases) {
    const char* got = command_key(c.code, c.mode);
    EXPECT_STREQ(got, c.shown) << c.code << " in mode " << c.mode;
  }
}

TEST(KeyList, TheSummaryFitsTheScreenInItsOwnWords) {
  for (int page = 0; page < 2; page++) {
    std::string text = help_page(page);
    std::istringstream in(text);
    std::string line;
    int lines = 0;
    size_t widest = 0;
    while (std::getline(in, line)) {
      lines++;
      widest = std::max(widest, line.size());
    }
    // 640x400 holds 38 window lines of 77 characters.
    EXPECT_LE(lines, 38) << page;
    EXPECT_LE(widest, 77u) << page;
    for (const char* damaged : {"wordo", "wordensity", "future expansion"})
      EXPECT_EQ(text.find(damaged), std::string::npos) << damaged;
    EXPECT_EQ(text.back(), '\n');
  }
  // The keys whose words were once swapped or missing.
  std::string help = both_pages();
  for (const char* entry :
       {"  F: Flip line and sidedefs\n", "Alt-F: Flip line\n", "F5: Select rectangle mode",
        "F6: Select sidedef edit mode", "F9: Play the map in a Doom engine", "Ctrl-Z: Undo",
        "Ctrl-Y: Redo", "Alt-G: Cycle grid intensity", "D: Convert sector into a door",
        "B: Blend/Copy sectors"})
    EXPECT_NE(help.find(entry), std::string::npos) << entry;
}

TEST(KeyList, TheReadmesKeyListIsTheTables) {
  std::string readme = read_file(std::string(BRACKWEN_SOURCE_DIR) + "/README.md");
  const std::string begin = "<!-- key list -->\n", end = "<!-- end of key list -->";
  size_t a = readme.find(begin), b = readme.find(end);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  std::string listed = readme.substr(a + begin.size(), b - a - begin.size());
  EXPECT_EQ(listed, readme_key_list())
      << "README.md's key list differs from the table; the list as the table gives it:\n"
      << readme_key_list();
}

// The screen when the scripted input ran out (kept as a TGA file in
// $KEYS_SHOT_DIR when that is set, to look at).
std::vector<uint8_t> shot;
std::string shot_name;
framed_button shot_button;  // the window's first framed button then
// What was open is then closed with Escape, and the run ends at the next
// end of the input.
bool shot_taken = false;
void keep_the_screen() {
  if (shot_taken) throw_input_ended();
  shot_taken = true;
  shot.assign(gr_pixels, gr_pixels + (size_t)gr_width * gr_height);
  shot_button = bigb.count > 0 ? bigb.button[0] : framed_button{};
  if (const char* dir = getenv("KEYS_SHOT_DIR"))
    host_save_screenshot((std::string(dir) + "/" + shot_name + ".tga").c_str(), 640, 480);
  host_script_key(KEY_ESCAPE);
}
int count(int c, int l, int t, int r, int b) {
  int n = 0;
  for (int y = t; y <= b; y++)
    for (int x = l; x <= r; x++) n += shot[(size_t)y * 640 + x] == c;
  return n;
}

// The summary's two pages and the menus as drawn: the Edit menu holds Undo
// and Redo with their keys, the Miscellaneous menu the staircase's.
TEST_F(LoopTest, TheSummaryPagesAndTheMenusOnTheScreen) {
  auto screen_of = [&](std::initializer_list<int> codes, const char* name) {
    reset();
    shot_name = name;
    shot_taken = false;
    input_ended_hook = keep_the_screen;
    keys(codes);
    host_script_idle();
    EXPECT_EQ(run_loop(), -2);
    input_ended_hook = throw_input_ended;
  };
  screen_of({'?'}, "summary1");
  int text1 = count(255, 0, 42, 639, 465);
  ASSERT_GT(shot_button.x2, 0);
  short more_x = (short)((shot_button.x1 + shot_button.x2) / 2), more_y = shot_button.y;
  reset();
  shot_name = "summary2";
  shot_taken = false;
  input_ended_hook = keep_the_screen;
  keys({'?'});
  click(more_x, more_y);
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  input_ended_hook = throw_input_ended;
  int text2 = count(255, 0, 42, 639, 465);
  // White text fills far more of page one than of the shorter page two.
  EXPECT_GT(text1, 2 * text2);
  EXPECT_GT(text2, 500);

  // The Edit menu: Undo and Redo first, each with its key.
  screen_of({KEY_ALT_E}, "edit_menu");
  for (int row = 0; row < 2; row++)
    EXPECT_GT(count(252, menu_x + 1, 18 + 13 * row - 2, menu_x2 - 1, 18 + 13 * row + 9), 5) << row;
  // The Miscellaneous menu: the staircase is its sixth item, after two
  // separators; its key shows in its row's shortcut colour (252).  (Sector
  // mode, where the row shows none, is not connected in these tests.)
  const int row_y = 18 + 5 * 13 + 2 * 9;
  screen_of({KEY_ALT_I}, "misc_menu");
  EXPECT_GT(count(252, menu_x + 1, row_y - 2, menu_x2 - 1, row_y + 9), 5);
  screen_of({KEY_ALT_F}, "file_menu");
}

}  // namespace
