// The 3D preview's panels, projection and pictures on small hand-built maps.
#include <cmath>
#include <string>
#include <vector>

#include "display/display_setup.h"
#include "display/mouse.h"
#include "preview3d/threed.h"

namespace {

struct ThreeD : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    marked_lines = nullptr;
    x_offset = y_offset = z_offset = 0;
    render_mode = 0;
    solid = 1;
    display_origin = 0;
    gr_setbkcolor(0);
  }
  void TearDown() override {
    free_panels();
    marked_lines = nullptr;
    DisplayTest::TearDown();
  }
  // A sidedef facing `sector` with a middle wall when `middle`.
  static short side(short sector, bool middle = true) {
    short sd = fixture_sidedef(sector);
    if (middle) set_texture(map.sidedefs[sd].middle, "STARTAN3");
    return sd;
  }
  static short line(short x1, short y1, short x2, short y2, short sd1, short sd2 = -1) {
    return fixture_line(fixture_vertex(x1, y1), fixture_vertex(x2, y2), sd1, sd2);
  }
  // The view: turn and tilt in degrees, zoom step, origin.
  static void view(double turn, double tilt, int32_t zoom, float x = 0, float y = 0, float z = 0) {
    theta = turn * M_PI / 180;
    phi = tilt * M_PI / 180;
    scale3d = zoom;
    x_offset = x;
    y_offset = y;
    z_offset = z;
    Set3D();
  }
  struct panel_case {
    short x1, y1, x2, y2, z1, z2;
  };
  static std::vector<panel_case> panels() {
    std::vector<panel_case> v;
    for (int32_t i = 0; i < panelNum; i++) {
      const panel_rec& p = panelArray[i];
      v.push_back({p.x1, p.y1, p.x2, p.y2, p.z1, p.z2});
    }
    return v;
  }
};

bool operator==(const ThreeD::panel_case& a, const ThreeD::panel_case& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.z1 == b.z1 &&
         a.z2 == b.z2;
}
std::ostream& operator<<(std::ostream& o, const ThreeD::panel_case& p) {
  return o << "(" << p.x1 << "," << p.y1 << ")-(" << p.x2 << "," << p.y2 << ") z " << p.z1 << ".."
           << p.z2;
}

TEST_F(ThreeD, TheZoomStartsAtTheMapViewsMagnification) {
  // At zoom step 4 (16 map units a step) the map shows 1/8; 1.0025^-832 is
  // about that, shown on the bar as 168.
  const struct {
    short scale;
    int32_t zoom;
  } cases[] = {{0, 277}, {1, 0}, {2, -277}, {4, -832}, {7, -1272}};
  for (const auto& c : cases) EXPECT_EQ(start_zoom(c.scale), c.zoom) << "scale " << c.scale;
  EXPECT_NEAR(std::pow(1.0025, start_zoom(4)), 1.0 / 8, 0.001);
  // The bar shows it as 168, centred under "Zoom", in colour 254.
  view(-90, -45, start_zoom(4));
  clear_screen();
  draw_control_bar();
  const std::string shown = "168";
  int x0 = 639 * 5 / 6 - 4 * (int)shown.size();
  for (size_t c = 0; c < shown.size(); c++) {
    const uint8_t* g = gr_glyph((unsigned char)shown[c]);
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++)
        EXPECT_EQ(px(x0 + 8 * (int)c + col, 30 + row) == 254, ((g[row] << col) & 0x80) != 0);
  }
}

TEST_F(ThreeD, PanelsOfEachKindOfLine) {
  short low = fixture_sector(0, 128), high = fixture_sector(32, 96);
  // One-sided with a middle wall, on its first side and on its second.
  line(0, 0, 100, 0, side(low));
  line(0, 50, 100, 50, -1, side(high));
  // One-sided without a middle wall; no sector on either side; a side whose
  // sidedef has no sector; references that lead nowhere.
  line(0, 100, 100, 100, side(low, false));
  line(0, 150, 100, 150, -1, -1);
  line(0, 200, 100, 200, side(-1), side(-1));
  line(0, 250, 100, 250, 999, -1);
  // Two-sided between equal sectors without middles: nothing.
  line(0, 300, 100, 300, side(low, false), side(low, false));
  // Two-sided between different sectors, both middles: the first side's
  // middle, the second's (reversed), the floor step, the ceiling step.
  line(0, 400, 100, 400, side(low), side(high));
  build_panels();
  std::vector<panel_case> want = {
      {0, 0, 100, 0, 0, 128},     {0, 50, 100, 50, 32, 96},  {0, 400, 100, 400, 32, 96},
      {100, 400, 0, 400, 32, 96}, {0, 400, 100, 400, 32, 0}, {0, 400, 100, 400, 96, 128},
  };
  EXPECT_EQ(panels(), want);
  // The array ends with an uncounted all-zero panel.
  ASSERT_LT(panelNum, panelMax);
  const panel_rec& end = panelArray[panelNum];
  EXPECT_EQ(end.x1 | end.x2 | end.y1 | end.y2 | end.z1 | end.z2 | end.nx | end.ny, 0);
}

