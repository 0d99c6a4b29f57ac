// Marking: the five marked lists, their operations, and the dependent marks
// of lines, sidedefs and sectors.
#include "edit/marking.h"

#include <algorithm>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/raster.h"

// The five list pointers start null, and marked_count counts a null list as empty; make_lists
// gives each one its two header words before the editor uses them.
int32_t* mthings = nullptr;
int32_t* mvertexes = nullptr;
int32_t* mlinedefs = nullptr;
int32_t* msidedefs = nullptr;
int32_t* msectors = nullptr;
// Kept in step with the lists: append sets it directly, and every change that can empty a list
// (remove_at, set_list, unmark_all) recomputes or clears it.
short marked = 0;
short mark_mask = MASK_THINGS;

// Stays null until set; toggle_thing and box_things still change the marks without it but draw no
// box.
void (*box_local_thing_hook)(int32_t i) = nullptr;

// A dragging or drawing mode shares the mask of its base mode, so the marks shown do not change
// mid-drag; any mode not listed shows no marks.
short mode_mark_mask(short mode) {
  switch (mode) {
    case MODE_THINGS:
    case MODE_THING_DRAG: return MASK_THINGS;
    case MODE_VERTEXES:
    case MODE_VERTEX_DRAG:
    case MODE_RECTANGLES:
    case MODE_RECT_DRAG: return MASK_VERTEXES;
    case MODE_LINES:
    case MODE_LINE_DRAW:
    case MODE_LINE_SPLIT:
    case MODE_SIDEDEFS: return MASK_VERTEXES | MASK_LINES;
    case MODE_SECTORS:
    case MODE_SECTOR_PAINT: return MASK_LINES;
    default: return 0;
  }
}

// ---- the lists ------------------------------------------------------------------------------

static const char* list_tag(int32_t** list) {
  // A list is recognised by the address of its owning pointer, so only the five globals get their
  // own names; the name is used only when a block is first allocated.
  if (list == &mthings) return "marked thing list";
  if (list == &mvertexes) return "marked vertex list";
  if (list == &mlinedefs) return "marked line list";
  if (list == &msidedefs) return "marked sidedef list";
  if (list == &msectors) return "marked sector list";
  return "marked list";
}

// An empty list of two header words (made, or shrunk back).
static void empty_list(int32_t** list) {
  // A new list is allocated, while an existing one is shrunk to the header and its entries are
  // dropped; either way the count is 0 and the capacity is MARK_FIRST (2 words).
  if (*list == nullptr)
    get_mem(list, MARK_FIRST * sizeof(int32_t), list_tag(list));
  else
    resize_mem(list, MARK_FIRST * sizeof(int32_t), "marked list");
  (*list)[MARK_COUNT] = 0;
  (*list)[MARK_CAPACITY] = MARK_FIRST;
}

// Unlike empty_list, this leaves an existing list and its entries alone.
static void ensure_list(int32_t** list) {
  if (*list == nullptr) empty_list(list);
}

// Room for `entries` entries: a full list grows by MARK_GROWTH words.
static void reserve_list(int32_t** list, int32_t entries) {
  ensure_list(list);
  // The need counts the header words, so 5 entries need 7 words; a full 2-word list asked for 1
  // entry grows to 258 words.
  int32_t need = entries + MARK_FIRST;
  if ((*list)[MARK_CAPACITY] >= need) return;
  int32_t capacity = (*list)[MARK_CAPACITY];
  while (capacity < need) capacity += MARK_GROWTH;
  resize_mem(list, (uint32_t)capacity * sizeof(int32_t), "marked list");
  (*list)[MARK_CAPACITY] = capacity;
}

// The counts are ORed, so the result is non-zero as soon as any one list has an entry.
static void update_marked(void) {
  marked = (short)((marked_count(mthings) | marked_count(mvertexes) | marked_count(mlinedefs) |
                    marked_count(msidedefs) | marked_count(msectors)) != 0);
}

// There is no duplicate check here: mark_item checks first, and toggle_item only appends after
// unmark_item found nothing.
static void append(int32_t** list, int v) {
  int32_t n = marked_count(*list);
  reserve_list(list, n + 1);
  (*list)[MARK_FIRST + n] = v;
  (*list)[MARK_COUNT] = n + 1;
  marked = 1;
}

