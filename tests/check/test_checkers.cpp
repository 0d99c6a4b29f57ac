// The error checkers on small maps: a clean room that every checker passes,
// and the room with one fault at a time, as a table: what the checker
// reports while the map stays as it is, then the result text of the
// repair, the repair it made, the marks it left.  The map is checked for
// consistency after every checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "check/checkcmd.h"
#include "check/checkers.h"
#include "edit/marking.h"
#include "edit/things.h"
#include "mapdata/memory.h"
#include "mapdata/references.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

// A new thing of that type (the array may move when it grows).
short thing_of_type(short x, short y, short type) {
  short t = add_thing(x, y);
  map.things[t].type = type;
  return t;
}

// Copies at most 8 characters into a zero-filled buffer, then all 8 bytes into the field. A
// shorter name is padded with zero bytes (for example "CEIL3_5" gets one), and an 8-character name
// such as "ceil3_5x" fills the field with no terminator.
void set_name(char* field, const char* name) {
  char padded[8] = {};
  std::memcpy(padded, name, std::min<size_t>(std::strlen(name), 8));
  std::memcpy(field, padded, 8);
}

// Collects a mark list's entries in the order marked_entry gives them, so the cases can compare
// marks with plain vectors.
std::vector<int> marks(const int32_t* list) {
  std::vector<int> out;
  for (int32_t i = 0; i < marked_count(list); i++) out.push_back(marked_entry(list, i));
  return out;
}

// A sidedef's three wall textures.
struct walls {
  const char *upper, *middle, *lower;
};
// All three walls given as "-", the Doom map convention for no texture.
const walls NO_WALLS = {"-", "-", "-"};
void put_walls(short d, const walls& w) { set_walls(d, w.upper, w.middle, w.lower); }

// The room every case starts from: a 256 x 256 square of one-sided lines
// (lines 0..3 through vertexes 0..3, sidedefs 0..3, all facing sector 0),
// walls textured, known flats, the four player starts and four deathmatch
// starts inside, and an exit on line 2.
void clean_room() {
  map_reset();
  short s = map_sector(0, 128);
  set_name(map.sectors[s].floor_name, "FLOOR4_8");
  set_name(map.sectors[s].ceiling_name, "CEIL3_5");
  map_loop({{0, 0}, {0, 256}, {256, 256}, {256, 0}}, s);
  // Only the loop's sidedefs exist at this point, so each of them gets STARTAN3 as its middle
  // texture.
  for (int32_t d = 0; d < map.num_sides(); d++) set_walls((short)d, "-", "STARTAN3", "-");
  map.linedefs[2].type = 11;
  // Things 0..3 are the player starts of types 1..4, at x = 32, 64, 96, 128 on y = 64. Things 4..7
  // below are type 11 on y = 128, so the first thing a case adds is number 8.
  for (short p = 1; p <= 4; p++) thing_of_type((short)(32 * p), 64, p);
  for (short p = 1; p <= 4; p++) thing_of_type((short)(32 * p), 128, 11);
  // Building the room is not an edit: the cases expect made_changes to stay 0 until a repair.
  made_changes = 0;
  lines_changed = 0;
}

// A two-sided line inside the room from (64, 32) to (64, 224), both sides
// facing sector 0, textured as given; returns the line.
short inner_line(const walls& right, const walls& left) {
  // The line's two ends become new vertexes after the room's four, so the cases expect them as 4
  // and 5. The sidedefs come after the room's four as well, with a on the right and b on the left.
  short a = map_sidedef(0), b = map_sidedef(0);
  put_walls(a, right);
  put_walls(b, left);
  return map_line_xy(64, 32, 64, 224, a, b);
}

// Appends its lines to the text and returns the error flag the cases compare, 0 or 1. Every call
// here passes 0 as the second argument.
typedef short (*checker_fn)(std::string&, short);

// What the report says of faults whose repair says `repaired`: the same
// counts, without what the repair did.
std::string as_reported(std::string repaired) {
  for (const char* done : {" (fixed)", " (removed)"})
    for (size_t at; (at = repaired.find(done)) != std::string::npos;)
      repaired.erase(at, std::strlen(done));
  size_t at = repaired.find("needed inverting");
  if (at != std::string::npos) repaired.replace(at, 6, "need");
  return repaired;
}

