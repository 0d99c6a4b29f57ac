// The BSP node builder.  See nodes.h for what it makes; the choice of the
// partition at each level lives in nodesel.cpp.
#include "bsp/nodes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <vector>

#include "bsp/blockmap.h"
#include "bsp/nodesel.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "mapdata/nodefit.h"
#include "mapdata/references.h"
#include "platform/errors.h"

const int32_t optimize1 = 1;
const int32_t optimize2 = 20;

seg_info* seginfo = nullptr;
uint16_t* slivers = nullptr;
uint32_t sliver_max = 0;
int32_t complex_splits = 0;
int32_t simple_splits = 0;
short err = 0;

short convex = 0;
int32_t nodeline = -1, best_value = 0, balance = 0;
int32_t lcount = 0, rcount = 0, splits = 0;
int32_t left_size = 0, right_size = 0;

static uint32_t seginfo_count = 0;
static uint32_t offset_line = 0;  // the line of a seg whose offset did not fit

// ---- geometry -----------------------------------------------------------------

void partition_of(uint16_t info, part_line* p) {
  const seg_info& s = seginfo[info];
  int64_t x1 = map.vertexes[s.start].x, y1 = map.vertexes[s.start].y;
  int64_t x2 = map.vertexes[s.end].x, y2 = map.vertexes[s.end].y;
  p->a = y1 - y2;
  p->b = x2 - x1;
  p->k = y2 * x1 - x2 * y1;
  if (p->a == 0)
    p->d = std::llabs(p->b);
  else if (p->b == 0)
    p->d = std::llabs(p->a);
  else
    p->d = (int64_t)std::hypot((double)p->a, (double)p->b);  // the line's length, truncated
}

int point_side(const part_line* p, int32_t x, int32_t y) {
  int64_t v = p->a * x + p->b * y + p->k;
  if (v <= -p->d) return SIDE_RIGHT;
  if (v >= p->d) return SIDE_LEFT;
  return SIDE_ON;
}

// ---- table appends ------------------------------------------------------------

int32_t add_node_vertex(int32_t x, int32_t y) {
  if (map.num_vertexes() >= NODES_MAX_VERTEXES || x < -32768 || x > 32767 || y < -32768 ||
      y > 32767) {
    err = NODES_ERR_VERTEXES;
    return -1;
  }
  map.vertexes.push_back({(int16_t)x, (int16_t)y});
  return map.num_vertexes() - 1;
}

short make_seg(uint16_t info, uint16_t start, uint16_t end) {
  if (map.num_segs() >= NODES_MAX_SEGS) {
    err = NODES_ERR_SEGS;
    return -1;
  }
  const seg_info& s = seginfo[info];
  int32_t offset = 0;
  if (s.start != start) {
    double dx = (double)map.vertexes[start].x - map.vertexes[s.start].x;
    double dy = (double)map.vertexes[start].y - map.vertexes[s.start].y;
    offset = (int32_t)std::hypot(dx, dy);
  }
  if (offset > 32767) {
    // The lump's field is 16 bits; a line that long was refused before the
    // build, so this guards against a split vertex measured past it.
    err = NODES_ERR_OFFSET;
    offset_line = s.line & 0x7FFF;
    return -1;
  }
  seg_rec& g = map.segs.emplace_back();
  g.vertex1 = (int16_t)start;
  g.vertex2 = (int16_t)end;
  g.angle = (int16_t)s.angle;
  g.linedef = (int16_t)(s.line & 0x7FFF);
  g.side = (s.line & 0x8000) ? 1 : 0;
  g.offset = (int16_t)offset;
  build_shown.line(map.vertexes[start].x, map.vertexes[start].y, map.vertexes[end].x,
                   map.vertexes[end].y, NODES_COLOUR_SEG);
  return 0;
}

uint16_t add_subsector(uint16_t count, const node_piece* list) {
  if (map.num_ssectors() >= NODES_MAX_SSECTORS) {
    err = NODES_ERR_SSECTORS;
    return NODES_FAILED;
  }
  if ((uint32_t)map.num_segs() + count > NODES_MAX_SEGS) {
    err = NODES_ERR_SEGS;
    return NODES_FAILED;
  }
  // The subsector joins the table once its segs are made.
  ssector_rec s;
  s.count = (int16_t)count;
  s.first = (int16_t)map.num_segs();
  for (uint32_t i = 0; i < count; i++)
    if (make_seg(list[i].info, list[i].start, list[i].end) != 0) return NODES_FAILED;
  map.ssectors.push_back(s);
  return (uint16_t)(0x8000 + map.num_ssectors() - 1);
}