TEST_F(ThreeD, EmptyAndMarkedOnlyPictures) {
  build_panels();
  EXPECT_EQ(panelNum, 0);
  render_mode = 1;
  render_solid();
  render_wireframe();
  EXPECT_EQ(count(255, 0, 0, 639, 479), 0);

  short s = fixture_sector(0, 128);
  for (short i = 0; i < 4; i++) line(0, (short)(100 * i), 100, (short)(100 * i), side(s));
  int32_t list[2 + 2] = {2, 4, 3, 1};  // lines 3 and 1, in that order
  int32_t* owner = list;
  marked_lines = &owner;
  build_panels();
  EXPECT_EQ(panels(),
            (std::vector<panel_case>{{0, 300, 100, 300, 0, 128}, {0, 100, 100, 100, 0, 128}}));
  list[0] = 0;  // nothing marked: every line
  build_panels();
  EXPECT_EQ(panelNum, 4);
}

// Where a map point appears, from the geometry of the eye: 100000 units
// behind the origin along the view, the picture plane magnifying the plane
// through the origin by 1.0025^zoom.
TEST_F(ThreeD, CornersLandWhereTheEyeSeesThem) {
  const double m = std::pow(1.0025, -300);
  struct point {
    double x, y, z;
  };
  const point pts[] = {{0, 0, 0}, {500, 0, 0}, {-300, 800, 64}, {250, -400, -32}, {40, 2000, 200}};
  // Looking north, level: right is east, up is up.
  view(-90, -90, -300, 10, 20, 30);
  for (const point& p : pts) {
    double depth = (p.y - 20) + 100000;
    int32_t s[2];
    Transform3D(s, p.x, p.y, p.z);
    EXPECT_NEAR(s[0], midx + m * 100000 * (p.x - 10) / depth, 1.0);
    EXPECT_NEAR(s[1], midy - m * 100000 * (p.z - 30) / depth, 1.0);
  }
  // Looking east, level: right is south.
  view(0, -90, -300);
  for (const point& p : pts) {
    double depth = p.x + 100000;
    int32_t s[2];
    Transform3D(s, p.x, p.y, p.z);
    EXPECT_NEAR(s[0], midx - m * 100000 * p.y / depth, 1.0);
    EXPECT_NEAR(s[1], midy - m * 100000 * p.z / depth, 1.0);
  }
  // The start angles, north and 45 degrees down: the plane through the
  // origin square to the view is shown at the magnification itself.
  view(-90, -45, -300);
  const double r = std::sqrt(0.5);
  for (double t : {-400.0, 100.0, 700.0}) {
    int32_t s[2];
    Transform3D(s, t, 0, 0);  // along east, and along the view's up
    EXPECT_NEAR(s[0], midx + m * t, 1.0);
    Transform3D(s, 0, t * r, t * r);
    EXPECT_NEAR(s[1], midy - m * t, 1.0);
  }
}

TEST_F(ThreeD, TheWireFrameDrawsEveryCorner) {
  short s = fixture_sector(0, 128);
  line(-100, 300, 100, 300, side(s));  // faces south, towards the viewer
  line(300, 600, 150, 600, side(s));   // faces north, away
  build_panels();
  view(-90, -80, 0, 0, 0, 64);
  clear_screen();
  render_wireframe();
  for (int32_t i = 0; i < panelNum; i++)
    for (int c = 0; c < 4; c++) {
      const int32_t* p = panelArray[i].corners[c];
      ASSERT_TRUE(p[0] > 0 && p[0] < 639 && p[1] > 0 && p[1] < 479);
      EXPECT_EQ(px(p[0], p[1]), 255) << "panel " << i << " corner " << c;
    }
  // Outlines only: the inside of the near wall stays clear.
  const int32_t(*c)[2] = panelArray[0].corners;
  EXPECT_EQ(px((c[0][0] + c[2][0]) / 2, (c[0][1] + c[2][1]) / 2), 0);
}

