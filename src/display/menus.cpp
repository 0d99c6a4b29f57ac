// The menu bar, the tool bar, the status line and the information box.
#include "display/menus.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/datafiles.h"
#include "app/keylist.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/raster.h"

// The text the status line shows now; set_helpbar compares a new pointer with it, not the
// characters, to skip a redraw, and stores nullptr here when the default line is shown.
const char* helpbar = nullptr;
// While set, set_helpbar(nullptr) shows this text centred in colour 80 in place of both the notice
// and the default map and PWAD fields.
const char* helpbar_override = nullptr;
// Screen bounds of the information box including its three-pixel frame, indexed by BLUE_TOP,
// BLUE_BOTTOM, BLUE_LEFT and BLUE_RIGHT; blue_check treats a BLUE_TOP of -1 as no box.
short blue[4] = {-1, -1, -1, -1};
// Where blue_window puts the box: 0 at the bottom left above the status line, any other value at
// the top right below the tool bar; blue_check flips it between 0 and 1.
short bluewin_pos = 0;
// Pixels left free at the right screen edge when the box is at the top right.
short blue_reserve = 0;
// Supplies the counts for marked_stats; while it is nullptr every count shows as 0.
int32_t (*marked_count_hook)(short mode, short sidedefs) = nullptr;
// Tells whether a command code is built; while it is nullptr, built() takes every code as built,
// so nothing is greyed or faded on that account.
bool (*command_built_hook)(short code) = nullptr;

// The open title and the highlighted item: a pale colour on which black
// text and the red hot letter (96) both stand out (data/palette.txt).
enum {
  COLOUR_HIGHLIGHT = 47,
  COLOUR_BAR = 254,
  // COLOUR_GREYED replaces both the text and the shortcut of a disabled item, and COLOUR_SHORTCUT
  // colours the right-aligned shortcut of an enabled one in draw_item.
  COLOUR_GREYED = 253,
  COLOUR_SHORTCUT = 252,
  COLOUR_TOOL_BAR = 236
};

// menu_pos is the open (or last opened) menu's index in z_menu and menu_size the count of titles,
// both kept across calls; menu_xmin and menu_xmax bound the gap between the left titles and the
// right-hand '>' title.
short menu_pos = 0, menu_size = 0, menu_xmin = 0, menu_xmax = 0;
// The open drop-down's box: columns menu_x..menu_x2 and rows 15..menu_y2, set by
// display_menu_items and used for pointer hit tests and for putting the saved screen back.
short menu_x = 0, menu_x2 = 0, menu_y2 = 0;
// Per item of the open menu: the row of its text and its hot letter in lower case, both rewritten
// at each draw_item; select_menu reads them for pointer hits and typed letters.
static short item_y[MENU_ITEMS_MAX];
static char redkey[MENU_ITEMS_MAX];
// Items of the open menu that were laid out, at most MENU_ITEMS_MAX; first_enabled and select_menu
// look no further than this.
static short total_items = 0;
// The screen under the open drop-down, taken by display_menu_items and put back and freed by
// close_menu.
static uint8_t* image_storage = nullptr;
// The status line must be drawn again (after a full redraw).
static bool helpbar_stale = true;
static std::string notice;  // helpbar_notice's text, "" when none

// Packs an item state into bits 16 to 23 of a command word, above the 16-bit command code;
// item_code and state_of take them apart again and change_status packs them anew.
#define ST(state) ((uint32_t)(state) << 16)

// Item text rules for every menu: a leading '-' draws a separator line above the item, '*' makes
// the next character the hot letter and is not shown, and a null text ends the list. The second
// field is the command code with any state packed by ST, the third the status-line help.
static menu_item file_items[] = {
    {"*New map", 'n', "Erase map and begin a new one from scratch"},
    {"*Change map position...", 'c', "Change current map's episode/mission numbers"},
    {"-Load map from *IWAD", KEY_ALT_R, "Load map at current position from the IWAD file"},
    {"Load map from *PWAD", KEY_ALT_L, "Load a map from the current PWAD file "},
    {"*Load...", 'l', "Select a PWAD file and load a map from it"},
    {"Load *template file...", CMD_LOAD_TEMPLATE,
     "Load objects to the clipboard from a template WAD file"},
    {"-S*ave map to PWAD", KEY_ALT_S, "Save current map to the current PWAD file"},
    {"*Save as...", 's', "Select a PWAD file and save the current map to it"},
    {"Save t*emplate file...", CMD_SAVE_TEMPLATE, "Save clipboard objects to a template WAD file"},
    {"Pla*y map in a game", KEY_F9, "Play the map in a Doom engine; the editor waits for the game"},
    {"*Make, save & quit", KEY_F12, "Generate nodes and blockmap for the map, save it, and quit"},
    {"-*Quit", KEY_ESCAPE, "Quit Brackwen"},
    {nullptr, 0, nullptr}};

static menu_item edit_items[] = {
    {"Un*do", KEY_CTRL_Z, "Undo the last change to the map"},
    {"R*edo", KEY_CTRL_Y, "Make the change last undone again"},
    {"-*Copy", 'o', "Copy marked objects to the clipboard"},
    {"*Paste", 'p', "Paste clipboard objects to the map"},
    {"*Unmark all", 'u', "Unmark anything that's currently marked"},
    {"Mark *all", 'a', "Mark all objects in current editing mode"},
    {"*Mark...", CMD_MARK, "Mark objects that meet certain conditions"},
    {"-Re-a*lign marked", CMD_REALIGN_MARKED,
     "Align marked objects to the current roundoff points"},
    {"-*Scale marked...", CMD_SCALE_MARKED, "Enlarge or reduce the currently marked objects"},
    {"*Rotate marked...", CMD_ROTATE_MARKED, "Rotate the currently marked objects"},
    {"S*tretch marked...", CMD_STRETCH_MARKED,
     "Expand or reduce currently marked objects independently in X and Y directions"},
    {nullptr, 0, nullptr}};

