// The 3D preview: panels from the map, the projection, the three pictures
// and the mouse controls.
#include "preview3d/threed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/raster.h"

// Growable panel store: panelMax is the capacity, grown by PANEL_STEP at a time, and panelNum the
// panels in use. After build_panels one all-zero panel sits just past panelNum, and the array is
// allocated even when the map gives no panels.
panel_rec* panelArray = nullptr;
int32_t panelNum = 0, panelMax = 0;

float x_offset = 0, y_offset = 0, z_offset = 0;
// Turning angles in radians. The cached sines and cosines below change only in Set3DEye, so
// reposition and set_viewer use the angles as of the last Set3D call, not as the drag has left
// them.
double theta = 0, phi = 0;
double ctheta = 1, stheta = 0, cphi = 1, sphi = 0;
// Zoom exponent: Set3D makes refOut 100000 * 1.0025^scale3d, so 0 gives 100000 and 277 gives about
// 199700.
int32_t scale3d = 0;
double refOut = 100000;
float vpDist = 0, eyeDist = 100000;
// Three rows of four: the numerators of screen x and y, then the depth w, each as coefficients of
// dx, dy, dz plus a constant. Only M[11], the eye distance, is a constant.
double M[12];
// render_mode 0 draws outlines of every panel; 1 draws only panels facing the viewer, filled and
// depth-sorted when solid is 1, as outlines in array order when it is 0.
short render_mode = 0, solid = 1;
short display_origin = 0;
// Control bits for each mouse button; new_button_function keeps the three distinct.
short left_func = CONTROL_ROTATE, right_func = CONTROL_ZOOM, mid_func = CONTROL_POSITION;
// The eye's map position, written by set_viewer and read by the facing test, the probes and the
// depth keys.
int32_t vx = 0, vy = 0;

// When set, *marked_lines holds the count at index 0 and the line numbers from index 2 on.
int32_t** marked_lines = nullptr;

static const char* const panel_block = "panel array";
static const char* const visible_block = "visible panels index list";

// ---- panels -------------------------------------------------------------------------------

static void add_panel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t z1, int16_t z2) {
  // The first growth allocates and later ones resize; panelMax == 0 is what tells them apart, and
  // free_panels relies on the same test.
  if (panelNum >= panelMax) {
    int32_t room = panelMax + PANEL_STEP;
    if (panelMax == 0)
      get_mem(&panelArray, (uint32_t)room * sizeof(panel_rec), panel_block);
    else
      resize_mem(&panelArray, (uint32_t)room * sizeof(panel_rec), panel_block);
    panelMax = room;
  }
  panel_rec* p = &panelArray[panelNum++];
  // Zeroed so the projected corners and depth keys start cleared.
  memset(p, 0, sizeof *p);
  p->x1 = x1;
  p->y1 = y1;
  p->x2 = x2;
  p->y2 = y2;
  p->z1 = z1;
  p->z2 = z2;
  // A point behind the wall: a quarter turn to the left of its direction
  // (its first side, the right one, faces away from it).
  p->nx = (int16_t)(x1 - (y2 - y1));
  // For a wall from (0,0) to (64,0) this gives (0,64).
  p->ny = (int16_t)(y1 + (x2 - x1));
}

// The sector a line side faces, or -1 (no sidedef, no sector, or a reference
// that leads nowhere); *middle tells whether the sidedef has a middle wall.
static int side_sector(int32_t sd, bool* middle) {
  *middle = false;
  // A negative or too-large sidedef, or a sector index past the table, counts as no sector.
  if (sd < 0 || sd >= map.num_sides()) return -1;
  int sector = map.sidedefs[sd].sector;
  if (sector < 0 || sector >= map.num_sectors()) return -1;
  *middle = !no_texture(map.sidedefs[sd].middle);
  return sector;
}

