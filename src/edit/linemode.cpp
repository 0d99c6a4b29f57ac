// Line edit mode and Sidedef edit mode: pointing, the line and sidedef
// panels, drawing and splitting lines, deleting, reversing and marking.
#include "edit/linemode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main.h"
#include "app/mainloop.h"
#include "app/datafiles.h"
#include "check/advanced.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "edit/linedlg.h"
#include "edit/lineops.h"
#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "edit/template.h"
#include "edit/vertexes.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "platform/raster.h"
#include "textures/texdraw.h"
#include "textures/textures.h"

// -2 means the highlight is not known yet, unlike -1 (no line under the pointer). Because -2 never
// equals what line_near_point returns, line_edit's next pass redraws the panel. When the pointer
// is over no line, that panel is the default linedef's.
int32_t cur_line = -2;
// Called when Edit is pressed in Line mode, and in Sidedef mode when no sidedefs are marked and a
// line is highlighted. It receives the highlighted line (or a negative number) and 1 when the
// pointer's sidedef is the line's sd1. While it is null, Edit in those cases only ends the pass.
void (*line_dialog_hook)(int32_t line, short right_side) = nullptr;

// ---- pointing ---------------------------------------------------------------------

static bool line_ends_known(int32_t line) {
  // Both the line number and its two vertex numbers must be in range before adjvx and adjvy are
  // indexed by the callers.
  if (uindex(line) >= map.num_lines() || adjvx == nullptr) return false;
  const linedef_rec& l = map.linedefs[line];
  return uindex(l.vertex1) < map.max_vertex && uindex(l.vertex2) < map.max_vertex;
}

// Only lines in llines are tried. The nearest one closer than 15 pixels wins, and ties keep the
// earlier entry. Each closer line shrinks the search box to its distance, so later lines lying
// wholly outside it are skipped without measuring. For example, a first hit at distance 6 narrows
// the box to px±6.
int32_t line_near_point(short px, short py) {
  if (llines == nullptr || ll_size <= 0 || adjvx == nullptr) return -1;
  int best = 15;
  int left = px - best, right = px + best, top = py - best, bottom = py + best;
  int32_t found = -1;
  for (int32_t i = 0; i < ll_size; i++) {
    int32_t l = llines[i];
    if (!line_ends_known(l)) continue;
    const linedef_rec& r = map.linedefs[l];
    int x1 = adjvx[r.vertex1], y1 = adjvy[r.vertex1];
    int x2 = adjvx[r.vertex2], y2 = adjvy[r.vertex2];
    // Both ends beyond one side of the box: the line cannot come closer.
    if ((x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < top && y2 < top) ||
        (y1 > bottom && y2 > bottom))
      continue;
    int d = line_dist_at(px, py, (short)x1, (short)y1, (short)x2, (short)y2);
    if (d < best) {
      best = d;
      found = l;
      left = px - d;
      right = px + d;
      top = py - d;
      bottom = py + d;
    }
  }
  return found;
}

