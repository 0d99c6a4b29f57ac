// Rectangle mode and the tools that pick an area or a point in it: boxes,
// staircases and regular polygons, with their live outlines drawn in
// exclusive-or over the map, and the set-up dialogs of staircases, polygons
// and doors.
#include "sectors/rectmode.h"

#include "edit/linedlg.h"
#include "sectors/secdlg.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/datafiles.h"
#include "app/main.h"
#include "app/mainloop.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/texpick.h"
#include "edit/linedlg.h"
#include "display/windows.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/raster.h"
#include "sectors/rect.h"
#include "sectors/sectormode.h"
#include "sectors/sectors.h"

// ---- drawing in exclusive-or ------------------------------------------------------------

// A segment in screen pixels, clipped to the map area; drawn twice it is gone.
static void xor_line(int x1, int y1, int x2, int y2) {
  if (!line_in_rect((short)x1, (short)y1, (short)x2, (short)y2, 0, MAP_TOP, maxx,
                    (short)(maxy - 13)))
    return;
  gr_line(line_win[WIN_X1], line_win[WIN_Y1], line_win[WIN_X2], line_win[WIN_Y2]);
}

static void begin_xor(void) {
  mouse_off();
  screen_viewport();
  gr_setwritemode(XOR_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setcolor(255);
}

static void end_xor(void) { gr_setwritemode(COPY_PUT); }

static void xor_box(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  if (x1 == x2 || y1 == y2) {
    xor_line(x1, y1, x2, y2);
    return;
  }
  xor_line(x1, y1, x2, y1);
  xor_line(x2, y1 + (y2 > y1 ? 1 : -1), x2, y2);
  xor_line(x2 + (x1 > x2 ? 1 : -1), y2, x1, y2);
  xor_line(x1, y2 + (y1 > y2 ? 1 : -1), x1, y1 + (y2 > y1 ? 1 : -1));
}

// The status line during a drag.  Two buffers take turns, so that the
// status line sees a new text each time.
static void drag_help(const char* format, int a, int b) {
  static char texts[2][64];
  static int which = 0;
  which = 1 - which;
  snprintf(texts[which], sizeof texts[which], format, a, b);
  set_helpbar(texts[which]);
}

static int map_units(int pixels) { return pixels * scalers[scale] / 2; }

// ---- ending a drag ---------------------------------------------------------------------------

// The common rule of the drags: a release of the left button ends the drag
// once 40 hundredths have passed since it began or the cross has moved more
// than 5 pixels from where it began; a shorter click leaves the drag running
// until the next left press, whose release ends it.
struct drag_end {
  short start_time;
  short x0, y0;
  bool waiting = false;  // a short click: the next press ends the drag
  bool pressed = true;   // the left button that began the drag is down
  // True when the drag is over (the button just released).
  bool done(short buttons, short cx, short cy) {
    bool left = (buttons & FN_ADD) != 0;
    if (left && !pressed) {
      pressed = true;
      return false;
    }
    if (!left && pressed) {
      pressed = false;
      if (waiting) return true;
      if (wait2(start_time, 40) || std::abs(cx - x0) + std::abs(cy - y0) > 5) return true;
      waiting = true;
    }
    return false;
  }
};

static drag_end begin_drag(void) {
  drag_end d;
  d.start_time = sync_time2();
  d.x0 = crossx;
  d.y0 = crossy;
  return d;
}

// The pointer put on the screen place (x, y) of map point p, where the
// cross follows at the next poll.  The place itself may snap to the
// neighbouring grid point; the pixel nearest it whose snapped point is p is
// taken when there is one.
static void pointer_to(short x, short y, map_point p) {
  for (int d : {0, 1, -1, 2, -2, 3, -3})
    if (re_x((short)(x + d)) == p.x) {
      x = (short)(x + d);
      break;
    }
  for (int d : {0, 1, -1, 2, -2, 3, -3})
    if (re_y((short)(y + d)) == p.y) {
      y = (short)(y + d);
      break;
    }
  mouse_off();
  mousex = x;
  mousey = y;
  host_mouse_moved(x, y);
}

// ---- rectangles --------------------------------------------------------------------------------

short rect_drag(void) {
  short ax = crossx, ay = crossy;  // the anchor
  short cx = ax, cy = ay;          // the other corner as drawn
  map_point am = cross_point();    // the corners' map points
  map_point cm = am;
  drag_end end = begin_drag();
  bool cancelled = false;
  short previous = FN_ADD;
  drag_help("Box size = %d x %d          ", 0, 0);
  for (;;) {
    short buttons = mouse_check();
    map_point at = cross_point();
    if (crossx != cx || crossy != cy || at.x != cm.x || at.y != cm.y) {
      begin_xor();
      xor_box(ax, ay, cx, cy);
      cx = crossx;
      cy = crossy;
      cm = at;
      xor_box(ax, ay, cx, cy);
      end_xor();
      drag_help("Box size = %d x %d          ", std::abs(cm.x - am.x), std::abs(cm.y - am.y));
    }
    if (escape_pressed() || (buttons & FN_DELETE)) {
      cancelled = true;
      break;
    }
    short pressed = (short)(buttons & ~previous);
    previous = buttons;
    if (pressed & (FN_EDIT | FN_MARK)) {
      // The corners change places: the pointer goes to the anchor, and the
      // corner it left becomes the anchor.
      begin_xor();
      xor_box(ax, ay, cx, cy);
      end_xor();
      short ox = ax, oy = ay;
      ax = cx;
      ay = cy;
      cx = ox;
      cy = oy;
      std::swap(am, cm);
      begin_xor();
      xor_box(ax, ay, cx, cy);
      end_xor();
      pointer_to(ox, oy, cm);
      continue;
    }
    if (end.done(buttons, crossx, crossy)) break;
  }
  begin_xor();
  xor_box(ax, ay, cx, cy);
  end_xor();
  set_helpbar(nullptr);
  if (!cancelled) build_rect(am.x, am.y, cm.x, cm.y);
  await_release_on();
  draw_map();
  edit_mode = MODE_RECTANGLES;
  mouse_on();
  return 0;
}

// ---- staircases
// ----------------------------------------------------------------------------------

short xsize = 0, ysize = 0;

short draw_stairs(short x, short y, short ax, short ay, short axis) {
  if (x == ax && y == ay) {
    xsize = ysize = 0;
    return 0;
  }
  int w = 2 * step_length / scalers[scale];
  if (w < 1) w = 1;
  int along = axis ? y - ay : x - ax;
  int dir = along < 0 ? -1 : 1;
  int count = std::abs(along) / w;  // whole steps up to the corner
  int extent = count * w;
  for (int k = 0; k <= count; k++) {
    int p = k * w * dir;
    if (axis)
      xor_line(ax, ay + p, x, ay + p);
    else
      xor_line(ax + p, ay, ax + p, y);
  }
  if (count > 0) {
    // The two long sides, between the first and the last cross line.
    int last = extent * dir;
    if (axis) {
      xor_line(ax, ay + dir, ax, ay + last - dir);
      if (x != ax) xor_line(x, ay + dir, x, ay + last - dir);
    } else {
      xor_line(ax + dir, ay, ax + last - dir, ay);
      if (y != ay) xor_line(ax + dir, y, ax + last - dir, y);
    }
  }
  xsize = (short)(axis ? std::abs(x - ax) : extent);
  ysize = (short)(axis ? extent : std::abs(y - ay));
  return (short)extent;
}

short stair_drag(void) {
  short ax = crossx, ay = crossy;
  short cx = ax, cy = ay;
  map_point am = cross_point();  // the corners' map points
  map_point cm = am;
  short axis = stair_dir;
  short extent = 0;
  drag_end end = begin_drag();
  bool cancelled = false;
  short previous = FN_ADD;
  drag_help("Stair size = %d x %d             ", 0, 0);
  for (;;) {
    short buttons = mouse_check();
    short pressed = (short)(buttons & ~previous);
    previous = buttons;
    bool flip = (pressed & FN_EDIT) != 0;
    bool swap = (pressed & FN_MARK) != 0;
    map_point at = cross_point();
    if (crossx != cx || crossy != cy || at.x != cm.x || at.y != cm.y || flip || swap) {
      begin_xor();
      draw_stairs(cx, cy, ax, ay, axis);
      if (flip) axis = (short)(1 - axis);
      if (swap) {
        short ox = ax, oy = ay;
        ax = cx;
        ay = cy;
        cx = ox;
        cy = oy;
        std::swap(am, cm);
        pointer_to(ox, oy, cm);
      } else {
        cx = crossx;
        cy = crossy;
        cm = at;
      }
      begin_xor();
      extent = draw_stairs(cx, cy, ax, ay, axis);
      end_xor();
      drag_help("Stair size = %d x %d             ", map_units(xsize), map_units(ysize));
      if (swap) continue;
    }
    if (escape_pressed() || (buttons & FN_DELETE)) {
      cancelled = true;
      break;
    }
    if (end.done(buttons, crossx, crossy)) break;
  }
  begin_xor();
  draw_stairs(cx, cy, ax, ay, axis);
  end_xor();
  set_helpbar(nullptr);
  await_release_on();
  if (!cancelled) {
    short steps = (short)(extent * scalers[scale] / 64);
    if (steps > 0) build_stairs(am.x, am.y, cm.x, cm.y, axis, steps);
  }
  draw_map();
  mouse_on();
  return 0;
}

// ---- the staircase dialog
// ------------------------------------------------------------------------

enum {
  STAIR_RISE,
  STAIR_INCREMENT,
  STAIR_START,
  STAIR_END,
  STAIR_CEILING,
  STAIR_STEP_TX,
  STAIR_FLOOR_TX,
  STAIR_CEILING_TX
};
// The text rows of the fields (row 0 is the title) and the column where
// their values begin.
static const short stair_rows[8] = {3, 5, 6, 7, 8, 10, 11, 12};
enum { STAIR_COLUMN = 19 };

// An 8-character name field as a terminated 9-byte string.
static void name_field(char* out, const char* name) {
  memset(out, 0, 9);
  for (int i = 0; i < 8 && name[i] != 0; i++) out[i] = name[i];
}

// Screen position of a field's value in the open window.
static short field_x(short column) { return (short)(win.left + 4 + 8 * column); }
static short field_y(short row) { return (short)(win.top + 4 + 10 * row); }

// A flat name chosen for a dialog field at screen position (x, y) through
// the sector dialogs' flat chooser: 1 when its picker was used.
static short choose_flat(char* name, short x, short y) {
  return select_fc_textr(name, (short)(x - win.left), (short)(y - win.top));
}

void build_stairs(short x1, short y1, short x2, short y2, short axis, short steps) {
  char kept_tx[8];
  memcpy(kept_tx, step_tx, 8);
  stair_setup s;
  stair_begin(&s, x1, y1, x2, y2, axis, steps);
  char tx[9], floor_tx[9], ceiling_tx[9];
  name_field(tx, step_tx);
  name_field(floor_tx, s.floor_name);
  name_field(ceiling_tx, s.ceiling_name);
  short result;
  for (;;) {
    char text[600];
    snprintf(text, sizeof text,
             "Staircase setup\t\n  Dimensions:      %d x %d\n  Number of steps: %d\n@ Rise "
             "direction:  %s\n\n@ Step increment:  %d\n@ Starting height: %d\n@ Ending height:  "
             " %d\n@ Ceiling height:  %d\n\n@ Step texture:    %.8s\n@ floor texture:   %.8s\n@ "
             "Ceiling texture: %-8.8s\n\n",
             std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1), s.steps,
             s.axis ? (s.positive ? "Positive Y" : "Negative Y")
                    : (s.positive ? "Positive X" : "Negative X"),
             round8(s.increment), round8(s.start), round8(s.end), round8(s.ceiling), tx, floor_tx,
             ceiling_tx);
    window_text1(text, 1, 0, 0);
    set_button_statuses(0);
    b.button[STAIR_INCREMENT].status = s.inc_active ? 0 : 1;
    draw_buttons();
    set_window_bars();
    result = window_check();
    if (result == WINDOW_OK || result == WINDOW_CANCEL) break;
    if (result < 0 || result > STAIR_CEILING_TX) continue;
    short row = stair_rows[result];
    short lo = (short)(-511 / zscale), hi = (short)(511 / zscale);
    switch (result) {
      case STAIR_RISE: s.positive = (short)!s.positive; break;
      case STAIR_INCREMENT:
        if (button_status & MB_MIDDLE) {
          s.inc_active = (short)!s.inc_active;
        } else {
          update_button(result);
          short v = get_number(STAIR_COLUMN, row, round8(s.increment), (short)(1022 / zscale),
                               (short)(-1022 / zscale));
          s.inc_active = 1;
          stair_set_increment(&s, (short)(v * zscale));
        }
        break;
      case STAIR_START:
        update_button(result);
        stair_set_start(&s,
                        (short)(get_number(STAIR_COLUMN, row, round8(s.start), hi, lo) * zscale));
        break;
      case STAIR_END:
        update_button(result);
        stair_set_end(&s, (short)(get_number(STAIR_COLUMN, row, round8(s.end), hi, lo) * zscale));
        break;
      case STAIR_CEILING:
        update_button(result);
        stair_set_ceiling(
            &s, (short)(get_number(STAIR_COLUMN, row, round8(s.ceiling), hi, lo) * zscale));
        break;
      case STAIR_STEP_TX:
        if (select_wall_textr(tx, field_x(STAIR_COLUMN), field_y(row))) draw_map();
        break;
      case STAIR_FLOOR_TX:
        if (choose_flat(floor_tx, field_x(STAIR_COLUMN), field_y(row))) draw_map();
        break;
      case STAIR_CEILING_TX:
        if (choose_flat(ceiling_tx, field_x(STAIR_COLUMN), field_y(row))) draw_map();
        break;
    }
  }
  await_release();
  if (result != WINDOW_OK) {
    memcpy(step_tx, kept_tx, 8);
    return;
  }
  memcpy(step_tx, tx, 8);
  memcpy(s.floor_name, floor_tx, 8);
  memcpy(s.ceiling_name, ceiling_tx, 8);
  stair_accept(&s);
  build_stair_sectors(&s, tx);
}

