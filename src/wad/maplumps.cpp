// The ten lumps of a map: one table of their names, arrays, counts, record
// sizes and conversions, and the three routines that walk it for loading,
// sizing and saving.

#include "mapdata/memory.h"
#include "mapdata/nodefit.h"
#include "platform/errors.h"
#include "wad/savedlumps.h"
#include "wad/wad.h"

// ---- conversions --------------------------------------------------------------------

// The record conversions of the map model, for records seen as untyped bytes.
template <class T, void (*F)(T*, const uint8_t*)>
static void from(void* record, const uint8_t* b) {
  F(static_cast<T*>(record), b);
}
template <class T, void (*F)(const T*, uint8_t*)>
static void to(const void* record, uint8_t* b) {
  F(static_cast<const T*>(record), b);
}

static void byte_from_lump(void* record, const uint8_t* b) { *static_cast<uint8_t*>(record) = *b; }
static void byte_to_lump(const void* record, uint8_t* b) {
  *b = *static_cast<const uint8_t*>(record);
}

static void word_from_lump(void* record, const uint8_t* b) {
  *static_cast<int16_t*>(record) = get_le16(b);
}
static void word_to_lump(const void* record, uint8_t* b) {
  put_le16(b, *static_cast<const int16_t*>(record));
}

// ---- the table ------------------------------------------------------------------------

// A lump's array in the document.
template <class T, map_vector<T> map_doc::*A>
static void* records_of(map_doc& m) {
  return (m.*A).data();
}
template <class T, map_vector<T> map_doc::*A>
static uint32_t count_of(const map_doc& m) {
  return (uint32_t)(m.*A).size();
}
template <class T, map_vector<T> map_doc::*A>
static void resize_of(map_doc& m, uint32_t n) {
  (m.*A).resize(n);
}
#define LUMP_ARRAY(T, A) \
  records_of<T, &map_doc::A>, count_of<T, &map_doc::A>, resize_of<T, &map_doc::A>

const map_lump_rec subfiles[MAP_LUMPS] = {
    // name, record bytes in the file and in memory, conversions, node lump, array
    {"THINGS", THING_BYTES, sizeof(thing_rec), from<thing_rec, thing_from_bytes>,
     to<thing_rec, thing_to_bytes>, false, LUMP_ARRAY(thing_rec, things)},
    {"LINEDEFS", LINEDEF_BYTES, sizeof(linedef_rec), from<linedef_rec, linedef_from_bytes>,
     to<linedef_rec, linedef_to_bytes>, false, LUMP_ARRAY(linedef_rec, linedefs)},
    {"SIDEDEFS", SIDEDEF_BYTES, sizeof(sidedef_rec), from<sidedef_rec, sidedef_from_bytes>,
     to<sidedef_rec, sidedef_to_bytes>, false, LUMP_ARRAY(sidedef_rec, sidedefs)},
    {"VERTEXES", VERTEX_BYTES, sizeof(vertex_rec), from<vertex_rec, vertex_from_bytes>,
     to<vertex_rec, vertex_to_bytes>, false, LUMP_ARRAY(vertex_rec, vertexes)},
    {"SEGS", SEG_BYTES, sizeof(seg_rec), from<seg_rec, seg_from_bytes>, to<seg_rec, seg_to_bytes>,
     true, LUMP_ARRAY(seg_rec, segs)},
    {"SSECTORS", SSECTOR_BYTES, sizeof(ssector_rec), from<ssector_rec, ssector_from_bytes>,
     to<ssector_rec, ssector_to_bytes>, true, LUMP_ARRAY(ssector_rec, ssectors)},
    {"NODES", NODE_BYTES, sizeof(node_rec), from<node_rec, node_from_bytes>,
     to<node_rec, node_to_bytes>, true, LUMP_ARRAY(node_rec, nodes)},
    {"SECTORS", SECTOR_BYTES, sizeof(sector_rec), from<sector_rec, sector_from_bytes>,
     to<sector_rec, sector_to_bytes>, false, LUMP_ARRAY(sector_rec, sectors)},
    {"REJECT", 1, 1, byte_from_lump, byte_to_lump, false, LUMP_ARRAY(uint8_t, reject)},
    {"BLOCKMAP", 2, 2, word_from_lump, word_to_lump, true, LUMP_ARRAY(int16_t, blockmap)},
};
#undef LUMP_ARRAY

