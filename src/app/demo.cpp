// Demo files: header, block buffering and the end of a demo.
#include "app/demo.h"

#include <cstring>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mouse.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/raster.h"

short demo_mode = 0;
FILE* demo = nullptr;
char* demo_file = nullptr;
unsigned char demo_buffer[DEMO_BUFFER];
short demo_position = 0;
short oldx = 0, oldy = 0;
short demo_counter = 0;
short mouse_timer = 0;
short mouse_init = 0;
// File offset of demo_buffer[0] during playback.
static long demo_base = 0;
// Where the key record of an Escape just recorded starts (-1: the last
// record is something else), so that ending a recording can drop it.
static short escape_record_at = -1;
// Bytes in the file being played.
static long demo_file_size = 0;
// Pointer motion of a recording not yet written (more than one record holds).
static int pending_dx = 0, pending_dy = 0;

void write_demo_word(short offset, short value) {
  demo_buffer[offset] = (unsigned char)((unsigned short)value & 0xFF);
  demo_buffer[offset + 1] = (unsigned char)((unsigned short)value >> 8);
}

short get_demo_word(short offset) {
  return (short)(unsigned short)(demo_buffer[offset] | (demo_buffer[offset + 1] << 8));
}

void open_demo(short mode) {
  end_demo();
  // A fatal error finishes the demo first, so that it is complete up to it.
  add_exit_step(EXIT_DEMO, end_demo);
  demo_mode = mode;
  demo_base = 0;
  mouse_init = 0;
  escape_record_at = -1;
  memset(demo_buffer, 0, sizeof demo_buffer);
  demo_position = 0;
  demo = host_fopen(demo_file, mode == 1 ? "wb" : "rb+");
  if (demo == nullptr) {
    demo_mode = 0;
    fatal_error("Unable to open demo file \"%s\"", demo_file);
  }
  if (mode == 2) {
    // A short file reads as zeros after its end; the header is checked by
    // the set-up that follows.
    fseek(demo, 0, SEEK_END);
    demo_file_size = ftell(demo);
    fseek(demo, 0, SEEK_SET);
    size_t got = fread(demo_buffer, 1, DEMO_BUFFER, demo);
    // Past the end of the file the stream reads as end markers, so a demo
    // cut short still ends.
    memset(demo_buffer + got, 0x80, DEMO_BUFFER - got);
    if (got < 8) {
      fclose(demo);
      demo = nullptr;
      demo_mode = 0;
      fatal_error("Demo file \"%s\" is too short to be a demo", demo_file);
    }
  }
}

// Writes out the full block of a recording.
static void demo_flush(void) {
  if (demo_mode != 1 || demo == nullptr || demo_position < DEMO_BLOCK) return;
  fwrite(demo_buffer, 1, DEMO_BLOCK, demo);
  memmove(demo_buffer, demo_buffer + DEMO_BLOCK, DEMO_BUFFER - DEMO_BLOCK);
  demo_position = (short)(demo_position - DEMO_BLOCK);
  escape_record_at = -1;
}

// Reads the next block of a playback behind the overflow bytes.
static void demo_refill(void) {
  if (demo_mode != 2 || demo == nullptr || demo_position < DEMO_BLOCK) return;
  memmove(demo_buffer, demo_buffer + DEMO_BLOCK, DEMO_BUFFER - DEMO_BLOCK);
  size_t got = fread(demo_buffer + (DEMO_BUFFER - DEMO_BLOCK), 1, DEMO_BLOCK, demo);
  memset(demo_buffer + (DEMO_BUFFER - DEMO_BLOCK) + got, 0x80, DEMO_BLOCK - got);
  demo_base += DEMO_BLOCK;
  demo_position = (short)(demo_position - DEMO_BLOCK);
}

// Appends one byte; the block is written out at the next poll, so the
// records of one poll stay in the buffer until then.  Only a long note
// fills the overflow area, and then the block goes at once.
void put_demo_byte(unsigned char b) {
  if (demo_position >= DEMO_BUFFER) demo_flush();
  demo_buffer[demo_position++] = b;
  escape_record_at = -1;
}

