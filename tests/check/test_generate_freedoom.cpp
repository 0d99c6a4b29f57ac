// Generate Sectors and Fix Sectors on Freedoom's maps.
//
// From scratch: the map stays consistent; no generated sector takes in the
// sides of two original sectors except where the original map itself gives
// one connected area two sectors (the places listed in `known_places`); the
// nodes built afterwards are valid.
// Repair mode on the unchanged map: SECTORS and SIDEDEFS stay byte for byte
// as they were, except at those same places, where exactly the listed
// sidedefs move to the listed sector.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bsp/bsp_support.h"
#include "bsp/nodes.h"
#include "check/advanced.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "wad/wad.h"

namespace {

std::vector<std::string> messages;

short capture_error(const char* message) {
  messages.push_back(message);
  return 0;
}

struct map_name {
  const char* wad;
  int map;
  std::string text() const {
    char b[16];
    if (std::strcmp(wad, "freedoom2.wad") == 0)
      std::snprintf(b, sizeof b, "MAP%02d", map);
    else
      std::snprintf(b, sizeof b, "E%dM%d", map / 10, map % 10);
    return b;
  }
};

std::vector<map_name> all_maps(void) {
  std::vector<map_name> maps;
#ifdef BRACKWEN_SANITIZED
  // A sample under the sanitizers: small, middling and the largest map.
  maps = {
      {"freedoom1.wad", 11}, {"freedoom1.wad", 24}, {"freedoom2.wad", 1}, {"freedoom2.wad", 12}};
#else
  for (const char* wad : {"freedoom1.wad", "freedoom2.wad"})
    for (int m : freedoom_maps(wad)) maps.push_back({wad, m});
#endif
  return maps;
}

// The faces of the map as it stands, each with the sectors its sidedefs name.
struct face_table {
  std::vector<int32_t> face_of;           // per line side
  std::vector<std::set<int>> sectors_of;  // per face
  void read(void) {
    face_of.assign(2 * (size_t)map.num_lines(), -1);
    int32_t faces = number_faces(face_of.data());
    sectors_of.assign((size_t)faces, {});
    for (size_t ls = 0; ls < face_of.size(); ls++) {
      if (face_of[ls] < 0) continue;
      const linedef_rec& ld = map.linedefs[ls >> 1];
      int16_t d = (ls & 1) ? ld.sd1 : ld.sd2;
      sectors_of[(size_t)face_of[ls]].insert(map.sidedefs[(uint16_t)d].sector);
    }
  }
};

// Where a Freedoom map gives one connected area more than one sector.
//   E1M6: sector 390, a loop of lines with sector 390 on both sides, stands
//     in the pool of sector 60 (a deeper pool drawn inside the shallow one):
//     the ring between the loop and the pool's walls names 390 on one side
//     and 60 on the other.  Generated: one sector for the pool and the ring,
//     one for the inside of the loop.
//   E3M6: lines 845 and 863 join the same two vertexes; the sliver between
//     them is sector 110, and the face round them names 108 and 109.
//     Generated: one sector for that face, sidedefs of 108, 109 and 110.
//   MAP20: two blood pools (sectors 267 and 268, tag 103) stand in rooms
//     253 and 257 the same way as in E1M6, and a thin step at (3900, -1700)
//     names sectors 457 and 458 round one face.
// Fix Sectors joins an island to the face round it under the island's
// outside sector: the walls of the pools' rooms move to the pools' sectors.
struct known_place {
  const char* map;
  const char* joined;  // the generated sectors that took in several original ones
  std::map<std::pair<int, int>, int> repaired;  // (from, to) sector: sidedefs moved by Fix Sectors
};
const known_place known_places[] = {
    {"E1M6", "  island joined: 60 390\n", {{{60, 390}, 8}}},
    {"E3M6", "  faces disagree: 108 109 110\n", {{{109, 108}, 16}, {{110, 108}, 2}}},
    {"MAP20",
     "  faces disagree: 457 458\n  faces disagree: 457 458\n  island joined: 257 267\n  island "
     "joined: 253 268\n",
     {{{253, 268}, 30}, {{257, 267}, 30}, {{458, 457}, 2}}},
};

const known_place* place_of(const std::string& map) {
  for (const known_place& p : known_places)
    if (map == p.map) return &p;
  return nullptr;
}

class GenerateFreedoom : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_editor_state();
    messages.clear();
    error_window_hook = capture_error;
    if (!file_exists(freedoom_path("freedoom1.wad")) ||
        !file_exists(freedoom_path("freedoom2.wad")))
      GTEST_SKIP() << "no Freedoom";
  }
  void TearDown() override {
    error_window_hook = nullptr;
    map_reset();
    reset_editor_state();
  }
};

