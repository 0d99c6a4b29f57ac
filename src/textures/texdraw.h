// Wall textures and flats on screen: the patch cache, the composition of a
// wall texture from its patches one patch per call (so a picker keeps
// polling between steps), the copy of a Doom picture into an image, and the
// drawing of images and flats into screen boxes.  The pickers that use them
// live with the windows (display/texpick.h).
//
// Images are the image blocks of the drawing layer: 16-bit width - 1,
// 16-bit height - 1, then one palette index per pixel, rows from the top.
#ifndef BRACKWEN_TEXDRAW_H
#define BRACKWEN_TEXDRAW_H

#include <cstdint>

// Wall texture policy: 0 patches stay cached, 1 one cached patch is freed
// after each finished texture ("fretxmem"), 2 wall textures are never drawn
// ("nodrawtx").
extern short no_tx_draw;
// Game palette index -> editor palette index ("coltable.bkw").
extern uint8_t doom_color[256];

// The patch cache, in order of use: the least and the most recently used
// patch numbers (-1 when empty), linked through ptable's prev and next.
extern short first_patch, last_patch;
// How many patch steps draw_wall_texture has done (for tests and figures).
extern uint32_t texture_steps;

// Called around every drawing into the screen (the pointer is hidden while
// drawing); set by the display.
extern void (*texture_draw_begin_hook)(void);
extern void (*texture_draw_end_hook)(void);

// One step of composing the named wall texture; at the last step the
// texture is drawn into the screen box (x, y, w x h).  Returns 1 when it has
// been drawn or there is nothing to draw, 0 when the caller must call again.
// A null name abandons the texture being composed and returns 1.
short draw_wall_texture(short x, short y, short w, short h, short unused1, short unused2,
                        const char* name);

// Abandons the texture being composed (its list record is about to go).
void reset_texture_composer(void);

// Opens the file holding the named patch lump into fp, positioned at the
// lump's data (the edited PWAD first, then the IWAD of the current game);
// returns the lump's size.  A patch found nowhere is fatal.
uint32_t position_to_patch(const char* name);

// Copies a Doom picture (`size` bytes) into the pixels of a width x height
// image with the picture's top-left corner at (x, y), clipping: posts are
// copied as they are, pixels no post covers keep their value.  A picture
// whose columns or posts lead outside its bytes is copied as far as it goes.
void buffer_pic(uint8_t* pixels, short width, short height, short x, short y,
                const uint8_t* picture, uint32_t size);

// Frees the least recently used cached patch: 0, or -1 when the cache is
// empty.
short free_patch(void);
// Number of cached patches.
short cached_patches(void);

// Draws an image block into the box (x, y, w x h): repeated to the right and
// cut at the right edge; only the top h rows when h is smaller than the
// image; below a shorter image the box is filled with the current fill.
void draw_textr(const uint8_t* image, short x, short y, short w, short h);

// Draws flat `flat` (an index into fc_textures) of the current game into
// the box, repeated in both directions.
void draw_fc_texture(short x, short y, short w, short h, short flat);

// The 38 x 38 frame (x - 19, y - 19)-(x + 18, y + 18) of a thumbnail.
void box_textr(short x, short y, short colour);

#endif
