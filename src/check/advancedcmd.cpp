// The menu commands of the repairs ("Fix Lines", "Fix Sectors", "Generate
// Sectors") and what the repairs show on the screen while they work.
#include "check/advancedcmd.h"

#include "app/mainloop.h"
#include "check/advanced.h"
#include "display/debugview.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "platform/codes.h"
#include "platform/platform.h"

static short bar_x = 0, bar_y = 0;

static void progress_open(const char* text) {
  mouse_off();
  char message[96];
  snprintf(message, sizeof message, "%s\n\n\n", text);
  window_text(message, 1);
  bar_y = (short)(win.bottom - 14);
  last_percent = 0;
  bar_x = draw_time_graph(bar_y);
  host_present(true);
}

static void progress(int32_t done, int32_t total) {
  if (total <= 0) return;
  if (total > 32767) {
    done = (int32_t)((int64_t)done * 32767 / total);
    total = 32767;
  }
  if (done > total) done = total;
  time_graph((short)done, (short)total, bar_x, bar_y);
  host_present(false);
}

static void progress_close(void) { draw_map(); }

static const advanced_display screen_advanced_display = {draw_map, color2wall, progress_open,
                                                         progress, progress_close};

static short fix_lines_command(short) {
  fixup_lines();
  return ACTION_REDRAW;
}

static short fix_sectors_command(short) {
  generate_sectors(0);
  return ACTION_REDRAW;
}

static short generate_sectors_command(short) {
  generate_sectors(1);
  return ACTION_REDRAW;
}

void connect_advanced_commands(void) {
  advanced_shown = screen_advanced_display;
  set_command(CMD_FIX_LINES, fix_lines_command);
  set_command(CMD_FIX_SECTORS, fix_sectors_command);
  set_command(CMD_GENERATE_SECTORS, generate_sectors_command);
}
