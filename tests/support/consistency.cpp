/*
 * Checks the global map, the marked lists and the clipboard for references that lead nowhere, and
 * reports the first fault it finds as a sentence. It also dumps every map array as bytes so that a
 * map can be compared before and after an operation. map_consistency_fault runs three checks in
 * order, the map first, then the marks, then the clipboard, and stops at the first message. A
 * later check can rely on an earlier one having passed: the vertex mark list is sized by
 * max_vertex only after map_fault has confirmed max_vertex lies within the vertex array.
 */
#include "consistency.h"

#include <cstdio>
#include <vector>

#include "edit/marking.h"
#include "mapdata/memory.h"
#include "mapdata/references.h"
#include "support/support.h"
#include "wad/wad.h"

namespace {

// A marked list: its header sound, its entries distinct and below `size`.
std::string list_fault(const char* name, const int32_t* list, int32_t size) {
  // A list that was never allocated counts as empty and sound.
  if (list == nullptr) return "";
  int32_t n = list[MARK_COUNT], capacity = list[MARK_CAPACITY];
  // The header words come before the entries, so a count of n needs a capacity of at least n +
  // MARK_FIRST words; a negative count or a capacity too small to hold even the header is a fault.
  if (n < 0 || capacity < MARK_FIRST || n + MARK_FIRST > capacity)
    return text_printf("%s: count %d, capacity %d words", name, n, capacity);
  // One flag per possible object number catches a repeated entry in a single pass, and the range
  // test comes before the flag is read.
  std::vector<uint8_t> seen((size_t)size, 0);
  for (int32_t i = 0; i < n; i++) {
    int32_t v = list[MARK_FIRST + i];
    if (v < 0 || v >= size)
      return text_printf("%s: entry %d is %d, not below %d", name, i, v, size);
    if (seen[(size_t)v]) return text_printf("%s: %d is marked twice", name, v);
    seen[(size_t)v] = 1;
  }
  return "";
}

std::string map_fault() {
  // Lines may only use vertexes below max_vertex, so a line that reaches a vertex at or above it
  // fails here even when that vertex exists in the array.
  if (map.max_vertex < 0 || map.max_vertex > map.num_vertexes())
    return text_printf("max_vertex %d is outside the %d vertexes", map.max_vertex,
                       map.num_vertexes());
  for (int32_t l = 0; l < map.num_lines(); l++) {
    for (int v : {map.linedefs[l].vertex1, map.linedefs[l].vertex2})
      if (v < 0 || v >= map.max_vertex)
        return text_printf("line %u: vertex %d is not below max_vertex %u", l, v, map.max_vertex);
  }
  char message[200];
  // The links from lines to sidedefs are checked by the program's own reference checker; when it
  // reports a fault, the message it wrote into the buffer is returned.
  if (map_reference_fault(REF_LINE_SIDEDEFS, message, sizeof message)) return message;
  for (int32_t d = 0; d < map.num_sides(); d++) {
    int s = map.sidedefs[d].sector;
    // -1 means a sidedef facing no sector; any other negative number, or one at or past the sector
    // count, is a fault.
    if (s != -1 && (s < 0 || s >= map.num_sectors()))
      return text_printf("sidedef %u: sector %d is neither -1 nor below %u", d, s,
                         map.num_sectors());
  }
  return "";
}

std::string marks_fault() {
  std::string f;
  if (!(f = list_fault("mthings", mthings, map.num_things())).empty()) return f;
  if (!(f = list_fault("mvertexes", mvertexes, map.max_vertex)).empty()) return f;
  if (!(f = list_fault("mlinedefs", mlinedefs, map.num_lines())).empty()) return f;
  if (!(f = list_fault("msidedefs", msidedefs, map.num_sides())).empty()) return f;
  if (!(f = list_fault("msectors", msectors, map.num_sectors())).empty()) return f;
  // Only zero against nonzero is compared: the global marked count must be nonzero exactly when at
  // least one list holds an entry, whatever its value.
  bool any = marked_count(mthings) || marked_count(mvertexes) || marked_count(mlinedefs) ||
             marked_count(msidedefs) || marked_count(msectors);
  if (any != (marked != 0))
    return text_printf("marked is %d while the lists %s", marked, any ? "hold marks" : "are empty");
  return "";
}

std::string clipboard_fault() {
  // The clipboard is checked against its own counts, not the map's, and has no max_vertex bound,
  // so any of its vertexes may be used.
  for (int32_t l = 0; l < clipboard.num_lines(); l++) {
    const linedef_rec& line = clipboard.linedefs[l];
    for (int v : {line.vertex1, line.vertex2})
      if (v < 0 || v >= clipboard.num_vertexes())
        return text_printf("clipboard line %u: vertex %d is not below %u", l, v,
                           clipboard.num_vertexes());
    for (int d : {line.sd1, line.sd2})
      if (d != -1 && (d < 0 || d >= clipboard.num_sides()))
        return text_printf("clipboard line %u: sidedef %d is neither -1 nor below %u", l, d,
                           clipboard.num_sides());
  }
  for (int32_t d = 0; d < clipboard.num_sides(); d++) {
    int s = clipboard.sidedefs[d].sector;
    if (s != -1 && (s < 0 || s >= clipboard.num_sectors()))
      return text_printf("clipboard sidedef %u: sector %d is neither -1 nor below %u", d, s,
                         clipboard.num_sectors());
  }
  return "";
}

}  // namespace

std::string map_consistency_fault() {
  std::string f = map_fault();
  if (f.empty()) f = marks_fault();
  if (f.empty()) f = clipboard_fault();
  return f;
}

// Each array becomes name:byte count:raw bytes, so two dumps match only when every array has the
// same length and contents and max_vertex agrees; the count prefix stops a record moved from one
// array into the next from going unnoticed.
std::string map_bytes() {
  std::string all;
  for (int k = 0; k < MAP_LUMPS; k++) {
    const map_lump_rec& l = subfiles[k];
    uint32_t n = l.count(map) * l.memory_bytes;
    const char* data = static_cast<const char*>(l.records(map));
    all += std::string(l.name) + ":" + std::to_string(n) + ":";
    // An empty array adds no data, so its records pointer is not read.
    if (n != 0) all.append(data, n);
  }
  all += "max_vertex:" + std::to_string(map.max_vertex);
  return all;
}
