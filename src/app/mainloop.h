// The editor's event loop: the current edit mode's handler returns a
// command code, which goes to the view keys, the menu bar and then the
// global command table.
//
// Command codes and edit modes are named in platform/codes.h.
#ifndef BRACKWEN_MAINLOOP_H
#define BRACKWEN_MAINLOOP_H

#include "platform/codes.h"
#include "sectors/sectors.h"

// ---- view and display settings of the loop (initial values in the
// definitions; scale, things_on, gridon, grid, cross_on, flash_mode live in
// app/main.h, points, point_size, roundoff, grid_size, knob_scale,
// line_size, side_knobs, color_scheme in display/mapview.h, zscale in
// sectors/sectors.h) ----------------------------------------------------------
extern short point_lock;   // -1: the point size follows the zoom
extern short grid_follow;  // grid size follows roundoff
extern short auto_merge;
extern short all_mark;
extern short xor_mark;
extern short affect_all;
extern short zoom_on_cursor;
extern short test_node;

// ---- temporary modes ----------------------------------------------------------
extern short mode_override;  // 0 normal, 1 a tool mode entered by a key, 2 polygons
extern short points_tempsave, things_tempsave, mode_tempsave;
void save_edit_mode(void);
void restore_edit_mode(void);

// ---- edit mode handlers ---------------------------------------------------------
// The handler of each edit mode (MODE_THINGS .. MODE_SIDEDEFS and the
// inspection views MODE_SEG_TEST .. MODE_NODE_TEST).  A mode without one is
// not available: switching to it answers "Mode unavailable".  The start-up
// mode without a handler shows the map with the menus, the tool bar and the
// keys (view_edit).
typedef short (*mode_handler)(void);
void set_mode_handler(short mode, mode_handler handler);
mode_handler get_mode_handler(short mode);
short view_edit(void);
short edit_branch(void);

// ---- global commands -------------------------------------------------------------
// An action returns what the loop does next.
enum { ACTION_DONE = 0, ACTION_REDRAW = 1, ACTION_EXIT_SAVED = 2 };
typedef short (*command_action)(short code);
// Connects (or replaces) the action of a command code; commands of areas
// not built yet have no action: their keys answer "Command unavailable".
void set_command(short code, command_action action);
command_action get_command(short code);
// True when the command does something today: its action is connected (and
// the edit mode it switches to has its handler), or the loop does it.  The
// program makes it the menus' command_built_hook, so the menus and the tool
// bar show the others grey.
bool command_built(short code);
// True for a command of the table whose action is not connected yet (the
// loop answers its key with "Command unavailable").
bool command_unconnected(short code);
// Runs the command table for one code; returns ACTION_*.
short dispatch_command(short code);
// The initial table (called at start-up before the first screen is drawn,
// and by main_loop).
void init_commands(void);

short map_keys(short code);
// Ends the demo being recorded or played (Escape, or the viewer's cancel
// CMD_DEMO_CANCEL) with its closing message, as the loop does.
void end_demo_from_loop(short code);
short main_loop(void);
void gen_help(void);
void version_info(void);
// Installs the display side of the node and blockmap builders as their
// build_shown (init_commands does it once).
void connect_builder_display(void);

#endif
