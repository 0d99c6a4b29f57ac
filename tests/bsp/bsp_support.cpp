/*
 * Supports the node-builder tests with four groups of helpers that all work on the global map: a
 * slow reference node builder, checkers for built nodes and blockmaps, loaders for the game's WAD
 * maps, and a seeded random map generator. reference_nodize recursively partitions a list of seg
 * pieces. It calls the builder's own split_piece, add_subsector and add_node. node_tables packs
 * the map's segs, subsectors, nodes and vertexes into byte arrays in record form. check_nodes and
 * check_blockmap return an empty string when nothing is wrong and a description otherwise;
 * check_nodes also leaves per-kind fault counts and worst distances in nodes_faults.
 */
#include "bsp_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "app/main.h"
#include "bsp/blockmap.h"
#include "geometry/linemath.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "wad/wad.h"

// ---- reference builder ----------------------------------------------------------

namespace {

// A partition line a*x + b*y + k = 0 with integer coefficients; d is the line's length cut to an
// integer. A point's value a*x+b*y+k is its signed distance times that length, so a value with
// |value| < d means less than about one unit from the line.
struct ref_line {
  int64_t a, b, k, d;
};

// Takes the line from the seg's start vertex to its end vertex. Example: start (0,0), end (10,0)
// gives a=0, b=10, k=0, d=10. Point (5,5) scores 50, which is at least d, so ref_side calls it
// left; (5,-5) scores -50, which is right.
ref_line ref_partition(const seg_info& s) {
  int64_t x1 = map.vertexes[s.start].x, y1 = map.vertexes[s.start].y;
  int64_t x2 = map.vertexes[s.end].x, y2 = map.vertexes[s.end].y;
  ref_line p;
  p.a = y1 - y2;
  p.b = x2 - x1;
  p.k = y2 * x1 - x2 * y1;
  // Axis-aligned lines take d exactly from their one nonzero coefficient; other lines truncate the
  // double length.
  if (p.a == 0)
    p.d = p.b < 0 ? -p.b : p.b;
  else if (p.b == 0)
    p.d = p.a < 0 ? -p.a : p.a;
  else
    p.d = (int64_t)std::hypot((double)p.a, (double)p.b);
  return p;
}

// +1 right, -1 left, 0 on the line.
int ref_side(const ref_line& p, uint16_t v) {
  int64_t val = p.a * map.vertexes[v].x + p.b * map.vertexes[v].y + p.k;
  // The open band -d < val < d counts as on the line, so a vertex within roughly one unit of the
  // partition is put on neither side.
  if (val <= -p.d) return 1;
  if (val >= p.d) return -1;
  return 0;
}

// 1 right, -1 left, 0 split.
int ref_classify(const ref_line& p, uint16_t cand_angle, const node_piece& q, int* sa_out) {
  // The start and end are classed separately; sa goes back to the caller so a split knows which
  // half holds the start.
  int sa = ref_side(p, q.start), sb = ref_side(p, q.end);
  *sa_out = sa;
  if (sa == 0 && sb == 0) {
    // On the line: right when facing the candidate's way (less than a
    // quarter turn from it).
    const int turn = (seginfo[q.info].angle - cand_angle) & 0xFFFF;
    // Example: piece angle 0x1000 and candidate angle 0xF000 give turn = 0x2000, under a quarter
    // turn, so the piece goes right; an opposite piece (turn 0x8000) goes left.
    return turn < 0x4000 || turn > 0xC000 ? 1 : -1;
  }
  // A piece touching the line with one end and lying on one side with the other goes to that side;
  // 0 is returned only when the ends lie strictly on opposite sides.
  if (sa >= 0 && sb >= 0) return 1;
  if (sa <= 0 && sb <= 0) return -1;
  return 0;
}

// Grows a box held in NBOX_* order to take in one vertex. Callers start from the inverted box
// 0x7FFF / -0x8000, so the first vertex sets all four sides.
void widen(short* box, uint16_t v) {
  box[NBOX_XMIN] = std::min(box[NBOX_XMIN], map.vertexes[v].x);
  box[NBOX_YMIN] = std::min(box[NBOX_YMIN], map.vertexes[v].y);
  box[NBOX_XMAX] = std::max(box[NBOX_XMAX], map.vertexes[v].x);
  box[NBOX_YMAX] = std::max(box[NBOX_YMAX], map.vertexes[v].y);
}

}  // namespace

