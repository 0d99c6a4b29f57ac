// The built program, headless: graphics start-up, the first drawing and its
// screenshot.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/support.h"
#include "support/wadbuild.h"

namespace {

// One palette index per byte, row by row from the top, so at(x, y) indexes y * width + x.
struct tga {
  int width = 0, height = 0;
  std::string palette, pixels;
  int at(int x, int y) const { return (unsigned char)pixels[(size_t)y * width + x]; }
};

// Returns a tga with width and height 0 if the file is shorter than the 18-byte header plus the
// 768-byte palette, so the caller's ASSERT on the width fails instead of reading past the end. The
// header checks are: no ID field, a colour map, uncompressed colour-mapped type 1, 256 entries of
// 24 bits, 8 bits per pixel, and descriptor 32 (top-left origin).
tga read_tga(const std::string& name) {
  std::string f = read_file(name);
  tga t;
  if (f.size() < 18 + 768) return t;
  auto u8 = [&](size_t i) { return (unsigned char)f[i]; };
  EXPECT_EQ(u8(0), 0);
  EXPECT_EQ(u8(1), 1);
  EXPECT_EQ(u8(2), 1);
  // Two-byte header fields are little-endian: low byte first, high byte shifted up by 8.
  EXPECT_EQ(u8(5) | u8(6) << 8, 256);
  EXPECT_EQ(u8(7), 24);
  EXPECT_EQ(u8(16), 8);
  EXPECT_EQ(u8(17), 32);
  t.width = u8(12) | u8(13) << 8;
  t.height = u8(14) | u8(15) << 8;
  t.palette = f.substr(18, 768);
  // Everything after the palette is pixel data, and it must hold exactly width * height bytes.
  t.pixels = f.substr(18 + 768);
  EXPECT_EQ(t.pixels.size(), (size_t)t.width * t.height);
  return t;
}

// Each case runs the built program with one video-mode flag and checks that the screenshot has
// that mode's size. The screenshot name is relative, so it is written into the scratch directory
// the program runs in.
TEST(FirstScreen, HeadlessRunsDrawAndLeaveTheirScreenshot) {
  struct {
    const char* mode;
    int width, height;
  } cases[] = {{"-v2", 640, 480}, {"-v4", 1024, 768}, {"-v1", 640, 400}};
  for (const auto& c : cases) {
    scratch_dir d;
    // An IWAD whose E1M1 is empty, so nothing is drawn at the centre.
    test_iwad iwad;
    // No stock maps; only the E1M1 added below, with every lump count at zero.
    iwad.maps = {};
    wad_file w = iwad.build();
    test_map empty;
    empty.things = empty.vertexes = empty.linedefs = empty.segs = empty.ssectors = 0;
    empty.nodes = empty.sectors = 0;
    empty.sides.clear();
    empty.reject_bytes = empty.blockmap_bytes = 0;
    add_map(w, "E1M1", empty);
    w.write(d.file("doom.wad"));
    run_result r = run_brackwen({"-x", c.mode, "-i", d.file("doom.wad")}, d.dir,
                                {"BRACKWEN_SCREENSHOT=shot.tga"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Loading/initializing graphics driver...\n"), std::string::npos);
    tga t = read_tga(d.file("shot.tga"));
    ASSERT_EQ(t.width, c.width);
    ASSERT_EQ(t.height, c.height);
    // Colour 252 is expected on the last row and 253 eleven rows above it, while the screen centre
    // stays 0 because the map is empty.
    int maxy = c.height - 1;
    EXPECT_EQ(t.at(0, maxy), 252);       // the status line
    EXPECT_EQ(t.at(5, maxy - 11), 253);  // its border line
    EXPECT_EQ(t.at(c.width / 2, c.height / 2), 0);
    // The palette is the data file's, times four, as blue, green, red.
    EXPECT_EQ((unsigned char)t.palette[3 * 255], 252);
  }
}

// Freedoom's MAP01, found with no configuration but the map number, is drawn
// from above and centred.
TEST(FirstScreen, FreedoomMap01DrawnCentred) {
  // The test is skipped where that system Freedoom file is absent.
  if (!file_exists("/usr/share/games/doom/freedoom2.wad")) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  write_file(d.file("brackwen.ini"), "map = 1\n");
  run_result r = run_brackwen({"-x"}, d.dir, {"BRACKWEN_SCREENSHOT=shot.tga"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Doom II IWAD located: /usr/share/games/doom/freedoom2.wad"),
            std::string::npos);
  tga t = read_tga(d.file("shot.tga"));
  ASSERT_EQ(t.width, 640);
  // Gathers the count, the white count and the bounding box of the non-zero pixels in rows 42 up
  // to height - 13, between the top rows and the status line.
  int drawn = 0, white = 0, left = t.width, right = 0, top = t.height, bottom = 0;
  for (int y = 42; y < t.height - 12; y++)
    for (int x = 0; x < t.width; x++) {
      int c = t.at(x, y);
      if (c == 0) continue;
      drawn++;
      white += c == 255;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  EXPECT_GT(drawn, 3000);
  EXPECT_GT(white, 500);  // impassable walls
  // The box's centre must lie within 40 pixels of the screen centre across, and of (42 + 468) / 2
  // = 255 down.
  EXPECT_NEAR((left + right) / 2, t.width / 2, 40);
  EXPECT_NEAR((top + bottom) / 2, (42 + t.height - 12) / 2, 40);
}

// Mode -v0 is refused: exit status 1, the fatal message, and no screenshot file.
TEST(FirstScreen, TooSmallAModeStopsWithoutAScreenshot) {
  scratch_dir d;
  run_result r = run_brackwen({"-x", "-v0"}, d.dir, {"BRACKWEN_SCREENSHOT=shot.tga"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Fatal error: Get a real video card!"), std::string::npos);
  EXPECT_FALSE(file_exists(d.file("shot.tga")));
}

}  // namespace
