// Windows and dialogs: sizes and placement, frames, buttons and bars,
// window_check's answers, Tab order, the text fields, the screenshot key.
#include "display/input_setup.h"
#include "platform/codes.h"

#include <vector>

namespace {

using Windows = InputTest;

// Each tab or newline ends a line, so "\t\n" makes a line and then an empty one, and the width is
// the longest line's raw character count with its marks, as the 5 of "[[x]]" and the 18 of "^|grey
// and shifted" show.
TEST_F(Windows, SizesOfMarkedUpTexts) {
  const struct {
    const char* text;
    short width, lines;
  } cases[] = {
      {"Select type:\t\n\n[ Back ]\t", 12, 4},
      {"Error!\t\nBad thing\n\n", 9, 4},
      {"@ On\t", 4, 1},
      {"[[x]]\n", 5, 1},
      {"^|grey and shifted\n", 18, 1},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    // Both start at -1 so that a case where window_text_size leaves either one unwritten fails.
    short w = -1, l = -1;
    window_text_size(c.text, &w, &l);
    EXPECT_EQ(w, c.width) << c.text;
    EXPECT_EQ(l, c.lines) << c.text;
  }
}

TEST_F(Windows, WindowForATextAndItsFramedButton) {
  window_text1("Select type:\t\n\n[ Back ]\t", 1, 0, 0);
  // 96 x 40 inside, centred on 640x480.
  EXPECT_EQ(win.left, 267);
  // The span is 8 pixels per character plus 5 (96 + 5 = 101) and 10 per line plus 4 (40 + 4 = 44).
  EXPECT_EQ(win.right, 368);
  EXPECT_EQ(win.top, 217);
  EXPECT_EQ(win.bottom, 261);
  ASSERT_EQ(bigb.count, 1);
  // " Back " (6 output characters) centred in 12: line x 24.
  EXPECT_EQ(bigb.button[0].x1, 267 + 24 + 6);
  EXPECT_EQ(bigb.button[0].x2, 267 + 24 + 48);
  // The button is on the fourth line, 3 * 10 = 30 pixels down, with its centre 7 pixels lower; x1
  // and x2 lie 6 and 48 (6 characters of 8) past the line's start.
  EXPECT_EQ(bigb.button[0].y, 217 + 30 + 7);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(scrollable, 0);
}

TEST_F(Windows, CentredLineWithACircularButtonCountsItAsOneBlank) {
  window_text1("Title line\t@ On\t|@ Off\n", 1, 0, 0);
  ASSERT_EQ(b.count, 2);
  // A centred line is offset by half its spare characters at 8 pixels each, 4 pixels a character:
  // (10 - 4) * 4 = 24, and the button's centre is 7 further in.
  EXPECT_EQ(b.button[0].x, win.left + 4 * (10 - 4) + 7);
  EXPECT_EQ(b.button[0].y, win.top + 10 + 7);
  EXPECT_EQ(b.button[1].x, win.left + 4 + 7);  // "|" shifts the line and its buttons
  EXPECT_EQ(b.button[1].y, win.top + 20 + 7);
}

TEST_F(Windows, DoubledBracketsAreLiteralAndMakeNoButton) {
  window_text1("[[x]]\n", 1, 0, 0);
  EXPECT_EQ(bigb.count, 0);
  // The three characters "[x]" as the window drew them, 24 x 8 pixels.
  std::vector<int> shown;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 24; x++) shown.push_back(px(win.left + 4 + x, win.top + 4 + y));
  // The same text drawn straight to a cleared screen in white must give the same pixels, so the
  // window shows one bracket of each pair, in white on black.
  clear_screen();
  gr_setcolor(255);
  gr_outtextxy(win.left + 4, win.top + 4, "[x]");
  for (int y = 0, i = 0; y < 8; y++)
    for (int x = 0; x < 24; x++, i++)
      ASSERT_EQ(shown[(size_t)i], px(win.left + 4 + x, win.top + 4 + y)) << x << "," << y;
}

TEST_F(Windows, GreyLinesAndTextColour) {
  // The "^" line is drawn in grey 128 and the plain line below it (10 rows down) in white 255; the
  // same letters light the same number of pixels.
  window_text1("^ab\nab\n", 1, 0, 0);
  int grey_px = 0, white_px = 0;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++) {
      grey_px += px(win.left + 4 + x, win.top + 4 + y) == 128;
      white_px += px(win.left + 4 + x, win.top + 14 + y) == 255;
    }
  EXPECT_GT(grey_px, 10);
  EXPECT_EQ(grey_px, white_px);
}