uint16_t add_node(const node_piece* partition, const short* right_box, const short* left_box,
                  uint16_t right_child, uint16_t left_child) {
  if (map.num_nodes() >= NODES_MAX_NODES) {
    err = NODES_ERR_NODES;
    return NODES_FAILED;
  }
  node_rec& n = map.nodes.emplace_back();
  // The node's line is the one the pieces were classified against: the whole
  // side's, from its start (the piece's ends may be split vertexes up to a
  // unit off it).  An extent that does not fit the lump's 16-bit fields is
  // divided by its greatest common divisor; where even that does not fit, the
  // piece's own ends stand for the line.
  const seg_info& side = seginfo[partition->info];
  const vertex_rec& a = map.vertexes[side.start];
  int32_t dx = map.vertexes[side.end].x - a.x, dy = map.vertexes[side.end].y - a.y;
  if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767) {
    const int32_t g = std::gcd(dx, dy);
    dx /= g;
    dy /= g;
  }
  if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767) {
    const vertex_rec& s = map.vertexes[partition->start];
    n.x = s.x;
    n.y = s.y;
    n.dx = (int16_t)(map.vertexes[partition->end].x - s.x);
    n.dy = (int16_t)(map.vertexes[partition->end].y - s.y);
  } else {
    n.x = a.x;
    n.y = a.y;
    n.dx = (int16_t)dx;
    n.dy = (int16_t)dy;
  }
  n.right_box[BOX_TOP] = right_box[NBOX_YMAX];
  n.right_box[BOX_BOTTOM] = right_box[NBOX_YMIN];
  n.right_box[BOX_LEFT] = right_box[NBOX_XMIN];
  n.right_box[BOX_RIGHT] = right_box[NBOX_XMAX];
  n.left_box[BOX_TOP] = left_box[NBOX_YMAX];
  n.left_box[BOX_BOTTOM] = left_box[NBOX_YMIN];
  n.left_box[BOX_LEFT] = left_box[NBOX_XMIN];
  n.left_box[BOX_RIGHT] = left_box[NBOX_XMAX];
  n.right_child = right_child;
  n.left_child = left_child;
  return (uint16_t)(map.num_nodes() - 1);
}

void add_node_list(node_piece* list, uint16_t index, uint16_t line, uint16_t start, uint16_t end) {
  list[index].info = index;
  list[index].start = start;
  list[index].end = end;
  seg_info& s = seginfo[index];
  s.start = start;
  s.end = end;
  s.line = line;
  s.angle = calc_angle(map.vertexes[start].x, map.vertexes[start].y, map.vertexes[end].x,
                       map.vertexes[end].y);
}

void add_node_list2(node_piece* list, uint16_t index, uint16_t info, uint16_t start, uint16_t end,
                    short* box) {
  list[index].info = info;
  list[index].start = start;
  list[index].end = end;
  adjust_limit(map.vertexes[start].x, map.vertexes[start].y, &box[NBOX_XMIN], &box[NBOX_YMIN],
               &box[NBOX_XMAX], &box[NBOX_YMAX]);
  adjust_limit(map.vertexes[end].x, map.vertexes[end].y, &box[NBOX_XMIN], &box[NBOX_YMIN],
               &box[NBOX_XMAX], &box[NBOX_YMAX]);
}

// ---- splitting ----------------------------------------------------------------

static int32_t trunc_to_int(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return INT32_MIN;  // far off: fails below
  return (int32_t)v;
}

static short record_sliver(uint16_t vertex) {
  if ((uint32_t)complex_splits >= sliver_max) {
    // More complex splits than the list holds: it grows rather than overflows.
    uint32_t grown = sliver_max + SLIVER_STEP;
    if (sliver_max == 0)
      get_mem(&slivers, grown * 2, "Sliver tracking list");
    else
      resize_mem(&slivers, grown * 2, "Sliver tracking list");
    sliver_max = grown;
  }
  slivers[complex_splits++] = vertex;
  return 0;
}

