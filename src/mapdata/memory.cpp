// The map arrays, the clipboard, the defaults and the tracked allocator.
#include "mapdata/memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mapdata/nodefit.h"
#include "platform/errors.h"
#include "platform/platform.h"

// ---- little-endian fields -------------------------------------------------

int16_t get_le16(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }

void put_le16(uint8_t* p, int16_t v) {
  uint16_t u = (uint16_t)v;
  p[0] = (uint8_t)(u & 0xFF);
  p[1] = (uint8_t)(u >> 8);
}

uint32_t get_le32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void put_le32(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)(v & 0xFF);
  p[1] = (uint8_t)((v >> 8) & 0xFF);
  p[2] = (uint8_t)((v >> 16) & 0xFF);
  p[3] = (uint8_t)(v >> 24);
}

// Records made only of 16-bit fields convert field by field in order.
static void words_from_bytes(int16_t* w, int n, const uint8_t* b) {
  for (int i = 0; i < n; i++) w[i] = get_le16(b + 2 * i);
}
static void words_to_bytes(const int16_t* w, int n, uint8_t* b) {
  for (int i = 0; i < n; i++) put_le16(b + 2 * i, w[i]);
}

void thing_from_bytes(thing_rec* r, const uint8_t* b) {
  r->x = get_le16(b);
  r->y = get_le16(b + 2);
  r->angle = get_le16(b + 4);
  r->type = get_le16(b + 6);
  r->flags = get_le16(b + 8);
}
void thing_to_bytes(const thing_rec* r, uint8_t* b) {
  put_le16(b, r->x);
  put_le16(b + 2, r->y);
  put_le16(b + 4, r->angle);
  put_le16(b + 6, r->type);
  put_le16(b + 8, r->flags);
}

void vertex_from_bytes(vertex_rec* r, const uint8_t* b) {
  r->x = get_le16(b);
  r->y = get_le16(b + 2);
}
void vertex_to_bytes(const vertex_rec* r, uint8_t* b) {
  put_le16(b, r->x);
  put_le16(b + 2, r->y);
}

