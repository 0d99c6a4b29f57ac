// The five error checkers and their repairs.  Every checker covers all
// objects of its kind in one or two linear passes (objects that must be
// compared with one another are found through hash tables or per-object
// reference lists), so that checking a big map takes a moment.
#include "check/checkers.h"

#include <cstdio>
#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "edit/vertexes.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/references.h"
#include "sectors/sectors.h"
#include "textures/textures.h"
#include "wad/wad.h"

const char* const check_results_title = "Results\t\n";

short check_repair = 0;
int32_t check_mendable = 0;

void (*check_progress_hook)(int32_t done, int32_t total, short bar_y) = nullptr;

namespace {

// Counts a checker's work and tells the hook when more than 1024 units were
// done since it last told it (or after every unit with step 0).
struct work_meter {
  int32_t done = 0, total = 1, told = 0, step = 1024;
  short y = 0;

  void start(int32_t work, short bar_y, int32_t every = 1024) {
    done = 0;
    told = 0;
    total = work > 0 ? work : 1;
    y = bar_y;
    step = every;
  }
  void add(int32_t units = 1) {
    done += units;
    if (done - told > step) tell();
  }
  void tell() {
    told = done;
    if (check_progress_hook != nullptr) check_progress_hook(done, total, y);
  }
  void finish() {
    done = total;
    tell();
  }
};

void append_count(std::string& result, const char* format, long count) {
  if (count == 0) return;
  char line[120];
  std::snprintf(line, sizeof line, format, count);
  result += line;
}

// A count of faults a repair mends: reported as found or as mended, by the
// mode the checkers run in.
void append_mendable(std::string& result, const char* found, const char* mended, long count) {
  append_count(result, check_repair ? mended : found, count);
  check_mendable += (int32_t)count;
}

bool sidedef_exists(int32_t d) { return d >= 0 && d < map.num_sides(); }
bool sector_exists(int32_t s) { return s >= 0 && s < map.num_sectors(); }

// The line types that end the level: switched and walked over, normal and
// secret.
bool is_exit_type(int16_t type) { return type == 11 || type == 51 || type == 52 || type == 124; }

// A line with the same sector on both sides lies inside that sector (a
// walk-over trigger, a rail): it bounds no polygon.
bool inner_line(const linedef_rec& l) {
  if (!sidedef_exists(l.sd1) || !sidedef_exists(l.sd2)) return false;
  int32_t a = map.sidedefs[l.sd1].sector, b = map.sidedefs[l.sd2].sector;
  return a == b && sector_exists(a);
}

bool sky_ceiling(const sector_rec& s) { return name_equal(s.ceiling_name, "F_SKY1"); }

void reverse_line(linedef_rec& l) {
  int32_t v = l.vertex1;
  l.vertex1 = l.vertex2;
  l.vertex2 = v;
}

}  // namespace

int32_t summation(int32_t n) {
  if (n <= 2) return 1;
  return (int32_t)((int64_t)n * (n - 1) / 2);
}

// ---- things -------------------------------------------------------------------------

namespace {

// The lines that can lie below a point, by columns of the map: each column
// lists, in increasing order, every non-vertical line whose x range meets
// the column's.  Locating a thing looks only at its column's lines.
struct line_columns {
  int32_t xmin = 0, width = 1, count = 0;
  std::vector<int32_t> first, lines;

