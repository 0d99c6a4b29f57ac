// The construction tools: rectangles, staircases, doors and regular
// polygons.  The routines here build them on the map arrays and draw
// nothing; rectangle mode, the drags with their live outlines and the
// set-up dialogs are in sectors/rectmode.cpp.
#ifndef BRACKWEN_RECT_H
#define BRACKWEN_RECT_H

#include <cstdint>

// ---- settings ---------------------------------------------------------------------
// The staircase settings step_tx, step_inc and step_length, and the door
// settings door_type, door_texture, trak_texture and door_ceiling_texture,
// are with the other defaults in mapdata/memory.h.
extern short stair_dir;       // rise axis of the last staircase: 0 x, 1 y
extern short polygon_points;  // corners of a regular polygon, 3 .. 100
extern short rotation;        // degrees, 0 .. 359
extern short side_align;      // turn the polygon by half a corner

// The sector on the side facing the point of the line straight below
// (x, y), or -1 (the void, or no sidedef there).
int32_t sector_below(short x, short y);

// ---- rectangles -----------------------------------------------------------------------
// A box from (x1, y1) to (x2, y2) (any two opposite corners) becomes a new
// default sector bounded by four lines, inside the sector around it.  A box
// of zero width or height is one line with the surrounding sector on both
// sides; a box that is a single point builds nothing.  Returns 0 (-1 when
// a merge of the lines failed).
short build_rect(short x1, short y1, short x2, short y2);

// ---- staircases -------------------------------------------------------------------------
// A staircase being set up: the area, the rise, the heights and the flats,
// as the set-up dialog shows and changes them.  Heights are map units.
struct stair_setup {
  short x1, y1;    // anchor corner
  short x2, y2;    // the other corner, a whole number of steps from the anchor
  short axis;      // 0: the steps follow x, 1: y
  short steps;     // number of steps
  short positive;  // 1: the floors rise towards greater x (y)
  short increment;
  short inc_active;  // 0: the steps divide start .. end evenly
  short start, end, ceiling;
  char floor_name[8], ceiling_name[8];
};

// Steps 1 and 2 of a staircase: the area made a whole number of steps deep,
// the heights and flats taken from the sector around it (or the defaults),
// the increment from step_inc.
void stair_begin(stair_setup* s, short x1, short y1, short x2, short y2, short axis, short steps);
// The dialog's fields (map units).  Each applies its rule, then
// stair_limits.
void stair_set_increment(stair_setup* s, short increment);
void stair_set_start(stair_setup* s, short start);
void stair_set_end(stair_setup* s, short end);
void stair_set_ceiling(stair_setup* s, short ceiling);
// Start and end kept within -511 .. 511 (moving both together), the
// ceiling raised to both.
void stair_limits(stair_setup* s);
// The floor of a step from the floor before it (the start for the first
// step): that plus the increment, or, with the increment inactive, plus an
// even share of start .. end, truncated toward zero.
short stair_floor(const stair_setup* s, short previous_floor);
// What OK keeps: step_inc takes the increment; a negative active increment
// becomes positive and the rise direction is flipped.
void stair_accept(stair_setup* s);
// Builds the steps: 2 * steps + 2 vertexes, one default sector per step
// with the set-up's heights and flats, the lines with the step texture
// `riser` on their lower walls.  Sets stair_dir.  Returns 0, or -1 when the
// set-up is degenerate (nothing built).
short build_stair_sectors(const stair_setup* s, const char* riser);

// ---- doors ---------------------------------------------------------------------------------
// Turns sector `sector` into a closed door with the door settings: its
// one-sided walls become tracks, the two-sided lines between it and another
// sector become faces (turned so that the outside is their first side) with
// the door type and the face texture; the ceiling flat becomes the door's
// bottom texture and the ceiling comes down to the floor.  Returns the
// sector.
int32_t make_door(int32_t sector);

// ---- regular polygons --------------------------------------------------------------------
// The unit-circle corners of the polygon with the current settings, built
// by polygon_tables and freed by free_polygon_tables ("cosine table",
// "sine table").
extern float* cost;
extern float* sint;
extern short polygon_corners;  // corners in the tables
void polygon_tables(void);
void free_polygon_tables(void);
// A corner coordinate snapped to the roundoff grid 2^(round + 2) (halves
// upward); unchanged when round is 0.
short round_corner(int v, short round);
// The polygon around (cx, cy) with corners `radius` away (the tables must
// be built) becomes a new default sector in the sector around it; corners
// are snapped with `round`.  A radius of 0, or corners that fall together,
// build nothing.  Returns 0 when built, -1 otherwise.
short make_polygon(short cx, short cy, short radius, short round);

#endif
