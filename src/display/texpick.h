// The texture pickers: a paged list of wall texture names or flat names,
// each with its thumbnail, and a large preview of the one under the pointer.
// They are windows of the window system, so they live with the display; the
// drawing of textures and flats is textures/texdraw.h.
#ifndef BRACKWEN_TEXPICK_H
#define BRACKWEN_TEXPICK_H

// Lines of the list window and textures per page on this screen (640x480:
// 44 lines, 18 textures); the current texture sits in slot picker_centre().
short picker_lines(void);
short picker_slots(void);
short picker_centre(void);

// The wall texture picker: returns the index (a position in the wall
// texture list) chosen, or `current` when the user cancels.
short wall_textr_pick(short current);

// The flat picker: a choice overwrites the 8-character `name`; on cancel it
// is left as it was.
void fc_textr_pick(char* name);

// How a dialog changes an 8-character wall texture field at screen position
// (x, y): with the left mouse button held the picker chooses (returns 1, the
// caller redraws its window), otherwise the name is typed in place (0).
short select_wall_textr(char* name, short x, short y);

#endif