// ---- regular polygons
// ----------------------------------------------------------------------------

short polygon_setup(void) {
  short corners = polygon_points, turn = rotation, align = side_align;
  short result;
  for (;;) {
    char text[200];
    snprintf(text, sizeof text,
             "Polygon data\t\n@ Number of points: %-3d \n@ Initial rotation: %d\370\n@ Side "
             "align\n\n",
             corners, turn);
    window_text1(text, 1, 0, 0);
    set_button_statuses(0);
    b.button[2].on = align;
    draw_buttons();
    set_window_bars();
    result = window_check();
    if (result == WINDOW_OK || result == WINDOW_CANCEL) break;
    switch (result) {
      case 0: corners = get_number(20, 1, corners, 100, 3); break;
      case 1: {
        short v = get_number(20, 2, turn, 359, -359);
        turn = (short)(v < 0 ? v + 360 : v);
        break;
      }
      case 2: align = (short)!align; break;
      default: break;
    }
  }
  await_release();
  if (result != WINDOW_OK) return 0;
  polygon_points = corners;
  rotation = turn;
  side_align = align;
  return 1;
}

short draw_polygon(short x, short y, short cx, short cy) {
  int r = (int)std::hypot((double)(x - cx), (double)(y - cy));
  if (r == 0 || polygon_corners < 3) return 0;
  short n = polygon_corners;
  int px = cx + (int)(r * cost[n - 1]), py = cy - (int)(r * sint[n - 1]);
  for (short k = 0; k < n; k++) {
    int qx = cx + (int)(r * cost[k]), qy = cy - (int)(r * sint[k]);
    xor_line(px, py, qx, qy);
    px = qx;
    py = qy;
  }
  return (short)r;
}