// Returns what add_subsector or add_node returns, or NODES_FAILED from any level. Each pass of the
// outer loop either breaks or marks one more candidate passed over. Passed-over candidates are
// skipped before is_convex is cleared, so the loop ends after at most count passes.
uint16_t reference_nodize(uint16_t count, node_piece* list) {
  std::vector<bool> passed_over(count, false);  // candidates that proved not to divide
  std::vector<node_piece> left, right;
  bool is_convex;
  int chosen;
  for (;;) {
    is_convex = true;
    chosen = -1;
    // Lower value wins: imbalance plus 20 per split piece, with ties going to the smaller
    // imbalance. Example: 3 pieces right, 1 left and 1 split count r=4, l=2, n=1, giving imbalance
    // 2 and value 22.
    int32_t best = 0x7FFFFFFF, best_imbalance = count;
    for (int i = 0; i < count; i++) {
      if (passed_over[i]) continue;
      const seg_info& c = seginfo[list[i].info];
      ref_line p = ref_partition(c);
      int32_t l = 0, r = 0, n = 0;
      for (int j = 0; j < count; j++) {
        int sa;
        int where = ref_classify(p, c.angle, list[j], &sa);
        if (where > 0) r++;
        if (where < 0) l++;
        if (where == 0) {
          r++;
          l++;
          n++;
        }
      }
      // The candidate always classes itself right (it lies on its own line, turn 0), so r is at
      // least 1. A candidate with nothing left of it does not divide and leaves is_convex alone.
      if (l == 0 || r == 0) continue;
      is_convex = false;
      int32_t imbalance = std::abs(l - r);
      int32_t value = imbalance + 20 * n;
      if (value < best || (value == best && imbalance < best_imbalance)) {
        best = value;
        best_imbalance = imbalance;
        chosen = i;
      }
    }
    if (is_convex) break;
    // Split with the builder's own routine; a piece it leaves whole goes to
    // the side of its end farther from the line.
    const seg_info& c = seginfo[list[chosen].info];
    ref_line p = ref_partition(c);
    part_line pl = {p.a, p.b, p.k, p.d};
    left.clear();
    right.clear();
    for (int j = 0; j < count; j++) {
      const node_piece q = list[j];
      int sa;
      int where = ref_classify(p, c.angle, q, &sa);
      if (where > 0) right.push_back(q);
      if (where < 0) left.push_back(q);
      if (where == 0) {
        uint16_t lv;
        // split_piece gets the partition's own endpoints. rv is the vertex the right half uses and
        // lv the one the left half uses; these can be different vertexes.
        int32_t rv = split_piece(&lv, map.vertexes[c.start].x, map.vertexes[c.start].y,
                                 map.vertexes[c.end].x, map.vertexes[c.end].y, &pl, q);
        if (rv == NODES_NO_ROOM) {
          (far_end_right(&pl, q) ? right : left).push_back(q);
        } else if (rv < 0) {
          return NODES_FAILED;
        } else if (sa > 0) {
          // where is 0 only when the ends lie strictly on opposite sides, so sa is nonzero here. A
          // start on the right keeps start..rv on the right; otherwise the start half goes left.
          right.push_back({q.info, q.start, (uint16_t)rv});
          left.push_back({q.info, lv, q.end});
        } else {
          right.push_back({q.info, (uint16_t)rv, q.end});
          left.push_back({q.info, q.start, lv});
        }
      }
    }
    // Both sides hold something, so the candidate divides after all.
    if (!left.empty() && !right.empty()) break;
    // Only pieces left whole stood on one side: the candidate does not divide.
    passed_over[chosen] = true;
  }
  if (is_convex) {
    // A list no piece divides is a subsector when it faces one sector.  Else a
    // piece divides it all the same, with itself and the pieces on its line
    // that face its sector behind it (left): the first piece with a piece of
    // another sector off its line, or else the first piece.
    auto sector = [](const node_piece& q) {
      // The low 15 bits of the line field number the linedef and bit 0x8000 picks the second
      // sidedef. A sidedef that is missing or out of range gives -1, which still compares equal to
      // other -1 pieces.
      const uint16_t line = seginfo[q.info].line;
      const linedef_rec& l = map.linedefs[line & 0x7FFF];
      const int16_t sd = (line & 0x8000) ? l.sd2 : l.sd1;
      return sd >= 0 && sd < map.num_sides() ? (int)map.sidedefs[sd].sector : -1;
    };
    auto on_line = [](const ref_line& p, const node_piece& q) {
      return ref_side(p, q.start) == 0 && ref_side(p, q.end) == 0;
    };
    bool one_sector = true;
    for (int j = 1; j < count; j++) one_sector = one_sector && sector(list[j]) == sector(list[0]);
    if (one_sector) return add_subsector(count, list);
    chosen = -1;
    // The inner loop keeps scanning after a hit, but the outer loop stops at the first i that got
    // one, so the earliest such piece wins.
    for (int i = 0; i < count && chosen < 0; i++) {
      ref_line p = ref_partition(seginfo[list[i].info]);
      for (int j = 0; j < count; j++)
        if (sector(list[j]) != sector(list[i]) && !on_line(p, list[j])) chosen = i;
    }
    // Falls back to piece 0. Other-sector pieces on its line still go right, because the left test
    // also asks for the same sector.
    if (chosen < 0) chosen = 0;
    ref_line p = ref_partition(seginfo[list[chosen].info]);
    left.clear();
    right.clear();
    for (int j = 0; j < count; j++) {
      if (j == chosen || (on_line(p, list[j]) && sector(list[j]) == sector(list[chosen])))
        left.push_back(list[j]);
      else
        right.push_back(list[j]);
    }
  }
  const node_piece partition = list[chosen];
  // The boxes start inverted so that widen's first vertex sets them. Both ends of every piece are
  // taken in, including new split vertexes.
  short lbox[4] = {0x7FFF, 0x7FFF, -0x8000, -0x8000};
  short rbox[4] = {0x7FFF, 0x7FFF, -0x8000, -0x8000};
  for (const node_piece& q : right) widen(rbox, q.start), widen(rbox, q.end);
  for (const node_piece& q : left) widen(lbox, q.start), widen(lbox, q.end);
  // Right is built before left, and the node is added only after both children. This matches the
  // order tree_walk::visit checks: subsectors met right first, and child nodes numbered below
  // their parent.
  uint16_t rc = reference_nodize((uint16_t)right.size(), right.data());
  if (rc == NODES_FAILED) return rc;
  uint16_t lc = reference_nodize((uint16_t)left.size(), left.data());
  if (lc == NODES_FAILED) return lc;
  return add_node(&partition, rbox, lbox, rc, lc);
}