TEST_F(GenerateFreedoom, FromScratch) {
  for (const map_name& m : all_maps()) {
    SCOPED_TRACE(m.text());
    ASSERT_TRUE(load_freedoom(m.wad, m.map));
    ASSERT_MAP_CONSISTENT();
    int32_t sectors_before = map.num_sectors();
    std::vector<int> original(map.num_sides());
    for (int32_t d = 0; d < map.num_sides(); d++) original[d] = map.sidedefs[d].sector;
    face_table faces;
    faces.read();
    messages.clear();
    generate_sectors(1);
    for (const std::string& s : messages)
      std::printf("%s message: %s\n", m.text().c_str(), s.c_str());
    ASSERT_MAP_CONSISTENT();
    EXPECT_EQ(map.num_reject_bytes(), ((uint32_t)map.num_sectors() * map.num_sectors() + 7) / 8);
    // Every sector a sidedef faces lies in an old one, and keeps its
    // properties (a sector no sidedef faces has no area).
    std::vector<bool> faced(map.num_sectors(), false);
    for (int32_t d = 0; d < map.num_sides(); d++)
      if (map.sidedefs[d].sector >= 0) faced[(size_t)map.sidedefs[d].sector] = true;
    EXPECT_EQ(last_repair.sectors_made, (int)map.num_sectors());
    EXPECT_EQ(last_repair.sectors_kept, (int)std::count(faced.begin(), faced.end(), true));
    // The original sectors each generated sector took in, and whether every
    // face it holds has sidedefs that agree.
    std::vector<std::set<int>> taken(map.num_sectors());
    std::vector<bool> uniform(map.num_sectors(), true);
    for (size_t ls = 0; ls < faces.face_of.size(); ls++) {
      const linedef_rec& ld = map.linedefs[ls >> 1];
      int16_t d = (ls & 1) ? ld.sd1 : ld.sd2;
      if (d == -1) continue;
      int g = map.sidedefs[(uint16_t)d].sector;
      ASSERT_GE(g, 0) << "line side " << ls << " has no sector";
      taken[(size_t)g].insert(original[(uint16_t)d]);
      int32_t f = faces.face_of[ls];
      if (f < 0 || faces.sectors_of[(size_t)f].size() != 1) uniform[(size_t)g] = false;
    }
    std::string joined;
    for (int32_t g = 0; g < map.num_sectors(); g++) {
      if (taken[g].size() < 2) continue;
      std::string list;
      for (int s : taken[g]) list += " " + std::to_string(s);
      joined += (uniform[g] ? "  island joined:" : "  faces disagree:") + list + "\n";
    }
    char report[NODE_REPORT_MAX];
    const char* failure = nullptr;
    short built = build_nodes(report, &failure);
    std::printf("%s: %u lines, %u sectors before, %u after, %zu faces, messages %zu\n%s",
                m.text().c_str(), map.num_lines(), sectors_before, map.num_sectors(),
                faces.sectors_of.size(), messages.size(), joined.c_str());
    const known_place* place = place_of(m.text());
    EXPECT_EQ(joined, place ? place->joined : "");
    ASSERT_TRUE(built) << (failure ? failure : "");
    EXPECT_EQ(check_nodes(), "");
    EXPECT_MAP_CONSISTENT();
  }
}