TEST_F(ThreeD, OnlyWallsFacingTheViewerAreFaced) {
  short s = fixture_sector(0, 128);
  // Seen from the south: a wall from west to east faces south.  Seen from the
  // west (looking east): a wall from north to south faces west.  Diagonal
  // walls likewise by the side their first sidedef is on.
  const struct {
    double turn;
    short x1, y1, x2, y2;
    bool faces;
  } cases[] = {
      {-90, -100, 500, 100, 500, true},   {-90, 100, 500, -100, 500, false},
      {0, 500, 100, 500, -100, true},     {0, 500, -100, 500, 100, false},
      {-90, -100, 400, 100, 600, true},   {-90, 100, 600, -100, 400, false},
      {0, 400, 100, 600, -100, true},     {0, 600, -100, 400, 100, false},
      {180, -500, -100, -500, 100, true}, {180, -500, 100, -500, -100, false},
  };
  for (const auto& c : cases) {
    fixture_clear_map();
    s = fixture_sector(0, 128);
    line(c.x1, c.y1, c.x2, c.y2, side(s));
    build_panels();
    view(c.turn, -45, 0);
    set_viewer();
    EXPECT_EQ(panel_faces_viewer(&panelArray[0]), c.faces)
        << "turn " << c.turn << " wall (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
        << ")";
  }
}

// Two walls facing the viewer, the nearer one in front of the middle of the
// farther, taller one: the filled picture shows the near wall whole and
// hides the far wall's outline behind it, whichever order the lines have.
TEST_F(ThreeD, NearWallsHideFarWalls) {
  for (double turn : {-90.0, 0.0}) {
    for (bool near_first : {true, false}) {
      fixture_clear_map();
      short s = fixture_sector(0, 128), tall = fixture_sector(0, 160);
      // Forward and right of the view: north and east, or east and south.
      double fx = turn == 0 ? 1 : 0, fy = turn == 0 ? 0 : 1;
      double rx = fy, ry = -fx;
      // A wall `ahead` units away from `across1` to `across2` (left to
      // right, so it faces the viewer).
      auto wall = [&](double ahead, double across1, double across2, short sector) {
        line((short)(ahead * fx + across1 * rx), (short)(ahead * fy + across1 * ry),
             (short)(ahead * fx + across2 * rx), (short)(ahead * fy + across2 * ry), side(sector));
      };
      if (near_first) wall(200, -60, 60, s);
      wall(900, -250, 250, tall);
      if (!near_first) wall(200, -60, 60, s);
      build_panels();
      view(turn, -85, 0, 0, 0, 32);
      render_mode = 1;
      solid = 1;
      clear_screen();
      render_solid();
      int near = near_first ? 0 : 1, far = 1 - near;
      const int32_t(*n)[2] = panelArray[near].corners;
      const int32_t(*f)[2] = panelArray[far].corners;
      // The near wall's outline is whole.
      for (int c = 0; c < 4; c++) EXPECT_EQ(px(n[c][0], n[c][1]), 255);
      // The far wall's bottom edge passes behind the near wall: where it
      // crosses the near wall's middle column it is hidden (filled colour).
      int mx = (n[0][0] + n[3][0]) / 2;
      double t = (double)(mx - f[0][0]) / (f[3][0] - f[0][0]);
      int edge_y = (int)std::lround(f[0][1] + t * (f[3][1] - f[0][1]));
      ASSERT_GT(edge_y, n[1][1] + 2);
      ASSERT_LT(edge_y, n[0][1] - 2);
      EXPECT_EQ(px(mx, edge_y), 252)
          << "turn " << turn << (near_first ? " near first" : " far first");
      // Beside the near wall the far wall's edge shows.
      EXPECT_EQ(px(f[0][0] + 2, f[0][1] + (f[3][1] - f[0][1]) * 2 / (f[3][0] - f[0][0])), 255);
      free_panels();
    }
  }
}

