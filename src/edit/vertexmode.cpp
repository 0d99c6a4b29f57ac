// Vertex edit mode: pointing at vertexes with the information panel, adding,
// dragging (with merging where the vertex is dropped), deleting and marking.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/main.h"
#include "app/mainloop.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "edit/marking.h"
#include "edit/template.h"
#include "edit/vertexes.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/raster.h"

// ---- the highlighted point ----------------------------------------------------

// The screen under the highlighted or dragged vertex's point.
static uint8_t saved_image[4 + 11 * 11];
bool image_held = false;
static short image_x = 0, image_y = 0, image_size = 1;

static short dot(void) { return point_size < 1 ? 1 : point_size > 5 ? 5 : point_size; }

void save_point_background(short x, short y) {
  image_size = dot();
  screen_viewport();
  gr_getimage(x - image_size, y - image_size, x + image_size, y + image_size, saved_image);
  image_x = x;
  image_y = y;
  image_held = true;
}

void restore_point_background(void) {
  if (!image_held) return;
  bool shown = mouse != 0;
  mouse_off();
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_putimage(image_x - image_size, image_y - image_size, saved_image);
  image_held = false;
  if (shown) mouse_on();
}

void plot_colored_point(short x, short y, short colour) {
  if (!image_held) return;
  bool shown = mouse != 0;
  // The cross-hair runs through the pointer's point: it is taken away while
  // the point is drawn, and drawn again over it.
  mouse_off();
  screen_viewport();
  int s = image_size, side = 2 * s + 1;
  const uint8_t* mask = point_ptr[s - 1] + 4;
  const uint8_t* back = saved_image + 4;
  for (int row = 0; row < side; row++)
    for (int col = 0; col < side; col++)
      gr_putpixel(x - s + col, y - s + row,
                  mask[row * side + col] ? colour : back[row * side + col]);
  if (shown) mouse_on();
}

// ---- pointing -------------------------------------------------------------------

static int32_t cur_vertex = -2;  // the highlighted vertex, -1 none, -2 panel to draw

static bool point_on_screen(int32_t v) {
  short s = dot();
  return adjvx[v] >= s && adjvx[v] <= maxx - s && adjvy[v] >= s && adjvy[v] <= maxy - s;
}

// The vertex nearest to the pointer, within 10 pixels (|dx| + |dy|).
static int32_t vertex_under_pointer(void) {
  if (cursor_shape != -1 || mousey <= 40 || adjvx == nullptr) return -1;
  int32_t best = -1;
  int best_distance = 10;
  for (int32_t v = 0; v < map.max_vertex; v++) {
    if (!point_on_screen(v)) continue;
    int d = std::abs(mousex - adjvx[v]) + std::abs(mousey - adjvy[v]);
    if (d < best_distance) {
      best_distance = d;
      best = v;
    }
  }
  return best;
}

static void draw_panel(int32_t v) {
  blue_window(30, 4);
  window_rec saved_win = win;
  short saved_colour = text_color;
  win.left = (short)(blue[BLUE_LEFT] + 3);
  win.top = (short)(blue[BLUE_TOP] + 3);
  win.right = (short)(blue[BLUE_RIGHT] - 3);
  win.bottom = (short)(blue[BLUE_BOTTOM] - 3);
  bool shown = mouse != 0;
  mouse_off();
  if (v < 0) {
    text_color = 48;
    text_to_window(0, 0, "\nNo Vertex selected\t", 30);
  } else {
    int32_t count = vertex_line_count(v);
    char buf[160];
    snprintf(buf, sizeof buf, "Vertex #%d\t\nCoordinates:  (%d, %d)\nEndpoint for: %d%s\n", v,
             map.vertexes[v].x, map.vertexes[v].y, count, count == 1 ? "" : " lines");
    text_color = 255;
    text_to_window(0, 0, buf, 30);
    if (count == 1) {
      text_color = 104;
      text_to_window(14, 3, "1 line\n", 30);
    }
  }
  text_color = saved_colour;
  win = saved_win;
  screen_viewport();
  if (shown) mouse_on();
}

// The highlight moves to vertex v (or goes); the panel shows it.
static void select_vertex(int32_t v) {
  restore_point_background();
  if (v >= 0) save_point_background(adjvx[v], adjvy[v]);
  draw_panel(v);
  cur_vertex = v;
}

// Takes the marks' and the highlight's drawing off the screen.
static void remove_drawing(void) {
  plot_marked(255);
  restore_point_background();
  cur_vertex = -2;
}

// ---- the mode -------------------------------------------------------------------

static void enter_vertex_mode(void) {
  mark_mask = MASK_VERTEXES;
  marked_stats();
  image_held = false;
  cur_vertex = -2;
}

