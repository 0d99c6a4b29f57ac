// The global command table of the main loop, the command summary, the
// about box, and the display side of the node and blockmap builders.
#include <cstdio>
#include <cstring>

#include "app/datafiles.h"
#include "app/demo.h"
#include "app/main.h"
#include "app/mainloop.h"
#include "bsp/blockmap.h"
#include "bsp/nodes.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "wad/wad.h"


// ---- the table -------------------------------------------------------------------------

// Flags of an entry: the command first leaves a temporary tool mode.
enum { RESTORE_FIRST = 1 };
struct command_entry {
  short code;
  short flags;
  command_action action;  // null: the command's area is not connected yet
};

enum { COMMANDS_MAX = 128 };
static command_entry table[COMMANDS_MAX];
static int table_size = 0;

static command_entry* find_entry(short code) {
  for (int i = 0; i < table_size; i++)
    if (table[i].code == code) return &table[i];
  return nullptr;
}

static void add(short code, short flags, command_action action) {
  command_entry* e = find_entry(code);
  if (e == nullptr && table_size < COMMANDS_MAX) e = &table[table_size++];
  if (e == nullptr) return;
  e->code = code;
  e->flags = flags;
  e->action = action;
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

short dispatch_command(short code) {
  command_entry* e = find_entry(code);
  if (e == nullptr) return CMD_DONE;
  if (e->flags & RESTORE_FIRST) restore_edit_mode();
  if (e->action == nullptr) return CMD_DONE;
  return e->action(code);
}

// ---- mode switches ----------------------------------------------------------------------

static short switch_mode(short code) {
  mode_override = 0;
  switch (code) {
    case 1059:
      edit_mode = 0;
      things_on = scale <= 2 ? 1 : 2;
      points = 0;
      break;
    case 1060: edit_mode = 2; points = point_size; things_on = 0; break;
    case 1061: edit_mode = 4; points = point_size; things_on = 0; break;
    case 1062: edit_mode = 7; points = 0; things_on = 0; break;
    case 1063: edit_mode = 9; points = 0; things_on = 0; break;
    case 1064: edit_mode = 11; points = 0; things_on = 0; break;
    default: return CMD_DONE;
  }
  alter_tools();
  return CMD_REDRAW;
}

static short seg_test_key(short) {
  if (testmode <= 0) return CMD_DONE;
  edit_mode = 100;
  return CMD_REDRAW;
}

static short node_test_key(short) {
  test_node = (short)(n_size - 1);
  if (testmode <= 0) return CMD_DONE;
  edit_mode = 101;
  return CMD_REDRAW;
}

static short tool_mode(short mode, const char* prompt) {
  save_edit_mode();
  edit_mode = mode;
  points = 0;
  things_on = 0;
  mode_override = 1;
  helpbar_override = prompt;
  alter_tools();
  return CMD_REDRAW;
}

static short staircase_key(short) { return tool_mode(9, "Select the area for the staircase"); }
static short door_key(short) { return tool_mode(7, "Select sector to convert into a door"); }

// ---- map and file commands ------------------------------------------------------------------

static short make_save_quit_key(short) {
  if (make_save_quit() == 99) return CMD_EXIT_SAVED;
  return CMD_REDRAW;
}

static short change_maps_key(short) {
  change_maps(0);
  return CMD_REDRAW;
}

// Alt-R: the current map position again from the IWAD.
static short reload_iwad_key(short) {
  if (may_drop_changes()) load_wad_map(1);
  return CMD_REDRAW;
}

// "l": a PWAD from the file browser, then a map in it.
static short load_key(short) {
  if (filelist_window(1) == 0) change_maps(1);
  return CMD_REDRAW;
}

// Alt-L: the current map again from the PWAD being edited, else as "l".
static short reload_pwad_key(short code) {
  if (!editing_pwad) return load_key(code);
  if (may_drop_changes()) load_wad_map(0);
  return CMD_REDRAW;
}

static short save_key(short code) {
  save_wad_map(code == 115 ? 1 : 0);
  return CMD_REDRAW;
}

static short new_map(short) {
  if (clear_map1()) return CMD_REDRAW;
  return CMD_REDRAW;
}

static short memory_statistics(short) {
  statistics();
  return CMD_DONE;
}

static short nodes_key(short) {
  generate_nodes();
  return CMD_REDRAW;
}

static short blockmap_key(short) {
  generate_blockmap();
  return CMD_REDRAW;
}

// ---- preferences ------------------------------------------------------------------------------

static void tick(short code, short on) { change_status(MENU_PREFERENCES, code, on ? ITEM_TICKED : ITEM_NORMAL); }

static short toggle(short code) {
  switch (code) {
    case 103: gridon = (short)!gridon; tick(103, gridon); break;
    case 1034: grid = grid == 252 ? 253 : grid == 253 ? 128 : 252; break;
    case 4000: old_cross = (short)!old_cross; tick(4000, old_cross); break;
    case 4010: flash_mode = (short)!flash_mode; tick(4010, flash_mode); break;
    case 4020: grid_follow = (short)!grid_follow; tick(4020, grid_follow); break;
    case 4030: zoom_on_cursor = (short)!zoom_on_cursor; tick(4030, zoom_on_cursor); break;
    case 4040:
      if (point_lock == -1) {
        point_lock = point_size;
        tick(4040, 0);
      } else {
        point_lock = -1;
        tick(4040, 1);
      }
      break;
    case 4050: all_mark = (short)!all_mark; tick(4050, all_mark); break;
    case 4060: zscale = zscale == 8 ? 1 : 8; tick(4060, zscale == 8); break;
    case 4070: auto_merge = (short)!auto_merge; tick(4070, auto_merge); break;
    default: return CMD_DONE;
  }
  return CMD_REDRAW;
}

// ---- view settings -------------------------------------------------------------------------------

static short point_digit(short code) {
  short n = (short)(code - '0');
  points = n;
  point_lock = n;
  point_size = n == 0 ? 1 : n;
  tick(4040, 0);
  return CMD_REDRAW;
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
    return CMD_REDRAW;
  }
  show_roundoff();
  return CMD_DONE;
}