void linedef_from_bytes(linedef_rec* r, const uint8_t* b) {
  int16_t w[7];
  words_from_bytes(w, 7, b);
  *r = {w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
}
void linedef_to_bytes(const linedef_rec* r, uint8_t* b) {
  const int16_t w[7] = {r->vertex1, r->vertex2, r->attrib, r->type, r->trig, r->sd1, r->sd2};
  words_to_bytes(w, 7, b);
}

void sidedef_from_bytes(sidedef_rec* r, const uint8_t* b) {
  r->xoffset = get_le16(b);
  r->yoffset = get_le16(b + 2);
  memcpy(r->upper, b + 4, 8);
  memcpy(r->lower, b + 12, 8);
  memcpy(r->middle, b + 20, 8);
  r->sector = get_le16(b + 28);
}
void sidedef_to_bytes(const sidedef_rec* r, uint8_t* b) {
  put_le16(b, r->xoffset);
  put_le16(b + 2, r->yoffset);
  memcpy(b + 4, r->upper, 8);
  memcpy(b + 12, r->lower, 8);
  memcpy(b + 20, r->middle, 8);
  put_le16(b + 28, r->sector);
}

void sector_from_bytes(sector_rec* r, const uint8_t* b) {
  r->floorz = get_le16(b);
  r->ceilingz = get_le16(b + 2);
  memcpy(r->floor_name, b + 4, 8);
  memcpy(r->ceiling_name, b + 12, 8);
  r->light = get_le16(b + 20);
  r->type = get_le16(b + 22);
  r->trig = get_le16(b + 24);
}
void sector_to_bytes(const sector_rec* r, uint8_t* b) {
  put_le16(b, r->floorz);
  put_le16(b + 2, r->ceilingz);
  memcpy(b + 4, r->floor_name, 8);
  memcpy(b + 12, r->ceiling_name, 8);
  put_le16(b + 20, r->light);
  put_le16(b + 22, r->type);
  put_le16(b + 24, r->trig);
}

void seg_from_bytes(seg_rec* r, const uint8_t* b) {
  int16_t w[6];
  words_from_bytes(w, 6, b);
  *r = {w[0], w[1], w[2], w[3], w[4], w[5]};
}
void seg_to_bytes(const seg_rec* r, uint8_t* b) {
  const int16_t w[6] = {r->vertex1, r->vertex2, r->angle, r->linedef, r->side, r->offset};
  words_to_bytes(w, 6, b);
}

void ssector_from_bytes(ssector_rec* r, const uint8_t* b) {
  r->count = get_le16(b);
  r->first = get_le16(b + 2);
}
void ssector_to_bytes(const ssector_rec* r, uint8_t* b) {
  put_le16(b, r->count);
  put_le16(b + 2, r->first);
}

void node_from_bytes(node_rec* r, const uint8_t* b) {
  int16_t w[14];
  words_from_bytes(w, 14, b);
  r->x = w[0];
  r->y = w[1];
  r->dx = w[2];
  r->dy = w[3];
  for (int i = 0; i < 4; i++) {
    r->right_box[i] = w[4 + i];
    r->left_box[i] = w[8 + i];
  }
  r->right_child = (uint16_t)w[12];
  r->left_child = (uint16_t)w[13];
}
void node_to_bytes(const node_rec* r, uint8_t* b) {
  int16_t w[14] = {r->x, r->y, r->dx, r->dy};
  for (int i = 0; i < 4; i++) {
    w[4 + i] = r->right_box[i];
    w[8 + i] = r->left_box[i];
  }
  w[12] = (int16_t)r->right_child;
  w[13] = (int16_t)r->left_child;
  words_to_bytes(w, 14, b);
}

bool no_texture(const char* field) { return field[0] == '-' && field[1] == 0; }

void set_texture(char* field, const char* name) {
  int i = 0;
  for (; i < 8 && name[i] != 0; i++) field[i] = name[i];
  for (; i < 8; i++) field[i] = 0;
}

// ---- the map --------------------------------------------------------------

thing_rec* things = nullptr;
linedef_rec* linedefs = nullptr;
sidedef_rec* sidedefs = nullptr;
vertex_rec* vertexes = nullptr;
seg_rec* segs = nullptr;
ssector_rec* ssectors = nullptr;
node_rec* nodes = nullptr;
sector_rec* sectors = nullptr;
uint8_t* reject = nullptr;
int16_t* blockmap = nullptr;

uint16_t t_size, t_max;
uint16_t l_size, l_max;
uint16_t s_size, s_max;
uint16_t v_size, v_max;
uint16_t seg_size, seg_max;
uint16_t ss_size, ss_max;
uint16_t n_size, n_max;
uint16_t sec_size, sec_max;
uint32_t r_size;
uint32_t b_size;
uint16_t max_vertex;

short made_changes = 0;
short lines_changed = 0;
uint64_t nodes_made_for = 0;
uint64_t blockmap_made_for = 0;

uint64_t map_geometry_key(void) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the values, 4 bytes each
  auto mix = [&h](int32_t v) {
    for (int i = 0; i < 4; i++) {
      h ^= (uint8_t)(v >> (8 * i));
      h *= 1099511628211ull;
    }
  };
  mix(max_vertex);
  for (uint16_t i = 0; i < max_vertex && i < v_size; i++) {
    mix(vertexes[i].x);
    mix(vertexes[i].y);
  }
  mix(l_size);
  for (uint16_t i = 0; i < l_size; i++) {
    const linedef_rec& l = linedefs[i];
    mix(l.vertex1);
    mix(l.vertex2);
    mix(l.sd1 != -1);
    mix(l.sd2 != -1);
  }
  return h != 0 ? h : 1;
}

bool nodes_fit_map(void) {
  if (nodes_made_for == 0 || seg_size == 0 || ss_size == 0) return false;
  if (n_size == 0 && ss_size != 1) return false;
  return nodes_made_for == map_geometry_key();
}

bool blockmap_fits_map(void) {
  return blockmap_made_for != 0 && b_size != 0 && blockmap_made_for == map_geometry_key();
}

uint32_t reject_size_needed(void) { return ((uint32_t)sec_size * sec_size + 7) / 8; }

