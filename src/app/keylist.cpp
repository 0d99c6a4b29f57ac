// The table of the editor's keys and what is made from it: the menus'
// shortcuts, the two pages of the command summary and the README's key
// list.
#include "app/keylist.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/codes.h"

// Builds a one-code list for key_row::codes; aggregate initialisation zero-fills the other seven
// slots, so the list ends with the 0 that has_code stops at.
#define K1(a) \
  { (short)(a), 0 }
// The two-code form of K1, for rows such as "+" that stand for two key codes.
#define K2(a, b) \
  { (short)(a), (short)(b), 0 }

// Order matters: rows_of keeps table order, so each section is listed in the summary and the
// README exactly as written here. Keys such as 'f', 'b' and Alt-G appear twice, once as a
// main-loop row with its `taken` bits and once in a mode section; command_key_row only searches
// KEYS_LEFT and KEYS_RIGHT, so it always finds the main-loop row. Alt-2 to Alt-9 have a null
// `what`, so they are left out of every list and shown only through Alt-1's "Alt-1..9", yet
// command_key_row still finds them.
const key_row key_rows[] = {
    // The first page's left column.
    {K1(KEY_F1), "F1", "Select thing edit mode", KEYS_LEFT, 0, nullptr},
    {K1(KEY_F2), "F2", "Select vertex edit mode", KEYS_LEFT, 0, nullptr},
    {K1(KEY_F3), "F3", "Select line edit mode", KEYS_LEFT, 0, nullptr},
    {K1(KEY_F4), "F4", "Select sector edit mode", KEYS_LEFT, 0, nullptr},
    {K1(KEY_F5), "F5", "Select rectangle mode", KEYS_LEFT, 0, nullptr},
    {K1(KEY_F6), "F6", "Select sidedef edit mode", KEYS_LEFT, 0, nullptr},
    {K1('n'), "N", "Make new map from scratch", KEYS_LEFT, 0, nullptr},
    {K1('c'), "C", "Change episode & mission #", KEYS_LEFT, 0, nullptr},
    {K1('l'), "L", "Load map from a PWAD file", KEYS_LEFT, 0, nullptr},
    {K1('s'), "S", "Save map to a chosen PWAD", KEYS_LEFT, 0, nullptr},
    {K1('o'), "O", "Copy marked to clipboard", KEYS_LEFT, 0, nullptr},
    {K1('p'), "P", "Paste clipboard to map", KEYS_LEFT, 0, nullptr},
    {K1('a'), "A", "Mark all objects", KEYS_LEFT, 0, nullptr},
    {K1('u'), "U", "Unmark everything marked", KEYS_LEFT, 0, nullptr},
    {K1('g'), "G", "Turn grid on/off", KEYS_LEFT, 0, nullptr},
    {K1('x'), "X", "Toggle crosshare display", KEYS_LEFT, 0, nullptr},
    {K1('t'), "T", "Change thing icon size", KEYS_LEFT, 0, nullptr},
    {K1('f'), "F", "Thing display filter", KEYS_LEFT, TAKEN_BY_LINE_MODES, nullptr},
    {K1('b'), "B", "Create staircase", KEYS_LEFT, TAKEN_BY_SECTOR_MODE, nullptr},
    {K1('d'), "D", "Convert sector into a door", KEYS_LEFT, 0, nullptr},
    {K1('i'), "I", "Convert sector into a lift", KEYS_LEFT, 0, nullptr},
    {K1('e'), "E", "Error check everything", KEYS_LEFT, 0, nullptr},
    {K1('z'), "Z", "Statistics", KEYS_LEFT, 0, nullptr},
    {K1('#'), "#", "3D preview", KEYS_LEFT, 0, nullptr},
    {K1('?'), "?", "This command summary", KEYS_LEFT, 0, nullptr},
    // The right column.
    {K1(KEY_ESCAPE), "Esc", "Quit Brackwen", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_S), "Alt-S", "Save map to its PWAD file", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_L), "Alt-L", "Load map again from the PWAD", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_R), "Alt-R", "Load map again from the IWAD", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_CTRL_Z), "Ctrl-Z", "Undo", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_CTRL_Y), "Ctrl-Y", "Redo", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_F9), "F9", "Play the map in a Doom engine", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_F12), "F12", "Make map, save & quit", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_N), "Alt-N", "Build nodes", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_B), "Alt-B", "Build blockmap", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_F10), "F10", "Menu bar (-test: seg view)", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_F11), "F11", "Node view (with -test)", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_G), "Alt-G", "Cycle grid intensity", KEYS_RIGHT, TAKEN_BY_LINE_MODES, nullptr},
    {K1(KEY_ALT_F1), "Alt-F1", "Normal map coloring", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_F2), "Alt-F2", "Height map coloring", KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_1), "Alt-1", "View map in slot 1-9", KEYS_RIGHT, 0, "Alt-1..9"},
    {K1(KEY_ALT_1 + 1), "Alt-2", nullptr, KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_1 + 2), "Alt-3", nullptr, KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_1 + 3), "Alt-4", nullptr, KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_1 + 4), "Alt-5", nullptr, KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_1 + 5), "Alt-6", nullptr, KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_1 + 6), "Alt-7", nullptr, KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_1 + 7), "Alt-8", nullptr, KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_1 + 8), "Alt-9", nullptr, KEYS_RIGHT, 0, nullptr},
    {K1(KEY_ALT_0), "Alt-0", "View clipboard", KEYS_RIGHT, 0, nullptr},
    {{KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN},
     "Arrows",
     "Scroll map around",
     KEYS_RIGHT,
     0,
     nullptr},
    {K2('+', '='), "+", "Zoom in", KEYS_RIGHT, 0, nullptr},
    {K1('-'), "-", "Zoom out", KEYS_RIGHT, 0, nullptr},
    {{'0', '1', '2', '3', '4', '5', 0},
     "0-5",
     "Change vertex display size",
     KEYS_RIGHT,
     0,
     nullptr},
    {K2(',', '.'), ", .", "Change roundoff value", KEYS_RIGHT, 0, nullptr},
    {K2('<', '>'), "< >", "Change grid size", KEYS_RIGHT, 0, nullptr},
    {K2('{', '}'), "{ }", "Change knob length", KEYS_RIGHT, 0, nullptr},
    {K1('\\'), "\\", "Change line display size", KEYS_RIGHT, 0, nullptr},
    {K1('_'), "_", "Recenter map on cursor", KEYS_RIGHT, 0, nullptr},
    // The second page: keys of the edit modes themselves.
    {K1(KEY_ENTER), "Enter", "Copy pointed thing to the default thing", KEYS_THING_MODE, 0,
     nullptr},
    {K1('f'), "F", "Flip line and sidedefs", KEYS_LINE_MODES, 0, nullptr},
    {K1(KEY_ALT_F), "Alt-F", "Flip line", KEYS_LINE_MODES, 0, nullptr},
    {K1(KEY_ALT_G), "Alt-G", "Copy sidedefs round the line's outlines", KEYS_LINE_MODES, 0,
     nullptr},
    {K1('b'), "B", "Blend/Copy sectors", KEYS_SECTOR_MODE, 0, nullptr},
    {K2(KEY_ALT_EQUALS, KEY_ALT_PAD_PLUS), "Alt-+", "Raise floor and ceiling by 8",
     KEYS_SECTOR_MODE, 0, nullptr},
    {K2(KEY_ALT_MINUS, KEY_ALT_PAD_MINUS), "Alt--", "Lower floor and ceiling by 8",
     KEYS_SECTOR_MODE, 0, nullptr},
};
// Derived from the array's size, so adding or removing a row needs no other change.
const int key_row_count = (int)(sizeof key_rows / sizeof key_rows[0]);

