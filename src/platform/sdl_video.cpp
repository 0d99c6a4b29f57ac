// The desktop window: SDL2 shows the framebuffer scaled by a whole factor at
// the mode's aspect, centred in the window.
#include "platform/sdl_video.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codes.h"
#include "platform/platform.h"

static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static std::string video_error;
static uint32_t opened_at = 0;
static int mode_w = 0, mode_h = 0;  // the framebuffer: the window's smallest size
static bool shown = false;          // the window is on the desktop (after the first frame)
// Full screen made by hand (the display has no window manager to ask), and
// where the window was before.
static bool full_by_hand = false;
static SDL_Rect windowed = {0, 0, 0, 0};
// On X11: the display connection and the window, for what SDL does not tell
// (the pointer's place, the window manager) and for waiting on events.
static Display* x_display = nullptr;
static Window x_window = 0;
static uint32_t settle_until = 0;  // see settling()

const char* sdl_video_error(void) { return video_error.c_str(); }

// The largest whole factor at which the window fits the display's usable
// area, title bar allowed for.
static int window_factor(int width, int height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int w = usable.w, h = usable.h - 32;
  int f = 1;
  while ((f + 1) * width <= w && (f + 1) * height <= h) f++;
  return f;
}

bool sdl_video_open(int width, int height) {
  // SDL's software renderer, drawing straight into the window: an OpenGL
  // one takes most of a second to start where the GL is software (no GPU),
  // and SDL would make the window a second time for it, which showed for a
  // moment as an extra window.  SDL_RENDER_DRIVER in the environment still
  // chooses another.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a session bus (a bare X server), SDL's input method support
  // has D-Bus try to start one through dbus-launch: a process at every
  // start, and a bus left running where that succeeds.  The editor's typed
  // text needs no input method.
  if (getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    video_error = SDL_GetError();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  mode_w = width;
  mode_h = height;
  int f = window_factor(width, height);
  // Hidden until its first frame is drawn, so that it appears whole.
  window = SDL_CreateWindow(host_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            width * f, height * f, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    video_error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer != nullptr)
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
  if (renderer == nullptr || texture == nullptr) {
    video_error = SDL_GetError();
    sdl_video_close();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer, width, height);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  SDL_SetWindowMinimumSize(window, width, height);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  x_display = nullptr;
  x_window = 0;
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    x_display = info.info.x11.display;
    x_window = info.info.x11.window;
  }
  shown = false;
  full_by_hand = false;
  settle_until = 0;
  opened_at = SDL_GetTicks();
  return true;
}

void sdl_video_close(void) {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  x_display = nullptr;
  x_window = 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

static bool locked = false;

uint32_t* sdl_video_lock(int* pitch) {
  if (texture == nullptr) return nullptr;
  void* pixels = nullptr;
  int bytes = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &bytes) != 0) return nullptr;
  locked = true;
  *pitch = bytes / 4;
  return static_cast<uint32_t*>(pixels);
}

static void render(void) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

void sdl_video_show(void) {
  if (texture == nullptr) return;
  if (locked) SDL_UnlockTexture(texture);
  locked = false;
  if (!shown) {
    // The first frame: the window goes up (SDL waits until it is mapped)
    // and shows it at once.
    SDL_ShowWindow(window);
    shown = true;
  }
  render();
}

uint32_t sdl_video_ticks(void) { return SDL_GetTicks() - opened_at; }

// ---- the window's size and full screen ----------------------------------------

// The host pointer's place in framebuffer pixels becomes the input layer's,
// after the picture moved or was scaled under a pointer that stood still.
// (SDL's global pointer position is not brought up to date by warps.)
static void follow_host_pointer(void) {
  if (!shown) return;
  int x = 0, y = 0, w = 0, h = 0;
  if (x_display != nullptr) {
    Window root, child;
    int rx, ry;
    unsigned int mask;
    if (!XQueryPointer(x_display, x_window, &root, &child, &rx, &ry, &x, &y, &mask)) return;
  } else {
    int wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(window, &wx, &wy);
    x -= wx;
    y -= wy;
  }
  SDL_GetWindowSize(window, &w, &h);
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  float lx = 0, ly = 0;
  SDL_RenderWindowToLogical(renderer, x, y, &lx, &ly);
  input_note_pointer((int)std::floor(lx), (int)std::floor(ly));
}