static menu_item view_items[] = {
    {"View map #*1", KEY_ALT_1,
     "Bring the map in slot 1 (primary map) to the foreground to work on"},
    {"View map #*2", KEY_ALT_2, "Bring the map in slot 2 to the foreground to work on"},
    {"View map #*3", KEY_ALT_3, "Bring the map in slot 3 to the foreground to work on"},
    {"View map #*4", KEY_ALT_4, "Bring the map in slot 4 to the foreground to work on"},
    {"View map #*5", KEY_ALT_5, "Bring the map in slot 5 to the foreground to work on"},
    {"View map #*6", KEY_ALT_6, "Bring the map in slot 6 to the foreground to work on"},
    {"View map #*7", KEY_ALT_7, "Bring the map in slot 7 to the foreground to work on"},
    {"View map #*8", KEY_ALT_8, "Bring the map in slot 8 to the foreground to work on"},
    {"View map #*9", KEY_ALT_9, "Bring the map in slot 9 to the foreground to work on"},
    {"View *clipboard", KEY_ALT_0, "Bring the clipboard contents to the foreground to work on"},
    {"-*3D preview", '#', "View the entire map or the marked region in 3D"},
    {nullptr, 0, nullptr}};

static menu_item preference_items[] = {
    {" Show *crosshare", 'x' | ST(ITEM_TICKED), "Display the roundoff point crosshare"},
    {" Show *grid", 'g', "Display an alignment grid"},
    {"- Change grid *intensity", KEY_ALT_G, "Cycle through brightness levles of the grid"},
    {" *Small crosshare", CMD_SMALL_CROSS, "Use a small crosshare, instead of full-screen version"},
    {" *Old hilighting method", CMD_OLD_HILIGHTING,
     "Use the old v2.1 and below method of hilighting the selectedobject"},
    {" Grid size follows *roundoff", CMD_GRID_FOLLOWS_ROUNDOFF | ST(ITEM_TICKED),
     "Turn off for independent roundoff and grid size"},
    {" *Zoom on mouse position", CMD_ZOOM_ON_POINTER,
     "-/+ keys zoom on the mouse position instead of the center of the screen"},
    {" Auto *point sizing", CMD_AUTO_POINT_SIZE | ST(ITEM_TICKED),
     "Set standard point sizes for magnification level when zooming in/out"},
    {" Divide *heights by 8", CMD_DIVIDE_HEIGHTS | ST(ITEM_TICKED),
     "Divide sector heights by 8, so the numbers are easier to deal with"},
    {" *Auto merge/fix", CMD_AUTO_MERGE | ST(ITEM_TICKED),
     "Automatically merge vertexes & lines and connect lines"},
    {"- *XOR boxmarking", CMD_XOR_BOXMARK | ST(ITEM_TICKED),
     "Objects in marking box toggle marked state, instead of being set to marked"},
    {" *Boxmark all objects", CMD_BOXMARK_ALL | ST(ITEM_TICKED),
     "Turn off to only mark objects from current editing mode when boxmarking"},
    {" Affect all *marked objects", CMD_AFFECT_ALL_MARKED | ST(ITEM_TICKED),
     "Operations dealing with marked objects will affect objects from all modes"},
    {nullptr, 0, nullptr}};

static menu_item misc_items[] = {
    {"Display *filter", 'f', "Set the Thing display filter"},
    {"Difficulty *rating", CMD_DIFFICULTY_RATING,
     "Calculate the current map's difficulty rating for each skill level"},
    {"Find *trigger id", CMD_FIND_TRIGGER,
     "Locate all objects with a selected trigger id and mark them"},
    {"-*Memory statistics", 'z', "View memory usage and other statistics"},
    {"-Create poly*gons...", CMD_POLYGONS, "Create regular, closed, variable sided polygons."},
    {"Create *staircase...", 'b', "Create a staircase"},
    {"Convert to *door", 'd', "Convert an existing sector into a basic Door"},
    {"Convert to l*ift", 'i' | ST(ITEM_GREYED), "Convert an existing sector into a basic Lift"},
    {nullptr, 0, nullptr}};

static menu_item advanced_items[] = {
    {"Fix *Lines", CMD_FIX_LINES, "Correct any problems with the lines"},
    {"Fix *Sectors", CMD_FIX_SECTORS, "Add new sectors and fix any damaged sectors"},
    {"-*Generate Sectors", CMD_GENERATE_SECTORS,
     "Create a new set of sectors for map from scratch"},
    {"*Merge marked sectors", CMD_MERGE_SECTORS, "Combine all marked sectors into one sector"},
    {"*Optimize Sidedefs", CMD_OPTIMIZE_SIDEDEFS | ST(ITEM_GREYED),
     "Combine all identical sidedefs into one sidedef"},
    {"-Build *nodes", KEY_ALT_N, "Build the BSP nodes of the map"},
    {"Build *blockmap", KEY_ALT_B, "Build the blockmap of the map"},
    {nullptr, 0, nullptr}};

static menu_item checker_items[] = {
    {"Check *Things", CMD_CHECK_THINGS, "Check all (or just marked) things for errors"},
    {"Check *Vertexes", CMD_CHECK_VERTEXES, "Check all (or just marked) vertexes for errors"},
    {"Check *Lines", CMD_CHECK_LINES, "Check all (or just marked) lines for errors"},
    {"Check S*idedefs", CMD_CHECK_SIDEDEFS, "Check all (or just marked) sidedefs for errors"},
    {"Check *Sectors", CMD_CHECK_SECTORS, "Check all (or just marked) sectors for errors"},
    {"*Check everything", 'e', "Do all the checks above, in order"},
    {nullptr, 0, nullptr}};

static menu_item help_items[] = {
    {"*About Brackwen", CMD_ABOUT, "Background information about Brackwen"},
    {"-*Commands summary", '?', "List of all commands currently available in Brackwen"},
    {nullptr, 0, nullptr}};