// Indexed by section; the two first-page columns have no title and stay null because second_page
// reads only from KEYS_THING_MODE on.
static const char* const section_titles[KEYS_SECTIONS] = {nullptr, nullptr, "Thing editing mode",
                                                          "Line and sidedef editing modes",
                                                          "Sector editing mode"};

// Stops at the first 0 or after KEY_ROW_CODES entries, so the Arrows row, which fills all eight
// slots with no terminator, is still read within bounds; a code of 0 never matches.
static bool has_code(const key_row& r, short code) {
  for (int i = 0; i < KEY_ROW_CODES && r.codes[i] != 0; i++)
    if (r.codes[i] == code) return true;
  return false;
}

// Linear search returning the first matching main-loop row, or null when no row in KEYS_LEFT or
// KEYS_RIGHT holds the code.
const key_row* command_key_row(short code) {
  for (int i = 0; i < key_row_count; i++) {
    const key_row& r = key_rows[i];
    if ((r.section == KEYS_LEFT || r.section == KEYS_RIGHT) && has_code(r, code)) return &r;
  }
  return nullptr;
}

// Maps an edit mode to its TAKEN_BY_* bit; every other mode gives 0, so it withholds no key.
static short taken_in(short mode) {
  switch (mode) {
    case MODE_LINES:
    case MODE_LINE_DRAW:
    case MODE_LINE_SPLIT:
    case MODE_SIDEDEFS: return TAKEN_BY_LINE_MODES;
    case MODE_SECTORS:
    case MODE_SECTOR_PAINT: return TAKEN_BY_SECTOR_MODE;
    default: return 0;
  }
}

// A negative mode skips the check. Example: 'f' in MODE_LINES finds the "F" row with taken 1, and
// 1 & TAKEN_BY_LINE_MODES is not 0, so the menu shows no key for it.
const char* command_key(short code, short mode) {
  const key_row* r = command_key_row(code);
  if (r == nullptr) return nullptr;
  if (mode >= 0 && (r->taken & taken_in(mode)) != 0) return nullptr;
  return r->key;
}

// ---- the command summary -----------------------------------------------------------------

