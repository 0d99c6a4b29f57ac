// The file browser and the map selection grid, driven by scripted input.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include "display/input_setup.h"
#include "platform/codes.h"
#include "platform/errors.h"
#include "support/demobuild.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

struct Browser : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    reset_editor_state();
    test_iwad iwad;
    iwad.maps = {"E1M1", "E2M5", "MAP01", "MAP07"};
    iwad.build().write(d.file("iwad.wad"));
    set_string(&::iwad, d.file("iwad.wad"), "Doom IWAD path");
    set_string(&iwad2, d.file("iwad.wad"), "Doom 2 IWAD path");
    load_patches_index();
    load_fc_textures();
    load_textures();
    load_pnames();
    load_wad_map(1);
  }
  void TearDown() override {
    reset_editor_state();
    InputTest::TearDown();
  }
  // The names as listed: directories end in "/".
  static std::vector<std::string> listed() {
    std::vector<std::string> v;
    for (short i = 0; i < filelist_size; i++) {
      std::string n = filelist[i].name;
      EXPECT_EQ(filelist[i].kind == FILE_ENTRY_DIR, n.back() == '/') << n;
      v.push_back(n);
    }
    return v;
  }
  // Where entry i of the browser window is drawn.
  static void entry_point(short i, short* x, short* y) {
    set_window((short)((maxx - 64) / 80 * 10), (short)((maxy - 80) / 10), 1);
    short rows = (short)((maxy - 80) / 10 - 7);
    *x = (short)(win.left + 12 + 80 * (i / rows) + 4);
    *y = (short)(win.top + 44 + 10 * (i % rows) + 3);
  }
};

TEST_F(Browser, ListingOrderDirectoriesThenWadFiles) {
  for (const char* dir : {"zeta", "Alpha", ".hidden", "maps.d"}) mkdir(d.file(dir).c_str(), 0755);
  for (const char* f : {"b.wad", "A.WAD", "c.txt", "Zz.wad", "longername.wad"})
    write_file(d.file(f), "x");
  build_filelist();
  const std::vector<std::string> expected = {
      "/",     "../",   "Alpha/",   "maps.d/",        "zeta/",
      "A.WAD", "b.wad", "iwad.wad", "longername.wad", "Zz.wad"};
  EXPECT_EQ(listed(), expected);
  EXPECT_STREQ(filelist[8].file, "longername.wad");
  free_filelist();
}

// The browser as drawn: a screenshot of the open window ("~"), then Escape.
struct BrowserScreen : Browser {
  screenshot shot;
  void show(const std::string& typed = "") {
    type(typed + "~\x1b");
    EXPECT_EQ(filelist_window(1), 1);
    shot = read_screenshot(d.file("screen.tga"));
    ASSERT_TRUE(shot.valid());
    remove(d.file("screen.tga").c_str());
  }
  // The pixels of entry i's row of text over `chars` characters (8 * chars
  // a row, past the screen's edge 0), as 0 (the black background) or 1.
  std::string entry_mask(short i, int chars) const {
    short x, y;
    entry_point(i, &x, &y);
    x = (short)(x - 4);
    y = (short)(y - 3);
    std::string m;
    for (int py = y; py < y + 8; py++)
      for (int px = x; px < x + 8 * chars; px++)
        m += px < shot.width && shot.at(px, py) != 0 ? '1' : '0';
    return m;
  }
  // The same for `text` drawn by the font at the same place.
  std::string text_mask(short i, const std::string& text, int chars) {
    short x, y;
    entry_point(i, &x, &y);
    x = (short)(x - 4);
    y = (short)(y - 3);
    clear_screen();
    screen_viewport();
    gr_setcolor(255);
    gr_outtextxy(x, y, text.c_str());
    std::string m;
    for (int py = y; py < y + 8; py++)
      for (int px = x; px < x + 8 * chars; px++)
        m += px < gr_width && px_at(px, py) != 0 ? '1' : '0';
    return m;
  }
  static int px_at(int x, int y) { return fixture_pixel(x, y); }
};

