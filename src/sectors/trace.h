// Making a sector from the lines that enclose a point: the region around the
// point is found by walking the closed figures that bound it (its outer
// boundary and the islands standing inside it), every boundary line gets a
// sidedef on the region's side, and all of those sidedefs face one new
// sector, a copy of the sector most of them faced before.
//
// Data code: nothing here draws.  The walk shows its lines through
// sector_walk_hook when the display has set it; problems are reported through
// error().
#ifndef BRACKWEN_TRACE_H
#define BRACKWEN_TRACE_H

#include <cstdint>

// With line -1: makes the sector around map point (x, y).  Returns 0 when
// done, also after reporting that the point lies in the outside void (the map
// is then unchanged), and -1 after a figure that does not close or a map that
// cannot take the new sidedefs (the map is unchanged, the caller redraws it).
// At a diagnostic level (make_sector_trace) above 1 a successful run returns
// -1 too, so that the map is redrawn.  Nothing happens (0) on a map without
// vertexes or lines.
//
// With a line and side (1 right, 0 left) during a sector making: walks the
// figure from that line side, adding its line sides to the tracking list;
// 0 when the walk closes, -1 when it does not (or no sector is being made).
short make_sector(short x, short y, int32_t line, short side);

// The sector that a sidedef on `side` (1 right, 0 left) of `line` would
// face: the one most of the other line sides around that region face, as
// making a sector there would find them, or, where none of them faces one,
// the sector of the region the figure stands in.  -1 in the void, for a
// line that does not exist, or while a sector is being made.  The map is
// not changed.
int32_t side_sector(int32_t line, short side);

// The diagnostic level the walks run at: from 2 on, the geometry routines
// show their candidates step by step.  The sector mode sets it from the
// program's diagnostic level.
extern short make_sector_trace;

// Called with each line the walks go along, so that the display can show it
// highlighted; null while no display is connected.
extern void (*sector_walk_hook)(int32_t line);

#endif
