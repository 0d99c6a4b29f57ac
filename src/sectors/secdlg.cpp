// The sector dialogs: "Blend/Copy Sectors" (the set-up of paint mode) and
// "Change sector", and the flat name field they share with the door set-up.
#include "sectors/secdlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/texpick.h"
#include "display/windows.h"
#include "edit/marking.h"
#include "edit/undo.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/raster.h"
#include "sectors/sectormode.h"
#include "sectors/sectors.h"

// ---- shown values ----------------------------------------------------------------

// A typed number replaces a stored value only when it differs from the
// value as shown: confirming the shown number keeps what the map holds
// (a floor at 20 is shown as 3 in eighths and must not become 24).
static short entered_height(short typed, short old) {
  return typed == round8(old) ? old : typed_height(typed);
}
static short entered_light(short typed, short old) {
  return typed == shown_light(old) ? old : typed_light(typed);
}

// The type number of entry i of sec_types ("09: Secret area" is type 9).
static short sec_type_number(int i) { return (short)atoi(sec_types[i]); }
// Counts the entries before the null pointer that ends sec_types, so the list must end with
// nullptr; three names followed by nullptr give 3.
static int sec_type_count(void) {
  int n = 0;
  while (sec_types[n] != nullptr) n++;
  return n;
}

// An 8-character flat name from a name of up to 8 characters, zero-filled
// after its end.
static void copy_flat(char* out, const char* in) {
  // The name is gathered in t before out is written, so out may be the same buffer as in; "FLOOR"
  // becomes F L O O R and three zero bytes, with no terminator beyond the eighth byte.
  char t[8];
  int i = 0;
  for (; i < 8 && in[i] != 0; i++) t[i] = in[i];
  for (; i < 8; i++) t[i] = 0;
  memcpy(out, t, 8);
}

// A number over its field of `width` characters at a text position of the
// open window; "--" for a value that differs between the marked sectors.
static void print_number(short column, short row, short width, int value, bool varied = false) {
  // Without graphics nothing is drawn and the value is simply not shown.
  if (!graph_on) return;
  // Text cells are 8 pixels wide and 10 high inside a 4-pixel margin: column 16, row 5 lands at
  // win.left + 132, win.top + 54.
  short x = (short)(win.left + 4 + 8 * column), y = (short)(win.top + 4 + 10 * row);
  screen_viewport();
  // The old field is wiped with fill colour 0 and the caller's fill colour is restored afterwards.
  int fill = gr_getfillcolor();
  gr_setfillstyle(SOLID_FILL, 0);
  erase_text(x, y, width);
  char s[16];
  if (varied)
    snprintf(s, sizeof s, "--");
  else
    snprintf(s, sizeof s, "%d", value);
  text(x, y, s);
  gr_setfillstyle(SOLID_FILL, fill);
}

// ---- the flat name field -----------------------------------------------------------

short select_fc_textr(char* name, short x, short y) {
  // A left click opens the flat picker; any other button types the name into the field instead.
  if (true_button & MB_LEFT) {
    // Nine bytes give the eight-character name a terminator while it is picked.
    char chosen[9] = {};
    copy_flat(chosen, name);
    fc_textr_pick(chosen);
    copy_flat(name, chosen);
    // Callers redraw the whole dialog when 1 comes back and only reprint values on 0.
    return 1;
  }
  char typed[9] = {};
  get8(typed, "FLOOR5_4", (short)(win.left + x), (short)(win.top + y));
  // The typed text replaces the name, zero-filled after its end.
  copy_flat(name, typed);
  return 0;
}

// ---- Blend/Copy Sectors ----------------------------------------------------------------

enum {
  // Button indices follow the order of the @ marks in the text of draw_blend_dialog: a value
  // field, then its five step buttons, and so on, ending with the flat fields and their copy
  // boxes.
  BLEND_LIGHT = 0,
  BLEND_LIGHT_STEPS = 1,
  BLEND_FLOOR = 6,
  BLEND_FLOOR_STEPS = 7,
  BLEND_CEIL = 12,
  BLEND_CEIL_STEPS = 13,
  BLEND_FLOOR_FLAT = 18,
  BLEND_FLOOR_COPY = 19,
  BLEND_CEIL_FLAT = 20,
  BLEND_CEIL_COPY = 21,
};
// Text positions of the three values.
enum { BLEND_LIGHT_COL = 16, BLEND_FLOOR_COL = 17, BLEND_CEIL_COL = 19 };
enum { BLEND_LIGHT_ROW = 5, BLEND_FLOOR_ROW = 7, BLEND_CEIL_ROW = 9 };
enum { BLEND_VALUE_WIDTH = 5 };

