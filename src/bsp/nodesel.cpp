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

std::vector<flat_piece> flat;   // reused from level to level
std::vector<piece_box> boxes;   // likewise

void draw_candidate(const node_piece& q, short colour) {
  if (nodes_line_hook == nullptr) return;
  nodes_line_hook(vertexes[q.start].x, vertexes[q.start].y, vertexes[q.end].x, vertexes[q.end].y,
                  colour);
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
  for (uint32_t i = first; i < first + count; i++) {
    const flat_piece& q = flat[i];
    xmin = std::min({xmin, q.x1, q.x2});
    ymin = std::min({ymin, q.y1, q.y2});
    xmax = std::max({xmax, q.x1, q.x2});
    ymax = std::max({ymax, q.y1, q.y2});
  }
  uint32_t second = 0;
  if (count > RUN_PIECES) {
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
  }
  boxes[at] = {xmin, ymin, xmax, ymax, first, count, second};
  return at;
}

}  // namespace

short choose_partition(uint16_t count, const node_piece* list) {
  convex = 1;
  best_value = 0x7FFFFFFF;
  balance = count;
  nodeline = -1;
  const bool drawing = count > 15 && nodes_line_hook != nullptr;
  flat.resize(count);
  for (uint32_t i = 0; i < count; i++) {
    const node_piece& q = list[i];
    flat[i] = {vertexes[q.start].x, vertexes[q.start].y, vertexes[q.end].x, vertexes[q.end].y,
               seginfo[q.info].angle};
  }
  boxes.clear();
  if (count != 0) build_box(0, count);
  const flat_piece* fp = flat.data();
  const piece_box* tree = boxes.data();
  for (uint32_t i = 0; i < count; i++) {
    if (drawing) draw_candidate(list[i], NODES_COLOUR_CANDIDATE);
    part_line p;
    partition_of(list[i].info, &p);
    const uint32_t angle = seginfo[list[i].info].angle;
    int32_t l = 0, r = 0, n = 0;
    uint32_t done = 0;  // pieces classified so far
    bool beaten = false;
    uint32_t stack[TREE_DEPTH_MAX];
    int sp = 0;
    stack[sp++] = 0;
    while (sp > 0) {
      const uint32_t at = stack[--sp];
      const piece_box& t = tree[at];
      const int64_t ax0 = p.a * t.xmin, ax1 = p.a * t.xmax;
      const int64_t by0 = p.b * t.ymin, by1 = p.b * t.ymax;
      if (p.k + std::max(ax0, ax1) + std::max(by0, by1) <= -p.d) {
        r += (int32_t)t.count;  // the whole box is right of the line
      } else if (p.k + std::min(ax0, ax1) + std::min(by0, by1) >= p.d) {
        l += (int32_t)t.count;  // the whole box is left of it
      } else if (t.second != 0) {
        stack[sp++] = t.second;
        stack[sp++] = at + 1;
        continue;
      } else {
        for (uint32_t j = t.first; j < t.first + t.count; j++) {
          const flat_piece& q = fp[j];
          int sa = side_of(p, q.x1, q.y1), sb = side_of(p, q.x2, q.y2);
          if (sa == SIDE_ON && sb == SIDE_ON) {
            if (q.angle == angle)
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
      }
      done += t.count;
      if (best_value != 0x7FFFFFFF) {
        // The least cost this candidate can still reach.
        int32_t imbalance_floor = std::abs(l - r) - (int32_t)(count - done);
        if (imbalance_floor < 0) imbalance_floor = 0;
        if (imbalance_floor * optimize1 + n * optimize2 > best_value) {
          beaten = true;
          break;
        }
      }
    }
    if (beaten) {
      // A beaten candidate had both sides filled or not; either way a best
      // already exists, so the list is not convex.
      if (drawing) {
        draw_candidate(list[i], NODES_COLOUR_ERASE);
        draw_candidate(list[i], NODES_COLOUR_REJECTED);
      }
      continue;
    }
    lcount = l;
    rcount = r;
    splits = n;
    if (l != 0 && r != 0) convex = 0;
    int32_t imbalance = std::abs(l - r);
    int32_t value = imbalance * optimize1 + n * optimize2;
    if (l != 0 && r != 0 && (value < best_value || (value == best_value && imbalance < balance))) {
      if (drawing && nodeline >= 0) {
        draw_candidate(list[nodeline], NODES_COLOUR_ERASE);
        draw_candidate(list[nodeline], NODES_COLOUR_REJECTED);
      }
      best_value = value;
      balance = imbalance;
      nodeline = (int32_t)i;
      left_size = l;
      right_size = r;
      if (drawing) draw_candidate(list[i], NODES_COLOUR_BEST);
    } else if (drawing) {
      draw_candidate(list[i], NODES_COLOUR_ERASE);
      draw_candidate(list[i], NODES_COLOUR_REJECTED);
    }
  }
  return 0;
}
