/*
 * Builds WAD images in memory, reads WAD directories back, and drives the editor's loading code
 * inside the test process. A wad_file collects named lumps in order, and bytes() lays them out as
 * header, data, then directory. test_map and test_iwad produce the lump contents that add_map and
 * build() feed into a wad_file. read_wad_dir parses a directory, and map_lumps and map_pwad take
 * the ten entries after a map marker from it. reset_editor_state routes fatal errors to an
 * exception that fatal_message catches, so a failing load returns its message instead of ending
 * the test.
 */
#include "support/wadbuild.h"

#include <cstdlib>
#include <fstream>

#include "app/main.h"
#include "mapdata/memory.h"
#include "support/support.h"
#include "textures/textures.h"
#include "wad/savedlumps.h"
#include "wad/wad.h"

// Low byte first, masked, so negatives wrap: -1 gives 0xFF 0xFF and 0x1234 gives 0x34 0x12.
std::string le16(int v) {
  std::string s(2, '\0');
  s[0] = (char)(v & 0xFF);
  s[1] = (char)((v >> 8) & 0xFF);
  return s;
}

std::string le32(uint32_t v) { return le16((int)(v & 0xFFFF)) + le16((int)(v >> 16)); }

// Longer names are cut to eight bytes and shorter ones are padded with NULs.
std::string name8(const std::string& name) {
  std::string s = name.substr(0, 8);
  s.resize(8, '\0');
  return s;
}

wad_file& wad_file::add(const std::string& name, const std::string& data) {
  lumps.push_back({name, data});
  return *this;
}

// Data starts right after the 12-byte header, and pos ends as the directory's offset. Lumps of 10
// and 0 bytes get offsets 12 and 0, with the directory at 22.
std::string wad_file::bytes() const {
  std::string data, dir;
  uint32_t pos = 12;
  for (const wad_lump& l : lumps) {
    dir += le32(l.data.empty() ? 0 : pos) + le32((uint32_t)l.data.size()) + name8(l.name);
    data += l.data;
    pos += (uint32_t)l.data.size();
  }
  // The signature is cut to four bytes, then come the lump count and the directory offset.
  return signature.substr(0, 4) + le32((uint32_t)lumps.size()) + le32(pos) + data + dir;
}

void wad_file::write(const std::string& path) const { write_file(path, bytes()); }

// ---- maps -----------------------------------------------------------------------

static std::string filled(int records, int bytes, int seed) {
  std::string s;
  // Only the length matters, records times record size; the seed keeps each lump's bytes distinct.
  for (int i = 0; i < records * bytes; i++) s += (char)((i * 7 + seed) & 0xFF);
  return s;
}

std::string sidedefs_lump(const std::vector<test_side>& sides) {
  std::string s;
  // Each 30-byte sidedef gets offsets i and -i, its three texture names, and its sector.
  for (size_t i = 0; i < sides.size(); i++)
    s += le16((int)i) + le16(-(int)i) + name8(sides[i].upper) + name8(sides[i].lower) +
         name8(sides[i].middle) + le16(sides[i].sector);
  return s;
}

std::string test_map::lump(const std::string& name) const {
  if (name == "THINGS") {
    std::string s;
    // Ten bytes per thing: x and y step by 8 per thing, then angle 90, type 1, flags 7.
    for (int i = 0; i < things; i++) s += le16(i * 8) + le16(-i * 8) + le16(90) + le16(1) + le16(7);
    return s;
  }
  if (name == "LINEDEFS") {
    std::string s;
    // Linedef i joins vertex i to i+1 modulo the vertex count, closing the loop. It takes sidedef
    // i when one exists and -1 otherwise.
    for (int i = 0; i < linedefs; i++)
      s += le16(i % vertexes) + le16((i + 1) % vertexes) + le16(1) + le16(0) + le16(0) +
           le16(i < (int)sides.size() ? i : -1) + le16(-1);
    return s;
  }
  if (name == "SIDEDEFS") return sidedefs_lump(sides);
  if (name == "VERTEXES") {
    std::string s;
    // Bit 0 picks x and bit 1 picks y, so vertexes 0 to 3 are (-64,-64), (64,-64), (-64,64),
    // (64,64).
    for (int i = 0; i < vertexes; i++) s += le16((i & 1) ? 64 : -64) + le16((i & 2) ? 64 : -64);
    return s;
  }
  if (name == "SEGS") return filled(segs, 12, 1);
  if (name == "SSECTORS") return filled(ssectors, 4, 2);
  if (name == "NODES") return filled(nodes, 28, 3);
  if (name == "SECTORS") {
    std::string s;
    for (int i = 0; i < sectors; i++)
      s += le16(0) + le16(128) + name8("FLOOR4_8") + name8("CEIL3_5") + le16(160) + le16(0) +
           le16(0);
    return s;
  }
  if (name == "REJECT") return filled((int)reject_bytes, 1, 4);
  if (name == "BLOCKMAP") return filled((int)blockmap_bytes, 1, 5);
  // A name this switch does not know gives an empty lump.
  return "";
}

void add_map(wad_file& w, const std::string& marker, const test_map& m) {
  w.add(marker);
  for (const std::string& n : m.order) w.add(n, m.lump(n));
}

