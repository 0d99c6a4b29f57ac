// The time base and the bounding-box helper.
#include "mapdata/misc.h"

#include "display/graphics.h"
#include "display/windows.h"
#include "platform/platform.h"
#include "platform/raster.h"

short systime = 0;
short last_percent = 100;
short cur_time = 0;

void sync_time(void) { systime = host_time_of_day(); }

short sync_time2(void) { return host_time_of_day(); }

short elapsed_time(short start, short now) { return (short)(((now - start) % 6000 + 6000) % 6000); }

short wait1(short n) {
  cur_time = host_time_of_day();
  if (elapsed_time(systime, cur_time) < n) return 0;
  systime = cur_time;
  return 1;
}

short wait2(short start, short n) { return elapsed_time(start, host_time_of_day()) >= n ? 1 : 0; }

void adjust_limit(short x, short y, short* xmin, short* ymin, short* xmax, short* ymax) {
  if (x < *xmin) *xmin = x;
  if (x > *xmax) *xmax = x;
  if (y < *ymin) *ymin = y;
  if (y > *ymax) *ymax = y;
}

short draw_time_graph(short y) {
  short x = (short)((win.left + win.right) / 2 - 50);
  if (graph_on) {
    screen_viewport();
    gr_setwritemode(COPY_PUT);
    gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    gr_rectangle(x - 1, y - 1, x + 101, y + 8);
  }
  return x;
}

void time_graph(short done, short total, short x, short y) {
  // Nothing is done before there is a total; past the total the bar is full.
  if (total <= 0) return;
  int32_t percent = (int32_t)done * 100 / total;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  if (percent == last_percent) return;
  if (percent < last_percent) last_percent = 0;
  if (percent > 0 && graph_on) {
    screen_viewport();
    int fill = gr_getfillcolor();
    gr_setfillstyle(SOLID_FILL, 96);
    gr_bar(x + last_percent, y, x + percent, y + 7);
    gr_setfillstyle(SOLID_FILL, fill);
  }
  last_percent = (short)percent;
}
