/*
 * Appends vertexes, sectors, sidedefs and lines straight onto the global map arrays, and each
 * builder returns the index of the record it added. Tests chain these calls by passing earlier
 * indexes into later ones, so vertexes must exist before the lines that use them, and sectors
 * before the sidedefs that face them. map_loop brings this together: it creates the vertexes
 * first, then one line with new sidedefs for each pair of consecutive points.
 */
#include "support/mapbuild.h"

#include <cstring>

void map_reset() {
  clear_map();
  made_changes = 0;
  lines_changed = 0;
}

int32_t map_vertex(short x, short y) {
  map.vertexes.push_back({x, y});
  // Every vertex added here counts as the map's own, so max_vertex keeps pace with the array and
  // the consistency check accepts lines that use it.
  map.max_vertex = map.num_vertexes();
  return map.num_vertexes() - 1;
}

int32_t map_sector(short floorz, short ceilingz) {
  sector_rec* s = &map.sectors.emplace_back();
  // The record is zeroed first, so the name fields are NUL-padded and any field not set below is
  // 0.
  std::memset(s, 0, sizeof *s);
  s->floorz = floorz;
  s->ceilingz = ceilingz;
  std::memcpy(s->floor_name, default_floor_name, 8);
  std::memcpy(s->ceiling_name, default_ceiling_name, 8);
  s->light = default_light;
  return map.num_sectors() - 1;
}

int32_t map_sidedef(int32_t sector, short xoffset, short yoffset) {
  map.sidedefs.push_back({xoffset, yoffset, "-", "-", "-", sector});
  return map.num_sides() - 1;
}

void set_walls(int32_t d, const char* upper, const char* middle, const char* lower) {
  sidedef_rec& s = map.sidedefs[(uint16_t)d];
  set_texture(s.upper, upper);
  set_texture(s.middle, middle);
  set_texture(s.lower, lower);
}

std::string wall_name(const char* field) { return std::string(field, strnlen(field, 8)); }

std::string side_walls(int32_t d) {
  const sidedef_rec& s = map.sidedefs[(uint16_t)d];
  return wall_name(s.upper) + "/" + wall_name(s.middle) + "/" + wall_name(s.lower);
}

int32_t map_line(int32_t v1, int32_t v2, int32_t sd1, int32_t sd2) {
  // One-sided lines get the impassable flag (1) and lines with both sides get the two-sided flag
  // (4); type and tag stay 0 from the zeroed record.
  short attrib = (sd1 >= 0 && sd2 >= 0) ? 4 : 1;
  linedef_rec l{};
  l.vertex1 = v1;
  l.vertex2 = v2;
  l.attrib = attrib;
  l.sd1 = sd1;
  l.sd2 = sd2;
  map.linedefs.push_back(l);
  return map.num_lines() - 1;
}

int32_t map_line_xy(short x1, short y1, short x2, short y2, int32_t sd1, int32_t sd2) {
  int32_t a = map_vertex(x1, y1);
  int32_t b = map_vertex(x2, y2);
  return map_line(a, b, sd1, sd2);
}

int32_t map_loop_vertexes(const std::vector<short>& vs, int32_t right, int32_t left) {
  int32_t first = map.num_lines();
  for (size_t i = 0; i < vs.size(); i++) {
    // -2 means no sidedef; any other value, -1 included, makes a new sidedef with that sector, so
    // -1 gives a sidedef that faces no sector.
    int32_t sd1 = right == -2 ? -1 : map_sidedef(right);
    int32_t sd2 = left == -2 ? -1 : map_sidedef(left);
    map_line(vs[i], vs[(i + 1) % vs.size()], sd1, sd2);
  }
  return first;
}

int32_t map_loop(const std::vector<std::pair<short, short>>& points, int32_t right, int32_t left) {
  std::vector<short> vs;
  for (auto [x, y] : points) vs.push_back(map_vertex(x, y));
  return map_loop_vertexes(vs, right, left);
}

linedef_rec pending_line(int32_t v1, int32_t v2) {
  linedef_rec l{};
  l.vertex1 = v1;
  l.vertex2 = v2;
  // With no sidedefs, the flags, type and tag stay zero from value-initialisation.
  l.sd1 = l.sd2 = -1;
  return l;
}
