// The map's history: every state undone or redone is the map as it was,
// byte for byte; a new edit after an undo drops the redo chain; an action
// that changes nothing is no step; the change flags follow the state last
// saved; marks of objects that no longer exist go; the history stays within
// its memory budget.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bsp/blockmap.h"
#include "bsp/nodes.h"
#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/things.h"
#include "edit/undo.h"
#include "edit/vertexes.h"
#include "mapdata/memory.h"
#include "mapdata/nodefit.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/screen_fixtures.h"
#include "wad/wad.h"

namespace {

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_budget = undo_budget;
    unmark_all();
    fixture_clear_map();
  }
  void TearDown() override {
    undo_budget = saved_budget;
    unmark_all();
    fixture_clear_map();
    undo_reset();
  }
  bool load(const char* map) {
    if (!fixture_load_wad_map(freedoom2, map)) return false;
    made_changes = 0;
    lines_changed = 0;
    undo_reset();
    return true;
  }
  uint64_t saved_budget = 0;
};

// The edits of the table, each one user action on the map.
void add_a_thing() {
  map.things.push_back(thing_rec{64, -64, 90, 3001, 7});
  made_changes = 1;
}
void delete_line_5() {
  del_line(5);
  made_changes = 1;
  lines_changed = 1;
}
void move_vertex_3() {
  map.vertexes[3].x = (int16_t)(map.vertexes[3].x + 16);
  made_changes = 1;
  lines_changed = 1;
}
// A REJECT table made where the map had none (the loaded map has no node
// lumps), then one of another size: the arrays counted in bytes.
void make_a_reject() {
  const uint32_t bytes = ((uint32_t)map.num_sectors() * map.num_sectors() + 7) / 8 +
                         (map.num_reject_bytes() != 0 ? 3 : 0);
  map.reject.resize(bytes);
  for (uint32_t i = 0; i < bytes; i++) map.reject[i] = (uint8_t)(i * 7);
  made_changes = 1;
}
void raise_sector_0() {
  map.sectors[0].floorz = (int16_t)(map.sectors[0].floorz + 8);
  made_changes = 1;
}
void add_a_line() {
  add_line(0, 7, -1, -1);
  made_changes = 1;
  lines_changed = 1;
}

struct edit_case {
  const char* name;
  void (*edit)();
  const char* what;  // the help bar's words for it
};
const edit_case edits[] = {
    {"thing added", add_a_thing, "1 thing added"},
    {"line deleted", delete_line_5, nullptr},
    {"vertex moved", move_vertex_3, "vertexes changed"},
    {"reject made", make_a_reject, "nodes or blockmap built"},
    {"reject remade", make_a_reject, "nodes or blockmap built"},
    {"sector raised", raise_sector_0, "sectors changed"},
    {"line added", add_a_line, nullptr},
};

TEST_F(Undo, EveryStateComesBackByteForByteBackwardAndForward) {
  ASSERT_TRUE(load("MAP01"));
  std::vector<std::string> states{map_bytes()};
  for (const edit_case& e : edits) {
    e.edit();
    ASSERT_MAP_CONSISTENT() << e.name;
    EXPECT_EQ(undo_checkpoint(), 1) << e.name;
    states.push_back(map_bytes());
  }
  ASSERT_EQ(undo_depth(), (int)std::size(edits));

  for (int i = (int)std::size(edits) - 1; i >= 0; i--) {
    std::string what;
    ASSERT_EQ(undo_step_back(&what), 1);
    EXPECT_EQ(map_bytes(), states[(size_t)i]) << "undoing " << edits[i].name;
    if (edits[i].what != nullptr) { EXPECT_EQ(what, edits[i].what); }
    EXPECT_MAP_CONSISTENT() << "after undoing " << edits[i].name;
  }
  std::string what;
  EXPECT_EQ(undo_step_back(&what), 0);
  EXPECT_EQ(made_changes, 0) << "back at the map as loaded";

  for (size_t i = 0; i < std::size(edits); i++) {
    ASSERT_EQ(undo_step_forward(&what), 1);
    EXPECT_EQ(map_bytes(), states[i + 1]) << "redoing " << edits[i].name;
    EXPECT_MAP_CONSISTENT() << "after redoing " << edits[i].name;
    EXPECT_EQ(made_changes, 1);
  }
  EXPECT_EQ(undo_step_forward(&what), 0);
}

