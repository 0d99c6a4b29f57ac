// Sector edit mode and Sector paint mode: pointing at sectors with the
// information box (or, while painting, the status lines), blinking the
// pointed sector's lines, and the buttons and keys of both modes.
#include "sectors/sectormode.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/main.h"
#include "app/mainloop.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "edit/marking.h"
#include "edit/template.h"
#include "edit/undo.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/codes.h"
#include "platform/raster.h"
#include "sectors/sectors.h"

// Each hook stays null until it is set elsewhere; every call site in this file checks for null
// first, so an unset hook makes its button or key do nothing.
short (*make_sector_hook)(short x, short y, int32_t line, short side) = nullptr;
void (*change_sector_hook)(int32_t sector) = nullptr;
void (*blend_sector_hook)(int32_t sector) = nullptr;
int32_t (*make_door_hook)(int32_t sector) = nullptr;
void (*door_setup_hook)(void) = nullptr;

// ---- the sector's lines -----------------------------------------------------------

static bool faces(int32_t sd, int32_t s) {
  // A sidedef index of -1 or one out of range counts as not facing any sector.
  return sd >= 0 && sd < map.num_sides() && map.sidedefs[sd].sector == s;
}

// There is no bounds check on `line`, so callers must pass a valid line index, as
// draw_sector_lines does after its own check.
static bool in_sector(int32_t line, int32_t s) {
  const linedef_rec& l = map.linedefs[line];
  return faces(l.sd1, s) || faces(l.sd2, s);
}

// Draws the visible lines of sector s: in `colour` (solid) and its tagged
// lines in the same colour dotted, or with colour -1 all in their normal
// colours.
static void draw_sector_lines(int32_t s, short colour) {
  // Nothing is drawn without a valid sector or a list of visible lines.
  if (s < 0 || s >= map.num_sectors() || llines == nullptr || ll_size <= 0) return;
  short tag = map.sectors[s].trig;
  // The pointer is hidden while drawing so the lines are not drawn over its image, and it is shown
  // again only if it was shown before.
  bool shown = mouse != 0;
  mouse_off();
  draw_state saved;
  save_draw_state(&saved);
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  for (int32_t i = 0; i < ll_size; i++) {
    int32_t line = llines[i];
    if (line < 0 || line >= map.num_lines()) continue;
    bool own = in_sector(line, s);
    // A tag of 0 means no tag, so lines whose trig is 0 are never drawn as tagged lines of an
    // untagged sector.
    bool tagged = tag != 0 && map.linedefs[line].trig == tag;
    if (!own && !tagged) continue;
    // Colour -1 redraws the lines in their own wall colours, which is how redraw_sector takes the
    // blinking off.
    if (colour < 0) {
      wall_color(line);
      draw_line(line, SOLID_LINE);
    } else {
      gr_setcolor(colour);
      draw_line(line, own ? SOLID_LINE : DOTTED_LINE);
    }
  }
  restore_draw_state(&saved);
  if (shown) mouse_on();
}

void redraw_sector(int32_t sector) { draw_sector_lines(sector, -1); }

// ---- the information ------------------------------------------------------------------

static std::string flat_text(const char* name) { return std::string(name, strnlen(name, 8)); }

// Any index outside the sectors, including -1, gives a record built from the default sector
// values.
static sector_rec shown_sector(int32_t s, bool* is_default) {
  *is_default = s < 0 || s >= map.num_sectors();
  if (!*is_default) return map.sectors[s];
  sector_rec r;
  r.floorz = default_floorz;
  r.ceilingz = default_ceilingz;
  std::memcpy(r.floor_name, default_floor_name, 8);
  std::memcpy(r.ceiling_name, default_ceiling_name, 8);
  r.light = default_light;
  r.type = default_sector_type;
  r.trig = default_sector_trig;
  return r;
}

