// The file browser (directories and WAD files of the current directory, and
// a line for typing a path) and the map selection grid.
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "textures/textures.h"
#include "wad/wad.h"

filelist_rec* filelist = nullptr;
short filelist_size = 0, filelist_max = 0;
short sort_stop = 0;

// Directories in light grey (the "/" after their names tells them apart
// too), WAD files in white: both clear on the black window.
enum { COLOUR_DIR = 254, COLOUR_WAD = 255, COLOUR_HIGHLIGHT = 80 };

// ---- the list ------------------------------------------------------------------------

std::string browse_dir;
static short fl_first = 0;  // the first entry the browser shows

// The browser's directory as a whole path.
static std::string browse_place(void) { return browse_dir.empty() ? host_getcwd() : browse_dir; }

// `name` as seen from directory `dir`: a relative name gets `dir` before it.
static std::string seen_from(const std::string& dir, const std::string& name) {
  if (name.empty() || name[0] == '/' || dir.empty()) return name;
  return (dir.back() == '/' ? dir : dir + "/") + name;
}

// A name listed or typed in the browser, as the program opens it.
static std::string in_browse_dir(const std::string& name) { return seen_from(browse_dir, name); }

char* get_curdir(char* buffer) {
  std::string d = browse_place();
  if (d.size() > 80) d = "..." + d.substr(d.size() - 77);
  snprintf(buffer, 84, "%s\t", d.c_str());
  return buffer;
}

void free_filelist(void) {
  if (filelist != nullptr) free_mem(&filelist, "File/directory listing");
  filelist_size = filelist_max = 0;
  sort_stop = 0;
}

void add_filelist(const char* name, short kind) {
  if (filelist_size == 0x7FFF) return;
  if (filelist_size == filelist_max) {
    filelist_max = (short)(filelist_max + 20);
    resize_mem(&filelist, (uint32_t)filelist_max * sizeof(filelist_rec), "File/directory listing");
  }
  // Sorted into the group that starts at sort_stop.
  short at = filelist_size;
  while (at > sort_stop && strcasecmp(filelist[at - 1].file, name) > 0) at--;
  if (at < filelist_size)
    memmove(&filelist[at + 1], &filelist[at], (size_t)(filelist_size - at) * sizeof(filelist_rec));
  filelist_rec& e = filelist[at];
  memset(&e, 0, sizeof e);
  snprintf(e.file, sizeof e.file, "%s", name);
  // Shown whole; a directory with a "/" after it (the root is "/" alone).
  bool slash = kind == FILE_ENTRY_DIR && strcmp(e.file, "/") != 0;
  snprintf(e.name, sizeof e.name, "%s%s", e.file, slash ? "/" : "");
  e.kind = (char)kind;
  filelist_size++;
}

static bool is_wad_name(const std::string& n) {
  return n.size() >= 4 && strcasecmp(n.c_str() + n.size() - 4, ".wad") == 0;
}

void build_filelist(void) {
  filelist_size = 0;
  fl_first = 0;
  sort_stop = 0;
  std::vector<host_dir_entry> entries;
  host_list_dir(browse_dir, entries);
  bool root = browse_place() == "/";
  if (!root) add_filelist("/", FILE_ENTRY_DIR);
  sort_stop = filelist_size;
  for (const host_dir_entry& e : entries) {
    if (!e.is_dir) continue;
    // Hidden directories stay hidden; ".." is the way up (none from the root).
    if (e.name[0] == '.' && (e.name != ".." || root)) continue;
    add_filelist(e.name.c_str(), FILE_ENTRY_DIR);
  }
  sort_stop = filelist_size;
  for (const host_dir_entry& e : entries)
    if (!e.is_dir && is_wad_name(e.name)) add_filelist(e.name.c_str(), FILE_ENTRY_WAD);
}

// ---- the browser window ---------------------------------------------------------------

static short fl_columns, fl_lines;  // window size in characters and lines

// The last text line holds the cancel bar; above it the input line and the
// prompt, and a blank line between them and the list.
static short list_rows(void) { return (short)(fl_lines - 8); }
static short prompt_line(void) { return (short)(fl_lines - 3); }
static short input_line(void) { return (short)(fl_lines - 2); }

