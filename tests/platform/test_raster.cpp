// The raster layer: BGI rules on the 8-bit screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster.h"

namespace {

// Each test gets a fresh 64x48 screen. gr_pixels holds one byte per pixel, row after row, at index
// y*gr_width+x.
struct RasterTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(gr_open(64, 48), GR_OK); }
  void TearDown() override { gr_close(); }
  // The pixels set to a non-zero colour, as "x,y" strings in row order.
  static std::vector<std::string> lit() {
    std::vector<std::string> out;
    for (int y = 0; y < gr_height; y++)
      for (int x = 0; x < gr_width; x++)
        if (gr_pixels[y * gr_width + x] != 0)
          out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
  }
  // Reads the screen directly, ignoring any view port. gr_getpixel, by contrast, is relative to
  // the view port's origin.
  static int px(int x, int y) { return gr_pixels[y * gr_width + x]; }
};

// Cases three and four are the same line in both directions and must light the same pixels. In the
// steep case the line steps one row at a time, and x changes in the middle rows.
TEST_F(RasterTest, LinesIncludeBothEndsWhicheverComesFirst) {
  struct {
    int x1, y1, x2, y2;
    std::vector<std::string> pixels;
  } cases[] = {
      {2, 3, 5, 3, {"2,3", "3,3", "4,3", "5,3"}},
      {4, 1, 4, 3, {"4,1", "4,2", "4,3"}},
      {1, 1, 4, 2, {"1,1", "2,1", "3,2", "4,2"}},
      {4, 2, 1, 1, {"1,1", "2,1", "3,2", "4,2"}},
      {3, 3, 3, 3, {"3,3"}},
      {0, 4, 2, 0, {"2,0", "1,1", "1,2", "0,3", "0,4"}},
  };
  for (const auto& c : cases) {
    // Each case clears the screen, because lit() reports every non-zero pixel.
    memset(gr_pixels, 0, (size_t)gr_width * gr_height);
    gr_setcolor(7);
    gr_line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(), c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

// Drawn from x 9 leftwards, the ten pixels are on at 9,8, off at 7,6, on at 5,4, off at 3,2 and on
// at 1,0. Read from the left this is the same "##..##..##".
TEST_F(RasterTest, DottedLinesRepeatTwoOnTwoOffFromTheFirstEnd) {
  gr_setcolor(9);
  gr_setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  gr_line(0, 0, 9, 0);
  gr_line(9, 2, 0, 2);
  std::string row0, row2;
  for (int x = 0; x < 10; x++) {
    row0 += px(x, 0) ? '#' : '.';
    row2 += px(x, 2) ? '#' : '.';
  }
  EXPECT_EQ(row0, "##..##..##");
  EXPECT_EQ(row2, "##..##..##");  // counted from x 9 leftwards
  gr_line(20, 10, 20, 15);
  std::string col;
  for (int y = 10; y <= 15; y++) col += px(20, y) ? '#' : '.';
  EXPECT_EQ(col, "##..##");
}

// A thick line adds one pixel on each side across its major axis. The horizontal line at y 10
// covers rows 9 to 11. The vertical one at x 30 covers columns 29 to 31.
TEST_F(RasterTest, ThickLinesAreThreePixelsAcrossTheirMajorAxis) {
  gr_setcolor(5);
  gr_setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  gr_line(10, 10, 12, 10);
  gr_line(30, 20, 30, 21);
  EXPECT_EQ(lit(), (std::vector<std::string>{"10,9", "11,9", "12,9", "10,10", "11,10", "12,10",
                                             "10,11", "11,11", "12,11", "29,20", "30,20", "31,20",
                                             "29,21", "30,21", "31,21"}));
  // At y 0 only row -1 is dropped; rows 0 and 1 are still drawn.
  gr_line(0, 0, 3, 0);  // the row above the screen is clipped away
  EXPECT_EQ(px(0, 0), 5);
  EXPECT_EQ(px(0, 1), 5);
}

// XOR with 0x3C turns 0x0F into 0x33, and a second XOR turns it back. That only works if each
// pixel is written exactly once per call, which is why a shared corner is checked.
TEST_F(RasterTest, XorLinesAndRectanglesUndoThemselvesButBarsAlwaysCopy) {
  gr_setcolor(0x0F);
  gr_bar(0, 0, 63, 47);  // fill colour 15 everywhere
  std::vector<uint8_t> before(gr_pixels, gr_pixels + 64 * 48);
  gr_setwritemode(XOR_PUT);
  gr_setcolor(0x3C);
  gr_line(3, 4, 40, 30);
  EXPECT_EQ(px(3, 4), 0x0F ^ 0x3C);
  gr_rectangle(42, 2, 60, 10);
  EXPECT_EQ(px(42, 2), 0x0F ^ 0x3C);  // a corner is drawn once, not twice
  EXPECT_EQ(px(60, 10), 0x0F ^ 0x3C);
  gr_rectangle(42, 2, 60, 10);
  gr_line(3, 4, 40, 30);
  EXPECT_EQ(std::vector<uint8_t>(gr_pixels, gr_pixels + 64 * 48), before);
  // The write mode is still XOR, yet the bar stores 0x21 itself rather than 0x21^0x0F.
  gr_setfillstyle(SOLID_FILL, 0x21);
  gr_bar(1, 1, 2, 2);
  EXPECT_EQ(px(1, 1), 0x21);
  EXPECT_EQ(px(2, 2), 0x21);
  EXPECT_EQ(px(3, 3), 0x0F);
}

TEST_F(RasterTest, RectangleOutline) {
  gr_setcolor(3);
  gr_rectangle(2, 2, 4, 4);
  EXPECT_EQ(lit(),
            (std::vector<std::string>{"2,2", "3,2", "4,2", "2,3", "4,3", "2,4", "3,4", "4,4"}));
}

// With clipping on, coordinates are offset by (10,10) and the line is cut to columns 10 to 19.
// putpixel(-1,-1) lands outside and is dropped. With clipping off the offset stays: x -5 becomes
// 5, and x 30 becomes 40.
TEST_F(RasterTest, ViewPortsMoveTheOriginAndClipOnlyWhenAsked) {
  gr_setviewport(10, 10, 19, 19, 1);
  gr_setcolor(4);
  gr_line(-5, 0, 30, 0);
  EXPECT_EQ(px(9, 10), 0);
  EXPECT_EQ(px(10, 10), 4);
  EXPECT_EQ(px(19, 10), 4);
  EXPECT_EQ(px(20, 10), 0);
  EXPECT_EQ(gr_getpixel(0, 0), 4);
  gr_putpixel(-1, -1, 6);
  EXPECT_EQ(px(9, 9), 0);

  gr_setviewport(10, 10, 19, 19, 0);
  gr_line(-5, 2, 30, 2);
  EXPECT_EQ(px(5, 12), 4);
  EXPECT_EQ(px(40, 12), 4);
  gr_line(-1000, 3, 1000, 3);  // far beyond the screen: clipped to it
  EXPECT_EQ(px(0, 13), 4);
  EXPECT_EQ(px(63, 13), 4);

  gr_setviewport(10, 10, 19, 19, 0);
  gr_setbkcolor(0);
  gr_clearviewport();  // clears the view port only, clipping or not
  EXPECT_EQ(px(10, 10), 0);
  EXPECT_EQ(px(5, 12), 4);
  EXPECT_EQ(px(20, 12), 4);
}

// The centre lies on the diagonal x = y = 20. So mirroring in x (40-x), mirroring in y (40-y) and
// swapping the axes must each map a lit pixel onto a lit pixel.
TEST_F(RasterTest, CirclesAreSymmetricAndHollow) {
  gr_setcolor(255);
  gr_circle(20, 20, 4);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{24, 20}, {16, 20}, {20, 24}, {20, 16}})
    EXPECT_EQ(px(x, y), 255) << x << "," << y;
  EXPECT_EQ(px(20, 20), 0);
  int count = 0;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++)
      if (px(x, y)) {
        count++;
        EXPECT_EQ(px(40 - x, y), 255);
        EXPECT_EQ(px(x, 40 - y), 255);
        EXPECT_EQ(px(y, x), 255);
      }
  EXPECT_GT(count, 16);
}

