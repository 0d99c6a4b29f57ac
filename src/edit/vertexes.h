// Vertexes: adding one (or finding the one already there), deleting one with
// its lines joined to its nearest neighbour, merging vertexes dropped on one
// another, and Vertex edit mode, in which the user does these with the mouse.
//
// The primitives draw nothing; vertex_edit and vertex_drag are the edit
// mode's handlers and live with the display (edit/vertexmode.cpp).
#ifndef BRACKWEN_VERTEXES_H
#define BRACKWEN_VERTEXES_H

#include <cstdint>

// While set, add_vertex also gives a new vertex its screen position through
// new_vertex_screen_hook (the map view's lists have room for a few more).
// Builders that add many vertexes clear it first.
extern short update_locals;
extern void (*new_vertex_screen_hook)(int32_t vertex);

// The vertex being dragged in Vertex mode.
extern int32_t cur_drag;

// Frees the node data (segs, subsectors, nodes): it no longer fits a map
// whose vertexes were added or deleted.
void discard_bsp(void);

// The map vertex at exactly (x, y), if there is one; else a new vertex there.
int32_t add_vertex(short x, short y);

// Deletes map vertex v.  The lines attached to it are joined to its nearest
// neighbour among their other ends; the lines between v and that neighbour,
// and lines with both ends on v, are deleted.  Later vertexes move down by
// one.  Returns 0, or -1 for a number that is not a map vertex.
short del_vertex(int32_t v);

// Vertex v has been put at (x, y): every other map vertex at exactly the
// same place is merged into it (their line ends move to v, and they are
// deleted).  Returns v's number after the deletions.
int32_t place_vertex(int32_t v, short x, short y);

// Deletes every marked vertex, from the highest number down, and clears all
// marks.
void delete_marked_vertexes(void);

// The number of lines that start or end at v, each line counted once.
int32_t vertex_line_count(int32_t v);

// The highlighted point of Vertex and Line modes: the screen under a dot at
// (x, y) is kept so that the dot can be drawn in flash colours
// (plot_colored_point) and taken away again.  image_held says whether a
// background is kept; a full redraw makes it stale (clear image_held then).
extern bool image_held;
void save_point_background(short x, short y);
void restore_point_background(void);
void plot_colored_point(short x, short y, short colour);

// Vertex edit mode: pointing, adding, deleting and marking (edit mode
// MODE_VERTEXES), and dragging (MODE_VERTEX_DRAG).
short vertex_edit(void);
short vertex_drag(void);
// Makes both handlers known to the main loop.
void connect_vertex_mode(void);

#endif