// The position is 0-based; later entries shift down one place and keep their order, while the
// capacity stays as it was.
static void remove_at(int32_t** list, int32_t position) {
  int32_t* l = *list;
  int32_t n = l[MARK_COUNT];
  std::copy(l + MARK_FIRST + position + 1, l + MARK_FIRST + n, l + MARK_FIRST + position);
  l[MARK_COUNT] = n - 1;
  update_marked();
}

// The list becomes exactly `entries`, its block exactly their size.
static void set_list(int32_t** list, const std::vector<int32_t>& entries) {
  // Capacity becomes entries plus the two header words, so an empty vector shrinks the block to
  // the header and the next append grows it by MARK_GROWTH.
  ensure_list(list);
  int32_t capacity = (int32_t)entries.size() + MARK_FIRST;
  resize_mem(list, (uint32_t)capacity * sizeof(int32_t), "marked list");
  (*list)[MARK_CAPACITY] = capacity;
  std::copy(entries.begin(), entries.end(), *list + MARK_FIRST);
  (*list)[MARK_COUNT] = (int32_t)entries.size();
  update_marked();
}

void make_lists(void) {
  for (int32_t** list : {&mthings, &mvertexes, &mlinedefs, &msidedefs, &msectors}) empty_list(list);
  marked = 0;
  // Clearing the map also empties every marked list.
  clear_map_unmark_hook = unmark_all;
  // With sides set, the sidedef count is reported whatever the mode; dragging and drawing modes
  // report 0 because only the four base modes are listed.
  marked_count_hook = [](short mode, short sides) -> int32_t {
    if (sides) return marked_count(msidedefs);
    switch (mode) {
      case MODE_THINGS: return marked_count(mthings);
      case MODE_VERTEXES: return marked_count(mvertexes);
      case MODE_LINES: return marked_count(mlinedefs);
      case MODE_SECTORS: return marked_count(msectors);
      default: return 0;
    }
  };
}

// This is a linear scan that stops at the first match; a 1-based result lets 0 mean absent, and a
// null list yields 0 without being read.
int32_t check_marked(int v, const int32_t* list) {
  int32_t n = marked_count(list);
  for (int32_t i = 0; i < n; i++)
    if (list[MARK_FIRST + i] == v) return i + 1;
  return 0;
}

short mark_item(int v, int32_t** list) {
  if (check_marked(v, *list)) return 0;
  append(list, v);
  return 1;
}

short unmark_item(int v, int32_t** list) {
  int32_t position = check_marked(v, *list);
  if (position == 0) return 0;
  remove_at(list, position - 1);
  return 1;
}

// If v is present it is removed and 0 is returned; otherwise it is appended.
short toggle_item(int v, int32_t** list) {
  if (unmark_item(v, list)) return 0;
  append(list, v);
  return 1;
}

// This keeps entries in line with objects renumbered after v was deleted, in any order: for
// example, {3, 7, 5} after deleting 5 becomes {3, 6}. Removing v itself does not count as a change
// in the result.
short remove_item(int v, int32_t** list) {
  unmark_item(v, list);
  short changed = 0;
  int32_t n = marked_count(*list);
  for (int32_t i = 0; i < n; i++) {
    if ((*list)[MARK_FIRST + i] > v) {
      (*list)[MARK_FIRST + i]--;
      changed = 1;
    }
  }
  return changed;
}

// A null list or one with a single entry is left as it is.
void sort_marked(int32_t** list) {
  int32_t n = marked_count(*list);
  if (n < 2) return;
  std::sort(*list + MARK_FIRST, *list + MARK_FIRST + n);
}

void unmark_all(void) {
  for (int32_t** list : {&mthings, &mvertexes, &mlinedefs, &msidedefs, &msectors}) empty_list(list);
  marked = 0;
}

// For example, first 0 and n 3 give {0, 1, 2}; n 0 leaves an empty list shrunk to its header.
void mark_numbers(int32_t** list, int32_t first, int32_t n) {
  std::vector<int32_t> all((size_t)n);
  for (int32_t i = 0; i < n; i++) all[(size_t)i] = first + i;
  set_list(list, all);
}

static void mark_range(int32_t** list, int32_t count) { mark_numbers(list, 0, count); }

