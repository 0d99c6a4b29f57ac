// Sector mode's Add button: make_sector with its walk drawn on the map.
#include "sectors/tracemode.h"

#include "app/main.h"
#include "display/graphics.h"
#include "display/mouse.h"
#include "platform/raster.h"
#include "sectors/sectormode.h"
#include "sectors/trace.h"

// Each line the walk goes along is drawn in the highlight colour while the
// walk runs; the map is drawn afresh when the sector is made or refused.
static void show_walked_line(int32_t line) {
  bool shown = mouse != 0;
  mouse_off();
  gr_setcolor(96);
  draw_line(line, 0);
  if (shown) mouse_on();
}

// The walk runs at the program's diagnostic level, so that from level 2 on
// the geometry routines show their candidates step by step.
static short traced_make_sector(short x, short y, int32_t line, short side) {
  make_sector_trace = testmode;
  return make_sector(x, y, line, side);
}

void connect_sector_tracing(void) {
  make_sector_hook = traced_make_sector;
  sector_walk_hook = show_walked_line;
}
