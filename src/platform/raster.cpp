// The BGI-style raster layer in software on the 8-bit screen.
#include "platform/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

uint8_t* gr_pixels = nullptr;
int gr_width = 0, gr_height = 0;
bool gr_changed = false;
uint8_t gr_palette[256][3];

// ---- drawing state ------------------------------------------------------------

static int colour = 15;
static int bk_colour = 0;
static int write_mode = COPY_PUT;
static int line_style = SOLID_LINE;
static unsigned line_pattern = 0xFFFF;
static int line_thickness = NORM_WIDTH;
static int fill_pattern = SOLID_FILL;
static int fill_colour = 15;
static int pen_x = 0, pen_y = 0;

// The view port (absolute, inclusive) and the rectangle drawing is clipped
// to: the view port when clipping is on, otherwise the screen.  Both are kept
// inside the screen, so a clipped write never leaves the framebuffer.
static int vp_left, vp_top, vp_right, vp_bottom, vp_clip;
static int cl_left, cl_top, cl_right, cl_bottom;

static void set_clip_rect(void) {
  if (vp_clip) {
    cl_left = vp_left < 0 ? 0 : vp_left;
    cl_top = vp_top < 0 ? 0 : vp_top;
    cl_right = vp_right >= gr_width ? gr_width - 1 : vp_right;
    cl_bottom = vp_bottom >= gr_height ? gr_height - 1 : vp_bottom;
  } else {
    cl_left = 0;
    cl_top = 0;
    cl_right = gr_width - 1;
    cl_bottom = gr_height - 1;
  }
}

int gr_open(int width, int height) {
  if (width < 1 || height < 1 || width > 8192 || height > 8192) return GR_INVALID_MODE;
  gr_close();
  gr_pixels = static_cast<uint8_t*>(calloc((size_t)width * (size_t)height, 1));
  if (gr_pixels == nullptr) return GR_NO_MEMORY;
  gr_width = width;
  gr_height = height;
  memset(gr_palette, 0, sizeof gr_palette);
  colour = 15;
  bk_colour = 0;
  write_mode = COPY_PUT;
  line_style = SOLID_LINE;
  line_pattern = 0xFFFF;
  line_thickness = NORM_WIDTH;
  fill_pattern = SOLID_FILL;
  fill_colour = 15;
  pen_x = pen_y = 0;
  gr_setviewport(0, 0, width - 1, height - 1, 1);
  gr_changed = true;
  return GR_OK;
}

void gr_close(void) {
  free(gr_pixels);
  gr_pixels = nullptr;
  gr_width = gr_height = 0;
}

bool gr_is_open(void) { return gr_pixels != nullptr; }

const char* gr_error_text(int result) {
  switch (result) {
    case GR_OK: return "No error";
    case GR_NO_MEMORY: return "Not enough memory to load driver";
    case GR_INVALID_MODE: return "Invalid graphics mode for selected driver";
    default: return "Graphics hardware not detected";
  }
}

int gr_getmaxx(void) { return gr_width - 1; }
int gr_getmaxy(void) { return gr_height - 1; }

void gr_setcolor(int c) { colour = c & 0xFF; }
int gr_getcolor(void) { return colour; }
void gr_setbkcolor(int c) { bk_colour = c & 0xFF; }
int gr_getbkcolor(void) { return bk_colour; }
void gr_setwritemode(int mode) { write_mode = mode == XOR_PUT ? XOR_PUT : COPY_PUT; }
int gr_getwritemode(void) { return write_mode; }

void gr_setlinestyle(int style, unsigned pattern, int thickness) {
  line_style = style;
  if (style == SOLID_LINE)
    line_pattern = 0xFFFF;
  else if (style == DOTTED_LINE)
    line_pattern = DOTTED_PATTERN;
  else if (style == USERBIT_LINE)
    line_pattern = pattern & 0xFFFF;
  else
    line_pattern = 0xFFFF;
  line_thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

void gr_getlinesettings(gr_line_settings* s) {
  s->style = line_style;
  s->pattern = line_pattern;
  s->thickness = line_thickness;
}

void gr_setfillstyle(int pattern, int c) {
  fill_pattern = pattern;
  fill_colour = c & 0xFF;
}

int gr_getfillcolor(void) { return fill_colour; }

void gr_setviewport(int left, int top, int right, int bottom, int clip) {
  vp_left = left;
  vp_top = top;
  vp_right = right;
  vp_bottom = bottom;
  vp_clip = clip;
  set_clip_rect();
  pen_x = pen_y = 0;
}

// ---- filling ------------------------------------------------------------------

// Fills the absolute rectangle, clipped, with one colour.
static void fill_rect(int l, int t, int r, int b, int c) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (l < cl_left) l = cl_left;
  if (t < cl_top) t = cl_top;
  if (r > cl_right) r = cl_right;
  if (b > cl_bottom) b = cl_bottom;
  if (l > r || t > b) return;
  for (int y = t; y <= b; y++) memset(gr_pixels + (size_t)y * gr_width + l, c, (size_t)(r - l + 1));
  gr_changed = true;
}