  void build() {
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    auto ends = [](int32_t l, int32_t* a, int32_t* b) {
      int32_t v1 = map.linedefs[l].vertex1, v2 = map.linedefs[l].vertex2;
      if (v1 < 0 || v2 < 0 || v1 >= (int32_t)map.num_vertexes() ||
          v2 >= (int32_t)map.num_vertexes())
        return false;
      *a = map.vertexes[v1].x;
      *b = map.vertexes[v2].x;
      if (*a > *b) std::swap(*a, *b);
      return *a != *b;
    };
    for (int32_t l = 0; l < map.num_lines(); l++) {
      int32_t a, b;
      if (!ends(l, &a, &b)) continue;
      lo = std::min(lo, a);
      hi = std::max(hi, b);
    }
    count = 0;
    if (lo > hi) return;
    xmin = lo;
    count = std::min<int32_t>(1024, hi - lo + 1);
    width = (hi - lo + count) / count;
    count = (hi - lo) / width + 1;
    first.assign((size_t)count + 1, 0);
    for (int32_t l = 0; l < map.num_lines(); l++) {
      int32_t a, b;
      if (!ends(l, &a, &b)) continue;
      for (int32_t c = (a - xmin) / width; c <= (b - xmin) / width; c++) first[(size_t)c + 1]++;
    }
    for (int32_t c = 0; c < count; c++) first[(size_t)c + 1] += first[(size_t)c];
    lines.resize((size_t)first[(size_t)count]);
    std::vector<int32_t> at(first.begin(), first.end() - 1);
    for (int32_t l = 0; l < map.num_lines(); l++) {
      int32_t a, b;
      if (!ends(l, &a, &b)) continue;
      for (int32_t c = (a - xmin) / width; c <= (b - xmin) / width; c++)
        lines[(size_t)at[(size_t)c]++] = l;
    }
  }
  // The line below (x, y) and its side facing the point, as inside_poly
  // finds them.
  int32_t below(short x, short y, short* side) const {
    int32_t c = ((int32_t)x - xmin) / width;
    if (count == 0 || x < xmin || c >= count) {
      *side = -1;
      return -1;
    }
    return inside_poly_among(lines.data() + first[(size_t)c],
                             (uint32_t)(first[(size_t)c + 1] - first[(size_t)c]), x, y, side, 0);
  }
};

}  // namespace

short check_things1(std::string& result, short bar_y) {
  if (map.num_things() == 0) {
    result += "No things exist!\n";
    return 1;
  }
  work_meter meter;
  meter.start(map.num_things(), bar_y, 0);
  const bool locate = map.num_lines() > 0 && map.num_sides() > 0 && map.num_sectors() > 0;
  line_columns columns;
  if (locate) columns.build();
  int starts[5] = {0, 0, 0, 0, 0};
  long deathmatch = 0, outside = 0;
  for (int32_t t = 0; t < map.num_things(); t++) {
    const thing_rec& th = map.things[t];
    if (th.type >= 1 && th.type <= 4) starts[th.type]++;
    if (th.type == 11) deathmatch++;
    if (locate) {
      short side;
      int32_t line = columns.below(th.x, th.y, &side);
      bool inside = false;
      if (line >= 0) {
        int32_t d = side == 1 ? map.linedefs[line].sd1 : map.linedefs[line].sd2;
        inside = sidedef_exists(d) && sector_exists(map.sidedefs[d].sector);
      }
      if (!inside) {
        outside++;
        mark_thing(t);
      }
    }
    meter.add();
  }
  meter.finish();

  short error = 0;
  char line[80];
  for (int p = 1; p <= 4; p++) {
    if (starts[p] != 0) continue;
    std::snprintf(line, sizeof line, "Missing player #%d starting point\n", p);
    result += line;
    error = 1;
  }
  for (int p = 1; p <= 4; p++) {
    if (starts[p] <= 1) continue;
    std::snprintf(line, sizeof line, "Too many player #%d starting points\n", p);
    result += line;
    error = 1;
  }
  if (deathmatch < 4) {
    std::snprintf(line, sizeof line, "Only %ld of 4 deathmatch entry points found\n", deathmatch);
    result += line;
    error = 1;
  }
  if (deathmatch > 10) {
    std::snprintf(line, sizeof line, "%ld deathmatch entry points, 10 or less recommended\n",
                  deathmatch);
    result += line;
    error = 1;
  }
  append_count(result, "%ld things not inside a sector\n", outside);
  if (outside != 0) error = 1;
  return error;
}

// ---- vertexes ------------------------------------------------------------------------