// The five buttons from base stand for the steps -2 .. +2, so the clicked one is base + step + 2;
// for base 7 and step +1 that is button 10. Clicking the lit button again clears all five and
// returns PAINT_OFF; otherwise only the clicked one is lit.
short change_adjust(short base, short step) {
  short clicked = (short)(base + step + 2);
  short was = b.button[clicked].on;
  for (short i = 0; i < 5; i++) b.button[base + i].on = 0;
  if (was) return PAINT_OFF;
  b.button[clicked].on = 1;
  return step;
}

static void select_step(short base, short step) {
  for (short i = 0; i < 5; i++) b.button[base + i].on = 0;  // PAINT_OFF selects none
  if (step >= -2 && step <= 2) b.button[base + step + 2].on = 1;
}

static void draw_blend_dialog(const char* floor_flat, const char* ceil_flat) {
  char text[512];
  snprintf(
      text, sizeof text,
      "Blend/Copy Sectors\t\n\n      Adjust values by: -2 -1 0 +1 +2 \n\n @ Light level: %-5d  "
      "  @ @  @ @  @\n\n @ Floor height: %-5d   @ @  @ @  @\n\n @ Ceiling height: %-5d @ @  @ "
      "@  @\n\n @ Floor texture: %-8.8s    @\n\n @ Ceiling texture: %-8.8s  @\n\n[ Engage ]\t\n",
      shown_light(lightv), round8(floorv), round8(ceilv), floor_flat, ceil_flat);
  short width, lines;
  window_text_size(text, &width, &lines);
  set_window(width, lines, 1);
  text_to_window(0, 0, text, width);
  // The -1 and +1 buttons sit between the two characters of their labels.
  for (short row : {BLEND_LIGHT_STEPS, BLEND_FLOOR_STEPS, BLEND_CEIL_STEPS}) {
    b.button[row + 1].x = (short)(b.button[row + 1].x + 4);
    b.button[row + 3].x = (short)(b.button[row + 3].x + 4);
  }
  // The step buttons and the copy boxes start out as the current paint settings.
  select_step(BLEND_LIGHT_STEPS, lightc);
  select_step(BLEND_FLOOR_STEPS, floorc);
  select_step(BLEND_CEIL_STEPS, ceilc);
  b.button[BLEND_FLOOR_COPY].on = floortc != 0;
  b.button[BLEND_CEIL_COPY].on = ceiltc != 0;
  draw_buttons();
  set_cancel_bar();
}

// Reprinted after each click, so a typed number is shown again in display units.
static void print_blend_values(void) {
  print_number(BLEND_LIGHT_COL, BLEND_LIGHT_ROW, BLEND_VALUE_WIDTH, shown_light(lightv));
  print_number(BLEND_FLOOR_COL, BLEND_FLOOR_ROW, BLEND_VALUE_WIDTH, round8(floorv));
  print_number(BLEND_CEIL_COL, BLEND_CEIL_ROW, BLEND_VALUE_WIDTH, round8(ceilv));
}

