// The sidedef dialog with scripted input: the default sidedef, and marked
// sidedefs with each filter, the fields left unchanged, Alt with the Edit
// button; the texture fields typed in or chosen in the picker.  Also the
// sidedef information panel.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/input_setup.h"
#include "display/windows.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "platform/codes.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/wadbuild.h"
#include "textures/texdraw.h"
#include "textures/textures.h"

namespace {

struct SidedefDialog : InputTest {
  char top[8], middle[8], bottom[8];
  short x0, y0, sector0;
  short px = 0, py = 0;  // the pointer, as the script has moved it
  void SetUp() override {
    InputTest::SetUp();
    memcpy(top, default_top_tx, 8);
    memcpy(middle, default_middle_tx, 8);
    memcpy(bottom, default_bottom_tx, 8);
    x0 = default_xoffset;
    y0 = default_yoffset;
    sector0 = default_sidedef_sector;
    // A catalog of 30 textures without patches: names only.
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
    map_reset();
    unmark_all();
    px = mousex;
    py = mousey;
  }
  void TearDown() override {
    unmark_all();
    map_reset();
    free_textures();
    if (iwad != nullptr) free_mem(&iwad, "Doom IWAD path");
    memcpy(default_top_tx, top, 8);
    memcpy(default_middle_tx, middle, 8);
    memcpy(default_bottom_tx, bottom, 8);
    default_xoffset = x0;
    default_yoffset = y0;
    default_sidedef_sector = sector0;
    InputTest::TearDown();
  }
  void click(short x, short y, int buttons = MB_LEFT) {
    host_script_motion(x - px, y - py);
    px = x;
    py = y;
    host_script_idle();
    host_script_buttons(buttons);
    host_script_buttons(0);
  }
  // The dialog's circular buttons as it lays them out: opened once and
  // cancelled.
  std::vector<std::pair<short, short>> buttons(void) {
    host_script_clear();
    host_script_key(KEY_ESCAPE);
    change_sidedefs(-1);
    std::vector<std::pair<short, short>> out;
    for (int i = 0; i < b.count; i++) out.push_back({b.button[i].x, b.button[i].y});
    host_script_clear();
    return out;
  }
  static std::string name8(const char* n) { return std::string(n, strnlen(n, 8)); }
};

enum { SECTOR, UPPER, MIDDLE, LOWER, XSHIFT, YSHIFT };

TEST_F(SidedefDialog, TheDefaultSidedefTakesTheTypedValues) {
  auto at = buttons();
  ASSERT_EQ(at.size(), 6u);
  map_sector();
  for (int i = 0; i < 6; i++) map_sector();
  click(at[SECTOR].first, at[SECTOR].second);
  type("5\r");
  click(at[XSHIFT].first, at[XSHIFT].second);
  type("16\r");
  click(at[YSHIFT].first, at[YSHIFT].second);
  type("8\r");
  // A right click types the name in place; a left click opens the picker.
  click(at[UPPER].first, at[UPPER].second, MB_RIGHT);
  type("tex07\r");
  click(at[LOWER].first, at[LOWER].second);
  host_script_idle();
  host_script_key(KEY_PGDN);  // the picker starts on "-": slot 9 is 18 after a page
  host_script_idle();
  host_script_key(KEY_ENTER);
  host_script_idle();
  host_script_key(KEY_ENTER);  // OK
  change_sidedefs(-1);
  EXPECT_EQ(default_sidedef_sector, 5);
  EXPECT_EQ(default_xoffset, 16);
  EXPECT_EQ(default_yoffset, 8);
  EXPECT_EQ(name8(default_top_tx), "TEX07");
  EXPECT_EQ(name8(default_middle_tx), "STARTAN3");
  EXPECT_EQ(name8(default_bottom_tx), name8(texture_name(18)));
  EXPECT_EQ(multi_edit, 0);

  // The next sidedef added is made from it.
  short s = add_sidedef(-1);
  EXPECT_EQ(map.sidedefs[s].sector, 5);
  EXPECT_EQ(map.sidedefs[s].xoffset, 16);
  EXPECT_EQ(wall_name(map.sidedefs[s].upper), "TEX07");
  EXPECT_EQ(find_textr(map.sidedefs[s].lower), 18);
  EXPECT_MAP_CONSISTENT();

  // Cancel keeps it.
  click(at[SECTOR].first, at[SECTOR].second);
  type("3\r");
  host_script_idle();
  host_script_key(KEY_ESCAPE);
  change_sidedefs(-1);
  EXPECT_EQ(default_sidedef_sector, 5);
}

// The left button that opened the picker from a texture field, held for a
// while, chooses nothing there: the picker waits for the key.
TEST_F(SidedefDialog, TheButtonThatOpensThePickerIsNoChoice) {
  auto at = buttons();
  host_script_motion(at[MIDDLE].first - px, at[MIDDLE].second - py);
  host_script_idle();
  host_script_buttons(MB_LEFT);
  for (int i = 0; i < 5; i++) host_script_idle();
  host_script_buttons(0);
  host_script_idle();
  host_script_key(KEY_PGDN);  // STARTAN3 is 1 of 32: slot 9 is 19 (TEX17) after a page
  host_script_idle();
  host_script_key(KEY_ENTER);
  host_script_idle();
  host_script_key(KEY_ENTER);  // OK
  change_sidedefs(-1);
  EXPECT_EQ(name8(default_middle_tx), "TEX17");
}

// Line 0 is one-sided (sidedef 0), line 1 two-sided (sidedefs 1 and 2),
// line 2 one-sided (sidedef 3, not marked).  Sidedefs 0, 1 and 2 are marked.
TEST_F(SidedefDialog, MarkedSidedefsFollowTheFilters) {
  std::vector<std::pair<short, short>> at;
  struct {
    const char* what;
    std::vector<int> filter_clicks;  // the filter buttons clicked, in order
    std::vector<int> changed;        // the sidedefs given x shift 99
  } cases[] = {
      {"both filters", {}, {0, 1, 2}},
      {"two-sided lines only", {0}, {1, 2}},
      {"one-sided lines only", {1}, {0}},
      {"unchecking the only checked filter checks the other", {0, 1}, {0}},
      {"checked again", {0, 0}, {0, 1, 2}},
  };
  for (auto& c : cases) {
    map_reset();
    unmark_all();
    short sec = map_sector();
    short sec2 = map_sector();
    for (int i = 0; i < 4; i++) map_sidedef(sec, 10, 20);
    int32_t v[4] = {map_vertex(0, 0), map_vertex(64, 0), map_vertex(64, 64), map_vertex(0, 64)};
    map_line(v[0], v[1], 0);
    map_line(v[1], v[2], 1, 2);
    map_line(v[2], v[3], 3);
    for (int m : {0, 1, 2}) mark_sidedef(m);
    if (at.empty()) {
      at = buttons();
      ASSERT_EQ(at.size(), 8u);
      EXPECT_EQ(b.button[0].on, 1);
      EXPECT_EQ(b.button[1].on, 1);
    }
    for (int k : c.filter_clicks) click(at[k].first, at[k].second);
    click(at[2 + XSHIFT].first, at[2 + XSHIFT].second);
    type("99\r");
    click(at[2 + SECTOR].first, at[2 + SECTOR].second);
    type(std::to_string(sec2) + "\r");
    // The Edit button function (the middle button) on the y shift makes it
    // one to set with the value shown, the one the sidedefs share.
    click(at[2 + YSHIFT].first, at[2 + YSHIFT].second, MB_MIDDLE);
    host_script_idle();
    host_script_key(KEY_ENTER);
    made_changes = 0;
    change_sidedefs(-1);
    for (short s = 0; s < 4; s++) {
      bool changed = std::find(c.changed.begin(), c.changed.end(), s) != c.changed.end();
      EXPECT_EQ(map.sidedefs[s].xoffset, changed ? 99 : 10) << c.what << ": sidedef " << s;
      EXPECT_EQ(map.sidedefs[s].sector, changed ? sec2 : sec) << c.what << ": sidedef " << s;
      // Fields left unchanged stay as they were.
      EXPECT_EQ(map.sidedefs[s].yoffset, 20) << c.what;
      for (const char* wall :
           {map.sidedefs[s].upper, map.sidedefs[s].middle, map.sidedefs[s].lower})
        EXPECT_EQ(wall_name(wall), "-") << c.what;
    }
    EXPECT_EQ(made_changes, 1);
    EXPECT_MAP_CONSISTENT();
  }
}

// The dialog shows the marked sidedefs' values, "--" where they differ; Alt
// with the Edit button makes every field one to set, which leaves a field
// that differs as each sidedef has it; Cancel changes nothing.
TEST_F(SidedefDialog, AltEditSetsEveryFieldAndCancelNothing) {
  short sec = map_sector();
  map_sidedef(sec, 10, 20);
  map_sidedef(sec, 10, 30);
  set_walls(0, "TEX01", "-", "-");
  set_walls(1, "TEX01", "TEX02", "-");
  short v0 = map_vertex(0, 0), v1 = map_vertex(64, 0);
  map_line(v0, v1, 0, 1);
  mark_sidedef(0);
  mark_sidedef(1);
  auto at = buttons();
  ASSERT_EQ(at.size(), 8u);
  const std::vector<sidedef_rec> before(map.sidedefs.begin(),
                                        map.sidedefs.begin() + map.num_sides());

  click(at[2 + SECTOR].first, at[2 + SECTOR].second);
  type("0\r");
  host_script_idle();
  host_script_key(KEY_ESCAPE);
  change_sidedefs(-1);
  EXPECT_EQ(memcmp(map.sidedefs.data(), before.data(), map.num_sides() * sizeof(sidedef_rec)), 0);

  // Every field made one to set, then the x shift typed.
  host_script_shift(SHIFT_ALT);
  click(at[2 + XSHIFT].first, at[2 + XSHIFT].second, MB_MIDDLE);
  host_script_shift(0);
  click(at[2 + XSHIFT].first, at[2 + XSHIFT].second);
  type("4\r");
  host_script_idle();
  host_script_key(KEY_ENTER);
  change_sidedefs(-1);
  for (short s : {0, 1}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(map.sidedefs[s].xoffset, 4);
    EXPECT_EQ(map.sidedefs[s].yoffset, before[(size_t)s].yoffset);  // differed: kept
    EXPECT_EQ(map.sidedefs[s].sector, sec);
    EXPECT_EQ(wall_name(map.sidedefs[s].upper), "TEX01");
    EXPECT_EQ(wall_name(map.sidedefs[s].middle), wall_name(before[(size_t)s].middle));  // differed
    EXPECT_EQ(wall_name(map.sidedefs[s].lower), "-");
  }
  EXPECT_MAP_CONSISTENT();
}

TEST_F(SidedefDialog, InformationPanelReportsTheNamesShown) {
  short sec = map_sector();
  short s0 = map_sidedef(sec);
  set_walls(s0, "TEX04", "-", "NOSUCH");
  short v0 = map_vertex(0, 0), v1 = map_vertex(64, 0);
  short l = map_line(v0, v1, s0);
  char u[9], m[9], lo[9];
  struct {
    short line, side;
    std::string upper, middle, lower;
  } cases[] = {
      {l, 1, "TEX04", "-", "NOSUCH"},
      {l, 0, "-", "-", "-"},  // no left sidedef
      {-1, 1, "-", "STARTAN3", "-"},
  };
  for (auto& c : cases) {
    clear_screen();
    sidedef_infobox(c.line, c.side, u, m, lo);
    EXPECT_EQ(std::string(u), c.upper);
    EXPECT_EQ(std::string(m), c.middle);
    EXPECT_EQ(std::string(lo), c.lower);
  }
  // The panel of the missing side says so in colour 254; a texture the list
  // lacks is red (104).
  auto count = [](int colour) {
    int n = 0;
    for (int y = 0; y < gr_height; y++)
      for (int x = 0; x < gr_width; x++) n += fixture_pixel(x, y) == colour;
    return n;
  };
  clear_screen();
  sidedef_infobox(l, 0, u, m, lo);
  EXPECT_GT(count(254), 20);
  clear_screen();
  sidedef_infobox(l, 1, u, m, lo);
  EXPECT_GT(count(104), 20);
}

}  // namespace
