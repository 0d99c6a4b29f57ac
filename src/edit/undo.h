// Undo and redo: a history of the map's states, one per user action.
//
// The main loop takes a checkpoint between actions (never in the middle of a
// drag or a line being drawn): when the map differs from the last state of
// the history a new state is recorded, so every action that changes the map
// is a step and an action that changes nothing is none.  Nodes and blockmap
// built (by the user or by a save) are no edit: they join the current
// state instead.  A state holds every
// map array (the node lumps, REJECT and BLOCKMAP included), the texture
// names that only the map uses, the vertex count the lines use, the map's
// place (PWAD, episode and mission) and the change flags.  Arrays are cut
// into pages of 4 KiB, and a page that did not change is shared with the
// state before, so a small edit on a big map costs a page or two.
//
// The history keeps the newest states within a memory budget; the oldest
// leave first.
#ifndef BRACKWEN_UNDO_H
#define BRACKWEN_UNDO_H

#include <cstdint>
#include <string>

// Bytes the history may hold (pages, with their bookkeeping); 64 MiB.
extern uint64_t undo_budget;

// Forgets the history and records the map as it stands as its first state
// (start-up).
void undo_reset(void);

// Records the map as a new state when it differs from the current state
// (a redo chain is dropped then); returns 1 when a step was recorded.
// Either way, a map without unsaved changes (made_changes 0) makes the
// current state the one last saved.
short undo_checkpoint(void);

// Names the step that the next checkpoint records, for an action whose
// changes alone would be told in plain counts ("sector 12 converted to a
// door" rather than "lines changed, sidedefs changed").  The name is given
// up at that checkpoint when the action changed nothing.
void undo_name_step(const std::string& what);

// While held (holds nest), checkpoints record nothing: an action that spans
// several passes of input without a button held (a pasted group following
// the pointer until a click places it) stays one step.
void undo_hold(void);
void undo_release(void);

// Goes one step back (forward): the map becomes the state before (after)
// the current one.  A checkpoint is taken first, so an action not yet
// recorded is never lost.  Returns 1 and sets *what to the step's
// description ("1 thing added"), or 0 when there is nothing to undo (redo).
short undo_step_back(std::string* what);
short undo_step_forward(std::string* what);

// Held over a dialog: when the dialog leaves the map's records as it found
// them (OK with nothing changed, or only the defaults for new objects), the
// change flags go back to what they were, for only a real change counts.
struct real_changes_only {
  std::string before;
  short made, lines;
  real_changes_only();
  ~real_changes_only();
  real_changes_only(const real_changes_only&) = delete;
  real_changes_only& operator=(const real_changes_only&) = delete;
};

// Steps that can be undone and redone, and the bytes the history holds.
int undo_depth(void);
int redo_depth(void);
uint64_t undo_bytes(void);

#endif
