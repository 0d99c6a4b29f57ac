// The pull-down menu bar, the tool bar with the button assignment labels,
// the edit mode marker and the marked counters, the status line, and the
// information box beside the pointer.
//
// Menu text syntax: "*" marks the next character as the hot letter; in an
// item a leading "-" draws a separator above it (the right-aligned shortcut
// after the label is the command's key in app/keylist.cpp); in a title a leading ">" moves this and
// the following titles to the right end of the bar.
#ifndef BRACKWEN_MENUS_H
#define BRACKWEN_MENUS_H

#include <cstdint>

// Text now in the status line; null means the standard status (the
// pointer's coordinates are then shown at its left end).
extern const char* helpbar;
// A message that replaces the standard status (a temporary tool's prompt).
extern const char* helpbar_override;
// The information box's outer rectangle; -1 in every field when there is none.
enum { BLUE_TOP = 0, BLUE_BOTTOM = 1, BLUE_LEFT = 2, BLUE_RIGHT = 3 };
extern short blue[4];
extern short bluewin_pos;   // 0 bottom left, 1 top right
extern short blue_reserve;  // pixels kept free right of the top-right box

// Item states (bits 16..23 of an item's command field).
enum { ITEM_NORMAL = 0, ITEM_TICKED = 1, ITEM_GREYED = 255 };
enum { MENU_ITEMS_MAX = 16 };

struct menu_item {
  const char* text;  // null ends a menu
  uint32_t command;  // low 16 bits the command code, next 8 the state
  const char* help;
};
struct menu_title {
  const char* title;  // null ends the bar
  menu_item* items;
  short x, width, height;
};
extern menu_title z_menu[];
// Menu numbers of the bar.
enum {
  MENU_FILE = 0,
  MENU_EDIT,
  MENU_VIEW,
  MENU_PREFERENCES,
  MENU_MISC,
  MENU_ADVANCED,
  MENU_CHECKERS,
  MENU_HELP
};

struct tool_icon {
  uint16_t x;  // bit 15 set hides the icon
  short shape;
  int32_t command;  // -1 ends the table
  const char* help;
};
extern tool_icon toolbar_icons[];

extern short menu_pos, menu_size, menu_xmin, menu_xmax;
extern short menu_x, menu_x2, menu_y2;

// Whether a command is built yet (does something when chosen); the main
// loop's command table answers (app/commands.cpp).  Items and tool bar
// icons of commands not built are drawn grey and cannot be chosen.  Null:
// every command counts as built.
extern bool (*command_built_hook)(short code);

// The marked count of an edit mode family, asked for by the family's first
// mode (MODE_THINGS, MODE_VERTEXES, MODE_LINES, MODE_SECTORS, MODE_SIDEDEFS);
// 0 until marking is connected.
extern int32_t (*marked_count_hook)(short mode, short sidedefs);

void calc_menu_sizes(void);
void draw_menubar(void);
// The full-redraw step of the map view: menu bar, tool bar, status line.
void draw_bars(void);
short menu_key_check(short key);
short menu_area_check(void);
short select_menu(void);
short pick_menu(void);
void change_status(short menu, short code, short state);
short item_state(short menu, short code);
void alter_tools(void);
void marked_stats(void);
void set_helpbar(const char* text);
// A short notice in the help bar in place of the status ("Undone: 1 thing
// added"), shown until the next key or click (mouse_check ends it).
void helpbar_notice(const char* text);
void helpbar_notice_end(void);
// The notice shown now, or null.
const char* helpbar_notice_shown(void);
void blue_window(short columns, short rows);
short blue_check(void);

#endif