std::string filelist_cut_name(const std::string& name, int chars) {
  if ((int)name.size() <= chars) return name;
  if (chars <= 1) return name.substr(0, chars > 0 ? (size_t)chars : 0);
  if (chars == 2) return name.substr(0, 1) + "~";
  int tail = (chars + 1) / 2 + 1;
  if (tail > chars - 2) tail = chars - 2;
  int head = chars - 1 - tail;
  return name.substr(0, (size_t)head) + "~" + name.substr(name.size() - (size_t)tail);
}

// The list's columns, filled top to bottom from the first entry shown
// (fl_first, the top of a column): each is as wide as its longest name and
// two blanks, at least 10 characters, and columns are added while at least
// 10 characters are left; the last one takes what is left, and names
// longer than that are cut.  The wheel moves the list a column at a time.
enum { COLUMNS_MAX = 64, COLUMN_MIN_CHARS = 10 };
static short col_x[COLUMNS_MAX];      // x of each column's names
static short col_chars[COLUMNS_MAX];  // characters a name may take there
static short col_count = 0;

static void layout_list(void) {
  col_count = 0;
  short rows = list_rows();
  if (rows <= 0) return;
  int x = win.left + 12, right = win.right - 4;
  for (int first = fl_first; first < filelist_size && col_count < COLUMNS_MAX; first += rows) {
    int longest = 0;
    for (int i = first; i < filelist_size && i < first + rows; i++) {
      int n = (int)strlen(filelist[i].name);
      if (n > longest) longest = n;
    }
    int chars = longest + 2 < COLUMN_MIN_CHARS ? (int)COLUMN_MIN_CHARS : longest + 2;
    int room = (right - x + 1) / 8;
    if (room < COLUMN_MIN_CHARS && col_count > 0) break;
    if (chars > room) chars = room;
    col_x[col_count] = (short)x;
    col_chars[col_count] = (short)(chars - 2);
    col_count++;
    x += 8 * chars;
  }
}

// The column (of those shown) and row of entry i; false when it is not shown.
static bool entry_cell(short i, short* col, short* row) {
  short rows = list_rows();
  if (rows <= 0 || i < fl_first || i >= filelist_size) return false;
  *col = (short)((i - fl_first) / rows);
  *row = (short)((i - fl_first) % rows);
  return *col < col_count;
}

static bool entry_place(short i, short* x, short* y) {
  short col, row;
  if (!entry_cell(i, &col, &row)) return false;
  *x = col_x[col];
  *y = (short)(win.top + 44 + 10 * row);
  return true;
}

// The width in pixels an entry of column `col` answers to the pointer.
static short entry_span(short col) { return (short)(8 * col_chars[col] + 16); }

short filelist_entry_at(short x, short y) {
  for (short i = fl_first; i < filelist_size; i++) {
    short ex, ey, col = 0, row = 0;
    if (!entry_place(i, &ex, &ey) || !entry_cell(i, &col, &row)) break;
    if (x >= ex - 2 && x < ex - 2 + entry_span(col) && y >= ey - 1 && y < ey + 9) return i;
  }
  return -1;
}

short filelist_first_shown(void) { return fl_first; }

// One wheel notch: the list a column on (down) or back (up), while there
// is more to see that way.  True when it moved.
static bool scroll_list(short notch) {
  short rows = list_rows();
  if (rows <= 0) return false;
  if (notch == KEY_WHEEL_UP) {
    if (fl_first == 0) return false;
    fl_first = (short)(fl_first > rows ? fl_first - rows : 0);
    return true;
  }
  if (fl_first + col_count * rows >= filelist_size) return false;
  fl_first = (short)(fl_first + rows);
  return true;
}

static void draw_entry(short i, short colour) {
  short x, y;
  if (!graph_on || !entry_place(i, &x, &y)) return;
  bool shown = mouse != 0;
  mouse_off();
  screen_viewport();
  gr_setcolor(colour);
  short col = 0, row = 0;
  entry_cell(i, &col, &row);
  std::string name = filelist_cut_name(filelist[i].name, col_chars[col]);
  gr_outtextxy(x, y, name.c_str());
  if (shown) mouse_on();
}

static short entry_colour(short i) {
  return filelist[i].kind == FILE_ENTRY_DIR ? (short)COLOUR_DIR : (short)COLOUR_WAD;
}