// Each table becomes a byte vector of count times the fixed record size, filled record by record
// in table order by the *_to_bytes writers. An empty table gives an empty vector.
node_output node_tables() {
  node_output o;
  o.segs.resize((size_t)map.num_segs() * SEG_BYTES);
  for (int32_t i = 0; i < map.num_segs(); i++)
    seg_to_bytes(&map.segs[i], reinterpret_cast<uint8_t*>(&o.segs[i * SEG_BYTES]));
  o.ssectors.resize((size_t)map.num_ssectors() * SSECTOR_BYTES);
  for (int32_t i = 0; i < map.num_ssectors(); i++)
    ssector_to_bytes(&map.ssectors[i], reinterpret_cast<uint8_t*>(&o.ssectors[i * SSECTOR_BYTES]));
  o.nodes.resize((size_t)map.num_nodes() * NODE_BYTES);
  for (int32_t i = 0; i < map.num_nodes(); i++)
    node_to_bytes(&map.nodes[i], reinterpret_cast<uint8_t*>(&o.nodes[i * NODE_BYTES]));
  o.vertexes.resize((size_t)map.num_vertexes() * VERTEX_BYTES);
  for (int32_t i = 0; i < map.num_vertexes(); i++)
    vertex_to_bytes(&map.vertexes[i], reinterpret_cast<uint8_t*>(&o.vertexes[i * VERTEX_BYTES]));
  return o;
}

// ---- validity ---------------------------------------------------------------------

node_faults nodes_faults;

