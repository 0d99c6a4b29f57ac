// Wall textures and flats on screen: every Freedoom texture and flat pixel
// for pixel against a composition written here from the picture format, the
// clipping of pictures, boxes that repeat or fill, and the patch cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "mapdata/memory.h"
#include "platform/raster.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/texdraw.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

const char* const FREEDOOM1 = "/usr/share/games/doom/freedoom1.wad";
const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

uint32_t u32(const std::string& d, size_t at) {
  return (uint32_t)(uint8_t)d[at] | (uint32_t)(uint8_t)d[at + 1] << 8 |
         (uint32_t)(uint8_t)d[at + 2] << 16 | (uint32_t)(uint8_t)d[at + 3] << 24;
}
int s16(const std::string& d, size_t at) {
  return (int16_t)(uint16_t)((uint8_t)d[at] | (uint8_t)d[at + 1] << 8);
}

// A WAD read whole, with its lumps by name (the first of a name) and the
// patch and flat lumps between their markers.
struct whole_wad {
  std::string data;
  std::map<std::string, std::string> lumps;
  std::map<std::string, std::string> patches, flats;
  explicit whole_wad(const std::string& file) {
    data = read_file(file);
    std::string where;
    for (const wad_dir_item& e : read_wad_dir(file)) {
      std::string name = e.name;
      for (char& c : name) c = (char)toupper((unsigned char)c);
      if (name == "P_START" || name == "F_START") where = name;
      if (name == "P_END" || name == "F_END") where = "";
      std::string bytes = data.substr(e.offset, e.size);
      if (!lumps.count(name)) lumps[name] = bytes;
      if (e.size == 0) continue;
      if (where == "P_START" && !patches.count(name)) patches[name] = bytes;
      if (where == "F_START" && !flats.count(name)) flats[name] = bytes;
    }
  }
};

struct reference_texture {
  int width = 0, height = 0;
  std::vector<int> pixels;  // -1 where no patch covers the texture
};

// Composition from the formats: every pixel of every post lands at the
// patch origin plus its column and row, when that is inside the texture.
std::map<std::string, reference_texture> reference_textures(const whole_wad& w) {
  std::vector<std::string> pnames;
  const std::string& pn = w.lumps.at("PNAMES");
  for (uint32_t i = 0; i < u32(pn, 0); i++) {
    std::string n = pn.substr(4 + 8 * i, 8);
    n.resize(n.find('\0') == std::string::npos ? 8 : n.find('\0'));
    for (char& c : n) c = (char)toupper((unsigned char)c);
    pnames.push_back(n);
  }
  std::map<std::string, reference_texture> out;
  for (const char* lump : {"TEXTURE1", "TEXTURE2"}) {
    if (!w.lumps.count(lump)) continue;
    const std::string& t = w.lumps.at(lump);
    for (uint32_t i = 0; i < u32(t, 0); i++) {
      uint32_t at = u32(t, 4 + 4 * i);
      std::string name = t.substr(at, 8);
      name.resize(name.find('\0') == std::string::npos ? 8 : name.find('\0'));
      reference_texture r;
      r.width = s16(t, at + 12);
      r.height = s16(t, at + 14);
      r.pixels.assign((size_t)r.width * r.height, -1);
      for (int k = 0; k < s16(t, at + 20); k++) {
        size_t e = at + 22 + 10 * k;
        int ox = s16(t, e), oy = s16(t, e + 2);
        const std::string& pname = pnames.at(s16(t, e + 4));
        // A patch outside the patch markers (a sprite) is any lump of its name.
        const auto& from = w.patches.count(pname) ? w.patches : w.lumps;
        if (!from.count(pname)) {
          ADD_FAILURE() << name << " uses patch " << pname << ", not in the IWAD";
          continue;
        }
        const std::string& pic = from.at(pname);
        int columns = s16(pic, 0);
        for (int c = 0; c < columns; c++) {
          size_t post = u32(pic, 8 + 4 * c);
          while ((uint8_t)pic[post] != 255) {
            int top = (uint8_t)pic[post], length = (uint8_t)pic[post + 1];
            for (int p = 0; p < length; p++) {
              int x = ox + c, y = oy + top + p;
              if (x >= 0 && x < r.width && y >= 0 && y < r.height)
                r.pixels[(size_t)y * r.width + x] = (uint8_t)pic[post + 3 + p];
            }
            post += length + 4;
          }
        }
      }
      EXPECT_EQ(out.count(name), 0u) << "two textures called " << name;
      out[name] = r;
    }
  }
  return out;
}

