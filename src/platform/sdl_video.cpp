// The desktop window: SDL2 shows the framebuffer scaled by a whole factor at
// the mode's aspect.
#include "platform/sdl_video.h"

#include <SDL.h>

#include <string>

#include "platform/platform.h"

static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static std::string video_error;
static uint32_t opened_at = 0;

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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    video_error = SDL_GetError();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  int f = window_factor(width, height);
  window = SDL_CreateWindow("Brackwen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * f,
                            height * f, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    video_error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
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
  SDL_SetWindowMinimumSize(window, width / 2, height / 2);
  SDL_ShowCursor(SDL_DISABLE);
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

void sdl_video_show(void) {
  if (texture == nullptr) return;
  if (locked) SDL_UnlockTexture(texture);
  locked = false;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

uint32_t sdl_video_ticks(void) { return SDL_GetTicks() - opened_at; }

static void toggle_full_screen(void) {
  bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Keys as the console delivers them: a plain key as its code, the others as
// 0 followed by their PC scan code.  The keyboard proper (typed text, the
// shift states, the rest of the scan codes) belongs to the input layer.
static void queue_key(const SDL_KeyboardEvent& k) {
  SDL_Keycode sym = k.keysym.sym;
  bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
    host_push_key(13);
  } else if (sym == SDLK_ESCAPE) {
    host_push_key(27);
  } else if (sym == SDLK_BACKSPACE) {
    host_push_key(8);
  } else if (sym == SDLK_TAB) {
    host_push_key(9);
  } else if (ctrl && sym >= SDLK_a && sym <= SDLK_z) {
    host_push_key(sym - SDLK_a + 1);
  } else if (sym >= 32 && sym < 127) {
    host_push_key((int)sym);
  } else {
    static const struct {
      SDL_Keycode sym;
      int scan;
    } extended[] = {{SDLK_F1, 59},      {SDLK_F2, 60},     {SDLK_F3, 61},    {SDLK_F4, 62},
                    {SDLK_F5, 63},      {SDLK_F6, 64},     {SDLK_F7, 65},    {SDLK_F8, 66},
                    {SDLK_F9, 67},      {SDLK_F10, 68},    {SDLK_F11, 133},  {SDLK_F12, 134},
                    {SDLK_HOME, 71},    {SDLK_UP, 72},     {SDLK_PAGEUP, 73}, {SDLK_LEFT, 75},
                    {SDLK_RIGHT, 77},   {SDLK_END, 79},    {SDLK_DOWN, 80},  {SDLK_PAGEDOWN, 81},
                    {SDLK_INSERT, 82},  {SDLK_DELETE, 83}};
    for (const auto& e : extended) {
      if (e.sym == sym) {
        host_push_key(0);
        host_push_key(e.scan);
        return;
      }
    }
  }
}

static void handle(const SDL_Event& e, bool* exposed) {
  switch (e.type) {
    case SDL_QUIT:
      host_push_key(27);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        // SDL_QUIT follows for the last window; deliver one Escape only.
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED) {
        *exposed = true;
      }
      break;
    case SDL_KEYDOWN:
      if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
          (e.key.keysym.mod & KMOD_ALT) != 0) {
        if (e.key.repeat == 0) toggle_full_screen();
        *exposed = true;
        break;
      }
      queue_key(e.key);
      break;
    default:
      break;
  }
}

void sdl_video_events(int wait_ms, bool* exposed) {
  SDL_Event e;
  if (wait_ms > 0) {
    if (!SDL_WaitEventTimeout(&e, wait_ms)) return;
    handle(e, exposed);
  }
  while (SDL_PollEvent(&e)) handle(e, exposed);
}