namespace {

// Signed distance of a point from the line through a and b, in map units
// (positive on the left).
double distance_left(double ax, double ay, double bx, double by, double px, double py) {
  // A zero-length line has no direction, so every point counts as on it. Example: a=(0,0),
  // b=(10,0), p=(3,4) gives (10*4 - 0*3)/10 = 4, so p is left of the line.
  double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
  if (len == 0) return 0;
  return (dx * (py - ay) - dy * (px - ax)) / len;
}

// The sector a seg faces, or -1.
int seg_sector(const seg_rec& g) {
  // side 0 uses sd1 and any other value uses sd2; a sidedef of -1 or one past the table gives -1.
  const linedef_rec& l = map.linedefs[(uint16_t)g.linedef];
  int16_t sd = g.side ? l.sd2 : l.sd1;
  if (sd < 0 || (uint16_t)sd >= map.num_sides()) return -1;
  return map.sidedefs[sd].sector;
}

// The whole side a seg belongs to: its start and end vertex.
void side_ends(const seg_rec& g, const vertex_rec** a, const vertex_rec** b) {
  // For the second side the linedef's vertexes are swapped, so the pair runs the way that side
  // faces. This is the same start and end check_nodes uses for each side.
  const linedef_rec& l = map.linedefs[(uint16_t)g.linedef];
  *a = &map.vertexes[(uint16_t)(g.side ? l.vertex2 : l.vertex1)];
  *b = &map.vertexes[(uint16_t)(g.side ? l.vertex1 : l.vertex2)];
}

// Tolerances: a split vertex lies less than one unit from the partition and
// from its own line; merging the pair of a complex split moves a seg's end
// by about a unit more.
constexpr double OFF_LINE_MAX = 1.5;    // seg vertex from its own line
constexpr double BOX_SLACK = 2;         // seg vertex outside its child's box
constexpr double WRONG_SIDE_SLACK = 2;  // seg vertex across a partition above it
constexpr double CONVEX_SLACK = 2.5;    // seg vertex behind another seg of its subsector

// Faults counted by kind; the first one described.
struct fault_log {
  node_faults counts{};
  std::string first;
  // kind points at an int member of node_faults. Only the first description is kept, so
  // check_nodes reports the earliest fault in its own check order.
  void add(int node_faults::*kind, const std::string& what) {
    counts.*kind += 1;
    if (first.empty()) first = what;
  }
};

// One partition above the subsector being checked. right says which child of that node the walk is
// under, and so which side of its line the vertexes must lie on.
struct ancestor {
  const node_rec* node;
  int index;
  bool right;
};

// Walks the tree depth first, right child before left. A hard fault goes into problem and stops
// all further work; softer faults go to log and the walk goes on. ss_seen and node_seen count
// visits, next_ss is the subsector number expected next, and path holds the partitions above the
// current point.
struct tree_walk {
  std::vector<int> ss_seen, node_seen;
  std::vector<ancestor> path;
  int next_ss = 0;
  std::string problem;
  fault_log* log;
  // Bounding box of everything below a child reference.
  void visit(uint16_t ref, int depth, double* box) {
    if (!problem.empty()) return;
    // A cycle of child references would recurse forever; the depth cap turns it into a problem.
    if (depth > 10000) {
      problem = "tree too deep (a cycle?)";
      return;
    }
    if (ref & 0x8000) {
      int s = ref & 0x7FFF;
      if (s >= map.num_ssectors()) {
        problem = text_printf("child refers to subsector %d of %d", s, (int)map.num_ssectors());
        return;
      }
      if (ss_seen[s]++) problem = text_printf("subsector %d reached twice", s);
      // Both checks run even when the first fails, so the later message is the one kept.
      if (s != next_ss++) problem = text_printf("subsector %d reached out of order", s);
      bool across = false;
      std::string where;
      for (int i = 0; i < map.ssectors[s].count; i++) {
        const seg_rec& g = map.segs[(uint16_t)map.ssectors[s].first + i];
        for (int16_t v : {g.vertex1, g.vertex2}) {
          const vertex_rec& p = map.vertexes[(uint16_t)v];
          box[0] = std::min(box[0], (double)p.x);
          box[1] = std::min(box[1], (double)p.y);
          box[2] = std::max(box[2], (double)p.x);
          box[3] = std::max(box[3], (double)p.y);
          // Each subtree lies on its side of every partition above it.
          for (const ancestor& a : path) {
            const node_rec& n = *a.node;
            double left = distance_left(n.x, n.y, n.x + n.dx, n.y + n.dy, p.x, p.y);
            // across_by is positive on the wrong side: left of the partition under a right child,
            // right of it under a left child. Its largest value is recorded even when it is within
            // the slack.
            const double across_by = a.right ? left : -left;
            if (across_by > log->counts.worst_wrong_side) log->counts.worst_wrong_side = across_by;
            // Only the first offending vertex is described, and the subsector adds one wrong_side
            // fault however many of its vertexes are across.
            if (a.right ? left > WRONG_SIDE_SLACK : left < -WRONG_SIDE_SLACK) {
              if (!across)
                where = text_printf("subsector %d lies %.1f units across node %d", s,
                                    std::fabs(left), a.index);
              across = true;
            }
          }
        }
      }
      if (across) log->add(&node_faults::wrong_side, where);
      return;
    }
    if (ref >= map.num_nodes()) {
      problem = text_printf("child refers to node %d of %d", (int)ref, (int)map.num_nodes());
      return;
    }
    if (node_seen[ref]++) problem = text_printf("node %d reached twice", (int)ref);
    const node_rec& n = map.nodes[ref];
    double rb[4] = {1e9, 1e9, -1e9, -1e9}, lb[4] = {1e9, 1e9, -1e9, -1e9};
    // A child node numbered at or above its parent is a problem. Subsector references, which have
    // bit 0x8000 set, are not compared.
    if (n.right_child != 0xFFFF && !(n.right_child & 0x8000) && n.right_child >= ref)
      problem =
          text_printf("node %d has a right child %d not below it", (int)ref, (int)n.right_child);
    if (n.left_child != 0xFFFF && !(n.left_child & 0x8000) && n.left_child >= ref)
      problem =
          text_printf("node %d has a left child %d not below it", (int)ref, (int)n.left_child);
    // One path entry serves both children: its right flag is cleared before the left subtree so
    // the side test flips.
    path.push_back({&n, ref, true});
    visit(n.right_child, depth + 1, rb);
    path.back().right = false;
    visit(n.left_child, depth + 1, lb);
    path.pop_back();
    if (!problem.empty()) return;
    // The boxes hold their subtrees' segs.
    const int16_t* r = n.right_box;
    const int16_t* l = n.left_box;
    // A child's measured extent may pass its stored box by up to BOX_SLACK units. Example: a
    // right_box left edge of 100 accepts a vertex at x = 98 but not one at 97.9.
    const double k = BOX_SLACK;
    if (rb[0] < r[BOX_LEFT] - k || rb[2] > r[BOX_RIGHT] + k || rb[1] < r[BOX_BOTTOM] - k ||
        rb[3] > r[BOX_TOP] + k)
      log->add(&node_faults::outside_box,
               text_printf("node %d: right box does not hold its segs", (int)ref));
    if (lb[0] < l[BOX_LEFT] - k || lb[2] > l[BOX_RIGHT] + k || lb[1] < l[BOX_BOTTOM] - k ||
        lb[3] > l[BOX_TOP] + k)
      log->add(&node_faults::outside_box,
               text_printf("node %d: left box does not hold its segs", (int)ref));
    // Merging both children into the caller's box gives each parent the extent of its whole
    // subtree. An empty subtree keeps the 1e9 / -1e9 start values, which min and max pass over.
    for (int j = 0; j < 4; j++) {
      box[j] = j < 2 ? std::min({box[j], rb[j], lb[j]}) : std::max({box[j], rb[j], lb[j]});
    }
  }
};

}  // namespace

