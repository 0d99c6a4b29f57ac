// Thing edit mode: pointing at things with the information panel beside the
// pointer, adding a thing of the default kind, dragging one thing or the
// marked group, deleting, the thing dialog on the Edit button and marking
// on the Mark button.  The dialogs and thing lists are in edit/thingdlg.h.
#ifndef BRACKWEN_THINGS_H
#define BRACKWEN_THINGS_H

#include <cstdint>

// Bits of a thing's flags that the editor names.
enum {
  THING_SKILL12 = 1,  // present on skill levels 1 and 2
  THING_SKILL3 = 2,   // skill level 3
  THING_SKILL45 = 4,  // skill levels 4 and 5
  THING_DEAF = 8,
  THING_MULTI = 16,  // multiplayer only
  THING_FLAGS_EDITED = 0x1F
};

// A thing may be pointed at from this far (city-block screen pixels, not
// included).
enum { THING_REACH = 15 };

extern int32_t cur_thing;    // on-screen index of the highlighted thing, -1 none
extern int32_t cur_drag;     // on-screen index of the thing dragged alone (one drag
                             // object for every mode: defined with the vertexes)
extern short cur_box_color;  // colour of the highlight box now drawn, 0 none

// One visit of edit mode MODE_THINGS / MODE_THING_DRAG (app/mainloop.h
// handlers).
short thing_edit(void);
short thing_drag(void);

// The on-screen entry (an index into the lists of the last redraw) nearest
// to the screen point, closer than THING_REACH; the first of equals; -1 none.
int32_t thing_at(short x, short y);

// Appends a thing of the default type, angle and flags at the map point;
// returns its number.
int32_t add_thing(short x, short y);
// Removes thing n; the later things move down one place, in order.
void del_thing(int32_t n);

// XOR boxes in the current colour: around an on-screen entry (-1 does
// nothing), and around a picture (or plain square, when things are shown
// as squares) given by its entry in lthing_offsets.
void box_local_thing(int32_t index);
void box_thing(short x, short y, short offset);

// The marked things: how many, and the k-th (0-based).
int32_t marked_thing_count(void);
int32_t marked_thing(int32_t k);

// The item list index of a type, or thing_max when it is not listed.
short thing_index(short type);
// The type's name, "???" when it is not listed.
const char* thing_name(short type);
// The direction word of an angle in degrees, any angle.
const char* direction_word(short angle);
// ".. . .." with the skill digits of the flags, and " (Multi)".
void difficulty_text(short flags, char* out, int size);

#endif
