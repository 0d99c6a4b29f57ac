// Sectors made and edited in the real program, from a new map: a square
// drawn in Line mode, a click inside it in Sector mode, a pillar drawn inside
// and a second click between the pillar and the wall, the floor raised twice
// with Alt+=, and "Change sector" with the light, the type, the tag and a
// floor flat chosen in the flat picker.  The saved SECTORS, SIDEDEFS and
// LINEDEFS are exactly what the test computes; the screens of the sector
// information box, both dialogs and the flat picker are kept for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "mapdata/memory.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"

namespace {

const char* const freedoom1 = "/usr/share/games/doom/freedoom1.wad";
const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

struct point {
  short x, y;
};

// The program's view of a new map at 640x480: centred on (0, 0), zoom step
// 4, roundoff step 2.  A vertex made with the pointer at a screen position
// lands on the snapped map point under it, the point the status line shows.
struct new_map_view {
  short s0, r0, x0, y0;
  new_map_view() {
    s0 = scale, r0 = roundoff, x0 = xoffset, y0 = yoffset;
    fixture_open_screen(640, 480);
    scale = 4;
    roundoff = 2;
    xoffset = yoffset = 0;
  }
  ~new_map_view() {
    fixture_close_screen();
    scale = s0, roundoff = r0, xoffset = x0, yoffset = y0;
  }
  static point at(point screen) { return {re_x(screen.x), re_y(screen.y)}; }
};

std::string name8_of(const char* n) {
  std::string s(n, strnlen(n, 8));
  s.resize(8, '\0');
  return s;
}

// Lines drawn in Line mode: each a press at its start, a drag, a release at
// its end; the end of one line is the start of the next, the last ends on
// the first.
void draw_loop(demo_script& s, const std::vector<point>& corners) {
  for (size_t i = 0; i < corners.size(); i++) {
    point a = corners[i], b = corners[(i + 1) % corners.size()];
    s.move_to(a.x, a.y).idle(3).press(DEMO_LEFT).idle(3);
    s.move_to(b.x, b.y).idle(3).release(DEMO_LEFT).idle(3);
  }
}

// The Change sector dialog (56 x 29 text cells) centred on a 640x480
// screen: its inner corner is at (91, 92); a button in text column c of row
// r is centred at (91 + 8 c + 7, 92 + 10 r + 7).
point dialog_button(int column, int row) {
  return {(short)(91 + 8 * column + 7), (short)(92 + 10 * row + 7)};
}

struct flow {
  std::vector<point> room = {{240, 320}, {400, 320}, {400, 160}, {240, 160}};
  std::vector<point> pillar = {{300, 260}, {340, 260}, {340, 220}, {300, 220}};
  point in_room = {260, 300};       // inside the room, away from the pillar
  point above_pillar = {320, 190};  // between the pillar's top and the wall
};

// The steps up to the sector information box over the finished room.
demo_script up_to_infobox(const flow& f) {
  demo_script s;
  s.idle(5).key('n').idle(3);  // a new map
  s.key(KEY_F3).idle(3);
  draw_loop(s, f.room);
  s.key(KEY_F4).idle(3);
  s.move_to(f.in_room.x, f.in_room.y).idle(3).click(DEMO_LEFT).idle(5);
  s.key(KEY_F3).idle(3);
  draw_loop(s, f.pillar);
  s.key(KEY_F4).idle(3);
  s.move_to(f.above_pillar.x, f.above_pillar.y).idle(3).click(DEMO_LEFT).idle(5);
  s.move_to(f.in_room.x, f.in_room.y).idle(3);
  s.key(KEY_ALT_EQUALS).idle(3).key(KEY_ALT_EQUALS).idle(5);
  s.move(1, 0).idle(12);  // the information box shows the raised floor
  return s;
}

// Into "Change sector": light 10 (160), trigger id 7, type 9, and then the
// floor flat's picker, a page on.
demo_script up_to_picker(const flow& f) {
  demo_script s = up_to_infobox(f);
  s.click(DEMO_MIDDLE).idle(5);
  point light = dialog_button(1, 3), tag = dialog_button(28, 3), secret = dialog_button(1, 11 + 9);
  point floor_flat = dialog_button(1, 6);
  // A number field reads its keys as soon as the button goes down, before
  // the release is polled.
  auto type_into = [&](point p, const std::string& text) {
    s.move_to(p.x, p.y).idle(2).press().field_text(text).release().idle(2);
  };
  type_into(light, "10\r");
  type_into(tag, "7\r");
  s.move_to(secret.x, secret.y).idle(2).click().idle(3);
  s.move_to(floor_flat.x, floor_flat.y).idle(2).click().idle(10);
  // The picker puts the pointer on the thumbnail of its middle slot (slot
  // 9 of the list window at the right edge: (470 + 22 + 40, 16 + 58 + 180)).
  // The window stands a pixel above the middle: its Cancel bar clears the
  // status line.
  s.x = 532;
  s.y = 254;
  s.key(KEY_PGDN).idle(20);
  return s;
}

TEST(SectorProgram, RoomWithPillarRaisedAndChanged) {
  if (!file_exists(freedoom1) || !file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  flow f;
  std::vector<std::string> args = {"-i", freedoom1, "-i2", freedoom2, "room"};

  // Two screens along the way, each the last screen of a shorter run (the
  // end of a demo closes any dialog): the information box over the raised
  // room, and over the changed one.
  struct {
    const char* name;
    demo_script script;
  } screens[] = {
      {"infobox", up_to_infobox(f)},
      {"changed",
       [&] {
         demo_script s = up_to_picker(f);
         s.key(KEY_ENTER).idle(10).key(KEY_ENTER).idle(10);
         s.move_to(f.in_room.x, f.in_room.y).idle(12);
         return s;
       }()},
  };
  for (auto& sc : screens) {
    scratch_dir d;
    wad_file().write(d.file("room.wad"));
    run_result r = run_demo(sc.script, d.dir, args);
    EXPECT_EQ(r.status, 1) << sc.name << ": the run ends with the map unsaved";
    screenshot shot = read_screenshot(d.file("shot.tga"));
    ASSERT_TRUE(shot.valid()) << sc.name << ": " << r.err;
    write_file(std::string("/tmp/sector_program_") + sc.name + ".tga",
               read_file(d.file("shot.tga")));
    // The room's walls are drawn, and the information box fills the bottom
    // left corner (the Sector mode box, 39 x 7 text cells).
    auto lit = [&](int l, int t, int r, int b) {
      return (r - l + 1) * (b - t + 1) - shot.count(0, l, t, r, b);
    };
    EXPECT_GT(lit(236, 190, 244, 290), 50) << sc.name << ": the room's west wall";
    EXPECT_GT(lit(270, 316, 370, 324), 50) << sc.name << ": the room's south wall";
    EXPECT_GT(lit(0, 390, 320, 464), 321 * 75 * 3 / 4) << sc.name << ": the information box";
  }

  // The PWAD to save into, empty: the map in it is new.
  scratch_dir d;
  wad_file().write(d.file("room.wad"));
  demo_script s = up_to_picker(f);
  s.key(KEY_ENTER).idle(10);  // the flat a page on
  s.key(KEY_ENTER).idle(10);  // OK
  // A new map is in no PWAD yet: the file browser asks, and Enter takes
  // the PWAD being edited.
  s.key(KEY_ALT_S).idle(10).key(KEY_ENTER).idle(10);
  run_result r = run_demo(s, d.dir, args);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string wad = d.file("room.wad");
  std::vector<wad_dir_item> dir = read_wad_dir(wad);
  ASSERT_EQ(dir.size(), 11u);
  std::string marker = dir[0].name;
  auto lumps = map_lumps(wad, marker);

  // ---- what the lumps must hold -------------------------------------------------
  new_map_view view;
  std::vector<point> v;  // vertexes in the order the lines made them
  for (point p : f.room) v.push_back(view.at(p));
  for (point p : f.pillar) v.push_back(view.at(p));
  std::string vertexes_lump;
  for (point p : v) vertexes_lump += le16(p.x) + le16(p.y);
  // The map's own vertexes; the node builder's, made as the map was saved,
  // follow them.
  EXPECT_EQ(lumps["VERTEXES"].substr(0, vertexes_lump.size()), vertexes_lump);

  // The room was drawn counter-clockwise on the map, so its inside lay left
  // of each line: the first click gave each a sidedef there (0 .. 3 in the
  // order of the walk, which starts on the line below the click and turns
  // left), and each line was turned round so that its only sidedef is its
  // right one.  The pillar, drawn the same way, has its outside on the
  // right: the second click walked it first (from its top line, the one
  // below the click, turning right) and gave those sides sidedefs 4 .. 7,
  // then the room's sides joined them.  The lines keep their drawing order.
  struct line {
    int v1, v2, sd;
  } lines[] = {
      {1, 0, 0}, {2, 1, 1}, {3, 2, 2}, {0, 3, 3},  // the room, turned round
      {4, 5, 6}, {5, 6, 7}, {6, 7, 4}, {7, 4, 5},  // the pillar as drawn
  };
  std::string linedefs_lump;
  for (const line& l : lines)
    linedefs_lump += le16(l.v1) + le16(l.v2) + le16(default_attrib & ~4) +
                     le16(default_linedef_type) + le16(default_linedef_trig) + le16(l.sd) +
                     le16(-1);
  EXPECT_EQ(lumps["LINEDEFS"], linedefs_lump);

  // Eight sidedefs made from the default sidedef, all facing the one sector
  // left: the second click's new sector took the place of the first (its
  // template was the no-sector count, which wins the tie 4 to 4).
  std::string side = le16(default_xoffset) + le16(default_yoffset) + name8_of(default_top_tx) +
                     name8_of(default_bottom_tx) + name8_of(default_middle_tx) + le16(0);
  std::string sidedefs_lump;
  for (int i = 0; i < 8; i++) sidedefs_lump += side;
  EXPECT_EQ(lumps["SIDEDEFS"], sidedefs_lump);

  // The sector: the default sector raised twice by 8, light 10 (160),
  // trigger id 7, type 9 and the flat a page after the default floor flat
  // in the flat picker of the map's game.
  bool doom2 = marker.size() == 5 && marker.compare(0, 3, "MAP") == 0;
  reset_editor_state();
  set_string(&iwad, freedoom1, "Doom IWAD path");
  set_string(&iwad2, freedoom2, "Doom 2 IWAD path");
  mission = doom2 ? -1 : 1;
  load_fc_textures();
  std::vector<std::string> listed;
  for (int i = 0; i < fc_textr_max; i++)
    if ((doom2 ? fc_textures[i].doom2_offset : fc_textures[i].doom_offset) != 0)
      listed.push_back(name8_of(fc_textures[i].name));
  std::string chosen;
  for (size_t i = 0; i < listed.size(); i++)
    if (listed[i] == name8_of(default_floor_name)) chosen = listed[(i + 18) % listed.size()];
  ASSERT_FALSE(chosen.empty());
  std::string sectors_lump = le16(default_floorz + 16) + le16(default_ceilingz + 16) + chosen +
                             name8_of(default_ceiling_name) + le16(160) + le16(9) + le16(7);
  EXPECT_EQ(lumps["SECTORS"], sectors_lump);

  // The saved map loads and is consistent.
  fixture_clear_map();
  ASSERT_TRUE(fixture_load_wad_map(wad, marker));
  EXPECT_MAP_CONSISTENT();
  fixture_clear_map();
  free_textures();
  reset_editor_state();
}

}  // namespace