static short view_setting(short code) {
  switch (code) {
    case 44: return roundoff_step(1);
    case 46: return roundoff_step(0);
    case 60:
      if (grid_follow) return roundoff_step(1);
      grid_size = grid_size > 1 ? (short)(grid_size - 1) : (short)1;
      break;
    case 62:
      if (grid_follow) return roundoff_step(0);
      grid_size = grid_size < 6 ? (short)(grid_size + 1) : (short)6;
      break;
    case 123: knob_scale = knob_scale - 16 < 16 ? (short)16 : (short)(knob_scale - 16); break;
    case 125: knob_scale = knob_scale + 16 > 271 ? (short)271 : (short)(knob_scale + 16); break;
    case 92: line_size = (short)(line_size ^ 2); break;
    case 95:
      recenter_map();
      host_mouse_moved(mousex, mousey);
      break;
    case 116:
      things_on = things_on >= 2 ? (short)-1 : (short)(things_on + 1);
      if (things_on == 0 && (edit_mode == 0 || edit_mode == 1)) things_on = 1;
      break;
    case 1104: color_scheme = 0; break;
    case 1105: color_scheme = 1; break;
    case 999: break;
    case 10010: side_knobs = (short)!side_knobs; break;
    default: return CMD_DONE;
  }
  return CMD_REDRAW;
}

static short tool_button(short code) {
  static const short functions[4] = {FN_ADD, FN_EDIT, FN_DELETE, FN_MARK};
  new_mouse_button(functions[code - 10000]);
  return CMD_DONE;
}

static short about_key(short) {
  version_info();
  return CMD_DONE;
}

static short help_key(short) {
  gen_help();
  return CMD_DONE;
}

