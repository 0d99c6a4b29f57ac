// The thing dialog, the type picklist, the display filter and the
// difficulty rating.
#include "edit/thingdlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "edit/things.h"
#include "edit/undo.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/raster.h"

// The five flag bits the dialog edits, in the order of its check buttons: skill levels 1 & 2,
// skill level 3, skill levels 4 & 5, deathmatch, deaf. Index k is also button BUTTON_FLAG_FIRST +
// k and thing_change::flag_set[k].
const short dialog_flag_bits[5] = {THING_SKILL12, THING_SKILL3, THING_SKILL45, THING_MULTI,
                                   THING_DEAF};

// ---- pictures ---------------------------------------------------------------------------

static int image_width(const uint8_t* image) { return (image[0] | (image[1] << 8)) + 1; }
// Both read the 4-byte shape header. Bytes 0–1 hold the width minus one and bytes 2–3 the height
// minus one, low byte first, so bytes 31,0 give a width of 32.
static int image_height(const uint8_t* image) { return (image[2] | (image[3] << 8)) + 1; }

// Draws the shape with its top-left corner at (x, y) over what is there (its
// pixels 0 let the background through).  The background goes into `save`
// (THING_BUFFER_BYTES) when it fits, else `save` gets an empty block.
static void overlay_shape(short shape, short x, short y, uint8_t* save) {
  const uint8_t* image = shape_image(shape);
  int w = image_width(image), h = image_height(image);
  // The 4-byte header plus one byte per pixel, so a 16×16 shape takes 260 bytes.
  uint32_t bytes = 4 + (uint32_t)w * (uint32_t)h;
  // The save block's header is cleared before the size test. A shape too big for the buffer then
  // leaves an empty block, which restore_picture takes as nothing to put back.
  if (save != nullptr) memset(save, 0, 4);
  // A shape larger than the buffer is not drawn at all.
  if (bytes > THING_BUFFER_BYTES) return;
  uint8_t block[THING_BUFFER_BYTES];
  // The screen under the shape is read first. The merge below pairs it byte for byte with the
  // shape's own bytes.
  mygetimage(x, y, (short)(x + w - 1), (short)(y + h - 1), block);
  // The background is copied out before the shape's pixels overwrite it.
  if (save != nullptr) memcpy(save, block, bytes);
  for (uint32_t i = 4; i < bytes; i++)
    if (image[i] != 0) block[i] = image[i];
  myputimage(x, y, block, 3);
}

void draw_item(short shape, short x, short y, uint8_t* save) {
  // With graphics off, `save` is left as it was; dialog_picture clears its header beforehand.
  if (!graph_on) return;
  screen_viewport();
  overlay_shape(shape, x, y, save);
}

// The picklist's picture of an item: the front view of a shape with eight
// directions.
static short list_shape(short index) {
  short s = thing_shapes[index];
  // For example, shape 10 gives 14 and shape 169 gives 173. Shapes outside 10–169 are used as they
  // stand.
  return s >= 10 && s <= 169 ? (short)(s + 4) : s;
}

short draw_thing2(short x, short y, short index) {
  const uint8_t* image = shape_image(list_shape(index));
  int w = image_width(image), h = image_height(image);
  // The picture is centred on x. It is then pushed left so that its right edge stays at or before
  // win.left + 49, and then right so that its left edge stays at or after win.left + 4. For a
  // 30-wide picture at x = win.left + 50, left becomes win.left + 20 and the return value is
  // win.left + 35. Callers keep that returned centre for hit tests and boxes.
  int left = x - w / 2;
  if (left + w - 1 > win.left + 49) left = win.left + 49 - (w - 1);
  if (left < win.left + 4) left = win.left + 4;
  if (graph_on) {
    screen_viewport();
    overlay_shape(list_shape(index), (short)left, (short)(y - h / 2), nullptr);
  }
  return (short)(left + w / 2);
}

// ---- the thing dialog ---------------------------------------------------------------------

void apply_thing_change(int32_t n, const thing_change& c) {
  // A number outside the map is ignored, and made_changes is not set for it.
  if (n < 0 || n >= map.num_things()) return;
  thing_rec& t = map.things[n];
  if (c.type_set) t.type = c.type;
  if (c.angle_set) t.angle = c.angle;
  // Only the bits whose flag_set is true take c.flags' value; every other bit of the thing keeps
  // its own. For example, with only flag_set[2] true and THING_SKILL45 clear in c.flags, only that
  // bit is cleared.
  for (int k = 0; k < 5; k++)
    if (c.flag_set[k])
      t.flags = (short)((t.flags & ~dialog_flag_bits[k]) | (c.flags & dialog_flag_bits[k]));
  made_changes = 1;
}

