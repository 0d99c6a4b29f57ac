// The desktop back end's window: the only part of the program that includes
// SDL headers.  Used by platform/screen.cpp.
#ifndef BRACKWEN_SDL_VIDEO_H
#define BRACKWEN_SDL_VIDEO_H

#include <cstdint>

// Opens the window for a framebuffer of that size; false with the reason in
// sdl_video_error().
bool sdl_video_open(int width, int height);
const char* sdl_video_error(void);
void sdl_video_close(void);
// The window's picture to be written (0xAARRGGBB, `*pitch` pixels a row),
// then shown by sdl_video_show; nullptr when it cannot be had.
uint32_t* sdl_video_lock(int* pitch);
void sdl_video_show(void);
// Milliseconds since the window opened.
uint32_t sdl_video_ticks(void);
// Handles pending events, waiting up to `wait_ms` for the first one.  Sets
// *exposed when the window needs the picture again.
void sdl_video_events(int wait_ms, bool* exposed);

// Sets the window's title (when one is open).
void sdl_video_title(const char* title);

// The host pointer over the window: warps it to framebuffer pixel (x, y)
// when the window has the pointer; false when it does not.
bool sdl_video_warp(int x, int y);
// The BIOS shift-state bits of the host keyboard.
int sdl_video_shift_state(void);

// The input layer (platform/input.cpp), told by the window's events.
void input_note_pointer(int x, int y);
void input_note_buttons(int buttons);
// Where the program's pointer is, as the motion read last left it.
void input_program_pointer(int* x, int* y);
// Applies the next scripted input step (headless polls).
void input_script_step(void);

#endif
