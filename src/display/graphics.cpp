// Graphics start-up and the drawing primitives.
#include "display/graphics.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/datafiles.h"
#include "app/main.h"
#include "display/mapview.h"
#include "display/windows.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "platform/raster.h"

short graph_on = 0;
short maxx = 0, maxy = 0, midx = 0, midy = 0;

// ---- vertex dots --------------------------------------------------------------

// Runs of colour 255 per row, top row first, for dot sizes 1..5.
static const uint8_t dot_runs[5][11] = {
    {3, 3, 3},
    {3, 5, 5, 5, 3},
    {3, 5, 7, 7, 7, 5, 3},
    {3, 7, 7, 9, 9, 9, 7, 7, 3},
    {5, 7, 9, 11, 11, 11, 11, 11, 9, 7, 5},
};

// 4 + side * side bytes for each size: 13 + 29 + 53 + 85 + 125.
uint8_t point_image[13 + 29 + 53 + 85 + 125];
uint8_t* point_ptr[5];

// Each image is a 4-byte header followed by its pixels, row by row. Bytes 0 and 2 hold side - 1,
// and bytes 1 and 3 are zero. Each row's run of colour 255 is centred. For size 2 (side 5), row 0
// has a run of 3 starting at (5 - 3) / 2 = 1, so columns 1..3 are lit.
void make_point_images(void) {
  uint8_t* p = point_image;
  for (int size = 1; size <= 5; size++) {
    int side = 2 * size + 1;
    point_ptr[size - 1] = p;
    p[0] = (uint8_t)(side - 1);
    p[1] = 0;
    p[2] = (uint8_t)(side - 1);
    p[3] = 0;
    uint8_t* px = p + 4;
    for (int row = 0; row < side; row++) {
      int run = dot_runs[size - 1][row];
      int start = (side - run) / 2;
      for (int col = 0; col < side; col++)
        px[row * side + col] = (col >= start && col < start + run) ? 255 : 0;
    }
    // Steps past this image's 4 + side * side bytes. The five images add up to 305 bytes, the
    // whole of point_image.
    p += 4 + side * side;
  }
}

// ---- start-up -----------------------------------------------------------------

void close_graphics(void) {
  host_close_screen();
  graph_on = 0;
}

// The fatal error path's way back to text mode.
static void leave_graphics(void) {
  // Closes the screen only if it is open. A fatal error raised before graph_on is set leaves
  // nothing to close.
  if (graph_on) close_graphics();
}

void init_graphics(short mode, const char* driver_name) {
  (void)driver_name;  // only reported by start-up: the mode alone chooses the screen
  startup_test_check();
  printf("Loading/initializing graphics driver...\n");
  fflush(stdout);

  static const short res[5][3] = {
      {320, 200, 256}, {640, 400, 256}, {640, 480, 256}, {800, 600, 256}, {1024, 768, 256}};
  if (mode < 0 || mode > 4) mode = 0;
  // Registered before the screen opens, so the exit path also covers a fatal error from
  // host_open_screen.
  add_exit_step(EXIT_SCREEN, leave_graphics);
  if (host_open_screen(res[mode][0], res[mode][1]) != 0)
    fatal_error("Graphics: %s", host_screen_error());

  graph_on = 1;
  maxx = (short)gr_getmaxx();
  maxy = (short)gr_getmaxy();
  // maxx and maxy are the largest column and row, so this demands a screen of at least 640x400.
  if (maxx < 639 || maxy < 399) fatal_error("Get a real video card!");
  midx = (short)(maxx / 2);
  midy = (short)(maxy / 2);
  gr_setbkcolor(0);

  FILE* f = host_fopen(path + "palette.bkw", "rb");
  if (f == nullptr) fatal_error("Can't open file \"palette.bkw\"");
  uint8_t palette[768];
  size_t n = fread(palette, 1, sizeof palette, f);
  fclose(f);
  if (n != sizeof palette) fatal_error("file \"palette.bkw\" is corrupt");
  // Each stored palette byte is multiplied by 4 before it is set.
  for (int i = 0; i < 256; i++)
    gr_set_palette(i, 4 * palette[3 * i], 4 * palette[3 * i + 1], 4 * palette[3 * i + 2]);
}

// ---- segments ----------------------------------------------------

short screen_x(int x) { return (short)(midx + 2 * ((x - xoffset) / scalers[scale])); }
// Map y grows upward and screen y downward, hence yoffset - y. The division truncates toward zero.
// At scale 0 (scaler 1), a point 10 units right of xoffset lands at midx + 20.
short screen_y(int y) { return (short)(midy + 2 * ((yoffset - y) / scalers[scale])); }

void draw_line2(short x1, short y1, short x2, short y2) {
  // Clips to the map area. line_in_rect leaves the clipped ends in line_win, and nothing is drawn
  // when no part is inside.
  if (line_in_rect(x1, y1, x2, y2, 0, MAP_TOP, maxx, (short)(maxy - 13)))
    gr_line(line_win[WIN_X1], line_win[WIN_Y1], line_win[WIN_X2], line_win[WIN_Y2]);
}