int32_t calc_line_cross(uint16_t* second, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        const part_line* p, uint16_t va, uint16_t vb) {
  const int64_t xa = map.vertexes[va].x, ya = map.vertexes[va].y;
  const int64_t xb = map.vertexes[vb].x, yb = map.vertexes[vb].y;
  const int64_t px = x1 - x2, py = y1 - y2, sx = xa - xb, sy = ya - yb;
  int64_t X = 0, Y = 0;
  if (px == 0) {
    if (sx == 0) goto fail;  // parallel: cannot cross
    X = x1;
    Y = (sy == 0) ? ya : trunc_to_int((double)(X - xa) * (double)sy / (double)sx + (double)ya);
  } else if (sx == 0) {
    X = xa;
    Y = (py == 0) ? y1 : trunc_to_int((double)(X - x1) * (double)py / (double)px + (double)y1);
  } else if (py == 0) {
    if (sy == 0) goto fail;
    Y = y1;
    X = trunc_to_int((double)(Y - ya) * (double)sx / (double)sy + (double)xa);
  } else if (sy == 0) {
    Y = ya;
    X = trunc_to_int((double)(Y - y1) * (double)px / (double)py + (double)x1);
  } else {
    int64_t den = px * sy - sx * py;
    if (den == 0) goto fail;
    int64_t yq = (y1 * px * sy - ya * sx * py + xa * sy * py - x1 * sy * py) / den;
    Y = yq < 0 ? yq + 1 : yq;  // yq + 0.5 truncated toward zero
    // X at that Y on the piece's line, so that the probe lies within a unit of it.
    X = trunc_to_int((double)(Y - ya) * (double)sx / (double)sy + (double)xa);
  }
  {
    int64_t qx = X, qy = Y;    // the probe before the previous one
    int64_t ppx = X, ppy = Y;  // the previous probe
    int previous = SIDE_ON;
    int64_t s = 1;
    const bool along_y = std::llabs(sx) < std::llabs(sy);
    for (;;) {
      if (X < -32768 || X > 32767 || Y < -32768 || Y > 32767) goto fail;
      int side = point_side(p, (int32_t)X, (int32_t)Y);
      if (side == SIDE_ON) {
        int32_t v = add_node_vertex((int32_t)X, (int32_t)Y);
        if (v < 0) return -1;
        simple_splits++;
        *second = (uint16_t)v;
        return v;
      }
      if (previous != SIDE_ON && side == -previous) {
        if (map.num_vertexes() >= NODES_MAX_VERTEXES - 1) goto fail;
        int32_t first = map.num_vertexes();
        int32_t a = add_node_vertex((int32_t)X, (int32_t)Y);
        if (a < 0) return -1;
        int32_t b = add_node_vertex((int32_t)qx, (int32_t)qy);
        if (b < 0) return -1;
        record_sliver(first);
        if (side == SIDE_RIGHT) {
          *second = (uint16_t)b;
          return a;
        }
        *second = (uint16_t)a;
        return b;
      }
      qx = ppx;
      qy = ppy;
      ppx = X;
      ppy = Y;
      previous = side;
      if (along_y) {
        Y += s;
        X = trunc_to_int((double)(Y - ya) * (double)sx / (double)sy + (double)xa);
      } else {
        X += s;
        Y = trunc_to_int((double)(X - xa) * (double)sy / (double)sx + (double)ya);
      }
      s = s < 0 ? 1 - s : -s - 1;
    }
  }
fail:
  err = NODES_ERR_VERTEXES;
  return -1;
}

static bool same_place(uint16_t a, uint16_t b) {
  return map.vertexes[a].x == map.vertexes[b].x && map.vertexes[a].y == map.vertexes[b].y;
}

// How far along its side a vertex lies, in units of the side's length squared.
static int64_t along(const seg_info& s, uint16_t v) {
  const int64_t dx = map.vertexes[s.end].x - map.vertexes[s.start].x;
  const int64_t dy = map.vertexes[s.end].y - map.vertexes[s.start].y;
  return (map.vertexes[v].x - map.vertexes[s.start].x) * dx +
         (map.vertexes[v].y - map.vertexes[s.start].y) * dy;
}

