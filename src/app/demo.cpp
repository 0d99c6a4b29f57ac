// Demo files: header, block buffering and the end of a demo.
#include "app/demo.h"

#include <cstring>

#include "app/main.h"
#include "platform/platform.h"

short demo_mode = 0;
FILE* demo = nullptr;
char* demo_file = nullptr;
unsigned char demo_buffer[DEMO_BUFFER];
short demo_position = 0;
short oldx = 0, oldy = 0;

void write_demo_word(short offset, short value) {
  demo_buffer[offset] = (unsigned char)((unsigned short)value & 0xFF);
  demo_buffer[offset + 1] = (unsigned char)((unsigned short)value >> 8);
}

short get_demo_word(short offset) {
  return (short)(unsigned short)(demo_buffer[offset] | (demo_buffer[offset + 1] << 8));
}

void open_demo(short mode) {
  end_demo();
  demo_mode = mode;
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
    if (fread(demo_buffer, 1, DEMO_BUFFER, demo) < 8) {
      fclose(demo);
      demo = nullptr;
      demo_mode = 0;
      fatal_error("Demo file \"%s\" is too short to be a demo", demo_file);
    }
  }
}

void put_demo_byte(unsigned char b) {
  demo_buffer[demo_position++] = b;
  if (demo_position >= DEMO_BLOCK) {
    fwrite(demo_buffer, 1, DEMO_BLOCK, demo);
    memmove(demo_buffer, demo_buffer + DEMO_BLOCK, DEMO_BUFFER - DEMO_BLOCK);
    demo_position = (short)(demo_position - DEMO_BLOCK);
  }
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

// ---- the input poll's demo steps (recording and playback join here) --------

void demo_poll_begin(void) {}
void demo_poll_motion(short* x, short* y) {
  (void)x;
  (void)y;
}
void demo_poll_buttons(short* state) { (void)state; }
void demo_poll_key(short* key) { (void)key; }
void demo_poll_end(void) {}

short demo_field_key_play(short* waited) {
  *waited = 0;
  return 27;
}

void demo_field_key_record(short waited, short key) {
  (void)waited;
  (void)key;
}

void save_demo_msg(void) {}
short show_demo_msg(void) { return 0; }
