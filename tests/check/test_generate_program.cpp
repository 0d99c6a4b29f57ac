// Generate Sectors in the real program: on a copy of Freedoom's MAP01,
// Check Lines first (it finds nothing), then the "Advanced" menu's
// "Generate Sectors" item chosen with the mouse, its question answered OK,
// then F12.  The editor exits with 99; the saved SIDEDEFS are the old ones
// with the new sector numbers of the same generation here, each new sector
// is the old sector its sidedefs named (MAP01 has no sector that the
// generation joins or splits differently), the REJECT is all zero; the
// lines and things are as they were, byte for byte; the saved map loads
// again, consistent, every sidedef with a sector.
#include <gtest/gtest.h>

#include "app/mainloop.h"
#include "bsp/bsp_support.h"
#include "check/advanced.h"
#include "check/advancedcmd.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/errors.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "wad/wad.h"

namespace {

// The menu bar at 640x480: "Advanced" starts at x 353 (File, Edit, View,
// Preferences and Miscellaneous before it, 8 pixels a letter and 13 between
// titles); its items are 13 pixels high from y 18, with 9 more before an
// item that starts a group ("Generate Sectors", the third).
const int advanced_x = 353 + 10;
const int generate_y = 18 + 2 * 13 + 9 + 5;
const int check_lines_y = 18 + 2 * 13 + 5;  // in the Error Checkers menu at x 450

// The OK bar of the question Generate Sectors asks: the window laid out as
// the program lays it out (centred, 640x480), its bar where the bars go.
void ok_bar(int* x, int* y) {
  short width, lines;
  window_text_size(generate_question, &width, &lines);
  const int w = 8 * width, h = 10 * lines;
  const int left = 319 - w / 2 - 4, right = left + w + 5;
  const int top = 239 - h / 2 - 2, bottom = top + h + 4;
  *x = (right - left) / 4 + left - 24 + 12;
  *y = bottom + 3;
}

TEST(GenerateProgram, GenerateSectorsFromTheMenuThenF12) {
  const std::string iwad = freedoom_path("freedoom2.wad");
  if (!file_exists(iwad)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(iwad, "MAP01").write(d.file("level.wad"));
  const auto before = map_lumps(iwad, "MAP01");

  int ok_x, ok_y;
  ok_bar(&ok_x, &ok_y);
  demo_script s;
  s.idle(5).click_at(450, 5).idle(3).click_at(470, check_lines_y).idle(5);
  s.key(' ').idle(3);  // "No errors found" closed
  s.click_at(advanced_x, 5).idle(3).click_at(advanced_x + 20, generate_y).idle(5);
  s.click_at(ok_x, ok_y).idle(5);
  s.key(KEY_F12);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 99) << r.err;
  const auto after = map_lumps(d.file("level.wad"), "MAP01");

  // The same generation here.
  reset_editor_state();
  error_window_hook = [](const char* message) -> short {
    ADD_FAILURE() << message;
    return 0;
  };
  ASSERT_TRUE(load_freedoom("freedoom2.wad", 1));
  generate_sectors(1);
  ASSERT_MAP_CONSISTENT();
  error_window_hook = nullptr;
  ASSERT_GT(map.num_sectors(), 100);
  std::string sectors_lump;
  for (int32_t i = 0; i < map.num_sectors(); i++) {
    uint8_t b[SECTOR_BYTES];
    sector_to_bytes(&map.sectors[i], b);
    sectors_lump.append((const char*)b, sizeof b);
  }
  EXPECT_TRUE(after.at("SECTORS") == sectors_lump) << "SECTORS";
  // SIDEDEFS: each record as it was but for its sector (its last two bytes).
  std::string sides = before.at("SIDEDEFS");
  ASSERT_EQ(sides.size(), (size_t)map.num_sides() * SIDEDEF_BYTES);
  for (int32_t i = 0; i < map.num_sides(); i++)
    sides.replace((size_t)i * SIDEDEF_BYTES + 28, 2, le16(map.sidedefs[i].sector));
  EXPECT_TRUE(after.at("SIDEDEFS") == sides) << "SIDEDEFS";
  // Each new sector is the old one its sidedefs named: its 26 bytes as the
  // old SECTORS held them.
  const std::string& old_sectors = before.at("SECTORS");
  std::string carried((size_t)map.num_sectors() * 26, '\0');
  std::vector<int> old_of(map.num_sectors(), -1);
  for (int32_t i = 0; i < map.num_sides(); i++) {
    const size_t at = (size_t)i * SIDEDEF_BYTES + 28;
    int was =
        (int16_t)((uint8_t)before.at("SIDEDEFS")[at] | (uint8_t)before.at("SIDEDEFS")[at + 1] << 8);
    int now = map.sidedefs[i].sector;
    if (old_of[(size_t)now] == -1) old_of[(size_t)now] = was;
    EXPECT_EQ(old_of[(size_t)now], was) << "new sector " << now << " spans two old ones";
    carried.replace((size_t)now * 26, 26, old_sectors, (size_t)was * 26, 26);
  }
  EXPECT_TRUE(after.at("SECTORS") == carried) << "SECTORS are not the old ones";
  EXPECT_TRUE(after.at("REJECT") ==
              std::string(((size_t)map.num_sectors() * map.num_sectors() + 7) / 8, '\0'))
      << "REJECT of " << after.at("REJECT").size() << " bytes";
  for (const char* same : {"THINGS", "LINEDEFS"})
    EXPECT_TRUE(after.at(same) == before.at(same)) << same;

  // The saved map loads again, whole.
  map_reset();
  set_string(&pwad, d.file("level.wad"), "PWAD pathname");
  editing_pwad = 1;
  ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
  ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "");
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sides() * SIDEDEF_BYTES, sides.size());
  for (int32_t i = 0; i < map.num_sides(); i++) {
    ASSERT_GE(map.sidedefs[i].sector, 0) << "sidedef " << i;
    ASSERT_LT(map.sidedefs[i].sector, map.num_sectors()) << "sidedef " << i;
  }
  map_reset();
  reset_editor_state();
}

}  // namespace

