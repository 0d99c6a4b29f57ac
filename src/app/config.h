// brackwen.ini: the table of settings, reading the file, and putting every
// setting back to its initial value.
//
// The file is read from the current directory, or else from the program's
// directory, before the command line (whose switches override it).  One
// "key = value" a line; the whole line is lower-cased, every space and tab
// is removed from key and value, and a line with "*" in its first column is
// a comment (the engine settings of play-testing keep their value as
// written: a program path and arguments).  The settings go straight into the globals of app/main.h;
// the video mode and the video driver's name go back to the caller.
#ifndef BRACKWEN_CONFIG_H
#define BRACKWEN_CONFIG_H

#include <string>

// How a setting's value is read.
enum setting_kind {
  SETTING_WORD,    // one of `words`, stored as the matching entry of `values`
  SETTING_NUMBER,  // one of `words`, or a whole number low..high (any number
                   // when low > high), read as atoi reads it
  SETTING_PATH,    // a pathname ("\" read as "/"), kept in the heap block `block`
  SETTING_DRIVER,  // the video driver's name: its first 8 characters, cut at a "."
  SETTING_TEXT,    // text as written (case and the blanks inside kept, blanks at
                   // the ends dropped), kept in the heap block `block`
};

struct setting {
  const char* key;  // as the file spells it once cleaned: lower case, no blanks
  setting_kind kind;
  short* target = nullptr;               // WORD and NUMBER: where the value goes...
  void (*store)(short value) = nullptr;  // ...or what stores a value that sets more than one global
  const char* words = nullptr;           // accepted words, separated by single spaces
  const short* values = nullptr;         // the value of each word
  short low = 0, high = 0;               // NUMBER: the accepted range
  char** text = nullptr;                 // PATH, TEXT: where the text goes
  const char* block = nullptr;           // PATH, TEXT: the name of its heap block
  const char* initial = nullptr;         // the value at start, as the file would give it; nullptr:
                                         // none (a PATH then holds no pathname)
};

extern const setting settings[];
extern const int setting_count;

// The table entry of a cleaned key; nullptr when there is none.
const setting* find_setting(const std::string& key);

// Reads brackwen.ini; fills the driver name (a buffer of at least 9 bytes)
// when "videodriver" is given and returns the video mode: the one passed in
// unless "videomode" is given.  A missing file changes nothing.  An unknown
// key or a value its key does not accept stops the program with a message
// naming the line; a line without "=" and a key without a value are passed
// over with a note.
short read_ini_file(short video_mode, char* driver_name);

// Puts every setting back to its initial value; fills the driver name when
// one is given and returns the initial video mode.
short reset_settings(char* driver_name);

#endif
