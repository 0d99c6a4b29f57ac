// Line geometry on the map's integer coordinates.
#include "geometry/linemath.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "mapdata/memory.h"
#include "platform/errors.h"

int16_t line_win[4];
int32_t exclude_point = 1;
int16_t line_matching = 1;

// A plain copy of the model, appended to the sidedefs.  The sidedef editing
// code replaces this with its own routine, which also builds sidedefs from
// the default sidedef.
static int32_t append_sidedef_copy(int32_t model) {
  if (model < 0 || model >= map.num_sides()) return -1;
  map.sidedefs.push_back(map.sidedefs[model]);
  made_changes = 1;
  return map.num_sides() - 1;
}

int32_t (*add_sidedef_hook)(int32_t model) = append_sidedef_copy;

void (*trace_line_hook)(int32_t line, short how) = nullptr;
void (*trace_print_hook)(const char* text) = nullptr;
void (*trace_wait_hook)(void) = nullptr;

// Stand-ins for the display's screen state, so that this module links before
// the display does; its own (strong) definitions win when it is linked in.
__attribute__((weak)) short mousex = 0;
__attribute__((weak)) short mousey = 0;
__attribute__((weak)) short maxx = 0;
__attribute__((weak)) short maxy = 0;
__attribute__((weak)) short* adjvx = nullptr;
__attribute__((weak)) short* adjvy = nullptr;

// ---- small helpers ----------------------------------------------------------

// Narrowing to 16 bits on purpose: the value is taken modulo 65536.
static inline int16_t narrow16(int32_t v) { return (int16_t)v; }

// Truncation toward zero of a floating-point value that may lie outside the
// 32-bit range (or be not a number), without undefined behaviour.
static int32_t trunc32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return (int32_t)v;
}

static inline int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// v lies in the closed interval spanned by a and b, in either order.
static inline bool between(int32_t v, int32_t a, int32_t b) {
  return a <= b ? (a <= v && v <= b) : (b <= v && v <= a);
}

static inline bool vertex_ok(int32_t v) { return v >= 0 && v < (int32_t)map.num_vertexes(); }
static inline bool line_ok(int32_t l) { return l >= 0 && l < (int32_t)map.num_lines(); }

// Both ends of a line, when the line and its vertex numbers are in range.
static bool line_ends(int32_t l, vertex_rec* s, vertex_rec* e) {
  if (!line_ok(l)) return false;
  const linedef_rec& ld = map.linedefs[l];
  if (!vertex_ok(ld.vertex1) || !vertex_ok(ld.vertex2)) return false;
  *s = map.vertexes[ld.vertex1];
  *e = map.vertexes[ld.vertex2];
  return true;
}

static void trace_line(int32_t line, short how) {
  if (trace_line_hook && line >= 0) trace_line_hook(line, how);
}
static void trace_print(const char* text) {
  if (trace_print_hook) trace_print_hook(text);
}
static void trace_wait(void) {
  if (trace_wait_hook) trace_wait_hook();
}

// ---- angles and sides -------------------------------------------------------

uint16_t calc_angle(short x1, short y1, short x2, short y2) {
  int16_t dx = narrow16((int32_t)x2 - x1);
  int16_t dy = narrow16((int32_t)y2 - y1);
  if (dx == 0) return dy < 0 ? 0xC000 : 0x4000;
  if (dy == 0) return dx < 0 ? 0x8000 : 0;
  // 65536 / 2 pi units per radian; truncated toward zero, then wrapped.
  double units = std::atan2((double)dy, (double)dx) * 10430.378350470453;
  return (uint16_t)(uint32_t)trunc32(units);
}

