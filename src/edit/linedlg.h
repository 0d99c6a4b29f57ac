// The linedef dialog, which edits one line, the default line or every
// marked line at once (type, tag, the nine flag bits and both sidedefs),
// and the line type picklist, which shows the line type list in sections
// (one per category header) and blocks (the types sharing a description).
#ifndef BRACKWEN_LINEDLG_H
#define BRACKWEN_LINEDLG_H

#include <cstdint>

// ---- the line type list ----------------------------------------------------------

// The list entry of line type `type` (category headers are never found), or
// -1 when the type is not in the list.
short linetype_index(short type);

// The text lines of the description starting at text line `text_index`:
// its first line without its lead character, then up to three following
// lines, stopping before one that starts with "'", ";" or "$".  Returns how
// many were put in `lines` (0 for an index outside the texts).
short linetype_text_lines(short text_index, const char* lines[4]);

// The four-letter code and the description of a type as the dialogs show
// them: "...." and "?? <Unknown effect> ??" (one line) for a type not in the
// list.  `code` receives 5 bytes.  Returns the number of description lines.
short linetype_describe(short type, char* code, const char* lines[4]);

// A description line shortened to at most `width` characters (width >= 4)
// for a narrow place such as the line panel: whole when it fits, else cut
// after the last whole word that leaves room for "...".  `out` receives up to
// width + 1 bytes.
void linetype_short_text(const char* text, int width, char* out);

// ---- the dialog ------------------------------------------------------------------

// One side of the dialog: its state (-1 no sidedef, -2 one to be created,
// otherwise the line's sidedef number) and its values.
struct line_side_values {
  int32_t state;
  char upper[9], middle[9], lower[9];
  short xoffset, yoffset;
  int32_t sector;
};

// The dialog's working values and, for marked lines, which fields are set.
struct line_dialog_values {
  short flags, type, tag;
  line_side_values side[2];  // 0 left, 1 right
  // Marked lines only: flag bits whose buttons are left unchanged, whether
  // the type and the tag are set, and each side's field mask (the bits of
  // save_sidedef, from the side's buttons that are not left unchanged).
  short keep_flags;
  bool type_set, tag_set;
  short side_mask[2];
};

// Applies the dialog's values on OK: to every marked line when lines are
// marked (only the fields that are set), else to line `line` whole (flags,
// type and tag replaced, both sides saved with every field), else, for the
// default line (-1), the flags, type and tag become the default line's and
// no map object is written.  Each changed line ends with flip_line.
void apply_line_dialog(int32_t line, const line_dialog_values& v);

// The linedef dialog for `line` (or -1 for the default line).
// `right_is_current` is 1 when the side the user pointed at is the line's
// right sidedef (a bullet marks that side's block).
void change_line(int32_t line, short right_is_current);

// Makes the dialog the Edit function of Line and Sidedef edit modes.
void connect_line_dialog(void);

// ---- the picklist ----------------------------------------------------------------

// The line type picklist: returns the type chosen, or `type` when cancelled.
short linetype_picklist(short type);

// Prints the description starting at text line `text_index` at screen (x, y),
// lines 10 pixels apart, after clearing the area up to the window's right
// edge.
void print_linetype_text(short text_index, short x, short y);

#endif
