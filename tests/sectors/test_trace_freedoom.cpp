// Making a sector at real places of Freedoom's maps: at every player start
// and at twenty things picked with a fixed seed on each map, make_sector must
// move to the new sector only sides that belonged to the sector the map's own
// nodes put at that point, copy that sector, and keep the map consistent.
//
// The sector at a point is found here without the editor's geometry: from the
// root node down through the partition lines to the subsector holding the
// point, whose first seg's side names the sector.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "edit/marking.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "sectors/trace.h"
#include "support/consistency.h"
#include "support/support.h"
#include "trace_support.h"
#include "wad/wad.h"

namespace {

std::vector<std::string> messages;
short capture(const char* message) {
  messages.push_back(message);
  return 0;
}

std::string freedoom_file(const char* wad) {
  const char* dir = getenv("BRACKWEN_FREEDOOM_DIR");
  return std::string(dir != nullptr ? dir : "/usr/share/games/doom") + "/" + wad;
}

// Map numbers: Doom II numbering for freedoom2.wad, episode * 10 + mission for
// freedoom1.wad.
bool load_map(const char* wad, int map) {
  std::string path = freedoom_file(wad);
  if (!file_exists(path)) return false;
  editing_pwad = 0;
  if (std::strcmp(wad, "freedoom2.wad") == 0) {
    set_mem_string(&iwad2, path.c_str(), "Doom 2 IWAD path");
    mission = (short)-map;
  } else {
    set_mem_string(&iwad, path.c_str(), "Doom IWAD path");
    episode = (short)(map / 10);
    mission = (short)(map % 10);
  }
  load_wad_map(1);
  return true;
}

std::string map_name(const char* wad, int map) {
  return std::strcmp(wad, "freedoom2.wad") == 0 ? text_printf("MAP%02d", map)
                                                : text_printf("E%dM%d", map / 10, map % 10);
}

// The side of a node's partition line the point lies on, as the game decides
// it: 0 the front (right) child, 1 the back (left) child.
int point_side(const node_rec& n, int32_t x, int32_t y) {
  if (n.dx == 0) return x <= n.x ? (n.dy > 0) : (n.dy < 0);
  if (n.dy == 0) return y <= n.y ? (n.dx < 0) : (n.dx > 0);
  int64_t left = (int64_t)n.dy * (x - n.x);
  int64_t right = (int64_t)(y - n.y) * n.dx;
  return right < left ? 0 : 1;
}

// The sector the map's nodes put at (x, y), or -1 when the tables do not say.
short node_sector(short x, short y) {
  if (map.num_ssectors() == 0) return -1;
  uint32_t ss = 0;
  if (map.num_nodes() > 0) {
    uint16_t child = (uint16_t)(map.num_nodes() - 1);
    for (int depth = 0;; depth++) {
      if (child >= map.num_nodes() || depth > 1000) return -1;
      const node_rec& n = map.nodes[child];
      uint16_t next = point_side(n, x, y) == 0 ? n.right_child : n.left_child;
      if (next & 0x8000) {
        ss = next & 0x7FFF;
        break;
      }
      child = next;
    }
  }
  if (ss >= (uint32_t)map.num_ssectors()) return -1;
  uint16_t first = (uint16_t)map.ssectors[ss].first;
  if (first >= map.num_segs()) return -1;
  const seg_rec& sg = map.segs[first];
  if ((uint16_t)sg.linedef >= map.num_lines()) return -1;
  const linedef_rec& ld = map.linedefs[sg.linedef];
  short sd = sg.side == 0 ? ld.sd1 : ld.sd2;
  if (sd == -1 || (uint16_t)sd >= map.num_sides()) return -1;
  return map.sidedefs[(uint16_t)sd].sector;
}

struct spot {
  short x, y;
  std::string what;
};

// The player starts, then twenty things picked with the map's own seed.
std::vector<spot> spots_of_map(int slot, int picks) {
  std::vector<spot> out;
  for (int32_t t = 0; t < map.num_things(); t++)
    if (map.things[t].type >= 1 && map.things[t].type <= 4)
      out.push_back(
          {map.things[t].x, map.things[t].y, text_printf("player %d start", map.things[t].type)});
  std::mt19937 rng((uint32_t)slot * 7919u + 17u);
  for (int i = 0; i < picks && map.num_things() > 0; i++) {
    int32_t t = (int32_t)(rng() % (uint32_t)map.num_things());
    out.push_back({map.things[t].x, map.things[t].y, text_printf("thing %d", t)});
  }
  return out;
}

// Whether the sector just made is what the nodes say: every side that moved
// to it faced `expected` before, and it is a copy of `expected`.  "" when it
// is, else what is wrong.
std::string judge(const map_state& before, short expected) {
  std::string fault = map_consistency_fault();
  if (!fault.empty()) return "inconsistent: " + fault;
  if (map.num_sectors() == 0) return "no sector";
  const short made = (short)(map.num_sectors() - 1);
  int moved = 0;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& was = before.l[i];
    const linedef_rec& now = map.linedefs[i];
    const bool turned = now.vertex1 != was.vertex1;
    // The right side as the line stood before, then its left side.
    const int32_t now_sides[2] = {turned ? now.sd2 : now.sd1, turned ? now.sd1 : now.sd2};
    const int32_t was_sides[2] = {was.sd1, was.sd2};
    for (int k = 0; k < 2; k++) {
      short n = now_sides[k];
      if (n == -1 || map.sidedefs[(uint16_t)n].sector != made) continue;
      moved++;
      short w = was_sides[k];
      if (w == -1)
        return text_printf("line %u %s side had no sidedef", i, k == 0 ? "right" : "left");
      short s = before.s[(uint16_t)w].sector;
      if (s != expected)
        return text_printf("line %u %s side moved from sector %d, the nodes say %d", i,
                           k == 0 ? "right" : "left", s, expected);
    }
  }
  if (moved == 0) return "no side moved";
  if (std::memcmp(&map.sectors[made], &before.sec[(size_t)expected], sizeof(sector_rec)) != 0)
    return text_printf("the new sector is not a copy of sector %d", expected);
  return "";
}

