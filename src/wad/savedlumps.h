// The map's lumps as a save writes them: only node lumps that belong to
// the map, and a REJECT of the size its sectors need.
#ifndef BRACKWEN_SAVEDLUMPS_H
#define BRACKWEN_SAVEDLUMPS_H

#include <cstdint>

// 1: a save first builds node lumps that no longer fit the map; 0: it
// leaves them to another tool and writes them empty (nodesonsave).
extern short nodes_on_save;

// The map's lump `k` as a save writes it, without changing the map in
// memory: SEGS, SSECTORS and NODES that were not made for the map as it is
// (nodes_fit_map) are written empty, and VERTEXES then without the node
// builder's vertexes; a BLOCKMAP likewise; a REJECT that is not the size
// the sector count needs is written as zeros of that size (every sector
// sees every other, which is always right).
uint32_t saved_lump_size(int k);
short write_saved_lump(int k);

#endif