// The span is always w + 5 by h + 4; kind 0 holds the right edge 4 pixels in from column 639, kind
// 1 centres, kind 2 centres in the left half, and a window too large for the screen is held 4
// pixels inside every edge.
TEST_F(Windows, PlacementOfTheThreeKindsAtTheScreenEdges) {
  const struct {
    short w, h, kind, left, right, top, bottom;
  } cases[] = {
      {100, 50, 0, 530, 635, 212, 266},  // right edge
      {100, 50, 1, 265, 370, 212, 266},  // centred
      {100, 50, 2, 105, 210, 212, 266},  // left half
      {700, 500, 0, 4, 635, 4, 475},     // too large: held 4 pixels inside
      {632, 40, 1, 4, 635, 217, 261},   {400, 20, 2, 4, 409, 227, 251},
      {10, 470, 1, 310, 325, 4, 475},
  };
  for (const auto& c : cases) {
    set_window1(c.w, c.h, c.kind);
    EXPECT_EQ(win.left, c.left) << c.w << "x" << c.h << " kind " << c.kind;
    EXPECT_EQ(win.right, c.right) << c.w << "x" << c.h << " kind " << c.kind;
    EXPECT_EQ(win.top, c.top) << c.w << "x" << c.h << " kind " << c.kind;
    EXPECT_EQ(win.bottom, c.bottom) << c.w << "x" << c.h << " kind " << c.kind;
  }
  // Characters and lines: 12 x 4 is 96 x 40 pixels, the same window as the text above.
  set_window(12, 4, 1);  // characters and lines
  EXPECT_EQ(win.left, 267);
  EXPECT_EQ(win.bottom, 261);
}

TEST_F(Windows, FrameRings) {
  // Clearing to 7 shows where the frame stops: the fifth pixel out on each side keeps 7.
  clear_screen(7);
  set_window1(100, 50, 1);
  int l = win.left, t = win.top, r = win.right, bt = win.bottom, mx = (l + r) / 2,
      my = (t + bt) / 2;
  const struct {
    int x, y, colour;
  } pixels[] = {
      {mx, t - 4, 80},    {mx, t - 3, 80},    {mx, t - 2, 82},     {mx, t - 1, 84},
      {mx, t, 0},         {l - 4, my, 80},    {l - 3, my, 80},     {l - 2, my, 82},
      {l - 1, my, 84},    {l, my, 0},         {r, my, 0},          {r + 1, my, 82},
      {r + 2, my, 82},    {r + 3, my, 84},    {r + 4, my, 86},     {mx, bt, 0},
      {mx, bt + 1, 82},   {mx, bt + 2, 82},   {mx, bt + 3, 84},    {mx, bt + 4, 86},
      {r + 4, t - 4, 80}, {r + 4, t - 3, 86}, {l - 4, bt + 4, 80}, {l - 3, bt + 4, 86},
      {r + 1, t - 1, 84}, {r + 5, my, 7},     {l - 5, my, 7},      {mx, t - 5, 7},
      {mx, bt + 5, 7},
  };
  // The rings from outside in are 80, 80, 82, 84 on the top and left, 86, 84, 82, 82 on the right
  // and bottom, with 0 on the window's own edge; the outer corners at top right and bottom left
  // take 80 and their next pixels 86.
  for (const auto& p : pixels) EXPECT_EQ(px(p.x, p.y), p.colour) << p.x - l << "," << p.y - t;
}

