// The state of the menus and the status line that the pointer shares: the
// help text in the status line and the information box the cross-hair
// lines stop short of.
#ifndef BRACKWEN_MENUS_H
#define BRACKWEN_MENUS_H

// Text now in the status line; null means the standard status (the
// pointer's coordinates are then shown at its left end).
extern const char* helpbar;
// The information box's outer rectangle; -1 in every field when there is none.
enum { BLUE_TOP = 0, BLUE_BOTTOM = 1, BLUE_LEFT = 2, BLUE_RIGHT = 3 };
extern short blue[4];

#endif
