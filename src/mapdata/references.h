// The map's references, checked before a routine follows them: a line's
// vertexes and sidedefs, a sidedef's sector.  Loading keeps a map whose
// references lead nowhere, so that the error checkers can show and repair
// it; a routine that cannot use such a reference refuses the map with the
// message made here, or passes over what it cannot use.
#ifndef BRACKWEN_REFERENCES_H
#define BRACKWEN_REFERENCES_H

#include <cstddef>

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

#endif
