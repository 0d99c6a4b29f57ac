// The editor data files as built from data/: they load, stay inside the
// limits of their formats, hold every picture the program draws, face
// their icons the right way, and map the game palette closely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "support/screen_fixtures.h"
#include "support/support.h"

namespace {

std::string build_dir() {
  std::string exe = BRACKWEN_EXE;
  return exe.substr(0, exe.rfind('/') + 1);
}

struct EditorData : ::testing::Test {
  std::string saved_path;
  void SetUp() override {
    saved_path = path;
    path = build_dir();
    testing::internal::CaptureStdout();
    load_data_files();
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override { path = saved_path; }
};

struct picture {
  int w = 0, h = 0;
  const uint8_t* px = nullptr;
  int at(int x, int y) const { return px[y * w + x]; }
  bool blank() const {
    for (int i = 0; i < w * h; i++)
      if (px[i] != 0) return false;
    return true;
  }
};

picture shape(int n) {
  const uint8_t* p = shape_image(n);
  return {p[0] + 1, p[2] + 1, p + 4};
}

TEST_F(EditorData, ListsLoadWithinTheirLimits) {
  EXPECT_GT(thing_max, 100);
  EXPECT_LE(thing_max, THING_TYPES_MAX);
  EXPECT_GT(linetype_max, 100);
  EXPECT_LT(linetype_max, LINETYPES_MAX);
  EXPECT_EQ(linetype_text[linetype_text_index[linetype_max]][0], '\'');
  std::set<int> types;
  for (int i = 0; i < thing_max; i++) {
    EXPECT_TRUE(types.insert(thing_types[i]).second) << "type " << thing_types[i] << " twice";
    EXPECT_GT(thing_rad[i], 0);
    EXPECT_GT(strlen(thing_names[i]), 0u);
  }
  // The facts of a few well-known things.
  struct fact {
    int type, radius, height;
  } facts[] = {{1, 16, 56},   {3004, 20, 56}, {3002, 30, 56}, {3005, 31, 56}, {3003, 24, 64},
               {7, 128, 100}, {16, 40, 110},  {2035, 10, 42}, {14, 20, 16}};
  for (const auto& f : facts) {
    int i = 0;
    while (i < thing_max && thing_types[i] != f.type) i++;
    ASSERT_LT(i, thing_max) << "type " << f.type;
    EXPECT_EQ(thing_rad[i], f.radius) << "type " << f.type;
    EXPECT_EQ(thing_height[i], f.height) << "type " << f.type;
  }
  // Every line type shows a description; locked doors say their key.
  for (int i = 0; i < linetype_max; i++) {
    const char* text = linetype_text[linetype_text_index[i]];
    if (linetypes[i] == LINETYPE_HEADER) {
      EXPECT_EQ(text[0], '$');
      continue;
    }
    EXPECT_TRUE(text[0] == '\'' || text[0] == ';') << linetypes[i];
    if (linetypes[i] == 26 || linetypes[i] == 32) { EXPECT_NE(strstr(text, "Blue"), nullptr); }
    if (linetypes[i] == 33) { EXPECT_NE(strstr(text, "Red"), nullptr); }
    if (linetypes[i] == 34) { EXPECT_NE(strstr(text, "Yellow"), nullptr); }
  }
}

// Every picture a part of the program draws, by number.
TEST_F(EditorData, EveryPictureTheProgramDrawsIsThereAndNotBlank) {
  std::vector<int> wanted = {0,   292, 293, 294, 295, 296, 297, 300, 301, 302, 303,
                             304, 305, 306, 307, 308, 309, 310, 311, 340, 341, 342};
  for (int n = 2; n <= 9; n++) wanted.push_back(n);      // pointer by buttons held
  for (int n = 312; n <= 327; n++) wanted.push_back(n);  // scroll arrows, masks
  for (int i = 0; i < thing_max; i++) {
    int s = thing_shapes[i];
    int last = s > 9 && s <= 169 ? s + 15 : s + 1;
    if (s > 9 && s <= 169) { EXPECT_EQ((s - 10) % 16, 0) << thing_names[i]; }
    for (int n = s; n <= last; n++) wanted.push_back(n);
  }
  for (int n : wanted) {
    ASSERT_LT(n, no_shapes) << "picture " << n;
    EXPECT_FALSE(shape(n).blank()) << "picture " << n;
  }
}

TEST_F(EditorData, PicturesFitWhereTheyAreDrawn) {
  struct box {
    int first, last, min_w, max_w, min_h, max_h;
  } boxes[] = {
      {0, 9, 10, 10, 16, 16},      // the pointer box is 10 x 16
      {292, 292, 23, 24, 10, 13},  // OK bar: clicks at x + 3 .. x + 21
      {293, 293, 47, 48, 10, 13},  // Cancel bar: x + 3 .. x + 46
      {294, 297, 21, 25, 18, 24},  // tool bar rows 17 .. 40
      {303, 307, 21, 25, 18, 24}, {341, 342, 21, 25, 18, 24},
      {308, 311, 30, 40, 8, 14},  // button names are written at row 31
      {312, 327, 5, 15, 5, 15},   // pointer save areas hold 252 pixels
  };
  for (const auto& b : boxes)
    for (int n = b.first; n <= b.last; n++) {
      picture p = shape(n);
      EXPECT_GE(p.w, b.min_w) << n;
      EXPECT_LE(p.w, b.max_w) << n;
      EXPECT_GE(p.h, b.min_h) << n;
      EXPECT_LE(p.h, b.max_h) << n;
      if (n <= 9 || (n >= 312 && n <= 327)) { EXPECT_LE(p.w * p.h, 252) << n; }
    }
  // A mask lets the background through exactly where its pointer is not.
  struct pair {
    int image, mask;
  } masks[] = {{2, 0}, {3, 0}, {9, 0}, {312, 320}, {313, 321}, {316, 324}, {319, 327}};
  for (const auto& m : masks) {
    picture p = shape(m.image), k = shape(m.mask);
    ASSERT_EQ(p.w, k.w);
    ASSERT_EQ(p.h, k.h);
    for (int i = 0; i < p.w * p.h; i++)
      EXPECT_EQ(p.px[i] != 0, k.px[i] == 0) << m.image << " pixel " << i;
  }
}

// A picture turned a quarter counter-clockwise: what faced east faces north.
std::vector<int> turned_left(const picture& p) {
  std::vector<int> out((size_t)(p.w * p.h));
  for (int y = 0; y < p.h; y++)
    for (int x = 0; x < p.w; x++) out[(size_t)((p.w - 1 - x) * p.w + y)] = p.at(x, y);
  return out;
}

double likeness(const picture& p, const std::vector<int>& q) {
  int same = 0;
  for (int i = 0; i < p.w * p.h; i++) same += p.px[i] == q[(size_t)i];
  return (double)same / (p.w * p.h);
}

TEST_F(EditorData, TurningIconsFaceTheirDirection) {
  // Map angles count counter-clockwise from east, and the screen shows north
  // up: each turning icon's picture for 90 degrees more is its picture
  // turned a quarter to the left, and not to the right.
  std::set<int> bases;
  for (int i = 0; i < thing_max; i++)
    if (thing_shapes[i] > 9 && thing_shapes[i] <= 169) bases.insert(thing_shapes[i]);
  ASSERT_GE(bases.size(), 8u);
  for (int base : bases)
    for (int size = 0; size < 2; size++)
      for (int d = 0; d < 6; d++) {
        picture from = shape(base + 2 * d + size), to = shape(base + 2 * d + 4 + size);
        ASSERT_EQ(from.w, to.w);
        std::vector<int> left = turned_left(from);
        std::vector<int> right((size_t)(from.w * from.h));
        for (int y = 0; y < from.h; y++)
          for (int x = 0; x < from.w; x++)
            right[(size_t)(x * from.w + (from.w - 1 - y))] = from.at(x, y);
        EXPECT_GE(likeness(to, left), 0.9) << "picture " << base + 2 * d + 4 + size;
        EXPECT_GT(likeness(to, left), likeness(to, right)) << "picture " << base + 2 * d + 4 + size;
      }
}

std::vector<uint8_t> read_bytes(const std::string& name) {
  std::vector<uint8_t> b;
  FILE* f = fopen(name.c_str(), "rb");
  if (f == nullptr) return b;
  int c;
  while ((c = fgetc(f)) != EOF) b.push_back((uint8_t)c);
  fclose(f);
  return b;
}

// The PLAYPAL lump of an IWAD, or nothing.
std::vector<uint8_t> playpal(const std::string& wad) {
  std::vector<uint8_t> w = read_bytes(wad);
  if (w.size() < 12) return {};
  auto get32 = [&](size_t at) {
    return (uint32_t)(w[at] | w[at + 1] << 8 | w[at + 2] << 16 | (uint32_t)w[at + 3] << 24);
  };
  uint32_t count = get32(4), dir = get32(8);
  for (uint32_t i = 0; i < count && dir + 16 * i + 16 <= w.size(); i++) {
    size_t e = dir + 16 * i;
    if (strncmp((const char*)&w[e + 8], "PLAYPAL", 8) == 0 && get32(e) + 768 <= w.size())
      return std::vector<uint8_t>(w.begin() + get32(e), w.begin() + get32(e) + 768);
  }
  return {};
}

TEST_F(EditorData, FixedColoursLookTheirPart) {
  std::vector<uint8_t> pal = read_bytes(build_dir() + "palette.bkw");
  ASSERT_EQ(pal.size(), 768u);
  auto c = [&](int i, int k) { return (int)pal[(size_t)(3 * i + k)]; };
  auto grey = [&](int i) { return c(i, 0) == c(i, 1) && c(i, 1) == c(i, 2); };
  EXPECT_EQ(c(0, 0) + c(0, 1) + c(0, 2), 0);
  for (int k = 0; k < 3; k++) EXPECT_EQ(c(255, k), 63);
  EXPECT_TRUE(grey(252) && grey(253) && grey(254) && grey(128));
  EXPECT_LT(c(252, 0), c(253, 0));
  EXPECT_LT(c(253, 0), c(254, 0));
  EXPECT_LT(c(254, 0), 63);
  // Key colours: blue, yellow, red.
  EXPECT_GT(c(32, 2), c(32, 0) + 20);
  EXPECT_GT(c(80, 0) + c(80, 1), 2 * c(80, 2) + 60);
  EXPECT_GT(c(96, 0), c(96, 1) + 30);
  // Window frame rings darken inwards from 80 to 86; the mark flash
  // brightens from 154 to 160; the information box is dark under white text.
  for (int i : {80, 82, 84})
    EXPECT_GT(c(i, 0) + c(i, 1) + c(i, 2), c(i + 2, 0) + c(i + 2, 1) + c(i + 2, 2));
  for (int i : {154, 156, 158})
    EXPECT_LT(c(i, 0) + c(i, 1) + c(i, 2), c(i + 2, 0) + c(i + 2, 1) + c(i + 2, 2));
  EXPECT_LT(c(168, 0) + c(168, 1) + c(168, 2), 60);
  // The cross-hair shows on the black map.
  EXPECT_GT(c(243, 0) + c(243, 1) + c(243, 2), 60);
}

// The contrast of two palette colours as readers see it (relative
// luminance of sRGB, 1 for equal colours up to 21 for black on white).
static double contrast(const std::vector<uint8_t>& pal, int a, int b) {
  auto luminance = [&](int i) {
    double l = 0;
    const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3; k++) {
      double c = pal[(size_t)(3 * i + k)] / 63.0;
      l += weight[k] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return l;
  };
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(EditorData, MenuHighlightShowsBlackTextAndTheRedHotLetter) {
  std::vector<uint8_t> pal = read_bytes(build_dir() + "palette.bkw");
  ASSERT_EQ(pal.size(), 768u);
  enum { HIGHLIGHT = 47, HOT_LETTER = 96, BAR = 254 };
  EXPECT_GE(contrast(pal, HIGHLIGHT, 0), 7.0);           // black text
  EXPECT_GE(contrast(pal, HIGHLIGHT, HOT_LETTER), 3.0);  // the red letter and its line
  // and at least as clear as on the bar itself, from which it stands apart.
  EXPECT_GE(contrast(pal, HIGHLIGHT, HOT_LETTER), contrast(pal, BAR, HOT_LETTER));
  EXPECT_NE(std::vector<uint8_t>(pal.begin() + 3 * HIGHLIGHT, pal.begin() + 3 * HIGHLIGHT + 3),
            std::vector<uint8_t>(pal.begin() + 3 * BAR, pal.begin() + 3 * BAR + 3));
}

TEST_F(EditorData, GamePaletteMapsCloselyThroughTheColourTable) {
  std::string wad = fixture_freedoom2();
  if (wad.empty()) GTEST_SKIP() << "Freedoom II is not installed";
  std::vector<uint8_t> game = playpal(wad);
  std::vector<uint8_t> pal = read_bytes(build_dir() + "palette.bkw");
  ASSERT_EQ(game.size(), 768u);
  ASSERT_EQ(pal.size(), 768u);
  double worst = 0;
  int worst_index = 0;
  for (int i = 0; i < 256; i++) {
    int e = doom_color[i];
    double d = std::sqrt(std::pow(game[3 * i] - 4.0 * pal[3 * e], 2) +
                         std::pow(game[3 * i + 1] - 4.0 * pal[3 * e + 1], 2) +
                         std::pow(game[3 * i + 2] - 4.0 * pal[3 * e + 2], 2));
    if (d > worst) {
      worst = d;
      worst_index = i;
    }
  }
  printf("largest game-to-editor colour difference: %.1f (game colour %d, 0..255 per component)\n",
         worst, worst_index);
  RecordProperty("largest_colour_difference", std::to_string(worst));
  EXPECT_LE(worst, 24.0);
}

TEST_F(EditorData, Map01ThingsShowAsIcons) {
  std::string wad = fixture_freedoom2();
  if (wad.empty()) GTEST_SKIP() << "Freedoom II is not installed";
  fixture_open_screen(800, 600);
  std::vector<uint8_t> pal = read_bytes(build_dir() + "palette.bkw");
  ASSERT_EQ(pal.size(), 768u);
  for (int i = 0; i < 256; i++)
    gr_set_palette(i, 4 * pal[3 * i], 4 * pal[3 * i + 1], 4 * pal[3 * i + 2]);
  fixture_clear_map();
  ASSERT_TRUE(fixture_load_wad_map(wad, "MAP01"));
  short saved_things = things_on, saved_scale = scale;
  things_on = 1;
  scale = 2;
  roundoff = 0;
  gridon = 0;
  points = 0;
  point_size = 1;
  flags_mask = 7;
  flags_mask2 = 0;
  line_size = 1;
  side_knobs = 0;
  color_scheme = 0;
  testmode = 0;
  draw_map();
  // Every thing on screen uses a listed type, and its icon left its colours
  // around its centre.
  ASSERT_GT(lthing_count, 20);
  int coloured = 0, inside = 0;
  for (int i = 0; i < lthing_count; i++) {
    short type = map.things[lthing_num[i]].type;
    bool listed = false;
    for (int k = 0; k < thing_max; k++) listed |= thing_types[k] == type;
    EXPECT_TRUE(listed) << "type " << type;
    // Icons too near the edges of the map area are not drawn.
    if (lthingx[i] < 10 || lthingx[i] > maxx - 10 || lthingy[i] < MAP_TOP + 10 ||
        lthingy[i] > maxy - 23)
      continue;
    inside++;
    for (int dy = -2; dy <= 2; dy++)
      for (int dx = -2; dx <= 2; dx++) {
        int p = fixture_pixel(lthingx[i] + dx, lthingy[i] + dy);
        if (p != 0 && p < 252) {
          coloured++;
          dy = dx = 3;
        }
      }
  }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(coloured, inside);
  EXPECT_EQ(host_save_screenshot((build_dir() + "map01_things.tga").c_str(), 800, 600), 0);
  things_on = saved_things;
  scale = saved_scale;
  fixture_clear_map();
  fixture_close_screen();
}

}  // namespace