// The long edge is x+y = 30. (15,15) lies on it and is filled; (17,17) sums to 34 and stays clear.
TEST_F(RasterTest, ConvexPolygonsAreFilledEdgesIncluded) {
  int tri[] = {10, 10, 20, 10, 10, 20};
  gr_fill_convex_polygon(3, tri, 8);
  EXPECT_EQ(px(10, 10), 8);
  EXPECT_EQ(px(20, 10), 8);
  EXPECT_EQ(px(10, 20), 8);
  EXPECT_EQ(px(12, 12), 8);
  EXPECT_EQ(px(15, 15), 8);  // on the long edge
  EXPECT_EQ(px(17, 17), 0);
  EXPECT_EQ(px(9, 15), 0);
}

// Pixels 10 to 15 form a 3x2 block. The 4-byte header holds the spans x2-x1 = 2 at byte 0 and
// y2-y1 = 1 at byte 2. Put at (62,46), the lower right shows 14. Put at (-1,-1), (0,0) gets row 1
// column 1, which is 14.
TEST_F(RasterTest, ImageBlocksRoundTripAndClipAtTheScreenEdge) {
  for (int i = 0; i < 6; i++) gr_putpixel(i % 3, i / 3, 10 + i);
  std::vector<uint8_t> block(gr_imagesize(0, 0, 2, 1));
  ASSERT_EQ(block.size(), 4u + 6u);
  gr_getimage(0, 0, 2, 1, block.data());
  EXPECT_EQ(block[0], 2);
  EXPECT_EQ(block[2], 1);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 4, block.end()),
            (std::vector<uint8_t>{10, 11, 12, 13, 14, 15}));
  gr_putimage(62, 46, block.data());
  EXPECT_EQ(px(62, 46), 10);
  EXPECT_EQ(px(63, 47), 14);
  gr_putimage(-1, -1, block.data());
  EXPECT_EQ(px(0, 0), 14);
  EXPECT_EQ(px(1, 0), 15);
  // Columns 62 to 65 span 3. edge[4] is the pixel at (62,46), 10. edge[6] is x 64, off the screen,
  // and reads as 0.
  std::vector<uint8_t> edge(gr_imagesize(62, 46, 65, 47));
  gr_getimage(62, 46, 65, 47, edge.data());  // off the screen reads as 0
  EXPECT_EQ(edge[0], 3);
  EXPECT_EQ(edge[4], 10);
  EXPECT_EQ(edge[4 + 2], 0);
}

