// The pointer and the input poll: drawing and removing the pointer and the
// cross-hair, the scroll strips, panning, locks, ignored buttons, key
// equivalents, button assignment, and the time base and progress bar.
#include "display/input_setup.h"
#include "platform/codes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Mouse = InputTest;

static void pattern_screen(void) {
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) gr_pixels[y * 640 + x] = (uint8_t)((x * 7 + y * 3) % 97 + 1);
}

TEST_F(Mouse, InitialState) {
  EXPECT_EQ(mouse_maxx, 631);
  EXPECT_EQ(mouse_maxy, 465);
  EXPECT_EQ(mousex, 319);
  EXPECT_EQ(mousey, 239);
}

// Once the mouse is set up, a traced geometry step shows on the screen and
// waits for the user before the next one.
TEST_F(Mouse, TracedGeometryStepsShowAndWaitForTheUser) {
  // A point above two lines that meet below it: the search takes three
  // steps, each ending in a wait.
  short v = fixture_vertex(0, 0);
  fixture_line(v, fixture_vertex(-10, 5), -1, -1);
  fixture_line(fixture_vertex(10, 30), v, -1, -1);
  center_map();
  draw_map();
  short side;
  host_script_key('a');
  host_script_key('b');
  EXPECT_THROW(inside_poly(0, 50, &side, 2), input_ended);  // still waiting at the third
  host_script_clear();
  for (int k : {'a', 'b', 'c'}) host_script_key(k);
  EXPECT_EQ(inside_poly(0, 50, &side, 2), 1);
  EXPECT_FALSE(host_input_left());  // one key for each step
  int text = 0, highlighted = 0;
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 640; x++) text += px(x, y) == 255;
  for (int y = 10; y < 480; y++)
    for (int x = 0; x < 640; x++) highlighted += px(x, y) == 47;
  EXPECT_GT(text, 50);         // the step's report on the top line
  EXPECT_GT(highlighted, 10);  // the line found, highlighted
}

TEST_F(Mouse, PointerIsComposedFromImageAndMaskAndRemovedCleanly) {
  const struct {
    const char* what;
    short x, y, buttons;
  } cases[] = {{"no button", 100, 200, 0}, {"left held", 300, 300, 1}, {"all held", 5, 400, 7}};
  for (const auto& c : cases) {
    pattern_screen();
    std::vector<uint8_t> before(gr_pixels, gr_pixels + 640 * 480);
    cross_on = 0;
    mousex = c.x;
    mousey = c.y;
    true_button2 = c.buttons;
    mouse_on();
    EXPECT_EQ(mouse, 1);
    const uint8_t* image = shape_image(c.buttons + 2);
    const uint8_t* mask = shape_image(0);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 10; x++) {
        int bg = before[(size_t)(c.y - 1 + y) * 640 + c.x - 1 + x];
        int expected = mask[4 + y * 10 + x] != 0 ? bg : image[4 + y * 10 + x];
        ASSERT_EQ(px(c.x - 1 + x, c.y - 1 + y), expected) << c.what << " " << x << "," << y;
      }
    mouse_off();
    EXPECT_EQ(mouse, 0);
    // Everything but the coordinate display is as it was.
    for (int y = 0; y < 480 - 10; y++)
      ASSERT_EQ(memcmp(&before[(size_t)y * 640], gr_pixels + y * 640, 640), 0)
          << c.what << " row " << y;
  }
}

TEST_F(Mouse, FullCrossHairIsXoredAndRemoved) {
  pattern_screen();
  std::vector<uint8_t> before(gr_pixels, gr_pixels + 640 * 480);
  mousex = 201;
  mousey = 151;
  mouse_on();
  EXPECT_EQ(crossx, 201);
  EXPECT_EQ(crossy, 151);
  EXPECT_EQ(px(0, 151), before[151 * 640] ^ 243);
  EXPECT_EQ(px(639, 151), before[151 * 640 + 639] ^ 243);
  EXPECT_EQ(px(201, 42), before[42 * 640 + 201] ^ 243);
  EXPECT_EQ(px(201, 466), before[466 * 640 + 201] ^ 243);
  EXPECT_EQ(px(201, 41), before[41 * 640 + 201]);
  EXPECT_EQ(px(201, 467), before[467 * 640 + 201]);
  mouse_off();
  for (int y = 0; y < 470; y++)
    ASSERT_EQ(memcmp(&before[(size_t)y * 640], gr_pixels + y * 640, 640), 0) << y;
}

