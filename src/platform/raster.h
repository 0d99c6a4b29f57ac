// The BGI-style raster layer: drawing in software on the 8-bit screen.
//
// Classic BGI rules hold: end points are inclusive; coordinates are relative
// to the current view port; with clipping on, nothing lands outside the view
// port, and nothing ever lands outside the screen; the write mode applies to
// lines and rectangles only (bars, circles, polygons, text, images and pixels
// always copy); a thick line is three pixels wide.
#ifndef BRACKWEN_RASTER_H
#define BRACKWEN_RASTER_H

#include <cstdint>

enum { SOLID_LINE = 0, DOTTED_LINE = 1, USERBIT_LINE = 4 };
enum { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum { COPY_PUT = 0, XOR_PUT = 1 };
enum { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum { DOTTED_PATTERN = 0xCCCC };

// Results of gr_open (graphresult style: 0 is success).
enum { GR_OK = 0, GR_NO_MEMORY = -5, GR_INVALID_MODE = -10, GR_HOST_FAILED = -11 };

struct gr_line_settings {
  int style;
  unsigned pattern;
  int thickness;
};

// The screen: one palette index per pixel, rows from the top, `gr_width`
// bytes per row.  `gr_changed` is set by every operation that changes what
// the screen shows; the desktop presents the screen when it is set.
extern uint8_t* gr_pixels;
extern int gr_width, gr_height;
extern bool gr_changed;
// The palette as 8-bit components (0..255), red, green, blue.
extern uint8_t gr_palette[256][3];

// Allocates a screen of that size (all colour 0, default palette of black)
// and resets the drawing state: view port the whole screen with clipping,
// colour 15, solid thin lines, copy mode, solid fill in colour 15, pen at 0,0.
int gr_open(int width, int height);
void gr_close(void);
bool gr_is_open(void);
// The text for a gr_open result.
const char* gr_error_text(int result);

int gr_getmaxx(void);
int gr_getmaxy(void);

void gr_setcolor(int colour);
int gr_getcolor(void);
void gr_setbkcolor(int colour);
int gr_getbkcolor(void);
void gr_setwritemode(int mode);
int gr_getwritemode(void);
// Style 0 solid, 1 dotted (0xCCCC), 4 the given pattern; thickness 1 or 3.
void gr_setlinestyle(int style, unsigned pattern, int thickness);
void gr_getlinesettings(gr_line_settings* settings);
// Pattern EMPTY_FILL fills with the background colour, any other with
// `colour`.
void gr_setfillstyle(int pattern, int colour);
int gr_getfillcolor(void);

// Absolute screen corners, inclusive; `clip` non-zero clips to it.
void gr_setviewport(int left, int top, int right, int bottom, int clip);
void gr_getviewport(int* left, int* top, int* right, int* bottom, int* clip);
// Fills the view port with the background colour; the pen goes to 0,0.
void gr_clearviewport(void);

void gr_moveto(int x, int y);
void gr_lineto(int x, int y);
void gr_line(int x1, int y1, int x2, int y2);
// Vertical lines from y1 to y2 at x, x + step, ... while x <= x_last: the
// same pixels as one gr_line each, drawn row by row (a grid's columns).
void gr_vlines(int x, int step, int x_last, int y1, int y2);
void gr_rectangle(int left, int top, int right, int bottom);
void gr_bar(int left, int top, int right, int bottom);
void gr_circle(int x, int y, int radius);
// A filled convex polygon of `n` points (x, y pairs) in colour `colour`,
// edges included.
void gr_fill_convex_polygon(int n, const int* points, int colour);

int gr_getpixel(int x, int y);  // 0 outside the screen
void gr_putpixel(int x, int y, int colour);

// Image blocks: 16-bit width - 1, 16-bit height - 1 (little-endian), then
// one palette index per pixel, rows from the top.
uint32_t gr_imagesize(int left, int top, int right, int bottom);
void gr_getimage(int left, int top, int right, int bottom, void* block);
void gr_putimage(int x, int y, const void* block);

// Text in the 8x8 font, in the current colour; only the glyphs' set pixels
// are drawn.
void gr_outtextxy(int x, int y, const char* text);
int gr_textwidth(const char* text);
int gr_textheight(const char* text);
// The glyph of character code c: eight rows, bit 7 the leftmost pixel.
const uint8_t* gr_glyph(unsigned char c);

// Sets palette entry `index` (components 0..255).
void gr_set_palette(int index, int red, int green, int blue);

#endif
