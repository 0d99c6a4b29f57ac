// The checker commands as the user sees them: the message window with its
// progress bars, the map redrawn with the marks, and the results.
#include "check/checkcmd.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/mainloop.h"
#include "check/checkers.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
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
short (*repair_choice_hook)(void) = nullptr;

const std::string& check_results(void) { return last_results; }

// The buttons under a report whose faults a repair would mend.  Enter is
// the first framed button: it closes, so that a repair is never made by a
// key meant to dismiss the report.
const char* const repair_buttons = "\n[ Close ]     [ Fix ]\t";
enum { ANSWER_FIX = -3 };  // the second framed button

// Shows the results; true when the user chose to have the faults fixed
// (offered only when `offer_repair` is set).
static bool show_results(std::string& result, short error, bool offer_repair) {
  if (checks_done_hook != nullptr) checks_done_hook();
  if (error == 0) result += "No errors found\n";
  last_results = result;
  if (!graph_on) return offer_repair && repair_choice_hook != nullptr && repair_choice_hook() != 0;
  draw_map();
  if (!offer_repair) {
    window_text(result.c_str(), 1);
    window_wait();
    return false;
  }
  const std::string shown = result + repair_buttons;
  window_text(shown.c_str(), 1);
  short answer = window_check();
  draw_map();
  await_release();
  return answer == ANSWER_FIX;
}

typedef short (*checker)(std::string& result, short bar_y);
typedef short (*check_pass)(std::string& result);

// The five marked lists, to be put back as they were.
struct saved_marks {
  std::vector<int32_t> lists[5];
};

static int32_t** mark_lists(int k) {
  int32_t** all[5] = {&mthings, &mvertexes, &mlinedefs, &msidedefs, &msectors};
  return all[k];
}

static saved_marks save_marks(void) {
  saved_marks m;
  for (int k = 0; k < 5; k++) {
    const int32_t* list = *mark_lists(k);
    for (int32_t i = 0; i < marked_count(list); i++) m.lists[k].push_back(marked_entry(list, i));
  }
  return m;
}

static void restore_marks(const saved_marks& m) {
  unmark_all();
  for (int k = 0; k < 5; k++)
    for (int32_t v : m.lists[k]) mark_item(v, mark_lists(k));
}

// A command's checkers run twice at most: first to report and mark what
// they find, leaving the map as it is; then, when they found faults that a
// repair mends and the user chooses "Fix" in the report, to mend them.  The
// repair is one action, so one undo step, and the only change the command
// makes to the map.  The marks a command keeps are put back before the
// repair, which marks what it mended and what is left to see.
static void report_then_repair(check_pass pass, bool clear_marks) {
  if (clear_marks) unmark_all();
  const saved_marks kept = save_marks();
  check_repair = 0;
  check_mendable = 0;
  std::string result = check_results_title;
  short error = pass(result);
  if (!show_results(result, error, check_mendable != 0)) return;
  restore_marks(kept);
  check_repair = 1;
  check_mendable = 0;
  result = check_results_title;
  error = pass(result);
  check_repair = 0;
  show_results(result, error, false);
}

// One checker with its message window and bars.
static const char* single_message = "";
static checker single_check = nullptr;
static bool single_two_bars = false;

static short single_pass(std::string& result) {
  short y = 0;
  if (graph_on) {
    window_text(single_message, 1);
    y = new_bar((short)(win.top + 20));
    if (single_two_bars) new_bar((short)(y + 9));
  }
  bar_now = -1;
  check_progress_hook = show_progress;
  short error = single_check(result, y);
  check_progress_hook = nullptr;
  return error;
}

static void run_check(const char* message, checker check, bool clear_marks, bool two_bars) {
  single_message = message;
  single_check = check;
  single_two_bars = two_bars;
  report_then_repair(single_pass, clear_marks);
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

static short all_pass(std::string& result) {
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
  short error = 0;
  for (const step& s : steps) {
    bar_now = -1;
    const short y = (short)(top + s.y);
    if (s.check(result, y) != 0) error = 1;
    // The bars of a checker are full when it ends, however soon it ended.
    for (short b = 0; b < s.bars; b++) show_progress(1, 1, (short)(y + 9 * b));
  }
  check_progress_hook = nullptr;
  return error;
}

void check_all(void) { report_then_repair(all_pass, false); }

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
