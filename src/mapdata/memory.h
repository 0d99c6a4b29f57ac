// The map held in memory, its records and counters, the clipboard, the
// defaults for new objects, and the tracked allocator every heap block of the
// program goes through.
#ifndef BRACKWEN_MEMORY_H
#define BRACKWEN_MEMORY_H

#include <cstdint>
#include <string>

// ---- records --------------------------------------------------------------
// Each record mirrors the map lump of the same name field for field.  Names
// (the sidedef's wall textures, the sector's flats) are kept as the lump
// stores them, 8 bytes NUL-padded and not necessarily NUL-terminated, so any
// name a map uses survives a load and a save byte for byte.  Conversion to
// and from the lump bytes is explicit and little-endian, whatever the host.

struct thing_rec {
  int16_t x, y;
  int16_t angle;  // degrees, 0 = east, counter-clockwise
  int16_t type;
  int16_t flags;
};

struct vertex_rec {
  int16_t x, y;
};

struct linedef_rec {
  int16_t vertex1, vertex2;
  int16_t attrib;
  int16_t type;
  int16_t trig;
  int16_t sd1;  // right (front) sidedef, -1 = none
  int16_t sd2;  // left (back) sidedef, -1 = none
};

struct sidedef_rec {
  int16_t xoffset, yoffset;
  char upper[8];  // wall texture names; "-" is no texture
  char lower[8];
  char middle[8];
  int16_t sector;
};

struct sector_rec {
  int16_t floorz, ceilingz;
  char floor_name[8];  // NUL-padded, not necessarily NUL-terminated
  char ceiling_name[8];
  int16_t light;
  int16_t type;
  int16_t trig;
};

struct seg_rec {
  int16_t vertex1, vertex2;
  int16_t angle;  // 65536 units to a full turn
  int16_t linedef;
  int16_t side;  // 0 along the linedef, 1 against it
  int16_t offset;
};

struct ssector_rec {
  int16_t count, first;
};

enum { BOX_TOP = 0, BOX_BOTTOM = 1, BOX_LEFT = 2, BOX_RIGHT = 3 };

struct node_rec {
  int16_t x, y, dx, dy;  // partition line
  int16_t right_box[4];  // top, bottom, left, right
  int16_t left_box[4];
  uint16_t right_child, left_child;  // bit 15: subsector index
};

static_assert(sizeof(thing_rec) == 10);
static_assert(sizeof(vertex_rec) == 4);
static_assert(sizeof(linedef_rec) == 14);
static_assert(sizeof(sidedef_rec) == 30);
static_assert(sizeof(sector_rec) == 26);
static_assert(sizeof(seg_rec) == 12);
static_assert(sizeof(ssector_rec) == 4);
static_assert(sizeof(node_rec) == 28);

// Sizes of the records as they stand in a WAD file.
enum {
  THING_BYTES = 10,
  VERTEX_BYTES = 4,
  LINEDEF_BYTES = 14,
  SIDEDEF_BYTES = 30,
  SECTOR_BYTES = 26,
  SEG_BYTES = 12,
  SSECTOR_BYTES = 4,
  NODE_BYTES = 28,
};

int16_t get_le16(const uint8_t* p);
void put_le16(uint8_t* p, int16_t v);
uint32_t get_le32(const uint8_t* p);
void put_le32(uint8_t* p, uint32_t v);

void thing_from_bytes(thing_rec* r, const uint8_t* b);
void thing_to_bytes(const thing_rec* r, uint8_t* b);
void vertex_from_bytes(vertex_rec* r, const uint8_t* b);
void vertex_to_bytes(const vertex_rec* r, uint8_t* b);
void linedef_from_bytes(linedef_rec* r, const uint8_t* b);
void linedef_to_bytes(const linedef_rec* r, uint8_t* b);
void sidedef_from_bytes(sidedef_rec* r, const uint8_t* b);
void sidedef_to_bytes(const sidedef_rec* r, uint8_t* b);
void sector_from_bytes(sector_rec* r, const uint8_t* b);
void sector_to_bytes(const sector_rec* r, uint8_t* b);
void seg_from_bytes(seg_rec* r, const uint8_t* b);
void seg_to_bytes(const seg_rec* r, uint8_t* b);
void ssector_from_bytes(ssector_rec* r, const uint8_t* b);
void ssector_to_bytes(const ssector_rec* r, uint8_t* b);
void node_from_bytes(node_rec* r, const uint8_t* b);
void node_to_bytes(const node_rec* r, uint8_t* b);

// Wall texture names in a sidedef.  `no_texture` is true for "-", the name
// of no texture.  `set_texture` stores a name of up to 8 characters (ended
// by a NUL or by the 8th character) NUL-padded into an 8-byte field.
bool no_texture(const char* field);
void set_texture(char* field, const char* name);

// ---- the map --------------------------------------------------------------
// Counts are unsigned 16-bit; an array holds a block only while its allocated
// count (for reject and blockmap, its byte count) is non-zero.

extern thing_rec* things;
extern linedef_rec* linedefs;
extern sidedef_rec* sidedefs;
extern vertex_rec* vertexes;
extern seg_rec* segs;
extern ssector_rec* ssectors;
extern node_rec* nodes;
extern sector_rec* sectors;
extern uint8_t* reject;
extern int16_t* blockmap;