// Hard checks return their message at once. Softer faults are counted in a log, and the first
// one's description is returned, or an empty string when none was logged. nodes_faults is zeroed
// at the start and gets the full counts only when the check runs to its end.
std::string check_nodes() {
  nodes_faults = node_faults{};
  // A map of one convex room is one subsector without a node.
  if (map.num_nodes() == 0 && map.num_ssectors() != 1) return "no nodes";
  // Every seg is in exactly one subsector: the subsectors tile the segs.
  uint32_t at = 0;
  // Example: subsectors (first 0, count 3) and (first 3, count 2) cover segs 0 to 4 and pass when
  // the map has 5 segs.
  for (int32_t s = 0; s < map.num_ssectors(); s++) {
    if ((uint16_t)map.ssectors[s].first != at)
      return text_printf("subsector %u does not follow on", s);
    if (map.ssectors[s].count <= 0) return text_printf("subsector %u is empty", s);
    at += (uint16_t)map.ssectors[s].count;
  }
  if (at != (uint32_t)map.num_segs())
    return text_printf("subsectors hold %u of %u segs", at, (unsigned)map.num_segs());
  for (int32_t i = 0; i < map.num_segs(); i++) {
    if ((uint16_t)map.segs[i].vertex1 >= map.num_vertexes() ||
        (uint16_t)map.segs[i].vertex2 >= map.num_vertexes())
      return text_printf("seg %u refers to a missing vertex", i);
    if ((uint16_t)map.segs[i].linedef >= map.num_lines())
      return text_printf("seg %u refers to a missing line", i);
  }
  fault_log log;

  // Each seg lies on its side and runs its way; the segs of a side chain
  // from its start vertex to its end vertex, each going forward.
  std::map<uint32_t, std::vector<uint32_t>> by_side;
  for (int32_t i = 0; i < map.num_segs(); i++)
    by_side[(uint32_t)(uint16_t)map.segs[i].linedef * 2 + (uint32_t)map.segs[i].side].push_back(i);
  for (int32_t j = 0; j < map.num_lines(); j++) {
    const linedef_rec& l = map.linedefs[j];
    for (int side = 0; side < 2; side++) {
      // A side whose sidedef is -1 must have no segs; any other side must have at least one.
      if ((side == 0 ? l.sd1 : l.sd2) == -1) {
        if (by_side.count(j * 2 + side))
          return text_printf("line %u side %d has no sidedef but segs", j, side);
        continue;
      }
      uint16_t s = (uint16_t)(side == 0 ? l.vertex1 : l.vertex2);
      uint16_t e = (uint16_t)(side == 0 ? l.vertex2 : l.vertex1);
      auto it = by_side.find(j * 2 + side);
      if (it == by_side.end()) return text_printf("line %u side %d has no seg", j, side);
      const int sx = map.vertexes[s].x, sy = map.vertexes[s].y, ex = map.vertexes[e].x,
                ey = map.vertexes[e].y;
      const double dx = ex - sx, dy = ey - sy, len2 = dx * dx + dy * dy;
      uint16_t angle = calc_angle((short)sx, (short)sy, (short)ex, (short)ey);
      bool covered = true;
      std::string why;
      for (uint32_t g : it->second) {
        const seg_rec& r = map.segs[g];
        // Every seg of a side must carry the exact angle calc_angle gives the whole side, not an
        // angle from its own endpoints, which may have moved.
        if ((uint16_t)r.angle != angle) return text_printf("seg %u has the wrong angle", g);
        const vertex_rec& a = map.vertexes[(uint16_t)r.vertex1];
        const vertex_rec& b = map.vertexes[(uint16_t)r.vertex2];
        for (const vertex_rec* v : {&a, &b}) {
          double off = std::fabs(distance_left(sx, sy, ex, ey, v->x, v->y));
          nodes_faults.worst_off_line = std::max(nodes_faults.worst_off_line, off);
          if (off > OFF_LINE_MAX)
            log.add(&node_faults::off_line,
                    text_printf("seg %u has a vertex %.2f units off line %u", g, off, j));
        }
        // Going forward: the end lies further along the side than the start.
        double ta = len2 == 0 ? 0 : ((a.x - sx) * dx + (a.y - sy) * dy) / len2;
        // ta and tb are the ends' positions along the side as fractions of its length, 0 at the
        // start vertex and 1 at the end. Only the first such fault per side is kept in why.
        double tb = len2 == 0 ? 0 : ((b.x - sx) * dx + (b.y - sy) * dy) / len2;
        if (len2 != 0 && tb <= ta && covered) {
          covered = false;
          why = text_printf("seg %u %s", g, tb == ta ? "has no length" : "runs backward");
        }
        // A seg starting at a merged split vertex was measured from the
        // pair's other vertex, a unit away.
        int expected = (uint16_t)r.vertex1 == s ? 0 : (int)std::hypot(a.x - sx, a.y - sy);
        // Example: a seg starting 30.7 units along its side expects offset 30. When its start
        // vertex is numbered max_vertex or above, any offset from 28 to 32 passes.
        int slack = (uint16_t)r.vertex1 >= map.max_vertex ? 2 : 0;
        if (std::abs(r.offset - expected) > slack)
          return text_printf("seg %u has offset %d, not %d", g, r.offset, expected);
      }
      // Follow the chain from the side's start vertex through every seg.
      const std::vector<uint32_t>& order = it->second;
      std::vector<bool> used(order.size(), false);
      uint16_t v = s;
      // Each step looks for an unused seg starting where the last one ended, so segs may be stored
      // in any order. A missing stretch or a doubled seg leaves some step without a match.
      for (size_t step = 0; step < order.size() && covered; step++) {
        size_t k = 0;
        while (k < order.size() && (used[k] || (uint16_t)map.segs[order[k]].vertex1 != v)) k++;
        if (k == order.size()) {
          covered = false;
          why = "its segs leave a gap or overlap";
        } else {
          used[k] = true;
          v = (uint16_t)map.segs[order[k]].vertex2;
        }
      }
      if (covered && v != e) {
        covered = false;
        why = "its segs do not end at its end vertex";
      }
      if (!covered)
        log.add(&node_faults::side_cover, text_printf("line %u side %d: %s", j, side, why.c_str()));
    }
  }

  for (int32_t s = 0; s < map.num_ssectors(); s++) {
    const int first = (uint16_t)map.ssectors[s].first, count = map.ssectors[s].count;
    // A subsector lies in one sector: all its segs face it.
    const int sector = seg_sector(map.segs[first]);
    for (int i = 1; i < count; i++)
      if (seg_sector(map.segs[first + i]) != sector) {
        log.add(&node_faults::two_sectors, text_printf("subsector %u faces sectors %d and %d", s,
                                                       sector, seg_sector(map.segs[first + i])));
        break;
      }
    // A subsector is convex: no seg has an end behind another seg's side.
    bool convex = true;
    for (int i = 0; i < count; i++) {
      const vertex_rec *a, *b;
      // The test line is the seg's whole side, not the seg, so a seg with moved ends still tests
      // against the side's direction. A vertex more than CONVEX_SLACK units left of it lies
      // behind; zero-length sides are skipped.
      side_ends(map.segs[first + i], &a, &b);
      if (a->x == b->x && a->y == b->y) continue;
      for (int k = 0; k < count; k++) {
        const seg_rec& o = map.segs[first + k];
        for (int16_t v : {o.vertex1, o.vertex2}) {
          const vertex_rec& p = map.vertexes[(uint16_t)v];
          const double behind = distance_left(a->x, a->y, b->x, b->y, p.x, p.y);
          log.counts.worst_not_convex = std::max(log.counts.worst_not_convex, behind);
          if (behind > CONVEX_SLACK) convex = false;
        }
      }
    }
    if (!convex) log.add(&node_faults::not_convex, text_printf("subsector %u is not convex", s));
    // A second pass measures against each seg's own two vertexes. It only records the largest
    // value and its subsector, and logs no fault.
    for (int i = 0; i < count; i++) {
      const vertex_rec& a = map.vertexes[(uint16_t)map.segs[first + i].vertex1];
      const vertex_rec& b = map.vertexes[(uint16_t)map.segs[first + i].vertex2];
      for (int k = 0; k < count; k++)
        for (int16_t v : {map.segs[first + k].vertex1, map.segs[first + k].vertex2}) {
          const vertex_rec& p = map.vertexes[(uint16_t)v];
          const double behind = distance_left(a.x, a.y, b.x, b.y, p.x, p.y);
          if (behind > log.counts.worst_behind_seg) {
            log.counts.worst_behind_seg = behind;
            log.counts.worst_behind_seg_subsector = (int)s;
          }
        }
    }
  }

  // The tree reaches every subsector once, in order, with the root last.
  tree_walk w;
  w.log = &log;
  w.ss_seen.assign(map.num_ssectors(), 0);
  w.node_seen.assign(map.num_nodes(), 0);
  double box[4] = {1e9, 1e9, -1e9, -1e9};
  // The game takes the root of a map without nodes to be subsector 0.
  w.visit(map.num_nodes() == 0 ? (uint16_t)0x8000 : (uint16_t)(map.num_nodes() - 1), 0, box);
  if (!w.problem.empty()) return w.problem;
  for (int32_t i = 0; i < map.num_nodes(); i++)
    if (!w.node_seen[i]) return text_printf("node %u is not reached from the root", i);
  for (int32_t i = 0; i < map.num_ssectors(); i++)
    if (!w.ss_seen[i]) return text_printf("subsector %u is not reached", i);
  // worst_off_line was written straight into nodes_faults rather than into the log, so it is saved
  // across the copy of the log's counts.
  const double worst = nodes_faults.worst_off_line;
  nodes_faults = log.counts;
  nodes_faults.worst_off_line = worst;
  return log.first;
}

