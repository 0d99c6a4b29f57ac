// What the node and blockmap builders show while they work: one record of
// operations, `build_shown`.  It starts as `quiet_build_display`, whose
// operations do nothing (no drawing, never cancelled, no windows); the
// editor's display installs its own record once at start-up, and the tests
// and benchmarks install theirs.  Every operation of an installed record is
// set: the builders call them without checking.
#ifndef BRACKWEN_BUILDDISPLAY_H
#define BRACKWEN_BUILDDISPLAY_H

#include <cstdint>

// Colours of the build drawing.
enum {
  NODES_COLOUR_ERASE = 0,
  NODES_COLOUR_LEFT = 32,
  NODES_COLOUR_BEST = 60,
  NODES_COLOUR_CANDIDATE = 80,
  NODES_COLOUR_RIGHT = 96,
  NODES_COLOUR_REJECTED = 146,
  NODES_COLOUR_LINE = 252,
  NODES_COLOUR_SEG = 255,
};

struct build_display {
  // The node build's drawing: clear the map area and empty the help bar; a
  // line in map coordinates; a dotted box (as NBOX_* of nodes.h); redraw the
  // whole map.
  void (*clear)(void);
  void (*line)(short x1, short y1, short x2, short y2, short colour);
  void (*box)(const short* box, short colour);
  void (*redraw)(void);
  // Polled once per level of the node build: non-zero when the user pressed
  // Escape.
  short (*cancel)(void);
  // Message windows: open one showing `text` (its top and bottom y are given
  // back for progress bars), wait for a key and close it, or just close it.
  void (*message)(const char* text, short* top, short* bottom);
  void (*wait)(void);
  void (*close)(void);
  // The blockmap's progress bars: the frame of a bar at y (returns the bar's
  // x), and a bar's advance to done of total (total > 0).
  short (*bar_frame)(short y);
  void (*bar)(int32_t done, int32_t total, short x, short y);
};

extern const build_display quiet_build_display;
extern build_display build_shown;

#endif
