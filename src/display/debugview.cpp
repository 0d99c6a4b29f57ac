// The node and subsector inspection views.
#include "display/debugview.h"

#include <cstdio>

#include "app/main.h"
#include "app/mainloop.h"
#include "bsp/debug.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/raster.h"

// Map coordinates on the screen in 32 bits: far points stay far and the
// raster layer clips them.
static int sx(int x) { return midx + 2 * ((x - xoffset) / scalers[scale]); }
// Map y grows upward and screen y downward, so the offset is taken as yoffset - y. Integer
// division truncates before doubling: with a divisor of 4, a point 8 units above yoffset lands 2 *
// (8 / 4) = 4 pixels above midy.
static int sy(int y) { return midy + 2 * ((yoffset - y) / scalers[scale]); }

// Each drawing helper calls this first, and afterwards puts the line style back to solid, normal
// width, so later drawing starts from a known pen.
static void pen(short colour, int style, int thickness) {
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(style, 0, thickness);
  gr_setcolor(colour);
}

// A box as the nodes store it: top, bottom, left, right.
static void draw_node_box(const int16_t* box, short colour) {
  // Because sy flips y, the box's top gives the smaller screen y and its bottom the larger one.
  pen(colour, DOTTED_LINE, THICK_WIDTH);
  gr_rectangle(sx(box[BOX_LEFT]), sy(box[BOX_TOP]), sx(box[BOX_RIGHT]), sy(box[BOX_BOTTOM]));
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

// Checks the seg index and both of its vertex numbers, so the drawing code never reads past the
// segs or the vertexes.
static bool seg_valid(int k) {
  if (k < 0 || k >= map.num_segs()) return false;
  return map.segs[k].vertex1 >= 0 && map.segs[k].vertex1 < map.num_vertexes() &&
         map.segs[k].vertex2 >= 0 && map.segs[k].vertex2 < map.num_vertexes();
}

static void draw_seg(int k, short colour) {
  if (!seg_valid(k)) return;
  const vertex_rec &a = map.vertexes[map.segs[k].vertex1], &b = map.vertexes[map.segs[k].vertex2];
  pen(colour, SOLID_LINE, THICK_WIDTH);
  gr_line(sx(a.x), sy(a.y), sx(b.x), sy(b.y));
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

// The image starts with width - 1 and height - 1 as little-endian 16-bit values, followed by width
// * height pixel bytes. Only nonzero pixels are drawn, ANDed with the colour. point_size is
// clamped to 1..5 to pick one of five images, so a point_size of 7 uses point_ptr[4]. The image is
// placed size pixels up and left of the vertex.
void draw_seg_vertex(uint16_t vertex, short colour) {
  if (vertex >= map.num_vertexes()) return;
  int size = point_size < 1 ? 1 : point_size > 5 ? 5 : point_size;
  const uint8_t* img = point_ptr[size - 1];
  if (img == nullptr) return;
  int w = (img[0] | (img[1] << 8)) + 1, h = (img[2] | (img[3] << 8)) + 1;
  int x0 = sx(map.vertexes[vertex].x) - size, y0 = sy(map.vertexes[vertex].y) - size;
  screen_viewport();
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (img[4 + y * w + x] != 0) gr_putpixel(x0 + x, y0 + y, img[4 + y * w + x] & colour);
}

// Draws the subsector's box and then its segs in order, stopping at the first invalid seg. Segs on
// the left side get their own colour, and their end vertexes are drawn only while points is
// nonzero.
void draw_ssec(uint16_t s) {
  if (s >= map.num_ssectors()) return;
  int16_t box[4];
  ssec_box(s, box);
  draw_node_box(box, DEBUG_COLOUR_SSEC_BOX);
  const ssector_rec& ss = map.ssectors[s];
  for (int i = 0; i < ss.count; i++) {
    int k = ss.first + i;
    if (!seg_valid(k)) break;
    draw_seg(k, map.segs[k].side == 1 ? DEBUG_COLOUR_SEG_LEFT : DEBUG_COLOUR_SEG);
    if (points != 0) {
      draw_seg_vertex((uint16_t)map.segs[k].vertex1, DEBUG_COLOUR_SEG_START);
      draw_seg_vertex((uint16_t)map.segs[k].vertex2, DEBUG_COLOUR_SEG_END);
    }
  }
}

// A subsector child adds one to the subsector total and is drawn only when flag > 0. A node child
// is drawn with flag 1 or only counted with flag -1. Either way it adds its subtree's nodes plus
// itself, so with flag 0 only the top node's boxes appear.
static void draw_child(uint16_t parent, uint16_t child, int32_t* node_total, int32_t* ssec_total,
                       short flag) {
  if (!child_valid(parent, child)) return;
  if (child_is_ssector(child)) {
    if (flag > 0) draw_ssec(child_index(child));
    (*ssec_total)++;
    return;
  }
  int32_t ln = 0, rn = 0, ls = 0, rs = 0;
  draw_node(child, &ln, &rn, &ls, &rs, flag > 0 ? 1 : -1);
  *node_total += ln + rn + 1;
  *ssec_total += ls + rs;
}

// The totals are added to, never reset, so callers start them at zero. With a negative flag,
// count_node fills the counts and nothing is drawn. Otherwise both boxes are drawn, then the right
// child's counts go to the right totals and the left child's to the left.
void draw_node(uint16_t n, int32_t* left_nodes, int32_t* right_nodes, int32_t* left_ssecs,
               int32_t* right_ssecs, short flag) {
  if (n >= map.num_nodes()) return;
  if (flag < 0) {
    // Counting only.
    node_counts c{};
    count_node(n, &c);
    *left_nodes += c.left_nodes;
    *right_nodes += c.right_nodes;
    *left_ssecs += c.left_ssecs;
    *right_ssecs += c.right_ssecs;
    return;
  }
  draw_node_box(map.nodes[n].right_box, DEBUG_COLOUR_RIGHT_BOX);
  draw_node_box(map.nodes[n].left_box, DEBUG_COLOUR_LEFT_BOX);
  draw_child(n, map.nodes[n].right_child, right_nodes, right_ssecs, flag);
  draw_child(n, map.nodes[n].left_child, left_nodes, left_ssecs, flag);
}

static void draw_partition(uint16_t n) {
  if (n >= map.num_nodes()) return;
  const node_rec& r = map.nodes[n];
  pen(DEBUG_COLOUR_PARTITION, SOLID_LINE, THICK_WIDTH);
  // The partition is drawn from its start point (x, y) to (x + dx, y + dy).
  gr_line(sx(r.x), sy(r.y), sx(r.x + r.dx), sy(r.y + r.dy));
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

// An out-of-range line is ignored. Otherwise the line is drawn in colour1 and its knob in colour2.
void color2wall(int32_t line, short colour1, short colour2) {
  if (line < 0 || line >= map.num_lines()) return;
  gr_setcolor(colour1);
  draw_line(line, 0);
  gr_setcolor(colour2);
  draw_knob(line);
}

// The line is drawn once if either of its sidedefs faces the sector, and not at all otherwise.
void test_draw_sector(int32_t line, int32_t sector) {
  if (line < 0 || line >= map.num_lines()) return;
  for (int32_t sd : {map.linedefs[line].sd1, map.linedefs[line].sd2})
    if (sd >= 0 && sd < map.num_sides() && map.sidedefs[sd].sector == sector) {
      draw_line(line, 0);
      return;
    }
}

// ---- the views ----------------------------------------------------------------------------

// The next key; buttons do nothing here.
static short read_key(void) {
  // This busy-waits, polling mouse_check until a key arrives. Button input never ends the wait.
  for (;;) {
    mouse_check();
    if (keypress != 0) return keypress;
  }
}

static const char no_nodes_text[] = "No nodes: Alt-N builds them";

// "t": each seg of the subsector in turn, half a second each, until a key
// (which is used up).
static void highlight_segs(uint16_t s) {
  const ssector_rec& ss = map.ssectors[s];
  if (ss.count <= 0) return;
  // i wraps at count, so the highlight keeps cycling through the segs until a key is pressed.
  for (int i = 0;; i = (i + 1) % ss.count) {
    int k = ss.first + i;
    mouse_off();
    draw_seg(k, DEBUG_COLOUR_SEG_HILITE);
    short start = host_time_of_day();
    for (;;) {
      mouse_check();
      if (keypress != 0) {
        mouse_off();
        // Redrawing the subsector in its normal colours removes the highlight before leaving.
        draw_ssec(s);
        return;
      }
      // Adding 6000 before the modulo keeps the difference nonnegative across the clock's wrap at
      // 6000. For example, start 5980 and now 20 give 40. Reaching 50 ends the half second.
      int elapsed = (host_time_of_day() - start + 6000) % 6000;
      if (elapsed >= 50) break;
    }
    mouse_off();
    draw_ssec(s);
  }
}

short seg_test(void) {
  char buffer[512];
  for (;;) {
    // An index left out of range, for instance after the node data shrank, falls back to subsector
    // 0.
    if (test_ssec < 0 || (uint16_t)test_ssec >= map.num_ssectors()) test_ssec = 0;
    draw_map();
    if (map.num_ssectors() == 0) {
      toptext(no_nodes_text);
    } else {
      draw_ssec((uint16_t)test_ssec);
      ssec_text((uint16_t)test_ssec, buffer, sizeof buffer);
      toptext(buffer);
    }
    short key = read_key();
    // ',' and '.' step backward and forward with wraparound, and 't' animates the segs. Any other
    // key is returned to the caller.
    if (key == ',')
      test_ssec = step_wrap(test_ssec, -1, map.num_ssectors());
    else if (key == '.')
      test_ssec = step_wrap(test_ssec, 1, map.num_ssectors());
    else if (key == 't' && map.num_ssectors() != 0)
      highlight_segs((uint16_t)test_ssec);
    else
      return key;
  }
}

short node_test(void) {
  char buffer[128];
  for (;;) {
    if (test_node < 0 || (uint16_t)test_node >= map.num_nodes()) test_node = 0;
    draw_map();
    if (map.num_nodes() == 0) {
      toptext(no_nodes_text);
    } else {
      int32_t ln = 0, rn = 0, ls = 0, rs = 0;
      draw_node((uint16_t)test_node, &ln, &rn, &ls, &rs, 1);
      draw_partition((uint16_t)test_node);
      node_text((uint16_t)test_node, buffer, sizeof buffer);
      toptext(buffer);
    }
    short key = read_key();
    if (key == ',')
      test_node = step_wrap(test_node, -1, map.num_nodes());
    else if (key == '.')
      test_node = step_wrap(test_node, 1, map.num_nodes());
    else
      return key;
  }
}

short node_test2(void) {
  char right[128], left[128];
  // After '=' reverses the node, the map is not cleared: the mouse is only hidden and the new
  // drawing goes over the old one.
  bool clear = true;
  for (;;) {
    if (test_node < 0 || (uint16_t)test_node >= map.num_nodes()) test_node = 0;
    if (clear)
      draw_map();
    else
      mouse_off();
    clear = true;
    if (map.num_nodes() == 0) {
      toptext(no_nodes_text);
    } else {
      int32_t ln = 0, rn = 0, ls = 0, rs = 0;
      draw_node((uint16_t)test_node, &ln, &rn, &ls, &rs, 0);
      draw_partition((uint16_t)test_node);
      walk_text((uint16_t)test_node, right, left, sizeof right);
      toptext2(right, left);
    }
    short key = read_key();
    // ',' follows the left child and '.' the right; an invalid child is ignored. A subsector child
    // switches to the seg test on that subsector and returns 0.
    if (map.num_nodes() != 0 && (key == ',' || key == '.')) {
      uint16_t n = (uint16_t)test_node;
      uint16_t child = key == ',' ? map.nodes[n].left_child : map.nodes[n].right_child;
      if (!child_valid(n, child)) continue;
      if (child_is_ssector(child)) {
        test_ssec = (short)child_index(child);
        edit_mode = MODE_SEG_TEST;
        return 0;
      }
      test_node = (short)child;
    } else if (key == '[') {
      test_node = step_wrap(test_node, -1, map.num_nodes());
    } else if (key == ']') {
      test_node = step_wrap(test_node, 1, map.num_nodes());
    } else if (key == '=' && map.num_nodes() != 0) {
      reverse_node((uint16_t)test_node);
      clear = false;
    } else {
      return key;
    }
  }
}

// Each of the three test modes gets its loop as the handler for that edit mode.
void connect_debug_views(void) {
  set_mode_handler(MODE_SEG_TEST, seg_test);
  set_mode_handler(MODE_NODE_TEST2, node_test2);
  set_mode_handler(MODE_NODE_TEST, node_test);
}
