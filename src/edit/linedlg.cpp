// The linedef dialog and the line type picklist.
#include "edit/linedlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/texpick.h"
#include "display/windows.h"
#include "edit/linemode.h"
#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "edit/undo.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "textures/textures.h"

// ---- the line type list ----------------------------------------------------------

static const char UNKNOWN_EFFECT[] = "?? <Unknown effect> ??";

// Returns the first list position whose type equals `type`, searching at most linetype_max entries
// and never past LINETYPES_MAX. Section header entries are skipped, so asking for LINETYPE_HEADER
// itself gives -1, as does any type that is not in the list.
short linetype_index(short type) {
  for (short i = 0; i < linetype_max && i < LINETYPES_MAX; i++)
    if (linetypes[i] != LINETYPE_HEADER && linetypes[i] == type) return i;
  return -1;
}

// A text entry that is null or begins with a quote, a semicolon or a dollar sign starts a new
// description or a section name, so it ends the continuation lines of the description before it.
static bool starts_block(const char* s) {
  return s == nullptr || s[0] == '\'' || s[0] == ';' || s[0] == '$';
}

// Gathers up to four description lines for a text index: the first entry without its leading
// marker character (an empty entry stays as it is), then the following entries until one starts a
// block. For example, entries "'Door opens", "and stays open", "'Next" give the two lines "Door
// opens" and "and stays open". An index out of range or a null entry gives 0 lines and leaves
// `lines` unset.
short linetype_text_lines(short text_index, const char* lines[4]) {
  if (text_index < 0 || text_index >= LINETYPES_MAX || linetype_text[text_index] == nullptr)
    return 0;
  const char* first = linetype_text[text_index];
  lines[0] = first[0] != 0 ? first + 1 : first;
  short n = 1;
  for (short k = (short)(text_index + 1); n < 4 && k < LINETYPES_MAX; k++) {
    if (starts_block(linetype_text[k])) break;
    lines[n++] = linetype_text[k];
  }
  return n;
}

// Fills `code` (five bytes: four characters and a terminator) and the description lines for a
// type, and returns the line count, which is always at least 1. A type not in the list gets "...."
// and the unknown-effect text; a known type without description text keeps its real code but gets
// the same text.
short linetype_describe(short type, char* code, const char* lines[4]) {
  short i = linetype_index(type);
  if (i < 0) {
    strcpy(code, "....");
    lines[0] = UNKNOWN_EFFECT;
    return 1;
  }
  // The list's code is copied as exactly four bytes and terminated here, so it need not be
  // terminated in the list.
  memcpy(code, linetype_code[i], 4);
  code[4] = 0;
  short n = linetype_text_lines(linetype_text_index[i], lines);
  if (n == 0) {
    lines[0] = UNKNOWN_EFFECT;
    n = 1;
  }
  return n;
}

// Copies `text` into `out`, shortened to at most `width` characters with "..." when it is longer;
// `out` needs width + 1 bytes. Example with width 13 and "Door opens and closes": keep is 10,
// text[10] is the blank after "opens", so cut stays 10 and out is "Door opens..." (13 characters).
void linetype_short_text(const char* text, int width, char* out) {
  int len = (int)strlen(text);
  if (len <= width) {
    memcpy(out, text, (size_t)len + 1);
    return;
  }
  // The last word end (before a blank, a comma or a semicolon) that fits.
  int keep = width - 3;
  // Cut walks back from the last place that leaves room for the dots to a blank, then past any
  // blanks, commas or semicolons before it, so the dots follow the word directly.
  int cut = keep;
  while (cut > 0 && text[cut] != ' ') cut--;
  while (cut > 0 && (text[cut - 1] == ' ' || text[cut - 1] == ',' || text[cut - 1] == ';')) cut--;
  if (cut == 0) cut = keep;  // one long word: cut inside it
  memcpy(out, text, (size_t)cut);
  memcpy(out + cut, "...", 4);
}

// Draws a text index's description from (x, y), one line per 10 pixels, after erasing a black band
// from x to the window's right edge over those lines. Nothing is drawn while graphics are closed
// or when there is no text.
void print_linetype_text(short text_index, short x, short y) {
  const char* lines[4];
  short n = linetype_text_lines(text_index, lines);
  if (!graph_on || n == 0) return;
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(x, y, win.right - 1, y + 10 * n - 3);
  gr_setcolor(text_color);
  for (short k = 0; k < n; k++) gr_outtextxy(x, y + 10 * k, lines[k]);
}

// ---- applying the dialog ---------------------------------------------------------------

// The line no longer uses sidedef `d` on one of its sides.  A sidedef that
// another line still uses stays (that line keeps its wall); only a sidedef of
// this line alone is deleted.
static int32_t drop_sidedef(int32_t line, int32_t d) {
  // Every other line is checked, so each call makes one pass over all the lines.
  for (int32_t l = 0; l < map.num_lines(); l++) {
    if (l == line) continue;
    if (map.linedefs[l].sd1 == d || map.linedefs[l].sd2 == d) return -1;
  }
  // The line's other side may use the same sidedef.
  const linedef_rec& r = map.linedefs[line];
  // When both sides of this line name d, the other side still refers to it, so it is kept.
  if (r.sd1 == d && r.sd2 == d) return -1;
  del_sidedef(d);
  // The result is -1 in every path; the caller stores it on the side, so the line lets go of d
  // whether or not d itself was deleted.
  return -1;
}

// One side of a line: save_sidedef, except that a deleted sidedef shared
// with another side is only let go.
static int32_t save_side(int32_t line, int32_t d, const line_side_values& s, short mask) {
  // A side the dialog shows as none drops its sidedef only when the mask's SIDE_UPPER bit asks for
  // it (finish_values sets that bit after "Delete"); with that bit clear the line keeps whatever
  // sidedef it has, and a side without one stays without.
  if (s.state == SIDE_STATE_NONE) {
    if (d != -1 && (mask & SIDE_UPPER)) return drop_sidedef(line, d);
    return d;
  }
  // Otherwise save_sidedef gets the side's state and the mask of fields to write, and its result
  // becomes the line's side number.
  return save_sidedef(d, s.state, mask, s.sector, s.xoffset, s.yoffset, s.upper, s.middle, s.lower);
}

// Writes the dialog's values to one line. With `whole` (a single line) flags, type and tag are
// replaced and both sides get mask 255. For a marked line only a set type or tag is written, and
// flags merge: bits in keep_flags come from the line, the rest from the dialog. Example: attrib
// 0x5, keep_flags ~0x3 and flags 0x2 give (0x5 & ~0x3) | (0x2 & 0x3) = 0x6.
static void apply_to_line(int32_t line, const line_dialog_values& v, bool whole) {
  // A line index outside the map, such as a mark left on a missing line, is skipped.
  if (line < 0 || line >= map.num_lines()) return;
  linedef_rec* l = &map.linedefs[line];
  if (whole) {
    l->attrib = v.flags;
    l->type = v.type;
    l->trig = v.tag;
  } else {
    if (v.type_set) l->type = v.type;
    if (v.tag_set) l->trig = v.tag;
    l->attrib = (int16_t)((l->attrib & v.keep_flags) | (v.flags & ~v.keep_flags));
  }
  // The right side first: deleting a sidedef renumbers the later ones, so the
  // left one is read again afterwards.
  int32_t right = save_side(line, l->sd1, v.side[1], whole ? 255 : v.side_mask[1]);
  // Index 1 of v.side is the line's sd1 (right side) and index 0 its sd2 (left side), as
  // everywhere in the dialog.
  map.linedefs[line].sd1 = right;
  int32_t left = save_side(line, map.linedefs[line].sd2, v.side[0], whole ? 255 : v.side_mask[0]);
  map.linedefs[line].sd2 = left;
  flip_line(line);
}

