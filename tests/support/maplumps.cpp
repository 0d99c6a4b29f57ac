/*
 * Turns the map in memory into the lump bytes that a save writes, record by record, so that tests
 * can compare them with a saved file. Vertexes, linedefs and sectors go through the program's own
 * per-record converters, while sidedefs are laid out here field by field.
 */
#include "maplumps.h"

#include <cstdint>

#include "mapdata/memory.h"
#include "support/wadbuild.h"
#include "textures/textures.h"

namespace {

// n records of `bytes` each, written by `put`.
template <class Rec>
std::string records(const Rec* array, uint32_t n, uint32_t bytes,
                    void (*put)(const Rec*, uint8_t*)) {
  // The output is sized once, and each record is written in place at offset i × bytes.
  std::string out((size_t)n * bytes, '\0');
  for (uint32_t i = 0; i < n; i++)
    put(&array[i], reinterpret_cast<uint8_t*>(&out[(size_t)i * bytes]));
  return out;
}

std::string le16_of(int16_t v) {
  uint8_t b[2];
  put_le16(b, v);
  return std::string(reinterpret_cast<char*>(b), 2);
}

}  // namespace

std::string lump_of_vertexes() {
  // Stops at max_vertex instead of the array's size.
  return records(map.vertexes.data(), map.max_vertex, VERTEX_BYTES, vertex_to_bytes);
}

std::string lump_of_linedefs() {
  return records(map.linedefs.data(), map.num_lines(), LINEDEF_BYTES, linedef_to_bytes);
}

std::string lump_of_sectors() {
  return records(map.sectors.data(), map.num_sectors(), SECTOR_BYTES, sector_to_bytes);
}

std::string lump_of_sidedefs() {
  std::string out;
  for (int32_t i = 0; i < map.num_sides(); i++) {
    const sidedef_rec& s = map.sidedefs[i];
    out += le16_of(s.xoffset) + le16_of(s.yoffset);
    // Names are written in upper, lower, middle order, each as all 8 bytes of its field, padding
    // included; the sector follows as the last word.
    for (const char* name : {s.upper, s.lower, s.middle}) out += std::string(name, 8);
    out += le16_of(s.sector);
  }
  return out;
}
