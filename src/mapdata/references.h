// The map's references, checked before a routine follows them: a line's
// vertexes and sidedefs, a sidedef's sector.  Loading keeps a map whose
// references lead nowhere, so that the error checkers can show and repair
// it; a routine that cannot use such a reference refuses the map with the
// message made here, or passes over what it cannot use.
#ifndef BRACKWEN_REFERENCES_H
#define BRACKWEN_REFERENCES_H

#include <cstddef>
#include <cstdint>

// Which references to check.
enum {
  REF_LINE_VERTEXES = 1,  // every line's two vertexes below v_size
  REF_LINE_SIDEDEFS = 2,  // every line's sidedefs -1 (none) or below s_size
  REF_SIDE_SECTORS = 4,   // every sidedef's sector below sec_size
  REF_ALL = 7,
};

// 0 when every reference of the kinds asked for leads to a record; else 1,
// with the first one that does not described in `message` ("Line 12 refers
// to vertex 40, which does not exist: run Check everything").  References
// are read as unsigned numbers, as the game reads them.
short map_reference_fault(short kinds, char* message, size_t size);

// A line must be shorter than 32768 map units: the game's segs measure the
// distance along their line in a signed 16-bit field, and its arithmetic
// holds a line's extent in 16 bits.  The length of line j in whole units
// (its vertexes must exist), and whether that is too long.
int32_t line_length(uint32_t j);
bool line_too_long(uint32_t j);
// The first line whose vertexes exist and which is too long, with the
// refusal described in `message`, two lines of window text ("Line 12 is
// 63296 units long, more than\nthe game can measure (32767): shorten it");
// -1 when there is none.
int32_t long_line_fault(char* message, size_t size);

#endif
