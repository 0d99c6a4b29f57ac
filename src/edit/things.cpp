// Thing edit mode: pointing, the information panel, adding, dragging,
// deleting, and the buttons that open the thing dialog and mark things.
#include "edit/things.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "edit/template.h"
#include "edit/thingdlg.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/codes.h"
#include "platform/raster.h"

// Index into the on-screen thing lists (lthing_num, lthingx…), not a map number. -1 means nothing
// is pointed at; -2, set after a redraw, differs from any pointing result, so the panel is drawn
// again.
int32_t cur_thing = -1;
// The colour of the highlight box now XOR-drawn on the screen; 0 means no box is drawn.
short cur_box_color = 0;

// ---- the item list --------------------------------------------------------------------

short thing_index(short type) {
  // A linear search in which the first match wins. thing_max means the type is not found, and
  // callers test for < thing_max.
  for (short i = 0; i < thing_max; i++)
    if (thing_types[i] == type) return i;
  return thing_max;
}

const char* thing_name(short type) {
  short i = thing_index(type);
  return i < thing_max && thing_names[i] != nullptr ? thing_names[i] : "???";
}

const char* direction_word(short angle) {
  static const char* const words[8] = {"East", "Northeast", "North", "Northwest",
                                       "West", "Southwest", "South", "Southeast"};
  // The angle is reduced to 0–359 and rounded to the nearest 45°: 100 gives North, -90 gives
  // South, 337 gives Southeast and 338 wraps to East.
  int a = angle % 360;
  if (a < 0) a += 360;
  return words[((a + 22) / 45) % 8];
}

void difficulty_text(short flags, char* out, int size) {
  // Positions 0–1, 3 and 5–6 of ".. . .." take the level digits, so THING_SKILL3 alone gives ".. 3
  // ..". snprintf cuts the text to fit `size`.
  char d[8] = ".. . ..";
  if (flags & THING_SKILL12) d[0] = '1', d[1] = '2';
  if (flags & THING_SKILL3) d[3] = '3';
  if (flags & THING_SKILL45) d[5] = '4', d[6] = '5';
  snprintf(out, (size_t)size, "%s%s", d, (flags & THING_MULTI) ? " (Multi)" : "");
}

// ---- records ------------------------------------------------------------------------------

int32_t add_thing(short x, short y) {
  map.things.emplace_back();
  thing_rec& t = map.things.back();
  t.x = x;
  t.y = y;
  t.angle = default_angle;
  t.type = default_type;
  t.flags = default_flags;
  made_changes = 1;
  // The new thing is last, and callers then add its on-screen entry themselves.
  return map.num_things() - 1;
}

void del_thing(int32_t n) {
  if (n < 0 || n >= map.num_things()) return;
  // The later records move down one place, so every thing after n is numbered one lower. The last
  // slot is then dropped, and the mark list is updated through remove_item.
  memmove(&map.things[n], &map.things[n + 1],
          (size_t)(map.num_things() - n - 1) * sizeof(thing_rec));
  map.things.pop_back();
  remove_item(n, &mthings);
  made_changes = 1;
}

// ---- pointing -------------------------------------------------------------------------------