// Removes vertexes all at once: target[i] is i for a vertex that stays, the
// (lower) vertex whose place a merged vertex takes, or -1 for a vertex
// removed outright.  The result is that of del_vertex2 on each vertex that
// goes, from the highest number down.
static void remove_vertexes(const std::vector<int32_t>& target) {
  const int32_t n = (int32_t)map.num_vertexes();
  std::vector<int32_t> renum(n);
  int32_t kept = 0, gone_below_max = 0;
  for (int32_t i = 0; i < n; i++) {
    if (target[i] == i) {
      renum[i] = kept++;
    } else {
      renum[i] = -1;
      if (i < map.max_vertex) gone_below_max++;
    }
  }
  const int32_t gone = n - kept;
  if (gone == 0) return;
  // A merged vertex takes its target's new number (targets lie below it).
  for (int32_t i = 0; i < n; i++)
    if (target[i] != i && target[i] >= 0) renum[i] = renum[target[i]];
  // Line ends are 32-bit, seg ends keep the SEGS lump's 16 bits.
  auto map_end = [&](auto& e) {
    using field = std::remove_reference_t<decltype(e)>;
    if (e < 0) return;
    if (e >= n)
      e = (field)(e - gone);
    else
      e = (field)renum[e];
  };
  for (int32_t l = 0; l < map.num_lines(); l++) {
    map_end(map.linedefs[l].vertex1);
    map_end(map.linedefs[l].vertex2);
  }
  bool seg_lost = false;
  for (int32_t s = 0; s < map.num_segs(); s++) {
    map_end(map.segs[s].vertex1);
    map_end(map.segs[s].vertex2);
    if (map.segs[s].vertex1 < 0 || map.segs[s].vertex2 < 0) seg_lost = true;
  }
  if (seg_lost) discard_bsp();
  for (int32_t i = n - 1; i >= 0; i--)
    if (target[i] != i) remove_item(i, &mvertexes);
  for (int32_t i = 0; i < n; i++)
    if (target[i] == i) map.vertexes[renum[i]] = map.vertexes[i];
  map.vertexes.resize((size_t)kept);
  map.max_vertex = map.max_vertex - gone_below_max;
  made_changes = 1;
  lines_changed = 1;
}

void del_vertex2(int32_t v, int32_t r) {
  if (v < 0 || v >= (int32_t)map.num_vertexes()) return;
  std::vector<int32_t> target(map.num_vertexes());
  for (int32_t i = 0; i < (int32_t)map.num_vertexes(); i++) target[i] = i;
  target[v] = r >= 0 && r < (int32_t)map.num_vertexes() && r != v ? r : -1;
  if (target[v] > v) {
    // The replacement lies above: it keeps its place and v's ends follow it.
    for (int32_t l = 0; l < map.num_lines(); l++)
      for (int32_t* e : {&map.linedefs[l].vertex1, &map.linedefs[l].vertex2})
        if (*e == v) *e = r;
    for (int32_t s = 0; s < map.num_segs(); s++)
      for (int16_t* e : {&map.segs[s].vertex1, &map.segs[s].vertex2})
        if (*e == v) *e = (int16_t)r;
    target[v] = -1;
  }
  remove_vertexes(target);
}