std::string data_dir(void) {
  std::string exe = BRACKWEN_EXE;
  return exe.substr(0, exe.rfind('/') + 1);
}

class TexDraw : public ::testing::Test {
 protected:
  short saved_policy = 0;
  void SetUp() override {
    reset_editor_state();
    saved_policy = no_tx_draw;
    no_tx_draw = 0;
    // The colour table of the editor's data files.
    std::string table = read_file(data_dir() + "coltable.bkw");
    ASSERT_EQ(table.size(), 256u);
    memcpy(doom_color, table.data(), 256);
    fixture_open_screen(1024, 768);
  }
  void TearDown() override {
    draw_wall_texture(0, 0, 0, 0, 0, 0, nullptr);
    fixture_close_screen();
    no_tx_draw = saved_policy;
    unsetenv("BRACKWEN_HEAP_LIMIT");
    reset_editor_state();
  }
  // The catalogs of a Freedoom IWAD, as the map loading reads them.
  void use_freedoom(bool doom2) {
    set_string(doom2 ? &iwad2 : &iwad, doom2 ? FREEDOOM2 : FREEDOOM1,
               doom2 ? "Doom 2 IWAD path" : "Doom IWAD path");
    mission = doom2 ? -1 : 1;
    load_patches_index();
    load_fc_textures();
    load_textures();
    load_pnames();
  }
  static void clear_screen(int colour) { memset(gr_pixels, colour, (size_t)gr_width * gr_height); }
  static int steps(const char* name, short x, short y, short w, short h) {
    int calls = 1;
    while (draw_wall_texture(x, y, w, h, 0, 0, name) == 0) calls++;
    return calls;
  }
};

// Every wall texture and every flat of both IWADs, composed by the picker
// code, against the reference; pixels no patch covers are colour entry 0.
TEST_F(TexDraw, EveryFreedoomTextureAndFlatPixelForPixel) {
  for (bool doom2 : {false, true}) {
    reset_editor_state();
    use_freedoom(doom2);
    whole_wad w(doom2 ? FREEDOOM2 : FREEDOOM1);
    std::map<std::string, reference_texture> ref = reference_textures(w);
    ASSERT_EQ((size_t)wall_textr_max, ref.size() + 1);
    int checked = 0;
    for (short i = 1; i < wall_textr_max; i++) {
      const texture_rec* t = texture_at(i);
      ASSERT_EQ(ref.count(t->name), 1u) << t->name;
      const reference_texture& r = ref.at(std::string(t->name));
      ASSERT_LE(r.width, gr_width);
      ASSERT_LE(r.height, gr_height);
      clear_screen(7);
      EXPECT_EQ(steps(t->name, 0, 0, t->width, t->height), t->patch_count + 2) << t->name;
      int wrong = 0;
      for (int y = 0; y < r.height; y++)
        for (int x = 0; x < r.width; x++) {
          int v = r.pixels[(size_t)y * r.width + x];
          wrong += fixture_pixel(x, y) != doom_color[v < 0 ? 0 : v];
        }
      EXPECT_EQ(wrong, 0) << t->name << (doom2 ? " (Doom II)" : "");
      checked++;
    }
    EXPECT_GT(checked, 800);

    int flats = 0;
    for (short f = 0; f < fc_textr_max; f++) {
      if ((doom2 ? fc_textures[f].doom2_offset : fc_textures[f].doom_offset) == 0) continue;
      std::string name(fc_textures[f].name, strnlen(fc_textures[f].name, 8));
      ASSERT_EQ(w.flats.count(name), 1u) << name;
      const std::string& raw = w.flats.at(name);
      clear_screen(7);
      draw_fc_texture(0, 0, 64, 64, f);
      int wrong = 0;
      for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
          wrong += fixture_pixel(x, y) != doom_color[(uint8_t)raw[(size_t)y * 64 + x]];
      EXPECT_EQ(wrong, 0) << name;
      flats++;
    }
    EXPECT_GT(flats, 100);
  }
}

