// The defaults for new objects, the map's changed flags, and the tracked
// allocator every heap block of the program goes through (the map document
// itself is in mapdata/mapdoc.h).
#ifndef BRACKWEN_MEMORY_H
#define BRACKWEN_MEMORY_H

#include <cstdint>
#include <string>

#include "mapdata/mapdoc.h"

// ---- the map --------------------------------------------------------------
extern short made_changes;
extern short lines_changed;

// ---- scratch number list --------------------------------------------------
enum { LLIST_MAX = 6144 };
extern short llist[LLIST_MAX];

// ---- defaults for new objects ---------------------------------------------
extern short default_type, default_angle, default_flags;
extern short default_attrib, default_linedef_type, default_linedef_trig;
extern char default_top[8], default_middle[8], default_bottom[8];
extern short default_sd1, default_xoffset1, default_yoffset1;
extern int32_t default_sidedef_sector1;
extern char default_top1[8], default_middle1[8], default_bottom1[8];
extern short default_sd2, default_xoffset2, default_yoffset2;
extern int32_t default_sidedef_sector2;
extern char default_top2[8], default_middle2[8], default_bottom2[8];
extern short default_xoffset, default_yoffset;
extern int32_t default_sidedef_sector;
extern char default_top_tx[8], default_middle_tx[8], default_bottom_tx[8];
extern char default_floor_name[8], default_ceiling_name[8];
extern short default_floorz, default_ceilingz, default_light, default_sector_type,
    default_sector_trig;
extern short door_type;
extern char door_texture[8], trak_texture[8], door_ceiling_texture[8];
extern char default_tx[8];
extern char step_tx[8];
extern short step_inc, step_length;

// ---- map operations -------------------------------------------------------
// Hooks for steps of clear_map that belong to other areas of the editor
// (marking, centring the view); each is set by its area when that area is
// linked in.
extern void (*clear_map_unmark_hook)(void);
extern void (*clear_map_center_hook)(void);

void clear_map(void);
void add_num_to_list(short value, short* count);
short find_new_id(void);

// ---- tracked allocator ----------------------------------------------------
// Every heap block has one owning pointer, which the allocator writes itself,
// and a name for the trace and the out-of-memory report.  Allocation never
// returns failure: it frees cached texture patches while it can and then stops
// the program through the fatal error path.

// The last sample of free memory in bytes (all three the host's available
// memory: 64 bits, as today's machines hold more than 4 GiB).
extern uint64_t core, largest, freesize;
extern short mem_trace;  // log every allocation to memory.log

// Set by the texture display: frees the oldest cached patch and returns 1, or
// returns 0 when the cache is empty.
extern short (*free_patch_hook)(void);

void get_mem_block(void** pointer, uint32_t size, const char* name);
void resize_mem_block(void** pointer, uint32_t size, const char* name);
void free_mem_block(void** pointer, const char* name);

template <class T>
inline void get_mem(T** pointer, uint32_t size, const char* name) {
  void* p = *pointer;
  get_mem_block(&p, size, name);
  *pointer = static_cast<T*>(p);
}
template <class T>
inline void resize_mem(T** pointer, uint32_t size, const char* name) {
  void* p = *pointer;
  resize_mem_block(&p, size, name);
  *pointer = static_cast<T*>(p);
}
template <class T>
inline void free_mem(T** pointer, const char* name) {
  void* p = *pointer;
  free_mem_block(&p, name);
  *pointer = static_cast<T*>(p);
}

// A heap copy of a string, owned by `pointer` (a previous block is freed).
void set_mem_string(char** pointer, const char* text, const char* name);

void mem_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void check_mem(void);
// The two columns of the "Memory & Statistics" window (display/windows.h):
// the map's figures with `free_bytes` as the memory available, and the
// clipboard's figures beside them.  Every number carries a label or a unit.
std::string statistics_text(uint64_t free_bytes);
std::string statistics_clipboard_text(void);
// A byte count for people: "512 bytes", "12.5 KiB", "3.4 MiB", "15.6 GiB".
std::string size_text(uint64_t bytes);
[[noreturn]] void fatal_mem_error(const char* name, uint32_t size);

// The live total of tracked bytes (for the heap limit and the tests).
uint64_t mem_live_bytes(void);

#endif