thing_rec* cb_things = nullptr;
linedef_rec* cb_linedefs = nullptr;
sidedef_rec* cb_sidedefs = nullptr;
vertex_rec* cb_vertexes = nullptr;
sector_rec* cb_sectors = nullptr;
uint16_t cb_t_size, cb_l_size, cb_s_size, cb_v_size, cb_sec_size;

short llist[LLIST_MAX];

short default_type = 2007, default_angle = 0, default_flags = 7;
short default_attrib = 1, default_linedef_type = 0, default_linedef_trig = 0;
char default_top[8] = "-", default_middle[8] = {'S', 'T', 'A', 'R', 'T', 'A', 'N', '3'},
     default_bottom[8] = "-";
short default_sd1 = -1, default_sidedef_sector1 = -1, default_xoffset1 = 0, default_yoffset1 = 0;
char default_top1[8] = "-", default_middle1[8] = {'S', 'T', 'A', 'R', 'T', 'A', 'N', '3'},
     default_bottom1[8] = "-";
short default_sd2 = -1, default_sidedef_sector2 = -1, default_xoffset2 = 0, default_yoffset2 = 0;
char default_top2[8] = "-", default_middle2[8] = "-", default_bottom2[8] = "-";
short default_xoffset = 0, default_yoffset = 0, default_sidedef_sector = -1;
char default_top_tx[8] = "-", default_middle_tx[8] = {'S', 'T', 'A', 'R', 'T', 'A', 'N', '3'},
     default_bottom_tx[8] = "-";
char default_floor_name[8] = {'F', 'L', 'O', 'O', 'R', '4', '_', '8'};
char default_ceiling_name[8] = "CEIL3_5";
short default_floorz = 0, default_ceilingz = 72, default_light = 255, default_sector_type = 0,
      default_sector_trig = 0;
short door_type = 1;
char door_texture[8] = {'B', 'I', 'G', 'D', 'O', 'O', 'R', '2'};
char trak_texture[8] = {'D', 'O', 'O', 'R', 'T', 'R', 'A', 'K'};
char door_ceiling_texture[8] = "FLAT20";
char default_tx[8] = {'S', 'T', 'A', 'R', 'T', 'A', 'N', '3'};
char step_tx[8] = "STEP6";
short step_inc = 16, step_length = 32;

int grow_array(void** array, uint16_t used, uint16_t* allocated, uint32_t record_bytes,
               const char* name) {
  if (used < *allocated) return 0;
  if (*allocated >= 0xFFFF) return -1;
  uint32_t grown = (uint32_t)*allocated + 20;
  if (grown > 0xFFFF) grown = 0xFFFF;
  if (*allocated == 0)
    get_mem_block(array, grown * record_bytes, name);
  else
    resize_mem_block(array, grown * record_bytes, name);
  *allocated = (uint16_t)grown;
  return 0;
}

void (*clear_map_unmark_hook)(void) = nullptr;
void (*clear_map_center_hook)(void) = nullptr;

template <class T>
static void drop_array(T** array, uint16_t* used, uint16_t* allocated, const char* name) {
  if (*allocated != 0) free_mem(array, name);
  *used = 0;
  *allocated = 0;
}

void clear_map(void) {
  if (clear_map_unmark_hook) clear_map_unmark_hook();
  drop_array(&things, &t_size, &t_max, "Things");
  drop_array(&linedefs, &l_size, &l_max, "Linedefs");
  drop_array(&sidedefs, &s_size, &s_max, "Sidedefs");
  drop_array(&vertexes, &v_size, &v_max, "Vertexes");
  drop_array(&segs, &seg_size, &seg_max, "Segments");
  drop_array(&ssectors, &ss_size, &ss_max, "Sub Sectors");
  drop_array(&nodes, &n_size, &n_max, "Nodes");
  drop_array(&sectors, &sec_size, &sec_max, "Sectors");
  if (r_size != 0) free_mem(&reject, "Reject bitmap");
  if (b_size != 0) free_mem(&blockmap, "Blockmap");
  r_size = 0;
  b_size = 0;
  max_vertex = 0;
  if (clear_map_center_hook) clear_map_center_hook();
  lines_changed = 0;
  made_changes = 0;
  nodes_made_for = 0;
  blockmap_made_for = 0;
}

