// The data side of the node and subsector inspection views: the subsector
// and node being shown, stepping through them, the counts of a node's
// subtree, a subsector's box, reversing a node, and the status texts.  The
// views themselves draw on the map and read keys, so they live with the
// display (display/debugview.h).
#ifndef BRACKWEN_DEBUG_H
#define BRACKWEN_DEBUG_H

#include <cstddef>
#include <cstdint>

// The subsector of the subsector view (the node of the node views is
// test_node, app/mainloop.h, which the F11 key sets to the root).
extern short test_ssec;

enum { CHILD_SSECTOR = 0x8000 };
inline bool child_is_ssector(uint16_t child) { return (child & CHILD_SSECTOR) != 0; }
inline uint16_t child_index(uint16_t child) { return (uint16_t)(child & 0x7FFF); }

// `current` moved by `step` (+1 or -1) among 0 .. count - 1, wrapping round;
// 0 when there is nothing.
short step_wrap(short current, short step, uint16_t count);

// A node child that can be followed: a subsector below ss_size, or a node
// below both n_size and the node it hangs from (the builder appends a node
// after its subtree, so children come first; anything else in a loaded
// NODES lump is left alone rather than walked in circles).
bool child_valid(uint16_t parent, uint16_t child);

// What hangs below a node on each side: nodes (each child node and
// everything under it) and subsectors.
struct node_counts {
  int32_t left_nodes, right_nodes, left_ssecs, right_ssecs;
};
void count_node(uint16_t n, node_counts* c);

// The box of subsector s as the first node that has it as a child stores it
// (top, bottom, left, right); all zero when no node has it.
void ssec_box(uint16_t s, int16_t box[4]);

// Turns node n round in place: its line starts at the other end and runs
// back, and its boxes and children change sides.  The tree stays valid.
void reverse_node(uint16_t n);

// The status texts of the views.
// "SSec #%d: (%d segs)" and " {angle, offset}" for each seg, cut to `size`.
void ssec_text(uint16_t s, char* buffer, size_t size);
// "Node #%d Contains: %d Sub Sectors, %d Recursed Nodes".
void node_text(uint16_t n, char* buffer, size_t size);
// The tree walk's two lines about the right and the left child.
void walk_text(uint16_t n, char* right, char* left, size_t size);

#endif
