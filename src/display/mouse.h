// The pointer, the cross-hair and the one input poll of every interactive
// loop: buttons mapped to the editor functions, their key equivalents, the
// scroll strips at the screen edges, Ctrl-drag panning, locks and ignored
// buttons.
#ifndef BRACKWEN_MOUSE_H
#define BRACKWEN_MOUSE_H

#include <cstdint>

// Editor functions (bits of button_status).
enum { FN_ADD = 1, FN_DELETE = 2, FN_EDIT = 4, FN_MARK = 8 };
// Physical buttons (bits of true_button2).
enum { MB_LEFT = 1, MB_RIGHT = 2, MB_MIDDLE = 4 };

extern short mousex, mousey;          // pointer position (hot spot) in screen pixels
extern short mouse_maxx, mouse_maxy;  // largest pointer position; the smallest is 1
extern short mousedx, mousedy;        // motion of the last read
extern short true_button2;            // physical buttons held, as last read
extern short true_button;             // the same without the ignored buttons
extern short ignore_button;           // physical buttons ignored until released
extern short button_lock;             // functions held by a lock until the next press or key
extern short button_status;           // functions of the last mouse_check
extern short keypress;                // key of the last mouse_check (0 none)
// The wheel notch of the last mouse_check: KEY_WHEEL_UP, KEY_WHEEL_DOWN or
// 0 (platform/codes.h).  A notch never reaches `keypress`, so loops that
// wait for "any key" (message windows, dialogs) do not see it.  A loop
// that answers the wheel reads `wheel` after each mouse_check:
//   - a list scrolls or pages (up: towards its beginning);
//   - the map view and an edit mode handler that hands keys back to the
//     main loop hand `wheel` back the same way (the main loop's map_keys
//     zooms at the pointer).
extern short wheel;
extern short cursor_shape;       // -1 normal pointer, 0..7 scroll arrow
extern short scrollable;         // 0 while a dialog or menu is up
extern short old_cross;          // 1: small 5x5 cross instead of full lines
extern short crossx, crossy;     // cross-hair position: the snapped point on screen
extern short holdx, holdy;       // where Shift went down (axis lock)
extern short last_bioskey;       // shift state at the last pointer drawing
extern short mouse;              // 1 while the pointer is drawn
extern short override_keycheck;  // when not 0, mouse_check reads no key

// A point of the map.
struct map_point {
  short x, y;
};

// The map point the cross-hair stands for: the snapped point under the
// pointer, Shift's axis lock applied, as the last drawing of the pointer
// worked it out.  Every placing of an object at the cross-hair takes its
// point from here, and the status line shows it.  (The screen point turned
// back into the map can snap to a neighbouring grid point when the view's
// centre is off the grid.)  When the cross-hair was put elsewhere since, or
// the view has changed, it is the snapped point under the cross-hair.
map_point cross_point(void);
// Shift's axis lock holds to screen point (sx, sy), which stands for map
// point (mx, my).
void hold_cross_at(short sx, short sy, short mx, short my);

// Cursor-key codes of the eight scroll arrows, up-left first, clockwise.
extern const short arrow_keys[8];

void init_mouse(void);
short mouse_check(void);
// Drops Escapes (Alt-Q and Alt-X too) that wait behind the one just read or
// that came while a menu or dialog closed on it (not during a playback).
void drop_escapes_typed_ahead(void);
void mouse_on(void);
void mouse_off(void);
void mouse_redraw(void);
// The screen under the pointer is being drawn anew (a full redraw): the
// pointer and cross-hair as drawn are forgotten with their saved
// backgrounds, never put back over the new picture; the next mouse_check
// draws them again.
void mouse_forget(void);
void mouse_redraw2(void);
void update_mouse_mask(void);
void clear_mouse(void);
short scroll_check(void);
void await_release(void);
void await_release_on(void);
// The checks each pass of an edit mode begins with, after mouse_check: a
// button on a scroll strip scrolls, and the menu bar and tool bar get the
// pointer while it is over them (`in_menus`: mouse y 40 or less).  The
// mode's highlights are removed first (`remove_drawing`) when either takes
// the buttons.  Returns the code the mode hands to the main loop, or 0; a
// press in the menu area that chose nothing is used up (*buttons becomes 0).
short edit_pass_checks(short* buttons, bool in_menus, void (*remove_drawing)(void));
void ignore(short functions);
void lock_button(short functions);
void new_mouse_button(short function);

// The arrow (0..7) or -1 for a pointer at (x, y); scrollable is not looked at.
short scroll_arrow(short x, short y);

// Waits for a key or a click, then for the buttons to be released (the
// diagnostic waits of the geometry routines).
void wait_key_or_click(void);

// Called at every mouse_check when set: the program keeps the window's
// title up to date through it.
extern void (*title_hook)(void);

// Called at the start of a poll once the input of the polls before has been
// handled: after a key, or after a press once every button is up again.
// Whatever the user did is complete then (the map's history records it).
extern void (*action_end_hook)(void);

// A headless run whose input is used up ends here: through this hook when
// it is set (the tests), otherwise like an unattended quit (app/main).
extern void (*input_ended_hook)(void);
void no_input_left(void);

// True when the last poll read Escape.  The end of a playback reads as
// Escape at every poll from then on, so a loop that waits for a press or a
// key and ends on this check also ends when the input does.
bool escape_pressed(void);

#endif
