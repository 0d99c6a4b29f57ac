// Check everything in the real program, chosen from the Error Checkers menu
// with the mouse, on a small map with one fault of each repairable kind, and
// "Fix" chosen in the report: the saved lumps are the repaired map byte for
// byte.  (The "Results" window
// itself is looked at in test_check_window.cpp, where the input can end
// while it is open.)
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bsp/bsp_support.h"
#include "check/checkcmd.h"
#include "check/checkers.h"
#include "edit/marking.h"
#include "mapdata/memory.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "wad/wad.h"

namespace {

std::string vertex(int x, int y) { return le16(x) + le16(y); }
std::string line(int v1, int v2, int flags, int type, int sd1, int sd2) {
  return le16(v1) + le16(v2) + le16(flags) + le16(type) + le16(0) + le16(sd1) + le16(sd2);
}
std::string side(const std::string& middle, int sector) {
  return le16(0) + le16(0) + name8("-") + name8("-") + name8(middle) + le16(sector);
}
std::string sector(int floor, int ceiling, const std::string& f, const std::string& c) {
  return le16(floor) + le16(ceiling) + name8(f) + name8(c) + le16(160) + le16(0) + le16(0);
}
std::string thing(int x, int y, int type) {
  return le16(x) + le16(y) + le16(90) + le16(type) + le16(7);
}

// A 256-unit square room through vertexes 0..3 whose last wall ends at a
// second vertex on vertex 0's place (5), an unused vertex (4) between them,
// the wall from (256, 256) to (0, 256) drawn backwards with its only sidedef
// second, an unused sidedef, an unused sector, the player 1 start inside and
// a thing outside.
std::map<std::string, std::string> faulty_map() {
  std::map<std::string, std::string> m;
  m["THINGS"] = thing(64, 64, 1) + thing(-64, 64, 3004);
  m["VERTEXES"] = vertex(0, 0) + vertex(0, 256) + vertex(256, 256) + vertex(256, 0) +
                  vertex(512, 512) + vertex(0, 0);
  m["LINEDEFS"] = line(0, 1, 1, 0, 0, -1) + line(2, 1, 1, 0, -1, 1) + line(2, 3, 1, 11, 2, -1) +
                  line(3, 5, 1, 0, 3, -1);
  m["SIDEDEFS"] = side("STARTAN3", 0) + side("STARTAN3", 0) + side("STARTAN3", 0) +
                  side("STARTAN3", 0) + side("BROWN1", 1);
  m["SECTORS"] = sector(0, 128, "FLOOR4_8", "CEIL3_5") + sector(0, 64, "NUKAGE1", "CEIL3_5");
  for (const char* empty : {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"}) m[empty] = "";
  return m;
}

void write_map(const std::string& path, const std::map<std::string, std::string>& m) {
  wad_file w;
  w.add("E1M1");
  for (const char* name : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                           "NODES", "SECTORS", "REJECT", "BLOCKMAP"})
    w.add(name, m.at(name));
  w.write(path);
}

// The Error Checkers menu opened with a click on its title, and "Check
// everything" (its sixth item) clicked.
demo_script& check_everything_from_the_menu(demo_script& s) {
  s.idle(3).move_to(450, 5).idle(2).click().idle(3);
  s.move_to(470, 18 + 5 * 13 + 5).idle(3).click().idle(5);
  return s;
}

class CheckProgram : public ::testing::Test {
 protected:
  scratch_dir d;
  void SetUp() override {
    test_iwad iwad;
    iwad.build().write(d.file("doom.wad"));
    write_map(d.file("mine.wad"), faulty_map());
  }
};

// The report's "Fix" clicked, the repair's results closed with a key, the
// repaired map saved: every lump is what the repairs make of it.
TEST_F(CheckProgram, TheRepairedMapIsSavedByteForByte) {
  const std::string report =
      "Results\t\nMissing player #2 starting point\nMissing player #3 starting point\n"
      "Missing player #4 starting point\nOnly 0 of 4 deathmatch entry points found\n"
      "1 things not inside a sector\n1 overlapping vertexes\n1 unused vertexes\n"
      "1 lines need inverting\n1 unused sidedefs\n";
  int fix_x, fix_y;
  ASSERT_TRUE(fixture_framed_button(report + repair_buttons, 1, &fix_x, &fix_y));
  demo_script s;
  check_everything_from_the_menu(s);
  s.click_at(fix_x, fix_y).idle(5);
  s.key(' ').idle(3).key(KEY_ALT_S).idle(3);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad", "mine"});
  ASSERT_EQ(r.status, 0) << r.err;

  std::map<std::string, std::string> want = faulty_map();
  want["VERTEXES"] = vertex(0, 0) + vertex(0, 256) + vertex(256, 256) + vertex(256, 0);
  want["LINEDEFS"] = line(0, 1, 1, 0, 0, -1) + line(1, 2, 1, 0, 1, -1) + line(2, 3, 1, 11, 2, -1) +
                     line(3, 0, 1, 0, 3, -1);
  want["SIDEDEFS"] =
      side("STARTAN3", 0) + side("STARTAN3", 0) + side("STARTAN3", 0) + side("STARTAN3", 0);
  want["SECTORS"] = sector(0, 128, "FLOOR4_8", "CEIL3_5");
  // The save builds the nodes of the repaired room: one subsector of its
  // four walls, no node; the REJECT of one sector; the blockmap is checked
  // below.
  want["SEGS"] = "";
  const int angles[] = {0x4000, 0, 0xC000, 0x8000};
  for (int i = 0; i < 4; i++)
    want["SEGS"] += le16(i) + le16((i + 1) % 4) + le16(angles[i]) + le16(i) + le16(0) + le16(0);
  want["SSECTORS"] = le16(4) + le16(0);
  want["REJECT"] = std::string(1, '\0');
  want.erase("BLOCKMAP");
  const auto after = map_lumps(d.file("mine.wad"), "E1M1");
  for (const auto& [name, data] : want) EXPECT_EQ(after.at(name), data) << name;

  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/check_after_save.tga", read_file(d.file("shot.tga")));

  // The saved map loads again, consistent.
  reset_editor_state();
  set_string(&iwad, d.file("doom.wad"), "Doom IWAD path");
  set_string(&pwad, d.file("mine.wad"), "PWAD path");
  editing_pwad = 1;
  ASSERT_EQ(fatal_message([] {
              get_pwad_dir(0);
              load_wad_map(0);
            }),
            "");
  EXPECT_EQ(map.num_lines(), 4);
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(check_nodes(), "");
  EXPECT_EQ(check_blockmap(), "");
  reset_editor_state();
}

}  // namespace
