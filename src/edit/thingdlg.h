// The thing dialog (one thing, the default thing or every marked thing), the
// paged thing type picklist, the thing display filter and the difficulty
// rating.
#ifndef BRACKWEN_THINGDLG_H
#define BRACKWEN_THINGDLG_H

#include <cstdint>

// The thing dialog on thing n, or on the default thing when n is -1; on
// every marked thing when any is marked.
void change_thing(int32_t n);

// What the dialog's OK gives one thing: the working values, and whether
// each field is changed (the type, the angle, then the flag bits 1, 2, 4,
// 16, 8).  A field left unchanged keeps the thing's own value, as do the
// flag bits outside THING_FLAGS_EDITED.
struct thing_change {
  short type, angle, flags;
  bool type_set, angle_set;
  bool flag_set[5];
};
extern const short dialog_flag_bits[5];
void apply_thing_change(int32_t n, const thing_change& change);

// The item list in pages; the chosen type, or `type` when cancelled.
short picklist(short type);

// Pieces of the dialog and the picklist.
void draw_item(short shape, short x, short y, uint8_t* save);
short draw_thing2(short x, short y, short index);
short print_typedesc(short type);
void print_angle(short angle);
void reprint_line(short index, short row, short width);

// The display filter dialog (flags_mask, flags_mask2).
void set_flags_mask(void);
// Whether a thing of these flags passes the display filter.
bool thing_shown(short flags);

// The difficulty sums of skill levels 1 & 2, 3, and 4 & 5: every thing not
// for multiplayer only adds its type's difficulty value to the levels it is
// present on.
void difficulty_sums(int32_t sums[3]);
// The difficulty rating window.
void rate_map(void);

#endif
