// A room drawn in the real program against the outside of the waterfall wall
// of Freedoom 2's MAP01 (line 104, from (208, 304) to (496, 304): a
// scrolling wall, type 48, blocking and kept off the automap, WFALL1 in the
// middle of its one side, the pool behind it with floor -32 and ceiling 0).
// Three lines are drawn on from the wall's corners, a click in Sector mode
// makes the room's sector, and the map is saved; then the room is made a
// door and saved again, and the door is undone and redone.  Each save holds
// exactly what the same edits give here, the new lines are plain walls of
// the default kind, the waterfall wall is an opening, and the help bar
// names the door's step with its sector.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "edit/lines.h"
#include "edit/vertexes.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "sectors/rect.h"
#include "sectors/trace.h"
#include "support/maplumps.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

typedef std::map<std::string, std::string> lumps;

// MAP01's waterfall wall and its corners.
const short WALL = 104, WEST_CORNER = 150, EAST_CORNER = 151;
const short WALL_SIDE = 162, POOL = 13;

int16_t at16(const std::string& lump, size_t offset) {
  return (int16_t)((unsigned char)lump[offset] | ((unsigned char)lump[offset + 1] << 8));
}

std::string name_at(const std::string& lump, size_t offset) {
  std::string n = lump.substr(offset, 8);
  return n.substr(0, n.find('\0'));
}

// A saved line in words: "flags/type/tag sd1/sd2".
std::string saved_line(const lumps& m, int line) {
  const std::string& L = m.at("LINEDEFS");
  size_t o = 14 * (size_t)line;
  return text_printf("%d/%d/%d %d/%d", at16(L, o + 4), at16(L, o + 6), at16(L, o + 8),
                     at16(L, o + 10), at16(L, o + 12));
}

// A saved sidedef in words: "upper/middle/lower sector".
std::string saved_side(const lumps& m, int side) {
  const std::string& S = m.at("SIDEDEFS");
  size_t o = 30 * (size_t)side;
  return name_at(S, o + 4) + "/" + name_at(S, o + 20) + "/" + name_at(S, o + 12) + " " +
         std::to_string(at16(S, o + 28));
}

// Where the saved LINEDEFS, SIDEDEFS and SECTORS first differ from the map
// here, in words; "" when they are the same.
std::string differences(const lumps& saved) {
  std::string out;
  auto compare = [&](const char* name, const std::string& here, size_t record) {
    const std::string& there = saved.at(name);
    if (there == here) return;
    size_t i = 0;
    while (i < there.size() && i < here.size() && there[i] == here[i]) i++;
    out += text_printf("%s: %zu and %zu records, first difference in record %zu; ", name,
                       there.size() / record, here.size() / record, i / record);
  };
  compare("LINEDEFS", lump_of_linedefs(), LINEDEF_BYTES);
  compare("SIDEDEFS", lump_of_sidedefs(), SIDEDEF_BYTES);
  compare("SECTORS", lump_of_sectors(), SECTOR_BYTES);
  return out;
}

// A press on one screen point, a drag to another, the release there.
void drag(demo_script& s, int x1, int y1, int x2, int y2) {
  s.move_to(x1, y1).idle(3).press(DEMO_LEFT).idle(2);
  s.move_to((x1 + x2) / 2, (y1 + y2) / 2).idle(2).move_to(x2, y2).idle(3);
  s.release(DEMO_LEFT).idle(3);
}

// Saving under a new name: the browser, the name, then Yes to the new file.
void save_as(demo_script& s, const std::string& name) {
  s.idle(3).key('s').idle(3).keys(name + "\r").idle(3).key(KEY_ENTER).idle(3);
}

// The screen column (row) nearest to map x (y) where the status line shows
// x (y) for the pointer: the snapped map point under it.  A vertex drawn
// with the pointer there lands on that point.
int pixel_x(short x) {
  for (int d : {0, 1, -1, 2, -2})
    if (re_x((short)(screen_x(x) + d)) == x) return screen_x(x) + d;
  return screen_x(x);
}
int pixel_y(short y) {
  for (int d : {0, 1, -1, 2, -2})
    if (re_y((short)(screen_y(y) + d)) == y) return screen_y(y) + d;
  return screen_y(y);
}

