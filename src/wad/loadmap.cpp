// Map loading: the PWAD's directory, the start-up map, and reading a map's
// ten lumps into the arrays of the map model.
#include <cstdio>
#include <cstring>
#include <string>

#include "mapdata/memory.h"
#include "mapdata/nodefit.h"
#include "platform/errors.h"
#include "textures/textures.h"
#include "wad/wad.h"

static void notice(const char* text) {
  if (wad_notice_hook != nullptr) wad_notice_hook(text);
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static char up(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// ---- the PWAD directory -----------------------------------------------------

// "E4M1" .. "E4M9".
static bool episode4_marker(const char* name) {
  return up(name[0]) == 'E' && name[1] == '4' && up(name[2]) == 'M' && name[3] >= '1' &&
         name[3] <= '9' && name[4] == 0;
}

// Episode 4 maps are kept in the PWAD but cannot be edited here: a notice
// names them.
static void note_episode4_maps(void) {
  std::string names;
  for (uint32_t i = 0; i < pwad_dir_size; i++) {
    if (pwad_dir[i].size != 0 || !episode4_marker(pwad_dir[i].name)) continue;
    if (names.size() > 200) {
      names += " ...";
      break;
    }
    if (!names.empty()) names += ' ';
    names.append(pwad_dir[i].name, 4);
  }
  if (names.empty()) return;
  std::string text = "Episode 4 maps cannot be edited here:\n" + names +
                     "\nThey are kept as they are when this\nWAD file is saved.\n";
  // The window flashes by while the map loads; the terminal keeps the word.
  printf("%s", text.c_str());
  notice(text.c_str());
}

short get_pwad_dir(short quiet) {
  if (pwad_dir != nullptr) free_mem(&pwad_dir, "PWAD directory structure");
  pwad_dir_size = 0;
  if (open_wad(pwad, "rb") != 0) {
    if (quiet) return 1;
    fatal_error("get_pwad_dir() can't find PWAD");
  }
  // The whole directory must lie inside the file before anything is
  // allocated for it: an absurd count cannot ask for gigabytes.
  uint64_t bytes = (uint64_t)dir_size * WAD_ENTRY_BYTES;
  if ((uint64_t)dir_ptr + bytes > wad_file_size)
    fatal_error("PWAD file directory structure corrupt (EOF)");
  if (dir_size > 0) {
    get_mem(&pwad_dir, (uint32_t)bytes, "PWAD directory structure");
    if (far_read(pwad_dir, (uint32_t)bytes) != 0)
      fatal_error("PWAD file directory structure corrupt (EOF)");
    // Converted in place: the record and the file entry are both 16 bytes.
    for (uint32_t i = 0; i < dir_size; i++) {
      uint8_t b[WAD_ENTRY_BYTES];
      memcpy(b, &pwad_dir[i], WAD_ENTRY_BYTES);
      wad_entry_from_bytes(&pwad_dir[i], b);
    }
  }
  pwad_dir_size = dir_size;
  close_wad();
  note_episode4_maps();

  short textures = 0, pnames = 0;
  for (uint32_t i = 0; i < pwad_dir_size; i++) {
    if (name_equal(pwad_dir[i].name, "texture1")) textures |= 1;
    if (name_equal(pwad_dir[i].name, "texture2")) textures |= 2;
    if (name_equal(pwad_dir[i].name, "pnames")) pnames = 1;
  }
  if (pwad_textures != 0 || textures != 0) load_textures();
  if (pwad_pnames != 0 || pnames != 0) load_pnames();
  pwad_textures = textures;
  pwad_pnames = pnames;
  return 0;
}

int marker_slot(const char* name) {
  int len = 0;
  while (len < 8 && name[len] != 0) len++;
  if (len == 5 && up(name[0]) == 'M' && up(name[1]) == 'A' && up(name[2]) == 'P' &&
      is_digit(name[3]) && is_digit(name[4])) {
    int n = (name[3] - '0') * 10 + (name[4] - '0');
    if (n < 1 || n > 32) dir_error();
    return DOOM_SLOTS - 1 + n;
  }
  if (len == 4 && up(name[0]) == 'E' && is_digit(name[1]) && up(name[2]) == 'M' &&
      is_digit(name[3])) {
    int e = name[1] - '0', m = name[3] - '0';
    if (episode4_marker(name)) return EPISODE4_MAP;
    if (e < 1 || e > 3 || m < 1 || m > 9) dir_error();
    return (e - 1) * 9 + (m - 1);
  }
  return -1;
}

static void load_catalogs(void) {
  load_patches_index();
  load_fc_textures();
  load_textures();
  load_pnames();
}

void load_pwad_startup(void) {
  add_exit_step(EXIT_RESCUE, rescue_map);
  if (!editing_pwad) {
    load_catalogs();
    load_wad_map(1);
    return;
  }
  get_pwad_dir(0);

  bool present[MAP_SLOTS] = {};
  for (uint32_t i = 0; i < pwad_dir_size; i++) {
    if (pwad_dir[i].size != 0) continue;
    int slot = marker_slot(pwad_dir[i].name);
    if (slot >= 0) present[slot] = true;
  }
  int last_doom = -1, last_doom2 = -1;
  for (int s = 0; s < MAP_SLOTS; s++)
    if (present[s]) (s < DOOM_SLOTS ? last_doom : last_doom2) = s;

  int chosen = -1;
  if (mission < 0) {
    int slot = DOOM_SLOTS - 1 - mission;
    if (slot >= MAP_SLOTS || !present[slot]) chosen = last_doom2 >= 0 ? last_doom2 : last_doom;
  } else {
    int slot = (episode - 1) * 9 + (mission - 1);
    if (slot < 0 || slot >= DOOM_SLOTS || !present[slot])
      chosen = last_doom >= 0 ? last_doom : last_doom2;
  }
  if (chosen >= 0) {
    if (chosen < DOOM_SLOTS) {
      episode = (short)(chosen / 9 + 1);
      mission = (short)(chosen % 9 + 1);
    } else {
      mission = (short)(DOOM_SLOTS - 1 - chosen);
    }
  }
  load_catalogs();
  load_wad_map(0);
}

// ---- the map lumps ----------------------------------------------------------

void sort_map_subfiles(wad_entry* entries, int count) {
  wad_entry sorted[MAP_LUMPS];
  for (int k = 0; k < MAP_LUMPS; k++) {
    int i = 0;
    while (i < count && !name_equal(entries[i].name, subfiles[k].name)) i++;
    if (i == count)
      fatal_error("WAD file directory structure corrupt!\nCouldn't locate '%s'", subfiles[k].name);
    sorted[k] = entries[i];
  }
  memcpy(entries, sorted, sizeof sorted);
}

// One more than the highest vertex number any linedef uses, counting only
// numbers below the vertex count.
static void compute_max_vertex(void) {
  int m = 0;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    int v[2] = {map.linedefs[i].vertex1, map.linedefs[i].vertex2};
    for (int k = 0; k < 2; k++)
      if (v[k] >= m && v[k] < (int)map.num_vertexes()) m = v[k] + 1;
  }
  map.max_vertex = m;
}

short map_loaded = 0;

void load_wad_map(short from_iwad) {
  clear_map();
  notice("Loading map from WAD file, please wait..\n");

  wad_entry lumps[MAP_LUMPS];
  int count = 0;
  bool from_pwad = false;
  if (!from_iwad && editing_pwad) {
    char name[9];
    map_marker_name(name);
    for (uint32_t i = 0; i < pwad_dir_size; i++) {
      if (!name_equal(pwad_dir[i].name, name)) continue;
      // A marker near the end of the directory has fewer than ten lumps
      // after it; the missing ones are reported by name below.
      uint32_t left = pwad_dir_size - i - 1;
      count = left < MAP_LUMPS ? (int)left : MAP_LUMPS;
      memcpy(lumps, pwad_dir + i + 1, (size_t)count * sizeof(wad_entry));
      from_pwad = true;
      break;
    }
    if (from_pwad) {
      if (!open_wad_file(pwad, "rb")) rd_error();
    }
  }
  if (!from_pwad) {
    editing_pwad = 0;
    open_wad_seek_map("rb", 1);
    while (count < MAP_LUMPS && wad_next_entry(&lumps[count]) == 0) count++;
  }
  sort_map_subfiles(lumps, count);

  for (int k = 0; k < MAP_LUMPS; k++) {
    if (lumps[k].size == 0 || (subfiles[k].node_lump && no_nodes)) continue;
    read_map_lump(k, lumps[k]);
  }
  close_wad();

  compute_max_vertex();
  // The node lumps found with the map are taken to be made for it, as the
  // tool that made them left them; edits then tell by the geometry's key.
  const uint64_t key = map_geometry_key();
  nodes_made_for = map.num_segs() != 0 && map.num_ssectors() != 0 ? key : 0;
  blockmap_made_for = map.num_blockmap_bytes() != 0 ? key : 0;
  if (clear_map_center_hook != nullptr) clear_map_center_hook();
  made_changes = 0;
  lines_changed = 0;
  map_loaded = 1;
}