// One-sided line: one floor-to-ceiling panel, only if that side has a middle wall. Two-sided: a
// middle panel per textured side between the higher floor and the lower ceiling, plus a step panel
// where floors differ and one where ceilings differ. Floors 0 and 24 with ceilings 128 and 96 give
// middles 24..96, a floor step 24..0 and a ceiling step 96..128.
static void line_panels(int32_t l) {
  const linedef_rec& ld = map.linedefs[l];
  // Lines with a vertex reference outside the table give no panels.
  if (ld.vertex1 < 0 || ld.vertex2 < 0 || ld.vertex1 >= map.num_vertexes() ||
      ld.vertex2 >= map.num_vertexes())
    return;
  int16_t x1 = map.vertexes[ld.vertex1].x, y1 = map.vertexes[ld.vertex1].y;
  int16_t x2 = map.vertexes[ld.vertex2].x, y2 = map.vertexes[ld.vertex2].y;
  bool mid1, mid2;
  int s1 = side_sector(ld.sd1, &mid1), s2 = side_sector(ld.sd2, &mid2);
  if (s1 < 0 && s2 < 0) return;
  if (s1 < 0 || s2 < 0) {
    const sector_rec& s = map.sectors[s1 >= 0 ? s1 : s2];
    if (s1 >= 0 ? mid1 : mid2) add_panel(x1, y1, x2, y2, s.floorz, s.ceilingz);
    return;
  }
  const sector_rec &a = map.sectors[s1], &b = map.sectors[s2];
  int16_t hi_floor = a.floorz > b.floorz ? a.floorz : b.floorz;
  int16_t lo_floor = a.floorz > b.floorz ? b.floorz : a.floorz;
  int16_t lo_ceiling = a.ceilingz < b.ceilingz ? a.ceilingz : b.ceilingz;
  int16_t hi_ceiling = a.ceilingz < b.ceilingz ? b.ceilingz : a.ceilingz;
  if (mid1) add_panel(x1, y1, x2, y2, hi_floor, lo_ceiling);
  // Ends swapped so the second side's middle panel faces the other way from the first.
  if (mid2) add_panel(x2, y2, x1, y1, hi_floor, lo_ceiling);
  // The step panels keep the line's own direction whichever side is higher, so the facing test
  // shows them from the first side.
  if (a.floorz != b.floorz) add_panel(x1, y1, x2, y2, hi_floor, lo_floor);
  if (a.ceilingz != b.ceilingz) add_panel(x1, y1, x2, y2, lo_ceiling, hi_ceiling);
}

void free_panels(void) {
  if (panelMax != 0) free_mem(&panelArray, panel_block);
  panelArray = nullptr;
  panelNum = panelMax = 0;
}

// Panels always come from the current map; only marked lines are used when the mark list is
// non-empty, and marked numbers outside the line table are skipped.
void build_panels(void) {
  free_panels();
  const int32_t* marked = marked_lines != nullptr ? *marked_lines : nullptr;
  if (marked != nullptr && marked[0] > 0) {
    for (int32_t i = 0; i < marked[0]; i++) {
      int32_t l = marked[2 + i];
      if (l >= 0 && l < map.num_lines()) line_panels(l);
    }
  } else {
    for (int32_t l = 0; l < map.num_lines(); l++) line_panels(l);
  }
  // The array ends with an all-zero panel, not counted.
  add_panel(0, 0, 0, 0, 0, 0);
  memset(&panelArray[panelNum - 1], 0, sizeof(panel_rec));
  // The terminator is left past the count, so loops over panelNum never see it.
  panelNum--;
}

// ---- the projection --------------------------------------------------------------------------

int32_t start_zoom(short map_scale) {
  // Clamped so the index stays within scalers. A scaler of 2 gives 0; a scaler of 1 gives
  // -log10(0.5) * 922 = 277, which doubles refOut in Set3D.
  if (map_scale < 0) map_scale = 0;
  if (map_scale > 7) map_scale = 7;
  return (int32_t)std::trunc(-std::log10(scalers[map_scale] / 2.0) * 922);
}

