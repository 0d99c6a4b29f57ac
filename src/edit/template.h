// The marked objects as a group: shown flashing, dragged as one, snapped to
// the roundoff grid, copied to the clipboard and pasted back as a new,
// marked group that follows the mouse until it is placed.  The marked lists
// themselves are in edit/marking.h, included here.
#ifndef BRACKWEN_TEMPLATE_H
#define BRACKWEN_TEMPLATE_H

#include <cstdint>

#include "edit/marking.h"

// The six flash steps: colours of lines and things, and of vertexes.
enum { FLASH_STEPS = 6 };
extern const short flash_line_colours[FLASH_STEPS];
extern const short flash_vertex_colours[FLASH_STEPS];

// Draws the marks of the kinds in mark_mask in colour c, or with c = -1 in
// the colours of the next flash step.  Lines are drawn in c (255: in their
// normal colours), vertexes as dots of c on black (while vertexes are
// shown), things get their box XOR-drawn so that a box of the previous
// colour goes and one of c comes; plot_marked(0) removes the boxes.
void plot_marked(short c);

// Drags the marked things and vertexes with the cross-hair while the Add
// function is held (a held button or a lock).  Releasing places them and
// sets made_changes; the Delete button pressed meanwhile puts them back.
// Returns 1 when placed, 0 when put back.
short move_marked(void);

// Snaps the marked things and vertexes to the roundoff grid (nothing when
// roundoff is 0).  A vertex that lands on another vertex is unmarked and
// deleted through realign_delete_vertex_hook, which joins its lines to the
// other one; without the hook it stays where it landed.
void re_align(void);
extern void (*realign_delete_vertex_hook)(int32_t v);

// Copies the marked objects into the clipboard, with the references between
// them turned into positions within the clipboard.  Returns 0, or -1 (with
// a message, the clipboard as it was) when a marked line has an end vertex
// that is not marked.
short copy_cb(void);

// Appends the clipboard to the map, its middle on the cross-hair's snapped
// map point, as the new marked set.  Returns 0, or -1 (with a message,
// nothing pasted) when the map has no room for it.
short paste_cb(void);

#endif
