// brackwen.ini: the table of settings, reading the file, and the settings'
// initial values.
#include "app/config.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/main.h"
#include "app/playtest.h"
#include "display/mouse.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "wad/savedlumps.h"

// The video mode and the caller's driver name buffer while the file is read
// or the settings are reset.
static short ini_video_mode = 2;
static char* ini_driver = nullptr;

// ---- the table ----------------------------------------------------------

static const short grid_colours[] = {252, 253, 128};

static void store_zoom(short n) {
  scale = n;
  things_on = n <= 2 ? 1 : 2;
}

// A Doom II map is a negative mission.
static void store_map(short n) { mission = (short)-n; }

// 0 hides the grid and keeps its colour; 1..3 show it in that colour.
static void store_grid(short n) {
  if (n == 0) {
    gridon = 0;
    return;
  }
  gridon = 1;
  grid = grid_colours[n - 1];
}

static const short no_yes[] = {0, 1};
static const short edit_modes[] = {MODE_THINGS, MODE_VERTEXES, MODE_LINES, MODE_SECTORS};
static const short button_functions[] = {FN_ADD, FN_DELETE, FN_EDIT, FN_MARK};
static const short draw_yes_no[] = {0, 2};
static const short grid_off[] = {0};

#define BUTTON_WORDS "add delete edit mark"

const setting settings[] = {
    {.key = "doompath", .kind = SETTING_PATH, .text = &iwad, .block = "Doom IWAD path"},
    {.key = "doom2path", .kind = SETTING_PATH, .text = &iwad2, .block = "Doom 2 IWAD path"},
    {.key = "editmode",
     .kind = SETTING_WORD,
     .target = &edit_mode,
     .words = "things vertexes lines sectors",
     .values = edit_modes,
     .initial = "things"},
    {.key = "zoom",
     .kind = SETTING_NUMBER,
     .store = store_zoom,
     .low = 0,
     .high = 7,
     .initial = "4"},
    {.key = "videodriver", .kind = SETTING_DRIVER, .initial = "vesa"},
    {.key = "videomode",
     .kind = SETTING_NUMBER,
     .target = &ini_video_mode,
     .low = 1,
     .high = 0,
     .initial = "2"},
    {.key = "episode",
     .kind = SETTING_NUMBER,
     .target = &episode,
     .low = 1,
     .high = 3,
     .initial = "1"},
    {.key = "mission",
     .kind = SETTING_NUMBER,
     .target = &mission,
     .low = 1,
     .high = 9,
     .initial = "1"},
    {.key = "map", .kind = SETTING_NUMBER, .store = store_map, .low = 1, .high = 32},
    {.key = "backup",
     .kind = SETTING_WORD,
     .target = &backup,
     .words = "no yes",
     .values = no_yes,
     .initial = "yes"},
    // "no" leaves the nodes to another tool: a save then writes node lumps
    // that no longer fit the map empty instead of building them.
    {.key = "nodesonsave",
     .kind = SETTING_WORD,
     .target = &nodes_on_save,
     .words = "no yes",
     .values = no_yes,
     .initial = "yes"},
    {.key = "grid",
     .kind = SETTING_NUMBER,
     .store = store_grid,
     .words = "off",
     .values = grid_off,
     .low = 1,
     .high = 3,
     .initial = "off"},
    {.key = "crosshare",
     .kind = SETTING_WORD,
     .target = &cross_on,
     .words = "off on",
     .values = no_yes,
     .initial = "on"},
    {.key = "flashmode",
     .kind = SETTING_WORD,
     .target = &flash_mode,
     .words = "old new",
     .values = no_yes,
     .initial = "new"},
    {.key = "skipintro",
     .kind = SETTING_WORD,
     .target = &bypass_sw,
     .words = "no yes",
     .values = no_yes,
     .initial = "no"},
    {.key = "leftmousebutton",
     .kind = SETTING_WORD,
     .target = &left_button,
     .words = BUTTON_WORDS,
     .values = button_functions,
     .initial = "add"},
    {.key = "middlemousebutton",
     .kind = SETTING_WORD,
     .target = &middle_button,
     .words = BUTTON_WORDS,
     .values = button_functions,
     .initial = "edit"},
    {.key = "rightmousebutton",
     .kind = SETTING_WORD,
     .target = &right_button,
     .words = BUTTON_WORDS,
     .values = button_functions,
     .initial = "delete"},
    // Both write no_tx_draw (0 draw and keep patches, 1 draw and free them,
    // 2 do not draw); the later line wins, and it starts as 1.
    {.key = "drawwalltextures",
     .kind = SETTING_WORD,
     .target = &no_tx_draw,
     .words = "yes no",
     .values = draw_yes_no},
    {.key = "freetexturememory",
     .kind = SETTING_WORD,
     .target = &no_tx_draw,
     .words = "no yes",
     .values = no_yes,
     .initial = "yes"},
    {.key = "ignorenodes",
     .kind = SETTING_WORD,
     .target = &no_nodes,
     .words = "no yes",
     .values = no_yes,
     .initial = "no"},
    // Kept, and read by nothing else.
    {.key = "pwaddirectorypath",
     .kind = SETTING_PATH,
     .text = &pwad_path,
     .block = "pwad directory path"},
    {.key = "tempdirectory", .kind = SETTING_PATH, .text = &tmpdir, .block = "temp directory path"},
    {.key = "externaldoomtexturespwad",
     .kind = SETTING_PATH,
     .text = &etwad,
     .block = "external textures wad"},
    {.key = "externaldoom2texturespwad",
     .kind = SETTING_PATH,
     .text = &etwad2,
     .block = "external textures wad 2"},
    {.key = "externalheretictexturespwad",
     .kind = SETTING_PATH,
     .text = &etwad3,
     .block = "external heretic textures wad path"},
    // The Doom engine of play-testing (F9).
    {.key = "engine", .kind = SETTING_TEXT, .text = &engine, .block = "engine program"},
    {.key = "engineargs", .kind = SETTING_TEXT, .text = &engine_args, .block = "engine arguments"},
    {.key = "engineskill",
     .kind = SETTING_NUMBER,
     .target = &engine_skill,
     .low = 1,
     .high = 5,
     .initial = "3"},
};
const int setting_count = (int)(sizeof settings / sizeof settings[0]);

