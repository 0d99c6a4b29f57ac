// The sector dialogs with scripted input: "Blend/Copy Sectors" (values,
// step rows, flats, toggles, Engage and Cancel) and "Change sector" for one
// sector, the default sector and marked sectors (active fields only, the
// adjusts, the middle button and Alt with it), the height rules with the
// maintained difference, and the flat field typed or chosen in the picker.
#include <cstring>
#include <string>
#include <vector>

#include "display/input_setup.h"
#include "display/windows.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "platform/codes.h"
#include "sectors/secdlg.h"
#include "sectors/sectormode.h"
#include "sectors/sectors.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/mapbuild.h"
#include "support/wadbuild.h"
#include "textures/textures.h"

namespace {

// Reads at most 8 bytes, so a name that fills all 8 bytes with no terminator does not run into the
// bytes after it.
std::string name8s(const char* n) { return std::string(n, strnlen(n, 8)); }

// The flats of the test IWAD, in directory order.
std::vector<std::string> test_flats(void) {
  // Four named flats, then FLAT00 to FLAT25 from the loop, 30 in all; the cases below type or
  // expect FLOOR4_8, CEIL3_5, FLOOR5_4, NUKAGE1 and FLAT01 to FLAT09, so all of them must be here.
  std::vector<std::string> f = {"FLOOR4_8", "CEIL3_5", "FLOOR5_4", "NUKAGE1"};
  for (int i = 0; i < 26; i++) {
    char n[9];
    // For example i = 7 gives "FLAT07"; the 9-byte buffer holds the 8 characters and the
    // terminator.
    snprintf(n, sizeof n, "FLAT%02d", i);
    f.push_back(n);
  }
  return f;
}

// The flats as the picker lists them: the catalog's order.
std::vector<std::string> listed_flats(void) {
  std::vector<std::string> out;
  // Catalog entries whose doom_offset is 0 are left out, so the list can be shorter than the
  // catalog and the indexes differ.
  for (int i = 0; i < fc_textr_max; i++)
    if (fc_textures[i].doom_offset != 0)
      out.emplace_back(fc_textures[i].name, strnlen(fc_textures[i].name, 8));
  return out;
}
// The name `steps` places after `from` in the picker's order, wrapping at the end: with 30 listed
// and `from` at index 20, 18 steps give (20 + 18) % 30 = 8. The tests pass 18 as one PgDn page; an
// unlisted `from` gives "?", which then fails the comparison.
std::string flat_after(const std::string& from, int steps) {
  auto l = listed_flats();
  for (size_t i = 0; i < l.size(); i++)
    if (l[i] == from) return l[(i + (size_t)steps) % l.size()];
  return "?";
}

// Each test gets a test IWAD with the flats above, loaded textures and flat catalog, an empty map
// and no marks; every global the dialogs write is saved in SetUp and put back in TearDown so that
// one case's values do not reach the next test.
struct SectorDialog : InputTest {
  // Scripted motions are relative, so the last target is kept here to turn an absolute click point
  // into a delta.
  short px = 0, py = 0;  // the pointer, as the script has moved it
  // Everything the dialogs change beyond the map.
  short z0, lv, fv, cv, lc, fc, cc, ftc, ctc, mode0;
  char ft[8], ct[8];
  // Saved copies of the default sector's light, tag, heights, type and flat names.
  short dl, dt, dfz, dcz, dty;
  char dfn[8], dcn[8];
  // The globals are saved before anything is loaded, and the IWAD path is set before load_textures
  // and load_fc_textures read it.
  void SetUp() override {
    InputTest::SetUp();
    z0 = zscale;
    lv = lightv, fv = floorv, cv = ceilv, lc = lightc, fc = floorc, cc = ceilc;
    ftc = floortc, ctc = ceiltc, mode0 = edit_mode;
    memcpy(ft, floort, 8);
    memcpy(ct, ceilt, 8);
    dl = default_light, dt = default_sector_trig, dfz = default_floorz, dcz = default_ceilingz;
    dty = default_sector_type;
    memcpy(dfn, default_floor_name, 8);
    memcpy(dcn, default_ceiling_name, 8);
    test_iwad w;
    w.flats = test_flats();
    // The IWAD goes into the fixture's scratch directory, and set_string then points the program
    // at it.
    w.build().write(d.file("doom.wad"));
    set_string(&iwad, d.file("doom.wad"), "Doom IWAD path");
    mission = 1;
    load_textures();
    load_fc_textures();
    map_reset();
    unmark_all();
    // With zscale 8 the height fields count in eighths: the cases below type "-3" for a floor of
    // -24.
    zscale = 8;
    px = mousex;
    py = mousey;
  }
  // Teardown runs the other way round: map and marks cleared, textures and the IWAD path freed,
  // then the saved globals written back.
  void TearDown() override {
    unmark_all();
    map_reset();
    free_textures();
    if (iwad != nullptr) free_mem(&iwad, "Doom IWAD path");
    zscale = z0;
    lightv = lv, floorv = fv, ceilv = cv, lightc = lc, floorc = fc, ceilc = cc;
    floortc = ftc, ceiltc = ctc, edit_mode = mode0;
    memcpy(floort, ft, 8);
    memcpy(ceilt, ct, 8);
    default_light = dl, default_sector_trig = dt, default_floorz = dfz, default_ceilingz = dcz;
    default_sector_type = dty;
    memcpy(default_floor_name, dfn, 8);
    memcpy(default_ceiling_name, dcn, 8);
    InputTest::TearDown();
  }
  // With nothing queued the pointer is where the last dialog left it (the
  // flat picker moves it).
  void sync(void) {
    // While scripted input is still queued, mousex and mousey have not caught up with it and px,
    // py already hold the target; only once the queue is drained is the real position (which the
    // flat picker may have moved) taken over.
    if (!host_input_left()) {
      px = mousex;
      py = mousey;
    }
  }
  // The idle lets the dialog see the pointer over the button before the press, and the press and
  // release are queued as two button states.
  void click(short x, short y, int buttons = MB_LEFT) {
    sync();
    host_script_motion(x - px, y - py);
    px = x;
    py = y;
    host_script_idle();
    host_script_buttons(buttons);
    host_script_buttons(0);
  }
  void click_button(const std::vector<std::pair<short, short>>& at, size_t j,
                    int buttons = MB_LEFT) {
    // An ASSERT here fails the test and returns from the helper, so no click is queued for a
    // button the layout does not have.
    ASSERT_LT(j, at.size());
    click(at[j].first, at[j].second, buttons);
  }
  static std::vector<std::pair<short, short>> button_places(void) {
    // Copies the centres from the global `b`, which still holds the buttons of the last dialog
    // laid out.
    std::vector<std::pair<short, short>> out;
    for (int i = 0; i < b.count; i++) out.push_back({b.button[i].x, b.button[i].y});
    return out;
  }
  // The dialogs' circular buttons as they lay them out: opened once and
  // cancelled.
  std::vector<std::pair<short, short>> blend_buttons(void) {
    // The script is cleared first so that the queued Escape is the dialog's only input and it
    // returns at once; it is cleared again so nothing unread is left for the test.
    host_script_clear();
    host_script_key(KEY_ESCAPE);
    blend_sector(-1);
    host_script_clear();
    return button_places();
  }
  std::vector<std::pair<short, short>> change_buttons(short sector) {
    // The layout depends on the sector and on the marks: one sector gives 25 buttons and marked
    // sectors 27.
    host_script_clear();
    host_script_key(KEY_ESCAPE);
    change_sector(sector);
    host_script_clear();
    return button_places();
  }
  // The pointer out of the way of the dialogs' buttons.
  void park(void) {
    sync();
    // The point (8, 440) is used as a place clear of every button; px and py are set here because
    // the motion is only queued.
    host_script_motion(8 - px, 440 - py);
    px = 8;
    py = 440;
    host_script_idle();
  }
  static void ok(void) {
    // Enter confirms the dialog; an idle comes first, as with every key the fixture queues.
    host_script_idle();
    host_script_key(KEY_ENTER);
  }
  static void cancel(void) {
    // Escape cancels; the Blend dialog still keeps what was set in it, which the tests check.
    host_script_idle();
    host_script_key(KEY_ESCAPE);
  }
};

// ---- Blend/Copy Sectors ------------------------------------------------------------------

enum {
  // Each row is its value field followed by five step buttons for -2 to +2, so the rows start at
  // 0, 6 and 12 and the four flat buttons follow at 18 to 21, 22 buttons in all.
  B_LIGHT = 0,
  B_LIGHT_STEP = 1,
  B_FLOOR = 6,
  B_FLOOR_STEP = 7,
  B_CEIL = 12,
  B_CEIL_STEP = 13,
  B_FLOOR_FLAT = 18,
  B_FLOOR_COPY = 19,
  B_CEIL_FLAT = 20,
  B_CEIL_COPY = 21,
};

TEST_F(SectorDialog, BlendLaysOutItsButtons) {
  auto at = blend_buttons();
  ASSERT_EQ(at.size(), 22u);
  // Three rows of a value and five steps on the lines of their values;
  // the -1 and +1 buttons sit 4 pixels right of their character cells.
  for (int row = 0; row < 3; row++) {
    // The value button of the row: 0 for light, 6 for floor, 12 for ceiling.
    int base = 6 * row;
    for (int k = 1; k < 6; k++) EXPECT_EQ(at[base + k].second, at[base].second) << row;
    // Offsets from the -2 button: -1 at 20, 0 at 40, +1 at 60 and +2 at 80, that is the cells at
    // 16 and 56 each moved 4 pixels right.
    int x0 = at[base + 1].first;
    EXPECT_EQ(at[base + 2].first - x0, 16 + 4);
    EXPECT_EQ(at[base + 3].first - x0, 40);
    EXPECT_EQ(at[base + 4].first - x0, 56 + 4);
    EXPECT_EQ(at[base + 5].first - x0, 80);
    // Consecutive rows lie 20 pixels apart.
    if (row > 0) { EXPECT_EQ(at[base].second - at[base - 6].second, 20); }
  }
  // The step buttons stand under their labels: "-2" ends over the first.
  EXPECT_EQ(at[B_LIGHT_STEP].first, win.left + 8 * 25 + 7);
}

// The steps of each row after clicks on its buttons (values -2 .. +2).
TEST_F(SectorDialog, BlendStepRowsAreRadioButtonsThatCanBeCleared) {
  auto at = blend_buttons();
  ASSERT_EQ(at.size(), 22u);
  // A click value s in -2 .. +2 names a step button; -9 stands for a cleared row both as a start
  // and as a result.
  struct {
    const char* what;
    short start;
    std::vector<int> clicks;
    short step;
  } cases[] = {
      {"no click", 0, {}, 0},
      {"+1", 0, {1}, 1},
      {"+1 twice clears the row", 0, {1, 1}, -9},
      {"the selected one clicked clears it", 0, {0}, -9},
      {"cleared, then -2", 0, {1, 1, -2}, -2},
      {"from a cleared row", -9, {-1}, -1},
      {"+2 then -2", 2, {2, -2}, -2},
  };
  // The three step globals indexed by row, so that one table of cases runs on each row in turn.
  short* steps[3] = {&lightc, &floorc, &ceilc};
  for (int row = 0; row < 3; row++)
    for (auto& c : cases) {
      // All three are zeroed so that a click on one row can be shown to leave the other two alone.
      lightc = floorc = ceilc = 0;
      *steps[row] = c.start;
      // The button index: 1 + 6 * row + s + 2, so s = -2 is the row's first step button and s = +1
      // on the floor row is 1 + 6 + 3 = 10.
      for (int s : c.clicks) click_button(at, 1 + 6 * row + s + 2);
      // The clicks and the Escape are only queued here; blend_sector plays them back.
      cancel();
      blend_sector(-1);
      // Every queued event was read, so the dialog did not close before the script ended.
      EXPECT_FALSE(host_input_left()) << c.what;
      EXPECT_EQ(*steps[row], c.step) << c.what << " row " << row;
      for (int other = 0; other < 3; other++)
        if (other != row) { EXPECT_EQ(*steps[other], 0) << c.what << " row " << row; }
      // The row's dots show the step.
      for (int k = 0; k < 5; k++)
        EXPECT_EQ(b.button[1 + 6 * row + k].on, c.step == k - 2 ? 1 : 0) << c.what;
      // Paint mode's status line leaves out a value that is not painted.
      char first[256], second[256];
      // The status text is built from the current paint values, so it shows the step the dialog
      // left.
      paint_status_text(-1, first, second, (int)sizeof first);
      std::string line = first;
      bool painted = c.step != PAINT_OFF;
      const char* part[3] = {"Light => ", "Floor => ", "Ceiling => "};
      // The light part is missing when the light is not painted; the floor and ceiling labels are
      // always there, followed by a number only when painted.
      size_t at_part = line.find(part[row]);
      if (row == 0) {
        EXPECT_EQ(at_part != std::string::npos, painted) << c.what << ": " << line;
      } else {
        ASSERT_NE(at_part, std::string::npos) << line;
        char next = line[at_part + strlen(part[row])];
        EXPECT_EQ(next == '-' || (next >= '0' && next <= '9'), painted) << c.what << ": " << line;
      }
      if (painted) {
        char step_text[16];
        // For example step -2 gives "<-2>" and +1 gives "<+1>", looked for from the row's label
        // on.
        snprintf(step_text, sizeof step_text, "<%+d>", c.step);
        EXPECT_NE(line.find(step_text, at_part), std::string::npos) << c.what << ": " << line;
      }
    }
}

// The button selected shows its dot while the dialog waits; a cleared row
// shows none.
TEST_F(SectorDialog, BlendShowsTheStepsSelected) {
  auto at = blend_buttons();
  // Light +1 should dot the fourth button (k = 3), ceiling -2 the first, and the cleared floor row
  // none.
  lightc = 1;
  floorc = -9;
  ceilc = -2;
  park();
  // The '~' key writes the screen to screen.tga in the scratch directory while the dialog is up.
  host_script_key('~');
  cancel();
  blend_sector(-1);
  screenshot shot = read_screenshot(d.file("screen.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/sector_blend_dialog.tga", read_file(d.file("screen.tga")));
  auto dot = [&](int j) { return shot.at(at[j].first, at[j].second); };
  for (int k = 0; k < 5; k++) {
    // A dot shows as colour 254 at the button's centre, an empty button as 0.
    EXPECT_EQ(dot(B_LIGHT_STEP + k), k == 3 ? 254 : 0) << k;
    EXPECT_EQ(dot(B_FLOOR_STEP + k), 0) << k;
    EXPECT_EQ(dot(B_CEIL_STEP + k), k == 0 ? 254 : 0) << k;
  }
}

// Light is typed in sixteenths: 15 gives 15 * 16 = 240 and 16 gives 255. For "17" the 7 is
// refused, leaving 1, which gives 16. An empty Enter keeps a value between sixteenths such as 100.
// A floor of -64 eighths (-512) lies below -511, so the least value in eighths, -63 * 8 = -504, is
// taken.
TEST_F(SectorDialog, BlendTakesTypedValues) {
  auto at = blend_buttons();
  struct {
    const char* what;
    short z;
    short light, floor, ceil;  // paint values before
    int button;
    std::string keys;
    short light_after, floor_after, ceil_after;
  } cases[] = {
      {"light 16 is full light", 8, 100, 0, 72, B_LIGHT, "16\r", 255, 0, 72},
      {"light 15", 8, 100, 0, 72, B_LIGHT, "15\r", 240, 0, 72},
      {"light 0", 8, 100, 0, 72, B_LIGHT, "0\r", 0, 0, 72},
      {"light 17 is refused digit by digit", 8, 100, 0, 72, B_LIGHT, "17\r", 16, 0, 72},
      {"Enter keeps a light between sixteenths", 8, 100, 0, 72, B_LIGHT, "\r", 100, 0, 72},
      {"floor in eighths", 8, 100, 0, 72, B_FLOOR, "-3\r", 100, -24, 72},
      {"floor above the ceiling lifts it", 8, 100, 0, 72, B_FLOOR, "12\r", 100, 96, 96},
      {"ceiling below the floor lowers it", 8, 100, 32, 72, B_CEIL, "2\r", 100, 16, 16},
      {"floor in map units", 1, 100, 0, 72, B_FLOOR, "-511\r", 100, -511, 72},
      {"below the range in eighths: the least", 8, 100, 0, 72, B_FLOOR, "-64\r", 100, -504, 72},
      {"Enter keeps a floor off the grid", 8, 100, 20, 72, B_FLOOR, "\r", 100, 20, 72},
  };
  // The cases share the button places; each sets zscale and the paint values before its clicks.
  for (auto& c : cases) {
    zscale = c.z;
    lightv = c.light;
    floorv = c.floor;
    ceilv = c.ceil;
    click_button(at, c.button);
    for (char k : c.keys) host_script_key((unsigned char)k);
    cancel();  // values stay changed when the dialog is cancelled
    blend_sector(-1);
    EXPECT_FALSE(host_input_left()) << c.what;
    EXPECT_EQ(lightv, c.light_after) << c.what;
    EXPECT_EQ(floorv, c.floor_after) << c.what;
    EXPECT_EQ(ceilv, c.ceil_after) << c.what;
    // A cancel does not enter paint mode.
    EXPECT_EQ(edit_mode, mode0) << c.what;
  }
}

// The values and flats come from the sector given; the pending flats are
// painted only after Engage, the toggles flip and stay flipped.
TEST_F(SectorDialog, BlendLoadsTheSectorAndEngages) {
  // The sector made here has floor -16 and ceiling 200, the values the dialog then loads.
  auto at = blend_buttons();
  short s = map_sector(-16, 200);
  map.sectors[s].light = 144;
  memcpy(map.sectors[s].floor_name, "NUKAGE1\0", 8);
  memcpy(map.sectors[s].ceiling_name, "FLAT03\0\0", 8);
  // Starting the toggles at 0 and 1 makes the later check see both of them flipped.
  floortc = 0;
  ceiltc = 1;

  // Cancelled: values loaded, toggles flipped, pending flats dropped.
  click_button(at, B_FLOOR_COPY);
  click_button(at, B_CEIL_COPY);
  // A right click on a flat button opens the typed field; the name typed is pending and is dropped
  // by the cancel, so the sector's NUKAGE1 is loaded instead.
  click_button(at, B_FLOOR_FLAT, MB_RIGHT);
  type("flat07\r");
  cancel();
  blend_sector(s);
  EXPECT_EQ(lightv, 144);
  EXPECT_EQ(floorv, -16);
  EXPECT_EQ(ceilv, 200);
  EXPECT_EQ(name8s(floort), "NUKAGE1");
  EXPECT_EQ(name8s(ceilt), "FLAT03");
  EXPECT_EQ(floortc, 1);
  EXPECT_EQ(ceiltc, 0);
  EXPECT_EQ(edit_mode, mode0);

  // Engaged (Enter is the framed button): paint mode with the flats chosen.
  // A left click on a flat opens the picker, which starts on the flat.
  click_button(at, B_FLOOR_FLAT, MB_RIGHT);
  type("flat07\r");
  // A left click opens the picker on the ceiling flat, FLAT03; PgDn moves one page and Enter takes
  // that flat.
  click_button(at, B_CEIL_FLAT);
  host_script_idle();
  host_script_key(KEY_PGDN);
  host_script_idle();
  host_script_key(KEY_ENTER);
  ok();
  // With no sector given the values already set stay, which is why the light is still 144.
  blend_sector(-1);
  EXPECT_EQ(edit_mode, MODE_SECTOR_PAINT);
  EXPECT_EQ(name8s(floort), "FLAT07");
  EXPECT_EQ(name8s(ceilt), flat_after("FLAT03", 18));  // a page on from where it started
  EXPECT_EQ(lightv, 144);
  // Engage sets paint mode and the paint flats only; the sector keeps its own flats.
  EXPECT_EQ(memcmp(map.sectors[s].floor_name, "NUKAGE1\0", 8), 0);  // the map is not painted here
  EXPECT_MAP_CONSISTENT();
}

// ---- the flat field ------------------------------------------------------------------------

TEST_F(SectorDialog, FlatFieldTypedOrChosen) {
  // A case opens the field with a starting name, the mouse buttons held when it is opened (left
  // opens the picker), and keys; result "" means one picker page past the start, and used_picker
  // is what select_fc_textr returns.
  struct {
    const char* what;
    const char* start;
    int buttons;  // held when the field is opened
    std::vector<short> keys;
    const char* result;
    short used_picker;
  } cases[] = {
      {"typed, upper-cased",
       "CEIL3_5",
       0,
       {'n', 'u', 'k', 'a', 'g', 'e', '1', KEY_ENTER},
       "NUKAGE1",
       0},
      {"Escape gives FLOOR5_4", "CEIL3_5", 0, {'n', KEY_ESCAPE}, "FLOOR5_4", 0},
      {"empty entry gives FLOOR5_4", "CEIL3_5", 0, {KEY_ENTER}, "FLOOR5_4", 0},
      {"other characters are refused", "CEIL3_5", 0, {'a', '-', '.', 'b', KEY_ENTER}, "AB", 0},
      {"at most eight",
       "CEIL3_5",
       0,
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', KEY_ENTER},
       "ABCDEFGH",
       0},
      {"the picker keeps the name on Escape", "NUKAGE1", MB_LEFT, {KEY_ESCAPE}, "NUKAGE1", 1},
      {"the picker chooses", "FLOOR4_8", MB_LEFT, {KEY_PGDN, KEY_ENTER}, "", 1},
  };
  for (auto& c : cases) {
    host_script_clear();
    // The flat field is given a window to draw in before it opens.
    set_window(30, 10, 1);
    // The name's 8 bytes are followed by garbage that must not be read.
    char name[12];
    // Filling the buffer with 'Z' shows any byte written past the eighth or read past the name.
    memset(name, 'Z', sizeof name);
    memcpy(name, c.start, strlen(c.start));
    // A start of 8 characters such as FLOOR4_8 gets no terminator, so the field must stop at 8
    // bytes.
    if (strlen(c.start) < 8) name[strlen(c.start)] = 0;
    if (c.buttons) {
      // The press is taken into the mouse state by mouse_check before the field opens, so the
      // field sees a held button; the release is left queued for the picker.
      host_script_buttons(c.buttons);
      host_script_idle();
      mouse_check();
      host_script_buttons(0);
    }
    for (short k : c.keys) {
      host_script_idle();
      host_script_key(k);
    }
    short r = select_fc_textr(name, 20, 30);
    EXPECT_FALSE(host_input_left()) << c.what;
    // An empty result stands for the flat a PgDn page past the start in catalog order.
    std::string result = *c.result ? c.result : flat_after(c.start, 18);
    EXPECT_EQ(r, c.used_picker) << c.what;
    EXPECT_EQ(name8s(name), result) << c.what;
    // The bytes after the name, up to the eighth, must be zero.
    for (size_t i = result.size(); i < 8; i++) EXPECT_EQ(name[i], 0) << c.what;
    // The byte past the eight must still be the filler, so nothing was written beyond the name.
    EXPECT_EQ(name[8], 'Z') << c.what;
  }
}

// ---- Change sector ---------------------------------------------------------------------------

// The dialog's buttons by role; in multi editing the two adjusts come after
// the heights and the rest move down by two.
enum role { LIGHT, TAG, AUTO, FLOOR, CEIL, FADJ, CADJ, FFLAT, CFLAT, MAINTAIN, TYPE0 };
// Single layout: light 0, tag 1, Auto 2, floor 3, ceiling 4, floor flat 5, ceiling flat 6,
// maintain 7, types from 8. Multi layout puts the adjusts at 5 and 6 and moves the rest down by
// two, so type entry 13 is 2 + 8 + 13 = 23; the adjusts exist only in the multi layout.
size_t button_of(role r, bool multi, int type_entry = 0) {
  size_t k = multi ? 2 : 0;
  switch (r) {
    case FADJ: return 5;
    case CADJ: return 6;
    case FFLAT: return k + 5;
    case CFLAT: return k + 6;
    case MAINTAIN: return k + 7;
    case TYPE0: return k + 8 + (size_t)type_entry;
    default: return (size_t)r;
  }
}

// One action in Change sector: a click with the given mouse button on a role's button, then keys
// typed into what it opened.
struct step {
  role r;
  int mouse;  // MB_LEFT, MB_MIDDLE, MB_RIGHT
  std::string keys;
  // Which type entry is clicked when the role is TYPE0.
  int type_entry = 0;
  // Shift state held only for the click, for example SHIFT_ALT.
  int shift = 0;
};

// A sector's fields as the cases write them; tag is the sector's trig field.
struct sector_values {
  short floor, ceil, light, type, tag;
  const char* floor_flat;
  const char* ceil_flat;
};

void set_sector(short s, const sector_values& v) {
  sector_rec& r = map.sectors[s];
  r.floorz = v.floor;
  r.ceilingz = v.ceil;
  r.light = v.light;
  r.type = v.type;
  r.trig = v.tag;
  // The names are zeroed first so that a name shorter than 8 bytes ends in zeros, as the dialog
  // writes them.
  memset(r.floor_name, 0, 8);
  memset(r.ceiling_name, 0, 8);
  memcpy(r.floor_name, v.floor_flat, strlen(v.floor_flat));
  memcpy(r.ceiling_name, v.ceil_flat, strlen(v.ceil_flat));
}

void expect_sector(short s, const sector_values& v, const std::string& what) {
  const sector_rec& r = map.sectors[s];
  EXPECT_EQ(r.floorz, v.floor) << what;
  EXPECT_EQ(r.ceilingz, v.ceil) << what;
  EXPECT_EQ(r.light, v.light) << what;
  EXPECT_EQ(r.type, v.type) << what;
  EXPECT_EQ(r.trig, v.tag) << what;
  // The expected names are padded with zeros so that all 8 bytes are compared, trailing ones
  // included.
  char f[8] = {}, c[8] = {};
  memcpy(f, v.floor_flat, strlen(v.floor_flat));
  memcpy(c, v.ceil_flat, strlen(v.ceil_flat));
  EXPECT_EQ(std::string(r.floor_name, 8), std::string(f, 8)) << what;
  EXPECT_EQ(std::string(r.ceiling_name, 8), std::string(c, 8)) << what;
}

// Two rooms side by side, sectors 0 and 1, joined by a two-sided line, and
// a third room (sector 2) apart; the line 0 tag is 2, sector 1's tag 1.
struct ChangeSector : SectorDialog {
  // Each of the three sectors starts with floor 0 and ceiling 128. With line tag 2 and sector tag
  // 1 in use, Auto gives 3 in the cases.
  void build_rooms(void) {
    map_reset();
    unmark_all();
    short a = map_sector(0, 128), bb = map_sector(0, 128), c = map_sector(0, 128);
    int32_t v[6] = {map_vertex(0, 0),    map_vertex(64, 0),  map_vertex(128, 0),
                    map_vertex(128, 64), map_vertex(64, 64), map_vertex(0, 64)};
    short mid = map_line(v[1], v[4], map_sidedef(a), map_sidedef(bb));
    map.linedefs[mid].trig = 2;
    map_line(v[0], v[1], map_sidedef(a));
    map_line(v[4], v[5], map_sidedef(a));
    map_line(v[5], v[0], map_sidedef(a));
    map_line(v[1], v[2], map_sidedef(bb));
    map_line(v[2], v[3], map_sidedef(bb));
    map_line(v[3], v[4], map_sidedef(bb));
    // The third room, sector 2, is a separate 64-unit square.
    map_loop({{300, 0}, {300, 64}, {364, 64}, {364, 0}}, c);
    map.sectors[bb].trig = 1;
  }
  void run_steps(const std::vector<std::pair<short, short>>& at, const std::vector<step>& steps,
                 bool multi) {
    // The sync is done once before the steps so that the first click's delta starts from where the
    // pointer really is.
    sync();
    for (const step& s : steps) {
      if (s.shift) host_script_shift(s.shift);
      click_button(at, button_of(s.r, multi, s.type_entry), s.mouse);
      if (s.shift) host_script_shift(0);
      if (!s.keys.empty()) host_script_idle();
      for (char k : s.keys) {
        // Character 27 in a step's keys becomes an Escape key code with its own idle before it;
        // other characters, '\r' among them, are queued as typed.
        if (k == 27) {
          host_script_idle();
          host_script_key(KEY_ESCAPE);
        } else {
          host_script_key((unsigned char)k);
        }
      }
    }
  }
};

// Floor 0, ceiling 128, light 160 (10 sixteenths), type 0, tag 0.
const sector_values start = {0, 128, 160, 0, 0, "FLOOR4_8", "CEIL3_5"};

TEST_F(ChangeSector, OneSector) {
  build_rooms();
  auto at = change_buttons(0);
  // Eight fields and 17 type entries.
  ASSERT_EQ(at.size(), 25u);
  // The types in list order, one a line; type 16 is the 16th entry.
  for (int i = 1; i < 17; i++) EXPECT_EQ(at[8 + i].second - at[8 + i - 1].second, 10);
  EXPECT_EQ(at[button_of(FFLAT, false)].second, win.top + 10 * 6 + 7);
  EXPECT_EQ(at[button_of(TYPE0, false)].second, win.top + 10 * 11 + 7);

  struct {
    const char* what;
    short z;
    sector_values before;
    std::vector<step> steps;
    sector_values after;
  } cases[] = {
      {"light 16 stores 255",
       8,
       start,
       {{LIGHT, MB_LEFT, "16\r"}},
       {0, 128, 255, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"light 15 stores 240",
       8,
       start,
       {{LIGHT, MB_LEFT, "15\r"}},
       {0, 128, 240, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"the middle button edits too",
       8,
       start,
       {{LIGHT, MB_MIDDLE, "3\r"}},
       {0, 128, 48, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"Enter keeps a light between sixteenths",
       8,
       {0, 128, 150, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{LIGHT, MB_LEFT, "\r"}},
       {0, 128, 150, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"trigger id",
       8,
       start,
       {{TAG, MB_LEFT, "4711\r"}},
       {0, 128, 160, 0, 4711, "FLOOR4_8", "CEIL3_5"}},
      {"Auto: the first tag no line or sector uses",
       8,
       start,
       {{AUTO, MB_LEFT, ""}},
       {0, 128, 160, 0, 3, "FLOOR4_8", "CEIL3_5"}},
      {"floor in eighths",
       8,
       start,
       {{FLOOR, MB_LEFT, "-3\r"}},
       {-24, 128, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"Enter keeps a floor off the grid",
       8,
       {20, 128, 160, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{FLOOR, MB_LEFT, "\r"}},
       {20, 128, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"floor above the ceiling lifts it",
       8,
       start,
       {{FLOOR, MB_LEFT, "20\r"}},
       {160, 160, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"ceiling below the floor lowers it",
       8,
       {64, 128, 160, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{CEIL, MB_LEFT, "4\r"}},
       {32, 32, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"... and with the maintain box, to ceiling - difference",
       8,
       {64, 128, 160, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{MAINTAIN, MB_MIDDLE, ""}, {CEIL, MB_LEFT, "4\r"}},
       {-32, 32, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"the maintain box on keeps the difference as the floor moves",
       8,
       start,
       {{MAINTAIN, MB_MIDDLE, ""}, {FLOOR, MB_LEFT, "4\r"}},
       {32, 160, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"the maintain box toggled off again",
       8,
       start,
       {{MAINTAIN, MB_MIDDLE, ""}, {MAINTAIN, MB_MIDDLE, ""}, {FLOOR, MB_LEFT, "4\r"}},
       {32, 128, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"floor -511 with difference 100 gives ceiling -411",
       1,
       {0, 200, 160, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{MAINTAIN, MB_LEFT, "100\r"}, {FLOOR, MB_LEFT, "-511\r"}},
       {-511, -411, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"ceiling 511 with difference 100 gives floor 411",
       1,
       {0, 200, 160, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{MAINTAIN, MB_LEFT, "100\r"}, {CEIL, MB_LEFT, "511\r"}},
       {411, 511, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"typing the difference moves the ceiling",
       1,
       {0, 200, 160, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{MAINTAIN, MB_LEFT, "100\r"}},
       {0, 100, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"a ceiling pushed past 511 lowers the floor by the excess",
       1,
       {0, 100, 160, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{MAINTAIN, MB_LEFT, "300\r"}, {FLOOR, MB_LEFT, "400\r"}},
       {211, 511, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"a floor pushed below -511 lifts the ceiling by the shortfall",
       1,
       {0, 100, 160, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{MAINTAIN, MB_LEFT, "300\r"}, {CEIL, MB_LEFT, "-400\r"}},
       {-511, -211, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"heights beyond 511 stay while the floor moves",
       8,
       {0, 1200, 160, 0, 0, "FLOOR4_8", "CEIL3_5"},
       {{FLOOR, MB_LEFT, "1\r"}},
       {8, 1200, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
      {"type 16 is the 16th entry",
       8,
       start,
       {{TYPE0, MB_LEFT, "", 15}},
       {0, 128, 160, 16, 0, "FLOOR4_8", "CEIL3_5"}},
      {"type 9", 8, start, {{TYPE0, MB_LEFT, "", 9}}, {0, 128, 160, 9, 0, "FLOOR4_8", "CEIL3_5"}},
      {"flats typed",
       8,
       start,
       {{FFLAT, MB_RIGHT, "nukage1\r"}, {CFLAT, MB_RIGHT, "flat02\r"}},
       {0, 128, 160, 0, 0, "NUKAGE1", "FLAT02"}},
      {"a flat left empty is FLOOR5_4",
       8,
       start,
       {{CFLAT, MB_RIGHT, "\r"}},
       {0, 128, 160, 0, 0, "FLOOR4_8", "FLOOR5_4"}},
      {"a flat chosen in the picker",
       8,
       start,
       {{FFLAT, MB_LEFT, "\r"}},
       {0, 128, 160, 0, 0, "FLOOR4_8", "CEIL3_5"}},
  };
  // Heights are typed in eighths when z is 8: "20" is 160, above the ceiling 128, so the ceiling
  // goes up to 160. With the maintain box on, a ceiling of 4 eighths (32) over a floor 64 apart
  // takes the floor to 32 - 64 = -32. At z 1 a difference of 300 with floor 400 would put the
  // ceiling at 700; it stops at 511 and the floor drops by the excess of 189 to 211.
  for (auto& c : cases) {
    build_rooms();
    zscale = c.z;
    set_sector(0, c.before);
    // Sector 1 is set to these values and must keep them, which shows the dialog wrote only to
    // sector 0.
    sector_values other = {0, 128, default_light, 0, 1, "FLOOR4_8", "CEIL3_5"};
    memcpy(map.sectors[1].floor_name, "FLOOR4_8", 8);
    memcpy(map.sectors[1].ceiling_name, "CEIL3_5\0", 8);
    map.sectors[1].light = default_light;
    map.sectors[1].type = 0;
    run_steps(at, c.steps, false);
    ok();
    // Reset after the steps are queued, so that only change_sector's own edits are counted.
    made_changes = 0;
    // Snapshot of the map before the dialog, to tell a real change from an OK with nothing
    // changed.
    const std::string was = map_bytes();
    change_sector(0);
    EXPECT_FALSE(host_input_left()) << c.what;
    expect_sector(0, c.after, c.what);
    expect_sector(1, other, c.what);
    // Only a real change counts: OK with the values as they were is none.
    EXPECT_EQ(made_changes, map_bytes() != was ? 1 : 0) << c.what;
    // The dialog must leave multi editing off after it closes.
    EXPECT_EQ(multi_edit, 0) << c.what;
    EXPECT_MAP_CONSISTENT() << c.what;
  }

  // Cancelled, nothing changes.
  build_rooms();
  set_sector(0, start);
  // The light, floor and type are all set before the cancel, so any of them leaking through would
  // show.
  run_steps(at, {{LIGHT, MB_LEFT, "3\r"}, {FLOOR, MB_LEFT, "5\r"}, {TYPE0, MB_LEFT, "", 4}}, false);
  cancel();
  made_changes = 0;
  change_sector(0);
  EXPECT_FALSE(host_input_left());
  expect_sector(0, start, "cancelled");
  EXPECT_EQ(made_changes, 0);
}

// A flat chosen in the picker: the dialog is drawn again and the next
// fields still work.
TEST_F(ChangeSector, FlatFromThePicker) {
  build_rooms();
  auto at = change_buttons(0);
  set_sector(0, start);
  // A left click on the ceiling flat opens the picker on CEIL3_5; PgDn and Enter take the flat a
  // page on.
  click_button(at, button_of(CFLAT, false));
  host_script_idle();
  host_script_key(KEY_PGDN);
  host_script_idle();
  host_script_key(KEY_ENTER);
  click_button(at, button_of(LIGHT, false));
  // 10 sixteenths is 160, the light the sector already has, so only the flat is expected to
  // change.
  type("10\r");
  ok();
  change_sector(0);
  std::string chosen = flat_after("CEIL3_5", 18);
  expect_sector(0, {0, 128, 160, 0, 0, "FLOOR4_8", chosen.c_str()}, "picker");
  EXPECT_MAP_CONSISTENT();
}

// OK gives the walls that the new heights uncover their textures.
TEST_F(ChangeSector, NewHeightsTextureTheWalls) {
  build_rooms();
  auto at = change_buttons(0);
  // Walls that are given a texture get this name; "-" is the name of no texture.
  const std::string wall = wall_name(default_tx);
  ASSERT_NE(wall, "-");
  click_button(at, button_of(FLOOR, false));
  // 4 eighths make the floor 32.
  type("4\r");
  ok();
  change_sector(0);
  EXPECT_EQ(map.sectors[0].floorz, 32);
  // Line 0 faces sector 0 on its right, sector 1 on its left: the left
  // side now looks at a step up.
  const linedef_rec& l = map.linedefs[0];
  // The left side faces sector 1, whose floor is 0, and sees the 32-unit step, so it needs a lower
  // texture; the right side looks down and the ceilings are equal, so neither of its parts needs
  // one.
  EXPECT_EQ(wall_name(map.sidedefs[l.sd2].lower), wall);
  EXPECT_EQ(wall_name(map.sidedefs[l.sd1].lower), "-");
  EXPECT_EQ(wall_name(map.sidedefs[l.sd1].upper), "-");
  EXPECT_MAP_CONSISTENT();
}

// With no sector and nothing marked the dialog edits the sector that new
// sectors are made from.
TEST_F(ChangeSector, TheDefaultSector) {
  build_rooms();
  // Passing -1 with no marks makes the dialog edit the defaults; the layout is the single one of
  // 25 buttons.
  auto at = change_buttons(-1);
  ASSERT_EQ(at.size(), 25u);
  run_steps(at,
            {{LIGHT, MB_LEFT, "10\r"},
             {FLOOR, MB_LEFT, "2\r"},
             {CEIL, MB_LEFT, "12\r"},
             {TYPE0, MB_LEFT, "", 9},
             {FFLAT, MB_RIGHT, "flat01\r"}},
            false);
  ok();
  made_changes = 0;
  change_sector(-1);
  // Light 10 sixteenths is 160, floor 2 and ceiling 12 eighths are 16 and 96.
  EXPECT_EQ(default_light, 160);
  EXPECT_EQ(default_floorz, 16);
  EXPECT_EQ(default_ceilingz, 96);
  EXPECT_EQ(default_sector_type, 9);
  EXPECT_EQ(name8s(default_floor_name), "FLAT01");
  // Only the defaults changed, so the map counts as unchanged and every sector keeps the light it
  // had.
  EXPECT_EQ(made_changes, 0);
  for (short s = 0; s < 3; s++) EXPECT_EQ(map.sectors[s].light, dl);
  EXPECT_MAP_CONSISTENT();
}

// Sectors 0 and 2 marked, the dialog opened over sector 1: it shows the
// marked sectors, which differ in every field; only the fields set in the
// dialog reach them.
TEST_F(ChangeSector, MarkedSectors) {
  build_rooms();
  mark_sector(0);
  mark_sector(2);
  auto at = change_buttons(1);
  // The two adjust fields add two buttons to the 25.
  ASSERT_EQ(at.size(), 27u);
  // Every field starts inactive (its circle grey) but Auto and the
  // maintain box.
  park();
  host_script_key('~');
  cancel();
  change_sector(1);
  screenshot shot = read_screenshot(d.file("screen.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/sector_change_dialog_marked.tga", read_file(d.file("screen.tga")));
  for (size_t j = 0; j < at.size(); j++) {
    bool always = j == button_of(AUTO, true) || j == button_of(MAINTAIN, true);
    auto [x, y] = at[j];
    // An inactive circle is drawn in colour 243 and an active one in white (255); Auto and
    // maintain must show only white.
    EXPECT_EQ(shot.count(243, x - 4, y - 4, x + 4, y + 4) > 0, !always) << "button " << j;
    EXPECT_EQ(shot.count(255, x - 4, y - 4, x + 4, y + 4) > 0, always) << "button " << j;
  }
  // Sector 1 (the dialog's values) and the two marked ones.
  const sector_values s1 = {8, 200, 208, 9, 1, "NUKAGE1", "FLAT01"};
  const sector_values s0 = {0, 128, 160, 0, 0, "FLOOR4_8", "CEIL3_5"};
  const sector_values s2 = {500, 504, 96, 4, 7, "FLAT02", "FLAT03"};
  // Returns a copy of v with f applied, so an expected sector is written as its start plus the
  // fields that change.
  auto with = [](sector_values v, auto f) {
    f(v);
    return v;
  };
  struct {
    const char* what;
    short z;
    std::vector<step> steps;
    sector_values after0, after2;
  } cases[] = {
      {"nothing active, nothing changes", 8, {}, s0, s2},
      {"the light only",
       8,
       {{LIGHT, MB_LEFT, "5\r"}},
       with(s0, [](auto& v) { v.light = 80; }),
       with(s2, [](auto& v) { v.light = 80; })},
      {"the middle button on a field that differs leaves each sector's own",
       8,
       {{FLOOR, MB_MIDDLE, ""}},
       s0,
       s2},
      {"and a second time leaves it again",
       8,
       {{FLOOR, MB_MIDDLE, ""}, {FLOOR, MB_MIDDLE, ""}},
       s0,
       s2},
      {"floor adjust by 2 eighths lifts the ceilings it passes",
       8,
       {{FADJ, MB_LEFT, "2\r"}},
       with(s0, [](auto& v) { v.floor = 16; }),
       with(s2, [](auto& v) { v.floor = 511, v.ceil = 511; })},
      {"ceiling adjust by -80 in map units lowers the floors it passes",
       1,
       {{CADJ, MB_LEFT, "-80\r"}},
       with(s0, [](auto& v) { v.ceil = 48; }),
       with(s2, [](auto& v) { v.ceil = 424, v.floor = 424; })},
      {"the adjust as it stands is 1 eighth",
       8,
       {{CADJ, MB_MIDDLE, ""}},
       with(s0, [](auto& v) { v.ceil = 136; }),
       with(s2, [](auto& v) { v.ceil = 511; })},
      {"a floor set after its adjust wins",
       8,
       {{FADJ, MB_LEFT, "2\r"}, {FLOOR, MB_LEFT, "3\r"}},
       with(s0, [](auto& v) { v.floor = 24; }),
       with(s2, [](auto& v) { v.floor = 24; })},
      {"an adjust set after the floor wins",
       8,
       {{FLOOR, MB_LEFT, "3\r"}, {FADJ, MB_LEFT, "-1\r"}},
       with(s0, [](auto& v) { v.floor = -8; }),
       with(s2, [](auto& v) { v.floor = 492; })},
      {"a type button makes the type list active",
       8,
       {{TYPE0, MB_LEFT, "", 13}},
       with(s0, [](auto& v) { v.type = 13; }),
       with(s2, [](auto& v) { v.type = 13; })},
      {"the middle button on the types, which differ, leaves them",
       8,
       {{TYPE0, MB_MIDDLE, "", 2}},
       s0,
       s2},
      {"Auto gives them one new tag",
       8,
       {{AUTO, MB_LEFT, ""}},
       with(s0, [](auto& v) { v.tag = 3; }),
       with(s2, [](auto& v) { v.tag = 3; })},
      {"flats",
       8,
       {{CFLAT, MB_RIGHT, "flat09\r"}},
       with(s0, [](auto& v) { v.ceil_flat = "FLAT09"; }),
       with(s2, [](auto& v) { v.ceil_flat = "FLAT09"; })},
      {"Alt with the middle button: every field but the adjusts, each of which differs",
       8,
       {{FADJ, MB_LEFT, "2\r"}, {LIGHT, MB_MIDDLE, "", 0, SHIFT_ALT}},
       s0,
       s2},
      {"Alt, then a floor typed: only the floor",
       8,
       {{LIGHT, MB_MIDDLE, "", 0, SHIFT_ALT}, {FLOOR, MB_LEFT, "3\r"}},
       with(s0, [](auto& v) { v.floor = 24; }),
       with(s2, [](auto& v) { v.floor = 24; })},
      {"Alt twice: only what was active before",
       8,
       {{LIGHT, MB_LEFT, "2\r"},
        {LIGHT, MB_MIDDLE, "", 0, SHIFT_ALT},
        {LIGHT, MB_MIDDLE, "", 0, SHIFT_ALT}},
       with(s0, [](auto& v) { v.light = 32; }),
       with(s2, [](auto& v) { v.light = 32; })},
      {"Alt inverts: what was active is not",
       8,
       {{LIGHT, MB_LEFT, "2\r"}, {TAG, MB_MIDDLE, "", 0, SHIFT_ALT}},
       s0,
       s2},
  };
  // The whole map is rebuilt for each case, which clears the marks, so the two sectors are marked
  // again.
  for (auto& c : cases) {
    build_rooms();
    mark_sector(0);
    mark_sector(2);
    zscale = c.z;
    set_sector(0, s0);
    set_sector(1, s1);
    set_sector(2, s2);
    run_steps(at, c.steps, true);
    ok();
    made_changes = 0;
    // Opened over sector 1, which is not marked and must keep its values. A floor adjust of 2
    // eighths (+16) takes sector 2's floor from 500 past 511, so it stops at 511 and its ceiling
    // of 504 is lifted to 511. A floor adjust of -1 typed after a floor of 3 applies to each
    // sector's own floor, giving -8 and 492.
    change_sector(1);
    EXPECT_FALSE(host_input_left()) << c.what;
    expect_sector(0, c.after0, c.what);
    expect_sector(1, s1, c.what);
    expect_sector(2, c.after2, c.what);
    EXPECT_EQ(multi_edit, 0) << c.what;
    // On closing, the dialog must clear the status of every button it used.
    for (int j = 0; j < 30; j++) EXPECT_EQ(b.button[j].status, 0) << c.what;
    EXPECT_MAP_CONSISTENT() << c.what;
  }
}

}  // namespace
