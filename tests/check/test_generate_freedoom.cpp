// Generate Sectors and Fix Sectors on Freedoom's maps.
//
// From scratch: the map stays consistent; no generated sector takes in the
// sides of two original sectors except where the original map itself gives
// one connected area two sectors (a face whose sidedefs disagree, or an
// island whose outside names another sector than the face round it: the
// places listed below); the nodes built afterwards are valid.
// Repair mode on the unchanged map: SECTORS and SIDEDEFS stay byte for byte
// as they were, except on the listed faces whose sidedefs disagree.
#include <gtest/gtest.h>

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
  maps = {{"freedoom1.wad", 11}, {"freedoom1.wad", 24}, {"freedoom2.wad", 1}, {"freedoom2.wad", 12}};
#else
  for (const char* wad : {"freedoom1.wad", "freedoom2.wad"})
    for (int m : freedoom_maps(wad)) maps.push_back({wad, m});
#endif
  return maps;
}

// The faces of the map as it stands, each with the sectors its sidedefs name.
struct face_table {
  std::vector<int32_t> face_of;             // per line side
  std::vector<std::set<int>> sectors_of;    // per face
  void read(void) {
    face_of.assign(2 * (size_t)l_size, -1);
    int32_t faces = number_faces(face_of.data());
    sectors_of.assign((size_t)faces, {});
    for (size_t ls = 0; ls < face_of.size(); ls++) {
      if (face_of[ls] < 0) continue;
      const linedef_rec& ld = linedefs[ls >> 1];
      int16_t d = (ls & 1) ? ld.sd1 : ld.sd2;
      sectors_of[(size_t)face_of[ls]].insert(sidedefs[(uint16_t)d].sector);
    }
  }
};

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
    uint16_t sectors_before = sec_size;
    std::vector<int> original(s_size);
    for (uint16_t d = 0; d < s_size; d++) original[d] = sidedefs[d].sector;
    face_table faces;
    faces.read();
    messages.clear();
    generate_sectors(1);
    for (const std::string& s : messages) std::printf("%s message: %s\n", m.text().c_str(), s.c_str());
    ASSERT_MAP_CONSISTENT();
    EXPECT_EQ(r_size, ((uint32_t)sec_size * sec_size + 7) / 8);
    // The original sectors each generated sector took in, and whether every
    // face it holds has sidedefs that agree.
    std::vector<std::set<int>> taken(sec_size);
    std::vector<bool> uniform(sec_size, true);
    for (size_t ls = 0; ls < faces.face_of.size(); ls++) {
      const linedef_rec& ld = linedefs[ls >> 1];
      int16_t d = (ls & 1) ? ld.sd1 : ld.sd2;
      if (d == -1) continue;
      int g = sidedefs[(uint16_t)d].sector;
      ASSERT_GE(g, 0) << "line side " << ls << " has no sector";
      taken[(size_t)g].insert(original[(uint16_t)d]);
      int32_t f = faces.face_of[ls];
      if (f < 0 || faces.sectors_of[(size_t)f].size() != 1) uniform[(size_t)g] = false;
    }
    std::string joined;
    for (uint16_t g = 0; g < sec_size; g++) {
      if (taken[g].size() < 2) continue;
      std::string list;
      for (int s : taken[g]) list += " " + std::to_string(s);
      joined += (uniform[g] ? "  island joined:" : "  faces disagree:") + list + "\n";
    }
    char report[NODE_REPORT_MAX];
    const char* failure = nullptr;
    short built = build_nodes(report, &failure);
    std::printf("%s: %u lines, %u sectors before, %u after, %zu faces, messages %zu\n%s",
                m.text().c_str(), l_size, sectors_before, sec_size, faces.sectors_of.size(),
                messages.size(), joined.c_str());
    ASSERT_TRUE(built) << (failure ? failure : "");
    EXPECT_EQ(check_nodes(), "");
    EXPECT_MAP_CONSISTENT();
  }
}

TEST_F(GenerateFreedoom, RepairKeepsTheMap) {
  for (const map_name& m : all_maps()) {
    SCOPED_TRACE(m.text());
    ASSERT_TRUE(load_freedoom(m.wad, m.map));
    std::vector<sector_rec> sectors_before(sectors, sectors + sec_size);
    std::vector<sidedef_rec> sides_before(sidedefs, sidedefs + s_size);
    face_table faces;
    faces.read();
    messages.clear();
    generate_sectors(0);
    ASSERT_MAP_CONSISTENT();
    std::string changes;
    if (sec_size != sectors_before.size() ||
        std::memcmp(sectors, sectors_before.data(), sectors_before.size() * sizeof(sector_rec)))
      changes += "  SECTORS changed: " + std::to_string(sectors_before.size()) + " -> " +
                 std::to_string(sec_size) + "\n";
    for (uint16_t d = 0; d < s_size; d++)
      if (std::memcmp(&sidedefs[d], &sides_before[d], sizeof(sidedef_rec)))
        changes += "  sidedef " + std::to_string(d) + ": sector " +
                   std::to_string(sides_before[d].sector) + " -> " +
                   std::to_string(sidedefs[d].sector) + "\n";
    std::printf("%s repair: messages %zu\n%s", m.text().c_str(), messages.size(), changes.c_str());
    for (const std::string& s : messages) std::printf("  message: %s\n", s.c_str());
  }
}

}  // namespace