// Marked lines come first: when any are marked each of them gets the values with the marked merge
// and `line` is ignored. Otherwise a line inside the map is written whole, and with neither the
// values become the defaults for new lines, without setting made_changes.
void apply_line_dialog(int32_t line, const line_dialog_values& v) {
  int32_t marked = marked_count(mlinedefs);
  bool real = line >= 0 && line < map.num_lines();
  if (marked == 0 && !real) {
    // The default line: no map object to write.
    default_attrib = v.flags;
    default_linedef_type = v.type;
    default_linedef_trig = v.tag;
    return;
  }
  made_changes = 1;
  if (marked > 0) {
    // The mark count is read again on every pass, and the entries start at MARK_FIRST in the mark
    // list.
    for (int32_t i = 0; i < marked_count(mlinedefs); i++)
      apply_to_line(mlinedefs[MARK_FIRST + i], v, false);
  } else {
    apply_to_line(line, v, true);
  }
}

// ---- the dialog ------------------------------------------------------------------

namespace {

// The dialog's size in text columns and rows, as passed to set_window.
enum { DIALOG_COLUMNS = 57, DIALOG_ROWS = 32 };
// The side blocks: the heading, an empty row, then the fields from row 23.
enum { TYPE_ROW = 3, DESCRIPTION_ROW = 5, FLAGS_ROW = 10, SIDES_ROW = 21 };
// The nine flag buttons stand for the low nine bits of a line's attrib, bit k for flag button k.
enum { FLAG_COUNT = 9 };
// A control's status while it is left alone on marked lines: drawn grey but still clickable, and
// ignored by finish_values. Status 0 means the control's value is applied.
enum { UNCHANGED = -2 };

// The dialog's controls, whatever their button numbers in the current
// layout: type, tag, Auto, the nine flags, then per side (0 left, 1 right)
// upper, middle, lower, x shift, y shift, sector, delete, and "Add Sidedef".
enum { C_TYPE, C_TAG, C_AUTO, C_FLAG0, C_SIDE0 = C_FLAG0 + FLAG_COUNT, C_COUNT = C_SIDE0 + 16 };
// Each side's fields take eight consecutive control numbers in this order, matching the order of
// the buttons drawn by draw_side.
enum { F_UPPER, F_MIDDLE, F_LOWER, F_XSHIFT, F_YSHIFT, F_SECTOR, F_DELETE, F_ADD, SIDE_CONTROLS };
// C_SIDE0 is 3 + 9 = 12, so the right side's sector is 12 + 1 * 8 + 5 = 25; (c - C_SIDE0) / 8 and
// % 8 give the side and field back.
constexpr short control_of(int side, int field) { return (short)(C_SIDE0 + side * 8 + field); }

// One circular button per line, in bit order, so button k of this text is flag bit k.
const char* const flag_labels =
    "@ Players and monster can't cross this line\n@ Monsters can't cross this line\n@ "
    "Transparent textures allowed/2 sided line\n@ Upper texture is not pegged\n@ Lower "
    "texture is not pegged\n@ Show line as a wall on automap (Hidden door)\n@ Sound doesn't "
    "cross this line\n@ Line never appears on the automap\n@ Line already discovered on the "
    "automap\n";

// How many of the marked lines have a sidedef on one side.
enum { ON_NO_LINE, ON_SOME_LINES, ON_EVERY_LINE };

// State of one open line dialog: what it edits, the working values that OK applies, a status per
// control indexed by the C_ constants, and the map from circular button number to control, rebuilt
// by every draw_dialog.
struct line_dialog {
  int32_t line;  // the line shown, -1 for the default line
  // Nonzero puts the current-side marker over the right side's block instead of the left.
  short right_is_current;
  bool multi;
  char title[48];
  line_dialog_values v;
  // Per control: 0 when its value is applied, UNCHANGED when it is left alone; C_AUTO is kept at
  // 0.
  short status[C_COUNT];
  // Marked lines: the fields in which they differ (shown as "--" and left
  // alone by OK until edited), the flag bits that differ (a grey dot), how
  // many have each side, and whether a side's sidedefs are to be deleted.
  bool type_varied, tag_varied;
  // Only the low nine bits survive in mixed_flags, one per flag button.
  short mixed_flags;
  // Per side, ON_NO_LINE, ON_SOME_LINES or ON_EVERY_LINE, counted over the marked lines that lie
  // inside the map.
  short coverage[2];
  short side_varied[2];  // bits 1 << F_UPPER .. 1 << F_SECTOR
  bool deleted[2];
  // The control of each circular button in the current layout.
  short control[CIRCLE_BUTTONS_MAX];
  short controls;
};

// Copies a name of up to eight characters into a nine-byte buffer, zero-filling it first, so the
// result is always terminated even when the source name fills all eight characters without a
// terminator.
void copy_name(char* out, const char* name) {
  memset(out, 0, 9);
  for (int i = 0; i < 8 && name[i] != 0; i++) out[i] = name[i];
}

// For an existing sidedef the state is its own number, so a state of zero or more names a sidedef;
// d must be a valid sidedef index.
void side_from_sidedef(line_side_values* s, int32_t d) {
  s->state = d;
  const sidedef_rec& r = map.sidedefs[d];
  copy_name(s->upper, r.upper);
  copy_name(s->middle, r.middle);
  copy_name(s->lower, r.lower);
  s->xoffset = r.xoffset;
  s->yoffset = r.yoffset;
  s->sector = r.sector;
}

void side_from_defaults(line_side_values* s, int32_t state, const char* top, const char* middle,
                        const char* bottom, short xoffset, short yoffset, int32_t sector) {
  s->state = state;
  copy_name(s->upper, top);
  copy_name(s->middle, middle);
  copy_name(s->lower, bottom);
  s->xoffset = xoffset;
  s->yoffset = yoffset;
  s->sector = sector;
}

// The sidedef template of a sidedef added in the dialog.
void side_from_template(line_side_values* s) {
  // Uses the general default sidedef values, not the per-side defaults that read_values uses for
  // the default line.
  side_from_defaults(s, SIDE_STATE_NEW, default_top, default_middle, default_bottom,
                     default_xoffset, default_yoffset, default_sidedef_sector);
}

// Compares the marked lines: the working values are the first one's, and
// every field in which another differs is noted as varied.
void read_marked_values(line_dialog* dlg) {
  // The first marked line inside the map supplies flags, type and tag; for each side, the first
  // line that has that side supplies the reference values. Later lines add the flag bits that
  // differ from the first line to mixed_flags and set a side_varied bit for each side field that
  // differs from the reference.
  line_dialog_values& v = dlg->v;
  int32_t n = marked_count(mlinedefs);
  bool first = true;
  short have[2] = {0, 0};
  line_side_values s0[2];
  for (int32_t i = 0; i < n; i++) {
    int32_t l = marked_entry(mlinedefs, i);
    // Marks outside the map are skipped and are not counted.
    if (l < 0 || l >= map.num_lines()) continue;
    const linedef_rec& r = map.linedefs[l];
    if (first) {
      v.flags = r.attrib;
      v.type = r.type;
      v.tag = r.trig;
    } else {
      dlg->type_varied = dlg->type_varied || r.type != v.type;
      dlg->tag_varied = dlg->tag_varied || r.trig != v.tag;
      // XOR with the first line's flags leaves exactly the bits in which this line differs; OR
      // gathers them over all lines.
      dlg->mixed_flags = (short)(dlg->mixed_flags | (r.attrib ^ v.flags));
    }
    for (int s = 0; s < 2; s++) {
      int32_t d = s == 1 ? r.sd1 : r.sd2;
      if (d < 0 || d >= map.num_sides()) continue;
      line_side_values here;
      side_from_sidedef(&here, d);
      // have[s] counts the lines that have this side; the first becomes the reference and is not
      // compared with itself.
      if (have[s]++ == 0) {
        s0[s] = here;
        continue;
      }
      short& var = dlg->side_varied[s];
      if (strncmp(here.upper, s0[s].upper, 8) != 0) var = (short)(var | 1 << F_UPPER);
      if (strncmp(here.middle, s0[s].middle, 8) != 0) var = (short)(var | 1 << F_MIDDLE);
      if (strncmp(here.lower, s0[s].lower, 8) != 0) var = (short)(var | 1 << F_LOWER);
      if (here.xoffset != s0[s].xoffset) var = (short)(var | 1 << F_XSHIFT);
      if (here.yoffset != s0[s].yoffset) var = (short)(var | 1 << F_YSHIFT);
      if (here.sector != s0[s].sector) var = (short)(var | 1 << F_SECTOR);
    }
    first = false;
  }
  // The valid marked lines are counted for the coverage; e.g. 5 valid lines of which 3 have a left
  // side give ON_SOME_LINES for the left.
  int lines = 0;
  for (int32_t i = 0; i < n; i++)
    if (marked_entry(mlinedefs, i) >= 0 && marked_entry(mlinedefs, i) < map.num_lines()) lines++;
  // Differences above the nine flag bits have no button and are dropped; finish_values keeps those
  // bits from each line anyway.
  dlg->mixed_flags = (short)(dlg->mixed_flags & ((1 << FLAG_COUNT) - 1));
  for (int s = 0; s < 2; s++) {
    dlg->coverage[s] = have[s] == 0 ? ON_NO_LINE : have[s] < lines ? ON_SOME_LINES : ON_EVERY_LINE;
    // A side's values are shown only when every valid line has that side; otherwise it shows as
    // none with "-" textures and sector -1, and draw_side offers Add or Delete.
    if (have[s] == lines && lines > 0)
      v.side[s] = s0[s];
    else
      side_from_defaults(&v.side[s], SIDE_STATE_NONE, "-", "-", "-", 0, 0, -1);
  }
}

// Fills the working values for the dialog's mode after clearing every tracking field: marked
// lines, one line read from the map, or the default line read from the defaults. dlg->line must be
// -1 or a valid line, which change_line ensures.
void read_values(line_dialog* dlg) {
  line_dialog_values& v = dlg->v;
  memset(&v, 0, sizeof v);
  dlg->type_varied = dlg->tag_varied = false;
  dlg->mixed_flags = 0;
  for (int s = 0; s < 2; s++) {
    dlg->coverage[s] = ON_NO_LINE;
    dlg->side_varied[s] = 0;
    dlg->deleted[s] = false;
  }
  if (dlg->multi) {
    read_marked_values(dlg);
    return;
  }
  if (dlg->line >= 0) {
    const linedef_rec& l = map.linedefs[dlg->line];
    v.flags = l.attrib;
    v.type = l.type;
    v.tag = l.trig;
    for (int s = 0; s < 2; s++) {
      int32_t d = s == 1 ? l.sd1 : l.sd2;
      // A side number out of range, such as -1 for no sidedef, shows as none.
      if (d >= 0 && d < map.num_sides())
        side_from_sidedef(&v.side[s], d);
      else
        side_from_defaults(&v.side[s], SIDE_STATE_NONE, "-", "-", "-", 0, 0, -1);
    }
  } else {
    v.flags = default_attrib;
    v.type = default_linedef_type;
    v.tag = default_linedef_trig;
    // The default line's sides take their state from default_sd1 and default_sd2 and their own
    // texture, shift and sector defaults.
    side_from_defaults(&v.side[1], default_sd1, default_top1, default_middle1, default_bottom1,
                       default_xoffset1, default_yoffset1, default_sidedef_sector1);
    side_from_defaults(&v.side[0], default_sd2, default_top2, default_middle2, default_bottom2,
                       default_xoffset2, default_yoffset2, default_sidedef_sector2);
    // Only "none" and "to be created" mean anything without a line.
    for (auto& s : v.side)
      if (s.state != SIDE_STATE_NONE) s.state = SIDE_STATE_NEW;
  }
}

// The description lines in the band under the type, grey, centred; none
// while the marked lines' types differ.
void draw_description(short type, bool varied) {
  // Each line is clipped to 57 characters, prefixed with "^" for grey and ended with "\n"; missing
  // lines become blank "^\n" lines. The text is centred by hand on column 28: a longest line of 40
  // characters starts at column 8.
  char code[5];
  const char* lines[4];
  short n = varied ? 0 : linetype_describe(type, code, lines);
  int w = 0;
  int len[4] = {0, 0, 0, 0};
  for (short k = 0; k < n; k++) {
    len[k] = (int)strnlen(lines[k], DIALOG_COLUMNS);
    if (len[k] > w) w = len[k];
  }
  for (short k = n; k < 4; k++) lines[k] = "";
  // Four lines of at most 57 characters plus "^" and "\n" each, and a terminator: 4 * 60 + 1
  // bytes.
  char buf[4 * (DIALOG_COLUMNS + 3) + 1];
  snprintf(buf, sizeof buf, "^%.*s\n^%.*s\n^%.*s\n^%.*s\n", len[0], lines[0], len[1], lines[1],
           len[2], lines[2], len[3], lines[3]);
  if (graph_on) {
    screen_viewport();
    gr_setfillstyle(SOLID_FILL, 0);
    // The band is cleared first so that a shorter new description leaves none of the old text.
    gr_bar(win.left, win.top + 54, win.right, win.top + 91);
  }
  text_to_window((short)(28 - w / 2), DESCRIPTION_ROW, buf, DIALOG_COLUMNS);
}

// Draws one side's block in its half (the left from column 1, the right from column 30, 26 columns
// wide) and appends its controls to dlg->control in the order their buttons appear: Add, then
// Delete, for a side shown as none; otherwise the six fields and "Delete this sidedef".
void draw_side(line_dialog* dlg, int side) {
  const line_side_values& s = dlg->v.side[side];
  const char* word = side == 0 ? "Left" : "Right";
  short column = side == 0 ? 1 : 30;
  char buf[320];
  if (s.state == SIDE_STATE_NONE) {
    // Marked lines of which only some have this side: "Add Sidedef" gives
    // one to the others, "Delete sidedefs" takes theirs away.
    bool some = dlg->multi && !dlg->deleted[side] && dlg->coverage[side] == ON_SOME_LINES;
    if (some)
      snprintf(buf, sizeof buf, "%s Sidedef: some lines\t\n@ Add Sidedef\t\n@ Delete sidedefs\t",
               word);
    else
      snprintf(buf, sizeof buf, "%s Sidedef: none\t\n@ Add Sidedef\t", word);
    text_to_window(column, SIDES_ROW, buf, 26);
    dlg->control[dlg->controls++] = control_of(side, F_ADD);
    if (some) dlg->control[dlg->controls++] = control_of(side, F_DELETE);
    return;
  }
  char heading[40];
  // The sidedef number appears only for one existing sidedef: marked lines have several, and a new
  // one has none yet.
  if (dlg->multi && s.state != SIDE_STATE_NEW)
    snprintf(heading, sizeof heading, "%s Sidedefs", word);
  else if (s.state == SIDE_STATE_NEW)
    snprintf(heading, sizeof heading, "%s Sidedef", word);
  else
    snprintf(heading, sizeof heading, "%s Sidedef #%d", word, (int)s.state);
  // A field in which the marked lines differ shows "--".
  short var = dlg->side_varied[side];
  char value[6][12];
  const char* names[3] = {s.upper, s.middle, s.lower};
  for (int f = F_UPPER; f <= F_LOWER; f++)
    snprintf(value[f], sizeof value[f], "%.8s", (var >> f) & 1 ? "--" : names[f]);
  const int32_t numbers[3] = {s.xoffset, s.yoffset, s.sector};
  for (int f = F_XSHIFT; f <= F_SECTOR; f++) {
    if ((var >> f) & 1)
      snprintf(value[f], sizeof value[f], "--");
    else
      snprintf(value[f], sizeof value[f], "%d", numbers[f - F_XSHIFT]);
  }
  snprintf(buf, sizeof buf,
           "%s\t\n@  Upper texture: %s\n@ Middle texture: %s\n@  Lower texture: %s\n@    "
           "Horz. shift: %s\n@    Vert. shift: %s\n@  Sector facing: %s\n\n@ Delete this "
           "sidedef\n",
           heading, value[0], value[1], value[2], value[3], value[4], value[5]);
  text_to_window(column, SIDES_ROW, buf, 26);
  for (int f = F_UPPER; f <= F_DELETE; f++) dlg->control[dlg->controls++] = control_of(side, f);
}

// Puts the statuses and check marks of the controls on their buttons.
void show_buttons(line_dialog* dlg) {
  // Only as many buttons as both lists hold are touched. Auto is always active; a flag button
  // shows a grey dot for a differing bit, else its bit; no other button gets a dot.
  for (short k = 0; k < dlg->controls && k < b.count; k++) {
    short c = dlg->control[k];
    b.button[k].status = c == C_AUTO ? (short)0 : dlg->status[c];
    short on = 0;
    if (c >= C_FLAG0 && c < C_SIDE0) {
      int bit = c - C_FLAG0;
      on = (dlg->mixed_flags >> bit) & 1 ? (short)BUTTON_MIXED : (short)((dlg->v.flags >> bit) & 1);
    }
    b.button[k].on = on;
  }
  draw_buttons();
}

// Redraws the whole dialog window and rebuilds dlg->control from zero in drawing order: Type,
// Trigger id, Auto, the nine flags, then the left and right side blocks. It runs again whenever
// the layout can change, such as after adding or deleting a side, because the button numbers then
// shift.
void draw_dialog(line_dialog* dlg) {
  dlg->controls = 0;
  set_window(DIALOG_COLUMNS, DIALOG_ROWS, 1);
  char buf[256];
  snprintf(buf, sizeof buf, "%s\t", dlg->title);
  text_to_window(0, 1, buf, DIALOG_COLUMNS);
  char code[5], type[8], tag[8];
  const char* lines[4];
  // The code is looked up even when the types differ; it is then blanked below.
  linetype_describe(dlg->v.type, code, lines);
  if (dlg->type_varied) {
    snprintf(type, sizeof type, "--");
    snprintf(code, sizeof code, "    ");
  } else {
    snprintf(type, sizeof type, "%d", dlg->v.type);
  }
  if (dlg->tag_varied)
    snprintf(tag, sizeof tag, "--");
  else
    snprintf(tag, sizeof tag, "%d", dlg->v.tag);
  // Three circular buttons on the type row; the number, code and tag are padded so the row keeps
  // its layout.
  snprintf(buf, sizeof buf, "@ Type: %-3s (%-4.4s)            @ Trigger id: %-4s @ Auto\t", type,
           code, tag);
  text_to_window(0, TYPE_ROW, buf, DIALOG_COLUMNS);
  dlg->control[dlg->controls++] = C_TYPE;
  dlg->control[dlg->controls++] = C_TAG;
  dlg->control[dlg->controls++] = C_AUTO;
  draw_description(dlg->v.type, dlg->type_varied);
  text_to_window(1, FLAGS_ROW, flag_labels, DIALOG_COLUMNS);
  for (short k = 0; k < FLAG_COUNT; k++) dlg->control[dlg->controls++] = (short)(C_FLAG0 + k);
  draw_side(dlg, 0);
  draw_side(dlg, 1);
  // A two-pixel line above the side blocks and a two-pixel line between them, in colours 82 and
  // 86.
  if (graph_on) {
    screen_viewport();
    gr_setwritemode(COPY_PUT);
    gr_setcolor(82);
    gr_line(win.left, win.top + 207, win.right, win.top + 207);
    gr_setcolor(86);
    gr_line(win.left, win.top + 208, win.right, win.top + 208);
    short middle = (short)((win.left + win.right) / 2);
    gr_setcolor(82);
    gr_line(middle, win.top + 209, middle, win.bottom);
    gr_setcolor(86);
    gr_line(middle + 1, win.top + 209, middle + 1, win.bottom);
    // The marker glyph, in colour 254, goes at the left edge or 231 pixels right of it, over the
    // current side's block; the default line gets none.
    if (dlg->line >= 0) {
      gr_setcolor(254);
      gr_outtextxy(win.left + (dlg->right_is_current ? 231 : 0), win.top + 209, "\x07");
    }
  }
  set_window_bars();
  show_buttons(dlg);
}

// The type's code and description after the number was typed.
void reprint_type(short type) {
  // Only the code and description are redrawn, since get_number leaves the typed number on screen.
  // The code is padded to four characters at its place in the type row so a shorter code covers
  // the old one.
  char code[5];
  const char* lines[4];
  linetype_describe(type, code, lines);
  if (!graph_on) return;
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  char buf[8];
  snprintf(buf, sizeof buf, "%-4.4s", code);
  text((short)(win.left + 116), (short)(win.top + 34), buf);
  draw_description(type, false);
}

void reprint_tag(short tag) {
  if (!graph_on) return;
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  short x = (short)(win.left + 364), y = (short)(win.top + 34);
  // Five character cells are erased first, enough for any tag get_number allows here (-999 to
  // 9999).
  erase_text(x, y, 5);
  char buf[8];
  snprintf(buf, sizeof buf, "%d", tag);
  text(x, y, buf);
}

// The values the dialog applies: for marked lines, which of them are set.
void finish_values(line_dialog* dlg) {
  // For a single or default line everything is applied and both side masks are 255; the rest of
  // this routine is for marked lines only.
  line_dialog_values& v = dlg->v;
  v.keep_flags = 0;
  v.type_set = v.tag_set = true;
  v.side_mask[0] = v.side_mask[1] = 255;
  if (!dlg->multi) return;
  // Each line keeps the flag bits that have no button, those whose button
  // is left unchanged, and those that differ and were not set here.
  v.keep_flags = (short)(~((1 << FLAG_COUNT) - 1) | dlg->mixed_flags);
  for (int k = 0; k < FLAG_COUNT; k++)
    if (dlg->status[C_FLAG0 + k] == UNCHANGED) v.keep_flags = (short)(v.keep_flags | (1 << k));
  // Kept bits are cleared from the dialog's flags so the merge in apply_to_line takes them from
  // each line alone.
  v.flags = (short)(v.flags & ~v.keep_flags);
  // Type and tag are written only when their control was used and the value no longer differs;
  // typing a value clears its varied state.
  v.type_set = dlg->status[C_TYPE] == 0 && !dlg->type_varied;
  v.tag_set = dlg->status[C_TAG] == 0 && !dlg->tag_varied;
  // For a side shown as none the mask is 0, so lines keep any sidedef they have, or SIDE_UPPER
  // after "Delete"; for a shown side it holds bit f for each used field control, minus the fields
  // that still differ between lines.
  for (int s = 0; s < 2; s++) {
    short mask = 0;
    if (v.side[s].state == SIDE_STATE_NONE) {
      // Only "Delete this sidedef" asks for the sidedefs to go.
      if (dlg->deleted[s]) mask = SIDE_UPPER;
    } else {
      for (int f = F_UPPER; f <= F_DELETE; f++)
        if (dlg->status[control_of(s, f)] != UNCHANGED) mask = (short)(mask | (1 << f));
      mask = (short)(mask & ~dlg->side_varied[s]);
    }
    v.side_mask[s] = mask;
  }
}

}  // namespace