void gr_getviewport(int* left, int* top, int* right, int* bottom, int* clip) {
  *left = vp_left;
  *top = vp_top;
  *right = vp_right;
  *bottom = vp_bottom;
  *clip = vp_clip;
}

void gr_clearviewport(void) {
  int saved_clip = vp_clip;
  vp_clip = 1;
  set_clip_rect();
  fill_rect(vp_left, vp_top, vp_right, vp_bottom, bk_colour);
  vp_clip = saved_clip;
  set_clip_rect();
  pen_x = pen_y = 0;
}

void gr_bar(int left, int top, int right, int bottom) {
  int c = fill_pattern == EMPTY_FILL ? bk_colour : fill_colour;
  fill_rect(left + vp_left, top + vp_top, right + vp_left, bottom + vp_top, c);
}

// ---- lines --------------------------------------------------------------------

static inline void plot_abs(int x, int y, int c) {
  if (x < cl_left || x > cl_right || y < cl_top || y > cl_bottom) return;
  uint8_t* p = gr_pixels + (size_t)y * gr_width + x;
  if (write_mode == XOR_PUT)
    *p = (uint8_t)(*p ^ c);
  else
    *p = (uint8_t)c;
}

// The inner loop of a line, one instance per kind of line: pixel k of the
// run (k0..k1) lies at `p` moved k - k0 steps along the major axis, and the
// minor axis steps whenever the error term passes 2 * da.  CHECK keeps the
// minor coordinate inside [lo, hi] (only needed when the run leaves the clip
// rectangle across its minor axis).
template <bool XOR, bool THICK, bool SOLID, bool CHECK>
static void line_run(uint8_t* p, ptrdiff_t major_step, ptrdiff_t minor_step, int64_t k0, int64_t k1,
                     int64_t rem, int64_t two_da, int64_t two_db, int64_t b, int step_b, int64_t lo,
                     int64_t hi, unsigned pattern, int64_t index, int index_step, uint8_t c) {
  for (int64_t k = k0; k <= k1; k++) {
    if (SOLID || ((pattern >> (15 - (index & 15))) & 1)) {
      if (THICK) {
        for (int side = -1; side <= 1; side++) {
          if (CHECK && (b + side < lo || b + side > hi)) continue;
          uint8_t* q = p + side * minor_step;
          *q = XOR ? (uint8_t)(*q ^ c) : c;
        }
      } else if (!CHECK || (b >= lo && b <= hi)) {
        *p = XOR ? (uint8_t)(*p ^ c) : c;
      }
    }
    index += index_step;
    p += major_step;
    rem += two_db;
    if (rem >= two_da) {
      // da >= db, so one step of the minor axis at most.
      rem -= two_da;
      b += step_b;
      p += minor_step;
    }
  }
}

template <bool XOR, bool THICK, bool SOLID>
static void line_run_checked(bool check, uint8_t* p, ptrdiff_t major_step, ptrdiff_t minor_step,
                             int64_t k0, int64_t k1, int64_t rem, int64_t two_da, int64_t two_db,
                             int64_t b, int step_b, int64_t lo, int64_t hi, unsigned pattern,
                             int64_t index, int index_step, uint8_t c) {
  if (check)
    line_run<XOR, THICK, SOLID, true>(p, major_step, minor_step, k0, k1, rem, two_da, two_db, b,
                                      step_b, lo, hi, pattern, index, index_step, c);
  else
    line_run<XOR, THICK, SOLID, false>(p, major_step, minor_step, k0, k1, rem, two_da, two_db, b,
                                       step_b, lo, hi, pattern, index, index_step, c);
}