class Checkers : public ::testing::Test {
 protected:
  scratch_dir d;
  void SetUp() override {
    // The test IWAD is written and named as the IWAD, and its textures are loaded, so the checkers
    // can tell known wall and flat names from unknown ones.
    reset_editor_state();
    test_iwad iwad;
    std::string p = d.file("doom.wad");
    iwad.build().write(p);
    set_string(&::iwad, p, "Doom IWAD path");
    load_textures();
    load_fc_textures();
    unmark_all();
    clean_room();
    check_repair = 1;  // most cases are about the repairs
  }
  void TearDown() override {
    // These are globals: without resetting them, a repair flag or a chosen answer would leak into
    // the next test.
    check_repair = 0;
    repair_choice_hook = nullptr;
    unmark_all();
    map_reset();
    reset_editor_state();
  }
  // Runs one checker; its result text after the title.
  static std::string run(checker_fn check, short* error = nullptr) {
    // The result starts with check_results_title, which is 9 characters ("Results\t\n" as checked
    // below). Only what the checker appended after it is returned.
    std::string result = check_results_title;
    short e = check(result, 0);
    if (error != nullptr) *error = e;
    EXPECT_EQ(result.substr(0, 9), "Results\t\n");
    return result.substr(9);
  }
};

TEST_F(Checkers, TheCleanRoomPassesEveryCheckUnchanged) {
  ASSERT_MAP_CONSISTENT();
  for (checker_fn check :
       {check_things1, check_vertexes1, check_lines1, check_sidedefs1, check_sectors1}) {
    short error = -1;
    EXPECT_EQ(run(check, &error), "");
    EXPECT_EQ(error, 0);
    EXPECT_MAP_CONSISTENT();
  }
  // After the five checks nothing changed and nothing is marked; check_all on the same room then
  // reports only "No errors found".
  EXPECT_EQ(made_changes, 0);
  EXPECT_EQ(marked, 0);
  check_all();
  EXPECT_EQ(check_results(), "Results\t\nNo errors found\n");
}

// One fault, what its checker says, and what the map looks like afterwards.
struct fault_case {
  // The name is only used in the failure trace of the loop below.
  const char* name;
  std::function<void()> make;
  checker_fn check;
  // said is the repair's text; the report is derived from it by as_reported.
  std::string said;
  short error;
  // Runs after the repair, on the repaired map.
  std::function<void()> after;
};