// Opens the linedef dialog for the marked lines, else for `line` when it is inside the map, else
// for the default line; runs it until OK or Cancel and applies the values only on OK.
// right_is_current picks the side that gets the marker.
void change_line(int32_t line, short right_is_current) {
  real_changes_only only_real;
  line_dialog dlg;
  dlg.line = line >= 0 && line < map.num_lines() ? line : -1;
  dlg.right_is_current = right_is_current;
  dlg.multi = marked_count(mlinedefs) > 0;
  if (dlg.multi)
    snprintf(dlg.title, sizeof dlg.title, "Change marked linedefs");
  else if (dlg.line >= 0)
    snprintf(dlg.title, sizeof dlg.title, "Change linedef #%d", dlg.line);
  else
    snprintf(dlg.title, sizeof dlg.title, "Change default linedef");
  read_values(&dlg);
  // On marked lines every control starts as left alone, so OK changes only what the user touches;
  // a single line starts with every control applied.
  short initial = dlg.multi ? (short)UNCHANGED : (short)0;
  for (short& s : dlg.status) s = initial;
  dlg.status[C_AUTO] = 0;
  // multi_edit tells the window code that this dialog edits several objects, which makes the
  // toggle-all result possible.
  multi_edit = dlg.multi ? 1 : 0;
  mouse_off();
  draw_dialog(&dlg);

  short result;
  for (;;) {
    // window_check gives a circular button's number, OK, Cancel, the toggle-all result or -2 - k
    // for framed button k; framed buttons and numbers beyond the drawn controls are skipped below.
    result = window_check();
    if (result == WINDOW_OK || result == WINDOW_CANCEL) break;
    if (result == WINDOW_TOGGLE_ALL) {
      // Toggle all flips each drawn control except Auto between applied and left alone.
      for (short k = 0; k < dlg.controls; k++) {
        short c = dlg.control[k];
        if (c != C_AUTO) dlg.status[c] = dlg.status[c] == 0 ? (short)UNCHANGED : (short)0;
      }
      show_buttons(&dlg);
      await_release_on();
      continue;
    }
    if (result < 0 || result >= dlg.controls) continue;
    short c = dlg.control[result];
    // On marked lines, a click with the Edit function flips only this control between applied and
    // left alone, without editing its value.
    if (dlg.multi && c != C_AUTO && (button_status & FN_EDIT)) {
      dlg.status[c] = dlg.status[c] == 0 ? (short)UNCHANGED : (short)0;
      show_buttons(&dlg);
      await_release_on();
      continue;
    }
    // Any other click marks the control as applied; side controls redraw their buttons in their
    // own branches.
    if (c != C_AUTO) dlg.status[c] = 0;
    if (c < C_SIDE0) show_buttons(&dlg);
    line_dialog_values& v = dlg.v;
    if (c == C_TYPE) {
      // A left click opens the picklist, which covers the dialog, so map and dialog are redrawn;
      // another button types the number (0 to 999) in the Type field.
      if (true_button & MB_LEFT) {
        v.type = linetype_picklist(v.type);
        draw_map();
        draw_dialog(&dlg);
      } else {
        v.type = get_number(9, TYPE_ROW, v.type, 999, 0);
        reprint_type(v.type);
      }
      dlg.type_varied = false;
    } else if (c == C_TAG) {
      // The tag is typed at column 45 in the range -999 to 9999.
      v.tag = get_number(45, TYPE_ROW, v.tag, 9999, -999);
      dlg.tag_varied = false;
    } else if (c == C_AUTO) {
      // Auto takes the id from find_new_id and marks the tag as applied and no longer varied.
      v.tag = find_new_id();
      dlg.tag_varied = false;
      dlg.status[C_TAG] = 0;
      show_buttons(&dlg);
      reprint_tag(v.tag);
      await_release_on();
    } else if (c < C_SIDE0) {
      // A bit that differs between the marked lines is set by the first click.
      short bit = (short)(1 << (c - C_FLAG0));
      // Example: when bit 2 differs, the first click sets it for all lines and clears its mixed
      // state; later clicks toggle it.
      if (dlg.mixed_flags & bit)
        v.flags = (short)(v.flags | bit);
      else
        v.flags = (short)(v.flags ^ bit);
      dlg.mixed_flags = (short)(dlg.mixed_flags & ~bit);
      show_buttons(&dlg);
      await_release_on();
    } else {
      // The control number gives back side and field: 25 gives side 1, field 5 (sector). Columns
      // 19 and 48 are where the number fields of the left and right blocks start.
      int side = (c - C_SIDE0) / 8, field = (c - C_SIDE0) % 8;
      line_side_values& s = v.side[side];
      short column = side == 0 ? 19 : 48;
      switch (field) {
        case F_ADD:
          // Add: the side takes the template values; its field controls go back to the starting
          // status (left alone on marked lines) while Delete is applied, and the dialog is redrawn
          // because the block's buttons change.
          side_from_template(&s);
          dlg.side_varied[side] = 0;
          dlg.deleted[side] = false;
          for (int f = F_UPPER; f < F_DELETE; f++) dlg.status[control_of(side, f)] = initial;
          dlg.status[control_of(side, F_DELETE)] = 0;
          draw_dialog(&dlg);
          await_release_on();
          break;
        case F_DELETE:
          // Delete: the side shows as none and, through `deleted`, finish_values asks for its
          // sidedefs to go; Add is made applied and the changed layout is redrawn.
          s.state = SIDE_STATE_NONE;
          dlg.side_varied[side] = 0;
          dlg.deleted[side] = true;
          dlg.status[control_of(side, F_ADD)] = 0;
          draw_dialog(&dlg);
          await_release_on();
          break;
        case F_XSHIFT:
        case F_YSHIFT:
        case F_SECTOR: {
          show_buttons(&dlg);
          // Field rows run from row 23 for the upper texture, so the x shift is on row 26 and the
          // sector on row 28.
          short row = (short)(SIDES_ROW + 2 + field);
          if (field == F_SECTOR) {
            // The number field takes up to 32767: a sector beyond it is
            // shown and kept until another number is typed.
            short shown = (short)std::min<int32_t>(s.sector, 32767);
            // Example: sector 40000 shows as 32767; accepting 32767 keeps 40000, while typing 12
            // stores 12.
            short typed = get_number(column, row, shown, 32767, 0);
            if (typed != shown) s.sector = typed;
          } else {
            // The shifts are typed in the range 0 to 32767.
            short* value = field == F_XSHIFT ? &s.xoffset : &s.yoffset;
            *value = get_number(column, row, *value, 32767, 0);
          }
          dlg.side_varied[side] = (short)(dlg.side_varied[side] & ~(1 << field));
          break;
        }
        default: {
          show_buttons(&dlg);
          // The texture name is edited in place in the working values.
          char* name = field == F_UPPER ? s.upper : field == F_MIDDLE ? s.middle : s.lower;
          short x = (short)(win.left + (side == 0 ? 156 : 388));
          // The texture name's pixel position in its block, 10 pixels per field row.
          short y = (short)(win.top + 234 + 10 * field);
          // The field stops counting as varied before the choice is made, so OK writes whatever
          // name the working values then hold.
          dlg.side_varied[side] = (short)(dlg.side_varied[side] & ~(1 << field));
          // When select_wall_textr reports true, the map and the dialog are redrawn.
          if (select_wall_textr(name, x, y)) {
            draw_map();
            draw_dialog(&dlg);
          }
          break;
        }
      }
    }
  }

  // On both OK and Cancel, multi_edit is reset and the closing press is waited out before anything
  // else is drawn.
  multi_edit = 0;
  await_release();
  if (result == WINDOW_OK) {
    // finish_values must run first: it turns the statuses into the keep bits and masks that
    // apply_line_dialog uses.
    finish_values(&dlg);
    apply_line_dialog(dlg.line, dlg.v);
  }
  set_button_statuses(0);
  draw_map();
}