// A valid index makes that sector the paint source; any other index, such as -1, keeps the values
// from the last use.
void blend_sector(int32_t sector) {
  if (sector >= 0 && sector < map.num_sectors()) {
    const sector_rec& s = map.sectors[sector];
    lightv = s.light;
    floorv = s.floorz;
    ceilv = s.ceilingz;
    memcpy(floort, s.floor_name, 8);
    memcpy(ceilt, s.ceiling_name, 8);
  }
  // The pending flats: shown and chosen here, painted only after "Engage".
  char floor_flat[9] = {}, ceil_flat[9] = {};
  // Nine-byte copies give the names the terminator that %-8.8s and the name field rely on.
  memcpy(floor_flat, floort, 8);
  memcpy(ceil_flat, ceilt, 8);

  // The height limits are in display units and truncate toward zero: with zscale 8 they are 63 and
  // -63.
  short zmax = (short)(511 / zscale), zmin = (short)(-511 / zscale);
  short result;
  mouse_off();
  draw_blend_dialog(floor_flat, ceil_flat);
  for (;;) {
    result = window_check();
    // -2 also ends the dialog and is treated like OK below; any other negative result is ignored.
    if (result == WINDOW_CANCEL || result == WINDOW_OK || result == -2) break;
    if (result < 0) continue;
    if (result == BLEND_LIGHT) {
      update_button(result);
      short v = get_number(BLEND_LIGHT_COL, BLEND_LIGHT_ROW, shown_light(lightv), 16, 0);
      lightv = entered_light(v, lightv);
    } else if (result == BLEND_FLOOR) {
      update_button(result);
      short v = get_number(BLEND_FLOOR_COL, BLEND_FLOOR_ROW, round8(floorv), zmax, zmin);
      floorv = entered_height(v, floorv);
      // Raising the floor above the ceiling drags the ceiling up with it, and the ceiling branch
      // below does the same the other way round.
      if (ceilv < floorv) ceilv = floorv;
    } else if (result == BLEND_CEIL) {
      update_button(result);
      short v = get_number(BLEND_CEIL_COL, BLEND_CEIL_ROW, round8(ceilv), zmax, zmin);
      ceilv = entered_height(v, ceilv);
      if (floorv > ceilv) floorv = ceilv;
    } else if (result >= BLEND_LIGHT_STEPS && result < BLEND_LIGHT_STEPS + 5) {
      // The button's offset gives the step: result 4 is 4 - 1 - 2 = +1.
      lightc = change_adjust(BLEND_LIGHT_STEPS, (short)(result - BLEND_LIGHT_STEPS - 2));
    } else if (result >= BLEND_FLOOR_STEPS && result < BLEND_FLOOR_STEPS + 5) {
      floorc = change_adjust(BLEND_FLOOR_STEPS, (short)(result - BLEND_FLOOR_STEPS - 2));
    } else if (result >= BLEND_CEIL_STEPS && result < BLEND_CEIL_STEPS + 5) {
      ceilc = change_adjust(BLEND_CEIL_STEPS, (short)(result - BLEND_CEIL_STEPS - 2));
    } else if (result == BLEND_FLOOR_FLAT || result == BLEND_CEIL_FLAT) {
      bool floor = result == BLEND_FLOOR_FLAT;
      // The numbers are the field's pixel offsets inside the window; after the picker the whole
      // dialog is drawn again and the value reprint is skipped.
      if (select_fc_textr(floor ? floor_flat : ceil_flat, floor ? 148 : 164, floor ? 114 : 134)) {
        mouse_off();
        draw_blend_dialog(floor_flat, ceil_flat);
        continue;
      }
    } else if (result == BLEND_FLOOR_COPY) {
      floortc = !floortc;
      b.button[BLEND_FLOOR_COPY].on = floortc;
    } else if (result == BLEND_CEIL_COPY) {
      ceiltc = !ceiltc;
      b.button[BLEND_CEIL_COPY].on = ceiltc;
    }
    // Every other click ends by reprinting the three values and waiting for the mouse button to go
    // up.
    print_blend_values();
    await_release_on();
  }
  // Only the flats and the switch to paint mode wait for confirmation; light, heights, steps and
  // copy toggles were written to their globals as they were entered.
  if (result == -2 || result == WINDOW_OK) {
    edit_mode = MODE_SECTOR_PAINT;
    memcpy(floort, floor_flat, 8);
    memcpy(ceilt, ceil_flat, 8);
  }
  // Redrawing the map removes the dialog from the screen.
  draw_map();
  await_release();
}

// ---- Change sector ---------------------------------------------------------------------

enum { FIELD_ACTIVE = 0, FIELD_INACTIVE = -2 };
enum { CHANGE_COLUMNS = 56, CHANGE_ROWS = 29 };

// The working copy of the dialog.
struct sector_form {
  // Values in map units, as stored in the sector; the dialog converts them only for display.
  int light, tag, floor, ceil, type;
  char floor_flat[9], ceil_flat[9];
  int diff;                       // the floor-ceiling difference to keep, map units
  bool maintain;                  // the check box that keeps it
  int floor_adjust, ceil_adjust;  // display units, multi editing only
  // Multi editing: the fields in which the marked sectors differ, shown as
  // "--" and left alone by OK until set in the dialog.
  bool light_varied, tag_varied, floor_varied, ceil_varied, type_varied;
  bool floor_flat_varied, ceil_flat_varied;
};

// The dialog's working values taken from one sector.
static void form_from_sector(sector_form& f, const sector_rec& s) {
  // Fills everything except diff, maintain and the adjusts; the flat arrays rely on the form being
  // zero-filled first so their ninth byte ends the name.
  f.light = s.light;
  f.tag = s.trig;
  f.floor = s.floorz;
  f.ceil = s.ceilingz;
  f.type = s.type;
  memcpy(f.floor_flat, s.floor_name, 8);
  memcpy(f.ceil_flat, s.ceiling_name, 8);
}