static void draw_list(void) {
  layout_list();
  if (!graph_on) return;
  mouse_off();
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(win.left + 1, win.top + 40, win.right - 1, win.top + 44 + 10 * list_rows());
  for (short i = fl_first; i < filelist_size; i++) draw_entry(i, entry_colour(i));
}

// The input line (or a message in its place).
static void draw_input(const std::string& line) {
  if (!graph_on) return;
  mouse_off();
  screen_viewport();
  short y = (short)(win.top + 4 + 10 * input_line());
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(win.left + 1, y - 1, win.right - 1, y + 8);
  gr_setcolor(255);
  gr_outtextxy(win.left + 4, y, line.c_str());
}

static void draw_browser(short load) {
  fl_columns = (short)((maxx - 64) / 80 * 10);
  fl_lines = (short)((maxy - 80) / 10);
  if (!graph_on) return;
  set_window(fl_columns, fl_lines, 1);
  text_to_window(0, 0,
                 load ? "Load map from a working WAD file\t" : "Save map to a working WAD file\t",
                 fl_columns);
  char dir[96];
  get_curdir(dir);
  text_to_window(0, 2, dir, fl_columns);
  char prompt[300];
  if (load)
    snprintf(prompt, sizeof prompt, "Or just type in path/filename.\n");
  else
    snprintf(prompt, sizeof prompt, "Press <enter> to use \"%s\", or type in new path/filename.\n",
             wad_name_base(pwad));
  text_to_window(0, prompt_line(), prompt, fl_columns);
  set_cancel_bar();
  draw_list();
}

static std::string upper_case(std::string s) {
  for (char& c : s) c = (char)toupper((unsigned char)c);
  return s;
}

// ---- the PWAD chosen -------------------------------------------------------------------

// The browser moves to another directory; the program's own current
// directory stays where it started, so its work files (screenshots, the
// rescue file, demos, logs) land there whatever was browsed.  -1 when `dir`
// is not a directory.
static short browser_chdir(const std::string& dir) {
  std::string whole = host_real_path(in_browse_dir(dir));
  if (whole.empty() || !host_is_directory(whole)) return -1;
  browse_dir = whole;
  return 0;
}

void keep_pwad_choice(pwad_choice* c) {
  c->cwd = host_getcwd();
  c->named = pwad != nullptr;
  c->name = pwad != nullptr ? pwad : "";
  c->editing = editing_pwad;
  c->dir.assign(pwad_dir, pwad_dir + (pwad_dir != nullptr ? pwad_dir_size : 0));
  c->textures = pwad_textures;
  c->pnames = pwad_pnames;
}

void restore_pwad_choice(const pwad_choice& c) {
  // The name is seen from the directory it was kept in.
  if (c.named)
    set_mem_string(&pwad, seen_from(c.cwd, c.name).c_str(), "PWAD pathname");
  else if (pwad != nullptr)
    free_mem(&pwad, "PWAD pathname");
  editing_pwad = c.editing;
  if (pwad_dir != nullptr) free_mem(&pwad_dir, "PWAD directory structure");
  pwad_dir_size = 0;
  if (!c.dir.empty()) {
    get_mem(&pwad_dir, (uint32_t)(c.dir.size() * WAD_ENTRY_BYTES), "PWAD directory structure");
    memcpy(pwad_dir, c.dir.data(), c.dir.size() * sizeof(wad_entry));
    pwad_dir_size = (uint32_t)c.dir.size();
  }
  // As when a PWAD is read: the catalogs follow whichever PWAD has its own.
  bool textures = pwad_textures != 0 || c.textures != 0;
  bool pnames = pwad_pnames != 0 || c.pnames != 0;
  pwad_textures = c.textures;
  pwad_pnames = c.pnames;
  if (textures) load_textures();
  if (pnames) load_pnames();
}

static void choose_pwad(const std::string& name) {
  set_mem_string(&pwad, name.c_str(), "PWAD pathname");
  editing_pwad = 1;
  get_pwad_dir(0);
}

// What became of the browser after an action.
enum { STAY, REBUILD, CHOSEN };

static int pick_entry(short i) {
  const filelist_rec& e = filelist[i];
  if (e.kind == FILE_ENTRY_DIR) {
    browser_chdir(e.file);
    return REBUILD;
  }
  choose_pwad(in_browse_dir(e.file));
  return CHOSEN;
}