void init_commands(void) {
  table_size = 0;
  for (short c = 1059; c <= 1064; c++) add(c, 0, switch_mode);
  add(1068, 0, seg_test_key);
  add(1133, 0, node_test_key);
  add(1134, RESTORE_FIRST, make_save_quit_key);
  add(110, RESTORE_FIRST, new_map);
  add(99, RESTORE_FIRST, change_maps_key);
  add(1019, RESTORE_FIRST, reload_iwad_key);
  add(1038, RESTORE_FIRST, reload_pwad_key);
  add(108, RESTORE_FIRST, load_key);
  add(1031, RESTORE_FIRST, save_key);
  add(115, RESTORE_FIRST, save_key);
  // The clipboard and marking: connected by their own areas through
  // set_command.
  add(111, RESTORE_FIRST, nullptr);   // o: copy_cb
  add(112, RESTORE_FIRST, nullptr);   // p: paste_cb and placement
  add(117, RESTORE_FIRST, nullptr);   // u: unmark_all
  add(97, RESTORE_FIRST, nullptr);    // a: mark_all
  add(3040, 0, nullptr);              // re_align
  add(35, 0, nullptr);                // #: view_3d
  add(102, 0, nullptr);               // f: set_flags_mask
  add(5000, 0, nullptr);              // rate_map
  add(5020, RESTORE_FIRST, nullptr);  // polygon_setup, then the polygon tool mode
  for (short c = 6000; c <= 6030; c = (short)(c + 10)) add(c, 0, nullptr);  // repairs
  for (short c = 7000; c <= 7040; c = (short)(c + 10)) add(c, 0, nullptr);  // checkers
  add(101, 0, nullptr);               // e: check_all
  add(122, 0, memory_statistics);
  add(98, RESTORE_FIRST, staircase_key);
  add(100, RESTORE_FIRST, door_key);
  add(103, 0, toggle);
  add(1034, 0, toggle);
  for (short c = 4000; c <= 4070; c = (short)(c + 10)) add(c, 0, toggle);
  add(1049, 0, nodes_key);
  add(1048, 0, blockmap_key);
  add(7800, 0, about_key);
  add(63, 0, help_key);
  for (short c = 48; c <= 53; c++) add(c, 0, point_digit);
  for (short c : {44, 46, 60, 62, 123, 125, 92, 95, 116, 1104, 1105, 999, 10010})
    add(c, 0, view_setting);
  for (short c = 10000; c <= 10003; c++) add(c, 0, tool_button);
  connect_builder_display();
}

// ---- the command summary ---------------------------------------------------------------

static const char* const help_pages[2] = {
    "^Global commands summary\t\nF1: Select thing edit mode     Escape: Quit back to dos\nF2: Select "
    "vertex edit mode    Arrows: Scroll map around\nF3: Select line edit mode      Alt-F1: Normal "
    "map coloring\nF4: Select sector edit mode    Alt-F2: Height map coloring\nF5: (future "
    "expansion)          Alt-V: Version info/About window\nF6: (future expansion)          Alt-R: "
    "Reload map from the IWAD\n S: Save map to PWAD file       Alt-S: Save map to a PWAD file\n L: "
    "Load map from PWAD file     Alt-L: Load map from a PWAD file\n G: Turn grid on/off            "
    "Alt-G: Cycle grid wordensity\n C: Change episode & mission #  Alt-#: (future expansion)\n N: "
    "Make new map from scratch     F12: Make map\n T: Change thing icon size        0-5: Change "
    "vertex display size\n A: Mark all objects              {,}: Change knob length\n U: Unmark "
    "everything marked      <,>: Change roundoff value\n Z: Statistics                      \\: "
    "Change line display size\n O: Copy marked to clipboard        _: Recenter map on cursor\n P: "
    "Paste clipboard to map          +: Zoom in\n X: Toggle crosshare display        -: Zoom out\n "
    "E: Error check everything          ?: This command summary\n\n^Mouse function "
    "key-equivalents:\t\n  Insert: Add         Spacebar: Edit              M: Mark\n Alt-Ins: "
    "Move          Delete: Delete        Alt-M: Box mark\n\n Ctrl-mouse drag: Fine adjust map "
    "area in view\nShift-mouse drag: Lock movement in horizontal or vertical only\n\n[ More ]\t\n",
    "^Editing modes specific commands\t\n[ Back ]\t\nEnter: Copy selected object to default object "
    "\n\n^Thing editing mode\t\n    F: Change thing display filter\n\n^Line editing mode\t\n    K: "
    "Toggle right side knob display\n    F: Flip line\nAlt-F: Flip line and sidedefs\n\n^Sector "
    "editing mode\t\n    B: Enter sector blend mode\n    D: Convert sector wordo a door\n    I: "
    "Convert sector wordo a lift\n"};

void gen_help(void) {
  short saved_cross = cross_on, saved_grey = grey;
  mouse_off();
  cross_on = 0;
  grey = 80;
  int page = 0;
  for (;;) {
    saved_window_text(help_pages[page]);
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
  version_printer(v);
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
    if (c == 27) {
      if (demo_mode == 1) {
        short key = 27;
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
