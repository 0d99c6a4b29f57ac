// Windows and dialogs: the window text markup, opening and closing framed
// windows, their buttons and OK/Cancel bars, the wait for a click or key,
// Tab between controls, the small text fields, the keyboard reader with its
// screenshot key, and the single-line texts of the status and top lines.
//
// Window text markup: every line ends with "\n" (left-aligned) or "\t"
// (centred); "@" is a circular button (shown as a blank), "[" .. "]" a
// framed button around its label ("[[" and "]]" are literal brackets), "^"
// draws the line in `grey`, "|" shifts it 4 pixels right.
//
// Coordinates are absolute screen pixels.  Every routine here leaves the
// whole screen as the view port.
#ifndef BRACKWEN_WINDOWS_H
#define BRACKWEN_WINDOWS_H

#include <cstdint>

extern short text_color;  // default text colour
extern short grey;        // grey text lines

// The open window: its inner rectangle, the bar mode (0 none, 1 OK and
// Cancel, 2 Cancel only) and the bars' x.
struct window_rec {
  short top, bottom, left, right;
  short bars;
  short ok_x, cancel_x;
};
extern window_rec win;

enum { CIRCLE_BUTTONS_MAX = 59, FRAMED_BUTTONS_MAX = 2 };
// A circular button: centre, on (0 no dot, 1 a dot, BUTTON_MIXED a grey dot:
// a check that differs between the objects a dialog edits), status (0
// normal, -1 disabled, any other value drawn grey but clickable).
enum { BUTTON_MIXED = 2 };
struct circle_button {
  short x, y, on, status;
};
struct circle_button_list {
  short count;
  circle_button button[CIRCLE_BUTTONS_MAX];
};
// A framed button: its label's ends and centre line.
struct framed_button {
  short x1, x2, y;
};
struct framed_button_list {
  short count;
  framed_button button[FRAMED_BUTTONS_MAX];
};
extern circle_button_list b;
extern framed_button_list bigb;

extern short multi_edit;  // a dialog edits several objects at once
extern uint8_t* saved;    // the background under a saved window

// Results of window_check besides a circular button's number: OK, Cancel,
// and, in a dialog that edits several objects, Alt with the Edit function
// (the dialog toggles every button).  A framed button k gives -2 - k.
enum { WINDOW_OK = -1, WINDOW_CANCEL = -99, WINDOW_TOGGLE_ALL = 666 };

// Writes one line on an erased background.  A negative x or y counts from
// the right or bottom edge, so y = -1 is the bottom text line.  The
// background from (x - 1, y - 1) to the text's end is filled with the
// current fill style, then the text is drawn in `text_color`.
void text(short x, short y, const char* string);
void toptext(const char* string);
void toptext2(const char* first, const char* second);
void erase_text(short x, short y, short n);

// The size of a marked-up text: its width in characters (the longest run
// between line ends, markup counted) and its number of lines.  A text that
// does not end with a line end is a fatal error.
void window_text_size(const char* string, short* width, short* lines);

void set_window1(short width, short height, short kind);
void set_window(short columns, short rows, short kind);
void window_text1(const char* string, short kind, short extra_width, short extra_height);
void window_text(const char* string, short kind);
void saved_window_text(const char* string);
void erase_window(void);
void text_to_window(short column, short row, const char* string, short width);
void draw_buttons(void);
void set_window_bars(void);

void set_cancel_bar(void);
void set_button_statuses(short status);
void update_button(short index);

short window_check(void);
void window_wait(void);

// The keys typed while a dialog waits for the press that opened it to be
// let go, kept for the dialog in their order.
struct typed_ahead {
  short key[16];
  int count = 0, next = 0;
};
// Waits until the buttons are let go (a held lock is no button), reading
// the keys that come meanwhile into `keys`: a playback may hold its release
// back behind them, and an unread key would stop it for ever.
void await_dialog_release(typed_ahead* keys);
// A dialog loop's poll: the next kept key (no button then), or mouse_check.
short dialog_poll(typed_ahead* keys);
void next_button(void);

short cursored_get(short x, short y);
short get_number(short column, short row, short default_value, short max, short min);
short get8(char* destination, const char* default_value, short x, short y);
short mygetkey(void);

// `error` as a window: "Error!" over the message, closed by a click or key.
// With graphics closed the message goes to the fatal error path instead.
// A headless run also writes "Error: " and the message to standard error.
short error_window(const char* message);
// A short notice while something loads ("Loading map from WAD file, please
// wait..") in a window; nothing while graphics are closed.
void loading_notice(const char* text);

// ---- the progress bar ----------------------------------------------------------
// The bar inside the open window: its frame, centred on the window, at row
// y (returns its x), and the bar filled to done * 100 / total per cent in
// colour 96.  `last_percent` is the percentage last drawn; it starts at 100
// so the first call of an operation restarts the bar.  While graphics are
// closed nothing is drawn.
extern short last_percent;
short draw_time_graph(short y);
void time_graph(short done, short total, short x, short y);

// ---- windows about the map ----------------------------------------------------
// "New map": clears the map, asking first when it has unsaved changes;
// returns 1 when it was cleared.  The caller redraws.
short clear_map1(void);
// The "Memory & Statistics" window; waits for the user to close it.
void statistics(void);

#endif