int32_t thing_at(short x, short y) {
  int32_t best = -1;
  int best_d = THING_REACH;
  for (int32_t i = 0; i < lthing_count; i++) {
    // The nearest drawn thing by horizontal plus vertical screen distance, strictly under
    // THING_REACH; on a tie, the first found wins. The result is an on-screen index.
    int d = std::abs(x - lthingx[i]) + std::abs(y - lthingy[i]);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

// The map area, clipped, in XOR mode; put back by restore_draw_state.
static void xor_in_map(draw_state* st) {
  save_draw_state(st);
  gr_setviewport(0, MAP_TOP, maxx, maxy - 13, 1);
  gr_setwritemode(XOR_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void box_thing(short x, short y, short offset) {
  if (!graph_on) return;
  int left, top, right, bottom;
  // With things_on -1, offset is a radius in pixels. Otherwise it is where the thing's shape image
  // starts within `shapes`, and the box is the header's size plus 2 pixels on each side.
  if (things_on == -1) {
    left = x - offset - 2;
    right = x + offset + 2;
    top = y - offset - 2;
    bottom = y + offset + 2;
  } else {
    const uint8_t* image = shapes + (uint16_t)offset;
    int w = image[0] | (image[1] << 8), h = image[2] | (image[3] << 8);
    left = x - w / 2 - 2;
    top = y - h / 2 - 2;
    right = left + w + 4;
    bottom = top + h + 4;
  }
  draw_state st;
  // The caller's colour is read before the state is saved and changed, then set again for the XOR
  // rectangle.
  int colour = gr_getcolor();
  xor_in_map(&st);
  gr_setcolor(colour);
  // The viewport's origin is the map area's corner.
  gr_rectangle(left, top - MAP_TOP, right, bottom - MAP_TOP);
  restore_draw_state(&st);
}

void box_local_thing(int32_t index) {
  if (index < 0 || index >= lthing_count) return;
  box_thing(lthingx[index], lthingy[index], lthing_offsets[index]);
}

// Draws or removes the highlight box in `colour` (XOR).
static void highlight_box(int32_t index, short colour) {
  // Colour 0 means no box is on the screen, so nothing is drawn. Drawing the same colour again
  // XORs the box away.
  if (index < 0 || colour == 0) return;
  bool shown = mouse != 0;
  mouse_off();
  gr_setcolor(colour);
  box_local_thing(index);
  if (shown) mouse_on();
}

static void remove_highlight(void) {
  highlight_box(cur_thing, cur_box_color);
  cur_box_color = 0;
  cur_thing = -1;
}

// ---- marking ------------------------------------------------------------------------------

int32_t marked_thing_count(void) { return marked_count(mthings); }
int32_t marked_thing(int32_t k) { return marked_entry(mthings, k); }
static bool thing_marked(int32_t n) { return check_marked(n, mthings) != 0; }
static void erase_marked_boxes(void) { plot_marked(0); }
static void flash_marked_boxes(void) { plot_marked(-1); }

// The marked things go, from the highest number down so that the lower
// numbers stay what they are; then every mark goes.
static void delete_marked_things(void) {
  // Sorted ascending so that deleting from the end keeps the lower numbers valid. The numbers are
  // copied out because unmark_all empties the list before the deletions.
  sort_marked(&mthings);
  int32_t n = marked_count(mthings);
  std::vector<int32_t> doomed((size_t)n);
  for (int32_t k = 0; k < n; k++) doomed[(size_t)k] = marked_entry(mthings, k);
  unmark_all();
  for (int32_t k = n - 1; k >= 0; k--) del_thing(doomed[(size_t)k]);
  cur_thing = -1;
  draw_map();
}

// The marking box and the toggles draw the boxes of things through this.
static const bool box_hooked = (box_local_thing_hook = box_local_thing, true);

// ---- the information panel --------------------------------------------------------------

// A marked-up text in the information box, `width` columns wide, from `row`.
static void panel_text(short row, const char* string, short width, short colour) {
  // win is pointed at the inside of the blue information box while the text is laid out, then
  // restored together with the text colour.
  window_rec saved_win = win;
  win.left = (short)(blue[BLUE_LEFT] + 3);
  win.right = (short)(blue[BLUE_RIGHT] - 3);
  win.top = (short)(blue[BLUE_TOP] + 3);
  win.bottom = (short)(blue[BLUE_BOTTOM] - 3);
  short saved_colour = text_color;
  text_color = colour;
  text_to_window(0, row, string, width);
  text_color = saved_colour;
  win = saved_win;
}

static void thing_panel(int32_t index) {
  if (!graph_on) return;
  bool shown = mouse != 0;
  mouse_off();
  short width = (short)(thing_name_size + 7);
  blue_window(width, 7);
  screen_viewport();
  thing_rec t;
  char heading[64];
  if (index < 0) {
    // The default thing is shown at (0, 0) and drawn in colours 48 and 128 instead of 255 and 254.
    t = {0, 0, default_angle, default_type, default_flags};
    snprintf(heading, sizeof heading, "Default Thing\t\n");
  } else {
    int32_t n = lthing_num[index];
    t = map.things[n];
    snprintf(heading, sizeof heading, "Thing #%d\t\n  Coordinates: (%d, %d)", n, t.x, t.y);
  }
  char difficulty[24], body[256], name_line[160];
  difficulty_text(t.flags, difficulty, sizeof difficulty);
  snprintf(body, sizeof body,
           "%s\n  Type:        %d\n\n  Direction:   %-9s (%d\xF8)\n  Difficulty:  %s\n", heading,
           t.type, direction_word(t.angle), t.angle, difficulty);
  panel_text(0, body, width, index < 0 ? 48 : 255);
  snprintf(name_line, sizeof name_line, "(%s%s)\t", (t.flags & THING_DEAF) ? "Deaf " : "",
           thing_name(t.type));
  panel_text(4, name_line, width, index < 0 ? 128 : 254);
  if (shown) mouse_on();
}

// ---- the mode -----------------------------------------------------------------------------

// The redraw last seen: a full redraw takes the boxes and the panel away.
static unsigned seen_draws = 0;

static void screen_redrawn(void) {
  // map_draws changes on each full redraw, which removes every box. The colours are therefore
  // zeroed instead of XOR-drawn away, and cur_thing becomes -2 to force the panel to be redrawn.
  if (seen_draws == map_draws) return;
  seen_draws = map_draws;
  cur_box_color = 0;
  old_mark_color = 0;
  cur_thing = -2;
}

static void flash(void) {
  if (marked_thing_count() > 0) {
    flash_marked_boxes();
    if (cur_thing >= 0) color_num--;
  }
  if (cur_thing < 0) return;
  rand_color();
  short c = (short)gr_getcolor();
  // A marked thing's box also carries old_mark_color from the mark flash, so that colour is XORed
  // into c.
  if (thing_marked(lthing_num[cur_thing])) c = (short)(c ^ old_mark_color);
  // XOR-drawing old ^ new over a box of the old colour leaves the new colour in a single pass.
  highlight_box(cur_thing, (short)(c ^ cur_box_color));
  cur_box_color = c;
}

// Adds a thing at the cross-hair and makes it the one dragged.
static short add_at_cross(void) {
  map_point at = cross_point();
  int32_t n = add_thing(at.x, at.y);
  if (n < 0) return 0;
  if (lthing_num == nullptr) {  // nothing drawn yet: nothing to drag
    draw_map();
    return 0;
  }
  // The new thing's on-screen entry; the lists have room for more.
  short offset;
  short i = thing_index(default_type);
  if (things_on == -1) {
    // In radius mode the offset is twice the type's radius divided by the zoom scaler, in integer
    // arithmetic; 8 is used for an unknown type.
    offset = (short)((i < thing_max ? thing_rad[i] : 8) / scalers[scale] * 2);
  } else {
    short s = i < thing_max ? thing_shapes[i] : 0;
    // With things_on 2, the shape after the type's own is used.
    if (things_on == 2) s++;
    offset = s < no_shapes ? (short)shp_offsets[s] : 0;
  }
  lthing_num[lthing_count] = n;
  lthingx[lthing_count] = crossx;
  lthingy[lthing_count] = crossy;
  lthing_offsets[lthing_count] = offset;
  // The new entry becomes the one dragged, and thing_drag takes over from here.
  cur_drag = lthing_count++;
  edit_mode = MODE_THING_DRAG;
  return 0;
}

short thing_edit(void) {
  (void)box_hooked;
  mark_mask = MASK_THINGS;
  // seen_draws is made to differ from map_draws, so the first screen_redrawn always resets the
  // boxes and the panel.
  seen_draws = map_draws - 1;
  screen_redrawn();
  marked_stats();
  for (;;) {
    screen_redrawn();
    mouse_check();
    if (wait1(8)) flash();

    if (button_status != 0) {
      short code = scroll_check();
      if (code != 0) {
        remove_highlight();
        return code;
      }
    }
    // The top 40 pixels are the menu area, and a press there first takes the highlight and mark
    // boxes away.
    if (mousey <= 40) {
      if (button_status != 0) {
        remove_highlight();
        erase_marked_boxes();
      }
      short code = menu_area_check();
      if (code != 0) return code;
      if (button_status != 0) ignore(button_status);
    } else {
      set_helpbar(nullptr);
    }
    if (blue_check()) continue;

    int32_t sel = -1;
    // Things are pointed at only while cursor_shape is -1 and the pointer is below the menu area.
    if (cursor_shape == -1 && mousey > 40) sel = thing_at(mousex, mousey);
    if (sel != cur_thing) {
      highlight_box(cur_thing, cur_box_color);
      cur_box_color = 0;
      thing_panel(sel);
      cur_thing = sel;
    }

    if (mousey <= 40) {
      if (keypress == 0 && wheel == 0) continue;
    } else if (button_status & FN_ADD) {
      // The Add function drags the marked group if anything is marked, otherwise the pointed
      // thing; with neither, it adds a thing at the cross-hair.
      if (marked_thing_count() > 0) {
        remove_highlight();
        edit_mode = MODE_THING_DRAG;
        return 0;
      }
      if (cur_thing >= 0) {
        cur_drag = cur_thing;
        edit_mode = MODE_THING_DRAG;
        return 0;
      }
      return add_at_cross();
    } else if (button_status & FN_DELETE) {
      if (marked_thing_count() > 0) {
        delete_marked_things();
      } else if (cur_thing >= 0) {
        del_thing(lthing_num[cur_thing]);
        cur_thing = -1;
        draw_map();
      }
      // The buttons are ignored until released, so that one press deletes once.
      ignore(FN_ADD | FN_DELETE | FN_EDIT | FN_MARK);
      continue;
    } else if (button_status & FN_EDIT) {
      erase_marked_boxes();
      int32_t n = cur_thing >= 0 ? lthing_num[cur_thing] : -1;
      remove_highlight();
      change_thing(n);
      return 0;
    } else if (button_status & FN_MARK) {
      int32_t index = cur_thing;
      remove_highlight();
      erase_marked_boxes();
      // When the box marking marks nothing, a click toggles the mark of the thing that was pointed
      // at.
      if (boxmark(BOX_THINGS) == 0 && index >= 0) toggle_thing(index);
      return 0;
    }

    if (wheel != 0) {  // the main loop zooms at the pointer
      remove_highlight();
      erase_marked_boxes();
      return wheel;
    }
    if (keypress == 0) continue;
    // Enter makes the pointed thing's type, angle and flags the defaults for new things.
    if (keypress == KEY_ENTER) {
      if (cur_thing >= 0) {
        const thing_rec& t = map.things[lthing_num[cur_thing]];
        default_type = t.type;
        default_angle = t.angle;
        default_flags = t.flags;
      }
      continue;
    }
    remove_highlight();
    erase_marked_boxes();
    return keypress;
  }
}

// ---- dragging -----------------------------------------------------------------------------

short thing_drag(void) {
  made_changes = 1;
  // The screen step moves the boxes as drawn, the map step the things.
  short lastx = crossx, lasty = crossy;
  map_point last = cross_point();
  bool group = marked_thing_count() > 0;
  if (!group && (cur_drag < 0 || cur_drag >= lthing_count)) {
    edit_mode = MODE_THINGS;
    return 0;
  }
  short box_colour = 0;
  for (;;) {
    mouse_check();
    map_point at = cross_point();
    // Screen and map steps are tracked separately, because the cross-hair's screen move and its
    // map move need not be proportional. Boxes move by the screen step and records by the map
    // step.
    if (crossx != lastx || crossy != lasty || at.x != last.x || at.y != last.y) {
      short dx = (short)(crossx - lastx), dy = (short)(crossy - lasty);
      short mx = (short)(at.x - last.x), my = (short)(at.y - last.y);
      lastx = crossx;
      lasty = crossy;
      last = at;
      bool shown = mouse != 0;
      mouse_off();
      if (group) {
        erase_marked_boxes();
        for (int32_t k = 0; k < marked_thing_count(); k++) {
          int32_t n = marked_thing(k);
          map.things[n].x = (short)(map.things[n].x + mx);
          map.things[n].y = (short)(map.things[n].y + my);
          // Each marked thing's on-screen entry is found by search. A marked thing that is not
          // drawn moves only in the map.
          for (int32_t i = 0; i < lthing_count; i++)
            if (lthing_num[i] == n) {
              lthingx[i] = (short)(lthingx[i] + dx);
              lthingy[i] = (short)(lthingy[i] + dy);
              break;
            }
        }
        color_num--;
        flash_marked_boxes();
      } else {
        // The box is XOR-drawn away, the entry is moved, and the box is drawn again at the new
        // place.
        highlight_box(cur_drag, box_colour);
        lthingx[cur_drag] = (short)(lthingx[cur_drag] + dx);
        lthingy[cur_drag] = (short)(lthingy[cur_drag] + dy);
        highlight_box(cur_drag, box_colour);
        int32_t n = lthing_num[cur_drag];
        map.things[n].x = (short)(map.things[n].x + mx);
        map.things[n].y = (short)(map.things[n].y + my);
      }
      if (shown) mouse_on();
    }
    if (wait1(8)) {
      if (group) {
        flash_marked_boxes();
      } else {
        rand_color();
        short c = (short)gr_getcolor();
        highlight_box(cur_drag, (short)(c ^ box_colour));
        box_colour = c;
      }
    }
    // Letting go of Add ends the drag, and the map is drawn again with the things in their new
    // places.
    if (!(button_status & FN_ADD)) {
      helpbar_override = nullptr;
      edit_mode = MODE_THINGS;
      old_mark_color = 0;
      draw_map();
      return 0;
    }
    // Delete during a single drag deletes the dragged thing; during a group drag it is ignored
    // here.
    if ((button_status & FN_DELETE) && !group) {
      del_thing(lthing_num[cur_drag]);
      edit_mode = MODE_THINGS;
      draw_map();
      ignore(FN_ADD | FN_DELETE | FN_EDIT | FN_MARK);
      return 0;
    }
  }
}