short check_vertexes1(std::string& result, short bar_y) {
  if (map.num_vertexes() == 0) {
    result += "No vertexes exist!\n";
    return 1;
  }
  // The map's own vertexes: those past max_vertex are the node builder's.
  const int32_t n = map.max_vertex;
  work_meter meter;
  meter.start(2 * n + map.num_lines(), bar_y);

  // Vertexes at the same point join the lowest numbered of them.
  std::vector<int32_t> target(map.num_vertexes());
  for (int32_t i = 0; i < (int32_t)map.num_vertexes(); i++) target[i] = i;
  std::unordered_map<uint32_t, int32_t> first_at;
  first_at.reserve((size_t)n * 2);
  long overlapping = 0;
  for (int32_t i = 0; i < n; i++) {
    uint32_t key = (uint32_t)(uint16_t)map.vertexes[i].x << 16 | (uint16_t)map.vertexes[i].y;
    auto [it, added] = first_at.try_emplace(key, i);
    if (!added) {
      target[i] = it->second;
      overlapping++;
    }
    meter.add();
  }

  // The line ends at each point, counted at its lowest vertex, and a line
  // ending there.
  std::vector<int32_t> ends(n > 0 ? n : 1, 0), end_line(n > 0 ? n : 1, -1);
  for (int32_t l = 0; l < map.num_lines(); l++) {
    for (int32_t e : {map.linedefs[l].vertex1, map.linedefs[l].vertex2}) {
      if (e < 0 || e >= n) continue;
      ends[target[e]]++;
      end_line[target[e]] = l;
    }
    meter.add();
  }

  // A point without line ends is removed; a point with one is an open end,
  // unless its line lies inside one sector.
  long unused = 0;
  std::vector<int32_t> open;
  for (int32_t i = 0; i < n; i++) {
    if (target[i] == i) {
      if (ends[i] == 0) {
        target[i] = -1;
        unused++;
      } else if (ends[i] == 1 && !inner_line(map.linedefs[end_line[i]])) {
        open.push_back(i);
      }
    }
    meter.add();
  }
  if (check_repair && overlapping + unused != 0) {
    // Their numbers once the others are gone; a vertex that others were
    // merged into stays marked.
    std::vector<int32_t> below(n + 1, 0);
    for (int32_t i = 0; i < n; i++) below[i + 1] = below[i] + (target[i] != i);
    for (int32_t& v : open) v -= below[v];
    std::vector<int32_t> merged;
    for (int32_t i = 0; i < n; i++)
      if (target[i] >= 0 && target[i] != i && target[target[i]] == target[i])
        merged.push_back(target[i] - below[target[i]]);
    remove_vertexes(target);
    for (int32_t v : merged) mark_vertex(v);
  } else if (!check_repair) {
    // Each vertex at a point with another, and each that no line uses.
    for (int32_t i = 0; i < n; i++) {
      if (target[i] == i) continue;
      mark_vertex(i);
      if (target[i] >= 0) mark_vertex(target[i]);
    }
  }
  for (int32_t v : open) mark_vertex(v);
  meter.finish();

  append_mendable(result, "%ld overlapping vertexes\n", "%ld overlapping vertexes (fixed)\n",
                  overlapping);
  append_mendable(result, "%ld unused vertexes\n", "%ld unused vertexes (removed)\n", unused);
  append_count(result, "Polygon(s) open at %ld vertexes\n", (long)open.size());
  return overlapping + unused + (long)open.size() != 0;
}

// ---- lines ---------------------------------------------------------------------------

