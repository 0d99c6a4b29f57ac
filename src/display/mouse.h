// The pointer and cross-hair state the map view shares with the input.
#ifndef BRACKWEN_MOUSE_H
#define BRACKWEN_MOUSE_H

extern short mousex, mousey;  // pointer position in screen pixels
extern short crossx, crossy;  // cross-hair position
extern short mouse;           // 1 while the pointer is drawn
extern short scrollable;      // 0 while a dialog or menu is up

#endif
