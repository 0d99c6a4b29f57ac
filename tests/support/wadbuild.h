// Composing small WAD files for the tests, reading a WAD's directory, and
// running the loading code in-process with fatal errors turned into
// exceptions.
#ifndef BRACKWEN_TEST_WADBUILD_H
#define BRACKWEN_TEST_WADBUILD_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

std::string le16(int v);
std::string le32(uint32_t v);
std::string name8(const std::string& name);  // NUL-padded to 8 bytes

struct wad_lump {
  std::string name;
  std::string data;
};

// A WAD in memory: the header, the lumps' data in order, the directory last.
struct wad_file {
  std::string signature = "PWAD";
  std::vector<wad_lump> lumps;
  wad_file& add(const std::string& name, const std::string& data = "");
  std::string bytes() const;
  void write(const std::string& path) const;
};

// ---- map lumps ----------------------------------------------------------------
struct test_side {
  std::string upper, lower, middle;
  int sector = 0;
};

// A small map: a square room.  The counts are chosen by the test so that
// maps can be told apart after loading; every lump has the right record size.
struct test_map {
  int things = 2;
  int vertexes = 4;
  int linedefs = 4;
  std::vector<test_side> sides = {
      {"-", "-", "STARTAN3"}, {"-", "-", "STARTAN3"}, {"-", "-", "BROWN1"}, {"-", "-", "BROWN1"}};
  int segs = 4, ssectors = 1, nodes = 1, sectors = 1;
  uint32_t reject_bytes = 1, blockmap_bytes = 12;
  // Lump order after the marker; names may be left out or repeated.
  std::vector<std::string> order = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                    "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};
  std::string lump(const std::string& name) const;
};
void add_map(wad_file& w, const std::string& marker, const test_map& m = test_map());

std::string sidedefs_lump(const std::vector<test_side>& sides);

struct test_texture {
  std::string name;
  int width, height;
  std::vector<int> patches;  // patch numbers, placed at (0, 0)
  test_texture(std::string n, int w = 64, int h = 128, std::vector<int> p = {})
      : name(std::move(n)), width(w), height(h), patches(std::move(p)) {}
};
std::string texture_lump(const std::vector<test_texture>& textures);
std::string pnames_lump(const std::vector<std::string>& names);

// A small IWAD: TEXTURE1 (and TEXTURE2 when given), PNAMES, patches between
// P_START and P_END, flats between F_START and F_END, then the maps.
struct test_iwad {
  std::vector<test_texture> texture1 = {
      {"STARTAN3", 64, 128, {0}}, {"BROWN1", 128, 128, {1, 0}}, {"COMPUTE1", 128, 128, {2}}};
  std::vector<test_texture> texture2;
  std::vector<std::string> pnames = {"WALL00_1", "WALL01_1", "SW1_1"};
  std::vector<std::string> patches = {"WALL00_1", "WALL01_1", "SW1_1"};
  std::vector<std::string> flats = {"FLOOR4_8", "CEIL3_5", "NUKAGE1"};
  std::vector<std::string> maps = {"E1M1", "MAP01"};
  wad_file build() const;
};

// ---- reading ------------------------------------------------------------------
struct wad_dir_item {
  std::string name;
  uint32_t offset, size;
};
std::vector<wad_dir_item> read_wad_dir(const std::string& path);
// The ten lumps after map marker `marker` in the WAD file at `path`, by name.
std::map<std::string, std::string> map_lumps(const std::string& path, const std::string& marker);
// That marker and its ten lumps as a PWAD of their own.
wad_file map_pwad(const std::string& path, const std::string& marker);

// ---- in-process loading -------------------------------------------------------
// Empties the map, the catalogs and the open-WAD state, and sets the start-up
// globals to their initial values (no IWADs, no PWAD, E1M1).  Also makes
// fatal errors throw and limits the IWAD search to the configured paths.
void reset_editor_state();
// Runs `f`; returns the fatal error's message, or "" when there was none.
std::string fatal_message(const std::function<void()>& f);
void set_string(char** global, const std::string& value, const char* block);
// Writes `iwad` to `path`, makes it the game's IWAD and loads its patch,
// flat, texture and patch name catalogs.
void use_test_iwad(const std::string& path, const test_iwad& iwad = test_iwad());

#endif
