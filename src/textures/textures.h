// The texture catalog: wall textures from TEXTURE1/TEXTURE2, the PNAMES
// table, and the patch and flat directories of the IWADs.
//
// Index space: 0 is the blank texture "-", 1 .. wall_textr_max-1 the list
// records in name order.  Sidedefs hold names, not indexes: an index is
// looked up from a name when a texture is drawn or picked, and a name the
// list lacks is simply a missing texture.
#ifndef BRACKWEN_TEXTURES_H
#define BRACKWEN_TEXTURES_H

#include <cstdint>

// One wall texture: a single heap block holding the record and its patch
// placements (x origin, y origin, patch number; three shorts each).
struct texture_rec {
  char name[9];
  int16_t width, height;
  texture_rec* next;  // next in name order
  int16_t patch_count;
  int16_t* patches;  // patch_count * 3 shorts, inside the same block
};

// One PNAMES entry and its place in the patch cache of the texture display.
struct pname_rec {
  char name[8];
  uint8_t* image;       // the loaded picture, null when not cached
  uint32_t image_size;  // its bytes
  int16_t prev, next;   // cache links in order of use, -1 at the ends
};

// A patch lump found between P_START and P_END of the IWADs.
struct patch_entry {
  char name[8];
  uint32_t doom_offset;  // 0 when not in the Doom IWAD
  uint16_t doom_size;
  uint32_t doom2_offset;  // 0 when not in the Doom II IWAD
  uint16_t doom2_size;
};

// A flat found between F_START and F_END of the IWADs (64 x 64 bytes).
struct flat_entry {
  char name[8];
  uint32_t doom_offset;
  uint32_t doom2_offset;
};

extern texture_rec* first_texture;
extern short wall_textr_max;  // list records, the blank one included

extern pname_rec* ptable;
extern uint16_t pnames_max;
extern patch_entry* patch_list;
extern uint16_t patch_max;
extern flat_entry* fc_textures;
extern uint16_t fc_textr_max;

void load_textures(void);
short load_textures1(void);
void load_pnames(void);
void load_patches_index(void);
void load_fc_textures(void);

// The list position of a name (case-insensitive, at most 8 characters), or
// -1 when the list has no such texture.
short find_textr(const char* name);
// The name of a list position: 8 characters, not necessarily NUL-terminated.
// The pointer is good until the catalog reloads.
const char* texture_name(short index);
// Copies the name of a list position into an 8-byte field, NUL-padded.
void copy_tname(char* destination, short index);
// Stores a wall texture name an edit gives into a sidedef's 8-byte field:
// spelled as the list spells it when the list has it, else as given.
void set_wall_texture(char* field, const char* name);
// Patch count of the texture a name stands for; -1 when the list lacks it.
short query_num_patches(const char* name);
// The list record at a position, or null beyond the list.
texture_rec* texture_at(short index);
// The list record of a name (case-insensitive), or null when the list has
// none.
texture_rec* find_texture(const char* name);
// Frees every catalog: the state before the first load.
void free_textures(void);

#endif
