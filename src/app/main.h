// Start-up, the command line, the configuration file and shutdown.
#ifndef BRACKWEN_MAIN_H
#define BRACKWEN_MAIN_H

#include <cstdio>
#include <string>

// The start-up state that the lower areas read lives with them, and comes
// in through these headers: the program directory `path` (platform),
// `error`, `fatal_error` and the exit steps (platform/errors), `mem_trace`
// (mapdata/memory), `no_tx_draw` (textures/texdraw), and the PWAD and IWAD names, `editing_pwad`,
// the map position `episode` and `mission`, `no_nodes`, `backup` and the stream `fp` (wad).
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "textures/texdraw.h"
#include "wad/wad.h"

// ---- start-up state -------------------------------------------------------
extern short version;       // program version x 100
extern short testmode;      // diagnostic level
extern short startup_test;  // 1 exit after start-up, -1 pause after start-up
extern short bypass_sw;     // non-zero: no introduction window
extern short first_draw;
extern short orig_drive;
extern std::string orig_path;

// ---- settings from brackwen.ini ---------------------------------------------
extern short edit_mode;                                 // MODE_* (platform/codes.h)
extern short scale;                                     // zoom step 0..7
extern short things_on;                                 // thing display size
extern short gridon;                                    // grid shown
extern short grid;                                      // grid colour
extern short cross_on;                                  // cross-hair drawn
extern short flash_mode;                                // 0 old, 1 new style of flashing
extern short left_button, middle_button, right_button;  // 1 add, 2 delete, 4 edit, 8 mark
extern char* pwad_path;
extern char* tmpdir;
extern char* etwad;
extern char* etwad2;
extern char* etwad3;

extern short graph_on;  // 1 once graphics mode is entered (display/graphics)

// ---- start-up -------------------------------------------------------------
int editor_main(int argc, char** argv);
short general_setup(int argc, char** argv, char* driver_name);
// Parses the command-line switches and the PWAD name (argv[1..]); the
// video mode and driver name may be changed.  Used by general_setup.
void parse_switches(int argc, char** argv, short* video_mode, char* driver_name);
// The version text shown in the about box and the banner, cut to fit
// `size` bytes.
char* version_printer(char* buffer, size_t size);
// Opens one of the program's own files from `path` into `fp`; a file that
// cannot be opened is a fatal error.
FILE* open_prog_file(const char* name, const char* mode);
void final_screen(void);
void print_usage(const char* program);
// Sets the window's title from the file and map being edited (the
// program's title_hook, so it follows every change), as title_follows_map
// took them last: the main loop takes them after each command, when a load
// or a save is over.
void show_title(void);
void title_follows_map(void);

// The start-up test ("-stest": exit 0) and pause ("-p": wait for Enter or
// Escape), done as graphics start-up begins.
void startup_test_check(void);

// A headless run found no input left: the screen goes to BRACKWEN_SCREENSHOT
// when that is set (and the tests' crash switch is looked at,
// host_test_crash); unsaved changes end the program through the fatal error
// path ("Input ended with unsaved changes"), otherwise the caller ends it
// like a quit.
void end_of_input(void);
// The end of a headless run's input: end_of_input, then the program ends
// like a quit (exit status 0).
[[noreturn]] void quit_without_input(void);

#endif
