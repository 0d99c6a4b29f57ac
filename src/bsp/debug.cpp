// The data side of the node and subsector inspection views.
#include "bsp/debug.h"

#include <cstdio>
#include <cstring>

#include "mapdata/memory.h"

short test_ssec = 0;

// Stepping past either end lands on the other: with count 5, step +1 from 4 gives 0 and step -1
// from 0 gives 4.
short step_wrap(short current, short step, uint16_t count) {
  if (count == 0) return 0;
  int v = current + step;
  if (v < 0) v = count - 1;
  if (v >= count) v = 0;
  return (short)v;
}

bool child_valid(uint16_t parent, uint16_t child) {
  // Because a node child must lie below its parent, every followed link lowers the node number, so
  // the recursion of count_node ends even on a looping NODES lump.
  if (child_is_ssector(child)) return child_index(child) < map.num_ssectors();
  return child < map.num_nodes() && child < parent;
}

// Nodes and subsectors below a child reference (the child itself counted).
static void count_child(uint16_t parent, uint16_t child, int32_t* node_total, int32_t* ssec_total) {
  if (!child_valid(parent, child)) return;
  if (child_is_ssector(child)) {
    (*ssec_total)++;
    return;
  }
  node_counts below{};
  count_node(child, &below);
  *node_total += 1 + below.left_nodes + below.right_nodes;
  *ssec_total += below.left_ssecs + below.right_ssecs;
}

void count_node(uint16_t n, node_counts* c) {
  // An out-of-range node leaves the counts untouched, so callers zero them first.
  if (n >= map.num_nodes()) return;
  count_child(n, map.nodes[n].right_child, &c->right_nodes, &c->right_ssecs);
  count_child(n, map.nodes[n].left_child, &c->left_nodes, &c->left_ssecs);
}

void ssec_box(uint16_t s, int16_t box[4]) {
  // The subsector flag is set so that the reference matches the node child fields, which are
  // searched in node order.
  uint16_t ref = (uint16_t)(s | CHILD_SSECTOR);
  for (int32_t n = 0; n < map.num_nodes(); n++) {
    const int16_t* b = nullptr;
    if (map.nodes[n].right_child == ref)
      b = map.nodes[n].right_box;
    else if (map.nodes[n].left_child == ref)
      b = map.nodes[n].left_box;
    if (b != nullptr) {
      memcpy(box, b, 4 * sizeof(int16_t));
      return;
    }
  }
  memset(box, 0, 4 * sizeof(int16_t));
}

void reverse_node(uint16_t n) {
  if (n >= map.num_nodes()) return;
  node_rec& r = map.nodes[n];
  // The new start is the old end, and the reversed direction swaps right and left: x 0, dx 64
  // becomes x 64, dx -64.
  r.x = (int16_t)(r.x + r.dx);
  r.y = (int16_t)(r.y + r.dy);
  r.dx = (int16_t)-r.dx;
  r.dy = (int16_t)-r.dy;
  int16_t box[4];
  memcpy(box, r.right_box, sizeof box);
  memcpy(r.right_box, r.left_box, sizeof box);
  memcpy(r.left_box, box, sizeof box);
  uint16_t child = r.right_child;
  r.right_child = r.left_child;
  r.left_child = child;
}

void ssec_text(uint16_t s, char* buffer, size_t size) {
  if (size == 0) return;
  buffer[0] = 0;
  if (s >= map.num_ssectors()) return;
  const ssector_rec& ss = map.ssectors[s];
  size_t used = (size_t)snprintf(buffer, size, "SSec #%d: (%d segs)", s, ss.count);
  // snprintf returns the length it wanted, so used can pass size on truncation; the loop then
  // stops before writing past the buffer.
  for (int i = 0; i < ss.count && used < size; i++) {
    int k = ss.first + i;
    if (k < 0 || k >= map.num_segs()) break;
    used += (size_t)snprintf(buffer + used, size - used, " {%u, %d}", (uint16_t)map.segs[k].angle,
                             map.segs[k].offset);
  }
}

void node_text(uint16_t n, char* buffer, size_t size) {
  node_counts c{};
  count_node(n, &c);
  snprintf(buffer, size, "Node #%d Contains: %d Sub Sectors, %d Recursed Nodes", n,
           c.left_ssecs + c.right_ssecs, c.left_nodes + c.right_nodes);
}

// One side of the walk's text: the child and, for a node, the nodes below it
// and the subsectors under it.
static void child_text(uint16_t parent, uint16_t child, int32_t nodes_below, int32_t ssecs,
                       const char* lead, char* buffer, size_t size) {
  // nodes_below counts the child node itself, hence the minus one in "more".
  if (child_is_ssector(child))
    snprintf(buffer, size, "%sSub Sector #%u", lead, child_index(child));
  else if (child_valid(parent, child))
    snprintf(buffer, size, "%sNode #%u (%d more), %d Sub Sectors", lead, child, nodes_below - 1,
             ssecs);
  else
    snprintf(buffer, size, "%sNode #%u", lead, child);
}

void walk_text(uint16_t n, char* right, char* left, size_t size) {
  if (n >= map.num_nodes()) {
    if (size) right[0] = left[0] = 0;
    return;
  }
  node_counts c{};
  count_node(n, &c);
  char lead[48];
  // Only the right line carries the node's prefix; the left line starts with "Left: ".
  snprintf(lead, sizeof lead, "Node #%d Contains: Right: ", n);
  child_text(n, map.nodes[n].right_child, c.right_nodes, c.right_ssecs, lead, right, size);
  child_text(n, map.nodes[n].left_child, c.left_nodes, c.left_ssecs, "Left: ", left, size);
}
