// The defaults, the map's changed flags and the tracked allocator.
#include "mapdata/memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mapdata/nodefit.h"
#include "platform/errors.h"
#include "platform/platform.h"

// ---- the map --------------------------------------------------------------

short made_changes = 0;
// Nonzero once the map's lines have been edited. clear_map resets it.
short lines_changed = 0;
// The geometry key the nodes were built for, or 0 for none. map_geometry_key never returns 0, so 0
// cannot match by chance.
uint64_t nodes_made_for = 0;
uint64_t blockmap_made_for = 0;

// Hashes only what the node and blockmap builders depend on: vertexes below max_vertex, each
// linedef's two vertexes, and whether each side exists. Editing textures, sectors or things leaves
// the key unchanged, and so does adding builder vertexes past max_vertex.
uint64_t map_geometry_key(void) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the values, 4 bytes each
  auto mix = [&h](int32_t v) {
    for (int i = 0; i < 4; i++) {
      // Feeds the value's four bytes low byte first. -1 mixes in FF four times, and true or false
      // mix in as 1 or 0.
      h ^= (uint8_t)(v >> (8 * i));
      h *= 1099511628211ull;
    }
  };
  mix(map.max_vertex);
  // Bounded by both counts, so a max_vertex larger than the array never reads past its end.
  for (int32_t i = 0; i < map.max_vertex && i < map.num_vertexes(); i++) {
    mix(map.vertexes[i].x);
    mix(map.vertexes[i].y);
  }
  mix(map.num_lines());
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& l = map.linedefs[i];
    mix(l.vertex1);
    mix(l.vertex2);
    mix(l.sd1 != -1);
    mix(l.sd2 != -1);
  }
  // A hash of 0 is moved to 1, because 0 in nodes_made_for and blockmap_made_for means not built.
  return h != 0 ? h : 1;
}

bool nodes_fit_map(void) {
  // Nothing built yet, or no segs or subsectors, means the nodes cannot fit.
  if (nodes_made_for == 0 || map.num_segs() == 0 || map.num_ssectors() == 0) return false;
  // A tree with no nodes is valid only when the whole map is a single subsector.
  if (map.num_nodes() == 0 && map.num_ssectors() != 1) return false;
  return nodes_made_for == map_geometry_key();
}

bool blockmap_fits_map(void) {
  return blockmap_made_for != 0 && map.num_blockmap_bytes() != 0 &&
         blockmap_made_for == map_geometry_key();
}

// One bit per ordered pair of sectors, rounded up to whole bytes. For 10 sectors: 100 bits, and
// (100 + 7) / 8 = 13 bytes.
uint32_t reject_size_needed(void) {
  return ((uint32_t)map.num_sectors() * map.num_sectors() + 7) / 8;
}

// Scratch list shared by add_num_to_list and find_new_id; its contents last only until the next
// caller starts over.
short llist[LLIST_MAX];

short default_type = 2007, default_angle = 0, default_flags = 7;
short default_attrib = 1, default_linedef_type = 0, default_linedef_trig = 0;
// Eight-character names use brace lists, because a string literal would need a ninth byte for its
// NUL. These names are stored unterminated, like the lump fields.
char default_top[8] = "-", default_middle[8] = {'S', 'T', 'A', 'R', 'T', 'A', 'N', '3'},
     default_bottom[8] = "-";
short default_sd1 = -1, default_xoffset1 = 0, default_yoffset1 = 0;
int32_t default_sidedef_sector1 = -1;
char default_top1[8] = "-", default_middle1[8] = {'S', 'T', 'A', 'R', 'T', 'A', 'N', '3'},
     default_bottom1[8] = "-";
short default_sd2 = -1, default_xoffset2 = 0, default_yoffset2 = 0;
int32_t default_sidedef_sector2 = -1;
char default_top2[8] = "-", default_middle2[8] = "-", default_bottom2[8] = "-";
short default_xoffset = 0, default_yoffset = 0;
int32_t default_sidedef_sector = -1;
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