// Titles in bar order; a '>' before a title moves it and any titles after it to the right end of
// the bar. The position, width and height fields start at 0 and are filled by calc_menu_sizes. The
// first eight titles answer Alt+F, E, V, P, I, A, C and H in menu_key_check.
menu_title z_menu[] = {{"*File", file_items, 0, 0, 0},
                       {"*Edit", edit_items, 0, 0, 0},
                       {"*View", view_items, 0, 0, 0},
                       {"*Preferences", preference_items, 0, 0, 0},
                       {"M*iscellaneous", misc_items, 0, 0, 0},
                       {"*Advanced", advanced_items, 0, 0, 0},
                       {"Error *Checkers", checker_items, 0, 0, 0},
                       {">*Help", help_items, 0, 0, 0},
                       {nullptr, nullptr, 0, 0, 0}};

// Each icon: its x on the tool bar, the shape number of its image, the command a press returns,
// and its help. Bit 0x8000 in x hides the icon from drawing and hit tests, and a command of -1
// ends the list. The x values of the button icons (319, 359, 399, 439) and mode icons (2 to 127)
// recur in draw_tool_labels and mode_family_x.
tool_icon toolbar_icons[] = {
    {2, 294, KEY_F1, "Switch to Thing edit mode"},
    {27, 295, KEY_F2, "Switch to Vertex edit mode"},
    {52, 296, KEY_F3, "Switch to Line edit mode"},
    {77, 297, KEY_F4, "Switch to Sector edit mode"},
    {162, 304, KEY_ALT_L, "Load map from PWAD file, or IWAD if not in PWAD"},
    {187, 305, KEY_ALT_S, "Save map to PWAD file"},
    {222, 306, CMD_TOOL_ZOOM_OUT, "Zoom out"},
    {247, 307, CMD_TOOL_ZOOM_IN, "Zoom in"},
    {319, 308, CMD_TOOL_ADD, "Click with the mouse button you want to use for adding/moving items"},
    {359, 311, CMD_TOOL_EDIT, "Click with the mouse button you want to use for editing items"},
    {399, 309, CMD_TOOL_DELETE, "Click with the mouse button you want to use for deleting items"},
    {439, 310, CMD_TOOL_MARK, "Click with the mouse button you want to use for marking items"},
    {282 | 0x8000, 303, CMD_TOOL_KNOBS, "Mark right sides of lines with a knob"},
    {102, 341, KEY_F5, "Switch to Rectangle creation mode"},
    {127, 342, KEY_F6, "Switch to Sidedef edit mode"},
    {0, 0, -1, nullptr}};
// Index of the knob entry in toolbar_icons (the thirteenth), whose hidden bit alter_tools sets and
// clears.
enum { KNOB_ICON = 12 };

// A word of 'x' | ST(ITEM_TICKED) gives the code 'x' here and ITEM_TICKED from state_of.
static short item_code(const menu_item& it) { return (short)(it.command & 0xFFFF); }
static short state_of(const menu_item& it) { return (short)((it.command >> 16) & 0xFF); }
static bool built(short code) { return command_built_hook == nullptr || command_built_hook(code); }
// An item that can be highlighted and chosen: not greyed, its command built.
static bool item_enabled(const menu_item& it) {
  return state_of(it) != ITEM_GREYED && built(item_code(it));
}

// The shortcut an item shows: the key of its command in the program's key
// table, as in edit mode `mode` (-1: in any mode); none where that mode
// takes the key for a job of its own.
static const char* shortcut_of(short code, short mode) { return command_key(code, mode); }

// ---- sizes --------------------------------------------------------------------------

void calc_menu_sizes(void) {
  // x walks the bar from the left: each title takes 8 pixels per shown character plus 13, so
  // "*File" (4 shown) takes 45 and the next title starts at 45.
  short x = 0;
  // Both start past the screen's right edge, so with no '>' title no x falls strictly inside the
  // gap and title_at never reports it.
  menu_xmin = menu_xmax = (short)(maxx + 1);
  menu_size = 0;
  for (int m = 0; z_menu[m].title != nullptr; m++) {
    const char* t = z_menu[m].title;
    // The right-hand title starts 43 pixels from the right edge; the left titles' end and that
    // start become the gap's bounds.
    if (*t == '>') {
      menu_xmin = x;
      x = (short)(maxx - 43);
      menu_xmax = x;
      t++;
    }
    z_menu[m].x = x;
    for (; *t; t++)
      if (*t != '*') x = (short)(x + 8);
    x = (short)(x + 13);

    // The drop-down is as wide as its longest label (without '-' and '*') plus any shortcut and
    // its gap, in 8-pixel characters, plus 24 pixels of margin.
    int widest = 0, items = 0, separators = 0;
    for (const menu_item* it = z_menu[m].items; it->text != nullptr; it++) {
      const char* s = it->text;
      int w = (int)strlen(s);
      if (*s == '-') {
        w--;
        separators++;
      }
      for (const char* c = s; *c; c++)
        if (*c == '*') w--;
      // The shortcut, right-aligned after a gap of four.
      const char* sc = shortcut_of(item_code(*it), -1);
      // The shortcut is looked up for any mode here, while draw_item shows the one for the current
      // edit mode, so the box is wide enough in every mode.
      if (sc != nullptr) w += 4 + (int)strlen(sc);
      if (w > widest) widest = w;
      items++;
    }
    // Worked: help_items has two items and one separator, so height is 1 + 26 + 9 = 36; if neither
    // item shows a shortcut, the longest label, "Commands summary" at 16 characters, gives width 8
    // * 16 + 24 = 152.
    z_menu[m].width = (short)(8 * widest + 24);
    // Matches the layout in display_menu_items: 13 pixels per item, 9 more per separator, and one
    // row for the bottom line.
    z_menu[m].height = (short)(1 + 13 * items + 9 * separators);
    menu_size++;
  }
}

// ---- drawing ------------------------------------------------------------------------

