// Menu and status-line state shared with the pointer.
#include "display/menus.h"

const char* helpbar = nullptr;
short blue[4] = {-1, -1, -1, -1};