// A flat repeats over a larger box in both directions and is cut at its
// edges; the blank texture "-" is a 128 x 128 square of colour entry 0.
TEST_F(TexDraw, FlatsRepeatAndTheBlankTextureIsColourZero) {
  use_freedoom(true);
  short f = 0;
  while (fc_textures[f].doom2_offset == 0) f++;
  clear_screen(7);
  draw_fc_texture(10, 10, 150, 100, f);
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 150; x++)
      ASSERT_EQ(fixture_pixel(10 + x, 10 + y), fixture_pixel(10 + x % 64, 10 + y % 64));
  EXPECT_EQ(fixture_pixel(160, 50), 7);
  EXPECT_EQ(fixture_pixel(50, 110), 7);

  clear_screen(7);
  EXPECT_EQ(steps("-", 0, 0, 200, 128), 2);
  for (int x : {0, 127, 128, 199}) EXPECT_EQ(fixture_pixel(x, 64), doom_color[0]) << x;
  EXPECT_EQ(fixture_pixel(200, 64), 7);
  // A name the list does not hold draws nothing.
  clear_screen(7);
  EXPECT_EQ(steps("NOSUCHTX", 0, 0, 64, 64), 1);
  EXPECT_EQ(fixture_pixel(0, 0), 7);
}

// A picture built by hand: one column per case.
std::string picture(const std::vector<std::vector<std::pair<int, std::string>>>& columns) {
  std::string head = le16((int)columns.size()) + le16(200) + le16(0) + le16(0);
  std::string body;
  uint32_t at = 8 + 4 * (uint32_t)columns.size();
  std::string offsets;
  for (const auto& posts : columns) {
    offsets += le32(at + (uint32_t)body.size());
    for (const auto& [top, pixels] : posts)
      body += std::string{(char)top, (char)pixels.size(), 0} + pixels + std::string(1, 0);
    body += '\xff';
  }
  return head + offsets + body;
}

TEST_F(TexDraw, PicturesAreClippedToTheImage) {
  // Column 0: a post from row 1; column 1: from row 0; column 2: from row 4
  // (it runs past the bottom of a 5-row image); column 3: from row 8.
  std::string pic = picture({{{1, "abcd"}}, {{0, "xy"}}, {{4, "pqrs"}}, {{8, "zz"}}, {}});
  struct {
    short x, y;
    std::vector<std::string> rows;
  } cases[] = {
      // Above the image: the first post loses its first two pixels, the
      // second lies wholly above, the third now fits.
      {0, -3, {"c...", "d.p.", "..q.", "..r.", "..s."}},
      {0, 0, {".x..", "ay..", "b...", "c...", "d.p."}},
      {-1, 0, {"x...", "y...", "....", "....", ".p.."}},
      {3, 0, {"....", "...a", "...b", "...c", "...d"}},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> image(4 * 5, '.');
    buffer_pic(image.data(), 4, 5, c.x, c.y, reinterpret_cast<const uint8_t*>(pic.data()),
               (uint32_t)pic.size());
    std::vector<std::string> rows;
    for (int y = 0; y < 5; y++) rows.emplace_back(image.begin() + 4 * y, image.begin() + 4 * y + 4);
    EXPECT_EQ(rows, c.rows) << c.x << "," << c.y;
  }
  // A picture cut short, or with a column leading past its end, is copied
  // as far as its bytes go.
  std::string bad = pic;
  bad.replace(8 + 4 * 4, 4, le32(5000));
  for (size_t cut : {bad.size(), bad.size() - 5, (size_t)30, (size_t)9}) {
    std::vector<uint8_t> image(4 * 5, '.');
    buffer_pic(image.data(), 4, 5, 0, 0, reinterpret_cast<const uint8_t*>(bad.data()),
               (uint32_t)cut);
    if (cut == bad.size()) { EXPECT_EQ(image[4 * 4 + 2], (uint8_t)'p'); }
  }
}

TEST_F(TexDraw, ImagesRepeatToTheRightAndFillBelow) {
  std::string image = le16(2) + le16(1) + "abcdef";  // 3 x 2
  const auto* block = reinterpret_cast<const uint8_t*>(image.data());
  struct {
    short w, h;
    std::vector<std::string> rows;  // 10 x 4 pixels from (5, 5)
  } cases[] = {
      {8, 4, {"abcabcab..", "defdefde..", "########..", "########.."}},
      {8, 1, {"abcabcab..", "..........", "..........", ".........."}},
      {2, 2, {"ab........", "de........", "..........", ".........."}},
      {6, 0, {"..........", "..........", "..........", ".........."}},
  };
  for (auto& c : cases) {
    clear_screen('.');
    gr_setfillstyle(SOLID_FILL, '#');
    draw_textr(block, 5, 5, c.w, c.h);
    std::vector<std::string> rows;
    for (int y = 0; y < 4; y++) {
      std::string r;
      for (int x = 0; x < 10; x++) r += (char)fixture_pixel(5 + x, 5 + y);
      rows.push_back(r);
    }
    EXPECT_EQ(rows, c.rows) << c.w << " x " << c.h;
  }
}

