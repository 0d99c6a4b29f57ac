// The host layer: everything that touches the operating system, SDL or the
// terminal lives behind these functions.  The rest of the editor sees a DOS-like
// world of key codes, hundredths of a second and an 8-bit screen.
#ifndef BRACKWEN_PLATFORM_H
#define BRACKWEN_PLATFORM_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- back ends ------------------------------------------------------------
// Desktop: an SDL2 window, the host mouse and keyboard, the wall clock.
// Headless (BRACKWEN_HEADLESS=1): no window, a virtual clock, input only from
// a demo being played back or from steps queued by the tests.
enum { BACKEND_DESKTOP = 0, BACKEND_HEADLESS = 1 };
extern int host_backend;

void host_choose_backend(void);
bool host_headless(void);

// ---- files and directories ------------------------------------------------
// Paths use "/"; a "\" typed by the user or read from brackwen.ini is read as
// "/".  Existing files are found without regard to case, one path component at
// a time; new files are created under the name as the program spells it.
std::string host_slashes(const std::string& name);
std::string host_find_path(const std::string& name);
bool host_exists(const std::string& name);
bool host_is_directory(const std::string& name);
FILE* host_fopen(const std::string& name, const char* mode);
int host_remove(const std::string& name);
// True when both names lead to one existing file (through links, and
// whatever the spelling): the same device and inode.
bool host_same_file(const std::string& a, const std::string& b);
int host_rename(const std::string& from, const std::string& to);
// Pushes a written stream's data to the disk (fflush, then fsync); 0 on
// success, -1 when either fails (a full disk shows up here at the latest).
int host_sync_file(FILE* f);
std::string host_getcwd(void);
int host_chdir(const std::string& dir);
// The whole path of an existing file or directory from the root, without
// "." or ".." or links (a relative name is seen from the current
// directory); the empty string when there is no such file.
std::string host_real_path(const std::string& name);
// The directory of the running executable, with its trailing "/"; the empty
// string when the system cannot tell (data files are then looked for in the
// current directory).
std::string host_program_dir(const char* argv0);
// The program directory as start-up found it (host_program_dir): the
// program's own files, "error.log" among them, are opened from here.
extern std::string path;

struct host_dir_entry {
  std::string name;
  bool is_dir;
};
// Lists a directory (without "." entries); returns false when it cannot be read.
bool host_list_dir(const std::string& dir, std::vector<host_dir_entry>& out);

// ---- console --------------------------------------------------------------
// Reads one key from the terminal without echo.  Without a terminal it reads
// standard input; the end of input counts as Escape (27).
int host_console_getkey(void);
// `text` made fit to quote in a message on the terminal: control bytes are
// shown escaped ("\x07"), and text beyond `limit` bytes is cut off and
// marked with "..." (never inside a UTF-8 character).
std::string host_printable(const std::string& text, size_t limit);

// ---- memory ---------------------------------------------------------------
// The host's available memory in bytes (MemAvailable); 0 when the system
// does not tell.
uint64_t host_free_memory(void);
// BRACKWEN_HEAP_LIMIT in bytes, or 0 when no limit is set.
uint64_t host_heap_limit(void);

// ---- signals --------------------------------------------------------------
// SIGINT, SIGTERM and SIGHUP are noted when they arrive and acted on at the
// next poll (console key reads, input polls, clock reads), where they end the
// program through the fatal error path so a changed map is still rescued.
// SIGXFSZ is ignored: a write past the file size limit fails like a write
// to a full disk.  SIGSEGV, SIGBUS, SIGFPE and SIGABRT (a crash) run the
// fatal error path's rescue at once (crash_rescue, platform/errors.h) and
// then end the program by the signal as before: by its default action, or
// by the handler that was in place (a sanitizer's, which reports the fault).
void host_install_signals(void);
// Ends the program by crash signal `sig`: by the action in place before the
// crash handler, else by the default action.
[[noreturn]] void host_die_by_signal(int sig);
// In a build with the tests: BRACKWEN_TEST_CRASH=<signal number> crashes
// the program here with that signal (SIGSEGV by a real fault), so the tests
// can see what a crash leaves behind.  Nothing otherwise.
void host_test_crash(void);
// Acts on a signal that arrived, unless signals are held.
void host_check_signals(void);
int host_pending_signal(void);
// While held (holds nest), a signal that arrived waits, so that work that
// must not be cut short (building and saving the map) runs to its end, the
// windows it opens included; host_check_signals after the last release acts
// on it.  A second signal still ends the program at once.
void host_hold_signals(bool hold);

// ---- the screen -------------------------------------------------------------
// The framebuffer and its drawing operations are the raster layer
// (platform/raster.h).  Opening the screen makes a framebuffer of the mode's
// size and, on the desktop, a window titled "Brackwen" that shows it scaled
// by a whole factor and centred, resizable but never below the mode at scale
// 1, with the host pointer hidden over it; the window appears with its first
// frame.  Alt+Enter toggles full screen (with or without a window manager),
// the program's pointer keeping its place in the picture.  Returns 0, or a
// raster-layer error code with the reason in host_screen_error().
int host_open_screen(int width, int height);
const char* host_screen_error(void);
// Closes the window ("text mode" again) and frees the framebuffer.
void host_close_screen(void);
bool host_screen_open(void);
// Shows the framebuffer in the window when it changed since it was last
// shown, at most about 100 times a second unless `force` is set.  Nothing to
// do headless.
void host_present(bool force);
// The framebuffer as 32-bit 0xAARRGGBB pixels through the palette: the half
// of presenting done on the CPU.  `out` holds width x height pixels.
void host_convert_frame(uint32_t* out);

