// The time base across the minute wrap, and the bounding box.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mapdata/misc.h"
#include "platform/platform.h"

namespace {

// Every case follows a wrap at 6000 hundredths. From 5940 to 5 is 60 hundredths up to the wrap
// plus 5 after it, 65 in all. From 5999 to 0 is 1. Equal readings give 0, not a full minute.
TEST(Time, ElapsedAcrossTheMinuteWrap) {
  const struct {
    short start, now, elapsed;
  } cases[] = {
      {5940, 5980, 40}, {5940, 5, 65}, {0, 5999, 5999}, {100, 100, 0}, {5999, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(elapsed_time(c.start, c.now), c.elapsed) << c.start << " " << c.now;
}

// Each read of the headless clock advances it by one hundredth. host_delay(50) adds 50 more, so b
// to the next read is 51.
TEST(Time, HeadlessClockMovesOneHundredthPerRead) {
  setenv("BRACKWEN_HEADLESS", "1", 1);
  host_choose_backend();
  short a = host_time_of_day();
  short b = host_time_of_day();
  EXPECT_EQ(elapsed_time(a, b), 1);
  host_delay(50);
  EXPECT_EQ(elapsed_time(b, host_time_of_day()), 51);

  sync_time();
  int polls = 0;
  while (!wait1(30)) polls++;
  EXPECT_EQ(polls, 29);  // the 30th read after the reference is 30 hundredths later
  EXPECT_EQ(systime, cur_time);
  // The first wait2 comes too soon to reach 3 hundredths and gives 0. After host_delay(5) the 3
  // hundredths have passed, and it gives 1.
  short start = sync_time2();
  EXPECT_EQ(wait2(start, 3), 0);
  host_delay(5);
  EXPECT_EQ(wait2(start, 3), 1);
}

// A point inside the box leaves all four bounds as they were (0+0+10+10 = 20). A point outside
// moves only the bounds it crosses: x -3 lowers x0, and y 12 raises y1.
TEST(Box, AdjustLimitWidensToThePoint) {
  short x0 = 0, y0 = 0, x1 = 10, y1 = 10;
  adjust_limit(5, 5, &x0, &y0, &x1, &y1);
  EXPECT_EQ(x0 + y0 + x1 + y1, 20);
  adjust_limit(-3, 12, &x0, &y0, &x1, &y1);
  EXPECT_EQ(x0, -3);
  EXPECT_EQ(y1, 12);
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(y0, 0);
}

}  // namespace