TEST_F(Checkers, EachFaultIsReportedRepairedOrMarked) {
  const walls startan = {"-", "STARTAN3", "-"};
  const walls all_three = {"STARTAN3", "COMPUTE1", "BROWN1"};
  const std::vector<fault_case> cases = {
      {"three vertexes at one point",
       [] {
         map.linedefs[0].vertex1 = map_vertex(0, 0);
         map.linedefs[3].vertex2 = map_vertex(0, 0);
       },
       check_vertexes1, "2 overlapping vertexes (fixed)\n", 1,
       [] {
         EXPECT_EQ(map.num_vertexes(), 4);
         EXPECT_EQ(map.max_vertex, 4);
         EXPECT_EQ(map.linedefs[0].vertex1, 0);
         EXPECT_EQ(map.linedefs[3].vertex2, 0);
       }},
      {"a closed corner drawn through two vertexes at one point is not open",
       [] { map.linedefs[0].vertex1 = map_vertex(0, 0); }, check_vertexes1,
       "1 overlapping vertexes (fixed)\n", 1,
       [] {
         EXPECT_EQ(map.num_vertexes(), 4);
         EXPECT_EQ(map.linedefs[0].vertex1, 0);
         // Marked as the one the other was merged into, not as an open end.
         EXPECT_EQ(marks(mvertexes), std::vector<int>{0});
       }},
      {"unused vertexes go, open ends are marked with their new numbers",
       [] {
         map_vertex(500, 500);                                      // 4, unused
         short a = map_vertex(600, 600), b = map_vertex(700, 600);  // 5, 6
         map_line(a, b, map_sidedef(0));
         map_vertex(800, 800);  // 7, unused
         map_line(1, a);        // a line from the room's corner: 1 now has 3 ends
         set_walls(map.num_sides() - 1, "-", texture_name(1), "-");
       },
       check_vertexes1, "2 unused vertexes (removed)\nPolygon(s) open at 1 vertexes\n", 1,
       [] {
         EXPECT_EQ(map.num_vertexes(), 6);
         EXPECT_EQ(map.linedefs[4].vertex1, 4);
         EXPECT_EQ(map.linedefs[4].vertex2, 5);
         EXPECT_EQ(map.linedefs[5].vertex2, 4);
         EXPECT_EQ(marks(mvertexes), std::vector<int>{5});
       }},
      {"two opposite lines between the same vertexes", [] { map_line(1, 0, map_sidedef(0)); },
       check_lines1, "1 overlapping lines (fixed)\n", 1,
       [] {
         // The earlier line goes with its sidedef; the later one stays.
         EXPECT_EQ(map.num_lines(), 4);
         EXPECT_EQ(map.linedefs[3].vertex1, 1);
         EXPECT_EQ(map.linedefs[3].vertex2, 0);
         EXPECT_EQ(map.num_sides(), 4);
         EXPECT_EQ(map.linedefs[3].sd1, 3);
         EXPECT_EQ(map.num_sectors(), 1);
       }},
      {"a line with only a second sidedef",
       [] {
         map.linedefs[1].sd2 = map.linedefs[1].sd1;
         map.linedefs[1].sd1 = -1;
       },
       check_lines1, "1 lines needed inverting (fixed)\n", 1,
       [] {
         EXPECT_EQ(map.linedefs[1].vertex1, 2);
         EXPECT_EQ(map.linedefs[1].vertex2, 1);
         EXPECT_EQ(map.linedefs[1].sd1, 1);
         EXPECT_EQ(map.linedefs[1].sd2, -1);
       }},
      {"a two-sided line textured only on its second side is right as it is",
       [all_three] { inner_line(NO_WALLS, all_three); }, check_lines1, "", 0,
       [] {
         EXPECT_EQ(map.linedefs[4].vertex1, 4);
         EXPECT_EQ(map.linedefs[4].sd1, 4);
         EXPECT_EQ(marks(mlinedefs), std::vector<int>{});
       }},
      {"a line singularity and a line to a vertex that does not exist",
       [] {
         map_line(2, 2, map_sidedef(0));
         map_line(2, 9, map_sidedef(0));
         map_line(1, 3, -1, 77);
       },
       check_lines1,
       "1 illegal vertex references (removed)\n1 illegal sidedef references (removed)\n"
       "1 line singularities (removed)\n",
       1,
       [] {
         EXPECT_EQ(map.num_lines(), 5);
         EXPECT_EQ(map.num_sides(), 4);
         EXPECT_EQ(map.linedefs[4].sd1, -1);
         EXPECT_EQ(map.linedefs[4].sd2, -1);
       }},
      {"a duplicate two-sided line between two sectors leaves both sectors",
       [startan] {
         short other = map_sector(0, 64);
         set_name(map.sectors[other].floor_name, "NUKAGE1");
         set_name(map.sectors[other].ceiling_name, "CEIL3_5");
         short a = map_sidedef(0), b = map_sidedef(other), c = map_sidedef(0),
               e = map_sidedef(other);
         for (short k : {a, b, c, e}) put_walls(k, startan);
         // Two identical lines from 0 to 2, each with sector 0 on the right and the new sector on
         // the left; one goes with its two sidedefs.
         map_line(0, 2, a, b);
         map_line(0, 2, c, e);
       },
       check_lines1, "1 overlapping lines (fixed)\n", 1,
       [] {
         EXPECT_EQ(map.num_sectors(), 2);
         EXPECT_EQ(map.num_lines(), 5);
         EXPECT_EQ(map.num_sides(), 6);
         EXPECT_EQ(map.sidedefs[map.linedefs[4].sd1].sector, 0);
         EXPECT_EQ(map.sidedefs[map.linedefs[4].sd2].sector, 1);
       }},
      {"lines longer than the game's segs can measure are marked, the first named",
       [] {
         map_line_xy(-20000, -100, 20000, -100, map_sidedef(0));  // 4: 40000 units
         map_line_xy(-16384, -200, 16383, -200, map_sidedef(0));  // 5: 32767, fits
         map_line_xy(32767, -32768, -1, 0, map_sidedef(0));       // 6: 46340
       },
       check_lines1, "2 lines too long for the game\nLine 4 is 40000 units long (at most 32767)\n",
       1,
       [] {
         EXPECT_EQ(map.num_lines(), 7);
         EXPECT_EQ(marks(mlinedefs), (std::vector<int>{4, 6}));
       }},
      {"no exit line", [] { map.linedefs[2].type = 0; }, check_lines1,
       "No exit linetype present on map\n", 0, [] {}},
      {"a secret exit walked over is an exit", [] { map.linedefs[2].type = 124; }, check_lines1, "",
       0, [] {}},
      {"a trigger line inside one sector has no open ends",
       [] { map.linedefs[inner_line(NO_WALLS, NO_WALLS)].type = 52; }, check_vertexes1, "", 0,
       [] { EXPECT_EQ(marks(mvertexes), std::vector<int>{}); }},
      {"a one-sided line's free ends are open",
       [] {
         map_line_xy(64, 32, 64, 224, map_sidedef(0));
         set_walls(4, "-", texture_name(1), "-");
       },
       check_vertexes1, "Polygon(s) open at 2 vertexes\n", 1,
       [] {
         EXPECT_EQ(marks(mvertexes), (std::vector<int>{4, 5}));
       }},
      {"no upper texture is needed between two sky ceilings",
       [] {
         short other = map_sector(0, 96);
         set_name(map.sectors[other].ceiling_name, "F_SKY1");
         set_name(map.sectors[0].ceiling_name, "F_SKY1");
         map.sidedefs[map.linedefs[inner_line(NO_WALLS, NO_WALLS)].sd2].sector = other;
       },
       check_sidedefs1, "", 0, [] {}},
      {"under one sky ceiling the upper texture is needed",
       [] {
         // Sector 0's ceiling (128) is not sky and is higher than the other's (96). Only the right
         // sidedef 4, facing sector 0, is counted and marked.
         short other = map_sector(0, 96);
         set_name(map.sectors[other].ceiling_name, "F_SKY1");
         map.sidedefs[map.linedefs[inner_line(NO_WALLS, NO_WALLS)].sd2].sector = other;
       },
       check_sidedefs1, "1 missing top/bottom textures\n", 1,
       [] { EXPECT_EQ(marks(msidedefs), std::vector<int>{4}); }},
      {"a sidedef used by three line sides",
       [] {
         map_line(map_vertex(32, 200), map_vertex(96, 200), 0);
         map_line(map_vertex(32, 220), map_vertex(96, 220), 0);
       },
       check_sidedefs1, "2 overused sidedefs (fixed)\n", 1,
       [] {
         EXPECT_EQ(map.num_sides(), 6);
         EXPECT_EQ(map.linedefs[0].sd1, 0);
         EXPECT_EQ(map.linedefs[4].sd1, 4);
         EXPECT_EQ(map.linedefs[5].sd1, 5);
         EXPECT_EQ(std::memcmp(&map.sidedefs[4], &map.sidedefs[0], sizeof(sidedef_rec)), 0);
         EXPECT_EQ(std::memcmp(&map.sidedefs[5], &map.sidedefs[0], sizeof(sidedef_rec)), 0);
       }},
      {"an unused sidedef", [] { map_sidedef(0); }, check_sidedefs1,
       "1 unused sidedefs (removed)\n", 1, [] { EXPECT_EQ(map.num_sides(), 4); }},
      {"a sector index equal to the count",
       [] { map.sidedefs[2].sector = (int16_t)map.num_sectors(); }, check_sidedefs1,
       "1 illegal sector references\n", 1,
       [] {
         EXPECT_EQ(map.sidedefs[2].sector, -1);
         EXPECT_EQ(marks(msidedefs), std::vector<int>{2});
         EXPECT_EQ(marks(mlinedefs), std::vector<int>{2});
       }},
      {"a shared sidedef with a sector that does not exist: its copies face none either",
       [] {
         map.linedefs[1].sd1 = 0;
         map.sidedefs[0].sector = 5;
         map.sidedefs[1].sector = 0;
       },
       check_sidedefs1,
       "1 overused sidedefs (fixed)\n1 unused sidedefs (removed)\n1 illegal sector references\n", 1,
       [] {
         EXPECT_EQ(map.num_sides(), 4);
         EXPECT_EQ(map.sidedefs[map.linedefs[0].sd1].sector, -1);
         EXPECT_EQ(map.sidedefs[map.linedefs[1].sd1].sector, -1);
         EXPECT_NE(map.linedefs[0].sd1, map.linedefs[1].sd1);
       }},
      {"wall textures: unknown, missing middle, multi-patch, missing upper and lower",
       [] {
         set_walls(0, "-", "NOSUCH", "-");  // a name the list lacks
         set_walls(1, "-", "-", "-");
         // Floor 16 against 0 and ceiling 96 against 128 both differ, so sidedef 4, which has only
         // BROWN1, lacks both its upper and lower texture. The other three faults are sidedefs 0
         // and 1 and sidedef 4 again; all three are marked once.
         short other = map_sector(16, 96);
         set_name(map.sectors[other].floor_name, "FLOOR4_8");
         set_name(map.sectors[other].ceiling_name, "CEIL3_5");
         short l = inner_line({"-", "BROWN1", "-"}, NO_WALLS);
         map.sidedefs[map.linedefs[l].sd2].sector = other;
       },
       check_sidedefs1,
       "1 unknown wall texture references\n1 missing middle textures on 1s lines\n"
       "1 multi-patch textures on 2s lines\n2 missing top/bottom textures\n",
       1,
       [] {
         EXPECT_EQ(marks(msidedefs), (std::vector<int>{0, 1, 4}));
       }},
      {"a ceiling below the floor", [] { map.sectors[0].ceilingz = -8; }, check_sectors1,
       "1 ceiling heights < floor heights (fixed)\n", 1,
       [] { EXPECT_EQ(map.sectors[0].ceilingz, 0); }},
      {"both flats unknown count twice",
       [] {
         // One unknown name each for floor and ceiling counts 2, but marks sector 0 once.
         set_name(map.sectors[0].floor_name, "NOTAFLAT");
         set_name(map.sectors[0].ceiling_name, "ceil3_5x");
       },
       check_sectors1, "2 unknown floor/ceiling texture references\n", 1,
       [] { EXPECT_EQ(marks(msectors), std::vector<int>{0}); }},
      {"flat names compared without regard to case",
       [] { set_name(map.sectors[0].floor_name, "floor4_8"); }, check_sectors1, "", 0, [] {}},
      {"unused sectors go; the marks of the others follow their numbers",
       [] {
         // Sectors 1 and 3 are unused. When they go, sector 2 becomes 1, and sidedef 4's reference
         // and the mark on the sector with the unknown floor follow it.
         map_sector(0, 8);  // 1: unused
         short s = map_sector(0, 8);
         set_name(map.sectors[s].floor_name, "NOTAFLAT");
         set_name(map.sectors[s].ceiling_name, "CEIL3_5");
         map_line(map_vertex(32, 200), map_vertex(96, 200), map_sidedef(s));
         set_walls(map.num_sides() - 1, "-", texture_name(1), "-");
         map_sector(0, 8);  // 3: unused
       },
       check_sectors1, "2 unused sectors (removed)\n1 unknown floor/ceiling texture references\n",
       1,
       [] {
         EXPECT_EQ(map.num_sectors(), 2);
         EXPECT_EQ(map.sidedefs[4].sector, 1);
         EXPECT_EQ(marks(msectors), std::vector<int>{1});
       }},
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.name);
    unmark_all();
    clean_room();
    c.make();
    // Reported and marked, the map left as it is (a map whose references
    // are broken stays broken).
    const std::string before = map_bytes();
    // Some faults break references, so consistency is only required after the report when the map
    // was consistent before it.
    const bool consistent = map_consistency_fault().empty();
    check_repair = 0;
    // check_mendable is cleared so that the report itself must set it.
    check_mendable = 0;
    short error = -1;
    EXPECT_EQ(run(c.check, &error), as_reported(c.said));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(map_bytes() == before);
    EXPECT_EQ(made_changes, 0);
    // The flag is set exactly when the repair would change something: the text differs from the
    // report, or an illegal sector reference appears (its repair sets -1 without saying
    // "(fixed)").
    EXPECT_EQ(check_mendable != 0,
              as_reported(c.said) != c.said || c.said.find("illegal sector") != std::string::npos);
    if (consistent) { EXPECT_MAP_CONSISTENT(); }
    // Then repaired.
    unmark_all();
    // The report pass left the map as it was, so the repair runs on the same faulty map. The marks
    // are cleared first so that after() sees only those of the repair.
    check_repair = 1;
    error = -1;
    EXPECT_EQ(run(c.check, &error), c.said);
    EXPECT_EQ(error, c.error);
    EXPECT_MAP_CONSISTENT();
    c.after();
    // A second run finds nothing more to repair.
    std::string again = run(c.check);
    EXPECT_EQ(again.find("fixed"), std::string::npos) << again;
    EXPECT_EQ(again.find("removed"), std::string::npos) << again;
    EXPECT_MAP_CONSISTENT();
  }
}