// The byte at the read position (the block refilled first), and the next.
static unsigned char peek_demo_byte(int ahead) {
  demo_refill();
  return demo_buffer[demo_position + ahead];
}
static unsigned char get_demo_byte(void) {
  demo_refill();
  return demo_buffer[demo_position++];
}

void end_demo(void) {
  if (demo_mode == 0 || demo == nullptr) {
    demo_mode = 0;
    return;
  }
  if (demo_mode == 1) {
    put_demo_byte(0x80);
    put_demo_byte(0x80);
    fwrite(demo_buffer, 1, (size_t)demo_position, demo);
    fflush(demo);
  }
  fclose(demo);
  demo = nullptr;
  demo_mode = 0;
}

short demo_setup(short video_mode) {
  if (demo_mode != 0) bypass_sw = 1;
  if (demo_mode == 1) {
    demo_position = DEMO_HEADER;
    write_demo_word(0, DEMO_HEADER);
    write_demo_word(2, version);
    write_demo_word(4, 400);
    demo_buffer[6] = (unsigned char)(video_mode & 0xFF);
  } else if (demo_mode == 2) {
    short needs = get_demo_word(4);
    if (needs > version)
      fatal_error("This demo requires at least v%d.%d to play it", needs / 100, needs % 100);
    short start = get_demo_word(0);
    if (start < 8 || start >= DEMO_BLOCK)
      fatal_error("Demo file \"%s\" is corrupt: its events start at offset %d", demo_file, start);
    demo_position = start;
    video_mode = (short)(signed char)demo_buffer[6];
  }
  return video_mode;
}

// ---- the input poll's demo steps --------------------------------------------------

void demo_poll_begin(void) {
  if (demo_mode == 1) demo_flush();
  if (mouse_init) return;
  mouse_init = 1;
  mouse_timer = host_time_of_day();
  oldx = mousex;
  oldy = mousey;
  demo_counter = 0;
  pending_dx = pending_dy = 0;
}

static const char* demo_label(void) { return demo_mode == 1 ? "Recording" : "Demo"; }

void demo_label_draw(short colour) {
  if (!graph_on) return;
  bool shown = mouse != 0;
  mouse_off();
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_setcolor(colour);
  gr_outtextxy(0, 45, demo_label());
  restore_draw_state(&st);
  if (shown) mouse_on();
}

static short clamp_to(int v, int lo, int hi) { return (short)(v < lo ? lo : v > hi ? hi : v); }

void demo_poll_motion(short* x, short* y) {
  if (demo_mode == 1) {
    // The pointer moves only with the records, so that every event of a
    // recording happens where playback will put the pointer.
    pending_dx += *x - mousex;
    pending_dy += *y - mousey;
    *x = mousex;
    *y = mousey;
  }
  short now = host_time_of_day();
  if (now == mouse_timer) return;
  mouse_timer = now;
  demo_counter++;
  if (demo_mode == 1) {
    int dx = pending_dx < -127 ? -127 : pending_dx > 127 ? 127 : pending_dx;
    int dy = pending_dy < -127 ? -127 : pending_dy > 127 ? 127 : pending_dy;
    pending_dx -= dx;
    pending_dy -= dy;
    *x = clamp_to(mousex + dx, 1, mouse_maxx);
    *y = clamp_to(mousey + dy, 1, mouse_maxy);
    put_demo_byte((unsigned char)(signed char)(*x - mousex));
    put_demo_byte((unsigned char)(signed char)(*y - mousey));
    oldx = *x;
    oldy = *y;
  } else if (demo_mode == 2 && peek_demo_byte(0) != 0x80) {
    signed char dx = (signed char)get_demo_byte();
    signed char dy = (signed char)get_demo_byte();
    // A well-made demo never leaves the limits; a damaged one is held in.
    *x = clamp_to(mousex + dx, 1, mouse_maxx);
    *y = clamp_to(mousey + dy, 1, mouse_maxy);
  }
  if (demo_counter == 8) demo_label_draw(80);
  if (demo_counter >= 16) {
    demo_label_draw(0);
    demo_counter = 0;
  }
}