short check_lines1(std::string& result, short bar_y) {
  if (map.num_lines() == 0) {
    result += "No lines exist!\n";
    check_mendable += map.num_sides();  // sidedefs without lines to carry them
    if (map.num_sides() != 0 && check_repair) {
      map.sidedefs.resize(0);
      made_changes = 1;
      while (marked_count(msidedefs) != 0) unmark_item(marked_entry(msidedefs, 0), &msidedefs);
    }
    return 1;
  }
  const int32_t n = map.num_lines();
  work_meter meter;
  meter.start(2 * n, bar_y);
  auto legal = [](int32_t v) { return v >= 0 && v < map.max_vertex; };
  auto pair_key = [](const linedef_rec& l) {
    uint32_t a = (uint32_t)l.vertex1, b = (uint32_t)l.vertex2;
    return a < b ? (uint64_t)a << 32 | b : (uint64_t)b << 32 | a;
  };
  // The last line between each pair of vertexes.
  std::unordered_map<uint64_t, int32_t> last_between;
  last_between.reserve((size_t)n * 2);
  for (int32_t i = 0; i < n; i++) {
    const linedef_rec& l = map.linedefs[i];
    if (legal(l.vertex1) && legal(l.vertex2) && l.vertex1 != l.vertex2)
      last_between[pair_key(l)] = i;
    meter.add();
  }

  long bad_vertex = 0, bad_sidedef = 0, overlapping = 0, inverted = 0, singular = 0;
  bool exit_seen = false;
  std::vector<int32_t> removal;
  for (int32_t i = 0; i < n; i++) {
    linedef_rec& l = map.linedefs[i];
    if (is_exit_type(l.type)) exit_seen = true;
    meter.add();
    // A line to be removed is marked while it is there to be seen.
    if (!legal(l.vertex1) || !legal(l.vertex2)) {
      removal.push_back(i);
      bad_vertex++;
      if (!check_repair) mark_line(i, 0);
      continue;
    }
    if (l.vertex1 == l.vertex2) {
      removal.push_back(i);
      singular++;
      if (!check_repair) mark_line(i, 0);
      continue;
    }
    if (last_between[pair_key(l)] > i) {
      removal.push_back(i);
      overlapping++;
      if (!check_repair) mark_line(i, 0);
      continue;
    }
    for (int32_t* d : {&l.sd1, &l.sd2}) {
      if (*d != -1 && !sidedef_exists(*d)) {
        bad_sidedef++;
        mark_line(i, 0);
        if (check_repair) {
          *d = -1;
          made_changes = 1;
        }
      }
    }
    // The game needs the right side of every line: a line with only a left
    // sidedef is turned round.  Which side of a two-sided line carries the
    // upper and lower textures follows from the heights, not from the
    // line's direction, so a two-sided line is right either way.
    const int32_t right = sidedef_exists(l.sd1) ? l.sd1 : -1;
    const int32_t left = sidedef_exists(l.sd2) ? l.sd2 : -1;
    if (right == -1 && left != -1) {
      inverted++;
      if (check_repair) {
        reverse_line(l);
        l.sd1 = left;
        l.sd2 = -1;
        made_changes = 1;
        lines_changed = 1;
      }
      mark_line(i, 0);
    }
  }

  if (check_repair && !removal.empty()) {
    // A removed line takes its sidedefs with it unless a line that stays
    // uses them too.  The sectors on its two sides are not merged: the line
    // was faulty, and the lines that stay still divide them.
    std::vector<uint8_t> removed(n, 0), kept_use(map.num_sides(), 0);
    for (int32_t i : removal) removed[i] = 1;
    for (int32_t i = 0; i < n; i++) {
      if (removed[i]) continue;
      for (int32_t d : {map.linedefs[i].sd1, map.linedefs[i].sd2})
        if (sidedef_exists(d)) kept_use[d] = 1;
    }
    std::vector<uint8_t> drop(map.num_sides(), 0);
    for (int32_t i : removal)
      for (int32_t d : {map.linedefs[i].sd1, map.linedefs[i].sd2})
        if (sidedef_exists(d) && !kept_use[d]) drop[d] = 1;
    for (auto it = removal.rbegin(); it != removal.rend(); ++it) {
      map.linedefs[*it].sd1 = map.linedefs[*it].sd2 = -1;
      del_line(*it);
      remove_item(*it, &mlinedefs);
    }
    for (int32_t d = (int32_t)drop.size() - 1; d >= 0; d--)
      if (drop[d]) del_sidedef(d);
  }
  // A line too long for the game's segs cannot be mended here: it is marked,
  // and the first one named, for the user to shorten or split.
  long too_long = 0;
  char first_long[128] = "";
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& l = map.linedefs[i];
    if (!legal(l.vertex1) || !legal(l.vertex2) || !line_too_long(i)) continue;
    if (too_long++ == 0)
      std::snprintf(first_long, sizeof first_long, "Line %u is %d units long (at most 32767)\n", i,
                    (int)line_length(i));
    mark_line((int32_t)i, 0);
  }
  meter.finish();

  append_mendable(result, "%ld illegal vertex references\n",
                  "%ld illegal vertex references (removed)\n", bad_vertex);
  append_mendable(result, "%ld illegal sidedef references\n",
                  "%ld illegal sidedef references (removed)\n", bad_sidedef);
  append_mendable(result, "%ld overlapping lines\n", "%ld overlapping lines (fixed)\n",
                  overlapping);
  append_mendable(result, "%ld lines need inverting\n", "%ld lines needed inverting (fixed)\n",
                  inverted);
  append_mendable(result, "%ld line singularities\n", "%ld line singularities (removed)\n",
                  singular);
  append_count(result, "%ld lines too long for the game\n", too_long);
  result += first_long;
  if (!exit_seen) result += "No exit linetype present on map\n";
  return bad_vertex + bad_sidedef + overlapping + inverted + singular + too_long != 0;
}

