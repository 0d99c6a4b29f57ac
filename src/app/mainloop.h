// The editor's event loop: the current edit mode's handler returns a
// command code, which goes to the view keys, the menu bar and then the
// global command table.
//
// Command codes: 1..255 plain keys (letters lower case), 1000 + scan code
// extended keys, 999 redraw, 666 demo playback cancelled, 2000..7800 menu
// commands, 10000..10010 tool bar, -1 the requested mode is not available.
#ifndef BRACKWEN_MAINLOOP_H
#define BRACKWEN_MAINLOOP_H

// ---- view and display settings of the loop (initial values in the
// definitions; scale, things_on, gridon, grid, cross_on, flash_mode live in
// app/main.h, points, point_size, roundoff, grid_size, knob_scale,
// line_size, side_knobs, color_scheme in display/mapview.h) ------------------
extern short point_lock;      // -1: the point size follows the zoom
extern short grid_follow;     // grid size follows roundoff
extern short zscale;          // sector heights shown divided by this (8 or 1)
extern short auto_merge;
extern short all_mark;
extern short xor_mark;
extern short affect_all;
extern short zoom_on_cursor;
extern short test_node;

// ---- temporary modes ----------------------------------------------------------
extern short mode_override;   // 0 normal, 1 a tool mode entered by a key, 2 polygons
extern short points_tempsave, things_tempsave, mode_tempsave;
void save_edit_mode(void);
void restore_edit_mode(void);

// ---- edit mode handlers ---------------------------------------------------------
// The handler of each edit mode (0..11, 100..102).  A mode without one is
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
enum { CMD_DONE = 0, CMD_REDRAW = 1, CMD_EXIT_SAVED = 2 };
typedef short (*command_action)(short code);
// Connects (or replaces) the action of a command code; commands of areas
// not built yet have no action and do nothing.
void set_command(short code, command_action action);
command_action get_command(short code);
// Runs the command table for one code; returns CMD_*.
short dispatch_command(short code);
// The initial table (called by main_loop once).
void init_commands(void);

short map_keys(short code);
short main_loop(void);
void gen_help(void);
void version_info(void);
// Installs the display side of the node and blockmap builders as their
// build_shown (init_commands does it once).
void connect_builder_display(void);

#endif
