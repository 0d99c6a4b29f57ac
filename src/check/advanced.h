// Line fixing and sector generation: rebuilding the sides and sectors of a
// map from its line geometry alone.
//
// Every routine here walks faces: a face lies on one side of a line, and the
// walk round it takes, at each vertex, the sharpest right turn when the face
// is on the right (direction 1) and the sharpest left turn when it is on the
// left (direction 0).  A line side is packed as line * 2 + side, side 1 being
// the right side with the first sidedef (sd1), side 0 the left side with sd2.
//
// Data code: nothing here draws.  Problems are reported through error().
#ifndef BRACKWEN_ADVANCED_H
#define BRACKWEN_ADVANCED_H

#include <cstdint>

// The message of every face walk that reaches a vertex with no other line:
// "Polygon not closed.  Use error checker on vertexes to locate."
void deadend_error(void);

// Copies the line's sidedef on `side` (1 right, 0 left) onto every sidedef
// facing the same face.  A side without a sidedef copies nothing.
void fix_sidedef(short line, short side);

// fix_sidedef(line, 0), then fix_sidedef(line, 1).
void fix_sidedefs(short line);

#endif
