// The construction tools in the real program, driven by composed demos: a
// playable map made from nothing (rooms, a raised platform, a staircase, a
// polygon and a door) and saved with F12; and the set-up dialogs, looked at
// in screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/main.h"
#include "bsp/bsp_support.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

// The view of a map without vertexes on the 640x480 screen: centred on
// (0, 0) at 8 map units a pixel, the pointer's map point snapped to the
// roundoff grid of 16.
int map_x(int sx) { return ((sx - 319) * 8 + 8) & -16; }
int map_y(int sy) { return ((239 - sy) * 8 + 8) & -16; }
int screen_x(int x) { return 319 + x / 8; }
int screen_y(int y) { return 239 - y / 8; }

// A PWAD whose MAP01 holds one player 1 start at (0, 0) and nothing else.
void empty_map_pwad(const std::string& path) {
  wad_file w;
  w.add("MAP01");
  w.add("THINGS", le16(0) + le16(0) + le16(90) + le16(1) + le16(7));
  for (const char* name : {"LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                           "SECTORS", "REJECT", "BLOCKMAP"})
    w.add(name);
  w.write(path);
}

// The screen centres of the circular buttons of a dialog text as the
// program lays it out (a centred window with OK and Cancel bars).
std::vector<std::pair<int, int>> dialog_buttons(const std::string& text) {
  fixture_open_screen(640, 480);
  window_text1(text.c_str(), 1, 0, 0);
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < b.count; i++) out.push_back({b.button[i].x, b.button[i].y});
  fixture_close_screen();
  return out;
}

// A drag from one screen point to another with the left button.
void drag(demo_script& s, int x1, int y1, int x2, int y2) {
  s.move_to(x1, y1).idle(3).press(DEMO_LEFT).idle(2);
  s.move_to((x1 + x2) / 2, (y1 + y2) / 2).idle(2).move_to(x2, y2).idle(3);
  s.release(DEMO_LEFT).idle(5);
}

// A number or name typed into a dialog's field: the field reads the typed
// keys straight after the press that opened it.
void type_into(demo_script& s, std::pair<int, int> at, const std::string& text,
               int button = DEMO_LEFT) {
  s.move_to(at.first, at.second).idle(2).press(button);
  s.field_text(text).field_key(KEY_ENTER).release(button).idle(3);
}

// A box dragged in rectangle mode between two map corners.
void box(demo_script& s, int x1, int y1, int x2, int y2) {
  drag(s, screen_x(x1), screen_y(y1), screen_x(x2), screen_y(y2));
}

int16_t at16(const std::string& lump, size_t offset) {
  return (int16_t)((unsigned char)lump[offset] | ((unsigned char)lump[offset + 1] << 8));
}

std::string name_at(const std::string& lump, size_t offset) {
  std::string n = lump.substr(offset, 8);
  return n.substr(0, n.find('\0'));
}

const std::string polygon_text =
    "Polygon data\t\n@ Number of points: 5   \n@ Initial rotation: 0\370\n@ Side align\n\n";

TEST(ConstructProgram, PlayableMapFromNothing) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  empty_map_pwad(d.file("level.wad"));
  // The layout, in map units (each point on the roundoff grid).
  ASSERT_EQ(map_x(screen_x(-512)), -512);
  ASSERT_EQ(map_y(screen_y(-384)), -384);
  auto corners = dialog_buttons(polygon_text);
  ASSERT_EQ(corners.size(), 3u);

  demo_script s;
  s.idle(5).key(KEY_F5).idle(3);
  box(s, -512, -384, 512, 384);  // room A around the start
  box(s, -384, 128, -256, 256);  // a platform in it
  box(s, 640, -128, 896, 128);   // room B
  box(s, 512, -64, 640, 64);     // between them: the door-to-be
  // A staircase of four steps along x: 128 units (four steps of 32) by 64.
  s.key('b').idle(3);
  box(s, 128, -256, 256, -192);
  s.key(KEY_ENTER).idle(5);
  // An octagon of radius 64 from the polygon command.
  s.key(KEY_ALT_I).idle(3).key('g').idle(5);
  type_into(s, corners[0], "8");
  s.key(KEY_ENTER).idle(5);
  box(s, -256, -192, -192, -192);
  s.key(KEY_ESCAPE).idle(3);
  // The platform raised by 24 in sector mode.
  s.key(KEY_F4).idle(3).move_to(screen_x(-320), screen_y(192)).idle(5);
  for (int i = 0; i < 3; i++) s.key(KEY_ALT_EQUALS).idle(3);
  // The sector between the rooms made a door.
  s.key('d').idle(3).move_to(screen_x(576), screen_y(0)).idle(5).click().idle(5);
  s.key(KEY_F12).idle(5);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 99) << r.err;

  std::map<std::string, std::string> lumps = map_lumps(d.file("level.wad"), "MAP01");
  const std::string &L = lumps["LINEDEFS"], &S = lumps["SIDEDEFS"], &SEC = lumps["SECTORS"];
  // Rooms 4 + 4, platform 4, door box 4, staircase 2 * 4 + 2, octagon 8.
  const int vertex_count = 4 + 4 + 4 + 4 + 10 + 8;
  // The door box's sides on the room walls split each wall in three.
  const int line_count = 4 + 4 + 4 + (4 - 2 + 4) + (1 + 3 * 4) + 8;
  // Room walls one side, lines inside a room two; the door box's sides on
  // the walls become the walls' second sides, the split walls' copies add
  // one each.
  const int side_count = 4 + 4 + 8 + (4 + 4) + 26 + 16;
  const int sector_count = 1 + 1 + 1 + 1 + 4 + 1;
  EXPECT_EQ(L.size(), 14u * line_count);
  EXPECT_EQ(S.size(), 30u * side_count);
  EXPECT_EQ(SEC.size(), 26u * sector_count);
  EXPECT_GE(lumps["VERTEXES"].size(), 4u * vertex_count);
  EXPECT_FALSE(lumps["SEGS"].empty());
  EXPECT_FALSE(lumps["BLOCKMAP"].empty());
  EXPECT_EQ(lumps["THINGS"], le16(0) + le16(0) + le16(90) + le16(1) + le16(7));

  // Sectors in the order made: A, platform, B, door, four steps, octagon.
  std::vector<int16_t> floors, ceilings;
  for (int k = 0; k < sector_count; k++) {
    floors.push_back(at16(SEC, 26 * k));
    ceilings.push_back(at16(SEC, 26 * k + 2));
  }
  EXPECT_EQ(floors, (std::vector<int16_t>{0, 24, 0, 0, 16, 32, 48, 64, 0}));
  // The steps keep room A's ceiling (72), lifted only to the height beyond
  // the last step (80).
  EXPECT_EQ(ceilings, (std::vector<int16_t>{72, 96, 72, 0, 80, 80, 80, 80, 72}));
  EXPECT_EQ(name_at(SEC, 26 * 3 + 12), "FLAT20") << "the door's bottom";

  // Every line has a right sidedef, every sidedef a sector; the door's two
  // faces carry the door type and its texture outside, its tracks the track
  // texture.
  int faces = 0, tracks = 0;
  for (int i = 0; i < line_count; i++) {
    int16_t flags = at16(L, 14 * i + 4), type = at16(L, 14 * i + 6), sd1 = at16(L, 14 * i + 10),
            sd2 = at16(L, 14 * i + 12);
    ASSERT_GE(sd1, 0) << "line " << i;
    ASSERT_LT(sd1, side_count);
    if (sd2 != -1) {
      ASSERT_GE(sd2, 0);
      ASSERT_LT(sd2, side_count);
    }
    int16_t sector1 = at16(S, 30 * sd1 + 28);
    int16_t sector2 = sd2 == -1 ? -1 : at16(S, 30 * sd2 + 28);
    if (sector2 == 3) {
      faces++;
      EXPECT_EQ(type, 1) << "line " << i;
      EXPECT_EQ(name_at(S, 30 * sd1 + 4), "BIGDOOR2");
      EXPECT_EQ(flags & 0x11, 0);
    } else if (sector1 == 3) {
      tracks++;
      EXPECT_EQ(sd2, -1);
      EXPECT_EQ(name_at(S, 30 * sd1 + 20), "DOORTRAK");
      EXPECT_EQ(flags & 0x11, 0x11);
    }
  }
  EXPECT_EQ(faces, 2);
  EXPECT_EQ(tracks, 2);
  for (int k = 0; k < side_count; k++) {
    int16_t sector = at16(S, 30 * k + 28);
    EXPECT_GE(sector, 0) << "sidedef " << k;
    EXPECT_LT(sector, sector_count) << "sidedef " << k;
  }

  // Loaded again by the program's own loader: consistent, with valid nodes
  // and blockmap.
  reset_editor_state();
  set_string(&iwad2, freedoom2, "Doom 2 IWAD path");
  mission = -1;
  load_textures();
  load_pnames();
  set_string(&pwad, d.file("level.wad"), "PWAD pathname");
  editing_pwad = 1;
  ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
  ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "");
  ASSERT_MAP_CONSISTENT();
  EXPECT_EQ(map.max_vertex, vertex_count);
  EXPECT_EQ(map.num_lines(), line_count);
  EXPECT_EQ(check_nodes(), "");
  EXPECT_EQ(check_blockmap(), "");
  reset_editor_state();
}

