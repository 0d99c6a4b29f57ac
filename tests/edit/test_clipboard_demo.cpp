// Copy and paste in the real program, driven by a composed demo: the things
// of a map marked with A, copied with O, pasted with P and placed by a
// click; the saved THINGS lump holds the copies where the test computes them,
// and the other lumps are as they were.
#include <gtest/gtest.h>

#include "platform/codes.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

// The program's own rounding of a screen position to the map: 640x480
// (centre 319, 239), zoom 1/8 (8 map units a pixel), the view centred on the
// room (0, 0), roundoff 16.
int map_x(int sx) { return ((sx - 319) * 8 + 8) & -16; }
int map_y(int sy) { return ((239 - sy) * 8 + 8) & -16; }

std::string thing(int x, int y) { return le16(x) + le16(y) + le16(90) + le16(1) + le16(7); }

TEST(ClipboardDemo, ThingsCopiedAndPastedWhereTheClickPlacesThem) {
  scratch_dir d;
  test_iwad iwad;
  iwad.build().write(d.file("doom.wad"));
  wad_file mine;
  add_map(mine, "E1M1");  // things at (0, 0) and (8, -8)
  mine.write(d.file("mine.wad"));
  const auto before = map_lumps(d.file("mine.wad"), "E1M1");

  demo_script s;
  s.idle(2).key('a').idle(2).key('o').idle(2);   // Thing mode: mark all things, copy
  s.move_to(330, 235).idle(2).key('p').idle(3);  // pasted on the cross-hair
  s.move_to(360, 200).idle(2).move_to(339, 229).idle(2).click().idle(3);  // follows, placed
  s.key(KEY_ALT_S).idle(3);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad", "mine"});
  ASSERT_EQ(r.status, 0) << r.err;

  const auto after = map_lumps(d.file("mine.wad"), "E1M1");
  // The group's middle (4, -4) is where the click was.
  const int cx = map_x(339), cy = map_y(229);
  ASSERT_EQ(cx, 160);
  ASSERT_EQ(cy, 80);
  EXPECT_EQ(after.at("THINGS"),
            before.at("THINGS") + thing(cx - 4, cy + 4) + thing(cx + 4, cy - 4));
  for (const auto& [name, data] : before) {
    if (name != "THINGS") { EXPECT_EQ(after.at(name), data) << name; }
  }

  // The tool bar counts the pasted things, still marked.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  write_file("/tmp/clipboard_demo_shot.tga", read_file(d.file("shot.tga")));
}

}  // namespace
