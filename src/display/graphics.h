// Graphics start-up and the drawing primitives of the map screen: clipped
// segments, side ticks and knobs, map-space boxes, vertex dots, thing icons,
// the marker dot, and image blocks to and from the screen.
//
// Screen layout: rows 0..41 hold the menu bar and tool bar, rows 42..maxy-13
// the map area (every clipped map primitive clips to x 0..maxx, y 42..maxy-13),
// rows maxy-12..maxy the status line.
#ifndef BRACKWEN_GRAPHICS_H
#define BRACKWEN_GRAPHICS_H

#include <cstdint>

extern short graph_on;    // 1 once graphics are open
extern short maxx, maxy;  // largest pixel column and row
extern short midx, midy;  // maxx / 2, maxy / 2: where the view centre shows

enum { MAP_TOP = 42 };  // first row of the map area
enum { THING_BUFFER_BYTES = 4096 };

// The vertex dots, sizes 1..5: discs of colour 255 on colour 0, side
// 2 * size + 1, one after another in `point_image`; point_ptr[size - 1]
// points at each.
extern uint8_t point_image[];
extern uint8_t* point_ptr[5];
// Builds the five dot images and points point_ptr at them.
void make_point_images(void);

// Opens graphics in mode 0..4 (320x200, 640x400, 640x480, 800x600,
// 1024x768; anything else is 0) and loads the palette.  The start-up test
// and pause come first.  All failures are fatal.
void init_graphics(short mode, const char* driver_name);
// Back to "text mode": closes the screen.
void close_graphics(void);

void draw_line(int32_t line, short style);
void draw_line2(short x1, short y1, short x2, short y2);
void draw_side(short x1, short y1, short x2, short y2);
void draw_box(short x1, short y1, short x2, short y2);
void draw_point(short x, short y, short xlimit, short ylimit);
short draw_thing(short sx, short sy, short type, short angle, uint8_t* buffer);
void draw_knob(int32_t line);
void print_roundoff(void);
void draw_cursor(short x, short y, short colour);
void mygetimage(short x1, short y1, short x2, short y2, uint8_t* block);
void myputimage(short x, short y, const uint8_t* block, short op);

// The drawing settings a routine changes and puts back: view port, colour,
// write mode, line style and fill.
struct draw_state {
  int left, top, right, bottom, clip;
  int colour, write_mode, line_style, line_pattern, line_thickness, fill_colour;
};
void save_draw_state(draw_state* s);
void restore_draw_state(const draw_state* s);
// The whole screen as the view port, clipped to it.
void screen_viewport(void);

// The forward transform of the map view: map point to screen.
short screen_x(int x);
short screen_y(int y);

#endif
