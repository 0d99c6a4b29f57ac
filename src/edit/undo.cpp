// The undo history: a list of map states with the current one marked.
// States share the pages of their arrays that did not change, so the
// history's cost is what the actions changed, not the size of the map.
#include "edit/undo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "edit/marking.h"
#include "mapdata/memory.h"
#include "mapdata/nodefit.h"
#include "textures/textures.h"
#include "wad/wad.h"

uint64_t undo_budget = 64ull << 20;

namespace {

enum { PAGE_BYTES = 4096, PAGE_OVERHEAD = 64, STATE_OVERHEAD = 512 };

uint64_t held_bytes = 0;  // pages and state bookkeeping of the whole history

// A slice of an array as it was; never changed once made.
struct undo_page {
  std::vector<uint8_t> bytes;
  explicit undo_page(const uint8_t* from, size_t n) : bytes(from, from + n) {
    held_bytes += n + PAGE_OVERHEAD;
  }
  ~undo_page() { held_bytes -= bytes.size() + PAGE_OVERHEAD; }
  undo_page(const undo_page&) = delete;
  undo_page& operator=(const undo_page&) = delete;
};
typedef std::shared_ptr<const undo_page> page_ref;

struct lump_state {
  uint32_t used = 0;   // records
  uint32_t bytes = 0;  // the bytes the array holds
  std::vector<page_ref> pages;
};

// Where the map comes from: the PWAD and the map position.
struct map_place {
  short episode = 0, mission = 0;
  std::shared_ptr<const pwad_choice> pwad;
};

struct map_state {
  lump_state lumps[MAP_LUMPS];
  int32_t max_vertex = 0;
  // What the state's node lumps were made for, which they keep.
  uint64_t nodes_made_for = 0, blockmap_made_for = 0;
  map_place place;
  bool loaded = false;  // the step to this state read another map
  short lines_changed = 0;
  uint64_t own_bytes = 0;  // bookkeeping counted in held_bytes
  std::string what;        // the action that led to this state
  map_state() = default;
  map_state(const map_state&) = delete;
  map_state& operator=(const map_state&) = delete;
  map_state(map_state&& o) noexcept { *this = std::move(o); }
  map_state& operator=(map_state&& o) noexcept {
    for (int k = 0; k < MAP_LUMPS; k++) lumps[k] = std::move(o.lumps[k]);
    max_vertex = o.max_vertex;
    nodes_made_for = o.nodes_made_for;
    blockmap_made_for = o.blockmap_made_for;
    place = std::move(o.place);
    loaded = o.loaded;
    lines_changed = o.lines_changed;
    std::swap(own_bytes, o.own_bytes);
    what = std::move(o.what);
    return *this;
  }
  ~map_state() { held_bytes -= own_bytes; }
};

std::deque<map_state> history;
size_t current = 0;
long saved_state = -1;  // the state last saved (or loaded), -1 none
int holds = 0;
// The name the next recorded step takes in place of the words describe()
// finds ("sector 12 converted to a door"); "" for none.
std::string step_name;

uint32_t array_bytes(int k) { return subfiles[k].count(map) * subfiles[k].memory_bytes; }

const uint8_t* array_data(int k) { return static_cast<const uint8_t*>(subfiles[k].records(map)); }

bool same_place(const map_place& a, const map_place& b) {
  if (a.episode != b.episode || a.mission != b.mission) return false;
  if (a.pwad == b.pwad) return true;
  if (!a.pwad || !b.pwad) return false;
  return a.pwad->named == b.pwad->named && a.pwad->name == b.pwad->name &&
         a.pwad->cwd == b.pwad->cwd && a.pwad->editing == b.pwad->editing;
}

// The map's place now, sharing the PWAD record of `before` when it is the
// same PWAD.
map_place current_place(const map_state* before) {
  map_place p;
  p.episode = episode;
  p.mission = mission;
  auto kept = std::make_shared<pwad_choice>();
  keep_pwad_choice(kept.get());
  p.pwad = kept;
  if (before != nullptr && same_place(p, before->place)) p.pwad = before->place.pwad;
  return p;
}

// The state of the map now; pages equal to those of `before` are shared.
map_state capture(const map_state* before) {
  map_state s;
  uint64_t refs = 0;
  for (int k = 0; k < MAP_LUMPS; k++) {
    lump_state& ls = s.lumps[k];
    ls.used = subfiles[k].count(map);
    ls.bytes = array_bytes(k);
    const uint8_t* data = array_data(k);
    const lump_state* old = before != nullptr ? &before->lumps[k] : nullptr;
    size_t n_pages = (ls.bytes + PAGE_BYTES - 1) / PAGE_BYTES;
    ls.pages.reserve(n_pages);
    for (size_t p = 0; p < n_pages; p++) {
      size_t at = p * PAGE_BYTES;
      size_t n = std::min(ls.bytes - at, (size_t)PAGE_BYTES);
      if (old != nullptr && p < old->pages.size() && old->pages[p]->bytes.size() == n &&
          memcmp(old->pages[p]->bytes.data(), data + at, n) == 0)
        ls.pages.push_back(old->pages[p]);
      else
        ls.pages.push_back(std::make_shared<const undo_page>(data + at, n));
    }
    refs += n_pages;
  }
  s.max_vertex = map.max_vertex;
  s.nodes_made_for = nodes_made_for;
  s.blockmap_made_for = blockmap_made_for;
  s.place = current_place(before);
  s.lines_changed = lines_changed;
  s.own_bytes = STATE_OVERHEAD + refs * sizeof(page_ref);
  held_bytes += s.own_bytes;
  return s;
}

bool same_map(const map_state& a, const map_state& b) {
  for (int k = 0; k < MAP_LUMPS; k++) {
    const lump_state& x = a.lumps[k];
    const lump_state& y = b.lumps[k];
    if (x.used != y.used || x.bytes != y.bytes) return false;
    for (size_t p = 0; p < x.pages.size(); p++)
      if (x.pages[p] != y.pages[p]) return false;
  }
  return a.max_vertex == b.max_vertex;
}

// Whether the map now equals `s`, without making a state: the arrays are
// compared page by page.
bool map_equals(const map_state& s) {
  for (int k = 0; k < MAP_LUMPS; k++) {
    const lump_state& ls = s.lumps[k];
    if (subfiles[k].count(map) != ls.used || array_bytes(k) != ls.bytes) return false;
    const uint8_t* data = array_data(k);
    for (size_t p = 0; p < ls.pages.size(); p++) {
      const std::vector<uint8_t>& b = ls.pages[p]->bytes;
      if (memcmp(b.data(), data + p * PAGE_BYTES, b.size()) != 0) return false;
    }
  }
  if (map.max_vertex != s.max_vertex) return false;
  return true;
}

const char* const kind_names[][2] = {
    {"thing", "things"},    {"line", "lines"},     {"sidedef", "sidedefs"},
    {"vertex", "vertexes"}, {"sector", "sectors"},
};
const int kind_lumps[] = {LUMP_THINGS, LUMP_LINEDEFS, LUMP_SIDEDEFS, LUMP_VERTEXES, LUMP_SECTORS};

// Words for what changed from `a` to `b`: "1 thing added", "lines changed",
// "3 sectors deleted, sidedefs changed", "map loaded".
std::string describe(const map_state& a, const map_state& b) {
  if (b.loaded) return "map loaded";
  if (b.lumps[LUMP_THINGS].used == 0 && b.lumps[LUMP_LINEDEFS].used == 0 &&
      (a.lumps[LUMP_THINGS].used != 0 || a.lumps[LUMP_LINEDEFS].used != 0))
    return "new map";
  std::string text;
  int parts = 0;
  for (int i = 0; i < 5 && parts < 2; i++) {
    int k = kind_lumps[i];
    const lump_state& x = a.lumps[k];
    const lump_state& y = b.lumps[k];
    long before = k == LUMP_VERTEXES ? a.max_vertex : x.used;
    long after = k == LUMP_VERTEXES ? b.max_vertex : y.used;
    bool changed = x.used != y.used || x.pages.size() != y.pages.size();
    for (size_t p = 0; !changed && p < x.pages.size(); p++) changed = x.pages[p] != y.pages[p];
    if (k == LUMP_VERTEXES) {
      // The node builder's vertexes beyond max_vertex are no edit.
      size_t bytes = (size_t)(before < after ? before : after) * VERTEX_BYTES;
      changed = before != after;
      for (size_t p = 0; !changed && p * PAGE_BYTES < bytes; p++)
        changed = p < x.pages.size() && p < y.pages.size() && x.pages[p] != y.pages[p] &&
                  memcmp(x.pages[p]->bytes.data(), y.pages[p]->bytes.data(),
                         std::min(bytes - p * PAGE_BYTES, (size_t)PAGE_BYTES)) != 0;
    }
    if (!changed) continue;
    if (parts++ > 0) text += ", ";
    long n = after - before;
    if (n != 0) {
      long m = n < 0 ? -n : n;
      text +=
          std::to_string(m) + " " + kind_names[i][m == 1 ? 0 : 1] + (n > 0 ? " added" : " deleted");
    } else {
      text += std::string(kind_names[i][1]) + " changed";
    }
  }
  if (parts == 0) return "nodes or blockmap built";
  return text;
}

// Whether `a` and `b` differ only in what the node builders make: the
// SEGS, SSECTORS, NODES and BLOCKMAP, and the vertexes past max_vertex.
bool only_node_lumps_differ(const map_state& a, const map_state& b) {
  if (a.max_vertex != b.max_vertex) return false;
  for (int k = 0; k < MAP_LUMPS; k++) {
    if (k == LUMP_SEGS || k == LUMP_SSECTORS || k == LUMP_NODES || k == LUMP_BLOCKMAP) continue;
    const lump_state& x = a.lumps[k];
    const lump_state& y = b.lumps[k];
    if (k == LUMP_VERTEXES) {
      // The map's own vertexes, page by page (the last one compared as far
      // as they reach).
      const size_t bytes = (size_t)a.max_vertex * VERTEX_BYTES;
      for (size_t p = 0; p * PAGE_BYTES < bytes; p++) {
        if (p >= x.pages.size() || p >= y.pages.size()) return false;
        if (x.pages[p] == y.pages[p]) continue;
        size_t n = std::min(bytes - p * PAGE_BYTES, (size_t)PAGE_BYTES);
        if (x.pages[p]->bytes.size() < n || y.pages[p]->bytes.size() < n ||
            memcmp(x.pages[p]->bytes.data(), y.pages[p]->bytes.data(), n) != 0)
          return false;
      }
      continue;
    }
    if (x.used != y.used || x.bytes != y.bytes || x.pages.size() != y.pages.size()) return false;
    for (size_t p = 0; p < x.pages.size(); p++)
      if (x.pages[p] != y.pages[p]) return false;
  }
  return true;
}

void drop_state_front(void) {
  history.pop_front();
  if (current > 0) current--;
  if (saved_state >= 0) saved_state--;  // -1 when the saved state left
}

void keep_to_budget(void) {
  while (history.size() > 1 && held_bytes > undo_budget && current > 0) drop_state_front();
}

// Makes the map state `s` the map in memory; with `with_place` (a step that
// read another map is undone or redone) the map's PWAD and position become
// the state's too.  Otherwise the map stays where it is: a map saved under
// another name and then undone is still saved under the new name.
void restore(const map_state& s, bool with_place) {
  if (with_place && s.place.pwad) {
    if (!same_place(current_place(nullptr), s.place)) {
      restore_pwad_choice(*s.place.pwad);
      // The file may have been saved since: its directory is read anew.
      if (s.place.pwad->named && s.place.pwad->editing) get_pwad_dir(1);
    }
    episode = s.place.episode;
    mission = s.place.mission;
  }

  for (int k = 0; k < MAP_LUMPS; k++) {
    const map_lump_rec& l = subfiles[k];
    const lump_state& ls = s.lumps[k];
    l.resize(map, ls.used);
    uint8_t* out = static_cast<uint8_t*>(l.records(map));
    for (size_t p = 0; p < ls.pages.size(); p++)
      memcpy(out + p * PAGE_BYTES, ls.pages[p]->bytes.data(), ls.pages[p]->bytes.size());
  }
  map.max_vertex = s.max_vertex;
  nodes_made_for = s.nodes_made_for;
  blockmap_made_for = s.blockmap_made_for;

  // Marks of objects that no longer exist go.
  struct {
    int32_t** list;
    int32_t count;
  } lists[] = {{&mthings, map.num_things()},
               {&mvertexes, map.max_vertex},
               {&mlinedefs, map.num_lines()},
               {&msidedefs, map.num_sides()},
               {&msectors, map.num_sectors()}};
  marked = 0;
  for (auto& m : lists) {
    for (int32_t i = marked_count(*m.list) - 1; i >= 0; i--) {
      int32_t v = marked_entry(*m.list, i);
      if (v < 0 || v >= m.count) unmark_item(v, m.list);
    }
    if (marked_count(*m.list) > 0) marked = 1;
  }
}

void enter_state(size_t i) {
  // Crossing a step that read another map takes the map's place along.
  bool with_place = i < current ? history[current].loaded : history[i].loaded;
  restore(history[i], with_place);
  current = i;
  if ((long)i == saved_state) {
    made_changes = 0;
    lines_changed = 0;
  } else {
    made_changes = 1;
    lines_changed = history[i].lines_changed;
  }
}

}  // namespace

