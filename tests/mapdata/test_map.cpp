// The map arrays: their memory, clearing, trigger ids and the number list.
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
  linedef_rec l{};
  l.attrib = 1;
  l.trig = trig;
  l.sd1 = l.sd2 = -1;
  map.linedefs.push_back(l);
  return &map.linedefs.back();
}

void add_sector(short trig) {
  map.sectors.push_back(sector_rec{});
  map.sectors.back().trig = trig;
}

// The map's arrays take their memory from the tracked allocator, so the
// memory figures and the heap limit see them, and a clear gives it back.
TEST_F(MapTest, ArraysAreTrackedMemory) {
  uint64_t before = mem_live_bytes();
  for (int i = 0; i < 20; i++) map.things.push_back(thing_rec{(int16_t)i, 0, 0, 1, 7});
  EXPECT_GE(mem_live_bytes() - before, 20 * sizeof(thing_rec));
  EXPECT_EQ(map.things[19].x, 19);  // contents survive the moves
  clear_map();
  EXPECT_EQ(mem_live_bytes(), before);
}

// A map holds more of each kind than a 16-bit count: the counts are 32-bit.
TEST_F(MapTest, ArraysHoldMoreThanSixtyFiveThousandRecords) {
  for (int i = 0; i < 70000; i++)
    map.vertexes.push_back({(int16_t)(i % 30000), (int16_t)(i / 30000)});
  EXPECT_EQ(map.num_vertexes(), 70000);
  EXPECT_EQ(map.vertexes[69999].x, 69999 % 30000);
  map.reject.assign(70000, 1);
  EXPECT_EQ(map.num_reject_bytes(), 70000u);
}

int unmarked, centred;

TEST_F(MapTest, ClearMapFreesEverythingAndClearsTheFlags) {
  uint64_t before = mem_live_bytes();
  add_line(1);
  add_sector(2);
  map.reject.assign(70000, 0);
  map.blockmap.assign(4, 0);
  map.max_vertex = 4;
  made_changes = lines_changed = 1;
  unmarked = centred = 0;
  clear_map_unmark_hook = [] { unmarked++; };
  clear_map_center_hook = [] { centred++; };
  clear_map();
  EXPECT_EQ(mem_live_bytes(), before);
  EXPECT_EQ(map.num_lines() + map.num_sectors() + map.max_vertex, 0);
  EXPECT_EQ(map.num_reject_bytes() + map.num_blockmap_bytes(), 0u);
  EXPECT_EQ(map.linedefs.capacity() + map.reject.capacity(), 0u);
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