TEST_F(Windows, ButtonPixels) {
  window_text1("@ a\n@ b\n[ Framed ]\n", 1, 0, 0);
  // The status is set before draw_buttons, so the disabled button is drawn in its own colour, 243
  // on its ring.
  b.button[1].status = -1;
  draw_buttons();
  const circle_button& c0 = b.button[0];
  const circle_button& c1 = b.button[1];
  EXPECT_EQ(px(c0.x + 4, c0.y), 255);
  EXPECT_EQ(px(c0.x, c0.y - 4), 255);
  EXPECT_EQ(px(c0.x, c0.y), 0);
  EXPECT_EQ(px(c1.x - 4, c1.y), 243);
  const framed_button& f = bigb.button[0];
  const struct {
    int x, y, colour;
  } pixels[] = {
      {f.x1 - 6, f.y, 255},     {f.x1 - 5, f.y, 255},     {f.x2 + 5, f.y, 255},
      {f.x2 + 6, f.y, 255},     {f.x1 - 6, f.y - 4, 255}, {f.x2 + 6, f.y + 4, 255},
      {f.x1 - 4, f.y - 6, 255}, {f.x2 + 4, f.y + 6, 255}, {f.x1 - 5, f.y - 5, 255},
      {f.x2 + 5, f.y + 5, 255}, {f.x1 - 6, f.y - 5, 0},   {f.x1 - 6, f.y - 6, 0},
      {f.x1 - 5, f.y - 6, 0},   {f.x2 + 5, f.y + 6, 0},   {f.x2 + 7, f.y, 0},
  };
  // The framed button's outline runs 5 to 6 pixels outside x1, x2 and y with its corners cut, so
  // the outermost corner pixels stay black.
  for (const auto& p : pixels) EXPECT_EQ(px(p.x, p.y), p.colour) << p.x - f.x1 << "," << p.y - f.y;
}

TEST_F(Windows, BarsAtTheBottomEdge) {
  set_window1(200, 60, 1);
  set_window_bars();
  int span = win.right - win.left;
  EXPECT_EQ(win.bars, 1);
  // The OK bar sits a quarter of the way along the window and the Cancel bar three quarters, each
  // 24 pixels left of that point.
  EXPECT_EQ(win.ok_x, span / 4 + win.left - 24);
  EXPECT_EQ(win.cancel_x, 3 * span / 4 + win.left - 24);
  const uint8_t* ok = shape_image(292);
  const uint8_t* cancel = shape_image(293);
  // The shapes are indexed as 4 bytes followed by rows 24 (OK) or 48 (Cancel) bytes wide, drawn
  // with their top at win.bottom - 4.
  EXPECT_EQ(px(win.ok_x + 5, win.bottom - 4 + 5), ok[4 + 5 * 24 + 5]);
  EXPECT_EQ(px(win.cancel_x + 20, win.bottom - 4 + 6), cancel[4 + 6 * 48 + 20]);
  set_window1(200, 60, 1);
  set_cancel_bar();
  // set_cancel_bar alone gives bars 2, the Cancel bar without OK.
  EXPECT_EQ(win.bars, 2);
}

// A dialog with three circular buttons (the second disabled), two framed
// buttons and the OK and Cancel bars.
static void open_dialog(void) {
  window_text1("Pick one:\t\n@ one\n@ two\n@ three\n\n[ Yes ]   [ No ]\t\n\n", 1, 0, 0);
  // Both statuses are set before draw_buttons so the drawing shows them, and the bars are added
  // last, below the buttons.
  b.button[1].status = -1;
  b.button[2].status = 3;  // shown grey, still clickable
  draw_buttons();
  set_window_bars();
}

TEST_F(Windows, WindowCheckAnswers) {
  open_dialog();
  const framed_button f0 = bigb.button[0], f1 = bigb.button[1];
  const circle_button c0 = b.button[0], c1 = b.button[1], c2 = b.button[2];
  const short bar_y = (short)(win.bottom + 3);
  const struct {
    const char* what;
    short x, y;
    // A circular button answers with its index, framed buttons with -2 and -3, the OK bar with -1
    // and Escape with -99; a click that gets no answer falls through to the queued Escape.
    short expected;
  } cases[] = {
      {"OK bar", (short)(win.ok_x + 12), bar_y, -1},
      {"OK bar's left end", (short)(win.ok_x + 3), (short)(win.bottom - 1), -1},
      {"left of the OK bar", (short)(win.ok_x + 2), bar_y, -99},  // then Escape
      {"Cancel bar", (short)(win.cancel_x + 24), bar_y, -99},
      {"first framed button", (short)((f0.x1 + f0.x2) / 2), f0.y, -2},
      {"second framed button", (short)(f1.x2 + 2), (short)(f1.y + 3), -3},
      {"circular button 0", c0.x, c0.y, 0},
      {"near circular button 0", (short)(c0.x + 2), (short)(c0.y + 2), 0},
      {"disabled circular button", c1.x, c1.y, -99},  // skipped, then Escape
      {"grey but enabled circular button", c2.x, c2.y, 2},
      {"nothing", (short)(win.left + 60), (short)(win.top + 5), -99},
  };
  for (const auto& c : cases) {
    host_script_clear();
    // A click and then Escape: any case expecting -99 shows the click was not taken.
    click_at(c.x, c.y);
    host_script_key(KEY_ESCAPE);
    EXPECT_EQ(window_check(), c.expected) << c.what;
    EXPECT_EQ(mouse, 0) << c.what;  // the pointer is hidden on every exit
  }
}