// ---- walking it ---------------------------------------------------------------------------

enum { CHUNK = 32768 };

// The records the map holds of lump k.
static uint32_t lump_records(const map_lump_rec& l) { return l.count(map); }

uint32_t map_lump_size(int k) { return lump_records(subfiles[k]) * subfiles[k].record_bytes; }

void read_map_lump(int k, const wad_entry& e) {
  const map_lump_rec& l = subfiles[k];
  // All of the lump must be in the file before anything is allocated for it.
  if ((uint64_t)e.offset + e.size > wad_file_size) rd_error();
  if (fseeko(fp, (off_t)e.offset, SEEK_SET) != 0) rd_error();
  uint32_t n = e.size / l.record_bytes;  // a partial record at the end is dropped
  l.resize(map, 0);
  l.resize(map, n);
  if (n == 0) return;
  static uint8_t buffer[CHUNK];
  uint8_t* out = static_cast<uint8_t*>(l.records(map));
  uint32_t per_chunk = CHUNK / l.record_bytes;
  for (uint32_t i = 0; i < n;) {
    uint32_t m = n - i < per_chunk ? n - i : per_chunk;
    if (far_read(buffer, m * l.record_bytes) != 0) rd_error();
    for (uint32_t j = 0; j < m; j++)
      l.from_bytes(out + (size_t)(i + j) * l.memory_bytes, buffer + j * l.record_bytes);
    i += m;
  }
}

// Writes the first `n` records of lump k's array.
static short write_records(int k, uint32_t n) {
  const map_lump_rec& l = subfiles[k];
  const uint8_t* in = static_cast<const uint8_t*>(l.records(map));
  static uint8_t buffer[CHUNK];
  uint32_t per_chunk = CHUNK / l.record_bytes;
  for (uint32_t i = 0; i < n;) {
    uint32_t m = n - i < per_chunk ? n - i : per_chunk;
    for (uint32_t j = 0; j < m; j++)
      l.to_bytes(in + (size_t)(i + j) * l.memory_bytes, buffer + j * l.record_bytes);
    if (far_write(buffer, m * l.record_bytes) != 0) return -1;
    i += m;
  }
  return 0;
}

short write_map_lump(int k) { return write_records(k, lump_records(subfiles[k])); }

// ---- the lumps as a save writes them ----------------------------------------------------

static bool saved_empty(int k) {
  if (k == LUMP_SEGS || k == LUMP_SSECTORS || k == LUMP_NODES) return !nodes_fit_map();
  if (k == LUMP_BLOCKMAP) return !blockmap_fits_map();
  return false;
}

// The records of lump k a save writes.
static uint32_t saved_records(int k) {
  if (saved_empty(k)) return 0;
  // The node builder's vertexes go with the segs that use them.
  if (k == LUMP_VERTEXES && !nodes_fit_map() && map.max_vertex < map.num_vertexes())
    return map.max_vertex;
  return lump_records(subfiles[k]);
}

static bool reject_replaced(void) { return map.num_reject_bytes() != reject_size_needed(); }

uint32_t saved_lump_size(int k) {
  if (k == LUMP_REJECT && reject_replaced()) return reject_size_needed();
  return saved_records(k) * subfiles[k].record_bytes;
}

short write_saved_lump(int k) {
  if (k != LUMP_REJECT || !reject_replaced()) return write_records(k, saved_records(k));
  static const uint8_t zeros[CHUNK] = {0};
  for (uint32_t left = reject_size_needed(); left > 0;) {
    uint32_t n = left < (uint32_t)CHUNK ? left : (uint32_t)CHUNK;
    if (far_write(zeros, n) != 0) return -1;
    left -= n;
  }
  return 0;
}

short wr_sidedefs(void) { return write_map_lump(LUMP_SIDEDEFS) == 0 ? 0 : 1; }
