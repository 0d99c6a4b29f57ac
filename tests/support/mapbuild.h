// Building small maps for tests straight into the global map arrays, through
// the tracked allocator and the arrays' growth rule.  Every builder appends
// one record and returns its index.
#ifndef BRACKWEN_TEST_MAPBUILD_H
#define BRACKWEN_TEST_MAPBUILD_H

#include <string>
#include <utility>
#include <vector>

#include "mapdata/memory.h"

// Empties the map (clear_map) and clears the change flags.
void map_reset();

// A vertex of the map's own (max_vertex follows v_size).
int32_t map_vertex(short x, short y);

// A sector with the given heights and otherwise the defaults for new sectors.
int32_t map_sector(short floorz = 0, short ceilingz = 128);

// A sidedef facing `sector` (-1 for none), no textures ("-" on every wall).
int32_t map_sidedef(int32_t sector, short xoffset = 0, short yoffset = 0);

// Sets the three wall texture names of sidedef `d` as given (NUL-padded).
void set_walls(int32_t d, const char* upper, const char* middle, const char* lower);
// A sidedef's wall texture field as a string: up to its first NUL, 8 at most.
std::string wall_name(const char* field);
// The three wall texture names of sidedef `d`, "upper/middle/lower".
std::string side_walls(int32_t d);

// A line from v1 to v2 with the given sidedefs; the two-sided flag (4) is
// set when both are given, the impassable flag (1) otherwise.
int32_t map_line(int32_t v1, int32_t v2, int32_t sd1 = -1, int32_t sd2 = -1);

// A line between two new vertexes at the given points.
int32_t map_line_xy(short x1, short y1, short x2, short y2, int32_t sd1 = -1, int32_t sd2 = -1);

// A closed loop of lines through new vertexes at `points`, in order, the last
// joined back to the first.  Each line gets a new sidedef facing `right` on
// its right side and one facing `left` on its left side, a side whose sector
// is -2 getting no sidedef.  Returns the first line; the others follow it.
int32_t map_loop(const std::vector<std::pair<short, short>>& points, int32_t right,
                 int32_t left = -2);

// The same through existing vertexes.
int32_t map_loop_vertexes(const std::vector<short>& vertexes, int32_t right, int32_t left = -2);

// A line being added, not yet in the map, as it stands while its sidedefs
// are chosen: v1 to v2, no sidedefs, attributes, type and tag 0.
linedef_rec pending_line(int32_t v1, int32_t v2);

#endif