TEST_F(Windows, WindowCheckTellsWhichButtonClicked) {
  open_dialog();
  click_at(b.button[0].x, b.button[0].y, MB_RIGHT);
  // The right button answers like the left, and button_status keeps which one it was.
  EXPECT_EQ(window_check(), 0);
  EXPECT_EQ(button_status, MB_RIGHT);
  EXPECT_EQ(cross_on, 1);  // restored
}

TEST_F(Windows, WindowCheckWaitsForHeldButtonsFirst) {
  open_dialog();
  mousex = b.button[0].x;
  mousey = b.button[0].y;
  // A button still held from before the window counts only once released.
  host_script_buttons(MB_LEFT);
  host_script_idle();
  host_script_buttons(0);
  host_script_key(KEY_ENTER);
  // -1 is Enter answering for the OK bar: the press held from before and released on circular
  // button 0 never counted as a click on it.
  EXPECT_EQ(window_check(), -1);
}

TEST_F(Windows, EnterAndEscape) {
  const struct {
    const char* what;
    int bars;  // 0 none, 1 OK and Cancel, 2 Cancel only
    int key;
    short expected;
  } cases[] = {
      {"Enter with OK and Cancel", 1, KEY_ENTER, -1},
      {"Enter with Cancel only", 2, KEY_ENTER, -2},
      {"Enter without bars", 0, KEY_ENTER, -2},
      {"Escape with OK and Cancel", 1, KEY_ESCAPE, -99},
      {"Escape with Cancel only", 2, KEY_ESCAPE, -99},
      {"Escape without bars", 0, KEY_ESCAPE, -99},
      {"Alt-Q is Escape", 1, KEY_ALT_Q, -99},
      {"Alt-X is Escape", 0, KEY_ALT_X, -99},
  };
  for (const auto& c : cases) {
    host_script_clear();
    window_text1("Question\t\n[ Fine ]\t\n\n", 1, 0, 0);
    if (c.bars == 1) set_window_bars();
    if (c.bars == 2) set_cancel_bar();
    mousex = 20;
    mousey = 300;
    host_script_idle();
    host_script_key(c.key);
    EXPECT_EQ(window_check(), c.expected) << c.what;
  }
}

TEST_F(Windows, OtherKeysAreIgnoredUntilAnAnswer) {
  open_dialog();
  mousex = 20;
  mousey = 300;
  host_script_idle();
  // Letters, digits, a space and F1 all get no answer; only the Escape after them ends the check.
  type("xm 5");
  host_script_key(KEY_F1);
  host_script_key(KEY_ESCAPE);
  EXPECT_EQ(window_check(), -99);
}

TEST_F(Windows, TabOrderWrapsAroundAndSkipsDisabledButtons) {
  open_dialog();
  const short bar_y = (short)(win.bottom + 3);
  const struct {
    short x, y;
  } order[] = {
      {b.button[2].x, b.button[2].y},
      {(short)((bigb.button[0].x1 + bigb.button[0].x2) / 2), bigb.button[0].y},
      {(short)((bigb.button[1].x1 + bigb.button[1].x2) / 2), bigb.button[1].y},
      {(short)(win.ok_x + 12), bar_y},
      {(short)(win.cancel_x + 24), bar_y},
      {b.button[0].x, b.button[0].y},
      {b.button[2].x, b.button[2].y},
  };
  mousex = b.button[0].x;
  mousey = b.button[0].y;
  for (const auto& o : order) {
    next_button();
    EXPECT_EQ(mousex, o.x);
    EXPECT_EQ(mousey, o.y);
  }
}