// Only the lists named are replaced; for instance, Thing mode leaves the vertex, line and sector
// marks as they are. Vertexes are counted by map.max_vertex.
void mark_all(void) {
  switch (edit_mode) {
    case MODE_THINGS: mark_range(&mthings, map.num_things()); break;
    case MODE_VERTEXES:
    case MODE_LINES:
    case MODE_SECTORS:
    case MODE_SECTOR_PAINT:
    case MODE_RECTANGLES:
      mark_range(&mvertexes, map.max_vertex);
      mark_range(&mlinedefs, map.num_lines());
      mark_range(&msectors, map.num_sectors());
      break;
    default: break;
  }
}

// ---- references that lead somewhere ----------------------------------------------------------

static bool valid_line(int l) { return l >= 0 && l < map.num_lines(); }
static bool valid_sidedef(int d) { return d >= 0 && d < map.num_sides(); }
static bool valid_sector(int s) { return s >= 0 && s < map.num_sectors(); }

// The sector sidedef d faces, or -1 (none, or no such sidedef).
static int side_sector(int d) {
  // Gives -1 for a sidedef number out of range (such as -1 for a missing side) and for a sidedef
  // whose sector number is out of range.
  if (!valid_sidedef(d)) return -1;
  int s = map.sidedefs[d].sector;
  return valid_sector(s) ? s : -1;
}

// A membership table of a list over `size` object numbers (entries outside
// are left out).
static std::vector<uint8_t> members(const int32_t* list, int32_t size) {
  // Out-of-range entries are skipped, and a duplicate entry only sets the same byte again.
  std::vector<uint8_t> in((size_t)size, 0);
  int32_t n = marked_count(list);
  for (int32_t i = 0; i < n; i++) {
    int32_t v = list[MARK_FIRST + i];
    if (v >= 0 && v < size) in[(size_t)v] = 1;
  }
  return in;
}

// The list becomes the set `want` (over `want.size()` object numbers): the
// entries it keeps stay in their order, new ones follow in ascending order.
static void apply_members(int32_t** list, const std::vector<uint8_t>& want) {
  // The first pass keeps the wanted entries in their old order and drops duplicates and unwanted
  // ones; the second appends the rest in ascending order. For example, {9, 2, 4} with want {2, 3,
  // 9} becomes {9, 2, 3}.
  std::vector<int32_t> entries;
  std::vector<uint8_t> kept(want.size(), 0);
  int32_t n = marked_count(*list);
  for (int32_t i = 0; i < n; i++) {
    int32_t v = (*list)[MARK_FIRST + i];
    if (v >= 0 && (size_t)v < want.size() && want[(size_t)v] && !kept[(size_t)v]) {
      entries.push_back(v);
      kept[(size_t)v] = 1;
    }
  }
  for (size_t v = 0; v < want.size(); v++)
    if (want[v] && !kept[v]) entries.push_back((int32_t)v);
  set_list(list, entries);
}

// ---- drawing the changes ----------------------------------------------------------------------

static bool can_draw(void) { return graph_on && adjvx != nullptr && adjvy != nullptr; }

// Does nothing while graphics are closed or the screen coordinate tables are missing, when point
// display is off, or for a vertex number out of range.
static void draw_vertex_normal(int v) {
  if (!can_draw() || points == 0 || v < 0 || v >= map.max_vertex) return;
  draw_point(adjvx[v], adjvy[v], (short)(maxx - 2 * point_size), (short)(maxy - 2 * point_size));
}

// COPY_PUT overwrites the marked look with the line's normal wall colour.
static void draw_line_normal(int l) {
  if (!can_draw() || !valid_line(l)) return;
  gr_setwritemode(COPY_PUT);
  wall_color(l);
  draw_line(l, SOLID_LINE);
}

// ---- things and vertexes ---------------------------------------------------------------------

void mark_thing(int t) { mark_item(t, &mthings); }

// i indexes the on-screen thing tables and is not a thing number; a bad i returns 0 and changes
// nothing. XOR-drawing the box again erases it, and the write mode is put back to COPY_PUT
// afterwards.
short toggle_thing(int i) {
  if (i < 0 || i >= lthing_count || lthing_num == nullptr) return 0;
  short now = toggle_item(lthing_num[i], &mthings);
  if (graph_on && box_local_thing_hook != nullptr) {
    gr_setwritemode(XOR_PUT);
    gr_setcolor(old_mark_color);
    box_local_thing_hook(i);
    gr_setwritemode(COPY_PUT);
  }
  return now;
}