static bool confirm_new_file(const std::string& name) {
  char text[400];
  snprintf(text, sizeof text,
           "\"%s\" does not exist!  Do you want to\ncreate this new WAD file?\n\n[ Yes ]\t",
           wad_name_base(name.c_str()));
  window_text(text, 1);
  set_cancel_bar();
  return window_check() == -2;
}

// Enter with text typed: a WAD file, a directory, or (when saving) a new
// file.  *message gets the error shown on the input line.
static int take_typed(const std::string& typed, short load, std::string* message) {
  std::string name = host_slashes(typed);
  std::string wad = name;
  if (!(wad.size() >= 5 && is_wad_name(wad))) wad += ".wad";
  if (host_exists(in_browse_dir(wad)) && !host_is_directory(in_browse_dir(wad))) {
    choose_pwad(in_browse_dir(upper_case(wad)));
    return CHOSEN;
  }
  if (host_is_directory(in_browse_dir(name)) && browser_chdir(name) == 0) return REBUILD;
  if (load) {
    *message = "Error - syntax or path not found";
    return STAY;
  }
  wad = in_browse_dir(upper_case(wad));
  if (confirm_new_file(wad)) {
    set_mem_string(&pwad, wad.c_str(), "PWAD pathname");
    editing_pwad = 1;
    return CHOSEN;
  }
  return REBUILD;
}

short filelist_window(short load) {
  short saved_cross = cross_on;
  cross_on = 0;
  build_filelist();
  std::string input, message;
  bool whole = true;
  short lit = -1;
  short result = 1;
  for (;;) {
    if (whole) {
      draw_browser(load);
      draw_input(message.empty() ? input : message);
      whole = false;
      lit = -1;
      mouse_on();
    }
    short s = mouse_check();
    short over = filelist_entry_at(mousex, mousey);
    if (over != lit) {
      if (lit >= 0) draw_entry(lit, entry_colour(lit));
      if (over >= 0) draw_entry(over, COLOUR_HIGHLIGHT);
      lit = over;
    }
    int outcome = STAY;
    if (wheel != 0 && scroll_list(wheel)) {
      draw_list();
      lit = -1;
    }
    if (s != 0) {
      if (true_button == 0) {
        // Delete (the key) on a WAD file deletes it at once.
        if ((s & FN_DELETE) && lit >= 0 && filelist[lit].kind == FILE_ENTRY_WAD) {
          host_remove(in_browse_dir(filelist[lit].file));
          outcome = REBUILD;
        }
      } else {
        await_release_on();
        short mx = mousex, my = mousey;
        if (win.cancel_x + 2 < mx && mx < win.cancel_x + 47 && win.bottom - 2 < my &&
            my < win.bottom + 9)
          break;
        if (lit >= 0) outcome = pick_entry(lit);
      }
    } else if (keypress == KEY_ESCAPE) {
      break;
    } else if (keypress == KEY_ENTER) {
      std::string typed = input;
      if (typed.empty() && !load) typed = wad_name_base(pwad);
      if (!typed.empty())
        outcome = take_typed(typed, load, &message);
      else if (lit >= 0)
        outcome = pick_entry(lit);
      if (outcome == STAY) {
        draw_input(message);
        input.clear();
      }
    } else if (keypress == KEY_BACKSPACE) {
      if (!input.empty()) input.pop_back();
      message.clear();
      draw_input(input);
    } else if (keypress == KEY_HOME) {
      draw_list();
      lit = -1;
    } else if (keypress == KEY_PGUP || keypress == KEY_PGDN) {
      whole = true;
    } else if (keypress >= ' ' && keypress <= KEY_PLAIN_MAX) {
      if ((short)input.size() < fl_columns - 2) input += keypress == '\\' ? '/' : (char)keypress;
      message.clear();
      draw_input(input);
    }
    if (outcome == CHOSEN) {
      result = 0;
      break;
    }
    if (outcome == REBUILD) {
      build_filelist();
      input.clear();
      message.clear();
      whole = true;
    }
  }
  mouse_off();
  cross_on = saved_cross;
  free_filelist();
  return result;
}

// ---- the map selection grid --------------------------------------------------------------

