// Sidedef editing: the primitives that add, copy, delete and change
// sidedefs (used by the line primitives, the linedef dialog and Sidedef edit
// mode), the sidedef information panel and the sidedef dialog, which edits
// the default sidedef or every marked sidedef at once.
//
// Sidedef numbers are held in lines as 32-bit numbers, -1 meaning none.
#ifndef BRACKWEN_SIDEDEFS_H
#define BRACKWEN_SIDEDEFS_H

#include <cstdint>

// ---- primitives (sidedefs.cpp: no display) ------------------------------------

// Appends a copy of sidedef `model`, or with -1 a sidedef made from the default
// sidedef (default_top_tx .. default_sidedef_sector).  Sets made_changes and returns the new
// number.
int32_t add_sidedef(int32_t model);

// Removes sidedef `d`: later sidedefs move down by one, every line side that
// used `d` is left without a sidedef, line references above `d` and the
// marked sidedef list are renumbered.  Sets made_changes.
void del_sidedef(int32_t d);

// The fields of save_sidedef's mask.
enum {
  SIDE_UPPER = 1,
  SIDE_MIDDLE = 2,
  SIDE_LOWER = 4,
  SIDE_XOFFSET = 8,
  SIDE_YOFFSET = 16,
  SIDE_SECTOR = 32,
  SIDE_CREATE = 64,  // make a default sidedef where there is none
};
// The states of a dialog's side: no sidedef, one to be created; any other
// value means the side has its sidedef.
enum { SIDE_STATE_NONE = -1, SIDE_STATE_NEW = -2 };

// Applies one side of a dialog to a line's sidedef `d` (or -1):
// - state not SIDE_STATE_NONE: with d -1, a default sidedef is created when
//   the mask holds SIDE_CREATE (else -1 is returned); then each field in the
//   mask is set on d (a texture field takes the name, NUL-padded);
// - state SIDE_STATE_NONE: d is deleted when the mask holds bit 1, else kept.
// Returns the sidedef the line must now refer to, or -1.
int32_t save_sidedef(int32_t d, short state, short mask, int32_t sector, short xoffset,
                     short yoffset, const char* upper, const char* middle, const char* lower);

// ---- the panel and the dialog (sidedefs_dialog.cpp) ----------------------------

// The information panel of Sidedef edit mode for `line`'s right (side 1) or
// left (side 0) sidedef, or for the default sidedef with line -1.  The upper,
// middle and lower texture names shown go to the three 9-byte places.
void sidedef_infobox(int32_t line, short side, char* upper, char* middle, char* lower);

// The sidedef dialog: edits the default sidedef, or every marked sidedef
// when some are marked (with filters for one-sided and two-sided lines).
// The working values start from sidedef `d`, or the default sidedef for -1.
void change_sidedefs(int32_t d);

#endif
