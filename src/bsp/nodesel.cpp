// The choice of the partition for one level of the node build.
//
// Every piece is tried, in list order, exactly as the plain loop would; two
// things make it quicker without changing the choice:
// - the pieces' end coordinates and angles are gathered once per level into
//   one flat array, so a candidate's pass reads memory in order;
// - a candidate stops being classified as soon as it can no longer beat the
//   best so far: its cost can only grow by 20 per further split, and its
//   imbalance can shrink by at most one per piece still to classify.
#include "bsp/nodesel.h"

#include <cstdlib>
#include <vector>

#include "mapdata/memory.h"

namespace {

struct flat_piece {
  int32_t x1, y1, x2, y2;
  uint16_t angle;
};

std::vector<flat_piece> flat;  // reused from level to level

void draw_candidate(const node_piece& q, short colour) {
  if (nodes_line_hook == nullptr) return;
  nodes_line_hook(vertexes[q.start].x, vertexes[q.start].y, vertexes[q.end].x, vertexes[q.end].y,
                  colour);
}

inline int side_of(const part_line& p, int32_t x, int32_t y) {
  int64_t v = p.a * x + p.b * y + p.k;
  return v <= -p.d ? SIDE_RIGHT : (v >= p.d ? SIDE_LEFT : SIDE_ON);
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
  const flat_piece* fp = flat.data();
  for (uint32_t i = 0; i < count; i++) {
    if (drawing) draw_candidate(list[i], NODES_COLOUR_CANDIDATE);
    part_line p;
    partition_of(list[i].info, &p);
    const uint16_t angle = seginfo[list[i].info].angle;
    int32_t l = 0, r = 0, n = 0;
    bool beaten = false;
    for (uint32_t j = 0; j < count; j++) {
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
      if ((j & 31) == 31 && best_value != 0x7FFFFFFF) {
        // The least cost this candidate can still reach.
        int32_t left_over = (int32_t)(count - 1 - j);
        int32_t imbalance_floor = std::abs(l - r) - left_over;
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