// The patches a texture places, by number.
std::set<int> patches_of(const texture_rec* t) {
  std::set<int> out;
  for (int k = 0; k < t->patch_count; k++) out.insert(t->patches[3 * k + 2]);
  return out;
}

// Two textures of at least two patches that share none.
std::pair<const texture_rec*, const texture_rec*> two_apart(void) {
  for (short i = 1; i < wall_textr_max; i++) {
    const texture_rec* a = texture_at(i);
    if (a->patch_count < 2) continue;
    std::set<int> pa = patches_of(a);
    for (short j = (short)(i + 1); j < wall_textr_max; j++) {
      const texture_rec* b = texture_at(j);
      std::set<int> pb = patches_of(b);
      if (pb.size() < 2) continue;
      bool shared = false;
      for (int p : pb) shared |= pa.count(p) != 0;
      if (!shared) return {a, b};
    }
  }
  return {nullptr, nullptr};
}

TEST_F(TexDraw, TheCacheDropsTheLeastRecentlyUsedPatchFirst) {
  use_freedoom(true);
  auto [a, b] = two_apart();
  ASSERT_NE(a, nullptr);
  std::set<int> pa = patches_of(a), pb = patches_of(b);
  steps(a->name, 0, 0, 64, 64);
  steps(b->name, 0, 0, 64, 64);
  steps(a->name, 0, 0, 64, 64);  // a's patches are the most recently used again
  EXPECT_EQ(cached_patches(), (short)(pa.size() + pb.size()));
  // b's patches go first, then a's.
  for (size_t k = 0; k < pb.size(); k++) {
    EXPECT_EQ(pb.count(first_patch), 1u) << first_patch;
    EXPECT_EQ(free_patch(), 0);
  }
  for (size_t k = 0; k < pa.size(); k++) {
    EXPECT_EQ(pa.count(first_patch), 1u) << first_patch;
    EXPECT_EQ(free_patch(), 0);
  }
  EXPECT_EQ(free_patch(), -1);
  EXPECT_EQ(first_patch, -1);
  EXPECT_EQ(last_patch, -1);
}

// "fretxmem": one cached patch is dropped after each finished texture;
// "nodrawtx": nothing is drawn or loaded.
TEST_F(TexDraw, PoliciesFreeOnePatchPerTextureOrDrawNothing) {
  use_freedoom(true);
  auto [a, b] = two_apart();
  ASSERT_NE(a, nullptr);
  no_tx_draw = 1;
  steps(a->name, 0, 0, 64, 64);
  EXPECT_EQ(cached_patches(), (short)(patches_of(a).size() - 1));
  steps(b->name, 0, 0, 64, 64);
  EXPECT_EQ(cached_patches(), (short)(patches_of(a).size() + patches_of(b).size() - 2));

  while (free_patch() == 0) {}
  no_tx_draw = 2;
  clear_screen(7);
  EXPECT_EQ(steps(a->name, 0, 0, 64, 64), 1);
  EXPECT_EQ(cached_patches(), 0);
  EXPECT_EQ(fixture_pixel(0, 0), 7);
}

// Under a small heap limit every texture is still composed: the cache gives
// patches back one at a time as the allocations need them.
TEST_F(TexDraw, TexturesAreComposedUnderASmallHeapLimit) {
  use_freedoom(true);
  uint64_t limit = mem_live_bytes() + 400000;
  setenv("BRACKWEN_HEAP_LIMIT", std::to_string(limit).c_str(), 1);
  short most = 0;
  for (short i = 1; i < wall_textr_max; i++) {
    const texture_rec* t = texture_at(i);
    steps(t->name, 0, 0, 64, 64);
    ASSERT_LE(mem_live_bytes(), limit);
    most = std::max(most, cached_patches());
  }
  EXPECT_GT(most, 2);
  EXPECT_LT(most, 400);  // far fewer than the patches used
}

}  // namespace