// ---- the dialogs ------------------------------------------------------------------------------

// The staircase dialog for four steps over the void from (128, -256) to
// (256, -192), as the program writes it.
std::string stair_text(const char* rise, int inc, int start, int end, int ceiling) {
  char text[600];
  snprintf(text, sizeof text,
           "Staircase setup\t\n  Dimensions:      %d x %d\n  Number of steps: %d\n@ Rise "
           "direction:  %s\n\n@ Step increment:  %d\n@ Starting height: %d\n@ Ending height:  "
           " %d\n@ Ceiling height:  %d\n\n@ Step texture:    %.8s\n@ floor texture:   %.8s\n@ "
           "Ceiling texture: %-8.8s\n\n",
           128, 64, 4, rise, inc, start, end, ceiling, "STEP6", "FLOOR4_8", "CEIL3_5");
  return text;
}

void stair_area(demo_script& s) {
  s.idle(5).key('b').idle(3);
  box(s, 128, -256, 256, -192);
}

struct stair_dialog_case {
  const char* name;
  // What is done in the dialog, with its buttons' centres.
  void (*act)(demo_script& s, const std::vector<std::pair<int, int>>& b);
  std::vector<int16_t> floors;  // the steps', in the order made
  std::vector<int> first_step;  // a map point in the first step made
};

