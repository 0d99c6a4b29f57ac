// The time of day in hundredths, wall clock or virtual.
#include "platform/platform.h"

#include <ctime>

static long virtual_clock = 0;  // hundredths since the start of a headless run

short host_time_of_day(void) {
  host_check_signals();
  if (host_headless()) {
    virtual_clock++;
    return (short)(virtual_clock % 6000);
  }
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  long seconds = (long)(ts.tv_sec % 60);
  return (short)(seconds * 100 + ts.tv_nsec / 10000000L);
}

void host_delay(int hundredths) {
  if (hundredths <= 0) return;
  if (host_headless()) {
    virtual_clock += hundredths;
    return;
  }
  timespec ts;
  ts.tv_sec = hundredths / 100;
  ts.tv_nsec = (long)(hundredths % 100) * 10000000L;
  nanosleep(&ts, nullptr);
}

void host_set_virtual_clock(long hundredths) { virtual_clock = hundredths; }