extern uint16_t t_size, t_max;
extern uint16_t l_size, l_max;
extern uint16_t s_size, s_max;
extern uint16_t v_size, v_max;
extern uint16_t seg_size, seg_max;
extern uint16_t ss_size, ss_max;
extern uint16_t n_size, n_max;
extern uint16_t sec_size, sec_max;
// REJECT and BLOCKMAP are held whole, however large: their byte counts are
// 32-bit so lumps past 64 KiB survive a load and a save.
extern uint32_t r_size;
extern uint32_t b_size;

// One more than the highest vertex index any linedef uses (below v_size);
// the vertexes from here to v_size - 1 are the node builder's.
extern uint16_t max_vertex;

extern short made_changes;
extern short lines_changed;

// ---- clipboard ------------------------------------------------------------
extern thing_rec* cb_things;
extern linedef_rec* cb_linedefs;
extern sidedef_rec* cb_sidedefs;
extern vertex_rec* cb_vertexes;
extern sector_rec* cb_sectors;
extern uint16_t cb_t_size, cb_l_size, cb_s_size, cb_v_size, cb_sec_size;

// ---- scratch number list --------------------------------------------------
enum { LLIST_MAX = 6144 };
extern short llist[LLIST_MAX];

// ---- defaults for new objects ---------------------------------------------
extern short default_type, default_angle, default_flags;
extern short default_attrib, default_linedef_type, default_linedef_trig;
extern char default_top[8], default_middle[8], default_bottom[8];
extern short default_sd1, default_sidedef_sector1, default_xoffset1, default_yoffset1;
extern char default_top1[8], default_middle1[8], default_bottom1[8];
extern short default_sd2, default_sidedef_sector2, default_xoffset2, default_yoffset2;
extern char default_top2[8], default_middle2[8], default_bottom2[8];
extern short default_xoffset, default_yoffset, default_sidedef_sector;
extern char default_top_tx[8], default_middle_tx[8], default_bottom_tx[8];
extern char default_floor_name[8], default_ceiling_name[8];
extern short default_floorz, default_ceilingz, default_light, default_sector_type,
    default_sector_trig;
extern short door_type;
extern char door_texture[8], trak_texture[8], door_ceiling_texture[8];
extern char default_tx[8];
extern char step_tx[8];
extern short step_inc, step_length;

// ---- map operations -------------------------------------------------------
// Makes room for one more record at the end of an array: when the used count
// has reached the allocated count the block grows by 20 records.  Returns 0,
// or -1 when the array already holds 65535 records and cannot grow.
int grow_array(void** array, uint16_t used, uint16_t* allocated, uint32_t record_bytes,
               const char* name);

// Hooks for steps of clear_map that belong to other areas of the editor
// (marking, centring the view); each is set by its area when that area is
// linked in.
extern void (*clear_map_unmark_hook)(void);
extern void (*clear_map_center_hook)(void);

void clear_map(void);
void add_num_to_list(short value, short* count);
short find_new_id(void);

// ---- tracked allocator ----------------------------------------------------
// Every heap block has one owning pointer, which the allocator writes itself,
// and a name for the trace and the out-of-memory report.  Allocation never
// returns failure: it frees cached texture patches while it can and then stops
// the program through the fatal error path.

// The last sample of free memory in bytes (all three the host's available
// memory: 64 bits, as today's machines hold more than 4 GiB).
extern uint64_t core, largest, freesize;
extern short mem_trace;  // log every allocation to memory.log

// Set by the texture display: frees the oldest cached patch and returns 1, or
// returns 0 when the cache is empty.
extern short (*free_patch_hook)(void);

void get_mem_block(void** pointer, uint32_t size, const char* name);
void resize_mem_block(void** pointer, uint32_t size, const char* name);
void free_mem_block(void** pointer, const char* name);

template <class T>
inline void get_mem(T** pointer, uint32_t size, const char* name) {
  void* p = *pointer;
  get_mem_block(&p, size, name);
  *pointer = static_cast<T*>(p);
}
template <class T>
inline void resize_mem(T** pointer, uint32_t size, const char* name) {
  void* p = *pointer;
  resize_mem_block(&p, size, name);
  *pointer = static_cast<T*>(p);
}
template <class T>
inline void free_mem(T** pointer, const char* name) {
  void* p = *pointer;
  free_mem_block(&p, name);
  *pointer = static_cast<T*>(p);
}

// A heap copy of a string, owned by `pointer` (a previous block is freed).
void set_mem_string(char** pointer, const char* text, const char* name);

void mem_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void check_mem(void);
// The two columns of the "Memory & Statistics" window (display/windows.h):
// the map's figures with `free_bytes` as the memory available, and the
// clipboard's figures beside them.  Every number carries a label or a unit.
std::string statistics_text(uint64_t free_bytes);
std::string statistics_clipboard_text(void);
// A byte count for people: "512 bytes", "12.5 KiB", "3.4 MiB", "15.6 GiB".
std::string size_text(uint64_t bytes);
[[noreturn]] void fatal_mem_error(const char* name, uint32_t size);

// The live total of tracked bytes (for the heap limit and the tests).
uint64_t mem_live_bytes(void);

#endif
