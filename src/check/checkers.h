// The error checkers: one per kind of map object.  Each examines every
// object of its kind, marks what it found (the marked lists of
// edit/marking.h, so the marks show on the map afterwards), and appends one
// line per nonzero count to a result text in window markup that starts
// with "Results\t\n".
//
// A checker changes the map only when asked to repair: by default it
// reports the faults it could mend ("3 unused vertexes") and counts them in
// check_mendable; with check_repair set it mends them ("3 unused vertexes
// (removed)") and marks what it mended that is still there (an inverted
// line, a vertex that others were merged into).  The user asks for the
// repair in the "Results" window.
//
// Nothing here draws: the checker commands with their windows and progress
// bars are in check/checkcmd.cpp and tell the checkers where their bars are.
#ifndef BRACKWEN_CHECKERS_H
#define BRACKWEN_CHECKERS_H

#include <cstdint>
#include <string>

// The first line of every result text.
extern const char* const check_results_title;  // "Results\t\n"

// 0: the checkers report and mark; 1: they also mend what they can.
extern short check_repair;
// The faults the checkers found that a repair mends (while reporting) or
// mended (while repairing), added up since the caller last cleared it.
extern int32_t check_mendable;

// Told how far a checker has come: `done` units of work of `total`, for the
// progress bar at row `bar_y`.  A checker calls it when more than 1024 units
// were done since the last call (the thing checker after every thing), and
// with done == total when a pass ends.  Null while nothing shows progress.
extern void (*check_progress_hook)(int32_t done, int32_t total, short bar_y);

// The checkers proper.  Each appends its lines to `result` and returns 1
// when it reported an error, else 0.  The sidedef checker uses a second bar
// 9 pixels below `bar_y` for its texture passes.
short check_things1(std::string& result, short bar_y);
short check_vertexes1(std::string& result, short bar_y);
short check_lines1(std::string& result, short bar_y);
short check_sidedefs1(std::string& result, short bar_y);
short check_sectors1(std::string& result, short bar_y);

// 1 for n <= 2, else 1 + 2 + ... + (n - 1): the number of pairs among n
// objects, by which quadratic work is measured.
int32_t summation(int32_t n);

// Removes map vertex v: later vertexes (the node builder's too) move down by
// one, v_size and, for a map vertex, max_vertex decrease by one.  Every line
// end and seg end equal to v becomes r (its number after the removal when
// r lies above v; -1 leaves the end without a vertex), ends above v drop by
// one, and the marked vertexes are renumbered.  Should a seg be left without
// a vertex, the node data is discarded, as it no longer fits the map.
void del_vertex2(int32_t v, int32_t r);

// True when the flat `name` (8 characters, compared without regard to case)
// is in the flat catalog with data for the current map's game.
bool flat_known(const char* name);

#endif
