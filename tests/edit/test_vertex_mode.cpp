// Vertex mode in the real program on a copy of Freedoom's MAP01: a vertex
// dragged onto another merges with it, a vertex deleted joins its lines, a
// marked group dragged by a known offset moves by it; the saved lumps hold
// exactly what the same edits give here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/windows.h"
#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/vertexes.h"
#include "mapdata/memory.h"
#include "platform/raster.h"
#include "support/maplumps.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

// The map loaded here as the program shows it at 640x480 (the view centred,
// zoom step 4: 8 map units a pixel; roundoff 8 units).
struct program_view {
  program_view(const std::string& wad) {
    fixture_open_screen(640, 480);
    scale = 4;
    roundoff = 2;
    loaded = fixture_load_wad_map(wad, "MAP01");
  }
  ~program_view() {
    unmark_all();
    fixture_clear_map();
    fixture_close_screen();
  }
  bool loaded;
};

short vertex_at(short x, short y) {
  for (int32_t i = 0; i < map.max_vertex; i++)
    if (map.vertexes[i].x == x && map.vertexes[i].y == y) return (short)i;
  return -1;
}

// Where a drop with the pointer at (mx, my) puts a vertex: the snapped map
// point under the pointer, the point the status line shows.
vertex_rec drop_point(short mx, short my) { return {re_x(mx), re_y(my)}; }

// A pointer position within 4 pixels of vertex v's dot (so that v is the
// one picked) from which a drop lands exactly on v; false when there is none.
bool pointer_onto(short v, short* mx, short* my) {
  short sx = screen_x(map.vertexes[v].x), sy = screen_y(map.vertexes[v].y);
  for (short dx = -2; dx <= 2; dx++)
    for (short dy = -2; dy <= 2; dy++) {
      vertex_rec p = drop_point((short)(sx + dx), (short)(sy + dy));
      if (p.x == map.vertexes[v].x && p.y == map.vertexes[v].y) {
        *mx = (short)(sx + dx);
        *my = (short)(sy + dy);
        return true;
      }
    }
  return false;
}

// A map vertex that the pointer can pick on its own: in the quiet middle of
// the map area, no other vertex's dot within 12 pixels nor any of `avoid`
// within 24, alone at its place and the end of some line; with `exact` one
// that a drop can land on.  `skip` of them are passed over.
short pickable_vertex(const std::vector<short>& avoid, bool exact = false) {
  for (int32_t v = 0; v < map.max_vertex; v++) {
    short sx = screen_x(map.vertexes[v].x), sy = screen_y(map.vertexes[v].y);
    if (sx < 80 || sx > 560 || sy < 90 || sy > 420) continue;
    short mx, my;
    if (exact && !pointer_onto((short)v, &mx, &my)) continue;
    bool alone = true;
    for (int32_t w = 0; w < map.max_vertex && alone; w++) {
      if (w == v) continue;
      int d =
          std::abs(screen_x(map.vertexes[w].x) - sx) + std::abs(screen_y(map.vertexes[w].y) - sy);
      if (d < 12) alone = false;
    }
    for (short a : avoid) {
      int d =
          std::abs(screen_x(map.vertexes[a].x) - sx) + std::abs(screen_y(map.vertexes[a].y) - sy);
      if (d < 24) alone = false;
    }
    if (alone && vertex_line_count((short)v) > 0) return (short)v;
  }
  return -1;
}

// The sidedefs as saved: each one's record from the original lump (its
// number there kept in the first two bytes of its upper name, which the view
// does not otherwise use), with the sector it faces now.
std::string lump_of_sidedefs(const std::string& original) {
  std::string out;
  for (int32_t i = 0; i < map.num_sides(); i++) {
    uint16_t was;
    memcpy(&was, map.sidedefs[i].upper, 2);
    std::string rec = original.substr((size_t)was * 30, 30);
    put_le16(reinterpret_cast<uint8_t*>(&rec[28]), map.sidedefs[i].sector);
    out += rec;
  }
  return out;
}