// ---- events and keys --------------------------------------------------------
// Handles the window's events (closing, resizing, Alt+Enter, keys) and
// presents a changed screen; when nothing happened and nothing was to be
// presented, waits up to `wait_hundredths` hundredths of a second for the
// next event.  The close button arrives as the Escape key.
void host_poll_events(int wait_hundredths);
// The key queue: bytes as the console delivered them (a plain key as its
// character code, other keys as 0 followed by the scan code).
bool host_key_waiting(void);
int host_read_key(void);  // the next byte, or -1 when the queue is empty
void host_push_key(int byte);

// ---- the window title ---------------------------------------------------------
// The desktop window's title ("Brackwen" until it is set); set often, it
// only reaches the window when it changed.  Headless it is only kept.
void host_set_title(const std::string& title);
const std::string& host_title(void);

// ---- screenshots ------------------------------------------------------------
// Writes the screen to `name` as an uncompressed colour-mapped TGA image
// (palette as 8-bit blue, green, red; pixels from the top row).  A screen
// that is not open is written as `width` x `height` zero pixels.  Returns 0,
// or -1 when the file cannot be written.
int host_save_screenshot(const char* name, int width, int height);
// BRACKWEN_SCREENSHOT, or nullptr when it is not set.
const char* host_screenshot_name(void);

// ---- time -----------------------------------------------------------------
// The time of day as seconds x 100 + hundredths within the current minute
// (0..5999).  The desktop reads the wall clock; the headless back end has a
// virtual clock that moves on one hundredth at every read, so every timed
// loop finishes and a replay gives the same result on every run.
short host_time_of_day(void);
// Headless: sets the virtual clock (hundredths; read back modulo 6000).
void host_set_virtual_clock(long hundredths);
// Waits about `hundredths` hundredths of a second (headless: moves the
// virtual clock on instead).
void host_delay(int hundredths);

// ---- the mouse -------------------------------------------------------------
// The driver reset: true when a mouse is present (always, on both back ends).
bool host_mouse_reset(void);
// The motion since the last read, in framebuffer pixels.  On the desktop
// it is the change of the host pointer's position, kept within the limits
// of host_mouse_limits, so the program's pointer stays under the host's.
void host_mouse_motion(int* dx, int* dy);
// The smallest and largest pointer positions the program allows.
void host_mouse_limits(int min_x, int min_y, int max_x, int max_y);
// The buttons held: bit 1 left, 2 right, 4 middle.  A press and release
// between two reads is still seen by one read.
int host_mouse_buttons(void);
// The program put its pointer at (x, y): motion is measured from there, and
// on the desktop the host pointer is warped to the same place when it is
// over the window.
void host_mouse_moved(int x, int y);

// ---- the keyboard -------------------------------------------------------------
// The BIOS shift-state bits.
enum { SHIFT_RIGHT = 1, SHIFT_LEFT = 2, SHIFT_CTRL = 4, SHIFT_ALT = 8 };
int host_shift_state(void);

// Keys of the host keyboard that do not arrive as typed text, and the
// modifiers held, for host_translate_key.  Letters and digits are their
// lower-case characters.
enum {
  HK_ENTER = 256,
  HK_ESCAPE,
  HK_BACKSPACE,
  HK_TAB,
  HK_HOME,
  HK_UP,
  HK_PGUP,
  HK_LEFT,
  HK_RIGHT,
  HK_END,
  HK_DOWN,
  HK_PGDN,
  HK_INSERT,
  HK_DELETE,
  HK_F1,  // HK_F1 + n - 1 for Fn, up to F12
  HK_PAD_MINUS = HK_F1 + 12,
  HK_PAD_PLUS,
};
enum { HM_SHIFT = 1, HM_CTRL = 2, HM_ALT = 4 };
// The console bytes of a key pressed with the given modifiers: a plain key
// as its code, others as 0 and a PC set-1 scan code (Alt+letters by keyboard
// row, Alt+digits 120..129, the F keys with Shift, Ctrl or Alt, the cursor
// keys with Ctrl or Alt).  Returns how many bytes were written to `out` (at
// most 2); 0 when the key is left to the typed text.
int host_translate_key(int key, int mods, int out[2]);
// Wheel notches of the host mouse (positive: up, away from the user)
// queued as key codes KEY_WHEEL_UP or KEY_WHEEL_DOWN, one a notch.
void host_wheel(int notches);

// ---- scripted input (the headless back end) --------------------------------------
// Tests (and, headless, nothing else) queue input steps; each input poll
// (host_poll_events) applies the next one.  A key code is a plain character
// or KEY_EXTENDED + a scan code (platform/codes.h).
void host_script_idle(void);  // a poll with nothing new
void host_script_motion(int dx, int dy);
void host_script_buttons(int buttons);
void host_script_key(int code);
void host_script_shift(int bits);
void host_script_wheel(int notches);  // host_wheel at that poll
void host_script_clear(void);         // drops the queued steps, keys, held buttons and shifts
// Headless: true while queued steps or keys are left.  The desktop always
// has input to come.
bool host_input_left(void);

#endif
