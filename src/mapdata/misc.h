// The time base in hundredths of a second, and the bounding-box helper.
// (The progress bar that long operations draw is in display/windows.h.)
#ifndef BRACKWEN_MISC_H
#define BRACKWEN_MISC_H

extern short systime;   // reference time of sync_time and wait1
extern short cur_time;  // time read by the last wait1

void sync_time(void);
short sync_time2(void);
// 1 (and a new reference) when at least n hundredths have passed since the
// reference, else 0.  Times wrap every minute.
short wait1(short n);
// 1 when at least n hundredths have passed since `start`.
short wait2(short start, short n);
// Hundredths from `start` to `now`, across the minute wrap.
short elapsed_time(short start, short now);

void adjust_limit(short x, short y, short* xmin, short* ymin, short* xmax, short* ymax);

#endif