// ---- sidedefs --------------------------------------------------------------------------

short check_sidedefs1(std::string& result, short bar_y) {
  if (map.num_sides() == 0) {
    result += "No sidedefs exist!\n";
    return 1;
  }
  const int32_t n = map.num_sides();
  work_meter meter;
  meter.start(n + map.num_lines(), bar_y);

  // The line sides using each sidedef, in line order, right side first:
  // line * 2 + 0 for the right side, line * 2 + 1 for the left.
  std::vector<int32_t> first(n + 1, 0);
  for (int32_t l = 0; l < map.num_lines(); l++) {
    for (int32_t d : {map.linedefs[l].sd1, map.linedefs[l].sd2})
      if (sidedef_exists(d)) first[d + 1]++;
    meter.add();
  }
  for (int32_t d = 0; d < n; d++) first[d + 1] += first[d];
  std::vector<int32_t> uses((size_t)first[n]);
  {
    std::vector<int32_t> at(first.begin(), first.end() - 1);
    for (int32_t l = 0; l < map.num_lines(); l++) {
      if (sidedef_exists(map.linedefs[l].sd1)) uses[at[map.linedefs[l].sd1]++] = l * 2;
      if (sidedef_exists(map.linedefs[l].sd2)) uses[at[map.linedefs[l].sd2]++] = l * 2 + 1;
    }
  }

  long overused = 0, unused = 0, bad_sector = 0;
  for (int32_t d = n - 1; d >= 0; d--) {
    meter.add();
    if (first[d] == first[d + 1]) {
      if (check_repair)
        del_sidedef(d);
      else
        mark_sidedef(d);
      unused++;
      continue;
    }
    bool illegal = !sector_exists(map.sidedefs[d].sector);
    if (illegal) {
      bad_sector++;
      mark_sidedef(d);
      if (check_repair) {
        // Before any copy is made, so that the copies face no sector either.
        map.sidedefs[d].sector = -1;
        made_changes = 1;
      }
    }
    if (!check_repair) {
      if (first[d + 1] - first[d] > 1) {
        overused += first[d + 1] - first[d] - 1;
        mark_sidedef(d);
      }
      continue;
    }
    if (first[d + 1] - first[d] > 1) mark_sidedef(d);
    for (int32_t u = first[d] + 1; u < first[d + 1]; u++) {
      int32_t copy = add_sidedef(d);
      linedef_rec& l = map.linedefs[uses[u] / 2];
      (uses[u] % 2 == 0 ? l.sd1 : l.sd2) = copy;
      overused++;
      mark_sidedef(copy);
    }
  }
  meter.finish();

  // The textures, on the second bar.
  const short bar2 = (short)(bar_y + 9);
  meter.start(map.num_sides() + map.num_lines(), bar2, 32);
  long unknown = 0, no_middle = 0, multi_patch = 0, no_upper_lower = 0;
  for (int32_t d = 0; d < map.num_sides(); d++) {
    const sidedef_rec& s = map.sidedefs[d];
    bool bad = false;
    for (const char* name : {s.upper, s.middle, s.lower})
      if (find_textr(name) < 0) bad = true;
    if (bad) {
      unknown++;
      mark_sidedef(d);
    }
    meter.add();
  }
  for (int32_t l = 0; l < map.num_lines(); l++) {
    const linedef_rec line = map.linedefs[l];
    const bool two_sided = (line.attrib & LINE_TWO_SIDED) != 0;
    for (int side = 0; side < 2; side++) {
      int32_t sd = side == 0 ? line.sd1 : line.sd2, od = side == 0 ? line.sd2 : line.sd1;
      if (!sidedef_exists(sd)) continue;
      const sidedef_rec& s = map.sidedefs[sd];
      if (!two_sided && no_texture(s.middle)) {
        no_middle++;
        mark_sidedef(sd);
      }
      if (two_sided && !no_texture(s.middle) && query_num_patches(s.middle) > 1) {
        multi_patch++;
        mark_sidedef(sd);
      }
      if (sidedef_exists(od) && sector_exists(s.sector) && sector_exists(map.sidedefs[od].sector)) {
        const sector_rec& mine = map.sectors[s.sector];
        const sector_rec& other = map.sectors[map.sidedefs[od].sector];
        bool missing = false;
        // Between two sky ceilings the game draws no upper texture.
        if (other.ceilingz < mine.ceilingz && no_texture(s.upper) &&
            !(sky_ceiling(mine) && sky_ceiling(other))) {
          no_upper_lower++;
          missing = true;
        }
        if (mine.floorz < other.floorz && no_texture(s.lower)) {
          no_upper_lower++;
          missing = true;
        }
        if (missing) mark_sidedef(sd);
      }
    }
    meter.add();
  }
  meter.finish();

  append_mendable(result, "%ld overused sidedefs\n", "%ld overused sidedefs (fixed)\n", overused);
  append_mendable(result, "%ld unused sidedefs\n", "%ld unused sidedefs (removed)\n", unused);
  append_count(result, "%ld unknown wall texture references\n", unknown);
  append_count(result, "%ld missing middle textures on 1s lines\n", no_middle);
  append_count(result, "%ld multi-patch textures on 2s lines\n", multi_patch);
  append_count(result, "%ld missing top/bottom textures\n", no_upper_lower);
  append_count(result, "%ld illegal sector references\n", bad_sector);
  check_mendable += (int32_t)bad_sector;
  return overused + unused + unknown + no_middle + multi_patch + no_upper_lower + bad_sector != 0;
}

