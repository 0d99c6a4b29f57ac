// The WAD container: signatures, directory walking, chunked transfers, the
// fatal I/O reports, and the search for the IWADs at start-up.
#include "wad/wad.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <sys/stat.h>

#include "mapdata/memory.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "wad/savedlumps.h"

// Those of brackwen.ini (episode, mission, no_nodes, backup) start at the
// initial values of the settings table; start-up puts them there again.
char* pwad = nullptr;
char* iwad = nullptr;
char* iwad2 = nullptr;
short editing_pwad = 0;
short episode = 1;
short mission = 1;
short no_nodes = 0;
short backup = 1;
short nodes_on_save = 1;

FILE* fp = nullptr;
FILE* fp2 = nullptr;
uint32_t dir_size = 0;
uint32_t dir_ptr = 0;
uint32_t entry_count = 0;
short entry_num = 0;
uint32_t entry_ptr = 0;
uint32_t entry_len = 0;
uint64_t wad_file_size = 0;
short german = 0;

wad_entry* pwad_dir = nullptr;
uint32_t pwad_dir_size = 0;
short pwad_textures = 0;
short pwad_pnames = 0;

static const char* const default_system_dirs[] = {"/usr/local/share/games/doom",
                                                  "/usr/share/games/doom", nullptr};
const char* const* iwad_system_dirs = default_system_dirs;

void (*wad_notice_hook)(const char* text) = nullptr;

// ---- names and entries ----------------------------------------------------

static int upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