// The staircase dialog in the real program: the increment made inactive
// with the middle button and the end typed, a negative increment, and the
// step texture typed; OK builds what the dialog shows.
TEST(ConstructProgram, StaircaseDialog) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  auto buttons = dialog_buttons(stair_text("Positive X", 2, 0, 10, 19));
  ASSERT_EQ(buttons.size(), 8u);
  const stair_dialog_case cases[] = {
      {"as set up",
       [](demo_script& s, const std::vector<std::pair<int, int>>&) { s.key(KEY_ENTER); },
       {16, 32, 48, 64},
       {144, -224}},
      {"increment inactive, end typed as 5 (40 units): even steps of 8",
       [](demo_script& s, const std::vector<std::pair<int, int>>& b) {
         s.move_to(b[1].first, b[1].second).idle(2).click(DEMO_MIDDLE).idle(3);
         type_into(s, b[3], "5");
         s.key(KEY_ENTER);
       },
       {8, 16, 24, 32},
       {144, -224}},
      {"increment typed as -3 (-24 units): the rise turns round",
       [](demo_script& s, const std::vector<std::pair<int, int>>& b) {
         type_into(s, b[1], "-3");
         s.key(KEY_ENTER);
       },
       {24, 48, 72, 96},
       {240, -224}},
  };
  for (const stair_dialog_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir d;
    empty_map_pwad(d.file("level.wad"));
    demo_script s;
    stair_area(s);
    c.act(s, buttons);
    s.idle(5).key(KEY_ALT_S).idle(3);
    run_result r = run_demo(s, d.dir, {"level"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> lumps = map_lumps(d.file("level.wad"), "MAP01");
    const std::string& SEC = lumps["SECTORS"];
    ASSERT_EQ(SEC.size(), 26u * 4);
    std::vector<int16_t> floors;
    for (int k = 0; k < 4; k++) floors.push_back(at16(SEC, 26 * k));
    EXPECT_EQ(floors, c.floors);
    ASSERT_TRUE(fixture_load_wad_map(d.file("level.wad"), "MAP01"));
    ASSERT_MAP_CONSISTENT();
    EXPECT_EQ(map.num_lines(), 13);
    // The first step made is where the rise begins.
    short side = -1;
    short below = inside_poly((short)c.first_step[0], (short)c.first_step[1], &side, 0);
    ASSERT_GE(below, 0);
    short sd = side == 1 ? map.linedefs[below].sd1 : map.linedefs[below].sd2;
    ASSERT_GE(sd, 0);
    EXPECT_EQ(map.sidedefs[sd].sector, 0);
    fixture_clear_map();
  }
}

// Cancelling the dialog builds nothing; a step texture typed and then
// cancelled is forgotten, one typed and confirmed is on the risers and is
// offered by the next staircase.
TEST(ConstructProgram, StaircaseTextureKeptOnOkOnly) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  auto buttons = dialog_buttons(stair_text("Positive X", 2, 0, 10, 19));
  scratch_dir d;
  empty_map_pwad(d.file("level.wad"));
  demo_script s;
  stair_area(s);
  type_into(s, buttons[5], "STEP1", DEMO_MIDDLE);
  s.key(KEY_ESCAPE).idle(5);
  stair_area(s);
  type_into(s, buttons[5], "STEP2", DEMO_MIDDLE);
  s.key(KEY_ENTER).idle(5);
  s.key('b').idle(3);
  box(s, 128, 0, 256, 64);
  s.key(KEY_ENTER).idle(5).key(KEY_ALT_S).idle(3);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::string> lumps = map_lumps(d.file("level.wad"), "MAP01");
  EXPECT_EQ(lumps["SECTORS"].size(), 26u * 8) << "two staircases, the cancelled one not built";
  const std::string& S = lumps["SIDEDEFS"];
  ASSERT_FALSE(S.empty());
  for (size_t k = 0; k < S.size() / 30; k++) EXPECT_EQ(name_at(S, 30 * k + 12), "STEP2") << k;
}

}  // namespace