// The sectors on the two sides of every two-sided line passing exactly through
// (x, y).
std::set<short> sectors_of_lines_through(short x, short y) {
  std::set<short> out;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& ld = map.linedefs[i];
    if (ld.sd1 == -1 || ld.sd2 == -1) continue;
    const vertex_rec& a = map.vertexes[ld.vertex1];
    const vertex_rec& b = map.vertexes[ld.vertex2];
    int64_t cross = (int64_t)(b.x - a.x) * (y - a.y) - (int64_t)(b.y - a.y) * (x - a.x);
    if (cross != 0 || x < std::min(a.x, b.x) || x > std::max(a.x, b.x) || y < std::min(a.y, b.y) ||
        y > std::max(a.y, b.y))
      continue;
    out.insert(map.sidedefs[(uint16_t)ld.sd1].sector);
    out.insert(map.sidedefs[(uint16_t)ld.sd2].sector);
  }
  return out;
}

// Whether sector s holds a line with s on both sides and an end that no other
// line touches (a walk round the sector comes to a dead end there).
bool holds_loose_line(short s) {
  std::vector<int> ends(map.num_vertexes(), 0);
  for (int32_t i = 0; i < map.num_lines(); i++) {
    ends[(uint16_t)map.linedefs[i].vertex1]++;
    if (map.linedefs[i].vertex2 != map.linedefs[i].vertex1)
      ends[(uint16_t)map.linedefs[i].vertex2]++;
  }
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& ld = map.linedefs[i];
    if (ld.sd1 == -1 || ld.sd2 == -1) continue;
    if (map.sidedefs[(uint16_t)ld.sd1].sector != s || map.sidedefs[(uint16_t)ld.sd2].sector != s)
      continue;
    if (ends[(uint16_t)ld.vertex1] == 1 || ends[(uint16_t)ld.vertex2] == 1) return true;
  }
  return false;
}

// Places where the map's own structure makes the check fail, and why.
enum fault_kind {
  // The thing stands exactly on a two-sided line: the point belongs to both
  // of its sectors, and the nodes and the walk may take different ones.  The
  // sector made must then be one of the two.
  ON_LINE,
  // The sector there holds a line with that sector on both sides and a free
  // end (a walk-over trigger line or a decoration standing alone in the
  // room): the walk round the region comes to that end, so the figure does
  // not close and nothing is made.
  LOOSE_LINE,
};
struct known_fault {
  const char* map;
  const char* where;  // the spot's description
  fault_kind kind;
};
const known_fault known_faults[] = {
    {"E1M2", "thing 212 (672,-2784)", ON_LINE},
    {"E1M5", "player 4 start (-576,288)", ON_LINE},
    {"E2M1", "thing 178 (-3072,-512)", ON_LINE},
    {"E3M7", "thing 220 (-928,-1280)", LOOSE_LINE},
    {"E4M5", "player 3 start (-88,936)", ON_LINE},
    {"E4M6", "thing 679 (960,3488)", ON_LINE},
    {"E4M8", "thing 41 (2048,464)", LOOSE_LINE},
    {"MAP01", "thing 70 (736,-608)", ON_LINE},
    {"MAP02", "thing 22 (1344,-896)", ON_LINE},
    {"MAP03", "thing 95 (128,-448)", ON_LINE},
    {"MAP04", "thing 340 (-1160,1304)", LOOSE_LINE},
    {"MAP04", "thing 82 (1008,-384)", LOOSE_LINE},
    {"MAP04", "thing 91 (1008,-160)", LOOSE_LINE},
    {"MAP04", "thing 350 (-1192,1248)", LOOSE_LINE},
    {"MAP04", "thing 342 (-1160,1344)", LOOSE_LINE},
    {"MAP05", "thing 24 (-416,624)", LOOSE_LINE},
    {"MAP05", "thing 23 (-448,624)", LOOSE_LINE},
    {"MAP08", "thing 160 (-960,-1184)", ON_LINE},
    {"MAP18", "thing 574 (1792,232)", LOOSE_LINE},
    {"MAP18", "thing 293 (-624,-1280)", LOOSE_LINE},
    {"MAP18", "thing 82 (-1152,-1280)", LOOSE_LINE},
    {"MAP18", "thing 94 (1312,-1120)", LOOSE_LINE},
    {"MAP22", "thing 154 (1680,-1744)", ON_LINE},
    {"MAP30", "thing 170 (1088,1408)", ON_LINE},
    {"MAP30", "thing 154 (1024,1376)", ON_LINE},
    {"MAP30", "thing 119 (768,1376)", ON_LINE},
    {"MAP30", "thing 206 (1280,1408)", ON_LINE},
};