// With k = v - e, a point's screen x is midx + k(stheta dx + ctheta dy) / w and its depth w is e -
// sphi ctheta dx + sphi stheta dy - cphi dz, a perspective divide with the eye e units from the
// origin.
void Set3DEye(double e, double v) {
  ctheta = std::cos(theta);
  stheta = std::sin(theta);
  cphi = std::cos(phi);
  sphi = std::sin(phi);
  double k = v - e;
  M[0] = k * stheta;
  M[1] = k * ctheta;
  M[2] = 0;
  M[3] = 0;
  M[4] = k * cphi * ctheta;
  M[5] = -k * cphi * stheta;
  M[6] = -k * sphi;
  M[7] = 0;
  M[8] = -sphi * ctheta;
  M[9] = sphi * stheta;
  M[10] = -cphi;
  M[11] = e;
}

void Set3D(void) {
  // vpDist = 100000 - refOut makes k = -refOut, so at depth 100000 (the origin) one map unit is
  // refOut / 100000 pixels: 1 at scale3d 0, about 2 at 277.
  refOut = 100000.0 * std::pow(1.0025, (double)scale3d);
  vpDist = (float)(100000.0 - refOut);
  eyeDist = 100000;
  Set3DEye(100000.0, vpDist);
}

// A value as an integer, truncated, held within a billion either way (a view
// dragged without end may carry its origin out of any range; the facing
// test squares the viewer's distances in 64 bits).
static int32_t saturated(double v) {
  const double limit = 1e9;
  // Only NaN fails v == v; it maps to 0.
  if (!(v == v)) return 0;
  if (v >= limit) return (int32_t)limit;
  if (v <= -limit) return -(int32_t)limit;
  return (int32_t)std::trunc(v);
}

// Screen coordinates far outside the screen are held at a billion pixels, so
// that they stay integers and lines to them keep their direction.
static int32_t screen_coordinate(double v) {
  const double limit = 1e9;
  if (!(v > -limit)) return -(int32_t)limit;  // also NaN, from a point at the eye
  if (v > limit) return (int32_t)limit;
  return (int32_t)std::trunc(v);
}

// A point in the eye's plane gives w = 0, whose infinite or NaN quotient screen_coordinate clamps.
void Transform3D(int32_t* out, double x, double y, double z) {
  double dx = x - x_offset, dy = y - y_offset, dz = z - z_offset;
  double w = M[8] * dx + M[9] * dy + M[10] * dz + M[11];
  out[0] = screen_coordinate(midx + (M[0] * dx + M[1] * dy + M[2] * dz) / w);
  out[1] = screen_coordinate(midy + (M[4] * dx + M[5] * dy + M[6] * dz) / w);
}

void TransformPanel(panel_rec* p) {
  // Corners run z1 then z2 at the first end and z2 then z1 at the second, so the four make a
  // closed loop for outline and fill_panel.
  Transform3D(p->corners[0], p->x1, p->y1, p->z1);
  Transform3D(p->corners[1], p->x1, p->y1, p->z2);
  Transform3D(p->corners[2], p->x2, p->y2, p->z2);
  Transform3D(p->corners[3], p->x2, p->y2, p->z1);
}

// Moves the origin, not the eye, along the view's screen axes using the cached trig.
void reposition(double along, double up) {
  x_offset = (float)(x_offset + along * stheta + up * ctheta * cphi);
  y_offset = (float)(y_offset + along * ctheta - up * stheta * cphi);
  z_offset = (float)(z_offset - up * sphi);
}

// The eye's map position: eyeDist behind the origin, against the view
// direction D.
void set_viewer(void) {
  vx = saturated(x_offset + eyeDist * sphi * ctheta);
  vy = saturated(y_offset - eyeDist * sphi * stheta);
}

// ---- pen drawing --------------------------------------------------------------------------

static int32_t pen_x = 0, pen_y = 0;

void MoveTo(int32_t x, int32_t y) {
  pen_x = x;
  pen_y = y;
}

void LineTo(int32_t x, int32_t y) {
  gr_line(pen_x, pen_y, x, y);
  pen_x = x;
  pen_y = y;
}

void DrawTo(double x, double y, double z) {
  int32_t p[2];
  Transform3D(p, x, y, z);
  LineTo(p[0], p[1]);
}