void sector_infobox(int32_t s) {
  bool is_default;
  sector_rec r = shown_sector(s, &is_default);
  blue_window(39, 7);
  window_rec saved_win = win;
  short saved_colour = text_color;
  // The text area is the blue box inset by 3 on each side; `win` and `text_color` are put back
  // afterwards, so the caller's window is unchanged.
  win.left = (short)(blue[BLUE_LEFT] + 3);
  win.top = (short)(blue[BLUE_TOP] + 3);
  win.right = (short)(blue[BLUE_RIGHT] - 3);
  win.bottom = (short)(blue[BLUE_BOTTOM] - 3);
  bool shown = mouse != 0;
  mouse_off();
  char title[24];
  if (is_default)
    std::snprintf(title, sizeof title, "Default Sector");
  else
    std::snprintf(title, sizeof title, "Sector #%d", s);
  // Heights are shown in display units. For example, with zscale 8, floorz 64 gives floor_div(68,
  // 8) = 8, ceilingz 128 gives 16, and the height shown is 8.
  short floor = round8(r.floorz), ceiling = round8(r.ceilingz);
  int height = ceiling - floor;
  char text[400];
  std::snprintf(text, sizeof text,
                "%s\t\nSector type:    %-6dLight:   %d\n\nFloor height:   %-6dTexture: "
                "%s\nCeiling height: %-6dTexture: %s\nSector height:  %-6dTrig id: %d\n",
                title, r.type, shown_light(r.light), floor, flat_text(r.floor_name).c_str(),
                ceiling, flat_text(r.ceiling_name).c_str(), height, r.trig);
  // The default sector is shown in other colours so it cannot be mistaken for a real sector.
  text_color = is_default ? 48 : 255;
  text_to_window(0, 0, text, 39);
  // A ceiling below the floor gives a negative height, which is written again in colour 104 at
  // column 16, where the "Sector height:" number starts.
  if (height < 0) {
    char number[16];
    std::snprintf(number, sizeof number, "%d\n", height);
    text_color = 104;
    text_to_window(16, 6, number, 39);
  }
  std::string description = std::string("(") + sector_type_text(r.type);
  // The description is cut to 38 characters so that with "(" and ")" it fits the 39-column box.
  if (description.size() > 38) description.resize(38);
  description += ")\t";
  text_color = is_default ? 128 : 254;
  text_to_window(0, 3, description.c_str(), 39);
  text_color = saved_colour;
  win = saved_win;
  screen_viewport();
  if (shown) mouse_on();
}

void paint_status_text(int32_t s, char* first, char* second, int size) {
  std::string t;
  char part[64];
  if (lightc != PAINT_OFF) {
    // The light is shown in sixteenths and the step with its sign. For example, lightv 255 and
    // lightc 1 give "Light => 16 <+1>".
    std::snprintf(part, sizeof part, "Light => %d <%+d>  ", shown_light(lightv), lightc);
    t += part;
  }
  t += "Floor => ";
  if (floorc != PAINT_OFF) {
    std::snprintf(part, sizeof part, "%d <%+d> ", round8(floorv), floorc);
    t += part;
  }
  // The "Floor =>" and "Ceiling =>" labels always appear; the value and step appear only when that
  // step is not PAINT_OFF, and the flat only when its toggle is set.
  if (floortc) t += "(" + flat_text(floort) + ") ";
  t += " Ceiling => ";
  if (ceilc != PAINT_OFF) {
    std::snprintf(part, sizeof part, "%d <%+d>  ", round8(ceilv), ceilc);
    t += part;
  }
  if (ceiltc) t += "(" + flat_text(ceilt) + ")";
  std::snprintf(first, (size_t)size, "%s", t.c_str());
  // With no sector under the pointer the second line is left empty.
  if (s < 0 || s >= map.num_sectors()) {
    second[0] = 0;
    return;
  }
  const sector_rec& r = map.sectors[s];
  std::snprintf(second, (size_t)size, "Sector #%d: light: %d, floor: %d (%s), ceiling: %d (%s)", s,
                shown_light(r.light), round8(r.floorz), flat_text(r.floor_name).c_str(),
                round8(r.ceilingz), flat_text(r.ceiling_name).c_str());
}

// ---- the mode ------------------------------------------------------------------------

static int32_t cur_sector = -2;  // the sector pointed at, -1 none, -2 not yet looked at
// When map_draws moves past this, the map was redrawn over the information, so the main loop shows
// it again even if the sector is unchanged.
static unsigned info_draws = 0;  // map_draws when the information was last shown

// The pointer's map point, not snapped to the roundoff grid.
static short pointer_map_x(void) {
  // The pointer's offset from the screen centre is multiplied by scalers[scale], halved, and added
  // to the view offset. For example, 10 pixels right with a scaler of 4 is 20 map units right of
  // xoffset.
  return (short)(xoffset + (((int32_t)(mousex - midx) * scalers[scale]) >> 1));
}
static short pointer_map_y(void) {
  // The y offset is taken as midy - mousey because screen y grows downward while map y grows
  // upward.
  return (short)(yoffset + (((int32_t)(midy - mousey) * scalers[scale]) >> 1));
}

