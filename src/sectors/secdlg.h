// The sector dialogs of Sector mode: "Blend/Copy Sectors", which sets up the
// values, steps and flats that paint mode gives to the sectors clicked, and
// "Change sector", which edits one sector, the default sector or every
// marked sector at once; and the flat name field that both (and the door
// set-up) use.
//
// Heights are shown and typed in display units (divided by `zscale`,
// rounded to the nearest unit), light levels in sixteenths (0 .. 16, where
// 16 stands for 255).
#ifndef BRACKWEN_SECDLG_H
#define BRACKWEN_SECDLG_H

#include <cstdint>

// "Blend/Copy Sectors": loads the paint values and flats from `sector`
// (unless it is -1), lets the user change them, their steps and whether the
// flats are painted, and with "Engage" switches to paint mode.  Values,
// steps and toggles changed here stay changed when the dialog is cancelled.
void blend_sector(int32_t sector);

// The radio logic of one row of five step buttons (-2 .. +2) starting at
// circular button `base`, after the user clicked the button of `step`:
// the row is cleared, and the clicked button selected unless it was
// selected before.  Returns the new step, or -9 when the row is left with
// nothing selected (the value is then not painted).
short change_adjust(short base, short step);

// "Change sector": edits `sector`, or the default sector with -1, or, while
// sectors are marked, every marked sector (starting from the values of
// `sector` or the default sector; only the fields made active are applied).
void change_sector(int32_t sector);

// A flat name field of a dialog at (x, y) relative to the open window's
// inner corner.  With the left button held the flat picker chooses (returns
// 1: the picker has covered the dialog, which the caller draws again);
// otherwise the name is typed in place (returns 0), Escape or an empty
// entry giving "FLOOR5_4".  `name` holds 8 characters, zero-filled after
// the name.
short select_fc_textr(char* name, short x, short y);

// Connects the dialogs to Sector mode: the Edit button opens "Change
// sector", the key "b" "Blend/Copy Sectors" (called from init_commands).
void connect_sector_dialogs(void);

#endif
