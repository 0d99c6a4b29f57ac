// The time base in hundredths of a second, and the bounding-box helper.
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

// The progress bar inside the open window: its frame, centred on the
// window, at row y (returns its x), and the bar filled to done * 100 /
// total per cent in colour 96.  While graphics are closed nothing is drawn.
extern short last_percent;
short draw_time_graph(short y);
void time_graph(short done, short total, short x, short y);

void adjust_limit(short x, short y, short* xmin, short* ymin, short* xmax, short* ymax);

#endif
