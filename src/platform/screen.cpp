// The screen of both back ends, the key queue and screenshots.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/platform.h"
#include "platform/raster.h"
#include "platform/sdl_video.h"

// Set only when a desktop window was opened; in headless runs it stays false, so host_present just
// clears gr_changed.
static bool window_open = false;
static std::string screen_error;
static uint32_t last_present = 0;   // sdl_video_ticks() of the last present
static bool needs_present = false;  // the window lost its picture

// Any earlier screen is closed first. The raster screen comes before the window, and if the window
// fails the raster screen is closed again, so host_screen_open reports false and the caller gets
// GR_HOST_FAILED.
int host_open_screen(int width, int height) {
  host_close_screen();
  int result = gr_open(width, height);
  if (result != GR_OK) {
    screen_error = gr_error_text(result);
    return result;
  }
  if (!host_headless()) {
    if (!sdl_video_open(width, height)) {
      screen_error = sdl_video_error();
      gr_close();
      return GR_HOST_FAILED;
    }
    window_open = true;
    // Forces the first host_present to draw even if nothing has been drawn yet, so the new window
    // gets a picture at once.
    needs_present = true;
  }
  return 0;
}

const char* host_screen_error(void) { return screen_error.c_str(); }

void host_close_screen(void) {
  if (window_open) sdl_video_close();
  window_open = false;
  gr_close();
}

bool host_screen_open(void) { return gr_is_open(); }

// Converts the framebuffer into `out`, `pitch` pixels a row.
static void convert_rows(uint32_t* out, size_t pitch) {
  // The palette is turned into opaque ARGB once per frame, then looked up per pixel. For example,
  // entry (255, 128, 0) becomes 0xFFFF8000.
  uint32_t colours[256];
  for (int i = 0; i < 256; i++)
    colours[i] = 0xFF000000u | ((uint32_t)gr_palette[i][0] << 16) |
                 ((uint32_t)gr_palette[i][1] << 8) | gr_palette[i][2];
  for (int y = 0; y < gr_height; y++) {
    const uint8_t* in = gr_pixels + (size_t)y * gr_width;
    // Rows are `pitch` pixels apart, which can exceed gr_width for a locked texture.
    uint32_t* row = out + (size_t)y * pitch;
    for (int x = 0; x < gr_width; x++) row[x] = colours[in[x]];
  }
}

void host_convert_frame(uint32_t* out) { convert_rows(out, (size_t)gr_width); }

void host_present(bool force) {
  if (!window_open) {
    gr_changed = false;
    return;
  }
  if (!gr_changed && !needs_present) return;
  uint32_t now = sdl_video_ticks();
  // Unless forced, or the window lost its picture, frames come at most every 10 ticks. A skipped
  // change keeps gr_changed set, so a later call shows it. The unsigned subtraction stays correct
  // when the tick count wraps.
  if (!force && !needs_present && now - last_present < 10) return;
  int pitch = 0;
  uint32_t* pixels = sdl_video_lock(&pitch);
  if (pixels != nullptr) convert_rows(pixels, (size_t)pitch);
  sdl_video_show();
  last_present = now;
  gr_changed = false;
  needs_present = false;
}

void host_poll_events(int wait_hundredths) {
  host_check_signals();
  if (host_headless()) {
    input_script_step();
    return;
  }
  if (!window_open) return;
  bool exposed = false;
  sdl_video_events(0, &exposed);
  if (exposed) needs_present = true;
  // Taken before presenting: if this call had something to show, or a key is queued, it returns
  // without waiting.
  bool pending = gr_changed || needs_present;
  host_present(false);
  if (!host_key_waiting() && !pending && wait_hundredths > 0) {
    // The wait is in hundredths of a second; 5 waits up to 50 ms for events.
    sdl_video_events(wait_hundredths * 10, &exposed);
    if (exposed) needs_present = true;
    host_present(false);
  }
  host_check_signals();
}

// ---- keys ---------------------------------------------------------------------

static std::deque<int> key_queue;

bool host_key_waiting(void) { return !key_queue.empty(); }

int host_read_key(void) {
  if (key_queue.empty()) return -1;
  int k = key_queue.front();
  key_queue.pop_front();
  return k;
}

// Masking keeps queued values in 0..255, so host_read_key's -1 can only mean an empty queue.
void host_push_key(int byte) { key_queue.push_back(byte & 0xFF); }

// ---- the window title -----------------------------------------------------------

static std::string window_title = "Brackwen";

void host_set_title(const std::string& title) {
  // An unchanged title makes no call to the window.
  if (title == window_title) return;
  window_title = title;
  if (!host_headless()) sdl_video_title(window_title.c_str());
}

const std::string& host_title(void) { return window_title; }

// ---- screenshots --------------------------------------------------------------

int host_save_screenshot(const char* name, int width, int height) {
  bool open = gr_is_open();
  if (open) {
    width = gr_width;
    height = gr_height;
  }
  // The image header holds 16-bit sizes. With no screen open, the requested size is written as an
  // all-black image.
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return -1;
  FILE* f = host_fopen(name, "wb");
  if (f == nullptr) return -1;
  // Lays out an 18-byte uncompressed, colour-mapped TGA header with 8-bit pixels.
  uint8_t header[18] = {0};
  header[1] = 1;  // colour map present
  header[2] = 1;  // uncompressed, colour-mapped
  header[5] = 0;  // colour map: 256 entries from 0
  header[6] = 1;
  header[7] = 24;  // bits per colour map entry
  header[12] = (uint8_t)(width & 0xFF);
  header[13] = (uint8_t)(width >> 8);
  header[14] = (uint8_t)(height & 0xFF);
  header[15] = (uint8_t)(height >> 8);
  header[16] = 8;   // bits per pixel
  header[17] = 32;  // top-left origin
  bool ok = fwrite(header, 1, sizeof header, f) == sizeof header;
  // Colour map entries are stored blue, green, red.
  uint8_t map[768];
  for (int i = 0; i < 256; i++) {
    map[3 * i] = open ? gr_palette[i][2] : 0;
    map[3 * i + 1] = open ? gr_palette[i][1] : 0;
    map[3 * i + 2] = open ? gr_palette[i][0] : 0;
  }
  ok = ok && fwrite(map, 1, sizeof map, f) == sizeof map;
  std::vector<uint8_t> row((size_t)width, 0);
  for (int y = 0; y < height && ok; y++) {
    if (open) memcpy(row.data(), gr_pixels + (size_t)y * gr_width, (size_t)width);
    ok = fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  // A failed close also counts as failure, since buffered data may not have been written.
  if (fclose(f) != 0) ok = false;
  return ok ? 0 : -1;
}

const char* host_screenshot_name(void) {
  const char* s = getenv("BRACKWEN_SCREENSHOT");
  // A set but empty variable counts as unset.
  return s != nullptr && *s != 0 ? s : nullptr;
}
