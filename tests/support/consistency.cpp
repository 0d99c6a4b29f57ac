#include "consistency.h"

#include <cstdio>
#include <vector>

#include "edit/marking.h"
#include "mapdata/memory.h"
#include "mapdata/references.h"
#include "support/support.h"
#include "wad/wad.h"

namespace {

std::string array_fault(const char* name, const void* array, unsigned used, unsigned allocated) {
  if (used > allocated) return text_printf("%s: %u used of %u allocated", name, used, allocated);
  if ((array != nullptr) != (allocated != 0))
    return text_printf("%s: %u allocated but the block is %s", name, allocated,
                       array != nullptr ? "there" : "missing");
  return "";
}

// A marked list: its header sound, its entries distinct and below `size`.
std::string list_fault(const char* name, const int32_t* list, int32_t size) {
  if (list == nullptr) return "";
  int32_t n = list[MARK_COUNT], capacity = list[MARK_CAPACITY];
  if (n < 0 || capacity < MARK_FIRST || n + MARK_FIRST > capacity)
    return text_printf("%s: count %d, capacity %d words", name, n, capacity);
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
  std::string f;
  struct {
    const char* name;
    const void* array;
    unsigned used, allocated;
  } arrays[] = {
      {"things", things, t_size, t_max},     {"linedefs", linedefs, l_size, l_max},
      {"sidedefs", sidedefs, s_size, s_max}, {"vertexes", vertexes, v_size, v_max},
      {"segs", segs, seg_size, seg_max},     {"ssectors", ssectors, ss_size, ss_max},
      {"nodes", nodes, n_size, n_max},       {"sectors", sectors, sec_size, sec_max},
  };
  for (const auto& a : arrays)
    if (!(f = array_fault(a.name, a.array, a.used, a.allocated)).empty()) return f;
  if (max_vertex > v_size)
    return text_printf("max_vertex %u is above the %u vertexes", max_vertex, v_size);
  for (unsigned l = 0; l < l_size; l++) {
    for (int v : {linedefs[l].vertex1, linedefs[l].vertex2})
      if (v < 0 || v >= max_vertex)
        return text_printf("line %u: vertex %d is not below max_vertex %u", l, v, max_vertex);
  }
  char message[200];
  if (map_reference_fault(REF_LINE_SIDEDEFS, message, sizeof message)) return message;
  for (unsigned d = 0; d < s_size; d++) {
    int s = sidedefs[d].sector;
    if (s != -1 && (s < 0 || s >= sec_size))
      return text_printf("sidedef %u: sector %d is neither -1 nor below %u", d, s, sec_size);
  }
  return "";
}

std::string marks_fault() {
  std::string f;
  if (!(f = list_fault("mthings", mthings, t_size)).empty()) return f;
  if (!(f = list_fault("mvertexes", mvertexes, max_vertex)).empty()) return f;
  if (!(f = list_fault("mlinedefs", mlinedefs, l_size)).empty()) return f;
  if (!(f = list_fault("msidedefs", msidedefs, s_size)).empty()) return f;
  if (!(f = list_fault("msectors", msectors, sec_size)).empty()) return f;
  bool any = marked_count(mthings) || marked_count(mvertexes) || marked_count(mlinedefs) ||
             marked_count(msidedefs) || marked_count(msectors);
  if (any != (marked != 0))
    return text_printf("marked is %d while the lists %s", marked, any ? "hold marks" : "are empty");
  return "";
}

std::string clipboard_fault() {
  std::string f;
  struct {
    const char* name;
    const void* array;
    unsigned size;
  } arrays[] = {
      {"cb_things", cb_things, cb_t_size},     {"cb_linedefs", cb_linedefs, cb_l_size},
      {"cb_sidedefs", cb_sidedefs, cb_s_size}, {"cb_vertexes", cb_vertexes, cb_v_size},
      {"cb_sectors", cb_sectors, cb_sec_size},
  };
  for (const auto& a : arrays)
    if ((a.array != nullptr) != (a.size != 0))
      return text_printf("%s: %u records but the block is %s", a.name, a.size,
                         a.array != nullptr ? "there" : "missing");
  for (unsigned l = 0; l < cb_l_size; l++) {
    const linedef_rec& line = cb_linedefs[l];
    for (int v : {line.vertex1, line.vertex2})
      if (v < 0 || v >= cb_v_size)
        return text_printf("clipboard line %u: vertex %d is not below %u", l, v, cb_v_size);
    for (int d : {line.sd1, line.sd2})
      if (d != -1 && (d < 0 || d >= cb_s_size))
        return text_printf("clipboard line %u: sidedef %d is neither -1 nor below %u", l, d,
                           cb_s_size);
  }
  for (unsigned d = 0; d < cb_s_size; d++) {
    int s = cb_sidedefs[d].sector;
    if (s != -1 && (s < 0 || s >= cb_sec_size))
      return text_printf("clipboard sidedef %u: sector %d is neither -1 nor below %u", d, s,
                         cb_sec_size);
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

std::string map_bytes() {
  std::string all;
  for (int k = 0; k < MAP_LUMPS; k++) {
    const map_lump_rec& l = subfiles[k];
    uint32_t n = l.used != nullptr ? (uint32_t)*l.used * l.memory_bytes : *l.bytes;
    const char* data = static_cast<const char*>(*static_cast<void* const*>(l.array));
    all += std::string(l.name) + ":" + std::to_string(n) + ":";
    if (n != 0) all.append(data, n);
  }
  all += "max_vertex:" + std::to_string(max_vertex);
  return all;
}