std::string texture_lump(const std::vector<test_texture>& textures) {
  std::string head = le32((uint32_t)textures.size()), body;
  uint32_t start = 4 + 4 * (uint32_t)textures.size();
  for (const test_texture& t : textures) {
    // Each offset counts from the lump's start, past the count and the offset table.
    head += le32(start + (uint32_t)body.size());
    // Record fields: name, a zero word, width, height, another zero word, and the patch count.
    // Each 10-byte patch entry sits at origin (0,0) with its patch number.
    body += name8(t.name) + le32(0) + le16(t.width) + le16(t.height) + le32(0) +
            le16((int)t.patches.size());
    for (int p : t.patches) body += le16(0) + le16(0) + le16(p) + le16(1) + le16(0);
  }
  return head + body;
}

std::string pnames_lump(const std::vector<std::string>& names) {
  std::string s = le32((uint32_t)names.size());
  for (const std::string& n : names) s += name8(n);
  return s;
}

wad_file test_iwad::build() const {
  wad_file w;
  w.signature = "IWAD";
  w.add("PLAYPAL", std::string(768, '\x10'));
  for (const std::string& m : maps) add_map(w, m);
  w.add("TEXTURE1", texture_lump(texture1));
  if (!texture2.empty()) w.add("TEXTURE2", texture_lump(texture2));
  w.add("PNAMES", pnames_lump(pnames));
  w.add("P_START").add("P1_START");
  for (const std::string& p : patches) w.add(p, std::string(40, '\x01'));
  w.add("P1_END").add("P_END");
  w.add("F_START").add("F1_START");
  for (const std::string& f : flats) w.add(f, std::string(4096, '\x02'));
  w.add("F1_END").add("F_END");
  return w;
}

// ---- reading ------------------------------------------------------------------

std::vector<wad_dir_item> read_wad_dir(const std::string& path) {
  std::string d = read_file(path);
  auto u32 = [&](size_t at) {
    return (uint32_t)(uint8_t)d[at] | (uint32_t)(uint8_t)d[at + 1] << 8 |
           (uint32_t)(uint8_t)d[at + 2] << 16 | (uint32_t)(uint8_t)d[at + 3] << 24;
  };
  std::vector<wad_dir_item> out;
  // The lump count sits at byte 4 and the directory offset at 8; each entry is 16 bytes of offset,
  // size and name.
  uint32_t n = u32(4), at = u32(8);
  for (uint32_t i = 0; i < n; i++) {
    size_t e = at + 16 * (size_t)i;
    std::string name = d.substr(e + 8, 8);
    // The name ends at its first NUL.
    name.resize(name.find('\0') == std::string::npos ? 8 : name.find('\0'));
    out.push_back({name, u32(e), u32(e + 4)});
  }
  return out;
}

// Positions of the ten lumps after `marker` in `dir`.
static std::vector<size_t> map_entries(const std::vector<wad_dir_item>& dir,
                                       const std::string& marker) {
  // A missing marker leaves at equal to dir.size(), so no entries come back. Near the directory's
  // end, fewer than ten do.
  size_t at = 0;
  while (at < dir.size() && dir[at].name != marker) at++;
  std::vector<size_t> out;
  for (size_t i = at + 1; i <= at + 10 && i < dir.size(); i++) out.push_back(i);
  return out;
}

std::map<std::string, std::string> map_lumps(const std::string& path, const std::string& marker) {
  std::string bytes = read_file(path);
  std::vector<wad_dir_item> dir = read_wad_dir(path);
  std::map<std::string, std::string> out;
  for (size_t i : map_entries(dir, marker))
    out[dir[i].name] = bytes.substr(dir[i].offset, dir[i].size);
  return out;
}

wad_file map_pwad(const std::string& path, const std::string& marker) {
  std::string bytes = read_file(path);
  std::vector<wad_dir_item> dir = read_wad_dir(path);
  wad_file out;
  out.add(marker);
  for (size_t i : map_entries(dir, marker))
    out.add(dir[i].name, bytes.substr(dir[i].offset, dir[i].size));
  return out;
}

// ---- in-process loading -------------------------------------------------------

struct fatal_stop {
  std::string message;
};

// Throwing unwinds out of the loading code instead of ending the process.
static void throw_fatal(const char* message) { throw fatal_stop{message}; }

void set_string(char** global, const std::string& value, const char* block) {
  set_mem_string(global, value.c_str(), block);
}

void use_test_iwad(const std::string& path, const test_iwad& iwad) {
  iwad.build().write(path);
  set_string(&::iwad, path, "Doom IWAD path");
  load_patches_index();
  load_fc_textures();
  load_textures();
  load_pnames();
}

void reset_editor_state() {
  static const char* const no_dirs[] = {nullptr};
  fatal_error_hook = throw_fatal;
  // An empty list with both variables unset limits the IWAD search to the configured paths.
  iwad_system_dirs = no_dirs;
  unsetenv("DOOMWADDIR");
  unsetenv("DOOMWADPATH");
  release_wad_state();
  browse_dir.clear();
  clear_map();
  free_textures();
  if (iwad != nullptr) free_mem(&iwad, "Doom IWAD path");
  if (iwad2 != nullptr) free_mem(&iwad2, "Doom 2 IWAD path");
  set_mem_string(&pwad, "NEW.WAD", "PWAD pathname");
  editing_pwad = 0;
  episode = 1;
  mission = 1;
  german = 0;
  no_nodes = 0;
  nodes_on_save = 1;
}

std::string fatal_message(const std::function<void()>& f) {
  try {
    f();
  } catch (const fatal_stop& s) {
    // The WAD the failed load left open is closed so the next load starts without it.
    close_wad();
    return s.message;
  }
  return "";
}
