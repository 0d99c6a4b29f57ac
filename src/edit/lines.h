// Creating, copying, normalising and deleting linedefs: the primitives every
// editing tool goes through.  Adding a line merges it with the horizontal or
// vertical lines it overlaps, so that a wall drawn over a wall turns it
// two-sided; deleting a two-sided line merges the two sectors it separated.
//
// Nothing here draws: these routines work on the map arrays alone.
#ifndef BRACKWEN_LINES_H
#define BRACKWEN_LINES_H

#include <cstdint>

// Linedef flag bits these routines set and clear.
enum { LINE_IMPASSABLE = 1, LINE_TWO_SIDED = 4 };

// One line being merged by add_line: its number, the bounds of its two end
// vertexes, whether it runs towards smaller x (or y), and whether it has been
// merged into another line and waits to be deleted.
struct line_merge_entry {
  int32_t line;
  int16_t xmin, xmax, ymin, ymax;
  uint8_t x_reversed, y_reversed;
  uint8_t done;
};

// Appends a line from vertex a to vertex b and merges it with the lines it
// overlaps.  With fourth -1 and third a line, the new line copies that line's
// flags, type and tag and duplicates of its sidedefs.  Otherwise it has the
// default line's flags, type and tag, copies of the sidedefs of its
// neighbours at a (else at b) that face it, and, when fourth is a sector, a
// right sidedef facing it and, when third is a sector as well, a left
// sidedef facing third.  Returns 0, or -1 when the map already holds as
// many lines as it can (nothing is added).
short add_line(int32_t a, int32_t b, int32_t third, int32_t fourth);

// Gives line `destination` the ends, flags, type and tag of `source` and
// duplicates of its sidedefs.
void copy_line(int32_t source, int32_t destination);

// Fills a merge entry from the line's current end vertexes.
void add_to_list(line_merge_entry* entry, int32_t line);

// Deletes a line and its sidedefs; a line between two different sectors
// first merges its right sector into its left one.  Later lines move down by
// one.  The marked-line list is the caller's to adjust.
void del_line(int32_t line);

// Orients the line (flip_line), then sets the flags and middle textures a
// one-sided or two-sided line must have.
void fix_line(int32_t line);

// A line with only a left sidedef, or whose left side alone is textured,
// is turned round so that its right side is the one that counts.
void flip_line(int32_t line);

#endif