TEST_F(BrowserScreen, NamesAreShownWholeWithTheirExtension) {
  write_file(d.file("freedoom1.wad"), "x");
  write_file(d.file("freedoom2.wad"), "x");
  show();
  // "/", "..", "freedoom1.wad", "freedoom2.wad", "iwad.wad"
  std::string one = entry_mask(2, 16), two = entry_mask(3, 16);
  EXPECT_NE(one, two);
  EXPECT_EQ(one, text_mask(2, "freedoom1.wad", 16));
  EXPECT_EQ(two, text_mask(3, "freedoom2.wad", 16));
}

TEST_F(BrowserScreen, OnlyWhatDoesNotFitIsCutAndTheCutIsMarked) {
  // Longer than the whole list is wide (70 characters at 640x480).
  std::string stem(90, 'n');
  write_file(d.file(stem + "_v1.wad"), "x");
  write_file(d.file(stem + "_v2.wad"), "x");
  show();
  // "/", "..", "iwad.wad", then the two long names; 68 characters reach
  // the inside of the window's right edge.
  enum { CELLS = 68 };
  std::string one = entry_mask(3, CELLS), two = entry_mask(4, CELLS);
  EXPECT_NE(one, two);
  // As many characters as the list is wide ("n" inks every cell), the name
  // cut in the middle to that length.
  int cells = 0;
  for (int c = 0; c < CELLS; c++) {
    bool ink = false;
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++)
        ink = ink || one[(size_t)(row * 8 * CELLS + 8 * c + col)] == '1';
    cells += ink;
  }
  EXPECT_GT(cells, 60);
  std::string shown = filelist_cut_name(stem + "_v1.wad", cells);
  EXPECT_NE(shown.find('~'), std::string::npos);
  EXPECT_EQ(shown.substr(shown.size() - 6), "v1.wad");
  EXPECT_EQ(one, text_mask(3, shown, CELLS));

  const struct {
    const char* name;
    int chars;
    const char* shown;
  } cases[] = {
      {"freedoom1.wad", 13, "freedoom1.wad"},      {"freedoom1.wad", 40, "freedoom1.wad"},
      {"freedoom1.wad", 10, "fre~m1.wad"},         {"freedoom2.wad", 10, "fre~m2.wad"},
      {"mymap_version_a.wad", 12, "myma~n_a.wad"}, {"abc", 2, "a~"},
  };
  for (const auto& c : cases) EXPECT_EQ(filelist_cut_name(c.name, c.chars), c.shown) << c.name;
}

// Colours of data/palette.txt, the palette the editor shows.
static int brightness(int colour) {
  std::string text = read_file(std::string(BRACKWEN_SOURCE_DIR) + "/data/palette.txt");
  for (const std::string& line : split_lines(text)) {
    int i, r, g, b;
    if (line.empty() || line[0] == '#') continue;
    if (sscanf(line.c_str(), "%d %d %d %d", &i, &r, &g, &b) == 4 && i == colour)
      return (30 * r + 59 * g + 11 * b) / 100;
  }
  return -1;
}

TEST_F(BrowserScreen, TheWayUpAndTheRootAreClearlyVisible) {
  show();
  for (short i : {0, 1}) {  // "/" and ".."
    short x, y;
    entry_point(i, &x, &y);
    int colour = -1;
    for (int py = y - 3; py < y + 5 && colour < 0; py++)
      for (int px = x - 4; px < x + 12; px++)
        if (shot.at(px, py) != 0) colour = shot.at(px, py);
    ASSERT_GE(colour, 0) << i;
    EXPECT_GE(brightness(colour), 40) << "entry " << i << " colour " << colour;
  }
}

TEST_F(BrowserScreen, TheCancelBarIsWholeWhateverIsTyped) {
  for (const std::string& typed : {std::string(), std::string(60, 'g')}) {
    show(typed);
    const uint8_t* img = shape_image(293);
    int w = (img[0] | img[1] << 8) + 1, h = (img[2] | img[3] << 8) + 1;
    int differing = 0;
    for (int row = 0; row < h; row++)
      for (int col = 0; col < w; col++)
        differing += shot.at(win.cancel_x + col, win.bottom - 4 + row) != img[4 + row * w + col];
    EXPECT_EQ(differing, 0) << typed.size() << " characters typed";
  }
}

