// The global command table of the main loop, the command summary, the
// about box, and the display side of the node and blockmap builders.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/datafiles.h"
#include "app/demo.h"
#include "app/keylist.h"
#include "app/main.h"
#include "app/mainloop.h"
#include "app/playtest.h"
#include "bsp/blockmap.h"
#include "bsp/nodes.h"
#include "check/advancedcmd.h"
#include "check/checkcmd.h"
#include "display/debugview.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "edit/template.h"
#include "edit/thingdlg.h"
#include "edit/things.h"
#include "edit/undo.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "preview3d/threed.h"
#include "sectors/rectmode.h"
#include "sectors/secdlg.h"
#include "sectors/sectormode.h"
#include "sectors/tracemode.h"
#include "sectors/sectors.h"
#include "wad/wad.h"

// ---- the table -------------------------------------------------------------------------

// Flags of an entry: the command first leaves a temporary tool mode; the
// main loop itself does the command (the view keys of map_keys, Quit), the
// table only lists it.
enum { RESTORE_FIRST = 1, LOOP_DOES_IT = 2 };
// Whether a command is built is the entry itself: a command does something
// once its action is connected (and, when it switches to an edit mode, once
// that mode's handler is).  Menu items and tool bar icons of commands not
// built are grey and cannot be chosen.
struct command_entry {
  short code;
  short flags;
  command_action action;  // null: the command's area is not connected yet
  short mode;             // the edit mode the command switches to, or -1
};

enum { COMMANDS_MAX = 256 };
static command_entry table[COMMANDS_MAX];
static int table_size = 0;

static command_entry* find_entry(short code) {
  for (int i = 0; i < table_size; i++)
    if (table[i].code == code) return &table[i];
  return nullptr;
}

static void add(short code, short flags, command_action action, short mode = -1) {
  command_entry* e = find_entry(code);
  if (e == nullptr && table_size < COMMANDS_MAX) e = &table[table_size++];
  if (e == nullptr) return;
  e->code = code;
  e->flags = flags;
  e->action = action;
  e->mode = mode;
}

void set_command(short code, command_action action) {
  command_entry* e = find_entry(code);
  if (e != nullptr)
    e->action = action;
  else
    add(code, 0, action);
}

command_action get_command(short code) {
  command_entry* e = find_entry(code);
  return e != nullptr ? e->action : nullptr;
}

bool command_built(short code) {
  const command_entry* e = find_entry(code);
  if (e == nullptr) return false;
  if (e->flags & LOOP_DOES_IT) return true;
  if (e->action == nullptr) return false;
  return e->mode < 0 || get_mode_handler(e->mode) != nullptr;
}

bool command_unconnected(short code) {
  const command_entry* e = find_entry(code);
  return e != nullptr && !(e->flags & LOOP_DOES_IT) && e->action == nullptr;
}

short dispatch_command(short code) {
  command_entry* e = find_entry(code);
  if (e == nullptr) return ACTION_DONE;
  if (e->flags & RESTORE_FIRST) restore_edit_mode();
  if (e->action == nullptr) return ACTION_DONE;
  return e->action(code);
}

// ---- mode switches ----------------------------------------------------------------------

static short switch_mode(short code) {
  // Leaving a tool for another mode: its prompt goes with it.
  if (mode_override != 0) helpbar_override = nullptr;
  mode_override = 0;
  switch (code) {
    case KEY_F1:
      edit_mode = MODE_THINGS;
      things_on = scale <= 2 ? 1 : 2;
      points = 0;
      break;
    case KEY_F2:
      edit_mode = MODE_VERTEXES;
      points = point_size;
      things_on = 0;
      break;
    case KEY_F3:
      edit_mode = MODE_LINES;
      points = point_size;
      things_on = 0;
      break;
    case KEY_F4:
      edit_mode = MODE_SECTORS;
      points = 0;
      things_on = 0;
      break;
    case KEY_F5:
      edit_mode = MODE_RECTANGLES;
      points = 0;
      things_on = 0;
      break;
    case KEY_F6:
      edit_mode = MODE_SIDEDEFS;
      points = 0;
      things_on = 0;
      break;
    default: return ACTION_DONE;
  }
  mark_mask = mode_mark_mask(edit_mode);
  alter_tools();
  return ACTION_REDRAW;
}