// Whether the piece, split into a part from its start to vertex a and a part
// from vertex b to its end, leaves both parts shorter than itself and
// running its way.
static bool parts_shorter(const seg_info& s, const node_piece& q, uint16_t a, uint16_t b) {
  const int64_t from = along(s, q.start), to = along(s, q.end);
  const int64_t at = along(s, a), bt = along(s, b);
  return from <= at && at < to && from < bt && bt <= to;
}

int32_t split_piece(uint16_t* second, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    const part_line* p, const node_piece& q) {
  if (map.num_vertexes() >= NODES_MAX_VERTEXES - 1) {
    err = NODES_ERR_VERTEXES;
    return -1;
  }
  const seg_info& s = seginfo[q.info];
  const bool starts_right =
      point_side(p, map.vertexes[q.start].x, map.vertexes[q.start].y) == SIDE_RIGHT;
  const int32_t vertexes_before = map.num_vertexes();
  const int32_t simple_before = simple_splits, complex_before = complex_splits;
  const short err_before = err;
  int32_t rv = calc_line_cross(second, x1, y1, x2, y2, p, s.start, s.end);
  if (rv < 0 || !(starts_right ? parts_shorter(s, q, (uint16_t)rv, *second)
                               : parts_shorter(s, q, *second, (uint16_t)rv))) {
    // The side's line meets the partition beyond the piece's ends, or not at
    // all: the piece crosses it only by its ends' rounding.
    map.vertexes.resize(vertexes_before);
    simple_splits = simple_before;
    complex_splits = complex_before;
    err = err_before;
    return NODES_NO_ROOM;
  }
  if (rv == *second) return rv;
  // A complex split: its pair becomes its first vertex after the build.  Where
  // that would leave a part without length (the first vertex where the piece
  // starts or ends) and the other would not, the pair changes places.
  const uint16_t first = slivers[complex_splits - 1], other = (uint16_t)(first + 1);
  const bool first_empties = same_place(first, q.start) || same_place(first, q.end);
  const bool other_empties = same_place(other, q.start) || same_place(other, q.end);
  if (first_empties && !other_empties) {
    const vertex_rec v = map.vertexes[first];
    map.vertexes[first] = map.vertexes[other];
    map.vertexes[other] = v;
    rv = rv == first ? other : first;
    *second = rv == first ? other : first;
  }
  return rv;
}

// ---- one level ----------------------------------------------------------------

bool far_end_right(const part_line* p, const node_piece& q) {
  const int64_t va = p->a * map.vertexes[q.start].x + p->b * map.vertexes[q.start].y + p->k;
  const int64_t vb = p->a * map.vertexes[q.end].x + p->b * map.vertexes[q.end].y + p->k;
  const int64_t far = std::llabs(va) >= std::llabs(vb) ? va : vb;
  return far < 0;
}

