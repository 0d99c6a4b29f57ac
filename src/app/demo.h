// Demo files: the recording and playback of every input event.
#ifndef BRACKWEN_DEMO_H
#define BRACKWEN_DEMO_H

#include <cstdio>

enum { DEMO_BLOCK = 512, DEMO_BUFFER = 544, DEMO_HEADER = 80 };

extern short demo_mode;          // 0 none, 1 recording, 2 playing back
extern FILE* demo;               // the open demo file
extern char* demo_file;          // its name
extern unsigned char demo_buffer[DEMO_BUFFER];
extern short demo_position;

void write_demo_word(short offset, short value);
short get_demo_word(short offset);

// Opens the demo file for recording ("wb") or playback ("rb+", reading the
// first 544 bytes); a file that cannot be opened is a fatal error.
void open_demo(short mode);
// Finishes the set-up of a demo named on the command line: the header of a
// recording, or the checks and the recorded video mode of a playback (which
// is returned in place of `video_mode`).  No introduction window in a demo.
short demo_setup(short video_mode);
// Appends one byte to a recording, writing out full 512-byte blocks.
void put_demo_byte(unsigned char b);
// Finishes a recording with its end marker, or closes a playback.
void end_demo(void);

#endif
