// Sectors: the operations on sector records that every construction tool
// uses (add, delete, merge, raise and lower), the upper and lower wall
// textures that height changes make visible, the sector type descriptions,
// the way heights and light levels are shown and typed, and the paint
// settings that Sector paint mode copies from sector to sector.
//
// Nothing here draws: these routines work on the map arrays alone.  The
// sector edit mode itself lives in sectormode.cpp.
//
// The defaults of a new sector (default_floor_name, default_ceiling_name,
// default_light, default_sector_trig, default_floorz, default_ceilingz,
// default_sector_type) and default_tx are map defaults: mapdata/memory.h.
#ifndef BRACKWEN_SECTORS_H
#define BRACKWEN_SECTORS_H

#include <cstdint>

// ---- shown values -------------------------------------------------------------

// The height display unit: 8 (heights shown and typed in eighths) or 1.
extern short zscale;

// A height in display units: unchanged when zscale is 1, else the nearest
// multiple of 8 in eighths, halves rounded up (floor((h + 4) / 8)).
short round8(short height);
// A typed height in map units (times zscale, held in the 16-bit range).
short typed_height(int value);
// A light level as shown and typed: (light + 8) / 16, 0 .. 16 for 0 .. 255.
short shown_light(short light);
// A typed light level: 16 is stored as 255, any other v as 16 * v (held in
// the 16-bit range).
short typed_light(int value);

// ---- sector types ---------------------------------------------------------------

// The descriptions in list order, each beginning with the type in two
// digits, a colon and a blank, ended by a null entry.
extern const char* const sec_types[];
// The description of a type without its number ("Secret area" for 9), or
// "?? unknown type ??".
const char* sector_type_text(short type);

// ---- paint settings (Sector paint mode) ------------------------------------------

// Values the next painted sector receives.
extern short lightv, floorv, ceilv;
// Steps added to the values after each sector painted: -2 .. +2 (light in
// sixteenths, heights in eighths), or PAINT_OFF: the value is not painted.
enum { PAINT_OFF = -9 };
extern short lightc, floorc, ceilc;
// Non-zero: the floor (ceiling) flat is painted too, with floort (ceilt).
extern short floortc, ceiltc;
extern char floort[8], ceilt[8];

// Paints sector s with the paint settings and advances the values by their
// steps: light clamped to 0 .. 255, heights held in the 16-bit range.
// Nothing for a sector that does not exist.
void paint_sector(int32_t s);

// ---- pointing ------------------------------------------------------------------------

// The sector around the map point (x, y): the nearest line straight below
// the point (a line through the point counts, and of lines equally near the
// one climbing more steeply from their shared vertex, or the later one,
// wins) gives its first sidedef's sector when it runs right to left, else
// its second sidedef's.  -1 when no line is below, that side has no
// sidedef, or its sector does not exist.
int32_t sector_at(short x, short y);

// ---- records ------------------------------------------------------------------------

// Appends a copy of sector `source`, or the default sector for -1 (or any
// number that is not a sector), growing the array by 20 records ("Sectors")
// when full.  Returns the new index.
int32_t add_sector(int32_t source);

// Removes sector s: later sectors move down by one, the sidedefs of s are
// left facing no sector (-1), references to later sectors and the marked
// sector list are renumbered.
void del_sector(int32_t s);

// Deletes sector s with every sidedef that faces it; each line that lost a
// sidedef is repaired with fix_line (a line with s on both sides is left with
// no sidedefs).
void del_sector2(int32_t s);

// Sector mode's Delete: every marked sector with its sidedefs (del_sector2,
// from the highest number down) and then every mark cleared, or sector s
// when none is marked (nothing for -1).
void delete_sectors(int32_t s);

// Merges the marked sectors into the one with the lowest number: the others'
// sidedefs move to it and their records are deleted.  Needs two marked
// sectors; every mark is cleared in any case.
void merge_sectors(void);

// Adds delta to the floor and ceiling of every marked sector, or of sector s
// when none is marked (nothing for -1), then fix_sector_sidedefs for each.
// Heights are held in the 16-bit range.
void zshift_sectors(int32_t s, short delta);

// Gives the two-sided lines around sector s the wall textures that their
// height differences show: where the sector on the far side of a sidedef
// has the higher floor, a lower texture "-" becomes default_tx; where it has
// the lower ceiling, an upper texture "-" becomes default_tx.  Textures
// already there are kept.
void fix_sector_sidedefs(int32_t s);

// ---- openings ------------------------------------------------------------------------

// A line that has just become two-sided, because a sector was made on the
// far side of a wall or a tool drew a new sector against it, is an opening
// between two sectors: Impassable is cleared and the two-sided flag set, and
// the middle texture of each side, which would stand in the opening as a
// see-through wall, moves to the walls the heights show from that side
// where they have none (the upper wall when the far ceiling is lower, the
// lower wall when the far floor is higher); the middles are left "-".
// Every tool that makes sectors opens the lines it turns two-sided with
// this.  Nothing for a line without both sidedefs.
void open_line(int32_t line);
// open_line for every two-sided line holding a sidedef numbered first_new
// or above (the sidedefs a tool has just made).
void open_new_lines(int32_t first_new);

#endif
