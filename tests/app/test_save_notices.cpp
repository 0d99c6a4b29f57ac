// Alt-S in the main loop says on the help bar what the save made or left
// out besides the map: nodes and blockmap built for lines that changed, no
// nodes when the build failed, when there was nothing to build or when
// nodesonsave = no leaves them to another tool, and an all-zero REJECT
// when the one held did not fit the sectors.  A save that writes the map
// as it stands says nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/loop_setup.h"
#include "bsp/blockmap.h"
#include "bsp/nodes.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/savedlumps.h"
#include "wad/wad.h"

namespace {

// The help bar's pixels, row by row.
std::string helpbar_pixels() {
  std::string s;
  for (int y = maxy - 10; y <= maxy; y++)
    for (int x = 0; x <= maxx; x++) s += (char)fixture_pixel(x, y);
  return s;
}

void build_nodes_here() {
  char report[NODE_REPORT_MAX];
  const char* failure = nullptr;
  ASSERT_EQ(build_nodes(report, &failure), 1) << failure;
  ASSERT_EQ(build_blockmap(0, &failure), 1) << failure;
}

void set_reject(uint32_t bytes) { map.reject.assign(bytes, 0x5A); }

struct SaveNotice : LoopTest {
  scratch_dir d;
  void TearDown() override {
    nodes_on_save = 1;
    editing_pwad = 0;
    set_mem_string(&pwad, "NEW.WAD", "PWAD pathname");
    made_changes = 0;
    LoopTest::TearDown();
  }
};

struct notice_case {
  const char* name;
  void (*prepare)();
  short nodes_on_save;
  const char* notice;  // "" for none
  bool segs_saved;
};

TEST_F(SaveNotice, AltSSaysWhatBecameOfTheNodesAndTheReject) {
  const notice_case cases[] = {
      {"nodes that fit, a REJECT that fits",
       [] {
         build_nodes_here();
         set_reject(1);
       },
       1, "", true},
      {"lines changed", [] { set_reject(1); }, 1, "Saved with new nodes and blockmap", true},
      {"lines changed, no REJECT", [] {}, 1, "Saved with new nodes and blockmap; all-zero REJECT",
       true},
      {"a REJECT of another size",
       [] {
         build_nodes_here();
         set_reject(3);
       },
       1, "Saved; all-zero REJECT for 1 sector", true},
      {"nodesonsave = no", [] { set_reject(1); }, 0, "Saved without nodes: the map needs nodes",
       false},
      {"no sidedef yet",
       [] {
         set_reject(1);
         for (int32_t i = 0; i < map.num_lines(); i++) map.linedefs[i].sd1 = -1;
       },
       1, "Saved without nodes: no line has a sidedef", false},
      {"the build refused",
       [] {
         set_reject(1);
         map.sidedefs[2].sector = 7;
       },
       1, "Saved without nodes: the node build failed", false},
  };
  for (const notice_case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // A square room, its inside on the lines' right.
    map_reset();
    map_loop({{-100, -100}, {-100, 100}, {100, 100}, {100, -100}}, map_sector());
    draw_map();
    const std::string file = d.file(std::string(c.name).substr(0, 5) + ".wad");
    host_remove(file);
    set_mem_string(&pwad, file.c_str(), "PWAD pathname");
    editing_pwad = 1;
    c.prepare();
    nodes_on_save = c.nodes_on_save;
    made_changes = 1;
    const std::string expected = c.notice;
    keys({KEY_ALT_S});
    EXPECT_EQ(run_loop(), -2);
    EXPECT_EQ(made_changes, 0) << "saved";
    std::map<std::string, std::string> saved = map_lumps(file, "E1M1");
    EXPECT_EQ(saved["SEGS"].empty(), !c.segs_saved);
    EXPECT_EQ(saved["REJECT"].size(), 1u);
    const std::string shown = helpbar_pixels();
    // The same help bar drawn here with the notice expected.
    if (expected.empty())
      helpbar_notice_end();
    else
      helpbar_notice(expected.c_str());
    set_helpbar(nullptr);
    EXPECT_TRUE(helpbar_pixels() == shown) << "the help bar does not show \"" << expected << "\"";
    helpbar_notice_end();
    map.sidedefs[2].sector = 0;
    ASSERT_MAP_CONSISTENT();
  }
}

}  // namespace
