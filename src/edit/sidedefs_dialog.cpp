// The sidedef information panel and the sidedef dialog.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/texpick.h"
#include "display/windows.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "edit/undo.h"
#include "mapdata/memory.h"
#include "platform/raster.h"
#include "textures/textures.h"

// ---- the information panel ----------------------------------------------------------

enum { PANEL_COLUMNS = 24, PANEL_ROWS = 9 };
constexpr short PANEL_RED = 104, PANEL_GREY = 128, PANEL_DEFAULT = 48, PANEL_NONE = 254;

// A line of the panel at a text row; centred over the panel's width.
static void panel_text(short column, short row, const char* s, short colour, bool centred = false) {
  // Each column is 8 pixels wide; centring puts the text's middle over the panel's 192 pixels,
  // e.g. "Default sidedef" (15 characters) starts at 2 + 4 * 9 = 38.
  short x = (short)(2 + 8 * column);
  if (centred) x = (short)(2 + 4 * (PANEL_COLUMNS - (short)strlen(s)));
  gr_setcolor(colour);
  gr_outtextxy(x, 2 + 10 * row, s);
}

// Sidedef texture fields need not end in a NUL, so exactly 8 bytes are copied and the ninth byte
// stays 0 from the memset.
static void name_of(char* out, const char* field) {
  memset(out, 0, 9);
  memcpy(out, field, 8);
}

// The three names are set to "-" first, so callers get them when graphics are off or the side has
// no sidedef and the function returns early.
void sidedef_infobox(int32_t line, short side, char* upper, char* middle, char* lower) {
  strcpy(upper, "-");
  strcpy(middle, "-");
  strcpy(lower, "-");
  if (!graph_on) return;
  blue_window(PANEL_COLUMNS, PANEL_ROWS);
  char buf[64];
  // Any line number outside the map, not only -1, shows the default sidedef.
  bool deflt = line < 0 || line >= map.num_lines();
  short colour = deflt ? PANEL_DEFAULT : 255;
  short grey_colour = deflt ? PANEL_DEFAULT : PANEL_GREY;
  int32_t sector, other_sector = -1;
  short xoff, yoff;
  short tu, tm, tl;  // list positions, -1 for a texture the list lacks
  short attrib = 0;
  if (deflt) {
    panel_text(0, 0, "Default sidedef", colour, true);
    memcpy(upper, default_top_tx, 8);
    memcpy(middle, default_middle_tx, 8);
    memcpy(lower, default_bottom_tx, 8);
    upper[8] = middle[8] = lower[8] = 0;
    sector = default_sidedef_sector;
    xoff = default_xoffset;
    yoff = default_yoffset;
  } else {
    const linedef_rec& l = map.linedefs[line];
    // A nonzero side reads sd1 and looks at sd2 for the other sector; side 0 swaps them.
    int32_t d = side ? l.sd1 : l.sd2, o = side ? l.sd2 : l.sd1;
    const char* word = side ? "Right" : "Left";
    attrib = l.attrib;
    if (d < 0 || d >= map.num_sides()) {
      snprintf(buf, sizeof buf, "(%s) Sidedef", word);
      panel_text(0, 0, buf, colour, true);
      snprintf(buf, sizeof buf, "On line number: %d", line);
      panel_text(0, 1, buf, colour);
      panel_text(0, 5, "No sidedef exists", PANEL_NONE, true);
      screen_viewport();
      return;
    }
    snprintf(buf, sizeof buf, "(%s) Sidedef #%d", word, (int)d);
    panel_text(0, 0, buf, colour, true);
    snprintf(buf, sizeof buf, "On line number: %d", line);
    panel_text(0, 1, buf, colour);
    const sidedef_rec& s = map.sidedefs[d];
    name_of(upper, s.upper);
    name_of(middle, s.middle);
    name_of(lower, s.lower);
    sector = s.sector;
    xoff = s.xoffset;
    yoff = s.yoffset;
    // other_sector stays -1 for a one-sided line, which later makes the upper and lower walls
    // grey.
    if (o >= 0 && o < map.num_sides()) other_sector = map.sidedefs[o].sector;
  }
  tu = find_textr(upper);
  tm = find_textr(middle);
  tl = find_textr(lower);
  static const char* const labels[] = {"Upper texture:", "Middle texture:", "Lower texture:",
                                       "Textr X-shift:", "Textr Y-shift:",  "Sector Facing:"};
  for (int i = 0; i < 6; i++) panel_text(0, (short)(3 + i), labels[i], colour);

  // The colours of the line panel: S this side's sector, O the other's.
  bool s_ok = sector >= 0 && sector < map.num_sectors();
  bool o_ok = other_sector >= 0 && other_sector < map.num_sectors();
  // A texture missing from the list is red. On a line lacking two valid sectors, or where the wall
  // can't show, the name is grey. The upper wall shows only when the other ceiling is below this
  // one (S 128, O 96 shows it), the lower only when this floor is below the other. A shown wall
  // whose texture sits at list position 0 is red.
  auto wall_colour = [&](short t, bool upper_wall) -> short {
    if (t < 0) return PANEL_RED;
    if (sector == -1 || other_sector == -1 || !s_ok || !o_ok) return grey_colour;
    const sector_rec& S = map.sectors[sector];
    const sector_rec& O = map.sectors[other_sector];
    if (upper_wall && O.ceilingz >= S.ceilingz) return grey_colour;
    if (!upper_wall && S.floorz >= O.floorz) return grey_colour;
    return t == 0 ? PANEL_RED : colour;
  };
  short middle_colour = colour;
  // The middle name is red when the list lacks it, or when the line's attribute bit 4 is set and
  // the texture has more than one patch.
  if (tm < 0 || ((attrib & 4) && query_num_patches(middle) > 1)) middle_colour = PANEL_RED;
  panel_text(16, 3, upper, wall_colour(tu, true));
  panel_text(16, 4, middle, middle_colour);
  panel_text(16, 5, lower, wall_colour(tl, false));
  snprintf(buf, sizeof buf, "%d", xoff);
  panel_text(16, 6, buf, colour);
  snprintf(buf, sizeof buf, "%d", yoff);
  panel_text(16, 7, buf, colour);
  snprintf(buf, sizeof buf, "%d", sector);
  // A sector number that no sector has is shown in red.
  panel_text(16, 8, buf, sector < 0 || sector >= map.num_sectors() ? PANEL_RED : colour);
  screen_viewport();
}