// For a second after Alt+Enter the window manager may still be moving and
// sizing the window (and SDL moves the host pointer to keep its place in
// the window): meanwhile every change puts the host pointer back under the
// program's pointer, which keeps its pixel of the picture, and the motion
// those moves report is not the user's.  At the end the host pointer is
// put there once more.
static bool settling(void) {
  return settle_until != 0 && (int32_t)(SDL_GetTicks() - settle_until) < 0;
}

static void keep_program_pointer(void) {
  int x = 0, y = 0, wx = 0, wy = 0;
  input_program_pointer(&x, &y);
  SDL_RenderLogicalToWindow(renderer, (float)x + 0.5f, (float)y + 0.5f, &wx, &wy);
  SDL_WarpMouseInWindow(window, wx, wy);
  input_note_pointer(x, y);
}

// The window moved or changed its size.
static void picture_moved(void) {
  if (settling())
    keep_program_pointer();
  else
    follow_host_pointer();
}

static bool full_screen(void) {
  return full_by_hand || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// True unless the display is X11 without a window manager that makes
// windows full screen (_NET_WM_STATE_FULLSCREEN): SDL asks the window
// manager, and with none there it takes the window for full screen while
// the window keeps its size.
static bool window_manager_full_screen(void) {
  if (x_display == nullptr) return true;
  Display* d = x_display;
  Window root = DefaultRootWindow(d);
  auto window_property = [&](Window w, const char* name, Atom type, long length,
                             std::vector<unsigned long>* out) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Atom a = XInternAtom(d, name, True);
    if (a == None || XGetWindowProperty(d, w, a, 0, length, False, type, &actual, &format, &count,
                                        &after, &data) != Success)
      return false;
    bool ok = actual == type && format == 32 && data != nullptr;
    if (ok)
      out->assign(reinterpret_cast<unsigned long*>(data),
                  reinterpret_cast<unsigned long*>(data) + count);
    if (data != nullptr) XFree(data);
    return ok && count > 0;
  };
  // A running window manager names its own window on the root and on itself.
  std::vector<unsigned long> check, self, supported;
  if (!window_property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &check)) return false;
  if (!window_property((Window)check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &self) ||
      self[0] != check[0])
    return false;
  if (!window_property(root, "_NET_SUPPORTED", XA_ATOM, 4096, &supported)) return false;
  Atom fs = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
  return fs != None &&
         std::find(supported.begin(), supported.end(), (unsigned long)fs) != supported.end();
}

static void toggle_full_screen(void) {
  if (full_by_hand) {
    full_by_hand = false;
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
  } else if (full_screen()) {
    SDL_SetWindowFullscreen(window, 0);
  } else if (window_manager_full_screen()) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // No window manager: the window itself covers the display.
    SDL_Rect d;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &d) != 0) return;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    full_by_hand = true;
    SDL_SetWindowPosition(window, d.x, d.y);
    SDL_SetWindowSize(window, d.w, d.h);
    SDL_RaiseWindow(window);
  }
  keep_program_pointer();
  settle_until = SDL_GetTicks() + 1000;
  if (settle_until == 0) settle_until = 1;
}

// A window made smaller than the mode at scale 1 (where no window manager
// keeps to the window's minimum size) grows back to it.
static void keep_minimum_size(void) {
  if (full_screen()) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (w < mode_w || h < mode_h)
    SDL_SetWindowSize(window, w < mode_w ? mode_w : w, h < mode_h ? mode_h : h);
}

