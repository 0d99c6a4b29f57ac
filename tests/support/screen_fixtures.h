// Screens and maps for the display tests and benchmarks: a headless screen
// of a mode's size, small hand-built maps, and maps read straight from an
// IWAD's lumps (without the editor's own WAD code, whose texture names are
// not needed here).  Free of GoogleTest so the benchmarks can use it too.
#ifndef BRACKWEN_SCREEN_FIXTURES_H
#define BRACKWEN_SCREEN_FIXTURES_H

#include <cstdint>
#include <string>

// Opens a headless screen of that size with graphics marked open, the dot
// images built and the palette a grey ramp; `first_draw` is set to 1.
void fixture_open_screen(int width, int height);
void fixture_close_screen(void);

// Empties the map arrays and frees the redraw lists.
void fixture_clear_map(void);
int32_t fixture_vertex(short x, short y);
int32_t fixture_sector(short floor, short ceiling);
int32_t fixture_sidedef(int32_t sector);
// A linedef from v1 to v2 with the given sidedefs (-1 none).
int32_t fixture_line(int32_t v1, int32_t v2, int32_t sd1, int32_t sd2, short type = 0,
                     short flags = 0);
int32_t fixture_thing(short x, short y, short type, short angle, short flags);

// Loads map `name` ("MAP01", "E1M1") from the WAD file into the arrays and
// centres the view; false when the file or map is missing.
bool fixture_load_wad_map(const std::string& wad, const std::string& name);

// The Freedoom II IWAD when it is installed, else "".
std::string fixture_freedoom2(void);

// The pixel at (x, y) of the screen.
int fixture_pixel(int x, int y);

// Where the centre of framed button k of a window showing `text` centred
// (window kind 1) lies on a screen of that size, laid out as the program
// lays it out; false when the window has no such button.  The screen is
// opened for it and closed again.
bool fixture_framed_button(const std::string& text, int k, int* x, int* y, int width = 640,
                           int height = 480);

#endif