// The working values of the marked sectors: the first one's, with every
// field in which another differs noted as varied.
static void read_marked_sectors(sector_form& f) {
  // The first in-range marked sector supplies the values, and entries outside the map are skipped.
  // A flag is only ever set here, so the form must start with all flags false. Flats are compared
  // without regard to case over eight characters, so "floor1" and "FLOOR1" do not count as
  // differing.
  bool first = true;
  for (int32_t i = 0; i < marked_count(msectors); i++) {
    int32_t n = marked_entry(msectors, i);
    if (n < 0 || n >= map.num_sectors()) continue;
    const sector_rec& s = map.sectors[n];
    if (first) {
      form_from_sector(f, s);
      first = false;
      continue;
    }
    f.light_varied = f.light_varied || s.light != f.light;
    f.tag_varied = f.tag_varied || s.trig != f.tag;
    f.floor_varied = f.floor_varied || s.floorz != f.floor;
    f.ceil_varied = f.ceil_varied || s.ceilingz != f.ceil;
    f.type_varied = f.type_varied || s.type != f.type;
    f.floor_flat_varied = f.floor_flat_varied || strncasecmp(s.floor_name, f.floor_flat, 8) != 0;
    f.ceil_flat_varied = f.ceil_flat_varied || strncasecmp(s.ceiling_name, f.ceil_flat, 8) != 0;
  }
}

// The buttons of the dialog; those after the heights move down by two in
// multi editing, where the two adjust buttons come first.
struct change_buttons {
  short k;  // 0 single, 2 multi
  short light() const { return 0; }
  short tag() const { return 1; }
  short autotag() const { return 2; }
  short floor() const { return 3; }
  short ceil() const { return 4; }
  short floor_adjust() const { return 5; }
  short ceil_adjust() const { return 6; }
  // In single editing the flats are 5 and 6, maintain 7 and the types start at 8; in multi editing
  // the adjusts take 5 and 6, so the flats are 7 and 8, maintain 9 and the types start at 10.
  short floor_flat() const { return (short)(k + 5); }
  short ceil_flat() const { return (short)(k + 6); }
  short maintain() const { return (short)(k + 7); }
  short type0() const { return (short)(k + 8); }
  short count() const { return (short)(type0() + sec_type_count()); }
};

// Text positions of the numbers: light, tag, floor, ceiling, adjusts, and
// the difference.
static short row_light(void) { return 3; }
static short row_heights(void) { return 5; }
static short row_adjusts(void) { return 6; }
// The adjust line in multi editing pushes these rows down by one: maintain is row 8 or 9, the
// types start at row 11 or 12.
static short row_maintain(short k) { return (short)(8 + k / 2); }
static short row_types(short k) { return (short)(11 + k / 2); }
enum { COL_LIGHT = 18, COL_TAG = 42, COL_FLOOR = 18, COL_CEIL = 47, COL_DIFF = 43 };

