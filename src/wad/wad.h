// WAD files: the container, the search for the IWADs, and map loading.
//
// One WAD is open for reading at a time, in the stream `fp` (shared with the
// editor's data files, see open_prog_file), and one file for writing in `fp2`.
// Lumps are found by walking the directory in order with `wad_seek`, so
// callers open, then seek names in directory order, then read at `entry_ptr`.
#ifndef BRACKWEN_WAD_H
#define BRACKWEN_WAD_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mapdata/mapdoc.h"

// One directory entry, as it stands in the file (16 bytes, little-endian).
struct wad_entry {
  uint32_t offset;  // file offset of the lump's data
  uint32_t size;    // size of the lump's data in bytes
  char name[8];     // upper case, NUL-padded, not terminated at 8 characters
};
enum { WAD_ENTRY_BYTES = 16, WAD_HEADER_BYTES = 12 };

void wad_entry_from_bytes(wad_entry* e, const uint8_t* b);
void wad_entry_to_bytes(const wad_entry* e, uint8_t* b);

// Lump, texture and flat names: case-insensitive over at most 8 characters,
// stopping at a NUL.  Returns <0, 0 or >0 like strcmp.
int name_compare(const char* a, const char* b);
bool name_equal(const char* a, const char* b);

// ---- the files and the map being edited --------------------------------------
// Set at start-up from brackwen.ini and the command line, and changed by
// the file browser and the map selection.
extern char* pwad;          // PWAD being edited; "NEW.WAD" when none was named
extern char* iwad;          // Doom IWAD pathname
extern char* iwad2;         // Doom II IWAD pathname
extern short editing_pwad;  // 1 when a PWAD is being edited
extern short episode;       // the current map position: episode and mission;
extern short mission;       //   a negative mission is a Doom II map number
extern short no_nodes;      // 1: NODES, SEGS, SSECTORS, BLOCKMAP are not loaded
extern short backup;        // keep a backup when a PWAD is rebuilt

// ---- open-WAD state ---------------------------------------------------------
extern FILE* fp;                // the file open for reading
extern FILE* fp2;               // the file open for writing (map saving)
extern uint32_t dir_size;       // directory entries of the WAD last opened
extern uint32_t dir_ptr;        // its directory offset
extern uint32_t entry_count;    // entries not yet examined by wad_seek
extern short entry_num;         // index of the entry wad_seek is looking at
extern uint32_t entry_ptr;      // data offset of the lump last found
extern uint32_t entry_len;      // and its size
extern uint64_t wad_file_size;  // size of the file open in fp, for bounds checks
extern short german;            // 2 when the Doom II IWAD lacks MAP31 or MAP32

// The directory of the PWAD being edited, held in memory.
extern wad_entry* pwad_dir;
extern uint32_t pwad_dir_size;
extern short pwad_textures;  // bit 0: the PWAD has TEXTURE1, bit 1: TEXTURE2
extern short pwad_pnames;    // 1: the PWAD has PNAMES

// Directories searched for the IWADs after the configured paths, after
// $DOOMWADDIR and $DOOMWADPATH; null-terminated.  Tests may replace it.
extern const char* const* iwad_system_dirs;

// Shows a short notice while something loads ("Loading map from WAD file,
// please wait..").  Set by the window system (loading_notice) when it
// starts; nothing is shown without it.
extern void (*wad_notice_hook)(const char* text);

// ---- container access -------------------------------------------------------
// Reads the 4-byte signature at the current position of fp: 0 for "IWAD",
// "PWAD" or "TWAD"; 1..4 for the first byte that is wrong.
short verify_wad(void);
// Opens a WAD into fp and positions it at its directory.  Returns -1 when
// the file cannot be opened; a bad signature is fatal.
short open_wad(const char* pathname, const char* mode);
// Opens a file into fp (closing what was open) and notes its size, without
// looking at its contents; false when it cannot be opened.
bool open_wad_file(const char* pathname, const char* mode);
// Closes fp when the WAD routines opened it.
void close_wad(void);
// Reads the next directory entry at fp, counting entry_count down; -1 when
// none is left.  A short read is fatal (dir_error).
short wad_next_entry(wad_entry* e);
// Seeks the next directory entry named `name`; 0 found, -1 not found.
short wad_seek(const char* name);
short open_iwad_seek(const char* mode, const char* name);
short open_wad_seek(const char* mode, const char* name);
// Positions fp at the data of lump `name`, the PWAD's own lump first.
short open_wad_seekto(const char* mode, const char* name);
// Positions the directory just after the current map's marker.
void open_wad_seek_map(const char* mode, short from_iwad);
// The current map's marker name ("E1M1", "MAP07") into `name` (9 bytes).
void map_marker_name(char* name);

short far_read(void* buffer, uint32_t size);
short far_write(const void* buffer, uint32_t size);
int32_t fread_long(void);
short fwrite_long(int32_t value);
[[noreturn]] void rd_error(void);
[[noreturn]] void wr_error(void);
[[noreturn]] void dir_error(void);
// True when the lump last found (entry_ptr, entry_len) lies inside the file
// open in fp.
bool lump_in_file(void);