TEST(VertexModeProgram, DragDeleteAndGroupDragOnMap01) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
  std::map<std::string, std::string> before = map_lumps(d.file("level.wad"), "MAP01");

  program_view view(d.file("level.wad"));
  ASSERT_TRUE(view.loaded);
  for (int32_t i = 0; i < map.num_sides(); i++) memcpy(map.sidedefs[i].upper, &i, 2);
  short b = pickable_vertex({}, true);
  ASSERT_GE(b, 0) << "no vertex a drop can land on";
  short a = pickable_vertex({b}), c = pickable_vertex({a, b});
  ASSERT_GE(a, 0);
  ASSERT_GE(c, 0);
  short h = pickable_vertex({a, b, c});
  ASSERT_GE(h, 0);
  short g1 = pickable_vertex({a, b, c, h});
  ASSERT_GE(g1, 0);
  short g2 = pickable_vertex({a, b, c, h, g1});
  ASSERT_GE(g2, 0);
  auto at = [](short v) {
    return std::make_pair(screen_x(map.vertexes[v].x), screen_y(map.vertexes[v].y));
  };
  short bx, by;
  ASSERT_TRUE(pointer_onto(b, &bx, &by));
  auto [ax, ay] = at(a);
  auto [cx, cy] = at(c);
  auto [hx, hy] = at(h);
  auto [g1x, g1y] = at(g1);
  auto [g2x, g2y] = at(g2);
  vertex_rec ap = map.vertexes[a], bp = map.vertexes[b], cp = map.vertexes[c], hp = map.vertexes[h],
             g1p = map.vertexes[g1], g2p = map.vertexes[g2];
  // An empty place: no vertex's dot within 16 pixels.
  short ex = -1, ey = -1;
  for (short y = 100; y < 400 && ex < 0; y += 7)
    for (short x = 100; x < 540 && ex < 0; x += 7) {
      bool empty = true;
      for (int32_t w = 0; w < map.max_vertex && empty; w++)
        empty =
            std::abs(screen_x(map.vertexes[w].x) - x) + std::abs(screen_y(map.vertexes[w].y) - y) >=
            16;
      if (empty) {
        ex = x;
        ey = y;
      }
    }
  ASSERT_GE(ex, 0);
  vertex_rec made = drop_point(ex, ey), placed = drop_point((short)(ex + 3), (short)(ey + 2));
  // The group is dragged from (320, 250) 5 pixels right and 3 down.
  vertex_rec from = drop_point(320, 250), to = drop_point(325, 253);
  short dx = (short)(to.x - from.x), dy = (short)(to.y - from.y);
  ASSERT_NE(dx, 0);
  ASSERT_NE(dy, 0);

  demo_script s;
  s.idle(5).key(KEY_F2).idle(3);
  // A dragged onto B.
  s.move_to(ax, ay).idle(3).press(DEMO_LEFT).idle(3).move_to(bx, by).idle(3).release(DEMO_LEFT);
  s.idle(3);
  // C deleted.
  s.move_to(cx, cy).idle(3).click(DEMO_RIGHT).idle(3);
  // A new vertex made on empty map and dragged a little.
  s.move_to(ex, ey).idle(3).press(DEMO_LEFT).idle(3).move(3, 2).idle(3).release(DEMO_LEFT).idle(3);
  // H dragged, and deleted by the Delete button while the Add button is held.
  s.move_to(hx, hy).idle(3).press(DEMO_LEFT).idle(2).move(4, 4).idle(2).press(DEMO_RIGHT).idle(2);
  s.release(DEMO_LEFT | DEMO_RIGHT).idle(3);
  // G1 and G2 marked, then dragged.
  s.move_to(g1x, g1y).idle(3).key('m').idle(3).move_to(g2x, g2y).idle(3).key('m').idle(3);
  s.move_to(320, 250).idle(3).press(DEMO_LEFT).idle(2).move(5, 3).idle(3).release(DEMO_LEFT);
  s.idle(3).key(KEY_ALT_S).idle(3);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;

  // The same edits here.
  ASSERT_EQ(place_vertex(vertex_at(ap.x, ap.y), bp.x, bp.y), a - (b < a ? 1 : 0));
  ASSERT_EQ(del_vertex(vertex_at(cp.x, cp.y)), 0);
  short new_vertex = add_vertex(made.x, made.y);
  ASSERT_EQ(new_vertex, (short)(map.max_vertex - 1)) << "the empty place holds a vertex";
  place_vertex(new_vertex, placed.x, placed.y);
  ASSERT_EQ(del_vertex(vertex_at(hp.x, hp.y)), 0);
  for (vertex_rec p : {g1p, g2p}) {
    short v = vertex_at(p.x, p.y);
    ASSERT_GE(v, 0);
    map.vertexes[v].x = (short)(map.vertexes[v].x + dx);
    map.vertexes[v].y = (short)(map.vertexes[v].y + dy);
  }
  std::map<std::string, std::string> after = map_lumps(d.file("level.wad"), "MAP01");
  // The map's own vertexes; the node builder's follow them.
  const std::string own = lump_of_vertexes();
  EXPECT_TRUE(after["VERTEXES"].substr(0, own.size()) == own);
  EXPECT_TRUE(after["LINEDEFS"] == lump_of_linedefs());
  EXPECT_TRUE(after["SIDEDEFS"] == lump_of_sidedefs(before["SIDEDEFS"]));
  EXPECT_TRUE(after["THINGS"] == before["THINGS"]);
  // The edits did something, and the save made node data for the map as
  // it is now.
  EXPECT_EQ(own.size(), (size_t)(map.max_vertex) * 4);
  EXPECT_LT(map.num_lines() * 14u, before["LINEDEFS"].size());
  EXPECT_FALSE(after["SEGS"].empty());
  EXPECT_NE(after["SEGS"], before["SEGS"]);
}

