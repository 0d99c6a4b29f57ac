// The pointer and cross-hair state.
#include "display/mouse.h"

short mousex = 0, mousey = 0;
short crossx = 0, crossy = 0;
short mouse = 0;
short scrollable = 1;