void map_slot_states(uint8_t* states) {
  for (int s = 0; s < MAP_SLOTS; s++) states[s] = 255;
  if (iwad != nullptr && *iwad)
    for (int s = 0; s < DOOM_SLOTS; s++) states[s] = 254;
  if (iwad2 != nullptr && *iwad2)
    for (int s = DOOM_SLOTS; s <= MAP_SLOTS - 1 - german; s++) states[s] = 254;
  if (editing_pwad) {
    for (uint32_t i = 0; i < pwad_dir_size; i++) {
      if (pwad_dir[i].size != 0) continue;
      int slot = marker_slot(pwad_dir[i].name);
      if (slot >= 0) states[slot] = 0;
    }
  } else {
    for (int s = 0; s < MAP_SLOTS; s++)
      if (states[s] == 254) states[s] = 0;
  }
}

static int current_slot(void) {
  if (mission < 0) return DOOM_SLOTS - 1 - mission;
  return (episode - 1) * 9 + (mission - 1);
}

static const char grid_text[] =
    "Original Doom maps\t\nMission\t\nE    1 2 3 4 5 6 7 8 9   \np\ni  1 @ @ @ @ @ @ @ @ @\ns\no  "
    "2 "
    "@ @ @ @ @ @ @ @ @\nd\ne  3 @ @ @ @ @ @ @ @ @\n\n\nDoom II maps\t\n     0 1 2 3 4 5 6 7 8 9 "
    "\n\n  0+   @ @ @ @ @ @ @ @ @\n\n 10+ @ @ @ @ @ @ @ @ @ @\n\n 20+ @ @ @ @ @ @ @ @ @ @\n\n 30+ "
    "@ @ @\n\n[Load map now]\t\n";

// Moves to the map of `slot`, reloading the textures when the game changes.
static void set_map_position(int slot) {
  bool was_doom2 = mission < 0;
  if (slot < DOOM_SLOTS) {
    episode = (short)(slot / 9 + 1);
    mission = (short)(slot % 9 + 1);
  } else {
    mission = (short)(DOOM_SLOTS - 1 - slot);
  }
  if (was_doom2 != (mission < 0)) {
    if (pwad_textures != 3) load_textures();
    if (pwad_pnames == 0) load_pnames();
  }
}

bool may_drop_changes(void) {
  if (!made_changes || !graph_on) return true;
  window_text(
      "Warning!\t\nYou have made changes to this map.\nPlease confirm that you wish to\nload "
      "another map without saving it first.\n\n",
      1);
  set_window_bars();
  return window_check() == WINDOW_OK;
}

// 0 when the map was loaded, 1 when the user kept the unsaved one.
static short load_slot(int slot) {
  if (!may_drop_changes()) {
    draw_map();
    return 1;
  }
  set_map_position(slot);
  load_wad_map(0);
  draw_map();
  return 0;
}

short change_maps(short after_browser) {
  uint8_t states[MAP_SLOTS];
  map_slot_states(states);
  int selected = current_slot();
  if (selected < 0 || selected >= MAP_SLOTS) selected = 0;

  if (after_browser) {
    int present = 0, first = -1;
    for (int s = 0; s < MAP_SLOTS; s++)
      if (states[s] == 0) {
        if (first < 0) first = s;
        present++;
      }
    if (first >= 0) selected = first;
    if (present == 1) return load_slot(selected);
  }

  window_text1(grid_text, 1, 0, 0);
  set_window_bars();
  screen_viewport();
  // The divider runs through the two empty lines below the last Doom row
  // (slot 26), clear of its buttons and of the Doom II title.
  short divider = (short)(b.button[26].y + 15);
  gr_setcolor(82);
  gr_line(win.left + 4, divider, win.right - 4, divider);
  gr_setcolor(86);
  gr_line(win.left + 4, divider + 1, win.right - 4, divider + 1);
  for (int s = 0; s < MAP_SLOTS && s < b.count; s++) {
    b.button[s].status = states[s] == 255 ? (short)-1 : states[s] == 254 ? (short)254 : (short)0;
    b.button[s].on = (short)(s == selected && states[s] != 255);
  }
  draw_buttons();

  short answer;
  for (;;) {
    answer = window_check();
    if (answer < 0) break;
    if (selected >= 0 && selected < b.count) b.button[selected].on = 0;
    selected = answer;
    b.button[selected].on = 1;
  }
  if (answer == WINDOW_CANCEL || states[selected] == 255) {
    draw_map();
    return 1;
  }
  if (answer == WINDOW_OK) {
    set_map_position(selected);
    draw_map();
    return 0;
  }
  return load_slot(selected);
}