// ---- keyboard -------------------------------------------------------------------

// Alt is either Alt key, except the right one acting as AltGr.
static int host_mods(Uint16 mod) {
  int m = 0;
  if (mod & KMOD_SHIFT) m |= HM_SHIFT;
  if (mod & KMOD_CTRL) m |= HM_CTRL;
  if ((mod & KMOD_LALT) || ((mod & KMOD_RALT) && !(mod & KMOD_MODE))) m |= HM_ALT;
  return m;
}

int sdl_video_shift_state(void) {
  SDL_Keymod mod = SDL_GetModState();
  int bits = 0;
  if (mod & KMOD_RSHIFT) bits |= SHIFT_RIGHT;
  if (mod & KMOD_LSHIFT) bits |= SHIFT_LEFT;
  if (mod & KMOD_CTRL) bits |= SHIFT_CTRL;
  if (host_mods((Uint16)mod) & HM_ALT) bits |= SHIFT_ALT;
  return bits;
}

// The host key of a key event, for host_translate_key; -1 for none.
static int host_key(const SDL_Keysym& k) {
  SDL_Keycode sym = k.sym;
  bool numlock = (k.mod & KMOD_NUM) != 0;
  static const struct {
    SDL_Keycode sym;
    int key;
  } named[] = {
      {SDLK_RETURN, HK_ENTER},  {SDLK_KP_ENTER, HK_ENTER},
      {SDLK_ESCAPE, HK_ESCAPE}, {SDLK_BACKSPACE, HK_BACKSPACE},
      {SDLK_TAB, HK_TAB},       {SDLK_HOME, HK_HOME},
      {SDLK_UP, HK_UP},         {SDLK_PAGEUP, HK_PGUP},
      {SDLK_LEFT, HK_LEFT},     {SDLK_RIGHT, HK_RIGHT},
      {SDLK_END, HK_END},       {SDLK_DOWN, HK_DOWN},
      {SDLK_PAGEDOWN, HK_PGDN}, {SDLK_INSERT, HK_INSERT},
      {SDLK_DELETE, HK_DELETE},
  };
  for (const auto& n : named)
    if (n.sym == sym) return n.key;
  // The keypad's cursor keys while Num Lock is off; with it on they type.
  static const struct {
    SDL_Keycode sym;
    int key;
  } keypad[] = {
      {SDLK_KP_7, HK_HOME},        {SDLK_KP_8, HK_UP},    {SDLK_KP_9, HK_PGUP},
      {SDLK_KP_4, HK_LEFT},        {SDLK_KP_6, HK_RIGHT}, {SDLK_KP_1, HK_END},
      {SDLK_KP_2, HK_DOWN},        {SDLK_KP_3, HK_PGDN},  {SDLK_KP_0, HK_INSERT},
      {SDLK_KP_PERIOD, HK_DELETE},
  };
  if (!numlock)
    for (const auto& n : keypad)
      if (n.sym == sym) return n.key;
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return HK_F1 + (int)(sym - SDLK_F1);
  if (sym >= SDLK_a && sym <= SDLK_z) return (int)sym;
  if (sym >= SDLK_0 && sym <= SDLK_9) return (int)sym;
  if (sym == SDLK_MINUS || sym == SDLK_EQUALS) return (int)sym;
  if (sym == SDLK_KP_MINUS) return HK_PAD_MINUS;
  if (sym == SDLK_KP_PLUS) return HK_PAD_PLUS;
  return -1;
}

// A key press that became console bytes swallows the typed text it also
// produces (Alt+letter, Ctrl+letter), up to its release.
static bool swallow_text = false;

static void key_down(const SDL_KeyboardEvent& k) {
  swallow_text = false;
  // Escape held down closes one thing (or quits): its repeats would close
  // the next, and then quit.
  if (k.repeat != 0 && k.keysym.sym == SDLK_ESCAPE) return;
  int key = host_key(k.keysym);
  if (key < 0) return;
  int bytes[2];
  int n = host_translate_key(key, host_mods(k.keysym.mod), bytes);
  for (int i = 0; i < n; i++) host_push_key(bytes[i]);
  swallow_text = n > 0;
}