// A linedef's vertexes have screen positions only when the last redraw
// transformed them (numbers below max_vertex).
static bool line_on_screen_list(int32_t line) {
  // adjvx is null until the first redraw allocates it.
  if (line < 0 || line >= map.num_lines() || adjvx == nullptr) return false;
  int v1 = map.linedefs[line].vertex1, v2 = map.linedefs[line].vertex2;
  return v1 >= 0 && v1 < map.max_vertex && v2 >= 0 && v2 < map.max_vertex;
}

void draw_line(int32_t line, short style) {
  if (!line_on_screen_list(line)) return;
  // Only the line settings change here, and they are put back afterwards.
  gr_line_settings saved;
  gr_getlinesettings(&saved);
  gr_setlinestyle(style, 0, line_size);
  const linedef_rec& l = map.linedefs[line];
  draw_line2(adjvx[l.vertex1], adjvy[l.vertex1], adjvx[l.vertex2], adjvy[l.vertex2]);
  gr_setlinestyle(saved.style, saved.pattern, saved.thickness);
}

// Takes map coordinates. It draws the segment and a 16-unit tick from its midpoint toward (dy,
// -dx). For (0,0)-(100,0): length 100, midpoint (50,0), tick to (50,-16). Axis-aligned segments
// skip hypot.
void draw_side(short x1, short y1, short x2, short y2) {
  short dx = (short)(x2 - x1), dy = (short)(y2 - y1);
  int length;
  if (dx == 0)
    length = std::abs(dy);
  else if (dy == 0)
    length = std::abs(dx);
  else
    length = (int)std::hypot((double)dx, (double)dy);
  // A zero length would divide by zero below.
  if (length == 0) return;
  draw_line2(screen_x(x1), screen_y(y1), screen_x(x2), screen_y(y2));
  int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  int tx = mx + dy * 16 / length, ty = my - dx * 16 / length;
  draw_line2(screen_x(mx), screen_y(my), screen_x(tx), screen_y(ty));
}

void draw_box(short x1, short y1, short x2, short y2) {
  short sx1 = screen_x(x1), sy1 = screen_y(y1), sx2 = screen_x(x2), sy2 = screen_y(y2);
  draw_line2(sx1, sy1, sx2, sy1);
  draw_line2(sx2, sy1, sx2, sy2);
  draw_line2(sx2, sy2, sx1, sy2);
  draw_line2(sx1, sy2, sx1, sy1);
}

void draw_knob(int32_t line) {
  if (!line_on_screen_list(line)) return;
  const linedef_rec& l = map.linedefs[line];
  int ax = adjvx[l.vertex1], ay = adjvy[l.vertex1], bx = adjvx[l.vertex2], by = adjvy[l.vertex2];
  int dx = ax - bx, dy = ay - by;
  // Works on screen positions. Multiplying by the scaler makes the knob knob_scale / scaler pixels
  // long. For example, at scale 0 with knob_scale 32, a knob is 32 pixels long.
  double d = std::hypot((double)dy, (double)dx) * scalers[scale];
  if (d == 0) return;
  int mx = (ax + bx) / 2, my = (ay + by) / 2;
  draw_line2((short)mx, (short)my, (short)std::trunc(mx + dy * knob_scale / d),
             (short)std::trunc(my - dx * knob_scale / d));
}

// ---- dots, the marker, images -------------------------------------------------

static int dot_size(void) { return point_size < 1 ? 1 : point_size > 5 ? 5 : point_size; }

void draw_point(short x, short y, short xlimit, short ylimit) {
  // s is the dot size clamped to 1..5. The image of side 2s + 1 is placed so that (x, y) is its
  // centre, and x >= s keeps its left edge on screen.
  int s = dot_size();
  if (x >= s && y >= s && x <= xlimit && y <= ylimit)
    myputimage((short)(x - s), (short)(y - s), point_ptr[s - 1], 3);
}

void draw_cursor(short x, short y, short colour) {
  uint8_t block[4 + 25];
  // Copies the size-2 dot (5x5) and ANDs each pixel with colour, so lit pixels take that colour
  // and the rest stay 0. Unlike draw_point, (x, y) is the top-left corner.
  memcpy(block, point_ptr[1], sizeof block);
  for (int i = 4; i < 4 + 25; i++) block[i] = (uint8_t)(block[i] & colour);
  myputimage(x, y, block, 0);
}

void mygetimage(short x1, short y1, short x2, short y2, uint8_t* block) {
  gr_getimage(x1, y1, x2, y2, block);
}

void myputimage(short x, short y, const uint8_t* block, short op) {
  (void)op;  // always an opaque copy
  gr_putimage(x, y, block);
}

// ---- things -------------------------------------------------------------------

