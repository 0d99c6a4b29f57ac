// The drawing primitives: dots, segments, ticks, knobs, things, images.
#include "display_setup.h"

namespace {

using Graphics = DisplayTest;

// Row r of runs[size - 1] is the width of dot row 100 - size + r, centred on x = 100. The total
// must equal the sum of the rows; for size 2 that is 3 + 5 + 5 + 5 + 3 = 21 pixels.
TEST_F(Graphics, VertexDotsFollowTheRunTables) {
  const std::vector<std::vector<int>> runs = {
      {3, 3, 3},
      {3, 5, 5, 5, 3},
      {3, 5, 7, 7, 7, 5, 3},
      {3, 7, 7, 9, 9, 9, 7, 7, 3},
      {5, 7, 9, 11, 11, 11, 11, 11, 9, 7, 5},
  };
  for (int size = 1; size <= 5; size++) {
    clear_screen();
    point_size = (short)size;
    draw_point(100, 100, maxx, maxy);
    for (int row = 0; row < 2 * size + 1; row++) {
      int y = 100 - size + row, run = runs[size - 1][row];
      EXPECT_EQ(count(255, 100 - size, y, 100 + size, y), run) << "size " << size << " row " << row;
      EXPECT_EQ(px(100 - run / 2, y), 255);
      EXPECT_EQ(px(100 + run / 2, y), 255);
    }
    EXPECT_EQ(count(255, 0, 0, maxx, maxy), [&] {
      int n = 0;
      for (int r : runs[size - 1]) n += r;
      return n;
    }());
  }
}

// With point_size 3 the centre must be at least 3 from the left and top edges and must not pass
// the limits 100 and 80 given as the last two arguments. So x = 2 is skipped, x = 3 and x = 100
// are drawn, and x = 101 is skipped.
TEST_F(Graphics, DotsTooNearTheLeftOrTopEdgeOrPastTheLimitsAreSkipped) {
  point_size = 3;
  struct {
    short x, y;
    bool drawn;
  } cases[] = {{2, 50, false},   {3, 50, true},   {50, 2, false},  {50, 3, true},
               {101, 50, false}, {100, 50, true}, {50, 81, false}, {50, 80, true}};
  for (const auto& c : cases) {
    clear_screen();
    draw_point(c.x, c.y, 100, 80);
    EXPECT_EQ(count(255, 0, 0, maxx, maxy) > 0, c.drawn) << c.x << "," << c.y;
  }
}

// A line across the whole height may touch rows 42 to maxy - 13 only: the top 42 rows and the
// bottom 13 stay clear.
TEST_F(Graphics, SegmentsClipToTheMapArea) {
  gr_setcolor(77);
  draw_line2(100, 0, 400, 479);
  EXPECT_EQ(count(77, 0, 0, maxx, 41), 0);
  EXPECT_EQ(count(77, 0, maxy - 12, maxx, maxy), 0);
  EXPECT_GT(count(77, 0, 42, maxx, 42), 0);
  EXPECT_GT(count(77, 0, maxy - 13, maxx, maxy - 13), 0);
  clear_screen();
  draw_line2(-50, 10, 700, 30);  // wholly above the map area
  EXPECT_EQ(count(77, 0, 0, maxx, maxy), 0);
}

TEST_F(Graphics, DrawLineUsesTheStyleAndThicknessThenRestoresThem) {
  fixture_vertex(-100, 0);
  fixture_vertex(100, 0);
  fixture_line(0, 1, -1, -1);
  center_map();
  draw_map();
  clear_screen();
  gr_setcolor(9);
  line_size = 3;
  draw_line(0, DOTTED_LINE);
  std::string row;
  for (int x = midx - 100; x < midx - 92; x++) row += px(x, midy) ? '#' : '.';
  EXPECT_EQ(row, "##..##..");
  EXPECT_EQ(px(midx - 100, midy - 1), 9);
  EXPECT_EQ(px(midx - 100, midy + 1), 9);
  EXPECT_EQ(px(midx - 100, midy + 2), 0);
  gr_line_settings s;
  gr_getlinesettings(&s);
  EXPECT_EQ(s.style, SOLID_LINE);
  EXPECT_EQ(s.thickness, NORM_WIDTH);
}

// Drawing the same segment twice in XOR mode returns every pixel to 0.
TEST_F(Graphics, XorSegmentsEraseThemselves) {
  gr_setcolor(200);
  gr_setwritemode(XOR_PUT);
  draw_line2(10, 50, 300, 300);
  EXPECT_EQ(px(10, 50), 200);
  draw_line2(10, 50, 300, 300);
  gr_setwritemode(COPY_PUT);
  EXPECT_EQ(count(200, 0, 0, maxx, maxy), 0);
}

// The tick starts at the midpoint of the 64-unit segment, 32 pixels along, and is 16 pixels long:
// pixel 17 and the other side stay clear. Map y grows upward, so north is up the screen. A
// zero-length segment draws nothing.
TEST_F(Graphics, SideTicksPointRightOfTheWayTheSegmentRuns) {
  gr_setcolor(40);
  draw_side(0, 0, 64, 0);  // east: the tick points south, down the screen
  EXPECT_EQ(px(midx + 32, midy + 16), 40);
  EXPECT_EQ(px(midx + 32, midy + 17), 0);
  EXPECT_EQ(px(midx + 32, midy - 1), 0);
  clear_screen();
  draw_side(64, 0, 0, 0);  // west: north
  EXPECT_EQ(px(midx + 32, midy - 16), 40);
  EXPECT_EQ(px(midx + 32, midy + 1), 0);
  clear_screen();
  draw_side(0, 0, 0, 64);  // north: east
  EXPECT_EQ(px(midx + 16, midy - 32), 40);
  clear_screen();
  draw_side(5, 5, 5, 5);
  EXPECT_EQ(count(40, 0, 0, maxx, maxy), 0);
}

// The box spans -10 to 10, 21 pixels a side, and its four edges share corners: 4 * 21 - 4 = 80
// pixels.
TEST_F(Graphics, BoxesAreFourClippedEdges) {
  gr_setcolor(41);
  draw_box(-10, -10, 10, 10);
  EXPECT_EQ(px(midx - 10, midy - 10), 41);
  EXPECT_EQ(px(midx + 10, midy + 10), 41);
  EXPECT_EQ(px(midx, midy), 0);
  EXPECT_EQ(count(41, 0, 0, maxx, maxy), 80);
}

TEST_F(Graphics, KnobsShowTheFirstSidedefsSide) {
  fixture_vertex(0, 0);
  fixture_vertex(64, 0);
  fixture_vertex(200, 100);
  fixture_line(0, 1, -1, -1);
  fixture_line(2, 2, -1, -1);
  center_map();
  // center_map is followed by zeroing the offsets, so map (0, 0) falls on (midx, midy).
  xoffset = yoffset = 0;
  draw_map();
  clear_screen();
  gr_setcolor(50);
  draw_knob(0);  // 32 / 2 = 16 pixels long, pointing south
  EXPECT_EQ(px(midx + 32, midy + 16), 50);
  EXPECT_EQ(px(midx + 32, midy + 17), 0);
  // The knob's 16 pixels plus its start pixel make 17.
  EXPECT_EQ(count(50, 0, 0, maxx, maxy), 17);
  clear_screen();
  draw_knob(1);  // zero length on screen
  EXPECT_EQ(count(50, 0, 0, maxx, maxy), 0);
}

// Type 1 starts at shape 10, and each 45-degree sector centred on a multiple of 45 adds 2. So 22
// gives 10, 23 and 67 give 12, and 68 gives 14. Angles 338 to 360 wrap back to 10, and -90 gives
// 22, as 270 does. Type 2 uses shape 5 at any angle, and the unlisted type 99 uses shape 0. With
// things_on 2 every case moves to the next shape. The return value is that shape's offset.
TEST_F(Graphics, IconDirectionsGoInSteps45DegreesWide) {
  uint8_t buffer[THING_BUFFER_BYTES];
  struct {
    short type, angle, shape;
  } cases[] = {{1, 0, 10},   {1, 22, 10},  {1, 23, 12},  {1, 67, 12},  {1, 68, 14},
               {1, 293, 24}, {1, 337, 24}, {1, 338, 10}, {1, 359, 10}, {1, 360, 10},
               {1, -90, 22}, {2, 90, 5},   {3, 0, 169},  {3, 45, 171}, {99, 45, 0}};
  for (const auto& c : cases) {
    things_on = 1;
    EXPECT_EQ(draw_thing(100, 100, c.type, c.angle, buffer), (short)shp_offsets[c.shape])
        << c.type << " at " << c.angle;
    things_on = 2;
    EXPECT_EQ(draw_thing(100, 100, c.type, c.angle, buffer), (short)shp_offsets[c.shape + 1]);
  }
}

// Shape 5 is drawn in colour 6 with its centre left open, so a drawn icon leaves exactly 8 pixels
// of 6 on the colour-99 background. It is skipped when y <= 42, y >= maxy - 13, x <= 0 or x >=
// maxx.
TEST_F(Graphics, IconsAreTransparentAndSkippedNearTheBars) {
  uint8_t buffer[THING_BUFFER_BYTES];
  gr_setfillstyle(SOLID_FILL, 99);
  gr_bar(0, 0, maxx, maxy);
  short offset = (short)shp_offsets[5];
  EXPECT_EQ(draw_thing(100, 100, 2, 0, buffer), offset);
  EXPECT_EQ(px(99, 99), 6);
  EXPECT_EQ(px(101, 101), 6);
  EXPECT_EQ(px(100, 100), 99);  // shape pixel 0 shows the background
  struct {
    short x, y;
    bool drawn;
  } cases[] = {{200, 42, false},
               {200, 43, true},
               {200, (short)(maxy - 13), false},
               {200, (short)(maxy - 14), true},
               {0, 200, false},
               {1, 200, true},
               {maxx, 200, false},
               {(short)(maxx - 1), 200, true}};
  for (const auto& c : cases) {
    gr_bar(0, 0, maxx, maxy);
    EXPECT_EQ(draw_thing(c.x, c.y, 2, 0, buffer), offset);
    EXPECT_EQ(count(6, 0, 0, maxx, maxy) == 8, c.drawn) << c.x << "," << c.y;
    EXPECT_EQ(count(6, 0, 0, maxx, maxy) == 0, !c.drawn);
  }
}

// With things_on -1 the thing is a box filled with 252 and outlined in the current colour. The
// return value is the half-size, even when the box is skipped because it would reach within 15
// pixels of an edge. The fill colour is 0 again afterwards. Type 3's radius is 32 in the item
// list.
TEST_F(Graphics, TrueSizeBoxesAreSkippedAtTheScreenEdgesButReported) {
  uint8_t buffer[THING_BUFFER_BYTES];
  things_on = -1;
  gr_setcolor(254);
  // radius 16 at 1/1: half-size (16 / 2) * 2 = 16
  struct {
    short x, y;
    bool drawn;
  } cases[] = {{15, 200, false},
               {16, 200, true},
               {200, 15, false},
               {200, 16, true},
               {(short)(maxx - 16), 200, true},
               {(short)(maxx - 15), 200, false},
               {200, (short)(maxy - 16), true},
               {200, (short)(maxy - 15), false}};
  for (const auto& c : cases) {
    clear_screen();
    EXPECT_EQ(draw_thing(c.x, c.y, 2, 0, buffer), 16);
    EXPECT_EQ(px(c.x + 5, c.y + 5) == 252, c.drawn) << c.x << "," << c.y;
  }
  clear_screen();
  draw_thing(100, 100, 2, 0, buffer);
  EXPECT_EQ(px(84, 100), 254);  // outline in the current colour
  EXPECT_EQ(px(116, 116), 254);
  EXPECT_EQ(px(85, 100), 252);
  EXPECT_EQ(gr_getfillcolor(), 0);
  scale = 4;  // 1/8: (32 / 16) * 2
  EXPECT_EQ(draw_thing(100, 100, 3, 0, buffer), 4);
  EXPECT_EQ(draw_thing(100, 100, 99, 0, buffer), 2);  // unlisted: a 16-unit radius
}

// Type 7 uses shape 199, the last one loaded. Things_on 2 asks for shape 200 and ends the process
// with status 1.
TEST_F(Graphics, ShapesPastTheLoadedOnesAreFatal) {
  write_file(d.file("itemlist.bkw"), "7,199,16,56,0,Last\n");
  load_item_list();
  uint8_t buffer[THING_BUFFER_BYTES];
  things_on = 1;
  draw_thing(100, 100, 7, 0, buffer);
  things_on = 2;
  EXPECT_EXIT(draw_thing(100, 100, 7, 0, buffer), ::testing::ExitedWithCode(1),
              "shape # out of bounds");
}

// Over a colour-77 background the dot's corner becomes 0, its body 0x0F, and (15, 52) keeps 77.
TEST_F(Graphics, CursorDotIsAndedWithItsColour) {
  gr_setfillstyle(SOLID_FILL, 77);
  gr_bar(0, 0, maxx, maxy);
  draw_cursor(10, 50, 0x0F);
  EXPECT_EQ(px(12, 52), 0x0F);
  EXPECT_EQ(px(10, 50), 0);  // the corners are colour 0
  EXPECT_EQ(px(11, 50), 0x0F);
  EXPECT_EQ(px(15, 52), 77);
}

// The buffer holds a 4-byte header plus 4 columns by 3 rows. Byte 0 holds 13 - 10 = 3 and byte 2
// holds 22 - 20 = 2, and the pixels start at byte 4.
TEST_F(Graphics, ImageBlocksCarryTheirExtents) {
  gr_putpixel(10, 20, 5);
  std::vector<uint8_t> block(4 + 4 * 3);
  mygetimage(10, 20, 13, 22, block.data());
  EXPECT_EQ(block[0], 3);
  EXPECT_EQ(block[2], 2);
  EXPECT_EQ(block[4], 5);
  myputimage(100, 100, block.data(), 0);
  EXPECT_EQ(px(100, 100), 5);
}

// Both texts are white on the colour-252 fill in the bottom 8 rows. "Roundoff: 16" is 12
// characters of 8 pixels, and nothing white lies left of column 134.
TEST_F(Graphics, RoundoffAndScaleFields) {
  gr_setfillstyle(SOLID_FILL, 252);
  roundoff = 2;
  scale = 4;
  print_roundoff();
  // "Roundoff: 16" at 639 / 4 - 24 = 135, "Scale: 1/8" at 639 / 2 - 44 = 275.
  EXPECT_EQ(px(134, maxy - 8), 252);
  EXPECT_GT(count(255, 135, maxy - 7, 135 + 8 * 12, maxy), 0);
  EXPECT_EQ(count(255, 0, maxy - 7, 133, maxy), 0);
  EXPECT_GT(count(255, 275, maxy - 7, 275 + 80, maxy), 0);
}

}  // namespace
