// Sector mode: the sector under a point, Delete on the marked sectors or the
// pointed one, the information box and the paint status lines as drawn, and
// the mode in the real program: sectors of a small map raised and lowered
// with the Alt keys, pointed at and marked, the saved SECTORS and SIDEDEFS
// lumps checked byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../edit/edit_support.h"
#include "../edit/rooms_fixture.h"
#include "display/menus.h"
#include "display/windows.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "sectors/sectormode.h"
#include "sectors_fixture.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"

namespace {

// ---- the sector under a point ------------------------------------------------------

// A room (sector 0) from (0, 0) to (128, 128) with a pillar from (32, 32) to
// (64, 64) whose outer sides face the room, and a second room (sector 1)
// from (200, 0) to (264, 64).  Walls are drawn with the room on their right.
void build_room_with_pillar() {
  map_sector();
  map_sector();
  map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, 0);
  map_loop({{32, 32}, {64, 32}, {64, 64}, {32, 64}}, 0);
  map_loop({{200, 0}, {200, 64}, {264, 64}, {264, 0}}, 1);
}

TEST_F(SectorTest, SectorAtAPoint) {
  build_room_with_pillar();
  ASSERT_MAP_CONSISTENT();
  struct row {
    short x, y, sector;
  } rows[] = {
      {16, 16, 0},    // in the room, below the pillar's left edge
      {100, 100, 0},  // right of the pillar
      {48, 100, 0},   // above the pillar: its top side faces the room
      {48, 48, -1},   // inside the pillar: no sidedef there
      {232, 32, 1},   // the second room
      {300, 10, -1},  // no line below
      {-10, 10, -1},  //
      {16, 0, 0},     // on the room's bottom wall: a line through the point counts
      {48, 32, -1},   // on the pillar's bottom side, whose upper side is the pillar's inside
  };
  for (const row& r : rows) EXPECT_EQ(sector_at(r.x, r.y), r.sector) << r.x << "," << r.y;
}

TEST_F(SectorTest, SectorAtEqualDepths) {
  // Two lines meeting at (64, 0) straight below the point (64, 10); each
  // has its own sector on its upper side.
  struct row {
    std::vector<std::pair<short, short>> second_line;  // its far end
    bool second_first;                                 // the second line comes first
    short sector;
  } rows[] = {
      // Both level: on a complete tie the later line wins.
      {{{0, 0}}, false, 1},
      {{{0, 0}}, true, 0},
      // The second climbs from the shared vertex: it is nearer the point,
      // whatever the order.
      {{{0, 64}}, false, 1},
      {{{0, 64}}, true, 1},
  };
  for (const row& r : rows) {
    map_reset();
    map_sector();
    map_sector();
    short shared = map_vertex(64, 0);
    short right = map_vertex(128, 0);
    short far = map_vertex(r.second_line[0].first, r.second_line[0].second);
    short d0 = map_sidedef(0), d1 = map_sidedef(1);
    // Running right to left, each line's first sidedef is on its upper side.
    if (r.second_first) {
      map_line(shared, far, d1);
      map_line(right, shared, d0);
    } else {
      map_line(right, shared, d0);
      map_line(shared, far, d1);
    }
    EXPECT_MAP_CONSISTENT();
    EXPECT_EQ(sector_at(64, 10), r.sector)
        << "far end " << r.second_line[0].first << "," << r.second_line[0].second << " first "
        << r.second_first;
  }
}

// ---- Delete: the marked sectors, or the one pointed at -------------------------

TEST_F(SectorTest, DeleteMarkedOrPointedSector) {
  struct row {
    const char* what;
    std::vector<short> marked;
    short pointed;
    std::vector<short> tags_left;  // room A carries tag 1, room B tag 2
  } rows[] = {
      {"marked B, pointed A: B goes", {1}, 0, {1}},
      {"nothing marked: the pointed one", {}, 0, {2}},
      {"both marked", {0, 1}, -1, {}},
      {"nothing marked or pointed", {}, -1, {1, 2}},
  };
  for (const row& r : rows) {
    map_reset();
    unmark_all();
    build_rooms();
    map.sectors[0].trig = 1;
    map.sectors[1].trig = 2;
    for (short s : r.marked) mark_sector(s);
    delete_sectors(r.pointed);
    ASSERT_MAP_CONSISTENT();
    std::vector<short> tags;
    for (int32_t i = 0; i < map.num_sectors(); i++) tags.push_back(map.sectors[i].trig);
    EXPECT_EQ(tags, r.tags_left) << r.what;
    EXPECT_EQ(marked, 0) << r.what;
    EXPECT_EQ(marked_count(msectors), 0) << r.what;
    // No sidedef is left facing a deleted sector.
    for (int32_t i = 0; i < map.num_sides(); i++)
      EXPECT_LT(map.sidedefs[i].sector, (short)map.num_sectors());
  }
}

