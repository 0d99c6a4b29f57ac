// The BSP node builder: turns the map's lines into the SEGS, SSECTORS and
// NODES tables the game reads, appending the vertexes made where segs are
// split after the map's own (from max_vertex on).
//
// Every side of a line that has a sidedef becomes a piece.  Each level of the
// build tries every piece of its list as the partition, the line of the
// piece's whole side (which is also the node's line); the cost of a
// partition is its imbalance plus 20 for every piece it splits, ties going to
// the smaller imbalance and then to the earlier piece.  A piece less than a
// unit from the line goes to the side it faces.  A list that no piece divides
// becomes a subsector when all its pieces face one sector, and is divided
// all the same otherwise.  Split points lie on integer coordinates less than
// one map unit from the partition and from the split side's line; where the
// side has no such point a pair of vertexes is made, one on each side, and
// the pair is merged into one of them once the build is done.
#ifndef BRACKWEN_NODES_H
#define BRACKWEN_NODES_H

#include <cstddef>
#include <cstdint>

#include "bsp/builddisplay.h"

// ---- working data ---------------------------------------------------------

// One side of a line that has a sidedef: its start and end vertex (for a
// line's second sidedef, the line's end and start vertex), the line with bit
// 0x8000 set for the second sidedef, and the direction from start to end.
struct seg_info {
  uint16_t start, end;
  uint16_t line;
  uint16_t angle;
};
static_assert(sizeof(seg_info) == 8);

// A piece of a side: its seg info entry and its current ends.
struct node_piece {
  uint16_t info;
  uint16_t start, end;
};
static_assert(sizeof(node_piece) == 6);

// A piece list's bounding box.
enum { NBOX_XMIN = 0, NBOX_YMIN = 1, NBOX_XMAX = 2, NBOX_YMAX = 3 };

// A partition line as a point test: v(x, y) = a*x + b*y + k; v <= -d is the
// right side, v >= d the left side, anything between is on the line (less
// than one map unit from it).
struct part_line {
  int64_t a, b, k, d;
};

enum { SIDE_RIGHT = 1, SIDE_ON = 0, SIDE_LEFT = -1 };

// A piece lying on a candidate's line goes right when its side faces the
// same way as the candidate's: its direction is less than a quarter turn
// from the candidate's (angles as seg_info's).
inline bool same_facing(uint32_t angle, uint32_t candidate_angle) {
  return (uint16_t)(angle - candidate_angle + 0x4000) < 0x8000;
}

// Failure codes of a build (err).
enum {
  NODES_ERR_MEMORY = 0,
  NODES_ERR_NODES = 1,
  NODES_ERR_SEGS = 2,
  NODES_ERR_SSECTORS = 3,
  NODES_ERR_VERTEXES = 4,
  NODES_ERR_OFFSET = 5,  // a seg's offset would not fit its 16-bit field
  NODES_ERR_CANCEL = 9,
};

// Table limits.  A child reference carries a subsector as 0x8000 + index and
// 0xFFFF stands for a failed subtree, so subsectors stop at 32767 and nodes
// at 32768; segs and vertexes stop where their 16-bit counts would wrap (the
// vertex index 65535 is never used).
enum {
  NODES_MAX_NODES = 32768,
  NODES_MAX_SSECTORS = 32767,
  NODES_MAX_SEGS = 65535,
  NODES_MAX_VERTEXES = 65535,
  NODES_MAX_LINES = 32767,  // a piece's line is 15 bits, the 16th its side
};

enum { NODES_FAILED = 0xFFFF };
enum { SLIVER_STEP = 2048 };
enum { NODE_REPORT_MAX = 512 };

// Cost weights: imbalance and splits.
extern const int32_t optimize1;
extern const int32_t optimize2;

extern seg_info* seginfo;
extern uint16_t* slivers;    // first vertex of every complex split's pair
extern uint32_t sliver_max;  // room in slivers; grows by SLIVER_STEP
extern int32_t complex_splits;
extern int32_t simple_splits;
extern short err;

// Selection state of the level being chosen.
extern short convex;
extern int32_t nodeline, best_value, balance;
extern int32_t lcount, rcount, splits;
extern int32_t left_size, right_size;

// ---- the build --------------------------------------------------------------

// Builds the nodes and shows nothing but the build drawing: 1 with the report
// in `report` (NODE_REPORT_MAX bytes), or 0 with the failure message in
// *failure.  A map whose sides all bound one convex room of one sector
// builds as one subsector holding every seg, and no node.  A build notes
// the map's geometry key in nodes_made_for (0 after a failure).  On failure no node data remains
// and v_size is max_vertex, except for a map whose references lead nowhere, or with a line too
// long for the game's segs (mapdata/references.h), which is refused before anything changes.
short build_nodes(char* report, const char** failure);
// The same with another routine choosing and dividing the levels (the tests
// pass their own plain one); it is handed the base list of every side.
short build_nodes_with(uint16_t (*nodizer)(uint16_t count, node_piece* list), char* report,
                       const char** failure);

