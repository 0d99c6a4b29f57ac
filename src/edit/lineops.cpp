// The map changes of Line and Sidedef edit modes.
#include "edit/lineops.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "mapdata/memory.h"
#include "sectors/trace.h"

static bool valid_line(int32_t line) { return uindex(line) < map.num_lines(); }
static bool valid_sidedef(int32_t d) { return uindex(d) < map.num_sides(); }

void remove_line(int32_t line) {
  if (!valid_line(line)) return;
  int32_t right = map.linedefs[line].sd1;
  if (valid_sidedef(right)) del_sidedef(right);
  // The left sidedef's number is read again: it drops by one when it lay
  // above the right one.
  int32_t left = map.linedefs[line].sd2;
  if (valid_sidedef(left)) del_sidedef(left);
  memmove(&map.linedefs[line], &map.linedefs[uindex(line) + 1],
          (size_t)(map.num_lines() - uindex(line) - 1) * sizeof(linedef_rec));
  map.linedefs.pop_back();
  remove_item(line, &mlinedefs);
  lines_changed = 1;
  made_changes = 1;
}

short split_line(int32_t line, int32_t m) {
  if (!valid_line(line) || uindex(m) >= map.max_vertex) return -1;
  const linedef_rec old = map.linedefs[line];
  int32_t s = old.vertex1, e = old.vertex2;
  if (m == s || m == e) return -1;
  if (add_line(s, m, line, -1) != 0) return -1;
  // add_line only ever deletes lines it appended itself, so `line` keeps its
  // number; merging with an overlapping line may have cut it down already.
  if (add_line(m, e, line, -1) != 0) return -1;
  const linedef_rec& now = map.linedefs[line];
  if (now.vertex1 == s && now.vertex2 == e) remove_line(line);
  lines_changed = 1;
  made_changes = 1;
  return 0;
}

void reverse_line(int32_t line) {
  if (!valid_line(line)) return;
  linedef_rec& l = map.linedefs[line];
  std::swap(l.vertex1, l.vertex2);
  std::swap(l.sd1, l.sd2);
  flip_line(line);
  lines_changed = 1;
  made_changes = 1;
}

void turn_line(int32_t line) {
  if (!valid_line(line)) return;
  linedef_rec& l = map.linedefs[line];
  std::swap(l.vertex1, l.vertex2);
  lines_changed = 1;
  made_changes = 1;
}

int32_t add_side_sidedef(int32_t line, short side) {
  if (!valid_line(line)) return -1;
  int32_t current = side ? map.linedefs[line].sd1 : map.linedefs[line].sd2;
  if (current != -1) return -1;
  // The new side faces the sector on its side of the line, not the default
  // sidedef's, which is no sector at all unless the user chose one.
  int32_t facing = side_sector(line, side ? 1 : 0);
  int32_t d = add_sidedef(-1);
  if (d == -1) return -1;
  if (facing != -1) map.sidedefs[d].sector = facing;
  if (side)
    map.linedefs[line].sd1 = d;
  else
    map.linedefs[line].sd2 = d;
  fix_line(line);
  lines_changed = 1;
  made_changes = 1;
  return d;
}

short delete_side_sidedef(int32_t line, short side) {
  if (!valid_line(line)) return -1;
  int32_t d = side ? map.linedefs[line].sd1 : map.linedefs[line].sd2;
  if (!valid_sidedef(d)) return -1;
  del_sidedef(d);
  fix_line(line);
  lines_changed = 1;
  return 0;
}

void delete_marked_lines(void) {
  sort_marked(&mlinedefs);
  for (int32_t i = marked_count(mlinedefs); i-- > 0;) {
    int32_t l = marked_entry(mlinedefs, i);
    if (l >= 0 && l < map.num_lines()) del_line(l);
  }
  unmark_all();
  lines_changed = 1;
}

void delete_marked_sidedefs(void) {
  sort_marked(&msidedefs);
  std::vector<uint8_t> touched(map.num_lines(), 0);
  for (int32_t i = marked_count(msidedefs); i-- > 0;) {
    int32_t d = marked_entry(msidedefs, i);
    if (d < 0 || d >= map.num_sides()) continue;
    for (int32_t l = 0; l < map.num_lines(); l++)
      if (map.linedefs[l].sd1 == d || map.linedefs[l].sd2 == d) touched[l] = 1;
    del_sidedef(d);
  }
  // A line that lost a side is set right as the single delete sets it: a
  // lone sidedef on the right, the one-sided flags.
  for (int32_t l = 0; l < map.num_lines(); l++)
    if (touched[l]) fix_line(l);
  unmark_all();
  lines_changed = 1;
}

void for_tagged_lines(short tag, void (*use)(int32_t line)) {
  if (tag == 0) return;
  std::vector<uint8_t> tagged(map.num_sectors(), 0);
  bool any = false;
  for (int32_t s = 0; s < map.num_sectors(); s++)
    if (map.sectors[s].trig == tag) tagged[s] = 1, any = true;
  if (!any) return;
  auto faces = [&](int32_t d) {
    if (!valid_sidedef(d)) return false;
    int32_t s = map.sidedefs[d].sector;
    return uindex(s) < map.num_sectors() && tagged[s] != 0;
  };
  for (int32_t l = 0; l < map.num_lines(); l++)
    if (faces(map.linedefs[l].sd1) || faces(map.linedefs[l].sd2)) use(l);
}
