// The blockmap builder: a grid of 128 x 128 map-unit blocks over the map and,
// for every block, the lines that pass through it (the BLOCKMAP lump, held
// in `blockmap` as 16-bit words with its size in bytes in b_size).
//
// Lump layout, in words: origin x, origin y, columns, rows; one offset per
// block (row by row from the origin upward); the shared empty list 0, -1;
// then for every block with lines, in block order, 0, its lines in ascending
// order, -1.  Every empty block points at the shared empty list.
#ifndef BRACKWEN_BLOCKMAP_H
#define BRACKWEN_BLOCKMAP_H

#include <cstdint>

// The largest blockmap the 16-bit offsets and size can describe, in words.
enum { BLOCKMAP_MAX_WORDS = 32767 };
enum { BLOCKMAP_MAX_LINES = 65535 };  // lines 0 .. 65534: 0xFFFF ends a block's list
enum { BLOCK_STEP = 10 };

// One block's lines while the blockmap is built: count, capacity, then the
// line numbers.
extern uint16_t** blocklist;
extern uint32_t matrix_size;

// Builds the blockmap with its progress bars (build_shown) at y and y + 9: 1, or 0 with
// the reason in *failure when the map is too large for a blockmap or a
// line refers to a vertex that does not exist (the previous blockmap is then
// kept).  A build notes the map's geometry key in blockmap_made_for.
short build_blockmap(short y, const char** failure);
// The same, showing a refusal with `error`.
short generate_blockmap2(short y);
// Menu command: builds the blockmap under a "please wait" window.
void generate_blockmap(void);
// Appends a line to a block's list.
void add_block(uint16_t line, uint32_t block);

#endif
