// The save commands as the user sees them: the file browser when a PWAD must
// be chosen, the notices and the progress bar while write_wad_map works, a
// failure's report in a window, and the map drawn again; F12.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main.h"
#include "bsp/nodes.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "mapdata/misc.h"
#include "mapdata/nodefit.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "wad/savedlumps.h"
#include "wad/wad.h"

// ---- what a save shows --------------------------------------------------------------

static bool may_draw(void) { return graph_on && !attempt_save; }

static void show_notice(const char* text) {
  if (may_draw()) window_text(text, 1);
}

// The progress bar of a rebuild, 19 pixels below the notice window's top.
static short bar_x, bar_y;

static void show_rebuild_begin(void) {
  bar_y = (short)(win.top + 19);
  if (!may_draw()) return;
  bar_x = draw_time_graph(bar_y);
  last_percent = 0;
}

// The entry being written, centred under the notice.
static void show_rebuild_entry(const char* name) {
  if (!may_draw()) return;
  short x = (short)(win.left + 4 + 8 * 13), y = (short)(win.top + 34);
  screen_viewport();
  erase_text(x, y, 8);
  gr_setcolor(255);
  gr_outtextxy(x + 4 * (8 - (short)strlen(name)), y, name);
}

static void show_rebuild_progress(short percent) {
  if (may_draw()) time_graph(percent, 100, bar_x, bar_y);
}

static const save_display save_screen = {show_notice, show_rebuild_begin, show_rebuild_entry,
                                         show_rebuild_progress};

static void redraw(void) {
  if (may_draw()) draw_map();
}

// ---- the commands ---------------------------------------------------------------------

// True when the file's first four bytes are "IWAD".
static bool signed_iwad(const char* name) {
  FILE* f = host_fopen(name, "rb");
  if (f == nullptr) return false;
  char sig[4] = {0, 0, 0, 0};
  bool iwad_sig = fread(sig, 1, 4, f) == 4 && memcmp(sig, "IWAD", 4) == 0;
  fclose(f);
  return iwad_sig;
}

// A file signed "IWAD" that is not the game's becomes a PWAD when the map is
// saved into it: only when the user agrees.  Nobody can be asked without a
// screen (the saving code's own tests): the file becomes a PWAD, as the
// save always did.
static bool may_convert_iwad(void) {
  if (!may_draw() || game_iwad_of(pwad) != nullptr || !signed_iwad(pwad)) return true;
  char question[400];
  snprintf(question, sizeof question, "\"%s\" is an IWAD.\nSave into it as a PWAD?\n\n",
           wad_name_base(pwad));
  window_text(question, 1);
  set_window_bars();
  return window_check() == WINDOW_OK;
}

// A sidedef facing no sector would be written as sector 65535, which no
// engine can load: the user is told which one and decides.  Without a
// screen nobody can be asked, and the map is written as it is.
static bool may_save_sectorless(void) {
  if (!may_draw()) return true;
  uint32_t bad = 0, first = 0;
  for (int32_t i = 0; i < map.num_sides(); i++) {
    if (map.sidedefs[i].sector != -1) continue;
    if (bad++ == 0) first = i;
  }
  if (bad == 0) return true;
  char question[400];
  if (bad == 1)
    snprintf(
        question, sizeof question,
        "Sidedef %lu faces no sector.\nThe game can't load the map like this.\nSave anyway?\n\n",
        (unsigned long)first);
  else
    snprintf(question, sizeof question,
             "%lu sidedefs face no sector (the first is %lu).\nThe game can't load the map like "
             "this.\nSave anyway?\n\n",
             (unsigned long)bad, (unsigned long)first);
  window_text(question, 1);
  set_window_bars();
  return window_check() == WINDOW_OK;
}

// ---- the node lumps and the REJECT of a save ----------------------------------------

// How the node lumps stand when the map is written.
enum nodes_state {
  NODES_KEPT,
  NODES_BUILT,
  NODES_BUILD_FAILED,
  NODES_NO_SIDES,
  NODES_LEFT_TO_USER
};