// A line between absolute points in the current style.  Pixel k of a line
// whose major axis is x (|dx| >= |dy|) lies at x1 + k along x and
// floor((2k|dy| + |dx|) / 2|dx|) along y, and alike for y-major lines; the
// pixel set does not depend on which end comes first.  The pattern runs
// from the first end, its bit 15 deciding the first pixel.  A thick line
// adds the pixels on either side across its major axis.
static void draw_line_abs(int x1, int y1, int x2, int y2) {
  const unsigned pattern = line_pattern & 0xFFFF;
  if (pattern == 0) return;
  const bool thick = line_thickness == THICK_WIDTH;
  int64_t dx = (int64_t)x2 - x1, dy = (int64_t)y2 - y1;
  bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);

  // Work along the major axis from its lower end; `reversed` tells the
  // pattern to count from the other end.
  int64_t a1, b1, a2, b2;  // major and minor coordinates of the two ends
  if (x_major) {
    a1 = x1;
    b1 = y1;
    a2 = x2;
    b2 = y2;
  } else {
    a1 = y1;
    b1 = x1;
    a2 = y2;
    b2 = x2;
  }
  bool reversed = false;
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
    reversed = true;
  }
  const int64_t da = a2 - a1;
  const int64_t db = b2 >= b1 ? b2 - b1 : b1 - b2;
  const int step_b = b2 >= b1 ? 1 : -1;

  // Clip the run along the major axis.
  const int64_t major_lo = x_major ? cl_left : cl_top;
  const int64_t major_hi = x_major ? cl_right : cl_bottom;
  const int64_t minor_lo = x_major ? cl_top : cl_left;
  const int64_t minor_hi = x_major ? cl_bottom : cl_right;
  int64_t k0 = major_lo - a1 > 0 ? major_lo - a1 : 0;
  int64_t k1 = major_hi - a1 < da ? major_hi - a1 : da;
  if (k0 > k1) return;

  const int64_t two_da = 2 * da > 0 ? 2 * da : 1;
  const int64_t num = 2 * k0 * db + da;
  const int64_t b = b1 + step_b * (num / two_da);
  const int64_t rem = num % two_da;
  // The minor coordinate moves monotonically, so the run stays inside the
  // clip rectangle when both its ends do.
  const int64_t b_end = b1 + step_b * ((2 * k1 * db + da) / two_da);
  const int64_t margin = thick ? 1 : 0;
  const bool check =
      std::min(b, b_end) - margin < minor_lo || std::max(b, b_end) + margin > minor_hi;
  if (!thick && std::max(b, b_end) < minor_lo) return;
  if (!thick && std::min(b, b_end) > minor_hi) return;

  const ptrdiff_t pitch = gr_width;
  const ptrdiff_t major_step = x_major ? 1 : pitch;
  const ptrdiff_t minor_step = (x_major ? pitch : 1) * step_b;
  // Start at the pixel of k0; a row or column outside the screen is never
  // written (check), but the pointer may point there, so it is computed
  // only for a row or column inside it.
  int64_t a = a1 + k0;
  int64_t b_in = b < minor_lo ? minor_lo : b > minor_hi ? minor_hi : b;
  uint8_t* p = x_major ? gr_pixels + b_in * pitch + a : gr_pixels + a * pitch + b_in;
  p += (ptrdiff_t)(b - b_in) * (x_major ? pitch : 1);
  const int64_t index = reversed ? da - k0 : k0;
  const int index_step = reversed ? -1 : 1;
  const uint8_t c = (uint8_t)colour;
  const bool solid = pattern == 0xFFFF;
  const bool xor_mode = write_mode == XOR_PUT;

#define LINE_RUN(X, T, S)                                                                     \
  line_run_checked<X, T, S>(check, p, major_step, minor_step, k0, k1, rem, two_da, 2 * db, b, \
                            step_b, minor_lo, minor_hi, pattern, index, index_step, c)
  if (xor_mode) {
    if (thick) {
      if (solid)
        LINE_RUN(true, true, true);
      else
        LINE_RUN(true, true, false);
    } else {
      if (solid)
        LINE_RUN(true, false, true);
      else
        LINE_RUN(true, false, false);
    }
  } else {
    if (thick) {
      if (solid)
        LINE_RUN(false, true, true);
      else
        LINE_RUN(false, true, false);
    } else {
      if (solid)
        LINE_RUN(false, false, true);
      else
        LINE_RUN(false, false, false);
    }
  }
#undef LINE_RUN
  gr_changed = true;
}

void gr_line(int x1, int y1, int x2, int y2) {
  draw_line_abs(x1 + vp_left, y1 + vp_top, x2 + vp_left, y2 + vp_top);
}