void undo_reset(void) {
  holds = 0;
  step_name.clear();
  history.clear();
  history.push_back(capture(nullptr));
  history.back().what = "map loaded";
  current = 0;
  saved_state = made_changes == 0 ? 0 : -1;
}

void undo_name_step(const std::string& what) { step_name = what; }

// The records a dialog can change, with their counts.
static std::string dialog_records(void) {
  std::string r;
  auto add = [&r](const void* p, uint32_t count, size_t size) {
    r.append((const char*)&count, sizeof count);
    if (p != nullptr && count > 0) r.append((const char*)p, count * size);
  };
  add(map.things.data(), map.num_things(), sizeof(thing_rec));
  add(map.vertexes.data(), map.num_vertexes(), sizeof(vertex_rec));
  add(map.linedefs.data(), map.num_lines(), sizeof(linedef_rec));
  add(map.sidedefs.data(), map.num_sides(), sizeof(sidedef_rec));
  add(map.sectors.data(), map.num_sectors(), sizeof(sector_rec));
  return r;
}

real_changes_only::real_changes_only()
    : before(dialog_records()), made(made_changes), lines(lines_changed) {}

real_changes_only::~real_changes_only() {
  if (dialog_records() != before) return;
  made_changes = made;
  lines_changed = lines;
}

