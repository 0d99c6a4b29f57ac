// Loading notices: once windows exist, loading a map or the wall textures
// shows its notice in a window; before graphics mode nothing is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "display/input_setup.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

struct LoadingNotice : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    reset_editor_state();
    test_iwad().build().write(d.file("iwad.wad"));
    set_string(&iwad, d.file("iwad.wad"), "Doom IWAD path");
    load_patches_index();
    load_fc_textures();
    load_textures();
    load_pnames();
  }
  void TearDown() override {
    reset_editor_state();
    InputTest::TearDown();
  }
  static std::vector<uint8_t> screen() {
    return std::vector<uint8_t>(gr_pixels, gr_pixels + (size_t)gr_width * gr_height);
  }
};

TEST_F(LoadingNotice, AWindowShowsWhileTheMapAndTexturesLoad) {
  const struct {
    const char* text;
    std::function<void()> load;
  } cases[] = {
      {"Loading map from WAD file, please wait..\n", [] { load_wad_map(1); }},
      {"Loading in new wall textures...\n", [] { load_textures(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    clear_screen();
    win = {};
    c.load();
    window_rec loaded = win;
    std::vector<uint8_t> shown = screen();

    // The same window drawn by itself on the same empty screen.
    clear_screen();
    win = {};
    window_text(c.text, 1);
    EXPECT_EQ(loaded.left, win.left);
    EXPECT_EQ(loaded.right, win.right);
    EXPECT_EQ(loaded.top, win.top);
    EXPECT_EQ(loaded.bottom, win.bottom);
    EXPECT_NE(win.right, 0);
    EXPECT_TRUE(shown == screen());
  }
  EXPECT_GT(map.num_things(), 0);  // the map did load
}

TEST_F(LoadingNotice, NothingIsDrawnBeforeGraphicsMode) {
  graph_on = 0;
  clear_screen();
  load_wad_map(1);
  load_textures();
  graph_on = 1;
  EXPECT_TRUE(screen() == std::vector<uint8_t>((size_t)gr_width * gr_height, 0));
  EXPECT_GT(map.num_things(), 0);
}

}  // namespace