void build_polygon(short cx, short cy, short radius) {
  make_polygon(cx, cy, radius, roundoff);
  draw_map();
}

short polygon_drag(void) {
  polygon_tables();
  short ox = crossx, oy = crossy;  // the centre
  short cx = ox, cy = oy;          // the cross as drawn
  map_point om = cross_point();    // their map points
  map_point cm = om;
  short radius = 0;
  drag_end end = begin_drag();
  bool cancelled = false;
  drag_help("Radius = %d     ", 0, 0);
  for (;;) {
    short buttons = mouse_check();
    map_point at = cross_point();
    if (crossx != cx || crossy != cy || at.x != cm.x || at.y != cm.y) {
      begin_xor();
      draw_polygon(cx, cy, ox, oy);
      if (buttons & (FN_EDIT | FN_MARK)) {
        // The whole outline moves with the cross.
        ox = (short)(ox + crossx - cx);
        oy = (short)(oy + crossy - cy);
        om = {(short)(om.x + at.x - cm.x), (short)(om.y + at.y - cm.y)};
      }
      cx = crossx;
      cy = crossy;
      cm = at;
      radius = draw_polygon(cx, cy, ox, oy);
      end_xor();
      drag_help("Radius = %d     ", map_units(radius), 0);
    }
    if (escape_pressed() || (buttons & FN_DELETE)) {
      cancelled = true;
      break;
    }
    if (end.done(buttons, crossx, crossy)) break;
  }
  begin_xor();
  draw_polygon(cx, cy, ox, oy);
  end_xor();
  set_helpbar(nullptr);
  await_release_on();
  if (!cancelled)
    build_polygon(om.x, om.y, (short)map_units(radius));
  else
    draw_map();
  free_polygon_tables();
  mouse_on();
  return 1;
}