void gr_vlines(int x, int step, int x_last, int y1, int y2) {
  if (step < 1) return;
  if (line_thickness == THICK_WIDTH) {
    for (; x <= x_last; x += step) gr_line(x, y1, x, y2);
    return;
  }
  // A vertical line's pattern counts from its first end, whichever way it runs.
  const bool down = y2 >= y1;
  const int top = (down ? y1 : y2) + vp_top, bottom = (down ? y2 : y1) + vp_top;
  int ax = x + vp_left, ax_last = x_last + vp_left;
  if (ax < cl_left) ax += (cl_left - ax + step - 1) / step * step;
  if (ax_last > cl_right) ax_last = cl_right;
  if (ax > ax_last) return;
  const unsigned pattern = line_pattern & 0xFFFF;
  const uint8_t c = (uint8_t)colour;
  const bool xor_mode = write_mode == XOR_PUT;
  for (int y = top < cl_top ? cl_top : top; y <= bottom && y <= cl_bottom; y++) {
    int index = down ? y - top : bottom - y;
    if (!((pattern >> (15 - (index & 15))) & 1)) continue;
    uint8_t* row = gr_pixels + (size_t)y * gr_width;
    if (xor_mode)
      for (int xx = ax; xx <= ax_last; xx += step) row[xx] = (uint8_t)(row[xx] ^ c);
    else
      for (int xx = ax; xx <= ax_last; xx += step) row[xx] = c;
  }
  gr_changed = true;
}

void gr_moveto(int x, int y) {
  pen_x = x;
  pen_y = y;
}

void gr_lineto(int x, int y) {
  gr_line(pen_x, pen_y, x, y);
  pen_x = x;
  pen_y = y;
}

void gr_rectangle(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Every pixel of the outline once, so an XOR rectangle drawn twice is gone.
  gr_line(left, top, right, top);
  if (bottom != top) gr_line(left, bottom, right, bottom);
  if (bottom - top >= 2) {
    gr_line(left, top + 1, left, bottom - 1);
    if (right != left) gr_line(right, top + 1, right, bottom - 1);
  }
}

// ---- circles and polygons -----------------------------------------------------

void gr_circle(int xc, int yc, int radius) {
  if (radius < 0) return;
  xc += vp_left;
  yc += vp_top;
  int saved_mode = write_mode;
  write_mode = COPY_PUT;
  int x = radius, y = 0, err = 1 - radius;
  while (x >= y) {
    plot_abs(xc + x, yc + y, colour);
    plot_abs(xc - x, yc + y, colour);
    plot_abs(xc + x, yc - y, colour);
    plot_abs(xc - x, yc - y, colour);
    plot_abs(xc + y, yc + x, colour);
    plot_abs(xc - y, yc + x, colour);
    plot_abs(xc + y, yc - x, colour);
    plot_abs(xc - y, yc - x, colour);
    y++;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      x--;
      err += 2 * (y - x) + 1;
    }
  }
  write_mode = saved_mode;
  gr_changed = true;
}

// The span of each row that the edges cover, from the same rasterisation as
// lines, so a polygon's fill and its outline agree.
static void edge_spans(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int top, int* lo, int* hi) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int64_t n = adx > ady ? adx : ady;
  for (int64_t k = 0; k <= n; k++) {
    int64_t x, y;
    if (adx >= ady) {
      int64_t sa = dx >= 0 ? 1 : -1;
      x = x1 + sa * k;
      int64_t off = n == 0 ? 0 : (2 * k * ady + adx) / (2 * adx);
      y = y1 + (dy >= 0 ? off : -off);
    } else {
      int64_t sa = dy >= 0 ? 1 : -1;
      y = y1 + sa * k;
      int64_t off = (2 * k * adx + ady) / (2 * ady);
      x = x1 + (dx >= 0 ? off : -off);
    }
    int row = (int)(y - top);
    if (x < lo[row]) lo[row] = (int)x;
    if (x > hi[row]) hi[row] = (int)x;
  }
}

void gr_fill_convex_polygon(int n, const int* points, int c) {
  if (n < 1) return;
  int top = points[1] + vp_top, bottom = top;
  for (int i = 1; i < n; i++) {
    int y = points[2 * i + 1] + vp_top;
    if (y < top) top = y;
    if (y > bottom) bottom = y;
  }
  int rows = bottom - top + 1;
  int* lo = static_cast<int*>(malloc(sizeof(int) * 2 * (size_t)rows));
  if (lo == nullptr) return;
  int* hi = lo + rows;
  for (int i = 0; i < rows; i++) {
    lo[i] = 0x7FFFFFFF;
    hi[i] = -0x7FFFFFFF;
  }
  for (int i = 0; i < n; i++) {
    int j = (i + 1) % n;
    edge_spans(points[2 * i] + vp_left, points[2 * i + 1] + vp_top, points[2 * j] + vp_left,
               points[2 * j + 1] + vp_top, top, lo, hi);
  }
  for (int i = 0; i < rows; i++)
    if (lo[i] <= hi[i]) fill_rect(lo[i], top + i, hi[i], top + i, c);
  free(lo);
  gr_changed = true;
}

