// The sector dialogs and the flat picker as they look with the editor's
// palette and Freedoom's flats: "Change sector" on a sector of MAP01 with
// its type selected, "Blend/Copy Sectors" with its step rows and toggles,
// and the flat picker opened from the dialog's floor flat.  The screenshots
// are kept in /tmp for a look.
#include <cstring>
#include <functional>
#include <string>

#include "display/input_setup.h"
#include "display/texpick.h"
#include "edit/marking.h"
#include "platform/codes.h"
#include "sectors/secdlg.h"
#include "sectors/sectors.h"
#include "support/demobuild.h"
#include "support/wadbuild.h"
#include "textures/texdraw.h"
#include "textures/textures.h"

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

struct SectorDialogScreens : InputTest {
  // The paint flats, which "Blend/Copy Sectors" loads from the sector.
  char floor_flat[8], ceiling_flat[8];
  void SetUp() override {
    InputTest::SetUp();
    memcpy(floor_flat, floort, 8);
    memcpy(ceiling_flat, ceilt, 8);
    if (!file_exists(FREEDOOM2)) GTEST_SKIP() << "no Freedoom";
    std::string table = read_file(data_dir() + "coltable.bkw");
    ASSERT_EQ(table.size(), 256u);
    memcpy(doom_color, table.data(), 256);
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
    unmark_all();
    ASSERT_TRUE(fixture_load_wad_map(FREEDOOM2, "MAP01"));
    clear_screen();
  }
  void TearDown() override {
    memcpy(floort, floor_flat, 8);
    memcpy(ceilt, ceiling_flat, 8);
    unmark_all();
    while (free_patch() == 0) {}
    free_textures();
    if (iwad2 != nullptr) free_mem(&iwad2, "Doom 2 IWAD path");
    mission = 1;
    InputTest::TearDown();
  }
  // The screenshot key, then the shot read back and kept under `name`.
  screenshot shoot(const std::string& name, const std::function<void()>& run) {
    run();
    screenshot shot = read_screenshot(d.file("screen.tga"));
    write_file("/tmp/sector_" + name + ".tga", read_file(d.file("screen.tga")));
    return shot;
  }
};

// The frame's outer ring (colour 80) around a window with inner corner (l, t).
bool framed_at(const screenshot& s, int l, int t) {
  return s.at(l - 4, t - 4) == 80 && s.at(l - 4, t + 20) == 80 && s.at(l + 20, t - 4) == 80;
}

TEST_F(SectorDialogScreens, ChangeSectorBlendAndTheFlatPicker) {
  // A sector of MAP01 with a type from the list: the dialog shows its dot.
  short sector = -1;
  for (int32_t s = 0; s < map.num_sectors() && sector < 0; s++)
    if (map.sectors[s].type != 0 && map.sectors[s].type <= 14) sector = (short)s;
  ASSERT_GE(sector, 0);
  short type = map.sectors[sector].type;

  // "Change sector": 56 x 29 cells centred, inner corner (91, 92).
  screenshot change = shoot("change_dialog", [&] {
    host_script_motion(8 - mousex, 440 - mousey);
    host_script_idle();
    host_script_key('~');
    host_script_idle();
    host_script_key(KEY_ESCAPE);
    change_sector(sector);
  });
  ASSERT_TRUE(change.valid());
  EXPECT_TRUE(framed_at(change, 91, 92));
  // The type's button (entry = type, types 0 .. 14 in order) has its dot,
  // the others none.
  for (int i = 0; i < 17; i++) {
    int x = 91 + 8 + 7, y = 92 + 10 * (11 + i) + 7;
    EXPECT_EQ(change.at(x, y), i == type ? 254 : 0) << "type entry " << i;
  }

  // "Blend/Copy Sectors" loaded from the sector, the light row cleared,
  // the floor flat toggle on.
  lightc = PAINT_OFF;
  floorc = 1;
  ceilc = -2;
  floortc = 1;
  ceiltc = 0;
  screenshot blend = shoot("blend_dialog", [&] {
    host_script_idle();
    host_script_key('~');
    host_script_idle();
    host_script_key(KEY_ESCAPE);
    blend_sector(sector);
  });
  ASSERT_TRUE(blend.valid());
  EXPECT_EQ(lightv, map.sectors[sector].light);
  EXPECT_EQ(b.button[20].on, 0);
  EXPECT_EQ(blend.at(b.button[19].x, b.button[19].y), 254);  // copy the floor flat
  EXPECT_EQ(blend.at(b.button[21].x, b.button[21].y), 0);
  for (int k = 0; k < 5; k++) {
    EXPECT_EQ(blend.at(b.button[1 + k].x, b.button[1 + k].y), 0) << k;
    EXPECT_EQ(blend.at(b.button[7 + k].x, b.button[7 + k].y), k == 3 ? 254 : 0) << k;
    EXPECT_EQ(blend.at(b.button[13 + k].x, b.button[13 + k].y), k == 0 ? 254 : 0) << k;
  }

  // The flat picker from the dialog's floor flat, started on the sector's
  // flat: the thumbnails of a page are drawn.
  screenshot picker = shoot("flat_picker", [&] {
    host_script_motion(106 - mousex, 92 + 67 - mousey);
    host_script_idle();
    host_script_buttons(MB_LEFT);
    host_script_buttons(0);
    for (int i = 0; i < 40; i++) host_script_idle();
    host_script_key('~');
    host_script_idle();
    host_script_key(KEY_ESCAPE);  // the picker
    host_script_idle();
    host_script_key(KEY_ESCAPE);  // the dialog
    change_sector(sector);
  });
  ASSERT_TRUE(picker.valid());
  for (int j = 0; j < picker_slots(); j++) {
    int x = 470 + 22 + (j % 2 ? 40 : 0), y = 16 + 58 + 20 * j;
    int lit = 0;
    for (int dy = -17; dy < 17; dy++)
      for (int dx = -17; dx < 17; dx++) lit += picker.at(x + dx, y + dy) != 0;
    EXPECT_GT(lit, 36 * 36 / 2) << "thumbnail " << j;
  }
}

}  // namespace