namespace {

// Does the segment meet the rectangle [x0, x1] x [y0, y1]?  (Liang-Barsky.)
bool segment_meets(double ax, double ay, double bx, double by, double x0, double y0, double x1,
                   double y1) {
  // t0 and t1 bound the part of the segment, as a fraction from a to b, that lies inside every
  // edge clipped so far; the segment meets the rectangle when that part is not empty. A segment
  // parallel to a pair of edges meets it only if it lies between them, and a zero-length segment
  // reduces to a point-in-rectangle test.
  double t0 = 0, t1 = 1, dx = bx - ax, dy = by - ay;
  double p[4] = {-dx, dx, -dy, dy};
  double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      double t = q[i] / p[i];
      if (p[i] < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
  }
  return t0 <= t1;
}

}  // namespace

// The header holds the origin x and y, columns and rows, then one word offset per block in row
// order, then the shared empty list 0, -1. Each list must start with 0, name existing lines in
// strictly ascending order and end with -1. A line must be listed where it clearly crosses a block
// and nowhere it clearly misses one.
std::string check_blockmap() {
  // Twelve bytes are the four header words plus the two words of the shared empty list.
  if (map.num_blockmap_bytes() < 12) return "no blockmap";
  const uint32_t words = map.num_blockmap_bytes() / 2;
  const int16_t* w = map.blockmap.data();
  const int ox = w[0], oy = w[1], columns = w[2], rows = w[3];
  const uint32_t n = (uint32_t)(columns * rows);
  if (4 + n + 2 > words) return "blockmap too short";
  if (w[4 + n] != 0 || w[5 + n] != -1) return "no shared empty list after the offsets";
  // Vertexes must lie at least 8 units above and right of the origin and inside the last column
  // and row. This also keeps the offsets below non-negative, so dividing by 128 gives real column
  // and row numbers.
  for (int32_t i = 0; i < map.num_vertexes(); i++) {
    int x = map.vertexes[i].x - ox, y = map.vertexes[i].y - oy;
    if (x < 8 || y < 8 || x >= columns * 128 || y >= rows * 128)
      return text_printf("vertex %u lies outside the grid's margin", i);
  }
  std::vector<std::vector<uint16_t>> lists(n);
  for (uint32_t b = 0; b < n; b++) {
    // Offsets are word indexes into the whole lump, read unsigned.
    uint32_t at = (uint16_t)w[4 + b];
    if (at >= words || w[at] != 0) return text_printf("block %u's list does not start with 0", b);
    uint32_t k = at + 1;
    for (; k < words && w[k] != -1; k++) {
      if ((uint16_t)w[k] >= map.num_lines()) return text_printf("block %u lists a missing line", b);
      if (!lists[b].empty() && (uint16_t)w[k] <= lists[b].back())
        return text_printf("block %u's lines are not ascending", b);
      lists[b].push_back((uint16_t)w[k]);
    }
    if (k >= words) return text_printf("block %u's list does not end", b);
    // Every empty block must point at the shared list at word 4 + n rather than hold a 0, -1 pair
    // of its own.
    if (lists[b].empty() && at != 4 + n) return text_printf("empty block %u has its own list", b);
  }
  // Blocks run row by row from the origin. With 4 columns, block 5 is column 1, row 1, at (ox+128,
  // oy+128).
  auto block_origin = [&](uint32_t b, double* x0, double* y0) {
    *x0 = ox + (double)(b % columns) * 128;
    *y0 = oy + (double)(b / columns) * 128;
  };
  for (int32_t j = 0; j < map.num_lines(); j++) {
    const vertex_rec& a = map.vertexes[(uint16_t)map.linedefs[j].vertex1];
    const vertex_rec& c = map.vertexes[(uint16_t)map.linedefs[j].vertex2];
    // Well inside a block: the line must be listed there.
    int c0 = (std::min(a.x, c.x) - ox) / 128, c1 = (std::max(a.x, c.x) - ox) / 128;
    int r0 = (std::min(a.y, c.y) - oy) / 128, r1 = (std::max(a.y, c.y) - oy) / 128;
    for (int r = r0; r <= r1 && r < rows; r++)
      for (int col = c0; col <= c1 && col < columns; col++) {
        uint32_t b = (uint32_t)(r * columns + col);
        double x0, y0;
        block_origin(b, &x0, &y0);
        // This test uses the block shrunk by one unit on each side, so a line that only grazes its
        // edge need not be listed.
        if (segment_meets(a.x, a.y, c.x, c.y, x0 + 1, y0 + 1, x0 + 126, y0 + 126) &&
            !std::binary_search(lists[b].begin(), lists[b].end(), (uint16_t)j))
          return text_printf("line %u crosses block %u but is not listed", j, b);
      }
  }
  // Nowhere near a block: the line must not be listed there.
  for (uint32_t b = 0; b < n; b++)
    for (uint16_t j : lists[b]) {
      const vertex_rec& a = map.vertexes[(uint16_t)map.linedefs[j].vertex1];
      const vertex_rec& c = map.vertexes[(uint16_t)map.linedefs[j].vertex2];
      double x0, y0;
      block_origin(b, &x0, &y0);
      // This test uses the block grown by one unit, so a listed line must at least come that
      // close.
      if (!segment_meets(a.x, a.y, c.x, c.y, x0 - 1, y0 - 1, x0 + 129, y0 + 129))
        return text_printf("line %u is listed in block %u it does not reach", (unsigned)j, b);
    }
  return "";
}

