// The linedef dialog and the line type picklist with scripted input: one
// line, the default line and marked lines; flags, type, tag and Auto; adding
// and deleting sidedefs; the picklist's sections and pages.  Also the
// screens of both windows on Freedoom's MAP01, written for looking at.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/input_setup.h"
#include "display/windows.h"
#include "edit/linedlg.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "platform/codes.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/wadbuild.h"
#include "textures/textures.h"

namespace {

// A line type list of three sections.  "Many" has 20 blocks of one type and
// two rows each: more than the 34 rows of a page on a 640x480 screen.
std::string small_linetypes(void) {
  std::string s =
      "* test list\n"
      "$Doors\n"
      "'Door opens, waits, closes\n"
      "'and a second line\n"
      "1,DR\n"
      "117,DR\n"
      "'Door stays open\n"
      "31,D1\n"
      "$Lifts\n"
      ";Lift lowers, waits, rises\n"
      "62,SR\n"
      "88,WR\n"
      "$Many\n";
  for (int k = 0; k < 20; k++) {
    s += "'Effect " + std::to_string(k) + "\n";
    s += std::to_string(200 + k) + ",W1\n";
  }
  return s;
}

// Buttons of the dialog for a line with both sidedefs; with no left sidedef
// the left block is the one "Add Sidedef" button and the right block starts
// at 13.
constexpr int TYPE = 0, TAG = 1, AUTO = 2, FLAG0 = 3;
constexpr int LEFT0 = 12, RIGHT0 = 19;
constexpr int XSHIFT = 3, DELETE = 6;

struct LineDialog : InputTest {
  short attrib0, type0, trig0;
  char top0[8], middle0[8], bottom0[8];
  short xoff0, yoff0, sector0;
  short ptr_x = 0, ptr_y = 0;  // the pointer, as the script has moved it
  void SetUp() override {
    InputTest::SetUp();
    attrib0 = default_attrib;
    type0 = default_linedef_type;
    trig0 = default_linedef_trig;
    memcpy(top0, default_top, 8);
    memcpy(middle0, default_middle, 8);
    memcpy(bottom0, default_bottom, 8);
    xoff0 = default_xoffset;
    yoff0 = default_yoffset;
    sector0 = default_sidedef_sector;
    test_iwad w;
    w.texture1.clear();
    for (int i = 0; i < 30; i++) {
      char n[9];
      snprintf(n, sizeof n, "TEX%02d", i);
      w.texture1.push_back({n, 64, 64, {}});
    }
    w.texture1.push_back({"STARTAN3", 64, 64, {}});
    w.build().write(d.file("doom.wad"));
    set_string(&iwad, d.file("doom.wad"), "Doom IWAD path");
    mission = 1;
    load_textures();
    write_file(d.file("linetype.bkw"), small_linetypes());
    testing::internal::CaptureStdout();
    load_linetypes();
    testing::internal::GetCapturedStdout();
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
    default_attrib = attrib0;
    default_linedef_type = type0;
    default_linedef_trig = trig0;
    memcpy(default_top, top0, 8);
    memcpy(default_middle, middle0, 8);
    memcpy(default_bottom, bottom0, 8);
    default_xoffset = xoff0;
    default_yoffset = yoff0;
    default_sidedef_sector = sector0;
    // The program's own list again, for the tests that follow.
    std::string here = path;
    path = data_dir();
    testing::internal::CaptureStdout();
    load_linetypes();
    testing::internal::GetCapturedStdout();
    path = here;
    InputTest::TearDown();
  }
  void move(short x, short y) {
    host_script_motion(x - ptr_x, y - ptr_y);
    ptr_x = x;
    ptr_y = y;
    host_script_idle();
  }
  void click(short x, short y, int buttons = MB_LEFT) {
    move(x, y);
    host_script_buttons(buttons);
    host_script_buttons(0);
  }
  // The dialog's buttons for `line` as it lays them out: opened and cancelled.
  std::vector<std::pair<short, short>> buttons(short line) {
    host_script_clear();
    host_script_key(KEY_ESCAPE);
    change_line(line, 1);
    std::vector<std::pair<short, short>> out;
    for (int i = 0; i < b.count; i++) out.push_back({b.button[i].x, b.button[i].y});
    host_script_clear();
    return out;
  }
  void press(const std::vector<std::pair<short, short>>& at, int k, int buttons = MB_LEFT) {
    ASSERT_LT((size_t)k, at.size());
    click(at[(size_t)k].first, at[(size_t)k].second, buttons);
  }
  // A room: lines 0..3 around a sector, each one-sided; line 4 two-sided
  // across it, sidedefs with distinct x offsets.
  void room(void) {
    short sec = map_sector();
    map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, sec);
    short a = map_sidedef(sec, 40), c = map_sidedef(sec, 41);
    map_line_xy(64, 0, 64, 128, a, c);
  }
};

