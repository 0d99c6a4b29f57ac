// The map view: transform, snapping, centring, grid, colours, filter, lists.
#include "display_setup.h"

#include <set>

#include "display/mouse.h"

namespace {

using MapView = DisplayTest;

// Each roundoff gives a snapping step: 2 gives 16, 1 gives 8 and 6 gives 256, while 0 leaves the
// point as it is. An exact half rounds up, towards plus, so with step 16 the point 8 goes to 16
// but -8 goes to 0, and -9 goes to -16.
TEST_F(MapView, SnappingRoundsToTheNearestStepHalvesUp) {
  scale = 1;  // one map unit per pixel
  struct {
    short roundoff, map_x, snapped;
  } cases[] = {{2, 7, 0},   {2, 8, 16},    {2, -8, 0},  {2, -9, -16}, {2, 23, 16},
               {2, 24, 32}, {1, 3, 0},     {1, 4, 8},   {1, -4, 0},   {1, -5, -8},
               {6, 127, 0}, {6, 128, 256}, {0, -9, -9}, {0, 7, 7}};
  for (const auto& c : cases) {
    roundoff = c.roundoff;
    EXPECT_EQ(re_x((short)(midx + c.map_x)), c.snapped)
        << "roundoff " << c.roundoff << " x " << c.map_x;
    // Screen y grows downwards, so moving up by map_x pixels must give the same snapped map value
    // as moving right.
    EXPECT_EQ(re_y((short)(midy - c.map_x)), c.snapped);
  }
}

// At scale 0 a pixel is half a map unit and the result is floored. One pixel left of midx gives
// 100 + floor(-1/2) = 99, and one pixel below midy gives -50 - 1 = -51.
TEST_F(MapView, InverseTransformHalvesWithTheFloor) {
  roundoff = 0;
  scale = 0;  // two pixels per map unit
  xoffset = 100;
  yoffset = -50;
  EXPECT_EQ(re_x((short)(midx + 1)), 100);
  EXPECT_EQ(re_x((short)(midx - 1)), 99);
  EXPECT_EQ(re_y((short)(midy - 1)), -50);
  EXPECT_EQ(re_y((short)(midy + 1)), -51);
  scale = 7;  // s = 48
  // At s = 48 each pixel is 48 / 2 = 24 map units, so 3 pixels give 72.
  EXPECT_EQ(re_x((short)(midx + 3)), 100 + 72);
}

// The map value is divided by s and truncated towards zero before it is doubled. With s = 16, 15
// gives 0 pixels and -17 gives -1 * 2 = -2, not -4.
TEST_F(MapView, ForwardTransformTruncatesTowardZeroThenDoubles) {
  scale = 4;  // s = 16
  struct {
    int map, dx;
  } cases[] = {{15, 0}, {16, 2}, {-15, 0}, {-16, -2}, {-17, -2}, {160, 20}};
  for (const auto& c : cases) {
    EXPECT_EQ(screen_x(c.map), midx + c.dx) << c.map;
    EXPECT_EQ(screen_y(c.map), midy - c.dx) << c.map;
  }
}

// The offsets are the integer midpoint of all vertexes' bounding box. max_vertex only counts
// vertexes that some line uses.
TEST_F(MapView, CentringAndMaxVertex) {
  center_map();
  EXPECT_EQ(xoffset, 0);
  EXPECT_EQ(map.max_vertex, 0);
  fixture_vertex(-11, 5);
  fixture_vertex(30, 100);
  fixture_vertex(0, -2);
  center_map();
  EXPECT_EQ(xoffset, 9);         // (-11 + 30) / 2
  EXPECT_EQ(yoffset, 49);        // (-2 + 100) / 2
  EXPECT_EQ(map.max_vertex, 0);  // no lines: no vertex belongs to one
  fixture_line(0, 1, -1, -1);
  fixture_line(1, 5, -1, -1);  // vertex 5 does not exist
  center_map();
  // The line to the missing vertex 5 leaves max_vertex at 2, the highest index that exists, not at
  // 5.
  EXPECT_EQ(map.max_vertex, 2);
}

TEST_F(MapView, CentringFollowsAClearedMap) {
  fixture_vertex(100, 100);
  fixture_vertex(300, 300);
  fixture_line(0, 1, -1, -1);
  center_map();
  EXPECT_EQ(xoffset, 200);
  clear_map();
  // clear_map resets the offsets and max_vertex together with the map itself.
  EXPECT_EQ(xoffset, 0);
  EXPECT_EQ(map.max_vertex, 0);
}

TEST_F(MapView, AMapWithoutLinesDrawsNoVertexesAndNoLineList) {
  fixture_vertex(0, 0);
  fixture_vertex(10, 10);
  center_map();
  points = 1;
  draw_map();
  EXPECT_EQ(ll_size, -1);
  EXPECT_EQ(llines, nullptr);
  // Rows 42 to maxy - 13 are the map area. Even with points on, no vertex colour appears there
  // without a line.
  EXPECT_EQ(count(255, 0, 42, maxx, maxy - 13), 0);
  draw_map();  // a second redraw frees and rebuilds the lists
  EXPECT_EQ(ll_size, -1);
}

// The columns of the map area that hold a vertical grid line (dotted: half
// its pixels set; the horizontal lines add far fewer).
std::vector<int> grid_columns(void) {
  std::vector<int> cols;
  for (int x = 0; x <= maxx; x++) {
    int n = 0;
    // The map area's rows 42 to 300 are 259 pixels tall, so a dotted vertical line gives about 130
    // hits of colour 252.
    for (int y = 42; y <= 300; y++) n += fixture_pixel(x, y) == 252;
    // A count of 80 is far above what the horizontal lines leave in a column, yet well under a
    // dotted line's count.
    if (n > 80) cols.push_back(x);
  }
  return cols;
}

TEST_F(MapView, GridStepsDoubleUntilLinesAreAtLeastEightPixelsApart) {
  gridon = 1;
  struct {
    short scale, grid_size;
    int first, step;
  } cases[] = {{7, 1, 1, 10}, {1, 2, 15, 16}, {4, 6, 31, 32}, {0, 1, 15, 16}};
  for (const auto& c : cases) {
    scale = c.scale;
    grid_size = c.grid_size;
    draw_map();
    std::vector<int> cols = grid_columns();
    // More than two columns means at least two gaps, so the step check always compares something.
    ASSERT_GT(cols.size(), 2u);
    EXPECT_EQ(cols[0], c.first) << "scale " << c.scale;
    for (size_t i = 1; i < cols.size(); i++)
      EXPECT_EQ(cols[i] - cols[i - 1], c.step) << "scale " << c.scale;
  }
  // A grid_size of 0 turns the grid off even though gridon is still set.
  grid_size = 0;
  draw_map();
  EXPECT_TRUE(grid_columns().empty());
  grid_size = 2;
  testmode = 1;  // the blockmap's grid, and no blockmap is loaded
  draw_map();
  EXPECT_TRUE(grid_columns().empty());
}

TEST_F(MapView, BlockmapGrid) {
  gridon = 1;
  testmode = 1;
  scale = 1;
  int16_t header[4] = {0, 0, 2, 3};  // origin 0,0; 2 columns, 3 rows
  map.blockmap.assign(header, header + 4);
  draw_map();
  // At one unit per pixel, two blockmap columns of 128 units need three boundary lines, the first
  // at the blockmap's origin.
  EXPECT_EQ(grid_columns(), (std::vector<int>{midx, midx + 128, midx + 256}));
  map.blockmap.clear();
}

// In the cases, the impassable flag (1) beats the height checks. A differing ceiling beats a
// differing floor, so both gives 83. A missing or nonexistent second sidedef, or no first sidedef
// with no second one either, gives 120, and that also beats a special type such as 26. Types 1,
// 125 and 250 override the two-sided colours.
TEST_F(MapView, LineColours) {
  short same = fixture_sector(0, 128), floor = fixture_sector(16, 128),
        ceiling = fixture_sector(0, 120), both = fixture_sector(16, 120);
  short sd_same = fixture_sidedef(same), sd_same2 = fixture_sidedef(same),
        sd_floor = fixture_sidedef(floor), sd_ceiling = fixture_sidedef(ceiling),
        sd_both = fixture_sidedef(both), sd_none = fixture_sidedef(-1);
  fixture_vertex(0, 0);
  fixture_vertex(64, 0);
  struct {
    short sd1, sd2, type, flags, colour;
  } cases[] = {
      {sd_same, -1, 0, 0, 254},
      {sd_same, -1, 0, 1, 255},
      {sd_same, sd_same2, 0, 0, 253},
      {sd_same, sd_same2, 0, 1, 255},
      {sd_same, sd_floor, 0, 0, 191},
      {sd_same, sd_ceiling, 0, 0, 83},
      {sd_same, sd_both, 0, 0, 83},
      {sd_same, sd_none, 0, 0, 120},
      {-1, -1, 0, 0, 120},
      {-1, sd_same, 0, 0, 254},
      {sd_same, -1, 125, 0, 1},
      {sd_same, -1, 250, 0, 1},
      {sd_same, -1, 1, 0, 2},
      {sd_same, sd_floor, 1, 0, 2},
      {sd_same, -1, 26, 0, 32},
      {sd_same, -1, 32, 0, 32},
      {sd_same, -1, 27, 0, 80},
      {sd_same, -1, 34, 0, 80},
      {sd_same, -1, 28, 0, 96},
      {sd_same, -1, 33, 0, 96},
      {-1, -1, 26, 0, 120},
      {sd_same, 900, 0, 0, 120},  // a sidedef that does not exist
  };
  for (const auto& c : cases) {
    // Each case adds a fresh line between the same two vertexes. wall_color then sets the current
    // colour, which gr_getcolor reads back.
    short line = fixture_line(0, 1, c.sd1, c.sd2, c.type, c.flags);
    wall_color(line);
    EXPECT_EQ(gr_getcolor(), c.colour) << "line " << line;
  }
}

// Under scheme 1, one-sided lines are 83. Two-sided lines are coloured by the size of the floor
// step: up to 24 gives 252, up to 64 gives 253, up to 256 gives 254, and more gives 255. A step of
// -25 shows that the sign is ignored.
TEST_F(MapView, HeightSchemeColoursFloorSteps) {
  color_scheme = 1;
  short base = fixture_sector(0, 128);
  short sd_base = fixture_sidedef(base);
  fixture_vertex(0, 0);
  fixture_vertex(64, 0);
  wall_color(fixture_line(0, 1, sd_base, -1));
  EXPECT_EQ(gr_getcolor(), 83);
  struct {
    short step, colour;
  } cases[] = {{0, 252}, {24, 252}, {-25, 253}, {64, 253}, {65, 254}, {256, 254}, {257, 255}};
  for (const auto& c : cases) {
    // The other sector's ceiling of 300 always differs from the base's 128, so only the floor step
    // can change the colour.
    short other = fixture_sidedef(fixture_sector(c.step, 300));
    wall_color(fixture_line(0, 1, sd_base, other));
    EXPECT_EQ(gr_getcolor(), c.colour) << c.step;
  }
}

// With flash on, stagger_color mirrors rand_color's value around 157 (158 to 156, 154 to 160).
// With flash off it swaps 96 with 80 and 32 with 255, and that cycle repeats after four steps.
TEST_F(MapView, MarkColourCycle) {
  struct {
    short flash;
    std::vector<int> colours, staggered;
  } cases[] = {{1, {158, 156, 154, 156, 158, 160, 158}, {156, 158, 160, 158, 156, 154, 156}},
               {0, {96, 80, 32, 255, 96}, {80, 96, 255, 32, 80}}};
  for (const auto& c : cases) {
    flash_mode = c.flash;
    // Resetting color_num starts each mode's cycle from its first colour.
    color_num = 0;
    for (size_t i = 0; i < c.colours.size(); i++) {
      rand_color();
      EXPECT_EQ(gr_getcolor(), c.colours[i]) << "flash " << c.flash << " step " << i;
      stagger_color();
      EXPECT_EQ(gr_getcolor(), c.staggered[i]);
    }
  }
}

TEST_F(MapView, DisplayFilter) {
  struct {
    short mask, mask2, flags;
    bool shown;
  } cases[] = {{7, 0, 0, false},   {7, 0, 1, true},    {7, 0, 4, true},    {7, 16, 1, true},
               {7, 16, 17, false}, {23, 16, 17, true}, {23, 16, 1, false}, {2, 0, 1, false}};
  // All things share one spot, and thing i carries case i's flags. Each draw then checks only
  // thing i against case i's masks.
  for (const auto& c : cases) { fixture_thing(0, 0, 2, 0, c.flags); }
  for (size_t i = 0; i < std::size(cases); i++) {
    flags_mask = cases[i].mask;
    flags_mask2 = cases[i].mask2;
    draw_map();
    std::set<int> shown(lthing_num, lthing_num + lthing_count);
    // For example, flags 17 are hidden under mask 7 but shown under 23, while flags 1 under mask
    // 23 with mask2 16 are hidden.
    EXPECT_EQ(shown.count((int)i) == 1, cases[i].shown) << "case " << i;
  }
  // With things_on cleared, no thing is listed whatever its flags.
  things_on = 0;
  draw_map();
  EXPECT_EQ(lthing_count, 0);
}

TEST_F(MapView, ThingListsRecordPositionsAndResults) {
  fixture_thing(0, 0, 2, 0, 7);
  fixture_thing(-300, 0, 2, 0, 7);  // off screen: still listed
  draw_map();
  ASSERT_EQ(lthing_count, 2);
  EXPECT_EQ(lthingx[0], midx);
  EXPECT_EQ(lthingy[0], midy);
  EXPECT_EQ(lthing_offsets[0], (short)shp_offsets[5]);
  EXPECT_EQ(lthingx[1], midx - 300);
  EXPECT_EQ(px(midx - 1, midy - 1), 6);
}

TEST_F(MapView, LinesAreListedWhenTheyReachTheMapAreaAndDrawnOverThings) {
  short sec = fixture_sector(0, 128);
  fixture_vertex(-100, 0);
  fixture_vertex(100, 0);
  fixture_vertex(-100, 400);  // above the map area at 1/1
  fixture_vertex(100, 400);
  fixture_vertex(0, -1000);
  fixture_line(0, 1, fixture_sidedef(sec), -1);
  fixture_line(2, 3, fixture_sidedef(sec), -1);
  fixture_line(1, 4, fixture_sidedef(sec), -1);  // leaves through the bottom
  fixture_thing(0, 0, 2, 0, 7);
  center_map();
  // center_map is what sets map.max_vertex. The offsets are then zeroed so that map 0,0 lands on
  // midx, midy.
  xoffset = yoffset = 0;
  draw_map();
  ASSERT_EQ(ll_size, 2);
  EXPECT_EQ(llines[0], 0);
  EXPECT_EQ(llines[1], 2);
  EXPECT_EQ(px(midx - 1, midy), 254);  // the line over the icon
  EXPECT_EQ(px(midx - 1, midy - 1), 6);
  // Drawing is clipped at row maxy - 13, the area's last row, so the row below it holds no line
  // pixel.
  EXPECT_EQ(count(254, 0, maxy - 12, maxx, maxy - 12), 0);
  EXPECT_GT(count(254, 0, maxy - 13, maxx, maxy - 13), 0);
}

TEST_F(MapView, SideKnobsOnEveryShownLine) {
  short sec = fixture_sector(0, 128);
  fixture_vertex(0, 0);
  fixture_vertex(64, 0);
  fixture_line(0, 1, fixture_sidedef(sec), -1);
  center_map();
  xoffset = yoffset = 0;
  side_knobs = 1;
  draw_map();
  // The knob sits at the line's midpoint column, 32 units along, 16 pixels below the line.
  EXPECT_EQ(px(midx + 32, midy + 16), 254);
}

TEST_F(MapView, RecentringSnapsTheCrossHairPoint) {
  roundoff = 2;
  scale = 1;
  crossx = (short)(midx + 23);
  crossy = (short)(midy - 7);
  recenter_map();
  // Map x 23 snaps to 16 and map y 7 snaps to 0, since 7 is under half of the 16 step.
  EXPECT_EQ(xoffset, 16);
  EXPECT_EQ(yoffset, 0);
}

}  // namespace

