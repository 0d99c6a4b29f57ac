// The main loop driven by scripted input: quitting, the view keys and
// settings, mode switches, the command summary, menus and the tool bar.
#include <algorithm>

#include "app/loop_setup.h"

namespace {

// What the screen showed when the scripted input ran out, for a look at a
// menu the loop still had open.  Escape is then typed, which closes the
// menu, and the loop runs on to the next end of the input.
struct screen_at_end {
  static std::vector<uint8_t> pixels;
  static std::string help;  // the status line's text then ("" for the standard status)
  static void watch() {
    pixels.clear();
    input_ended_hook = look_then_escape;
  }
  static void look_then_escape() {
    if (!pixels.empty()) throw_input_ended();
    pixels.assign(gr_pixels, gr_pixels + (size_t)gr_width * gr_height);
    help = helpbar != nullptr ? helpbar : "";
    host_script_key(KEY_ESCAPE);
  }
  static int at(int x, int y) { return pixels.empty() ? -1 : pixels[(size_t)y * gr_width + x]; }
};
std::vector<uint8_t> screen_at_end::pixels;
std::string screen_at_end::help;

// Colours of a menu title: normal on the bar, or highlighted.
enum { TITLE_NORMAL = 254, TITLE_LIT = 47 };

TEST_F(LoopTest, EscapeWithoutChangesQuitsAtOnce) {
  keys({KEY_ESCAPE});
  EXPECT_EQ(run_loop(), 0);
}

TEST_F(LoopTest, EscapeWithChangesAsksAndCancelKeepsTheEditorRunning) {
  made_changes = 1;
  keys({KEY_ESCAPE, KEY_ESCAPE});  // quit, then cancel the question
  EXPECT_EQ(run_loop(), -2);
  host_script_clear();
  keys({KEY_ESCAPE, KEY_ENTER});  // quit, then confirm
  EXPECT_EQ(run_loop(), 0);
  made_changes = 0;
}

TEST_F(LoopTest, ViewKeysFollowTheirTables) {
  struct {
    std::vector<int> keys;
    short scale, roundoff, grid_size, knob, line, things;
  } cases[] = {
      {{'.', '.', '.', '.', '.', '.'}, 4, 6, 6, 32, 1, 1},
      {{',', ',', ','}, 4, 0, 1, 32, 1, 1},  // roundoff 0 keeps the grid size
      {{'+', '+', '+', '+', '+'}, 0, 2, 2, 32, 1, 1},
      {{'-', '-', '-', '-'}, 7, 2, 2, 32, 1, 2},
      {{'{', '{'}, 4, 2, 2, 16, 1, 1},
      {{'}', '}', '}', '}', '}', '}', '}', '}', '}', '}', '}', '}', '}', '}', '}', '}', '}'},
       4,
       2,
       2,
       271,
       1,
       1},
      {{'\\'}, 4, 2, 2, 32, 3, 1},
      {{'t'}, 4, 2, 2, 32, 1, 2},
      {{'t', 't'}, 4, 2, 2, 32, 1, -1},
      {{'t', 't', 't'}, 4, 2, 2, 32, 1, 1},  // 0 is skipped in things mode
  };
  for (const auto& c : cases) {
    reset();
    things_on = 1;
    for (int k : c.keys) host_script_key(k);
    EXPECT_EQ(run_loop(), -2);
    EXPECT_EQ(scale, c.scale);
    EXPECT_EQ(roundoff, c.roundoff);
    EXPECT_EQ(grid_size, c.grid_size);
    EXPECT_EQ(knob_scale, c.knob);
    EXPECT_EQ(line_size, c.line);
    EXPECT_EQ(things_on, c.things);
  }
}

TEST_F(LoopTest, ThingSizeCyclesThroughZeroOutsideThingsMode) {
  edit_mode = MODE_LINES;
  things_on = 1;
  keys({'t', 't', 't'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(things_on, 0);
}

TEST_F(LoopTest, GridKeysWithoutFollowingRoundoff) {
  grid_follow = 0;
  keys({'>', '>', '>', '>', '>', '<'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(grid_size, 5);
  EXPECT_EQ(roundoff, 2);
}

TEST_F(LoopTest, ArrowsScrollByFiftyZoomSteps) {
  xoffset = yoffset = 0;
  keys({KEY_UP, KEY_RIGHT, KEY_RIGHT, KEY_PGDN});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(xoffset, 3 * 50 * 16);
  EXPECT_EQ(yoffset, 0);
}

TEST_F(LoopTest, ColourSchemesAndPointSizes) {
  keys({KEY_ALT_F2});
  run_loop();
  EXPECT_EQ(color_scheme, 1);
  host_script_clear();
  keys({KEY_ALT_F1, '3'});
  run_loop();
  EXPECT_EQ(color_scheme, 0);
  EXPECT_EQ(points, 3);
  EXPECT_EQ(point_lock, 3);
  EXPECT_EQ(item_state(MENU_PREFERENCES, CMD_AUTO_POINT_SIZE), ITEM_NORMAL);
}

TEST_F(LoopTest, ModesWithoutEditingAreUnavailableAndTheNextKeyIsTheCommand) {
  keys({KEY_F2, '.'});  // then "." while "Mode unavailable" is shown
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(edit_mode, MODE_THINGS);
  EXPECT_EQ(roundoff, 3);
  EXPECT_EQ(things_on, 1);
}

// Every command with a key is connected by now; "Find trigger id", which
// has no key, is the one entry of the table still without an action (its
// menu item is grey).
TEST_F(LoopTest, EveryCommandKeyIsConnected) {
  init_commands();
  for (int k :
       std::vector<int>{'#', 'f', 'e', 'o', 'p', 'z', 'q', KEY_ALT_N, KEY_CTRL_Z, KEY_CTRL_Y})
    EXPECT_FALSE(command_unconnected((short)k)) << k;
  EXPECT_TRUE(command_unconnected(CMD_FIND_TRIGGER));
}

// A wheel notch zooms one step at the pointer, whatever "Zoom on mouse
// position" says: the map point under the pointer stays under it.
TEST_F(LoopTest, TheWheelZoomsAtThePointer) {
  const struct {
    short zoom_setting;
    int notches;
    short scale;
  } cases[] = {
      {0, 1, 3}, {1, 1, 3}, {0, -1, 5}, {1, -1, 5}, {0, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom_setting << " " << c.notches);
    reset();
    zoom_on_cursor = c.zoom_setting;
    xoffset = 100;
    yoffset = -40;
    const int px = 450, py = 150;
    move_to(px, py);
    host_script_wheel(c.notches);
    host_script_idle();
    const short was_scale = scale;
    const int mx = xoffset + (px - midx) * scalers[was_scale] / 2;
    const int my = yoffset - (py - midy) * scalers[was_scale] / 2;
    EXPECT_EQ(run_loop(), -2);
    ASSERT_EQ(mousex, px);
    ASSERT_EQ(mousey, py);
    EXPECT_EQ(scale, c.scale);
    EXPECT_EQ(xoffset + (px - midx) * scalers[scale] / 2, mx);
    EXPECT_EQ(yoffset - (py - midy) * scalers[scale] / 2, my);
  }
  // "+" keeps the centre without the setting: the point under the pointer
  // moves.
  reset();
  xoffset = 100;
  yoffset = -40;
  move_to(450, 150);
  keys({'+'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(scale, 3);
  EXPECT_EQ(xoffset, 100);
}

// The window title names the file and the map, and marks unsaved changes.
TEST_F(LoopTest, TheWindowTitleFollowsTheMapAndItsChanges) {
  title_hook = show_title;
  // A new map: no file is named.
  map_loaded = 0;
  editing_pwad = 0;
  episode = 1;
  mission = 4;
  keys({'.'});
  run_loop();
  EXPECT_EQ(host_title(), "Brackwen - E1M4");
  const struct {
    short editing;
    const char* pwad;
    short mission, changes;
    const char* title;
  } cases[] = {
      {1, "/maps/MINE.WAD", 3, 0, "Brackwen - MINE.WAD - E1M3"},
      {1, "/maps/MINE.WAD", 3, 1, "* Brackwen - MINE.WAD - E1M3"},
      {1, "house.wad", -7, 0, "Brackwen - house.wad - MAP07"},
      {0, "NEW.WAD", 2, 0, "Brackwen - doom.wad - E1M2"},
      {0, "NEW.WAD", -1, 1, "* Brackwen - doom2.wad - MAP01"},
  };
  for (const auto& c : cases) {
    reset();
    set_mem_string(&iwad, "/games/doom.wad", "Doom IWAD path");
    set_mem_string(&iwad2, "/games/doom2.wad", "Doom 2 IWAD path");
    map_loaded = 1;
    editing_pwad = c.editing;
    set_mem_string(&pwad, c.pwad, "PWAD pathname");
    episode = 1;
    mission = c.mission;
    made_changes = c.changes;
    keys({'.'});
    run_loop();
    EXPECT_EQ(host_title(), c.title);
  }
  made_changes = 0;
  editing_pwad = 0;
  episode = mission = 1;
  set_mem_string(&pwad, "NEW.WAD", "PWAD pathname");
  if (iwad != nullptr) free_mem(&iwad, "Doom IWAD path");
  if (iwad2 != nullptr) free_mem(&iwad2, "Doom 2 IWAD path");
  title_hook = nullptr;
}

TEST_F(LoopTest, ModeKeysReachAHandlerThatExists) {
  set_mode_handler(MODE_VERTEXES, view_edit);
  keys({KEY_F2});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(edit_mode, MODE_VERTEXES);
  EXPECT_EQ(points, point_size);
  EXPECT_EQ(things_on, 0);
}

TEST_F(LoopTest, F10WithoutATestLevelOnlyOpensTheMenuBar) {
  // F10 is the menu bar's keyboard access: Right moves its highlight from
  // File to Edit, and Escape (typed once the input has run out) leaves it.
  menu_pos = MENU_FILE;
  keys({KEY_F10, KEY_RIGHT});
  screen_at_end::watch();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(screen_at_end::at(z_menu[MENU_FILE].x + 1, 1), TITLE_NORMAL);
  EXPECT_EQ(screen_at_end::at(z_menu[MENU_EDIT].x + 1, 1), TITLE_LIT);
  EXPECT_EQ(px(z_menu[MENU_EDIT].x + 1, 1), TITLE_NORMAL);  // left again
  EXPECT_EQ(edit_mode, MODE_THINGS);                        // no seg test view
}

TEST_F(LoopTest, CommandSummarySwitchesPagesAndCloses) {
  keys({'?'});
  // The first page's button, then the second page's, then a key.
  host_script_idle();
  run_loop();
  ASSERT_EQ(bigb.count, 1);
  short more_y = bigb.button[0].y;
  short more_x = (short)((bigb.button[0].x1 + bigb.button[0].x2) / 2);
  host_script_clear();
  reset();
  keys({'?'});
  click(more_x, more_y);
  host_script_idle();
  run_loop();
  ASSERT_EQ(bigb.count, 1);
  EXPECT_LT(bigb.button[0].y, more_y);  // "[ Back ]" is near the top
  EXPECT_EQ(grey, 80);
  host_script_clear();
  reset();
  keys({'?', 'x'});
  run_loop();
  EXPECT_EQ(grey, 128);
  EXPECT_EQ(cross_on, 1);  // the key closed the summary; "x" was not a command
}

TEST_F(LoopTest, EveryMenuOpensWithItsAltKeyAndHotLetters) {
  // Alt-P, "g" (Show grid): the check mark follows the setting.
  keys({KEY_ALT_P, 'g'});
  run_loop();
  EXPECT_EQ(gridon, 1);
  EXPECT_EQ(item_state(MENU_PREFERENCES, 'g'), ITEM_TICKED);
  host_script_clear();
  keys({KEY_ALT_P, 'g'});
  run_loop();
  EXPECT_EQ(gridon, 0);
  EXPECT_EQ(item_state(MENU_PREFERENCES, 'g'), ITEM_NORMAL);
  // "Show crosshare" from the menu works like "x".
  host_script_clear();
  keys({KEY_ALT_P, 'c'});
  run_loop();
  EXPECT_EQ(cross_on, 0);
  EXPECT_EQ(item_state(MENU_PREFERENCES, 'x'), ITEM_NORMAL);
  // Each menu opens from its Alt key, its first item highlighted, and
  // closes with Escape.
  const short alt_keys[8] = {KEY_ALT_F, KEY_ALT_E, KEY_ALT_V, KEY_ALT_P,
                             KEY_ALT_I, KEY_ALT_A, KEY_ALT_C, KEY_ALT_H};
  for (short m = 0; m < 8; m++) {
    reset();
    menu_pos = (short)((m + 1) % 8);
    keys({alt_keys[m]});
    screen_at_end::watch();
    EXPECT_EQ(run_loop(), -2) << m;
    EXPECT_EQ(menu_pos, m);
    EXPECT_EQ(screen_at_end::at(z_menu[m].x + 1, 1), TITLE_LIT) << m;
    EXPECT_EQ(screen_at_end::at(menu_x + 2, 17), TITLE_LIT) << m;     // the first item
    EXPECT_EQ(screen_at_end::at(menu_x + 2, menu_y2 - 1), 254) << m;  // the last one
    EXPECT_EQ(px(z_menu[m].x + 1, 1), TITLE_NORMAL) << m;             // closed again
  }
  input_ended_hook = throw_input_ended;
}

TEST_F(LoopTest, MenusOpenWithTheMouseAndChooseOnRelease) {
  // File is at x 0, the drop-down's first item at y 18; "Preferences" at 135.
  move_to(150, 5);
  host_script_buttons(MB_LEFT);
  move_to(160, 18 + 13 + 3);  // " Show grid" (second item) while held
  host_script_buttons(0);
  run_loop();
  EXPECT_EQ(gridon, 1);
}

TEST_F(LoopTest, EveryMenuOpensWithAClickOnItsTitle) {
  for (int m = 0; m < 8; m++) {
    reset();
    click(z_menu[m].x + 5, 5);
    keys({KEY_ESCAPE, '.'});  // closes the menu; the next key is a command again
    EXPECT_EQ(run_loop(), -2) << m;
    EXPECT_EQ(menu_pos, m);
    EXPECT_EQ(roundoff, 3) << m;
  }
  // The Help drop-down would pass the right edge: it opens at maxx - 192.
  EXPECT_EQ(menu_x, 639 - 192);
}

TEST_F(LoopTest, InformationBoxCornersAndFlip) {
  bluewin_pos = 0;
  blue_window(10, 3);
  EXPECT_EQ(blue[BLUE_LEFT], 0);
  EXPECT_EQ(blue[BLUE_RIGHT], 90);
  EXPECT_EQ(blue[BLUE_BOTTOM], 479 - 16 + 3);
  EXPECT_EQ(blue[BLUE_TOP], 479 - 16 - 30 - 3 - 3);
  EXPECT_EQ(px(10, 479 - 20), 168);
  screen_viewport();
  mousex = 20;
  mousey = 460;
  EXPECT_EQ(blue_check(), 1);
  EXPECT_EQ(bluewin_pos, 1);
  blue_window(10, 3);
  EXPECT_EQ(blue[BLUE_RIGHT], 639);
  EXPECT_EQ(blue[BLUE_TOP], 42);
  screen_viewport();
  bluewin_pos = 0;
}

TEST_F(LoopTest, GreyedItemsResistThePointerAndArrowsButNotTheirHotLetter) {
  // Miscellaneous: "Convert to lift" (greyed, last).  Up from the first item
  // wraps to the last item that is not greyed ("Convert to door").
  keys({KEY_ALT_I, KEY_UP, KEY_ENTER});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(edit_mode, MODE_SECTORS);  // the door tool's selection in Sector mode
  EXPECT_EQ(mode_override, 1);
  // The arrow chose "Convert to door": the door tool was asked for.
  host_script_clear();
  keys({KEY_ALT_I, 'i'});  // the greyed item's hot letter chooses it (no action)
  EXPECT_EQ(run_loop(), -2);
  // The pointer cannot highlight it: a release over it chooses nothing and
  // the menu stays open until Escape.
  host_script_clear();
  reset();
  int misc_x = z_menu[MENU_MISC].x;
  move_to(misc_x + 10, 5);
  host_script_buttons(MB_LEFT);
  move_to(misc_x + 30, 18 + 7 * 13 + 2 * 9 + 3);
  host_script_buttons(0);
  keys({KEY_ESCAPE, '.'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(roundoff, 3);
}

TEST_F(LoopTest, ToolBarAssignsTheClickedButton) {
  // The right button on the Add icon (x 319) gives it Add; the left button
  // takes the right button's old function.
  click(325, 25, MB_RIGHT);
  host_script_idle();
  run_loop();
  EXPECT_EQ(right_button, FN_ADD);
  EXPECT_EQ(left_button, FN_DELETE);
}

TEST_F(LoopTest, TheKnobIconShowsOnlyInLineMode) {
  edit_mode = MODE_LINES;
  alter_tools();
  EXPECT_EQ(toolbar_icons[12].x & 0x8000, 0);
  edit_mode = MODE_THINGS;
  alter_tools();
  EXPECT_NE(toolbar_icons[12].x & 0x8000, 0);
  // Clicking where it is hidden does nothing.
  click(290, 25);
  host_script_idle();
  run_loop();
  EXPECT_EQ(side_knobs, 0);
}

TEST_F(LoopTest, MenuSizesOnA640PixelScreen) {
  short xs[8] = {0, 45, 90, 135, 236, 353, 430, 596};
  for (int m = 0; m < 8; m++) EXPECT_EQ(z_menu[m].x, xs[m]);
  EXPECT_EQ(menu_xmin, 555);
  EXPECT_EQ(menu_xmax, 596);
  EXPECT_EQ(z_menu[MENU_FILE].width, 240);
  // Twelve items (Play map included) and three separators.
  EXPECT_EQ(z_menu[MENU_FILE].height, 1 + 12 * 13 + 3 * 9);
  EXPECT_EQ(z_menu[MENU_HELP].width, 192);
  // A click in the gap between the title groups opens nothing.
  click(575, 5);
  keys({'.'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(roundoff, 3);
}

TEST_F(LoopTest, NewMapClearsTheMap) {
  keys({'n'});
  run_loop();
  EXPECT_EQ(map.num_lines(), 0);
}

TEST_F(LoopTest, StatusLineShowsTheMapAndIsNotRedrawnForTheSameText) {
  mission = 1;
  episode = 1;
  set_helpbar("Hello");
  gr_pixels[(size_t)479 * 640 + 600] = 7;
  set_helpbar(helpbar);  // the same text: nothing drawn
  EXPECT_EQ(px(600, 479), 7);
  set_helpbar(nullptr);
  EXPECT_EQ(px(600, 479), 252);
}

// ---- the keyboard's way into the menus ------------------------------------------------

TEST_F(LoopTest, AfterF10TheCurrentTitleShowsWithItsTextAndTheKeysToUse) {
  menu_pos = MENU_FILE;
  keys({KEY_F10});
  screen_at_end::watch();
  EXPECT_EQ(run_loop(), -2);
  // "File" on the highlight: black letters and the red underlined "F".
  int left = z_menu[MENU_FILE].x, right = left + 8 * 4 + 11;
  int lit = 0, black = 0, hot = 0;
  for (int y = 0; y <= 13; y++)
    for (int x = left; x <= right; x++) {
      int c = screen_at_end::at(x, y);
      lit += c == TITLE_LIT;
      black += c == 0;
      hot += c == 96;
    }
  EXPECT_GT(lit, 300);
  EXPECT_GT(black, 10);
  EXPECT_GT(hot, 10);
  // The status line said which keys work (and is back to normal now).
  EXPECT_NE(screen_at_end::help.find("Enter or Down"), std::string::npos) << screen_at_end::help;
  EXPECT_EQ(helpbar, nullptr);
}

TEST_F(LoopTest, DownOpensTheCurrentMenuAsEnterDoes) {
  // F10, Down: File opens with "New map" highlighted; Enter chooses it.
  menu_pos = MENU_FILE;
  keys({KEY_F10, KEY_DOWN, KEY_ENTER});
  run_loop();
  EXPECT_EQ(map.num_lines(), 0);
  // Right first: Down opens Edit.
  reset();
  menu_pos = MENU_FILE;
  keys({KEY_F10, KEY_RIGHT, KEY_DOWN});
  screen_at_end::watch();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(menu_pos, MENU_EDIT);
  EXPECT_EQ(screen_at_end::at(z_menu[MENU_EDIT].x + 2, 30), 254);  // its drop-down
  input_ended_hook = throw_input_ended;
}

// ---- commands not built yet ------------------------------------------------------------

// The program's own view of what is built (the loop tests otherwise count
// every command as built).
struct BuiltLoopTest : LoopTest {
  void SetUp() override {
    LoopTest::SetUp();
    command_built_hook = command_built;
    init_commands();
    draw_map();
  }
  void TearDown() override {
    command_built_hook = nullptr;
    LoopTest::TearDown();
  }
  // Pixels of colour c in the rectangle.
  static int count(const std::vector<uint8_t>& shot, int c, int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y <= b; y++)
      for (int x = l; x <= r; x++) n += shot[(size_t)y * 640 + x] == c;
    return n;
  }
};

TEST_F(BuiltLoopTest, MenuItemsOfCommandsNotBuiltAreGreyAndDoNothing) {
  // Miscellaneous: "Find trigger id", its third item, is not built: it is
  // not highlighted, and its label is grey, not black.
  const int row_top = 16 + 2 * 13, row_bottom = 28 + 2 * 13;
  keys({KEY_ALT_I});
  screen_at_end::watch();
  EXPECT_EQ(run_loop(), -2);
  std::vector<uint8_t> shot = screen_at_end::pixels;
  int x1 = menu_x + 1, x2 = menu_x2 - 1;
  EXPECT_EQ(count(shot, TITLE_LIT, x1, row_top, x2, row_bottom), 0);
  EXPECT_GT(count(shot, 253, x1, row_top, x2, row_bottom), 20);
  EXPECT_EQ(count(shot, 0, x1, row_top, x2, row_bottom), 0);
  // Its hot letter and a click do nothing: the menu is still open when
  // Escape comes (a chosen item would have closed it, and Escape would
  // then have quit).
  reset();
  keys({KEY_ALT_I, 't', KEY_ESCAPE, '.'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(roundoff, 3);
  reset();
  int misc_x = z_menu[MENU_MISC].x;
  click(misc_x + 10, 5);
  click(misc_x + 30, row_top + 5);
  keys({KEY_ESCAPE, '.'});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(roundoff, 3);
  input_ended_hook = throw_input_ended;
  // File's "New map" is built: highlighted on opening.
  reset();
  keys({KEY_ALT_F});
  screen_at_end::watch();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(screen_at_end::at(menu_x + 2, 17), TITLE_LIT);
  input_ended_hook = throw_input_ended;
}

TEST_F(BuiltLoopTest, ToolBarButtonsOfModesNotBuiltAreGreyAndIgnoreClicks) {
  // F2's icon (x 27): every other pixel is the tool bar's colour.
  auto faded = [](int icon_x) {
    int bar = 0, all = 0;
    for (int dy = 0; dy < 20; dy++)
      for (int dx = (dy & 1); dx < 20; dx += 2) {
        all++;
        bar += px(icon_x + dx, 17 + dy) == 236;
      }
    return bar == all;
  };
  EXPECT_TRUE(faded(27));
  EXPECT_FALSE(faded(162));  // Alt-L, built
  // A click on it neither switches nor says "Mode unavailable" (so the
  // Escape typed at the end of the input quits).
  click(35, 25);
  host_script_idle();
  screen_at_end::watch();
  EXPECT_EQ(run_loop(), 0);
  EXPECT_EQ(edit_mode, MODE_THINGS);
  EXPECT_EQ(std::count(screen_at_end::pixels.begin(), screen_at_end::pixels.end(), 86),
            0);  // no window
  input_ended_hook = throw_input_ended;
}

// Built or not is one entry: connecting the action (or the mode's handler)
// brings the items and icons to life.
TEST_F(BuiltLoopTest, ConnectingACommandBringsItsItemsAndIconsToLife) {
  EXPECT_FALSE(command_built(CMD_FIND_TRIGGER));
  EXPECT_FALSE(command_built(KEY_F2));
  EXPECT_TRUE(command_built('d'));  // the door tool runs in Sector mode, which is built
  EXPECT_TRUE(command_built('z'));
  EXPECT_TRUE(command_built('x'));
  EXPECT_TRUE(command_built(KEY_ESCAPE));
  EXPECT_TRUE(command_built(CMD_TOOL_ZOOM_IN));
  set_command(CMD_FIND_TRIGGER, [](short) { return (short)ACTION_DONE; });
  set_mode_handler(MODE_VERTEXES, view_edit);
  set_mode_handler(MODE_SECTORS, view_edit);
  EXPECT_TRUE(command_built(CMD_FIND_TRIGGER));
  EXPECT_TRUE(command_built(KEY_F2));
  EXPECT_TRUE(command_built('d'));
  // Its letter chooses "Find trigger id" in Miscellaneous.
  host_script_key('t');
  EXPECT_EQ(menu_key_check(KEY_ALT_I), CMD_FIND_TRIGGER);
  draw_map();
  int bar = 0;
  for (int dy = 0; dy < 20; dy++)
    for (int dx = (dy & 1); dx < 20; dx += 2) bar += px(27 + dx, 17 + dy) == 236;
  EXPECT_LT(bar, 200);
  set_command(CMD_FIND_TRIGGER, nullptr);
}

}  // namespace