short resolve_space(uint16_t candidate, uint16_t count, const node_piece* list, node_piece* left,
                    node_piece* right, short* left_box, short* right_box, short counting) {
  const uint16_t cinfo = list[candidate].info;
  const seg_info& cs = seginfo[cinfo];
  part_line p;
  partition_of(cinfo, &p);
  const int32_t x1 = map.vertexes[cs.start].x, y1 = map.vertexes[cs.start].y;
  const int32_t x2 = map.vertexes[cs.end].x, y2 = map.vertexes[cs.end].y;
  int32_t l = 0, r = 0, n = 0;
  for (uint32_t i = 0; i < count; i++) {
    const node_piece& q = list[i];
    int sa = point_side(&p, map.vertexes[q.start].x, map.vertexes[q.start].y);
    int sb = point_side(&p, map.vertexes[q.end].x, map.vertexes[q.end].y);
    int where;
    if (sa == SIDE_ON && sb == SIDE_ON)
      where = same_facing(seginfo[q.info].angle, cs.angle) ? SIDE_RIGHT : SIDE_LEFT;
    else if (sa != SIDE_LEFT && sb != SIDE_LEFT)
      where = SIDE_RIGHT;
    else if (sa != SIDE_RIGHT && sb != SIDE_RIGHT)
      where = SIDE_LEFT;
    else
      where = SIDE_ON;  // split
    if (where == SIDE_RIGHT) {
      if (!counting) add_node_list2(right, (uint16_t)r, q.info, q.start, q.end, right_box);
      r++;
    } else if (where == SIDE_LEFT) {
      if (!counting) add_node_list2(left, (uint16_t)l, q.info, q.start, q.end, left_box);
      l++;
    } else {
      n++;
      if (!counting) {
        uint16_t lv;
        int32_t rv = split_piece(&lv, x1, y1, x2, y2, &p, q);
        if (rv == NODES_NO_ROOM) {
          // Crossing only by its ends' rounding: whole, on the side of its
          // end farther from the partition.
          n--;
          if (far_end_right(&p, q)) {
            add_node_list2(right, (uint16_t)r++, q.info, q.start, q.end, right_box);
          } else {
            add_node_list2(left, (uint16_t)l++, q.info, q.start, q.end, left_box);
          }
          continue;
        }
        if (rv < 0) {
          err = NODES_ERR_VERTEXES;
          return -1;
        }
        if (sa == SIDE_RIGHT) {
          add_node_list2(right, (uint16_t)r, q.info, q.start, (uint16_t)rv, right_box);
          add_node_list2(left, (uint16_t)l, q.info, lv, q.end, left_box);
        } else {
          add_node_list2(right, (uint16_t)r, q.info, (uint16_t)rv, q.end, right_box);
          add_node_list2(left, (uint16_t)l, q.info, q.start, lv, left_box);
        }
      }
      r++;
      l++;
    }
  }
  lcount = l;
  rcount = r;
  splits = n;
  return 0;
}

int32_t piece_sector(const node_piece& q) {
  const uint16_t line = seginfo[q.info].line;
  const linedef_rec& l = map.linedefs[line & 0x7FFF];
  const int32_t sd = (line & 0x8000) ? l.sd2 : l.sd1;
  return sd >= 0 && sd < map.num_sides() ? map.sidedefs[sd].sector : -1;
}

// Whether piece q goes behind piece c when c shoves its own: c itself, and
// the pieces on c's line that face c's sector.
static bool shoved_behind(const part_line& p, const node_piece& c, const node_piece& q) {
  if (&q == &c) return true;
  return point_side(&p, map.vertexes[q.start].x, map.vertexes[q.start].y) == SIDE_ON &&
         point_side(&p, map.vertexes[q.end].x, map.vertexes[q.end].y) == SIDE_ON &&
         piece_sector(q) == piece_sector(c);
}

int32_t sector_partition(uint16_t count, const node_piece* list) {
  uint32_t k = 1;
  while (k < count && piece_sector(list[k]) == piece_sector(list[0])) k++;
  if (k >= count) return -1;  // one sector
  // The first piece with a piece of another sector off its line; the first
  // piece when every piece of another sector lies on every such line.
  int32_t chosen = -1;
  for (uint32_t c = 0; c < count && chosen < 0; c++) {
    part_line p;
    partition_of(list[c].info, &p);
    const int32_t sector = piece_sector(list[c]);
    for (uint32_t i = 0; i < count && chosen < 0; i++) {
      const node_piece& q = list[i];
      if (piece_sector(q) != sector &&
          (point_side(&p, map.vertexes[q.start].x, map.vertexes[q.start].y) != SIDE_ON ||
           point_side(&p, map.vertexes[q.end].x, map.vertexes[q.end].y) != SIDE_ON))
        chosen = (int32_t)c;
    }
  }
  if (chosen < 0) chosen = 0;
  part_line p;
  partition_of(list[chosen].info, &p);
  int32_t behind = 0;
  for (uint32_t i = 0; i < count; i++) behind += shoved_behind(p, list[chosen], list[i]);
  left_size = behind;
  right_size = count - behind;
  return chosen;
}

