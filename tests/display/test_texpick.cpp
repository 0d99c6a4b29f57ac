// The texture pickers on Freedoom: the page layout, paging around the ends
// of the list, choosing by key and by click, thumbnails composed a patch
// step at a time between polls, the "nodrawtx" policy, a small heap, and
// screenshots of both pickers.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/input_setup.h"
#include "display/texpick.h"
#include "platform/codes.h"
#include "support/wadbuild.h"
#include "textures/texdraw.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

struct TexPick : InputTest {
  short saved_policy = 0;
  void SetUp() override {
    InputTest::SetUp();
    saved_policy = no_tx_draw;
    no_tx_draw = 0;
    std::string table = read_file(data_dir() + "coltable.bkw");
    ASSERT_EQ(table.size(), 256u);
    memcpy(doom_color, table.data(), 256);
    // The editor's palette, so the screenshots look as on screen.
    std::string pal = read_file(data_dir() + "palette.bkw");
    ASSERT_GE(pal.size(), 768u);
    for (int i = 0; i < 256; i++)
      gr_set_palette(i, 4 * (uint8_t)pal[3 * i], 4 * (uint8_t)pal[3 * i + 1],
                     4 * (uint8_t)pal[3 * i + 2]);
    set_string(&iwad2, FREEDOOM2, "Doom 2 IWAD path");
    mission = -1;
    load_patches_index();
    load_fc_textures();
    load_textures();
    load_pnames();
    clear_screen();  // the loading notice
  }
  void TearDown() override {
    unsetenv("BRACKWEN_HEAP_LIMIT");
    no_tx_draw = saved_policy;
    while (free_patch() == 0) {}
    free_textures();
    if (iwad2 != nullptr) free_mem(&iwad2, "Doom 2 IWAD path");
    mission = 1;
    InputTest::TearDown();
  }
  // The pointer as the picker puts it: on the thumbnail of slot 9.
  short px_now = 0, py_now = 0;
  void pointer_at_start(void) {
    px_now = slot_x(9);
    py_now = slot_y(9);
  }
  // Moves the pointer there through the script and clicks.
  void script_click(short x, short y) {
    host_script_motion(x - px_now, y - py_now);
    px_now = x;
    py_now = y;
    host_script_idle();
    host_script_buttons(MB_LEFT);
    host_script_buttons(0);
  }
  static void idle(int polls) {
    for (int i = 0; i < polls; i++) host_script_idle();
  }
  // Queues keys a few polls apart; the wheel codes stand for a notch of the
  // wheel.
  static void script_keys(const std::vector<short>& keys) {
    for (short k : keys) {
      idle(2);
      if (k == KEY_WHEEL_UP || k == KEY_WHEEL_DOWN)
        host_script_wheel(k == KEY_WHEEL_UP ? 1 : -1);
      else
        host_script_key(k);
    }
  }
  static short index_of(const char* name) {
    texture_rec* t = find_texture(name);
    for (short i = 0; i < wall_textr_max; i++)
      if (texture_at(i) == t) return i;
    return -1;
  }
  // The list window of a 640 x 480 screen: 20 columns at the right edge,
  // 44 lines high, a pixel above the middle so that its Cancel bar stays
  // clear of the status line.
  static short list_left(void) { return (short)(maxx - 160 - 9); }
  static short list_top(void) { return (short)(midy - 440 / 2 - 2 - 1); }
  static short slot_x(int j) { return (short)(list_left() + 22 + (j % 2 ? 40 : 0)); }
  static short slot_y(int j) { return (short)(list_top() + 58 + 20 * j); }
  // The screenshot the "~" key wrote, as palette indexes.
  std::vector<uint8_t> screenshot(void) {
    std::string tga = read_file(d.file("screen.tga"));
    EXPECT_EQ(tga.size(), 18u + 768 + 640 * 480);
    if (const char* keep = getenv("BRACKWEN_PICKER_SHOTS")) {
      static int n = 0;
      write_file(std::string(keep) + "/picker" + std::to_string(n++) + ".tga", tga);
    }
    return std::vector<uint8_t>(tga.begin() + 18 + 768, tga.end());
  }
};

