// The map arrays: growth, clearing, trigger ids and the number list.
#include <gtest/gtest.h>

#include <cstring>

#include "app/main.h"
#include "mapdata/memory.h"

namespace {

struct MapTest : ::testing::Test {
  void SetUp() override { clear_map(); }
  void TearDown() override {
    clear_map_unmark_hook = clear_map_center_hook = nullptr;
    clear_map();
  }
};

linedef_rec* add_line(short trig) {
  EXPECT_EQ(grow_array((void**)&linedefs, l_size, &l_max, sizeof(linedef_rec), "Linedefs"), 0);
  linedefs[l_size] = linedef_rec{0, 0, 1, 0, trig, -1, -1};
  return &linedefs[l_size++];
}

void add_sector(short trig) {
  EXPECT_EQ(grow_array((void**)&sectors, sec_size, &sec_max, sizeof(sector_rec), "Sectors"), 0);
  sectors[sec_size] = sector_rec{};
  sectors[sec_size++].trig = trig;
}

TEST_F(MapTest, ArraysGrowByTwentyRecords) {
  uint64_t before = mem_live_bytes();
  EXPECT_EQ(grow_array((void**)&things, t_size, &t_max, sizeof(thing_rec), "Things"), 0);
  EXPECT_EQ(t_max, 20);
  EXPECT_EQ(mem_live_bytes() - before, 200u);
  for (int i = 0; i < 20; i++) {
    grow_array((void**)&things, t_size, &t_max, sizeof(thing_rec), "Things");
    things[t_size++] = thing_rec{(int16_t)i, 0, 0, 1, 7};
  }
  EXPECT_EQ(t_max, 20);
  EXPECT_EQ(grow_array((void**)&things, t_size, &t_max, sizeof(thing_rec), "Things"), 0);
  EXPECT_EQ(t_max, 40);
  EXPECT_EQ(mem_live_bytes() - before, 400u);
  EXPECT_EQ(things[19].x, 19);  // contents survive the move
}

TEST_F(MapTest, ArraysStopAtTheLargestCount) {
  uint16_t max = 65520;
  void* block = nullptr;
  get_mem_block(&block, 65520u * 4, "Vertexes");
  EXPECT_EQ(grow_array(&block, 65520, &max, 4, "Vertexes"), 0);
  EXPECT_EQ(max, 65535);
  EXPECT_EQ(grow_array(&block, 65535, &max, 4, "Vertexes"), -1);
  EXPECT_EQ(max, 65535);
  free_mem_block(&block, "Vertexes");
}

int unmarked, centred;

TEST_F(MapTest, ClearMapFreesEverythingAndClearsTheFlags) {
  uint64_t before = mem_live_bytes();
  add_line(1);
  add_sector(2);
  get_mem(&reject, 70000, "Reject bitmap");
  r_size = 70000;
  get_mem(&blockmap, 8, "Blockmap");
  b_size = 8;
  max_vertex = 4;
  made_changes = lines_changed = 1;
  unmarked = centred = 0;
  clear_map_unmark_hook = [] { unmarked++; };
  clear_map_center_hook = [] { centred++; };
  clear_map();
  EXPECT_EQ(mem_live_bytes(), before);
  EXPECT_EQ(l_size + l_max + sec_size + sec_max + max_vertex, 0);
  EXPECT_EQ(r_size + b_size, 0u);
  EXPECT_EQ(linedefs, nullptr);
  EXPECT_EQ(reject, nullptr);
  EXPECT_EQ(made_changes + lines_changed, 0);
  EXPECT_EQ(unmarked + centred, 2);

  // An empty map frees nothing and is still recentred with its flags cleared.
  made_changes = 1;
  clear_map();
  EXPECT_EQ(mem_live_bytes(), before);
  EXPECT_EQ(centred, 2);
  EXPECT_EQ(made_changes, 0);
}

TEST_F(MapTest, FindNewIdTakesTheLowestFreeTag) {
  const struct {
    std::vector<short> line_tags, sector_tags;
    short expected;
  } cases[] = {
      {{}, {}, 1},  {{0, 0}, {0}, 1},          {{1, 4}, {2}, 3}, {{4, 2}, {1}, 3},
      {{}, {1}, 2}, {{3, 2, 1}, {1, 2, 3}, 4}, {{-5, 7}, {}, 1},
  };
  for (const auto& c : cases) {
    clear_map();
    for (short t : c.line_tags) add_line(t);
    for (short t : c.sector_tags) add_sector(t);
    EXPECT_EQ(find_new_id(), c.expected);
  }
}

TEST_F(MapTest, NumberListKeepsDistinctValuesUpToItsSize) {
  short count = 0;
  add_num_to_list(5, &count);
  add_num_to_list(5, &count);
  add_num_to_list(-1, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(llist[0], 5);
  EXPECT_EQ(llist[1], -1);
  for (int v = 100; count < LLIST_MAX; v++) add_num_to_list((short)v, &count);
  short last = llist[LLIST_MAX - 1];
  add_num_to_list(30000, &count);  // the 6145th distinct value
  EXPECT_EQ(count, LLIST_MAX);
  EXPECT_EQ(llist[LLIST_MAX - 1], last);
}

TEST(Defaults, NewObjectDefaults) {
  EXPECT_EQ(default_type, 2007);
  EXPECT_EQ(default_flags, 7);
  EXPECT_EQ(default_attrib, 1);
  EXPECT_EQ(std::string(default_middle, 8), "STARTAN3");
  EXPECT_EQ(std::string(default_middle2, 2), std::string("-\0", 2));
  EXPECT_EQ(std::string(default_floor_name, 8), "FLOOR4_8");
  EXPECT_STREQ(default_ceiling_name, "CEIL3_5");
  EXPECT_EQ(default_ceilingz, 72);
  EXPECT_EQ(default_light, 255);
  EXPECT_EQ(std::string(door_texture, 8), "BIGDOOR2");
  EXPECT_EQ(std::string(trak_texture, 8), "DOORTRAK");
  EXPECT_STREQ(door_ceiling_texture, "FLAT20");
  EXPECT_STREQ(step_tx, "STEP6");
  EXPECT_EQ(step_inc, 16);
  EXPECT_EQ(step_length, 32);
}

}  // namespace