// ---- sectors ---------------------------------------------------------------------------

bool flat_known(const char* name) {
  // The catalog is sorted by name, without regard to case.
  int32_t lo = 0, hi = (int32_t)fc_textr_max - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int c = name_compare(fc_textures[mid].name, name);
    if (c == 0)
      return (mission < 0 ? fc_textures[mid].doom2_offset : fc_textures[mid].doom_offset) != 0;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return false;
}

short check_sectors1(std::string& result, short bar_y) {
  if (map.num_sectors() == 0) {
    result += "No sectors exist!\n";
    return 1;
  }
  const int32_t n = map.num_sectors();
  work_meter meter;
  meter.start(map.num_sides() + n, bar_y);
  std::vector<uint8_t> used(n, 0);
  for (int32_t d = 0; d < map.num_sides(); d++) {
    if (sector_exists(map.sidedefs[d].sector)) used[map.sidedefs[d].sector] = 1;
    meter.add();
  }
  long unused = 0, low_ceiling = 0, unknown = 0;
  std::vector<int32_t> to_mark;
  for (int32_t s = n - 1; s >= 0; s--) {
    meter.add();
    if (!used[s]) {
      unused++;
      if (!check_repair) {
        to_mark.push_back(s);
        continue;
      }
      del_sector(s);
      for (int32_t& k : to_mark) k--;
      continue;
    }
    sector_rec& sec = map.sectors[s];
    bool mark = false;
    if (sec.ceilingz < sec.floorz) {
      low_ceiling++;
      mark = true;
      if (check_repair) {
        sec.ceilingz = sec.floorz;
        made_changes = 1;
      }
    }
    int flats = !flat_known(sec.floor_name) + !flat_known(sec.ceiling_name);
    if (flats != 0) {
      unknown += flats;
      mark = true;
    }
    if (mark) to_mark.push_back(s);
  }
  // Marked once the numbers stand.
  for (int32_t s : to_mark) mark_sector(s);
  meter.finish();

  append_mendable(result, "%ld unused sectors\n", "%ld unused sectors (removed)\n", unused);
  append_mendable(result, "%ld ceiling heights < floor heights\n",
                  "%ld ceiling heights < floor heights (fixed)\n", low_ceiling);
  append_count(result, "%ld unknown floor/ceiling texture references\n", unknown);
  return unused + low_ceiling + unknown != 0;
}
