// A marked group pasted again and again until the map has more than
// 32,768 and then more than 65,536 lines: every paste keeps the map
// consistent, the pasted lines are drawn and flash when marked, and lines,
// vertexes and sidedefs numbered past both limits split and delete as any
// others do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "edit/lineops.h"
#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/template.h"
#include "edit/vertexes.h"
#include "mapdata/memory.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/screen_fixtures.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "platform/codes.h"

namespace {

struct WidePaste : ::testing::Test {
  void SetUp() override {
    fixture_open_screen(640, 480);
    map_reset();
    unmark_all();
    xoffset = yoffset = 0;
    scale = 1;  // one map unit a pixel
    roundoff = 0;
  }
  void TearDown() override {
    unmark_all();
    copy_cb();
    map_reset();
    fixture_close_screen();
  }
  // The cross-hair on the map point (x, y).
  static void cross_at(int x, int y) {
    crossx = (short)(x - re_x(0));
    crossy = (short)(re_y(0) - y);
    ASSERT_EQ(re_x(crossx), x);
    ASSERT_EQ(re_y(crossy), y);
  }
};

// Line `line` split at a new vertex in its middle: one line more, both
// halves ending at the new vertex, which is numbered after every other.
void split_in_the_middle(int32_t line) {
  SCOPED_TRACE(line);
  const linedef_rec l = map.linedefs[line];
  const vertex_rec a = map.vertexes[l.vertex1], b = map.vertexes[l.vertex2];
  const int32_t lines = map.num_lines(), vertexes = map.max_vertex;
  const int32_t m = add_vertex((short)((a.x + b.x) / 2), (short)((a.y + b.y) / 2));
  ASSERT_EQ(m, vertexes);
  ASSERT_EQ(split_line(line, m), 0);
  EXPECT_EQ(map.num_lines(), lines + 1);
  int ends_at_m = 0;
  for (int32_t i = 0; i < map.num_lines(); i++)
    ends_at_m += (map.linedefs[i].vertex1 == m) + (map.linedefs[i].vertex2 == m);
  EXPECT_EQ(ends_at_m, 2);
  EXPECT_MAP_CONSISTENT();
}

TEST_F(WidePaste, PastingPastBothLimitsKeepsTheMapWhole) {
  // 256 rooms of four lines, each facing a sector of its own: 1,024 lines,
  // sidedefs and vertexes, a 16 x 16 block 752 units across.
  for (int r = 0; r < 256; r++) {
    const short x = (short)(r % 16 * 48), y = (short)(r / 16 * 48);
    map_loop(
        {{x, y}, {x, (short)(y + 32)}, {(short)(x + 32), (short)(y + 32)}, {(short)(x + 32), y}},
        map_sector());
  }
  ASSERT_EQ(map.num_lines(), 1024);
  for (int32_t s = 0; s < map.num_sectors(); s++) mark_sector(s);
  ASSERT_EQ(copy_cb(), 0);
  ASSERT_EQ(clipboard.num_lines(), 1024);
  unmark_all();

  // 64 pastes, each at a place of its own on an 8 x 8 grid 1024 apart.
  for (int k = 0; k < 64; k++) {
    SCOPED_TRACE(k);
    const int32_t before = map.num_lines(), sectors = map.num_sectors();
    cross_at(-4096 + k % 8 * 1024, -4096 + k / 8 * 1024);
    ASSERT_EQ(paste_cb(), 0);
    ASSERT_EQ(map.num_lines(), before + 1024);
    ASSERT_EQ(marked_count(mlinedefs), 1024);
    EXPECT_EQ(marked_entry(mlinedefs, 0), before);
    // The pasted rooms' sidedefs face the pasted sectors.
    EXPECT_EQ(map.sidedefs[map.linedefs[before].sd1].sector, sectors);
    ASSERT_MAP_CONSISTENT();
    const int32_t lines = map.num_lines();
    if (k == 31 || k == 63) {
      // The pasted group flashes and is drawn; a line of it, past the
      // limit just crossed, splits and is deleted.
      draw_map();
      plot_marked(-1);
      plot_marked(255);
      EXPECT_MAP_CONSISTENT();
      unmark_all();
      split_in_the_middle(lines - 3);
      const int32_t last = map.num_lines() - 1, sides = map.num_sides();
      EXPECT_EQ(map.linedefs[last].sd1, sides - 1);
      del_line(last);
      EXPECT_EQ(map.num_sides(), sides - 1);
      EXPECT_MAP_CONSISTENT();
      ASSERT_EQ(del_vertex(map.max_vertex - 1), 0);
      EXPECT_MAP_CONSISTENT();
    }
  }
  EXPECT_GT(map.num_sides(), 65536);
  EXPECT_GT(map.max_vertex, 65536);
  EXPECT_GT(map.num_sectors(), 16384);
}

// The program itself: Freedoom II's MAP12 (about 10,000 lines) in Sector
// mode, everything marked, copied and pasted three times passes 32,768
// lines; the flashing marks and the redraws take the pasted lines, and the
// map saved (Alt-S) holds four times the lines, consistent.
TEST(WidePasteProgram, AFreedoomMapPastedThreeTimesInSectorMode) {
  const std::string iwad = "/usr/share/games/doom/freedoom2.wad";
  if (!file_exists(iwad)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(iwad, "MAP12").write(d.file("level.wad"));
  const size_t lines = map_lumps(iwad, "MAP12")["LINEDEFS"].size() / 14;
  ASSERT_GT(lines * 4, 32768u);
  demo_script s;
  s.idle(5).key(KEY_F4).idle(3).key('a').idle(3).key('o').idle(3);
  for (int k = 0; k < 3; k++) s.key('p').idle(10).click().idle(10);
  s.key(KEY_ALT_S).idle(5);
  run_result r = run_demo(s, d.dir, {"level"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::string> saved = map_lumps(d.file("level.wad"), "MAP12");
  EXPECT_EQ(saved["LINEDEFS"].size() / 14, lines * 4);
  fixture_clear_map();
  ASSERT_TRUE(fixture_load_wad_map(d.file("level.wad"), "MAP12"));
  EXPECT_EQ((size_t)map.num_lines(), lines * 4);
  EXPECT_MAP_CONSISTENT();
  fixture_clear_map();
}

}  // namespace