void (*clear_map_unmark_hook)(void) = nullptr;
void (*clear_map_center_hook)(void) = nullptr;

// Marks are cleared while the old map still exists, and the view is centred only after the map is
// empty. Zeroing the built-for keys makes nodes_fit_map and blockmap_fits_map report false.
void clear_map(void) {
  if (clear_map_unmark_hook) clear_map_unmark_hook();
  map = map_doc{};
  if (clear_map_center_hook) clear_map_center_hook();
  lines_changed = 0;
  made_changes = 0;
  nodes_made_for = 0;
  blockmap_made_for = 0;
}

// Duplicates are ignored. Once LLIST_MAX numbers are held, further new values are dropped without
// notice.
void add_num_to_list(short value, short* count) {
  for (short i = 0; i < *count; i++)
    if (llist[i] == value) return;
  if (*count >= LLIST_MAX) return;
  llist[*count] = value;
  (*count)++;
}

// Collects every nonzero trigger number in use, then returns the smallest positive number not
// among them. For used numbers {1, 3, 2}, j climbs 1 to 2 to 3 to 4 over rescans, giving 4.
short find_new_id(void) {
  short count = 0;
  for (int32_t i = 0; i < map.num_lines(); i++)
    if (map.linedefs[i].trig != 0) add_num_to_list(map.linedefs[i].trig, &count);
  for (int32_t i = 0; i < map.num_sectors(); i++)
    if (map.sectors[i].trig != 0) add_num_to_list(map.sectors[i].trig, &count);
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
// When nonzero, every allocation, resize and free is appended to memory.log.
short mem_trace = 0;
short (*free_patch_hook)(void) = nullptr;

// The block size sits in the first 4 bytes of this header. The caller's block starts 16 bytes past
// what malloc returned, so it keeps any alignment of 16 or less that malloc gives.
static const size_t HEADER = 16;
// Sum of the callers' requested sizes, not counting headers. This is what the heap limit is
// checked against.
static uint64_t live_bytes = 0;

uint64_t mem_live_bytes(void) { return live_bytes; }

static bool within_limit(uint64_t extra) {
  // A limit of 0 from the host means no limit.
  uint64_t limit = host_heap_limit();
  return limit == 0 || live_bytes + extra <= limit;
}

static void* block_alloc(uint32_t size) {
  if (!within_limit(size)) return nullptr;
  char* raw = static_cast<char*>(malloc(HEADER + size));
  if (raw == nullptr) return nullptr;
  // The size is copied with memcpy, so the header needs no particular alignment.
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
  // Only growth is checked against the limit; shrinking always passes this test.
  if (size > old && !within_limit(size - old)) return nullptr;
  char* raw = static_cast<char*>(realloc(static_cast<char*>(p) - HEADER, HEADER + size));
  // On failure, realloc leaves the old block in place, so the caller's pointer stays valid for the
  // next try.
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
  // Each failed try frees one cached patch and tries again. When nothing is left to free, or no
  // hook is set, fatal_mem_error ends the program.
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
  // Freeing a null pointer is fatal; it is logged first so the trace records which name was null.
  if (*pointer == nullptr) {
    mem_log("%s=@null", name);
    fatal_error("Call to free_mem with %s pointing to null", name);
  }
  block_free(*pointer);
  *pointer = nullptr;
  if (mem_trace) mem_log("free %s", name);
}

void* map_block_alloc(size_t bytes) {
  // The block header holds a 32-bit size, so larger requests are reported as out of memory at
  // UINT32_MAX.
  if (bytes > UINT32_MAX) fatal_mem_error("Map data", UINT32_MAX);
  void* p = nullptr;
  // A request of 0 bytes becomes 1, because get_mem_block stops the program on a size of 0.
  get_mem_block(&p, bytes != 0 ? (uint32_t)bytes : 1, "Map data");
  return p;
}

void map_block_free(void* block) {
  // Null is skipped here, because free_mem_block treats a null pointer as fatal.
  if (block != nullptr) free_mem_block(&block, "Map data");
}

void set_mem_string(char** pointer, const char* text, const char* name) {
  if (*pointer != nullptr) free_mem(pointer, name);
  size_t n = strlen(text) + 1;
  get_mem(pointer, (uint32_t)n, name);
  memcpy(*pointer, text, n);
}

void mem_log(const char* format, ...) {
  // The log is opened and closed on each call, so a line written just before a fatal error is
  // already on disk.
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
  // The host gives a single figure, so all three variables receive the same number.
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
  // Columns and rows come from the blockmap header's third and fourth words, read unsigned; a
  // stored 0x8000 shows as 32768. A blockmap shorter than four words shows 0 x 0.
  if (map.blockmap.size() >= 4) {
    columns = (uint16_t)map.blockmap[2];
    rows = (uint16_t)map.blockmap[3];
  }
  // Counts in use and, in brackets, the memory the arrays take; the second
  // vertex line counts the map's own vertexes (the rest are the node
  // builder's).  The heading is as wide as the clipboard column needs.
  std::string t = "Memory & Statistics:\t\n                Map            Clipboard        \n\n";
  // The memory figure uses capacity, so it includes slots reserved by the vector but not yet used.
  t += count_and_size("  Things: ", map.num_things(), map.things.capacity() * sizeof map.things[0]);
  t += count_and_size("Linedefs: ", map.num_lines(),
                      map.linedefs.capacity() * sizeof map.linedefs[0]);
  t += count_and_size("Sidedefs: ", map.num_sides(),
                      map.sidedefs.capacity() * sizeof map.sidedefs[0]);
  t += count_and_size("Vertexes: ", map.num_vertexes(),
                      map.vertexes.capacity() * sizeof map.vertexes[0]);
  char buf[96];
  // Counts only the vertexes below max_vertex, which are the map's own; those from max_vertex on
  // belong to the node builder.
  snprintf(buf, sizeof buf, "On lines: %5u\n", (unsigned)map.max_vertex);
  t += buf;
  t += count_and_size("    Segs: ", map.num_segs(), map.segs.capacity() * sizeof map.segs[0]);
  t += count_and_size("Ssectors: ", map.num_ssectors(),
                      map.ssectors.capacity() * sizeof map.ssectors[0]);
  t += count_and_size("   Nodes: ", map.num_nodes(), map.nodes.capacity() * sizeof map.nodes[0]);
  t += count_and_size(" Sectors: ", map.num_sectors(),
                      map.sectors.capacity() * sizeof map.sectors[0]);
  t += "  Reject: " + size_text(map.num_reject_bytes()) + "\n";
  t += "Blockmap: " + size_text(map.num_blockmap_bytes()) + "\n";
  // The block count is the product of columns and rows, computed as unsigned long long.
  snprintf(buf, sizeof buf, "  Blocks: %u x %u = %llu\n\n", (unsigned)columns, (unsigned)rows,
           (unsigned long long)columns * rows);
  t += buf;
  t += "  Memory: " + size_text(free_bytes) + " available\n";
  return t;
}

std::string statistics_clipboard_text(void) {
  std::string t;
  // Memory here is the count times a fixed per-record figure, not the arrays' capacity.
  t += count_and_size("", clipboard.num_things(), (uint64_t)clipboard.num_things() * 10);
  t += count_and_size("", clipboard.num_lines(), (uint64_t)clipboard.num_lines() * 14);
  t += count_and_size("", clipboard.num_sides(), (uint64_t)clipboard.num_sides() * 12);
  t += count_and_size("", clipboard.num_vertexes(), (uint64_t)clipboard.num_vertexes() * 4);
  // Four blank lines stand in for the map column's "On lines", Segs, Ssectors and Nodes rows, so
  // the sector counts line up.
  t += "\n\n\n\n";
  t += count_and_size("", clipboard.num_sectors(), (uint64_t)clipboard.num_sectors() * 26);
  return t;
}