static short seg_test_key(short) {
  if (testmode <= 0) return ACTION_DONE;
  edit_mode = MODE_SEG_TEST;
  return ACTION_REDRAW;
}

static short node_test_key(short) {
  test_node = (short)(map.num_nodes() - 1);
  if (testmode <= 0) return ACTION_DONE;
  edit_mode = MODE_NODE_TEST2;
  return ACTION_REDRAW;
}

static short tool_mode(short mode, const char* prompt) {
  save_edit_mode();
  edit_mode = mode;
  points = 0;
  things_on = 0;
  mode_override = 1;
  helpbar_override = prompt;
  alter_tools();
  return ACTION_REDRAW;
}

static short staircase_key(short) {
  return tool_mode(MODE_RECTANGLES, "Select the area for the staircase");
}
static short door_key(short) {
  return tool_mode(MODE_SECTORS, "Select sector to convert into a door");
}

// ---- map and file commands ------------------------------------------------------------------

// A termination signal that arrives while the map is built and saved waits
// until the save under way is done, and then ends the program.
static short make_save_quit_key(short) {
  host_hold_signals(true);
  short result = make_save_quit();
  host_hold_signals(false);
  host_check_signals();
  if (result == 99) return ACTION_EXIT_SAVED;
  return ACTION_REDRAW;
}

static short change_maps_key(short) {
  change_maps(0);
  return ACTION_REDRAW;
}

// Alt-R: the current map position again from the IWAD.
static short reload_iwad_key(short) {
  if (may_drop_changes()) load_wad_map(1);
  return ACTION_REDRAW;
}

// "l": a PWAD from the file browser, then a map in it.  Cancelling either
// keeps the PWAD that was being edited.
static short load_key(short) {
  pwad_choice before;
  keep_pwad_choice(&before);
  if (filelist_window(1) == 0 && change_maps(1) != 0) restore_pwad_choice(before);
  return ACTION_REDRAW;
}

// Alt-L: the current map again from the PWAD being edited, else as "l".
static short reload_pwad_key(short code) {
  if (!editing_pwad) return load_key(code);
  if (may_drop_changes()) load_wad_map(0);
  return ACTION_REDRAW;
}

static short save_key(short code) {
  save_wad_map(code == 's' ? 1 : 0);
  return ACTION_REDRAW;
}

// F9: the map played in a Doom engine; the editor carries on afterwards.
static short play_key(short) {
  play_map();
  return ACTION_REDRAW;
}

// A new map was read from no file: the title names none (or the PWAD a
// save goes to).
static short new_map(short) {
  if (clear_map1()) map_loaded = 0;
  return ACTION_REDRAW;
}

static short memory_statistics(short) {
  statistics();
  return ACTION_DONE;
}

static short nodes_key(short) {
  generate_nodes();
  return ACTION_REDRAW;
}

static short blockmap_key(short) {
  generate_blockmap();
  return ACTION_REDRAW;
}

// "#": the 3D preview from the cross-hair's point.  The demo viewer's cancel
// inside it ends the playback as it does in the loop.
static short preview_key(short) {
  short key = view_3d(re_x(mousex), re_y(mousey));
  if (key == CMD_DEMO_CANCEL && demo_mode != 0) end_demo_from_loop(key);
  return ACTION_DONE;
}

// ---- preferences ------------------------------------------------------------------------------

static void tick(short code, short on) {
  change_status(MENU_PREFERENCES, code, on ? ITEM_TICKED : ITEM_NORMAL);
}