// Button numbers as window_check returns them: the type field, the eight angle buttons, "Other",
// then the five flag checks.
enum {
  BUTTON_TYPE = 0,
  BUTTON_ANGLE_FIRST = 1,
  BUTTON_ANGLE_LAST = 8,
  BUTTON_OTHER = 9,
  BUTTON_FLAG_FIRST = 10,
  DIALOG_BUTTONS = 15
};
// The angle of each of the buttons 1–8 in turn: button 1 gives 90 and button 5 gives 0.
static const short button_angles[8] = {90, 135, 45, 180, 0, 225, 315, 270};

void print_angle(short angle) {
  if (!graph_on) return;
  screen_viewport();
  short x = (short)(win.left + 60), y = (short)(win.top + 64);
  gr_setfillstyle(SOLID_FILL, 0);
  // Thirteen columns are erased so that a longer earlier text such as "270 degrees" leaves nothing
  // behind.
  erase_text(x, y, 13);
  char buf[24];
  snprintf(buf, sizeof buf, "%d degrees", angle);
  text(x, y, buf);
}

// The type name line, text row 4 of the dialog: its whole height is cleared
// across the window first, so that nothing of a longer name stays.
enum { NAME_ROW = 4 };

short print_typedesc(short type) {
  // The list index is returned even with graphics off. It is thing_max for a type that is not in
  // the list.
  short index = thing_index(type);
  if (!graph_on) return index;
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  // The band from win.top + 43 to win.top + 52 is the text row NAME_ROW.
  gr_bar(win.left, win.top + 10 * NAME_ROW + 3, win.right, win.top + 10 * NAME_ROW + 12);
  char buf[160];
  snprintf(buf, sizeof buf, "(%s)\t", thing_name(type));
  text_to_window(0, NAME_ROW, buf, 38);
  return index;
}

static short dialog_shape(short type) {
  short i = thing_index(type);
  // A type that is not in the list shows shape 0.
  return i < thing_max ? thing_shapes[i] : (short)0;
}

// The picture in the dialog's corner and the screen it covers.
static uint8_t picture_save[THING_BUFFER_BYTES];
static short picture_x, picture_y;

static void dialog_picture(short type, bool varied = false) {
  picture_x = (short)(win.left + 2);
  picture_y = (short)(win.top + 2);
  // The header is cleared so that restore_picture does nothing when no picture is drawn, whether
  // the type varies, the shape is too big or graphics are off.
  memset(picture_save, 0, 4);
  if (!varied) draw_item(dialog_shape(type), picture_x, picture_y, picture_save);
}

// This must run before a new picture is drawn. Otherwise the old picture would be saved as the new
// one's background.
static void restore_picture(void) {
  if (!graph_on || (picture_save[0] == 0 && picture_save[2] == 0 && picture_save[1] == 0 &&
                    picture_save[3] == 0))
    return;
  screen_viewport();
  myputimage(picture_x, picture_y, picture_save, 0);
}

// What differs between the marked things: shown as "--" (the type without
// name or picture), left alone by OK until set in the dialog.
struct thing_varied {
  bool type = false, angle = false;
  // Bits taken from dialog_flag_bits. A bit leaves this mask once the user clicks its check.
  short flags = 0;  // the dialog's flag bits that differ
};

