// The choice of the partition for one level of the node build.
//
// Every piece is tried, in list order, and the choice is exactly the one the
// plain loop (classify every piece against every candidate) makes; what makes
// it quicker:
// - the pieces' end coordinates and angles are gathered once per level into
//   one flat array, and that array is arranged as a tree of boxes: each box
//   holds a run of pieces, split at the median of the longer side into two
//   halves, down to runs of a few pieces.  A candidate's line that passes a
//   box entirely on one side takes the whole run to that side at once (a
//   point is on one side of a line exactly when it is more than the
//   tolerance from it, and the value of the line's test over a box is least
//   and greatest at its corners); only the runs the line passes near are
//   classified piece by piece;
// - a candidate whose side runs along an axis has a line test that is exact
//   in one coordinate (on the line only at the side's own coordinate), so
//   its counts come from the pieces' least and greatest coordinates, sorted
//   once per level, by binary search, and from the few pieces lying along
//   the line;
// - a candidate stops being classified as soon as it can no longer beat the
//   best so far: its cost can only grow by 20 per further split, and its
//   imbalance can shrink by at most one per piece still to classify.
#include "bsp/nodesel.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "mapdata/memory.h"

namespace {

struct flat_piece {
  int32_t x1, y1, x2, y2;
  uint32_t angle;
};

// A box of the tree: the pieces first .. first + count - 1 of the flat array
// lie in it.  An inner box's halves are the box right after it and box
// `second`; a run of pieces has second = 0.
struct piece_box {
  int32_t xmin, ymin, xmax, ymax;
  uint32_t first, count;
  uint32_t second;
};

enum { RUN_PIECES = 8 };  // most pieces in a box that is not divided
enum { TREE_DEPTH_MAX = 40 };
enum { AXIS_LEVEL = 64 };  // lists longer than this count axis-aligned candidates by sorting

std::vector<flat_piece> flat;  // reused from level to level
std::vector<piece_box> boxes;  // likewise

// For candidates whose side runs along an axis.  Per axis: the least and the
// greatest coordinate of every piece, each sorted, and the pieces with both
// ends at one coordinate (that coordinate and the piece's angle), sorted by
// coordinate.
struct flat_end {
  int32_t at;
  uint32_t angle;
  bool operator<(const flat_end& o) const { return at < o.at; }
};
struct axis_index {
  std::vector<int32_t> least, greatest;
  std::vector<flat_end> flats;
};
axis_index along_x, along_y;

void draw_candidate(const node_piece& q, short colour) {
  build_shown.line(map.vertexes[q.start].x, map.vertexes[q.start].y, map.vertexes[q.end].x,
                   map.vertexes[q.end].y, colour);
}

inline int side_of(const part_line& p, int32_t x, int32_t y) {
  int64_t v = p.a * x + p.b * y + p.k;
  return v <= -p.d ? SIDE_RIGHT : (v >= p.d ? SIDE_LEFT : SIDE_ON);
}

// Builds the box over flat[first .. first + count - 1], reordering them;
// returns its index.
uint32_t build_box(uint32_t first, uint32_t count) {
  const uint32_t at = (uint32_t)boxes.size();
  boxes.push_back({});
  int32_t xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
  uint32_t second = 0;
  if (count > RUN_PIECES) {
    // Divide at the median along the longer extent of the pieces' start
    // points, then join the halves' boxes.
    for (uint32_t i = first; i < first + count; i++) {
      const flat_piece& q = flat[i];
      xmin = std::min(xmin, q.x1);
      xmax = std::max(xmax, q.x1);
      ymin = std::min(ymin, q.y1);
      ymax = std::max(ymax, q.y1);
    }
    const uint32_t half = count / 2;
    auto b = flat.begin() + first;
    if (xmax - xmin >= ymax - ymin)
      std::nth_element(b, b + half, b + count, [](const flat_piece& p, const flat_piece& q) {
        return p.x1 + p.x2 < q.x1 + q.x2;
      });
    else
      std::nth_element(b, b + half, b + count, [](const flat_piece& p, const flat_piece& q) {
        return p.y1 + p.y2 < q.y1 + q.y2;
      });
    build_box(first, half);
    second = build_box(first + half, count - half);
    const piece_box& u = boxes[at + 1];
    const piece_box& v = boxes[second];
    xmin = std::min(u.xmin, v.xmin);
    ymin = std::min(u.ymin, v.ymin);
    xmax = std::max(u.xmax, v.xmax);
    ymax = std::max(u.ymax, v.ymax);
  } else {
    for (uint32_t i = first; i < first + count; i++) {
      const flat_piece& q = flat[i];
      xmin = std::min({xmin, q.x1, q.x2});
      ymin = std::min({ymin, q.y1, q.y2});
      xmax = std::max({xmax, q.x1, q.x2});
      ymax = std::max({ymax, q.y1, q.y2});
    }
  }
  boxes[at] = {xmin, ymin, xmax, ymax, first, count, second};
  return at;
}

// Where a box lies against the line: SIDE_RIGHT or SIDE_LEFT when wholly on
// that side, else SIDE_ON.
inline int box_side(const part_line& p, const piece_box& t) {
  const int64_t ax0 = p.a * t.xmin, ax1 = p.a * t.xmax;
  const int64_t by0 = p.b * t.ymin, by1 = p.b * t.ymax;
  if (p.k + std::max(ax0, ax1) + std::max(by0, by1) <= -p.d) return SIDE_RIGHT;
  if (p.k + std::min(ax0, ax1) + std::min(by0, by1) >= p.d) return SIDE_LEFT;
  return SIDE_ON;
}

struct tally {
  int32_t l, r, n;
};

void build_axis(axis_index* ix, bool x_axis) {
  const uint32_t count = (uint32_t)flat.size();
  ix->least.resize(count);
  ix->greatest.resize(count);
  ix->flats.clear();
  for (uint32_t i = 0; i < count; i++) {
    const flat_piece& q = flat[i];
    const int32_t a = x_axis ? q.x1 : q.y1, b = x_axis ? q.x2 : q.y2;
    ix->least[i] = std::min(a, b);
    ix->greatest[i] = std::max(a, b);
    if (a == b) ix->flats.push_back({a, q.angle});
  }
  std::sort(ix->least.begin(), ix->least.end());
  std::sort(ix->greatest.begin(), ix->greatest.end());
  std::sort(ix->flats.begin(), ix->flats.end());
}

// The counts for a candidate whose side runs along the other axis at
// coordinate c of this one: its line's test is then exact in that
// coordinate, a point being on the line only at c itself.  Pieces wholly
// below c (greatest < c, or = c with least < c) go to the lesser side, pieces
// wholly above to the greater side, pieces with one end on each side of c
// are split, and pieces with both ends at c go by their angle.
tally axis_tally(const axis_index& ix, int32_t c, uint32_t angle, bool lesser_is_right) {
  const int32_t count = (int32_t)ix.least.size();
  const int32_t greatest_to_c =
      (int32_t)(std::upper_bound(ix.greatest.begin(), ix.greatest.end(), c) - ix.greatest.begin());
  const int32_t least_below_c =
      (int32_t)(std::lower_bound(ix.least.begin(), ix.least.end(), c) - ix.least.begin());
  auto on = std::equal_range(ix.flats.begin(), ix.flats.end(), flat_end{c, 0});
  int32_t on_count = (int32_t)(on.second - on.first), on_same = 0;
  for (auto it = on.first; it != on.second; ++it) on_same += same_facing(it->angle, angle);
  const int32_t lesser = greatest_to_c - on_count;
  const int32_t greater = count - least_below_c - on_count;
  const int32_t split = least_below_c - greatest_to_c + on_count;
  tally t;
  t.n = split;
  t.r = (lesser_is_right ? lesser : greater) + split + on_same;
  t.l = (lesser_is_right ? greater : lesser) + split + (on_count - on_same);
  return t;
}

// Classifies the level's `count` pieces against the line of a candidate with
// angle `angle`.  False when it stopped early because the candidate's cost
// could no longer come to `bound` or below.
bool classify_all(const part_line& p, uint32_t angle, uint32_t count, int32_t bound, tally* out) {
  const flat_piece* fp = flat.data();
  const piece_box* tree = boxes.data();
  int32_t l = 0, r = 0, n = 0;
  uint32_t done = 0;  // pieces classified so far
  uint32_t stack[TREE_DEPTH_MAX];
  int sp = 0;
  // Boxes on the stack lie across the line; a divided box's halves are
  // tested as soon as it is taken, so that whole halves count early.
  switch (box_side(p, tree[0])) {
    case SIDE_RIGHT: r = (int32_t)count, done = count; break;
    case SIDE_LEFT: l = (int32_t)count, done = count; break;
    default: stack[sp++] = 0;
  }
  while (sp > 0) {
    const uint32_t at = stack[--sp];
    const piece_box& t = tree[at];
    if (t.second != 0) {
      for (uint32_t h : {t.second, at + 1}) {
        const piece_box& half = tree[h];
        int side = box_side(p, half);
        if (side == SIDE_RIGHT) {
          r += (int32_t)half.count;
          done += half.count;
        } else if (side == SIDE_LEFT) {
          l += (int32_t)half.count;
          done += half.count;
        } else {
          stack[sp++] = h;
        }
      }
    } else {
      for (uint32_t j = t.first; j < t.first + t.count; j++) {
        const flat_piece& q = fp[j];
        int sa = side_of(p, q.x1, q.y1), sb = side_of(p, q.x2, q.y2);
        if (sa == SIDE_ON && sb == SIDE_ON) {
          if (same_facing(q.angle, angle))
            r++;
          else
            l++;
        } else if (sa != SIDE_LEFT && sb != SIDE_LEFT) {
          r++;
        } else if (sa != SIDE_RIGHT && sb != SIDE_RIGHT) {
          l++;
        } else {
          r++;
          l++;
          n++;
        }
      }
      done += t.count;
    }
    // The least cost this candidate can still reach: splits only add, and
    // each piece still to classify can undo at most one of the imbalance.
    int32_t imbalance_floor = std::abs(l - r) - (int32_t)(count - done);
    if (imbalance_floor < 0) imbalance_floor = 0;
    if (imbalance_floor * optimize1 + n * optimize2 > bound) return false;
  }
  *out = {l, r, n};
  return true;
}

}  // namespace

