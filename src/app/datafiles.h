// The editor's own data files, read at start-up from the program directory:
// the thing types ("itemlist.bkw"), the line types ("linetype.bkw"), the
// bitmaps ("shapes.bkw") and the colour conversion table ("coltable.bkw").
// The palette ("palette.bkw") is read by the graphics start-up.
#ifndef BRACKWEN_DATAFILES_H
#define BRACKWEN_DATAFILES_H

#include <cstdint>

#include "textures/texdraw.h"

// ---- thing types ----------------------------------------------------------
enum { THING_TYPES_MAX = 130 };
extern short thing_types[THING_TYPES_MAX];   // Doom thing type number
extern short thing_shapes[THING_TYPES_MAX];  // icon in the shapes
extern short thing_rad[THING_TYPES_MAX];     // radius in map units
extern short thing_height[THING_TYPES_MAX];
extern short thing_dvalue[THING_TYPES_MAX];  // difficulty value
extern char* thing_names[THING_TYPES_MAX];   // heap blocks "thing_names"
extern short thing_max;                      // entries used
extern short thing_name_size;                // longest name

// ---- line types -----------------------------------------------------------
enum { LINETYPES_MAX = 256, LINETYPE_HEADER = -9999 };
extern short linetypes[LINETYPES_MAX];        // number, or LINETYPE_HEADER for a category
extern char linetype_code[LINETYPES_MAX][4];  // not terminated
extern uint8_t linetype_text_index[LINETYPES_MAX];
extern char* linetype_text[LINETYPES_MAX];
extern short linetype_max;
extern short linetype_name_size;

// ---- shapes ---------------------------------------------------------------
// `no_shapes` image blocks (16-bit width - 1, height - 1, then the pixels),
// each at its offset into `shapes`.
extern uint16_t no_shapes;
extern uint16_t* shp_offsets;
extern uint8_t* shapes;
extern uint16_t shapes_length;  // bytes of image data

// The image block of shape `n`; fatal "shape # out of bounds" past the
// loaded shapes.
const uint8_t* shape_image(int n);

// ---- colours --------------------------------------------------------------
// doom_color, the game palette index -> editor palette index table read
// from "coltable.bkw", lives with the texture display (textures/texdraw.h).

// Each prints its progress line; a missing file is fatal ("Can't open").
void load_item_list(void);
void load_linetypes(void);
void load_shapes(void);
void load_color_table(void);
// The four in order, as start-up reads them.
void load_data_files(void);

#endif