void mark_vertex(int v) { mark_item(v, &mvertexes); }

// Only an unmarked vertex is redrawn; a newly marked one is left for the flashing to show.
short toggle_vertex(int v) {
  short now = toggle_item(v, &mvertexes);
  if (!now) draw_vertex_normal(v);
  return now;
}

// ---- lines ---------------------------------------------------------------------------------

static void mark_line_sides(int l) {
  // A sidedef facing no valid sector is not marked.
  for (int d : {map.linedefs[l].sd1, map.linedefs[l].sd2})
    if (side_sector(d) != -1) mark_item(d, &msidedefs);
}

void mark_line(int l, short sides) {
  // The line number is recorded even if it is invalid, but ends and sides are added only for a
  // newly marked valid line; an already marked line gains nothing, even with sides set.
  if (!mark_item(l, &mlinedefs) || !valid_line(l)) return;
  for (int v : {map.linedefs[l].vertex1, map.linedefs[l].vertex2})
    if (v >= 0 && v < map.max_vertex) mark_vertex(v);
  if (sides) mark_line_sides(l);
}

short toggle_line(int l, short sides) {
  if (check_marked(l, mlinedefs) == 0) {
    mark_line(l, sides);
    return 1;
  }
  unmark_item(l, &mlinedefs);
  draw_line_normal(l);
  if (sides && valid_line(l))
    for (int d : {map.linedefs[l].sd1, map.linedefs[l].sd2})
      if (side_sector(d) != -1) unmark_item(d, &msidedefs);
  return 0;
}

// Collects the end vertexes of every valid marked line.
void mark_line_vertexes(void) {
  std::vector<uint8_t> ends((size_t)map.max_vertex, 0);
  int32_t n = marked_count(mlinedefs);
  for (int32_t i = 0; i < n; i++) {
    int l = mlinedefs[MARK_FIRST + i];
    if (!valid_line(l)) continue;
    for (int v : {map.linedefs[l].vertex1, map.linedefs[l].vertex2})
      if (v >= 0 && v < map.max_vertex) ends[(size_t)v] = 1;
  }
  // Sorting first redraws the vertexes that lose their mark in ascending order and leaves the kept
  // entries sorted ahead of the newly added ones.
  sort_marked(&mvertexes);
  int32_t m = marked_count(mvertexes);
  for (int32_t i = 0; i < m; i++) {
    int v = mvertexes[MARK_FIRST + i];
    if (v >= 0 && v < map.max_vertex && !ends[(size_t)v]) draw_vertex_normal(v);
  }
  ensure_list(&mvertexes);
  apply_members(&mvertexes, ends);
}

// ---- sidedefs ---------------------------------------------------------------------------------

void mark_sidedef(int d) {
  // An already marked sidedef returns at once. Every line carrying d is marked, and sides is 0 so
  // the line's other sidedef is not pulled in.
  if (!mark_item(d, &msidedefs)) return;
  for (int32_t l = 0; l < map.num_lines(); l++)
    if (map.linedefs[l].sd1 == d || map.linedefs[l].sd2 == d) mark_line(l, 0);
}

short toggle_sidedef(int d) {
  if (check_marked(d, msidedefs) == 0) {
    mark_sidedef(d);
    return 1;
  }
  unmark_item(d, &msidedefs);
  // The scan runs backwards because unmark_item shifts later entries down; removing entry i then
  // moves only entries that were already visited.
  for (int32_t i = marked_count(mlinedefs) - 1; i >= 0; i--) {
    int l = mlinedefs[MARK_FIRST + i];
    if (!valid_line(l)) continue;
    const linedef_rec& line = map.linedefs[l];
    int other;
    if (line.sd1 == d)
      other = line.sd2;
    else if (line.sd2 == d)
      other = line.sd1;
    else
      continue;
    // A line stays marked while its other sidedef is still marked. Vertexes are left untouched
    // here.
    if (other == -1 || check_marked(other, msidedefs) == 0) unmark_item(l, &mlinedefs);
  }
  return 0;
}

// ---- sectors --------------------------------------------------------------------------------