TEST_F(Checkers, PlayerAndDeathmatchStarts) {
  struct starts_case {
    std::vector<short> types;  // the things besides a square of walls
    std::string said;
  };
  const std::vector<starts_case> cases = {
      {{1, 2, 3, 4, 11, 11, 11, 11}, ""},
      {{1, 2, 3, 4, 11, 11, 11}, "Only 3 of 4 deathmatch entry points found\n"},
      {{1, 2, 3, 4, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11}, ""},
      {{1, 2, 3, 4, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11},
       "11 deathmatch entry points, 10 or less recommended\n"},
      {{1, 1, 3, 3, 3, 11, 11, 11, 11},
       "Missing player #2 starting point\nMissing player #4 starting point\n"
       "Too many player #1 starting points\nToo many player #3 starting points\n"},
      {{2, 3, 4}, "Missing player #1 starting point\nOnly 0 of 4 deathmatch entry points found\n"},
  };
  for (const starts_case& c : cases) {
    SCOPED_TRACE(c.said);
    clean_room();
    // Only the listed things exist, each at x = 16 + 12 * index on y = 100, inside the room. Ten
    // type 11 things pass, eleven are warned of, and any text means error 1.
    map.things.resize(0);
    for (size_t i = 0; i < c.types.size(); i++)
      thing_of_type((short)(16 + 12 * i), 100, c.types[i]);
    short error = -1;
    EXPECT_EQ(run(check_things1, &error), c.said);
    EXPECT_EQ(error, c.said.empty() ? 0 : 1);
    EXPECT_MAP_CONSISTENT();
  }
}

