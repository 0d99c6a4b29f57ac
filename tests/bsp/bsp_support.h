// Shared by the node and blockmap tests: a plain reference node builder, an
// independent check of the tables a build leaves, the Freedoom maps, and
// generated maps.
#ifndef BRACKWEN_TEST_BSP_SUPPORT_H
#define BRACKWEN_TEST_BSP_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "bsp/nodes.h"
#include "mapdata/memory.h"

// The plain selection loop: every piece classified against every candidate,
// in list order, with nothing skipped; splitting with the builder's own
// calc_line_cross.  For build_nodes_with.
uint16_t reference_nodize(uint16_t count, node_piece* list);

// The node tables of the map as they stand, as lump bytes.
struct node_output {
  std::string segs, ssectors, nodes, vertexes;
  bool operator==(const node_output&) const = default;
};
node_output node_tables();

// "" when the node tables are a valid BSP of the map's sides, else what is
// wrong.  Subsectors that are not convex are counted in nodes_anomalies
// rather than failed: a split vertex rounded a unit or more off its own line
// makes that piece count as left of itself, so it never divides its list.
std::string check_nodes();
extern int nodes_anomalies;
// "" when the blockmap lists every line in every block it crosses and is
// well formed, else what is wrong.
std::string check_blockmap();

// Loads map `map` (Doom II numbering for freedoom2.wad, episode * 10 + mission
// for freedoom1.wad).  False when the file is missing.
bool load_freedoom(const char* wad, int map);
const char* freedoom_path(const char* wad);
// Every map of the file, in the numbering load_freedoom takes.
std::vector<int> freedoom_maps(const char* wad);

// A generated map: rooms, pillars, diagonal and near-collinear walls, and
// crossing lines (which force complex splits).
void generated_map(uint32_t seed, int lines);

#endif
