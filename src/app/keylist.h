// The keys of the editor: one table that the menus' shortcuts, the command
// summary ("?") and the key list of the README are all made from, so that
// they name the same key for every command.
#ifndef BRACKWEN_KEYLIST_H
#define BRACKWEN_KEYLIST_H

#include <string>

// Where a key is listed: the two columns of the summary's first page (keys
// of the main loop, in every mode unless a mode takes them), or the
// section of the mode whose own key it is.
enum {
  KEYS_LEFT = 0,
  KEYS_RIGHT,
  KEYS_THING_MODE,
  KEYS_LINE_MODES,
  KEYS_SECTOR_MODE,
  KEYS_SECTIONS
};
// The mode families that take a key of the main loop for a job of their own
// (bits of key_row::taken).
enum { TAKEN_BY_LINE_MODES = 1, TAKEN_BY_SECTOR_MODE = 2 };
enum { KEY_ROW_CODES = 8 };

struct key_row {
  short codes[KEY_ROW_CODES];  // the key codes it stands for, 0-terminated
  const char* key;             // the key as the menus and the summary show it
  // The summary's words; null: the row is shown with the one before it,
  // under that row's `keys`.
  const char* what;
  short section;     // KEYS_*
  short taken;       // TAKEN_BY_*
  const char* keys;  // the key text of a row shown for several ("Alt-1..9"); null: key
};
extern const key_row key_rows[];
extern const int key_row_count;

// The key of a main loop command as its menu item shows it, or null when
// it has none or edit mode `mode` takes that key for its own job (-1: in
// whatever mode).
const char* command_key(short code, short mode);
// The row of a command code of the main loop (sections KEYS_LEFT and
// KEYS_RIGHT), or null.
const key_row* command_key_row(short code);

// The two pages of the command summary, in window markup.
std::string help_page(int page);
// The README's key list (Markdown) as the table gives it.
std::string readme_key_list(void);

#endif