TEST_F(Browser, TheRootHasNoRootEntryAndNoWayUp) {
  host_chdir("/");
  build_filelist();
  ASSERT_GT(filelist_size, 0);
  for (short i = 0; i < filelist_size; i++) {
    EXPECT_STRNE(filelist[i].file, "/");
    EXPECT_STRNE(filelist[i].file, "..");
  }
  free_filelist();
}

TEST_F(Browser, TypingANewNameWhenSavingAsksAndTakesItInUpperCase) {
  // The name, then Enter on "[ Yes ]" (the window's first poll waits for
  // the buttons to be up).
  type("mymap\r");
  host_script_idle();
  type("\r");
  EXPECT_EQ(filelist_window(0), 0);
  EXPECT_STREQ(pwad, "MYMAP.WAD");
  EXPECT_EQ(editing_pwad, 1);
  // Saving then creates it.
  made_changes = 1;
  EXPECT_EQ(save_wad_map(0), 0);
  EXPECT_EQ(read_wad_dir(d.file("MYMAP.WAD")).size(), 11u);
}

TEST_F(Browser, RefusingTheNewFileShowsTheBrowserAgain) {
  type("mymap\r");
  host_script_idle();
  type("\x1b\x1b");
  EXPECT_EQ(filelist_window(0), 1);
  EXPECT_STREQ(pwad, "NEW.WAD");
  // Save as, cancelled: nothing saved, the flags kept.
  made_changes = 1;
  type("\x1b");
  EXPECT_EQ(save_wad_map(1), -1);
  EXPECT_EQ(made_changes, 1);
  EXPECT_FALSE(file_exists(d.file("NEW.WAD")));
}

TEST_F(Browser, TypedPathsChangeDirectoryWithEitherSlash) {
  mkdir(d.file("work").c_str(), 0755);
  mkdir(d.file("levels").c_str(), 0755);
  host_chdir(d.file("work"));
  type("..\\levels\r\x1b");
  EXPECT_EQ(filelist_window(1), 1);
  EXPECT_EQ(browse_dir, d.file("levels"));
  EXPECT_EQ(host_getcwd(), d.file("work"));
}

TEST_F(Browser, ATypedNameFindsTheFileWhateverItsCase) {
  wad_file w;
  add_map(w, "MAP07");
  w.write(d.file("mixed.wad"));
  type("MiXeD\r");
  EXPECT_EQ(filelist_window(1), 0);
  EXPECT_STREQ(pwad, "MIXED.WAD");
  EXPECT_EQ(editing_pwad, 1);
  EXPECT_EQ(pwad_dir_size, 11u);
}

TEST_F(Browser, AnUnknownPathWhenLoadingStaysInTheBrowser) {
  type("nosuch\r\x1b");
  EXPECT_EQ(filelist_window(1), 1);
  EXPECT_EQ(browse_dir, "");
  EXPECT_EQ(host_getcwd(), d.dir);
  EXPECT_EQ(editing_pwad, 0);
}

TEST_F(Browser, ClickingADirectoryThenAWadFile) {
  mkdir(d.file("sub").c_str(), 0755);
  wad_file w;
  add_map(w, "E1M1");
  w.write(d.file("sub/one.wad"));
  // In the scratch directory: "/", "..", "sub"; in sub: "/", "..", "one".
  short x, y;
  entry_point(2, &x, &y);
  click_at(x, y);
  click_at(x, y);
  EXPECT_EQ(filelist_window(1), 0);
  EXPECT_EQ(browse_dir, d.file("sub"));
  EXPECT_EQ(host_getcwd(), d.dir);
  EXPECT_STREQ(pwad, d.file("sub/one.wad").c_str());
}

