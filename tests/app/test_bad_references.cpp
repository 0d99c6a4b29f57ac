// Maps whose references lead nowhere -- lines to vertexes, lines to sidedefs,
// sidedefs to sectors that do not exist -- as a damaged PWAD loads them.
// Drawing, the geometry that picking and sector making use, Alt-N, Alt-B,
// saving and F12 refuse such a map or pass over what they cannot use; none
// reads or writes outside an array (the sanitized build reports any that
// does).
#include <string>

#include "app/loop_setup.h"
#include "bsp/blockmap.h"
#include "bsp/nodes.h"
#include "mapdata/references.h"
#include "platform/codes.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

struct random_source {
  uint32_t state;
  uint32_t next() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
  int below(int n) { return (int)(next() % (uint32_t)n); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
};

// A reference past the end of an array of `count` records, or a negative one.
int16_t nowhere(random_source& r, int count) {
  switch (r.below(3)) {
    case 0: return (int16_t)(count + r.below(40));
    case 1: return (int16_t)r.between(-32768, -2);
    default: return (int16_t)r.between(count, 32767);
  }
}

// Random lines between random vertexes, each with a sidedef on one or both
// sides facing random sectors, and a few things; then `faults` references
// broken.  Which kinds of reference were broken is returned.
short broken_map(random_source& r) {
  fixture_clear_map();
  int nv = r.between(3, 30), ns = r.between(1, 4), nl = r.between(2, 40);
  for (int i = 0; i < nv; i++)
    fixture_vertex((short)r.between(-600, 600), (short)r.between(-400, 400));
  for (int i = 0; i < ns; i++) fixture_sector((short)r.between(-16, 16), (short)r.between(64, 256));
  for (int i = 0; i < nl; i++) {
    short a = (short)r.below(nv), b = (short)r.below(nv);
    short sd1 = fixture_sidedef((short)r.below(ns));
    short sd2 = r.below(2) ? fixture_sidedef((short)r.below(ns)) : (short)-1;
    fixture_line(a, b, sd1, sd2, (short)(r.below(4) == 0 ? r.between(1, 140) : 0),
                 (short)(sd2 == -1 ? 1 : 4));
  }
  for (int i = 0; i < 4; i++)
    fixture_thing((short)r.between(-600, 600), (short)r.between(-400, 400), 1, 90, 7);

  short kinds = 0;
  int faults = r.between(1, 4);
  for (int f = 0; f < faults; f++) {
    linedef_rec& l = map.linedefs[r.below(map.num_lines())];
    switch (r.below(5)) {
      case 0:
        l.vertex1 = nowhere(r, map.num_vertexes());
        kinds |= REF_LINE_VERTEXES;
        break;
      case 1:
        l.vertex2 = nowhere(r, map.num_vertexes());
        kinds |= REF_LINE_VERTEXES;
        break;
      case 2:
        l.sd1 = nowhere(r, map.num_sides());
        kinds |= REF_LINE_SIDEDEFS;
        break;
      case 3:
        l.sd2 = nowhere(r, map.num_sides());
        kinds |= REF_LINE_SIDEDEFS;
        break;
      default:
        map.sidedefs[r.below(map.num_sides())].sector = nowhere(r, map.num_sectors());
        kinds |= REF_SIDE_SECTORS;
        break;
    }
  }
  // Now and then no vertexes at all: an empty VERTEXES lump.
  if (r.below(8) == 0) {
    map.vertexes.resize(0);
    kinds |= REF_LINE_VERTEXES;
  }
  // As loading leaves it: the view centred, max_vertex counted.
  center_map();
  made_changes = 0;
  return kinds;
}

// The geometry the editing modes pick and walk with, over every line and
// vertex number and a few out of range, at random points.
void walk_the_geometry(random_source& r) {
  int lines = map.num_lines() + 3, verts = map.num_vertexes() + 3;
  for (int i = -2; i < lines; i++) {
    short x = (short)r.between(-700, 700), y = (short)r.between(-500, 500);
    line_side((short)i, x, y);
    line_visible((short)i);
    short side = 0;
    inside_poly(x, y, &side, 0);
  }
  for (int v = -2; v < verts; v++) {
    short side = 0;
    int32_t vertex = v, line = -1;
    uint16_t angle = (uint16_t)r.next();
    downward_line((short)v, &side, 0);
    find_next_line(&vertex, &angle, &line, (short)r.below(2));
  }
}

// The main loop's screen and input, with the small IWAD's texture catalog
// for the save.
struct BadReferences : LoopTest {
  void SetUp() override {
    LoopTest::SetUp();
    reset_editor_state();
    use_test_iwad(d.file("iwad.wad"));
  }
  void TearDown() override {
    reset_editor_state();
    LoopTest::TearDown();
  }
};

TEST_F(BadReferences, RefusedOrPassedOverNeverFollowed) {
#ifdef BRACKWEN_SANITIZED
  const int maps = 60;
#else
  const int maps = 300;
#endif
  random_source r{20261216};
  std::string level = d.file("level.wad");
  for (int m = 0; m < maps; m++) {
    SCOPED_TRACE(m);
    short kinds = broken_map(r);
    char message[128];
    ASSERT_EQ(map_reference_fault(kinds, message, sizeof message), 1);
    EXPECT_NE(std::string(message).find("which does not exist: run Check everything"),
              std::string::npos)
        << message;

    // The builders refuse before anything changes.
    int32_t lines = map.num_lines(), sides = map.num_sides(), verts = map.num_vertexes();
    char report[NODE_REPORT_MAX];
    const char* failure = nullptr;
    EXPECT_EQ(build_nodes(report, &failure), 0);
    EXPECT_STREQ(failure, message);
    EXPECT_EQ(map.num_vertexes(), verts);
    short blockmap_built = build_blockmap(100, &failure);
    EXPECT_EQ(blockmap_built, (kinds & REF_LINE_VERTEXES) ? 0 : 1);

    // Drawing in both colour schemes, with side knobs and the blockmap grid.
    color_scheme = (short)r.below(2);
    side_knobs = (short)r.below(2);
    testmode = (short)r.below(2);
    draw_map();
    testmode = 0;
    walk_the_geometry(r);

    // Through the main loop: the pointer over the map, then Alt-N, Alt-B, a
    // save and F12, each window closed with Enter.
    set_mem_string(&pwad, level.c_str(), "PWAD pathname");
    editing_pwad = 1;
    host_remove(level);
    move_to(r.between(30, 600), r.between(60, 400));
    move_to(r.between(30, 600), r.between(60, 400));
    keys({KEY_ALT_N, KEY_ENTER, KEY_ALT_B, KEY_ENTER, KEY_ALT_S, KEY_ENTER, KEY_F12, KEY_ENTER});
    EXPECT_EQ(run_loop(), -2);  // F12 never saves and quits
    EXPECT_EQ(map.num_lines(), lines);
    EXPECT_EQ(map.num_sides(), sides);
    // The save keeps the map as it is, references and all.
    EXPECT_TRUE(file_exists(level));
    editing_pwad = 0;
  }
}

}  // namespace
