// The map changes of Line and Sidedef edit modes: splitting a line at a
// vertex, reversing a line with or without its sides, giving a line side a
// new sidedef or taking it away, and deleting the marked lines or sidedefs.
//
// Nothing here draws: the modes (edit/linemode.cpp) call these and redraw.
#ifndef BRACKWEN_LINEOPS_H
#define BRACKWEN_LINEOPS_H

#include <cstdint>

// Splits `line` at map vertex m into start -> m and m -> end, each copying
// the line's flags, type, tag and sidedefs (so both face the sectors the line
// faced).  The line itself goes with its sidedefs, without merging the
// sectors on its two sides.  Returns 0, or -1 when nothing changed: m is one
// of the line's own ends, or the line or m is not there.
short split_line(int32_t line, int32_t m);

// Deletes `line` and its sidedefs, keeping the sectors on both sides apart
// (del_line would merge them).  The marked lists are renumbered.
void remove_line(int32_t line);

// F: start and end are exchanged together with the right and left
// sidedefs; then flip_line puts a lone sidedef, or the textured side, on
// the right.
void reverse_line(int32_t line);

// Alt-F: only start and end are exchanged, so each sidedef faces the other
// way.
void turn_line(int32_t line);

// Gives `line` a sidedef made from the default sidedef on side `side` (1
// right, 0 left) when it has none there, facing the sector on that side of
// the line where there is one (side_sector), and corrects the line's flags
// (fix_line).  Returns the new sidedef, or -1 when the side already has one
// or the line is not there.
int32_t add_side_sidedef(int32_t line, short side);

// Deletes the sidedef on side `side` of `line` and corrects the line
// (fix_line).  Returns 0, or -1 when there is none.
short delete_side_sidedef(int32_t line, short side);

// Deletes every marked line (del_line, from the highest number down) and
// clears all marks.
void delete_marked_lines(void);

// Deletes every marked sidedef from the highest number down, corrects the
// lines that carried them (fix_line) and clears all marks.
void delete_marked_sidedefs(void);

// The tagged-sector walls of a tag: calls `use` for every line that has a
// sidedef facing a sector whose tag is `tag` (nothing for tag 0).
void for_tagged_lines(short tag, void (*use)(int32_t line));

#endif