// Typed text: printable ASCII characters as they are.
static void text_input(const char* text) {
  if (swallow_text) {
    swallow_text = false;
    return;
  }
  for (const unsigned char* p = (const unsigned char*)text; *p; p++)
    if (*p >= ' ' && *p < 127) host_push_key(*p);
}

// ---- pointer ------------------------------------------------------------------------

void sdl_video_title(const char* title) {
  if (window != nullptr) SDL_SetWindowTitle(window, title);
}

bool sdl_video_warp(int x, int y) {
  if (window == nullptr || SDL_GetMouseFocus() != window) return false;
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(renderer, (float)x + 0.5f, (float)y + 0.5f, &wx, &wy);
  SDL_WarpMouseInWindow(window, wx, wy);
  return true;
}

static int button_bits(Uint32 state) {
  int b = 0;
  if (state & SDL_BUTTON_LMASK) b |= 1;
  if (state & SDL_BUTTON_RMASK) b |= 2;
  if (state & SDL_BUTTON_MMASK) b |= 4;
  return b;
}

static int held_buttons = 0;

static void handle(const SDL_Event& e, bool* exposed) {
  switch (e.type) {
    case SDL_QUIT: host_push_key(KEY_ESCAPE); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        // SDL_QUIT follows for the last window; deliver one Escape only.
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        keep_minimum_size();
        picture_moved();
        *exposed = true;
      } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
        picture_moved();
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED) {
        *exposed = true;
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases outside the window are not reported.
        held_buttons = 0;
        input_note_buttons(0);
      }
      break;
    case SDL_KEYDOWN:
      if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
          (e.key.keysym.mod & KMOD_ALT) != 0) {
        if (e.key.repeat == 0) toggle_full_screen();
        *exposed = true;
        swallow_text = false;
        break;
      }
      key_down(e.key);
      break;
    case SDL_KEYUP: swallow_text = false; break;
    case SDL_TEXTINPUT: text_input(e.text.text); break;
    case SDL_MOUSEMOTION:
      // With a logical size set, SDL gives positions in framebuffer pixels.
      if (!settling()) input_note_pointer(e.motion.x, e.motion.y);
      held_buttons = button_bits(e.motion.state);
      break;
    case SDL_MOUSEWHEEL: {
      // Whole notches (a wheel set to scroll the other way says so), at
      // the pointer as its motion events left it.
      int notches = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      host_wheel(notches);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                : e.button.button == SDL_BUTTON_RIGHT  ? 2
                : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                       : 0;
      if (bit == 0) break;
      if (!settling()) input_note_pointer(e.button.x, e.button.y);
      held_buttons = e.type == SDL_MOUSEBUTTONDOWN ? (held_buttons | bit) : (held_buttons & ~bit);
      input_note_buttons(held_buttons);
      break;
    }
    default: break;
  }
}

void sdl_video_events(int wait_ms, bool* exposed) {
  if (settle_until != 0 && !settling()) {
    settle_until = 0;
    keep_program_pointer();
  }
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    handle(e, exposed);
    any = true;
  }
  if (any || wait_ms <= 0) return;
  if (x_display != nullptr) {
    // On X11 the wait is on the server connection itself: SDL's own wait
    // wakes itself with an event sent to the window through a second
    // connection, and one that reaches the server just after the window
    // was destroyed (the editor quitting) ended the program with Xlib's
    // BadWindow error.
    pollfd p = {ConnectionNumber(x_display), POLLIN, 0};
    poll(&p, 1, wait_ms);
  } else if (SDL_WaitEventTimeout(&e, wait_ms)) {
    handle(e, exposed);
  }
  while (SDL_PollEvent(&e)) handle(e, exposed);
}