const known_fault* known(const std::string& map, const std::string& where) {
  for (const known_fault& k : known_faults)
    if (map == k.map && where == k.where) return &k;
  return nullptr;
}

// Makes the sector at the spot and says what is wrong, "" when nothing is:
// for an ordinary place, that the result is what the nodes say; for a known
// place, that its reason holds.
std::string check_spot(const map_state& before, const spot& p, const known_fault* k) {
  const short expected = node_sector(p.x, p.y);
  if (expected < 0) return "the nodes name no sector there";
  const std::set<short> through = sectors_of_lines_through(p.x, p.y);
  const bool loose = holds_loose_line(expected);
  messages.clear();
  short result = make_sector(p.x, p.y, -1, 0);
  const bool refused = result != 0 || !messages.empty();
  if (k != nullptr && k->kind == LOOSE_LINE) {
    if (!loose) return text_printf("sector %d holds no loose line", expected);
    if (!refused) return "a sector was made: the place is no longer known to fail";
    if (messages !=
        std::vector<std::string>{"Polygon not closed.  Use error checker on vertexes to locate."})
      return "refused with another message";
    if (!same_map(before, snapshot())) return "refused, but the map changed";
    return "";
  }
  if (refused)
    return text_printf("make_sector gave %d%s%s", result, messages.empty() ? "" : ": ",
                       messages.empty() ? "" : messages[0].c_str());
  std::string fault = judge(before, expected);
  if (k == nullptr || fault.empty()) {
    if (k != nullptr) return "made as the nodes say: the place is no longer known to fail";
    return fault;
  }
  // On a line: the sector made must be the one on the line's other side.
  if (through.size() < 2 || through.count(expected) == 0) return "not on a two-sided line";
  for (short other : through)
    if (other != expected && judge(before, other).empty()) return "";
  return fault;
}

class FreedoomSectors : public ::testing::Test {
 protected:
  void SetUp() override {
    unmark_all();
    error_window_hook = capture;
  }
  void TearDown() override {
    error_window_hook = nullptr;
    clear_map();
  }
};

void check_wad(const char* wad) {
  std::vector<int> maps;
  if (std::strcmp(wad, "freedoom2.wad") == 0) {
    for (int m = 1; m <= 32; m++) maps.push_back(m);
  } else {
    for (int e = 1; e <= 4; e++)
      for (int m = 1; m <= 9; m++) maps.push_back(e * 10 + m);
  }
  int picks = 20;
#ifdef BRACKWEN_SANITIZED
  // A sample: every fourth map, five things each.
  std::vector<int> sample;
  for (size_t i = 0; i < maps.size(); i += 4) sample.push_back(maps[i]);
  maps = sample;
  picks = 5;
#endif
  if (!file_exists(freedoom_file(wad))) GTEST_SKIP() << wad << " is not installed";
  int spots = 0, made = 0, explained = 0;
  for (int map : maps) {
    ASSERT_TRUE(load_map(wad, map));
    const std::string name = map_name(wad, map);
    ASSERT_EQ(map_consistency_fault(), "") << name << " as loaded";
    const map_state before = snapshot();
    for (const spot& p : spots_of_map(map, picks)) {
      restore(before);
      spots++;
      const std::string where = text_printf("%s (%d,%d)", p.what.c_str(), p.x, p.y);
      const known_fault* k = known(name, where);
      std::string fault = check_spot(before, p, k);
      EXPECT_EQ(fault, "") << name << " " << where;
      if (fault.empty() && k == nullptr) made++;
      if (k != nullptr) explained++;
    }
  }
  printf(
      "%s: %d places, %d sectors made as the nodes say, %d known places checked for their "
      "reason\n",
      wad, spots, made, explained);
}

TEST_F(FreedoomSectors, Freedoom1) { check_wad("freedoom1.wad"); }
TEST_F(FreedoomSectors, Freedoom2) { check_wad("freedoom2.wad"); }

}  // namespace
