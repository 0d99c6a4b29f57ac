// Thing edit mode and its dialogs, driven through the main loop with
// scripted input on a small room, and the rules they rest on.
#include <algorithm>

#include "app/loop_setup.h"
#include "edit/rooms_fixture.h"
#include "edit/thingdlg.h"
#include "edit/things.h"
#include "support/consistency.h"

namespace {

// The room of LoopTest at one pixel per map unit, no snapping, things
// shown as pictures: map (x, y) is at screen (319 + x, 239 - y).
struct ThingTest : LoopTest {
  void SetUp() override {
    LoopTest::SetUp();
    // The program's own thing list.
    std::string saved_dir = path;
    path = data_dir();
    testing::internal::CaptureStdout();
    load_item_list();
    testing::internal::GetCapturedStdout();
    path = saved_dir;
    unmark_all();
    center_map();  // max_vertex of the room
    scale = 1;
    roundoff = 0;
    xoffset = yoffset = 0;
    edit_mode = MODE_THINGS;
    default_type = 2007;
    default_angle = 0;
    default_flags = 7;
    flags_mask = 7;
    flags_mask2 = 0;
    draw_map();
  }
  void TearDown() override {
    unmark_all();
    set_mode_handler(MODE_THING_DRAG, nullptr);
    LoopTest::TearDown();
  }
  // The loop, then the map consistency check.
  static int run_checked() {
    int r = run_loop();
    EXPECT_MAP_CONSISTENT();
    return r;
  }
  static int count_in(int c, int l, int t, int r, int b) {
    int n = 0;
    for (int y = std::max(t, 0); y <= std::min(b, 479); y++)
      for (int x = std::max(l, 0); x <= std::min(r, 639); x++) n += px(x, y) == c;
    return n;
  }
  static int sx(int x) { return 319 + x; }
  static int sy(int y) { return 239 - y; }
  // Where the drawn picture's pixels of the thing at map (x, y) are.
  void drag(int x1, int y1, int x2, int y2) {
    move_to(x1, y1);
    host_script_buttons(MB_LEFT);
    move_to(x2, y2);
    host_script_buttons(0);
  }
};

void expect_thing(short n, short x, short y, short angle, short type, short flags) {
  ASSERT_LT(n, map.num_things());
  const thing_rec& t = map.things[n];
  EXPECT_EQ(t.x, x) << "thing " << n;
  EXPECT_EQ(t.y, y) << "thing " << n;
  EXPECT_EQ(t.angle, angle) << "thing " << n;
  EXPECT_EQ(t.type, type) << "thing " << n;
  EXPECT_EQ(t.flags, flags) << "thing " << n;
}

// ---- words and figures of the panel ---------------------------------------------------

TEST(ThingWords, DirectionOfAnyAngle) {
  const struct {
    short angle;
    const char* word;
  } cases[] = {{0, "East"},    {22, "East"},       {23, "Northeast"},  {90, "North"},
               {180, "West"},  {270, "South"},     {337, "Southeast"}, {338, "East"},
               {359, "East"},  {360, "East"},      {405, "Northeast"}, {-45, "Southeast"},
               {-90, "South"}, {-23, "Southeast"}, {-22, "East"},      {-32768, "East"},
               {32767, "East"}};
  for (const auto& c : cases) EXPECT_STREQ(direction_word(c.angle), c.word) << c.angle;
}

TEST(ThingWords, DifficultyDigits) {
  const struct {
    short flags;
    const char* text;
  } cases[] = {{0, ".. . .."},          {1, "12 . .."},          {2, ".. 3 .."},
               {4, ".. . 45"},          {7, "12 3 45"},          {8, ".. . .."},
               {16, ".. . .. (Multi)"}, {23, "12 3 45 (Multi)"}, {-1, "12 3 45 (Multi)"}};
  for (const auto& c : cases) {
    char out[24];
    difficulty_text(c.flags, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.flags;
  }
}

// ---- the records ------------------------------------------------------------------------

TEST_F(ThingTest, DeletingKeepsTheOrderOfTheOthers) {
  for (short i = 0; i < 5; i++) fixture_thing((short)(10 * i), 0, (short)(3001 + i), 0, 7);
  del_thing(2);
  EXPECT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_things(), 4);
  const short types[4] = {3001, 3002, 3004, 3005};
  for (short i = 0; i < 4; i++) EXPECT_EQ(map.things[i].type, types[i]);
  EXPECT_EQ(made_changes, 1);
  del_thing(4);  // none such
  del_thing(-1);
  EXPECT_EQ(map.num_things(), 4);
}

TEST_F(ThingTest, ThingsGoOnPastSixteenBits) {
  // The numbers go on past 32,767 and 65,535: the map holds any count.
  for (int i = 0; i < 65537; i++)
    ASSERT_EQ(add_thing((short)(i % 1000), (short)(i / 1000)), i) << i;
  EXPECT_EQ(map.num_things(), 65537);
  EXPECT_EQ(map.things[65536].x, 536);
  EXPECT_EQ(map.things[65536].y, 65);
  del_thing(40000);
  EXPECT_EQ(map.num_things(), 65536);
  EXPECT_EQ(map.things[40000].x, 1);
  EXPECT_MAP_CONSISTENT();
}

// ---- pointing --------------------------------------------------------------------------

TEST_F(ThingTest, PointingTakesTheNearestOfFifteenAndTheFirstOfEquals) {
  fixture_thing(0, 0, 2007, 0, 7);
  fixture_thing(20, 0, 2007, 0, 7);
  draw_map();
  ASSERT_EQ(lthing_count, 2);
  EXPECT_EQ(thing_at((short)sx(10), (short)sy(0)), 0);  // 10 from both: the first
  EXPECT_EQ(thing_at((short)sx(11), (short)sy(0)), 1);
  EXPECT_EQ(thing_at((short)sx(-7), (short)sy(7)), 0);   // 14
  EXPECT_EQ(thing_at((short)sx(-8), (short)sy(7)), -1);  // 15 is too far
  EXPECT_EQ(thing_at((short)sx(35), (short)sy(0)), -1);
  EXPECT_EQ(thing_at((short)sx(34), (short)sy(0)), 1);
}

// ---- the mode, through the main loop ----------------------------------------------------

TEST_F(ThingTest, InsertAddsTheDefaultThingAtTheCrossHair) {
  roundoff = 2;  // the cross-hair snaps to 16 units
  default_type = 3001;
  default_angle = 90;
  default_flags = 12;
  move_to(sx(21), sy(-25));
  keys({KEY_INSERT});
  host_script_idle();
  EXPECT_EQ(run_checked(), -2);
  ASSERT_EQ(map.num_things(), 1);
  expect_thing(0, 16, -32, 90, 3001, 12);
  EXPECT_EQ(made_changes, 1);
  EXPECT_EQ(edit_mode, MODE_THINGS);
}

TEST_F(ThingTest, TheAddButtonDragsTheThingUnderThePointer) {
  fixture_thing(0, 0, 3001, 0, 7);
  fixture_thing(40, 40, 3002, 0, 7);
  draw_map();
  // Even map units: at this zoom two pixels are two units.
  drag(sx(2), sy(2), sx(2 + 30), sy(2 - 50));
  EXPECT_EQ(run_checked(), -2);
  ASSERT_EQ(map.num_things(), 2);
  expect_thing(0, 30, -50, 0, 3001, 7);
  expect_thing(1, 40, 40, 0, 3002, 7);
  EXPECT_EQ(edit_mode, MODE_THINGS);
  // Redrawn where it went.
  EXPECT_EQ(thing_at((short)sx(30), (short)sy(-50)), 0);
}

TEST_F(ThingTest, TheAddButtonOnEmptyMapAddsAndDragsTheNewThing) {
  drag(sx(-60), sy(10), sx(-20), sy(30));
  EXPECT_EQ(run_checked(), -2);
  ASSERT_EQ(map.num_things(), 1);
  expect_thing(0, -20, 30, 0, 2007, 7);
}

TEST_F(ThingTest, DeleteRemovesTheHighlightedThingOnly) {
  for (short i = 0; i < 3; i++) fixture_thing((short)(40 * i), 0, (short)(3001 + i), 0, 7);
  draw_map();
  move_to(sx(40), sy(0));
  keys({KEY_DELETE});
  move_to(sx(-70), sy(60));
  keys({KEY_DELETE});  // nothing there
  EXPECT_EQ(run_checked(), -2);
  ASSERT_EQ(map.num_things(), 2);
  EXPECT_EQ(map.things[0].type, 3001);
  EXPECT_EQ(map.things[1].type, 3003);
}

TEST_F(ThingTest, EnterCopiesTheHighlightedThingIntoTheDefault) {
  fixture_thing(0, 0, 3004, 225, 0x1C);
  draw_map();
  move_to(sx(60), sy(60));
  keys({KEY_ENTER});  // nothing highlighted: no change
  move_to(sx(0), sy(0));
  keys({KEY_ENTER});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(default_type, 3004);
  EXPECT_EQ(default_angle, 225);
  EXPECT_EQ(default_flags, 0x1C);
  EXPECT_EQ(made_changes, 0);
}

TEST_F(ThingTest, ThePanelShowsThePointedThingOrTheDefault) {
  fixture_thing(0, 0, 3004, 90, 0x1C);
  draw_map();
  move_to(sx(0), sy(0));
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(cur_thing, 0);
  // The box at the bottom left, in its colour, with text of a real thing.
  ASSERT_NE(blue[BLUE_TOP], -1);
  int inside = 0, real = 0, name = 0;
  for (int y = blue[BLUE_TOP] + 3; y <= blue[BLUE_BOTTOM] - 3; y++)
    for (int x = blue[BLUE_LEFT] + 3; x <= blue[BLUE_RIGHT] - 3; x++) {
      inside += px(x, y) == 168;
      real += px(x, y) == 255;
      name += px(x, y) == 254;
    }
  EXPECT_GT(inside, 1000);
  EXPECT_GT(real, 100);
  EXPECT_GT(name, 20);
  // Away from it: the default thing, in its colours.
  host_script_clear();
  move_to(sx(100), sy(-100));
  host_script_idle();
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(cur_thing, -1);
  int defaults = 0;
  for (int y = blue[BLUE_TOP] + 3; y <= blue[BLUE_BOTTOM] - 3; y++)
    for (int x = blue[BLUE_LEFT] + 3; x <= blue[BLUE_RIGHT] - 3; x++) defaults += px(x, y) == 48;
  EXPECT_GT(defaults, 100);
}

TEST_F(ThingTest, TheWheelGoesBackToTheLoopAndZooms) {
  fixture_thing(0, 0, 3001, 0, 7);
  draw_map();
  move_to(sx(0), sy(0));
  host_script_wheel(-1);  // towards the user: out
  host_script_idle();
  EXPECT_EQ(run_checked(), -2);
  EXPECT_EQ(scale, 2);
  EXPECT_EQ(edit_mode, MODE_THINGS);
  EXPECT_EQ(map.num_things(), 1);
}

// ---- the dialog ----------------------------------------------------------------------------

// The dialog's buttons, learnt from one opening of it that is cancelled.
struct dialog_layout {
  circle_button_list circles;
  framed_button_list framed;
  window_rec w;
};

TEST_F(ThingTest, TheDialogOnTheDefaultThingLeavesTheMapUnchanged) {
  keys({' ', KEY_ENTER});  // nothing under the pointer: the default thing
  EXPECT_EQ(run_loop(), -2);
  // The defaults for new things are no change to the map.
  EXPECT_EQ(made_changes, 0);
  EXPECT_EQ(map.num_things(), 0);
  EXPECT_EQ(default_type, 2007);
}

TEST_F(ThingTest, TheDialogChangesAngleFlagsAndType) {
  fixture_thing(0, 0, 3001, 0, 0x107);  // a bit outside the dialog's five
  draw_map();
  move_to(sx(0), sy(0));
  keys({' ', KEY_ESCAPE});
  EXPECT_EQ(run_checked(), -2);
  ASSERT_EQ(b.count, 15);
  dialog_layout l{b, bigb, win};
  EXPECT_EQ(map.things[0].type, 3001);  // cancelled

  auto at = [&](int j) {
    return std::pair<int, int>(l.circles.button[j].x, l.circles.button[j].y);
  };
  host_script_clear();
  move_to(sx(0), sy(0));
  keys({' '});
  host_script_idle();
  auto press = [&](std::pair<int, int> p) {
    move_to(p.first, p.second);
    host_script_buttons(MB_LEFT);
    host_script_buttons(0);
  };
  press(at(7));   // 315 degrees
  press(at(10));  // skill levels 1 & 2 off
  press(at(14));  // deaf on
  press(at(0));   // the type, typed
  keys({'3', '0', '0', '4', KEY_ENTER});
  press({l.w.ok_x + 10, l.w.bottom + 3});
  EXPECT_EQ(run_checked(), -2);
  expect_thing(0, 0, 0, 315, 3004, 0x10E);
}

TEST_F(ThingTest, OtherAngleIsReadAndAnOddAngleChecksOther) {
  fixture_thing(0, 0, 3001, 100, 7);
  draw_map();
  move_to(sx(0), sy(0));
  keys({' ', KEY_ESCAPE});
  EXPECT_EQ(run_checked(), -2);
  EXPECT_TRUE(b.button[9].on);
  for (int j = 1; j <= 8; j++) EXPECT_FALSE(b.button[j].on) << j;
  int ox = b.button[9].x, oy = b.button[9].y;
  host_script_clear();
  move_to(sx(0), sy(0));
  keys({' '});
  host_script_idle();
  move_to(ox, oy);
  host_script_buttons(MB_LEFT);
  host_script_buttons(0);
  keys({'4', '0', '0', KEY_ENTER});  // past 359: the 0 is refused
  keys({KEY_ENTER});                 // OK
  EXPECT_EQ(run_checked(), -2);
  EXPECT_EQ(map.things[0].angle, 40);
}

TEST(ThingChange, OnlyTheFieldsSetChange) {
  fixture_clear_map();
  fixture_thing(0, 0, 3001, 90, 0x107);
  fixture_thing(0, 0, 3002, 180, 0x18);
  thing_change deaf{};
  deaf.type = 9999;
  deaf.angle = 45;
  deaf.flags = 0x08;
  deaf.flag_set[4] = true;  // Deaf only
  for (short n = 0; n < 2; n++) apply_thing_change(n, deaf);
  expect_thing(0, 0, 0, 90, 3001, 0x10F);
  expect_thing(1, 0, 0, 180, 3002, 0x18);
  thing_change all{};
  all.type = 3003;
  all.angle = 270;
  all.flags = 0x11;
  all.type_set = all.angle_set = true;
  std::fill(std::begin(all.flag_set), std::end(all.flag_set), true);
  apply_thing_change(0, all);
  expect_thing(0, 0, 0, 270, 3003, 0x111);
  fixture_clear_map();
}

// ---- marked things ------------------------------------------------------------------------

TEST_F(ThingTest, DeleteTakesExactlyTheMarkedThingsWhateverTheOrderOfMarking) {
  for (short i = 0; i < 6; i++) fixture_thing((short)(30 * i), 0, (short)(3001 + i), 0, 7);
  for (int n : {4, 1, 5}) mark_thing(n);
  draw_map();
  move_to(sx(-60), sy(60));  // nothing under the pointer
  keys({KEY_DELETE});
  host_script_idle();
  EXPECT_EQ(run_checked(), -2);
  ASSERT_EQ(map.num_things(), 3);
  const short kept[3] = {3001, 3003, 3004};
  for (short i = 0; i < 3; i++) EXPECT_EQ(map.things[i].type, kept[i]);
  EXPECT_EQ(marked, 0);
  EXPECT_EQ(marked_count(mthings), 0);
}

TEST_F(ThingTest, WithThingsMarkedAddDragsTheGroupAndAddsNothing) {
  fixture_thing(0, 0, 3001, 0, 7);
  fixture_thing(40, 0, 3002, 0, 7);
  fixture_thing(80, 0, 3003, 0, 7);
  mark_thing(0);
  mark_thing(2);
  draw_map();
  drag(sx(-60), sy(60), sx(-60 + 20), sy(60 + 30));  // from empty map
  EXPECT_EQ(run_checked(), -2);
  ASSERT_EQ(map.num_things(), 3);
  expect_thing(0, 20, 30, 0, 3001, 7);
  expect_thing(1, 40, 0, 0, 3002, 7);
  expect_thing(2, 100, 30, 0, 3003, 7);
  EXPECT_EQ(marked_count(mthings), 2);
}

TEST_F(ThingTest, TheMarkFunctionTogglesThePointedThing) {
  fixture_thing(0, 0, 3001, 0, 7);
  fixture_thing(40, 0, 3002, 0, 7);
  draw_map();
  move_to(sx(40), sy(0));
  keys({'m'});
  host_script_idle();
  EXPECT_EQ(run_checked(), -2);
  EXPECT_EQ(entries(mthings), numbers{1});
  host_script_clear();
  move_to(sx(40), sy(0));
  keys({'m'});
  host_script_idle();
  EXPECT_EQ(run_checked(), -2);
  EXPECT_EQ(marked_count(mthings), 0);
}

TEST_F(ThingTest, DeletingAThingRenumbersTheMarks) {
  for (short i = 0; i < 4; i++) fixture_thing((short)(40 * i), 0, (short)(3001 + i), 0, 7);
  mark_thing(3);
  mark_thing(0);
  del_thing(1);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(sorted(mthings), (numbers{0, 2}));
  unmark_all();
}

TEST_F(ThingTest, TheDialogOnMarkedThingsChangesOnlyTheFieldsSetChanged) {
  fixture_thing(0, 0, 3001, 90, 0x0F);
  fixture_thing(40, 0, 3002, 180, 0x1C);
  fixture_thing(80, 0, 3003, 270, 0x0F);
  mark_thing(0);
  mark_thing(1);
  draw_map();
  keys({' ', KEY_ESCAPE});
  EXPECT_EQ(run_loop(), -2);
  ASSERT_EQ(b.count, 15);
  circle_button deaf = b.button[14];
  for (int j = 0; j < 15; j++) EXPECT_EQ(b.button[j].status, 0) << j;  // back to 0 after
  // The dialog shows the marked things' values whatever is under the
  // pointer: both are Deaf, and a click on Deaf clears it on each marked
  // thing and nothing else.
  host_script_clear();
  move_to(sx(-60), sy(60));  // no thing under the pointer
  keys({' '});
  host_script_idle();
  move_to(deaf.x, deaf.y);
  host_script_buttons(MB_LEFT);
  host_script_buttons(0);
  keys({KEY_ENTER});
  EXPECT_EQ(run_checked(), -2);
  expect_thing(0, 0, 0, 90, 3001, 0x07);
  expect_thing(1, 40, 0, 180, 3002, 0x14);
  expect_thing(2, 80, 0, 270, 3003, 0x0F);
  EXPECT_EQ(multi_edit, 0);
  unmark_all();
}

// ---- the picklist ---------------------------------------------------------------------------

TEST_F(ThingTest, ThePicklistOpensOnTheTypeAndWrapsFromTheEnd) {
  ASSERT_GT(thing_max, 40);
  short second = thing_types[1];
  // Escape: the type given comes back; the first page wraps round from the
  // end of the list so that the type stands in the middle.
  keys({KEY_ESCAPE});
  EXPECT_EQ(picklist(second), second);
  // Enter on the entry under the pointer, which the list put on the type.
  host_script_clear();
  host_script_idle();
  keys({KEY_ENTER});
  EXPECT_EQ(picklist(second), second);
  // Page Down, then Enter with the pointer still there: the same place one
  // page on.
  host_script_clear();
  host_script_idle();
  keys({KEY_PGDN, KEY_ENTER});
  short rows = (short)((maxy / 20) * 2 - 3), n = (short)((rows - 7) / 2);
  EXPECT_EQ(picklist(second), thing_types[(1 + n) % thing_max]);
  // Home, then the entry on the pointer's row: the middle of the first page.
  host_script_clear();
  host_script_idle();
  keys({KEY_HOME, KEY_ENTER});
  EXPECT_EQ(picklist(second), thing_types[n / 2]);
  // Page Up from the first page wraps to the end of the list.
  host_script_clear();
  host_script_idle();
  keys({KEY_HOME, KEY_PGUP, KEY_ENTER});
  EXPECT_EQ(picklist(second), thing_types[((n / 2 - n) % thing_max + thing_max) % thing_max]);
  // A notch of the wheel turns the page as Page Down and Page Up do.
  for (int notch : {-1, 1}) {
    host_script_clear();
    host_script_idle();
    host_script_idle();
    host_script_wheel(notch);
    keys({KEY_ENTER});
    short expected = notch < 0 ? thing_types[(1 + n) % thing_max]
                               : thing_types[((1 - n) % thing_max + thing_max) % thing_max];
    EXPECT_EQ(picklist(second), expected) << "wheel " << notch;
  }
}

// ---- the display filter and the rating ---------------------------------------------------------

TEST(ThingFilter, TheTwoColumns) {
  const struct {
    short mask, mask2, flags;
    bool shown;
  } cases[] = {
      {7, 0, 0, false},   {7, 0, 1, true},    {7, 0, 4, true},  {7, 0, 16, false},
      {7, 0, 17, true},   {7, 16, 17, false}, {7, 16, 1, true}, {23, 16, 17, true},
      {23, 16, 1, false}, {1, 0, 6, false},   {7, 2, 3, true},  {7, 2, 1, false},
      {6, 6, 6, true},    {6, 6, 4, false},
  };
  short saved1 = flags_mask, saved2 = flags_mask2;
  for (const auto& c : cases) {
    flags_mask = c.mask;
    flags_mask2 = c.mask2;
    EXPECT_EQ(thing_shown(c.flags), c.shown) << c.mask << " " << c.mask2 << " " << c.flags;
  }
  flags_mask = saved1;
  flags_mask2 = saved2;
}

TEST_F(ThingTest, TheFilterWindowSetsBothMasks) {
  fixture_thing(0, 0, 3001, 0, 16 | 1);
  fixture_thing(40, 0, 3001, 0, 1);
  keys({'f', KEY_ESCAPE});
  EXPECT_EQ(run_loop(), -2);
  ASSERT_EQ(b.count, 8);
  circle_button_list c = b;
  window_rec w = win;
  // Skill 3 off (first column), deathmatch forbidden (second column), OK.
  host_script_clear();
  keys({'f'});
  host_script_idle();
  for (int j : {2, 7}) {
    move_to(c.button[j].x, c.button[j].y);
    host_script_buttons(MB_LEFT);
    host_script_buttons(0);
  }
  move_to(w.ok_x + 10, w.bottom + 3);
  host_script_buttons(MB_LEFT);
  host_script_buttons(0);
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(flags_mask, 5);
  EXPECT_EQ(flags_mask2, 16);
  draw_map();
  ASSERT_EQ(lthing_count, 1);
  EXPECT_EQ(lthing_num[0], 1);
  // Cancel keeps them.
  host_script_clear();
  keys({'f'});
  host_script_idle();
  move_to(c.button[0].x, c.button[0].y);
  host_script_buttons(MB_LEFT);
  host_script_buttons(0);
  keys({KEY_ESCAPE});
  EXPECT_EQ(run_loop(), -2);
  EXPECT_EQ(flags_mask, 5);
  EXPECT_EQ(flags_mask2, 16);
}

TEST_F(ThingTest, DifficultySumsLeaveOutMultiplayerAndUnknownThings) {
  short zombie = thing_index(3004), imp = thing_index(3001);
  ASSERT_LT(zombie, thing_max);
  ASSERT_LT(imp, thing_max);
  int z = thing_dvalue[zombie], i = thing_dvalue[imp];
  fixture_thing(0, 0, 3004, 0, 7);
  fixture_thing(0, 0, 3001, 0, 4 | 2);
  fixture_thing(0, 0, 3001, 0, 16 | 7);  // multiplayer only
  fixture_thing(0, 0, 12345, 0, 7);      // not in the list
  fixture_thing(0, 0, 3004, 0, 1 | 8);
  int32_t sums[3];
  difficulty_sums(sums);
  EXPECT_EQ(sums[0], 2 * z);
  EXPECT_EQ(sums[1], z + i);
  EXPECT_EQ(sums[2], z + i);
}

// ---- screens ----------------------------------------------------------------------------------

// Freedoom 2's MAP01 as the program shows it at start-up, in the program's
// own colours; each screen is written to the build tree (things_NAME.tga)
// when the scripted input runs out, to be looked at.
struct ThingScreens : ThingTest {
  static std::string shot_name;
  void SetUp() override {
    ThingTest::SetUp();
    std::string palette = read_file(data_dir() + "palette.bkw");
    ASSERT_EQ(palette.size(), 768u);
    for (int i = 0; i < 256; i++)
      gr_set_palette(i, 4 * (uint8_t)palette[3 * i], 4 * (uint8_t)palette[3 * i + 1],
                     4 * (uint8_t)palette[3 * i + 2]);
    if (fixture_freedoom2().empty()) GTEST_SKIP() << "no Freedoom";
    ASSERT_TRUE(fixture_load_wad_map(fixture_freedoom2(), "MAP01"));
    scale = 4;
    roundoff = 2;
    draw_map();
    input_ended_hook = [] {
      host_save_screenshot((data_dir() + "things_" + shot_name + ".tga").c_str(), 640, 480);
      throw_input_ended();
    };
  }
  // A shown thing with no other within 20 pixels, on the open map area.
  static std::pair<int, int> lone_thing() {
    for (short i = 0; i < lthing_count; i++) {
      int x = lthingx[i], y = lthingy[i];
      if (x < 60 || x > 400 || y < 80 || y > 360) continue;
      bool alone = true;
      for (short k = 0; k < lthing_count; k++)
        if (k != i && std::abs(lthingx[k] - x) + std::abs(lthingy[k] - y) < 20) alone = false;
      if (alone) return {x, y};
    }
    return {-1, -1};
  }
  // Each run starts again in the main loop, on a fresh picture.
  int shot(const std::string& name) {
    shot_name = name;
    draw_map();
    return run_loop();
  }
};
std::string ThingScreens::shot_name;

TEST_F(ThingScreens, PanelDialogPicklistFilterAndRating) {
  auto [tx, ty] = lone_thing();
  ASSERT_GE(tx, 0);
  // The panel of a thing under the pointer.
  move_to(tx, ty);
  host_script_idle();
  EXPECT_EQ(shot("panel"), -2);
  EXPECT_GE(cur_thing, 0);
  EXPECT_GT(count_in(168, blue[BLUE_LEFT], blue[BLUE_TOP], blue[BLUE_RIGHT], blue[BLUE_BOTTOM]),
            2000);
  // The dialog on it.
  host_script_clear();
  keys({' '});
  host_script_idle();
  EXPECT_EQ(shot("dialog"), -2);
  EXPECT_EQ(b.count, 15);
  EXPECT_GT(count_in(86, win.left - 5, win.top - 5, win.right + 5, win.bottom + 5), 300);
  // Its picklist.
  window_rec dialog = win;
  host_script_clear();
  keys({' '});
  host_script_idle();
  move_to((bigb.button[0].x1 + bigb.button[0].x2) / 2, bigb.button[0].y);
  host_script_buttons(MB_LEFT);
  host_script_buttons(0);
  host_script_idle();
  EXPECT_EQ(shot("picklist"), -2);
  EXPECT_NE(win.top, dialog.top);                                         // the list's own window
  EXPECT_GT(count_in(80, win.left, win.top, win.right, win.bottom), 20);  // the pointed entry
  // The display filter and the rating.
  host_script_clear();
  keys({'f'});
  host_script_idle();
  EXPECT_EQ(shot("filter"), -2);
  EXPECT_EQ(b.count, 8);
  host_script_clear();
  keys({KEY_ALT_I, 'r'});
  host_script_idle();
  EXPECT_EQ(shot("rating"), -2);
  EXPECT_GT(count_in(86, win.left - 5, win.top - 5, win.right + 5, win.bottom + 5), 200);
}

}  // namespace