void choose_partition(uint16_t count, const node_piece* list, const uint8_t* passed_over) {
  convex = 1;
  best_value = 0x7FFFFFFF;
  balance = count;
  nodeline = -1;
  const bool drawing = count > 15;  // candidates are drawn for lists of more than 15
  flat.resize(count);
  for (uint32_t i = 0; i < count; i++) {
    const node_piece& q = list[i];
    flat[i] = {map.vertexes[q.start].x, map.vertexes[q.start].y, map.vertexes[q.end].x,
               map.vertexes[q.end].y, seginfo[q.info].angle};
  }
  boxes.clear();
  if (count != 0) build_box(0, count);
  const bool by_axis = count > AXIS_LEVEL;
  if (by_axis) {
    build_axis(&along_x, true);
    build_axis(&along_y, false);
  }
  for (uint32_t i = 0; i < count; i++) {
    if (passed_over != nullptr && passed_over[i]) continue;
    if (drawing) draw_candidate(list[i], NODES_COLOUR_CANDIDATE);
    part_line p;
    partition_of(list[i].info, &p);
    const uint32_t angle = seginfo[list[i].info].angle;
    tally t;
    if (by_axis && p.a == 0 && p.b != 0) {
      // Along x at y = y1: v = b (y - y1), right below the line when b > 0.
      t = axis_tally(along_y, map.vertexes[seginfo[list[i].info].start].y, angle, p.b > 0);
    } else if (by_axis && p.b == 0 && p.a != 0) {
      // Along y at x = x1: v = a (x - x1), right of lesser x when a > 0.
      t = axis_tally(along_x, map.vertexes[seginfo[list[i].info].start].x, angle, p.a > 0);
    } else if (!classify_all(p, angle, count, best_value, &t)) {
      // Beaten before the end: a best already exists, so the list is not
      // convex either way.
      if (drawing) {
        draw_candidate(list[i], NODES_COLOUR_ERASE);
        draw_candidate(list[i], NODES_COLOUR_REJECTED);
      }
      continue;
    }
    lcount = t.l;
    rcount = t.r;
    splits = t.n;
    if (t.l != 0 && t.r != 0) convex = 0;
    int32_t imbalance = std::abs(t.l - t.r);
    int32_t value = imbalance * optimize1 + t.n * optimize2;
    if (t.l != 0 && t.r != 0 &&
        (value < best_value || (value == best_value && imbalance < balance))) {
      if (drawing && nodeline >= 0) {
        draw_candidate(list[nodeline], NODES_COLOUR_ERASE);
        draw_candidate(list[nodeline], NODES_COLOUR_REJECTED);
      }
      best_value = value;
      balance = imbalance;
      nodeline = (int32_t)i;
      left_size = t.l;
      right_size = t.r;
      if (drawing) draw_candidate(list[i], NODES_COLOUR_BEST);
    } else if (drawing) {
      draw_candidate(list[i], NODES_COLOUR_ERASE);
      draw_candidate(list[i], NODES_COLOUR_REJECTED);
    }
  }
}
