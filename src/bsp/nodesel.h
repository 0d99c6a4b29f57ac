// The choice of the partition for one level of the node build.
#ifndef BRACKWEN_NODESEL_H
#define BRACKWEN_NODESEL_H

#include <cstdint>

#include "bsp/nodes.h"

// Tries every piece of the list as the partition and leaves the result in the
// selection state of nodes.h: convex (1 when no piece divides the list),
// nodeline (the chosen piece), best_value, balance, left_size and right_size.
// Pieces whose entry in passed_over is non-zero are not tried.
void choose_partition(uint16_t count, const node_piece* list, const uint8_t* passed_over = nullptr);

#endif
