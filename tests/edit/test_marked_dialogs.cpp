// The thing and linedef dialogs over several marked objects, with scripted
// input: a field in which the objects differ shows "--" (a check that
// differs a grey dot), a field they share shows its value, and OK changes
// only the fields set in the dialog.  Also the thing dialog's type name when
// the type is typed over.  The screens are kept in /tmp for a look.
#include <cstring>
#include <string>
#include <vector>

#include "display/input_setup.h"
#include "display/windows.h"
#include "edit/linedlg.h"
#include "edit/linemode.h"
#include "edit/template.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "edit/thingdlg.h"
#include "edit/things.h"
#include "platform/codes.h"
#include "sectors/secdlg.h"
#include "sectors/sectors.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/mapbuild.h"
#include "support/wadbuild.h"
#include "textures/textures.h"

namespace {

struct MarkedDialogs : InputTest {
  short ptr_x = 0, ptr_y = 0;
  void SetUp() override {
    InputTest::SetUp();
    // The editor's palette, so that the kept screens look as the program's.
    std::string pal = read_file(data_dir() + "palette.bkw");
    ASSERT_GE(pal.size(), 768u);
    for (int i = 0; i < 256; i++)
      gr_set_palette(i, 4 * (uint8_t)pal[3 * i], 4 * (uint8_t)pal[3 * i + 1],
                     4 * (uint8_t)pal[3 * i + 2]);
    test_iwad w;
    w.build().write(d.file("doom.wad"));
    set_string(&iwad, d.file("doom.wad"), "Doom IWAD path");
    mission = 1;
    load_textures();
    std::string here = path;
    path = data_dir();
    testing::internal::CaptureStdout();
    load_item_list();
    load_linetypes();
    testing::internal::GetCapturedStdout();
    path = here;
    map_reset();
    unmark_all();
    ptr_x = mousex;
    ptr_y = mousey;
  }
  void TearDown() override {
    host_script_clear();
    unmark_all();
    map_reset();
    free_textures();
    if (iwad != nullptr) free_mem(&iwad, "Doom IWAD path");
    InputTest::TearDown();
  }
  void move(short x, short y) {
    host_script_motion(x - ptr_x, y - ptr_y);
    ptr_x = x;
    ptr_y = y;
    host_script_idle();
  }
  void click(short x, short y) {
    move(x, y);
    host_script_buttons(MB_LEFT);
    host_script_buttons(0);
  }
  // The screenshot key, then Escape; the shot kept in /tmp under `name`.
  screenshot shoot(const std::string& name, void (*open)(int32_t), int32_t arg) {
    host_script_clear();
    host_script_idle();
    host_script_key('~');
    host_script_idle();
    host_script_key(KEY_ESCAPE);
    open(arg);
    write_file("/tmp/marked_" + name + ".tga", read_file(d.file("screen.tga")));
    return read_screenshot(d.file("screen.tga"));
  }
  // The screen as it is now, kept in /tmp under `name`.
  screenshot snap(const std::string& name) {
    host_save_screenshot(d.file("screen.tga").c_str(), 640, 480);
    write_file("/tmp/marked_" + name + ".tga", read_file(d.file("screen.tga")));
    return read_screenshot(d.file("screen.tga"));
  }
  static std::vector<circle_button> buttons(void) {
    return std::vector<circle_button>(b.button, b.button + b.count);
  }
};

// The dot in a circular button's middle.
int dot(const screenshot& s, const circle_button& c) { return s.at(c.x, c.y); }

// ---- things -----------------------------------------------------------------------------------

// Buttons of the thing dialog: 0 type, 1..8 angles, 9 Other, 10..14 the
// flags 1, 2, 4, 16, 8.
enum { T_TYPE = 0, T_ANGLE0 = 1, T_OTHER = 9, T_SKILL12 = 10, T_SKILL3 = 11, T_DEAF = 14 };

TEST_F(MarkedDialogs, ThingsShowWhatDiffersAndKeepIt) {
  struct start {
    short type, angle, flags;
  };
  // Things 0 and 2 are marked; they differ in type, angle and Deaf and
  // share the skill bits; thing 1 is not marked.  Bit 32 has no button.
  const start things_at[3] = {{3001, 0, 7 | 32}, {1, 90, 7}, {9, 180, 7 | 8}};
  auto build = [&] {
    map_reset();
    unmark_all();
    for (const start& t : things_at) fixture_thing(0, 0, t.type, t.angle, t.flags);
    mark_thing(0);
    mark_thing(2);
  };
  build();
  screenshot shot = shoot("things", change_thing, 1);
  ASSERT_TRUE(shot.valid());
  std::vector<circle_button> at = buttons();
  ASSERT_EQ(at.size(), 15u);
  for (int k = T_ANGLE0; k <= T_OTHER; k++) EXPECT_EQ(dot(shot, at[(size_t)k]), 0) << "angle " << k;
  EXPECT_EQ(dot(shot, at[T_SKILL12]), 254);
  EXPECT_EQ(dot(shot, at[T_DEAF]), grey) << "Deaf differs";
  // No type name and no picture: the types differ.
  const short l = win.left, t = win.top;
  EXPECT_EQ(shot.count(255, l, t + 43, l + 303, t + 52), 0);
  EXPECT_EQ(shot.count(0, l + 2, t + 2, l + 40, t + 9), 39 * 8);
  // The unchanged fields' circles: grey, plainly apart from white.
  EXPECT_GT(shot.count(243, at[T_TYPE].x - 4, at[T_TYPE].y - 4, at[T_TYPE].x + 4, at[T_TYPE].y + 4),
            8);

  struct {
    const char* what;
    std::vector<int> clicks;
    std::string keys;  // typed into the field of the last click
    start after0, after2;
  } cases[] = {
      {"nothing set", {}, "", things_at[0], things_at[2]},
      {"Deaf, which differs, set on both; skill 3 cleared on both",
       {T_DEAF, T_SKILL3},
       "",
       {3001, 0, 5 | 8 | 32},
       {9, 180, 5 | 8}},
      {"Deaf twice: cleared on both", {T_DEAF, T_DEAF}, "", {3001, 0, 7 | 32}, {9, 180, 7}},
      {"a typed type reaches both, the angles stay",
       {T_TYPE},
       "3004\r",
       {3004, 0, 7 | 32},
       {3004, 180, 7 | 8}},
      {"an angle button reaches both", {T_ANGLE0 + 1}, "", {3001, 135, 7 | 32}, {9, 135, 7 | 8}},
  };
  for (auto& c : cases) {
    build();
    host_script_clear();
    ptr_x = mousex;
    ptr_y = mousey;
    for (int k : c.clicks) click(at[(size_t)k].x, at[(size_t)k].y);
    type(c.keys);
    host_script_idle();
    host_script_key(KEY_ENTER);
    change_thing(1);
    EXPECT_FALSE(host_input_left()) << c.what;
    const start after[3] = {c.after0, things_at[1], c.after2};
    for (short n = 0; n < 3; n++) {
      EXPECT_EQ(map.things[n].type, after[n].type) << c.what << ": thing " << n;
      EXPECT_EQ(map.things[n].angle, after[n].angle) << c.what << ": thing " << n;
      EXPECT_EQ(map.things[n].flags, after[n].flags) << c.what << ": thing " << n;
    }
    EXPECT_MAP_CONSISTENT() << c.what;
  }
}

// A shorter name typed over a longer one leaves nothing of the longer: the
// name line is as the dialog draws it for that type from the start.
TEST_F(MarkedDialogs, TheThingNameLineIsClearedForTheNextType) {
  fixture_thing(0, 0, 9, 0, 7);     // a long name
  fixture_thing(0, 0, 3001, 0, 7);  // a short one
  screenshot fresh = shoot("thing_fresh", change_thing, 1);
  std::vector<circle_button> at = buttons();
  host_script_clear();
  ptr_x = mousex;
  ptr_y = mousey;
  click(at[T_TYPE].x, at[T_TYPE].y);
  type("3001\r");
  host_script_idle();
  host_script_key('~');
  host_script_idle();
  host_script_key(KEY_ESCAPE);
  change_thing(0);
  write_file("/tmp/marked_thing_retyped.tga", read_file(d.file("screen.tga")));
  screenshot retyped = read_screenshot(d.file("screen.tga"));
  ASSERT_TRUE(fresh.valid() && retyped.valid());
  const short l = win.left, t = win.top;
  int differing = 0, lit = 0;
  for (int y = t + 33; y <= t + 55; y++)
    for (int x = l + 48; x <= l + 303; x++) {
      differing += fresh.at(x, y) != retyped.at(x, y);
      lit += retyped.at(x, y) == 255;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(lit, 20) << "the name is shown";
  EXPECT_EQ(map.things[0].type, 9) << "Escape changes nothing";
}

// ---- lines ------------------------------------------------------------------------------------

void open_line_dialog(int32_t line) { change_line(line, 1); }

// Lines 0 and 4 of a room with a two-sided line across it, and line 5, a
// two-sided line of its own: the dialog for lines 4 and 5 shows both sides.
TEST_F(MarkedDialogs, LinesShowTheSidesEveryLineHas) {
  short sec = map_sector();
  map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, sec);
  short a = map_sidedef(sec, 40), c = map_sidedef(sec, 41);
  map_line_xy(64, 0, 64, 128, a, c);
  short e = map_sidedef(sec, 40, 8), f = map_sidedef(sec, 41);
  map_line_xy(32, 0, 32, 128, e, f);
  map.linedefs[4].type = 1;
  map.linedefs[5].type = 1;
  map.linedefs[4].attrib = 4 | 64;
  map.linedefs[5].attrib = 4 | 8;
  mark_line(4, 0);
  mark_line(5, 0);
  screenshot shot = shoot("lines_two_sided", open_line_dialog, 4);
  ASSERT_TRUE(shot.valid());
  std::vector<circle_button> at = buttons();
  // Type, tag, Auto, nine flags and both sides' seven buttons.
  ASSERT_EQ(at.size(), 26u);
  EXPECT_EQ(dot(shot, at[3 + 2]), 254) << "two-sided, on both";
  EXPECT_EQ(dot(shot, at[3 + 3]), grey) << "upper unpegged differs";
  EXPECT_EQ(dot(shot, at[3 + 6]), grey) << "sound differs";
  EXPECT_EQ(dot(shot, at[3 + 0]), 0) << "impassable, on neither";
  // The type they share has its description.
  EXPECT_GT(shot.count(grey, win.left, win.top + 54, win.right, win.top + 91), 50);

  // Line 0 marked as well: one-sided, so the left side shows "Add
  // Sidedef" and "Delete sidedefs"; the types differ: no description.
  map.linedefs[0].type = 0;
  mark_line(0, 0);
  shot = shoot("lines_some_sides", open_line_dialog, 4);
  at = buttons();
  ASSERT_EQ(at.size(), 3u + 9 + 2 + 7);
  EXPECT_EQ(shot.count(grey, win.left, win.top + 54, win.right, win.top + 91), 0);
  EXPECT_EQ(dot(shot, at[3 + 2]), grey) << "two-sided differs now";

  // OK after the sound flag (differs: set on all), the right sides' y
  // shift typed (line 5's is 8, the others 0) and nothing else.
  const std::vector<linedef_rec> lines(map.linedefs.begin(),
                                       map.linedefs.begin() + map.num_lines());
  const std::vector<sidedef_rec> sides(map.sidedefs.begin(),
                                       map.sidedefs.begin() + map.num_sides());
  host_script_clear();
  ptr_x = mousex;
  ptr_y = mousey;
  click(at[3 + 6].x, at[3 + 6].y);
  click(at[3 + 9 + 2 + 4].x, at[3 + 9 + 2 + 4].y);
  type("16\r");
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_line(4, 1);
  for (short l : {0, 4, 5}) {
    linedef_rec want = lines[(size_t)l];
    want.attrib = (short)(want.attrib | 64);
    EXPECT_EQ(memcmp(&map.linedefs[l], &want, sizeof want), 0) << "line " << l;
  }
  for (int32_t s = 0; s < map.num_sides(); s++) {
    sidedef_rec want = sides[s];
    bool right_of_marked =
        s == map.linedefs[0].sd1 || s == map.linedefs[4].sd1 || s == map.linedefs[5].sd1;
    if (right_of_marked) want.yoffset = 16;
    EXPECT_EQ(memcmp(&map.sidedefs[s], &want, sizeof want), 0) << "sidedef " << s;
  }
  EXPECT_MAP_CONSISTENT();
}

// ---- sectors ----------------------------------------------------------------------------------

void open_sector_dialog(int32_t sector) { change_sector(sector); }

// Two marked sectors that differ in light, ceiling and type: "--" there and
// no type selected; a floor typed reaches both and nothing else changes.
TEST_F(MarkedDialogs, SectorsShowWhatDiffersAndKeepIt) {
  const short saved_zscale = zscale;
  zscale = 8;
  short a = map_sector(0, 128), c = map_sector(0, 96);
  map.sectors[a].light = 160;
  map.sectors[c].light = 192;
  map.sectors[c].type = 9;
  map_loop({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, a);
  map_loop({{128, 0}, {128, 64}, {192, 64}, {192, 0}}, c);
  mark_sector(a);
  mark_sector(c);
  screenshot shot = shoot("sectors", open_sector_dialog, a);
  ASSERT_TRUE(shot.valid());
  std::vector<circle_button> at = buttons();
  // Light, tag, Auto, floor, ceiling, two adjusts, two flats, maintain and
  // the 17 types: none selected, the types differ.
  ASSERT_EQ(at.size(), 27u);
  for (size_t j = 10; j < at.size(); j++) EXPECT_EQ(dot(shot, at[j]), 0) << "type " << j - 10;

  const std::vector<sector_rec> before(map.sectors.begin(),
                                       map.sectors.begin() + map.num_sectors());
  host_script_clear();
  ptr_x = mousex;
  ptr_y = mousey;
  click(at[3].x, at[3].y);  // the floor, in eighths
  type("2\r");
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_sector(a);
  for (short s : {a, c}) {
    sector_rec want = before[(size_t)s];
    want.floorz = 16;
    EXPECT_EQ(memcmp(&map.sectors[s], &want, sizeof want), 0) << "sector " << s;
  }
  EXPECT_MAP_CONSISTENT();
  zscale = saved_zscale;
}

// ---- marks on the map ----------------------------------------------------------------------

// Marked lines of Freedoom's MAP01 flash in colours that no line has in
// either colour scheme, so they stand out wherever they are.
TEST_F(MarkedDialogs, MarkedLinesStandOutInBothColourSchemes) {
  const std::string freedoom2 = "/usr/share/games/doom/freedoom2.wad";
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  ASSERT_TRUE(fixture_load_wad_map(freedoom2, "MAP01"));
  scale = 3;
  short saved_scheme = color_scheme;
  for (short l = 0; l < 40 && l < (short)map.num_lines(); l++) mark_line(l, 0);
  const short saved_mask = mark_mask;
  mark_mask = MASK_LINES | MASK_VERTEXES;  // as Line mode shows the marks
  for (short scheme : {0, 1}) {
    SCOPED_TRACE(scheme);
    color_scheme = scheme;
    for (int32_t l = 0; l < map.num_lines(); l++) {
      wall_color((short)l);
      for (short c : flash_line_colours) ASSERT_NE(gr_getcolor(), c) << "line " << l;
    }
    draw_map();
    plot_marked(-1);
    screenshot shot = snap(scheme == 0 ? "lines_normal" : "lines_height");
    ASSERT_TRUE(shot.valid());
    int marked = 0;
    for (short c : flash_line_colours) marked += shot.count(c, 0, MAP_TOP, 639, 466);
    EXPECT_GT(marked, 200);
  }
  color_scheme = saved_scheme;
  mark_mask = saved_mask;
  unmark_all();
  fixture_clear_map();
}

// The line panel shows a long description up to its last whole word.
TEST_F(MarkedDialogs, TheLinePanelShortensALongDescription) {
  short sec = map_sector();
  map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, sec);
  map.linedefs[0].type = 48;
  bluewin_pos = 0;
  line_infobox(0);
  screenshot shot = snap("line_panel");
  ASSERT_TRUE(shot.valid());
  // The description's row (row 3 of the panel, 26 columns from its left
  // edge): "Wall texture scrolls to..." ends in its dots within the column.
  const int left = blue[BLUE_LEFT] + 3 + 4, y = blue[BLUE_TOP] + 3 + 4 + 30;
  int lit_inside = 0, lit_beyond = 0;
  for (int yy = y; yy < y + 8; yy++) {
    for (int x = left; x < left + 8 * 26; x++) lit_inside += shot.at(x, yy) == 254;
    for (int x = left + 8 * 26; x < left + 8 * 27; x++) lit_beyond += shot.at(x, yy) == 254;
  }
  EXPECT_GT(lit_inside, 100);
  EXPECT_EQ(lit_beyond, 0);
}

// ---- the line panel's description -------------------------------------------------------------

TEST(LinetypeShortText, CutAfterAWholeWord) {
  struct {
    const char* text;
    int width;
    const char* shown;
  } cases[] = {
      {"Door opens and stays open", 26, "Door opens and stays open"},
      {"Wall texture scrolls to the left", 26, "Wall texture scrolls to..."},
      {"Door opens, waits 4 seconds, closes", 26, "Door opens, waits 4..."},
      {"Exactly twenty-six chars..", 26, "Exactly twenty-six chars.."},
      {"Floor lowers to lowest; fast", 26, "Floor lowers to lowest..."},
      {"Unbreakablewordthatislongerthanthepanel", 26, "Unbreakablewordthatislo..."},
  };
  for (auto& c : cases) {
    char out[64];
    linetype_short_text(c.text, c.width, out);
    EXPECT_STREQ(out, c.shown) << c.text;
    EXPECT_LE((int)strlen(out), c.width);
  }
}

}  // namespace