// ---- one line ---------------------------------------------------------------------------

TEST_F(LineDialog, OneLineTakesTheDialogsFlagsWhole) {
  struct {
    short before;
    std::vector<int> toggled;  // flag buttons clicked, in order (bit numbers)
    short after;
  } cases[] = {
      {1 | 64, {0, 2}, 4 | 64},
      {0x1FF, {8, 7, 6}, 0x3F},
      {0, {3, 3, 4}, 16},
      {4, {}, 4},
  };
  for (auto& c : cases) {
    map_reset();
    room();
    map.linedefs[4].attrib = c.before;
    map.linedefs[4].type = 1;
    map.linedefs[4].trig = 5;
    std::vector<linedef_rec> lines(map.linedefs.begin(), map.linedefs.begin() + map.num_lines());
    auto at = buttons(4);
    ASSERT_EQ(at.size(), 26u);
    for (int bit : c.toggled) press(at, FLAG0 + bit);
    host_script_idle();
    host_script_key(KEY_ENTER);
    change_line(4, 1);
    EXPECT_EQ(map.linedefs[4].attrib, c.after) << c.before;
    EXPECT_EQ(map.linedefs[4].type, 1);
    EXPECT_EQ(map.linedefs[4].trig, 5);
    EXPECT_EQ(map.linedefs[4].sd1, lines[4].sd1);
    EXPECT_EQ(map.linedefs[4].sd2, lines[4].sd2);
    for (short l = 0; l < 4; l++) EXPECT_EQ(map.linedefs[l].attrib, lines[(size_t)l].attrib);
    EXPECT_MAP_CONSISTENT();
  }
}

TEST_F(LineDialog, TypeTagAndCancel) {
  room();
  auto at = buttons(0);
  ASSERT_EQ(at.size(), 20u);  // one-sided: the left block is "Add Sidedef"
  // Typed (a right click types in place): a type missing from the list
  // is kept as it is.
  press(at, TYPE, MB_RIGHT);
  type("777\r");
  press(at, TAG);
  type("-12\r");
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_line(0, 1);
  EXPECT_EQ(map.linedefs[0].type, 777);
  EXPECT_EQ(map.linedefs[0].trig, -12);
  char code[5];
  const char* lines[4];
  EXPECT_EQ(linetype_describe(777, code, lines), 1);
  EXPECT_STREQ(code, "....");
  EXPECT_STREQ(lines[0], "?? <Unknown effect> ??");
  EXPECT_EQ(linetype_describe(117, code, lines), 2);
  EXPECT_STREQ(code, "DR");
  EXPECT_STREQ(lines[0], "Door opens, waits, closes");
  EXPECT_STREQ(lines[1], "and a second line");
  EXPECT_EQ(made_changes, 1);
  EXPECT_MAP_CONSISTENT();

  // Cancel keeps everything.
  made_changes = 0;
  press(at, TYPE, MB_RIGHT);
  type("31\r");
  press(at, FLAG0 + 2);
  host_script_idle();
  host_script_key(KEY_ESCAPE);
  change_line(0, 1);
  EXPECT_EQ(map.linedefs[0].type, 777);
  EXPECT_EQ(map.linedefs[0].attrib, 1);
  EXPECT_EQ(made_changes, 0);
}

TEST_F(LineDialog, AutoGivesTheSmallestTagNoLineAndNoSectorUses) {
  struct {
    std::vector<short> line_tags, sector_tags;
    short expected;
  } cases[] = {
      {{}, {}, 1}, {{1, 2}, {4}, 3}, {{}, {1}, 2}, {{2, 1, 3}, {5, 4}, 6}, {{-1, 0}, {}, 1},
  };
  for (auto& c : cases) {
    map_reset();
    room();
    for (size_t k = 0; k < c.line_tags.size(); k++) map.linedefs[k].trig = c.line_tags[k];
    for (short t : c.sector_tags) {
      short s = map_sector();
      map.sectors[s].trig = t;
    }
    auto at = buttons(4);
    press(at, AUTO);
    host_script_idle();
    host_script_key(KEY_ENTER);
    change_line(4, 1);
    EXPECT_EQ(map.linedefs[4].trig, c.expected);
    EXPECT_MAP_CONSISTENT();
  }
}