static void draw_change_dialog(int32_t sector, const sector_form& f, const change_buttons& bt,
                               const short* status) {
  // Outside multi editing the adjust line is empty, so %s adds nothing to the text.
  char adjust[128] = "";
  if (bt.k != 0)
    snprintf(adjust, sizeof adjust, " @ Adjust by:     %-6d    @ Adjust by:       %d\n",
             f.floor_adjust, f.ceil_adjust);
  // The values, "--" where the marked sectors differ.
  char light[8], tag[8], floor[8], ceil[8], floor_flat[9], ceil_flat[9], title[32];
  auto number = [](char* out, bool varied, int value) {
    if (varied)
      snprintf(out, 8, "--");
    else
      snprintf(out, 8, "%d", value);
  };
  number(light, f.light_varied, shown_light((short)f.light));
  number(tag, f.tag_varied, f.tag);
  number(floor, f.floor_varied, round8((short)f.floor));
  number(ceil, f.ceil_varied, round8((short)f.ceil));
  // %.8s keeps an eight-character name from running past its field.
  snprintf(floor_flat, sizeof floor_flat, "%.8s", f.floor_flat_varied ? "--" : f.floor_flat);
  snprintf(ceil_flat, sizeof ceil_flat, "%.8s", f.ceil_flat_varied ? "--" : f.ceil_flat);
  if (bt.k != 0)
    snprintf(title, sizeof title, "Change marked sectors");
  else
    snprintf(title, sizeof title, "Change sector #%d", sector);
  char text[768];
  snprintf(text, sizeof text,
           "%s\t\n\n @ Light level:   %-6s    @ Trigger id: %-5s @ Auto\n\n @ Floor "
           "height:  %-6s    @ Ceiling height:  %s\n%s @ Floor texture: %-8.8s  @ Ceiling texture: "
           "%.8s\n\n @ Maintain a floor-ceiling difference of: %d\n\nSpecial effect:\t",
           title, light, tag, floor, ceil, adjust, floor_flat, ceil_flat, round8((short)f.diff));
  // The window has a fixed size of 56 by 29 cells, whatever the length of the text.
  set_window(CHANGE_COLUMNS, CHANGE_ROWS, 1);
  text_to_window(0, 0, text, CHANGE_COLUMNS);
  short row = row_types(bt.k);
  // Each special effect gets its own row with a button, starting below the "Special effect:"
  // heading.
  for (int i = 0; sec_types[i] != nullptr; i++) {
    char line[80];
    snprintf(line, sizeof line, "@ %s\n", sec_types[i]);
    text_to_window(1, (short)(row + i), line, CHANGE_COLUMNS);
  }
  // Statuses come from the caller's array; every button is first turned off, then only the
  // maintain box and the matching type are lit.
  for (short j = 0; j < bt.count(); j++) {
    b.button[j].status = status[j];
    b.button[j].on = 0;
  }
  b.button[bt.maintain()].on = f.maintain;
  // When the marked sectors differ in type, no type button is lit.
  for (int i = 0; sec_types[i] != nullptr && !f.type_varied; i++)
    if (sec_type_number(i) == f.type) b.button[bt.type0() + i].on = 1;
  draw_buttons();
  set_window_bars();
}

static void print_change_values(const sector_form& f, const change_buttons& bt) {
  print_number(COL_LIGHT, row_light(), 6, shown_light(f.light), f.light_varied);
  print_number(COL_TAG, row_light(), 5, f.tag, f.tag_varied);
  print_number(COL_FLOOR, row_heights(), 6, round8((short)f.floor), f.floor_varied);
  print_number(COL_CEIL, row_heights(), 6, round8((short)f.ceil), f.ceil_varied);
  if (bt.k != 0) {
    print_number(COL_FLOOR, row_adjusts(), 6, f.floor_adjust);
    print_number(COL_CEIL, row_adjusts(), 6, f.ceil_adjust);
  }
  print_number(COL_DIFF, row_maintain(bt.k), 6, round8((short)f.diff));
}

// The heights are kept within -511 .. 511 where the dialog itself moved
// them there: a floor raised past -511 lifts the ceiling by the shortfall,
// a ceiling above 511 lowers the floor by the excess.  Only the maintained
// difference can carry a typed height out of that range; a sector whose
// heights were already beyond it keeps them.
static void height_range(sector_form& f) {
  // Acts only while the difference is maintained. A floor of -520 with a ceiling of -456 moves to
  // -511 and -447, so the gap of 64 survives.
  if (!f.maintain) return;
  if (f.floor < -511) {
    f.ceil += -511 - f.floor;
    f.floor = -511;
  }
  if (f.ceil > 511) {
    f.floor -= f.ceil - 511;
    f.ceil = 511;
  }
}

// The ordering is fixed first; with maintain on, the ceiling is then set from the floor: a floor
// of 100 with a difference of 64 gives a ceiling of 164.
static void floor_changed(sector_form& f) {
  if (f.floor > f.ceil) f.ceil = f.floor;
  if (f.maintain) f.ceil = f.floor + f.diff;
  height_range(f);
}

static void ceil_changed(sector_form& f) {
  if (f.ceil < f.floor) f.floor = f.ceil;
  if (f.maintain) f.floor = f.ceil - f.diff;
  height_range(f);
}

// Turns the maintain box on: the ceiling follows the floor at the kept
// difference.
static void maintain_on(sector_form& f) {
  f.maintain = true;
  // The ceiling is moved only when the present gap differs from the kept one.
  if (f.ceil - f.floor != f.diff) {
    f.ceil = f.floor + f.diff;
    height_range(f);
  }
}

// A height moved by an adjust, held within -511 .. 511 unless it already
// lay beyond (it is then not moved further out).
static int adjusted(int height, int delta) {
  // For example, 500 + 24 stops at 511, while a height of 600 raised by 16 stays at 600 and
  // lowered by 16 becomes 584.
  int v = height + delta;
  int low = height < -511 ? height : -511, high = height > 511 ? height : 511;
  return v < low ? low : v > high ? high : v;
}