TEST_F(Windows, TabFromNowhereGoesToTheNearestControl) {
  open_dialog();
  const framed_button f1 = bigb.button[1];
  const struct {
    const char* what;
    short x, y, to_x, to_y;
  } cases[] = {
      {"beside the second framed button", (short)(f1.x2 + 20), f1.y, (short)((f1.x1 + f1.x2) / 2),
       f1.y},
      {"5 from circular button 0", (short)(b.button[0].x + 5), b.button[0].y, b.button[0].x,
       b.button[0].y},
      {"below the Cancel bar", (short)(win.cancel_x + 30), (short)(win.bottom + 30),
       (short)(win.cancel_x + 24), (short)(win.bottom + 3)},
      {"on the OK bar", (short)(win.ok_x + 10), (short)(win.bottom + 3), (short)(win.cancel_x + 24),
       (short)(win.bottom + 3)},
  };
  for (const auto& c : cases) {
    mousex = c.x;
    mousey = c.y;
    next_button();
    EXPECT_EQ(mousex, c.to_x) << c.what;
    EXPECT_EQ(mousey, c.to_y) << c.what;
  }
}

TEST_F(Windows, TabInsideWindowCheckAndWithoutControls) {
  open_dialog();
  mousex = b.button[0].x;
  mousey = b.button[0].y;
  host_script_idle();
  host_script_key(KEY_TAB);
  host_script_key(KEY_TAB);
  host_script_key(KEY_ENTER);
  // Two Tabs reach the first framed button, yet Enter still answers -1 for the OK bar whatever the
  // pointer is on.
  EXPECT_EQ(window_check(), -1);
  EXPECT_EQ(mousex, (bigb.button[0].x1 + bigb.button[0].x2) / 2);
  EXPECT_EQ(oldx, mousex);  // a demo's previous position follows

  window_text1("Nothing to press\n", 1, 0, 0);
  mousex = 100;
  mousey = 100;
  // With no controls at all, Tab leaves the pointer where it was.
  next_button();
  EXPECT_EQ(mousex, 100);
  EXPECT_EQ(mousey, 100);
}

TEST_F(Windows, GetNumberKeys) {
  const struct {
    const char* keys;
    short def, max, min, expected;
  } cases[] = {
      {"256\r", 7, 255, 0, 25},  // the 6 would pass the maximum
      {"\r", 7, 255, 0, 7},      // nothing typed: the default
      {"-5\r", 7, 255, 0, 5},    // no minus when the minimum is not negative
      {"-5\r", 7, 100, -50, -5},
      {"-\r", 7, 100, -50, 7},      // a lone minus is nothing typed
      {"-99\r", 7, 100, -50, -50},  // raised to the minimum
      {"12\b3\r", 0, 255, 0, 13},
      {"-\b4\r", 0, 255, -5, 4},  // the minus rubbed out: positive again
      {"1-\r", 0, 255, -5, 1},    // minus only first
      {"x1 \r", 0, 9, 0, 1},
      {"1234\r", 0, 100, 0, 12},
      {"7\r", 0, 255, 10, 10},
      {"0005\r", 9, 255, 0, 0},  // the field holds three characters
      {"-32768\r", 0, 32767, -32768, -32768},
      {"\b\b9\r", 1, 9, 0, 9},
  };
  window_text1("Number: \n", 1, 60, 0);
  for (const auto& c : cases) {
    host_script_clear();
    type(c.keys);
    EXPECT_EQ(get_number(8, 0, c.def, c.max, c.min), c.expected) << c.keys;
  }
}

TEST_F(Windows, GetNumberShowsTheResultInTheField) {
  window_text1("Number: \n", 1, 60, 0);
  type("-99\r");
  // The field shows the value returned, -50, not the -99 that was typed.
  EXPECT_EQ(get_number(8, 0, 7, 100, -50), -50);
  short fx = (short)(8 * 8 + win.left + 4), fy = (short)(win.top + 4);
  std::vector<int> shown;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 24; x++) shown.push_back(px(fx + x, fy + y));
  // The expected field is drawn over a black bar in white for comparison.
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(fx - 1, fy - 1, fx + 40, fy + 8);
  gr_setcolor(255);
  gr_outtextxy(fx, fy, "-50");
  for (int y = 0, i = 0; y < 8; y++)
    for (int x = 0; x < 24; x++, i++) ASSERT_EQ(shown[(size_t)i], px(fx + x, fy + y));
}