static short toggle(short code) {
  switch (code) {
    case 'g':
      gridon = (short)!gridon;
      tick(code, gridon);
      break;
    case KEY_ALT_G: grid = grid == 252 ? 253 : grid == 253 ? 128 : 252; break;
    case CMD_SMALL_CROSS:
      old_cross = (short)!old_cross;
      tick(code, old_cross);
      break;
    case CMD_OLD_HILIGHTING:
      flash_mode = (short)!flash_mode;
      tick(code, flash_mode);
      break;
    case CMD_GRID_FOLLOWS_ROUNDOFF:
      grid_follow = (short)!grid_follow;
      tick(code, grid_follow);
      break;
    case CMD_ZOOM_ON_POINTER:
      zoom_on_cursor = (short)!zoom_on_cursor;
      tick(code, zoom_on_cursor);
      break;
    case CMD_AUTO_POINT_SIZE:
      if (point_lock == -1) {
        point_lock = point_size;
        tick(code, 0);
      } else {
        point_lock = -1;
        tick(code, 1);
      }
      break;
    case CMD_BOXMARK_ALL:
      all_mark = (short)!all_mark;
      tick(code, all_mark);
      break;
    case CMD_DIVIDE_HEIGHTS:
      zscale = zscale == 8 ? 1 : 8;
      tick(code, zscale == 8);
      break;
    case CMD_AUTO_MERGE:
      auto_merge = (short)!auto_merge;
      tick(code, auto_merge);
      break;
    default: return ACTION_DONE;
  }
  return ACTION_REDRAW;
}

// ---- view settings
// -------------------------------------------------------------------------------

static short point_digit(short code) {
  short n = (short)(code - '0');
  points = n;
  point_lock = n;
  point_size = n == 0 ? 1 : n;
  tick(CMD_AUTO_POINT_SIZE, 0);
  return ACTION_REDRAW;
}

// The roundoff field of the status line alone.
static void show_roundoff(void) {
  if (helpbar != nullptr || helpbar_override != nullptr) return;
  bool shown = mouse != 0;
  mouse_off();
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 252);
  print_roundoff();
  restore_draw_state(&st);
  gr_setfillstyle(SOLID_FILL, 0);
  if (shown) mouse_on();
}

static short roundoff_step(short down) {
  if (down)
    roundoff = roundoff > 0 ? (short)(roundoff - 1) : (short)0;
  else
    roundoff = roundoff < 6 ? (short)(roundoff + 1) : (short)6;
  if (grid_follow && roundoff != 0) {
    grid_size = roundoff;
    return ACTION_REDRAW;
  }
  show_roundoff();
  return ACTION_DONE;
}

static short view_setting(short code) {
  switch (code) {
    case ',': return roundoff_step(1);
    case '.': return roundoff_step(0);
    case '<':
      if (grid_follow) return roundoff_step(1);
      grid_size = grid_size > 1 ? (short)(grid_size - 1) : (short)1;
      break;
    case '>':
      if (grid_follow) return roundoff_step(0);
      grid_size = grid_size < 6 ? (short)(grid_size + 1) : (short)6;
      break;
    case '{': knob_scale = knob_scale - 16 < 16 ? (short)16 : (short)(knob_scale - 16); break;
    case '}': knob_scale = knob_scale + 16 > 271 ? (short)271 : (short)(knob_scale + 16); break;
    case '\\': line_size = (short)(line_size ^ 2); break;
    case '_':
      recenter_map();
      host_mouse_moved(mousex, mousey);
      break;
    case 't':
      things_on = things_on >= 2 ? (short)-1 : (short)(things_on + 1);
      if (things_on == 0 && (edit_mode == MODE_THINGS || edit_mode == MODE_THING_DRAG))
        things_on = 1;
      break;
    case KEY_ALT_F1: color_scheme = 0; break;
    case KEY_ALT_F2: color_scheme = 1; break;
    case CMD_REDRAW: break;
    case CMD_TOOL_KNOBS: side_knobs = (short)!side_knobs; break;
    default: return ACTION_DONE;
  }
  return ACTION_REDRAW;
}

static short tool_button(short code) {
  static const short functions[4] = {FN_ADD, FN_EDIT, FN_DELETE, FN_MARK};
  new_mouse_button(functions[code - CMD_TOOL_ADD]);
  return ACTION_DONE;
}

// ---- marking and the clipboard ----------------------------------------------------------

static short unmark_key(short) {
  unmark_all();
  return ACTION_REDRAW;
}

static short mark_all_key(short) {
  mark_all();
  return ACTION_REDRAW;
}