void demo_poll_buttons(short* state) {
  if (demo_mode == 1) {
    if (*state != true_button2) {
      put_demo_byte(0x80);
      put_demo_byte((unsigned char)(*state & 7));
    }
  } else if (demo_mode == 2) {
    if (peek_demo_byte(0) == 0x80 && peek_demo_byte(1) <= 7) {
      get_demo_byte();
      *state = get_demo_byte();
    } else if (peek_demo_byte(0) == 0x80 && peek_demo_byte(1) == 0x80) {
      // At the end of the stream the buttons are let go: a button still held
      // over a scroll strip would otherwise scroll for ever, and the end
      // (read as Escape) never be seen.
      *state = 0;
    }
  }
}

// Alt-R during playback: the viewer's own input is recorded from here on,
// over the rest of the file.
static void take_over(void) {
  demo_label_draw(0);
  fseek(demo, demo_base + demo_position, SEEK_SET);
  demo_mode = 1;
  demo_position = 0;
  escape_record_at = -1;
  clear_mouse();
  oldx = mousex;
  oldy = mousey;
  pending_dx = pending_dy = 0;
}

void demo_poll_key(short* key) {
  if (demo_mode == 2 && *key != 0) {
    if (*key == KEY_ESCAPE) {
      *key = CMD_DEMO_CANCEL;
      return;
    }
    if (*key == KEY_ALT_R) {
      take_over();
      *key = 0;
      return;
    }
    *key = 0;
  }
  if (demo_mode == 1) {
    if (*key != 0) {
      short at = demo_position;
      put_demo_byte(0x80);
      put_demo_byte((unsigned char)((((unsigned short)*key >> 8) + 1) << 3));
      put_demo_byte((unsigned char)(*key & 0xFF));
      if (*key == KEY_ESCAPE) escape_record_at = at;
    }
    return;
  }
  if (override_keycheck != 0) return;  // this poll reads no key
  if (peek_demo_byte(0) != 0x80) return;
  unsigned char h = peek_demo_byte(1);
  if (h == 0x80) {
    *key = KEY_ESCAPE;  // the end marker stays, so the end is seen until the demo is closed
  } else if (h >= 8) {
    get_demo_byte();
    get_demo_byte();
    unsigned char k = get_demo_byte();
    *key = (short)((((h >> 3) - 1) << 8) | k);
  }
}

void demo_poll_end(void) {}

short demo_file_at_end(void) {
  return (short)(demo_mode != 2 || demo_base + demo_position >= demo_file_size);
}

unsigned char demo_next_byte(void) { return get_demo_byte(); }

short demo_take_escape(void) {
  if (demo_mode != 2) return 0;
  // The key record of Escape: its marker, the header byte of a key below 256,
  // the key.
  if (peek_demo_byte(0) != 0x80 || peek_demo_byte(1) != 8 || peek_demo_byte(2) != KEY_ESCAPE)
    return 0;
  get_demo_byte();
  get_demo_byte();
  get_demo_byte();
  return 1;
}

short drop_escape_record(void) {
  if (demo_mode != 1 || escape_record_at < 0 || escape_record_at != demo_position - 3) return 0;
  demo_position = escape_record_at;
  escape_record_at = -1;
  return 1;
}

// ---- text fields ---------------------------------------------------------------------

short demo_field_key_play(short* waited) {
  *waited = 0;
  // A damaged demo whose stream ends inside a field: the field is left
  // with Escape, and the end is seen again by the next poll.
  if (peek_demo_byte(0) == 0x80 && peek_demo_byte(1) == 0x80) return KEY_ESCAPE;
  *waited = get_demo_byte();
  unsigned char c = get_demo_byte();
  if (c != 0) return c;
  return extended_key(get_demo_byte());
}

void demo_field_key_record(short waited, short key) {
  put_demo_byte((unsigned char)(waited < 0 ? 0 : waited > 255 ? 255 : waited));
  if (key >= KEY_EXTENDED) {
    put_demo_byte(0);
    put_demo_byte((unsigned char)scan_code(key));
  } else {
    put_demo_byte((unsigned char)key);
  }
}