const setting* find_setting(const std::string& key) {
  for (const setting& s : settings)
    if (key == s.key) return &s;
  return nullptr;
}

// The position of `value` among the space-separated `words`, or -1.
static int word_index(const char* words, const std::string& value) {
  if (words == nullptr) return -1;
  int i = 0;
  for (const char* w = words; *w;) {
    size_t len = strcspn(w, " ");
    if (value.size() == len && value.compare(0, len, w, len) == 0) return i;
    w += len;
    if (*w == ' ') w++;
    i++;
  }
  return -1;
}

// Stores a cleaned value; false when the setting does not accept it.
static bool apply_setting(const setting& s, const std::string& value) {
  switch (s.kind) {
    case SETTING_PATH: set_mem_string(s.text, host_slashes(value).c_str(), s.block); return true;
    case SETTING_TEXT: set_mem_string(s.text, value.c_str(), s.block); return true;
    case SETTING_DRIVER: {
      std::string d = value.substr(0, 8);
      size_t dot = d.find('.');
      if (dot != std::string::npos) d.resize(dot);
      if (ini_driver != nullptr) strcpy(ini_driver, d.c_str());
      return true;
    }
    case SETTING_WORD:
    case SETTING_NUMBER: {
      short v;
      int w = word_index(s.words, value);
      if (w >= 0) {
        v = s.values[w];
      } else if (s.kind == SETTING_NUMBER) {
        int n = atoi(value.c_str());
        if (s.low <= s.high && (n < s.low || n > s.high)) return false;
        v = (short)n;
      } else {
        return false;
      }
      if (s.store != nullptr)
        s.store(v);
      else
        *s.target = v;
      return true;
    }
  }
  return false;
}

short reset_settings(char* driver_name) {
  ini_driver = driver_name;
  for (const setting& s : settings) {
    if (s.initial != nullptr)
      apply_setting(s, s.initial);
    else if ((s.kind == SETTING_PATH || s.kind == SETTING_TEXT) && *s.text != nullptr)
      free_mem(s.text, s.block);
  }
  // "grid=off" keeps the grid colour; it starts as the first one.
  grid = grid_colours[0];
  ini_driver = nullptr;
  return ini_video_mode;
}

// ---- reading the file ---------------------------------------------------

// Texts from the file are quoted in messages at most this long.
enum { QUOTE_LIMIT = 60 };

static std::string quoted(const std::string& text) { return host_printable(text, QUOTE_LIMIT); }

// Removes every space and tab.
static std::string clean(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// Without the blanks and line ends at both ends.
static std::string trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Reads one line of any length; false at the end of the file.
static bool read_line(FILE* f, std::string& line) {
  line.clear();
  int c;
  while ((c = fgetc(f)) != EOF) {
    line += (char)c;
    if (c == '\n') return true;
  }
  return !line.empty();
}

static void close_ini(FILE* f) {
  fclose(f);
  ini_driver = nullptr;
}

short read_ini_file(short video_mode, char* driver_name) {
  FILE* f = host_fopen("brackwen.ini", "r");
  if (f == nullptr) f = host_fopen(path + "brackwen.ini", "r");
  if (f == nullptr) return video_mode;
  ini_video_mode = video_mode;
  ini_driver = driver_name;

  std::string raw;
  int line = 0;
  while (read_line(f, raw)) {
    line++;
    std::string as_written = raw;  // for the settings that keep case and blanks
    for (char& c : raw) c = (char)tolower((unsigned char)c);
    // The line end, a DOS line end included, is not part of the value.
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.pop_back();
    // Only a "*" in the first column makes a comment.
    if (raw.empty() || raw[0] == '*') continue;

    size_t eq = raw.find('=');
    std::string key = clean(raw.substr(0, eq));
    // A stray word is passed over.  A line of blanks and then "*" is no
    // comment: its key is read, and no key begins with "*".
    if (eq == std::string::npos && (key.empty() || key[0] != '*')) {
      printf("Ignoring line #%d of \"brackwen.ini\": no \"=\" in it.\n", line);
      continue;
    }
    std::string value = eq == std::string::npos ? std::string() : clean(raw.substr(eq + 1));
    if (key.empty()) {
      close_ini(f);
      fatal_error("Error in \"brackwen.ini\", line #%d\n%s", line, quoted(raw).c_str());
    }
    const setting* s = find_setting(key);
    if (s == nullptr) {
      close_ini(f);
      fatal_error("Unknown variable: \"%s\"\n   In \"brackwen.ini\", line #%d", quoted(key).c_str(),
                  line);
    }
    if (value.empty()) {
      printf("Ignoring line #%d of \"brackwen.ini\": no value for \"%s\".\n", line, s->key);
      continue;
    }
    if (s->kind == SETTING_TEXT) value = trimmed(as_written.substr(eq + 1));
    if (!apply_setting(*s, value)) {
      close_ini(f);
      fatal_error(
          "File \"brackwen.ini\", line #%d\nunknown setting: \"%s\"\n   for variable: \"%s\"", line,
          quoted(value).c_str(), s->key);
    }
  }
  close_ini(f);
  return ini_video_mode;
}
