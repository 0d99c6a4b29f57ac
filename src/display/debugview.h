// The node and subsector inspection views, the edit modes of a test level:
// one subsector with its segs (MODE_SEG_TEST), one node with its boxes and
// subtree (MODE_NODE_TEST), and a walk down the tree (MODE_NODE_TEST2).
// They draw on the map view and read keys, so they live here; the data side
// (counts, boxes, stepping, texts) is bsp/debug.h.
#ifndef BRACKWEN_DEBUGVIEW_H
#define BRACKWEN_DEBUGVIEW_H

#include <cstdint>

// Colours of the views.
enum {
  DEBUG_COLOUR_SSEC_BOX = 253,
  DEBUG_COLOUR_SEG = 255,
  DEBUG_COLOUR_SEG_LEFT = 254,  // a seg on its line's left side
  DEBUG_COLOUR_SEG_HILITE = 96,
  DEBUG_COLOUR_SEG_START = 96,
  DEBUG_COLOUR_SEG_END = 32,
  DEBUG_COLOUR_RIGHT_BOX = 96,
  DEBUG_COLOUR_LEFT_BOX = 32,
  DEBUG_COLOUR_PARTITION = 60,
};

// The edit mode handlers: each returns the key that ends it (node_test2
// returns 0 after switching to the subsector view).
short seg_test(void);
short node_test(void);
short node_test2(void);

// Draws node n's two boxes (flag >= 0) and with flag > 0 its whole subtree,
// adding up the nodes and subsectors below each side into the counters.
void draw_node(uint16_t n, int32_t* left_nodes, int32_t* right_nodes, int32_t* left_ssecs,
               int32_t* right_ssecs, short flag);
void draw_ssec(uint16_t s);
void draw_seg_vertex(uint16_t vertex, short colour);
// For the tracing displays: a line in colour 1 with its side knob in colour
// 2, and a line drawn when either of its sidedefs faces the sector.
void color2wall(int32_t line, short colour1, short colour2);
void test_draw_sector(int32_t line, int32_t sector);

// Connects the three views as the handlers of their edit modes.
void connect_debug_views(void);

#endif