const char* wad_name_base(const char* pathname);
// Finds the IWADs: the configured pathnames `iwad` and `iwad2` (a file, or a
// directory holding the usual names), then the further search.  A configured
// pathname that holds none is named on the console with the file used
// instead.  `iwad` and `iwad2` become the files found (null: none).
void find_doom_wad(void);

// ---- the map lumps ----------------------------------------------------------
// The ten lumps of a map, in the order they are handled (and saved).
enum {
  LUMP_THINGS,
  LUMP_LINEDEFS,
  LUMP_SIDEDEFS,
  LUMP_VERTEXES,
  LUMP_SEGS,
  LUMP_SSECTORS,
  LUMP_NODES,
  LUMP_SECTORS,
  LUMP_REJECT,
  LUMP_BLOCKMAP,
  MAP_LUMPS
};
// How the map document holds one of them: an array of records, reached
// through three small routines so one table serves loading, saving, undo
// and the tests alike.
struct map_lump_rec {
  const char* name;       // "THINGS"
  uint32_t record_bytes;  // one record in the file
  uint32_t memory_bytes;  // one record in memory
  void (*from_bytes)(void* record, const uint8_t* b);
  void (*to_bytes)(const void* record, uint8_t* b);
  bool node_lump;  // made by the node and blockmap builders; not loaded with -n
  // The array's records in `m`, their count, and a resize to `n` records.
  void* (*records)(map_doc& m);
  uint32_t (*count)(const map_doc& m);
  void (*resize)(map_doc& m, uint32_t n);
};
extern const map_lump_rec subfiles[MAP_LUMPS];
// The bytes the map's lump `k` takes when saved.
uint32_t map_lump_size(int k);
// Reads lump `k` of the map from its directory entry `e` in fp into its
// array: whole records only, converted.  A lump outside the file or a failed
// read is fatal ("Failed on read from WAD file").
void read_map_lump(int k, const wad_entry& e);
// Writes lump `k` of the map at the current position of fp2: 0 or -1.
short write_map_lump(int k);
// Writes the sidedefs to fp2 as 30-byte lump entries with texture names;
// 1 at the first failed write, else 0.
short wr_sidedefs(void);

// ---- map loading ------------------------------------------------------------
// Map slots: 27 Doom maps (slot (e-1)*9 + m-1 for E<e>M<m>), then 32 Doom II
// maps (slot 26 + n for MAP<n>).
enum { DOOM_SLOTS = 27, MAP_SLOTS = 59 };
// The slot of a map marker name, -1 when the name is not a marker, and
// EPISODE4_MAP for E4M1 .. E4M9: maps that cannot be edited here, kept in
// the PWAD as they are and listed nowhere.  Any other impossible map number
// stops the program.
enum { EPISODE4_MAP = -2 };
int marker_slot(const char* name);
// Reads the start-up PWAD's directory (when one is edited) and loads the
// first map with its texture catalog.  From here on the emergency save
// (rescue_map) is an exit step of the fatal error path.
void load_pwad_startup(void);
short get_pwad_dir(short quiet);
// Reorders the map lumps found after a marker (at most ten) into the order
// THINGS .. BLOCKMAP; a missing one is fatal.
void sort_map_subfiles(wad_entry* entries, int count);
void load_wad_map(short from_iwad);
extern short map_loaded;  // 1 while the map was read from a WAD file (0: a new map)

// ---- map saving ---------------------------------------------------------------
// What a save shows while it runs, given by whoever asks for it; a null
// member, or no record at all, shows nothing.
struct save_display {
  void (*notice)(const char* text);         // the save's "please wait" notice
  void (*rebuild_begin)(void);              // a rebuild starts writing
  void (*rebuild_entry)(const char* name);  // the directory entry it writes now
  void (*rebuild_progress)(short percent);  // after each lump copied
};
// Writes the map into `pwad` as the current map position, asking nothing:
// a new PWAD when the file does not exist, the ten lumps rewritten at their
// places when the PWAD holds the map with lumps of the same sizes, otherwise
// a rebuild that keeps every other lump (with `backup` the old file is kept
// as "<name>.bak").  Each writes a whole file under a temporary name next to
// the PWAD and renames it into place.  Returns 0 when the map is safely in
// the file; the change flags are cleared then and only then, and pwad_dir
// describes the file.  -1 when nothing was saved: the flags stay set, the
// old PWAD is as it was, and `*report` (when given) says so for the user
// (when a rename fails both files are kept and the report names them).
// The Doom and Doom II IWADs in use are never written: a `pwad` that is one
// of them is refused with a report that says why.
short write_wad_map(const save_display* display, std::string* report);
// "Doom" or "Doom II" when `name` is that game's IWAD in use (`iwad`,
// `iwad2`: the same file, however named or linked), else null.
const char* game_iwad_of(const char* name);
// The temporary file of a save: "wad.tmp" in the directory of `target`.
std::string save_temp_name(const std::string& target);
// The backup name of a rebuilt PWAD: its last three characters "bak".
std::string backup_name(const std::string& target);
// The fatal error path's rescue: the map into a new one-map "exit.wad" (the
// caller has set `pwad` and `attempt_save`); nothing is drawn.  0 on success.
short emergency_save(void);