TEST_F(ThreeD, OutlinesOfFacingWallsOnly) {
  short s = fixture_sector(0, 128);
  line(-100, 300, 100, 300, side(s));  // faces the viewer
  line(300, 600, 150, 600, side(s));   // faces away
  build_panels();
  view(-90, -80, 0, 0, 0, 64);
  for (short filled : {0, 1}) {
    render_mode = 1;
    solid = filled;
    clear_screen();
    render_solid();
    const int32_t(*n)[2] = panelArray[0].corners;
    const int32_t(*f)[2] = panelArray[1].corners;
    EXPECT_EQ(px(n[0][0], n[0][1]), 255);
    EXPECT_EQ(px((n[0][0] + n[2][0]) / 2, (n[0][1] + n[2][1]) / 2), filled ? 252 : 0);
    EXPECT_EQ(px(f[0][0], f[0][1]), 0) << "the wall facing away is not drawn";
  }
}

// A wall that runs past the eye projects to points far off the screen (and
// behind it): every picture still draws, within the screen.  The origin
// moved far north puts the eye at y 20000, inside the map.
TEST_F(ThreeD, WallsPastTheEyeStillDraw) {
  short s = fixture_sector(-200, 300);
  line(0, -30000, 0, 30000, side(s));  // along the view, under the eye
  line(-30000, -30000, 30000, 30000, side(s));
  line(30000, 25000, -30000, 25000, side(s));
  line(-30000, 10000, 30000, 10000, side(s));
  build_panels();
  view(-90, -90, 0, 0, 120000, 0);
  for (short mode : {0, 1}) {
    render_mode = mode;
    solid = 1;
    clear_screen();
    if (mode)
      render_solid();
    else
      render_wireframe();
    EXPECT_GT(count(255, 0, 0, 639, 479), 100) << "mode " << mode;
  }
}

// Zoomed far out, a small drag moves the origin by millions of units: the
// pictures and the bar still draw.
TEST_F(ThreeD, AnOriginDraggedOutOfRangeStillDraws) {
  short s = fixture_sector(0, 128);
  line(-100, 300, 100, 300, side(s));
  build_panels();
  view(-90, -45, -8000);
  reposition(eyeDist * 40 / refOut, eyeDist * -30 / refOut);
  EXPECT_GT(std::fabs(x_offset), 1e9);
  set_viewer();
  EXPECT_EQ(vx, -1000000000);
  for (short mode : {0, 1}) {
    render_mode = mode;
    if (mode)
      render_solid();
    else
      render_wireframe();
  }
  draw_control_bar();
  EXPECT_GT(count(236, 0, 1, 639, 40), 20000);
}

TEST_F(ThreeD, ButtonFunctionsSwap) {
  left_func = CONTROL_ROTATE;
  right_func = CONTROL_ZOOM;
  mid_func = CONTROL_POSITION;
  EXPECT_EQ(new_button_function(MB_LEFT, CONTROL_ZOOM), 1);
  EXPECT_EQ(left_func, CONTROL_ZOOM);
  EXPECT_EQ(right_func, CONTROL_ROTATE);
  EXPECT_EQ(mid_func, CONTROL_POSITION);
  EXPECT_EQ(new_button_function(MB_LEFT | MB_RIGHT, CONTROL_POSITION), 0);
  EXPECT_EQ(new_button_function(MB_MIDDLE, CONTROL_POSITION), 1);  // already its own
  EXPECT_EQ(left_func, CONTROL_ZOOM);
  EXPECT_EQ(mid_func, CONTROL_POSITION);
  left_func = CONTROL_ROTATE;
  right_func = CONTROL_ZOOM;
}

TEST_F(ThreeD, MovingFollowsTheScreen) {
  // Looking north 45 degrees down: along is screen left (west), up is
  // north and up.
  view(-90, -45, 0, 100, 200, 0);
  reposition(10, 0);
  EXPECT_NEAR(x_offset, 90, 1e-3);
  EXPECT_NEAR(y_offset, 200, 1e-3);
  reposition(0, 10);
  EXPECT_NEAR(y_offset, 200 + 10 * std::sqrt(0.5), 1e-3);
  EXPECT_NEAR(z_offset, 10 * std::sqrt(0.5), 1e-3);
  // Whatever moves the origin, it stays at the screen's centre.
  int32_t s[2];
  Transform3D(s, x_offset, y_offset, z_offset);
  EXPECT_EQ(s[0], midx);
  EXPECT_EQ(s[1], midy);
}

}  // namespace