// ---- the information box and the paint status lines ------------------------------

class SectorScreen : public SectorTest {
 protected:
  void SetUp() override {
    SectorTest::SetUp();
    fixture_open_screen(640, 480);
    bluewin_pos = 0;
    zscale = 8;
  }
  void TearDown() override {
    fixture_close_screen();
    SectorTest::TearDown();
  }
  // Pixels of colour c inside the box.
  static int in_box(int c) {
    int n = 0;
    for (int y = blue[BLUE_TOP]; y <= blue[BLUE_BOTTOM]; y++)
      for (int x = blue[BLUE_LEFT]; x <= blue[BLUE_RIGHT]; x++) n += fixture_pixel(x, y) == c;
    return n;
  }
  // Pixels of colour c on text row `row` of the box (10 pixels a row).
  static int on_row(int c, int row) {
    int n = 0, top = blue[BLUE_TOP] + 6 + 10 * row;
    for (int y = top; y < top + 10; y++)
      for (int x = blue[BLUE_LEFT]; x <= blue[BLUE_RIGHT]; x++) n += fixture_pixel(x, y) == c;
    return n;
  }
};

TEST_F(SectorScreen, InformationBoxColours) {
  struct row {
    const char* what;
    short floorz, ceilingz, type;
    bool pointed;  // else the default sector is shown
    bool white, amber, red, description;
  } rows[] = {
      // Sector height 0 - (-1) in eighths: printed again in colour 104.
      {"negative height", 0, -8, 9, true, true, false, true, true},
      {"positive height", 0, 128, 9, true, true, false, false, true},
      {"the default sector", 0, 0, 0, false, false, true, false, false},
  };
  for (const row& r : rows) {
    map_reset();
    short s = map_sector(r.floorz, r.ceilingz);
    map.sectors[s].type = r.type;
    gr_setfillstyle(SOLID_FILL, 0);
    gr_bar(0, 0, 639, 479);
    sector_infobox(r.pointed ? s : (short)-1);
    EXPECT_EQ(blue[BLUE_LEFT], 0) << r.what;
    EXPECT_EQ(blue[BLUE_RIGHT], 8 * 39 + 10) << r.what;
    EXPECT_GT(in_box(168), 39 * 8 * 70 / 2) << r.what;  // the inside
    EXPECT_EQ(in_box(255) > 0, r.white) << r.what;
    EXPECT_EQ(in_box(48) > 0, r.amber) << r.what;
    EXPECT_EQ(on_row(104, 6) > 0, r.red) << r.what;
    EXPECT_EQ(on_row(254, 3) > 0, r.description) << r.what;
    EXPECT_EQ(on_row(128, 3) > 0, !r.description) << r.what;
  }
  host_save_screenshot("/tmp/sector_infobox_unit.tga", 640, 480);
}

TEST_F(SectorTest, PaintStatusLines) {
  short s = map_sector(20, 132);
  map.sectors[s].light = 200;
  std::memcpy(map.sectors[s].floor_name, "NUKAGE01", 8);
  struct row {
    short lightc, floorc, ceilc, floortc, ceiltc;
    const char* first;
  } rows[] = {
      {1, -2, 0, 1, 1, "Light => 8 <+1>  Floor => 1 <-2> (FLAT1)  Ceiling => 9 <+0>  (CEIL3_5)"},
      {PAINT_OFF, PAINT_OFF, PAINT_OFF, 0, 0, "Floor =>  Ceiling => "},
      {0, PAINT_OFF, 2, 0, 1, "Light => 8 <+0>  Floor =>  Ceiling => 9 <+2>  (CEIL3_5)"},
  };
  lightv = 128;
  floorv = 8;
  ceilv = 72;
  std::memset(floort, 0, 8);
  std::memcpy(floort, "FLAT1", 5);
  // The paint flats are whatever the last Blend/Copy left; the ceiling's is
  // set here as the floor's is.
  std::memset(ceilt, 0, 8);
  std::memcpy(ceilt, "CEIL3_5", 7);
  for (const row& r : rows) {
    lightc = r.lightc;
    floorc = r.floorc;
    ceilc = r.ceilc;
    floortc = r.floortc;
    ceiltc = r.ceiltc;
    char first[160], second[160];
    paint_status_text(s, first, second, 160);
    EXPECT_STREQ(first, r.first);
    EXPECT_STREQ(second, "Sector #0: light: 13, floor: 3 (NUKAGE01), ceiling: 17 (CEIL3_5)");
    paint_status_text(-1, first, second, 160);
    EXPECT_STREQ(second, "");
  }
}