// The save command: with `ask` (or when no PWAD is being edited) the file
// browser chooses the PWAD first; then write_wad_map with its notices and
// progress bar on the screen, a failure's report in a window, and the map
// drawn again.  0 when the map is safely in the file, -1 when nothing was
// saved (cancelled, or a failure that was reported).  A file whose signature
// is "IWAD" (not the game's) is written, as a PWAD, only when the user
// agrees; a game's IWAD refused or a file declined is not kept as the PWAD.
short save_wad_map(short ask);
// The emergency save as the last exit step of a fatal error: when the map
// has unsaved changes, "exit.wad" in the current directory is deleted
// (unless it is a game's IWAD in use, which the save then refuses),
// `attempt_save` set, "Attempting to save map to "exit.wad"..." written to
// standard error, `pwad` set to "exit.wad" and the map saved by `save`;
// "successful." or "Failed." completes the line.  rescue_map saves with
// emergency_save.
void rescue_map_with(short (*save)(void));
void rescue_map(void);
// F12: builds the nodes and blockmap, saves to the current PWAD (the file
// browser only when no PWAD is being edited) and returns 99 when the map
// was saved; 0 when the build failed (reported) or nothing was saved.
short make_save_quit(void);

// ---- the file browser and the map selection grid ------------------------------
// One entry of the file list: the name as shown, the name on disk, and the
// kind.  The shown name is the whole name on disk, with a "/" after a
// directory's ("/" for the root, "../" for the way up), so that no two
// entries look alike; the browser cuts it only where its column is too
// narrow (see filelist_cut_name).
enum { FILE_ENTRY_WAD = 0, FILE_ENTRY_DIR = 1 };
struct filelist_rec {
  char name[258];
  char kind;
  char file[256];  // the name on disk ("/" for the root entry)
};
extern filelist_rec* filelist;
extern short filelist_size, filelist_max;
extern short sort_stop;  // first entry of the group being sorted
// The directory the file browser shows, as a whole path; empty (at the
// start) for the current directory.  The browser never changes the
// program's current directory: the names it gives are seen from this one.
extern std::string browse_dir;
// The browser's directory (at most 80 characters shown) and a tab.
char* get_curdir(char* buffer);
// Fills the file list for the browser's directory: "/" unless this is the root,
// then the directories (".." included) and the WAD files, each group in
// case-insensitive name order.
void build_filelist(void);
void add_filelist(const char* name, short kind);
void free_filelist(void);
// The list entry under screen point (x, y) of the open browser, or -1.
short filelist_entry_at(short x, short y);
// The first entry the browser shows: 0, or further on after the wheel
// moved the list (a column a notch) to show what did not fit.
short filelist_first_shown(void);
// `name` made to fit in `chars` characters: whole when it fits, otherwise
// its beginning and its end (where names that differ usually differ: a
// number before ".wad") with a "~" marking the cut.
std::string filelist_cut_name(const std::string& name, int chars);
// 0 when a PWAD was chosen (pwad names it, editing_pwad is 1), 1 when the
// user cancelled.  The browser stays in the directory the user went to
// (browse_dir), for the next time it opens; a file chosen outside the
// current directory is named by its whole path.  `load` 1 for loading, 0
// for saving.
short filelist_window(short load);
// The map selection grid; with `after_browser` 1 a PWAD holding exactly one
// map loads it without showing the grid.  0 when the map position changed
// (and the map was loaded when asked), 1 when the user cancelled or kept
// the unsaved map.
short change_maps(short after_browser);

// The PWAD being edited, as a dialog found it: the current directory (the
// name is seen from there), the name, whether one is edited, its directory
// and texture flags.  A choice the user then cancels (or a save that must
// not go ahead) puts it back.
struct pwad_choice {
  std::string cwd;
  bool named = false;
  std::string name;
  short editing = 0;
  std::vector<wad_entry> dir;
  short textures = 0, pnames = 0;
};
void keep_pwad_choice(pwad_choice* choice);
// Puts the kept choice back; the wall textures and PNAMES are read again
// when the PWAD left or the PWAD restored has its own.
void restore_pwad_choice(const pwad_choice& choice);
// Unsaved changes are only dropped when the user says so: true when the map
// has none, or the user confirmed loading over them.
bool may_drop_changes(void);
// The state of every map slot: 255 not available, 254 in an IWAD only, 0
// present in the edited PWAD (or available at all when none is edited).
void map_slot_states(uint8_t* states);

// Closes fp and frees the PWAD directory and its flags: the state before
// any PWAD was read.
void release_wad_state(void);

#endif