// The interactive build: 1 and the report, or 0 after the failure was shown
// with `error` and the map redrawn.
short generate_nodes2(char* report);
// Menu command: builds and shows the report until a key is pressed.
void generate_nodes(void);
// Nodes, then the blockmap, the build drawn and the report shown with the
// blockmap's progress bars: 1, or 0 with the failure's message in *failure
// (not shown; a failed blockmap keeps the previous one).
short build_map_lumps(const char** failure);
// The same, a failure shown with `error` and the map redrawn.
short make_map(void);

// The subtree for a list: a node index, 0x8000 + a subsector index, or
// NODES_FAILED.
uint16_t nodize(uint16_t count, node_piece* list);

// The partition test of a seg info entry's whole side.
void partition_of(uint16_t info, part_line* p);
int point_side(const part_line* p, int32_t x, int32_t y);

// Classifies the list against candidate piece `candidate`: sets lcount,
// rcount and splits; with counting 0 also fills both lists and widens both
// boxes (a piece that split_piece leaves whole then goes to one side, so the
// counts may come out lower than counted).  0, or -1 on failure (err set).
short resolve_space(uint16_t candidate, uint16_t count, const node_piece* list, node_piece* left,
                    node_piece* right, short* left_box, short* right_box, short counting);

// The sector a piece faces (-1 for a sidedef outside the table).
int32_t piece_sector(const node_piece& q);
// For a list that no piece divides: -1 when its pieces face one sector.
// Otherwise the piece that divides it all the same, shoving behind itself
// (to its left) itself and the pieces on its line that face its sector: the
// first piece with a piece of another sector off its line, or the first
// piece when there is none.  Sets left_size and right_size.
int32_t sector_partition(uint16_t count, const node_piece* list);
// Divides such a list by piece `candidate` as sector_partition describes;
// sets lcount and rcount, widens both boxes.
void shove_behind(uint16_t candidate, uint16_t count, const node_piece* list, node_piece* left,
                  node_piece* right, short* left_box, short* right_box);

// Places the split vertex of the piece from vertex va to vb, which crosses
// the partition from (x1, y1) to (x2, y2): returns the vertex on the right
// side and leaves the one on the left side in *second (the same vertex for a
// simple split), or -1 with err set.
int32_t calc_line_cross(uint16_t* second, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        const part_line* p, uint16_t va, uint16_t vb);

// Splits piece q where the partition from (x1, y1) to (x2, y2) crosses it.
// calc_line_cross probes along the piece's whole side (its seg info entry),
// so that a split vertex lies within a unit of its own line however often
// its side was split before.  Both parts must come out shorter than the
// piece and run its way: when the side's line meets the partition beyond the
// piece's ends or not at all (the piece then crosses it only by its ends'
// rounding), nothing is made and the result is NODES_NO_ROOM.  The pair of a
// complex split is ordered so that the vertex kept after the build leaves
// both parts a length where one of the two can.  Otherwise results as
// calc_line_cross (-1: the vertex table is full).
enum { NODES_NO_ROOM = -2 };
int32_t split_piece(uint16_t* second, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    const part_line* p, const node_piece& q);
// For a piece that split_piece leaves whole: whether the end farther from
// the partition lies on its right (it then goes right, else left).
bool far_end_right(const part_line* p, const node_piece& q);

// Appends a vertex made by the builder: its index, or -1 (err set).
int32_t add_node_vertex(int32_t x, int32_t y);
// Appends a seg for the piece: 0, or -1 (err set; NODES_ERR_OFFSET when the
// distance from its side's start does not fit the lump's field).
short make_seg(uint16_t info, uint16_t start, uint16_t end);
// Appends a subsector of the list's pieces with their segs: its child
// reference, or NODES_FAILED.
uint16_t add_subsector(uint16_t count, const node_piece* list);
// Appends a node on the line of the partition's whole side: its index, or
// NODES_FAILED.
uint16_t add_node(const node_piece* partition, const short* right_box, const short* left_box,
                  uint16_t right_child, uint16_t left_child);

void add_node_list(node_piece* list, uint16_t index, uint16_t line, uint16_t start, uint16_t end);
void add_node_list2(node_piece* list, uint16_t index, uint16_t info, uint16_t start, uint16_t end,
                    short* box);
void remove_vertexes(void);
void plot_list(uint16_t count, const node_piece* list, short colour);

#endif