// Writes a menu text at (x, y) in `colour`: the hot letter again in colour
// 96 with a line under it (unless `plain_hot`).  Stops at ">" (the shortcut).
// Returns the hot letter, lower-cased (0 when there is none).
static char draw_menu_text(int x, int y, const char* s, int colour, bool plain_hot) {
  // Strips the '*' marks; the hot letter's index is the length of the shown text at the moment the
  // mark is met.
  std::string shown;
  int hot_at = -1;
  for (const char* c = s; *c && *c != '>'; c++) {
    if (*c == '*') {
      hot_at = (int)shown.size();
      continue;
    }
    shown += *c;
  }
  gr_setcolor(colour);
  gr_outtextxy(x, y, shown.c_str());
  // No '*', or a '*' as the last character, gives no hot letter.
  if (hot_at < 0 || hot_at >= (int)shown.size()) return 0;
  char hot[2] = {shown[(size_t)hot_at], 0};
  // Greyed items pass plain_hot, so their hot letter is neither red nor underlined, yet it is
  // still returned and stored in redkey.
  if (!plain_hot) {
    int hx = x + 8 * hot_at;
    gr_setcolor(96);
    gr_outtextxy(hx, y, hot);
    gr_line(hx, y + 8, hx + 6, y + 8);
  }
  return (char)tolower((unsigned char)hot[0]);
}

// Drops the '>' marker so a right-hand title draws and measures like the others.
static const char* title_text(int m) {
  const char* t = z_menu[m].title;
  return *t == '>' ? t + 1 : t;
}

static int title_length(int m) {
  int n = 0;
  for (const char* c = title_text(m); *c; c++)
    if (*c != '*') n++;
  return n;
}

// A title on the bar, normal (COLOUR_BAR) or highlighted (COLOUR_HIGHLIGHT).
static void draw_title(int m, int fill) {
  // The box covers the title's characters plus 7 pixels before the text and 4 after, over rows 0
  // to 13.
  gr_setfillstyle(SOLID_FILL, fill);
  gr_bar(z_menu[m].x, 0, z_menu[m].x + 8 * title_length(m) + 11, 13);
  draw_menu_text(z_menu[m].x + 7, 3, title_text(m), 0, false);
  gr_setfillstyle(SOLID_FILL, 0);
}

static void draw_tool_labels(void) {
  struct {
    short button;
    const char* label;
  } buttons[3] = {{left_button, "Left"}, {right_button, "Right"}, {middle_button, "Mid"}};
  gr_setcolor(254);
  for (auto& bt : buttons) {
    int icon_x;
    // The highest set bit wins: 8 puts the label under the mark icon, 4 under the edit icon, 2
    // under the delete icon and 1 under the add icon; a button with none of these bits gets no
    // label.
    if (bt.button & 8)
      icon_x = 439;
    else if (bt.button & 4)
      icon_x = 359;
    else if (bt.button & 2)
      icon_x = 399;
    else if (bt.button & 1)
      icon_x = 319;
    else
      continue;
    // Centres the label on the icon's x + 17 at four pixels per half character; "Left" under the
    // add icon at 319 starts at 319 - 16 + 17 = 320.
    gr_outtextxy(icon_x - 4 * (int)strlen(bt.label) + 17, 31, bt.label);
  }
}

static short mode_family_x(short mode) {
  // Gives the x of the tool bar icon of the mode's family, so the drag, draw, split and paint
  // modes light their parent mode's icon; -1 lights none.
  switch (mode) {
    case MODE_THINGS:
    case MODE_THING_DRAG: return 2;
    case MODE_VERTEXES:
    case MODE_VERTEX_DRAG: return 27;
    case MODE_LINES:
    case MODE_LINE_DRAW:
    case MODE_LINE_SPLIT: return 52;
    case MODE_SECTORS:
    case MODE_SECTOR_PAINT: return 77;
    case MODE_RECTANGLES:
    case MODE_RECT_DRAG: return 102;
    case MODE_SIDEDEFS: return 127;
    default: return -1;
  }
}

void marked_stats(void) {
  // Draws on the tool bar in its colour 236; the Lines family shows linedef and sidedef counts on
  // rows 19 and 31, the other listed modes one count on row 25, and any other mode nothing.
  if (!graph_on) return;
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  // text_color is read by other text output, so its value is put back at the end.
  short saved_colour = text_color;
  text_color = 254;
  gr_setfillstyle(SOLID_FILL, 236);
  char buf[48];
  auto count = [](short mode, short sides) {
    return marked_count_hook != nullptr ? (int)marked_count_hook(mode, sides) : 0;
  };
  switch (edit_mode) {
    case MODE_THINGS:
    case MODE_THING_DRAG:
      snprintf(buf, sizeof buf, "%4d marked Things", count(MODE_THINGS, 0));
      text(-3, 25, buf);
      break;
    case MODE_VERTEXES:
    case MODE_VERTEX_DRAG:
      snprintf(buf, sizeof buf, "%4d marked Vertexes", count(MODE_VERTEXES, 0));
      text(-3, 25, buf);
      break;
    case MODE_LINES:
    case MODE_LINE_DRAW:
    case MODE_LINE_SPLIT:
      snprintf(buf, sizeof buf, "%4d marked Linedefs", count(MODE_LINES, 0));
      text(-3, 19, buf);
      snprintf(buf, sizeof buf, "%4d marked Sidedefs", count(MODE_LINES, 1));
      text(-3, 31, buf);
      break;
    case MODE_SECTORS:
    case MODE_SECTOR_PAINT:
      snprintf(buf, sizeof buf, "%4d marked Sectors", count(MODE_SECTORS, 0));
      text(-3, 25, buf);
      break;
    case MODE_SIDEDEFS:
      snprintf(buf, sizeof buf, "%4d marked Sidedefs", count(MODE_SIDEDEFS, 1));
      text(-3, 25, buf);
      break;
    default: break;
  }
  text_color = saved_colour;
  gr_setfillstyle(SOLID_FILL, 0);
  restore_draw_state(&st);
}