short draw_thing(short sx, short sy, short type, short angle, uint8_t* buffer) {
  int shape = 0, radius = 16;  // an unlisted type: shape 0, a 16-unit box
  for (short i = 0; i < thing_max; i++) {
    if (thing_types[i] == type) {
      shape = thing_shapes[i];
      radius = thing_rad[i];
      break;
    }
  }

  // Box mode. The division comes before the doubling: radius 16 at scale 2 (scaler 4) gives 16 / 4
  // * 2 = 8. A box that would cross the screen edge is not drawn, but r is still returned.
  if (things_on == -1) {
    short r = (short)(radius / scalers[scale] * 2);
    if (sx < r || sy < r || sx + r > maxx || sy + r > maxy) return r;
    gr_setfillstyle(SOLID_FILL, 252);
    gr_bar(sx - r, sy - r, sx + r, sy + r);
    gr_setfillstyle(SOLID_FILL, 0);
    draw_line2((short)(sx - r), (short)(sy - r), (short)(sx + r), (short)(sy - r));
    draw_line2((short)(sx + r), (short)(sy - r), (short)(sx + r), (short)(sy + r));
    draw_line2((short)(sx + r), (short)(sy + r), (short)(sx - r), (short)(sy + r));
    draw_line2((short)(sx - r), (short)(sy + r), (short)(sx - r), (short)(sy - r));
    return r;
  }

  // Examples of the direction offset: angle 90 gives (90 + 22) / 45 * 2 = 4; angle 350 gives 8 * 2
  // % 16 = 0; angle -90 becomes 270, which gives 12.
  if (shape > 9 && shape <= 169) {
    // Eight directions of 45 degrees, two shapes each; an angle outside
    // 0..359 faces the same way as its equivalent inside.
    int a = angle % 360;
    if (a < 0) a += 360;
    shape += ((a + 22) / 45 * 2) % 16;
  }
  // Mode 2 uses the shape after the chosen one.
  if (things_on == 2) shape++;
  const uint8_t* image = shape_image(shape);  // fatal past the loaded shapes

  // These are extents, so the image is (w + 1) x (h + 1) pixels.
  int w = image[0], h = image[2];  // the low bytes of the extents
  int left = sx - w / 2, top = sy - h / 2;
  // Drawn only when the image lies wholly inside the map area. The offset is returned either way.
  if (left >= 0 && top > MAP_TOP - 1 && left + w <= maxx && top + h <= maxy - 13) {
    const uint8_t* src = image + 4;
    // Reads the screen under the icon and copies in only its nonzero pixels, so colour 0 is
    // transparent.
    uint32_t bytes = 4 + (uint32_t)(w + 1) * (uint32_t)(h + 1);
    if (bytes <= THING_BUFFER_BYTES) {
      mygetimage((short)left, (short)top, (short)(left + w), (short)(top + h), buffer);
      uint8_t* dst = buffer + 4;
      for (uint32_t i = 0; i < bytes - 4; i++)
        if (src[i] != 0) dst[i] = src[i];
      myputimage((short)left, (short)top, buffer, 3);
    } else {
      // Too large for the scratch buffer: overlay pixel by pixel.
      for (int y = 0; y <= h; y++)
        for (int x = 0; x <= w; x++)
          if (src[y * (w + 1) + x] != 0) gr_putpixel(left + x, top + y, src[y * (w + 1) + x]);
    }
  }
  // draw_things records the thing unless this is -1.
  return (short)shp_offsets[shape];
}

// ---- status line fields -------------------------------------------------------

void print_roundoff(void) {
  char buf[32];
  // Roundoff 0 shows 1. Otherwise it shows powers[roundoff], so roundoff 2 shows 16.
  snprintf(buf, sizeof buf, "Roundoff: %-2d", roundoff == 0 ? 1 : powers[roundoff]);
  int x = maxx / 4 - 24;
  text((short)(x < 128 ? 128 : x), -1, buf);
  // screen_x doubles map distances over the scaler, so the ratio shown is 2/scaler: scale 0 shows
  // 2/1, and scale 3 (scaler 8) shows 1/4.
  if (scale == 0)
    snprintf(buf, sizeof buf, "Scale: 2/1");
  else
    snprintf(buf, sizeof buf, "Scale: 1/%d", scalers[scale] / 2);
  text((short)(maxx / 2 - 44), -1, buf);
}

// ---- drawing settings ---------------------------------------------------------

void save_draw_state(draw_state* s) {
  // Pairs with restore_draw_state around code that changes the settings.
  gr_getviewport(&s->left, &s->top, &s->right, &s->bottom, &s->clip);
  s->colour = gr_getcolor();
  s->write_mode = gr_getwritemode();
  gr_line_settings l;
  gr_getlinesettings(&l);
  s->line_style = l.style;
  s->line_pattern = (int)l.pattern;
  s->line_thickness = l.thickness;
  s->fill_colour = gr_getfillcolor();
}

void restore_draw_state(const draw_state* s) {
  gr_setviewport(s->left, s->top, s->right, s->bottom, s->clip);
  gr_setcolor(s->colour);
  gr_setwritemode(s->write_mode);
  gr_setlinestyle(s->line_style, (unsigned)s->line_pattern, s->line_thickness);
  // Only the fill colour is kept, so the fill always comes back as SOLID_FILL.
  gr_setfillstyle(SOLID_FILL, s->fill_colour);
}

// The final 1 turns clipping on.
void screen_viewport(void) { gr_setviewport(0, 0, maxx, maxy, 1); }
