// Sector edit mode (MODE_SECTORS) and Sector paint mode (MODE_SECTOR_PAINT):
// the sector under the pointer with its information box or status lines,
// blinking, dragging the marked sectors, deleting, marking, painting, raising
// and lowering in steps of 8, and the door selection that the "Convert to
// door" command starts.
//
// The tools that sector mode opens but that live elsewhere are reached
// through the hooks below; while a hook is null its action does nothing.
#ifndef BRACKWEN_SECTORMODE_H
#define BRACKWEN_SECTORMODE_H

#include <cstdint>

// The Add button on the map: makes a sector of the region around map point
// (x, y) (called with line -1 and side 0); -1 asks for a full redraw.
extern short (*make_sector_hook)(short x, short y, int32_t line, short side);
// The Edit button (or with sectors marked): the "Change sector" dialog for
// the sector under the pointer, -1 for none.
extern void (*change_sector_hook)(int32_t sector);
// Key "b": the "Blend/Copy Sectors" dialog, loaded from the sector under the
// pointer (-1 for none); it may switch to MODE_SECTOR_PAINT.
extern void (*blend_sector_hook)(int32_t sector);
// Door selection: the Add button converts the sector under the pointer into
// a door, the Edit button opens the door set-up dialog.
extern int32_t (*make_door_hook)(int32_t sector);
extern void (*door_setup_hook)(void);

// The handler of both modes: returns 0 or the command code the main loop is
// to handle.
short sector_edit(void);

// Redraws in their normal colours the visible lines with a sidedef in the
// sector and, when its tag is not 0, the visible lines carrying that tag.
void redraw_sector(int32_t sector);

// The information box of Sector mode for a sector, or the default sector
// for -1.
void sector_infobox(int32_t sector);

// The two status lines of paint mode: the paint settings, and the sector
// under the pointer (empty for -1).
void paint_status_text(int32_t sector, char* first, char* second, int size);

// Registers the handlers of both modes and the "Merge marked sectors"
// command (called from init_commands).
void connect_sector_mode(void);

#endif
