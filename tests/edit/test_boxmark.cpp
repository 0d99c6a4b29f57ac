// The marking box driven by scripted mouse input on a headless screen: the
// objects strictly inside a box are toggled, with their dependants, and the
// Delete button cancels.
#include "display/input_setup.h"
#include "edit/rooms_fixture.h"
#include "edit/template.h"
#include "platform/codes.h"
#include "support/consistency.h"

#include <vector>

namespace {

struct BoxMark : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    map_reset();
    make_lists();
    build_rooms();
    xoffset = yoffset = 0;
    left_button = FN_MARK;  // the left button marks
    mark_mask = 0;          // no flashing: the screen stays as drawn
    draw_map();
  }
  void TearDown() override {
    map_reset();
    InputTest::TearDown();
  }
  // Map point to screen (scale 1 shows one pixel per map unit).
  static short sx(int x) { return screen_x(x); }
  static short sy(int y) { return screen_y(y); }

  // The Mark button pressed at the map point (x1, y1), the pointer moved to
  // (x2, y2), then released; the mode has seen the press and calls boxmark.
  int32_t drag_box(short kind, int x1, int y1, int x2, int y2) {
    mousex = sx(x1);
    mousey = sy(y1);
    host_script_buttons(MB_LEFT);
    mouse_check();
    EXPECT_EQ(button_status, FN_MARK);
    host_script_motion(sx(x2) - sx(x1), sy(y2) - sy(y1));
    host_script_buttons(0);
    return boxmark(kind);
  }
};

struct box_case {
  const char* name;
  short kind;
  int x1, y1, x2, y2;  // the box in map units
  int32_t result;
  numbers vertexes, lines, sidedefs, sectors;
};

// Room A lies within (-10, -10) .. (70, 74); both rooms within (-10, -10) ..
// (140, 74); the lone line needs x up to 210.
TEST_F(BoxMark, ABoxTogglesExactlyTheObjectsInsideIt) {
  const box_case cases[] = {
      {"vertexes of room A", BOX_VERTEXES, -10, -10, 70, 74, 4, {0, 1, 4, 5}, {}, {}, {}},
      {"drawn the other way round", BOX_VERTEXES, 70, 74, -10, -10, 4, {0, 1, 4, 5}, {}, {}, {}},
      {"on the border is outside", BOX_VERTEXES, 0, -10, 64, 74, 0, {}, {}, {}, {}},
      {"one pixel in", BOX_VERTEXES, -2, -2, 66, 66, 4, {0, 1, 4, 5}, {}, {}, {}},
      {"lines of room A with their sidedefs and the sector they close",
       BOX_LINES,
       -10,
       -10,
       70,
       74,
       4,
       {0, 1, 4, 5},
       {0, 1, 2, 3},
       {0, 1, 2, 3, 4},
       {0}},
      {"a line with one end inside is left alone",
       BOX_LINES,
       30,
       -10,
       140,
       74,
       4,
       {1, 2, 3, 4},
       {1, 4, 5, 6},
       {1, 2, 5, 6, 7},
       {1}},
      {"the lone line marks no sidedef and no sector",
       BOX_LINES,
       190,
       -10,
       210,
       74,
       1,
       {6, 7},
       {7},
       {},
       {}},
      {"room A as a sector",
       BOX_SECTORS,
       -10,
       -10,
       70,
       74,
       1,
       {0, 1, 4, 5},
       {0, 1, 2, 3},
       {0, 1, 3, 4},
       {0}},
      {"both rooms and the lone line",
       BOX_SECTORS,
       -10,
       -10,
       210,
       74,
       2,
       {0, 1, 2, 3, 4, 5},
       {0, 1, 2, 3, 4, 5, 6},
       {0, 1, 2, 3, 4, 5, 6, 7},
       {0, 1}},
      {"a box that closes no sector", BOX_SECTORS, -10, -10, 50, 74, 0, {}, {}, {}, {}},
      {"an empty box", BOX_LINES, 300, 300, 320, 320, 0, {}, {}, {}, {}},
  };
  for (const box_case& c : cases) {
    SCOPED_TRACE(c.name);
    unmark_all();
    EXPECT_EQ(drag_box(c.kind, c.x1, c.y1, c.x2, c.y2), c.result);
    EXPECT_EQ(sorted(mvertexes), c.vertexes);
    EXPECT_EQ(sorted(mlinedefs), c.lines);
    EXPECT_EQ(sorted(msidedefs), c.sidedefs);
    EXPECT_EQ(sorted(msectors), c.sectors);
    EXPECT_MAP_CONSISTENT();
    EXPECT_FALSE(host_input_left());
  }
}