TEST_F(Windows, Get8Keys) {
  const struct {
    const char* keys;
    const char* def;
    short result;
    const char expected[9];
  } cases[] = {
      {"step1\r", "FLOOR4_8", 0, {'S', 'T', 'E', 'P', '1', 0, 0, 0, 0}},
      {"\r", "FLOOR4_8", 0, {'F', 'L', 'O', 'O', 'R', '4', '_', '8', 0}},
      {"ab\x1b", "NUKAGE1", 1, {'N', 'U', 'K', 'A', 'G', 'E', '1', 0, 0}},
      {"a-b_c\r", "X", 0, {'A', 'B', '_', 'C', 0, 0, 0, 0, 0}},
      {"abcdefghij\r", "X", 0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0}},
      {"ab\bc\r", "X", 0, {'A', 'C', 0, 0, 0, 0, 0, 0, 0}},
      {"Zz9\r", "X", 0, {'Z', 'Z', '9', 0, 0, 0, 0, 0, 0}},
  };
  window_text1("Name: \n", 1, 70, 0);
  for (const auto& c : cases) {
    host_script_clear();
    type(c.keys);
    char dest[9];
    // Every byte starts as '?', so all 9 must be written: the name, zeros after it and a final
    // zero.
    memset(dest, '?', sizeof dest);
    EXPECT_EQ(get8(dest, c.def, (short)(win.left + 52), (short)(win.top + 4)), c.result) << c.keys;
    EXPECT_EQ(memcmp(dest, c.expected, 9), 0) << c.keys << " -> " << std::string(dest, 9);
  }
}

TEST_F(Windows, CursorBlinksUntilAKey) {
  window_text1("Name: \n", 1, 70, 0);
  short x = (short)(win.left + 52), y = (short)(win.top + 4);
  // 30 idle polls let the cursor blink before any key arrives.
  for (int i = 0; i < 30; i++) host_script_idle();
  host_script_key(KEY_UP);
  EXPECT_EQ(cursored_get(x, y), KEY_UP);  // an extended key, no folding
  EXPECT_EQ(px(x + 3, y + 3), 0);         // the dot is gone
  type("Q");
  EXPECT_EQ(cursored_get(x, y), 'Q');
}

TEST_F(Windows, KeyReaderFoldsLettersAndTakesScreenshots) {
  const struct {
    int key;
    short code;
  } cases[] = {
      {'A', 'a'},
      {'z', 'z'},
      {'~', 0},
      {KEY_UP, KEY_UP},
      {KEY_ALT_Q, KEY_ESCAPE},
      {KEY_ALT_X, KEY_ESCAPE},
      {KEY_ALT_R, KEY_ALT_R},
      {KEY_ENTER, KEY_ENTER},
  };
  // Capital letters fold to lower case, "~" takes a screenshot and gives 0, Alt-Q and Alt-X become
  // Escape, and other codes pass unchanged.
  for (const auto& c : cases) {
    host_script_key(c.key);
    EXPECT_EQ(mygetkey(), c.code) << c.key;
  }
}

TEST_F(Windows, ScreenshotLengthAndHeader) {
  set_window1(100, 50, 1);
  gr_set_palette(5, 10, 20, 30);
  type("~");
  EXPECT_EQ(mygetkey(), 0);
  std::string shot = read_file(d.file("screen.tga"));
  ASSERT_EQ(shot.size(), 18u + 768u + 640u * 480u);
  // An 18-byte TGA header: a colour map of 256 entries of 24 bits, 640 x 480 (0x280 x 0x1E0) at 8
  // bits a pixel, top row first (descriptor 32).
  const unsigned char header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 0x80, 2, 0xE0, 1, 8, 32};
  EXPECT_EQ(memcmp(shot.data(), header, 18), 0);
  EXPECT_EQ((unsigned char)shot[18 + 15], 30);  // entry 5: blue, green, red
  EXPECT_EQ((unsigned char)shot[18 + 16], 20);
  EXPECT_EQ((unsigned char)shot[18 + 17], 10);
  // The pixels follow the header and the 768-byte map, at 18 + 768 = 786, as raw palette indexes.
  EXPECT_EQ(memcmp(shot.data() + 786, gr_pixels, 640u * 480u), 0);
}