TEST_F(LineDialog, AddingTheLeftSidedefMakesOneFromTheTemplate) {
  room();
  memcpy(default_top, "TEX04\0\0", 8);
  memcpy(default_middle, "-\0\0\0\0\0\0", 8);
  memcpy(default_bottom, "TEX06\0\0", 8);
  default_xoffset = 8;
  default_sidedef_sector = 0;
  // A textured right side stays on the right (flip_line turns a line whose
  // left side alone is textured).
  set_walls(map.linedefs[1].sd1, "-", texture_name(1), "-");
  int32_t before = map.num_sides();
  auto at = buttons(1);
  ASSERT_EQ(at.size(), 20u);
  press(at, LEFT0);  // "Add Sidedef": the left block becomes seven buttons
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_line(1, 1);
  ASSERT_EQ(map.num_sides(), before + 1);
  const linedef_rec& l = map.linedefs[1];
  EXPECT_EQ(l.sd2, (short)(map.num_sides() - 1));
  EXPECT_EQ(l.attrib, 1);  // the dialog's flags: 4 is not set by itself
  const sidedef_rec& s = map.sidedefs[l.sd2];
  EXPECT_EQ(wall_name(s.upper), "TEX04");
  EXPECT_EQ(wall_name(s.middle), "-");
  EXPECT_EQ(wall_name(s.lower), "TEX06");
  EXPECT_EQ(s.xoffset, 8);
  EXPECT_EQ(s.sector, 0);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(LineDialog, DeletingTheRightSidedefOfATwoSidedLineTurnsItRound) {
  room();
  linedef_rec before = map.linedefs[4];
  short left_x = map.sidedefs[before.sd2].xoffset;
  int32_t sides = map.num_sides();
  auto at = buttons(4);
  press(at, RIGHT0 + DELETE);
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_line(4, 1);
  const linedef_rec& l = map.linedefs[4];
  EXPECT_EQ(map.num_sides(), sides - 1);
  EXPECT_EQ(l.sd2, -1);
  ASSERT_NE(l.sd1, -1);
  EXPECT_EQ(map.sidedefs[l.sd1].xoffset, left_x);  // the old left sidedef, renumbered
  EXPECT_EQ(l.vertex1, before.vertex2);
  EXPECT_EQ(l.vertex2, before.vertex1);
  EXPECT_MAP_CONSISTENT();
}

// A sidedef that another line uses too is let go, not deleted: the other
// line keeps its wall.
TEST_F(LineDialog, DeletingASharedSidedefKeepsItForTheOtherLine) {
  room();
  map.linedefs[4].sd1 = map.linedefs[0].sd1;
  short shared = map.linedefs[0].sd1, sides = map.num_sides();
  auto at = buttons(4);
  press(at, RIGHT0 + DELETE);
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_line(4, 1);
  EXPECT_EQ(map.num_sides(), sides);
  EXPECT_EQ(map.linedefs[0].sd1, shared);
  EXPECT_NE(map.linedefs[4].sd1, shared);
  EXPECT_EQ(map.linedefs[4].sd2, -1);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(LineDialog, TheDefaultLineKeepsTheValuesAndWritesNoMapObject) {
  room();
  std::vector<linedef_rec> lines(map.linedefs.begin(), map.linedefs.begin() + map.num_lines());
  int32_t sides = map.num_sides();
  default_attrib = 1;
  made_changes = 0;
  auto at = buttons(-1);
  ASSERT_EQ(at.size(), 14u);  // no sidedefs on the default line
  press(at, FLAG0 + 5);
  press(at, TYPE, MB_RIGHT);
  type("62\r");
  press(at, AUTO);
  press(at, LEFT0);  // a side added to the default line has no line to go on
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_line(-1, 0);
  EXPECT_EQ(default_attrib, 1 | 32);
  EXPECT_EQ(default_linedef_type, 62);
  EXPECT_EQ(default_linedef_trig, 1);
  EXPECT_EQ(map.num_lines(), lines.size());
  EXPECT_EQ(map.num_sides(), sides);
  for (size_t l = 0; l < lines.size(); l++)
    EXPECT_EQ(memcmp(&map.linedefs[l], &lines[l], sizeof(linedef_rec)), 0) << l;
  EXPECT_EQ(made_changes, 0);
}

// ---- marked lines -------------------------------------------------------------------------

TEST_F(LineDialog, MarkedLinesChangeOnlyTheFieldsWhoseButtonsWereUsed) {
  struct {
    const char* what;
    std::vector<int> clicks;         // buttons clicked (on line 4's layout)
    std::vector<int> middle_clicks;  // clicked with the Edit function
    short attrib[3];                 // lines 1, 2 and 4 afterwards
    short type, tag;                 // of every marked line afterwards (-1 as before)
  } cases[] = {
      // The lines' flags 1, 0x1FF and 4 | 0x600 differ in every bit that has
      // a button: a bit that differs is set by its first click, and the bits
      // without a button stay.
      {"sound only", {FLAG0 + 6}, {}, {1 | 64, 0x1FF, 4 | 64 | 0x600}, -1, -1},
      {"sound twice: cleared everywhere",
       {FLAG0 + 6, FLAG0 + 6},
       {},
       {1, 0x1FF & ~64, 4 | 0x600},
       -1,
       -1},
      // The Edit function makes a field one to set with the value shown: a
      // bit that differs shows none and stays as each line has it.
      {"two-sided flag, which differs, kept", {}, {FLAG0 + 2}, {1, 0x1FF, 4 | 0x600}, -1, -1},
      {"impassable, which differs, kept", {}, {FLAG0 + 0}, {1, 0x1FF, 4 | 0x600}, -1, -1},
      {"the type, which differs, kept", {}, {TYPE}, {1, 0x1FF, 4 | 0x600}, -1, -1},
      {"Auto tag", {AUTO}, {}, {1, 0x1FF, 4 | 0x600}, -1, 9},
  };
  for (auto& c : cases) {
    map_reset();
    unmark_all();
    room();
    map.linedefs[1].attrib = 1;
    map.linedefs[2].attrib = 0x1FF;
    map.linedefs[4].attrib = 4 | 0x600;  // bits without a button
    map.linedefs[4].type = 88;
    for (int32_t l = 0; l < map.num_lines(); l++) map.linedefs[l].trig = (short)(l == 3 ? 8 : 0);
    map.sectors[0].trig = 1;
    for (short l = 0; l < 3; l++) {
      if (l != 4) map.linedefs[l].type = (short)(10 + l);
    }
    map.linedefs[1].trig = 2;
    for (short t = 3; t <= 7; t++) {
      short s = map_sector();
      map.sectors[s].trig = t;
    }
    mark_line(1, 0);
    mark_line(2, 0);
    mark_line(4, 0);
    std::vector<linedef_rec> lines(map.linedefs.begin(), map.linedefs.begin() + map.num_lines());
    std::vector<sidedef_rec> sides(map.sidedefs.begin(), map.sidedefs.begin() + map.num_sides());
    // The right side on every marked line, the left on line 4 only: "Add
    // Sidedef" and "Delete sidedefs" there.
    auto at = buttons(4);
    ASSERT_EQ(at.size(), 21u);
    for (int k : c.clicks) press(at, k);
    for (int k : c.middle_clicks) press(at, k, MB_MIDDLE);
    host_script_idle();
    host_script_key(KEY_ENTER);
    change_line(4, 1);
    const short marked[3] = {1, 2, 4};
    for (int i = 0; i < 3; i++) {
      short l = marked[i];
      EXPECT_EQ(map.linedefs[l].attrib, c.attrib[i]) << c.what << ": line " << l;
      EXPECT_EQ(map.linedefs[l].type, c.type == -1 ? lines[(size_t)l].type : c.type) << c.what;
      EXPECT_EQ(map.linedefs[l].trig, c.tag == -1 ? lines[(size_t)l].trig : c.tag) << c.what;
      EXPECT_EQ(map.linedefs[l].sd1, lines[(size_t)l].sd1) << c.what;
      EXPECT_EQ(map.linedefs[l].sd2, lines[(size_t)l].sd2) << c.what;
    }
    for (short l : {0, 3})
      EXPECT_EQ(memcmp(&map.linedefs[l], &lines[(size_t)l], sizeof(linedef_rec)), 0);
    ASSERT_EQ(map.num_sides(), sides.size()) << c.what;
    EXPECT_EQ(memcmp(map.sidedefs.data(), sides.data(), map.num_sides() * sizeof(sidedef_rec)), 0)
        << c.what;
    EXPECT_MAP_CONSISTENT();
  }
}

// On marked lines a side's fields are set only where asked; "Delete this
// sidedef" removes that side from every marked line.
TEST_F(LineDialog, MarkedLinesSides) {
  room();
  mark_line(0, 0);
  mark_line(4, 0);
  // Line 0 has no left side: that block is "Add Sidedef" and "Delete
  // sidedefs", and the right block follows them.
  const int left_delete = LEFT0 + 1, right0 = LEFT0 + 2;
  auto at = buttons(4);
  ASSERT_EQ(at.size(), (size_t)right0 + 7);
  short right0_sd = map.linedefs[0].sd1, right4 = map.linedefs[4].sd1;
  press(at, right0 + XSHIFT);
  type("24\r");
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_line(4, 1);
  EXPECT_EQ(map.sidedefs[map.linedefs[0].sd1].xoffset, 24);
  EXPECT_EQ(map.sidedefs[map.linedefs[4].sd1].xoffset, 24);
  EXPECT_EQ(map.linedefs[0].sd1, right0_sd);
  EXPECT_EQ(map.linedefs[4].sd1, right4);
  EXPECT_EQ(map.sidedefs[map.linedefs[4].sd2].xoffset, 41);  // the left side untouched
  EXPECT_EQ(map.sidedefs[map.linedefs[1].sd1].xoffset, 0);   // not marked
  EXPECT_MAP_CONSISTENT();

  // The left side deleted: line 4 loses its left sidedef; line 0 has none.
  int32_t sides = map.num_sides();
  at = buttons(4);
  press(at, left_delete);
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_line(4, 1);
  EXPECT_EQ(map.num_sides(), sides - 1);
  EXPECT_EQ(map.linedefs[4].sd2, -1);
  EXPECT_NE(map.linedefs[4].sd1, -1);
  EXPECT_NE(map.linedefs[0].sd1, -1);
  EXPECT_EQ(map.linedefs[0].sd2, -1);
  EXPECT_MAP_CONSISTENT();
}

// ---- the picklist ---------------------------------------------------------------------------

struct Picklist : LineDialog {
  // The window of the list, opened once and cancelled.
  window_rec window(void) {
    host_script_clear();
    host_script_key(KEY_ESCAPE);
    EXPECT_EQ(linetype_picklist(5), 5);
    host_script_clear();
    return win;
  }
  // Keys, then a click on text row m of the page.
  short choose(const std::vector<int>& keys, short m) {
    window_rec w = window();
    for (int k : keys) {
      host_script_idle();
      host_script_key(k);
    }
    click((short)(w.left + 30), (short)(w.top + 72 + 10 * m));
    host_script_idle();
    host_script_key(KEY_ESCAPE);  // for a click that chose nothing
    return linetype_picklist(0);
  }
};

TEST_F(Picklist, SectionsAndPages) {
  struct {
    const char* what;
    std::vector<int> keys;
    short row, expected;
  } cases[] = {
      {"first section, first row", {}, 0, 1},
      {"second row of the first block", {}, 1, 117},
      {"the block's spacing row", {}, 2, 0},
      {"second block after the first block's text", {}, 3, 31},
      {"section 2 by its digit", {'2'}, 1, 88},
      {"section 3", {'3'}, 2, 201},
      {"a digit with no section is ignored", {'7'}, 0, 1},
      {"0 is no section", {'2', '0'}, 0, 62},
      {"End: the last page ends with the last block", {'3', KEY_END}, 32, 219},
      {"End: 17 blocks fit, from block 3", {'3', KEY_END}, 0, 203},
      {"Home: the first page", {'3', KEY_END, KEY_HOME}, 0, 200},
      {"Page Down follows the first page", {'3', KEY_PGDN}, 0, 217},
      {"Page Down at the end stays", {'3', KEY_PGDN, KEY_PGDN}, 0, 217},
      {"Page Up: the blocks just before", {'3', KEY_END, KEY_PGUP}, 0, 200},
  };
  for (auto& c : cases) {
    short got = choose(c.keys, c.row);
    // A row without a type takes no click: the list stays until Escape.
    if (c.expected == 0) {
      EXPECT_EQ(got, 0) << c.what;
      continue;
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST_F(Picklist, EnterTakesThePointedRowAndEscapeTheGivenType) {
  window_rec w = window();
  move((short)(w.left + 30), (short)(w.top + 72 + 10 * 3));
  host_script_idle();
  host_script_key(KEY_ENTER);
  EXPECT_EQ(linetype_picklist(0), 31);
  host_script_key(KEY_ESCAPE);
  EXPECT_EQ(linetype_picklist(444), 444);
  // The tab strip: a click on the last tab opens the last section.
  click((short)(w.right - 8), (short)(w.top + 6));
  click((short)(w.left + 30), (short)(w.top + 72));
  host_script_idle();
  EXPECT_EQ(linetype_picklist(0), 200);
}

// The dialog's Type button with the left mouse button opens the list.
TEST_F(LineDialog, TypeChosenInThePicklist) {
  room();
  auto at = buttons(0);
  host_script_clear();
  host_script_key(KEY_ESCAPE);
  linetype_picklist(0);
  window_rec w = win;
  host_script_clear();
  press(at, TYPE);
  host_script_idle();
  host_script_key('2');
  click((short)(w.left + 30), (short)(w.top + 72 + 10));
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_line(0, 1);
  EXPECT_EQ(map.linedefs[0].type, 88);
  EXPECT_MAP_CONSISTENT();
}

}  // namespace

namespace {

// ---- screens ------------------------------------------------------------------------------

// The dialog and the picklist in the program's colours with the program's
// own line type list, written to the build tree (linedlg_NAME.tga) when the
// scripted input runs out, to be looked at.
struct LineScreens : LineDialog {
  static std::string shot_name;
  void SetUp() override {
    LineDialog::SetUp();
    std::string palette = read_file(data_dir() + "palette.bkw");
    ASSERT_EQ(palette.size(), 768u);
    for (int i = 0; i < 256; i++)
      gr_set_palette(i, 4 * (uint8_t)palette[3 * i], 4 * (uint8_t)palette[3 * i + 1],
                     4 * (uint8_t)palette[3 * i + 2]);
    std::string here = path;
    path = data_dir();
    testing::internal::CaptureStdout();
    load_linetypes();
    testing::internal::GetCapturedStdout();
    path = here;
    input_ended_hook = [] {
      host_save_screenshot((data_dir() + "linedlg_" + shot_name + ".tga").c_str(), 640, 480);
      throw_input_ended();
    };
  }
  void TearDown() override {
    multi_edit = 0;
    LineDialog::TearDown();
  }
  static int count(int colour, int l, int t, int r, int bottom) {
    int n = 0;
    for (int y = t; y <= bottom; y++)
      for (int x = l; x <= r; x++) n += px(x, y) == colour;
    return n;
  }
};
std::string LineScreens::shot_name;

TEST_F(LineScreens, TheDialogOfATwoSidedLine) {
  room();
  map.linedefs[4].type = 117;
  map.linedefs[4].trig = 3;
  map.linedefs[4].attrib = 4 | 64;
  set_walls(map.linedefs[4].sd1, texture_name(3), "-", texture_name(5));
  set_walls(map.linedefs[4].sd2, "-", texture_name(7), "-");
  center_map();
  draw_map();
  shot_name = "dialog";
  EXPECT_THROW(change_line(4, 1), input_ended);
  // The frame's outer ring, the bullet on the right block, the grey
  // description and the checked flags' dots.
  EXPECT_EQ(px(win.left - 4, win.top - 4), 80);
  EXPECT_GT(count(254, win.left + 231, win.top + 209, win.left + 238, win.top + 216), 4);
  EXPECT_EQ(count(254, win.left, win.top + 209, win.left + 7, win.top + 216), 0);
  EXPECT_GT(count(128, win.left, win.top + 54, win.right, win.top + 91), 50);
  EXPECT_GT(count(254, win.left + 8, win.top + 100, win.left + 24, win.top + 190), 2 * 9);
}

TEST_F(LineScreens, ThePicklistWithAPointedRow) {
  shot_name = "picklist";
  host_script_key(KEY_ESCAPE);
  linetype_picklist(1);
  window_rec w = win;
  host_script_clear();
  move((short)(w.left + 30), (short)(w.top + 72 + 20));  // the second type, 117
  for (int i = 0; i < 4; i++) host_script_idle();
  EXPECT_THROW(linetype_picklist(1), input_ended);
  // The current section's name in white, the others grey, in the strip.
  EXPECT_GT(count(255, w.left, w.top, w.right, w.top + 15), 20);
  EXPECT_GT(count(128, w.left, w.top, w.right, w.top + 15), 100);
  // The pointed row in colour 80.
  EXPECT_GT(count(80, w.left, w.top + 88, w.left + 86, w.top + 95), 20);
}

}  // namespace