// Installs change_line as line_dialog_hook.
void connect_line_dialog(void) { line_dialog_hook = change_line; }

// ---- the picklist ----------------------------------------------------------------

namespace {

// A section of the list: its header entry (-1 for entries before any header)
// and its entries [first, end).
struct lt_section {
  short header, first, end;
};

// The picklist's paging state. Entries that share one text index form a block: their codes are
// listed one per row beside the shared description, and pages hold whole blocks.
struct lt_list {
  std::vector<lt_section> sections;
  short section = 0;
  // The current section's blocks: the first entry of each and the text row
  // at which each starts (one past the last: the section's height).
  short* blocks = nullptr;
  short* block_y = nullptr;
  short nblocks = 0;
  short first = 0, last = 0;  // the blocks on the page
  short avail = 0;            // text rows for blocks
  short rows = 0, columns = 0;
  // The blocks go back however the list is left.
  ~lt_list();
};

const char SECTION_INDEX[] = "Linetype section index";
const char BLOCK_OFFSETS[] = "Linetype block y offsets";

// Counts the entries of block k: the run from its first entry with the same text index, stopped at
// the section's end.
short block_types(const lt_list& L, short k) {
  const lt_section& sec = L.sections[(size_t)L.section];
  short e = L.blocks[k], n = 0;
  while (e + n < sec.end && linetype_text_index[e + n] == linetype_text_index[e]) n++;
  return n;
}

// A block's rows, including the blank row after it.
short block_height(const lt_list& L, short k) { return (short)(L.block_y[k + 1] - L.block_y[k]); }

// Releases whichever of the two arrays is held and empties the block list; arrays not held are
// left as they are.
void free_section(lt_list* L) {
  if (L->blocks != nullptr) free_mem(&L->blocks, SECTION_INDEX);
  if (L->block_y != nullptr) free_mem(&L->block_y, BLOCK_OFFSETS);
  L->nblocks = 0;
}

// Runs on every return of linetype_picklist, including the early one before any section was built.
lt_list::~lt_list() { free_section(this); }

// Rebuilds the block arrays for one section in two passes: the first counts the blocks, the second
// records each block's first entry and starting row. A block takes the larger of its type count
// and its description lines, plus one blank row: three types with two text lines take four rows,
// so the next block starts four rows lower.
void build_section(lt_list* L, short section) {
  free_section(L);
  L->section = section;
  const lt_section& sec = L->sections[(size_t)section];
  short n = 0;
  for (short e = sec.first; e < sec.end; e++)
    if (e == sec.first || linetype_text_index[e] != linetype_text_index[e - 1]) n++;
  // n + 1 slots, for the end values written after the loop.
  get_mem(&L->blocks, (uint32_t)(n + 1) * sizeof(short), SECTION_INDEX);
  get_mem(&L->block_y, (uint32_t)(n + 1) * sizeof(short), BLOCK_OFFSETS);
  short k = 0, y = 0;
  for (short e = sec.first; e < sec.end; e++) {
    if (e != sec.first && linetype_text_index[e] == linetype_text_index[e - 1]) continue;
    L->blocks[k] = e;
    L->block_y[k] = y;
    L->nblocks = (short)(k + 1);
    const char* lines[4];
    short types = block_types(*L, k);
    short text_lines = linetype_text_lines(linetype_text_index[e], lines);
    y = (short)(y + (types > text_lines ? types : text_lines) + 1);
    k++;
  }
  L->nblocks = n;
  L->blocks[n] = sec.end;
  L->block_y[n] = y;
}

// The page starting at block `first`: as many blocks as fit, at least one.
void page_from(lt_list* L, short first) {
  // An empty section gives an empty page.
  if (L->nblocks == 0) {
    L->first = L->last = 0;
    return;
  }
  if (first < 0) first = 0;
  if (first >= L->nblocks) first = (short)(L->nblocks - 1);
  short last = first;
  while (last + 1 < L->nblocks && L->block_y[last + 2] - L->block_y[first] <= L->avail) last++;
  L->first = first;
  L->last = last;
}

// The page whose blocks end with block `last`.
void page_ending(lt_list* L, short last) {
  if (L->nblocks == 0) return;
  short first = last;
  while (first > 0 && L->block_y[last + 1] - L->block_y[first - 1] <= L->avail) first--;
  L->first = first;
  L->last = last;
}

// Page rows are 10 pixels apart, starting 68 pixels below the window's top.
short row_y(short m) { return (short)(win.top + 68 + 10 * m); }

// The entry on row m of the page, or -1.
short row_entry(const lt_list& L, short m) {
  // Row m belongs to block k when it is among the block's first `types` rows counted from the page
  // top; description-only and blank rows give -1. Example: a block starting at row 4 with three
  // types maps rows 4, 5 and 6 to its entries 0, 1 and 2.
  for (short k = L.first; k <= L.last && k < L.nblocks; k++) {
    short off = (short)(L.block_y[k] - L.block_y[L.first]);
    if (m >= off && m < off + block_types(L, k)) return (short)(L.blocks[k] + (m - off));
  }
  return -1;
}

// The block that holds row m.
short row_block(const lt_list& L, short m) {
  // Like row_entry but over the block's whole height, so a description or blank row also finds its
  // block.
  for (short k = L.first; k <= L.last && k < L.nblocks; k++) {
    short off = (short)(L.block_y[k] - L.block_y[L.first]);
    if (m >= off && m < off + block_height(L, k)) return k;
  }
  return -1;
}

void print_row(const lt_list& L, short m, short colour) {
  // Draws the type number and four-character code of row m's entry in `colour` over an erased
  // strip of the code column; rows without an entry are skipped.
  short e = row_entry(L, m);
  if (e < 0 || !graph_on) return;
  screen_viewport();
  char buf[16];
  snprintf(buf, sizeof buf, "%3d: %-4.4s", linetypes[e], linetype_code[e]);
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(win.left + 4, row_y(m), win.left + 85, row_y(m) + 7);
  gr_setcolor(colour);
  gr_outtextxy(win.left + 4, row_y(m), buf);
}

void print_block_text(const lt_list& L, short k) {
  short off = (short)(L.block_y[k] - L.block_y[L.first]);
  print_linetype_text(linetype_text_index[L.blocks[k]], (short)(win.left + 100), row_y(off));
}

const char* section_name(const lt_section& s) {
  // A section's tab name is its header's text without a leading "$"; a section with no header, or
  // a header without text, has an empty name.
  if (s.header < 0) return "";
  const char* t = linetype_text[linetype_text_index[s.header]];
  if (t == nullptr) return "";
  return t[0] == '$' ? t + 1 : t;
}

// The tabs' left edges (one more: the strip's right end).
std::vector<short> tab_edges(const lt_list& L) {
  // When all names fit at 8 pixels a character, each tab is its name plus an equal share of the
  // spare width. Example: a 400-pixel strip with names of 5, 7 and 8 characters (160 pixels)
  // shares 240 pixels, 80 each, giving tabs of 120, 136 and 144 pixels. The last edge is always
  // the strip's right end, so any remainder of the division goes to the last tab.
  short n = (short)L.sections.size();
  int width = win.right - win.left + 1, names = 0;
  for (const auto& s : L.sections) names += 8 * (int)strlen(section_name(s));
  std::vector<short> x((size_t)n + 1);
  int at = win.left;
  for (short i = 0; i < n; i++) {
    x[(size_t)i] = (short)at;
    if (names <= width)
      at += 8 * (int)strlen(section_name(L.sections[(size_t)i])) + (width - names) / n;
    else
      at += width / n;  // too many names for the strip: equal tabs, names cut short
  }
  x[(size_t)n] = (short)(win.left + width);
  return x;
}

void draw_tabs(const lt_list& L) {
  if (!graph_on) return;
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  gr_bar(win.left, win.top, win.right, win.top + 15);
  std::vector<short> x = tab_edges(L);
  for (size_t i = 0; i < L.sections.size(); i++) {
    int w = x[i + 1] - x[i];
    const char* name = section_name(L.sections[i]);
    // Names are cut to the characters that fit in the tab less two pixels and centred in it; the
    // current section is drawn in colour 255, the others in 128.
    int fit = (w - 2) / 8, len = (int)strlen(name);
    if (len > fit) len = fit > 0 ? fit : 0;
    char buf[80];
    snprintf(buf, sizeof buf, "%.*s", len, name);
    gr_setcolor(i == (size_t)L.section ? 255 : 128);
    gr_outtextxy(x[i] + (w - 8 * len) / 2, win.top + 4, buf);
    if (i + 1 < L.sections.size()) {
      gr_setcolor(82);
      gr_line(x[i + 1] - 1, win.top, x[i + 1] - 1, win.top + 15);
    }
  }
  gr_setcolor(82);
  gr_line(win.left, win.top + 15, win.right, win.top + 15);
}

void draw_page(const lt_list& L) {
  // Erases the page area and draws each block on the page: its code rows, its description and a
  // line under it (colour 253 when the description's first entry begins with a quote, else 82),
  // then a double line down the code column's right edge to the last separator.
  if (!graph_on) return;
  screen_viewport();
  gr_setfillstyle(SOLID_FILL, 0);
  // Between "[ Back ]" (text row 4) and "[ More ]".
  gr_bar(win.left, win.top + 55, win.right, win.top + 10 * (L.rows - 2) - 1);
  if (L.nblocks == 0) return;
  short bottom = row_y(0);
  for (short k = L.first; k <= L.last; k++) {
    short off = (short)(L.block_y[k] - L.block_y[L.first]);
    short types = block_types(L, k);
    for (short m = off; m < off + types; m++) print_row(L, m, 255);
    print_block_text(L, k);
    const char* first = linetype_text[linetype_text_index[L.blocks[k]]];
    // The separator sits 3 pixels below the block's last row, its blank row.
    short sep = (short)(row_y((short)(off + block_height(L, k) - 1)) + 3);
    gr_setcolor(first != nullptr && first[0] == '\'' ? 253 : 82);
    gr_line(win.left, sep, win.right, sep);
    bottom = sep;
  }
  gr_setcolor(82);
  gr_line(win.left + 87, row_y(0) - 3, win.left + 87, bottom);
  gr_line(win.left + 88, row_y(0) - 3, win.left + 88, bottom);
}

// The row under the pointer that holds a type, or -1.
short pointed_row(const lt_list& L, short mx, short my) {
  // Only the code column, up to 88 pixels in, answers the pointer; a row is hit when the pointer
  // is within 5 pixels of its middle and the row holds a type. Rows are 10 pixels apart, so on a
  // boundary the upper row wins.
  if (mx < win.left || mx >= win.left + 88) return -1;
  for (short m = 0; m < L.avail; m++)
    if (std::abs(my - (row_y(m) + 4)) <= 5 && row_entry(L, m) >= 0) return m;
  return -1;
}

}  // namespace