void shove_behind(uint16_t candidate, uint16_t count, const node_piece* list, node_piece* left,
                  node_piece* right, short* left_box, short* right_box) {
  part_line p;
  partition_of(list[candidate].info, &p);
  int32_t l = 0, r = 0;
  for (uint32_t i = 0; i < count; i++) {
    const node_piece& q = list[i];
    if (shoved_behind(p, list[candidate], q))
      add_node_list2(left, (uint16_t)l++, q.info, q.start, q.end, left_box);
    else
      add_node_list2(right, (uint16_t)r++, q.info, q.start, q.end, right_box);
  }
  lcount = l;
  rcount = r;
  splits = 0;
}

static void draw_piece(const node_piece& q, short colour) {
  build_shown.line(map.vertexes[q.start].x, map.vertexes[q.start].y, map.vertexes[q.end].x,
                   map.vertexes[q.end].y, colour);
}

void plot_list(uint16_t count, const node_piece* list, short colour) {
  for (uint32_t i = 0; i < count; i++) draw_piece(list[i], colour);
}

uint16_t nodize(uint16_t count, node_piece* list) {
  if (build_shown.cancel()) {
    err = NODES_ERR_CANCEL;
    return NODES_FAILED;
  }
  node_piece* left = nullptr;
  node_piece* right = nullptr;
  short left_box[4], right_box[4];
  std::vector<uint8_t> passed_over;  // candidates that proved not to divide the list
  for (;;) {
    choose_partition(count, list, passed_over.empty() ? nullptr : passed_over.data());
    for (short* box : {left_box, right_box}) {
      box[NBOX_XMIN] = box[NBOX_YMIN] = 0x7FFF;
      box[NBOX_XMAX] = box[NBOX_YMAX] = -0x8000;
    }
    if (convex) {
      // No piece divides the list: a subsector when it faces one sector.
      nodeline = sector_partition(count, list);
      if (nodeline < 0) return add_subsector(count, list);
      get_mem(&left, (uint32_t)left_size * sizeof(node_piece), "left node list");
      get_mem(&right, (uint32_t)right_size * sizeof(node_piece), "right node list");
      shove_behind((uint16_t)nodeline, count, list, left, right, left_box, right_box);
      if (lcount == 0 || rcount == 0) fatal_error("convex polygon not detected");
      break;
    }
    if (nodeline < 0) fatal_error("No nodeline selected");
    get_mem(&left, (uint32_t)left_size * sizeof(node_piece), "left node list");
    get_mem(&right, (uint32_t)right_size * sizeof(node_piece), "right node list");
    if (resolve_space((uint16_t)nodeline, count, list, left, right, left_box, right_box, 0) != 0) {
      free_mem(&left, "left node list");
      free_mem(&right, "right node list");
      return NODES_FAILED;
    }
    if (lcount > left_size || rcount > right_size) fatal_error("node list sizes differ");
    if (lcount != 0 && rcount != 0) break;
    // Only pieces that cross the candidate's line by their ends' rounding
    // (left whole) stood on one of its sides: it does not divide the list.
    free_mem(&left, "left node list");
    free_mem(&right, "right node list");
    if (passed_over.empty()) passed_over.assign(count, 0);
    passed_over[nodeline] = 1;
  }
  const int32_t lsize = lcount, rsize = rcount;
  const node_piece partition = list[nodeline];
  build_shown.box(left_box, NODES_COLOUR_LEFT);
  build_shown.box(right_box, NODES_COLOUR_RIGHT);
  plot_list((uint16_t)lsize, left, NODES_COLOUR_LEFT);
  plot_list((uint16_t)rsize, right, NODES_COLOUR_RIGHT);
  draw_piece(partition, NODES_COLOUR_BEST);

  uint16_t rchild = nodize((uint16_t)rsize, right);
  free_mem(&right, "right node list");
  if (rchild == NODES_FAILED) {
    free_mem(&left, "left node list");
    return NODES_FAILED;
  }
  uint16_t lchild = nodize((uint16_t)lsize, left);
  free_mem(&left, "left node list");
  if (lchild == NODES_FAILED) return NODES_FAILED;
  return add_node(&partition, right_box, left_box, rchild, lchild);
}

// ---- after the build ------------------------------------------------------------