TEST_F(Checkers, ThingsOutsideTheRoomOrFacingNoSectorAreMarked) {
  // A line inside the room whose sidedef faces no sector.
  map_line_xy(240, 10, 200, 10, map_sidedef(-1));
  short outside = add_thing(-100, 100);  // no line below it
  short beyond = add_thing(128, 300);    // above the room: the wall's back is below
  thing_of_type(128, 200, 11);           // inside
  short facing_none = add_thing(220, 16);
  // The type 11 thing inside is the only added thing not counted. The marked ones are things 8, 9
  // and 11, in ascending order.
  EXPECT_EQ(run(check_things1), "3 things not inside a sector\n");
  EXPECT_EQ(marks(mthings), (std::vector<int>{outside, beyond, facing_none}));
  EXPECT_MAP_CONSISTENT();
}

TEST_F(Checkers, EmptyTables) {
  map_reset();
  // One text collects all five answers. On empty tables each checker returns 1 and appends its "No
  // ... exist!" line.
  std::string result = check_results_title;
  EXPECT_EQ(check_things1(result, 0), 1);
  EXPECT_EQ(check_vertexes1(result, 0), 1);
  EXPECT_EQ(check_lines1(result, 0), 1);
  EXPECT_EQ(check_sidedefs1(result, 0), 1);
  EXPECT_EQ(check_sectors1(result, 0), 1);
  EXPECT_EQ(result,
            "Results\t\nNo things exist!\nNo vertexes exist!\nNo lines exist!\n"
            "No sidedefs exist!\nNo sectors exist!\n");
  EXPECT_MAP_CONSISTENT();

  // Sidedefs without lines are all dropped by the line check.
  clean_room();
  mark_sidedef(2);
  // With no lines left, the line check drops every sidedef together with the mark on sidedef 2.
  map.linedefs.resize(0);
  result = check_results_title;
  EXPECT_EQ(check_lines1(result, 0), 1);
  EXPECT_EQ(map.num_sides(), 0);
  EXPECT_EQ(marked_count(msidedefs), 0);
  unmark_all();
  EXPECT_MAP_CONSISTENT();
}