void mark_sector(int s) {
  // An already marked sector changes nothing. A line is marked if either of its sidedefs faces s,
  // while its other side stays unmarked. mark_line_vertexes then rebuilds the vertex list from all
  // marked lines.
  if (!mark_item(s, &msectors)) return;
  for (int32_t l = 0; l < map.num_lines(); l++) {
    bool faces = false;
    for (int d : {map.linedefs[l].sd1, map.linedefs[l].sd2}) {
      if (side_sector(d) == s) {
        mark_item(d, &msidedefs);
        faces = true;
      }
    }
    if (faces) mark_item(l, &mlinedefs);
  }
  mark_line_vertexes();
}

short toggle_sector(int s) {
  short now = toggle_item(s, &msectors);
  for (int32_t l = 0; l < map.num_lines(); l++) {
    const linedef_rec& line = map.linedefs[l];
    bool right = side_sector(line.sd1) == s, left = side_sector(line.sd2) == s;
    if (!right && !left) continue;
    // The sidedefs facing s take the sector's new state.
    if (right) now ? mark_item(line.sd1, &msidedefs) : unmark_item(line.sd1, &msidedefs);
    if (left) now ? mark_item(line.sd2, &msidedefs) : unmark_item(line.sd2, &msidedefs);
    if (now) {
      mark_item(l, &mlinedefs);
    } else {
      // The sector on the other side keeps the line marked while it is.
      int other = right && left ? -1 : side_sector(right ? line.sd2 : line.sd1);
      if (other != -1 && check_marked(other, msectors) != 0)
        mark_item(l, &mlinedefs);
      else if (unmark_item(l, &mlinedefs))
        draw_line_normal(l);
    }
  }
  mark_line_vertexes();
  return now;
}

int32_t mark_sectors(short kind, const int32_t* toggled, int32_t count) {
  std::vector<uint8_t> touched((size_t)map.num_sectors(), 0),
      complete((size_t)map.num_sectors(), 1);
  for (int32_t i = 0; i < count; i++) {
    int l = toggled[i];
    if (!valid_line(l)) continue;
    for (int d : {map.linedefs[l].sd1, map.linedefs[l].sd2}) {
      int s = side_sector(d);
      if (s != -1) touched[(size_t)s] = 1;
    }
  }
  std::vector<uint8_t> lines_in = members(mlinedefs, map.num_lines());
  for (int32_t l = 0; l < map.num_lines(); l++) {
    if (lines_in[l]) continue;
    for (int d : {map.linedefs[l].sd1, map.linedefs[l].sd2}) {
      int s = side_sector(d);
      if (s != -1) complete[(size_t)s] = 0;
    }
  }
  std::vector<uint8_t> sectors_in = members(msectors, map.num_sectors());
  int32_t sectors_toggled = 0;
  for (int32_t s = 0; s < map.num_sectors(); s++) {
    if (!touched[s]) continue;
    // Kind 5 flips only complete sectors and counts them; other kinds, kind 1 included, set each
    // touched sector's mark to its completeness.
    if (kind == 5) {
      if (complete[s]) {
        sectors_in[s] ^= 1;
        sectors_toggled++;
      }
    } else {
      sectors_in[s] = complete[s];
    }
  }
  ensure_list(&msectors);
  apply_members(&msectors, sectors_in);

  if (kind == 5) {
    // For kind 5, sidedef and line marks are rebuilt from the sector set, and any line that loses
    // its mark is redrawn.
    std::vector<uint8_t> sides_in((size_t)map.num_sides(), 0);
    for (int32_t d = 0; d < map.num_sides(); d++) {
      int s = side_sector(d);
      sides_in[d] = s != -1 && sectors_in[(size_t)s];
    }
    std::vector<uint8_t> was_in = lines_in;
    for (int32_t l = 0; l < map.num_lines(); l++) {
      int a = map.linedefs[l].sd1, b = map.linedefs[l].sd2;
      lines_in[l] =
          (valid_sidedef(a) && sides_in[(size_t)a]) || (valid_sidedef(b) && sides_in[(size_t)b]);
      if (was_in[l] && !lines_in[l]) draw_line_normal(l);
    }
    ensure_list(&msidedefs);
    apply_members(&msidedefs, sides_in);
    apply_members(&mlinedefs, lines_in);
  }
  mark_line_vertexes();
  return kind == 5 ? sectors_toggled : count;
}