void undo_hold(void) { holds++; }
void undo_release(void) {
  if (holds > 0) holds--;
}

short undo_checkpoint(void) {
  if (holds > 0) return 0;
  if (history.empty()) {
    undo_reset();
    return 0;
  }
  short recorded = 0;
  if (!map_equals(history[current])) {
    map_state s = capture(&history[current]);
    if (only_node_lumps_differ(s, history[current])) {
      // Nodes and blockmap built (as a save does when the lines changed)
      // are no edit of the user's: they join the current state, which
      // keeps its name and place, and the next Ctrl-Z undoes the edit.
      map_state& cur = history[current];
      s.what = cur.what;
      s.loaded = cur.loaded;
      s.place = cur.place;
      cur = std::move(s);
    } else if (!same_map(s, history[current])) {
      s.loaded = !same_place(s.place, history[current].place);
      s.what = s.loaded || step_name.empty() ? describe(history[current], s) : step_name;
      while (history.size() > current + 1) history.pop_back();
      if (saved_state > (long)current) saved_state = -1;
      history.push_back(std::move(s));
      current = history.size() - 1;
      recorded = 1;
    }
  }
  // The place and the flags of the state follow the map: a map saved under
  // another name is the same state, and a map without unsaved changes is
  // the one in the file.
  map_state& last = history[current];
  if (!recorded) {
    map_place here = current_place(&last);
    if (!same_place(here, last.place)) last.place = here;
  }
  // A name is for the action just done: recorded or not, it goes now.
  step_name.clear();
  last.lines_changed = lines_changed;
  last.nodes_made_for = nodes_made_for;
  last.blockmap_made_for = blockmap_made_for;
  if (made_changes == 0) saved_state = (long)current;
  if (recorded) keep_to_budget();
  return recorded;
}

short undo_step_back(std::string* what) {
  undo_checkpoint();
  if (current == 0) return 0;
  if (what != nullptr) *what = history[current].what;
  enter_state(current - 1);
  return 1;
}

short undo_step_forward(std::string* what) {
  undo_checkpoint();
  if (current + 1 >= history.size()) return 0;
  enter_state(current + 1);
  if (what != nullptr) *what = history[current].what;
  return 1;
}

int undo_depth(void) { return (int)current; }
int redo_depth(void) { return history.empty() ? 0 : (int)(history.size() - 1 - current); }
uint64_t undo_bytes(void) { return held_bytes; }