static int32_t sector_under_pointer(void) {
  // No sector is pointed at while the pointer is in the top 40 pixels or has a cursor shape other
  // than -1.
  if (mousey <= 40 || cursor_shape != -1) return -1;
  return sector_at(pointer_map_x(), pointer_map_y());
}

static void show_information(int32_t s) {
  info_draws = map_draws;
  // During door selection the prompt is left on screen and nothing is drawn over it.
  if (mode_override != 0) return;  // selecting a door: the prompt stays
  if (edit_mode == MODE_SECTOR_PAINT) {
    char first[160], second[160];
    paint_status_text(s, first, second, (int)sizeof first);
    toptext2(first, second);
  } else {
    sector_infobox(s);
  }
}

// Takes the blinking and the marks' flashing off the screen.
static void remove_drawing(void) {
  plot_marked(255);
  if (cur_sector >= 0) redraw_sector(cur_sector);
  // -2 makes the next pass of the loop show the information again.
  cur_sector = -2;
}

static void back_to_sector_mode(void) {
  edit_mode = MODE_SECTORS;
  alter_tools();
  draw_map();
}

// A change of the map is shown at once; the main loop calls the mode again.
static short changed(void) {
  cur_sector = -2;
  draw_map();
  marked_stats();
  return 0;
}

// Says on the help bar which sector became a door, and names the step in
// the map's history after it.
static void door_made(int32_t s) {
  // The undo step is named in lower case, and the help bar gets the same text capitalised, for
  // example "sector 12 converted to a door" and "Sector 12 converted to a door".
  std::string what = "sector " + std::to_string(s) + " converted to a door";
  undo_name_step(what);
  what[0] = 'S';
  helpbar_notice(what.c_str());
}

// Returns 0 when the button was handled and -1 when the loop should go on.
static short sector_buttons(short buttons) {
  bool door = mode_override != 0;
  int32_t s = cur_sector >= 0 ? cur_sector : -1;
  if (buttons & FN_ADD) {
    if (door) {
      remove_drawing();
      // The click ends here, so that the notice outlasts it.
      await_release();
      // `made` stays -1 when no sector is pointed at or no hook is set, and then no notice is
      // given.
      int32_t made = s >= 0 && make_door_hook != nullptr ? make_door_hook(s) : -1;
      restore_edit_mode();
      draw_map();
      if (made >= 0) door_made(made);
      return 0;
    }
    // With vertexes marked, Add drags them instead of making a sector.
    if (marked_count(mvertexes) > 0) {
      remove_drawing();
      move_marked();
      lines_changed = 1;
      return 0;
    }
    // The map point is read before the release wait, so the sector is made where the button was
    // pressed, not where it was let go.
    short x = pointer_map_x(), y = pointer_map_y();
    await_release();
    if (make_sector_hook == nullptr) return 0;
    remove_drawing();
    make_sector_hook(x, y, -1, 0);
    return changed();
  }
  if (buttons & FN_DELETE) {
    remove_drawing();
    await_release_on();
    if (door) {
      restore_edit_mode();
      return 0;
    }
    // With nothing marked and no sector pointed at, Delete does nothing.
    if (marked_count(msectors) == 0 && s < 0) return 0;
    delete_sectors(s);
    return changed();
  }
  if (buttons & FN_EDIT) {
    if (door) {
      remove_drawing();
      if (door_setup_hook != nullptr) door_setup_hook();
      draw_map();
      return 0;
    }
    // With sectors marked, the dialog opens even when no sector is pointed at, and then receives
    // -1.
    if ((s >= 0 || marked_count(msectors) > 0) && change_sector_hook != nullptr) {
      remove_drawing();
      change_sector_hook(s);
      return changed();
    }
    return -1;
  }
  if ((buttons & FN_MARK) && !door) {
    remove_drawing();
    // When boxmark returns 0 and a sector is pointed at, that sector's mark is toggled.
    if (boxmark(BOX_SECTORS) == 0 && s >= 0) toggle_sector(s);
    draw_map();
    marked_stats();
    return 0;
  }
  return -1;
}