// A vertex added with the pointer lands on the point the status line shows
// for it, at zoom steps where the cross-hair's pixel, turned back into the
// map, would snap to the neighbouring grid point: the view's centre is off
// the grid.
TEST(VertexModeProgram, AddedVertexLandsOnThePointTheStatusLineShows) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
  std::map<std::string, std::string> before = map_lumps(d.file("level.wad"), "MAP01");
  program_view view(d.file("level.wad"));
  ASSERT_TRUE(view.loaded);
  ASSERT_TRUE(xoffset % 16 != 0 || yoffset % 16 != 0) << "the view's centre is on the grid";

  // At each zoom step ('-' zooms out about the view's centre), an empty
  // place whose snapped point the cross-hair's pixel does not give back.
  demo_script s;
  s.idle(5).key(KEY_F2).idle(3);
  std::vector<vertex_rec> shown;
  short px = -1, py = -1;
  for (short step : {4, 5, 6}) {
    SCOPED_TRACE(step);
    scale = step;
    if (step > 4) s.key('-').idle(3);
    px = py = -1;
    for (short y = 120; y < 400 && px < 0; y += 3)
      for (short x = 120; x < 520 && px < 0; x += 5) {
        short mx = re_x(x), my = re_y(y);
        if (re_x(screen_x(mx)) == mx && re_y(screen_y(my)) == my) continue;
        bool empty = true;
        for (int32_t w = 0; w < map.max_vertex && empty; w++)
          empty = std::abs(screen_x(map.vertexes[w].x) - x) +
                      std::abs(screen_y(map.vertexes[w].y) - y) >=
                  16;
        for (vertex_rec p : shown) empty = empty && (p.x != mx || p.y != my);
        if (empty) {
          px = x;
          py = y;
        }
      }
    ASSERT_GE(px, 0) << "no place to add a vertex";
    shown.push_back({re_x(px), re_y(py)});
    s.move_to(px, py).idle(3).press(DEMO_LEFT).idle(3).release(DEMO_LEFT).idle(3);
  }
  s.key(KEY_ALT_S).idle(3);
  // The pointer nudged off and back: the status line shows its point again.
  s.move(1, 0).idle(2).move(-1, 0).idle(3);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;

  for (vertex_rec p : shown) {
    short v = add_vertex(p.x, p.y);
    ASSERT_EQ(v, (short)(map.max_vertex - 1));
    ASSERT_MAP_CONSISTENT();
  }
  std::map<std::string, std::string> after = map_lumps(d.file("level.wad"), "MAP01");
  // The map's own vertexes, the three added last; the nodes the save built
  // for the new vertexes bring theirs after them.
  const std::string own = lump_of_vertexes();
  EXPECT_TRUE(after["VERTEXES"].substr(0, own.size()) == own);
  std::string added;
  for (vertex_rec p : shown) added += le16(p.x) + le16(p.y);
  EXPECT_TRUE(own.substr(own.size() - 12) == added);
  EXPECT_TRUE(after["LINEDEFS"] == before["LINEDEFS"]);
  EXPECT_TRUE(after["THINGS"] == before["THINGS"]);

  // The last screen, kept for a look: the status line shows the point of
  // the last vertex added, the pointer still on it.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/vertex_added_shot.tga", read_file(d.file("shot.tga")));
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(0, 460, 639, 479);
  gr_setfillstyle(SOLID_FILL, 252);
  text(4, -1,
       text_printf("(%d,%d)          ", shown.back().x, shown.back().y).substr(0, 15).c_str());
  gr_setfillstyle(SOLID_FILL, 0);
  for (int y = 470; y < 480; y++)
    for (int x = 3; x < 120; x++) ASSERT_EQ(shot.at(x, y), gr_pixels[y * 640 + x]) << x << "," << y;
}

// The panel of a vertex under the pointer, and the vertex's highlight.
TEST(VertexModeProgram, PanelOfTheVertexUnderThePointer) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
  program_view view(d.file("level.wad"));
  ASSERT_TRUE(view.loaded);
  short v = pickable_vertex({});
  ASSERT_GE(v, 0);
  demo_script s;
  s.idle(5)
      .key(KEY_F2)
      .idle(3)
      .move_to(screen_x(map.vertexes[v].x), screen_y(map.vertexes[v].y))
      .idle(20);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  // The panel at the bottom left: 30 columns by 4 rows on colour 168.
  EXPECT_GT(shot.count(168, 3, 480 - 16 - 43, 3 + 240, 480 - 16), 30 * 8 * 40 / 2);
  // White text on it (the vertex's number and place).
  EXPECT_GT(shot.count(255, 3, 480 - 16 - 43, 3 + 240, 480 - 16), 50);
}

}  // namespace