// ---- the marking box ------------------------------------------------------------------------

namespace {
struct box {
  short left, top, right, bottom;
  // The comparisons are strict, so a point on the box's edge is outside.
  bool inside(int x, int y) const { return x > left && x < right && y > top && y < bottom; }
  bool inside_vertex(int v) const {
    return v >= 0 && v < map.max_vertex && adjvx != nullptr && inside(adjvx[v], adjvy[v]);
  }
};
}  // namespace

// Every vertex inside flips its mark, and unmarked ones are redrawn; the list is rewritten only
// when something was toggled.
static int32_t box_vertexes(const box& b) {
  std::vector<uint8_t> in = members(mvertexes, map.max_vertex);
  int32_t toggled = 0;
  for (int32_t v = 0; v < map.max_vertex; v++) {
    if (!b.inside_vertex(v)) continue;
    in[v] ^= 1;
    if (!in[v]) draw_vertex_normal(v);
    toggled++;
  }
  if (toggled) apply_members(&mvertexes, in);
  return toggled;
}

// Each on-screen entry inside the box flips its thing's mark once; entries whose thing number is
// out of range are skipped.
static int32_t box_things(const box& b) {
  int32_t toggled = 0;
  std::vector<uint8_t> in = members(mthings, map.num_things());
  for (int32_t i = 0; i < lthing_count; i++) {
    int t = lthing_num[i];
    if (t < 0 || t >= map.num_things() || !b.inside(lthingx[i], lthingy[i])) continue;
    in[(size_t)t] ^= 1;
    toggled++;
    if (graph_on && box_local_thing_hook != nullptr) {
      gr_setwritemode(XOR_PUT);
      gr_setcolor(old_mark_color);
      box_local_thing_hook(i);
      gr_setwritemode(COPY_PUT);
    }
  }
  if (toggled) apply_members(&mthings, in);
  return toggled;
}

// Lines (kind 1) or sectors (kind 5).
static int32_t box_lines(short kind, const box& b) {
  // Taken before the line marks are emptied, so every line that ends up unmarked can be redrawn at
  // the end.
  std::vector<uint8_t> before = members(mlinedefs, map.num_lines());
  // For sectors the line marks are emptied in place, so only the box's lines are marked, as
  // mark_sectors kind 5 expects.
  if (kind == BOX_SECTORS && mlinedefs != nullptr) mlinedefs[MARK_COUNT] = 0;
  std::vector<uint8_t> lines_in = members(mlinedefs, map.num_lines());
  std::vector<uint8_t> sides_in = members(msidedefs, map.num_sides());
  std::vector<int32_t> toggled;
  for (int32_t l = 0; l < map.num_lines(); l++) {
    // A line counts only when both of its end vertexes are inside the box.
    if (!b.inside_vertex(map.linedefs[l].vertex1) || !b.inside_vertex(map.linedefs[l].vertex2))
      continue;
    toggled.push_back(l);
    lines_in[l] ^= 1;
    for (int d : {map.linedefs[l].sd1, map.linedefs[l].sd2})
      if (side_sector(d) != -1) sides_in[(size_t)d] = lines_in[l];
  }
  apply_members(&mlinedefs, lines_in);
  apply_members(&msidedefs, sides_in);
  int32_t result = mark_sectors(kind, toggled.data(), (int32_t)toggled.size());
  std::vector<uint8_t> after = members(mlinedefs, map.num_lines());
  for (int32_t l = 0; l < map.num_lines(); l++)
    if (before[l] && !after[l]) draw_line_normal(l);
  return result;
}

int32_t boxmark_toggle(short kind, short left, short top, short right, short bottom) {
  const box b = {left, top, right, bottom};
  // All five lists are made first because the routines below read and write their words directly.
  for (int32_t** list : {&mthings, &mvertexes, &mlinedefs, &msidedefs, &msectors})
    ensure_list(list);
  switch (kind) {
    case BOX_VERTEXES: return box_vertexes(b);
    case BOX_THINGS: return box_things(b);
    case BOX_LINES:
    case BOX_SECTORS: return box_lines(kind, b);
    // Any other kind toggles nothing and returns 0.
    default: return 0;
  }
}