static void draw_thing_dialog(const char* title, short type, short angle,
                              const thing_varied& var = {}) {
  set_window(38, 20, 1);
  char buf[256], number[8], name[8];
  snprintf(number, sizeof number, "%d", type);
  snprintf(name, sizeof name, "%d", angle);
  // A value that differs between the marked things is shown as "--". When the type varies, the
  // name line below is left empty.
  if (var.type) snprintf(number, sizeof number, "--");
  if (var.angle) snprintf(name, sizeof name, "--");
  if (var.type)
    snprintf(buf, sizeof buf, "%s\t\n@ Type: %-5s  -or-   [ Picklist ]\t\n\n", title, number);
  else
    snprintf(buf, sizeof buf, "%s\t\n@ Type: %-5s  -or-   [ Picklist ]\t\n(%s)\t\n", title, number,
             thing_name(type));
  text_to_window(0, 0, buf, 38);
  snprintf(buf, sizeof buf,
           "Angle: %s%s\n\n90\t135   @   45 \t@     @\t\n@       @\t\n@     @\t225   @   "
           "315\t270\t\n@ Other\t",
           name, var.angle ? "" : " degrees");
  text_to_window(0, 6, buf, 17);
  text_to_window(0, 12, "|180          0\n", 17);
  text_to_window(17, 9,
                 "Availability:\t\n@ Skill levels 1 & 2\n@ Skill level 3\n@ Skill level 4\n@ "
                 "Deathmatch mode\n@ Deaf\n",
                 20);
  if (graph_on) {
    screen_viewport();
    gr_setwritemode(COPY_PUT);
    gr_setcolor(254);
    // Four lines through the point (71, 127) inside the window: a horizontal, a vertical and the
    // two diagonals, around the angle buttons.
    static const short rose[4][4] = {
        {51, 127, 91, 127}, {71, 109, 71, 145}, {57, 115, 85, 139}, {57, 139, 85, 115}};
    for (const auto& l : rose)
      gr_line(win.left + l[0], win.top + l[1], win.left + l[2], win.top + l[3]);
  }
  set_window_bars();
  // When the type varies, no picture is drawn and picture_save stays empty.
  dialog_picture(type, var.type);
}

// This runs before every window_check, so the checks always follow the working values. An angle
// matching none of the eight, such as 30, lights "Other". When the angle varies, no angle button
// is lit. A flag that varies shows as BUTTON_MIXED.
static void set_dialog_checks(short angle, short flags, const thing_varied& var) {
  bool any = false;
  for (int k = 0; k < 8; k++) {
    b.button[BUTTON_ANGLE_FIRST + k].on = !var.angle && button_angles[k] == angle;
    any = any || button_angles[k] == angle;
  }
  b.button[BUTTON_OTHER].on = !var.angle && !any;
  for (int k = 0; k < 5; k++)
    b.button[BUTTON_FLAG_FIRST + k].on = (var.flags & dialog_flag_bits[k]) != 0 ? BUTTON_MIXED
                                         : (flags & dialog_flag_bits[k]) != 0   ? 1
                                                                                : 0;
}

static void toggle_status(short j) {
  // A status of -2 keeps that field out of what OK applies; 0 puts it back in.
  short s = b.button[j].status == 0 ? (short)-2 : (short)0;
  // All nine angle buttons take the same status, because OK reads the angle's inclusion from
  // BUTTON_OTHER alone.
  if (j >= BUTTON_ANGLE_FIRST && j <= BUTTON_OTHER)
    for (short k = BUTTON_ANGLE_FIRST; k <= BUTTON_OTHER; k++) b.button[k].status = s;
  else
    b.button[j].status = s;
}

// Choosing an angle puts the angle back into the change.
static void angle_status_clear(void) {
  for (short k = BUTTON_ANGLE_FIRST; k <= BUTTON_OTHER; k++) b.button[k].status = 0;
}