void draw_menubar(void) {
  if (!graph_on) return;
  // Whether the pointer was showing is kept, so it is turned back on at the end only if it was.
  bool shown = mouse != 0;
  mouse_off();
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setfillstyle(SOLID_FILL, 254);
  // Title bar rows 0 to 13 in colour 254, the same fill draw_title uses for a title that is not
  // open.
  gr_bar(0, 0, maxx, 13);
  for (int m = 0; m < menu_size; m++) draw_menu_text(z_menu[m].x + 7, 3, title_text(m), 0, false);

  // Tool bar rows 16 to 40, with dividing lines at rows 14, 15 and 41; menu_area_check and
  // blue_window rely on the same rows.
  gr_setfillstyle(SOLID_FILL, 236);
  gr_bar(0, 16, maxx, 40);
  gr_setcolor(0);
  gr_line(0, 14, maxx, 14);
  gr_setcolor(144);
  gr_line(0, 15, maxx, 15);
  gr_setcolor(221);
  gr_line(0, 41, maxx, 41);
  for (const tool_icon* t = toolbar_icons; t->command != -1; t++) {
    if (t->x & 0x8000) continue;
    const uint8_t* img = shape_image(t->shape);
    gr_putimage(t->x, 17, img);
    // A command not built yet: every other pixel in the bar's colour, so
    // the icon looks faded.
    if (!built((short)(t->command & 0xFFFF))) {
      // The first four bytes of a shape image are read as width - 1 and height - 1, little-endian;
      // menu_area_check reads them the same way.
      int w = (img[0] | (img[1] << 8)) + 1, h = (img[2] | (img[3] << 8)) + 1;
      // Repaints each pixel whose x and y have the same parity, a checkerboard over the icon.
      for (int y = 0; y < h; y++)
        for (int x = (y & 1); x < w; x += 2) gr_putpixel(t->x + x, 17 + y, COLOUR_TOOL_BAR);
    }
  }
  draw_tool_labels();

  // The current mode's icon is overdrawn with shapes 300 and 302, shape 301 goes 21 pixels to its
  // right, and a colour-80 line runs under it.
  short mx = mode_family_x(edit_mode);
  if (mx >= 0) {
    gr_putimage(mx, 17, shape_image(300));
    gr_putimage(mx, 17, shape_image(302));
    gr_putimage(mx + 21, 17, shape_image(301));
    gr_setcolor(80);
    gr_line(mx + 2, 39, mx + 20, 39);
  }
  gr_setfillstyle(SOLID_FILL, 0);
  restore_draw_state(&st);
  // marked_stats saves and restores its own draw state, so it runs after this function's state is
  // restored.
  marked_stats();
  if (shown) mouse_on();
}

void draw_bars(void) {
  draw_menubar();
  // Marks the status line stale so set_helpbar(nullptr) repaints it even when nullptr is already
  // the shown pointer.
  helpbar_stale = true;
  set_helpbar(nullptr);
}

void alter_tools(void) {
  // The knob icon is shown only in plain Lines mode; the change appears at the next draw_menubar.
  if (edit_mode == MODE_LINES)
    toolbar_icons[KNOB_ICON].x &= 0x7FFF;
  else
    toolbar_icons[KNOB_ICON].x |= 0x8000;
}

// ---- the status line ------------------------------------------------------------------

void set_helpbar(const char* string) {
  if (!graph_on) return;
  // The skip compares pointers: the same buffer with new contents is not repainted unless
  // helpbar_stale is set, while a different pointer always repaints.
  if (!helpbar_stale && string == helpbar) return;
  helpbar_stale = false;
  bool shown = mouse != 0;
  mouse_off();
  draw_state st;
  save_draw_state(&st);
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setfillstyle(SOLID_FILL, 252);
  gr_bar(0, maxy - 10, maxx, maxy);
  gr_setcolor(253);
  gr_line(0, maxy - 11, maxx, maxy - 11);
  text_color = 255;
  helpbar = string;
  // Order of precedence: an explicit string, then helpbar_override, then the notice, then the
  // default fields.
  if (string != nullptr) {
    text(8, -1, string);
  } else if (helpbar_override != nullptr || !notice.empty()) {
    const char* shown_text = helpbar_override != nullptr ? helpbar_override : notice.c_str();
    short saved_colour = text_color;
    text_color = 80;
    // Centres the text at four pixels per half character but never left of x = 144; with maxx 639
    // a 40-character text starts at 319 - 160 = 159.
    int x = maxx / 2 - 4 * (int)strlen(shown_text);
    text((short)(x < 144 ? 144 : x), -1, shown_text);
    text_color = saved_colour;
  } else {
    char buf[64];
    if (editing_pwad && pwad != nullptr) {
      // Shows the file's base name: the part after the last '/', cut at its first '.', so
      // "maps/e1.test.wad" shows "e1".
      std::string base = pwad;
      size_t slash = base.rfind('/');
      if (slash != std::string::npos) base = base.substr(slash + 1);
      size_t dot = base.find('.');
      if (dot != std::string::npos) base.resize(dot);
      snprintf(buf, sizeof buf, "Pwad: %s", base.c_str());
      text((short)(3 * maxx / 4 - 84), -1, buf);
    }
    // A negative mission means a map with a single number: -7 shows "Map: 07"; otherwise episode
    // and mission show as in "E1M3".
    if (mission < 0)
      snprintf(buf, sizeof buf, "Map: %02d", -mission);
    else
      snprintf(buf, sizeof buf, "Map: E%dM%d", episode, mission);
    text(-2, -1, buf);
    print_roundoff();
  }
  gr_setfillstyle(SOLID_FILL, 0);
  restore_draw_state(&st);
  if (shown) mouse_on();
}

void helpbar_notice(const char* text) {
  // The text is copied, so the caller's buffer need not outlive the call; it shows only while
  // set_helpbar gets nullptr and no override is set.
  notice = text;
  helpbar_stale = true;
  set_helpbar(nullptr);
}

// Gives nullptr, not an empty string, when no notice is set; the pointer stays valid until the
// notice changes.
const char* helpbar_notice_shown(void) { return notice.empty() ? nullptr : notice.c_str(); }