TEST_F(Mouse, SmallCrossHairAndNoCrossOutsideTheMap) {
  pattern_screen();
  std::vector<uint8_t> before(gr_pixels, gr_pixels + 640 * 480);
  old_cross = 1;
  mousex = 201;
  mousey = 151;
  mouse_on();
  // The pointer covers the centre; the cross shows around it and through
  // the pointer's transparent pixels.
  EXPECT_EQ(px(199, 151), 80);
  EXPECT_EQ(px(201, 149), 80);
  EXPECT_EQ(px(200, 149), 129);
  EXPECT_EQ(px(203, 151), 80);
  EXPECT_EQ(px(199, 149), before[149 * 640 + 199]);  // transparent corner
  EXPECT_EQ(px(0, 151), before[151 * 640]);          // no full lines
  mouse_off();
  for (int y = 0; y < 470; y++)
    ASSERT_EQ(memcmp(&before[(size_t)y * 640], gr_pixels + y * 640, 640), 0) << y;

  old_cross = 0;
  mousex = 201;
  mousey = 41;  // the cross-hair would be on the tool bar
  mouse_on();
  EXPECT_EQ(px(0, 41), before[41 * 640]);
  mouse_off();
}

TEST_F(Mouse, CrossHairSitsOnTheSnappedPoint) {
  roundoff = 3;  // steps of 32 map units, 1 pixel per unit
  const struct {
    short x, y, cx, cy;
  } cases[] = {
      {339, 239, 351, 239}, {334, 239, 319, 239}, {319, 200, 319, 207}, {280, 280, 287, 271}};
  for (const auto& c : cases) {
    mousex = c.x;
    mousey = c.y;
    mouse_on();
    EXPECT_EQ(crossx, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(crossy, c.cy) << c.x << "," << c.y;
    mouse_off();
  }
}

// The cross-hair stands for the snapped map point under the pointer, and the
// status line shows that point, in any view.  The cross-hair's screen pixel
// turned back into the map is not always that point: with the view's centre
// off the grid it can snap to the neighbouring grid point, so the point is
// kept with the cross-hair rather than worked out again from the screen.
TEST_F(Mouse, CrossPointIsTheSnappedPointUnderThePointerInAnyView) {
  const struct {
    short scale, roundoff, xoffset, yoffset;
    bool screen_point_strays;  // some pixel of the cross-hair snaps elsewhere
  } views[] = {
      {4, 2, 0, 0, false},    {4, 2, 1013, -2987, true}, {5, 2, 1013, -2987, true},
      {6, 3, -77, 501, true}, {7, 2, 5, 9, true},        {3, 2, 11, -7, false},
      {1, 1, 3, -3, false},   {0, 0, 1, 1, false},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(testing::Message() << "scale " << v.scale << " roundoff " << v.roundoff
                                    << " centre " << v.xoffset << "," << v.yoffset);
    scale = v.scale;
    roundoff = v.roundoff;
    xoffset = v.xoffset;
    yoffset = v.yoffset;
    int strays = 0;
    for (short x = 250; x < 330; x++) {
      short y = (short)(x - 40);
      memset(gr_pixels + 460 * 640, 0, 20 * 640);
      mousex = x;
      mousey = y;
      mouse_on();
      map_point p = cross_point();
      ASSERT_EQ(p.x, re_x(x)) << x << "," << y;
      ASSERT_EQ(p.y, re_y(y)) << x << "," << y;
      ASSERT_EQ(crossx, screen_x(p.x));
      ASSERT_EQ(crossy, screen_y(p.y));
      if (re_x(crossx) != p.x || re_y(crossy) != p.y) strays++;
      // The status line: the same text drawn again over it changes nothing.
      std::vector<uint8_t> status(gr_pixels + 460 * 640, gr_pixels + 480 * 640);
      ASSERT_GT(std::count(status.begin(), status.end(), 255), 20);
      char expected[48];
      snprintf(expected, sizeof expected, "(%d,%d)          ", p.x, p.y);
      expected[15] = 0;
      gr_setfillstyle(SOLID_FILL, 252);
      text(4, -1, expected);
      gr_setfillstyle(SOLID_FILL, 0);
      ASSERT_EQ(memcmp(status.data(), gr_pixels + 460 * 640, status.size()), 0) << expected;
      mouse_off();
    }
    EXPECT_EQ(strays > 0, v.screen_point_strays) << strays;
  }
}

// Shift's axis lock holds the map point where Shift went down, in a view
// whose pixels do not turn back into their grid points.
TEST_F(Mouse, ShiftLockHoldsTheMapPointOfItsAxis) {
  scale = 5;
  roundoff = 2;
  xoffset = 1013;
  yoffset = -2987;
  host_script_shift(SHIFT_LEFT);
  host_script_motion(40, 3);
  host_script_motion(-38, 50);
  mouse_check();  // Shift goes down at 319,239
  const map_point held = {re_x(319), re_y(239)};
  EXPECT_EQ(cross_point().x, held.x);
  EXPECT_EQ(cross_point().y, held.y);
  mouse_check();  // mostly across: the row held
  EXPECT_EQ(cross_point().x, re_x(359));
  EXPECT_EQ(cross_point().y, held.y);
  mouse_check();  // further down than across: the column held
  EXPECT_EQ(cross_point().x, held.x);
  EXPECT_EQ(cross_point().y, re_y(292));
  // A lock set on a vertex that is off the grid holds the vertex's own
  // column.
  hold_cross_at(300, 250, 1001, -2950);
  host_script_motion(0, 30);
  mouse_check();
  EXPECT_EQ(crossx, 300);
  EXPECT_EQ(cross_point().x, 1001);
  EXPECT_EQ(cross_point().y, re_y(322));
}

TEST_F(Mouse, ShiftLocksTheCrossHairToOneAxis) {
  host_script_shift(SHIFT_LEFT);
  host_script_motion(30, 4);
  host_script_motion(-10, 42);
  host_script_shift(0);
  host_script_motion(2, 2);
  mouse_check();  // Shift goes down at 319,239
  EXPECT_EQ(holdx, 319);
  EXPECT_EQ(holdy, 239);
  mouse_check();  // mostly across: y held
  EXPECT_EQ(crossx, 349);
  EXPECT_EQ(crossy, 239);
  mouse_check();  // now further down than across: x held
  EXPECT_EQ(crossx, 319);
  EXPECT_EQ(crossy, 285);
  mouse_check();  // Shift released: no lock from the next drawing on
  mouse_check();
  EXPECT_EQ(crossx, 341);
  EXPECT_EQ(crossy, 287);
}

TEST_F(Mouse, MotionIsClampedToThePointerRange) {
  host_script_motion(-1000, -1000);
  host_script_motion(5000, 5000);
  mouse_check();
  EXPECT_EQ(mousex, 1);
  EXPECT_EQ(mousey, 1);
  EXPECT_EQ(mousedx, -1000);
  mouse_check();
  EXPECT_EQ(mousex, 631);
  EXPECT_EQ(mousey, 465);
}

TEST_F(Mouse, ScrollArrowZonesOn640x480) {
  const struct {
    short x, y, arrow;
  } cases[] = {
      {10, 40, -1},   {10, 41, 0},   {10, 60, 0},   {10, 92, 0},    {10, 93, 7},    {10, 410, 7},
      {10, 411, 6},   {21, 200, 7},  {22, 200, -1}, {300, 200, -1}, {300, 41, 1},   {300, 60, 1},
      {300, 61, -1},  {78, 50, 0},   {79, 50, 1},   {552, 50, 1},   {553, 50, 2},   {611, 200, 3},
      {610, 200, -1}, {611, 92, 2},  {611, 93, 3},  {611, 411, 4},  {300, 443, -1}, {300, 444, 5},
      {10, 444, 6},   {600, 444, 4}, {20, 55, 0},   {620, 41, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(scroll_arrow(c.x, c.y), c.arrow) << c.x << "," << c.y;
}

TEST_F(Mouse, ArrowsShowInTheStripsOnlyWhenScrollable) {
  pattern_screen();
  std::vector<uint8_t> before(gr_pixels, gr_pixels + 640 * 480);
  host_script_motion(300, 0);  // to 619,239: the right strip
  host_script_idle();
  mouse_check();
  EXPECT_EQ(cursor_shape, 3);
  // The right-pointing arrow reaches the right edge at the largest x.
  const uint8_t* arrow = shape_image(315);
  int w = (arrow[0] | arrow[1] << 8) + 1;
  int bx = 639 - (w - 1) - 631 + 619;
  int drawn = 0;
  for (int y = 0; y < 13; y++)
    for (int x = 0; x < w; x++)
      drawn += px(bx + x, 238 + y) != before[(size_t)(238 + y) * 640 + bx + x];
  EXPECT_GT(drawn, 20);
  EXPECT_EQ(px(0, 239), before[239 * 640]);  // no cross-hair with an arrow
  scrollable = 0;
  mouse_check();
  EXPECT_EQ(cursor_shape, -1);
}

TEST_F(Mouse, ClickInAStripGivesItsCursorKey) {
  const short expected[8] = {KEY_HOME, KEY_UP,   KEY_PGUP, KEY_RIGHT,
                             KEY_PGDN, KEY_DOWN, KEY_END,  KEY_LEFT};
  for (short k = 0; k < 8; k++) {
    cursor_shape = k;
    button_status = FN_DELETE;
    ignore_button = 0;
    EXPECT_EQ(scroll_check(), expected[k]);
    EXPECT_EQ(ignore_button & MB_LEFT, MB_LEFT);  // a left click scrolls once
  }
  cursor_shape = -1;
  EXPECT_EQ(scroll_check(), 0);
  button_status = 0;
  cursor_shape = 3;
  EXPECT_EQ(scroll_check(), 0);
}

// A press that begins in a strip is the edit mode's while it is a click;
// held longer it scrolls.  A button held while the pointer moves into a
// strip scrolls at once.  (Headless time is the program's own count, so
// the hold is a delay, not a wait.)
TEST_F(Mouse, StripsScrollForAHeldPressOrAPointerDraggedIntoThem) {
  const struct {
    const char* name;
    bool press_in_strip;
    int held;        // hundredths between the press and the look
    short expected;  // scroll_check's answer then
  } cases[] = {
      {"a quick click in the top strip", true, 0, 0},
      {"a press held there a little", true, 20, 0},
      {"a press held there longer than a click", true, 60, KEY_UP},
      {"the pointer moved into the strip with the button held", false, 0, KEY_UP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_script_clear();
    init_mouse();
    mouse = 0;
    true_button2 = true_button = ignore_button = button_lock = button_status = 0;
    cursor_shape = -1;
    // The pointer starts at 319,239; the top strip is rows 41..60.
    if (c.press_in_strip) host_script_motion(0, 50 - 239);
    host_script_buttons(MB_RIGHT);
    if (!c.press_in_strip) host_script_motion(0, 50 - 239);
    mouse_check();
    mouse_check();
    ASSERT_EQ(cursor_shape, 1);
    ASSERT_NE(button_status, 0);
    host_delay(c.held);
    EXPECT_EQ(scroll_check(), c.expected);
  }
  host_script_clear();
}

TEST_F(Mouse, CtrlDragPansTheView) {
  const struct {
    short scale_step, dx, dy, xoffset, yoffset;
  } cases[] = {
      {4, 10, -6, -80, -48},  // 16 units per two pixels
      {0, 3, 3, -1, 1},       // halves truncated towards zero
      {0, -3, -3, 1, -1},
      {7, 1, 0, -24, 0},
  };
  for (const auto& c : cases) {
    host_script_clear();
    scale = c.scale_step;
    xoffset = yoffset = 0;
    mousex = 300;
    mousey = 200;
    host_script_shift(SHIFT_CTRL);
    host_script_buttons(MB_LEFT);
    host_script_motion(c.dx, c.dy);
    mouse_check();
    mouse_check();
    mouse_check();
    EXPECT_EQ(button_status, FN_ADD);
    EXPECT_EQ(scroll_check(), CMD_REDRAW);
    EXPECT_EQ(xoffset, c.xoffset);
    EXPECT_EQ(yoffset, c.yoffset);
  }
}

TEST_F(Mouse, CtrlDragWithoutMotionClearsTheButtons) {
  host_script_shift(SHIFT_CTRL);
  host_script_buttons(MB_LEFT);
  mouse_check();
  mouse_check();
  EXPECT_EQ(button_status, FN_ADD);
  EXPECT_EQ(scroll_check(), 0);
  EXPECT_EQ(button_status, 0);
  EXPECT_EQ(xoffset, 0);
}

TEST_F(Mouse, ButtonsMapToTheirFunctions) {
  left_button = FN_MARK;
  right_button = FN_EDIT;
  middle_button = FN_ADD;
  const struct {
    int buttons;
    short status;
  } cases[] = {{1, 8}, {2, 4}, {4, 1}, {3, 12}, {7, 13}, {0, 0}};
  for (const auto& c : cases) {
    host_script_buttons(c.buttons);
    EXPECT_EQ(mouse_check(), c.status) << c.buttons;
    EXPECT_EQ(true_button2, c.buttons);
  }
}

TEST_F(Mouse, AQuickClickIsStillSeen) {
  host_script_buttons(MB_LEFT);  // pressed and released within one poll
  host_script_buttons(0);
  host_script_key('x');
  mouse_check();
  mouse_check();
  EXPECT_EQ(mouse_check(), 0);  // the key's poll
  EXPECT_EQ(keypress, 'x');
}

TEST_F(Mouse, KeyEquivalents) {
  const struct {
    int key;
    short scroll, status, key_left, lock;
  } cases[] = {
      {' ', 1, FN_EDIT, 0, 0},
      {'m', 1, FN_MARK, 0, 0},
      {'m', 0, 0, 'm', 0},
      {KEY_INSERT, 1, FN_ADD, 0, 0},
      {KEY_DELETE, 1, FN_DELETE, 0, 0},
      {KEY_ALT_M, 1, FN_MARK, 0, FN_MARK},
      {KEY_ALT_INSERT, 1, FN_ADD, 0, FN_ADD},
      {'q', 1, 0, 'q', 0},
      {'Q', 1, 0, 'q', 0},
      {KEY_F1, 1, 0, KEY_F1, 0},
      {KEY_ALT_Q, 1, 0, KEY_ESCAPE, 0},
  };
  for (const auto& c : cases) {
    host_script_clear();
    button_lock = 0;
    scrollable = c.scroll;
    host_script_key(c.key);
    EXPECT_EQ(mouse_check(), c.status) << c.key;
    EXPECT_EQ(keypress, c.key_left) << c.key;
    EXPECT_EQ(button_lock, c.lock) << c.key;
  }
}

// The host layer queues a wheel notch as a key code of its own; the poll
// hands it over in `wheel`, never in `keypress`, and a lock stays on.
TEST_F(Mouse, WheelNotchesBecomeWheelCodes) {
  const struct {
    int notches;
    std::vector<int> bytes;
    short code;
  } cases[] = {
      {1, {0, 240}, KEY_WHEEL_UP},
      {-1, {0, 241}, KEY_WHEEL_DOWN},
      {3, {0, 240, 0, 240, 0, 240}, KEY_WHEEL_UP},
      {-2, {0, 241, 0, 241}, KEY_WHEEL_DOWN},
      {0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notches);
    host_script_clear();
    host_wheel(c.notches);
    std::vector<int> bytes;
    while (host_key_waiting()) bytes.push_back(host_read_key());
    EXPECT_EQ(bytes, c.bytes);
    lock_button(FN_MARK);
    host_script_wheel(c.notches);
    host_script_idle();
    mouse_check();
    EXPECT_EQ(wheel, c.code);
    EXPECT_EQ(keypress, 0);
    EXPECT_EQ(button_lock, FN_MARK);
    button_lock = 0;
  }
}

TEST_F(Mouse, NoKeyIsReadWhenOverridden) {
  override_keycheck = 1;
  host_script_key('a');
  mouse_check();
  EXPECT_EQ(keypress, 0);
  EXPECT_TRUE(host_key_waiting());
  override_keycheck = 0;
  mouse_check();
  EXPECT_EQ(keypress, 'a');
}

TEST_F(Mouse, APressEndsALockAndIsIgnoredUntilReleased) {
  lock_button(FN_ADD);
  host_script_idle();
  host_script_buttons(MB_RIGHT);
  host_script_idle();
  host_script_buttons(0);
  host_script_buttons(MB_RIGHT);
  EXPECT_EQ(mouse_check(), FN_ADD);  // the lock holds Add
  EXPECT_EQ(mouse_check(), 0);       // the press ends it
  EXPECT_EQ(button_lock, 0);
  EXPECT_EQ(mouse_check(), 0);  // still held: ignored
  EXPECT_EQ(mouse_check(), 0);  // released
  EXPECT_EQ(ignore_button, 0);
  EXPECT_EQ(mouse_check(), FN_DELETE);
}

TEST_F(Mouse, AKeyOnlyCancelsALock) {
  host_script_key(KEY_ALT_INSERT);  // Add locked
  host_script_key('x');
  host_script_idle();
  EXPECT_EQ(mouse_check(), FN_ADD);
  EXPECT_EQ(button_lock, FN_ADD);
  EXPECT_EQ(mouse_check(), 0);
  EXPECT_EQ(keypress, 0);
  EXPECT_EQ(button_lock, 0);
  EXPECT_EQ(mouse_check(), 0);
}

TEST_F(Mouse, IgnoredButtonsStayIgnoredUntilReleased) {
  host_script_buttons(MB_RIGHT | MB_LEFT);
  host_script_idle();
  host_script_buttons(MB_LEFT);
  host_script_buttons(0);
  host_script_buttons(MB_RIGHT);
  EXPECT_EQ(mouse_check(), FN_ADD | FN_DELETE);
  ignore(FN_DELETE);
  EXPECT_EQ(ignore_button, MB_RIGHT);
  EXPECT_EQ(mouse_check(), FN_ADD);
  EXPECT_EQ(mouse_check(), FN_ADD);  // right released: no longer ignored
  EXPECT_EQ(ignore_button, 0);
  EXPECT_EQ(mouse_check(), 0);
  EXPECT_EQ(mouse_check(), FN_DELETE);
}

TEST_F(Mouse, AwaitReleaseIgnoresWhatIsHeld) {
  host_script_buttons(MB_LEFT);
  host_script_idle();
  host_script_buttons(0);
  host_script_buttons(MB_LEFT);
  await_release();
  EXPECT_EQ(mouse, 0);
  EXPECT_EQ(ignore_button, MB_LEFT);
  EXPECT_EQ(mouse_check(), 0);
  EXPECT_EQ(mouse_check(), 0);
  EXPECT_EQ(mouse_check(), FN_ADD);
}

TEST_F(Mouse, NewMouseButtonSwapsFunctions) {
  const struct {
    int held;
    short function, left, right, middle;
  } cases[] = {
      {MB_RIGHT, FN_ADD, FN_DELETE, FN_ADD, FN_EDIT},    // left had Add: it gets Delete
      {MB_MIDDLE, FN_MARK, FN_ADD, FN_DELETE, FN_MARK},  // nobody had Mark: Edit is dropped
      {MB_LEFT, FN_ADD, FN_ADD, FN_DELETE, FN_EDIT},     // already so
      {MB_LEFT | MB_RIGHT, FN_MARK, FN_ADD, FN_DELETE, FN_EDIT},  // two held: nothing
  };
  for (const auto& c : cases) {
    host_script_clear();
    left_button = FN_ADD;
    right_button = FN_DELETE;
    middle_button = FN_EDIT;
    ignore_button = 0;
    host_script_buttons(c.held);
    mouse_check();
    new_mouse_button(c.function);
    EXPECT_EQ(left_button, c.left) << c.held << " " << c.function;
    EXPECT_EQ(right_button, c.right) << c.held << " " << c.function;
    EXPECT_EQ(middle_button, c.middle) << c.held << " " << c.function;
  }
  left_button = FN_ADD;
  right_button = FN_DELETE;
  middle_button = FN_EDIT;
}

TEST_F(Mouse, RedrawHelpersKeepThePointerOnTop) {
  pattern_screen();
  cross_on = 0;
  mousex = 100;
  mousey = 100;
  mouse_on();
  std::vector<uint8_t> shown(gr_pixels, gr_pixels + 640 * 480);
  // Something drawn in XOR under the pointer, then the pointer put back.
  gr_setwritemode(XOR_PUT);
  gr_setcolor(33);
  gr_line(90, 105, 120, 105);
  gr_setwritemode(COPY_PUT);
  update_mouse_mask();
  mouse_redraw2();
  gr_setwritemode(XOR_PUT);
  gr_line(90, 105, 120, 105);
  gr_setwritemode(COPY_PUT);
  update_mouse_mask();
  mouse_off();
  pattern_screen();
  std::vector<uint8_t> plain(gr_pixels, gr_pixels + 640 * 480);
  mouse_on();
  EXPECT_EQ(memcmp(shown.data(), gr_pixels, 640 * 470), 0);
  // A bar drawn over the pointer, then re-stamped: the pointer is back on
  // the bar, and goes away leaving the bar.
  gr_setfillstyle(SOLID_FILL, 44);
  gr_bar(95, 95, 120, 120);
  mouse_redraw();
  const uint8_t* mask = shape_image(0);
  EXPECT_EQ(mask[4], 0);
  EXPECT_EQ(px(99, 99), shape_image(2)[4]);
  mouse_off();
  EXPECT_EQ(px(99, 99), 44);
  EXPECT_EQ(px(104, 110), 44);
  (void)plain;
}

TEST_F(Mouse, CoordinatesInTheStatusLine) {
  gr_setfillstyle(SOLID_FILL, 0);
  mousex = 300;
  mousey = 239;
  mouse_on();
  EXPECT_EQ(px(3, 470), 252);  // the text's background
  int white = 0;
  for (int x = 4; x < 124; x++)
    for (int y = 471; y < 479; y++) white += px(x, y) == 255;
  EXPECT_GT(white, 20);
  mouse_off();
  helpbar = "Some help";
  gr_bar(0, 460, 639, 479);
  mouse_on();
  EXPECT_EQ(px(3, 470), 0);  // help text in the line: no coordinates
  mouse_off();
}

TEST_F(Mouse, WaitForAKeyOrAClick) {
  host_script_idle();
  host_script_key('a');
  host_script_idle();
  wait_key_or_click();
  host_script_buttons(MB_LEFT);
  host_script_idle();
  wait_key_or_click();
  EXPECT_EQ(ignore_button, MB_LEFT);
  EXPECT_THROW(wait_key_or_click(), input_ended);
}

TEST_F(Mouse, HeadlessInputEndsTheWait) {
  EXPECT_THROW(mouse_check(), input_ended);
  EXPECT_THROW(mygetkey(), input_ended);
}

// ---- the time base and the progress bar ----------------------------------------

TEST_F(Mouse, Wait1AcrossTheMinuteWrap) {
  host_set_virtual_clock(5939);
  sync_time();  // 59.40
  EXPECT_EQ(systime, 5940);
  host_set_virtual_clock(5979);
  EXPECT_EQ(wait1(50), 0);  // 59.80: 40 hundredths
  EXPECT_EQ(cur_time, 5980);
  host_set_virtual_clock(6004);
  EXPECT_EQ(wait1(50), 1);  // 0.05 of the next minute: 65 hundredths
  EXPECT_EQ(systime, 5);
  EXPECT_EQ(wait2(5990, 15), 1);
  EXPECT_EQ(wait2(5, 10), 0);
}

TEST_F(Mouse, ProgressBarColumns) {
  set_window1(200, 60, 1);
  short y = (short)(win.top + 20);
  gr_setcolor(255);
  short x = draw_time_graph(y);
  EXPECT_EQ(x, (win.left + win.right) / 2 - 50);
  EXPECT_EQ(px(x - 1, y - 1), 255);
  EXPECT_EQ(px(x + 101, y + 8), 255);
  EXPECT_EQ(px(x + 50, y + 8), 255);
  last_percent = 100;
  auto filled = [&](int column) {
    return px(column, y) == 96 && px(column, y + 7) == 96 && px(column, y + 8) != 96;
  };
  time_graph(1, 3, x, y);
  EXPECT_EQ(last_percent, 33);
  EXPECT_TRUE(filled(x));
  EXPECT_TRUE(filled(x + 33));
  EXPECT_FALSE(filled(x + 34));
  time_graph(2, 3, x, y);
  EXPECT_TRUE(filled(x + 66));
  EXPECT_FALSE(filled(x + 67));
  std::vector<uint8_t> before(gr_pixels, gr_pixels + 640 * 480);
  time_graph(0, 3, x, y);  // lower: restarts from 0, nothing drawn
  EXPECT_EQ(last_percent, 0);
  time_graph(5, 0, x, y);  // no total: nothing
  EXPECT_EQ(memcmp(before.data(), gr_pixels, before.size()), 0);
  time_graph(9, 3, x, y);  // past the total: full, inside the frame
  EXPECT_TRUE(filled(x + 100));
  EXPECT_EQ(px(x + 101, y), 255);
}

// ---- the keyboard translation ----------------------------------------------------------

// The bytes the console delivers, as the host layer's contract lists them
// (the scan codes behind the key codes of platform/codes.h).
TEST(Keys, HostKeysAsConsoleBytes) {
  const struct {
    int key, mods, n, b0, b1;
  } cases[] = {
      {HK_ENTER, 0, 1, 13, 0},          {HK_ESCAPE, 0, 1, 27, 0},
      {HK_BACKSPACE, 0, 1, 8, 0},       {HK_TAB, 0, 1, 9, 0},
      {HK_TAB, HM_SHIFT, 2, 0, 15},     {HK_F1, 0, 2, 0, 59},
      {HK_F1 + 9, 0, 2, 0, 68},         {HK_F1 + 10, 0, 2, 0, 133},
      {HK_F1 + 11, 0, 2, 0, 134},       {HK_F1, HM_SHIFT, 2, 0, 84},
      {HK_F1, HM_CTRL, 2, 0, 94},       {HK_F1 + 1, HM_ALT, 2, 0, 105},
      {HK_HOME, 0, 2, 0, 71},           {HK_UP, 0, 2, 0, 72},
      {HK_PGUP, 0, 2, 0, 73},           {HK_LEFT, 0, 2, 0, 75},
      {HK_RIGHT, 0, 2, 0, 77},          {HK_END, 0, 2, 0, 79},
      {HK_DOWN, 0, 2, 0, 80},           {HK_PGDN, 0, 2, 0, 81},
      {HK_INSERT, 0, 2, 0, 82},         {HK_DELETE, 0, 2, 0, 83},
      {HK_UP, HM_ALT, 2, 0, 152},       {HK_LEFT, HM_ALT, 2, 0, 155},
      {HK_RIGHT, HM_ALT, 2, 0, 157},    {HK_DOWN, HM_ALT, 2, 0, 160},
      {HK_INSERT, HM_ALT, 2, 0, 162},   {HK_DELETE, HM_ALT, 2, 0, 163},
      {'q', HM_ALT, 2, 0, 16},          {'p', HM_ALT, 2, 0, 25},
      {'a', HM_ALT, 2, 0, 30},          {'l', HM_ALT, 2, 0, 38},
      {'z', HM_ALT, 2, 0, 44},          {'m', HM_ALT, 2, 0, 50},
      {'r', HM_ALT, 2, 0, 19},          {'x', HM_ALT, 2, 0, 45},
      {'1', HM_ALT, 2, 0, 120},         {'9', HM_ALT, 2, 0, 128},
      {'0', HM_ALT, 2, 0, 129},         {'a', HM_CTRL, 1, 1, 0},
      {'z', HM_CTRL, 1, 26, 0},         {'a', 0, 0, 0, 0},
      {'5', HM_SHIFT, 0, 0, 0},         {'-', HM_ALT, 2, 0, 130},
      {'=', HM_ALT, 2, 0, 131},         {HK_PAD_MINUS, HM_ALT, 2, 0, 74},
      {HK_PAD_PLUS, HM_ALT, 2, 0, 78},  {HK_PAD_MINUS, 0, 0, 0, 0},
      {HK_PAD_PLUS, HM_SHIFT, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int out[2] = {-1, -1};
    int n = host_translate_key(c.key, c.mods, out);
    EXPECT_EQ(n, c.n) << c.key << " " << c.mods;
    if (n >= 1) { EXPECT_EQ(out[0], c.b0) << c.key << " " << c.mods; }
    if (n >= 2) { EXPECT_EQ(out[1], c.b1) << c.key << " " << c.mods; }
  }
}

}  // namespace
