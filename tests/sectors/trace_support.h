// Shared by the sector making tests and the benchmark: the whole map kept
// aside and put back, so that one loaded map serves many clicks.
#ifndef BRACKWEN_TEST_TRACE_SUPPORT_H
#define BRACKWEN_TEST_TRACE_SUPPORT_H

#include <cstring>
#include <vector>

#include "mapdata/memory.h"

struct map_state {
  std::vector<vertex_rec> v;
  std::vector<linedef_rec> l;
  std::vector<sidedef_rec> s;
  std::vector<sector_rec> sec;
};

inline map_state snapshot() {
  return {{vertexes, vertexes + v_size},
          {linedefs, linedefs + l_size},
          {sidedefs, sidedefs + s_size},
          {sectors, sectors + sec_size}};
}

template <class T>
inline bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

inline bool same_map(const map_state& a, const map_state& b) {
  return same_bytes(a.v, b.v) && same_bytes(a.l, b.l) && same_bytes(a.s, b.s) &&
         same_bytes(a.sec, b.sec);
}

template <class T>
inline void put_back(T** array, uint16_t* size, uint16_t* max, const std::vector<T>& saved,
                     const char* name) {
  if (*max < saved.size()) {
    resize_mem(array, (uint32_t)(saved.size() * sizeof(T)), name);
    *max = (uint16_t)saved.size();
  }
  if (!saved.empty()) std::memcpy(*array, saved.data(), saved.size() * sizeof(T));
  *size = (uint16_t)saved.size();
}

// Puts the map back as it was kept (the arrays keep their blocks).
inline void restore(const map_state& m) {
  put_back(&vertexes, &v_size, &v_max, m.v, "Vertexes");
  put_back(&linedefs, &l_size, &l_max, m.l, "Linedefs");
  put_back(&sidedefs, &s_size, &s_max, m.s, "Sidedefs");
  put_back(&sectors, &sec_size, &sec_max, m.sec, "Sectors");
}

#endif
