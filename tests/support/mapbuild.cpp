#include "support/mapbuild.h"

#include <cstdlib>
#include <cstring>

void map_reset() {
  clear_map();
  made_changes = 0;
  lines_changed = 0;
}

template <class T>
static T* grow(T** array, uint16_t used, uint16_t* allocated, const char* name) {
  void* p = *array;
  if (grow_array(&p, used, allocated, sizeof(T), name) != 0) abort();
  *array = static_cast<T*>(p);
  return &(*array)[used];
}

short map_vertex(short x, short y) {
  *grow(&vertexes, v_size, &v_max, "Vertexes") = {x, y};
  max_vertex = (uint16_t)(v_size + 1);
  return (short)v_size++;
}

short map_sector(short floorz, short ceilingz) {
  sector_rec* s = grow(&sectors, sec_size, &sec_max, "Sectors");
  std::memset(s, 0, sizeof *s);
  s->floorz = floorz;
  s->ceilingz = ceilingz;
  std::memcpy(s->floor_name, default_floor_name, 8);
  std::memcpy(s->ceiling_name, default_ceiling_name, 8);
  s->light = default_light;
  return (short)sec_size++;
}

short map_sidedef(short sector, short xoffset, short yoffset) {
  sidedef_rec* s = grow(&sidedefs, s_size, &s_max, "Sidedefs");
  *s = {xoffset, yoffset, "-", "-", "-", sector};
  return (short)s_size++;
}

void set_walls(short d, const char* upper, const char* middle, const char* lower) {
  sidedef_rec& s = sidedefs[(uint16_t)d];
  set_texture(s.upper, upper);
  set_texture(s.middle, middle);
  set_texture(s.lower, lower);
}

std::string wall_name(const char* field) { return std::string(field, strnlen(field, 8)); }

std::string side_walls(short d) {
  const sidedef_rec& s = sidedefs[(uint16_t)d];
  return wall_name(s.upper) + "/" + wall_name(s.middle) + "/" + wall_name(s.lower);
}

short map_line(short v1, short v2, short sd1, short sd2) {
  linedef_rec* l = grow(&linedefs, l_size, &l_max, "Linedefs");
  short attrib = (sd1 >= 0 && sd2 >= 0) ? 4 : 1;
  *l = {v1, v2, attrib, 0, 0, sd1, sd2};
  return (short)l_size++;
}

short map_line_xy(short x1, short y1, short x2, short y2, short sd1, short sd2) {
  short a = map_vertex(x1, y1);
  short b = map_vertex(x2, y2);
  return map_line(a, b, sd1, sd2);
}

short map_loop_vertexes(const std::vector<short>& vs, short right, short left) {
  short first = (short)l_size;
  for (size_t i = 0; i < vs.size(); i++) {
    short sd1 = right == -2 ? -1 : map_sidedef(right);
    short sd2 = left == -2 ? -1 : map_sidedef(left);
    map_line(vs[i], vs[(i + 1) % vs.size()], sd1, sd2);
  }
  return first;
}

short map_loop(const std::vector<std::pair<short, short>>& points, short right, short left) {
  std::vector<short> vs;
  for (auto [x, y] : points) vs.push_back(map_vertex(x, y));
  return map_loop_vertexes(vs, right, left);
}

short map_pending_line(short v1, short v2) {
  linedef_rec* l = grow(&linedefs, l_size, &l_max, "Linedefs");
  *l = {v1, v2, 0, 0, 0, -1, -1};
  return (short)l_size;
}
