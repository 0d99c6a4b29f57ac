// The pointer across full redraws, end to end: the built program plays a
// composed demo headless and its screen is compared with the screen it
// should have.
#include <gtest/gtest.h>

#include "platform/codes.h"
#include "support/demobuild.h"
#include "support/wadbuild.h"

namespace {

// The screen after the pointer stood at (x, y), `keys` redrew the screen
// beneath it, and the pointer then moved to the same place, (320, 300).
screenshot after_redraw(int x, int y, const std::vector<int>& keys) {
  scratch_dir d;
  test_iwad iwad;
  iwad.build().write(d.file("doom.wad"));
  demo_script s;
  s.move_to(x, y).idle(3);
  for (int k : keys) s.key(k).idle(3);
  s.move_to(320, 300).idle(3);
  run_result r = run_demo(s, d.dir, {"-i", "doom.wad"});
  EXPECT_EQ(r.status, 0) << r.err;
  return read_screenshot(d.file("shot.tga"));
}

// Wherever the pointer and its cross-hair stood when the screen beneath
// them was drawn anew, nothing of them is left once the pointer moves on:
// the screens are the same to the pixel, and the places where the pointer
// stood show what is drawn there when it never did.
TEST(PointerRedraw, AFullRedrawLeavesNoGhostOfThePointer) {
  const struct {
    const char* what;
    std::vector<int> keys;
  } redraws[] = {
      {"zoom in", {'+'}},
      {"zoom out", {'-'}},
      {"scroll left", {KEY_LEFT}},
      {"new map", {'n'}},
      {"a message window", {'z', 'x'}},
  };
  for (const auto& c : redraws) {
    screenshot a = after_redraw(100, 110, c.keys);
    screenshot b = after_redraw(540, 390, c.keys);
    ASSERT_TRUE(a.valid() && b.valid()) << c.what;
    ASSERT_EQ(a.width, b.width);
    int differ = 0;
    for (size_t i = 0; i < a.pixels.size(); i++) differ += a.pixels[i] != b.pixels[i];
    EXPECT_EQ(differ, 0) << c.what;
    // Near both places the map area is empty: black from the pointer's
    // box out to where its cross-hair lines crossed.
    EXPECT_EQ(a.count(0, 90, 100, 130, 130), 41 * 31) << c.what;
    EXPECT_EQ(b.count(0, 530, 380, 570, 410), 41 * 31) << c.what;
  }
}

}  // namespace