TEST_F(Undo, ANewEditAfterAnUndoDropsTheRedoChain) {
  ASSERT_TRUE(load("MAP01"));
  add_a_thing();
  undo_checkpoint();
  raise_sector_0();
  undo_checkpoint();
  std::string what;
  ASSERT_EQ(undo_step_back(&what), 1);
  ASSERT_EQ(redo_depth(), 1);
  move_vertex_3();
  EXPECT_EQ(undo_checkpoint(), 1);
  EXPECT_EQ(redo_depth(), 0);
  EXPECT_EQ(undo_step_forward(&what), 0);
  EXPECT_EQ(undo_depth(), 2);
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(what, "vertexes changed");
}

TEST_F(Undo, AnActionThatChangesNothingIsNoStep) {
  ASSERT_TRUE(load("MAP01"));
  EXPECT_EQ(undo_checkpoint(), 0);
  // Changed and changed back between two checkpoints (a drag returned to
  // where it began).
  int16_t x = map.vertexes[3].x;
  map.vertexes[3].x = (int16_t)(x + 64);
  map.vertexes[3].x = x;
  made_changes = 1;
  EXPECT_EQ(undo_checkpoint(), 0);
  EXPECT_EQ(undo_depth(), 0);
  std::string what;
  EXPECT_EQ(undo_step_back(&what), 0);
}

TEST_F(Undo, TheStateLastSavedClearsTheChangeFlags) {
  ASSERT_TRUE(load("MAP01"));
  add_a_thing();
  undo_checkpoint();
  // Saved here: the save clears the flags.
  made_changes = 0;
  lines_changed = 0;
  undo_checkpoint();
  move_vertex_3();
  undo_checkpoint();
  std::string what;
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(made_changes, 0) << "the state saved";
  EXPECT_EQ(lines_changed, 0);
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(made_changes, 1) << "the map as loaded is not in the file any more";
  ASSERT_EQ(undo_step_forward(&what), 1);
  EXPECT_EQ(made_changes, 0);
  ASSERT_EQ(undo_step_forward(&what), 1);
  EXPECT_EQ(made_changes, 1);
  EXPECT_EQ(lines_changed, 1) << "the moved vertex still needs new nodes";
}

// Nodes and blockmap built are no step of their own: they join the state
// they were built in, with the geometry they were made for, so stepping
// back to a moved vertex brings back the nodes made before it moved, known
// not to fit, and Ctrl-Z after a build undoes the edit before it.
TEST_F(Undo, BuiltNodesJoinTheirStateWithTheGeometryTheyWereMadeFor) {
  if (!load("MAP01")) GTEST_SKIP() << "no Freedoom";
  auto build = [] {
    char report[NODE_REPORT_MAX];
    const char* failure = nullptr;
    ASSERT_EQ(build_nodes(report, &failure), 1) << failure;
    ASSERT_EQ(build_blockmap(0, &failure), 1) << failure;
    EXPECT_EQ(undo_checkpoint(), 0) << "a build is no step";
  };
  auto fits = [] { return nodes_fit_map() && blockmap_fits_map(); };
  EXPECT_FALSE(fits()) << "loaded without node lumps";
  build();  // state 0, the map as loaded
  EXPECT_TRUE(fits());
  move_vertex_3();  // state 1
  EXPECT_EQ(undo_checkpoint(), 1);
  EXPECT_FALSE(fits());
  add_a_thing();  // state 2
  EXPECT_EQ(undo_checkpoint(), 1);
  build();
  ASSERT_EQ(undo_depth(), 2);
  ASSERT_MAP_CONSISTENT();
  const bool expected[] = {true, false, true};
  std::string what;
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(what, "1 thing added");
  for (int i = 1; i >= 0; i--) {
    if (i == 0) { ASSERT_EQ(undo_step_back(&what), 1); }
    EXPECT_EQ(fits(), expected[i]) << "state " << i;
    ASSERT_MAP_CONSISTENT();
  }
  for (int i = 1; i <= 2; i++) {
    ASSERT_EQ(undo_step_forward(&what), 1);
    EXPECT_EQ(fits(), expected[i]) << "state " << i;
  }
}