// ---- the real program -------------------------------------------------------------------

std::string sector_bytes(int floor, int ceiling, int light, int tag) {
  return le16(floor) + le16(ceiling) + name8("FLOOR4_8") + name8("CEIL3_5") + le16(light) +
         le16(0) + le16(tag);
}

// Two rooms side by side, A from x -128 to 0 and B from 0 to 128, y -64 to 64,
// joined by a two-sided wall (line 2: A on its right, B on its left).
wad_file two_rooms_wad() {
  const int vx[] = {-128, 0, 128, 128, 0, -128}, vy[] = {-64, -64, -64, 64, 64, 64};
  std::string vertexes, linedefs, sectors_lump;
  for (int i = 0; i < 6; i++) vertexes += le16(vx[i]) + le16(vy[i]);
  struct {
    int v1, v2, flags, sd1, sd2;
  } lines[] = {{0, 5, 1, 0, -1}, {5, 4, 1, 1, -1}, {4, 1, 4, 2, 3}, {1, 0, 1, 4, -1},
               {4, 3, 1, 5, -1}, {3, 2, 1, 6, -1}, {2, 1, 1, 7, -1}};
  for (const auto& l : lines)
    linedefs +=
        le16(l.v1) + le16(l.v2) + le16(l.flags) + le16(0) + le16(0) + le16(l.sd1) + le16(l.sd2);
  std::vector<test_side> sides = {{"-", "-", "STARTAN3", 0}, {"-", "-", "STARTAN3", 0},
                                  {"-", "-", "-", 0},        {"-", "-", "-", 1},
                                  {"-", "-", "STARTAN3", 0}, {"-", "-", "BROWN1", 1},
                                  {"-", "-", "BROWN1", 1},   {"-", "-", "BROWN1", 1}};
  wad_file w;
  w.add("E1M1");
  w.add("THINGS", le16(-64) + le16(0) + le16(90) + le16(1) + le16(7));
  w.add("LINEDEFS", linedefs);
  w.add("SIDEDEFS", sidedefs_lump(sides));
  w.add("VERTEXES", vertexes);
  for (const char* n : {"SEGS", "SSECTORS", "NODES"}) w.add(n);
  w.add("SECTORS", sector_bytes(0, 128, 160, 0) + sector_bytes(0, 128, 160, 7));
  w.add("REJECT");
  w.add("BLOCKMAP");
  return w;
}

TEST(SectorModeProgram, RaiseLowerAndMarkWithTheKeys) {
  scratch_dir d;
  test_iwad iwad;
  iwad.build().write(d.file("doom.wad"));
  two_rooms_wad().write(d.file("rooms.wad"));
  const auto before = map_lumps(d.file("rooms.wad"), "E1M1");

  // 640x480, the view centred on (0, 0) at 8 map units a pixel: room A's
  // middle (-64, 0) shows at (311, 239), room B's (64, 0) at (327, 239).
  demo_script s;
  s.idle(3).key(KEY_F4).idle(3);
  s.move_to(327, 239).idle(12).key(KEY_ALT_EQUALS).idle(3).key(KEY_ALT_EQUALS).idle(3);
  s.move_to(311, 239).idle(12).key(KEY_ALT_PAD_MINUS).idle(3);
  // Both marked: the pointed room no longer decides, both go up.
  s.key('m').idle(3).move_to(327, 239).idle(12).key('m').idle(3);
  s.move_to(600, 300).idle(12).key(KEY_ALT_PAD_PLUS).idle(3);
  // Nothing marked and nothing under the pointer: Alt-minus changes nothing.
  s.key('u').idle(3).key(KEY_ALT_MINUS).idle(3);
  s.move_to(327, 239).idle(20);
  s.key(KEY_ALT_S).idle(3);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad", "rooms"});
  ASSERT_EQ(r.status, 0) << r.err;

  const auto after = map_lumps(d.file("rooms.wad"), "E1M1");
  // B: +8 +8 +8; A: -8 +8.
  EXPECT_EQ(after.at("SECTORS"), sector_bytes(0, 128, 160, 0) + sector_bytes(24, 152, 160, 7));
  // The wall between the rooms: B's higher floor shows a lower wall on A's
  // side, A's lower ceiling an upper wall on B's side.
  std::vector<test_side> sides = {{"-", "-", "STARTAN3", 0}, {"-", "-", "STARTAN3", 0},
                                  {"-", "STARTAN3", "-", 0}, {"STARTAN3", "-", "-", 1},
                                  {"-", "-", "STARTAN3", 0}, {"-", "-", "BROWN1", 1},
                                  {"-", "-", "BROWN1", 1},   {"-", "-", "BROWN1", 1}};
  EXPECT_EQ(after.at("SIDEDEFS"), sidedefs_lump(sides));
  for (const char* n : {"THINGS", "LINEDEFS", "VERTEXES"})
    EXPECT_EQ(after.at(n), before.at(n)) << n;

  fixture_clear_map();
  ASSERT_TRUE(fixture_load_wad_map(d.file("rooms.wad"), "E1M1"));
  EXPECT_MAP_CONSISTENT();
  fixture_clear_map();

  // The information box of room B at the bottom left: its inside, white
  // text and the type's description.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/sector_mode_shot.tga", read_file(d.file("shot.tga")));
  EXPECT_GT(shot.count(168, 3, 480 - 16 - 73, 3 + 312, 480 - 16), 312 * 70 / 2);
  EXPECT_GT(shot.count(255, 3, 480 - 16 - 73, 3 + 312, 480 - 16), 100);
  EXPECT_GT(shot.count(254, 3, 480 - 16 - 73, 3 + 312, 480 - 16), 20);
}

}  // namespace