void change_thing(int32_t n) {
  real_changes_only only_real;
  // Any n outside the map edits the default thing and is made -1.
  short type = default_type, angle = default_angle, flags = default_flags;
  if (n >= 0 && n < map.num_things()) {
    type = map.things[n].type;
    angle = map.things[n].angle;
    flags = map.things[n].flags;
  } else {
    n = -1;
  }
  // When anything is marked, the marked things are edited instead of n.
  int32_t marked_count = marked_thing_count();
  // Marked things: the first one's values, and what the others differ in.
  thing_varied var;
  bool first = true;
  for (int32_t k = 0; k < marked_count; k++) {
    int32_t m = marked_thing(k);
    if (m < 0 || m >= map.num_things()) continue;
    const thing_rec& t = map.things[m];
    if (first) {
      type = t.type;
      angle = t.angle;
      flags = t.flags;
      first = false;
      continue;
    }
    var.type = var.type || t.type != type;
    var.angle = var.angle || t.angle != angle;
    // Each dialog bit in which a later thing differs from the first is recorded. For example, if
    // the first has THING_SKILL3 and another lacks it, var.flags gets THING_SKILL3.
    for (short bit : dialog_flag_bits)
      if ((t.flags ^ flags) & bit) var.flags = (short)(var.flags | bit);
  }
  char title[48];
  if (marked_count > 0)
    snprintf(title, sizeof title, "Change marked Things");
  else if (n >= 0)
    snprintf(title, sizeof title, "Change Thing #%d", n);
  else
    snprintf(title, sizeof title, "Change default Thing");
  multi_edit = marked_count > 0;
  mouse_off();
  draw_thing_dialog(title, type, angle, var);
  // With marks, every field starts excluded (-2). Each branch below sets its field's status back
  // to 0 when the user sets it, so OK changes only the fields that were touched.
  set_button_statuses(multi_edit ? (short)-2 : (short)0);
  draw_buttons();

  short result;
  for (;;) {
    set_dialog_checks(angle, flags, var);
    result = window_check();
    if (result == WINDOW_OK || result == WINDOW_CANCEL) break;
    if (result == WINDOW_TOGGLE_ALL) {
      for (short j = 0; j < DIALOG_BUTTONS; j++)
        b.button[j].status = b.button[j].status == 0 ? (short)-2 : (short)0;
      draw_buttons();
      continue;
    }
    // In the marked-things dialog, a click while FN_EDIT is held switches a field in or out of the
    // change instead of editing it.
    if (multi_edit && result >= 0 && (button_status & FN_EDIT)) {
      toggle_status(result);
      draw_buttons();
      continue;
    }
    if (result == BUTTON_TYPE) {
      b.button[BUTTON_TYPE].status = 0;
      draw_buttons();
      // The typed type, limited to 32767.
      type = get_number(11, 2, type, 32767, 0);
      var.type = false;
      // The old picture's background goes back before the new picture saves its own.
      restore_picture();
      print_typedesc(type);
      dialog_picture(type);
    } else if (result == -2) {  // [ Picklist ]
      b.button[BUTTON_TYPE].status = 0;
      // The picklist opens its own window and the dialog is then drawn again. The button statuses
      // saved here are copied back, so exclusions survive the trip.
      circle_button_list kept = b;
      type = picklist(type);
      var.type = false;
      // The picklist window covered the map, so the map is drawn again under the dialog.
      draw_map();
      draw_thing_dialog(title, type, angle, var);
      for (short j = 0; j < DIALOG_BUTTONS; j++) b.button[j].status = kept.button[j].status;
      draw_buttons();
    } else if (result >= BUTTON_ANGLE_FIRST && result <= BUTTON_ANGLE_LAST) {
      angle_status_clear();
      draw_buttons();
      angle = button_angles[result - BUTTON_ANGLE_FIRST];
      var.angle = false;
      print_angle(angle);
    } else if (result == BUTTON_OTHER) {
      angle_status_clear();
      draw_buttons();
      // The typed angle, limited to 359.
      angle = get_number(7, 6, angle, 359, 0);
      var.angle = false;
      print_angle(angle);
    } else if (result >= BUTTON_FLAG_FIRST && result < DIALOG_BUTTONS) {
      b.button[result].status = 0;
      draw_buttons();
      // A bit that differs between the marked things is set by the first click.
      short bit = dialog_flag_bits[result - BUTTON_FLAG_FIRST];
      // For a bit that differs between the marked things, the first click sets it rather than
      // toggling the first thing's value; later clicks toggle. For example, with THING_DEAF varied
      // and clear in flags, one click sets it and a second click clears it.
      flags = (short)((var.flags & bit) ? (flags | bit) : (flags ^ bit));
      var.flags = (short)(var.flags & ~bit);
    }
  }

  if (result == WINDOW_OK) {
    thing_change c;
    c.type = type;
    c.angle = angle;
    c.flags = flags;
    if (marked_count > 0) {
      // The angle's inclusion is read from BUTTON_OTHER, which toggle_status and
      // angle_status_clear keep equal to the other angle buttons.
      c.type_set = b.button[BUTTON_TYPE].status == 0 && !var.type;
      c.angle_set = b.button[BUTTON_OTHER].status == 0 && !var.angle;
      for (int k = 0; k < 5; k++)
        c.flag_set[k] =
            b.button[BUTTON_FLAG_FIRST + k].status == 0 && !(var.flags & dialog_flag_bits[k]);
      for (int32_t k = 0; k < marked_count; k++) apply_thing_change(marked_thing(k), c);
    } else if (n < 0) {
      // The default thing takes the working values directly; c is not used for it.
      default_type = type;
      default_angle = angle;
      default_flags = flags;
    } else {
      // A single thing takes every field.
      c.type_set = c.angle_set = true;
      for (bool& f : c.flag_set) f = true;
      apply_thing_change(n, c);
    }
    made_changes = 1;
  }
  // The map is drawn again over the dialog, the press that closed it is waited out, and the
  // multi-edit button states are reset.
  draw_map();
  await_release();
  set_button_statuses(0);
  multi_edit = 0;
}

