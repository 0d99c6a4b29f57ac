// Demo notes: the note editor of a recording and the note window of a
// playback.
#include <cstring>
#include <string>
#include <vector>

#include "app/demo.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "mapdata/misc.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/raster.h"

enum { NOTE_LINES = 30, NOTE_WIDTH_MAX = 60, NOTE_WIDTH_MIN = 10, NOTE_BYTES_MAX = 4096 };

// The next byte of the keyboard, waiting for it; a headless run with no
// input left ends here.
static int note_key_byte(void) {
  while (!host_key_waiting()) {
    if (host_headless() && !host_input_left()) no_input_left();
    host_poll_events(1);
  }
  return host_read_key();
}

short cursored_get2(short column, short line) {
  short x = (short)(win.left + 8 * column + 3), y = (short)(win.top + 10 * line + 1);
  short colour = 254;
  draw_cursor(x, y, colour);
  sync_time();
  while (!host_key_waiting()) {
    if (host_headless() && !host_input_left()) no_input_left();
    host_poll_events(1);
    if (wait1(20)) {
      colour = colour == 254 ? 0 : 254;
      draw_cursor(x, y, colour);
    }
  }
  draw_cursor(x, y, 0);
  int c = note_key_byte();
  if (c == 0) return extended_key(note_key_byte());
  return (short)c;
}

// ---- the note editor ----------------------------------------------------------------

struct note_row {
  size_t start, end;  // characters of the text on this row (end excludes the break)
};

// Lays the text out in rows of at most `width` characters: a line break
// ends a row, a longer line wraps at its last blank within the width, or at
// the width without one.
static std::vector<note_row> layout(const std::string& t, int width) {
  std::vector<note_row> rows;
  size_t i = 0;
  for (;;) {
    size_t line_end = t.find('\n', i);
    if (line_end == std::string::npos) line_end = t.size();
    while (line_end - i > (size_t)width) {
      size_t cut = i + (size_t)width;
      size_t blank = t.rfind(' ', cut);
      if (blank != std::string::npos && blank > i) cut = blank + 1;
      rows.push_back({i, cut});
      i = cut;
    }
    rows.push_back({i, line_end});
    if (line_end >= t.size()) break;
    i = line_end + 1;
  }
  return rows;
}

static void cursor_cell(const std::vector<note_row>& rows, size_t cursor, int* row, int* col) {
  for (size_t r = 0; r < rows.size(); r++) {
    bool last = r + 1 == rows.size();
    bool next_starts_here = !last && rows[r + 1].start == cursor && rows[r].end == cursor;
    if (cursor >= rows[r].start && cursor <= rows[r].end && !next_starts_here) {
      *row = (int)r;
      *col = (int)(cursor - rows[r].start);
      return;
    }
  }
  *row = (int)rows.size() - 1;
  *col = (int)(rows.back().end - rows.back().start);
}

static void open_note_window(int width) {
  std::string blank;
  for (int r = 0; r < NOTE_LINES; r++) blank += std::string((size_t)width + 1, ' ') + "\n";
  saved_window_text(blank.c_str());
}

static void draw_note(const std::string& t, const std::vector<note_row>& rows) {
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(win.left, win.top, win.right, win.bottom);
  gr_setcolor(255);
  for (size_t r = 0; r < rows.size() && r < NOTE_LINES; r++) {
    std::string s = t.substr(rows[r].start, rows[r].end - rows[r].start);
    gr_outtextxy(win.left + 4, win.top + 10 * (int)r + 2, s.c_str());
  }
}