static short paint_buttons(short buttons) {
  if (buttons & (FN_ADD | FN_MARK)) {
    if (cur_sector < 0) return -1;
    // paint_sector steps the paint values after applying them. For example, floorv 0 with floorc
    // +1 paints floor 0 and leaves floorv 8 for the next click; waiting for release means a held
    // button paints only once.
    paint_sector(cur_sector);
    redraw_sector(cur_sector);
    show_information(cur_sector);
    await_release();
    return 0;
  }
  // Delete or Edit leaves paint mode.
  if (buttons & (FN_DELETE | FN_EDIT)) {
    remove_drawing();
    await_release_on();
    back_to_sector_mode();
    return 0;
  }
  return -1;
}

// Returns 0 when the key was handled, -1 when it did nothing, or the key itself for the main loop
// to handle.
static short sector_keys(short key) {
  int32_t s = cur_sector >= 0 ? cur_sector : -1;
  switch (key) {
    case KEY_ESCAPE:
      if (edit_mode == MODE_SECTOR_PAINT) {
        remove_drawing();
        back_to_sector_mode();
        return 0;
      }
      if (mode_override != 0) {
        remove_drawing();
        restore_edit_mode();
        return 0;
      }
      break;
    case 'b':
      remove_drawing();
      // Door selection ends before the dialog opens, and alter_tools runs afterwards because the
      // dialog may have switched to paint mode.
      restore_edit_mode();
      if (blend_sector_hook != nullptr) {
        blend_sector_hook(s);
        alter_tools();
        draw_map();
      }
      return 0;
    case KEY_ALT_MINUS:
    case KEY_ALT_PAD_MINUS:
    case KEY_ALT_EQUALS:
    case KEY_ALT_PAD_PLUS: {
      if (marked_count(msectors) == 0 && s < 0) return -1;
      bool up = key == KEY_ALT_EQUALS || key == KEY_ALT_PAD_PLUS;
      remove_drawing();
      // Each press moves floor and ceiling by 8 map units, which is one display unit at zscale 8.
      zshift_sectors(s, up ? 8 : -8);
      return changed();
    }
    default: break;
  }
  remove_drawing();
  return key;
}

short sector_edit(void) {
  // The mark mask is set for sectors on every entry, since another mode may have changed it.
  mark_mask = mode_mark_mask(MODE_SECTORS);
  marked_stats();
  mouse_on();
  cur_sector = -2;
  for (;;) {
    short buttons = mouse_check();
    bool in_menus = mousey <= 40;
    // A non-zero code from the shared checks ends the mode with that code.
    short code = edit_pass_checks(&buttons, in_menus, remove_drawing);
    if (code != 0) return code;
    // When blue_check returns true, resetting cur_sector makes the next pass show the information
    // again.
    if (!in_menus && edit_mode == MODE_SECTORS && mode_override == 0 && blue_check()) {
      cur_sector = -2;
      continue;
    }

    int32_t s = sector_under_pointer();
    if (s != cur_sector || map_draws != info_draws) {
      // The old sector is redrawn in its normal colours before the pointer moves on, so no
      // blinking colour is left behind.
      if (cur_sector >= 0) redraw_sector(cur_sector);
      cur_sector = s;
      show_information(s);
    }

    // Every time wait1(8) is true, the marks and the pointed sector's lines are drawn in a new
    // colour from rand_color.
    if (wait1(8)) {
      if (marked) {
        plot_marked(-1);
        color_num--;
      }
      rand_color();
      if (cur_sector >= 0) draw_sector_lines(cur_sector, (short)gr_getcolor());
    }

    if (buttons != 0) {
      short r = edit_mode == MODE_SECTOR_PAINT ? paint_buttons(buttons) : sector_buttons(buttons);
      // A negative result means the buttons did nothing, and the loop keeps running.
      if (r >= 0) return r;
    }
    if (wheel != 0) {
      remove_drawing();
      return wheel;
    }
    if (keypress != 0) {
      short r = sector_keys(keypress);
      if (r >= 0) return r;
    }
  }
}

// ---- registration ---------------------------------------------------------------------

static short merge_key(short) {
  // Both sector lists and the screen change, so the marked statistics are updated and a redraw is
  // requested.
  merge_sectors();
  marked_stats();
  return ACTION_REDRAW;
}

void connect_sector_mode(void) {
  // Both modes share one handler; edit_mode tells them apart inside it.
  set_mode_handler(MODE_SECTORS, sector_edit);
  set_mode_handler(MODE_SECTOR_PAINT, sector_edit);
  set_command(CMD_MERGE_SECTORS, merge_key);
}