// "3 things, 12 lines" (the kinds with something in them); vertexes only
// when no line brought them along.
static std::string clipboard_contents(void) {
  struct kind {
    int32_t n;
    const char *one, *many;
  };
  const kind kinds[] = {
      {clipboard.num_things(), "thing", "things"},
      {clipboard.num_lines(), "line", "lines"},
      {clipboard.num_sectors(), "sector", "sectors"},
      {clipboard.num_lines() == 0 ? clipboard.num_vertexes() : 0, "vertex", "vertexes"}};
  std::string text;
  for (const kind& k : kinds) {
    if (k.n == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(k.n) + " " + (k.n == 1 ? k.one : k.many);
  }
  return text;
}

// "o": the marked objects to the clipboard; the help bar says what went.
static short copy_key(short) {
  if (copy_cb() != 0) return ACTION_DONE;  // refused, with a window that said why
  std::string what = clipboard_contents();
  helpbar_notice(what.empty() ? "Nothing marked: the clipboard is now empty"
                              : (what + " copied to the clipboard").c_str());
  return ACTION_DONE;
}

// The pasted group follows the pointer until a click places it: Thing mode
// places things in its dragging mode when it has one; elsewhere the group is
// dragged here.
static short paste_key(short) {
  if (paste_cb() != 0 || !marked) return ACTION_REDRAW;
  lock_button(FN_ADD);
  helpbar_override = "Select location to place objects";
  draw_map();
  if (edit_mode == MODE_THINGS && get_mode_handler(MODE_THING_DRAG) != nullptr) {
    edit_mode = MODE_THING_DRAG;
    mouse_on();
    return ACTION_DONE;
  }
  undo_hold();  // pasted and placed: one step
  move_marked();
  undo_release();
  return ACTION_REDRAW;
}

// Ctrl-Z and Ctrl-Y: one step back or forward in the map's history, named
// on the help bar.
static short undo_key(short code) {
  std::string what;
  short done = code == KEY_CTRL_Z ? undo_step_back(&what) : undo_step_forward(&what);
  std::string message;
  if (done)
    message = (code == KEY_CTRL_Z ? "Undone: " : "Redone: ") + what;
  else
    message = code == KEY_CTRL_Z ? "Nothing to undo" : "Nothing to redo";
  draw_map();
  helpbar_notice(message.c_str());
  return ACTION_DONE;
}

static short realign_key(short) {
  re_align();
  return ACTION_REDRAW;
}

static short about_key(short) {
  version_info();
  return ACTION_DONE;
}

static short help_key(short) {
  gen_help();
  return ACTION_DONE;
}

static short filter_key(short) {
  set_flags_mask();
  return ACTION_DONE;
}

static short rating_key(short) {
  rate_map();
  return ACTION_DONE;
}

void init_commands(void) {
  table_size = 0;
  set_mode_handler(MODE_THINGS, thing_edit);
  set_mode_handler(MODE_THING_DRAG, thing_drag);
  add(KEY_F1, 0, switch_mode, MODE_THINGS);
  add(KEY_F2, 0, switch_mode, MODE_VERTEXES);
  add(KEY_F3, 0, switch_mode, MODE_LINES);
  add(KEY_F4, 0, switch_mode, MODE_SECTORS);
  add(KEY_F5, 0, switch_mode, MODE_RECTANGLES);
  add(KEY_F6, 0, switch_mode, MODE_SIDEDEFS);
  // Done by the loop before the table is asked: Quit and the view keys the
  // menus and the tool bar give.
  for (short c : {KEY_ESCAPE, (short)'x', CMD_TOOL_ZOOM_IN, CMD_TOOL_ZOOM_OUT})
    add(c, LOOP_DOES_IT, nullptr);
  add(KEY_F10, 0, seg_test_key);
  add(KEY_F11, 0, node_test_key);
  add(KEY_F9, RESTORE_FIRST, play_key);
  add(KEY_F12, RESTORE_FIRST, make_save_quit_key);
  add('n', RESTORE_FIRST, new_map);
  add('c', RESTORE_FIRST, change_maps_key);
  add(KEY_ALT_R, RESTORE_FIRST, reload_iwad_key);
  add(KEY_ALT_L, RESTORE_FIRST, reload_pwad_key);
  add('l', RESTORE_FIRST, load_key);
  add(KEY_ALT_S, RESTORE_FIRST, save_key);
  add('s', RESTORE_FIRST, save_key);
  // Marking and the clipboard (edit/template.h).
  add('o', RESTORE_FIRST, copy_key);
  add('p', RESTORE_FIRST, paste_key);
  add('u', RESTORE_FIRST, unmark_key);
  add('a', RESTORE_FIRST, mark_all_key);
  add(CMD_REALIGN_MARKED, 0, realign_key);
  add(KEY_CTRL_Z, RESTORE_FIRST, undo_key);
  add(KEY_CTRL_Y, RESTORE_FIRST, undo_key);
  add('#', 0, preview_key);
  add('f', 0, filter_key);
  add(CMD_DIFFICULTY_RATING, 0, rating_key);
  add(CMD_POLYGONS, RESTORE_FIRST, nullptr);  // polygon_setup, then the polygon tool mode
  for (short c : {CMD_FIX_LINES, CMD_FIX_SECTORS, CMD_GENERATE_SECTORS, CMD_MERGE_SECTORS})
    add(c, 0, nullptr);  // repairs
  for (short c : {CMD_CHECK_THINGS, CMD_CHECK_VERTEXES, CMD_CHECK_LINES, CMD_CHECK_SIDEDEFS,
                  CMD_CHECK_SECTORS})
    add(c, 0, nullptr);               // checkers
  add('e', 0, nullptr);               // check_all
  add(CMD_FIND_TRIGGER, 0, nullptr);  // not built yet
  // Not built yet either: their keys answer "Command unavailable".
  add('i', 0, nullptr);                                               // lifts
  for (short c = KEY_ALT_1; c <= KEY_ALT_0; c++) add(c, 0, nullptr);  // map slots, clipboard
  add('z', 0, memory_statistics);
  add('b', RESTORE_FIRST, staircase_key, MODE_RECTANGLES);
  add('d', RESTORE_FIRST, door_key, MODE_SECTORS);
  add('g', 0, toggle);
  add(KEY_ALT_G, 0, toggle);
  for (short c :
       {CMD_SMALL_CROSS, CMD_OLD_HILIGHTING, CMD_GRID_FOLLOWS_ROUNDOFF, CMD_ZOOM_ON_POINTER,
        CMD_AUTO_POINT_SIZE, CMD_BOXMARK_ALL, CMD_DIVIDE_HEIGHTS, CMD_AUTO_MERGE})
    add(c, 0, toggle);
  add(KEY_ALT_N, 0, nodes_key);
  add(KEY_ALT_B, 0, blockmap_key);
  add(CMD_ABOUT, 0, about_key);
  add('?', 0, help_key);
  for (short c = '0'; c <= '5'; c++) add(c, 0, point_digit);
  for (short c : {',', '.', '<', '>', '{', '}', '\\', '_', 't'}) add(c, 0, view_setting);
  for (short c : {KEY_ALT_F1, KEY_ALT_F2, CMD_REDRAW, CMD_TOOL_KNOBS}) add(c, 0, view_setting);
  for (short c : {CMD_TOOL_ADD, CMD_TOOL_EDIT, CMD_TOOL_DELETE, CMD_TOOL_MARK})
    add(c, 0, tool_button);
  connect_builder_display();
  connect_debug_views();
  connect_sector_mode();
  connect_sector_dialogs();
  connect_sector_tracing();
  connect_advanced_commands();
  connect_checkers();
  connect_rect_mode();
}

// ---- the command summary ---------------------------------------------------------------

void gen_help(void) {
  short saved_cross = cross_on, saved_grey = grey;
  mouse_off();
  cross_on = 0;
  grey = 80;
  int page = 0;
  for (;;) {
    std::string text = help_page(page);
    saved_window_text(text.c_str());
    await_release_on();
    bool switch_page = false;
    for (;;) {
      short s = mouse_check();
      if (s != 0) {
        const framed_button& f = bigb.button[0];
        switch_page = bigb.count > 0 && line_dist(f.x1, f.y, f.x2, f.y) < 7;
        break;
      }
      if (keypress != 0) break;
    }
    if (!switch_page) break;
    page = 1 - page;
  }
  erase_window();
  grey = saved_grey;
  cross_on = saved_cross;
  await_release_on();
  mouse_off();
}

// ---- the about box ------------------------------------------------------------------------

void version_info(void) {
  char v[40], text_buf[512];
  version_printer(v, sizeof v);
  snprintf(text_buf, sizeof text_buf,
           "Brackwen %s\t\n\nA mouse-driven editor for the\nlevels of Doom and Doom II.  It\n"
           "shows a map from above, edits its\nlines, sectors and things, checks\nit for faults, "
           "builds the nodes\nand blockmap the games need, and\nsaves it to a patch WAD file.\n",
           v);
  set_window(46, 10, 1);
  text_to_window(0, 0, text_buf, 35);
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setcolor(255);
  gr_rectangle(win.right - 86, win.top + 2, win.right - 2, win.bottom - 2);
  gr_setcolor(128);
  gr_rectangle(win.right - 87, win.top + 1, win.right - 1, win.bottom - 1);
  gr_putimage(win.right - 85, win.top + 3, shape_image(340));
  await_release_on();
  window_wait();
}

// ---- the builders' display ------------------------------------------------------------------

static void build_clear(void) {
  mouse_off();
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(0, MAP_TOP, maxx, maxy - 12);
  set_helpbar("");
}

// Map coordinates on the screen, in 32 bits (far points stay far).
static int build_sx(int x) { return midx + 2 * ((x - xoffset) / scalers[scale]); }
static int build_sy(int y) { return midy + 2 * ((yoffset - y) / scalers[scale]) - MAP_TOP; }

// The build drawing goes into the framebuffer only; the screen is shown at
// the polls, at most once a frame.
static void build_line(short x1, short y1, short x2, short y2, short colour) {
  gr_setviewport(0, MAP_TOP, maxx, maxy - 13, 1);
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setcolor(colour);
  gr_line(build_sx(x1), build_sy(y1), build_sx(x2), build_sy(y2));
  screen_viewport();
}

static void build_box(const short* box, short colour) {
  gr_setviewport(0, MAP_TOP, maxx, maxy - 13, 1);
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  gr_setcolor(colour);
  gr_rectangle(build_sx(box[NBOX_XMIN]), build_sy(box[NBOX_YMAX]), build_sx(box[NBOX_XMAX]),
               build_sy(box[NBOX_YMIN]));
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  screen_viewport();
}

// The Escape poll of a build: the keyboard (a recording keeps the Escape as
// a key record), or the next key record of a playback.
static short build_cancel(void) {
  if (demo_mode == 2) return demo_take_escape();
  if (!host_headless()) host_poll_events(0);
  while (host_key_waiting()) {
    int c = host_read_key();
    if (c == 0) {
      host_read_key();
      continue;
    }
    if (c == KEY_ESCAPE) {
      if (demo_mode == 1) {
        short key = KEY_ESCAPE;
        demo_poll_key(&key);
      }
      return 1;
    }
  }
  return 0;
}

static void build_message(const char* message, short* top, short* bottom) {
  mouse_off();
  window_text(message, 1);
  *top = win.top;
  *bottom = win.bottom;
  host_present(true);
}

static void build_wait(void) {
  await_release_on();
  window_wait();
}

static void build_close(void) { draw_map(); }

static short build_bar_frame(short y) {
  last_percent = 0;
  return draw_time_graph(y);
}

static void build_bar(int32_t done, int32_t total, short x, short y) {
  if (total > 32767) {
    done = (int32_t)((int64_t)done * 32767 / total);
    total = 32767;
  }
  time_graph((short)done, (short)total, x, y);
}

static const build_display screen_build_display = {
    build_clear,   build_line, build_box,   draw_map,        build_cancel,
    build_message, build_wait, build_close, build_bar_frame, build_bar,
};

void connect_builder_display(void) { build_shown = screen_build_display; }
