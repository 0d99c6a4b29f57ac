// The checker commands as the user sees them: the message window with its
// progress bars, the map redrawn with the marks, and the results.
#include "check/checkcmd.h"

#include <cstdint>
#include <string>

#include "app/mainloop.h"
#include "check/checkers.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/windows.h"
#include "edit/marking.h"
#include "platform/codes.h"
#include "platform/raster.h"

// The bars are centred in the message window: they share one x.
static short bar_x = 0;
static short bar_now = -1;  // the row of the bar last advanced

static void show_progress(int32_t done, int32_t total, short y) {
  if (!graph_on) return;
  if (y != bar_now) {
    // Another bar: it fills from its start.
    bar_now = y;
    last_percent = 0;
  }
  int32_t percent = total > 0 ? (int32_t)((int64_t)done * 100 / total) : 100;
  time_graph((short)percent, 100, bar_x, y);
}

// A bar's frame; its row.
static short new_bar(short y) {
  if (graph_on) bar_x = draw_time_graph(y);
  return y;
}

static std::string last_results;
void (*checks_done_hook)(void) = nullptr;

const std::string& check_results(void) { return last_results; }

static void show_results(std::string& result, short error) {
  if (checks_done_hook != nullptr) checks_done_hook();
  if (error == 0) result += "No errors found\n";
  last_results = result;
  if (!graph_on) return;
  draw_map();
  window_text(result.c_str(), 1);
  window_wait();
}

typedef short (*checker)(std::string& result, short bar_y);

static void run_check(const char* message, checker check, bool clear_marks, bool two_bars) {
  if (clear_marks) unmark_all();
  short y = 0;
  if (graph_on) {
    window_text(message, 1);
    y = new_bar((short)(win.top + 20));
    if (two_bars) new_bar((short)(y + 9));
  }
  bar_now = -1;
  check_progress_hook = show_progress;
  std::string result = check_results_title;
  short error = check(result, y);
  check_progress_hook = nullptr;
  show_results(result, error);
}

void check_things(void) {
  run_check("Checking for thing errors..\n\n\n", check_things1, true, false);
}

void check_vertexes(void) {
  run_check("Checking for vertex errors..\n\n\n", check_vertexes1, true, false);
}

void check_lines(void) {
  run_check("Checking for line errors..\n\n\n", check_lines1, false, false);
}

void check_sidedefs(void) {
  run_check("Checking for sidedef errors..\n\n\n\n", check_sidedefs1, true, true);
}

void check_sectors(void) {
  run_check("Checking for sector errors..\n\n\n", check_sectors1, true, false);
}

void check_all(void) {
  struct step {
    const char* label;
    checker check;
    short bars;
    short y;  // below the window's top
  };
  static const step steps[] = {{"Things", check_things1, 1, 20},
                               {"Vertexes", check_vertexes1, 1, 32},
                               {"Lines", check_lines1, 1, 44},
                               {"Sidedefs", check_sidedefs1, 2, 56},
                               {"Sectors", check_sectors1, 1, 77}};
  short top = 0;
  if (graph_on) {
    window_text1("Checking for all errors..\n\n\n\n\n\n\n\n\n", 1, 60, 0);
    draw_buttons();
    top = win.top;
    screen_viewport();
    gr_setcolor(255);
    for (const step& s : steps) {
      gr_outtextxy(win.left + 6, top + s.y, s.label);
      for (short b = 0; b < s.bars; b++) new_bar((short)(top + s.y + 9 * b));
    }
  }
  check_progress_hook = show_progress;
  std::string result = check_results_title;
  short error = 0;
  for (const step& s : steps) {
    bar_now = -1;
    const short y = (short)(top + s.y);
    if (s.check(result, y) != 0) error = 1;
    // The bars of a checker are full when it ends, however soon it ended.
    for (short b = 0; b < s.bars; b++) show_progress(1, 1, (short)(y + 9 * b));
  }
  check_progress_hook = nullptr;
  show_results(result, error);
}

// ---- the menu items ---------------------------------------------------------------

static short checker_command(short code) {
  switch (code) {
    case CMD_CHECK_THINGS: check_things(); break;
    case CMD_CHECK_VERTEXES: check_vertexes(); break;
    case CMD_CHECK_LINES: check_lines(); break;
    case CMD_CHECK_SIDEDEFS: check_sidedefs(); break;
    case CMD_CHECK_SECTORS: check_sectors(); break;
    case 'e': check_all(); break;
    default: break;
  }
  return ACTION_DONE;
}

void connect_checkers(void) {
  for (short c : {CMD_CHECK_THINGS, CMD_CHECK_VERTEXES, CMD_CHECK_LINES, CMD_CHECK_SIDEDEFS,
                  CMD_CHECK_SECTORS, (short)'e'})
    set_command(c, checker_command);
}