// ---- pixels and images --------------------------------------------------------

int gr_getpixel(int x, int y) {
  x += vp_left;
  y += vp_top;
  if (x < 0 || y < 0 || x >= gr_width || y >= gr_height) return 0;
  return gr_pixels[(size_t)y * gr_width + x];
}

void gr_putpixel(int x, int y, int c) {
  x += vp_left;
  y += vp_top;
  if (x < cl_left || x > cl_right || y < cl_top || y > cl_bottom) return;
  gr_pixels[(size_t)y * gr_width + x] = (uint8_t)c;
  gr_changed = true;
}

static inline int get16(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }
static inline void put16(uint8_t* p, int v) {
  p[0] = (uint8_t)(v & 0xFF);
  p[1] = (uint8_t)((v >> 8) & 0xFF);
}

uint32_t gr_imagesize(int left, int top, int right, int bottom) {
  uint32_t w = (uint32_t)(right > left ? right - left : left - right) + 1;
  uint32_t h = (uint32_t)(bottom > top ? bottom - top : top - bottom) + 1;
  return 4 + w * h;
}

void gr_getimage(int left, int top, int right, int bottom, void* block) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  uint8_t* b = static_cast<uint8_t*>(block);
  int w = right - left + 1, h = bottom - top + 1;
  put16(b, w - 1);
  put16(b + 2, h - 1);
  uint8_t* out = b + 4;
  int ax = left + vp_left, ay = top + vp_top;
  for (int row = 0; row < h; row++) {
    int y = ay + row;
    uint8_t* dst = out + (size_t)row * w;
    if (y < 0 || y >= gr_height) {
      memset(dst, 0, (size_t)w);
      continue;
    }
    int x0 = ax, x1 = ax + w - 1;
    int c0 = x0 < 0 ? 0 : x0, c1 = x1 >= gr_width ? gr_width - 1 : x1;
    if (c0 > c1) {
      memset(dst, 0, (size_t)w);
      continue;
    }
    if (c0 > x0) memset(dst, 0, (size_t)(c0 - x0));
    memcpy(dst + (c0 - x0), gr_pixels + (size_t)y * gr_width + c0, (size_t)(c1 - c0 + 1));
    if (x1 > c1) memset(dst + (c1 - x0 + 1), 0, (size_t)(x1 - c1));
  }
}

void gr_putimage(int x, int y, const void* block) {
  const uint8_t* b = static_cast<const uint8_t*>(block);
  int w = get16(b) + 1, h = get16(b + 2) + 1;
  if (w < 1 || h < 1) return;
  const uint8_t* in = b + 4;
  int ax = x + vp_left, ay = y + vp_top;
  int c0 = ax < cl_left ? cl_left : ax;
  int c1 = ax + w - 1 > cl_right ? cl_right : ax + w - 1;
  if (c0 > c1) return;
  for (int row = 0; row < h; row++) {
    int yy = ay + row;
    if (yy < cl_top || yy > cl_bottom) continue;
    memcpy(gr_pixels + (size_t)yy * gr_width + c0, in + (size_t)row * w + (c0 - ax),
           (size_t)(c1 - c0 + 1));
  }
  gr_changed = true;
}

// ---- text ---------------------------------------------------------------------

void gr_outtextxy(int x, int y, const char* text) {
  int ax = x + vp_left, ay = y + vp_top;
  int saved_mode = write_mode;
  write_mode = COPY_PUT;
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; s++, ax += 8) {
    if (ax > cl_right || ax + 7 < cl_left || ay > cl_bottom || ay + 7 < cl_top) continue;
    const uint8_t* g = gr_glyph(*s);
    for (int row = 0; row < 8; row++) {
      unsigned bits = g[row];
      for (int col = 0; bits != 0; col++, bits = (bits << 1) & 0xFF)
        if (bits & 0x80) plot_abs(ax + col, ay + row, colour);
    }
  }
  write_mode = saved_mode;
  gr_changed = true;
}

int gr_textwidth(const char* text) { return 8 * (int)strlen(text); }
int gr_textheight(const char*) { return 8; }

void gr_set_palette(int index, int red, int green, int blue) {
  if (index < 0 || index > 255) return;
  gr_palette[index][0] = (uint8_t)red;
  gr_palette[index][1] = (uint8_t)green;
  gr_palette[index][2] = (uint8_t)blue;
  gr_changed = true;
}
