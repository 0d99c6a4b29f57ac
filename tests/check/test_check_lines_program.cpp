// Check Lines in the real program on Freedoom 2's MAP01 with three of its
// walls made faulty (each one's only sidedef moved to its left side): the
// report marks them and changes nothing until "Fix" is clicked; "Close"
// leaves the map as it was, so the input ends without unsaved changes, and
// Generate Sectors cancelled changes nothing either.  After "Fix" the saved
// LINEDEFS are the three walls turned round, byte for byte, and the rest of
// the map is as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bsp/bsp_support.h"
#include "check/advancedcmd.h"
#include "check/checkcmd.h"
#include "display/windows.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

const int checkers_x = 450;
const int check_lines_y = 18 + 2 * 13 + 5;  // the third item
const int advanced_x = 353 + 10;
const int generate_y = 18 + 2 * 13 + 9 + 5;  // the third item, after a separator

const std::string report = "Results\t\n3 lines need inverting\n";

int field(const std::string& lines, int line, int word) {
  return (int16_t)((uint8_t)lines[(size_t)line * 14 + 2 * word] |
                   (uint8_t)lines[(size_t)line * 14 + 2 * word + 1] << 8);
}
void set_field(std::string& lines, int line, int word, int value) {
  lines.replace((size_t)line * 14 + 2 * word, 2, le16(value));
}
enum { V1 = 0, V2 = 1, SD1 = 5, SD2 = 6 };

// The Cancel bar of the question Generate Sectors asks, centred on the
// 640x480 screen.
void cancel_bar(int* x, int* y) {
  short width, lines;
  window_text_size(generate_question, &width, &lines);
  const int w = 8 * width, h = 10 * lines;
  const int left = 319 - w / 2 - 4, right = left + w + 5;
  const int bottom = 239 - h / 2 - 2 + h + 4;
  *x = 3 * (right - left) / 4 + left - 24 + 24;
  *y = bottom + 3;
}

class CheckLinesProgram : public ::testing::Test {
 protected:
  scratch_dir d;
  std::map<std::string, std::string> before;
  std::vector<int> turned;  // the walls made faulty
  void SetUp() override {
    const std::string iwad = freedoom_path("freedoom2.wad");
    if (!file_exists(iwad)) GTEST_SKIP() << "no Freedoom";
    before = map_lumps(iwad, "MAP01");
    std::string& lines = before.at("LINEDEFS");
    for (int l = 0; l < (int)lines.size() / 14 && turned.size() < 3; l++) {
      if (field(lines, l, SD2) != -1) continue;
      set_field(lines, l, SD2, field(lines, l, SD1));
      set_field(lines, l, SD1, -1);
      turned.push_back(l);
    }
    wad_file w;
    w.add("MAP01");
    for (const char* name : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                             "NODES", "SECTORS", "REJECT", "BLOCKMAP"})
      w.add(name, before.at(name));
    w.write(d.file("level.wad"));
  }
};

TEST_F(CheckLinesProgram, CloseAndCancelChangeNothing) {
  int close_x, close_y, cancel_x, cancel_y;
  ASSERT_TRUE(fixture_framed_button(report + repair_buttons, 0, &close_x, &close_y));
  cancel_bar(&cancel_x, &cancel_y);
  demo_script s;
  s.idle(5).click_at(checkers_x, 5).idle(3).click_at(checkers_x + 20, check_lines_y).idle(5);
  s.click_at(close_x, close_y).idle(5);
  s.click_at(advanced_x, 5).idle(3).click_at(advanced_x + 20, generate_y).idle(5);
  s.click_at(cancel_x, cancel_y).idle(5);
  run_result r = run_demo(s, d.dir, {"level"});
  // Input that ends with unsaved changes is a fatal error (status 1) that
  // leaves exit.wad.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(file_exists(d.file("exit.wad")));
  const auto after = map_lumps(d.file("level.wad"), "MAP01");
  for (const auto& [name, data] : before) EXPECT_TRUE(after.at(name) == data) << name;
  write_file("/tmp/generate_cancelled.tga", read_file(d.file("shot.tga")));
}

TEST_F(CheckLinesProgram, FixTurnsTheWallsRound) {
  int fix_x, fix_y;
  ASSERT_TRUE(fixture_framed_button(report + repair_buttons, 1, &fix_x, &fix_y));
  demo_script s;
  s.idle(5).click_at(checkers_x, 5).idle(3).click_at(checkers_x + 20, check_lines_y).idle(5);
  s.click_at(fix_x, fix_y).idle(5);
  s.key(' ').idle(3).key(KEY_ALT_S).idle(5);
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(file_exists(d.file("exit.wad")));
  write_file("/tmp/check_lines_fixed_map.tga", read_file(d.file("shot.tga")));

  std::string want = before.at("LINEDEFS");
  for (int l : turned) {
    int v1 = field(want, l, V1), v2 = field(want, l, V2), sd = field(want, l, SD2);
    set_field(want, l, V1, v2);
    set_field(want, l, V2, v1);
    set_field(want, l, SD1, sd);
    set_field(want, l, SD2, -1);
  }
  const auto after = map_lumps(d.file("level.wad"), "MAP01");
  EXPECT_TRUE(after.at("LINEDEFS") == want) << "LINEDEFS";
  for (const char* same : {"THINGS", "SIDEDEFS", "SECTORS"})
    EXPECT_TRUE(after.at(same) == before.at(same)) << same;
  // The map's own vertexes are as they were; the turned walls made the save
  // build nodes, whose vertexes follow them.
  int own = 0;
  for (int l = 0; l < (int)(want.size() / 14); l++)
    own = std::max({own, field(want, l, V1) + 1, field(want, l, V2) + 1});
  const std::string& vertexes = after.at("VERTEXES");
  EXPECT_TRUE(vertexes.substr(0, (size_t)own * 4) ==
              before.at("VERTEXES").substr(0, (size_t)own * 4));
  EXPECT_FALSE(after.at("SEGS").empty());
}

}  // namespace
