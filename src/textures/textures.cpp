// The texture catalog: wall textures, PNAMES, the patch and flat directories
// of the IWADs, and wall texture names <-> list positions.
//
// The wall texture list stays a linked list in name order, so that an index
// is a list position as before; beside it `texture_index` holds the records
// in list order, which makes index -> record a lookup and name -> index a
// bisection (the list is sorted by the same comparison).  Drawing and the
// checkers look names up this way, so it stays quick for long lists.
#include "textures/textures.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "mapdata/memory.h"
#include "platform/errors.h"
#include "textures/texdraw.h"
#include "wad/wad.h"

texture_rec* first_texture = nullptr;
short wall_textr_max = 0;

pname_rec* ptable = nullptr;
uint16_t pnames_max = 0;
patch_entry* patch_list = nullptr;
uint16_t patch_max = 0;
flat_entry* fc_textures = nullptr;
uint16_t fc_textr_max = 0;

static texture_rec** texture_index = nullptr;  // wall_textr_max records, list order
static uint8_t* texture_lump = nullptr;        // a TEXTURE lump while it is read

// The list holds any number of textures a list position (a short) can name.
enum { MAX_LIST = 32767 };

static void notice(const char* text) {
  if (wad_notice_hook != nullptr) wad_notice_hook(text);
}

// ---- texture records ----------------------------------------------------

static void record_block_name(char* block, const texture_rec* t) {
  if (t == first_texture)
    snprintf(block, 32, "blank texture '-'");
  else
    snprintf(block, 32, "texture '%.8s'", t->name);
}

static texture_rec* new_texture(const char* name, int16_t width, int16_t height,
                                int16_t patch_count, const uint8_t* placements,
                                const char* block_name = nullptr) {
  char block[32];
  snprintf(block, sizeof block, "texture '%.8s'", name);
  if (block_name != nullptr) snprintf(block, sizeof block, "%s", block_name);
  texture_rec* t = nullptr;
  uint32_t bytes = (uint32_t)sizeof(texture_rec) + (uint32_t)patch_count * 6;
  get_mem(&t, bytes, block);
  memcpy(t->name, name, 8);
  t->name[8] = 0;
  t->width = width;
  t->height = height;
  t->next = nullptr;
  t->patch_count = patch_count;
  t->patches = reinterpret_cast<int16_t*>(t + 1);
  for (int i = 0; i < patch_count; i++) {
    t->patches[3 * i] = get_le16(placements + 10 * i);
    t->patches[3 * i + 1] = get_le16(placements + 10 * i + 2);
    t->patches[3 * i + 2] = get_le16(placements + 10 * i + 4);
  }
  return t;
}

static void free_texture(texture_rec** t) {
  char block[32];
  record_block_name(block, *t);
  free_mem(t, block);
}

static void free_texture_list(void) {
  reset_texture_composer();
  texture_rec* t = first_texture;
  if (t != nullptr) {
    texture_rec* next = t->next;
    free_texture(&t);  // the blank record, named while first_texture points at it
    t = next;
  }
  first_texture = nullptr;
  while (t != nullptr) {
    texture_rec* next = t->next;
    free_texture(&t);
    t = next;
  }
  if (texture_index != nullptr) free_mem(&texture_index, "wall texture index");
  wall_textr_max = 0;
}

// Links the records in the given order after the blank one and rebuilds the
// index beside the list.
static void relink(const std::vector<texture_rec*>& order) {
  texture_rec* prev = first_texture;
  for (texture_rec* t : order) {
    prev->next = t;
    prev = t;
  }
  prev->next = nullptr;
  wall_textr_max = (short)(order.size() + 1);
  resize_mem(&texture_index, (uint32_t)wall_textr_max * sizeof(texture_rec*), "wall texture index");
  texture_index[0] = first_texture;
  for (size_t i = 0; i < order.size(); i++) texture_index[i + 1] = order[i];
}

static void make_blank_texture(void) {
  static const char blank[8] = {'-'};
  first_texture = new_texture(blank, 128, 128, 0, nullptr, "blank texture '-'");
  relink({});
}

texture_rec* texture_at(short index) {
  if (index < 0 || index >= wall_textr_max) return nullptr;
  return texture_index[index];
}

// ---- reading TEXTURE1 / TEXTURE2 ------------------------------------------

static void drop_texture_lump(void) {
  if (texture_lump != nullptr) free_mem(&texture_lump, "texture lump");
}

