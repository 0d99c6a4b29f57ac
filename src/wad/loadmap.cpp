// Map loading: the PWAD's directory, the start-up map, and reading a map's
// ten lumps into the arrays of the map model.
#include <cstring>

#include "app/main.h"
#include "mapdata/memory.h"
#include "textures/textures.h"
#include "wad/wad.h"

// The map lumps in the order they are handled (and saved).
const char* const subfiles[MAP_LUMPS] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                                "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                                "REJECT", "BLOCKMAP"};
enum { L_THINGS, L_LINEDEFS, L_SIDEDEFS, L_VERTEXES, L_SEGS, L_SSECTORS, L_NODES, L_SECTORS,
       L_REJECT, L_BLOCKMAP };


static void notice(const char* text) {
  if (wad_notice_hook != nullptr) wad_notice_hook(text);
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static char up(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// ---- the PWAD directory -----------------------------------------------------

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
  if ((uint64_t)dir_ptr + bytes > wad_file_size) fatal_error("PWAD file directory structure corrupt (EOF)");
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
    while (i < count && !name_equal(entries[i].name, subfiles[k])) i++;
    if (i == count)
      fatal_error("WAD file directory structure corrupt!\nCouldn't locate '%s'", subfiles[k]);
    sorted[k] = entries[i];
  }
  memcpy(entries, sorted, sizeof sorted);
}

// Positions fp at a lump's data after checking that all of it is in the
// file, so nothing is allocated for data that is not there.
static void seek_lump(const wad_entry& e) {
  if ((uint64_t)e.offset + e.size > wad_file_size) rd_error();
  if (fseeko(fp, (off_t)e.offset, SEEK_SET) != 0) rd_error();
}

// The number of whole records in a lump; a map array holds at most 65535.
static uint16_t record_count(const wad_entry& e, uint32_t record_bytes) {
  uint32_t n = e.size / record_bytes;
  if (n > 0xFFFF) fatal_error("WAD file corrupt");
  return (uint16_t)n;
}

// Reads a lump of fixed-size records straight into its array, then converts
// each record from its little-endian bytes in place.
template <class T>
static void read_records(const wad_entry& e, T** array, uint16_t* used, uint16_t* allocated,
                         void (*from_bytes)(T*, const uint8_t*), const char* block) {
  static_assert(sizeof(T) <= 32);
  seek_lump(e);
  uint16_t n = record_count(e, sizeof(T));
  if (n == 0) return;
  get_mem(array, (uint32_t)n * sizeof(T), block);
  *used = *allocated = n;
  if (far_read(*array, (uint32_t)n * sizeof(T)) != 0) rd_error();
  uint8_t* raw = reinterpret_cast<uint8_t*>(*array);
  for (uint32_t i = 0; i < n; i++) {
    uint8_t b[32];
    memcpy(b, raw + i * sizeof(T), sizeof(T));
    from_bytes(&(*array)[i], b);
  }
}

static void read_sidedefs(const wad_entry& e) {
  seek_lump(e);
  uint16_t n = record_count(e, SIDEDEF_LUMP_BYTES);
  if (n == 0) return;
  get_mem(&sidedefs, (uint32_t)n * SIDEDEF_BYTES, "Sidedefs");
  s_size = s_max = n;
  for (uint32_t i = 0; i < n; i++) {
    uint8_t b[SIDEDEF_LUMP_BYTES];
    if (fread(b, 1, SIDEDEF_LUMP_BYTES, fp) != SIDEDEF_LUMP_BYTES) rd_error();
    sidedef_rec* s = &sidedefs[i];
    s->xoffset = get_le16(b);
    s->yoffset = get_le16(b + 2);
    short upper = find_textr(reinterpret_cast<const char*>(b + 4));
    short lower = find_textr(reinterpret_cast<const char*>(b + 12));
    short middle = find_textr(reinterpret_cast<const char*>(b + 20));
    s->textures = pack_textures((uint16_t)upper, (uint16_t)middle, (uint16_t)lower);
    s->sector = get_le16(b + 28);
    s->pad = 0;
  }
}

static void read_reject(const wad_entry& e) {
  if (e.size == 0) return;
  seek_lump(e);
  get_mem(&reject, e.size, "Reject bitmap");
  r_size = e.size;
  if (far_read(reject, e.size) != 0) rd_error();
}

static void read_blockmap(const wad_entry& e) {
  uint32_t bytes = e.size & ~1u;  // whole 16-bit words only
  if (bytes == 0) return;
  seek_lump(e);
  get_mem(&blockmap, bytes, "Blockmap");
  b_size = bytes;
  if (far_read(blockmap, bytes) != 0) rd_error();
  uint8_t* raw = reinterpret_cast<uint8_t*>(blockmap);
  for (uint32_t i = 0; i < bytes / 2; i++) blockmap[i] = get_le16(raw + 2 * i);
}

// One more than the highest vertex number any linedef uses, counting only
// numbers below the vertex count.
static void compute_max_vertex(void) {
  int m = 0;
  for (uint32_t i = 0; i < l_size; i++) {
    int v[2] = {linedefs[i].vertex1, linedefs[i].vertex2};
    for (int k = 0; k < 2; k++)
      if (v[k] >= m && v[k] < (int)v_size) m = v[k] + 1;
  }
  max_vertex = (uint16_t)m;
}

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
    const wad_entry& e = lumps[k];
    if (e.size == 0) continue;
    switch (k) {
      case L_THINGS:
        read_records(e, &things, &t_size, &t_max, thing_from_bytes, "Things");
        break;
      case L_LINEDEFS:
        read_records(e, &linedefs, &l_size, &l_max, linedef_from_bytes, "Linedefs");
        break;
      case L_SIDEDEFS:
        read_sidedefs(e);
        break;
      case L_VERTEXES:
        read_records(e, &vertexes, &v_size, &v_max, vertex_from_bytes, "Vertexes");
        break;
      case L_SEGS:
        if (!no_nodes) read_records(e, &segs, &seg_size, &seg_max, seg_from_bytes, "Segments");
        break;
      case L_SSECTORS:
        if (!no_nodes)
          read_records(e, &ssectors, &ss_size, &ss_max, ssector_from_bytes, "Sub Sectors");
        break;
      case L_NODES:
        if (!no_nodes) read_records(e, &nodes, &n_size, &n_max, node_from_bytes, "Nodes");
        break;
      case L_SECTORS:
        read_records(e, &sectors, &sec_size, &sec_max, sector_from_bytes, "Sectors");
        break;
      case L_REJECT:
        read_reject(e);
        break;
      case L_BLOCKMAP:
        if (!no_nodes) read_blockmap(e);
        break;
    }
  }
  close_wad();

  compute_max_vertex();
  if (clear_map_center_hook != nullptr) clear_map_center_hook();
  made_changes = 0;
  lines_changed = 0;
}
