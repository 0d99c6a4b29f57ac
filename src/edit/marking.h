// Marking: one list of marked objects per kind (things, vertexes, lines,
// sidedefs, sectors), kept consistent between the kinds that depend on one
// another: a marked line marks its end vertexes (and, when asked, its
// sidedefs), a marked sector marks the sidedefs facing it and the lines
// carrying them.  Marks are made by clicks, by a marking box, by "Mark all"
// and by the checkers; they are shown by flashing (edit/template.h).
#ifndef BRACKWEN_MARKING_H
#define BRACKWEN_MARKING_H

#include <cstdint>

// ---- the lists --------------------------------------------------------------------------
// A marked list is a growable block of 32-bit words owned by its global
// pointer: word MARK_COUNT the number of entries, word MARK_CAPACITY the
// capacity in words (the two header words included), then the object
// numbers from word MARK_FIRST on, in the order in which they were marked
// (unsorted unless sorted with sort_marked).  The words are 32 bits wide, as
// the map's object numbers are.
//
//   for (int32_t i = 0; i < mlinedefs[MARK_COUNT]; i++)
//     use(mlinedefs[MARK_FIRST + i]);
//
// The operations take a list by its owning pointer (&mlinedefs); a list
// not made yet counts as empty and is made when an entry is added.
enum { MARK_COUNT = 0, MARK_CAPACITY = 1, MARK_FIRST = 2 };
enum { MARK_GROWTH = 256 };  // words added when a full list grows

extern int32_t* mthings;    // thing numbers
extern int32_t* mvertexes;  // vertex numbers (below max_vertex)
extern int32_t* mlinedefs;
extern int32_t* msidedefs;
extern int32_t* msectors;

// Non-zero while any list has an entry.
extern short marked;

// Which kinds of marks the current edit mode shows and flashes.
enum { MASK_VERTEXES = 1, MASK_LINES = 2, MASK_THINGS = 4 };
extern short mark_mask;
// The mark_mask of an edit mode: Thing mode things, Vertex and rectangle
// modes vertexes, Line and Sidedef modes vertexes and lines, Sector mode
// lines (their dragging and drawing modes alike).
short mode_mark_mask(short mode);

// The number of entries of a list (0 for a list not made yet).
inline int32_t marked_count(const int32_t* list) { return list != nullptr ? list[MARK_COUNT] : 0; }
// The i-th entry (0-based) of a list.
inline int32_t marked_entry(const int32_t* list, int32_t i) { return list[MARK_FIRST + i]; }

// XOR-draws the box around on-screen thing i in the current colour and
// write mode (set by Thing mode; toggle_thing and the flashing use it).
extern void (*box_local_thing_hook)(int32_t i);

// Makes the five empty lists (start-up), and connects unmark_all to
// clear_map and the counters of the tool bar to the lists.
void make_lists(void);

// ---- generic list operations (object number v, list by its owning pointer) ---------------
// Adds v unless present: 1 when added, 0 when it was there.
short mark_item(int v, int32_t** list);
// Removes v if present (later entries move down): 1 when removed, else 0.
short unmark_item(int v, int32_t** list);
// Removes v if present (0), else adds it (1).
short toggle_item(int v, int32_t** list);
// v's position in the list plus one, or 0 when absent.
int32_t check_marked(int v, const int32_t* list);
// After object v was deleted: removes v and decrements every entry greater
// than v; 1 when any entry was decremented.
short remove_item(int v, int32_t** list);
// Sorts the entries ascending.
void sort_marked(int32_t** list);
// The list becomes exactly the numbers first .. first + n - 1, its block
// exactly their size.
void mark_numbers(int32_t** list, int32_t first, int32_t n);
// Empties the five lists, shrinks each back to its two header words, and
// clears `marked`.
void unmark_all(void);
// "Mark all" (key A) in the current edit mode: every thing in Thing mode;
// every vertex, line and sector in the Vertex, Line, Sector and rectangle
// modes; nothing in the others.
void mark_all(void);

// ---- per-kind operations -------------------------------------------------------------------
// Each toggle returns 1 when the object became marked, 0 when it became
// unmarked.  The toggles also draw the change while graphics are open.
void mark_thing(int t);
// Toggles the thing of on-screen entry i (lthing_num[i]) and XOR-draws its
// box in the colour old_mark_color.
short toggle_thing(int i);
void mark_vertex(int v);
// An unmarked vertex is redrawn in its normal look.
short toggle_vertex(int v);
// A newly marked line marks both end vertexes and, with `sides`, each of its
// sidedefs that faces a sector.
void mark_line(int l, short sides);
// Marked: as mark_line.  Unmarked: the line is redrawn in its normal colour
// and, with `sides`, its sidedefs that face a sector are unmarked.  Vertexes
// are never unmarked here: follow with mark_line_vertexes.
short toggle_line(int l, short sides);
// A newly marked sidedef marks every line carrying it (mark_line(line, 0)).
void mark_sidedef(int d);
// Unmarked: every marked line carrying d whose other side is not marked (a
// missing sidedef counts as not marked) is unmarked.
short toggle_sidedef(int d);
// A newly marked sector marks every sidedef facing it and the lines
// carrying them, then the vertexes of the marked lines.
void mark_sector(int s);
// The sidedefs facing s follow its mark; a line carrying one becomes marked
// with s, or, when s is unmarked, stays marked only while the sector on its
// other side is marked.  Then mark_line_vertexes.
short toggle_sector(int s);
// Makes mvertexes exactly the end vertexes of the marked lines.
void mark_line_vertexes(void);
// Sector completion after a marking box of lines (kind 1) or sectors (kind
// 5); `toggled` lists the `count` lines the box toggled, and the sectors
// their sidedefs face are the ones looked at.  Kind 1: each such sector is
// marked when every line facing it is marked, and unmarked otherwise.  Kind
// 5 (the line marks hold only the box's lines): each such sector whose lines
// are all marked has its mark toggled, and then every sidedef is marked
// exactly when it faces a marked sector and every line exactly when one of
// its sidedefs is marked.  Last mark_line_vertexes.  Returns `count`, or for
// kind 5 the number of sectors toggled.
int32_t mark_sectors(short kind, const int32_t* toggled, int32_t count);

// ---- the marking box ------------------------------------------------------------------------
// Box marking (the Mark function held): the box follows the pointer until
// the Mark function is released, and then the objects strictly inside it
// are toggled.  kind: BOX_VERTEXES, BOX_LINES (with their sidedefs, then
// mark_sectors(1)), BOX_THINGS (the things on screen) or BOX_SECTORS (the
// line marks emptied first, then mark_sectors(5)).  The Delete button
// cancels (-1, marks unchanged); Add or Edit exchange the corners.  Returns
// the number of objects toggled (for sectors the number of sectors), 0 when
// the box held nothing: the caller then treats the action as a click.
enum { BOX_VERTEXES = 0, BOX_LINES = 1, BOX_THINGS = 4, BOX_SECTORS = 5 };
int32_t boxmark(short kind);
// The toggling step of a box with screen corners left < right and top <
// bottom, judged by the screen positions of the last full redraw; returns
// what boxmark returns (never -1).
int32_t boxmark_toggle(short kind, short left, short top, short right, short bottom);

#endif