// ---- rectangle mode
// ------------------------------------------------------------------------------

short rect_edit(void) {
  for (;;) {
    short buttons = mouse_check();
    if (buttons != 0) {
      short code = scroll_check();
      if (code != 0) return code;
    }
    bool in_menus = mousey <= 40;
    short code = menu_area_check();
    if (code != 0) {
      // A menu or tool bar choice leaves the tool, and its prompt with it.
      if (mode_override != 0) helpbar_override = nullptr;
      mode_override = 0;
      return code;
    }
    if (in_menus) {
      if (buttons != 0) await_release_on();
      continue;
    }
    if (buttons & FN_ADD) {
      if (mode_override == 0) {
        // The drag runs at once, while the button that began it is down.
        edit_mode = MODE_RECT_DRAG;
        return rect_drag();
      }
      if (mode_override == 1) {
        stair_drag();
        restore_edit_mode();
        return 0;
      }
      if (polygon_drag() == 0) restore_edit_mode();
      return 0;
    }
    if ((buttons & FN_DELETE) && mode_override != 0) {
      restore_edit_mode();
      await_release_on();
      return 0;
    }
    if ((buttons & FN_EDIT) && mode_override == 2) {
      polygon_setup();
      draw_map();
      return 0;
    }
    if (keypress != 0) {
      if (keypress == KEY_ESCAPE && mode_override != 0) {
        restore_edit_mode();
        return 0;
      }
      return keypress;
    }
    if (wheel != 0) return wheel;
  }
}

