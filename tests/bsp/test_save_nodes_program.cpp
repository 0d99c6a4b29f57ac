// Saving in the real program, driven by composed demos: whatever the edits,
// the node lumps a save writes are the node builder's for the map as saved
// (byte for byte against the builder run here on the saved map), or the
// ones the map was loaded with when its lines and vertexes did not change;
// the REJECT is the size the sector count needs.  With nodesonsave = no,
// node lumps that no longer fit are written empty.  A room drawn from
// nothing and Freedoom 2's MAP01 with rooms added, saved with Alt-S and
// F12, then play in Chocolate Doom.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/main.h"
#include "bsp/blockmap.h"
#include "bsp/bsp_support.h"
#include "bsp/nodes.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

const std::string freedoom2 = "/usr/share/games/doom/freedoom2.wad";

int16_t at16(const std::string& lump, size_t offset) {
  return (int16_t)((uint8_t)lump[offset] | ((uint8_t)lump[offset + 1] << 8));
}

struct point {
  int x, y;
};

// The lines' own vertexes of a saved map (the node builder's follow them).
std::vector<point> own_vertexes(const std::map<std::string, std::string>& lumps) {
  const std::string &l = lumps.at("LINEDEFS"), &v = lumps.at("VERTEXES");
  size_t count = 0;
  for (size_t i = 0; i + 14 <= l.size(); i += 14)
    count =
        std::max({count, (size_t)(uint16_t)at16(l, i) + 1, (size_t)(uint16_t)at16(l, i + 2) + 1});
  std::vector<point> out;
  for (size_t i = 0; i < count && 4 * i + 4 <= v.size(); i++)
    out.push_back({at16(v, 4 * i), at16(v, 4 * i + 2)});
  return out;
}

// The start-up view of a 640x480 screen: centred on the map's vertexes (on
// (0, 0) without any), 16 map units to two pixels, the pointer's map point
// snapped to 16 units.
struct view {
  int xoff = 0, yoff = 0;
  int minx = 0, maxx = 0, miny = 0, maxy = 0;
  explicit view(const std::vector<point>& vertexes) {
    if (vertexes.empty()) return;
    minx = miny = 32767;
    maxx = maxy = -32768;
    for (const point& p : vertexes) {
      minx = std::min(minx, p.x);
      maxx = std::max(maxx, p.x);
      miny = std::min(miny, p.y);
      maxy = std::max(maxy, p.y);
    }
    xoff = (minx + maxx) / 2;
    yoff = (miny + maxy) / 2;
  }
  int sx(int x) const { return 319 + 2 * ((x - xoff) / 16); }
  int sy(int y) const { return 239 + 2 * ((yoff - y) / 16); }
};

// A drag with the left button from one screen point to another.
void drag(demo_script& s, int x1, int y1, int x2, int y2) {
  s.move_to(x1, y1).idle(3).press(DEMO_LEFT).idle(2);
  s.move_to((x1 + x2) / 2, (y1 + y2) / 2).idle(2).move_to(x2, y2).idle(3);
  s.release(DEMO_LEFT).idle(5);
}

// A room drawn with the rectangle tool (F5) between two screen corners.
void room(demo_script& s, int x1, int y1, int x2, int y2) {
  s.key(KEY_F5).idle(3);
  drag(s, x1, y1, x2, y2);
}

// A room of 80 pixels (640 map units) square on the left of the map,
// clear of the scroll strips and the information box.
void room_beside(demo_script& s, const view& v) {
  int x = v.sx(v.minx) - 100;
  ASSERT_GE(x, 30);
  room(s, x, 150, x + 80, 230);
}