void add_num_to_list(short value, short* count) {
  for (short i = 0; i < *count; i++)
    if (llist[i] == value) return;
  if (*count >= LLIST_MAX) return;
  llist[*count] = value;
  (*count)++;
}

short find_new_id(void) {
  short count = 0;
  for (uint16_t i = 0; i < l_size; i++)
    if (linedefs[i].trig != 0) add_num_to_list(linedefs[i].trig, &count);
  for (uint16_t i = 0; i < sec_size; i++)
    if (sectors[i].trig != 0) add_num_to_list(sectors[i].trig, &count);
  int j = 1;
  for (short i = 0; i < count; i++) {
    if (llist[i] == j) {
      j++;
      i = -1;  // rescan from the start
    }
  }
  return (short)j;
}

// ---- tracked allocator ----------------------------------------------------
// Each block carries a small header with its size, so the live total can be
// kept for the heap limit.

uint64_t core, largest, freesize;
short mem_trace = 0;
short (*free_patch_hook)(void) = nullptr;

static const size_t HEADER = 16;
static uint64_t live_bytes = 0;

uint64_t mem_live_bytes(void) { return live_bytes; }

static bool within_limit(uint64_t extra) {
  uint64_t limit = host_heap_limit();
  return limit == 0 || live_bytes + extra <= limit;
}

static void* block_alloc(uint32_t size) {
  if (!within_limit(size)) return nullptr;
  char* raw = static_cast<char*>(malloc(HEADER + size));
  if (raw == nullptr) return nullptr;
  memcpy(raw, &size, sizeof size);
  live_bytes += size;
  return raw + HEADER;
}

static uint32_t block_size(void* p) {
  uint32_t size;
  memcpy(&size, static_cast<char*>(p) - HEADER, sizeof size);
  return size;
}

static void* block_realloc(void* p, uint32_t size) {
  if (p == nullptr) return block_alloc(size);
  uint32_t old = block_size(p);
  if (size > old && !within_limit(size - old)) return nullptr;
  char* raw = static_cast<char*>(realloc(static_cast<char*>(p) - HEADER, HEADER + size));
  if (raw == nullptr) return nullptr;
  memcpy(raw, &size, sizeof size);
  live_bytes = live_bytes - old + size;
  return raw + HEADER;
}

static void block_free(void* p) {
  live_bytes -= block_size(p);
  free(static_cast<char*>(p) - HEADER);
}

// Frees one cached texture patch; 0 when there was none to free.
static short release_cache(void) { return free_patch_hook ? free_patch_hook() : 0; }

void get_mem_block(void** pointer, uint32_t size, const char* name) {
  if (size == 0) fatal_error("Request to allocate 0 bytes of memory for %s", name);
  void* p;
  while ((p = block_alloc(size)) == nullptr) {
    if (!release_cache()) fatal_mem_error(name, size);
  }
  *pointer = p;
  if (mem_trace) mem_log("alloc %s(%lu)", name, (unsigned long)size);
}

void resize_mem_block(void** pointer, uint32_t size, const char* name) {
  if (size == 0) fatal_error("Request to allocate 0 bytes of memory for %s", name);
  void* p;
  while ((p = block_realloc(*pointer, size)) == nullptr) {
    if (!release_cache()) fatal_mem_error(name, size);
  }
  *pointer = p;
  if (mem_trace) mem_log("realloc %s(%lu)", name, (unsigned long)size);
}

void free_mem_block(void** pointer, const char* name) {
  if (*pointer == nullptr) {
    mem_log("%s=@null", name);
    fatal_error("Call to free_mem with %s pointing to null", name);
  }
  block_free(*pointer);
  *pointer = nullptr;
  if (mem_trace) mem_log("free %s", name);
}

void set_mem_string(char** pointer, const char* text, const char* name) {
  if (*pointer != nullptr) free_mem(pointer, name);
  size_t n = strlen(text) + 1;
  get_mem(pointer, (uint32_t)n, name);
  memcpy(*pointer, text, n);
}

void mem_log(const char* format, ...) {
  FILE* f = host_fopen("memory.log", "a");
  if (f == nullptr) return;
  va_list ap;
  va_start(ap, format);
  vfprintf(f, format, ap);
  va_end(ap);
  fputc('\n', f);
  fclose(f);
}