void helpbar_notice_end(void) {
  // Clears the notice without repainting; the stale flag makes the next set_helpbar call repaint
  // the line.
  if (notice.empty()) return;
  notice.clear();
  helpbar_stale = true;
}

// ---- the information box ----------------------------------------------------------------

void blue_window(short columns, short rows) {
  if (!graph_on) return;
  // The box holds columns × rows character cells of 8 × 10 pixels, plus a few pixels of padding
  // inside the frame.
  int w = 8 * columns, h = 10 * rows;
  int left, right, top, bottom;
  // At the bottom left the inside ends at maxy - 16, above the status line at maxy - 11; 20
  // columns by 5 rows with maxy 479 give left 3, right 167, top 410 and bottom 463.
  if (bluewin_pos == 0) {
    left = 3;
    right = w + 7;
    bottom = maxy - 16;
    top = bottom - h - 3;
  } else {
    // At the top right the box starts at row 45, below the tool bar's line at row 41, and keeps
    // blue_reserve pixels free on the right; when that would push it past the left edge it takes
    // the left-edge columns instead.
    right = maxx - blue_reserve - 3;
    top = 45;
    left = right - w - 4;
    if (left <= 2) {
      left = 3;
      right = w + 7;
    }
    bottom = h + 48;
  }
  // The stored bounds take in the three-pixel frame, so for the example above blue holds top 407,
  // bottom 466, left 0 and right 170.
  blue[BLUE_TOP] = (short)(top - 3);
  blue[BLUE_BOTTOM] = (short)(bottom + 3);
  blue[BLUE_LEFT] = (short)(left - 3);
  blue[BLUE_RIGHT] = (short)(right + 3);
  bool shown = mouse != 0;
  mouse_off();
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  gr_setfillstyle(SOLID_FILL, 168);
  gr_bar(left, top, right, bottom);
  // Three frame rings at 3, 2 and 1 pixels out from the fill, outer to inner; the top-left colours
  // are the bottom-right ones in reverse order.
  static const int tl[3] = {45, 42, 175}, br[3] = {175, 42, 45};
  for (int ring = 0; ring < 3; ring++) {
    int d = 3 - ring;
    gr_setcolor(tl[ring]);
    gr_line(left - d, top - d, right + d, top - d);
    gr_line(left - d, top - d, left - d, bottom + d);
    gr_setcolor(br[ring]);
    gr_line(left - d, bottom + d, right + d, bottom + d);
    gr_line(right + d, top - d, right + d, bottom + d);
  }
  gr_setfillstyle(SOLID_FILL, 0);
  // The viewport is left clipped to the inside of the box and the colour at 255, so what the
  // caller draws next lands in the box with (0, 0) at its top-left corner.
  gr_setviewport(left, top, right, bottom, 1);
  gr_setcolor(255);
  if (shown) mouse_on();
}

short blue_check(void) {
  if (blue[BLUE_TOP] == -1) return 0;
  if (mousex < blue[BLUE_LEFT] || mousex > blue[BLUE_RIGHT] || mousey < blue[BLUE_TOP] ||
      mousey > blue[BLUE_BOTTOM])
    return 0;
  // The pointer over the box moves it to the other side; the bounds are cleared and the full map
  // redraw repaints the map where the box was.
  bluewin_pos = (short)(1 - bluewin_pos);
  for (short& v : blue) v = -1;
  draw_map();
  // No button is checked: the pointer merely being over the box is enough; 1 tells the caller the
  // box moved.
  return 1;
}

// ---- menus ---------------------------------------------------------------------------------

short item_state(short menu, short code) {
  // Gives the state of the first item with this code in the given menu, or -1 when the menu has no
  // such item.
  for (menu_item* it = z_menu[menu].items; it->text != nullptr; it++)
    if (item_code(*it) == code) return state_of(*it);
  return -1;
}

void change_status(short menu, short code, short state) {
  for (menu_item* it = z_menu[menu].items; it->text != nullptr; it++)
    if (item_code(*it) == code) {
      // Only the first item with the code changes, and a code not in the menu changes nothing; the
      // state is cut to 8 bits and the code to 16.
      it->command = (uint32_t)(uint16_t)code | ST((uint8_t)state);
      return;
    }
}

static const char* label_of(const char* s) { return *s == '-' ? s + 1 : s; }

static void draw_item(int i, bool highlighted) {
  const menu_item& it = z_menu[menu_pos].items[i];
  int y = item_y[i];
  gr_setfillstyle(SOLID_FILL, highlighted ? COLOUR_HIGHLIGHT : COLOUR_BAR);
  // Fills the item's row from 3 pixels above its text to 10 below, inside the box's side lines.
  gr_bar(menu_x + 1, y - 3, menu_x2 - 1, y + 10);
  bool greyed = !item_enabled(it);
  // A greyed item gets grey text without the red hot letter, yet its hot letter is still stored
  // for select_menu.
  redkey[i] = draw_menu_text(menu_x + 12, y, label_of(it.text), greyed ? COLOUR_GREYED : 0, greyed);
  if (state_of(it) == ITEM_TICKED) {
    // Character 251 drawn left of the label marks a ticked item.
    char check[2] = {(char)251, 0};
    gr_setcolor(greyed ? COLOUR_GREYED : 0);
    gr_outtextxy(menu_x + 6, y, check);
  }
  // Uses the current edit mode, so an item whose key that mode takes for its own job shows no
  // shortcut; a shown one is right-aligned 12 pixels in from the box's right edge.
  const char* sc = shortcut_of(item_code(it), edit_mode);
  if (sc != nullptr) {
    gr_setcolor(greyed ? COLOUR_GREYED : COLOUR_SHORTCUT);
    gr_outtextxy(menu_x2 - 12 - 8 * (int)strlen(sc), y, sc);
  }
  gr_setfillstyle(SOLID_FILL, 0);
}

static void hilite_menu_item(int i, bool on) {
  if (i < 0) return;
  draw_item(i, on);
  // The status line follows the highlight: the item's help while it is lit, the default line once
  // it is turned off.
  set_helpbar(on ? z_menu[menu_pos].items[i].help : nullptr);
}