TEST_F(Checkers, CheckEverythingRunsTheFiveInOrderIntoOneText) {
  map.linedefs[2].type = 0;                    // no exit
  map.linedefs[0].vertex1 = map_vertex(0, 0);  // two vertexes at one point
  map.sectors[0].ceilingz = -4;                // ceiling below floor
  thing_of_type(-50, -50, 3005);               // outside
  map_sidedef(0);                              // unused
  mark_thing(0);                               // the user's mark stays
  made_changes = 0;
  // Reported; the user closes the report, and the map stays as it was.
  const std::string before = map_bytes();
  check_all();
  // The lines follow the checkers' order: things, vertexes, lines, sidedefs, sectors. Thing 8 is
  // the one outside; sector 0 is marked for its ceiling; sidedef 4 is the unused one.
  EXPECT_EQ(check_results(),
            "Results\t\n1 things not inside a sector\n1 overlapping vertexes\n"
            "No exit linetype present on map\n1 unused sidedefs\n"
            "1 ceiling heights < floor heights\n");
  EXPECT_TRUE(map_bytes() == before);
  EXPECT_EQ(made_changes, 0);
  EXPECT_EQ(marks(mthings), (std::vector<int>{0, 8}));
  EXPECT_EQ(marks(msectors), std::vector<int>{0});
  EXPECT_NE(check_marked(4, msidedefs), 0);  // the unused sidedef
  EXPECT_MAP_CONSISTENT();
  // The user chooses "Fix": the repair's text replaces the report.
  repair_choice_hook = [] { return (short)1; };
  unmark_all();
  mark_thing(0);
  check_all();
  EXPECT_EQ(check_results(),
            "Results\t\n1 things not inside a sector\n1 overlapping vertexes (fixed)\n"
            "No exit linetype present on map\n1 unused sidedefs (removed)\n"
            "1 ceiling heights < floor heights (fixed)\n");
  EXPECT_EQ(made_changes, 1);
  EXPECT_EQ(map.sectors[0].ceilingz, 0);
  // The vertex added at (0, 0) was merged into vertex 0.
  EXPECT_EQ(map.max_vertex, 4);
  EXPECT_EQ(marks(mthings), (std::vector<int>{0, 8}));
  EXPECT_EQ(marks(msectors), std::vector<int>{0});
  EXPECT_MAP_CONSISTENT();
  repair_choice_hook = nullptr;

  // The missing exit alone is not an error.
  unmark_all();
  clean_room();
  map.linedefs[2].type = 0;
  check_all();
  // The missing exit is listed, but as error 0 it still ends in "No errors found".
  EXPECT_EQ(check_results(), "Results\t\nNo exit linetype present on map\nNo errors found\n");
  EXPECT_MAP_CONSISTENT();
}