TEST_F(BoxMark, TheSameBoxAgainUnmarksWhatItMarked) {
  for (short kind : {BOX_VERTEXES, BOX_LINES, BOX_SECTORS}) {
    SCOPED_TRACE(kind);
    unmark_all();
    ASSERT_GT(drag_box(kind, -10, -10, 70, 74), 0);
    ASSERT_NE(marked, 0);
    EXPECT_GT(drag_box(kind, -10, -10, 70, 74), 0);
    EXPECT_EQ(marked, 0);
    for (const int32_t* list : {mvertexes, mlinedefs, msidedefs, msectors})
      EXPECT_EQ(marked_count(list), 0);
    EXPECT_MAP_CONSISTENT();
  }
}

TEST_F(BoxMark, SectorBoxesAddUpAndLineBoxesKeepSectorsWhole) {
  // Room B, then room A: both sectors, all their sides and lines.
  EXPECT_EQ(drag_box(BOX_SECTORS, 60, -10, 140, 74), 1);
  EXPECT_EQ(drag_box(BOX_SECTORS, -10, -10, 70, 74), 1);
  EXPECT_EQ(sorted(msectors), (numbers{0, 1}));
  EXPECT_EQ(sorted(mlinedefs), (numbers{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(sorted(msidedefs), (numbers{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_MAP_CONSISTENT();

  // A line box over room A unmarks its lines, the shared one included:
  // neither room is whole any more.
  unmark_all();
  EXPECT_EQ(drag_box(BOX_LINES, -10, -10, 140, 74), 7);
  EXPECT_EQ(sorted(msectors), (numbers{0, 1}));
  EXPECT_EQ(drag_box(BOX_LINES, -10, -10, 70, 74), 4);
  EXPECT_EQ(sorted(msectors), (numbers{}));
  EXPECT_EQ(sorted(mlinedefs), (numbers{4, 5, 6}));
  EXPECT_EQ(sorted(msidedefs), (numbers{5, 6, 7}));
  EXPECT_EQ(sorted(mvertexes), (numbers{1, 2, 3, 4}));
  EXPECT_MAP_CONSISTENT();
}

TEST_F(BoxMark, TheDeleteButtonCancelsAndLeavesTheMarks) {
  mark_sector(1);
  const numbers lines = entries(mlinedefs), vertexes = entries(mvertexes);
  mousex = sx(-10);
  mousey = sy(-10);
  host_script_buttons(MB_LEFT);
  mouse_check();
  host_script_motion(sx(70) - sx(-10), sy(74) - sy(-10));
  host_script_buttons(MB_LEFT | MB_RIGHT);  // right: Delete
  host_script_buttons(0);
  EXPECT_EQ(boxmark(BOX_LINES), -1);
  EXPECT_EQ(entries(mlinedefs), lines);
  EXPECT_EQ(entries(mvertexes), vertexes);
  EXPECT_EQ(sorted(msectors), (numbers{1}));
  EXPECT_NE(ignore_button & MB_LEFT, 0) << "the buttons are ignored until released";
  EXPECT_MAP_CONSISTENT();
}

TEST_F(BoxMark, AddOrEditExchangeTheCorners) {
  // Pressed at room A's top right, dragged to its bottom left, corners
  // exchanged (the pointer jumps back to the start), then the pointer moves
  // on from there: the box is the start and the far corner.
  mousex = sx(70);
  mousey = sy(74);
  host_script_buttons(MB_LEFT);
  mouse_check();
  host_script_motion(sx(-10) - sx(70), sy(-10) - sy(74));
  host_script_buttons(MB_LEFT | MB_MIDDLE);  // middle: Edit
  host_script_buttons(MB_LEFT);
  host_script_motion(sx(140) - sx(70), 0);  // the anchor is now (-10, -10)
  host_script_buttons(0);
  EXPECT_EQ(boxmark(BOX_VERTEXES), 6);
  EXPECT_EQ(sorted(mvertexes), (numbers{0, 1, 2, 3, 4, 5}));
}

TEST_F(BoxMark, TheBoxLeavesNoTraceOnTheMap) {
  const size_t first = MAP_TOP * 640, end = (size_t)(480 - 13) * 640;
  std::vector<uint8_t> before(gr_pixels + first, gr_pixels + end);
  EXPECT_EQ(drag_box(BOX_VERTEXES, -50, 200, 250, 80), 0);  // nothing inside
  EXPECT_EQ(std::vector<uint8_t>(gr_pixels + first, gr_pixels + end), before);
  EXPECT_EQ(cross_on, 1) << "the cross-hair comes back";
}

TEST_F(BoxMark, ThingsOnScreenInsideTheBoxAreToggled) {
  // Things need the on-screen list of a redraw that shows them.
  short t0 = fixture_thing(10, 10, 1, 0, 7), t1 = fixture_thing(50, 50, 1, 0, 7);
  fixture_thing(100, 10, 1, 0, 7);
  things_on = 1;
  draw_map();
  ASSERT_EQ(lthing_count, 3);
  EXPECT_EQ(drag_box(BOX_THINGS, -10, -10, 70, 74), 2);
  EXPECT_EQ(sorted(mthings), (numbers{t0, t1}));
  EXPECT_EQ(drag_box(BOX_THINGS, 40, 60, 120, 5), 2);  // t1 off, the third on
  EXPECT_EQ(sorted(mthings), (numbers{0, 2}));
  EXPECT_MAP_CONSISTENT();
}

}  // namespace

namespace {

// Boxes over a real map, each from no marks: the marks equal what the test
// works out from the map's records and the boxes alone.
struct FreedoomBoxes : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    std::string wad = fixture_freedoom2();
    if (wad.empty()) GTEST_SKIP() << "freedoom2.wad is not installed";
    map_reset();
    make_lists();
    ASSERT_TRUE(fixture_load_wad_map(wad, "MAP01"));
    scale = 3;  // 1/4: most of MAP01 on the 640x480 screen
    draw_map();
  }
  void TearDown() override {
    map_reset();
    InputTest::TearDown();
  }
};

using set = std::vector<uint8_t>;

numbers members_of(const set& s) {
  numbers out;
  for (size_t i = 0; i < s.size(); i++)
    if (s[i]) out.push_back((int32_t)i);
  return out;
}

TEST_F(FreedoomBoxes, EachKindOfBoxMarksWhatTheMapSays) {
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return (int)((seed >> 16) % (unsigned)n);
  };
  int sectors_seen = 0;
  for (int round = 0; round < 40; round++) {
    short l = (short)next(500), t = (short)(MAP_TOP + next(300));
    short r = (short)(l + 40 + next(400)), b = (short)(t + 40 + next(300));
    auto inside = [&](int v) {
      int x = screen_x(map.vertexes[v].x), y = screen_y(map.vertexes[v].y);
      return x > l && x < r && y > t && y < b;
    };
    set box_lines(map.num_lines(), 0);
    for (int i = 0; i < map.num_lines(); i++)
      box_lines[i] = inside(map.linedefs[i].vertex1) && inside(map.linedefs[i].vertex2);
    auto sector_of = [](int d) { return d < 0 ? -1 : (int)map.sidedefs[d].sector; };
    // Sectors whose every line lies in the box.
    set whole(map.num_sectors(), 1), faced(map.num_sectors(), 0);
    for (int i = 0; i < map.num_lines(); i++)
      for (int d : {map.linedefs[i].sd1, map.linedefs[i].sd2}) {
        int s = sector_of(d);
        if (s < 0) continue;
        faced[s] |= box_lines[i];
        if (!box_lines[i]) whole[s] = 0;
      }
    for (int s = 0; s < map.num_sectors(); s++) whole[s] &= faced[s];
    sectors_seen += (int)members_of(whole).size();

    SCOPED_TRACE(round);
    // Vertexes.
    unmark_all();
    set vs(map.max_vertex, 0);
    for (int v = 0; v < map.max_vertex; v++) vs[v] = inside(v);
    EXPECT_EQ(boxmark_toggle(BOX_VERTEXES, l, t, r, b), (int32_t)members_of(vs).size());
    EXPECT_EQ(sorted(mvertexes), members_of(vs));

    // Lines, with their sidedefs and the sectors they close.
    unmark_all();
    set sides(map.num_sides(), 0), ends(map.max_vertex, 0);
    for (int i = 0; i < map.num_lines(); i++) {
      if (!box_lines[i]) continue;
      ends[map.linedefs[i].vertex1] = ends[map.linedefs[i].vertex2] = 1;
      for (int d : {map.linedefs[i].sd1, map.linedefs[i].sd2})
        if (sector_of(d) >= 0) sides[d] = 1;
    }
    EXPECT_EQ(boxmark_toggle(BOX_LINES, l, t, r, b), (int32_t)members_of(box_lines).size());
    EXPECT_EQ(sorted(mlinedefs), members_of(box_lines));
    EXPECT_EQ(sorted(msidedefs), members_of(sides));
    EXPECT_EQ(sorted(mvertexes), members_of(ends));
    EXPECT_EQ(sorted(msectors), members_of(whole));
    EXPECT_MAP_CONSISTENT();

    // Sectors: the whole ones, with every side facing them and those lines.
    unmark_all();
    set sector_sides(map.num_sides(), 0), sector_lines(map.num_lines(), 0),
        sector_ends(map.max_vertex, 0);
    for (int d = 0; d < map.num_sides(); d++)
      sector_sides[d] = sector_of(d) >= 0 && whole[sector_of(d)];
    for (int i = 0; i < map.num_lines(); i++) {
      for (int d : {map.linedefs[i].sd1, map.linedefs[i].sd2})
        if (d >= 0 && sector_sides[d]) sector_lines[i] = 1;
      if (sector_lines[i])
        sector_ends[map.linedefs[i].vertex1] = sector_ends[map.linedefs[i].vertex2] = 1;
    }
    EXPECT_EQ(boxmark_toggle(BOX_SECTORS, l, t, r, b), (int32_t)members_of(whole).size());
    EXPECT_EQ(sorted(msectors), members_of(whole));
    EXPECT_EQ(sorted(msidedefs), members_of(sector_sides));
    EXPECT_EQ(sorted(mlinedefs), members_of(sector_lines));
    EXPECT_EQ(sorted(mvertexes), members_of(sector_ends));
    EXPECT_MAP_CONSISTENT();
    // The same box again unmarks them all.
    boxmark_toggle(BOX_SECTORS, l, t, r, b);
    EXPECT_EQ(marked, 0);
  }
  EXPECT_GT(sectors_seen, 20) << "the boxes close enough sectors to show something";
}

}  // namespace

namespace {

// A map whose references lead nowhere (as loading keeps them for the
// checkers to repair): marking, flashing, copying and pasting pass over
// what they cannot use, and every mark stays within its array.
TEST_F(BoxMark, ReferencesThatLeadNowhereAreNeverFollowed) {
  map.linedefs[2].vertex2 = 500;
  map.linedefs[4].sd1 = 300;
  map.sidedefs[5].sector = 77;
  map.sidedefs[6].sector = -5;
  error_window_hook = [](const char*) -> short { return 0; };
  points = point_size = 2;
  draw_map();
  edit_mode = MODE_LINES;
  mark_all();
  mark_sector(0);
  toggle_sector(1);
  toggle_sidedef(5);
  toggle_line(2, 1);
  toggle_line(2, 1);
  for (short kind : {BOX_VERTEXES, BOX_LINES, BOX_SECTORS, BOX_THINGS})
    boxmark_toggle(kind, 0, MAP_TOP, 639, 466);
  mark_mask = MASK_LINES | MASK_VERTEXES | MASK_THINGS;
  plot_marked(-1);
  copy_cb();
  mark_line(2, 1);
  copy_cb();  // refused: vertex 500 is no marked vertex
  roundoff = 1;
  re_align();
  paste_cb();
  plot_marked(255);
  const struct {
    const int32_t* list;
    int size;
  } lists[] = {{mthings, map.num_things()},
               {mvertexes, map.max_vertex},
               {mlinedefs, map.num_lines()},
               {msidedefs, map.num_sides()},
               {msectors, map.num_sectors()}};
  for (const auto& l : lists)
    for (int32_t i = 0; i < marked_count(l.list); i++) {
      EXPECT_GE(marked_entry(l.list, i), 0);
      EXPECT_LT(marked_entry(l.list, i), l.size);
    }
  error_window_hook = nullptr;
  edit_mode = MODE_THINGS;
}

}  // namespace
