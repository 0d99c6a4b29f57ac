// The time base and the bounding-box helper.
#include "mapdata/misc.h"

#include "platform/platform.h"

short systime = 0;
short cur_time = 0;

void sync_time(void) { systime = host_time_of_day(); }

short sync_time2(void) { return host_time_of_day(); }

// The double modulo keeps the result in 0 .. 5999 across the minute wrap: start 5900 and now 100
// give (-5800 % 6000 + 6000) % 6000 = 200.
short elapsed_time(short start, short now) { return (short)(((now - start) % 6000 + 6000) % 6000); }

short wait1(short n) {
  cur_time = host_time_of_day();
  if (elapsed_time(systime, cur_time) < n) return 0;
  // Only a wait that has passed moves the reference, so the next call measures from this moment.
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