// ---- Freedoom ---------------------------------------------------------------------

const char* freedoom_path(const char* wad) {
  // The string is static, so the returned pointer outlives the call; each call overwrites it and
  // so invalidates the previous pointer.
  static std::string p;
  // An environment variable names the directory; when it is unset, a fixed system directory is
  // used.
  const char* dir = getenv("BRACKWEN_FREEDOOM_DIR");
  p = std::string(dir != nullptr ? dir : "/usr/share/games/doom") + "/" + wad;
  return p.c_str();
}

std::vector<int> freedoom_maps(const char* wad) {
  std::vector<int> maps;
  // One WAD numbers its maps 1 to 32. Any other gets episode*10+map for episodes 1-4 and maps 1-9,
  // so 23 is episode 2, map 3, as load_freedoom splits it.
  if (strcmp(wad, "freedoom2.wad") == 0) {
    for (int m = 1; m <= 32; m++) maps.push_back(m);
  } else {
    for (int e = 1; e <= 4; e++)
      for (int m = 1; m <= 9; m++) maps.push_back(e * 10 + m);
  }
  return maps;
}

bool load_freedoom(const char* wad, int map) {
  const char* p = freedoom_path(wad);
  // The file is opened only to see that it can be read; if it cannot, false is returned before any
  // editor state changes.
  FILE* f = fopen(p, "rb");
  if (f == nullptr) return false;
  fclose(f);
  editing_pwad = 0;
  // The paths are the editor's own allocations, as a later reset expects.
  if (strcmp(wad, "freedoom2.wad") == 0) {
    set_string(&iwad2, p, "Doom 2 IWAD path");
    // The single map number is stored negated in mission; episode is left unset on this path.
    mission = (short)-map;
  } else {
    set_string(&iwad, p, "Doom IWAD path");
    episode = (short)(map / 10);
    mission = (short)(map % 10);
  }
  load_wad_map(1);
  return true;
}