static const char* shown_key(const key_row& r) { return r.keys != nullptr ? r.keys : r.key; }

// "KEY: what" with the key right-aligned in `width` characters.
static std::string entry(const key_row& r, size_t width) {
  // The row's `keys` text when set ("Alt-1..9"), otherwise its `key`.
  std::string k = shown_key(r);
  // Left padding. Example: width 6 and "F1" give four blanks, "    F1: Select thing edit mode"; a
  // key longer than the width gets no padding rather than being cut.
  std::string s(width > k.size() ? width - k.size() : 0, ' ');
  return s + k + ": " + r.what;
}

// Rows of one section in table order, leaving out those with a null `what`; an unknown section
// gives an empty list.
static std::vector<const key_row*> rows_of(int section) {
  std::vector<const key_row*> v;
  for (int i = 0; i < key_row_count; i++)
    if (key_rows[i].section == section && key_rows[i].what != nullptr) v.push_back(&key_rows[i]);
  return v;
}

// Width of the longest shown key, so every entry of these rows lines up on its colon; 0 for an
// empty list.
static size_t key_width(const std::vector<const key_row*>& rows) {
  size_t w = 0;
  for (const key_row* r : rows) w = std::max(w, strlen(shown_key(*r)));
  return w;
}

// The right column starts three characters after the longest left entry. Both columns run to the
// longer list's length, and a left line is padded to that column only when a right entry follows
// it.
static std::string first_page(void) {
  std::vector<const key_row*> left = rows_of(KEYS_LEFT), right = rows_of(KEYS_RIGHT);
  size_t lw = key_width(left), rw = key_width(right), column = 0;
  for (const key_row* r : left) column = std::max(column, entry(*r, lw).size());
  // The gap of three blanks between the two columns.
  column += 3;
  std::string t = "^Global commands summary\t\n";
  for (size_t i = 0; i < std::max(left.size(), right.size()); i++) {
    std::string line = i < left.size() ? entry(*left[i], lw) : "";
    if (i < right.size()) {
      // Pads with blanks only; column is at least the left entry's length, so nothing is cut.
      line.resize(column, ' ');
      line += entry(*right[i], rw);
    }
    t += line + "\n";
  }
  // The mouse equivalents are fixed text, not taken from the table.
  t += "\n^Mouse function key-equivalents:\t\n"
       "  Insert: Add         Spacebar: Edit              M: Mark\n"
       " Alt-Ins: Move          Delete: Delete        Alt-M: Box mark\n"
       "\n"
       " Ctrl-mouse drag: Fine adjust map area in view\n"
       "Shift-mouse drag: Lock movement in horizontal or vertical only\n"
       "\n[ More ]\t\n";
  return t;
}

// One key width is taken over all three mode sections together, so their entries line up across
// the whole page and not only within each section.
static std::string second_page(void) {
  std::vector<const key_row*> all;
  for (int s = KEYS_THING_MODE; s < KEYS_SECTIONS; s++)
    for (const key_row* r : rows_of(s)) all.push_back(r);
  size_t w = key_width(all);
  std::string t = "^Editing modes specific commands\t\n[ Back ]\t\n";
  for (int s = KEYS_THING_MODE; s < KEYS_SECTIONS; s++) {
    // Each section opens with a blank line and its title from section_titles.
    t += std::string("\n^") + section_titles[s] + "\t\n";
    for (const key_row* r : rows_of(s)) t += entry(*r, w) + "\n";
  }
  return t;
}

// Page 0 is the first page; any other value gives the second.
std::string help_page(int page) { return page == 0 ? first_page() : second_page(); }

// ---- the README's list -----------------------------------------------------------------------

static std::string readme_entry(const key_row& r) {
  // The summary's words, with a note added for each mode family that takes the key, so the README
  // says where a main-loop key does not work.
  std::string what = r.what;
  if (r.taken & TAKEN_BY_LINE_MODES) what += " (not in Line and Sidedef modes)";
  if (r.taken & TAKEN_BY_SECTOR_MODE) what += " (not in Sector mode)";
  // One Markdown table row, with the key in backticks.
  return "| `" + std::string(shown_key(r)) + "` | " + what + " |\n";
}

// One table holds both first-page columns, left rows first; then each mode section gets a table of
// its own.
std::string readme_key_list(void) {
  std::string t = "| key | in every mode |\n|---|---|\n";
  for (int s : {KEYS_LEFT, KEYS_RIGHT})
    for (const key_row* r : rows_of(s)) t += readme_entry(*r);
  // Indexed by section like section_titles; the first two are never read.
  static const char* const headings[KEYS_SECTIONS] = {
      nullptr, nullptr, "in Thing mode", "in Line and Sidedef modes", "in Sector mode"};
  for (int s = KEYS_THING_MODE; s < KEYS_SECTIONS; s++) {
    t += std::string("\n| key | ") + headings[s] + " |\n|---|---|\n";
    for (const key_row* r : rows_of(s)) t += readme_entry(*r);
  }
  return t;
}
