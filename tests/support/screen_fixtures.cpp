/*
 * Sets up a headless screen and a map in memory for tests that draw or edit without running the
 * whole program. fixture_open_screen must come before anything that draws. fixture_clear_map
 * empties the map arrays, frees the per-map drawing lists and sets first_draw, so the next map is
 * drawn from scratch. The fixture_* builders append plain records without the program's default
 * textures or flags. fixture_load_wad_map reads a map straight from a WAD file into those arrays
 * and centres the view on it. fixture_framed_button opens and closes its own screen to locate a
 * window's button.
 */
#include "support/screen_fixtures.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "platform/raster.h"

void fixture_open_screen(int width, int height) {
  host_backend = BACKEND_HEADLESS;
  host_open_screen(width, height);
  // A grey ramp palette in which colour i is (i, i, i), so a pixel's brightness equals its colour
  // number.
  for (int i = 0; i < 256; i++) gr_set_palette(i, i, i, i);
  graph_on = 1;
  // maxx and maxy are the last column and row, and midx and midy their halves: 639, 479, 319 and
  // 239 at 640x480.
  maxx = (short)(width - 1);
  maxy = (short)(height - 1);
  midx = (short)(maxx / 2);
  midy = (short)(maxy / 2);
  make_point_images();
  first_draw = 1;
}

void fixture_close_screen(void) {
  host_close_screen();
  graph_on = 0;
}

template <class T>
static void free_block(T** p, const char* name) {
  // Only blocks that exist are freed, so clearing twice, or before anything was drawn, skips them.
  if (*p != nullptr) free_mem(p, name);
}

void fixture_clear_map(void) {
  map.things.clear();
  map.linedefs.clear();
  map.sidedefs.clear();
  map.vertexes.clear();
  map.sectors.clear();
  free_block(&adjvx, "adjusted x-coord list");
  free_block(&adjvy, "adjusted y-coord list");
  free_block(&lthing_num, "lthing_num");
  free_block(&lthingx, "lthingx");
  free_block(&lthingy, "lthingy");
  free_block(&lthing_offsets, "lthing_offsets");
  free_block(&llines, "local line list");
  ll_size = -1;
  lthing_count = 0;
  map.max_vertex = 0;
  first_draw = 1;
}

// Appends a record to a map array and returns its number.
template <class T>
static int32_t append(map_vector<T>& array, const T& rec) {
  array.push_back(rec);
  return (int32_t)(array.size() - 1);
}

int32_t fixture_vertex(short x, short y) { return append(map.vertexes, vertex_rec{x, y}); }

int32_t fixture_sector(short floor, short ceiling) {
  sector_rec s{};
  s.floorz = floor;
  s.ceilingz = ceiling;
  // The flat names stay all zero bytes, unlike the default names that map_sector sets.
  s.light = 160;
  return append(map.sectors, s);
}

int32_t fixture_sidedef(int32_t sector) {
  sidedef_rec s{};
  for (char* wall : {s.upper, s.lower, s.middle}) set_texture(wall, "-");
  s.sector = sector;
  return append(map.sidedefs, s);
}

int32_t fixture_line(int32_t v1, int32_t v2, int32_t sd1, int32_t sd2, short type, short flags) {
  linedef_rec l{};
  l.vertex1 = v1;
  l.vertex2 = v2;
  l.attrib = flags;
  l.type = type;
  l.sd1 = sd1;
  l.sd2 = sd2;
  return append(map.linedefs, l);
}

int32_t fixture_thing(short x, short y, short type, short angle, short flags) {
  return append(map.things, thing_rec{x, y, angle, type, flags});
}

