// Angles, sides, pointer nearness, line heights, clipping and crossings: the
// routines that work on coordinates alone.
#include <gtest/gtest.h>

#include "geometry/linemath.h"
#include "support/mapbuild.h"

namespace {

struct angle_case {
  short x1, y1, x2, y2;
  uint16_t angle;
};

TEST(CalcAngle, Table) {
  const angle_case cases[] = {
      {0, 0, 0, 0, 0x4000},     // zero length points north
      {0, 0, 7, 0, 0},          // east
      {0, 0, 0, 5, 0x4000},     // north
      {0, 0, -5, 0, 0x8000},    // west
      {0, 0, 0, -5, 0xC000},    // south
      {0, 0, 3, 4, 9672},       // 9672.2 truncated
      {0, 0, 1, 1, 8192},       // exactly an eighth of a turn
      {0, 0, -1, -1, 40960},    // -24576 units, wrapped
      {0, 0, 5000, -1, 65534},  // -2.09 units: truncated to -2, then wrapped
      {0, 0, 20000, -1, 0},     // -0.52 units: truncated to 0
      {10, 10, 13, 14, 9672},   // only the difference matters
  };
  for (const auto& c : cases)
    EXPECT_EQ(calc_angle(c.x1, c.y1, c.x2, c.y2), c.angle)
        << "(" << c.x1 << "," << c.y1 << ")->(" << c.x2 << "," << c.y2 << ")";
}

// Coordinates far apart: differences are 16-bit, so the span from -20000 to
// 20000 wraps and reads as a westward direction.
TEST(CalcAngle, DifferencesAreSixteenBit) { EXPECT_EQ(calc_angle(-20000, 0, 20000, 0), 0x8000); }

struct dist_case {
  short px, py, x1, y1, x2, y2;
  short dist;
};

TEST(LineDist, Table) {
  const dist_case cases[] = {
      {0, 0, 5, -10, 5, 10, 5},        // vertical, pointer level with it
      {0, 0, -5, 3, -5, 10, 8},        // vertical, past its lower end: |X| + |Y1|
      {0, 0, -5, 10, -5, 3, 8},        // the same drawn the other way
      {100, 100, 90, 96, 110, 96, 4},  // horizontal, pointer above its middle
      {0, 0, 3, 2, 9, 2, 5},           // horizontal, past its end: |X1| + |Y|
      {0, 0, 0, 10, 10, 0, 10},        // diagonal, foot (5, 5) on the segment
      {0, 0, 10, 0, 20, -10, 10},      // diagonal, foot off the segment: nearer end
      {0, 0, 0, 3, 3, 1, 2},           // foot x 1.38 -> 1, its y from that 1: 1.5 -> 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(line_dist_at(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.dist)
        << "pointer (" << c.px << "," << c.py << ") segment (" << c.x1 << "," << c.y1 << ")-("
        << c.x2 << "," << c.y2 << ")";
}

TEST(LineDist, UsesThePointer) {
  mousex = 100;
  mousey = 100;
  EXPECT_EQ(line_dist(90, 96, 110, 96), 4);
  mousex = mousey = 0;
}

struct height_case {
  short px, py, x1, y1, x2, y2;
  short height;
};

TEST(LineDist2, Table) {
  const height_case cases[] = {
      {0, 0, -10, -7, 10, -7, -7},    // horizontal: its offset as it stands
      {0, 0, -10, -5, 10, -15, -10},  // sloping, below
      {0, 0, 10, -15, -10, -5, -10},  // the same line reversed
      {1, 0, 0, -1, 3, -2, -1},       // -1.33 truncated toward zero
      {1, 0, 0, 1, 3, 2, 1},          // 1.33 above
      {5, 5, 0, 0, 10, 20, 5},        // 10 at x = 5, 5 above the point
  };
  for (const auto& c : cases) EXPECT_EQ(line_dist2(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.height);
}

struct clip_case {
  short x1, y1, x2, y2;
  short result;
  short win[4];  // y1, y2, x1, x2 when the result is 1
};

TEST(LineInRect, Table) {
  // Rectangle left 0, top 0, right 100, bottom 100.
  const clip_case cases[] = {
      {10, 20, 30, 40, 1, {20, 40, 10, 30}},    // wholly inside: unchanged
      {0, 0, 100, 100, 1, {0, 100, 0, 100}},    // along the diagonal, ends on corners
      {-10, 50, 110, 50, 1, {50, 50, 0, 100}},  // across, both ends moved
      {-10, 40, 10, 60, 1, {50, 60, 0, 10}},    // in from the left
      {50, -20, 50, 120, 1, {0, 100, 50, 50}},  // vertical, across
      {-1, 10, 2, 9, 1, {10, 9, 0, 2}},         // the quotient -1/3 truncates to 0
      {-20, 10, -5, 90, 0, {0, 0, 0, 0}},       // both ends left
      {20, 110, 80, 130, 0, {0, 0, 0, 0}},      // both ends below
      {-20, 10, 10, -20, 0, {0, 0, 0, 0}},      // passes outside the top-left corner
      {90, 120, 120, 90, 0, {0, 0, 0, 0}},      // passes outside the bottom-right corner
  };
  for (const auto& c : cases) {
    const int16_t sentinel[4] = {-7, -7, -7, -7};
    for (int i = 0; i < 4; i++) line_win[i] = sentinel[i];
    EXPECT_EQ(line_in_rect(c.x1, c.y1, c.x2, c.y2, 0, 0, 100, 100), c.result)
        << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(line_win[i], c.result ? c.win[i] : sentinel[i])
          << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") field " << i;
  }
}

TEST(LineInRect, InvertedRectangleHoldsNothing) {
  EXPECT_EQ(line_in_rect(5, 5, 6, 6, 10, 0, 0, 100), 0);
  EXPECT_EQ(line_in_rect(5, 5, 6, 6, 0, 10, 100, 0), 0);
}

struct cross_case {
  short x1, y1, x2, y2, x3, y3, x4, y4;
  short result, x, y;
};

TEST(HalfCramer, Table) {
  const cross_case cases[] = {
      {0, 0, 10, 0, 5, -5, 5, 5, 0, 5, 0},      // crossing in the middle
      {0, 0, 10, 0, 0, -5, 0, 5, 0, 0, 0},      // t = 0: at the first end
      {0, 0, 10, 0, 10, 7, 10, 9, 0, 10, 0},    // t = 1: at the second end, line beyond its pair
      {0, 0, 10, 10, -3, 3, 3, -3, 0, 0, 0},    // diagonal, t = 0
      {0, 0, 10, 0, 11, -5, 11, 5, 1, 0, 0},    // past the second end
      {0, 0, 10, 0, -1, -5, -1, 5, 1, 0, 0},    // before the first end
      {0, 0, 10, 0, 0, 3, 10, 3, -1, 0, 0},     // parallel
      {0, 0, 0, 0, 0, 3, 10, 3, -1, 0, 0},      // degenerate segment
      {-10, 0, 0, 0, -4, -1, -1, 9, 0, -3, 0},  // x = -3.7: plus 0.5, truncated to -3
      {-32768, -32768, 32767, 32767, -32768, 32767, 32767, -32768, 0, 0, 0},  // full-range input
  };
  for (const auto& c : cases) {
    short x = 0, y = 0;
    EXPECT_EQ(half_cramer_test(&x, &y, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.result)
        << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") against (" << c.x3
        << "," << c.y3 << ")-(" << c.x4 << "," << c.y4 << ")";
    if (c.result == 0) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
  }
}

}  // namespace