short vertex_edit(void) {
  enter_vertex_mode();
  for (;;) {
    short buttons = mouse_check();
    // The menu bar and the tool bar (the help bar follows the pointer).
    bool in_menus = mousey <= 40;
    short code = edit_pass_checks(&buttons, in_menus, remove_drawing);
    if (code != 0) return code;
    if (!in_menus && blue_check()) {
      cur_vertex = -2;
      image_held = false;
      continue;
    }
    int32_t v = vertex_under_pointer();
    if (v != cur_vertex) select_vertex(v);

    if (wait1(8)) {
      if (marked) {
        plot_marked(-1);
        if (cur_vertex >= 0) color_num--;
      }
      if (cur_vertex >= 0) {
        rand_color();
        plot_colored_point(adjvx[cur_vertex], adjvy[cur_vertex], (short)gr_getcolor());
      }
    }

    if (buttons & FN_ADD) {
      if (marked_count(mvertexes) > 0) {
        restore_point_background();
        move_marked();
        lines_changed = 1;
        return 0;
      }
      if (cur_vertex >= 0) {
        cur_drag = cur_vertex;
      } else {
        update_locals = 1;
        map_point at = cross_point();
        cur_drag = add_vertex(at.x, at.y);
        update_locals = 0;
        if (cur_drag == -1) {
          error("Maximum number of vertexes reached");
          draw_map();
          return 0;
        }
      }
      restore_point_background();
      // The drag runs at once: between two visits the main loop would
      // have the held button ignored until released.
      edit_mode = MODE_VERTEX_DRAG;
      return vertex_drag();
    }
    if (buttons & FN_DELETE) {
      restore_point_background();
      if (marked) {
        delete_marked_vertexes();
        draw_map();
      } else if (cur_vertex >= 0) {
        del_vertex(cur_vertex);
        draw_map();
      }
      await_release_on();
      return 0;
    }
    if (buttons & FN_MARK) {
      restore_point_background();
      int32_t highlighted = cur_vertex;
      cur_vertex = -2;
      if (boxmark(0) == 0 && highlighted >= 0) toggle_vertex(highlighted);
      return 0;
    }
    if (keypress != 0) {
      remove_drawing();
      return keypress;
    }
  }
}

// ---- dragging --------------------------------------------------------------------

// One line joined to the dragged vertex: its other end and its colour.
struct rubber_band {
  int32_t other;
  short colour;
};

// Drawn in XOR: drawing them a second time takes them away.
static void draw_bands(const std::vector<rubber_band>& bands, short x, short y) {
  screen_viewport();
  gr_setwritemode(XOR_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  for (const rubber_band& b : bands) {
    short ox = adjvx[b.other], oy = adjvy[b.other];
    if (!line_in_rect(x, y, ox, oy, 0, MAP_TOP, maxx, (short)(maxy - 13))) continue;
    gr_setcolor(b.colour);
    gr_line(line_win[WIN_X1], line_win[WIN_Y1], line_win[WIN_X2], line_win[WIN_Y2]);
  }
  gr_setwritemode(COPY_PUT);
}

short vertex_drag(void) {
  lines_changed = 1;
  made_changes = 1;
  int32_t v = cur_drag;
  if (v < 0 || v >= map.max_vertex) {
    edit_mode = MODE_VERTEXES;
    return 0;
  }
  rand_color();
  short colour = (short)gr_getcolor();
  // The lines joined to the vertex leave the screen and follow the pointer
  // as rubber bands.
  std::vector<rubber_band> bands;
  bool shown = mouse != 0;
  mouse_off();
  for (int32_t i = 0; i < map.num_lines(); i++) {
    const linedef_rec& l = map.linedefs[i];
    int32_t other;
    if (l.vertex1 == v)
      other = l.vertex2;
    else if (l.vertex2 == v)
      other = l.vertex1;
    else
      continue;
    if (uindex(other) >= map.max_vertex) continue;
    wall_color(i);
    bands.push_back({other, (short)gr_getcolor()});
    if (line_visible(i)) {
      screen_viewport();
      gr_setwritemode(COPY_PUT);
      gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
      gr_setcolor(0);
      gr_line(line_win[WIN_X1], line_win[WIN_Y1], line_win[WIN_X2], line_win[WIN_Y2]);
    }
  }
  if (shown) mouse_on();

  short x = -1, y = -1;
  bool first = true;
  for (;;) {
    short buttons = mouse_check();
    if (first || crossx != x || crossy != y) {
      mouse_off();
      if (!first) {
        draw_bands(bands, x, y);
        restore_point_background();
      }
      x = crossx;
      y = crossy;
      save_point_background(x, y);
      draw_bands(bands, x, y);
      plot_colored_point(x, y, colour);
      first = false;
    }
    if (wait1(8)) {
      rand_color();
      colour = (short)gr_getcolor();
      plot_colored_point(x, y, colour);
    }
    if (!(buttons & FN_ADD)) {
      image_held = false;
      map_point at = cross_point();
      place_vertex(v, at.x, at.y);
      break;
    }
    if (buttons & FN_DELETE) {
      image_held = false;
      del_vertex(v);
      await_release_on();
      break;
    }
  }
  draw_map();
  edit_mode = MODE_VERTEXES;
  return 0;
}

// Re-align deletes a marked vertex that lands on another one, joining its
// lines to that one.
static void realign_delete_vertex(int32_t v) { del_vertex(v); }

void connect_vertex_mode(void) {
  realign_delete_vertex_hook = realign_delete_vertex;
  set_mode_handler(MODE_VERTEXES, vertex_edit);
  set_mode_handler(MODE_VERTEX_DRAG, vertex_drag);
}