void save_demo_msg(void) {
  if (demo_mode != 1) return;
  demo_mode = 0;
  short saved_cross = cross_on, saved_x = mousex, saved_y = mousey;
  mouse_off();
  cross_on = 0;
  int width = NOTE_WIDTH_MAX;
  std::string t;
  size_t cursor = 0;
  open_note_window(width);
  for (;;) {
    std::vector<note_row> rows = layout(t, width);
    draw_note(t, rows);
    int row, col;
    cursor_cell(rows, cursor, &row, &col);
    short key = cursored_get2((short)col, (short)row);
    if (key == KEY_ESCAPE) break;
    std::string before = t;
    size_t before_cursor = cursor;
    switch (key) {
      case KEY_LEFT:
        if (cursor > 0) cursor--;
        break;
      case KEY_RIGHT:
        if (cursor < t.size()) cursor++;
        break;
      case KEY_HOME: cursor = rows[(size_t)row].start; break;
      case KEY_END: cursor = rows[(size_t)row].end; break;
      case KEY_PGUP: cursor = 0; break;
      case KEY_PGDN: cursor = t.size(); break;
      case KEY_UP:
      case KEY_DOWN: {
        int target = row + (key == KEY_DOWN ? 1 : -1);
        if (target >= 0 && target < (int)rows.size()) {
          const note_row& r = rows[(size_t)target];
          size_t len = r.end - r.start;
          cursor = r.start + ((size_t)col < len ? (size_t)col : len);
        }
        break;
      }
      case KEY_BACKSPACE:
        if (cursor > 0) t.erase(--cursor, 1);
        break;
      case KEY_DELETE:
        if (cursor < t.size()) t.erase(cursor, 1);
        break;
      case KEY_ENTER: t.insert(cursor++, 1, '\n'); break;
      case KEY_ALT_LEFT:
      case KEY_ALT_RIGHT: {
        int w = width + (key == KEY_ALT_RIGHT ? 1 : -1);
        if (w >= NOTE_WIDTH_MIN && w <= NOTE_WIDTH_MAX && layout(t, w).size() <= NOTE_LINES) {
          width = w;
          erase_window();
          open_note_window(width);
        }
        break;
      }
      default:
        if (key >= ' ' && key <= KEY_PLAIN_MAX && t.size() < NOTE_BYTES_MAX - 2)
          t.insert(cursor++, 1, (char)key);
        break;
    }
    // The note holds at most 30 rows: a key that would make more is undone.
    if (layout(t, width).size() > NOTE_LINES) {
      t = before;
      cursor = before_cursor;
    }
  }
  erase_window();
  mousex = saved_x;
  mousey = saved_y;
  cross_on = saved_cross;
  clear_mouse();
  demo_mode = 1;
  // Rows become lines: a wrapped row ends with a line break too.
  std::vector<note_row> rows = layout(t, width);
  std::string out;
  for (const note_row& r : rows) out += t.substr(r.start, r.end - r.start) + "\n";
  if (t.empty()) out = "\n";
  for (char c : out) put_demo_byte((unsigned char)c);
  put_demo_byte(0);
  scrollable = 1;
}

// ---- the note window of a playback ----------------------------------------------------

// A real key while a note is shown: Escape ends the playback.  A headless run
// has no viewer: with no scripted key left the note simply goes on.
static short note_viewer_key(void) {
  for (;;) {
    if (host_key_waiting()) {
      int c = host_read_key();
      return c == 0 ? extended_key(note_key_byte()) : (short)c;
    }
    if (host_headless() && !host_input_left()) return 0;
    host_poll_events(1);
  }
}

short show_demo_msg(void) {
  if (demo_mode != 2) return 0;
  std::string note;
  for (;;) {
    if (demo_file_at_end()) break;
    unsigned char c = demo_next_byte();
    if (c == 0) break;
    if ((int)note.size() < NOTE_BYTES_MAX) note += (char)c;
  }
  // The window shows whole lines that fit the screen, whatever the file holds.
  std::string shown, line;
  int lines = 0, max_lines = (maxy - 20) / 10, max_cols = (maxx - 20) / 8;
  for (char c : note) {
    if (c == '\n' || c == '\t') {
      if (lines < max_lines) shown += line + c;
      lines++;
      line.clear();
    } else if (c != '\r' && (int)line.size() < max_cols) {
      line += c;
    }
  }
  if (!line.empty() && lines < max_lines) shown += line + "\n";
  if (shown.empty()) shown = "\n";
  short saved_cross = cross_on;
  mouse_off();
  cross_on = 0;
  saved_window_text(shown.c_str());
  short key = note_viewer_key();
  erase_window();
  cross_on = saved_cross;
  clear_mouse();
  return key == KEY_ESCAPE ? CMD_DEMO_CANCEL : 0;
}
