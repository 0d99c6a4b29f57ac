// Map saving, the data side: a new PWAD, the ten lumps rewritten at their
// places, or a rebuild of the whole PWAD keeping every other lump; the
// emergency save.
//
// Nothing that could lose work is done before the new data is safely on the
// disk: every save writes a whole new file under a temporary name next to
// the PWAD, syncs it and renames it into place; the change flags are cleared
// only after that; a failed rename leaves both files and the report names
// them.  Nothing is asked or drawn here: what a save shows goes through the
// `save_display` its caller gives, and a failure comes back as the text of
// its report.  The lumps are written as savedlumps.h has them: node lumps
// only while they fit the map, a REJECT of the size its sectors need.
#include <cstdarg>
#include <cstring>
#include <string>
#include <strings.h>

#include "mapdata/memory.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "textures/textures.h"
#include "wad/savedlumps.h"
#include "wad/wad.h"

enum { COPY_CHUNK = 16384 };

// ---- the running save's display and report ------------------------------------------

static const save_display* shown = nullptr;
static std::string* report_to = nullptr;

static void notice(const char* text) {
  if (shown != nullptr && shown->notice != nullptr) shown->notice(text);
}

// A failure the user must hear of: its report, and -1.
static short fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
static short fail(const char* format, ...) {
  char message[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  if (report_to != nullptr) *report_to = message;
  return -1;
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

static short make_new_wad(void) {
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
    dir[k + 1].size = saved_lump_size(k);
    offset += dir[k + 1].size;
  }

  fp2 = host_fopen(tmp, "wb");
  if (fp2 == nullptr)
    return fail("Can't create PWAD\n\"%s\" cannot be written.\nThe map was not saved.",
                tmp.c_str());
  bool ok = write_header(MAP_LUMPS + 1, offset) == 0;
  for (int k = 0; k < MAP_LUMPS && ok; k++) ok = write_saved_lump(k) == 0;
  ok = ok && write_directory(dir, MAP_LUMPS + 1) == 0;
  ok = ok && finish_output() == 0;
  if (!ok) {
    abandon_output(tmp);
    return fail("Failed on write to \"%s\"\nThe map was not saved.", target.c_str());
  }
  if (host_rename(tmp, target) != 0)
    return fail("Can't rename \"%s\" to \"%s\".\nThe map is saved in \"%s\".", tmp.c_str(),
                target.c_str(), tmp.c_str());
  set_pwad_dir(dir, MAP_LUMPS + 1);
  return 0;
}

// ---- copying from the old PWAD ------------------------------------------------------------

enum { COPIED = 0, WRITE_FAILED = -1, READ_FAILED = -2 };

// Copies `size` bytes at `offset` of the old PWAD (fp) to fp2: COPIED,
// WRITE_FAILED or READ_FAILED.
static short copy_bytes(uint64_t offset, uint64_t size) {
  static uint8_t buffer[COPY_CHUNK];
  if (offset + size > wad_file_size || fseeko(fp, (off_t)offset, SEEK_SET) != 0) return READ_FAILED;
  while (size > 0) {
    size_t n = size < COPY_CHUNK ? (size_t)size : (size_t)COPY_CHUNK;
    if (fread(buffer, 1, n, fp) != n) return READ_FAILED;
    if (fwrite(buffer, 1, n, fp2) != n) return WRITE_FAILED;
    size -= n;
  }
  return COPIED;
}

// The report of a copy that failed, the PWAD unchanged.
static short copy_failed(short how, const std::string& target) {
  if (how == READ_FAILED)
    return fail("Failed on read from WAD file\n\"%s\" is unchanged; the map was not saved.",
                target.c_str());
  return fail("Failed on write to backup WAD file\n\"%s\" is unchanged; the map was not saved.",
              target.c_str());
}

// Puts the finished temporary file in the place of the PWAD, keeping the
// old file as its backup when `keep_backup`: 0, or -1 after the report
// that names where the old file and the map are.
static short replace_pwad(const std::string& tmp, const std::string& target, bool keep_backup) {
  std::string bak = backup_name(target);
  if (keep_backup) {
    host_remove(bak);
    if (host_rename(target, bak) != 0)
      return fail(
          "Can't rename \"%s\" to \"%s\".\n\"%s\" is unchanged; the map is saved in \"%s\".",
          target.c_str(), bak.c_str(), target.c_str(), tmp.c_str());
  }
  // Without a backup the rename replaces the old file in one step.
  if (host_rename(tmp, target) != 0)
    return fail(
        "Can't rename \"%s\" to \"%s\".\nThe old file is \"%s\"; the map is saved in \"%s\".",
        tmp.c_str(), target.c_str(), keep_backup ? bak.c_str() : target.c_str(), tmp.c_str());
  return 0;
}

// ---- the rebuild --------------------------------------------------------------------------

// Writes the rebuilt file; the directory work copy gets the new offsets.
// COPIED, WRITE_FAILED or READ_FAILED.
static short write_rebuilt(wad_entry* dir, uint32_t count, uint32_t marker) {
  if (shown != nullptr && shown->rebuild_begin != nullptr) shown->rebuild_begin();
  if (write_header(count, 0) != 0) return WRITE_FAILED;
  uint32_t offset = WAD_HEADER_BYTES;
  for (uint32_t i = 0; i < count; i++) {
    if (shown != nullptr && shown->rebuild_entry != nullptr) {
      char name[9] = {0};
      memcpy(name, dir[i].name, 8);
      shown->rebuild_entry(name);
    }
    if (i == marker) {
      for (int k = 0; k < MAP_LUMPS; k++) {
        wad_entry& e = dir[marker + 1 + (uint32_t)k];
        e.offset = offset;
        e.size = saved_lump_size(k);
        if (write_saved_lump(k) != 0) return WRITE_FAILED;
        offset += e.size;
      }
      i += MAP_LUMPS;
      continue;
    }
    if (dir[i].offset != 0 && dir[i].size != 0) {
      short copied = copy_bytes(dir[i].offset, dir[i].size);
      if (copied != COPIED) return copied;
      dir[i].offset = offset;
      offset += dir[i].size;
      if (shown != nullptr && shown->rebuild_progress != nullptr)
        shown->rebuild_progress((short)((uint64_t)i * 100 / count));
    }
  }
  close_wad();
  if (write_directory(dir, count) != 0) return WRITE_FAILED;
  if (fseeko(fp2, 8, SEEK_SET) != 0 || fwrite_long((int32_t)offset) != 0) return WRITE_FAILED;
  return finish_output() == 0 ? COPIED : WRITE_FAILED;
}

static short remake_wad(int marker) {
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
  short result;
  fp2 = host_fopen(tmp, "wb");
  if (fp2 == nullptr) {
    result = fail("Can't create backup WAD file\n\"%s\" cannot be written.\nThe map was not saved.",
                  tmp.c_str());
  } else if (!open_wad_file(target.c_str(), "rb")) {
    abandon_output(tmp);
    result = copy_failed(READ_FAILED, target);
  } else {
    short written = write_rebuilt(dir, count, at);
    if (written != COPIED) {
      close_wad();
      abandon_output(tmp);
      result = copy_failed(written, target);
    } else {
      result = replace_pwad(
          tmp, target, backup != 0 && strcasecmp(backup_name(target).c_str(), target.c_str()) != 0);
    }
  }
  if (result == 0) set_pwad_dir(dir, count);
  free_mem(&dir, "Rebuilt PWAD directory");
  return result;
}

// ---- the lumps at their places --------------------------------------------------------------

// Rewrites the ten lumps at their recorded offsets (`lumps` in lump order,
// every size equal to the map's) and makes the signature "PWAD": in a copy
// of the whole file, written next to it and renamed into its place, so the
// PWAD is either as it was or entirely the new one.
static short overwrite_in_place(const wad_entry* lumps) {
  notice("Saving map to WAD file, please wait..\n");
  std::string target = host_find_path(pwad);
  // A file that may not be written is not replaced either.
  FILE* probe = host_fopen(target, "rb+");
  if (probe == nullptr) return fail("Can't write to \"%s\".\nThe map was not saved.", pwad);
  fclose(probe);

  std::string tmp = save_temp_name(target);
  fp2 = host_fopen(tmp, "wb");
  if (fp2 == nullptr)
    return fail("Can't create backup WAD file\n\"%s\" cannot be written.\nThe map was not saved.",
                tmp.c_str());
  if (!open_wad_file(target.c_str(), "rb")) {
    abandon_output(tmp);
    return copy_failed(READ_FAILED, target);
  }
  short written = copy_bytes(0, wad_file_size);
  close_wad();
  for (int k = 0; k < MAP_LUMPS && written == COPIED; k++) {
    if (lumps[k].size == 0) continue;
    if (fseeko(fp2, (off_t)lumps[k].offset, SEEK_SET) != 0 || write_saved_lump(k) != 0)
      written = WRITE_FAILED;
  }
  if (written == COPIED && (fseeko(fp2, 0, SEEK_SET) != 0 || fputc('P', fp2) == EOF))
    written = WRITE_FAILED;
  if (written == COPIED && finish_output() != 0) written = WRITE_FAILED;
  if (written != COPIED) {
    abandon_output(tmp);
    return copy_failed(written, target);
  }
  return replace_pwad(tmp, target, false);
}

// ---- saving -----------------------------------------------------------------------------------

const char* game_iwad_of(const char* name) {
  if (name == nullptr || *name == 0) return nullptr;
  if (iwad != nullptr && *iwad && host_same_file(name, iwad)) return "Doom";
  if (iwad2 != nullptr && *iwad2 && host_same_file(name, iwad2)) return "Doom II";
  return nullptr;
}

// The lumps of the Doom format number their records in 16 bits, and 65535
// is the "none" of a sidedef or a sector reference: a map with more records
// of a kind than that cannot be written without its numbers wrapping.
enum { CLASSIC_MAX_RECORDS = 65535 };

static short check_classic_counts(void) {
  const struct {
    const char* kind;
    int32_t count;
  } counts[] = {{"things", map.num_things()},
                {"linedefs", map.num_lines()},
                {"sidedefs", map.num_sides()},
                {"vertexes", map.num_vertexes()},
                {"sectors", map.num_sectors()}};
  for (const auto& c : counts)
    if (c.count > CLASSIC_MAX_RECORDS)
      return fail("The map has %d %s: the Doom format holds at most %d.\nThe map was not saved.",
                  (int)c.count, c.kind, (int)CLASSIC_MAX_RECORDS);
  return 0;
}

static short write_to_pwad(void) {
  // The game's own files are never written, whoever asks (the emergency
  // save included).
  if (const char* game = game_iwad_of(pwad))
    return fail(
        "\"%s\" is the %s IWAD in use.\nThe game's own files are never written:\n"
        "save the map into a PWAD of its own\n(Save as..., key S).\nThe map was not saved.",
        wad_name_base(pwad), game);
  if (check_classic_counts() != 0) return -1;
  if (!host_exists(pwad)) return make_new_wad();
  // The signature is checked (a file that is no WAD is fatal, as on
  // loading); the directory used is the one read when the PWAD was chosen.
  if (open_wad(pwad, "rb") != 0) return fail("Can't read \"%s\".\nThe map was not saved.", pwad);
  close_wad();
  char name[9];
  map_marker_name(name);
  int marker = -1;
  for (uint32_t i = 0; i < pwad_dir_size && marker < 0; i++)
    if (name_equal(pwad_dir[i].name, name)) marker = (int)i;
  if (marker < 0) return remake_wad(-1);
  wad_entry lumps[MAP_LUMPS];
  uint32_t left = pwad_dir_size - (uint32_t)marker - 1;
  int n = left < MAP_LUMPS ? (int)left : MAP_LUMPS;
  memcpy(lumps, pwad_dir + marker + 1, (size_t)n * sizeof(wad_entry));
  sort_map_subfiles(lumps, n);
  bool same = true;
  for (int k = 0; k < MAP_LUMPS; k++) same = same && lumps[k].size == saved_lump_size(k);
  return same ? overwrite_in_place(lumps) : remake_wad(marker);
}

short write_wad_map(const save_display* display, std::string* report) {
  shown = display;
  report_to = report;
  if (report != nullptr) report->clear();
  short result = write_to_pwad();
  shown = nullptr;
  report_to = nullptr;
  if (result == 0) {
    made_changes = 0;
    lines_changed = 0;
  }
  return result;
}

short emergency_save(void) { return write_wad_map(nullptr, nullptr); }