static bool any_sidedef(void) {
  for (int32_t i = 0; i < map.num_lines(); i++)
    if (map.linedefs[i].sd1 != -1 || map.linedefs[i].sd2 != -1) return true;
  return false;
}

// Node lumps that were not made for the map as it is are built before the
// save, the build and the blockmap's progress shown as F12 shows them (with
// nodesonsave = no they are left to another tool).  Building is no change
// the user made: the change flags stay as they were.  The user asked for
// the map to be saved: a build that fails or is cancelled does not stop
// that, nor does it hold the user up with a window; the map is saved
// without the node lumps that do not fit and `*why` says what went wrong
// for the help bar (Alt-N shows the whole report).
static nodes_state ready_node_lumps(std::string* why) {
  if (nodes_fit_map() && blockmap_fits_map()) return NODES_KEPT;
  if (!nodes_on_save) return NODES_LEFT_TO_USER;
  // A map still being drawn, without a sidedef, has nothing to build.
  if (!any_sidedef()) return NODES_NO_SIDES;
  short changes = made_changes, lines = lines_changed;
  const char* failure = nullptr;
  short built = build_map_lumps(&failure);
  made_changes = changes;
  lines_changed = lines;
  if (built && nodes_fit_map() && blockmap_fits_map()) return NODES_BUILT;
  // The first line of the message, without window markup.
  *why = failure != nullptr ? failure : "";
  size_t end = std::min(why->find('\t'), why->find('\n'));
  if (end != std::string::npos) why->erase(end);
  return NODES_BUILD_FAILED;
}

// The characters a notice has on the help bar of the smallest screen.
enum { NOTICE_CHARS = 62 };

// The help bar's notice after a save: what the save made or left out
// besides the map itself; empty when there is nothing to say.  Short
// enough for the help bar of the smallest screen.
static std::string save_notice(nodes_state nodes, const std::string& why, bool reject_made) {
  // A REJECT of another size cannot be right for these sectors; zeros,
  // every sector seeing every other, always are.
  const std::string reject = reject_made ? "; all-zero REJECT" : "";
  switch (nodes) {
    case NODES_KEPT:
      if (!reject_made) return "";
      return "Saved" + reject + " for " + std::to_string(map.num_sectors()) +
             (map.num_sectors() == 1 ? " sector" : " sectors");
    case NODES_BUILT: return "Saved with new nodes and blockmap" + reject;
    case NODES_BUILD_FAILED: {
      std::string text = "Saved without nodes: " + why + reject;
      if (text.size() > NOTICE_CHARS) text = "Saved without nodes: the node build failed" + reject;
      return text;
    }
    case NODES_NO_SIDES: return "Saved without nodes: no line has a sidedef" + reject;
    case NODES_LEFT_TO_USER: return "Saved without nodes: the map needs nodes" + reject;
  }
  return "";
}

short save_wad_map(short ask) {
  // The PWAD as it was, for a choice that must not stand.
  pwad_choice before;
  keep_pwad_choice(&before);
  if (ask || !editing_pwad) {
    if (filelist_window(0) != 0) {
      redraw();
      return -1;
    }
  }
  if (!may_convert_iwad() || !may_save_sectorless()) {
    restore_pwad_choice(before);
    redraw();
    return -1;
  }
  // A game's IWAD is refused by write_wad_map, with the report that says
  // why; it is not kept as the PWAD.
  bool game_iwad = game_iwad_of(pwad) != nullptr;
  std::string why;
  nodes_state nodes = game_iwad ? NODES_KEPT : ready_node_lumps(&why);
  bool reject_made = map.num_reject_bytes() != reject_size_needed();
  std::string report;
  short result = write_wad_map(&save_screen, &report);
  if (result != 0) error("%s", report.c_str());
  if (game_iwad) restore_pwad_choice(before);
  redraw();
  if (result == 0 && may_draw()) {
    std::string notice = save_notice(nodes, why, reject_made);
    if (!notice.empty()) helpbar_notice(notice.c_str());
  }
  return result;
}

short make_save_quit(void) {
  if (make_map() == 0) return 0;
  if (save_wad_map(0) != 0) return 0;
  return 99;
}