TEST_F(TexPick, PageLayoutFollowsTheScreenHeight) {
  struct {
    int width, height;
    short lines, slots, centre;
  } cases[] = {{640, 480, 44, 18, 9},
               {640, 400, 36, 14, 7},
               {800, 600, 56, 24, 12},
               {1024, 768, 72, 32, 16}};
  for (auto& c : cases) {
    fixture_close_screen();
    fixture_open_screen(c.width, c.height);
    EXPECT_EQ(picker_lines(), c.lines) << c.height;
    EXPECT_EQ(picker_slots(), c.slots) << c.height;
    EXPECT_EQ(picker_centre(), c.centre) << c.height;
  }
}

// The pointer starts on the current texture's thumbnail (slot 9), so Enter
// after paging chooses the entry in slot 9 of the new page.
TEST_F(TexPick, KeysPageAroundTheListAndChoose) {
  const short total = wall_textr_max;
  const short start = index_of("STARTAN3");
  const short w_first = [&] {
    for (short i = 1; i < total; i++)
      if (texture_at(i)->name[0] == 'W') return i;
    return (short)-1;
  }();
  ASSERT_GT(start, 0);
  ASSERT_GT(w_first, 0);
  struct {
    const char* what;
    short current;
    std::vector<short> keys;
    short chosen;
  } cases[] = {
      {"Enter", start, {KEY_ENTER}, start},
      {"Escape", start, {KEY_ESCAPE}, start},
      {"PgDn", start, {KEY_PGDN, KEY_ENTER}, (short)(start + 18)},
      {"PgUp twice", start, {KEY_PGUP, KEY_PGUP, KEY_ENTER}, (short)(start - 36)},
      {"PgUp past the first texture", 3, {KEY_PGUP, KEY_ENTER}, (short)(total - 15)},
      {"PgDn past the last texture", (short)(total - 2), {KEY_PGDN, KEY_ENTER}, 16},
      {"Home", start, {KEY_HOME, KEY_ENTER}, 9},
      {"minus", start, {'-', KEY_ENTER}, 9},
      {"a letter", start, {'w', KEY_ENTER}, (short)(w_first + 9)},
      {"a letter no name begins with", start, {'$', '!', KEY_PGDN, KEY_ENTER}, (short)(start + 18)},
      {"Escape after paging", start, {KEY_PGDN, KEY_ESCAPE}, start},
      {"wheel down", start, {KEY_WHEEL_DOWN, KEY_ENTER}, (short)(start + 18)},
      {"wheel up twice", start, {KEY_WHEEL_UP, KEY_WHEEL_UP, KEY_ENTER}, (short)(start - 36)},
      {"wheel up past the first texture", 3, {KEY_WHEEL_UP, KEY_ENTER}, (short)(total - 15)},
  };
  for (auto& c : cases) {
    host_script_clear();
    script_keys(c.keys);
    EXPECT_EQ(wall_textr_pick(c.current), c.chosen) << c.what;
    EXPECT_EQ(cross_on, 1) << c.what;
  }
}

TEST_F(TexPick, ClicksChooseAndTurnPages) {
  const short start = index_of("STARTAN3");
  struct {
    const char* what;
    std::vector<std::pair<short, short>> clicks;
    short chosen;
  } cases[] = {
      {"a thumbnail", {{slot_x(3), slot_y(3)}}, (short)(start - 6)},
      {"a name", {{(short)(list_left() + 120), slot_y(12)}}, (short)(start + 3)},
      {"More, then a thumbnail",
       {{(short)(list_left() + 84), (short)(list_top() + 4 + 10 * 42 + 3)}, {slot_x(0), slot_y(0)}},
       (short)(start + 9)},
      {"Back, then a name",
       {{(short)(list_left() + 84), (short)(list_top() + 4 + 10 * 3 + 3)},
        {(short)(list_left() + 120), slot_y(17)}},
       (short)(start - 10)},
  };
  for (auto& c : cases) {
    host_script_clear();
    pointer_at_start();
    for (auto [x, y] : c.clicks) {
      idle(2);
      script_click(x, y);
    }
    EXPECT_EQ(wall_textr_pick(start), c.chosen) << c.what;
  }
  // The Cancel bar, under the list window: its x as the window system
  // places it for a 20-column window at the right edge.
  host_script_clear();
  pointer_at_start();
  short right = (short)(maxx - 4), bottom = (short)(list_top() + 440 + 4);
  short cancel_x = (short)(3 * (right - list_left()) / 4 + list_left() - 24);
  idle(2);
  script_click((short)(cancel_x + 20), (short)(bottom + 3));
  EXPECT_EQ(wall_textr_pick(start), start);
}