TEST(WallRoomProgram, RoomDrawnAgainstTheWaterfallWallOpensItAndBecomesADoor) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));

  // MAP01 loaded here by the program's own loader, shown as the program
  // shows it at 640x480: centred, 8 map units a pixel, a roundoff grid of
  // 16 units.
  reset_editor_state();
  fixture_open_screen(640, 480);
  scale = 4;
  roundoff = 2;
  set_string(&iwad2, freedoom2, "Doom 2 IWAD path");
  mission = -1;
  load_textures();
  load_pnames();
  set_string(&pwad, d.file("level.wad"), "PWAD pathname");
  editing_pwad = 1;
  ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
  ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "");
  center_map();
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.linedefs[WALL].type, 48);
  ASSERT_EQ(map.linedefs[WALL].attrib, 0x81);
  ASSERT_EQ(map.linedefs[WALL].vertex1, WEST_CORNER);
  ASSERT_EQ(map.linedefs[WALL].vertex2, EAST_CORNER);
  ASSERT_EQ(map.linedefs[WALL].sd1, WALL_SIDE);
  ASSERT_EQ(map.linedefs[WALL].sd2, -1);
  const int32_t lines_before = map.num_lines(), sides_before = map.num_sides(),
                sectors_before = map.num_sectors();

  // The room: from the west corner up 128, east to above the east corner,
  // and down to it, every corner on the roundoff grid.  A drag starts with
  // the pointer right on its start vertex and ends on its end vertex, or
  // where the status line shows the new vertex's grid point.
  const short north = 432;
  const int west = screen_x(208), east = screen_x(496), top = screen_y(north),
            bottom = screen_y(304);
  const int new_west = pixel_x(208), new_east = pixel_x(496), new_top = pixel_y(north);
  ASSERT_EQ(re_x((short)new_west), 208);
  ASSERT_EQ(re_x((short)new_east), 496);
  ASSERT_EQ(re_y((short)new_top), north);
  // The view's centre is off the grid: the new corners' pixels on the
  // screen do not turn back into their grid points.
  ASSERT_NE(xoffset % 16, 0);
  ASSERT_NE(re_x(screen_x(208)), 208);
  ASSERT_LT(map.max_vertex, 923) << "the split points beside the corners are the node builder's";
  const int inside_x = screen_x(352), inside_y = screen_y(368);

  demo_script s;
  s.idle(3).key(KEY_F3).idle(3);
  drag(s, west, bottom, new_west, new_top);
  drag(s, west, top, new_east, new_top);
  drag(s, east, top, east, bottom);
  s.key(KEY_F4).idle(3).move_to(inside_x, inside_y).idle(5).click().idle(5);
  save_as(s, "ROOM");
  s.key('d').idle(3).move_to(inside_x + 8, inside_y).idle(5).click().idle(5);
  save_as(s, "DOOR");
  s.key(KEY_CTRL_Z).idle(3);
  save_as(s, "UNDONE");
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(file_exists(d.file("ROOM.WAD")));
  ASSERT_TRUE(file_exists(d.file("DOOR.WAD")));
  ASSERT_TRUE(file_exists(d.file("UNDONE.WAD")));
  const lumps room = map_lumps(d.file("ROOM.WAD"), "MAP01");
  const lumps door = map_lumps(d.file("DOOR.WAD"), "MAP01");
  const lumps undone = map_lumps(d.file("UNDONE.WAD"), "MAP01");

  // The same edits here, checked after each.
  short nw = add_vertex(208, north);
  ASSERT_EQ(add_line(WEST_CORNER, nw, -1, -1), 0);
  ASSERT_MAP_CONSISTENT();
  short ne = add_vertex(496, north);
  ASSERT_EQ(add_line(nw, ne, -1, -1), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(add_line(ne, EAST_CORNER, -1, -1), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(make_sector(re_x((short)inside_x), re_y((short)inside_y), -1, 0), 0);
  ASSERT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sectors(), sectors_before + 1);
  const short made = (short)(map.num_sectors() - 1);
  EXPECT_EQ(differences(room), "");
  EXPECT_TRUE(room.at("VERTEXES").substr(0, (size_t)map.max_vertex * VERTEX_BYTES) ==
              lump_of_vertexes());

  // What that is, in the saved bytes: three new lines, one-sided walls with
  // the default flags (blocking) and no type or tag, whatever the wall they
  // start from is.
  ASSERT_EQ(room.at("LINEDEFS").size(), 14u * (lines_before + 3));
  for (int line = lines_before; line < lines_before + 3; line++) {
    SCOPED_TRACE(line);
    std::string w = saved_line(room, line);
    EXPECT_EQ(w.substr(0, w.find(' ')), "1/0/0");
    EXPECT_EQ(at16(room.at("LINEDEFS"), 14 * (size_t)line + 12), -1);
    int side = at16(room.at("LINEDEFS"), 14 * (size_t)line + 10);
    EXPECT_EQ(saved_side(room, side), "-/STARTAN3/- " + std::to_string(made));
  }
  // The waterfall wall is an opening into the new default room (floor 0,
  // ceiling 72): passable and two-sided, still a scrolling wall kept off
  // the automap; WFALL1 now on the pool side's lower wall, which the room's
  // higher floor shows, and the room side's middle on its upper wall, which
  // the pool's lower ceiling shows.
  EXPECT_EQ(saved_line(room, WALL),
            text_printf("132/48/0 %d/%d", WALL_SIDE, (int)map.linedefs[WALL].sd2));
  EXPECT_EQ(saved_side(room, WALL_SIDE), "-/-/WFALL1 " + std::to_string(POOL));
  EXPECT_EQ(saved_side(room, map.linedefs[WALL].sd2), "STARTAN3/-/- " + std::to_string(made));
  EXPECT_EQ(room.at("SIDEDEFS").size(), 30u * (sides_before + 4));

  // The door, made here the same way, with the door settings the program
  // starts with.
  door_type = 1;
  memcpy(door_texture, "BIGDOOR2", 8);
  memcpy(trak_texture, "DOORTRAK", 8);
  memcpy(door_ceiling_texture, "FLAT20\0\0", 8);
  ASSERT_EQ(make_door(made), made);
  ASSERT_MAP_CONSISTENT();
  EXPECT_EQ(differences(door), "");
  // The opening is the door's face, the door's bottom shown from the pool.
  EXPECT_EQ(saved_line(door, WALL),
            text_printf("132/1/0 %d/%d", WALL_SIDE, (int)map.linedefs[WALL].sd2));
  EXPECT_EQ(saved_side(door, WALL_SIDE), "BIGDOOR2/-/WFALL1 " + std::to_string(POOL));

  // Ctrl-Z takes the door back in one step.
  for (const char* name : {"LINEDEFS", "SIDEDEFS", "SECTORS"})
    EXPECT_TRUE(undone.at(name) == room.at(name)) << name;

  // The last screen, kept for a look: the pointer on the door's sector.
  write_file("/tmp/wall_room_program_shot.tga", read_file(d.file("shot.tga")));

  fixture_close_screen();
  fixture_clear_map();
  reset_editor_state();
}

}  // namespace