// Reads the lump at fp into the list.  Each new record goes in front of the
// first record whose name is not smaller: the list stays in name order, the
// blank record stays first, and of two equal names the later one read comes
// first.  Done as one stable sort rather than record by record, so a lump in
// any order reads in n log n.
short load_textures1(void) {
  if (first_texture == nullptr) make_blank_texture();
  drop_texture_lump();
  uint32_t len = entry_len;
  if (len < 4 || !lump_in_file()) return -1;
  get_mem(&texture_lump, len, "texture lump");
  if (far_read(texture_lump, len) != 0) {
    drop_texture_lump();
    return -1;
  }
  const uint8_t* lump = texture_lump;
  uint32_t count = get_le32(lump);
  if (count > (len - 4) / 4 || count > (uint32_t)(MAX_LIST - wall_textr_max)) {
    drop_texture_lump();
    return -1;
  }

  // Textures must lie inside the lump.  Offsets may share data, but the
  // records described may not add up to much more than the lump holds, so a
  // small lump cannot make the list huge.
  uint64_t described = 0, allowed = 8ull * len + 65536;
  std::vector<texture_rec*> added;
  added.reserve(count);
  bool bad = false;
  for (uint32_t i = 0; i < count && !bad; i++) {
    uint32_t off = get_le32(lump + 4 + 4 * i);
    if (off > len || len - off < 22) {
      bad = true;
      break;
    }
    int16_t patch_count = get_le16(lump + off + 20);
    if (patch_count < 0 || (uint64_t)patch_count * 10 > len - off - 22) {
      bad = true;
      break;
    }
    described += 22 + (uint64_t)patch_count * 10;
    if (described > allowed) {
      bad = true;
      break;
    }
    added.push_back(new_texture(reinterpret_cast<const char*>(lump + off),
                                get_le16(lump + off + 12), get_le16(lump + off + 14), patch_count,
                                lump + off + 22));
  }
  drop_texture_lump();
  if (bad) {
    for (texture_rec* t : added) free_texture(&t);
    return -1;
  }

  std::vector<texture_rec*> order(added.rbegin(), added.rend());
  for (texture_rec* t = first_texture->next; t != nullptr; t = t->next) order.push_back(t);
  std::stable_sort(order.begin(), order.end(), [](const texture_rec* a, const texture_rec* b) {
    return name_compare(a->name, b->name) < 0;
  });
  relink(order);
  return 0;
}

void load_textures(void) {
  notice("Loading in new wall textures...\n");

  free_texture_list();
  make_blank_texture();

  if (open_wad_seekto("rb", "TEXTURE1") != 0 || load_textures1() != 0)
    fatal_error("Can't load \"texture1\" subfile");
  close_wad();
  if (open_wad_seekto("rb", "TEXTURE2") == 0 && load_textures1() != 0)
    fatal_error("Can't load \"texture2\" subfile");
  close_wad();
}

// ---- names and indexes ----------------------------------------------------