void check_mem(void) {
  uint64_t n = host_free_memory();
  core = largest = freesize = n;
  // The figures go to the trace only when there is one.
  if (mem_trace)
    mem_log("mem=%llu %llu %llu\n", (unsigned long long)freesize, (unsigned long long)largest,
            (unsigned long long)core);
}

void fatal_mem_error(const char* name, uint32_t size) {
  uint64_t n = host_free_memory();
  core = n;
  unsigned long long left = n;
  mem_log("out of mem for %s(%lu)\nmem=%llu %llu %llu", name, (unsigned long)size, left, left,
          left);
  fatal_error(
      "Out of memory!\nCould not allocate %lu bytes for: %s\n%llu free bytes of memory left\n"
      "Largest free block is %llu bytes in size\nCoreleft = %llu bytes",
      (unsigned long)size, name, left, left, (unsigned long long)core);
}

// ---- the statistics window's figures ---------------------------------------------

std::string size_text(uint64_t bytes) {
  char buf[32];
  if (bytes < 1024) {
    snprintf(buf, sizeof buf, "%llu bytes", (unsigned long long)bytes);
    return buf;
  }
  static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
  double v = (double)bytes / 1024.0;
  int u = 0;
  while (v >= 1024.0 && u < 3) {
    v /= 1024.0;
    u++;
  }
  snprintf(buf, sizeof buf, "%.1f %s", v, units[u]);
  return buf;
}

// One object line: its count in use and the size allocated for it.
static std::string count_and_size(const char* label, uint32_t count, uint64_t bytes) {
  char buf[64];
  snprintf(buf, sizeof buf, "%s%5u (%s)\n", label, (unsigned)count, size_text(bytes).c_str());
  return buf;
}

std::string statistics_text(uint64_t free_bytes) {
  uint32_t columns = 0, rows = 0;
  if (b_size != 0 && blockmap != nullptr && b_size >= 8) {
    columns = (uint16_t)blockmap[2];
    rows = (uint16_t)blockmap[3];
  }
  // Counts in use and, in brackets, the memory the arrays take; the second
  // vertex line counts the map's own vertexes (the rest are the node
  // builder's).  The heading is as wide as the clipboard column needs.
  std::string t = "Memory & Statistics:\t\n                Map            Clipboard        \n\n";
  t += count_and_size("  Things: ", t_size, (uint64_t)t_max * 10);
  t += count_and_size("Linedefs: ", l_size, (uint64_t)l_max * 14);
  t += count_and_size("Sidedefs: ", s_size, (uint64_t)s_max * 12);
  t += count_and_size("Vertexes: ", v_size, (uint64_t)v_max * 4);
  char buf[96];
  snprintf(buf, sizeof buf, "On lines: %5u\n", (unsigned)max_vertex);
  t += buf;
  t += count_and_size("    Segs: ", seg_size, (uint64_t)seg_max * 12);
  t += count_and_size("Ssectors: ", ss_size, (uint64_t)ss_max * 4);
  t += count_and_size("   Nodes: ", n_size, (uint64_t)n_max * 28);
  t += count_and_size(" Sectors: ", sec_size, (uint64_t)sec_max * 26);
  t += "  Reject: " + size_text(r_size) + "\n";
  t += "Blockmap: " + size_text(b_size) + "\n";
  snprintf(buf, sizeof buf, "  Blocks: %u x %u = %llu\n\n", (unsigned)columns, (unsigned)rows,
           (unsigned long long)columns * rows);
  t += buf;
  t += "  Memory: " + size_text(free_bytes) + " available\n";
  return t;
}

std::string statistics_clipboard_text(void) {
  std::string t;
  t += count_and_size("", cb_t_size, (uint64_t)cb_t_size * 10);
  t += count_and_size("", cb_l_size, (uint64_t)cb_l_size * 14);
  t += count_and_size("", cb_s_size, (uint64_t)cb_s_size * 12);
  t += count_and_size("", cb_v_size, (uint64_t)cb_v_size * 4);
  t += "\n\n\n\n";
  t += count_and_size("", cb_sec_size, (uint64_t)cb_sec_size * 26);
  return t;
}