TEST_F(Windows, SavedWindowPutsTheBackgroundBack) {
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) gr_pixels[y * 640 + x] = (uint8_t)((x * 3 + y) % 200 + 1);
  std::vector<uint8_t> before(gr_pixels, gr_pixels + 640 * 480);
  saved_window_text("Demo playback canceled.  You are back\nin normal control of Brackwen now.\n");
  EXPECT_NE(saved, nullptr);
  // The longer line, "Demo playback canceled.  You are back", is 37 characters.
  EXPECT_EQ(win.right - win.left, 8 * 37 + 5);
  EXPECT_EQ(px(win.left - 4, win.top - 4), 80);
  erase_window();
  EXPECT_EQ(saved, nullptr);
  EXPECT_EQ(memcmp(before.data(), gr_pixels, before.size()), 0);

  saved_window_text(nullptr);  // an empty window of 30 lines of 60 characters
  EXPECT_EQ(win.right - win.left, 8 * 60 + 5);
  EXPECT_EQ(win.bottom - win.top, 10 * 30 + 4);
  erase_window();
  EXPECT_EQ(memcmp(before.data(), gr_pixels, before.size()), 0);
}

TEST_F(Windows, TopTexts) {
  clear_screen(9);
  toptext("Working");
  // toptext blacks out rows 0 to 9 across the screen and leaves row 10 as it was.
  EXPECT_EQ(px(600, 9), 0);
  EXPECT_EQ(px(600, 10), 9);
  int white = 0;
  for (int x = 1; x < 57; x++)
    for (int y = 1; y < 9; y++) white += px(x, y) == 255;
  EXPECT_GT(white, 0);
  toptext2("First", "Second");
  int grey_px = 0;
  for (int x = 1; x < 49; x++)
    for (int y = 10; y < 18; y++) grey_px += px(x, y) == 128;
  EXPECT_GT(grey_px, 0);
  EXPECT_EQ(px(600, 18), 0);
  erase_text(100, 100, 3);
}

TEST_F(Windows, MissingEndlineMarkIsFatal) {
  // A window text whose last line has no end mark exits with code 1, and the message quotes the
  // whole text.
  EXPECT_EXIT(window_text("Title\t\nno end", 1), ::testing::ExitedWithCode(1),
              "Fatal error: Missing endline mark on window text-->\nTitle\t\nno end");
}

TEST_F(Windows, ErrorAsAWindow) {
  EXPECT_EQ(error_window_hook, error_window);
  host_script_idle();
  host_script_key(KEY_ENTER);
  host_script_idle();
  // The queued Enter closes the error window, and error returns 0.
  EXPECT_EQ(error("Sector %d is not closed", 12), 0);
  short w, l;
  window_text_size("Error!\t\nSector 12 is not closed\n", &w, &l);
  EXPECT_EQ(win.right - win.left, 8 * w + 5);  // the window it showed
  EXPECT_EQ(scrollable, 1);                    // the map was drawn over it
  // The queued input is used up, so the next read throws input_ended.
  EXPECT_THROW(mouse_check(), input_ended);
}

TEST_F(Windows, NewMapAsksOnlyWhenTheMapChanged) {
  fixture_vertex(0, 0);
  // clear_map1 returns 1 when the map was cleared and 0 when it was kept; with no changes it asks
  // nothing.
  EXPECT_EQ(clear_map1(), 1);  // unchanged: cleared without a window
  EXPECT_EQ(map.num_vertexes(), 0);

  fixture_vertex(0, 0);
  made_changes = 1;
  host_script_idle();
  host_script_key(KEY_ESCAPE);
  // Escape at the question keeps the map and its changed flag.
  EXPECT_EQ(clear_map1(), 0);
  EXPECT_EQ(map.num_vertexes(), 1);
  EXPECT_EQ(made_changes, 1);

  host_script_idle();
  host_script_key(KEY_ENTER);
  // Enter clears the map and resets made_changes.
  EXPECT_EQ(clear_map1(), 1);
  EXPECT_EQ(map.num_vertexes(), 0);
  EXPECT_EQ(made_changes, 0);
}

TEST_F(Windows, StatisticsWindow) {
  fixture_vertex(0, 0);
  fixture_vertex(64, 0);
  host_script_idle();
  // The space is queued to close the statistics window.
  host_script_key(' ');
  host_script_idle();
  // The figures go to the memory trace when there is one.
  mem_trace = 1;
  statistics();
  mem_trace = 0;
  EXPECT_NE(read_file(d.file("memory.log")).find("mem="), std::string::npos);
  EXPECT_EQ(win.bottom - win.top, 10 * 18 + 4);  // eighteen lines
  EXPECT_GE(win.right - win.left, 8 * 44 + 5);   // at least the column heads
}

}  // namespace