// More files than the window holds: each wheel notch moves the list a
// column (31 entries on 640x480), never past either end.
TEST_F(Browser, TheWheelMovesTheListAColumnAtATime) {
  for (int i = 0; i < 400; i++) {
    char name[16];
    snprintf(name, sizeof name, "w%03d.wad", i);
    write_file(d.file(name), "x");
  }
  wad_file w;
  add_map(w, "E1M1");
  w.write(d.file("w028.wad"));
  // "/", "..", "iwad.wad", then w000 .. w399: a notch down shows entry 31
  // (w028.wad) where entry 0 was.
  short x, y;
  entry_point(0, &x, &y);
  host_script_wheel(-1);
  click_at(x, y);
  EXPECT_EQ(filelist_window(1), 0);
  EXPECT_EQ(filelist_first_shown(), 31);
  EXPECT_STREQ(pwad, "w028.wad");
  const struct {
    std::vector<int> notches;
    int first_min, first_max;
  } cases[] = {
      {{1}, 0, 0},
      {{-1, -1, 1}, 31, 31},
      {{-100}, 31, 402},
      {{-100, 100}, 0, 0},
  };
  for (const auto& c : cases) {
    for (int n : c.notches) host_script_wheel(n);
    type("\x1b");
    EXPECT_EQ(filelist_window(1), 1);
    EXPECT_GE(filelist_first_shown(), c.first_min);
    EXPECT_LE(filelist_first_shown(), c.first_max);
    EXPECT_EQ(filelist_first_shown() % 31, 0);
  }
}

// The browser went elsewhere and a PWAD was chosen there: the rescue after
// a fatal error still writes exit.wad where the program started.
TEST_F(Browser, TheRescueFileStaysInTheStartDirectoryAfterBrowsing) {
  mkdir(d.file("sub").c_str(), 0755);
  wad_file w;
  add_map(w, "E1M1");
  w.write(d.file("sub/one.wad"));
  type("sub\rone\r");
  EXPECT_EQ(filelist_window(1), 0);
  EXPECT_STREQ(pwad, d.file("sub/ONE.WAD").c_str());
  EXPECT_EQ(host_getcwd(), d.dir);
  made_changes = 1;
  testing::internal::CaptureStderr();
  rescue_map();
  testing::internal::GetCapturedStderr();
  attempt_save = 0;
  made_changes = 0;
  EXPECT_TRUE(file_exists(d.file("exit.wad")));
  EXPECT_FALSE(file_exists(d.file("sub/exit.wad")));
}

TEST_F(Browser, DeleteOnAWadFileDeletesIt) {
  write_file(d.file("gone.wad"), "x");
  write_file(d.file("kept.wad"), "x");
  // "/", "..", "gone", "kept"
  short x, y;
  entry_point(2, &x, &y);
  mousex = x;
  mousey = y;
  host_script_idle();
  host_script_key(KEY_DELETE);
  type("\x1b");
  EXPECT_EQ(filelist_window(1), 1);
  EXPECT_FALSE(file_exists(d.file("gone.wad")));
  EXPECT_TRUE(file_exists(d.file("kept.wad")));
}

// ---- the map selection grid ---------------------------------------------------------

TEST_F(Browser, SlotStates) {
  uint8_t s[MAP_SLOTS];
  // Both IWADs, no PWAD: every map is there to choose.
  map_slot_states(s);
  for (int i = 0; i < MAP_SLOTS; i++) EXPECT_EQ(s[i], 0) << i;
  // Only Doom II, without MAP31 and MAP32; a PWAD with MAP07 and E1M2.
  free_mem(&iwad, "Doom IWAD path");
  german = 2;
  wad_file w;
  add_map(w, "MAP07");
  add_map(w, "E1M2");
  w.write(d.file("p.wad"));
  set_string(&pwad, d.file("p.wad"), "PWAD pathname");
  editing_pwad = 1;
  get_pwad_dir(0);
  map_slot_states(s);
  for (int i = 0; i < MAP_SLOTS; i++) {
    int expected = i == 1 || i == 26 + 7 ? 0 : i < 27 || i > 56 ? 255 : 254;
    EXPECT_EQ(s[i], expected) << i;
  }
}

TEST_F(Browser, APwadWithOneMapLoadsItAtOnce) {
  wad_file w;
  test_map m;
  m.things = 7;
  add_map(w, "MAP07", m);
  w.write(d.file("only7.wad"));
  type("only7\r");
  ASSERT_EQ(filelist_window(1), 0);
  change_maps(1);
  EXPECT_EQ(mission, -7);
  EXPECT_EQ(map.num_things(), 7);
  EXPECT_EQ(editing_pwad, 1);
}

