#include "support/mapbuild.h"

#include <cstring>

void map_reset() {
  clear_map();
  made_changes = 0;
  lines_changed = 0;
}

short map_vertex(short x, short y) {
  map.vertexes.push_back({x, y});
  map.max_vertex = map.num_vertexes();
  return (short)(map.num_vertexes() - 1);
}

short map_sector(short floorz, short ceilingz) {
  sector_rec* s = &map.sectors.emplace_back();
  std::memset(s, 0, sizeof *s);
  s->floorz = floorz;
  s->ceilingz = ceilingz;
  std::memcpy(s->floor_name, default_floor_name, 8);
  std::memcpy(s->ceiling_name, default_ceiling_name, 8);
  s->light = default_light;
  return (short)(map.num_sectors() - 1);
}

short map_sidedef(short sector, short xoffset, short yoffset) {
  map.sidedefs.push_back({xoffset, yoffset, "-", "-", "-", sector});
  return (short)(map.num_sides() - 1);
}

void set_walls(short d, const char* upper, const char* middle, const char* lower) {
  sidedef_rec& s = map.sidedefs[(uint16_t)d];
  set_texture(s.upper, upper);
  set_texture(s.middle, middle);
  set_texture(s.lower, lower);
}

std::string wall_name(const char* field) { return std::string(field, strnlen(field, 8)); }

std::string side_walls(short d) {
  const sidedef_rec& s = map.sidedefs[(uint16_t)d];
  return wall_name(s.upper) + "/" + wall_name(s.middle) + "/" + wall_name(s.lower);
}

short map_line(short v1, short v2, short sd1, short sd2) {
  short attrib = (sd1 >= 0 && sd2 >= 0) ? 4 : 1;
  map.linedefs.push_back({v1, v2, attrib, 0, 0, sd1, sd2});
  return (short)(map.num_lines() - 1);
}

short map_line_xy(short x1, short y1, short x2, short y2, short sd1, short sd2) {
  short a = map_vertex(x1, y1);
  short b = map_vertex(x2, y2);
  return map_line(a, b, sd1, sd2);
}

short map_loop_vertexes(const std::vector<short>& vs, short right, short left) {
  short first = (short)map.num_lines();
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

linedef_rec pending_line(short v1, short v2) { return {v1, v2, 0, 0, 0, -1, -1}; }
