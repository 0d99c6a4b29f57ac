// The sidedef primitives: add, copy, delete and change sidedefs.
#include "edit/sidedefs.h"

#include "edit/marking.h"
#include "mapdata/memory.h"
#include "textures/textures.h"

// The record is appended before the model is checked, so only models below the new last number are
// copied: with 10 sidedefs before the call, models 0..9 are copied, and -1 or 10 and above take
// the default values.
int32_t add_sidedef(int32_t model) {
  map.sidedefs.emplace_back();
  sidedef_rec& s = map.sidedefs.back();
  if (model >= 0 && model < map.num_sides() - 1) {
    s = map.sidedefs[model];
  } else {
    s.xoffset = default_xoffset;
    s.yoffset = default_yoffset;
    set_wall_texture(s.upper, default_top_tx);
    set_wall_texture(s.middle, default_middle_tx);
    set_wall_texture(s.lower, default_bottom_tx);
    s.sector = default_sidedef_sector;
  }
  made_changes = 1;
  return map.num_sides() - 1;
}

void del_sidedef(int32_t d) {
  int32_t n = d;
  if (n < 0 || n >= map.num_sides()) return;
  for (int32_t i = n; i + 1 < map.num_sides(); i++) map.sidedefs[i] = map.sidedefs[i + 1];
  map.sidedefs.pop_back();
  made_changes = 1;
  // References follow the shift: with n 4, a side using 4 gets -1, 7 becomes 6 and 3 stays.
  for (int32_t i = 0; i < map.num_lines(); i++) {
    for (int32_t* sd : {&map.linedefs[i].sd1, &map.linedefs[i].sd2}) {
      if (*sd == -1) continue;
      if (*sd == n)
        *sd = -1;
      else if (*sd > n)
        (*sd)--;
    }
  }
  remove_item(n, &msidedefs);
}

int32_t save_sidedef(int32_t d, short state, short mask, int32_t sector, short xoffset,
                     short yoffset, const char* upper, const char* middle, const char* lower) {
  // With no sidedef wanted, SIDE_UPPER doubles as the delete flag; without it d is kept.
  if (state == SIDE_STATE_NONE) {
    if (d != -1 && (mask & SIDE_UPPER)) {
      del_sidedef(d);
      return -1;
    }
    return d;
  }
  if (d == -1) {
    if (!(mask & SIDE_CREATE)) return -1;
    d = add_sidedef(-1);
    if (d == -1) return -1;
  }
  // A d past the last sidedef comes back unchanged, with no field set.
  if (uindex(d) >= map.num_sides()) return d;
  sidedef_rec* s = &map.sidedefs[d];
  if (mask & SIDE_UPPER) set_wall_texture(s->upper, upper);
  if (mask & SIDE_MIDDLE) set_wall_texture(s->middle, middle);
  if (mask & SIDE_LOWER) set_wall_texture(s->lower, lower);
  if (mask & SIDE_XOFFSET) s->xoffset = xoffset;
  if (mask & SIDE_YOFFSET) s->yoffset = yoffset;
  if (mask & SIDE_SECTOR) s->sector = sector;
  // SIDE_CREATE - 1 covers every field bit, so a mask holding only SIDE_CREATE sets no flag here.
  if (mask & (SIDE_CREATE - 1)) made_changes = 1;
  return d;
}