// ---- the type picklist --------------------------------------------------------------------

void reprint_line(short index, short row, short width) {
  if (!graph_on) return;
  screen_viewport();
  // Row `row` sits 20 pixels below the one before, starting at win.top + 54, beside the picture
  // column.
  short x = (short)(win.left + 52), y = (short)(win.top + 54 + 20 * row);
  gr_setfillstyle(SOLID_FILL, 0);
  erase_text(x, y, width);
  char number[8], pad[8] = "";
  snprintf(number, sizeof number, "%d", thing_types[index]);
  // Dots pad the number to five characters, so type 12 prints as "...12: name".
  int n = 5 - (int)strlen(number);
  // Each step also writes the terminator after the new dot, and at most seven dots are written
  // into the 8-byte pad.
  for (int i = 0; i < n && i < 7; i++) pad[i] = '.', pad[i + 1] = 0;
  char buf[160];
  snprintf(buf, sizeof buf, "%s%d: %s", pad, thing_types[index],
           thing_names[index] != nullptr ? thing_names[index] : "");
  gr_setcolor(text_color);
  gr_outtextxy(x, y, buf);
}

namespace {
enum { PAGE_MAX = 64 };
// first is the list index at the top of the page and next is the index after its last entry. Each
// entry keeps its list index, the centre of its drawn picture and the half sizes of the box drawn
// around it.
struct picklist_page {
  short first, size, next;
  short index[PAGE_MAX];
  short pic_x[PAGE_MAX], pic_y[PAGE_MAX];
  short half_w[PAGE_MAX], half_h[PAGE_MAX];
};
}  // namespace

// Wraps in both directions: with thing_max 100, -3 gives 97 and 105 gives 5. thing_max must not be
// 0, which picklist checks.
static short wrap_index(int i) {
  i %= thing_max;
  if (i < 0) i += thing_max;
  return (short)i;
}

static void show_page(picklist_page* p, short first, short rows) {
  p->first = first;
  if (graph_on) {
    screen_viewport();
    gr_setfillstyle(SOLID_FILL, 0);
    // Between "[ Back ]" (row 3) and "[ More ]".
    gr_bar(win.left, win.top + 45, win.right, win.top + 10 * (rows - 2) - 1);
  }
  for (short j = 0; j < p->size; j++) {
    short index = wrap_index(first + j);
    p->index[j] = index;
    short y = (short)(win.top + 57 + 20 * j);
    // Even entries go at column offset 14 and odd ones at 38, in a zig-zag, since entries are only
    // 20 pixels apart.
    short x = (short)(win.left + (j % 2 == 0 ? 14 : 38));
    // The centre returned by draw_thing2 is kept, because it may be shifted to fit. The hit test
    // and the pointed box then match the drawn picture.
    p->pic_x[j] = draw_thing2(x, y, index);
    p->pic_y[j] = y;
    const uint8_t* image = shape_image(list_shape(index));
    // The box leaves two pixels around the picture on each side.
    p->half_w[j] = (short)(image_width(image) / 2 + 2);
    p->half_h[j] = (short)(image_height(image) / 2 + 2);
    short saved = text_color;
    // Entries start in colour 255, the colour pointed_mark uses for an entry that is not pointed
    // at.
    text_color = 255;
    reprint_line(index, j, (short)(thing_name_size + 7));
    text_color = saved;
  }
  // Turning forward past the end of the list continues at its start.
  p->next = wrap_index(first + p->size);
}

