// The map in memory as a save writes its lumps, worked out here from the
// records themselves, for the tests that check a saved file byte for byte.
#ifndef BRACKWEN_TEST_MAPLUMPS_H
#define BRACKWEN_TEST_MAPLUMPS_H

#include <string>

// The map's own vertexes (below max_vertex; the node builder's follow them
// in a saved VERTEXES).
std::string lump_of_vertexes();
std::string lump_of_linedefs();
// 30-byte records: the offsets, the upper, lower and middle texture names,
// the sector.
std::string lump_of_sidedefs();
std::string lump_of_sectors();

#endif
