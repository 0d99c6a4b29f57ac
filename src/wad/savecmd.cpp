// The save commands as the user sees them: the file browser when a PWAD must
// be chosen, the notices and the progress bar while write_wad_map works, a
// failure's report in a window, and the map drawn again; F12.
#include <cstring>
#include <string>

#include "app/main.h"
#include "bsp/nodes.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/windows.h"
#include "mapdata/misc.h"
#include "platform/raster.h"
#include "wad/wad.h"

// ---- what a save shows --------------------------------------------------------------

static bool may_draw(void) { return graph_on && !attempt_save; }

static void show_notice(const char* text) {
  if (may_draw()) window_text(text, 1);
}

// The progress bar of a rebuild, 19 pixels below the notice window's top.
static short bar_x, bar_y;

static void show_rebuild_begin(void) {
  bar_y = (short)(win.top + 19);
  if (!may_draw()) return;
  bar_x = draw_time_graph(bar_y);
  last_percent = 0;
}

// The entry being written, centred under the notice.
static void show_rebuild_entry(const char* name) {
  if (!may_draw()) return;
  short x = (short)(win.left + 4 + 8 * 13), y = (short)(win.top + 34);
  screen_viewport();
  erase_text(x, y, 8);
  gr_setcolor(255);
  gr_outtextxy(x + 4 * (8 - (short)strlen(name)), y, name);
}

static void show_rebuild_progress(short percent) {
  if (may_draw()) time_graph(percent, 100, bar_x, bar_y);
}

static const save_display save_screen = {show_notice, show_rebuild_begin, show_rebuild_entry,
                                         show_rebuild_progress};

static void redraw(void) {
  if (may_draw()) draw_map();
}

// ---- the commands ---------------------------------------------------------------------

short save_wad_map(short ask) {
  if (ask || !editing_pwad) {
    if (filelist_window(0) != 0) {
      redraw();
      return -1;
    }
  }
  std::string report;
  short result = write_wad_map(&save_screen, &report);
  if (result != 0) error("%s", report.c_str());
  redraw();
  return result;
}

short make_save_quit(void) {
  if (make_map() == 0) return 0;
  if (save_wad_map(0) != 0) return 0;
  return 99;
}