TEST_F(GenerateFreedoom, RepairKeepsTheMap) {
  for (const map_name& m : all_maps()) {
    SCOPED_TRACE(m.text());
    ASSERT_TRUE(load_freedoom(m.wad, m.map));
    std::vector<sector_rec> sectors_before(map.sectors.begin(),
                                           map.sectors.begin() + map.num_sectors());
    std::vector<sidedef_rec> sides_before(map.sidedefs.begin(),
                                          map.sidedefs.begin() + map.num_sides());
    messages.clear();
    generate_sectors(0);
    ASSERT_MAP_CONSISTENT();
    EXPECT_TRUE(messages.empty());
    // The sectors left are the old ones in their order with some taken
    // out: each new number's old number.
    std::vector<int> old_number;
    for (size_t o = 0; o < sectors_before.size() && old_number.size() < (size_t)map.num_sectors();
         o++)
      if (!std::memcmp(&sectors_before[o], &map.sectors[old_number.size()], sizeof(sector_rec)))
        old_number.push_back((int)o);
    ASSERT_EQ(old_number.size(), map.num_sectors()) << "the sectors left are not old sectors";
    std::map<std::pair<int, int>, int> moved;
    for (int32_t d = 0; d < map.num_sides(); d++) {
      sidedef_rec now = map.sidedefs[d];
      int from = sides_before[d].sector, to = now.sector < 0 ? -1 : old_number[now.sector];
      if (from != to) moved[{from, to}]++;
      now.sector = sides_before[d].sector;
      ASSERT_EQ(std::memcmp(&now, &sides_before[d], sizeof now), 0) << "sidedef " << d;
    }
    const known_place* place = place_of(m.text());
    if (place == nullptr) {
      EXPECT_EQ(map.num_sectors(), sectors_before.size());
      EXPECT_EQ(std::memcmp(map.sectors.data(), sectors_before.data(),
                            sectors_before.size() * sizeof(sector_rec)),
                0);
      EXPECT_EQ(std::memcmp(map.sidedefs.data(), sides_before.data(),
                            sides_before.size() * sizeof(sidedef_rec)),
                0);
    } else {
      EXPECT_EQ(moved, place->repaired);
    }
    for (auto [k, n] : moved)
      std::printf("%s repair: %d sidedefs from sector %d to %d\n", m.text().c_str(), n, k.first,
                  k.second);
  }
}

}  // namespace

namespace {

// The REJECT of a generated big map passes 64 KiB: MAP12 saved after
// Generate Sectors holds all of it, zero, and loads again with it.
TEST_F(GenerateFreedoom, BigRejectIsSavedWhole) {
  scratch_dir d;
  ASSERT_TRUE(load_freedoom("freedoom2.wad", 12));
  generate_sectors(1);
  ASSERT_MAP_CONSISTENT();
  ASSERT_TRUE(messages.empty());
  const uint32_t bytes = (uint32_t)(((uint64_t)map.num_sectors() * map.num_sectors() + 7) / 8);
  ASSERT_GT(bytes, 65535u);
  ASSERT_EQ(map.num_reject_bytes(), bytes);
  set_string(&pwad, d.file("big.wad"), "PWAD pathname");
  editing_pwad = 1;
  short saved = -2;
  ASSERT_EQ(fatal_message([&] { saved = save_wad_map(0); }), "");
  ASSERT_EQ(saved, 0);
  const auto lumps = map_lumps(d.file("big.wad"), "MAP12");
  EXPECT_TRUE(lumps.at("REJECT") == std::string(bytes, '\0'))
      << "REJECT of " << lumps.at("REJECT").size() << " bytes, " << bytes << " expected";
  map_reset();
  ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
  ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "");
  EXPECT_EQ(map.num_reject_bytes(), bytes);
  ASSERT_MAP_CONSISTENT();
}

}  // namespace

namespace {

// Fix Lines on every map: consistent afterwards; no line gains or loses a
// sidedef (every face of a real map has its sides), and the command runs to
// its end.  The flags and orientations it changes (two-sided lines made
// passable, lines turned so that their textured side is the right one) are
// printed.
TEST_F(GenerateFreedoom, FixLines) {
  for (const map_name& m : all_maps()) {
    SCOPED_TRACE(m.text());
    ASSERT_TRUE(load_freedoom(m.wad, m.map));
    std::vector<linedef_rec> lines_before(map.linedefs.begin(),
                                          map.linedefs.begin() + map.num_lines());
    int32_t sides_before = map.num_sides();
    messages.clear();
    fixup_lines();
    ASSERT_MAP_CONSISTENT();
    int flags = 0, turned = 0, sides = 0;
    for (int32_t l = 0; l < map.num_lines(); l++) {
      const linedef_rec &a = lines_before[l], &b = map.linedefs[l];
      flags += a.attrib != b.attrib;
      turned += a.vertex1 != b.vertex1;
      sides += (a.sd1 == -1) != (b.sd1 == -1) || (a.sd2 == -1) != (b.sd2 == -1);
    }
    std::printf("%s Fix Lines: %d flags, %d turned, %d with other sides, sidedefs %u -> %u\n",
                m.text().c_str(), flags, turned, sides, sides_before, map.num_sides());
    for (const std::string& s : messages)
      std::printf("%s message: %s\n", m.text().c_str(), s.c_str());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(sides, 0);
    EXPECT_EQ(map.num_sides(), sides_before);
  }
}

}  // namespace
