// The map document: the records of one map as the lumps hold them, in
// growable arrays with 32-bit counts, and the clipboard, which is a small
// map of the same kind.  The arrays take their memory from the tracked
// allocator, so the memory figures and the out-of-memory rescue see them.
#ifndef BRACKWEN_MAPDOC_H
#define BRACKWEN_MAPDOC_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// ---- records --------------------------------------------------------------
// Each record mirrors the map lump of the same name field for field, except
// that the indexes a linedef and a sidedef hold (vertexes, sidedefs, the
// sector) are 32-bit in memory, so a map may have any number of records; the
// lumps hold them as unsigned 16-bit numbers with 0xFFFF for none.  Names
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

// Two bytes that fill a record out to the alignment of its next field, so
// that the record has no padding bytes; always zero.  It takes no value in
// an initialiser list: a list written for the fields in order fails to
// compile rather than shifting the values after it.
struct filler16 {
  uint16_t zero = 0;
  filler16() = default;
};

struct linedef_rec {
  int32_t vertex1, vertex2;
  int16_t attrib;
  int16_t type;
  int16_t trig;
  filler16 unused;
  int32_t sd1;  // right (front) sidedef, -1 = none
  int32_t sd2;  // left (back) sidedef, -1 = none
};

struct sidedef_rec {
  int16_t xoffset, yoffset;
  char upper[8];  // wall texture names; "-" is no texture
  char lower[8];
  char middle[8];
  int32_t sector;  // -1 = none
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
static_assert(sizeof(linedef_rec) == 24);
static_assert(sizeof(sidedef_rec) == 32);
static_assert(sizeof(sector_rec) == 26);
static_assert(sizeof(seg_rec) == 12);
static_assert(sizeof(ssector_rec) == 4);
static_assert(sizeof(node_rec) == 28);
// The undo history and the dialogs compare the arrays byte by byte, so the
// records have no padding bytes whose contents would be left to chance.
static_assert(std::has_unique_object_representations_v<thing_rec> &&
              std::has_unique_object_representations_v<vertex_rec> &&
              std::has_unique_object_representations_v<linedef_rec> &&
              std::has_unique_object_representations_v<sidedef_rec> &&
              std::has_unique_object_representations_v<sector_rec> &&
              std::has_unique_object_representations_v<seg_rec> &&
              std::has_unique_object_representations_v<ssector_rec> &&
              std::has_unique_object_representations_v<node_rec>);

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
// An index field of a lump: unsigned 16-bit, and 0xFFFF (none) read as -1
// where the field may say none.  Writing keeps the low 16 bits, so -1 is
// written as 0xFFFF and every index read is written back unchanged.
int32_t get_index16(const uint8_t* p, bool may_be_none);
void put_index16(uint8_t* p, int32_t v);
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

// ---- the arrays' memory -----------------------------------------------------
// Blocks from the tracked allocator (mapdata/memory.h): never null; running
// out of memory ends the program through the fatal error path.
void* map_block_alloc(size_t bytes);
void map_block_free(void* block);

template <class T>
struct tracked_allocator {
  typedef T value_type;
  tracked_allocator() = default;
  template <class U>
  tracked_allocator(const tracked_allocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(map_block_alloc(n * sizeof(T))); }
  void deallocate(T* p, size_t) { map_block_free(p); }
  template <class U>
  bool operator==(const tracked_allocator<U>&) const {
    return true;
  }
};

template <class T>
using map_vector = std::vector<T, tracked_allocator<T>>;

// ---- the document -------------------------------------------------------------
struct map_doc {
  map_vector<thing_rec> things;
  map_vector<vertex_rec> vertexes;
  map_vector<linedef_rec> linedefs;
  map_vector<sidedef_rec> sidedefs;
  map_vector<sector_rec> sectors;
  // The lumps the node and blockmap builders make (or the map brought).
  map_vector<seg_rec> segs;
  map_vector<ssector_rec> ssectors;
  map_vector<node_rec> nodes;
  map_vector<uint8_t> reject;  // held whole, however large
  map_vector<int16_t> blockmap;
  // One more than the highest vertex index any linedef uses; the vertexes
  // from here to the end are the node builder's.
  int32_t max_vertex = 0;

  int32_t num_things() const { return (int32_t)things.size(); }
  int32_t num_vertexes() const { return (int32_t)vertexes.size(); }
  int32_t num_lines() const { return (int32_t)linedefs.size(); }
  int32_t num_sides() const { return (int32_t)sidedefs.size(); }
  int32_t num_sectors() const { return (int32_t)sectors.size(); }
  int32_t num_segs() const { return (int32_t)segs.size(); }
  int32_t num_ssectors() const { return (int32_t)ssectors.size(); }
  int32_t num_nodes() const { return (int32_t)nodes.size(); }
  uint32_t num_reject_bytes() const { return (uint32_t)reject.size(); }
  uint32_t num_blockmap_bytes() const { return (uint32_t)blockmap.size() * 2; }
};

// An index as an unsigned number: -1 (none) and every other negative number
// come out past any count, so one comparison asks "a record of the map?".
inline int64_t uindex(int32_t n) { return (uint32_t)n; }

// The map being edited, and the clipboard.
extern map_doc map;
extern map_doc clipboard;

#endif