TEST_F(Undo, MarksOfObjectsThatNoLongerExistGo) {
  ASSERT_TRUE(load("MAP01"));
  add_a_thing();
  undo_checkpoint();
  mark_item(map.num_things() - 1, &mthings);
  mark_item(0, &mthings);
  marked = 1;
  std::string what;
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(marked_count(mthings), 1);
  EXPECT_EQ(marked_entry(mthings, 0), 0);
  EXPECT_EQ(marked, 1);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(Undo, ReadingTheMapAgainIsAStepThatUndoesToTheMapBefore) {
  ASSERT_TRUE(load("MAP01"));
  add_a_thing();
  undo_checkpoint();
  std::string edited = map_bytes();
  ASSERT_TRUE(fixture_load_wad_map(freedoom2, "MAP02"));
  mission = -2;  // the map position follows the map read
  made_changes = 0;
  EXPECT_EQ(undo_checkpoint(), 1);
  std::string what;
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(what, "map loaded");
  EXPECT_EQ(map_bytes(), edited);
  EXPECT_EQ(made_changes, 1);
  EXPECT_MAP_CONSISTENT();
  mission = 0;
}

// A long session on the biggest map: mostly small edits, now and then one
// that touches a whole array.
void edit_step(int step) {
  if (step % 50 == 49) {
    for (int32_t s = 0; s < map.num_sides(); s++)
      map.sidedefs[s].xoffset = (int16_t)(map.sidedefs[s].xoffset + 1);
  } else {
    map.things[step % map.num_things()].x = (int16_t)(map.things[step % map.num_things()].x + 8);
  }
  made_changes = 1;
}

// With a small budget the oldest steps leave first and the newest undo as
// they should.
TEST_F(Undo, FiveHundredStepsOnMap12StayWithinASmallBudget) {
  ASSERT_TRUE(load("MAP12"));
  std::vector<std::string> recent;
  undo_budget = 4u << 20;
  for (int step = 0; step < 500; step++) {
    edit_step(step);
    ASSERT_EQ(undo_checkpoint(), 1) << step;
    ASSERT_LE(undo_bytes(), undo_budget) << step;
    recent.push_back(map_bytes());
    if (recent.size() > 3) recent.erase(recent.begin());
  }
  EXPECT_LT(undo_depth(), 500) << "4 MiB cannot hold all 500 steps";
  EXPECT_GT(undo_depth(), 50);
  std::string what;
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(map_bytes(), recent[1]);
  ASSERT_EQ(undo_step_back(&what), 1);
  EXPECT_EQ(map_bytes(), recent[0]);
  EXPECT_MAP_CONSISTENT();
  while (undo_step_back(&what) == 1) {}
  EXPECT_MAP_CONSISTENT();
}

// The real budget keeps all of them.
TEST_F(Undo, FiveHundredStepsOnMap12FitTheRealBudget) {
  ASSERT_TRUE(load("MAP12"));
  for (int step = 0; step < 500; step++) {
    edit_step(step);
    ASSERT_EQ(undo_checkpoint(), 1) << step;
  }
  EXPECT_EQ(undo_depth(), 500);
  EXPECT_LE(undo_bytes(), undo_budget);
  printf("500 steps on MAP12: %.1f MiB held\n", (double)undo_bytes() / (1 << 20));
}

// ---- dialogs: only a real change counts ------------------------------------------

// What a dialog's OK did to the map, and the change flags after it: a value
// written back as it was, or nothing at all, leaves the flags as they were.
struct dialog_case {
  const char* name;
  void (*ok)(void);
  short made, lines;  // the flags after, from 0 and 0 before
};

class DialogChanges : public ::testing::TestWithParam<dialog_case> {
 protected:
  void SetUp() override {
    map_reset();
    map_sector(0, 128);
    map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, 0);
    add_thing(64, 64);
    made_changes = lines_changed = 0;
  }
  void TearDown() override { map_reset(); }
};

TEST_P(DialogChanges, OnlyARealChangeCounts) {
  const dialog_case& c = GetParam();
  {
    real_changes_only only_real;
    c.ok();
    ASSERT_MAP_CONSISTENT();
  }
  EXPECT_EQ(made_changes, c.made);
  EXPECT_EQ(lines_changed, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Oks, DialogChanges,
    ::testing::Values(dialog_case{"Nothing", [] { made_changes = lines_changed = 1; }, 0, 0},
                      dialog_case{"SameThingType",
                                  [] {
                                    short type = map.things[0].type;
                                    map.things[0].type = type;
                                    made_changes = 1;
                                  },
                                  0, 0},
                      dialog_case{"ThingAngle",
                                  [] {
                                    map.things[0].angle = (short)(map.things[0].angle + 45);
                                    made_changes = 1;
                                  },
                                  1, 0},
                      dialog_case{"LineFlags",
                                  [] {
                                    map.linedefs[0].attrib ^= 32;
                                    made_changes = lines_changed = 1;
                                  },
                                  1, 1},
                      dialog_case{"SectorLight",
                                  [] {
                                    map.sectors[0].light = (short)(map.sectors[0].light - 16);
                                    made_changes = 1;
                                  },
                                  1, 0},
                      dialog_case{"SidedefOffset",
                                  [] {
                                    map.sidedefs[0].xoffset = 8;
                                    made_changes = 1;
                                  },
                                  1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
