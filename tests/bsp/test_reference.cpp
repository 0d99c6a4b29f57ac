// The builder against the plain reference selection loop, byte for byte, and
// the independent validity check, on generated maps and Freedoom's.
//
// Comparing with the reference is quadratic per level, so the sanitized
// build compares generated maps and two small Freedoom maps only; the plain
// build compares every Freedoom map (FreedoomAll).  The disabled test
// FreedoomFaultCounts prints what the validity check counts on every map:
//   test_bsp --gtest_also_run_disabled_tests --gtest_filter='*FaultCounts*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bsp/blockmap.h"
#include "bsp/nodes.h"
#include "bsp_support.h"
#include "support/mapbuild.h"

namespace {

struct outcome {
  short ok;
  std::string report, failure;
  node_output tables;
};

outcome run(uint16_t (*nodizer)(uint16_t, node_piece*)) {
  char report[NODE_REPORT_MAX];
  const char* failure = nullptr;
  outcome o;
  o.ok = build_nodes_with(nodizer, report, &failure);
  o.report = o.ok ? report : "";
  o.failure = failure != nullptr ? failure : "";
  o.tables = node_tables();
  return o;
}

// Builds with the builder and with the reference; both must agree exactly,
// and the result must be valid.
void compare_current_map(const std::string& name) {
  outcome ref = run(reference_nodize);
  outcome fast = run(nodize);
  ASSERT_EQ(fast.ok, ref.ok) << name << ": " << fast.failure << " / " << ref.failure;
  EXPECT_EQ(fast.failure, ref.failure) << name;
  // The reports differ at most in the seconds taken.
  auto tail = [](const std::string& r) { return r.empty() ? r : r.substr(r.find("seconds")); };
  EXPECT_EQ(tail(fast.report), tail(ref.report)) << name;
  EXPECT_TRUE(fast.tables.segs == ref.tables.segs) << name << ": SEGS differ";
  EXPECT_TRUE(fast.tables.ssectors == ref.tables.ssectors) << name << ": SSECTORS differ";
  EXPECT_TRUE(fast.tables.nodes == ref.tables.nodes) << name << ": NODES differ";
  EXPECT_TRUE(fast.tables.vertexes == ref.tables.vertexes) << name << ": VERTEXES differ";
  if (fast.ok) { EXPECT_EQ(check_nodes(), "") << name; }
}

// Generated maps facing one sector, and the same maps with their sidedefs
// facing three in turn, so that many lists no piece divides face several.
TEST(NodesReference, GeneratedMaps) {
#ifdef BRACKWEN_SANITIZED
  const uint32_t seeds = 100;
#else
  const uint32_t seeds = 400;
#endif
  for (int sectors : {1, 3}) {
    for (uint32_t seed = 1; seed <= seeds && !HasFailure(); seed++) {
      generated_map(seed, 20 + (int)(seed * 7 % 180), sectors);
      compare_current_map("generated map " + std::to_string(seed) + " with " +
                          std::to_string(sectors) + " sectors");
    }
  }
  map_reset();
}

TEST(NodesReference, FreedoomSmallMaps) {
  const struct {
    const char* wad;
    int map;
  } maps[] = {{"freedoom2.wad", 1}, {"freedoom1.wad", 11}};
  for (const auto& m : maps) {
    if (!load_freedoom(m.wad, m.map)) GTEST_SKIP() << "no " << m.wad;
    compare_current_map(std::string(m.wad) + " " + std::to_string(m.map));
    const char* failure = nullptr;
    ASSERT_EQ(build_blockmap(0, &failure), 1);
    EXPECT_EQ(check_blockmap(), "");
  }
  map_reset();
}

// The maps the validity test checks: all of them, or in the sanitized build
// (many times slower) a sample: the largest of each file, the smallest, and
// a few between.
std::vector<int> maps_to_check(const char* wad) {
#ifdef BRACKWEN_SANITIZED
  if (std::string(wad) == "freedoom2.wad") return {1, 7, 12, 28};
  return {11, 15, 28, 47};
#else
  return freedoom_maps(wad);
#endif
}

// Every Freedoom map (a sample when sanitized): valid nodes and blockmap from
// the builder.
TEST(NodesValidity, FreedoomAllMaps) {
  for (const char* wad : {"freedoom2.wad", "freedoom1.wad"}) {
    for (int map : maps_to_check(wad)) {
      if (!load_freedoom(wad, map)) GTEST_SKIP() << "no " << wad;
      char report[NODE_REPORT_MAX];
      const char* failure = nullptr;
      ASSERT_EQ(build_nodes(report, &failure), 1) << wad << " " << map << ": " << failure;
      EXPECT_EQ(check_nodes(), "") << wad << " " << map;
      ASSERT_EQ(build_blockmap(0, &failure), 1) << wad << " " << map;
      EXPECT_EQ(check_blockmap(), "") << wad << " " << map;
    }
  }
  map_reset();
}

// Every Freedoom map against the reference.  Too slow for the sanitized
// build, where MAP01 and E1M1 above stand for them.
TEST(NodesReference, FreedoomAll) {
#ifdef BRACKWEN_SANITIZED
  GTEST_SKIP() << "checked in the plain build";
#endif
  for (const char* wad : {"freedoom2.wad", "freedoom1.wad"}) {
    for (int map : freedoom_maps(wad)) {
      if (!load_freedoom(wad, map)) GTEST_SKIP() << "no " << wad;
      compare_current_map(std::string(wad) + " " + std::to_string(map));
    }
  }
  map_reset();
}

// Not a test: the faults the validity check counts on every Freedoom map,
// a line per map and the totals, for comparing builders.
TEST(NodesValidity, DISABLED_FreedoomFaultCounts) {
  node_faults total{};
  for (const char* wad : {"freedoom1.wad", "freedoom2.wad"}) {
    for (int map : freedoom_maps(wad)) {
      if (!load_freedoom(wad, map)) GTEST_SKIP() << "no " << wad;
      char report[NODE_REPORT_MAX];
      const char* failure = nullptr;
      ASSERT_EQ(build_nodes(report, &failure), 1) << wad << " " << map << ": " << failure;
      std::string first = check_nodes();
      const node_faults& f = nodes_faults;
      printf(
          "%s %2d: two sectors %d, off line %d (farthest %.2f), outside box %d, side not "
          "covered %d, across a partition %d (farthest %.2f), not convex %d (farthest %.2f), "
          "behind a seg %.2f (subsector %d)  %s\n",
          wad, map, f.two_sectors, f.off_line, f.worst_off_line, f.outside_box, f.side_cover,
          f.wrong_side, f.worst_wrong_side, f.not_convex, f.worst_not_convex, f.worst_behind_seg,
          f.worst_behind_seg_subsector, first.c_str());
      total.two_sectors += f.two_sectors;
      total.off_line += f.off_line;
      total.outside_box += f.outside_box;
      total.side_cover += f.side_cover;
      total.wrong_side += f.wrong_side;
      total.not_convex += f.not_convex;
      total.worst_off_line = std::max(total.worst_off_line, f.worst_off_line);
      total.worst_wrong_side = std::max(total.worst_wrong_side, f.worst_wrong_side);
      total.worst_not_convex = std::max(total.worst_not_convex, f.worst_not_convex);
      total.worst_behind_seg = std::max(total.worst_behind_seg, f.worst_behind_seg);
    }
  }
  printf(
      "all maps: two sectors %d, off line %d (farthest %.2f), outside box %d, side not "
      "covered %d, across a partition %d (farthest %.2f), not convex %d (farthest %.2f), behind "
      "a seg %.2f\n",
      total.two_sectors, total.off_line, total.worst_off_line, total.outside_box, total.side_cover,
      total.wrong_side, total.worst_wrong_side, total.not_convex, total.worst_not_convex,
      total.worst_behind_seg);
  map_reset();
}

}  // namespace