// Each axis runs 8192 units either way through the origin: dotted on the negative half, solid on
// the positive.
void DrawAxes(void) {
  const double reach = 8192;
  static const int colours[3] = {THREED_COLOUR_X_AXIS, THREED_COLOUR_Y_AXIS, THREED_COLOUR_Z_AXIS};
  for (int axis = 0; axis < 3; axis++) {
    double from[3] = {x_offset, y_offset, z_offset};
    double to[3] = {x_offset, y_offset, z_offset};
    from[axis] -= reach;
    to[axis] += reach;
    int32_t p[2];
    gr_setcolor(colours[axis]);
    gr_setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    Transform3D(p, from[0], from[1], from[2]);
    MoveTo(p[0], p[1]);
    DrawTo(x_offset, y_offset, z_offset);
    gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    DrawTo(to[0], to[1], to[2]);
  }
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

static void outline(const panel_rec* p) {
  // Starting at the last corner lets four LineTo calls close the loop.
  MoveTo(p->corners[3][0], p->corners[3][1]);
  for (int c = 0; c < 4; c++) LineTo(p->corners[c][0], p->corners[c][1]);
}

// Fills the panel's four corners, cut to the screen first: a wall that runs
// past the eye projects to points millions of pixels away.
static void fill_panel(const panel_rec* p) {
  // Each of the four edges can add at most one vertex to a convex polygon, so four corners grow to
  // at most eight; sixteen leaves room.
  double in[16][2], out[16][2];
  int n = 4;
  bool inside = true;
  for (int c = 0; c < 4; c++) {
    in[c][0] = p->corners[c][0];
    in[c][1] = p->corners[c][1];
    if (in[c][0] < -1 || in[c][0] > maxx + 1 || in[c][1] < -1 || in[c][1] > maxy + 1)
      inside = false;
  }
  if (!inside) {
    // Sutherland-Hodgman against the four edges of the screen (one pixel out).
    const double edge[4] = {-1.0, -1.0, maxx + 1.0, maxy + 1.0};
    // Edges in order: x >= -1, y >= -1, x <= maxx+1, y <= maxy+1; axis 0 is x, 1 is y.
    for (int e = 0; e < 4 && n > 0; e++) {
      int axis = e & 1;
      bool low = e < 2;
      int m = 0;
      for (int i = 0; i < n; i++) {
        const double* a = in[i];
        const double* b = in[(i + 1) % n];
        bool a_in = low ? a[axis] >= edge[e] : a[axis] <= edge[e];
        bool b_in = low ? b[axis] >= edge[e] : b[axis] <= edge[e];
        if (a_in) {
          out[m][0] = a[0];
          out[m][1] = a[1];
          m++;
        }
        if (a_in != b_in) {
          // a and b are on opposite sides of the edge, so their coordinates differ and the divisor
          // is never zero. For x from -11 to 9 against edge -1, t = 10/20 = 0.5.
          double t = (edge[e] - a[axis]) / (b[axis] - a[axis]);
          out[m][axis] = edge[e];
          out[m][1 - axis] = a[1 - axis] + t * (b[1 - axis] - a[1 - axis]);
          m++;
        }
      }
      n = m;
      memcpy(in, out, sizeof(double) * 2 * (size_t)n);
    }
    // Clipped away entirely, or to a line or point: nothing is filled.
    if (n < 3) return;
  }
  int points[32];
  for (int i = 0; i < n; i++) {
    points[2 * i] = (int)std::lround(in[i][0]);
    points[2 * i + 1] = (int)std::lround(in[i][1]);
  }
  gr_fill_convex_polygon(n, points, THREED_COLOUR_WALL);
}

// Axes are drawn before any panel, so walls cover them.
static void clear_picture(void) {
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_clearviewport();
  if (display_origin) DrawAxes();
}

// ---- the pictures --------------------------------------------------------------------------

void render_wireframe(void) {
  // Each call draws the outlines in the opposite order to the call before.
  static bool backwards = false;
  for (int32_t i = 0; i < panelNum; i++) TransformPanel(&panelArray[i]);
  clear_picture();
  gr_setcolor(THREED_COLOUR_OUTLINE);
  for (int32_t k = 0; k < panelNum; k++) outline(&panelArray[backwards ? panelNum - 1 - k : k]);
  backwards = !backwards;
}

// Compares the viewer's distance to the wall's first end with its distance to the point behind it.
// For a wall from (0,0) to (64,0), behind point (0,64), a viewer at (0,-100) gives 10000 < 26896,
// so it faces. set_viewer must have run.
bool panel_faces_viewer(const panel_rec* p) {
  int64_t ax = (int64_t)p->x1 - vx, ay = (int64_t)p->y1 - vy;
  int64_t bx = (int64_t)p->nx - vx, by = (int64_t)p->ny - vy;
  return ax * ax + ay * ay < bx * bx + by * by;
}

// A short step from an end point towards the viewer.
static short probe(int16_t e, int32_t v) {
  // One step of 1/8.11 of the way, rounded and clamped to a short: an end at 0 with the viewer at
  // 811 gives 100.
  double s = std::trunc(e + (v - e) / 8.11 + 0.5);
  return (short)(s < -32768 ? -32768 : s > 32767 ? 32767 : s);
}

// Tries P's ends against Q, then Q's against P. The first end for which half_cramer_test returns 0
// decides, by comparing the distance from its probe to the crossing (ix, iy) with the distance to
// the end itself. P's ends yield -1 or 0, Q's yield 0 or 1, and when no end decides the answer is
// 1. render_solid moves P ahead of Q only on 0.
short closest_panel(const panel_rec* p, const panel_rec* q) {
  struct test {
    int16_t ex, ey;          // the end point
    const panel_rec* other;  // the wall it is tested against
    short answer;            // 0 for P's ends, 1 for Q's
  } tests[4] = {
      {p->x1, p->y1, q, 0}, {p->x2, p->y2, q, 0}, {q->x1, q->y1, p, 1}, {q->x2, q->y2, p, 1}};
  for (const test& t : tests) {
    short sx = probe(t.ex, vx), sy = probe(t.ey, vy);
    short ix, iy;
    if (half_cramer_test(&ix, &iy, sx, sy, t.ex, t.ey, t.other->x1, t.other->y1, t.other->x2,
                         t.other->y2) != 0)
      continue;
    int64_t is = ((int64_t)ix - sx) * (ix - sx) + ((int64_t)iy - sy) * (iy - sy);
    int64_t es = ((int64_t)t.ex - sx) * (t.ex - sx) + ((int64_t)t.ey - sy) * (t.ey - sy);
    short r = is < es ? 1 : 0;
    return (short)(t.answer - r);
  }
  return 1;
}

// The depth keys of a panel: the squared distances of its ends from the
// viewer's map position.
static void panel_keys(panel_rec* p) {
  // Doubles keep the squares from overflowing before they are stored as float keys.
  double a = (double)p->x1 - vx, b = (double)p->x2 - vx;
  double c = (double)p->y1 - vy, d = (double)p->y2 - vy;
  double k1 = a * a + c * c, k2 = b * b + d * d;
  p->near_key = (float)(k1 < k2 ? k1 : k2);
  p->far_key = (float)(k1 < k2 ? k2 : k1);
}

void render_solid(void) {
  uint32_t* list = nullptr;
  // One more than panelNum, so the request is never for zero bytes.
  get_mem(&list, (uint32_t)(panelNum + 1) * sizeof(uint32_t), visible_block);
  set_viewer();
  int32_t count = 0;
  for (int32_t i = 0; i < panelNum; i++) {
    panel_rec* p = &panelArray[i];
    if (!panel_faces_viewer(p)) continue;
    list[count++] = (uint32_t)i;
    TransformPanel(p);
    // Keys are needed only for the sort, which runs only in solid mode.
    if (solid) panel_keys(p);
  }
  if (solid) {
    // Nearest first.  The list is put in order of the near keys, then each
    // panel moves ahead of those that may be farther: where their key ranges
    // overlap, the walls themselves are asked.  (Started from the array's
    // order, the insertion pass alone takes thousands of steps per panel on
    // a big map.)
    std::stable_sort(list, list + count, [](uint32_t a, uint32_t b) {
      return panelArray[a].near_key < panelArray[b].near_key;
    });
    for (int32_t k = 1; k < count; k++) {
      uint32_t pi = list[k];
      const panel_rec* p = &panelArray[pi];
      int32_t j = k;
      while (j > 0) {
        const panel_rec* q = &panelArray[list[j - 1]];
        // The list is in near-key order, so once p lies wholly beyond q the panels before q are
        // not checked.
        if (!(p->near_key < q->far_key)) break;
        if (p->far_key > q->near_key && closest_panel(p, q) != 0) break;
        list[j] = list[j - 1];
        j--;
      }
      list[j] = pi;
    }
  }
  clear_picture();
  gr_setcolor(THREED_COLOUR_OUTLINE);
  // Nearest is first in the list, so drawing from the end paints far walls first and near walls
  // over them.
  for (int32_t k = count - 1; k >= 0; k--) {
    const panel_rec* p = &panelArray[list[k]];
    if (solid) fill_panel(p);
    outline(p);
  }
  free_mem(&list, visible_block);
}

// ---- the control bar --------------------------------------------------------------------------

static const char* const control_names[3] = {"Rotate", "Position", "Zoom"};
static const short control_bits[3] = {CONTROL_ROTATE, CONTROL_POSITION, CONTROL_ZOOM};

// Column centres at 1/6, 3/6 and 5/6 of maxx: 106, 319 and 532 when maxx is 639.
static int control_x(int i) { return maxx * (2 * i + 1) / 6; }

static void centred(int x, int y, const char* s, int colour) {
  gr_setcolor(colour);
  gr_outtextxy(x - gr_textwidth(s) / 2, y, s);
}

void print_mb_func(short function, const char* name) {
  for (int i = 0; i < 3; i++)
    if (control_bits[i] == function) centred(control_x(i), 13, name, THREED_COLOUR_BUTTON);
}

void draw_control_bar(void) {
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setfillstyle(SOLID_FILL, THREED_COLOUR_BAR);
  gr_bar(0, 1, maxx, THREED_BAR_BOTTOM - 1);
  gr_setcolor(THREED_COLOUR_BAR_TOP);
  gr_line(0, 0, maxx, 0);
  gr_setcolor(THREED_COLOUR_BAR_BOTTOM);
  gr_line(0, THREED_BAR_BOTTOM, maxx, THREED_BAR_BOTTOM);
  gr_setfillstyle(SOLID_FILL, 0);
  for (int i = 0; i < 3; i++) centred(control_x(i), 3, control_names[i], THREED_COLOUR_LABEL);
  char buf[3][64];
  const double degrees = 180.0 / M_PI;
  snprintf(buf[0], sizeof buf[0], "(%.1f\xf8,%.1f\xf8)", theta * degrees, phi * degrees);
  snprintf(buf[1], sizeof buf[1], "(%d,%d,%d)", saturated(x_offset), saturated(y_offset),
           saturated(z_offset));
  // Displayed with 1000 added, so the opening zoom of a 2 scaler reads 1000.
  snprintf(buf[2], sizeof buf[2], "%d", (int)(scale3d + 1000));
  for (int i = 0; i < 3; i++) centred(control_x(i), 30, buf[i], THREED_COLOUR_VALUE);
  print_mb_func(left_func, "Left");
  print_mb_func(right_func, "Right");
  print_mb_func(mid_func, "Middle");
}

// Swaps rather than duplicates: if left has Rotate and right has Zoom, giving left Zoom hands
// Rotate to right. A button value that is not exactly one of the three, such as two buttons
// together, changes nothing and returns 0.
short new_button_function(short button, short function) {
  short* held;
  switch (button) {
    case MB_LEFT: held = &left_func; break;
    case MB_RIGHT: held = &right_func; break;
    case MB_MIDDLE: held = &mid_func; break;
    default: return 0;
  }
  short* funcs[3] = {&left_func, &right_func, &mid_func};
  for (short* f : funcs)
    if (f != held && *f == function) *f = *held;
  *held = function;
  return 1;
}

// ---- the preview ------------------------------------------------------------------------------

static void draw_picture(void) {
  if (render_mode == 1)
    render_solid();
  else
    render_wireframe();
}

// The control under a press on the bar, or 0.
static short control_at(short x, short y) {
  // A press counts only on the bar, within 24 pixels either side of a column centre.
  if (y > THREED_BAR_BOTTOM) return 0;
  for (int i = 0; i < 3; i++)
    if (x >= control_x(i) - 24 && x <= control_x(i) + 24) return control_bits[i];
  return 0;
}

short view_3d(short x, short y) {
  short saved_cross = cross_on;
  mouse_off();
  cross_on = 0;
  // No scroll arrows at the edges: the preview's drags use the whole screen.
  scrollable = 0;
  x_offset = x;
  y_offset = y;
  scale3d = start_zoom(scale);
  set_helpbar("");
  for (short& v : blue) v = -1;
  // Opens looking down at 45 degrees; Set3D below caches the trig for these angles.
  theta = -M_PI / 2;
  phi = -M_PI / 4;
  build_panels();
  Set3D();

  // Buttons held as the preview opens act only once let go.
  ignore_button |= true_button2;
  // Started at the held buttons so they do not count as a fresh press.
  short previous_buttons = true_button2;
  short last_x = mousex, last_y = mousey;
  bool redraw = true, bar_drawn = false;
  short result = KEY_ESCAPE;
  for (;;) {
    if (redraw) {
      mouse_off();
      draw_picture();
      mouse_on();
      redraw = false;
      bar_drawn = false;
    }
    mouse_check();
    int dx = mousex - last_x, dy = mousey - last_y;
    last_x = mousex;
    last_y = mousey;
    short pressed = (short)(true_button2 & ~previous_buttons);
    previous_buttons = true_button2;

    // While a button is held and the pointer moves, the bar is not redrawn; it returns once the
    // pointer rests or the buttons are let go.
    if (!bar_drawn && ((dx == 0 && dy == 0) || true_button == 0)) {
      mouse_off();
      draw_control_bar();
      mouse_on();
      bar_drawn = true;
    }

    short key = keypress;
    if (key == KEY_ESCAPE || key == CMD_DEMO_CANCEL) {
      result = key;
      break;
    }
    switch (key) {
      case 'o':
        display_origin = (short)!display_origin;
        redraw = true;
        continue;
      case 'w':
        render_mode = 0;
        redraw = true;
        continue;
      case 's':
        render_mode = 1;
        solid = 1;
        redraw = true;
        continue;
      case 'h':
        render_mode = 1;
        solid = 0;
        redraw = true;
        continue;
      default: break;
    }

    if (pressed != 0) {
      short control = control_at(mousex, mousey);
      if (control != 0) {
        // The button is ignored afterwards, so the same press does not also start a drag.
        if (new_button_function(true_button2, control)) {
          ignore_button |= true_button2;
          mouse_off();
          draw_control_bar();
          mouse_on();
          bar_drawn = true;
        }
        continue;
      }
    }

    // Several held buttons combine their controls, so one drag can turn, move and zoom at once.
    short functions = 0;
    if (true_button & MB_LEFT) functions |= left_func;
    if (true_button & MB_RIGHT) functions |= right_func;
    if (true_button & MB_MIDDLE) functions |= mid_func;
    bool moved = dx != 0 || dy != 0;
    bool turned = false;
    if ((functions & CONTROL_ROTATE) && moved) {
      // 150 pixels of drag make one radian.
      theta -= dx / 150.0;
      phi += dy / 150.0;
      turned = true;
    }
    if ((functions & CONTROL_POSITION) && moved) {
      // The step is eyeDist / refOut map units per pixel: 1 at scale3d 0, about 0.5 at 277, so the
      // origin follows the pointer at any zoom.
      reposition(eyeDist * dx / refOut, eyeDist * dy / refOut);
      redraw = true;
    }
    // Zoom follows horizontal motion only.
    if ((functions & CONTROL_ZOOM) && dx != 0) {
      scale3d += dx;
      turned = true;
    }
    // Set3D recomputes the cached trig, which moving the origin does not need.
    if (turned) {
      Set3D();
      redraw = true;
    }
  }

  // The panels are freed and the map view redrawn over the preview before returning the key that
  // ended it.
  free_panels();
  draw_map();
  cross_on = saved_cross;
  return result;
}