TEST(SectorModeProgram, DeleteWithTheRightButton) {
  scratch_dir d;
  test_iwad iwad;
  iwad.build().write(d.file("doom.wad"));
  two_rooms_wad().write(d.file("rooms.wad"));
  const auto before = map_lumps(d.file("rooms.wad"), "E1M1");

  demo_script s;
  s.idle(3).key(KEY_F4).idle(3);
  s.move_to(327, 239).idle(12).click(DEMO_RIGHT).idle(12);  // room B goes
  s.move_to(600, 300).idle(12).click(DEMO_RIGHT).idle(3);   // nothing there: nothing
  s.move_to(327, 239).idle(20);
  s.key(KEY_ALT_S).idle(3);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad", "rooms"});
  ASSERT_EQ(r.status, 0) << r.err;

  const auto after = map_lumps(d.file("rooms.wad"), "E1M1");
  EXPECT_EQ(after.at("SECTORS"), sector_bytes(0, 128, 160, 0));
  // B's four sidedefs are gone; the wall between the rooms is an ordinary
  // wall of room A now, with a middle texture.
  const std::string& old = before.at("SIDEDEFS");
  std::string wall = old.substr(2 * 30, 30);
  wall.replace(20, 8, name8("STARTAN3"));  // the middle texture
  EXPECT_EQ(after.at("SIDEDEFS"),
            old.substr(0, 30) + old.substr(30, 30) + wall + old.substr(4 * 30, 30));
  struct {
    int v1, v2, flags, sd1, sd2;
  } lines[] = {{0, 5, 1, 0, -1},  {5, 4, 1, 1, -1},  {4, 1, 1, 2, -1}, {1, 0, 1, 3, -1},
               {4, 3, 1, -1, -1}, {3, 2, 1, -1, -1}, {2, 1, 1, -1, -1}};
  std::string linedefs;
  for (const auto& l : lines)
    linedefs +=
        le16(l.v1) + le16(l.v2) + le16(l.flags) + le16(0) + le16(0) + le16(l.sd1) + le16(l.sd2);
  EXPECT_EQ(after.at("LINEDEFS"), linedefs);
  for (const char* n : {"THINGS", "VERTEXES"}) EXPECT_EQ(after.at(n), before.at(n)) << n;

  fixture_clear_map();
  ASSERT_TRUE(fixture_load_wad_map(d.file("rooms.wad"), "E1M1"));
  EXPECT_MAP_CONSISTENT();
  fixture_clear_map();

  // Where room B was, the box shows the default sector in colour 48.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/sector_mode_deleted_shot.tga", read_file(d.file("shot.tga")));
  EXPECT_GT(shot.count(48, 3, 480 - 16 - 73, 3 + 312, 480 - 16), 100);
  EXPECT_EQ(shot.count(255, 3, 480 - 16 - 73, 3 + 312, 480 - 16), 0);
}

// ---- Freedoom's maps ------------------------------------------------------------------

