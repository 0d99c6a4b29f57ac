// The sidedef primitives: add, copy, delete and change sidedefs.
#include "edit/sidedefs.h"

#include "edit/marking.h"
#include "mapdata/memory.h"
#include "textures/textures.h"

short add_sidedef(short model) {
  // A sidedef number must fit a line's word without being the -1 of "none".
  if (s_size >= 0xFFFF) return -1;
  if (grow_array(reinterpret_cast<void**>(&sidedefs), s_size, &s_max, SIDEDEF_BYTES, "Sidedefs") !=
      0)
    return -1;
  sidedef_rec& s = sidedefs[s_size];
  if (model != -1 && (uint16_t)model < s_size) {
    s = sidedefs[(uint16_t)model];
  } else {
    s.xoffset = default_xoffset;
    s.yoffset = default_yoffset;
    set_wall_texture(s.upper, default_top_tx);
    set_wall_texture(s.middle, default_middle_tx);
    set_wall_texture(s.lower, default_bottom_tx);
    s.sector = default_sidedef_sector;
  }
  made_changes = 1;
  return (short)s_size++;
}

void del_sidedef(short d) {
  uint16_t n = (uint16_t)d;
  if (d == -1 || n >= s_size) return;
  for (uint16_t i = n; i + 1 < s_size; i++) sidedefs[i] = sidedefs[i + 1];
  s_size--;
  made_changes = 1;
  for (uint16_t i = 0; i < l_size; i++) {
    for (int16_t* sd : {&linedefs[i].sd1, &linedefs[i].sd2}) {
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
  if ((uint16_t)d >= s_size) return d;
  sidedef_rec* s = &sidedefs[(uint16_t)d];
  if (mask & SIDE_UPPER) set_wall_texture(s->upper, upper);
  if (mask & SIDE_MIDDLE) set_wall_texture(s->middle, middle);
  if (mask & SIDE_LOWER) set_wall_texture(s->lower, lower);
  if (mask & SIDE_XOFFSET) s->xoffset = xoffset;
  if (mask & SIDE_YOFFSET) s->yoffset = yoffset;
  if (mask & SIDE_SECTOR) s->sector = sector;
  if (mask & (SIDE_CREATE - 1)) made_changes = 1;
  return d;
}
