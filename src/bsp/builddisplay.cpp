// The builders' display record and its do-nothing default.
#include "bsp/builddisplay.h"

namespace {

void no_clear(void) {}
void no_line(short, short, short, short, short) {}
void no_box(const short*, short) {}
void no_redraw(void) {}
short no_cancel(void) { return 0; }
void no_message(const char*, short* top, short* bottom) { *top = *bottom = 0; }
void no_wait(void) {}
void no_close(void) {}
short no_bar_frame(short) { return 0; }
void no_bar(int32_t, int32_t, short, short) {}

constexpr build_display quiet = {no_clear,   no_line, no_box,   no_redraw,    no_cancel,
                                 no_message, no_wait, no_close, no_bar_frame, no_bar};

}  // namespace

// Both constant-initialized: in force before any code runs.
const build_display quiet_build_display = quiet;
build_display build_shown = quiet;
