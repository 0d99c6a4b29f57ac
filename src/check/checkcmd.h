// The checker commands of the Error Checkers menu: each shows a message
// window with progress bars while its checkers run, then the map with the
// checkers' marks and the "Results" window, which a key or a click closes.
// A report of faults that a repair mends offers "Fix" beside "Close"
// instead; "Fix" runs the checkers again to mend them, and shows what they
// did.
#ifndef BRACKWEN_CHECKCMD_H
#define BRACKWEN_CHECKCMD_H

#include <string>

// One kind of object each.  All but the line check clear every mark first.
void check_things(void);
void check_vertexes(void);
void check_lines(void);
void check_sidedefs(void);
void check_sectors(void);
// The five checks in order (things, vertexes, lines, sidedefs, sectors)
// into one result text; the marks the user made stay.
void check_all(void);

// Called when the checkers of a command have run, while their message
// window with its bars is still on the screen (a test looks at it then).
extern void (*checks_done_hook)(void);

// The answer to a report that offers "Fix" while graphics are closed (no
// window to ask in): nonzero fixes.  Null: the map is left as it is.
extern short (*repair_choice_hook)(void);

// The buttons under a report that offers the repair: "Close" (also Enter)
// and "Fix".
extern const char* const repair_buttons;

// The text of the last "Results" window (window markup, without buttons).
const std::string& check_results(void);

// Connects the commands to the menu items and the "e" key (called by
// init_commands).
void connect_checkers(void);

#endif