// The grid's buttons, as the window places them.
static void grid_button(int slot, short* x, short* y) {
  window_text1(
      "Original Doom maps\t\nMission\t\nE    1 2 3 4 5 6 7 8 9   \np\ni  1 @ @ @ @ @ @ @ @ @\ns\no "
      " 2 "
      "@ @ @ @ @ @ @ @ @\nd\ne  3 @ @ @ @ @ @ @ @ @\n\n\nDoom II maps\t\n     0 1 2 3 4 5 6 7 8 9 "
      "\n\n  0+   @ @ @ @ @ @ @ @ @\n\n 10+ @ @ @ @ @ @ @ @ @ @\n\n 20+ @ @ @ @ @ @ @ @ @ @\n\n "
      "30+ "
      "@ @ @\n\n[Load map now]\t\n",
      1, 0, 0);
  ASSERT_EQ(b.count, 59);
  *x = b.button[slot].x;
  *y = b.button[slot].y;
}

TEST_F(Browser, OkChangesOnlyThePositionAndTheNextSaveWritesIt) {
  wad_file w;
  add_map(w, "E1M1");
  w.write(d.file("pos.wad"));
  set_string(&pwad, d.file("pos.wad"), "PWAD pathname");
  editing_pwad = 1;
  get_pwad_dir(0);
  load_wad_map(0);
  short things_before = (short)map.num_things();
  short x, y;
  grid_button(13, &x, &y);  // E2M5
  click_at(x, y);
  type("\r");
  change_maps(0);
  EXPECT_EQ(episode, 2);
  EXPECT_EQ(mission, 5);
  EXPECT_EQ(map.num_things(), things_before);  // not loaded
  made_changes = 1;
  EXPECT_EQ(save_wad_map(0), 0);
  std::vector<wad_dir_item> dir = read_wad_dir(d.file("pos.wad"));
  ASSERT_EQ(dir.size(), 22u);
  EXPECT_EQ(dir[11].name, "E2M5");
}

TEST_F(Browser, TheGridDividerRunsBetweenTheTwoGrids) {
  type("~\x1b");  // a screenshot of the open grid, then cancel
  change_maps(0);
  std::string shot = read_file(d.file("screen.tga"));
  ASSERT_EQ(shot.size(), 18u + 768u + 640u * 480u);
  auto at = [&](int x, int y) { return (unsigned char)shot[786 + (size_t)y * 640 + x]; };
  short last_doom_x, last_doom_y, first_doom2_x, first_doom2_y;
  grid_button(26, &last_doom_x, &last_doom_y);      // E3M9
  grid_button(27, &first_doom2_x, &first_doom2_y);  // MAP01
  int rows_82 = 0;
  for (int y = last_doom_y; y <= first_doom2_y; y++)
    if (at(last_doom_x, y) == 82 && at(win.left + 10, y) == 82) {
      rows_82++;
      EXPECT_GT(y, last_doom_y + 8);     // below the last Doom row's buttons
      EXPECT_LT(y, first_doom2_y - 30);  // above the Doom II title
      EXPECT_EQ(at(last_doom_x, y + 1), 86);
    }
  EXPECT_EQ(rows_82, 1);
}

TEST_F(Browser, UnavailableMapsCannotBeChosen) {
  free_mem(&iwad, "Doom IWAD path");
  mission = -1;
  short x, y;
  grid_button(0, &x, &y);  // E1M1: no Doom IWAD
  click_at(x, y);
  type("\r");
  change_maps(0);
  EXPECT_EQ(mission, -1);
  EXPECT_EQ(b.button[0].status, -1);
}

TEST_F(Browser, LoadMapNowAsksBeforeDroppingChanges) {
  short x, y;
  grid_button(13, &x, &y);  // E2M5
  short things_before = (short)map.num_things();
  made_changes = 1;
  click_at(x, y);
  // "[Load map now]", then refuse to drop the changes.
  click_at((short)((bigb.button[0].x1 + bigb.button[0].x2) / 2), bigb.button[0].y);
  type("\x1b");
  change_maps(0);
  EXPECT_EQ(made_changes, 1);
  EXPECT_EQ(map.num_things(), things_before);
  EXPECT_EQ(mission, 1);
}

}  // namespace
