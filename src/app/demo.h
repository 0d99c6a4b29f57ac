// Demo files: the recording and playback of every input event.
#ifndef BRACKWEN_DEMO_H
#define BRACKWEN_DEMO_H

#include <cstdio>

enum { DEMO_BLOCK = 512, DEMO_BUFFER = 544, DEMO_HEADER = 80 };

extern short demo_mode;  // 0 none, 1 recording, 2 playing back
extern FILE* demo;       // the open demo file
extern char* demo_file;  // its name
extern unsigned char demo_buffer[DEMO_BUFFER];
extern short demo_position;
extern short oldx, oldy;    // pointer position at the last recorded tick
extern short demo_counter;  // ticks, for the blinking mode label
extern short mouse_timer;   // time value of the last tick seen
extern short mouse_init;    // 1 once the demo's clock has started

void write_demo_word(short offset, short value);
short get_demo_word(short offset);

// Opens the demo file for recording ("wb") or playback ("rb+", reading the
// first 544 bytes); a file that cannot be opened is a fatal error.
void open_demo(short mode);
// Finishes the set-up of a demo named on the command line: the header of a
// recording, or the checks and the recorded video mode of a playback (which
// is returned in place of `video_mode`).  No introduction window in a demo.
short demo_setup(short video_mode);
// Appends one byte to a recording; full 512-byte blocks are written out at
// the start of the next poll.
void put_demo_byte(unsigned char b);
// Finishes a recording with its end marker, or closes a playback.
void end_demo(void);

// ---- the input poll's demo steps ------------------------------------------------
// mouse_check and the text fields call these only while a demo is active
// (demo_mode not 0).  They are where recording and playback join the input;
// until those are built they leave the input as it is.
// Step 1: on the first poll of a demo, starts its clock at the pointer
// position (every poll calls it).
void demo_poll_begin(void);
// Step 4: one movement record per hundredth that passed (recorded, or
// replayed into the new pointer position *x, *y), and the blinking label.
void demo_poll_motion(short* x, short* y);
// Step 7: while playing, a button record next in the stream replaces *state
// (and at the end of the stream every button is let go); while recording, a
// change from true_button2 is appended.
void demo_poll_buttons(short* state);
// Step 10: the key read from the keyboard (0 none) becomes the key of the
// demo: recorded, or translated and replaced during playback.
void demo_poll_key(short* key);
// Step 12: refills or flushes the block buffer.
void demo_poll_end(void);
// Text-field keys: while playing, the recorded key and the hundredths waited
// before it; while recording, appends them.
short demo_field_key_play(short* waited);
void demo_field_key_record(short waited, short key);
// The mode label ("Recording" or "Demo") at the top left of the map, in
// colour 80 or erased with colour 0.
void demo_label_draw(short colour);
// Playback: 1 (and the record consumed) when the next record is the key
// Escape, for the Escape polls of long operations.
short demo_take_escape(void);
// Ending a recording with Escape: drops the Escape key record just written
// (1), or nothing when the last record is not that key (0).
short drop_escape_record(void);
// Playback: 1 when the read position has passed the file's last byte, and
// the next byte of the stream.
short demo_file_at_end(void);
unsigned char demo_next_byte(void);
// One key for the note editor with a blinking cursor at that text cell of
// the open window, read from the keyboard and never recorded.
short cursored_get2(short column, short line);
// Notes: typed into a recording, shown from a playback (CMD_DEMO_CANCEL:
// the viewer cancelled the playback).
void save_demo_msg(void);
short show_demo_msg(void);

#endif
