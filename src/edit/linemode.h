// Line edit mode and Sidedef edit mode: pointing at lines (and, in Line
// mode, at vertexes), drawing new lines vertex to vertex, splitting lines
// at a dragged vertex, deleting, reversing and marking lines, and working
// on the side of the line under the pointer in Sidedef mode, with the line
// information panel and the sidedef panel with its texture previews.
//
// The map changes themselves are in edit/lineops.h, edit/lines.h,
// edit/vertexes.h and edit/sidedefs.h.
#ifndef BRACKWEN_LINEMODE_H
#define BRACKWEN_LINEMODE_H

#include <cstdint>

// The highlighted line: -1 none; -2 right after entering the mode or a
// dialog, so that the panel is drawn at once.
extern int32_t cur_line;

// The linedef dialog (the Edit function on a line, or on nothing for the
// default line): line number or -1, and 1 when the line's right sidedef is
// the current sidedef.  Until it is connected the Edit function does nothing
// there.
extern void (*line_dialog_hook)(int32_t line, short right_side);

// ---- pointing (screen positions of the last full redraw) ---------------
// The on-screen line nearest to (px, py) closer than 15 pixels, -1 when
// none; ties keep the earlier line of the on-screen list.
int32_t line_near_point(short px, short py);
// 1 when (px, py) lies on the right side of the line, 0 otherwise.
short side_at_point(int32_t line, short px, short py);
// The on-screen vertex nearest to (px, py) by |dx| + |dy| below `limit`,
// other than `except`; ties keep the lower number.  -1 when none.
int32_t vertex_near_point(short px, short py, short limit, int32_t except);

// ---- the mode handlers --------------------------------------------------
// One visit of Line mode (MODE_LINES) or Sidedef mode (MODE_SIDEDEFS).
short line_edit(void);
// Drawing a new line from vertex cur_drag (MODE_LINE_DRAW).
short line_drag1(void);
// Splitting cur_line at the vertex cur_drag (MODE_LINE_SPLIT).
short line_drag2(void);

// The line information panel for a line, or the default line for -1.
void line_infobox(int32_t line);
// Redraws the line in its normal colour, and with a tag the walls of the
// sectors carrying that tag.
void line_and_seg(int32_t line);

// Makes the handlers known to the main loop.
void connect_line_mode(void);

#endif
