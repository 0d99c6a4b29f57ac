// Shared set-up of the display tests: a 640x480 headless screen, an empty
// map, the view settings at known values and small fixture data files.
#ifndef BRACKWEN_DISPLAY_SETUP_H
#define BRACKWEN_DISPLAY_SETUP_H

#include <gtest/gtest.h>

#include <string>

#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "mapdata/memory.h"
#include "platform/raster.h"
#include "support/screen_fixtures.h"
#include "support/support.h"

// Shapes 0..199: 3x3 images in colour n + 1 with a transparent centre.
inline std::string display_shapes(void) {
  std::string data, offsets;
  const int count = 200;
  for (int n = 0; n < count; n++) {
    offsets += std::string{(char)(data.size() & 0xFF), (char)(data.size() >> 8)};
    data += std::string{2, 0, 2, 0};
    for (int i = 0; i < 9; i++) data += (char)(i == 4 ? 0 : n + 1);
  }
  int length = (int)data.size();
  return std::string{(char)count, 0, (char)(length & 0xFF), (char)(length >> 8)} + offsets + data;
}

struct DisplayTest : ::testing::Test {
  scratch_dir d;
  std::string saved_path;
  void SetUp() override {
    saved_path = path;
    path = d.dir + "/";
    write_file(d.file("shapes.bkw"), display_shapes());
    write_file(d.file("itemlist.bkw"),
               "1,10,16,56,0,Directional\n2,5,16,56,0,Plain\n3,169,32,56,0,Last directional\n");
    load_shapes();
    load_item_list();
    fixture_open_screen(640, 480);
    fixture_clear_map();
    scale = 1;  // 1 pixel per map unit, in steps of 2
    roundoff = 0;
    xoffset = yoffset = 0;
    gridon = 0;
    grid = 252;
    grid_size = 2;
    points = 0;
    point_size = 1;
    things_on = 1;
    flags_mask = 7;
    flags_mask2 = 0;
    line_size = 1;
    side_knobs = 0;
    knob_scale = 32;
    color_scheme = 0;
    testmode = 0;
    flash_mode = 1;
    color_num = 0;
  }
  void TearDown() override {
    fixture_clear_map();
    fixture_close_screen();
    path = saved_path;
  }
  static void clear_screen(void) { memset(gr_pixels, 0, (size_t)gr_width * gr_height); }
  static int px(int x, int y) { return fixture_pixel(x, y); }
  // Pixels of colour c in the rectangle.
  static int count(int c, int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y <= b; y++)
      for (int x = l; x <= r; x++) n += px(x, y) == c;
    return n;
  }
};

#endif