short line_side(int32_t line, short x, short y) {
  vertex_rec s, e;
  if (!line_ends(line, &s, &e)) return 0;
  int32_t ex = narrow16((int32_t)e.x - s.x), ey = narrow16((int32_t)e.y - s.y);
  int32_t px = narrow16((int32_t)x - s.x), py = narrow16((int32_t)y - s.y);
  // Each product is at most 2^30 in size and no pair of 16-bit factors makes
  // both reach it with opposite signs, so the difference fits 32 bits too.
  int32_t cross = ex * py - ey * px;
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

// ---- pointer nearness and line heights ---------------------------------------

short line_dist_at(short px, short py, short x1, short y1, short x2, short y2) {
  int32_t X1 = narrow16((int32_t)x1 - px), Y1 = narrow16((int32_t)y1 - py);
  int32_t X2 = narrow16((int32_t)x2 - px), Y2 = narrow16((int32_t)y2 - py);
  if (X1 == X2) {
    if (between(0, Y1, Y2)) return narrow16(iabs(X2));
    int16_t a = narrow16(iabs(X2) + iabs(Y1)), b = narrow16(iabs(X2) + iabs(Y2));
    return a < b ? a : b;
  }
  if (Y1 == Y2) {
    if (between(0, X1, X2)) return narrow16(iabs(Y2));
    int16_t a = narrow16(iabs(X1) + iabs(Y2)), b = narrow16(iabs(X2) + iabs(Y2));
    return a < b ? a : b;
  }
  // The foot of the perpendicular from the pointer onto the supporting line;
  // yp is taken from the already truncated xp.
  double m = (double)(Y1 - Y2) / (double)(X1 - X2);
  int32_t xp = trunc32((m * X1 - Y1) / (m + 1.0 / m));
  int32_t yp = trunc32(-(double)xp / m);
  if (between(xp, X1, X2)) return narrow16(iabs(xp) + iabs(yp));
  int16_t a = narrow16(iabs(X1) + iabs(Y1)), b = narrow16(iabs(X2) + iabs(Y2));
  return a < b ? a : b;
}

short line_dist(short x1, short y1, short x2, short y2) {
  return line_dist_at(mousex, mousey, x1, y1, x2, y2);
}

short line_dist2(short px, short py, short x1, short y1, short x2, short y2) {
  int32_t X1 = narrow16((int32_t)x1 - px), Y1 = narrow16((int32_t)y1 - py);
  int32_t X2 = narrow16((int32_t)x2 - px), Y2 = narrow16((int32_t)y2 - py);
  if (Y1 == Y2) return (short)Y1;
  // A vertical line has no single height; it is taken at its first end
  // rather than dividing by zero.
  if (X1 == X2) return (short)Y1;
  double h = Y1 + (double)(Y2 - Y1) * X1 / (double)(X1 - X2);
  return narrow16(trunc32(h));
}

// ---- clipping ---------------------------------------------------------------

short line_in_rect(short x1, short y1, short x2, short y2, short left, short top, short right,
                   short bottom) {
  // An inverted rectangle holds nothing (and would make the clipping below
  // chase an end between two edges forever).
  if (left > right || top > bottom) return 0;
  int32_t ax = x1, ay = y1, bx = x2, by = y2;
  for (;;) {
    bool l1 = ax<left, l2 = bx<left, r1 = ax> right, r2 = bx> right;
    bool t1 = ay<top, t2 = by<top, b1 = ay> bottom, b2 = by> bottom;
    if ((l1 && l2) || (r1 && r2) || (t1 && t2) || (b1 && b2)) return 0;
    if (!(l1 || l2 || r1 || r2 || t1 || t2 || b1 || b2)) {
      line_win[WIN_Y1] = (int16_t)ay;
      line_win[WIN_Y2] = (int16_t)by;
      line_win[WIN_X1] = (int16_t)ax;
      line_win[WIN_X2] = (int16_t)bx;
      return 1;
    }
    // Move one end onto one edge.  The new coordinate is the first end's plus
    // a quotient worked in floating point from the current ends and
    // truncated toward zero.
    int32_t edge;
    bool first;
    bool vertical_edge;
    if (l1) {
      edge = left;
      first = true;
      vertical_edge = true;
    } else if (l2) {
      edge = left;
      first = false;
      vertical_edge = true;
    } else if (r1) {
      edge = right;
      first = true;
      vertical_edge = true;
    } else if (r2) {
      edge = right;
      first = false;
      vertical_edge = true;
    } else if (t1) {
      edge = top;
      first = true;
      vertical_edge = false;
    } else if (t2) {
      edge = top;
      first = false;
      vertical_edge = false;
    } else if (b1) {
      edge = bottom;
      first = true;
      vertical_edge = false;
    } else {
      edge = bottom;
      first = false;
      vertical_edge = false;
    }
    if (vertical_edge) {
      int32_t ny = narrow16(ay + trunc32((double)(edge - ax) * (by - ay) / (double)(bx - ax)));
      if (first) {
        ax = edge;
        ay = ny;
      } else {
        bx = edge;
        by = ny;
      }
    } else {
      int32_t nx = narrow16(ax + trunc32((double)(edge - ay) * (bx - ax) / (double)(by - ay)));
      if (first) {
        ay = edge;
        ax = nx;
      } else {
        by = edge;
        bx = nx;
      }
    }
  }
}

short line_visible(int32_t line) {
  if (!line_ok(line) || adjvx == nullptr || adjvy == nullptr) return 0;
  // Screen positions exist only for the map's own vertexes.
  int32_t v1 = map.linedefs[line].vertex1, v2 = map.linedefs[line].vertex2;
  if (v1 < 0 || v1 >= (int32_t)map.max_vertex || v2 < 0 || v2 >= (int32_t)map.max_vertex) return 0;
  return line_in_rect(adjvx[v1], adjvy[v1], adjvx[v2], adjvy[v2], 0, 42, maxx,
                      narrow16((int32_t)maxy - 13));
}

// ---- walking around vertexes --------------------------------------------------

// The lines a search looks at: every line of the map in index order, or a
// list given by the caller (in increasing index order, so that ties fall as
// they fall over the whole map).
namespace {
struct every_line {
  template <class F>
  void each(F visit) const {
    for (int32_t j = 0; j < (int32_t)map.num_lines(); j++) visit(j);
  }
};
struct listed_lines {
  const int32_t* lines;
  uint32_t count;
  template <class F>
  void each(F visit) const {
    for (uint32_t k = 0; k < count; k++)
      if (line_ok(lines[k])) visit(lines[k]);
  }
};
}  // namespace

template <class Lines>
static short next_line_among(const Lines& lines, int32_t* vertex, uint16_t* angle, int32_t* line,
                             short direction) {
  uint16_t back = (uint16_t)(*angle ^ 0x8000);
  *angle = back;
  if (!vertex_ok(*vertex)) return -1;
  const vertex_rec v = map.vertexes[*vertex];
  int32_t best = -1, best_diff = direction ? 0x10000 : -1;
  short best_flag = 0;
  int32_t best_other = -1;
  uint16_t best_angle = 0;
  lines.each([&](int32_t j) {
    if (j == *line) return;
    const linedef_rec& ld = map.linedefs[j];
    short flag;
    int32_t other;
    if (ld.vertex1 == *vertex) {
      flag = 0;
      other = ld.vertex2;
    } else if (ld.vertex2 == *vertex) {
      flag = 1;
      other = ld.vertex1;
    } else
      return;
    if (!vertex_ok(other)) return;
    uint16_t a = calc_angle(v.x, v.y, map.vertexes[other].x, map.vertexes[other].y);
    int32_t diff = (uint16_t)(a - back);
    if (diff == 0) return;  // straight back the way we came
    if (direction ? diff < best_diff : diff > best_diff) {
      best = j;
      best_diff = diff;
      best_flag = flag;
      best_other = other;
      best_angle = a;
    }
  });
  if (best < 0) return -1;
  *line = best;
  *vertex = best_other;
  *angle = best_angle;
  return best_flag;
}

short find_next_line(int32_t* vertex, uint16_t* angle, int32_t* line, short direction) {
  return next_line_among(every_line{}, vertex, angle, line, direction);
}

short find_next_line_among(const int32_t* lines, uint32_t count, int32_t* vertex, uint16_t* angle,
                           int32_t* line, short direction) {
  return next_line_among(listed_lines{lines, count}, vertex, angle, line, direction);
}

template <class Lines>
static int32_t downward_among(const Lines& lines, int32_t vertex, short* side, short trace) {
  if (!vertex_ok(vertex)) return -1;
  const vertex_rec v = map.vertexes[vertex];
  float best = 9.9f;
  int32_t result = -1;
  lines.each([&](int32_t j) {
    const linedef_rec& ld = map.linedefs[j];
    short flag;
    int32_t other;
    if (ld.vertex1 == vertex) {
      flag = 0;
      other = ld.vertex2;
    } else if (ld.vertex2 == vertex) {
      flag = 1;
      other = ld.vertex1;
    } else
      return;
    if (!vertex_ok(other)) return;
    int16_t dx = narrow16((int32_t)map.vertexes[other].x - v.x);
    int16_t dy = narrow16((int32_t)map.vertexes[other].y - v.y);
    // A zero-length line gives not-a-number here, which never compares less.
    float s = (float)(dy / std::hypot((double)dx, (double)dy));
    if (!(s < best)) return;
    int32_t previous = result;
    best = s;
    result = j;
    *side = (flag != (dx > 0)) ? 1 : 0;
    if (trace >= 2) {
      trace_line(previous, TRACE_NORMAL);
      trace_line(result, TRACE_HIGHLIGHT);
      char text[96];
      std::snprintf(text, sizeof text, "detect point=(%d,%d) Sidedef=%d Dot=%f", v.x, v.y,
                    *side ? ld.sd1 : ld.sd2, (double)s);
      trace_print(text);
      trace_wait();
    }
  });
  return result;
}

int32_t downward_line(int32_t vertex, short* side, short trace) {
  return downward_among(every_line{}, vertex, side, trace);
}

int32_t downward_line_among(const int32_t* lines, uint32_t count, int32_t vertex, short* side,
                            short trace) {
  return downward_among(listed_lines{lines, count}, vertex, side, trace);
}

// The vertex two lines share, with each line's other end; false when they
// share none.  The ends are tried in the order a start/b start, a start/b end,
// a end/b start, a end/b end.
static bool common_vertex(int32_t a, int32_t b, int32_t* shared, int32_t* pa, int32_t* pb) {
  if (!line_ok(a) || !line_ok(b)) return false;
  const linedef_rec& la = map.linedefs[a];
  const linedef_rec& lb = map.linedefs[b];
  const int32_t ea[2] = {la.vertex1, la.vertex2};
  const int32_t eb[2] = {lb.vertex1, lb.vertex2};
  for (int i = 0; i < 2; i++)
    for (int k = 0; k < 2; k++)
      if (ea[i] == eb[k]) {
        *shared = ea[i];
        *pa = ea[1 - i];
        *pb = eb[1 - k];
        return vertex_ok(*shared) && vertex_ok(*pa) && vertex_ok(*pb);
      }
  return false;
}

// How steeply a line climbs away from a vertex: the sine of its direction,
// at single precision.
static float climb(int32_t from, int32_t to) {
  const vertex_rec& v = map.vertexes[from];
  const vertex_rec& p = map.vertexes[to];
  int16_t dx = narrow16((int32_t)p.x - v.x);
  int16_t dy = narrow16((int32_t)p.y - v.y);
  return (float)(dy / std::hypot((double)dx, (double)dy));
}

int32_t line_least_angle(int32_t a, int32_t b) {
  int32_t v, p, q;
  if (!common_vertex(a, b, &v, &p, &q))
    fatal_error("line_least_angle(): lines don't have a common vertex");
  float sa = climb(v, p);
  float sb = climb(v, q);
  return sb < sa ? a : b;
}

// Compares the exact heights of two non-vertical lines at x: > 0 when line a
// is higher there, < 0 when line b is, 0 when they are level.
static int compare_heights(int32_t a, int32_t b, int32_t x) {
  vertex_rec sa, ea, sb, eb;
  line_ends(a, &sa, &ea);
  line_ends(b, &sb, &eb);
  // Height = (y1 * dx + dy * (x - x1)) / dx, with dx made positive.
  int64_t dxa = (int64_t)ea.x - sa.x, dxb = (int64_t)eb.x - sb.x;
  int64_t na = (int64_t)sa.y * dxa + ((int64_t)ea.y - sa.y) * (x - sa.x);
  int64_t nb = (int64_t)sb.y * dxb + ((int64_t)eb.y - sb.y) * (x - sb.x);
  if (dxa < 0) {
    dxa = -dxa;
    na = -na;
  }
  if (dxb < 0) {
    dxb = -dxb;
    nb = -nb;
  }
  int64_t l = na * dxb, r = nb * dxa;
  return l > r ? 1 : l < r ? -1 : 0;
}

template <class Lines>
static int32_t inside_among(const Lines& lines, short x, short y, short* side, short trace) {
  int32_t best_dist = 0x7FFF;
  int32_t best = -1;
  *side = -1;
  lines.each([&](int32_t i) {
    vertex_rec s, e;
    if (!line_ends(i, &s, &e)) return;
    if (s.x == e.x) return;          // vertical
    if (s.x < x && e.x < x) return;  // wholly left of the point
    if (s.x > x && e.x > x) return;  // wholly right of it
    if (s.y > y && e.y > y) return;  // wholly above it
    int32_t d = -(int32_t)line_dist2(x, y, s.x, s.y, e.x, e.y);
    if (d < exclude_point || d > best_dist) return;
    if (d == best_dist && best >= 0) {
      if (trace >= 2) {
        trace_line(i, TRACE_FLASH);
        trace_line(best, TRACE_FLASH);
        trace_wait();
      }
      int32_t v, p, q;
      if (common_vertex(i, best, &v, &p, &q)) {
        // Lines meeting below the point: the one climbing more steeply from
        // the shared vertex is the nearer above it.
        if (line_least_angle(i, best) == best) return;
      } else {
        // Lines that share no vertex (crossing lines, or lines less than a
        // unit apart, their depths being truncated): the one that is truly
        // higher at x wins, and when they are exactly level the earlier line
        // stays.  Never stops the program.
        if (compare_heights(i, best, x) <= 0) return;
      }
    }
    int32_t previous = best;
    best_dist = d;
    best = i;
    *side = s.x > e.x ? 1 : 0;
    if (trace >= 2) {
      trace_line(previous, TRACE_NORMAL);
      trace_line(best, TRACE_HIGHLIGHT);
      char text[80];
      std::snprintf(text, sizeof text, "New line detected=%d  Side=%d  dist=%d", best, *side,
                    (int)d);
      trace_print(text);
      trace_wait();
    }
  });
  return best;
}

int32_t inside_poly(short x, short y, short* side, short trace) {
  return inside_among(every_line{}, x, y, side, trace);
}

int32_t inside_poly_among(const int32_t* lines, uint32_t count, short x, short y, short* side,
                          short trace) {
  return inside_among(listed_lines{lines, count}, x, y, side, trace);
}

// ---- sidedefs for a new line ----------------------------------------------------

short match_line(int32_t from, int32_t to, linedef_rec& made) {
  if (line_matching == 0) return 0;
  if (!vertex_ok(from) || !vertex_ok(to)) return 0;
  enum { MAX_ENTRIES = 50 };
  struct entry {
    int32_t line;
    bool leaving;
    uint16_t angle;
  } entries[MAX_ENTRIES];
  int count = 0;
  const vertex_rec f = map.vertexes[from];
  for (int32_t j = 0; j < (int32_t)map.num_lines() && count < MAX_ENTRIES; j++) {
    const linedef_rec& ld = map.linedefs[j];
    bool leaving;
    int32_t other;
    if (ld.vertex1 == from) {
      leaving = true;
      other = ld.vertex2;
    } else if (ld.vertex2 == from) {
      leaving = false;
      other = ld.vertex1;
    } else
      continue;
    if (!vertex_ok(other)) continue;
    entries[count++] = {j, leaving,
                        calc_angle(f.x, f.y, map.vertexes[other].x, map.vertexes[other].y)};
  }
  if (count == 0) return 0;
  uint16_t a = calc_angle(f.x, f.y, map.vertexes[to].x, map.vertexes[to].y);
  int left = 0, right = 0;
  uint16_t left_diff = (uint16_t)(entries[0].angle - a), right_diff = left_diff;
  for (int k = 1; k < count; k++) {
    uint16_t diff = (uint16_t)(entries[k].angle - a);
    if (diff < left_diff) {
      left = k;
      left_diff = diff;
    }
    if (diff > right_diff) {
      right = k;
      right_diff = diff;
    }
  }
  // The face between the new line and its counter-clockwise neighbour lies on
  // the new line's left; the one towards its clockwise neighbour on its right.
  const linedef_rec& ln = map.linedefs[entries[left].line];
  int32_t left_side = entries[left].leaving ? ln.sd1 : ln.sd2;
  if (left_side != -1 && made.sd2 == -1) {
    int32_t copy = add_sidedef_hook(left_side);
    made.sd2 = copy;
  }
  const linedef_rec& rn = map.linedefs[entries[right].line];
  int32_t right_side = entries[right].leaving ? rn.sd2 : rn.sd1;
  if (right_side != -1 && made.sd1 == -1) {
    int32_t copy = add_sidedef_hook(right_side);
    made.sd1 = copy;
  }
  return 1;
}

// ---- crossings ----------------------------------------------------------------

short half_cramer_test(short* x, short* y, short x1, short y1, short x2, short y2, short x3,
                       short y3, short x4, short y4) {
  // Differences of 16-bit coordinates need 17 bits and their products 34, so
  // the cross products are worked in 64 bits.
  int64_t dx1 = (int64_t)x2 - x1, dy1 = (int64_t)y2 - y1;
  int64_t dx2 = (int64_t)x4 - x3, dy2 = (int64_t)y4 - y3;
  int64_t den = dx1 * dy2 - dx2 * dy1;
  if (den == 0) return -1;
  int64_t num = ((int64_t)y1 - y3) * dx2 - ((int64_t)x1 - x3) * dy2;
  double t = (double)num / (double)den;
  if (t < 0 || t > 1) return 1;
  *x = narrow16(trunc32(x1 + t * (double)dx1 + 0.5));
  *y = narrow16(trunc32(y1 + t * (double)dy1 + 0.5));
  return 0;
}