static void display_menu_items(void) {
  mouse_off();
  screen_viewport();
  gr_setwritemode(COPY_PUT);
  gr_setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  draw_title(menu_pos, COLOUR_HIGHLIGHT);
  const menu_title& m = z_menu[menu_pos];
  // The box starts one pixel left of its title but not left of column 0, and moves left when it
  // would pass the right edge.
  menu_x = (short)(m.x - 1 < 0 ? 0 : m.x - 1);
  if (menu_x + m.width > maxx) menu_x = (short)(maxx - m.width);
  menu_x2 = (short)(menu_x + m.width);
  menu_y2 = (short)(m.height + 15);
  // The screen under the box is saved before drawing over it, so close_menu can put it back.
  get_mem(&image_storage, gr_imagesize(menu_x, 15, menu_x2, menu_y2), "image_storage");
  gr_getimage(menu_x, 15, menu_x2, menu_y2, image_storage);
  gr_setfillstyle(SOLID_FILL, 254);
  gr_bar(menu_x, 15, menu_x2, menu_y2);
  gr_setcolor(0);
  gr_line(menu_x, 15, menu_x, menu_y2);
  gr_line(menu_x, menu_y2, menu_x2, menu_y2);
  gr_line(menu_x2, 15, menu_x2, menu_y2);
  int y = 18;
  total_items = 0;
  for (int i = 0; m.items[i].text != nullptr && i < MENU_ITEMS_MAX; i++) {
    // A separator line goes 2 pixels below the previous row and pushes this item down 9 pixels;
    // the first item's text sits at row 18.
    if (m.items[i].text[0] == '-') {
      gr_setcolor(0);
      gr_line(menu_x, y + 2, menu_x2, y + 2);
      y += 9;
    }
    item_y[i] = (short)y;
    draw_item(i, false);
    y += 13;
    total_items++;
  }
  gr_setfillstyle(SOLID_FILL, 0);
}

static void close_menu(void) {
  mouse_off();
  screen_viewport();
  if (image_storage != nullptr) {
    // Puts back the screen saved when the box opened and frees the buffer, so a second call does
    // not paint it again.
    gr_putimage(menu_x, 15, image_storage);
    free_mem(&image_storage, "image_storage");
  }
  draw_title(menu_pos, COLOUR_BAR);
  set_helpbar(nullptr);
}

// Wraps both ways: with 5 items, from -1 with step -1 gives ((-1 % 5) + 5) % 5 = 4. Gives -1 when
// no item is enabled, and the loop does not run at all when total_items is 0.
static int first_enabled(int from, int step) {
  for (int n = 0; n < total_items; n++) {
    int i = ((from + step * n) % total_items + total_items) % total_items;
    if (item_enabled(z_menu[menu_pos].items[i])) return i;
  }
  return -1;
}

// The menu whose title is under x on the bar, or -1 in the gap.
static int title_at(short x) {
  // Only x strictly inside the gap gives -1; x equal to menu_xmin still belongs to the last left
  // title.
  if (x > menu_xmin && x < menu_xmax) return -1;
  int found = -1;
  // Takes the last title starting at or left of x, so a point past a title's end but before the
  // next title still picks it.
  for (int m = 0; m < menu_size; m++)
    if (z_menu[m].x <= x) found = m;
  return found;
}

short select_menu(void) {
  short saved_cross = cross_on;
  mouse_off();
  cross_on = 0;
  scrollable = 0;
  // A menu opened with a button held starts with nothing lit and follows the pointer; one opened
  // from the keyboard lights its first enabled item.
  bool by_mouse = button_status != 0 || true_button != 0;
  display_menu_items();
  int sel = by_mouse ? -1 : first_enabled(0, 1);
  hilite_menu_item(sel, true);
  bool pressed = by_mouse;     // a button is held
  bool same_press = by_mouse;  // ... and it is the press that opened the menu
  short result = 0;
  bool chosen = false, escaped = false;
  for (;;) {
    mouse_check();
    // While a button is held the loop only tracks the pointer; a choice is made on release.
    bool held = true_button != 0;
    if (held) {
      if (!pressed) same_press = false;
      pressed = true;
      int under = -1;
      // The hit band runs from 2 pixels above the text row to 10 below; greyed or unbuilt items
      // are not lit under the pointer.
      if (mousex > menu_x && mousex < menu_x2)
        for (int i = 0; i < total_items; i++)
          if (item_y[i] - 2 <= mousey && mousey < item_y[i] + 11 &&
              item_enabled(z_menu[menu_pos].items[i]))
            under = i;
      if (under != sel) {
        hilite_menu_item(sel, false);
        sel = under;
        hilite_menu_item(sel, true);
      }
      // On the title bar another title opens that menu at once; the open title closes the menu
      // only on a new press, not the one that opened it.
      if (mousey <= 13) {
        int m = title_at(mousex);
        if (m >= 0 && m != menu_pos) {
          close_menu();
          menu_pos = (short)m;
          display_menu_items();
          sel = -1;
          // The press that switched menus counts as the opening press, so holding it on the new
          // title does not close it.
          same_press = true;
        } else if (m == menu_pos && !same_press) {
          break;
        }
      } else if (under < 0 && !same_press &&
                 (mousex < menu_x || mousex > menu_x2 || mousey > menu_y2)) {
        break;
      }
      continue;
    }
    // On release a lit item is chosen; released with nothing lit, the menu stays open for keys or
    // another press.
    if (pressed) {
      pressed = false;
      same_press = false;
      if (sel >= 0) {
        chosen = true;
        break;
      }
    }
    short k = keypress;
    if (k == 0) continue;
    // F10, Escape and demo cancel leave with no choice; only Escape is noted, so typed-ahead
    // Escapes are dropped once the menu is closed.
    if (k == KEY_F10 || k == KEY_ESCAPE || k == CMD_DEMO_CANCEL) {
      escaped = k == KEY_ESCAPE;
      break;
    }
    if (k == KEY_ENTER) {
      if (sel >= 0) {
        chosen = true;
        break;
      }
      continue;
    }
    if (k == KEY_LEFT || k == KEY_RIGHT) {
      close_menu();
      // Adding menu_size - 1 is one step left modulo menu_size, so Left on the first title opens
      // the last.
      menu_pos = (short)((menu_pos + (k == KEY_RIGHT ? 1 : menu_size - 1)) % menu_size);
      display_menu_items();
      sel = first_enabled(0, 1);
      hilite_menu_item(sel, true);
      continue;
    }
    if (k == KEY_UP || k == KEY_DOWN) {
      int step = k == KEY_DOWN ? 1 : -1;
      // With nothing lit, Down starts from the first item and Up from the last.
      int next = first_enabled(sel < 0 ? (step > 0 ? 0 : total_items - 1) : sel + step, step);
      if (next != sel) {
        hilite_menu_item(sel, false);
        sel = next;
        hilite_menu_item(sel, true);
      }
      continue;
    }
    // A hot letter chooses its item, greyed or not, unless the command is
    // not built yet.
    for (int i = 0; i < total_items; i++)
      if (k > 0 && k <= KEY_PLAIN_MAX && redkey[i] == (char)k &&
          built(item_code(z_menu[menu_pos].items[i]))) {
        sel = i;
        chosen = true;
        break;
      }
    if (chosen) break;
  }
  // A result of 0 means nothing was chosen.
  if (chosen) result = item_code(z_menu[menu_pos].items[sel]);
  close_menu();
  cross_on = saved_cross;
  // scrollable is set to 1 whatever it was before the menu opened.
  scrollable = 1;
  await_release_on();
  mouse_off();
  // button_status is cleared, so the caller does not see the press that chose or closed the menu
  // as a new one.
  button_status = 0;
  // The Escape that closed the menu is used up here.
  if (escaped) drop_escapes_typed_ahead();
  return result;
}