namespace freedoom {

// The sector the map's own nodes put at (x, y): down the tree to a
// subsector, whose first seg's side gives it.
short sector_by_nodes(short x, short y) {
  if (map.num_nodes() == 0) return -1;
  uint16_t child = (uint16_t)(map.num_nodes() - 1);
  for (int depth = 0; depth < 1000; depth++) {
    const node_rec& n = map.nodes[child];
    int64_t cross = (int64_t)n.dx * (y - n.y) - (int64_t)n.dy * (x - n.x);
    uint16_t next = cross < 0 ? n.right_child : n.left_child;
    if (next & 0x8000) {
      uint16_t ss = next & 0x7FFF;
      if (ss >= map.num_ssectors()) return -1;
      const seg_rec& g = map.segs[(uint16_t)map.ssectors[ss].first];
      const linedef_rec& l = map.linedefs[(uint16_t)g.linedef];
      short sd = g.side == 0 ? l.sd1 : l.sd2;
      return sd < 0 ? (short)-1 : map.sidedefs[(uint16_t)sd].sector;
    }
    child = next;
  }
  return -1;
}

// Whether a line passes within 2 map units of (x, y).
bool near_a_line(short x, short y) {
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const vertex_rec& a = map.vertexes[(uint16_t)map.linedefs[i].vertex1];
    const vertex_rec& b = map.vertexes[(uint16_t)map.linedefs[i].vertex2];
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 == 0 ? 0 : ((x - a.x) * dx + (y - a.y) * dy) / len2;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double px = a.x + t * dx - x, py = a.y + t * dy - y;
    if (px * px + py * py < 4.0) return true;
  }
  return false;
}

}  // namespace freedoom

TEST(SectorsOnFreedoom, PointedSectorAgreesWithTheNodesAndRaisingCompletesWalls) {
  std::string wad = fixture_freedoom2();
  if (wad.empty()) GTEST_SKIP() << "no Freedoom";
  reset_editor_state();
  set_string(&iwad2, wad, "Doom 2 IWAD path");
  for (short number : {1, 12}) {
    SCOPED_TRACE(number);
    unmark_all();
    // Loaded by the editor itself, with the IWAD's wall textures.
    mission = (short)-number;
    load_textures();
    load_wad_map(1);
    ASSERT_GT(map.num_lines(), number == 12 ? 5000 : 100);  // MAP12 is the biggest
    ASSERT_GT(wall_textr_max, 1);
    ASSERT_MAP_CONSISTENT();
    // Every thing not lying on a line is in the sector the nodes say.
    int compared = 0;
    for (int32_t t = 0; t < map.num_things(); t++) {
      short x = map.things[t].x, y = map.things[t].y;
      if (freedoom::near_a_line(x, y)) continue;
      compared++;
      EXPECT_EQ(sector_at(x, y), freedoom::sector_by_nodes(x, y))
          << "thing " << t << " at " << x << "," << y;
    }
    EXPECT_GT(compared, (int)map.num_things() / 2);
    // Sectors raised one by one: afterwards each two-sided line around them
    // has a lower texture on the side of the lower floor and an upper one
    // on the side of the higher ceiling.
#ifdef BRACKWEN_SANITIZED
    const int step = 97;
#else
    const int step = 7;
#endif
    for (int32_t s = 0; s < map.num_sectors(); s += step) {
      zshift_sectors((short)s, 8);
      ASSERT_MAP_CONSISTENT();
      for (int32_t i = 0; i < map.num_lines(); i++) {
        const linedef_rec& l = map.linedefs[i];
        if (l.sd1 < 0 || l.sd2 < 0) continue;
        const sidedef_rec *r = &map.sidedefs[(uint16_t)l.sd1], *f = &map.sidedefs[(uint16_t)l.sd2];
        if (r->sector != (short)s && f->sector != (short)s) continue;
        const sector_rec &e = map.sectors[(uint16_t)r->sector],
                         &b = map.sectors[(uint16_t)f->sector];
        if (b.floorz > e.floorz) { EXPECT_FALSE(no_texture(r->lower)) << "line " << i; }
        if (e.floorz > b.floorz) { EXPECT_FALSE(no_texture(f->lower)) << "line " << i; }
        if (b.ceilingz < e.ceilingz) { EXPECT_FALSE(no_texture(r->upper)) << "line " << i; }
        if (e.ceilingz < b.ceilingz) { EXPECT_FALSE(no_texture(f->upper)) << "line " << i; }
      }
    }
  }
  unmark_all();
  reset_editor_state();
}