// The polygon command: the set-up dialog, then the polygon tool.
static short polygon_key(short) {
  if (!polygon_setup()) return ACTION_REDRAW;
  save_edit_mode();
  edit_mode = MODE_RECTANGLES;
  points = 0;
  things_on = 0;
  mode_override = 2;
  helpbar_override = "Select origin of polygon";
  alter_tools();
  return ACTION_REDRAW;
}

// ---- the door set-up dialog
// -----------------------------------------------------------------------

// The code and up to four description lines of a line type: "...." and
// "?? <Unknown effect> ??" for a type not in the list.
static short door_type_text(short type, char* code, const char* lines[4]) {
  strcpy(code, "....");
  for (short i = 0; i < linetype_max; i++) {
    if (linetypes[i] != type || linetypes[i] == LINETYPE_HEADER) continue;
    memcpy(code, linetype_code[i], 4);
    code[4] = 0;
    short n = 0;
    for (short t = linetype_text_index[i]; t < LINETYPES_MAX && n < 4; t++) {
      const char* line = linetype_text[t];
      if (line == nullptr) break;
      if (n == 0) {
        // The first line keeps the character that opened its block.
        lines[n++] = line[0] != 0 ? line + 1 : line;
        continue;
      }
      if (line[0] == '\'' || line[0] == ';' || line[0] == '$') break;
      lines[n++] = line;
    }
    return n;
  }
  lines[0] = "?? <Unknown effect> ??";
  return 1;
}