// A PWAD whose MAP01 holds one player 1 start at (0, 0) and nothing else.
void start_only_pwad(const std::string& path) {
  wad_file w;
  w.add("MAP01");
  w.add("THINGS", le16(0) + le16(0) + le16(90) + le16(1) + le16(7));
  for (const char* name : {"LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                           "SECTORS", "REJECT", "BLOCKMAP"})
    w.add(name);
  w.write(path);
}

// Loads MAP01 of a saved PWAD here, as the program's own loader reads it.
void load_saved(const std::string& file) {
  reset_editor_state();
  set_string(&iwad2, freedoom2, "Doom 2 IWAD path");
  mission = -1;
  load_textures();
  load_pnames();
  set_string(&pwad, file, "PWAD pathname");
  editing_pwad = 1;
  ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
  ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "");
}

std::string blockmap_bytes() {
  std::string b((size_t)map.num_blockmap_bytes(), '\0');
  for (uint32_t i = 0; i < map.num_blockmap_bytes() / 2; i++) {
    b[2 * i] = (char)(map.blockmap[i] & 0xFF);
    b[2 * i + 1] = (char)((map.blockmap[i] >> 8) & 0xFF);
  }
  return b;
}

// The saved MAP01 of `file` is consistent; its node lumps are a valid BSP
// and blockmap of it, and byte for byte what the node builder makes of its
// lines and vertexes here; its REJECT has the size its sector count needs
// (zeros, unless it is the one the map had, `kept_reject`).
void expect_saved_nodes_fit(const std::string& file, const std::string& kept_reject = "") {
  std::map<std::string, std::string> lumps = map_lumps(file, "MAP01");
  load_saved(file);
  ASSERT_MAP_CONSISTENT();
  const size_t need = ((size_t)map.num_sectors() * map.num_sectors() + 7) / 8;
  if (kept_reject.empty())
    EXPECT_TRUE(lumps["REJECT"] == std::string(need, '\0')) << lumps["REJECT"].size() << " bytes";
  else
    EXPECT_TRUE(lumps["REJECT"] == kept_reject);
  EXPECT_EQ(lumps["REJECT"].size(), need);
  EXPECT_EQ(check_nodes(), "");
  EXPECT_EQ(check_blockmap(), "");
  const node_output saved = node_tables();
  const std::string saved_blockmap = blockmap_bytes();
  char report[NODE_REPORT_MAX];
  const char* failure = nullptr;
  ASSERT_EQ(build_nodes(report, &failure), 1) << failure;
  ASSERT_EQ(build_blockmap(0, &failure), 1) << failure;
  EXPECT_TRUE(node_tables() == saved) << "the saved node lumps are not the builder's";
  EXPECT_TRUE(blockmap_bytes() == saved_blockmap) << "the saved blockmap is not the builder's";
  reset_editor_state();
}

// Chocolate Doom plays MAP01 of each PWAD (SDL's dummy video driver, no
// sound), all at once: each must still be running three seconds on, having
// found the IWAD, the PWAD and a map it can set up.
void expect_plays(const std::vector<std::string>& pwads, const std::string& dir) {
  std::string chocolate = host_find_program("chocolate-doom");
  if (chocolate.empty()) {
    GTEST_SKIP() << "chocolate-doom is not installed (scripts/install-deps.sh)";
    return;
  }
  for (const char* v : {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"})
    putenv(const_cast<char*>(v));
  std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
  setenv("HOME", dir.c_str(), 1);  // the engine's own settings and saves
  std::vector<int> engines;
  for (size_t i = 0; i < pwads.size(); i++) {
    std::string reason;
    int pid = host_start_program({chocolate, "-iwad", freedoom2, "-file", pwads[i], "-warp", "1",
                                  "-nosound", "-nomusic", "-nograbmouse"},
                                 dir + "/engine" + std::to_string(i) + ".log", &reason);
    EXPECT_GT(pid, 0) << reason;
    engines.push_back(pid);
  }
  setenv("HOME", home.c_str(), 1);
  for (const char* v : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) unsetenv(v);
  host_delay(300);
  for (size_t i = 0; i < engines.size(); i++) {
    if (engines[i] <= 0) continue;
    int status = 0;
    EXPECT_FALSE(host_program_ended(engines[i], 0, &status))
        << pwads[i] << ": the engine ended with status " << status << "\n"
        << read_file(dir + "/engine" + std::to_string(i) + ".log");
    host_end_program(engines[i], 1000);
  }
}

// A room drawn from nothing around the player start, saved with Alt-S:
// one convex room is one subsector without nodes; MAP01 with a room added
// beside it, saved with Alt-S, then a room inside that one and F12.  Each save's
// nodes fit the map saved and its REJECT the sectors; all three play.
TEST(SaveNodesProgram, RoomsDrawnAndSavedPlayInChocolateDoom) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;

  // 1. From nothing: a room of 512 x 512 around the start at (0, 0).
  start_only_pwad(d.file("first.wad"));
  demo_script first;
  first.idle(5);
  view empty({});
  room(first, empty.sx(-256), empty.sy(256), empty.sx(256), empty.sy(-256));
  first.key(KEY_ALT_S).idle(5);
  run_result r = run_demo(first, d.dir, {"first"});
  ASSERT_EQ(r.status, 0) << r.err;

  std::map<std::string, std::string> lumps = map_lumps(d.file("first.wad"), "MAP01");
  const std::string& L = lumps["LINEDEFS"];
  ASSERT_EQ(L.size(), 4u * 14);
  EXPECT_EQ(lumps["SECTORS"].size(), 26u);
  EXPECT_EQ(lumps["NODES"], "");
  EXPECT_EQ(lumps["SSECTORS"], le16(4) + le16(0));
  EXPECT_EQ(lumps["REJECT"], std::string(1, '\0'));
  // The four walls' segs, in line order, computed from the saved lines.
  std::vector<point> v = own_vertexes(lumps);
  ASSERT_EQ(v.size(), 4u);
  std::string segs;
  for (int i = 0; i < 4; i++) {
    int16_t v1 = at16(L, 14 * i), v2 = at16(L, 14 * i + 2);
    EXPECT_NE(at16(L, 14 * i + 10), -1);
    EXPECT_EQ(at16(L, 14 * i + 12), -1);
    double turn = std::atan2(v[v2].y - v[v1].y, v[v2].x - v[v1].x) / (2 * M_PI);
    int16_t angle = (int16_t)(uint16_t)std::lround((turn < 0 ? turn + 1 : turn) * 65536);
    segs += le16(v1) + le16(v2) + le16(angle) + le16((int16_t)i) + le16(0) + le16(0);
  }
  EXPECT_TRUE(lumps["SEGS"] == segs);
  expect_saved_nodes_fit(d.file("first.wad"));

  // 2. MAP01 with a room beside it, saved with Alt-S.
  map_pwad(freedoom2, "MAP01").write(d.file("second.wad"));
  std::map<std::string, std::string> original = map_lumps(d.file("second.wad"), "MAP01");
  demo_script second;
  second.idle(5);
  room_beside(second, view(own_vertexes(original)));
  second.key(KEY_ALT_S).idle(5);
  r = run_demo(second, d.dir, {"second"});
  ASSERT_EQ(r.status, 0) << r.err;
  lumps = map_lumps(d.file("second.wad"), "MAP01");
  EXPECT_EQ(lumps["SECTORS"].size(), original["SECTORS"].size() + 26);
  EXPECT_NE(lumps["SEGS"], original["SEGS"]);
  expect_saved_nodes_fit(d.file("second.wad"));

  // 3. That map with a room drawn inside the new one (its walls two-sided
  // between the two sectors), and F12.
  write_file(d.file("third.wad"), read_file(d.file("second.wad")));
  demo_script third;
  third.idle(5);
  view wider(own_vertexes(lumps));
  room(third, wider.sx(wider.minx) + 24, 170, wider.sx(wider.minx) + 56, 210);
  third.key(KEY_F12).idle(5);
  r = run_demo(third, d.dir, {"third"});
  ASSERT_EQ(r.status, 99) << r.err;
  EXPECT_EQ(map_lumps(d.file("third.wad"), "MAP01")["SECTORS"].size(),
            original["SECTORS"].size() + 2 * 26);
  expect_saved_nodes_fit(d.file("third.wad"));

  expect_plays({d.file("first.wad"), d.file("second.wad"), d.file("third.wad")}, d.dir);
}

// A vertex of MAP01 that can be dragged 16 units: one with no other vertex
// near it or near where it goes on the screen, in the open map area.
struct drag_case {
  int index;
  point screen;
};
drag_case vertex_to_drag(const view& v, const std::vector<point>& vertexes) {
  for (size_t i = 0; i < vertexes.size(); i++) {
    int x = v.sx(vertexes[i].x), y = v.sy(vertexes[i].y);
    if (x < 180 || x > 460 || y < 120 || y > 360) continue;
    bool alone = true;
    for (size_t k = 0; k < vertexes.size() && alone; k++) {
      int kx = v.sx(vertexes[k].x), ky = v.sy(vertexes[k].y);
      alone = k == i || std::abs(kx - x) + std::abs(ky - y) > 12;
    }
    if (alone) return {(int)i, {x, y}};
  }
  return {-1, {0, 0}};
}

// A vertex of MAP01 moved, then Alt-S: nodes built for its new place.  The
// build cancelled with Escape, or nodesonsave = no: the map saved with its
// node lumps empty.  After an edit of the sectors only, the loaded node
// lumps byte for byte.
TEST(SaveNodesProgram, MovedVertexGetsNewNodesOrNoneWithoutNodesOnSave) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  struct save_case {
    const char* name;
    bool nodes_on_save;
    bool move_vertex;  // else a floor raised
    bool cancel;       // Escape while the save builds the nodes
  };
  const save_case cases[] = {
      {"vertex moved", true, true, false},
      {"vertex moved, the build cancelled", true, true, true},
      {"vertex moved, nodesonsave = no", false, true, false},
      {"floor raised, nodesonsave = no", false, false, false},
  };
  for (const save_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir d;
    map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
    std::map<std::string, std::string> before = map_lumps(d.file("level.wad"), "MAP01");
    if (!c.nodes_on_save) write_file(d.file("brackwen.ini"), "nodesonsave = no\n");
    std::vector<point> own = own_vertexes(before);
    view v(own);
    drag_case moved = vertex_to_drag(v, own);
    ASSERT_GE(moved.index, 0);

    demo_script s;
    s.idle(5);
    if (c.move_vertex) {
      s.key(KEY_F2).idle(3);
      drag(s, moved.screen.x, moved.screen.y, moved.screen.x + 2, moved.screen.y - 2);
    } else {
      // The sector of the player's start, raised by 8 three times.
      const std::string& t = before["THINGS"];
      point start{0, 0};
      for (size_t i = 0; i + 10 <= t.size(); i += 10)
        if (at16(t, i + 6) == 1) start = {at16(t, i), at16(t, i + 2)};
      s.key(KEY_F4).idle(3).move_to(v.sx(start.x), v.sy(start.y)).idle(5);
      for (int i = 0; i < 3; i++) s.key(KEY_ALT_EQUALS).idle(3);
    }
    s.key(KEY_ALT_S);
    if (c.cancel) s.key(KEY_ESCAPE);
    s.idle(5);
    run_result r = run_demo(s, d.dir, {"level"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> after = map_lumps(d.file("level.wad"), "MAP01");

    const char* node_lumps[] = {"SEGS", "SSECTORS", "NODES", "BLOCKMAP"};
    if (!c.move_vertex) {
      EXPECT_NE(after["SECTORS"], before["SECTORS"]);
      for (const char* n : {"SEGS", "SSECTORS", "NODES", "BLOCKMAP", "VERTEXES", "REJECT"})
        EXPECT_TRUE(after[n] == before[n]) << n << " is not the one loaded";
      load_saved(d.file("level.wad"));
      ASSERT_MAP_CONSISTENT();
      reset_editor_state();
      continue;
    }
    // The one vertex moved, up and to the right.
    std::vector<point> now = own_vertexes(after);
    ASSERT_EQ(now.size(), own.size());
    for (size_t i = 0; i < own.size(); i++) {
      if ((int)i == moved.index) {
        EXPECT_GT(now[i].x, own[i].x);
        EXPECT_GT(now[i].y, own[i].y);
      } else {
        EXPECT_TRUE(now[i].x == own[i].x && now[i].y == own[i].y) << "vertex " << i;
      }
    }
    EXPECT_TRUE(after["REJECT"] == before["REJECT"]);
    if (!c.nodes_on_save || c.cancel) {
      // The map saved all the same, without node lumps.
      for (const char* n : node_lumps) EXPECT_EQ(after[n], "") << n;
      EXPECT_EQ(after["VERTEXES"].size(), 4 * own.size()) << "the builder's vertexes went too";
      load_saved(d.file("level.wad"));
      ASSERT_MAP_CONSISTENT();
      reset_editor_state();
      continue;
    }
    // The segs of the lines at the moved vertex run in its new directions.
    const std::string &L = after["LINEDEFS"], &S = after["SEGS"];
    int checked = 0;
    for (size_t g = 0; g + 12 <= S.size(); g += 12) {
      int line = at16(S, g + 6), side = at16(S, g + 8);
      int v1 = at16(L, 14 * line), v2 = at16(L, 14 * line + 2);
      if (v1 != moved.index && v2 != moved.index) continue;
      point a = now[side == 0 ? v1 : v2], b = now[side == 0 ? v2 : v1];
      double turn = std::atan2(b.y - a.y, b.x - a.x) / (2 * M_PI);
      double want = (turn < 0 ? turn + 1 : turn) * 65536;
      EXPECT_NEAR((uint16_t)at16(S, g + 4), want, 1.0) << "seg " << g / 12;
      checked++;
    }
    EXPECT_GE(checked, 2);
    EXPECT_NE(after["SEGS"], before["SEGS"]);
    expect_saved_nodes_fit(d.file("level.wad"), before["REJECT"]);
  }
}

}  // namespace
