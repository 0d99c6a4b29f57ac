// Map saving: a new PWAD, an overwrite in place, or a rebuild of the whole
// PWAD through a temporary file next to it; the emergency save; F12.
//
// Nothing that could lose work is done before the new data is safely on the
// disk: new files are written under a temporary name, synced and renamed
// into place; the change flags are cleared only after that; a failed rename
// leaves both files and tells the user their names.
#include <cstdarg>
#include <cstring>
#include <string>
#include <strings.h>

#include "app/main.h"
#include "bsp/nodes.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "textures/textures.h"
#include "wad/wad.h"

enum { COPY_CHUNK = 16384 };

// ---- the screen, left alone during the emergency save ------------------------------

static bool may_draw(void) { return graph_on && !attempt_save; }

static void notice(const char* text) {
  if (may_draw()) window_text(text, 1);
}

static void redraw(void) {
  if (may_draw()) draw_map();
}

// A failure the user must hear of: a window, then the map again.  During
// the emergency save nothing is shown; the caller's failure ends it.
static void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void report(const char* format, ...) {
  if (attempt_save) return;
  char message[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  error("%s", message);
  redraw();
}

// ---- names --------------------------------------------------------------------------

std::string save_temp_name(const std::string& target) {
  std::string t = host_slashes(target);
  size_t slash = t.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : t.substr(0, slash + 1);
  std::string tmp = dir + "wad.tmp";
  // A PWAD that is itself called "wad.tmp" must not be overwritten by its
  // own rebuild.
  if (strcasecmp(wad_name_base(t.c_str()), "wad.tmp") == 0) tmp = dir + "wad$.tmp";
  return tmp;
}

std::string backup_name(const std::string& target) {
  std::string b = target;
  if (b.size() >= 3) b.replace(b.size() - 3, 3, "bak");
  return b;
}

// ---- the file ---------------------------------------------------------------------------

static short write_header(uint32_t count, uint32_t directory) {
  if (fwrite("PWAD", 1, 4, fp2) != 4) return -1;
  if (fwrite_long((int32_t)count) != 0) return -1;
  return fwrite_long((int32_t)directory);
}

static short write_directory(const wad_entry* dir, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    uint8_t b[WAD_ENTRY_BYTES];
    wad_entry_to_bytes(&dir[i], b);
    if (fwrite(b, 1, WAD_ENTRY_BYTES, fp2) != WAD_ENTRY_BYTES) return -1;
  }
  return 0;
}

// Syncs and closes fp2: 0 when everything written is on the disk.
static short finish_output(void) {
  short result = host_sync_file(fp2) == 0 ? 0 : -1;
  if (fclose(fp2) != 0) result = -1;
  fp2 = nullptr;
  return result;
}

// Drops an output that failed: closed and removed.
static void abandon_output(const std::string& name) {
  if (fp2 != nullptr) fclose(fp2);
  fp2 = nullptr;
  host_remove(name);
}

static void set_name(wad_entry* e, const char* name) {
  memset(e->name, 0, 8);
  size_t n = strlen(name);
  memcpy(e->name, name, n < 8 ? n : 8);
}

// Replaces the in-memory directory by `count` entries.
static void set_pwad_dir(const wad_entry* dir, uint32_t count) {
  if (pwad_dir != nullptr) free_mem(&pwad_dir, "PWAD directory structure");
  pwad_dir_size = 0;
  if (count == 0) return;
  get_mem(&pwad_dir, count * WAD_ENTRY_BYTES, "PWAD directory structure");
  memcpy(pwad_dir, dir, (size_t)count * sizeof(wad_entry));
  pwad_dir_size = count;
}

// ---- a new PWAD -------------------------------------------------------------------------

short make_new_wad(void) {
  notice("Creating new WAD file, please wait..\n");
  std::string target = pwad;
  std::string tmp = save_temp_name(target);

  // The new file has no texture lumps of its own: the IWAD's come back
  // (sidedefs keep their names across the reload).  The old directory goes
  // first so that the reload reads the IWAD.
  set_pwad_dir(nullptr, 0);
  if ((pwad_textures != 0 || pwad_pnames != 0) && !attempt_save) {
    short had_textures = pwad_textures, had_pnames = pwad_pnames;
    pwad_textures = pwad_pnames = 0;
    if (had_textures) load_textures();
    if (had_pnames) load_pnames();
  }
  pwad_textures = pwad_pnames = 0;

  wad_entry dir[MAP_LUMPS + 1];
  char marker[9];
  map_marker_name(marker);
  set_name(&dir[0], marker);
  dir[0].offset = 0;
  dir[0].size = 0;
  uint32_t offset = WAD_HEADER_BYTES;
  for (int k = 0; k < MAP_LUMPS; k++) {
    set_name(&dir[k + 1], subfiles[k].name);
    dir[k + 1].offset = offset;
    dir[k + 1].size = map_lump_size(k);
    offset += dir[k + 1].size;
  }

  fp2 = host_fopen(tmp, "wb");
  if (fp2 == nullptr) {
    report("Can't create PWAD\n\"%s\" cannot be written.\nThe map was not saved.", tmp.c_str());
    return -1;
  }
  bool ok = write_header(MAP_LUMPS + 1, offset) == 0;
  for (int k = 0; k < MAP_LUMPS && ok; k++) ok = write_map_lump(k) == 0;
  ok = ok && write_directory(dir, MAP_LUMPS + 1) == 0;
  ok = ok && finish_output() == 0;
  if (!ok) {
    abandon_output(tmp);
    report("Failed on write to \"%s\"\nThe map was not saved.", target.c_str());
    return -1;
  }
  if (host_rename(tmp, target) != 0) {
    report("Can't rename \"%s\" to \"%s\".\nThe map is saved in \"%s\".", tmp.c_str(),
           target.c_str(), tmp.c_str());
    return -1;
  }
  set_pwad_dir(dir, MAP_LUMPS + 1);
  redraw();
  return 0;
}