// Five characters at 8 pixels each give 40. Bit 0x80 of a glyph row is its leftmost column. Clear
// bits keep the colour 2 background.
TEST_F(RasterTest, TextUsesTheEightByEightFontAndDrawsOnlySetPixels) {
  EXPECT_EQ(gr_textwidth("Scale"), 40);
  EXPECT_EQ(gr_textheight("Scale"), 8);
  gr_setfillstyle(SOLID_FILL, 2);
  gr_bar(0, 0, 63, 47);
  gr_setcolor(255);
  gr_outtextxy(8, 8, "I");
  const uint8_t* g = gr_glyph('I');
  for (int row = 0; row < 8; row++)
    for (int col = 0; col < 8; col++)
      EXPECT_EQ(px(8 + col, 8 + row), (g[row] & (0x80 >> col)) ? 255 : 2);
  int printable_blank = 0;
  for (int c = 33; c < 127; c++) {
    int bits = 0;
    for (int row = 0; row < 8; row++) bits |= gr_glyph((unsigned char)c)[row];
    if (bits == 0) printable_blank++;
  }
  EXPECT_EQ(printable_blank, 0);
  int check = 0;
  for (int row = 0; row < 8; row++) check |= gr_glyph(251)[row];
  EXPECT_NE(check, 0);
}

}  // namespace

namespace {

// gr_vlines must match the loop of single lines above. Its arguments are the loop's first x, step
// and last x, then the two y ends. This must hold under view port clipping, in both write modes
// and both styles.
TEST_F(RasterTest, ColumnsOfVerticalLinesMatchSingleLines) {
  for (int mode : {COPY_PUT, XOR_PUT}) {
    for (int style : {SOLID_LINE, DOTTED_LINE}) {
      gr_setwritemode(mode);
      gr_setlinestyle(style, 0, NORM_WIDTH);
      gr_setcolor(0x55);
      // Each run starts from the same colour 3, so the XOR results can be compared.
      memset(gr_pixels, 3, 64 * 48);
      gr_setviewport(2, 1, 60, 40, 1);
      for (int x = -7; x <= 70; x += 9) gr_line(x, 45, x, 3);
      std::vector<uint8_t> lines(gr_pixels, gr_pixels + 64 * 48);
      memset(gr_pixels, 3, 64 * 48);
      gr_vlines(-7, 9, 70, 45, 3);
      EXPECT_EQ(std::vector<uint8_t>(gr_pixels, gr_pixels + 64 * 48), lines)
          << mode << " " << style;
    }
  }
}

}  // namespace
