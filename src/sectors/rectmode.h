// Rectangle mode (MODE_RECTANGLES, MODE_RECT_DRAG) and the interactive side
// of the construction tools: the drags with their live outlines, and the
// staircase, polygon and door set-up dialogs.  What they build is made by
// sectors/rect.h.
#ifndef BRACKWEN_RECTMODE_H
#define BRACKWEN_RECTMODE_H

// The waiting loop of rectangle mode, which also serves the staircase
// (mode_override 1) and polygon (mode_override 2) selections.  Returns 0 or
// a code for the main loop.
short rect_edit(void);
// Drags a box from the cross-hair and builds it; back to MODE_RECTANGLES.
short rect_drag(void);
// Drags the area of a staircase with its steps drawn, then build_stairs.
short stair_drag(void);
// Draws (exclusive-or) the staircase preview from the anchor (ax, ay) to the
// corner (x, y), screen pixels, along `axis`; returns its extent along the
// axis in pixels, a whole number of steps.  xsize and ysize receive the
// box's size in pixels.
extern short xsize, ysize;
short draw_stairs(short x, short y, short ax, short ay, short axis);
// The "Staircase setup" dialog for the area from the anchor (x1, y1) to
// (x2, y2), map units; OK builds the staircase.
void build_stairs(short x1, short y1, short x2, short y2, short axis, short steps);

// The "Polygon data" dialog: 1 when confirmed, 0 when cancelled.
short polygon_setup(void);
// Sets the centre, drags the radius with a live outline and builds the
// polygon; returns 1 (also when cancelled).
short polygon_drag(void);
// Draws the outline around the centre (cx, cy) through the cross (x, y),
// screen pixels, in the current colour and write mode; returns the radius
// in pixels.
short draw_polygon(short x, short y, short cx, short cy);
// Builds the polygon around (cx, cy), map units, and redraws the map.
void build_polygon(short cx, short cy, short radius);

// The "Door convert setup" dialog: OK stores the door settings.
void door_setup(void);

// Makes rectangle mode and the polygon command known to the main loop.
void connect_rect_mode(void);

#endif