// ---- the rebuild --------------------------------------------------------------------------

// Copies `size` bytes at `offset` of the old PWAD (fp) to fp2: 0, -1 on a
// failed write; a failed read is fatal.
static short copy_lump(uint32_t offset, uint32_t size, const std::string& tmp) {
  static uint8_t buffer[COPY_CHUNK];
  if (fseeko(fp, (off_t)offset, SEEK_SET) != 0) {
    abandon_output(tmp);
    rd_error();
  }
  while (size > 0) {
    uint32_t n = size < COPY_CHUNK ? size : (uint32_t)COPY_CHUNK;
    if (fread(buffer, 1, n, fp) != n) {
      abandon_output(tmp);
      rd_error();
    }
    if (fwrite(buffer, 1, n, fp2) != n) return -1;
    size -= n;
  }
  return 0;
}

// Writes the rebuilt file; the directory work copy gets the new offsets.
// 0, or -1 on a failed write.
static short write_rebuilt(wad_entry* dir, uint32_t count, uint32_t marker,
                           const std::string& tmp) {
  short graph_x = 0, graph_y = (short)(win.top + 19);
  if (may_draw()) {
    graph_x = draw_time_graph(graph_y);
    last_percent = 0;
  }
  if (write_header(count, 0) != 0) return -1;
  uint32_t offset = WAD_HEADER_BYTES;
  for (uint32_t i = 0; i < count; i++) {
    if (may_draw()) {
      char name[9] = {0};
      memcpy(name, dir[i].name, 8);
      short x = (short)(win.left + 4 + 8 * 13), y = (short)(win.top + 34);
      screen_viewport();
      erase_text(x, y, 8);
      gr_setcolor(255);
      gr_outtextxy(x + 4 * (8 - (short)strlen(name)), y, name);
    }
    if (i == marker) {
      for (int k = 0; k < MAP_LUMPS; k++) {
        wad_entry& e = dir[marker + 1 + (uint32_t)k];
        e.offset = offset;
        e.size = map_lump_size(k);
        if (write_map_lump(k) != 0) return -1;
        offset += e.size;
      }
      i += MAP_LUMPS;
      continue;
    }
    if (dir[i].offset != 0 && dir[i].size != 0) {
      if (copy_lump(dir[i].offset, dir[i].size, tmp) != 0) return -1;
      dir[i].offset = offset;
      offset += dir[i].size;
      if (may_draw()) time_graph((short)((uint64_t)i * 100 / count), 100, graph_x, graph_y);
    }
  }
  close_wad();
  if (write_directory(dir, count) != 0) return -1;
  if (fseeko(fp2, 8, SEEK_SET) != 0 || fwrite_long((int32_t)offset) != 0) return -1;
  return finish_output();
}

