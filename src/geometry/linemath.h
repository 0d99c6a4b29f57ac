// Plane geometry on the map's 16-bit integer coordinates: line directions as
// 16-bit angles, sides of lines, pointer nearness, clipping to a rectangle,
// the line below a point, walking from line to line around a vertex, sidedefs
// for a newly drawn line from its neighbours, and segment/line crossings.
//
// Conventions shared by every routine here:
// - Angles are unsigned 16-bit: 65536 units to a full turn, 0 east, 0x4000
//   north, 0x8000 west, 0xC000 south, growing counter-clockwise.
// - Side 1 of a line is its right side seen from its start vertex towards
//   its end vertex and carries its first sidedef (sd1); side 0 is its left
//   side and carries sd2.  A line and a side packed into one number is
//   line * 2 + side.
// - Coordinate differences are 16-bit unless noted, products 32-bit (worked
//   in 64 bits where a 32-bit sum could overflow), and divisions are done in
//   floating point and truncated toward zero.
#ifndef BRACKWEN_LINEMATH_H
#define BRACKWEN_LINEMATH_H

#include <cstdint>

#include "mapdata/mapdoc.h"

// ---- state ----------------------------------------------------------------

// The segment left by line_in_rect: first end's y, second end's y, first
// end's x, second end's x.  Line drawers draw from (line_win[WIN_X1],
// line_win[WIN_Y1]) to (line_win[WIN_X2], line_win[WIN_Y2]).
enum { WIN_Y1 = 0, WIN_Y2 = 1, WIN_X1 = 2, WIN_X2 = 3 };
extern int16_t line_win[4];

// The least depth below the point at which inside_poly accepts a line:
// 1 = strictly below, 0 = a line through the point counts too.
extern int32_t exclude_point;

// When 0, match_line does nothing.
extern int16_t line_matching;

// ---- seams to other areas ---------------------------------------------------

// Appends a sidedef copied from `model` (or made from the default sidedef for
// -1) and returns its number.  match_line creates sidedefs through this; the
// sidedef editing code points it at its own routine.  The initial routine
// appends a plain copy of the model (and -1 for a model of -1).
extern int32_t (*add_sidedef_hook)(int32_t model);

// Diagnostic tracing of downward_line and inside_poly at trace level 2 and
// above.  The display connects these; while a hook is null its step is
// skipped.
enum { TRACE_NORMAL = 0, TRACE_HIGHLIGHT = 1, TRACE_FLASH = 2 };
extern void (*trace_line_hook)(
    int32_t line, short how);  // draw a line in its normal colour, highlighted, or flashed
extern void (*trace_print_hook)(const char* text);  // show a status-line message
extern void (*trace_wait_hook)(void);               // wait for a key or a click

// Screen state owned by the display (pointer position, screen size and the
// vertexes' screen positions of the last redraw).  line_dist and line_visible
// read them.  Stand-in definitions let this module link on its own; the
// display's own definitions take their place when it is linked in.
extern short mousex, mousey;
extern short maxx, maxy;
extern short* adjvx;
extern short* adjvy;

// ---- operations -------------------------------------------------------------

// Direction from (x1, y1) to (x2, y2).  A zero-length direction gives 0x4000.
uint16_t calc_angle(short x1, short y1, short x2, short y2);

// +1 when (x, y) is left of the line, -1 when right, 0 on its supporting line
// (also 0 for a line number or vertex out of range).
short line_side(int32_t line, short x, short y);

// Nearness of the pointer (mousex, mousey) to a screen segment: the sum of
// the horizontal and vertical offsets to the nearest point found.
short line_dist(short x1, short y1, short x2, short y2);
// The same against an explicit pointer position.
short line_dist_at(short px, short py, short x1, short y1, short x2, short y2);

// Height of the supporting line at x = px above py (negative when the line
// passes below the point).
short line_dist2(short px, short py, short x1, short y1, short x2, short y2);

// 1 when some part of the segment lies in the rectangle, the clipped segment
// then being left in line_win; else 0.
short line_in_rect(short x1, short y1, short x2, short y2, short left, short top, short right,
                   short bottom);

// line_in_rect of the line's screen position against the map area.
short line_visible(int32_t line);

// One step of a walk around a face.  direction 1 turns as far right as
// possible, 0 as far left.  Returns the side flag of the line taken (1 when it
// is walked from its end vertex to its start vertex) or -1 at a dead end.
short find_next_line(int32_t* vertex, uint16_t* angle, int32_t* line, short direction);

// The line at `vertex` that leaves it most steeply downward, with its
// downward-facing side, or -1.
int32_t downward_line(int32_t vertex, short* side, short trace);

// Of two lines sharing a vertex, the one leaving it more steeply upward (b on
// a tie).  Stops the program when they share no vertex.
int32_t line_least_angle(int32_t a, int32_t b);

// The nearest line straight below (x, y) and its side facing the point, or -1.
int32_t inside_poly(short x, short y, short* side, short trace);

// The same three searches over the lines listed (in increasing index order,
// so that ties fall as they fall over the whole map), for callers that ask
// many questions of one map: the lines meeting the vertex, or the lines that
// span the point's x, are all that can count, and the answer is the one the
// search over every line gives.
short find_next_line_among(const int32_t* lines, uint32_t count, int32_t* vertex, uint16_t* angle,
                           int32_t* line, short direction);
int32_t downward_line_among(const int32_t* lines, uint32_t count, int32_t vertex, short* side,
                            short trace);
int32_t inside_poly_among(const int32_t* lines, uint32_t count, short x, short y, short* side,
                          short trace);

// Sidedefs for the new line `made`, not yet in the map:
// copies of the neighbouring sidedefs at `from` that face it, so that a wall
// drawn on from a wall shows the same textures.  The line's flags, type and
// tag are left as they are: a new line is a plain wall of the default kind,
// whatever special its neighbour is (a scrolling wall, a switch).  1 when any
// line meets at `from`.
short match_line(int32_t from, int32_t to, linedef_rec& made);

// Where the segment (x1, y1)-(x2, y2) meets the line through (x3, y3) and
// (x4, y4): 0 with the point, 1 when the crossing lies outside the segment,
// -1 when they are parallel or either is degenerate.
short half_cramer_test(short* x, short* y, short x1, short y1, short x2, short y2, short x3,
                       short y3, short x4, short y4);

#endif