bool fixture_load_wad_map(const std::string& wad, const std::string& name) {
  FILE* f = fopen(wad.c_str(), "rb");
  if (f == nullptr) return false;
  // read_at returns an empty vector on a failed seek or a short read, and each caller detects this
  // by comparing sizes.
  auto read_at = [&](uint32_t at, uint32_t size) {
    std::vector<uint8_t> out(size);
    if (fseek(f, (long)at, SEEK_SET) != 0 || fread(out.data(), 1, size, f) != size) out.clear();
    return out;
  };
  std::vector<uint8_t> header = read_at(0, 12);
  if (header.size() != 12) {
    fclose(f);
    return false;
  }
  // The lump count is at byte 4 and the directory offset at byte 8; each 16-byte directory entry
  // holds an offset, a size and an 8-byte name.
  uint32_t count = get_le32(&header[4]);
  std::vector<uint8_t> dir = read_at(get_le32(&header[8]), 16 * count);
  if (dir.size() != 16 * count) {
    fclose(f);
    return false;
  }
  auto entry_name = [&](uint32_t i) {
    const char* p = reinterpret_cast<const char*>(&dir[16 * i + 8]);
    return std::string(p, strnlen(p, 8));
  };
  uint32_t marker = count;
  // The whole directory is scanned and the last entry with the name is kept, so a later copy of
  // the map in the same file wins.
  for (uint32_t i = 0; i < count; i++)
    if (entry_name(i) == name) marker = i;
  if (marker == count) {
    fclose(f);
    return false;
  }
  // The map is cleared only once the marker is found, so a missing map leaves the current one in
  // place.
  fixture_clear_map();
  // Up to ten lumps after the marker are read, stopping at the directory's end; a lump whose bytes
  // cannot be read whole is skipped, and lumps with other names are ignored.
  for (uint32_t i = marker + 1; i < count && i <= marker + 10; i++) {
    std::string lump = entry_name(i);
    uint32_t size = get_le32(&dir[16 * i + 4]);
    std::vector<uint8_t> data = read_at(get_le32(&dir[16 * i]), size);
    if (data.size() != size) continue;
    const uint8_t* p = data.data();
    if (lump == "THINGS") {
      // Records are 10, 14, 30, 4 and 26 bytes for things, linedefs, sidedefs, vertexes and
      // sectors; trailing bytes short of a full record are dropped.
      for (uint32_t k = 0; k + 10 <= size; k += 10) {
        thing_rec t;
        thing_from_bytes(&t, p + k);
        map.things.push_back(t);
      }
    } else if (lump == "LINEDEFS") {
      for (uint32_t k = 0; k + 14 <= size; k += 14) {
        linedef_rec l;
        linedef_from_bytes(&l, p + k);
        map.linedefs.push_back(l);
      }
    } else if (lump == "SIDEDEFS") {
      for (uint32_t k = 0; k + 30 <= size; k += 30) {
        sidedef_rec s{};
        // Sidedef texture names are not taken from the file: every wall is "-", and only the
        // offsets and the sector are read.
        for (char* wall : {s.upper, s.lower, s.middle}) set_texture(wall, "-");
        s.xoffset = get_le16(p + k);
        s.yoffset = get_le16(p + k + 2);
        s.sector = get_le16(p + k + 28);
        map.sidedefs.push_back(s);
      }
    } else if (lump == "VERTEXES") {
      for (uint32_t k = 0; k + 4 <= size; k += 4) {
        vertex_rec v;
        vertex_from_bytes(&v, p + k);
        map.vertexes.push_back(v);
      }
    } else if (lump == "SECTORS") {
      for (uint32_t k = 0; k + 26 <= size; k += 26) {
        sector_rec s;
        sector_from_bytes(&s, p + k);
        map.sectors.push_back(s);
      }
    }
  }
  fclose(f);
  center_map();
  return true;
}

// Returns the path only when the file can be opened for reading, and "" otherwise.
std::string fixture_freedoom2(void) {
  const char* p = "/usr/share/games/doom/freedoom2.wad";
  FILE* f = fopen(p, "rb");
  if (f == nullptr) return "";
  fclose(f);
  return p;
}

// Pixels are stored row by row, gr_width to a row.
int fixture_pixel(int x, int y) { return gr_pixels[(size_t)y * gr_width + x]; }

bool fixture_framed_button(const std::string& text, int k, int* x, int* y, int width, int height) {
  fixture_open_screen(width, height);
  window_text(text.c_str(), 1);
  // k counts the buttons laid out by window_text; the button's x is the middle of its span and its
  // y is taken as is, both read before the screen closes.
  const bool found = k >= 0 && k < bigb.count;
  if (found) {
    *x = (bigb.button[k].x1 + bigb.button[k].x2) / 2;
    *y = bigb.button[k].y;
  }
  fixture_close_screen();
  return found;
}