TEST_F(Checkers, SingleChecksClearTheMarksButTheLineCheckKeepsThem) {
  struct command_case {
    void (*command)(void);
    // Whether a user's mark on thing 3 survives the command.
    bool keeps;
  };
  for (const command_case& c : {command_case{check_things, false},
                                {check_vertexes, false},
                                {check_lines, true},
                                {check_sidedefs, false},
                                {check_sectors, false},
                                {check_all, true}}) {
    clean_room();
    mark_thing(3);
    c.command();
    EXPECT_EQ(marks(mthings), c.keeps ? std::vector<int>{3} : std::vector<int>{});
    EXPECT_EQ(check_results(), "Results\t\nNo errors found\n");
    EXPECT_MAP_CONSISTENT();
    unmark_all();
  }
}

TEST(Summation, PairsAmongNObjects) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {0, 1}, {1, 1}, {2, 1}, {3, 3}, {4, 6}, {10, 45}, {65535, 2147385345}};
  for (auto [n, pairs] : cases) EXPECT_EQ(summation(n), pairs) << n;
}

TEST(DelVertex2, LinesSegsAndMarksFollow) {
  map_reset();
  unmark_all();
  short s = map_sector();
  map_loop({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, s);
  short extra = map_vertex(0, 64);  // 4, at vertex 1's place
  map.linedefs[0].vertex2 = extra;
  map.linedefs[1].vertex1 = extra;
  short node_vertex = map_vertex(32, 32);  // 5, a node builder's vertex
  // Vertex 5 is set as the last one for max_vertex, so the deletions below can be seen lowering
  // it.
  map.max_vertex = 5;
  map.segs.resize(2);
  map.segs[0] = {extra, node_vertex, 0, 0, 0, 0};
  map.segs[1] = {node_vertex, 3, 0, 1, 0, 0};
  mark_vertex(3);
  mark_vertex(extra);

  // Every number above 1 moves down by one: 3→2, extra 4→3, node vertex 5→4. The lines, segs and
  // marks all follow.
  del_vertex2(1, -1);  // vertex 1 unused: removed, the later ones move down
  EXPECT_EQ(map.num_vertexes(), 5);
  EXPECT_EQ(map.max_vertex, 4);
  EXPECT_EQ(map.linedefs[0].vertex2, 3);
  EXPECT_EQ(map.segs[0].vertex1, 3);
  EXPECT_EQ(map.segs[0].vertex2, 4);
  EXPECT_EQ(map.segs[1].vertex2, 2);
  EXPECT_EQ(marks(mvertexes), (std::vector<int>{2, 3}));
  EXPECT_MAP_CONSISTENT();

  // Vertex 3 (the former extra) is merged into 0: its references become 0, the node vertex 4
  // becomes 3, and the mark on 3 goes while the mark on 2 stays.
  del_vertex2(3, 0);  // merged into vertex 0
  EXPECT_EQ(map.linedefs[0].vertex2, 0);
  EXPECT_EQ(map.linedefs[1].vertex1, 0);
  EXPECT_EQ(map.segs[0].vertex1, 0);
  EXPECT_EQ(map.segs[0].vertex2, 3);
  EXPECT_EQ(map.num_segs(), 2);
  EXPECT_EQ(marks(mvertexes), std::vector<int>{2});
  EXPECT_MAP_CONSISTENT();

  // Both segs use the node vertex, so deleting it without a target removes both.
  del_vertex2(3, -1);  // the node vertex: the segs using it no longer fit
  EXPECT_EQ(map.num_segs(), 0);
  EXPECT_EQ(map.max_vertex, 3);
  EXPECT_EQ(map.num_vertexes(), 3);
  EXPECT_MAP_CONSISTENT();
  unmark_all();
  map_reset();
}

}  // namespace