// Thumbnails are composed one patch step per poll: a key typed while they
// are drawn is answered at the next poll.
TEST_F(TexPick, AKeyIsAnsweredAfterAtMostOnePatchStep) {
  const short start = index_of("STARTAN3");
  for (int polls : {1, 5, 40}) {
    host_script_clear();
    while (free_patch() == 0) {}
    uint32_t before = texture_steps;
    idle(polls);
    host_script_key(KEY_ESCAPE);
    EXPECT_EQ(wall_textr_pick(start), start);
    // One step per poll before the key, at most one more with it.
    EXPECT_LE(texture_steps - before, (uint32_t)polls + 1) << polls;
  }
}

// With "nodrawtx" the picker shows the names and draws no texture.
TEST_F(TexPick, NoDrawTxShowsNamesOnly) {
  no_tx_draw = 2;
  idle(2);
  host_script_motion(-300, 0);  // the pointer off the list
  idle(200);
  host_script_key('~');
  host_script_key(KEY_ESCAPE);
  short start = index_of("STARTAN3");
  EXPECT_EQ(wall_textr_pick(start), start);
  std::vector<uint8_t> shot = screenshot();
  auto count = [&](int l, int t, int r, int b, auto pred) {
    int n = 0;
    for (int y = t; y <= b; y++)
      for (int x = l; x <= r; x++) n += pred(shot[(size_t)y * 640 + x]);
    return n;
  };
  // Inside every thumbnail box only black; the names are there.
  for (int j = 0; j < 18; j++) {
    EXPECT_EQ(count(slot_x(j) - 18, slot_y(j) - 18, slot_x(j) + 17, slot_y(j) + 17,
                    [](int c) { return c != 0 && c != 255; }),
              0)
        << j;
    EXPECT_GT(count(list_left() + 92, slot_y(j) - 4, list_left() + 155, slot_y(j) + 3,
                    [](int c) { return c != 0; }),
              10)
        << j;
  }
  EXPECT_EQ(cached_patches(), 0);
}

// Under a small heap limit the picker pages through the list, giving back
// cached patches one at a time as new ones are loaded.
TEST_F(TexPick, PagesUnderASmallHeapLimit) {
  const short start = index_of("STARTAN3");
  uint64_t limit = mem_live_bytes() + 250000;
  setenv("BRACKWEN_HEAP_LIMIT", std::to_string(limit).c_str(), 1);
  uint32_t before = texture_steps;
  for (int page = 0; page < 6; page++) {
    idle(150);
    host_script_key(KEY_PGDN);
  }
  host_script_key(KEY_ESCAPE);
  EXPECT_EQ(wall_textr_pick(start), start);
  EXPECT_GT(texture_steps - before, 300u);
  EXPECT_LE(mem_live_bytes(), limit);
  EXPECT_GT(cached_patches(), 0);
}