// The box is XOR-drawn, so the second call for the same entry removes it. Calls must come in
// on/off pairs, except across a page change, where show_page clears the area.
static void pointed_mark(const picklist_page& p, short j, bool on) {
  if (j < 0 || !graph_on) return;
  screen_viewport();
  short saved = text_color;
  text_color = on ? 80 : 255;
  reprint_line(p.index[j], j, (short)(thing_name_size + 7));
  text_color = saved;
  gr_setwritemode(XOR_PUT);
  gr_setcolor(254);
  gr_rectangle(p.pic_x[j] - p.half_w[j], p.pic_y[j] - p.half_h[j], p.pic_x[j] + p.half_w[j],
               p.pic_y[j] + p.half_h[j]);
  gr_setwritemode(COPY_PUT);
}

static short pointed_entry(const picklist_page& p, short mx, short my) {
  short found = -1;
  for (short j = 0; j < p.size; j++) {
    int dy = std::abs(my - p.pic_y[j]);
    // An entry is hit by the pointer in the text column (right of win.left + 50) within 9 pixels
    // of its row, or within 15 pixels of its picture's centre, counting horizontal plus vertical
    // distance. For example, 10 across and 4 down gives 14, which is a hit. When several entries
    // match, the last one wins.
    if ((mx > win.left + 50 && dy <= 9) || std::abs(mx - p.pic_x[j]) + dy <= 15) found = j;
  }
  return found;
}

short picklist(short type) {
  if (thing_max == 0) return type;
  // The number of rows depends on the screen height. With maxy 479 this gives 23·2 − 3 = 43 rows,
  // and a page of (43 − 7)/2 = 18 entries.
  short rows = (short)((maxy / 20) * 2 - 3);
  short columns = (short)(thing_name_size + 13);
  picklist_page page;
  page.size = (short)((rows - 7) / 2);
  if (page.size < 1) page.size = 1;
  if (page.size > PAGE_MAX) page.size = PAGE_MAX;
  mouse_off();
  set_window(columns, rows, 1);
  text_to_window(0, 0, "Select type:\t\n\n[ Back ]\t", columns);
  text_to_window(0, (short)(rows - 2), "[ More ]\t", columns);
  draw_buttons();
  set_cancel_bar();

  short k = thing_index(type);
  // The page opens with the type's entry in its middle. With 18 entries and k = 3, first is the
  // wrapped value of -6, so entry 9 is k. A type that is not in the list starts at entry 0, and
  // the pointer is not moved.
  show_page(&page, k < thing_max ? wrap_index(k - page.size / 2) : (short)0, rows);
  if (k < thing_max) {
    // The pointer onto the type's picture, in the middle of the page.
    short j = (short)(page.size / 2);
    mousex = page.pic_x[j];
    mousey = page.pic_y[j];
    host_mouse_moved(mousex, mousey);
  }

  short saved_cross = cross_on;
  // The cross-hair is hidden while the list is shown and restored on leaving.
  cross_on = 0;
  short pointed = -1;
  short result = type;
  // The press that opened the list is let go first; keys typed meanwhile
  // are kept for the list.
  typed_ahead keys;
  await_dialog_release(&keys);
  for (;;) {
    dialog_poll(&keys);
    // The pointed entry is worked out again on every poll. Only a change redraws, first the old
    // mark off and then the new one on.
    short now = pointed_entry(page, mousex, mousey);
    if (now != pointed) {
      bool shown = mouse != 0;
      // The pointer is hidden while drawing so that it is not drawn over or saved into the
      // picture.
      mouse_off();
      pointed_mark(page, pointed, false);
      pointed_mark(page, now, true);
      pointed = now;
      if (shown) mouse_on();
    }
    short turn = 0;  // -1 back a page, 1 on a page, 2 the first page
    if (button_status != 0) {
      short mx = mousex, my = mousey;
      // A press in the cancel bar's area leaves with the type unchanged.
      bool bar_rows = win.bottom - 2 < my && my < win.bottom + 9;
      if (win.cancel_x + 2 < mx && mx < win.cancel_x + 47 && bar_rows) break;
      // bigb's first button is "[ Back ]" and its second "[ More ]"; a press within 6 pixels of
      // either turns the page.
      if (bigb.count > 0 &&
          line_dist(bigb.button[0].x1, bigb.button[0].y, bigb.button[0].x2, bigb.button[0].y) <= 6)
        turn = -1;
      else if (bigb.count > 1 && line_dist(bigb.button[1].x1, bigb.button[1].y, bigb.button[1].x2,
                                           bigb.button[1].y) <= 6)
        turn = 1;
      else if (pointed >= 0) {
        result = thing_types[page.index[pointed]];
        break;
      }
      // Waiting for the release makes one press turn one page.
      await_release_on();
    } else if (wheel != 0) {
      turn = wheel == KEY_WHEEL_UP ? -1 : 1;  // a notch turns a page
    } else if (keypress == KEY_ESCAPE) {
      break;
    } else if (keypress == KEY_PGUP) {
      turn = -1;
    } else if (keypress == KEY_PGDN) {
      turn = 1;
    } else if (keypress == KEY_HOME) {
      turn = 2;
    } else if (keypress == KEY_ENTER && pointed >= 0) {
      result = thing_types[page.index[pointed]];
      break;
    }
    if (turn != 0) {
      short first = turn == 1   ? page.next
                    : turn == 2 ? (short)0
                                : wrap_index(page.first - page.size);
      bool shown = mouse != 0;
      mouse_off();
      // Clearing the page removes the pointed box, so it is forgotten without a second XOR.
      pointed = -1;
      show_page(&page, first, rows);
      if (shown) mouse_on();
    }
  }
  mouse_off();
  cross_on = saved_cross;
  await_release();
  return result;
}