short linetype_picklist(short type) {
  lt_list L;
  // Sections are cut at each header entry; entries before the first header form a section without
  // a header. Example: entries A, H1, B, C, H2, D (H for headers) give {-1, 0, 1}, {1, 2, 4} and
  // {4, 5, 6}.
  for (short e = 0; e < linetype_max && e < LINETYPES_MAX; e++) {
    if (linetypes[e] == LINETYPE_HEADER) {
      if (!L.sections.empty()) L.sections.back().end = e;
      L.sections.push_back({e, (short)(e + 1), (short)(e + 1)});
    } else {
      if (L.sections.empty()) L.sections.push_back({-1, e, e});
      L.sections.back().end = (short)(e + 1);
    }
  }
  // With no entries the list is not opened and the type comes back as it was.
  if (L.sections.empty()) return type;
  // Window height and page rows follow maxy: with maxy 479, rows is 23 * 2 - 3 = 43 and avail is
  // 46 - 12 = 34.
  L.rows = (short)((maxy / 20) * 2 - 3);
  L.columns = (short)(linetype_name_size + 12);
  L.avail = (short)((maxy / 20) * 2 - 12);
  if (L.avail < 1) L.avail = 1;

  // Open where the current type is, else on the first section.
  short start = linetype_index(type), section = 0;
  for (size_t i = 0; i < L.sections.size(); i++)
    if (start >= L.sections[i].first && start < L.sections[i].end) section = (short)i;
  build_section(&L, section);
  page_from(&L, 0);
  // The opening page is reached by paging forward from block 0, so its bounds are those that More
  // would give; k is the last block whose first entry is at or before the type.
  if (start >= 0) {
    short k = 0;
    while (k + 1 < L.nblocks && L.blocks[k + 1] <= start) k++;
    while (L.last < k) page_from(&L, (short)(L.last + 1));
  }

  mouse_off();
  set_window(L.columns, L.rows, 1);
  // Back and More are the window's two framed buttons, bigb.button[0] and bigb.button[1], which
  // the loop tests by position.
  text_to_window(0, 2, "Select linetype:\t\n[ Back ]\t", L.columns);
  text_to_window(0, (short)(L.rows - 2), "[ More ]\t", L.columns);
  draw_buttons();
  set_cancel_bar();
  draw_tabs(L);
  draw_page(L);

  // The cross cursor is turned off while the list is open and restored when it closes.
  short saved_cross = cross_on;
  cross_on = 0;
  short pointed = -1;
  short result = type;
  // The press that opened the list is let go first; keys typed meanwhile
  // are kept for the list.
  typed_ahead keys;
  await_dialog_release(&keys);
  for (;;) {
    // The poll's result is not used; the loop reads the event from button_status, wheel, keypress
    // and the mouse position.
    dialog_poll(&keys);
    short now = pointed_row(L, mousex, mousey);
    // When the pointed row changes, the old row is drawn plain and the new one in colour 80 with
    // its block's description redrawn; the pointer is hidden meanwhile and shown again only if it
    // was shown.
    if (now != pointed) {
      bool shown = mouse != 0;
      mouse_off();
      if (pointed >= 0) print_row(L, pointed, 255);
      if (now >= 0) {
        print_row(L, now, 80);
        print_block_text(L, row_block(L, now));
      }
      pointed = now;
      if (shown) mouse_on();
    }
    // What the event asks for: a page (-1 back, 1 on, 2 first, 3 last) or
    // a section.
    short turn = 0, to_section = -1;
    if (button_status != 0) {
      short mx = mousex, my = mousey;
      // Cancel is hit in the rows from win.bottom - 1 to win.bottom + 8 and between 3 and 46
      // pixels right of cancel_x; leaving there keeps `type`.
      bool bar_rows = win.bottom - 2 < my && my < win.bottom + 9;
      if (win.cancel_x + 2 < mx && mx < win.cancel_x + 47 && bar_rows) break;
      // A press in the 16-pixel tab strip picks the tab under it.
      if (my >= win.top && my < win.top + 16 && mx >= win.left && mx <= win.right) {
        std::vector<short> x = tab_edges(L);
        for (size_t i = 0; i < L.sections.size(); i++)
          if (mx >= x[i] && mx < x[i + 1]) to_section = (short)i;
      } else if (bigb.count > 0 && line_dist(bigb.button[0].x1, bigb.button[0].y, bigb.button[0].x2,
                                             bigb.button[0].y) <= 6) {
        // A press within 6 of the Back label's line, as line_dist measures it, turns back; the
        // same test on More turns on.
        turn = -1;
      } else if (bigb.count > 1 && line_dist(bigb.button[1].x1, bigb.button[1].y, bigb.button[1].x2,
                                             bigb.button[1].y) <= 6) {
        turn = 1;
      } else if (pointed >= 0) {
        // A press on a highlighted row chooses its type at once.
        result = linetypes[row_entry(L, pointed)];
        break;
      }
      // Other presses are held until released, so one press turns one page.
      await_release_on();
    } else if (wheel != 0) {
      // The wheel pages, up going back.
      turn = wheel == KEY_WHEEL_UP ? -1 : 1;
    } else if (keypress == KEY_ESCAPE) {
      break;
    } else if (keypress == KEY_PGUP) {
      turn = -1;
    } else if (keypress == KEY_PGDN) {
      turn = 1;
    } else if (keypress == KEY_HOME) {
      turn = 2;
    } else if (keypress == KEY_END) {
      turn = 3;
    } else if (keypress >= '1' && keypress <= '9') {
      // Keys 1 to 9 open sections 0 to 8; later sections have tabs but no key.
      if (keypress - '1' < (short)L.sections.size()) to_section = (short)(keypress - '1');
    } else if (keypress == KEY_ENTER && pointed >= 0) {
      result = linetypes[row_entry(L, pointed)];
      break;
    }
    // The page and section before the event, so the page is redrawn only when one of them changes.
    short first = L.first, last = L.last, old_section = L.section;
    // A new section opens at its first page; Back on the first page, More on the last page and End
    // on an empty section do nothing.
    if (to_section >= 0 && to_section != L.section) {
      build_section(&L, to_section);
      page_from(&L, 0);
    } else if (turn == -1 && L.first > 0) {
      page_ending(&L, (short)(L.first - 1));
    } else if (turn == 1 && L.last + 1 < L.nblocks) {
      page_from(&L, (short)(L.last + 1));
    } else if (turn == 2) {
      page_from(&L, 0);
    } else if (turn == 3 && L.nblocks > 0) {
      // End shows the page that ends with the last block, which need not match a page reached by
      // More.
      page_ending(&L, (short)(L.nblocks - 1));
    }
    if (L.first != first || L.last != last || L.section != old_section) {
      bool shown = mouse != 0;
      mouse_off();
      // Rows have moved, so the highlight is dropped and found again on the next pass.
      pointed = -1;
      if (L.section != old_section) draw_tabs(L);
      draw_page(L);
      if (shown) mouse_on();
    }
  }
  // On leaving, the cross cursor is restored and the closing press waited out, so it does not
  // reach the window underneath.
  mouse_off();
  cross_on = saved_cross;
  await_release();
  return result;
}