// The wall picker with every thumbnail and the preview of the texture under
// the pointer; the flat picker likewise.  The pictures are checked by eye
// (BRACKWEN_PICKER_SHOTS keeps them); here: the preview box holds the
// texture, every thumbnail holds a picture, the current entry is framed.
TEST_F(TexPick, ScreenshotsOfBothPickers) {
  const short start = index_of("STARTAN3");
  // Onto the thumbnail of slot 8 and back to 9, so the preview is asked for.
  idle(2);
  host_script_motion(40, -20);
  host_script_motion(-40, 20);
  idle(600);
  host_script_key('~');
  host_script_key(KEY_ESCAPE);
  EXPECT_EQ(wall_textr_pick(start), start);
  std::vector<uint8_t> shot = screenshot();
  auto at = [&](int x, int y) { return shot[(size_t)y * 640 + x]; };
  // Each thumbnail shows its texture's top rows (the STEP textures are
  // only 8 or 16 high).
  for (int j = 0; j < 18; j++) {
    int lit = 0;
    for (int y = -18; y < -10; y++)
      for (int x = -18; x < 18; x++) lit += at(slot_x(j) + x, slot_y(j) + y) != 0;
    EXPECT_GT(lit, 36 * 8 / 2) << "thumbnail " << j;
  }
  // The frame around the current entry (slot 9).
  EXPECT_EQ(at(slot_x(9) - 19, slot_y(9)), 255);
  EXPECT_EQ(at(slot_x(9) + 18, slot_y(9)), 255);
  // STARTAN3 (128 wide) fills the 256 x 128 preview twice over.
  short px = (short)(midx / 2 - 254 / 2 - 4 + 2), py = (short)(midy - 152 / 2 - 2 + 2);
  int same = 0;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 128; x++) same += at(px + x, py + y) == at(px + 128 + x, py + y);
  EXPECT_EQ(same, 128 * 128);

  host_script_clear();
  char flat[8] = {'F', 'L', 'O', 'O', 'R', '4', '_', '8'};
  idle(2);
  host_script_motion(40, -20);
  host_script_motion(-40, 20);
  idle(40);
  host_script_key('~');
  host_script_key(KEY_ENTER);
  fc_textr_pick(flat);
  EXPECT_EQ(std::string(flat, 8), "FLOOR4_8");
  shot = screenshot();
  for (int j = 0; j < 18; j++) {
    int lit = 0;
    for (int y = -17; y < 17; y++)
      for (int x = -17; x < 17; x++) lit += at(slot_x(j) + x, slot_y(j) + y) != 0;
    EXPECT_GT(lit, 36 * 36 / 2) << "flat thumbnail " << j;
  }
  // A flat repeats every 64 pixels across the preview.
  py = (short)(midy - 127 / 2 - 2 + 2);
  same = 0;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 192; x++) same += at(px + x, py + y) == at(px + x + 64, py + y + 64);
  EXPECT_EQ(same, 64 * 192);
}

// The flat picker lists the current game's flats, starts on the flat given
// and pages like the wall picker.
TEST_F(TexPick, FlatPickerChoosesAndCancels) {
  std::vector<std::string> listed;
  for (int i = 0; i < fc_textr_max; i++)
    if (fc_textures[i].doom2_offset != 0)
      listed.emplace_back(fc_textures[i].name, strnlen(fc_textures[i].name, 8));
  auto pos = [&](const std::string& n) {
    for (size_t i = 0; i < listed.size(); i++)
      if (listed[i] == n) return (int)i;
    return -1;
  };
  int at = pos("FLOOR4_8");
  ASSERT_GE(at, 0);
  int n = (int)listed.size();
  struct {
    const char* what;
    const char* given;
    std::vector<short> keys;
    std::string chosen;
  } cases[] = {
      {"Enter", "FLOOR4_8", {KEY_ENTER}, "FLOOR4_8"},
      {"Escape", "FLOOR4_8", {KEY_PGDN, KEY_ESCAPE}, "FLOOR4_8"},
      {"PgDn", "FLOOR4_8", {KEY_PGDN, KEY_ENTER}, listed[(at + 18) % n]},
      {"PgUp", "FLOOR4_8", {KEY_PGUP, KEY_ENTER}, listed[((at - 18) % n + n) % n]},
      {"not a flat: the first page", "NOSUCH", {KEY_ENTER}, listed[9]},
      {"Home", "FLOOR4_8", {KEY_HOME, KEY_ENTER}, listed[9]},
      {"letters do nothing", "FLOOR4_8", {'a', KEY_ENTER}, "FLOOR4_8"},
      {"wheel down", "FLOOR4_8", {KEY_WHEEL_DOWN, KEY_ENTER}, listed[(at + 18) % n]},
      {"wheel up", "FLOOR4_8", {KEY_WHEEL_UP, KEY_ENTER}, listed[((at - 18) % n + n) % n]},
  };
  for (auto& c : cases) {
    host_script_clear();
    script_keys(c.keys);
    char name[8] = {};
    memcpy(name, c.given, std::min<size_t>(strlen(c.given), 8));
    fc_textr_pick(name);
    EXPECT_EQ(std::string(name, strnlen(name, 8)), c.chosen) << c.what;
  }
}

}  // namespace