namespace {

const int fix_sectors_y = 18 + 13 + 5;

// Fix Sectors from the menu on a copy of E3M6, whose face round two lines
// between the same vertexes names three sectors, then Alt-S: the saved
// SIDEDEFS are what the same repair computes here, and nothing else changed.
TEST(GenerateProgram, FixSectorsFromTheMenuThenSave) {
  const std::string iwad = freedoom_path("freedoom1.wad");
  if (!file_exists(iwad)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(iwad, "E3M6").write(d.file("level.wad"));
  const auto before = map_lumps(iwad, "E3M6");

  demo_script s;
  s.idle(5).click_at(advanced_x, 5).idle(3).click_at(advanced_x + 20, fix_sectors_y).idle(5);
  s.key(KEY_ALT_S).idle(5);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(file_exists(d.file("exit.wad")));
  const auto after = map_lumps(d.file("level.wad"), "E3M6");
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/brackwen_fix_sectors_shot.tga", read_file(d.file("shot.tga")));

  reset_editor_state();
  ASSERT_TRUE(load_freedoom("freedoom1.wad", 36));
  generate_sectors(0);
  ASSERT_MAP_CONSISTENT();
  std::string sides = before.at("SIDEDEFS");
  int moved = 0;
  for (int32_t i = 0; i < map.num_sides(); i++) {
    std::string sector = le16(map.sidedefs[i].sector);
    moved += sides.compare((size_t)i * SIDEDEF_BYTES + 28, 2, sector) != 0;
    sides.replace((size_t)i * SIDEDEF_BYTES + 28, 2, sector);
  }
  EXPECT_EQ(moved, 18);
  EXPECT_TRUE(after.at("SIDEDEFS") == sides) << "SIDEDEFS";
  for (const char* same : {"THINGS", "LINEDEFS", "VERTEXES", "SECTORS", "REJECT"})
    EXPECT_TRUE(after.at(same) == before.at(same)) << same;
  map_reset();
  reset_editor_state();
}

// The three repairs are available in the menus.
TEST(GenerateProgram, RepairCommandsAreConnected) {
  init_commands();
  for (short code : {CMD_FIX_LINES, CMD_FIX_SECTORS, CMD_GENERATE_SECTORS})
    EXPECT_TRUE(command_built(code)) << code;
}

}  // namespace