// ---- the display filter ---------------------------------------------------------------------

bool thing_shown(short flags) {
  // A thing passes when it has at least one bit of flags_mask. In addition, for each bit of
  // flags_mask2, the thing must have that bit exactly when flags_mask does. For example, with
  // flags_mask THING_SKILL12|THING_SKILL3 and flags_mask2 THING_SKILL3, a thing with only
  // THING_SKILL12 is hidden.
  return (flags & flags_mask) != 0 && (flags & flags_mask2) == (flags_mask & flags_mask2);
}

void set_flags_mask(void) {
  static const short bits[4] = {THING_SKILL12, THING_SKILL3, THING_SKILL45, THING_MULTI};
  short mask = flags_mask, mask2 = flags_mask2;
  window_text(
      "Display things for:\t\nSkill levels 1 & 2. @ @\nSkill level 3...... @ @\nSkill level "
      "4...... @ @\nDeathmatch mode.... @ @\n\n",
      1);
  set_window_bars();
  short result;
  for (;;) {
    for (short j = 0; j < 8 && j < b.count; j++)
      b.button[j].on = ((j % 2 == 0 ? mask : mask2) & bits[j / 2]) != 0;
    result = window_check();
    if (result == WINDOW_OK || result == WINDOW_CANCEL) break;
    // Clicks change local copies; the masks change only on OK.
    if (result >= 0 && result < 8) {
      if (result % 2 == 0)
        mask = (short)(mask ^ bits[result / 2]);
      else
        mask2 = (short)(mask2 ^ bits[result / 2]);
    }
  }
  if (result == WINDOW_OK) {
    flags_mask = mask;
    flags_mask2 = mask2;
  }
  draw_map();
  await_release();
}

// ---- the difficulty rating ------------------------------------------------------------------

void difficulty_sums(int32_t sums[3]) {
  sums[0] = sums[1] = sums[2] = 0;
  for (int32_t i = 0; i < map.num_things(); i++) {
    const thing_rec& t = map.things[i];
    // Things with THING_MULTI set are left out entirely. A type that is not in the list adds 0.
    if (t.flags & THING_MULTI) continue;
    short k = thing_index(t.type);
    int32_t value = k < thing_max ? thing_dvalue[k] : 0;
    // A thing present on several skill levels counts once in each of their sums.
    if (t.flags & THING_SKILL12) sums[0] += value;
    if (t.flags & THING_SKILL3) sums[1] += value;
    if (t.flags & THING_SKILL45) sums[2] += value;
  }
}

void rate_map(void) {
  int32_t sums[3];
  difficulty_sums(sums);
  char buf[256];
  snprintf(buf, sizeof buf,
           "Difficulty ratings\t\n\nSkill levels 1 & 2: %ld\n\nSkill level 3:      %ld\n\nSkill "
           "levels 4 & 5: %ld\n",
           (long)sums[0], (long)sums[1], (long)sums[2]);
  window_text(buf, 1);
  // The press that opened the window is waited out before window_wait, so that the same press does
  // not close it.
  await_release_on();
  window_wait();
}