// The status line while a title is picked from the keyboard.
static const char pick_help[] = "Left/Right: choose a menu   Enter or Down: open it   Esc: leave";

// Lights the current title and lets Left and Right move the light with wrapping; gives 1 on Enter
// or Down with menu_pos at the picked title for select_menu, and 0 on F10, Escape or demo cancel.
short pick_menu(void) {
  mouse_off();
  screen_viewport();
  draw_title(menu_pos, COLOUR_HIGHLIGHT);
  set_helpbar(pick_help);
  short result = 0;
  for (;;) {
    mouse_check();
    short k = keypress;
    if (k == KEY_LEFT || k == KEY_RIGHT) {
      mouse_off();
      draw_title(menu_pos, COLOUR_BAR);
      menu_pos = (short)((menu_pos + (k == KEY_RIGHT ? 1 : menu_size - 1)) % menu_size);
      draw_title(menu_pos, COLOUR_HIGHLIGHT);
    } else if (k == KEY_ENTER || k == KEY_DOWN) {
      result = 1;
      break;
    } else if (k == KEY_F10 || k == KEY_ESCAPE || k == CMD_DEMO_CANCEL) {
      break;
    }
  }
  mouse_off();
  draw_title(menu_pos, COLOUR_BAR);
  set_helpbar(nullptr);
  // Any of the keys that leave without a pick drops typed-ahead Escapes, not only Escape itself.
  if (result == 0) drop_escapes_typed_ahead();
  return result;
}

short menu_key_check(short key) {
  // In z_menu order, matching the titles' hot letters; a key whose index is not below menu_size is
  // not taken as a menu key.
  static const short alt_keys[8] = {KEY_ALT_F, KEY_ALT_E, KEY_ALT_V, KEY_ALT_P,
                                    KEY_ALT_I, KEY_ALT_A, KEY_ALT_C, KEY_ALT_H};
  for (short m = 0; m < 8 && m < menu_size; m++)
    if (key == alt_keys[m]) {
      menu_pos = m;
      // Clearing the buttons makes select_menu open as from the keyboard, with its first enabled
      // item lit.
      button_status = 0;
      true_button = 0;
      return select_menu();
    }
  // With a test level F10 is the seg test view's key.
  if (key == KEY_F10 && testmode == 0) {
    button_status = 0;
    true_button = 0;
    if (pick_menu()) return select_menu();
    return 0;
  }
  // Any other key is passed back unchanged; a menu key gives the chosen command code instead, or
  // 0.
  return key;
}

short menu_area_check(void) {
  // Below row 40 lies the map area: the status line goes back to the default line and nothing is
  // returned.
  if (mousey > 40) {
    set_helpbar(nullptr);
    return 0;
  }
  // Rows 14 to 40 are the tool bar; an icon is hit from its x to x + width - 1 and from row 17 to
  // row 16 + height.
  if (mousey >= 14) {
    for (const tool_icon* t = toolbar_icons; t->command != -1; t++) {
      if (t->x & 0x8000) continue;
      const uint8_t* img = shape_image(t->shape);
      int w = (img[0] | (img[1] << 8)) + 1, h = (img[2] | (img[3] << 8)) + 1;
      if (t->x <= mousex && mousex <= t->x + w - 1 && 16 < mousey && mousey <= h - 1 + 17) {
        set_helpbar(t->help);
        if (button_status != 0) {
          // The press goes to the icon; one whose command is not built
          // does nothing.
          ignore_button |= true_button;
          button_status = 0;
          short code = (short)(t->command & 0xFFFF);
          return built(code) ? code : (short)0;
        }
        return 0;
      }
    }
    set_helpbar(nullptr);
    return 0;
  }
  // Rows 0 to 13 are the title bar: a press on a title opens that menu and returns its choice,
  // while a press in the gap does nothing.
  set_helpbar(nullptr);
  if (button_status != 0) {
    int m = title_at(mousex);
    if (m >= 0) {
      menu_pos = (short)m;
      return select_menu();
    }
  }
  return 0;
}