short remake_wad(int marker) {
  notice("Rebuilding WAD file, please wait..\n\n\n\n");

  // The work copy of the directory; pwad_dir keeps describing the file on
  // the disk until the new one has replaced it.
  uint32_t count = pwad_dir_size + (marker < 0 ? MAP_LUMPS + 1 : 0);
  wad_entry* dir = nullptr;
  get_mem(&dir, count * WAD_ENTRY_BYTES, "Rebuilt PWAD directory");
  if (pwad_dir_size > 0) memcpy(dir, pwad_dir, (size_t)pwad_dir_size * sizeof(wad_entry));
  uint32_t at;
  if (marker < 0) {
    at = pwad_dir_size;
    char name[9];
    map_marker_name(name);
    set_name(&dir[at], name);
    dir[at].offset = dir[at].size = 0;
    for (int k = 0; k < MAP_LUMPS; k++) {
      set_name(&dir[at + 1 + (uint32_t)k], subfiles[k].name);
      dir[at + 1 + (uint32_t)k].offset = dir[at + 1 + (uint32_t)k].size = 0;
    }
  } else {
    at = (uint32_t)marker;
    uint32_t left = count - at - 1;
    sort_map_subfiles(dir + at + 1, left < MAP_LUMPS ? (int)left : MAP_LUMPS);
  }

  // The existing file's own spelling, so the rebuilt file keeps its name.
  std::string target = host_find_path(pwad);
  std::string tmp = save_temp_name(target);
  fp2 = host_fopen(tmp, "wb");
  if (fp2 == nullptr) {
    free_mem(&dir, "Rebuilt PWAD directory");
    report("Can't create backup WAD file\n\"%s\" cannot be written.\nThe map was not saved.",
           tmp.c_str());
    return -1;
  }
  if (!open_wad_file(target.c_str(), "rb")) {
    abandon_output(tmp);
    rd_error();
  }
  if (write_rebuilt(dir, count, at, tmp) != 0) {
    close_wad();
    abandon_output(tmp);
    free_mem(&dir, "Rebuilt PWAD directory");
    report("Failed on write to backup WAD file\n\"%s\" is unchanged; the map was not saved.",
           target.c_str());
    return -1;
  }

  std::string bak = backup_name(target);
  bool keep_backup = backup != 0 && strcasecmp(bak.c_str(), target.c_str()) != 0;
  if (keep_backup) {
    host_remove(bak);
    if (host_rename(target, bak) != 0) {
      free_mem(&dir, "Rebuilt PWAD directory");
      report("Can't rename \"%s\" to \"%s\".\n\"%s\" is unchanged; the map is saved in \"%s\".",
             target.c_str(), bak.c_str(), target.c_str(), tmp.c_str());
      return -1;
    }
  }
  // Without a backup the rename replaces the old file in one step.
  if (host_rename(tmp, target) != 0) {
    free_mem(&dir, "Rebuilt PWAD directory");
    report("Can't rename \"%s\" to \"%s\".\nThe old file is \"%s\"; the map is saved in \"%s\".",
           tmp.c_str(), target.c_str(), keep_backup ? bak.c_str() : target.c_str(), tmp.c_str());
    return -1;
  }
  set_pwad_dir(dir, count);
  free_mem(&dir, "Rebuilt PWAD directory");
  redraw();
  return 0;
}

// ---- in place -------------------------------------------------------------------------------

// Overwrites the ten lumps at their recorded offsets (`lumps` in lump order,
// every size equal to the map's) and makes the signature "PWAD".
static short overwrite_in_place(const wad_entry* lumps) {
  notice("Saving map to WAD file, please wait..\n");
  fp2 = host_fopen(pwad, "rb+");
  if (fp2 == nullptr) {
    report("Can't write to \"%s\".\nThe map was not saved.", pwad);
    return -1;
  }
  for (int k = 0; k < MAP_LUMPS; k++) {
    if (lumps[k].size == 0) continue;
    if (fseeko(fp2, (off_t)lumps[k].offset, SEEK_SET) != 0 || write_map_lump(k) != 0) wr_error();
  }
  if (fseeko(fp2, 0, SEEK_SET) != 0 || fputc('P', fp2) == EOF) wr_error();
  if (finish_output() != 0) wr_error();
  redraw();
  return 0;
}

// ---- saving -----------------------------------------------------------------------------------

short save_wad_map(short ask) {
  if ((ask || !editing_pwad) && !attempt_save) {
    if (filelist_window(0) != 0) {
      redraw();
      return -1;
    }
  }

  short result;
  if (!host_exists(pwad)) {
    result = make_new_wad();
  } else {
    // The signature is checked (a file that is no WAD is fatal, as on
    // loading); the directory used is the one read when the PWAD was chosen.
    if (open_wad(pwad, "rb") != 0) {
      report("Can't read \"%s\".\nThe map was not saved.", pwad);
      return -1;
    }
    close_wad();
    char name[9];
    map_marker_name(name);
    int marker = -1;
    for (uint32_t i = 0; i < pwad_dir_size && marker < 0; i++)
      if (name_equal(pwad_dir[i].name, name)) marker = (int)i;
    if (marker < 0) {
      result = remake_wad(-1);
    } else {
      wad_entry lumps[MAP_LUMPS];
      uint32_t left = pwad_dir_size - (uint32_t)marker - 1;
      int n = left < MAP_LUMPS ? (int)left : MAP_LUMPS;
      memcpy(lumps, pwad_dir + marker + 1, (size_t)n * sizeof(wad_entry));
      sort_map_subfiles(lumps, n);
      bool same = true;
      for (int k = 0; k < MAP_LUMPS; k++) same = same && lumps[k].size == map_lump_size(k);
      result = same ? overwrite_in_place(lumps) : remake_wad(marker);
    }
  }
  if (result == 0) {
    made_changes = 0;
    lines_changed = 0;
  }
  return result;
}

short emergency_save(void) { return save_wad_map(0); }

short make_save_quit(void) {
  if (make_map() == 0) return 0;
  if (save_wad_map(0) != 0) return 0;
  return 99;
}
