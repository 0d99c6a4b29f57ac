// The map view: the transform between map units and screen pixels, the full
// redraw with its layers, line colours, the mark colour cycle, and the lists
// of what the last redraw put on screen.
#ifndef BRACKWEN_MAPVIEW_H
#define BRACKWEN_MAPVIEW_H

#include <cstdint>

// ---- view state (scale, gridon, grid, things_on, flash_mode and testmode
// are settings of start-up and live in app/main.h) ------------------------------
extern short xoffset, yoffset;         // map point shown at (midx, midy)
extern short roundoff;                 // snapping step 0..6 (0 none)
extern short grid_size;                // grid step 1..6 into powers; 0 no grid
extern short points;                   // vertex dots drawn when not 0
extern short point_size;               // dot size 1..5
extern short flags_mask, flags_mask2;  // thing display filter
extern short line_size;                // line thickness
extern short side_knobs;               // knob on every shown line when not 0
extern short knob_scale;               // knob length
extern short color_scheme;             // 0 normal, 1 height map
extern short color_num;                // position in the mark colour cycle
extern short old_mark_color;           // colour of the marked things' XOR boxes (0 none drawn)

extern const short scalers[8];     // map units per two pixels, by scale
extern const short powers[7];      // 4 .. 256
extern const short xor_powers[7];  // -4 .. -256

// ---- lists of the last redraw -----------------------------------------------
extern short* adjvx;  // screen x of vertexes 0 .. max_vertex - 1
extern short* adjvy;
extern int32_t* lthing_num;
extern short* lthingx;
extern short* lthingy;
extern short* lthing_offsets;
extern int32_t lthing_count;
extern int32_t* llines;  // lines at least partly in the map area
extern int32_t ll_size;  // -1 when the map has no lines

// Steps of the redraw that belong to the menus and the status line; until
// they are set, the redraw clears the bars and writes the roundoff and scale
// fields itself.
extern void (*draw_bars_hook)(void);

// Gives vertex v, added since the last redraw, its screen position (kept
// inside the screen by the dot size) while the lists have room for it:
// add_vertex calls it through new_vertex_screen_hook while update_locals is
// set.
void store_vertex_screen(int32_t v);

// The map point under screen place sx (sy), snapped to the roundoff grid;
// a place beyond the map's coordinates gives the point on their edge.
short re_x(short sx);
short re_y(short sy);
// Scrolls the view by (dx, dy) map units.  The scroll stops where the
// view's edge reaches the edge of the map's coordinates (-32768 .. 32767);
// a view already past it is not moved further out.
void scroll_view(int32_t dx, int32_t dy);
short between(short a, short b, short c);
void center_map(void);
void recenter_map(void);
void wall_color(int32_t line);
void rand_color(void);
void stagger_color(void);
void draw_map(void);
// Full redraws so far: an editing mode that keeps boxes or a panel on the
// screen knows by it that they are gone.
extern unsigned map_draws;

#endif