void remove_vertexes(void) {
  if (complex_splits == 0) return;
  // Removing the second vertex of every pair, from the last pair to the first,
  // renumbers each later vertex down by the number of pairs before it; done
  // here as one mapping over the builder's vertexes.
  const uint32_t base = map.max_vertex, made = (uint32_t)map.num_vertexes() - base;
  uint16_t* renum = nullptr;
  get_mem(&renum, made * 2, "Vertex renumbering");
  uint8_t* gone = nullptr;
  get_mem(&gone, made, "Vertex renumbering");
  memset(gone, 0, made);
  for (int32_t i = 0; i < complex_splits; i++) gone[slivers[i] + 1 - base] = 1;
  uint32_t kept = base;
  for (uint32_t i = 0; i < made; i++) {
    if (gone[i]) {
      renum[i] = renum[i - 1];  // the pair's first vertex
    } else {
      renum[i] = (uint16_t)kept;
      map.vertexes[kept] = map.vertexes[base + i];
      kept++;
    }
  }
  for (int32_t i = 0; i < map.num_segs(); i++) {
    uint16_t a = (uint16_t)map.segs[i].vertex1, b = (uint16_t)map.segs[i].vertex2;
    if (a >= base) map.segs[i].vertex1 = (int16_t)renum[a - base];
    if (b >= base) map.segs[i].vertex2 = (int16_t)renum[b - base];
  }
  map.vertexes.resize((uint16_t)kept);
  free_mem(&renum, "Vertex renumbering");
  free_mem(&gone, "Vertex renumbering");
}

// ---- the whole build --------------------------------------------------------------

static void free_node_tables(void) {
  map.segs.clear();
  map.ssectors.clear();
  map.nodes.clear();
  nodes_made_for = 0;
}

static const char* failure_text(void) {
  switch (err) {
    case NODES_ERR_NODES: return "Too many Nodes!";
    case NODES_ERR_SEGS: return "Too many Segments!";
    case NODES_ERR_SSECTORS: return "Too many Sub Sectors!";
    case NODES_ERR_VERTEXES: return "Too many Vertexes!";
    case NODES_ERR_CANCEL: return "Node generation canceled";
    case NODES_ERR_OFFSET: {
      static char text[128];
      snprintf(text, sizeof text,
               "Line %u is too long: a seg on it lies more than\nthe game can measure (32767) "
               "from its start",
               offset_line);
      return text;
    }
  }
  if (map.num_ssectors() == 0)
    return "Unable to create Nodes!\tMap is too simple (Can't create a nodeline)";
  return "Out of memory!";
}