// Writes every field of the form, each flat zero-filled after its name.
static void store_form(sector_rec& s, const sector_form& f) {
  s.light = (int16_t)f.light;
  s.trig = (int16_t)f.tag;
  s.floorz = (int16_t)f.floor;
  s.ceilingz = (int16_t)f.ceil;
  s.type = (int16_t)f.type;
  copy_flat(s.floor_name, f.floor_flat);
  copy_flat(s.ceiling_name, f.ceil_flat);
}

void change_sector(int32_t sector) {
  real_changes_only only_real;
  // An out-of-range index becomes -1; without marked sectors the dialog then edits the defaults.
  if (sector < 0 || sector >= map.num_sectors()) sector = -1;
  sector_form f = {};
  if (sector >= 0) {
    form_from_sector(f, map.sectors[sector]);
  } else {
    f.light = default_light;
    f.tag = default_sector_trig;
    f.floor = default_floorz;
    f.ceil = default_ceilingz;
    f.type = default_sector_type;
    memcpy(f.floor_flat, default_floor_name, 8);
    memcpy(f.ceil_flat, default_ceiling_name, 8);
  }
  f.diff = f.ceil - f.floor;
  f.maintain = false;
  // The adjusts start at 8 map units in display units: with zscale 8 this is 1, with zscale 1 it
  // is 8.
  f.floor_adjust = f.ceil_adjust = 8 / zscale;

  // Any marked sector switches to multi editing; the marked sectors replace the values read above,
  // and the kept difference is taken again from them.
  bool multi = marked_count(msectors) > 0;
  if (multi) {
    read_marked_sectors(f);
    f.diff = f.ceil - f.floor;
  }
  multi_edit = multi ? 1 : 0;
  change_buttons bt{(short)(multi ? 2 : 0)};
  short status[CIRCLE_BUTTONS_MAX] = {};
  // In multi editing every field except Auto and the maintain box starts inactive, so OK changes
  // only what is activated; in single editing all fields start active.
  for (short j = 0; j < bt.count(); j++)
    status[j] = multi && j != bt.autotag() && j != bt.maintain() ? FIELD_INACTIVE : FIELD_ACTIVE;

  short zmax = (short)(511 / zscale), zmin = (short)(-511 / zscale);
  // Adjusts may span twice the height range, so one adjust can move a height from one end of it to
  // the other.
  short amax = (short)(1022 / zscale), amin = (short)(-1022 / zscale);
  int types = sec_type_count();
  // All type buttons share one status; the status of the first one is the one read when deciding.
  auto set_types = [&](short s) {
    for (int i = 0; i < types; i++) status[bt.type0() + i] = s;
  };
  // A height made active makes its adjust inactive, and the other way round.
  auto activate = [&](short j) {
    // Activating any type button activates every type button.
    if (j >= bt.type0()) {
      set_types(FIELD_ACTIVE);
      return;
    }
    status[j] = FIELD_ACTIVE;
    if (!multi) return;
    if (j == bt.floor()) status[bt.floor_adjust()] = FIELD_INACTIVE;
    if (j == bt.ceil()) status[bt.ceil_adjust()] = FIELD_INACTIVE;
    if (j == bt.floor_adjust()) status[bt.floor()] = FIELD_INACTIVE;
    if (j == bt.ceil_adjust()) status[bt.ceil()] = FIELD_INACTIVE;
  };
  // Copies the working statuses onto the buttons and draws them again.
  auto show_statuses = [&]() {
    for (short j = 0; j < bt.count(); j++) b.button[j].status = status[j];
    draw_buttons();
  };

  short result;
  mouse_off();
  draw_change_dialog(sector, f, bt, status);
  for (;;) {
    result = window_check();
    if (result == WINDOW_OK || result == WINDOW_CANCEL) break;
    if (result == WINDOW_TOGGLE_ALL) {
      // Every field but Auto, the adjusts and the maintain box changes
      // over; the adjusts end inactive.
      for (short j = 0; j < bt.count(); j++) {
        if (j == bt.autotag() || j == bt.maintain()) continue;
        if (multi && (j == bt.floor_adjust() || j == bt.ceil_adjust())) continue;
        status[j] = status[j] == FIELD_ACTIVE ? FIELD_INACTIVE : FIELD_ACTIVE;
      }
      if (multi) status[bt.floor_adjust()] = status[bt.ceil_adjust()] = FIELD_INACTIVE;
      show_statuses();
      await_release_on();
      continue;
    }
    // Other negative results, and indices past the last button, are ignored.
    if (result < 0 || result >= bt.count()) continue;
    short j = result;
    bool middle = (button_status & FN_EDIT) != 0;  // the middle button or its key

    // A middle click on the maintain box toggles it without asking for the difference; turning it
    // on may move the ceiling.
    if (middle && j == bt.maintain()) {
      if (f.maintain)
        f.maintain = false;
      else
        maintain_on(f);
      b.button[j].on = f.maintain;
      print_change_values(f, bt);
      await_release_on();
      continue;
    }
    // In multi editing a middle click only toggles whether the field takes part in OK, and the
    // value is not edited.
    if (middle && multi && j != bt.autotag()) {
      short s = j >= bt.type0() ? status[bt.type0()] : status[j];
      if (s == FIELD_ACTIVE) {
        if (j >= bt.type0())
          set_types(FIELD_INACTIVE);
        else
          status[j] = FIELD_INACTIVE;
      } else {
        activate(j);
      }
      show_statuses();
      await_release_on();
      continue;
    }

    bool redraw = false;
    // A plain click activates the field it edits; in multi editing this also deactivates its
    // height or adjust partner.
    if (j != bt.autotag() && j != bt.maintain()) activate(j);
    show_statuses();
    // A height rule that moves the other height sets it too.
    auto other_moved = [&](int before, int after, short other) {
      // When the rule left the other height where it was, its status and its "--" are left alone.
      if (before == after) return;
      activate(other);
      (other == bt.ceil() ? f.ceil_varied : f.floor_varied) = false;
      show_statuses();
    };
    if (j == bt.light()) {
      // Light is entered in display units, from 0 to 16.
      short v = get_number(COL_LIGHT, row_light(), shown_light(f.light), 16, 0);
      f.light = entered_light(v, (short)f.light);
      f.light_varied = false;
    } else if (j == bt.tag()) {
      f.tag = get_number(COL_TAG, row_light(), (short)f.tag, 32767, 0);
      f.tag_varied = false;
    } else if (j == bt.autotag()) {
      // Auto takes the id that find_new_id returns and activates the tag field, so OK writes it.
      f.tag = find_new_id();
      f.tag_varied = false;
      status[bt.tag()] = FIELD_ACTIVE;
      show_statuses();
    } else if (j == bt.floor()) {
      short v = get_number(COL_FLOOR, row_heights(), round8((short)f.floor), zmax, zmin);
      f.floor = entered_height(v, (short)f.floor);
      f.floor_varied = false;
      // With maintain off, a floor of 0 and a ceiling of 128, a new floor of 160 lifts the ceiling
      // to 160; the ceiling is then activated and no longer shown as "--".
      int before = f.ceil;
      floor_changed(f);
      other_moved(before, f.ceil, bt.ceil());
    } else if (j == bt.ceil()) {
      short v = get_number(COL_CEIL, row_heights(), round8((short)f.ceil), zmax, zmin);
      f.ceil = entered_height(v, (short)f.ceil);
      f.ceil_varied = false;
      int before = f.floor;
      ceil_changed(f);
      other_moved(before, f.floor, bt.floor());
    } else if (multi && j == bt.floor_adjust()) {
      // Adjusts are in display units; they are multiplied by zscale when applied.
      f.floor_adjust = get_number(COL_FLOOR, row_adjusts(), (short)f.floor_adjust, amax, amin);
    } else if (multi && j == bt.ceil_adjust()) {
      f.ceil_adjust = get_number(COL_CEIL, row_adjusts(), (short)f.ceil_adjust, amax, amin);
    } else if (j == bt.floor_flat() || j == bt.ceil_flat()) {
      bool floor = j == bt.floor_flat();
      (floor ? f.floor_flat_varied : f.ceil_flat_varied) = false;
      // The field lies one text row (10 pixels) lower in multi editing: y is 64 single, 74 multi.
      redraw = select_fc_textr(floor ? f.floor_flat : f.ceil_flat, floor ? 148 : 380,
                               (short)(5 * bt.k + 64)) != 0;
    } else if (j == bt.maintain()) {
      // A plain click turns maintain on and asks for the difference, which may not go below 0; the
      // ceiling is then set from the floor.
      f.maintain = true;
      b.button[j].on = 1;
      short v = get_number(COL_DIFF, row_maintain(bt.k), round8((short)f.diff), amax, 0);
      f.diff = entered_height(v, (short)f.diff);
      if (f.ceil - f.floor != f.diff) {
        f.ceil = f.floor + f.diff;
        height_range(f);
      }
    } else if (j >= bt.type0()) {
      // The type is the leading number of the effect's text, and only its button stays lit.
      f.type = sec_type_number(j - bt.type0());
      f.type_varied = false;
      for (int i = 0; i < types; i++) b.button[bt.type0() + i].on = 0;
      b.button[j].on = 1;
    }
    // After the picker the whole dialog is drawn again, with the current values and statuses.
    if (redraw) {
      mouse_off();
      draw_change_dialog(sector, f, bt, status);
      continue;
    }
    print_change_values(f, bt);
    await_release_on();
  }

  if (result == WINDOW_OK) {
    if (multi) {
      // A field that still differs between the sectors stays as each has it.
      auto set = [&](short j, bool varied) { return status[j] == FIELD_ACTIVE && !varied; };
      bool light = set(bt.light(), f.light_varied), tag = set(bt.tag(), f.tag_varied);
      bool floor = set(bt.floor(), f.floor_varied), ceil = set(bt.ceil(), f.ceil_varied);
      // Adjusts apply when active, since they do not come from the sectors and cannot differ.
      bool fadj = status[bt.floor_adjust()] == FIELD_ACTIVE;
      bool cadj = status[bt.ceil_adjust()] == FIELD_ACTIVE;
      bool fflat = set(bt.floor_flat(), f.floor_flat_varied);
      bool cflat = set(bt.ceil_flat(), f.ceil_flat_varied);
      // The type takes the status of the first type button.
      bool type = set(bt.type0(), f.type_varied);
      for (int32_t i = 0; i < marked_count(msectors); i++) {
        int32_t n = marked_entry(msectors, i);
        if (n < 0 || n >= map.num_sectors()) continue;
        sector_rec& s = map.sectors[n];
        if (light) s.light = (int16_t)f.light;
        if (tag) s.trig = (int16_t)f.tag;
        // A height set alone never leaves a sector upside down.
        if (floor) {
          s.floorz = (int16_t)f.floor;
          // Setting a floor of 64 where a sector's ceiling is 32 raises that ceiling to 64; when
          // both heights are set, the form's own values are written.
          if (!ceil && s.ceilingz < s.floorz) s.ceilingz = s.floorz;
        }
        if (ceil) {
          s.ceilingz = (int16_t)f.ceil;
          if (!floor && s.floorz > s.ceilingz) s.floorz = s.ceilingz;
        }
        if (fflat) copy_flat(s.floor_name, f.floor_flat);
        if (cflat) copy_flat(s.ceiling_name, f.ceil_flat);
        // Adjusts are applied after any absolute heights, each keeping the sector's floor no
        // higher than its ceiling.
        if (fadj) {
          s.floorz = (int16_t)adjusted(s.floorz, f.floor_adjust * zscale);
          if (s.ceilingz < s.floorz) s.ceilingz = s.floorz;
        }
        if (cadj) {
          s.ceilingz = (int16_t)adjusted(s.ceilingz, f.ceil_adjust * zscale);
          if (s.floorz > s.ceilingz) s.floorz = s.ceilingz;
        }
        if (type) s.type = (int16_t)f.type;
        fix_sector_sidedefs(n);
      }
      made_changes = 1;
    } else if (sector >= 0) {
      store_form(map.sectors[sector], f);
      fix_sector_sidedefs(sector);
      made_changes = 1;
    } else {
      // With no sector and nothing marked, OK stores the form as the defaults that this dialog
      // shows for a missing sector.
      default_light = (short)f.light;
      default_sector_trig = (short)f.tag;
      default_floorz = (short)f.floor;
      default_ceilingz = (short)f.ceil;
      default_sector_type = (short)f.type;
      copy_flat(default_floor_name, f.floor_flat);
      copy_flat(default_ceiling_name, f.ceil_flat);
    }
  }
  draw_map();
  await_release();
  // Afterwards the button statuses and multi_edit are returned to 0 for the next window.
  set_button_statuses(0);
  for (short j = 30; j < CIRCLE_BUTTONS_MAX; j++) b.button[j].status = 0;
  multi_edit = 0;
}

// Other code reaches both dialogs only through these hooks, so this must run before either is
// used.
void connect_sector_dialogs(void) {
  change_sector_hook = change_sector;
  blend_sector_hook = blend_sector;
}