// ---- the dialog ---------------------------------------------------------------------

// The dialog's field buttons, after the two filter buttons when sidedefs are
// marked.
enum { F_SECTOR, F_UPPER, F_MIDDLE, F_LOWER, F_XSHIFT, F_YSHIFT, FIELDS };
enum { FIELD_UNCHANGED = -2 };

static void copy_name(char* out, const char* name) {
  memset(out, 0, 9);
  for (int i = 0; i < 8 && name[i] != 0; i++) out[i] = name[i];
}

void change_sidedefs(int32_t d) {
  real_changes_only only_real;
  int32_t sector;
  short xoff, yoff;
  char names[3][9];
  // The working values come from sidedef d when it exists; any other d, not only -1, starts from
  // the default sidedef.
  if (d >= 0 && d < map.num_sides()) {
    const sidedef_rec& s = map.sidedefs[d];
    sector = s.sector;
    xoff = s.xoffset;
    yoff = s.yoffset;
    name_of(names[0], s.upper);
    name_of(names[1], s.middle);
    name_of(names[2], s.lower);
  } else {
    sector = default_sidedef_sector;
    xoff = default_xoffset;
    yoff = default_yoffset;
    // copy_name stops at the first NUL, so the rest of each 9-byte name is zero-padded.
    copy_name(names[0], default_top_tx);
    copy_name(names[1], default_middle_tx);
    copy_name(names[2], default_bottom_tx);
  }

  bool multi = marked_count(msidedefs) > 0;
  // Marked sidedefs: the first one's values, and the fields in which the
  // others differ (shown as "--", left alone by OK until set here).
  bool varied[FIELDS] = {};
  bool first = true;
  // The first marked sidedef that exists replaces d's values; marks of removed sidedefs are
  // skipped. With none valid, the starting values stay.
  for (int32_t i = 0; multi && i < marked_count(msidedefs); i++) {
    int32_t m = marked_entry(msidedefs, i);
    if (m < 0 || m >= map.num_sides()) continue;
    const sidedef_rec& r = map.sidedefs[m];
    char here[3][9];
    name_of(here[0], r.upper);
    name_of(here[1], r.middle);
    name_of(here[2], r.lower);
    if (first) {
      sector = r.sector;
      xoff = r.xoffset;
      yoff = r.yoffset;
      memcpy(names, here, sizeof names);
      first = false;
      continue;
    }
    varied[F_SECTOR] = varied[F_SECTOR] || r.sector != sector;
    varied[F_XSHIFT] = varied[F_XSHIFT] || r.xoffset != xoff;
    varied[F_YSHIFT] = varied[F_YSHIFT] || r.yoffset != yoff;
    for (int k = 0; k < 3; k++)
      varied[F_UPPER + k] = varied[F_UPPER + k] || strncmp(here[k], names[k], 8) != 0;
  }
  // With marks, buttons 0 and 1 are the two filters, so field f is button base + f.
  short base = multi ? 2 : 0;  // first field button
  short status[FIELDS];
  short filter[2] = {0, 0};
  uint8_t* usage = nullptr;
  if (multi) {
    multi_edit = 1;
    // Which kinds of line the marked sidedefs are on: 1 one-sided, 2 two-sided.
    get_mem(&usage, map.num_lines() > 0 ? map.num_lines() : 1, "marked sidedef usage counts");
    for (int32_t l = 0; l < map.num_lines(); l++) {
      const linedef_rec& r = map.linedefs[l];
      bool uses = (r.sd1 != -1 && check_marked(r.sd1, msidedefs)) ||
                  (r.sd2 != -1 && check_marked(r.sd2, msidedefs));
      // usage holds 0 for a line without a marked sidedef, 1 for a one-sided line and 2 for a
      // two-sided one, so usage - 1 indexes filter. Only kinds that occur start checked.
      usage[l] = !uses ? 0 : (r.sd1 != -1 && r.sd2 != -1) ? 2 : 1;
      if (usage[l] != 0) filter[usage[l] - 1] = 1;
    }
    // With marks every field starts as left alone; the default sidedef starts with every field
    // set.
    for (short& s : status) s = FIELD_UNCHANGED;
  } else {
    for (short& s : status) s = 0;
  }
  const char* title = multi
                          ? "Change marked sidedefs\t\n@ Change sidedefs on single sided lines\n@ "
                            "Change sidedefs on double sided lines\n"
                          : "Change default sidedef\t";
  // The sector's line: after the title, its empty line, the two filter
  // lines with marked sidedefs, and an empty line.
  short first_row = multi ? 5 : 2;

  short result;
  for (;;) {
    char shown[FIELDS][12];
    // The texture slots are never read, since names supply those fields.
    const int32_t numbers[FIELDS] = {sector, 0, 0, 0, xoff, yoff};
    for (short f = 0; f < FIELDS; f++) {
      // Twelve bytes fit any 32-bit number, e.g. -2147483648 is 11 characters plus the NUL.
      if (varied[f])
        snprintf(shown[f], sizeof shown[f], "--");
      else if (f >= F_UPPER && f <= F_LOWER)
        snprintf(shown[f], sizeof shown[f], "%.8s", names[f - F_UPPER]);
      else
        snprintf(shown[f], sizeof shown[f], "%d", numbers[f]);
    }
    char text[512];
    snprintf(text, sizeof text,
             "%s\n@ Sector facing:    %s\n@ Upper texture:    %s\n@ Middle texture:   %s\n@ "
             "Lower texture:    %s\n@ Horizontal shift: %s\n@ Vertical shift:   %s\n\n",
             title, shown[F_SECTOR], shown[F_UPPER], shown[F_MIDDLE], shown[F_LOWER],
             shown[F_XSHIFT], shown[F_YSHIFT]);
    // The window's text is rebuilt on each pass, so a new texture name shows only after a redraw.
    window_text1(text, 1, 0, 0);
    for (short k = 0; k < 2 && multi; k++) {
      b.button[k].on = filter[k];
      b.button[k].status = 0;
    }
    for (short f = 0; f < FIELDS; f++) b.button[base + f].status = status[f];
    draw_buttons();
    set_window_bars();

    bool redraw = false;
    for (;;) {
      result = window_check();
      if (result == WINDOW_OK || result == WINDOW_CANCEL) break;
      if (result == WINDOW_TOGGLE_ALL) {
        for (short f = 0; f < FIELDS; f++) {
          // Each field flips on its own, so a mix of set and unchanged fields stays mixed.
          status[f] = status[f] == 0 ? FIELD_UNCHANGED : 0;
          b.button[base + f].status = status[f];
        }
        draw_buttons();
        await_release_on();
        continue;
      }
      if (result < 0) continue;
      if (result < base) {
        // A filter: at least one stays checked.
        short k = result;
        filter[k] = !filter[k];
        // Unchecking the only checked filter checks the other: {1,0} clicked on 0 becomes {0,1}.
        if (!filter[0] && !filter[1]) filter[1 - k] = 1;
        b.button[0].on = filter[0];
        b.button[1].on = filter[1];
        await_release_on();
        continue;
      }
      short f = (short)(result - base);
      // With marks, the edit function only flips whether the field is applied and leaves its value
      // alone.
      if (multi && (button_status & FN_EDIT)) {
        status[f] = status[f] == 0 ? FIELD_UNCHANGED : 0;
        b.button[result].status = status[f];
        draw_buttons();
        await_release_on();
        continue;
      }
      // An edited field is applied on OK, and its "--" gives way to the value once the window is
      // redrawn.
      status[f] = 0;
      varied[f] = false;
      update_button(result);
      short row = (short)(first_row + f);
      switch (f) {
        case F_SECTOR: {
          // The number field takes up to 32767: a sector beyond it is kept
          // until another number is typed.
          short shown = (short)std::min<int32_t>(sector, 32767);
          short typed = get_number(20, row, shown, 32767, 0);
          if (typed != shown) sector = typed;
          break;
        }
        case F_XSHIFT: xoff = get_number(20, row, xoff, 32767, 0); break;
        case F_YSHIFT: yoff = get_number(20, row, yoff, 32767, 0); break;
        default: {
          // The picker opens at the value's position: 20 columns in, on the field's own row.
          short x = (short)(win.left + 4 + 8 * 20), y = (short)(win.top + 4 + 10 * row);
          if (select_wall_textr(names[f - F_UPPER], x, y)) redraw = true;
          break;
        }
      }
      // A new texture name leaves the inner loop so the outer one rebuilds the window's text.
      if (redraw) break;
    }
    if (!redraw) break;
  }

  if (result == WINDOW_OK) {
    if (multi) {
      // The marked sidedefs on a line of a kind whose filter is checked.
      std::vector<bool> chosen(map.num_sides(), false);
      for (int32_t l = 0; l < map.num_lines(); l++) {
        if (usage[l] == 0 || !filter[usage[l] - 1]) continue;
        for (int32_t sd : {map.linedefs[l].sd1, map.linedefs[l].sd2})
          if (sd >= 0 && sd < map.num_sides() && check_marked(sd, msidedefs)) chosen[sd] = true;
      }
      short mask = 0;
      // A field flipped back on after the edit function but never edited keeps its varied flag and
      // is still left alone.
      auto set = [&](short f) { return status[f] == 0 && !varied[f]; };
      if (set(F_SECTOR)) mask |= SIDE_SECTOR;
      if (set(F_UPPER)) mask |= SIDE_UPPER;
      if (set(F_MIDDLE)) mask |= SIDE_MIDDLE;
      if (set(F_LOWER)) mask |= SIDE_LOWER;
      if (set(F_XSHIFT)) mask |= SIDE_XOFFSET;
      if (set(F_YSHIFT)) mask |= SIDE_YOFFSET;
      for (int32_t s = 0; s < map.num_sides(); s++)
        if (chosen[s]) save_sidedef(s, 0, mask, sector, xoff, yoff, names[0], names[1], names[2]);
    } else {
      default_sidedef_sector = sector;
      // The 8 bytes copied are NUL-padded by name_of or copy_name, so short names leave no old
      // characters behind.
      memcpy(default_top_tx, names[0], 8);
      memcpy(default_middle_tx, names[1], 8);
      memcpy(default_bottom_tx, names[2], 8);
      default_xoffset = xoff;
      default_yoffset = yoff;
    }
  }
  if (usage != nullptr) free_mem(&usage, "marked sidedef usage counts");
  // The flag is cleared on every exit, whether or not marks were edited.
  multi_edit = 0;
  await_release();
  set_button_statuses(0);
  draw_map();
}