namespace {

TEST_F(MapView, Map01FromFreedoomFillsTheMapArea) {
  std::string wad = fixture_freedoom2();
  // The test is skipped rather than failed on machines without the WAD.
  if (wad.empty()) GTEST_SKIP() << "freedoom2.wad is not installed";
  ASSERT_TRUE(fixture_load_wad_map(wad, "MAP01"));
  scale = 7;  // 1/24
  draw_map();
  EXPECT_EQ(ll_size, (short)map.num_lines());  // the whole map is on screen
  // The vertexes the node builder added for split segs come after the
  // lines' own and are neither transformed nor drawn.
  EXPECT_EQ(map.max_vertex, 845);
  EXPECT_EQ(map.num_vertexes(), 1008);
  // Outer walls are impassable (255); steps show where floors differ (191).
  int walls = count(255, 0, 42, maxx, maxy - 13), steps = count(191, 0, 42, maxx, maxy - 13);
  EXPECT_GT(walls, 500);
  EXPECT_GT(steps, 20);
  // Centred: the map's extremes lie about as far from either edge.
  int left = maxx, right = 0;
  for (int y = 42; y <= maxy - 13; y++)
    for (int x = 0; x <= maxx; x++)
      if (px(x, y) == 255) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // A tolerance of 4 pixels allows for integer rounding in the centring and the transform.
  EXPECT_NEAR(left, maxx - right, 4);
}

}  // namespace
