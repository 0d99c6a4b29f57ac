// The blockmap builder's lump on small maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bsp/blockmap.h"
#include "bsp_support.h"
#include "support/mapbuild.h"

namespace {

class Blockmap : public ::testing::Test {
 protected:
  void SetUp() override { map_reset(); }
  void TearDown() override { map_reset(); }
  short build() {
    const char* failure = nullptr;
    short r = build_blockmap(0, &failure);
    last_failure = failure != nullptr ? failure : "";
    return r;
  }
  std::vector<int> words() const {
    return std::vector<int>(map.blockmap.begin(),
                            map.blockmap.begin() + map.num_blockmap_bytes() / 2);
  }
  // The list of block b, without its leading 0 and trailing -1.
  std::vector<int> block(int b) const {
    std::vector<int> out;
    int at = (uint16_t)map.blockmap[4 + b];
    EXPECT_EQ(map.blockmap[at], 0);
    for (int k = at + 1; map.blockmap[k] != -1; k++) out.push_back(map.blockmap[k]);
    return out;
  }
  std::string last_failure;
};

TEST_F(Blockmap, OriginColumnsAndRows) {
  map_line_xy(0, 0, 255, 127);
  ASSERT_EQ(build(), 1);
  std::vector<int> w = words();
  EXPECT_EQ(std::vector<int>(w.begin(), w.begin() + 4), (std::vector<int>{-8, -8, 3, 2}));
  // Offsets of six blocks, the shared empty list, then the lists.
  EXPECT_EQ(w[4 + 6], 0);
  EXPECT_EQ(w[5 + 6], -1);
  EXPECT_EQ(check_blockmap(), "");
}

TEST_F(Blockmap, NegativeVertexRoundsDown) {
  map_line_xy(-1, 5, 40, 9);
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(map.blockmap[0], -16);
  EXPECT_EQ(map.blockmap[1], -8);
}

TEST_F(Blockmap, ExactLayoutOfASmallMap) {
  // Origin (-8, -8), 3 x 2 blocks.  Line 0 runs along the bottom row; line
  // 1 climbs from block 0 through block 3 into block 4; line 2 lies across
  // blocks 4 and 5.
  map_line_xy(0, 0, 255, 0);
  map_line_xy(10, 10, 130, 200);
  map_line_xy(250, 127, 240, 120);
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(words(), (std::vector<int>{-8, -8, 3,  2,  12, 16, 19, 22, 25, 29,  // offsets
                                       0,  -1,                                  // shared empty list
                                       0,  0,  1,  -1,                          // block 0
                                       0,  0,  -1,                              // block 1
                                       0,  0,  -1,                              // block 2
                                       0,  1,  -1,                              // block 3
                                       0,  1,  2,  -1,                          // block 4
                                       0,  2,  -1}));                           // block 5
  EXPECT_EQ(map.num_blockmap_bytes(), 32u * 2);
  EXPECT_EQ(check_blockmap(), "");
}

TEST_F(Blockmap, HorizontalLineOnABoundaryBelongsToTheRowAbove) {
  map_vertex(0, 0);
  map_vertex(300, 300);
  map_line_xy(20, 120, 200, 120);  // relative y 128: the bottom of row 1
  ASSERT_EQ(build(), 1);
  const int columns = map.blockmap[2];
  EXPECT_EQ(block(0 * columns + 0), std::vector<int>{});
  EXPECT_EQ(block(1 * columns + 0), std::vector<int>{0});
  EXPECT_EQ(block(1 * columns + 1), std::vector<int>{0});
}

TEST_F(Blockmap, LowerEndStartsTheRowAtItsOwnColumn) {
  map_vertex(0, 0);
  map_vertex(600, 600);
  // From (300, 10) up to (10, 250): in row 0 the line starts in column 2,
  // not where its supporting line crosses the row's bottom edge.
  map_line_xy(300, 10, 10, 250);
  ASSERT_EQ(build(), 1);
  const int columns = map.blockmap[2];
  EXPECT_EQ(block(0 * columns + 2), std::vector<int>{0});
  EXPECT_EQ(block(0 * columns + 3), std::vector<int>{});
  EXPECT_EQ(check_blockmap(), "");
}

TEST_F(Blockmap, EmptyBlocksShareOneListAndLinesAscend) {
  map_vertex(0, 0);
  map_vertex(1000, 1000);
  for (int i = 0; i < 5; i++) map_line_xy((short)(100 + i), 100, (short)(900 - i), 900);
  ASSERT_EQ(build(), 1);
  const int n = map.blockmap[2] * map.blockmap[3];
  int empty = 0;
  for (int b = 0; b < n; b++) {
    std::vector<int> l = block(b);
    if (l.empty()) {
      empty++;
      EXPECT_EQ(map.blockmap[4 + b], 4 + n);
    } else {
      for (size_t k = 1; k < l.size(); k++) EXPECT_LT(l[k - 1], l[k]);
    }
  }
  EXPECT_GT(empty, 0);
  EXPECT_EQ(check_blockmap(), "");
}

TEST_F(Blockmap, TooLargeIsRefusedAndKeepsTheOldOne) {
  map_line_xy(0, 0, 300, 300);
  ASSERT_EQ(build(), 1);
  std::vector<int> before = words();
  // The whole coordinate range: 513 x 513 blocks.
  map_line_xy(-32768, -32768, 32767, 32767);
  EXPECT_EQ(build(), 0);
  EXPECT_NE(last_failure.find("Unable to create Blockmap!"), std::string::npos);
  EXPECT_EQ(words(), before);
  // Few enough blocks, but lists too long for 16-bit offsets.
  map_reset();
  map_vertex(0, 0);
  map_vertex(12000, 12000);
  for (int i = 0; i < 150; i++) map_line_xy((short)i, 0, (short)(12000 - i), 12000);
  EXPECT_EQ(build(), 0);
  EXPECT_NE(last_failure.find("words"), std::string::npos);
  EXPECT_EQ(map.num_blockmap_bytes(), 0u);
}

}  // namespace