short build_nodes_with(uint16_t (*nodizer)(uint16_t count, node_piece* list), char* report,
                       const char** failure) {
  // A map whose lines or sidedefs refer to records that do not exist is
  // refused before anything is read through those references or changed.
  // So is a line longer than the game's segs can measure: its segs would
  // get offsets and angles wrapped round.
  static char refusal[128];
  if (map_reference_fault(REF_ALL, refusal, sizeof refusal) ||
      long_line_fault(refusal, sizeof refusal) >= 0) {
    *failure = refusal;
    if (report != nullptr) report[0] = 0;
    return 0;
  }
  // The builder's tables are the classic lumps': a seg names its line in 15
  // bits (the 16th is the side) and its vertexes in 16.  A map past them is
  // refused rather than built with numbers that wrap (more sides than a seg
  // count holds are refused as too many segments, below).
  uint32_t sides = 0;
  for (int32_t j = 0; j < map.num_lines(); j++)
    sides += (map.linedefs[j].sd1 != -1) + (map.linedefs[j].sd2 != -1);
  if (sides <= NODES_MAX_SEGS &&
      (map.num_lines() > NODES_MAX_LINES || map.max_vertex >= NODES_MAX_VERTEXES)) {
    snprintf(refusal, sizeof refusal,
             "Unable to create Nodes!\tThe map has %d lines and %d vertexes; the\nnode builder "
             "takes at most %d and %d.",
             (int)map.num_lines(), (int)map.max_vertex, (int)NODES_MAX_LINES,
             (int)NODES_MAX_VERTEXES - 1);
    *failure = refusal;
    if (report != nullptr) report[0] = 0;
    return 0;
  }
  const time_t started = time(nullptr);
  free_node_tables();
  simple_splits = 0;
  complex_splits = 0;
  map.segs.reserve((size_t)map.num_lines());
  map.vertexes.resize(map.max_vertex);

  get_mem(&slivers, SLIVER_STEP * 2, "Sliver tracking list");
  sliver_max = SLIVER_STEP;
  uint32_t n = 0;
  for (int32_t j = 0; j < map.num_lines(); j++)
    n += (map.linedefs[j].sd1 != -1) + (map.linedefs[j].sd2 != -1);

  err = NODES_ERR_MEMORY;
  build_shown.clear();
  uint16_t root = NODES_FAILED;
  node_piece* base = nullptr;
  seginfo_count = 0;
  if (n > NODES_MAX_SEGS) {
    err = NODES_ERR_SEGS;  // more sides than a seg count or a piece's 16-bit seg info index holds
  } else if (n != 0) {
    get_mem(&seginfo, n * sizeof(seg_info), "Seg info list");
    get_mem(&base, n * sizeof(node_piece), "Base node list");
    seginfo_count = n;
    uint32_t k = 0;
    for (int32_t j = 0; j < map.num_lines(); j++) {
      const linedef_rec& l = map.linedefs[j];
      build_shown.line(map.vertexes[l.vertex1].x, map.vertexes[l.vertex1].y,
                       map.vertexes[l.vertex2].x, map.vertexes[l.vertex2].y, NODES_COLOUR_LINE);
      if (l.sd1 != -1)
        add_node_list(base, (uint16_t)k++, (uint16_t)j, (uint16_t)l.vertex1, (uint16_t)l.vertex2);
      if (l.sd2 != -1)
        add_node_list(base, (uint16_t)k++, (uint16_t)(j + 0x8000), (uint16_t)l.vertex2,
                      (uint16_t)l.vertex1);
    }
    root = nodizer((uint16_t)n, base);
  }
  if (base != nullptr) free_mem(&base, "Base node list");
  if (seginfo != nullptr) free_mem(&seginfo, "Seg info list");
  seginfo_count = 0;

  // A map whose sides all bound one convex room is a single subsector and
  // needs no node: the game takes the root of a map without nodes to be
  // subsector 0.
  if (root != NODES_FAILED && map.num_ssectors() > 0) {
    remove_vertexes();
    nodes_made_for = map_geometry_key();
    free_mem(&slivers, "Sliver tracking list");
    sliver_max = 0;
    int seconds = (int)difftime(time(nullptr), started);
    snprintf(report, NODE_REPORT_MAX,
             "Node generation completed\t\nTook %d seconds\n%d Nodes created\n%d Sub Sectors "
             "created\n%d Segments created\n%d extra Vertexes created\n%d simple splits "
             "occured\n%d complex splits occured\n",
             seconds, (int)map.num_nodes(), (int)map.num_ssectors(), (int)map.num_segs(),
             (int)map.num_vertexes() - (int)map.max_vertex, (int)simple_splits,
             (int)complex_splits);
    *failure = nullptr;
    return 1;
  }

  free_mem(&slivers, "Sliver tracking list");
  sliver_max = 0;
  *failure = failure_text();
  free_node_tables();
  map.vertexes.resize(map.max_vertex);
  if (report != nullptr) report[0] = 0;
  return 0;
}

short build_nodes(char* report, const char** failure) {
  return build_nodes_with(nodize, report, failure);
}

short generate_nodes2(char* report) {
  const char* failure = nullptr;
  if (build_nodes(report, &failure)) return 1;
  error("%s", failure);
  build_shown.redraw();
  return 0;
}

void generate_nodes(void) {
  char report[NODE_REPORT_MAX];
  if (!generate_nodes2(report)) return;
  short top = 0, bottom = 0;
  build_shown.message(report, &top, &bottom);
  build_shown.wait();
}

short build_map_lumps(const char** failure) {
  char report[NODE_REPORT_MAX + 64];
  if (!build_nodes(report, failure)) return 0;
  strcat(report, "\nGenerating Blockmap..\t\n\n\n");
  short top = 0, bottom = 0;
  build_shown.message(report, &top, &bottom);
  short result = build_blockmap((short)(bottom - 24), failure);
  build_shown.close();
  return result;
}

short make_map(void) {
  const char* failure = nullptr;
  if (build_map_lumps(&failure)) return 1;
  error("%s", failure);
  build_shown.redraw();
  return 0;
}
