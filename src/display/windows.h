// Window text: the single-line text routine of the status and top lines.
#ifndef BRACKWEN_WINDOWS_H
#define BRACKWEN_WINDOWS_H

extern short text_color;  // default text colour
extern short grey;        // grey text lines

// Writes one line on an erased background.  A negative x or y counts from
// the right or bottom edge, so y = -1 is the bottom text line.  The
// background from (x - 1, y - 1) to the text's end is filled with the
// current fill style, then the text is drawn in `text_color`.
void text(short x, short y, const char* string);

#endif
