// The choice of the partition for one level of the node build.
#include "bsp/nodesel.h"

#include <cstdlib>

#include "mapdata/memory.h"

static void draw_candidate(const node_piece& q, short colour) {
  if (nodes_line_hook == nullptr) return;
  nodes_line_hook(vertexes[q.start].x, vertexes[q.start].y, vertexes[q.end].x, vertexes[q.end].y,
                  colour);
}

short choose_partition(uint16_t count, const node_piece* list) {
  convex = 1;
  best_value = 0x7FFFFFFF;
  balance = count;
  nodeline = -1;
  const bool drawing = count > 15 && nodes_line_hook != nullptr;
  for (uint32_t i = 0; i < count; i++) {
    if (drawing) draw_candidate(list[i], NODES_COLOUR_CANDIDATE);
    if (resolve_space((uint16_t)i, count, list, nullptr, nullptr, nullptr, nullptr, 1) != 0)
      return -1;
    if (lcount != 0 && rcount != 0) convex = 0;
    int32_t imbalance = std::abs(lcount - rcount);
    int32_t value = imbalance * optimize1 + splits * optimize2;
    if (lcount != 0 && rcount != 0 &&
        (value < best_value || (value == best_value && imbalance < balance))) {
      if (drawing && nodeline >= 0) {
        draw_candidate(list[nodeline], NODES_COLOUR_ERASE);
        draw_candidate(list[nodeline], NODES_COLOUR_REJECTED);
      }
      best_value = value;
      balance = imbalance;
      nodeline = (int32_t)i;
      left_size = lcount;
      right_size = rcount;
      if (drawing) draw_candidate(list[i], NODES_COLOUR_BEST);
    } else if (drawing) {
      draw_candidate(list[i], NODES_COLOUR_ERASE);
      draw_candidate(list[i], NODES_COLOUR_REJECTED);
    }
  }
  return 0;
}
