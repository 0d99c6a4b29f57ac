// The map's references checked before a routine follows them.
#include "mapdata/references.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "mapdata/memory.h"

// Always returns 1, so a caller can return its result as the fault flag.
static short fault(char* message, size_t size, const char* from, unsigned index, const char* to,
                   int reference) {
  snprintf(message, size, "%s %u refers to %s %d, which does not exist: run Check everything", from,
           index, to, reference);
  return 1;
}

short map_reference_fault(short kinds, char* message, size_t size) {
  // The line checks run before the sidedef checks, so a bad line reference is reported ahead of
  // any bad sector reference.
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& l = map.linedefs[i];
    if (kinds & REF_LINE_VERTEXES) {
      for (int32_t v : {l.vertex1, l.vertex2})
        if (uindex(v) >= map.num_vertexes()) return fault(message, size, "Line", i, "vertex", v);
    }
    if (kinds & REF_LINE_SIDEDEFS) {
      // -1 marks a missing side and is let through; every other value must lead to a sidedef.
      for (int32_t sd : {l.sd1, l.sd2})
        if (sd != -1 && uindex(sd) >= map.num_sides())
          return fault(message, size, "Line", i, "sidedef", sd);
    }
  }
  if (kinds & REF_SIDE_SECTORS) {
    for (int32_t i = 0; i < map.num_sides(); i++)
      if (uindex(map.sidedefs[i].sector) >= map.num_sectors())
        return fault(message, size, "Sidedef", i, "sector", map.sidedefs[i].sector);
  }
  return 0;
}

// The squared extent of line j.
static int64_t length2(uint32_t j) {
  const vertex_rec& a = map.vertexes[map.linedefs[j].vertex1];
  const vertex_rec& b = map.vertexes[map.linedefs[j].vertex2];
  // The differences are taken in 64 bits, so neither they nor their squares overflow.
  const int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
  return dx * dx + dy * dy;
}

// The root is truncated: a line from (0,0) to (3,3) has length2 18 and length 4.
int32_t line_length(uint32_t j) { return (int32_t)std::sqrt((double)length2(j)); }

// Squared extents are compared, so no root is taken; a line exactly 32768 units along one axis
// counts as too long.
bool line_too_long(uint32_t j) { return length2(j) >= (int64_t)32768 * 32768; }

int32_t long_line_fault(char* message, size_t size) {
  for (int32_t j = 0; j < map.num_lines(); j++) {
    const linedef_rec& l = map.linedefs[j];
    // A line with a missing vertex is skipped, because length2 would index past the vertex array.
    if (uindex(l.vertex1) >= map.num_vertexes() || uindex(l.vertex2) >= map.num_vertexes())
      continue;
    if (!line_too_long(j)) continue;
    snprintf(message, size,
             "Line %u is %d units long, more than\nthe game can measure (32767): shorten it", j,
             (int)line_length(j));
    return (int32_t)j;
  }
  return -1;
}