int name_compare(const char* a, const char* b) {
  for (int i = 0; i < 8; i++) {
    int ca = upper((unsigned char)a[i]);
    int cb = upper((unsigned char)b[i]);
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
  return 0;
}

bool name_equal(const char* a, const char* b) { return name_compare(a, b) == 0; }

void wad_entry_from_bytes(wad_entry* e, const uint8_t* b) {
  e->offset = get_le32(b);
  e->size = get_le32(b + 4);
  memcpy(e->name, b + 8, 8);
}

void wad_entry_to_bytes(const wad_entry* e, uint8_t* b) {
  put_le32(b, e->offset);
  put_le32(b + 4, e->size);
  memcpy(b + 8, e->name, 8);
}

// ---- the open stream --------------------------------------------------------

static void note_file_size(void) {
  struct stat st;
  wad_file_size = (fstat(fileno(fp), &st) == 0 && st.st_size > 0) ? (uint64_t)st.st_size : 0;
}

static bool seek_to(uint32_t offset) { return fseeko(fp, (off_t)offset, SEEK_SET) == 0; }

// The stream the WAD routines opened into fp.  fp is shared with the data
// file loaders, which close their files without clearing it, so only a
// stream opened here is ever closed here.
static FILE* wad_stream = nullptr;

void close_wad(void) {
  if (fp != nullptr && fp == wad_stream) fclose(fp);
  fp = nullptr;
  wad_stream = nullptr;
}

// Opens a file for the WAD routines; a directory is not a file here, though
// the C library would open one.
static FILE* open_file(const char* pathname, const char* mode) {
  if (pathname == nullptr || *pathname == 0 || host_is_directory(pathname)) return nullptr;
  return host_fopen(pathname, mode);
}

bool open_wad_file(const char* pathname, const char* mode) {
  close_wad();
  fp = wad_stream = open_file(pathname, mode);
  if (fp == nullptr) return false;
  note_file_size();
  return true;
}

bool lump_in_file(void) { return (uint64_t)entry_ptr + entry_len <= wad_file_size; }

short verify_wad(void) {
  uint8_t s[4];
  if (fread(s, 1, 4, fp) != 4) return 1;
  if (s[0] != 'I' && s[0] != 'P' && s[0] != 'T') return 1;
  if (s[1] != 'W') return 2;
  if (s[2] != 'A') return 3;
  if (s[3] != 'D') return 4;
  return 0;
}

[[noreturn]] static void no_iwad(void) {
  fatal_error("%s", mission < 0 ? "No Doom II IWAD to read" : "No Doom IWAD to read");
}

// Reads the entry count and directory offset after the signature; false
// when the header is cut short.
static bool read_header(void) {
  uint8_t b[8];
  if (fread(b, 1, 8, fp) != 8) return false;
  dir_size = entry_count = get_le32(b);
  dir_ptr = get_le32(b + 4);
  entry_num = 0;
  return true;
}

short open_wad(const char* pathname, const char* mode) {
  if (pathname == nullptr) no_iwad();
  if (!open_wad_file(pathname, mode)) return -1;
  if (verify_wad() != 0 || !read_header()) fatal_error("WAD file corrupt");
  // A directory outside the file shows up as a short read of its entries.
  seek_to(dir_ptr);
  return 0;
}

short wad_next_entry(wad_entry* e) {
  if (entry_count == 0) return -1;
  entry_count--;
  uint8_t b[WAD_ENTRY_BYTES];
  if (fread(b, 1, WAD_ENTRY_BYTES, fp) != WAD_ENTRY_BYTES) dir_error();
  wad_entry_from_bytes(e, b);
  return 0;
}

short wad_seek(const char* name) {
  wad_entry e;
  while (wad_next_entry(&e) == 0) {
    if (name_equal(e.name, name)) {
      entry_ptr = e.offset;
      entry_len = e.size;
      return 0;
    }
    entry_num++;
  }
  return -1;
}

short open_iwad_seek(const char* mode, const char* name) {
  const char* p = mission < 0 ? iwad2 : iwad;
  if (p == nullptr || *p == 0) no_iwad();
  if (open_wad(p, mode) != 0) no_iwad();
  return wad_seek(name);
}

short open_wad_seek(const char* mode, const char* name) {
  if (editing_pwad) {
    if (open_wad(pwad, mode) != 0) fatal_error("open_wad_seek() can't find PWAD");
    if (wad_seek(name) == 0) return 0;
  }
  return open_iwad_seek(mode, name);
}

short open_wad_seekto(const char* mode, const char* name) {
  if (editing_pwad) {
    for (uint32_t i = 0; i < pwad_dir_size; i++) {
      if (!name_equal(pwad_dir[i].name, name)) continue;
      entry_ptr = pwad_dir[i].offset;
      entry_len = pwad_dir[i].size;
      if (!open_wad_file(pwad, mode)) fatal_error("open_wad_seekto() can't find PWAD");
      if (verify_wad() != 0) fatal_error("PWAD file corrupt");
      seek_to(entry_ptr);
      return 0;
    }
  }
  if (open_iwad_seek(mode, name) != 0) return -1;
  seek_to(entry_ptr);
  return 0;
}

void map_marker_name(char* name) {
  char text[32];
  if (mission < 0)
    snprintf(text, sizeof text, "MAP%02d", -(int)mission);
  else
    snprintf(text, sizeof text, "E%dM%d", (int)episode, (int)mission);
  text[8] = 0;
  strcpy(name, text);
}

void open_wad_seek_map(const char* mode, short from_iwad) {
  char name[9];
  map_marker_name(name);
  short found = from_iwad ? open_iwad_seek(mode, name) : open_wad_seek(mode, name);
  if (found != 0) fatal_error("\"%s\" not found in IWAD", name);
}

// ---- transfers ------------------------------------------------------------

enum { CHUNK = 32768 };

short far_read(void* buffer, uint32_t size) {
  uint8_t* p = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    uint32_t n = size > CHUNK ? (uint32_t)CHUNK : size;
    if (fread(p, 1, n, fp) != n) return -1;
    p += n;
    size -= n;
  }
  return 0;
}

short far_write(const void* buffer, uint32_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  while (size > 0) {
    uint32_t n = size > CHUNK ? (uint32_t)CHUNK : size;
    if (fwrite(p, 1, n, fp2) != n) return -1;
    p += n;
    size -= n;
  }
  return 0;
}

int32_t fread_long(void) {
  uint8_t b[4];
  if (fread(b, 1, 4, fp) != 4) return -1;
  return (int32_t)get_le32(b);
}

short fwrite_long(int32_t value) {
  uint8_t b[4];
  put_le32(b, (uint32_t)value);
  return fwrite(b, 1, 4, fp2) == 4 ? 0 : -1;
}

void rd_error(void) { fatal_error("Failed on read from WAD file"); }
void wr_error(void) { fatal_error("Failed on write to WAD file"); }
void dir_error(void) { fatal_error("WAD file directory structure corrupt"); }

const char* wad_name_base(const char* pathname) {
  const char* base = pathname;
  for (const char* c = pathname; *c; c++)
    if (*c == '/' || *c == '\\' || *c == ':') base = c + 1;
  return base;
}

// ---- finding the IWADs ----------------------------------------------------

static bool can_open(const std::string& name) {
  FILE* f = open_file(name.c_str(), "rb");
  if (f == nullptr) return false;
  fclose(f);
  return true;
}