// Keeps the converted coordinate inside the 16-bit range that line_side takes.
static short clamp16(int v) { return (short)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The map point under a screen point, without roundoff.
static short plain_map_x(short sx) {
  // The offset from the screen centre is scaled by scalers[scale] and halved. For example, 10
  // pixels right of midx with a scaler of 4 is xoffset + 20.
  return clamp16(xoffset + (((sx - midx) * scalers[scale]) >> 1));
}
static short plain_map_y(short sy) {
  // Screen y grows downward while map y grows upward, hence midy - sy.
  return clamp16(yoffset + (((midy - sy) * scalers[scale]) >> 1));
}

// A negative line_side result gives 1 (the right side), anything else gives 0. A line out of range
// also gives 0.
short side_at_point(int32_t line, short px, short py) {
  if (uindex(line) >= map.num_lines()) return 0;
  return line_side(line, plain_map_x(px), plain_map_y(py)) < 0 ? 1 : 0;
}

// point_size is clamped to 1..5, the sizes that have dot masks.
static short dot(void) { return point_size < 1 ? 1 : point_size > 5 ? 5 : point_size; }

// Uses Manhattan distance, and only strictly less than `limit` counts. The vertex `except` is
// skipped, as are vertexes within a dot's size of the screen edge. Ties keep the lower vertex
// number.
int32_t vertex_near_point(short px, short py, short limit, int32_t except) {
  if (adjvx == nullptr) return -1;
  short s = dot();
  int32_t best = -1;
  int best_distance = limit;
  for (int32_t v = 0; v < map.max_vertex; v++) {
    if (v == except) continue;
    if (adjvx[v] < s || adjvx[v] > maxx - s || adjvy[v] < s || adjvy[v] > maxy - s) continue;
    int d = std::abs(px - adjvx[v]) + std::abs(py - adjvy[v]);
    if (d < best_distance) {
      best_distance = d;
      best = v;
    }
  }
  return best;
}

// ---- drawing a line with its tagged sectors ----------------------------------------

static void draw_in_current_colour(int32_t line) { draw_line(line, SOLID_LINE); }

static void draw_in_wall_colour(int32_t line) {
  wall_color(line);
  draw_line(line, SOLID_LINE);
}

// The mouse is hidden and the drawing state saved around the drawing, so a caller's colour and
// viewport survive. Lines found through the line's tag go through the same wall colouring.
void line_and_seg(int32_t line) {
  if (!graph_on || !line_ends_known(line)) return;
  bool shown = mouse != 0;
  mouse_off();
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  draw_in_wall_colour(line);
  for_tagged_lines(map.linedefs[line].trig, draw_in_wall_colour);
  restore_draw_state(&st);
  if (shown) mouse_on();
}

// The highlighted line drawn in the colour now set, with its knob and the
// walls of its tagged sectors.
static void draw_highlight(int32_t line) {
  // Unlike line_and_seg, this keeps the colour already set by the caller (line_edit sets it with
  // rand_color each tick). That colour is used for the line, its knob and the tagged lines.
  if (!line_ends_known(line)) return;
  bool shown = mouse != 0;
  mouse_off();
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  draw_line(line, SOLID_LINE);
  draw_knob(line);
  for_tagged_lines(map.linedefs[line].trig, draw_in_current_colour);
  if (shown) mouse_on();
}

// Takes a line's highlight away: its knob as the map shows it, then the
// line and its tagged walls in their colours.
static void remove_line_highlight(int32_t line) {
  // With side knobs shown, the knob is redrawn in the line's wall colour; otherwise it is drawn in
  // colour 0. line_and_seg then puts the line and its tagged lines back in their wall colours.
  if (!graph_on || !line_ends_known(line)) return;
  bool shown = mouse != 0;
  mouse_off();
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  if (side_knobs)
    wall_color(line);
  else
    gr_setcolor(0);
  draw_knob(line);
  line_and_seg(line);
  if (shown) mouse_on();
}

// ---- the line information panel ------------------------------------------------------

enum { PANEL_COLUMNS = 63, PANEL_ROWS = 8 };
constexpr short RED = 104, GREY = 128;

// Map names fill up to 8 bytes and may have no terminator. The 9-byte output is zeroed first, so
// it is always terminated.
static void copy_name8(char* out, const char* name) {
  memset(out, 0, 9);
  for (int i = 0; i < 8 && name[i] != 0; i++) out[i] = name[i];
}

// An empty texture name is shown as "-".
static void texture_name_of(char* out, const char* name) {
  copy_name8(out, name);
  if (out[0] == 0) strcpy(out, "-");
}

// One side of the panel's line: whether it is there, its textures, offsets
// and sector.
struct panel_side {
  bool present;
  char upper[9], middle[9], lower[9];
  short xoff, yoff;
  int32_t sector;
};

// A sidedef number of -1 or one past the sidedef count gives an absent side with sector -1.
// draw_side_column then prints "None".
static panel_side side_of_line(int32_t d) {
  panel_side p{};
  if (d == -1 || uindex(d) >= map.num_sides()) {
    p.sector = -1;
    return p;
  }
  const sidedef_rec& s = map.sidedefs[d];
  p.present = true;
  copy_name8(p.upper, s.upper);
  copy_name8(p.middle, s.middle);
  copy_name8(p.lower, s.lower);
  p.xoff = s.xoffset;
  p.yoff = s.yoffset;
  p.sector = s.sector;
  return p;
}

// `exists` == -1 means the default line has no sidedef on that side. The field names come from the
// default-line globals passed in.
static panel_side default_side(short exists, const char* top, const char* middle,
                               const char* bottom, short xoff, short yoff, int32_t sector) {
  panel_side p{};
  p.sector = -1;
  if (exists == -1) return p;
  p.present = true;
  copy_name8(p.upper, top);
  copy_name8(p.middle, middle);
  copy_name8(p.lower, bottom);
  p.xoff = xoff;
  p.yoff = yoff;
  p.sector = sector;
  return p;
}

// The line type's code and description ("...." and "?? <Unknown effect> ??"
// when the list does not know it).
static void line_type_text(short type, char* code, const char** text) {
  // A linear search that skips category headers. A description's first character is a lead
  // character, so the text shown starts one byte in. A type found with an empty text keeps the
  // unknown-effect text but gets its code.
  strcpy(code, "....");
  *text = "?? <Unknown effect> ??";
  for (short i = 0; i < linetype_max; i++) {
    if (linetypes[i] == LINETYPE_HEADER || linetypes[i] != type) continue;
    memcpy(code, linetype_code[i], 4);
    code[4] = 0;
    const char* t = linetype_text[linetype_text_index[i]];
    if (t != nullptr && t[0] != 0) *text = t + 1;
    return;
  }
}

static bool sector_ok(int32_t s) { return s >= 0 && uindex(s) < map.num_sectors(); }

// Texture colours: red when find_textr does not know the name. Grey when the wall cannot be seen:
// the line is one-sided, either sector number is bad, or for the upper the other sector's ceiling
// is not lower (for the lower, its floor is not higher). Red when a visible wall's find_textr
// result is 0, else `colour`. For example, my floor at 0 with the other floor at 32 shows the
// lower texture in colour; with the other floor at -16 it is grey.
static void draw_side_column(short column, const char* word, const panel_side& me,
                             const panel_side& other, short attrib, short colour) {
  char buf[40];
  if (!me.present) {
    snprintf(buf, sizeof buf, "%s\t\n\n^None\t", word);
    text_to_window(column, 0, buf, 8);
    return;
  }
  snprintf(buf, sizeof buf, "%s\t", word);
  text_to_window(column, 0, buf, 8);
  // With this side present at this point, the flag is set exactly when the other side is missing.
  bool one_sided = !me.present || !other.present;
  auto wall = [&](const char* name, bool upper) -> short {
    short t = find_textr(name);
    if (t < 0) return RED;
    if (one_sided) return GREY;
    if (!sector_ok(me.sector) || !sector_ok(other.sector)) return GREY;
    const sector_rec& S = map.sectors[me.sector];
    const sector_rec& O = map.sectors[other.sector];
    if (upper && O.ceilingz >= S.ceilingz) return GREY;
    if (!upper && O.floorz <= S.floorz) return GREY;
    return t == 0 ? RED : colour;
  };
  short saved = text_color;
  char name[9];
  texture_name_of(name, me.upper);
  snprintf(buf, sizeof buf, "%s\n", name);
  text_color = wall(me.upper, true);
  text_to_window(column, 2, buf, 8);
  texture_name_of(name, me.middle);
  snprintf(buf, sizeof buf, "%s\n", name);
  text_color = colour;
  // The middle texture is red when unknown, or on a two-sided line when query_num_patches reports
  // more than one patch.
  if (find_textr(me.middle) < 0 || ((attrib & LINE_TWO_SIDED) && query_num_patches(me.middle) > 1))
    text_color = RED;
  text_to_window(column, 3, buf, 8);
  texture_name_of(name, me.lower);
  snprintf(buf, sizeof buf, "%s\n", name);
  text_color = wall(me.lower, false);
  text_to_window(column, 4, buf, 8);
  text_color = colour;
  snprintf(buf, sizeof buf, "%d\n", me.xoff);
  text_to_window(column, 5, buf, 8);
  snprintf(buf, sizeof buf, "%d\n", me.yoff);
  text_to_window(column, 6, buf, 8);
  snprintf(buf, sizeof buf, "%d\n", me.sector);
  // A sector number outside the sector table is printed in red.
  text_color = sector_ok(me.sector) ? colour : RED;
  text_to_window(column, 7, buf, 8);
  text_color = saved;
}

// Any line number out of range, including -1 and -2, shows the default linedef from the default_*
// globals. The text window is narrowed to 3 pixels inside the blue panel for the drawing. Both it
// and text_color are restored before returning.
void line_infobox(int32_t line) {
  if (!graph_on) return;
  bool deflt = uindex(line) >= map.num_lines();
  blue_window(PANEL_COLUMNS, PANEL_ROWS);
  bool shown = mouse != 0;
  mouse_off();
  window_rec saved_win = win;
  short saved_colour = text_color;
  win.left = (short)(blue[BLUE_LEFT] + 3);
  win.top = (short)(blue[BLUE_TOP] + 3);
  win.right = (short)(blue[BLUE_RIGHT] - 3);
  win.bottom = (short)(blue[BLUE_BOTTOM] - 3);

  // The separators and the band behind the sidedef labels.
  gr_setviewport(win.left, win.top, win.right, win.bottom, 1);
  short inner = (short)(blue[BLUE_BOTTOM] - blue[BLUE_TOP] - 6);
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setfillstyle(SOLID_FILL, 171);
  // Columns 301..424 get the band behind the sidedef row labels. Each separator is a pair of
  // adjacent one-pixel lines in two colours.
  gr_bar(301, 0, 424, inner);
  static const short sep_x[6] = {218, 219, 299, 300, 425, 426};
  static const short sep_colour[6] = {42, 175, 42, 174, 169, 165};
  for (int i = 0; i < 6; i++) {
    gr_setcolor(sep_colour[i]);
    gr_line(sep_x[i], 0, sep_x[i], inner);
  }
  gr_setfillstyle(SOLID_FILL, 0);

  short attrib, type, tag;
  panel_side right, left;
  char heading[32], length[32];
  length[0] = 0;
  short colour;
  if (deflt) {
    attrib = default_attrib;
    type = default_linedef_type;
    tag = default_linedef_trig;
    right = default_side(default_sd1, default_top1, default_middle1, default_bottom1,
                         default_xoffset1, default_yoffset1, default_sidedef_sector1);
    left = default_side(default_sd2, default_top2, default_middle2, default_bottom2,
                        default_xoffset2, default_yoffset2, default_sidedef_sector2);
    strcpy(heading, "Default Linedef");
    colour = 48;
  } else {
    const linedef_rec& l = map.linedefs[line];
    attrib = l.attrib;
    type = l.type;
    tag = l.trig;
    right = side_of_line(l.sd1);
    left = side_of_line(l.sd2);
    snprintf(heading, sizeof heading, "Linedef #%d", line);
    colour = 255;
    // The length is shown only when both vertex numbers index the vertex table, and it is
    // truncated. For example, dx 3 and dy 4 print "Line length: 5".
    if (uindex(l.vertex1) < map.max_vertex && uindex(l.vertex2) < map.max_vertex) {
      double dx = map.vertexes[l.vertex2].x - map.vertexes[l.vertex1].x;
      double dy = map.vertexes[l.vertex2].y - map.vertexes[l.vertex1].y;
      snprintf(length, sizeof length, "Line length: %d", (int)std::hypot(dx, dy));
    }
  }
  char code[5];
  const char* description;
  line_type_text(type, code, &description);

  char buf[200];
  text_color = colour;
  // %-4.4s prints at most the four code letters.
  snprintf(buf, sizeof buf,
           "%s\t\nType/effect: %-3d (%-4.4s)\n\nAttributes:\n\nTrigger tag: %d\n%s\n", heading,
           type, code, tag, length);
  text_to_window(0, 0, buf, 26);
  // The description is drawn in colour 128 for the default line and 254 for a map line.
  text_color = deflt ? 128 : 254;
  // The panel has room for 26 characters; the dialog shows the whole text.
  char shortened[27];
  linetype_short_text(description, 26, shortened);
  snprintf(buf, sizeof buf, "%s\t", shortened);
  text_to_window(0, 3, buf, 26);
  // Nine two-letter slots, 3 characters apart. Flag bit i replaces slot i with the pair at 2*i in
  // `pairs`. For example, attrib 5 (bits 0 and 2) shows "Im .. 2s .. ..".
  char flags[] = ".. .. .. .. .. .. .. .. ..\t";
  static const char pairs[] = "ImMo2sUpLoHiSoInMa";
  for (int i = 0; i < 9; i++)
    if (attrib & (1 << i)) {
      flags[3 * i] = pairs[2 * i];
      flags[3 * i + 1] = pairs[2 * i + 1];
    }
  text_color = colour;
  text_to_window(0, 5, flags, 26);
  // Column 6 is slot 2, the two-sided flag. It is reprinted in red when that flag is set but a
  // sidedef is missing.
  if ((attrib & LINE_TWO_SIDED) && (!right.present || !left.present)) {
    text_color = RED;
    text_to_window(6, 5, "2s\n", 26);
  }

  text_color = colour;
  text_to_window(38, 0,
                 "Sidedefs\t\nUpper texture\tMiddle texture\tLower texture\tTextr X-shift\t"
                 "Textr Y-shift\tSector Facing\t",
                 14);
  // Each column gets the opposite side too, for the upper and lower visibility tests.
  draw_side_column(28, "Left", left, right, attrib, colour);
  draw_side_column(54, "Right", right, left, attrib, colour);

  text_color = saved_colour;
  win = saved_win;
  screen_viewport();
  if (shown) mouse_on();
}

// The bullets over the panel's Left and Right headings: the bright one
// says which side of the highlighted line the pointer is on.
static void draw_side_bullets(short side) {
  // blue[BLUE_TOP] == -1 means no panel is on screen. Side 1 (right) draws the bullet over the
  // Right heading in 254 and the Left one in 168; side 0 does the reverse.
  if (!graph_on || blue[BLUE_TOP] == -1) return;
  bool shown = mouse != 0;
  mouse_off();
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  short y = (short)(blue[BLUE_TOP] + 3);
  gr_setcolor(side ? 168 : 254);
  gr_outtextxy(blue[BLUE_LEFT] + 224, y, "\x07");
  gr_setcolor(side ? 254 : 168);
  gr_outtextxy(blue[BLUE_LEFT] + 504, y, "\x07");
  restore_draw_state(&st);
  if (shown) mouse_on();
}

// ---- Sidedef mode's texture previews -------------------------------------------------

struct preview_state {
  // The preview boxes set up by lay_out_previews for Sidedef mode and filled a step at a time by
  // preview_step.
  short boxes;  // 0 while there are none
  short x[3], y, w, h;
  char names[3][9];
  // lay_out_previews sets it to 2, and line_edit takes one off per wait1 tick.
  short delay;  // flash ticks before the drawing starts
  short next;   // the box being drawn; 3 when all are done
};
static preview_state preview;

// Three boxes share the room right of the panel: w = (maxx - edge - 12) / 3, capped at 256, with
// none when w is under 8. For example, maxx 1023 and edge 700 give w = 103. The boxes are 4 pixels
// apart, and the panel's right edge is moved out past the third box. The texture drawing starts
// two ticks later, in preview_step.
static void lay_out_previews(const char* upper, const char* middle, const char* lower) {
  preview.boxes = 0;
  preview.next = 3;
  if (!graph_on || blue[BLUE_TOP] == -1) return;
  short edge = blue[BLUE_RIGHT];
  short w = (short)((maxx - edge - 12) / 3);
  if (w > 256) w = 256;
  if (w < 8) return;
  preview.w = w;
  preview.x[0] = (short)(edge + 2);
  preview.x[1] = (short)(edge + w + 6);
  preview.x[2] = (short)(edge + 2 * w + 10);
  preview.y = blue[BLUE_TOP];
  preview.h = (short)(blue[BLUE_BOTTOM] - blue[BLUE_TOP]);
  blue[BLUE_RIGHT] = (short)(edge + 3 * w + 12);
  copy_name8(preview.names[0], upper);
  copy_name8(preview.names[1], middle);
  copy_name8(preview.names[2], lower);
  bool shown = mouse != 0;
  mouse_off();
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  for (int k = 0; k < 3; k++) {
    short l = preview.x[k], t = preview.y, r = (short)(l + w), b = (short)(t + preview.h);
    gr_setfillstyle(SOLID_FILL, 166);
    gr_bar(l, t, r, b);
    gr_setcolor(0);
    gr_rectangle(l, t, r, b);
    gr_setcolor(45);
    gr_line(l + 1, t + 1, r - 1, t + 1);
    gr_line(l + 1, t + 1, l + 1, b - 1);
    gr_setcolor(42);
    gr_line(l + 2, t + 2, r - 2, t + 2);
    gr_line(l + 2, t + 2, l + 2, b - 2);
    gr_setcolor(175);
    gr_line(l + 1, b - 1, r - 1, b - 1);
    gr_line(r - 1, t + 1, r - 1, b - 1);
  }
  gr_setfillstyle(SOLID_FILL, 0);
  if (shown) mouse_on();
  draw_wall_texture(0, 0, 0, 0, 0, 0, nullptr);
  preview.boxes = 3;
  preview.delay = 2;
  preview.next = 0;
}

// One step of the texture drawing into the boxes.
static void preview_step(void) {
  // One call per loop pass, so the drawing is spread over many passes. `next` moves on only when
  // draw_wall_texture reports a box finished. Empty and "-" names count as done at once.
  if (preview.boxes == 0 || preview.next >= 3 || preview.delay > 0) return;
  const char* name = preview.names[preview.next];
  short done = 1;
  if (name[0] != 0 && strcmp(name, "-") != 0)
    done = draw_wall_texture((short)(preview.x[preview.next] + 3), (short)(preview.y + 3),
                             (short)(preview.w - 5), (short)(preview.h - 5), 0, 0, name);
  screen_viewport();
  if (done) preview.next++;
}

// ---- the highlighted vertex ----------------------------------------------------------

static int32_t cur_vertex = -1;
static short cur_side = -1;  // 1 right, 0 left, -1 not known yet

// The background saved under the previous vertex's dot is restored before the new vertex's is
// saved. With v < 0, nothing new is saved.
static void select_vertex(int32_t v) {
  if (image_held) restore_point_background();
  image_held = false;
  if (v >= 0) save_point_background(adjvx[v], adjvy[v]);
  cur_vertex = v;
}

// The marks' and highlights' own drawing comes off the screen.
static void remove_drawing(void) {
  // Besides clearing the screen drawing, this resets the highlight state to -2/-1. The next pass
  // of line_edit therefore draws the panel anew.
  plot_marked(255);
  if (image_held) restore_point_background();
  image_held = false;
  cur_vertex = -1;
  if (cur_line >= 0) remove_line_highlight(cur_line);
  cur_line = -2;
  cur_side = -1;
  preview.boxes = 0;
}

// The sidedef on the pointer's side of the highlighted line (-1 none).
static int32_t current_sidedef(void) {
  // cur_side 1 gives sd1; any other value, including -1, gives sd2.
  if (uindex(cur_line) >= map.num_lines()) return -1;
  return cur_side == 1 ? map.linedefs[cur_line].sd1 : map.linedefs[cur_line].sd2;
}

// Sidedef mode uses sidedef_infobox with blue_reserve at 768 for that call only. The three texture
// names it returns go to the preview boxes. Line mode shows the linedef panel, plus the side
// bullets for a real line.
static void show_panel(int32_t line, short side) {
  if (edit_mode == MODE_SIDEDEFS) {
    char upper[9], middle[9], lower[9];
    short saved_reserve = blue_reserve;
    blue_reserve = 768;
    sidedef_infobox(line, side, upper, middle, lower);
    blue_reserve = saved_reserve;
    lay_out_previews(upper, middle, lower);
  } else {
    line_infobox(line);
    if (line >= 0) draw_side_bullets(side);
  }
}

// ---- the mode --------------------------------------------------------------------------

static void enter_line_mode(void) {
  // In both modes the marks taken are vertexes and lines.
  mark_mask = MASK_VERTEXES | MASK_LINES;
  marked_stats();
  image_held = false;
  cur_vertex = -1;
  cur_line = -2;
  cur_side = -1;
  preview.boxes = 0;
}

// Whether the vertex the Add function started from was made for it (and
// goes again when the split is cancelled).
static bool drag_vertex_new = false;

// One pass per call of both Line and Sidedef mode's loop. A nonzero code from edit_pass_checks, or
// an unhandled key, is returned to the caller. Actions return 0 after their work. Add in Line mode
// hands over straight to line_drag1 or line_drag2 and returns their result.
short line_edit(void) {
  enter_line_mode();
  bool sidedef_mode = edit_mode == MODE_SIDEDEFS;
  for (;;) {
    short buttons = mouse_check();
    // The top 40 pixel rows belong to the menus, so no pointing is done there.
    bool in_menus = mousey <= 40;
    short code = edit_pass_checks(&buttons, in_menus, remove_drawing);
    if (code != 0) return code;
    // When blue_check reports true, the state is reset without drawing, and the panel comes back
    // on a later pass.
    if (!in_menus && blue_check()) {
      image_held = false;
      cur_vertex = -1;
      cur_line = -2;
      cur_side = -1;
      preview.boxes = 0;
      continue;
    }

    // Pointing.
    bool pointing = cursor_shape == -1 && mousey > 40;
    int32_t line = pointing ? line_near_point(mousex, mousey) : -1;
    // Over no line, the last side is kept, so a side change alone never redraws the default panel.
    short side = line >= 0 ? side_at_point(line, mousex, mousey) : cur_side;
    int32_t v = pointing && !sidedef_mode ? vertex_near_point(mousex, mousey, 8, -1) : -1;
    if (v != cur_vertex) select_vertex(v);
    // In Sidedef mode the panel depends on the side, so a side change redraws it. In Line mode
    // only the bullets change.
    if (line != cur_line || (sidedef_mode && line >= 0 && side != cur_side)) {
      if (cur_line >= 0) remove_line_highlight(cur_line);
      cur_line = line;
      cur_side = side;
      show_panel(line, side);
    } else if (line >= 0 && side != cur_side) {
      cur_side = side;
      draw_side_bullets(side);
    }

    // At each tick the marks and the highlight are redrawn in a new colour, and the preview delay
    // counts down.
    if (wait1(8)) {
      if (preview.delay > 0) preview.delay--;
      if (marked) {
        plot_marked(-1);
        color_num--;
      }
      rand_color();
      if (cur_line >= 0) draw_highlight(cur_line);
      if (cur_vertex >= 0 && image_held) {
        stagger_color();
        plot_colored_point(adjvx[cur_vertex], adjvy[cur_vertex], (short)gr_getcolor());
      }
    }
    preview_step();

    if (buttons & FN_ADD) {
      // With vertexes marked, Add moves the marked objects instead of drawing or splitting.
      if (marked_count(mvertexes) > 0) {
        remove_drawing();
        move_marked();
        lines_changed = 1;
        return 0;
      }
      if (!sidedef_mode) {
        // Add starts from the vertex under the pointer and draws a line. Otherwise a vertex is
        // added at the cross point; it splits the highlighted line if there is one, else a line is
        // drawn from it.
        int32_t split = cur_line;
        if (cur_vertex >= 0) {
          cur_drag = cur_vertex;
          drag_vertex_new = false;
          split = -1;
        } else {
          int32_t before = map.max_vertex;
          update_locals = 1;
          map_point at = cross_point();
          cur_drag = add_vertex(at.x, at.y);
          update_locals = 0;
          // add_vertex can hand back a vertex without growing the table. Only a real addition is
          // recorded as new, so only that one is taken back by drop_split_vertex.
          drag_vertex_new = map.max_vertex != before;
        }
        remove_drawing();
        // The drag runs at once: between two visits the main loop would
        // have the held button ignored until released.
        if (split >= 0) {
          cur_line = split;
          edit_mode = MODE_LINE_SPLIT;
          return line_drag2();
        }
        edit_mode = MODE_LINE_DRAW;
        return line_drag1();
      }
      // In Sidedef mode, Add makes a sidedef only when the pointer's side of the highlighted line
      // has none.
      if (cur_line >= 0 && current_sidedef() == -1) {
        remove_line_highlight(cur_line);
        add_side_sidedef(cur_line, cur_side);
        // One new sidedef for one press.
        ignore(FN_ADD);
        // The line may have been turned round so that the new sidedef is
        // on its right: the side under the pointer is found again.
        cur_side = side_at_point(cur_line, mousex, mousey);
        show_panel(cur_line, cur_side);
      }
    }
    if (buttons & FN_DELETE) {
      // The highlight state is copied before remove_drawing resets it. Marked objects come first,
      // then the line, then the vertex.
      int32_t deleted_line = cur_line;
      int32_t deleted_vertex = cur_vertex;
      short deleted_side = cur_side;
      remove_drawing();
      if (!sidedef_mode) {
        if (marked) {
          delete_marked_lines();
        } else if (deleted_line >= 0) {
          del_line(deleted_line);
          // The deleted line is also taken out of the marked-line list.
          remove_item(deleted_line, &mlinedefs);
        } else if (deleted_vertex >= 0) {
          del_vertex(deleted_vertex);
        }
        draw_map();
      } else if (marked) {
        delete_marked_sidedefs();
        draw_map();
      } else if (deleted_line >= 0) {
        delete_side_sidedef(deleted_line, deleted_side);
        draw_map();
      }
      await_release_on();
      return 0;
    }
    if (buttons & FN_EDIT) {
      int32_t line_edited = cur_line;
      int32_t d = current_sidedef();
      remove_drawing();
      // Sidedef mode edits the marked sidedefs, or (with no line highlighted) change_sidedefs(-1).
      // Otherwise the line dialog gets the line and whether the pointer's sidedef is its sd1.
      if (sidedef_mode && (marked_count(msidedefs) > 0 || line_edited < 0)) {
        change_sidedefs(line_edited < 0 ? -1 : d);
        draw_map();
      } else if (line_dialog_hook != nullptr) {
        short right = line_edited >= 0 && map.linedefs[line_edited].sd1 == d;
        line_dialog_hook(line_edited, right);
        draw_map();
      }
      await_release_on();
      // Forces a panel redraw when line_edit is next entered.
      cur_line = -2;
      return 0;
    }
    if (buttons & FN_MARK) {
      int32_t line_marked = cur_line;
      int32_t vertex_marked = cur_vertex;
      int32_t d = current_sidedef();
      remove_drawing();
      // A zero result from boxmark is taken as "no box was dragged", so only the item under the
      // pointer is toggled. Toggling a line or sidedef also runs mark_line_vertexes.
      if (boxmark(BOX_LINES) == 0) {
        if (!sidedef_mode) {
          if (line_marked >= 0) {
            toggle_line(line_marked, 0);
            mark_line_vertexes();
          } else if (vertex_marked >= 0) {
            toggle_vertex(vertex_marked);
          }
        } else if (d != -1) {
          toggle_sidedef(d);
          mark_line_vertexes();
        }
      }
      return 0;
    }

    // A key press takes priority over a wheel event that arrives in the same pass.
    short key = keypress != 0 ? keypress : wheel;
    if (key == 0) continue;
    if (key == 'f' || key == KEY_ALT_F || key == KEY_ALT_G) {
      // These keys need a highlighted line; without one they are dropped and the loop goes on.
      if (cur_line < 0) continue;
      int32_t l = cur_line;
      remove_line_highlight(l);
      // Alt-G is taken here in both modes and goes no further: the line's
      // sidedefs are copied round the outlines it belongs to.
      if (key == 'f')
        reverse_line(l);
      else if (key == KEY_ALT_F)
        turn_line(l);
      else
        fix_sidedefs(l);
      draw_map();
      // The panel is drawn again for the line as it is now.
      image_held = false;
      cur_vertex = -1;
      cur_line = -2;
      cur_side = -1;
      preview.boxes = 0;
      continue;
    }
    // Any other key is left to the caller, with the highlight drawing taken off first.
    remove_drawing();
    return key;
  }
}

// ---- drawing a new line ----------------------------------------------------------------

// The rubber band drawn last (XOR: drawn again, it goes).
struct band {
  // `shown` false means nothing is on screen, so xor_band does nothing.
  bool shown = false;
  short x1 = 0, y1 = 0, x2 = 0, y2 = 0, colour = 0;
};

// The band is drawn in XOR mode; drawing the same band again restores the pixels. The write mode
// is set back to COPY_PUT afterwards.
static void xor_band(const band& b) {
  if (!b.shown) return;
  screen_viewport();
  gr_setwritemode(XOR_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setcolor(b.colour);
  draw_line2(b.x1, b.y1, b.x2, b.y2);
  gr_setwritemode(COPY_PUT);
}

// A dot of the current size in colour c, drawn over what is there.
static void plain_dot(short x, short y, short c) {
  // The mask is a (2s+1)-pixel square, 5×5 for s = 2, read from point_ptr[s - 1] from its fifth
  // byte on. Dots too near the screen edge are not drawn.
  short s = dot(), side = (short)(2 * s + 1);
  if (x < s || y < s || x > maxx - s || y > maxy - s) return;
  const uint8_t* mask = point_ptr[s - 1] + 4;
  screen_viewport();
  for (int row = 0; row < side; row++)
    for (int col = 0; col < side; col++)
      if (mask[row * side + col]) gr_putpixel(x - s + col, y - s + row, c);
}

// Draws a rubber band from vertex cur_drag to a target and adds the line on finish. A
// press-drag-release finishes at the release: the release counts when wait2 reports 40 since the
// start, or the cross-hair has moved more than 5 pixels. A quick click without moving waits for a
// second Add press instead.
short line_drag1(void) {
  lines_changed = 1;
  made_changes = 1;
  int32_t s = cur_drag;
  if (uindex(s) >= map.max_vertex || adjvx == nullptr) {
    edit_mode = MODE_LINES;
    return 0;
  }
  short start_time = sync_time2();
  // A vertex added since the last redraw has its screen position only when
  // the lists had room for it.
  store_vertex_screen(s);
  short sx = adjvx[s], sy = adjvy[s];
  hold_cross_at(sx, sy, map.vertexes[s].x, map.vertexes[s].y);
  short second_click = 0;
  int32_t target = -2;
  short tx = 0, ty = 0;
  band b;
  // Each new length is written to the buffer not last passed to set_helpbar.
  static char length_text[2][40];
  int which = 0;
  bool finish = false, cancel = false;
  image_held = false;
  for (;;) {
    short buttons = mouse_check();
    // The target: a vertex near the cross-hair (with Shift, only in the
    // start's column or row), else the cross-hair itself.
    int32_t t = -1;
    {
      short sv = dot();
      int best = 10;
      for (int32_t v = 0; v < map.max_vertex; v++) {
        if (adjvx[v] < sv || adjvx[v] > maxx - sv || adjvy[v] < sv || adjvy[v] > maxy - sv)
          continue;
        // A nonzero last_bioskey (Shift) limits the targets to vertexes in the start's screen
        // column or row.
        if (last_bioskey != 0 && adjvx[v] != sx && adjvy[v] != sy) continue;
        int d = std::abs(crossx - adjvx[v]) + std::abs(crossy - adjvy[v]);
        if (d < best) {
          best = d;
          t = v;
        }
      }
    }
    short nx = t >= 0 ? adjvx[t] : crossx, ny = t >= 0 ? adjvy[t] : crossy;
    // A new target or a moved cross-hair restores the dot background and updates the length text.
    bool moved = t != target || nx != tx || ny != ty;
    if (moved) {
      mouse_off();
      xor_band(b);
      b.shown = false;
      if (image_held) restore_point_background();
      image_held = false;
      target = t;
      tx = nx;
      ty = ny;
      save_point_background(tx, ty);
      // The length is measured in map units to the target vertex or the cross point. For example,
      // dx 30 and dy 40 print 50.
      map_point end = t >= 0 ? map_point{map.vertexes[t].x, map.vertexes[t].y} : cross_point();
      int dx = end.x - map.vertexes[s].x, dy = end.y - map.vertexes[s].y;
      which = 1 - which;
      snprintf(length_text[which], sizeof length_text[which], "Line length = %-5d",
               (int)std::hypot((double)dx, (double)dy));
      set_helpbar(length_text[which]);
    }
    // The old band is XORed away before the new one is drawn in a fresh colour, so only one band
    // is ever on screen.
    if (wait1(8) || moved) {
      mouse_off();
      xor_band(b);
      rand_color();
      b = {true, sx, sy, tx, ty, (short)gr_getcolor()};
      xor_band(b);
      stagger_color();
      short c = (short)gr_getcolor();
      plain_dot(sx, sy, c);
      plot_colored_point(tx, ty, c);
    }

    // Delete or Escape gives the line up; so does the end of the input,
    // which would otherwise leave the second click awaited for ever.
    if ((buttons & FN_DELETE) || escape_pressed()) {
      cancel = true;
      break;
    }
    bool add = (buttons & FN_ADD) != 0;
    if (second_click == 0) {
      if (!add) {
        int away = std::abs(crossx - sx) + std::abs(crossy - sy);
        // On the first release: late or moved means finish, else wait for a second click.
        if (wait2(start_time, 40) || away > 5)
          finish = true;
        else
          second_click = 1;
      }
    } else if (add) {
      finish = true;
    }
    if (finish) break;
  }
  image_held = false;
  await_release_on();
  set_helpbar(nullptr);
  // Without a target vertex, one is added at the cross point. No line is made when the end is the
  // start vertex or add_vertex returned a negative number.
  if (!cancel) {
    int32_t end = target;
    if (end < 0) {
      map_point at = cross_point();
      end = add_vertex(at.x, at.y);
    }
    if (end >= 0 && end != s) add_line(s, end, -1, -1);
  }
  draw_map();
  edit_mode = MODE_LINES;
  return 0;
}

// ---- splitting a line ------------------------------------------------------------------

// Takes back the vertex made for a split (it is the last one and has no
// lines); a vertex that was there before stays.
static void drop_split_vertex(int32_t n) {
  // Only a vertex recorded as new and still last in the table is removed. For example, n 119 with
  // max_vertex 120 shrinks the table to 119.
  if (!drag_vertex_new || uindex(n) + 1 != map.max_vertex) return;
  map.max_vertex--;
  map.vertexes.resize(map.max_vertex);
  drag_vertex_new = false;
}

// Splits line cur_line at a point dragged while Add is held, starting from vertex cur_drag. The
// line is blanked in colour 0, and two bands join its ends to the point. Releasing Add ends the
// drag; Delete cancels it and takes back a new vertex.
short line_drag2(void) {
  int32_t line = cur_line, n = cur_drag;
  if (uindex(line) >= map.num_lines() || uindex(n) >= map.max_vertex || adjvx == nullptr) {
    drop_split_vertex(n);
    draw_map();
    edit_mode = MODE_LINES;
    return 0;
  }
  lines_changed = 1;
  made_changes = 1;
  const int32_t a = map.linedefs[line].vertex1, e = map.linedefs[line].vertex2;
  const short ax = adjvx[a], ay = adjvy[a], ex = adjvx[e], ey = adjvy[e];
  mouse_off();
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setcolor(0);
  draw_line(line, SOLID_LINE);
  store_vertex_screen(n);
  band b1, b2;
  short px = adjvx[n], py = adjvy[n];
  int32_t target = -1;
  bool first = true, cancel = false;
  image_held = false;
  for (;;) {
    short buttons = mouse_check();
    // Snaps to any vertex within Manhattan distance 10 except the split vertex itself.
    int32_t t = vertex_near_point(mousex, mousey, 10, n);
    target = t;
    short nx = t >= 0 ? adjvx[t] : crossx, ny = t >= 0 ? adjvy[t] : crossy;
    if (wait1(8) || first || nx != px || ny != py) {
      mouse_off();
      xor_band(b1);
      xor_band(b2);
      if (image_held) restore_point_background();
      px = nx;
      py = ny;
      rand_color();
      short c = (short)gr_getcolor();
      b1 = {true, ax, ay, px, py, c};
      b2 = {true, px, py, ex, ey, c};
      xor_band(b1);
      xor_band(b2);
      save_point_background(px, py);
      stagger_color();
      plot_colored_point(px, py, (short)gr_getcolor());
      first = false;
    }
    if (buttons & FN_DELETE) {
      cancel = true;
      break;
    }
    if (!(buttons & FN_ADD)) break;
  }
  image_held = false;
  await_release_on();
  if (cancel) {
    drop_split_vertex(n);
  } else {
    int32_t m;
    // A snapped-to vertex is used as the split point, and the new vertex is dropped.
    if (target >= 0) {
      m = target;
      drop_split_vertex(n);
    } else {
      map_point at = cross_point();
      short x = at.x, y = at.y;
      // A vertex already at the drop point is used rather than a second
      // one laid on it.
      int32_t there = -1;
      for (int32_t v = 0; v < map.max_vertex && there < 0; v++)
        if (v != n && map.vertexes[v].x == x && map.vertexes[v].y == y) there = v;
      if (there >= 0) {
        m = there;
        drop_split_vertex(n);
      } else if (drag_vertex_new) {
        map.vertexes[n].x = x;
        map.vertexes[n].y = y;
        m = n;
      } else {
        m = add_vertex(x, y);
      }
    }
    // Dropping on either end of the line splits nothing.
    if (m == a || m == e) {
      drop_split_vertex(n);
    } else if (m >= 0) {
      split_line(line, m);
    }
  }
  drag_vertex_new = false;
  draw_map();
  edit_mode = MODE_LINES;
  return 0;
}

void connect_line_mode(void) {
  // Newly added vertexes get their screen positions through store_vertex_screen. Both Line and
  // Sidedef modes share line_edit.
  new_vertex_screen_hook = store_vertex_screen;
  set_mode_handler(MODE_LINES, line_edit);
  set_mode_handler(MODE_SIDEDEFS, line_edit);
  set_mode_handler(MODE_LINE_DRAW, line_drag1);
  set_mode_handler(MODE_LINE_SPLIT, line_drag2);
}
