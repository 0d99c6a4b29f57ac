// The menu commands of the repairs ("Fix Lines", "Fix Sectors", "Generate
// Sectors") and what the repairs show on the screen while they work.
#include "check/advancedcmd.h"

#include "app/mainloop.h"
#include "check/advanced.h"
#include <cstdio>

#include "display/debugview.h"
#include "display/graphics.h"
#include "display/menus.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "platform/codes.h"
#include "platform/platform.h"

// The bar's position, shared by progress_open and progress: x is what draw_time_graph returns for
// the frame, and y is 14 pixels above the window's bottom.
static short bar_x = 0, bar_y = 0;

static void progress_open(const char* text) {
  mouse_off();
  char message[96];
  // Blank lines follow the text so the window has rows below it for the bar.
  snprintf(message, sizeof message, "%s\n\n\n", text);
  window_text(message, 1);
  bar_y = (short)(win.bottom - 14);
  // The bar fills from its start for each new run.
  last_percent = 0;
  bar_x = draw_time_graph(bar_y);
  host_present(true);
}

static void progress(int32_t done, int32_t total) {
  if (total <= 0) return;
  // time_graph takes shorts, so larger totals are scaled down to 32767. For example, 50000 of
  // 100000 becomes 16383 of 32767, still half full.
  if (total > 32767) {
    done = (int32_t)((int64_t)done * 32767 / total);
    total = 32767;
  }
  // A count past the total draws a full bar, never more.
  if (done > total) done = total;
  time_graph((short)done, (short)total, bar_x, bar_y);
  host_present(false);
}

static void progress_close(void) { draw_map(); }

static const advanced_display screen_advanced_display = {draw_map, color2wall, progress_open,
                                                         progress, progress_close};

// The map redrawn, and what a repair did said on the help bar until the
// next key or click.
static short tell(const char* message) {
  draw_map();
  helpbar_notice(message);
  return ACTION_DONE;
}

static short fix_lines_command(short) {
  fixup_lines();
  const repair_record& r = last_repair;
  char message[120];
  // The counts come from last_repair, which fixup_lines has just filled. When all three are zero,
  // the short message is shown.
  if (r.sidedefs_added + r.sidedefs_removed + r.lines_changed == 0)
    snprintf(message, sizeof message, "Fix Lines: nothing needed fixing");
  else
    snprintf(message, sizeof message, "Fix Lines: %d sidedefs added, %d removed, %d lines changed",
             (int)r.sidedefs_added, (int)r.sidedefs_removed, (int)r.lines_changed);
  return tell(message);
}

static short fix_sectors_command(short) {
  generate_sectors(0);
  const repair_record& r = last_repair;
  char message[120];
  // The counts of new sectors and moved sidedefs are read from what generate_sectors(0) just
  // recorded.
  if (r.sectors_made + r.sidedefs_moved == 0)
    snprintf(message, sizeof message, "Fix Sectors: nothing needed fixing");
  else
    snprintf(message, sizeof message, "Fix Sectors: %d new sectors, %d sidedefs moved",
             (int)r.sectors_made, (int)r.sidedefs_moved);
  return tell(message);
}

// Generating replaces every sector: the user is asked first.
const char* const generate_question =
    "Generate Sectors\t\n\nEvery sector of the map will be replaced\nby sectors made from "
    "its lines.  A new\nsector inside an old one keeps its\nheights, flats, light, type and "
    "tag.\n\nGo ahead?\n\n";

static short generate_sectors_command(short) {
  // The question is asked only while graphics are open; without them, the sectors are generated at
  // once.
  if (graph_on) {
    window_text(generate_question, 1);
    set_window_bars();
    short answer = window_check();
    draw_map();
    await_release();
    // Any answer but OK returns before generate_sectors, leaving the map unchanged.
    if (answer != WINDOW_OK) return tell("Generate Sectors: canceled, nothing changed");
  }
  generate_sectors(1);
  char message[120];
  snprintf(message, sizeof message, "Generate Sectors: %d sectors made, %d kept their properties",
           (int)last_repair.sectors_made, (int)last_repair.sectors_kept);
  return tell(message);
}

void connect_advanced_commands(void) {
  // From here on the repairs draw on the screen instead of through the quiet record.
  advanced_shown = screen_advanced_display;
  set_command(CMD_FIX_LINES, fix_lines_command);
  set_command(CMD_FIX_SECTORS, fix_sectors_command);
  set_command(CMD_GENERATE_SECTORS, generate_sectors_command);
}
