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
// split_piece; a list no piece divides divided all the same while it faces
// more than one sector.  For build_nodes_with.
uint16_t reference_nodize(uint16_t count, node_piece* list);

// The node tables of the map as they stand, as lump bytes.
struct node_output {
  std::string segs, ssectors, nodes, vertexes;
  bool operator==(const node_output&) const = default;
};
node_output node_tables();

// "" when the node tables are a valid BSP of the map's sides, else the first
// fault found: in the tables' structure, or one of these (each counted in
// nodes_faults): a subsector whose segs face more than one sector; a seg
// vertex more than 1.5 map units from its own line; a child's box that does
// not hold its segs (two units allowed for merged split vertexes); a side
// not covered exactly by its segs (a chain from its start vertex to its end
// vertex, each seg going forward); a subsector with a vertex more than two
// units across a partition above it; a subsector that is not convex (a
// vertex more than 2.5 units behind another seg's line).
std::string check_nodes();
struct node_faults {
  int two_sectors, off_line, outside_box, side_cover, wrong_side, not_convex;
  double worst_off_line;  // the greatest distance of a seg vertex from its own line
  // The greatest distance a seg vertex lies across a partition above its
  // subsector, and behind another seg of its subsector (0 when none does).
  double worst_wrong_side, worst_not_convex;
  // The same behind the line through a seg's own two vertexes (which split
  // vertexes on integer points turn a little off its side's line), and where.
  double worst_behind_seg;
  int worst_behind_seg_subsector;
};
extern node_faults nodes_faults;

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
// crossing lines (which force complex splits).  Its sidedefs face `sectors`
// sectors in turn (the lines cross, so these are no real sectors: they make
// lists that no piece divides face several).
void generated_map(uint32_t seed, int lines, int sectors = 1);

#endif
