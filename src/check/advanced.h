// Line fixing and sector generation: rebuilding the sides and sectors of a
// map from its line geometry alone.
//
// Every routine here walks faces: a face lies on one side of a line, and the
// walk round it takes, at each vertex, the sharpest right turn when the face
// is on the right (direction 1) and the sharpest left turn when it is on the
// left (direction 0).  A line side is packed as line * 2 + side, side 1 being
// the right side with the first sidedef (sd1), side 0 the left side with sd2.
//
// Data code: nothing here draws.  Problems are reported through error().
#ifndef BRACKWEN_ADVANCED_H
#define BRACKWEN_ADVANCED_H

#include <cstdint>

// The message of every face walk that reaches a vertex with no other line:
// "Polygon not closed.  Use error checker on vertexes to locate."
void deadend_error(void);

// Copies the line's sidedef on `side` (1 right, 0 left) onto every sidedef
// facing the same face.  A side without a sidedef copies nothing.
void fix_sidedef(int32_t line, short side);

// fix_sidedef(line, 0), then fix_sidedef(line, 1).
void fix_sidedefs(int32_t line);

// 1 when a neighbouring line of the face on `side` of `line` (the next line
// of the walk from the line's end, or else the previous one from its start)
// has a sidedef facing that face; 0 when neither has; -1 when either step
// finds no other line (a dead end).
short wall_check(int32_t line, short side);

// "Fix Lines": gives every line the sidedefs that the faces around it call
// for, and the impassable and two-sided flags to match.
//  1. The outer boundary: the walk round the void from the lowest vertex
//     leaves each of its lines one sidedef, on the inside;
//  2. lines without any sidedef get two, without middle textures;
//  3. pass after pass, a side without a sidedef gets one when wall_check
//     finds a sidedef facing the same face next to it;
//  4. the flags are set from the sidedefs, and the lines normalised
//     (flip_line).
// A dead end ends it with the dead-end message, the changes so far kept.
void fixup_lines(void);

// "Generate Sectors" (from_scratch 1): every sector goes, every closed face
// gets a new sector, faces that are one area round an island are joined,
// and the REJECT becomes all zero, (sectors^2 + 7) / 8 bytes.  A new sector
// whose area lies in an old sector takes that sector's heights, flats,
// light, type and tag (a point inside it, found from one of its walls, is
// located among the lines that bounded old sectors); the others are
// default sectors.
// "Fix Sectors" (from_scratch 0): a face keeps the existing sector most of
// its sidedefs name (the lowest on equal counts); a face naming none gets a
// new default sector.  Problems go to the error box; a run that stops keeps
// the sectors made so far (and, from scratch, makes no REJECT).
void generate_sectors(short from_scratch);

// What the last fixup_lines or generate_sectors did, for the notice the
// command gives.
struct repair_record {
  int32_t sidedefs_added;    // fixup_lines
  int32_t sidedefs_removed;  // fixup_lines: sides facing the void
  int32_t lines_changed;     // fixup_lines: flags or direction
  int32_t sectors_made;      // new sectors
  int32_t sectors_kept;      // from scratch: new sectors given an old one's properties
  int32_t sidedefs_moved;    // repair mode: sidedefs given another sector
};
extern repair_record last_repair;

// Numbers the faces of the map as generate_sectors finds them: for each line
// side with a sidedef (index line * 2 + side), the number of the face it
// faces; -1 for a side without a sidedef or on a walk that does not close.
// `face_of` holds 2 * l_size entries.  Returns the number of faces.
int32_t number_faces(int32_t* face_of);

// The capacities of generate_sectors' work lists.
enum {
  FACE_SIDEDEFS_MAX = 4096,  // sides of one face
  PENDING_SIDES_MAX = 6143,  // line sides waiting to be walked
  GROUP_POINTS_MAX = 2048,   // groups of faces joined by two-sided lines
};

// What the repairs show while they work, set by the display (the initial
// record does nothing).  Every member is set.
struct advanced_display {
  void (*redraw)(void);                                      // the whole map
  void (*wall)(int32_t line, short colour1, short colour2);  // a line and its side marker
  // A progress window for a long run: opened with its text, advanced to
  // done of total (total > 0), closed.
  void (*progress_open)(const char* text);
  void (*progress)(int32_t done, int32_t total);
  void (*progress_close)(void);
};
extern const advanced_display quiet_advanced_display;
extern advanced_display advanced_shown;

// Runs of more lines than this show a progress window.
enum { PROGRESS_LINES = 2000 };

#endif