// The configured search: the pathname itself when it names a file, else
// the given names inside it (the empty pathname is the current directory).
static std::string search_configured(const char* configured,
                                     std::initializer_list<const char*> names) {
  std::string p = configured ? host_slashes(configured) : std::string();
  if (!p.empty() && p.back() != '/' && can_open(p)) return p;
  if (!p.empty() && p.back() != '/') p += '/';
  for (const char* n : names)
    if (can_open(p + n)) return p + n;
  return std::string();
}

// The further search of today's systems: $DOOMWADDIR, each directory of
// $DOOMWADPATH, then the system's game data directories.
static std::string search_further(std::initializer_list<const char*> names) {
  std::string dirs[64];
  int n = 0;
  const char* d = getenv("DOOMWADDIR");
  if (d != nullptr && *d) dirs[n++] = d;
  const char* list = getenv("DOOMWADPATH");
  if (list != nullptr) {
    std::string all = list;
    size_t start = 0;
    while (start <= all.size() && n < 60) {
      size_t colon = all.find(':', start);
      if (colon == std::string::npos) colon = all.size();
      if (colon > start) dirs[n++] = all.substr(start, colon - start);
      start = colon + 1;
    }
  }
  for (const char* const* s = iwad_system_dirs; s && *s && n < 64; s++) dirs[n++] = *s;
  for (int i = 0; i < n; i++) {
    std::string dir = dirs[i];
    if (dir.back() != '/') dir += '/';
    for (const char* name : names)
      if (can_open(dir + name)) return dir + name;
  }
  return std::string();
}

// Scans the Doom II IWAD's directory for MAP01 .. MAP32 in order and sets
// `german` when MAP31 or MAP32 is missing.
static void check_doom2_maps(const std::string& name) {
  if (!open_wad_file(name.c_str(), "rb")) return;
  if (verify_wad() != 0 || !read_header()) fatal_error("Doom II IWAD file corrupt");
  seek_to(dir_ptr);
  for (int m = 1; m <= 32; m++) {
    char marker[16];
    snprintf(marker, sizeof marker, "MAP%02d", m);
    if (wad_seek(marker) != 0 && m >= 31) german = 2;
  }
  close_wad();
}

// A configured pathname that holds no IWAD is passed over; the console says
// so, and which file is used instead.
static void report_passed_over(const char* game, const char* configured, const std::string& used) {
  enum { SHOWN = 200 };
  printf("%s IWAD not found at: %s\n", game, host_printable(configured, SHOWN).c_str());
  if (used.empty())
    printf("No other %s IWAD found.\n", game);
  else
    printf("Using instead: %s\n", host_printable(used, SHOWN).c_str());
}

void find_doom_wad(void) {
  std::string doom = search_configured(iwad, {"doom.wad", "doom1.wad"});
  if (doom.empty()) {
    doom = search_further({"doom.wad", "doom1.wad", "freedoom1.wad"});
    if (iwad != nullptr && *iwad != 0) report_passed_over("Doom", iwad, doom);
  }
  if (!doom.empty()) {
    if (open_wad_file(doom.c_str(), "rb")) {
      if (verify_wad() != 0) fatal_error("Doom IWAD file corrupt");
      close_wad();
    }
  }

  std::string doom2 = search_configured(iwad2, {"doom2.wad"});
  if (doom2.empty()) {
    doom2 = search_further({"doom2.wad", "freedoom2.wad"});
    if (iwad2 != nullptr && *iwad2 != 0) report_passed_over("Doom II", iwad2, doom2);
  }
  german = 0;
  if (!doom2.empty()) check_doom2_maps(doom2);

  if (doom.empty() && doom2.empty())
    fatal_error(
        "Can't find a Doom or Doom II IWAD file\n\nMake sure the path variables in the "
        "brackwen.ini file arecorrect.");

  if (doom.empty()) {
    if (iwad != nullptr) free_mem(&iwad, "Doom IWAD path");
  } else {
    set_mem_string(&iwad, doom.c_str(), "Doom IWAD path");
  }
  if (doom2.empty()) {
    if (iwad2 != nullptr) free_mem(&iwad2, "Doom 2 IWAD path");
  } else {
    set_mem_string(&iwad2, doom2.c_str(), "Doom 2 IWAD path");
  }

  if (mission >= 0 && iwad == nullptr) mission = -1;
  if (mission < 0 && iwad2 == nullptr) {
    episode = 1;
    mission = 1;
  }
}

void release_wad_state(void) {
  close_wad();
  if (pwad_dir != nullptr) free_mem(&pwad_dir, "PWAD directory structure");
  pwad_dir_size = 0;
  pwad_textures = 0;
  pwad_pnames = 0;
}
