// Whether the node lumps and the blockmap held belong to the map: the
// geometry they were made for, kept as a key of it, against the map's
// geometry now.  Also the REJECT size the sectors need.
#ifndef BRACKWEN_NODEFIT_H
#define BRACKWEN_NODEFIT_H

#include <cstdint>

// What the node lumps (SEGS, SSECTORS, NODES) and the BLOCKMAP were made
// for: the map's geometry key when they were built or loaded, 0 when the
// map holds none.  Whatever edit changed the geometry since, the key tells:
// node lumps made for another key do not belong to the map.
extern uint64_t nodes_made_for;
extern uint64_t blockmap_made_for;
// The key of what the node lumps and the blockmap are made from: the map's
// own vertexes, and for every line its two vertexes and which of its sides
// exist.  Never 0.  The sectors the sides face are not in it: the game
// takes a subsector's sector from its first seg's sidedef when it loads
// the map, and every subsector lies between lines, so sectors given to
// whole regions anew keep the nodes right.
uint64_t map_geometry_key(void);
// The SEGS, SSECTORS and NODES held were made for the map as it is (a map
// of one convex room has one subsector and no node).
bool nodes_fit_map(void);
// The BLOCKMAP held was made for the map as it is.
bool blockmap_fits_map(void);
// The REJECT size the sector count needs: one bit for every pair of
// sectors, rounded up to whole bytes.
uint32_t reject_size_needed(void);

#endif