// Maps with every kind of broken reference, made at random: Check
// everything leaves each consistent, with every line between two vertexes
// and every sidedef reference leading to a sidedef.
TEST_F(Checkers, RandomBrokenMapsComeOutConsistent) {
  // Every check_all in this test answers its report with 1 and repairs.
  repair_choice_hook = [] { return (short)1; };
  // A fixed seed makes the 200 rounds the same on every run. Each call of below advances a linear
  // congruential generator and takes its bits from bit 8 up, modulo n.
  uint32_t seed = 2026;
  auto below = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return (int)((seed >> 8) % (uint32_t)n);
  };
  for (int round = 0; round < 200; round++) {
    SCOPED_TRACE(round);
    unmark_all();
    map_reset();
    int nv = 2 + below(20), ns = 1 + below(4), nsd = 1 + below(20), nl = 1 + below(30);
    // Coordinates lie on a 9 x 9 grid of steps of 32, so coincident vertexes and zero-length lines
    // come up often.
    for (int i = 0; i < nv; i++) map_vertex((short)(below(9) * 32), (short)(below(9) * 32));
    for (int i = 0; i < ns; i++) map_sector((short)below(64), (short)below(64));
    for (int i = 0; i < nsd; i++) {
      // Sector numbers from -1 to ns, so both -1 and the out-of-range ns occur.
      short d = map_sidedef((short)(below(ns + 2) - 1));
      static const char* const names[6] = {"-", "STARTAN3", "BROWN1", "COMPUTE1", "NOSUCH", ""};
      const char* upper = names[below(6)];
      const char* middle = names[below(6)];
      set_walls(d, upper, middle, names[below(6)]);
    }
    // One vertex reference in 8 is between nv and nv + 4, past the end of the table.
    auto any_vertex = [&] { return (short)(below(8) == 0 ? nv + below(5) : below(nv)); };
    auto any_sidedef = [&] {
      // Out of 10 draws: 1 gives -1..-3, 1 gives nsd..nsd + 3 (both out of range), 2 give -1 (no
      // sidedef), and 6 give a valid index.
      int k = below(10);
      return (short)(k == 0 ? -1 - below(3) : k == 1 ? nsd + below(4) : k < 4 ? -1 : below(nsd));
    };
    for (int i = 0; i < nl; i++) {
      short l = map_line(any_vertex(), any_vertex(), any_sidedef(), any_sidedef());
      map.linedefs[l].type = (short)(below(4) == 0 ? 11 : 0);
    }
    // Things of types 1..11 placed from -20 to 279 on each axis, so some fall outside every
    // sector.
    for (int i = 0; i < 4; i++)
      thing_of_type((short)(below(300) - 20), (short)(below(300) - 20), (short)(1 + below(11)));
    check_all();
    EXPECT_MAP_CONSISTENT();
    char message[200];
    // map_reference_fault returns 0 when every line's vertexes and sidedef references lead
    // somewhere; otherwise it writes a message, which is printed with the failure.
    EXPECT_EQ(map_reference_fault(REF_LINE_VERTEXES | REF_LINE_SIDEDEFS, message, sizeof message),
              0)
        << message;
    // The repairs leave no line that starts and ends at the same vertex.
    for (int32_t l = 0; l < map.num_lines(); l++)
      EXPECT_NE(map.linedefs[l].vertex1, map.linedefs[l].vertex2);
  }
}
