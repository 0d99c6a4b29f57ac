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
  return {{map.vertexes.begin(), map.vertexes.end()},
          {map.linedefs.begin(), map.linedefs.end()},
          {map.sidedefs.begin(), map.sidedefs.end()},
          {map.sectors.begin(), map.sectors.end()}};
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

// Puts the map back as it was kept.
inline void restore(const map_state& m) {
  map.vertexes.assign(m.v.begin(), m.v.end());
  map.linedefs.assign(m.l.begin(), m.l.end());
  map.sidedefs.assign(m.s.begin(), m.s.end());
  map.sectors.assign(m.sec.begin(), m.sec.end());
}

#endif
