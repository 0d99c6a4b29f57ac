// The map's references checked before a routine follows them.
#include "mapdata/references.h"

#include <cmath>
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
  for (uint32_t i = 0; i < l_size; i++) {
    const linedef_rec& l = linedefs[i];
    if (kinds & REF_LINE_VERTEXES) {
      for (int16_t v : {l.vertex1, l.vertex2})
        if ((uint16_t)v >= v_size) return fault(message, size, "Line", i, "vertex", (uint16_t)v);
    }
    if (kinds & REF_LINE_SIDEDEFS) {
      for (int16_t sd : {l.sd1, l.sd2})
        if (sd != -1 && (uint16_t)sd >= s_size)
          return fault(message, size, "Line", i, "sidedef", (uint16_t)sd);
    }
  }
  if (kinds & REF_SIDE_SECTORS) {
    for (uint32_t i = 0; i < s_size; i++)
      if ((uint16_t)sidedefs[i].sector >= sec_size)
        return fault(message, size, "Sidedef", i, "sector", (uint16_t)sidedefs[i].sector);
  }
  return 0;
}

// The squared extent of line j.
static int64_t length2(uint32_t j) {
  const vertex_rec& a = vertexes[(uint16_t)linedefs[j].vertex1];
  const vertex_rec& b = vertexes[(uint16_t)linedefs[j].vertex2];
  const int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
  return dx * dx + dy * dy;
}

int32_t line_length(uint32_t j) { return (int32_t)std::sqrt((double)length2(j)); }

bool line_too_long(uint32_t j) { return length2(j) >= (int64_t)32768 * 32768; }

int32_t long_line_fault(char* message, size_t size) {
  for (uint32_t j = 0; j < l_size; j++) {
    const linedef_rec& l = linedefs[j];
    if ((uint16_t)l.vertex1 >= v_size || (uint16_t)l.vertex2 >= v_size) continue;
    if (!line_too_long(j)) continue;
    snprintf(message, size,
             "Line %u is %d units long, more than\nthe game can measure (32767): shorten it", j,
             (int)line_length(j));
    return (int32_t)j;
  }
  return -1;
}