// The position of a name in the list, or -1.
static int list_position(const char* name) {
  if (wall_textr_max <= 0) return -1;
  if (name_equal(texture_index[0]->name, name)) return 0;
  // The first of the list records not smaller than the name.
  int lo = 1, hi = wall_textr_max;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (name_compare(texture_index[mid]->name, name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < wall_textr_max && name_equal(texture_index[lo]->name, name)) return lo;
  return -1;
}

texture_rec* find_texture(const char* name) {
  int pos = list_position(name);
  return pos < 0 ? nullptr : texture_index[pos];
}

short find_textr(const char* name) { return (short)list_position(name); }

const char* texture_name(short index) {
  if (index < 0 || index >= wall_textr_max) fatal_error("Texture index is illegal");
  return texture_index[index]->name;
}

void copy_tname(char* destination, short index) {
  const char* name = texture_name(index);
  int i = 0;
  for (; i < 8 && name[i] != 0; i++) destination[i] = name[i];
  for (; i < 8; i++) destination[i] = 0;
}

void set_wall_texture(char* field, const char* name) {
  int pos = list_position(name);
  set_texture(field, pos < 0 ? name : texture_index[pos]->name);
}

short query_num_patches(const char* name) {
  texture_rec* t = find_texture(name);
  return t == nullptr ? (short)-1 : t->patch_count;
}

// ---- PNAMES ---------------------------------------------------------------

static void free_ptable(void) {
  // The texture display gives its cached pictures back first.
  while (free_patch_hook != nullptr && free_patch_hook() != 0) {}
  for (uint32_t i = 0; i < pnames_max; i++)
    if (ptable[i].image != nullptr) free_mem(&ptable[i].image, "texture patch");
  if (ptable != nullptr) free_mem(&ptable, "ptable");
  pnames_max = 0;
}

void load_pnames(void) {
  free_ptable();
  if (open_wad_seekto("rb", "PNAMES") != 0 || entry_len < 4 || !lump_in_file())
    fatal_error("Can't load \"pnames\" subfile");
  int32_t count = fread_long();
  uint32_t n = (uint32_t)count & 0xFFFF;
  if ((uint64_t)n * 8 > entry_len - 4) fatal_error("Can't load \"pnames\" subfile");
  if (n > 0) {
    get_mem(&ptable, n * (uint32_t)sizeof(pname_rec), "ptable");
    for (uint32_t i = 0; i < n; i++) {
      if (fread(ptable[i].name, 1, 8, fp) != 8) {
        free_mem(&ptable, "ptable");
        fatal_error("Can't load \"pnames\" subfile");
      }
      ptable[i].image = nullptr;
      ptable[i].image_size = 0;
      ptable[i].prev = ptable[i].next = -1;
    }
  }
  pnames_max = (uint16_t)n;
  close_wad();
}

// ---- patch and flat directories ---------------------------------------------

static std::string name_key(const char* name) {
  std::string k;
  for (int i = 0; i < 8 && name[i] != 0; i++) {
    char c = name[i];
    k += (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
  }
  return k;
}

// Walks the entries between a start and an end marker of each IWAD (the Doom
// IWAD first), calling `take(entry, pass)` for each entry that is not empty.
template <class F>
static void walk_iwads(const char* start, const char* end, const char* missing, F take) {
  short saved = mission;
  for (int pass = 0; pass < 2; pass++) {
    if ((pass == 0 ? iwad : iwad2) == nullptr) continue;
    mission = pass == 0 ? 1 : -1;
    if (open_iwad_seek("rb", start) != 0) {
      mission = saved;
      fatal_error("%s", missing);
    }
    wad_entry e;
    while (wad_next_entry(&e) == 0) {
      if (name_equal(e.name, end)) break;
      if (e.size != 0) take(e, pass);
    }
    close_wad();
  }
  mission = saved;
}

void load_patches_index(void) {
  if (patch_list != nullptr) free_mem(&patch_list, "Wall texture patch list");
  patch_max = 0;
  std::vector<patch_entry> found;
  std::unordered_map<std::string, size_t> seen;
  walk_iwads("P_START", "P_END", "Wall texture patch entries not found",
             [&](const wad_entry& e, int pass) {
               if (e.size > 0xFFFF) fatal_error("patch is too big for list");
               auto [it, added] = seen.try_emplace(name_key(e.name), found.size());
               if (added) {
                 if (found.size() >= 0xFFFF) fatal_error("WAD file corrupt");
                 patch_entry p = {};
                 memcpy(p.name, e.name, 8);
                 found.push_back(p);
               }
               patch_entry& p = found[it->second];
               if (pass == 0) {
                 p.doom_offset = e.offset;
                 p.doom_size = (uint16_t)e.size;
               } else {
                 p.doom2_offset = e.offset;
                 p.doom2_size = (uint16_t)e.size;
               }
             });
  if (found.empty()) return;
  get_mem(&patch_list, (uint32_t)(found.size() * sizeof(patch_entry)), "Wall texture patch list");
  memcpy(patch_list, found.data(), found.size() * sizeof(patch_entry));
  patch_max = (uint16_t)found.size();
}

void load_fc_textures(void) {
  if (fc_textures != nullptr) free_mem(&fc_textures, "Floor/ceiling texture list");
  fc_textr_max = 0;
  std::vector<flat_entry> found;
  std::unordered_map<std::string, size_t> seen;
  walk_iwads("F_START", "F_END", "Floor/Ceiling texture entries not found",
             [&](const wad_entry& e, int pass) {
               auto [it, added] = seen.try_emplace(name_key(e.name), found.size());
               if (added) {
                 if (found.size() >= 0xFFFF) fatal_error("WAD file corrupt");
                 flat_entry f = {};
                 memcpy(f.name, e.name, 8);
                 found.push_back(f);
               }
               (pass == 0 ? found[it->second].doom_offset : found[it->second].doom2_offset) =
                   e.offset;
             });
  if (found.empty()) return;
  std::sort(found.begin(), found.end(), [](const flat_entry& a, const flat_entry& b) {
    return name_compare(a.name, b.name) < 0;
  });
  get_mem(&fc_textures, (uint32_t)(found.size() * sizeof(flat_entry)),
          "Floor/ceiling texture list");
  memcpy(fc_textures, found.data(), found.size() * sizeof(flat_entry));
  fc_textr_max = (uint16_t)found.size();
}

void free_textures(void) {
  drop_texture_lump();
  free_texture_list();
  free_ptable();
  if (patch_list != nullptr) free_mem(&patch_list, "Wall texture patch list");
  patch_max = 0;
  if (fc_textures != nullptr) free_mem(&fc_textures, "Floor/ceiling texture list");
  fc_textr_max = 0;
}