void door_setup(void) {
  short type = door_type;
  char face[9], track[9], bottom[9];
  name_field(face, door_texture);
  name_field(track, trak_texture);
  name_field(bottom, door_ceiling_texture);
  short width = linetype_name_size > 33 ? linetype_name_size : 33;
  short result;
  for (;;) {
    char code[5];
    const char* lines[4] = {};
    short n = door_type_text(type, code, lines);
    char text[300];
    snprintf(
        text, sizeof text,
        "Door convert setup\t\n @ Door type: %-3d (%-4.4s)\n\n\n\n\n\n\n @ Door face texture:   "
        "%.8s\n @ Door track texture:  %.8s\n @ Door bottom texture: %.8s\n",
        type, code, face, track, bottom);
    set_window(width, 13, 1);
    text_to_window(0, 0, text, width);
    short longest = 0;
    for (short i = 0; i < n; i++) {
      short len = (short)strlen(lines[i]);
      if (len > longest) longest = len;
    }
    if (longest > width) longest = width;
    for (short i = 0; i < n; i++) {
      char line[300];
      snprintf(line, sizeof line, "^%.*s\n", (int)longest, lines[i]);
      text_to_window((short)((width - longest) / 2), (short)(4 + i), line, width);
    }
    set_button_statuses(0);
    draw_buttons();
    set_window_bars();
    bool rebuild = false;
    for (;;) {
      result = window_check();
      if (result == WINDOW_OK || result == WINDOW_CANCEL) break;
      switch (result) {
        case 0: {
          short chosen;
          if (true_button & MB_LEFT) {
            chosen = linetype_picklist(type);
            draw_map();
          } else {
            update_button(0);
            chosen = get_number(14, 1, type, 999, 0);
          }
          rebuild = true;
          type = chosen;
          break;
        }
        case 1: rebuild = select_wall_textr(face, field_x(24), field_y(8)) != 0; break;
        case 2: rebuild = select_wall_textr(track, field_x(24), field_y(9)) != 0; break;
        case 3: rebuild = choose_flat(bottom, field_x(24), field_y(10)) != 0; break;
        default: break;
      }
      if (rebuild) break;
    }
    if (rebuild) {
      draw_map();
      continue;
    }
    break;
  }
  await_release();
  if (result != WINDOW_OK) return;
  memcpy(door_texture, face, 8);
  memcpy(trak_texture, track, 8);
  memcpy(door_ceiling_texture, bottom, 8);
  door_type = type;
}

// ---- connecting
// ----------------------------------------------------------------------------------

void connect_rect_mode(void) {
  set_mode_handler(MODE_RECTANGLES, rect_edit);
  set_mode_handler(MODE_RECT_DRAG, rect_drag);
  set_command(CMD_POLYGONS, polygon_key);
  // The door selection of sector mode.
  make_door_hook = make_door;
  door_setup_hook = door_setup;
}