// ---- generated maps -----------------------------------------------------------------

namespace {

// A linear congruential generator. next drops the low 8 bits, which cycle quickly, and returns the
// top 24.
struct rng {
  uint32_t s;
  uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  // Inclusive at both ends; hi must be at least lo. Example: range(0, 3) takes next() % 4, giving
  // 0 to 3.
  int range(int lo, int hi) { return lo + (int)(next() % (uint32_t)(hi - lo + 1)); }
};

}  // namespace

// Fills the reset map with random shapes until it has at least the given number of linedefs. It
// can overshoot, since rooms, pillars, chains and fans add several lines at a time. All sidedefs
// face one sector unless sectors is above 1.
void generated_map(uint32_t seed, int lines, int sectors) {
  map_reset();
  // The seed is scrambled by a multiply so that consecutive seeds start from unlike generator
  // states.
  rng r{seed * 2654435761u + 12345u};
  short sector = map_sector();
  // One map in four spreads over about ±30000 units; the rest spread over ±2000.
  const int span = r.range(0, 3) == 0 ? 30000 : 2000;
  while (map.num_lines() < lines) {
    int kind = r.range(0, 5);
    if (kind == 0) {  // a room: a rectangle facing inward
      int x = r.range(-span, span - 300), y = r.range(-span, span - 300);
      int w = r.range(32, 300), h = r.range(32, 300);
      map_loop({{(short)x, (short)y},
                {(short)x, (short)(y + h)},
                {(short)(x + w), (short)(y + h)},
                {(short)(x + w), (short)y}},
               sector);
    } else if (kind == 1) {  // a pillar: a small polygon facing outward
      // The fourth corner sits at half height, so the pillar has one slanted side.
      int x = r.range(-span, span - 64), y = r.range(-span, span - 64), s = r.range(8, 64);
      map_loop({{(short)x, (short)y},
                {(short)(x + s), (short)y},
                {(short)(x + s), (short)(y + s)},
                {(short)x, (short)(y + s / 2)}},
               sector);
    } else if (kind == 2) {  // a diagonal two-sided wall
      int x = r.range(-span, span), y = r.range(-span, span);
      int dx = r.range(-400, 400), dy = r.range(-400, 400);
      map_line_xy((short)x, (short)y, (short)std::clamp(x + dx, -32768, 32767),
                  (short)std::clamp(y + dy, -32768, 32767), map_sidedef(sector),
                  map_sidedef(sector));
    } else if (kind == 3) {  // near-collinear walls: a chain bent by a unit or two
      int x = r.range(-span, span - 600), y = r.range(-span, span - 600);
      int dx = r.range(20, 150), dy = r.range(-3, 3);
      for (int k = 0; k < 4; k++) {
        // Each link drifts by dy plus up to one unit, giving near-collinear joints; about half the
        // links are one-sided.
        int x2 = x + dx, y2 = y + dy + r.range(-1, 1);
        map_line_xy((short)x, (short)y, (short)x2, (short)y2, map_sidedef(sector),
                    r.range(0, 1) ? map_sidedef(sector) : -1);
        x = x2;
        y = y2;
      }
    } else if (kind == 4) {  // a fan of crossing lines through one area
      int cx = r.range(-span / 2, span / 2), cy = r.range(-span / 2, span / 2);
      for (int k = 0; k < 3; k++) {
        int a = r.range(-300, 300), b = r.range(-300, 300);
        map_line_xy((short)(cx - a), (short)(cy - b), (short)(cx + a + r.range(-2, 2)),
                    (short)(cy + b + r.range(-2, 2)), map_sidedef(sector),
                    r.range(0, 1) ? map_sidedef(sector) : -1);
      }
    } else {  // short steep or shallow lines, which split awkwardly
      int x = r.range(-span, span - 10), y = r.range(-span, span - 10);
      map_line_xy((short)x, (short)y, (short)(x + r.range(1, 3)), (short)(y + r.range(1, 3)),
                  map_sidedef(sector), -1);
    }
  }
  if (sectors > 1) {
    // Sidedefs are then dealt round-robin: with sectors = 3, sidedefs 0, 1, 2 and 3 get sector,
    // sector+1, sector+2 and sector again.
    for (int k = 1; k < sectors; k++) map_sector();
    for (int32_t i = 0; i < map.num_sides(); i++)
      map.sidedefs[i].sector = (int16_t)(sector + i % (uint32_t)sectors);
  }
}
