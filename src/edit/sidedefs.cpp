// The sidedef primitives: add, copy, delete and change sidedefs.
#include "edit/sidedefs.h"

#include "edit/marking.h"
#include "mapdata/memory.h"
#include "textures/textures.h"

short add_sidedef(short model) {
  // A sidedef number must fit a line's word without being the -1 of "none".
  if (map.num_sides() >= 0xFFFF) return -1;
  map.sidedefs.emplace_back();
  sidedef_rec& s = map.sidedefs.back();
  if (model != -1 && (uint16_t)model < map.num_sides() - 1) {
    s = map.sidedefs[(uint16_t)model];
  } else {
    s.xoffset = default_xoffset;
    s.yoffset = default_yoffset;
    set_wall_texture(s.upper, default_top_tx);
    set_wall_texture(s.middle, default_middle_tx);
    set_wall_texture(s.lower, default_bottom_tx);
    s.sector = default_sidedef_sector;
  }
  made_changes = 1;
  return (short)(map.num_sides() - 1);
}

void del_sidedef(short d) {
  uint16_t n = (uint16_t)d;
  if (d == -1 || n >= map.num_sides()) return;
  for (uint16_t i = n; i + 1 < map.num_sides(); i++) map.sidedefs[i] = map.sidedefs[i + 1];
  map.sidedefs.pop_back();
  made_changes = 1;
  for (int32_t i = 0; i < map.num_lines(); i++) {
    for (int16_t* sd : {&map.linedefs[i].sd1, &map.linedefs[i].sd2}) {
      if (*sd == -1) continue;
      if ((uint16_t)*sd == n)
        *sd = -1;
      else if ((uint16_t)*sd > n)
        *sd = (int16_t)((uint16_t)*sd - 1);
    }
  }
  remove_item(n, &msidedefs);
}

short save_sidedef(short d, short state, short mask, short sector, short xoffset, short yoffset,
                   const char* upper, const char* middle, const char* lower) {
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
  if ((uint16_t)d >= map.num_sides()) return d;
  sidedef_rec* s = &map.sidedefs[(uint16_t)d];
  if (mask & SIDE_UPPER) set_wall_texture(s->upper, upper);
  if (mask & SIDE_MIDDLE) set_wall_texture(s->middle, middle);
  if (mask & SIDE_LOWER) set_wall_texture(s->lower, lower);
  if (mask & SIDE_XOFFSET) s->xoffset = xoffset;
  if (mask & SIDE_YOFFSET) s->yoffset = yoffset;
  if (mask & SIDE_SECTOR) s->sector = sector;
  if (mask & (SIDE_CREATE - 1)) made_changes = 1;
  return d;
}
