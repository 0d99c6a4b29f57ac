// The map's references checked before a routine follows them.
#include "mapdata/references.h"

#include <cstdio>
#include <initializer_list>

#include "mapdata/memory.h"

static short fault(char* message, size_t size, const char* from, unsigned index, const char* to,
                   int reference) {
  snprintf(message, size, "%s %u refers to %s %d, which does not exist: run Check everything", from,
           index, to, reference);
  return 1;
}

short map_reference_fault(short kinds, char* message, size_t size) {
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& l = map.linedefs[i];
    if (kinds & REF_LINE_VERTEXES) {
      for (int32_t v : {l.vertex1, l.vertex2})
        if (uindex(v) >= map.num_vertexes()) return fault(message, size, "Line", i, "vertex", v);
    }
    if (kinds & REF_LINE_SIDEDEFS) {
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
