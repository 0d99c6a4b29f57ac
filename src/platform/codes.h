// The numbers the editor passes around as 16-bit codes: the key codes the
// keyboard reader delivers, the command codes of the menus, the tool bar and
// the main loop, and the edit modes.  This is the one place they are written
// as numbers; everything else uses these names, so a misspelt code does not
// compile.  The header sits with the keyboard layer at the bottom of the code
// base, because that layer already speaks in key codes; it holds nothing but
// constants.
//
// A plain key is its character code, letters folded to lower case, and is
// written in code as a character literal ('n', '+', '`').  The keys named
// below are the plain keys that do not print, and every extended key.
#ifndef BRACKWEN_CODES_H
#define BRACKWEN_CODES_H

// ---- key codes ------------------------------------------------------------------
// Plain keys are 1 .. KEY_PLAIN_MAX; Ctrl+letter gives 1 .. 26.
constexpr short KEY_PLAIN_MAX = 255;
constexpr short KEY_BACKSPACE = 8;
constexpr short KEY_TAB = 9;
constexpr short KEY_ENTER = 13;
constexpr short KEY_ESCAPE = 27;

// A key that the console announces with a zero byte arrives as KEY_EXTENDED
// plus the PC set-1 scan code that follows.
constexpr short KEY_EXTENDED = 1000;
constexpr short extended_key(int scan) { return (short)(KEY_EXTENDED + scan); }
constexpr int scan_code(short key) { return key - KEY_EXTENDED; }

constexpr short KEY_SHIFT_TAB = extended_key(15);

// Alt+letter, by keyboard row.
constexpr short KEY_ALT_Q = extended_key(16);
constexpr short KEY_ALT_W = extended_key(17);
constexpr short KEY_ALT_E = extended_key(18);
constexpr short KEY_ALT_R = extended_key(19);
constexpr short KEY_ALT_T = extended_key(20);
constexpr short KEY_ALT_Y = extended_key(21);
constexpr short KEY_ALT_U = extended_key(22);
constexpr short KEY_ALT_I = extended_key(23);
constexpr short KEY_ALT_O = extended_key(24);
constexpr short KEY_ALT_P = extended_key(25);
constexpr short KEY_ALT_A = extended_key(30);
constexpr short KEY_ALT_S = extended_key(31);
constexpr short KEY_ALT_D = extended_key(32);
constexpr short KEY_ALT_F = extended_key(33);
constexpr short KEY_ALT_G = extended_key(34);
constexpr short KEY_ALT_H = extended_key(35);
constexpr short KEY_ALT_J = extended_key(36);
constexpr short KEY_ALT_K = extended_key(37);
constexpr short KEY_ALT_L = extended_key(38);
constexpr short KEY_ALT_Z = extended_key(44);
constexpr short KEY_ALT_X = extended_key(45);
constexpr short KEY_ALT_C = extended_key(46);
constexpr short KEY_ALT_V = extended_key(47);
constexpr short KEY_ALT_B = extended_key(48);
constexpr short KEY_ALT_N = extended_key(49);
constexpr short KEY_ALT_M = extended_key(50);

// F1 .. F10 are KEY_F1 + 0 .. 9; the same with Shift, Ctrl and Alt.
constexpr short KEY_F1 = extended_key(59);
constexpr short KEY_F2 = extended_key(60);
constexpr short KEY_F3 = extended_key(61);
constexpr short KEY_F4 = extended_key(62);
constexpr short KEY_F5 = extended_key(63);
constexpr short KEY_F6 = extended_key(64);
constexpr short KEY_F7 = extended_key(65);
constexpr short KEY_F8 = extended_key(66);
constexpr short KEY_F9 = extended_key(67);
constexpr short KEY_F10 = extended_key(68);
constexpr short KEY_SHIFT_F1 = extended_key(84);
constexpr short KEY_CTRL_F1 = extended_key(94);
constexpr short KEY_ALT_F1 = extended_key(104);
constexpr short KEY_ALT_F2 = extended_key(105);
constexpr short KEY_F11 = extended_key(133);
constexpr short KEY_F12 = extended_key(134);
constexpr short KEY_SHIFT_F11 = extended_key(135);
constexpr short KEY_SHIFT_F12 = extended_key(136);
constexpr short KEY_CTRL_F11 = extended_key(137);
constexpr short KEY_CTRL_F12 = extended_key(138);
constexpr short KEY_ALT_F11 = extended_key(139);
constexpr short KEY_ALT_F12 = extended_key(140);

// The cursor block, plain, with Ctrl and with Alt.
constexpr short KEY_HOME = extended_key(71);
constexpr short KEY_UP = extended_key(72);
constexpr short KEY_PGUP = extended_key(73);
constexpr short KEY_LEFT = extended_key(75);
constexpr short KEY_RIGHT = extended_key(77);
constexpr short KEY_END = extended_key(79);
constexpr short KEY_DOWN = extended_key(80);
constexpr short KEY_PGDN = extended_key(81);
constexpr short KEY_INSERT = extended_key(82);
constexpr short KEY_DELETE = extended_key(83);
constexpr short KEY_CTRL_LEFT = extended_key(115);
constexpr short KEY_CTRL_RIGHT = extended_key(116);
constexpr short KEY_CTRL_END = extended_key(117);
constexpr short KEY_CTRL_PGDN = extended_key(118);
constexpr short KEY_CTRL_HOME = extended_key(119);
constexpr short KEY_CTRL_PGUP = extended_key(132);
constexpr short KEY_CTRL_UP = extended_key(141);
constexpr short KEY_CTRL_DOWN = extended_key(145);
constexpr short KEY_CTRL_INSERT = extended_key(146);
constexpr short KEY_CTRL_DELETE = extended_key(147);
constexpr short KEY_ALT_HOME = extended_key(151);
constexpr short KEY_ALT_UP = extended_key(152);
constexpr short KEY_ALT_PGUP = extended_key(153);
constexpr short KEY_ALT_LEFT = extended_key(155);
constexpr short KEY_ALT_RIGHT = extended_key(157);
constexpr short KEY_ALT_END = extended_key(159);
constexpr short KEY_ALT_DOWN = extended_key(160);
constexpr short KEY_ALT_PGDN = extended_key(161);
constexpr short KEY_ALT_INSERT = extended_key(162);
constexpr short KEY_ALT_DELETE = extended_key(163);

// Alt with the digits of the top row: Alt+1 .. Alt+9 are KEY_ALT_1 + 0 .. 8,
// then Alt+0, Alt+"-" and Alt+"=".
constexpr short KEY_ALT_1 = extended_key(120);
constexpr short KEY_ALT_2 = extended_key(121);
constexpr short KEY_ALT_3 = extended_key(122);
constexpr short KEY_ALT_4 = extended_key(123);
constexpr short KEY_ALT_5 = extended_key(124);
constexpr short KEY_ALT_6 = extended_key(125);
constexpr short KEY_ALT_7 = extended_key(126);
constexpr short KEY_ALT_8 = extended_key(127);
constexpr short KEY_ALT_9 = extended_key(128);
constexpr short KEY_ALT_0 = extended_key(129);
constexpr short KEY_ALT_MINUS = extended_key(130);
constexpr short KEY_ALT_EQUALS = extended_key(131);
// Alt with the keypad's minus and plus keys.
constexpr short KEY_ALT_PAD_MINUS = extended_key(74);
constexpr short KEY_ALT_PAD_PLUS = extended_key(78);

// The mouse wheel, one code a notch: away from the user (up) and towards
// the user (down).  No key of the PC keyboard gives these scan codes.  The
// host layer queues a notch like a key (so a demo records it as a key
// record and plays it back as one), and the input poll (mouse_check) moves
// it out of `keypress` into `wheel` (display/mouse.h): a loop that waits
// for "any key" never sees it, and only the loops that read `wheel` (the
// map view, the lists) answer it.
constexpr short KEY_WHEEL_UP = extended_key(240);
constexpr short KEY_WHEEL_DOWN = extended_key(241);

// ---- command codes ---------------------------------------------------------------
// A command code is a key code (the menus give the key of their shortcut),
// or one of these.
constexpr short CMD_UNAVAILABLE = -1;   // a mode handler refused the mode asked for
constexpr short CMD_DEMO_CANCEL = 666;  // the viewer ended a demo playback
constexpr short CMD_REDRAW = 999;       // redraw the map

// Menu items without a key of their own.
constexpr short CMD_LOAD_TEMPLATE = 2000;
constexpr short CMD_SAVE_TEMPLATE = 2010;
constexpr short CMD_MARK = 3000;
constexpr short CMD_SCALE_MARKED = 3010;
constexpr short CMD_ROTATE_MARKED = 3020;
constexpr short CMD_STRETCH_MARKED = 3030;
constexpr short CMD_REALIGN_MARKED = 3040;
constexpr short CMD_SMALL_CROSS = 4000;
constexpr short CMD_OLD_HILIGHTING = 4010;
constexpr short CMD_GRID_FOLLOWS_ROUNDOFF = 4020;
constexpr short CMD_ZOOM_ON_POINTER = 4030;
constexpr short CMD_AUTO_POINT_SIZE = 4040;
constexpr short CMD_BOXMARK_ALL = 4050;
constexpr short CMD_DIVIDE_HEIGHTS = 4060;
constexpr short CMD_AUTO_MERGE = 4070;
constexpr short CMD_XOR_BOXMARK = 4080;
constexpr short CMD_AFFECT_ALL_MARKED = 4090;
constexpr short CMD_DIFFICULTY_RATING = 5000;
constexpr short CMD_FIND_TRIGGER = 5010;
constexpr short CMD_POLYGONS = 5020;
constexpr short CMD_FIX_LINES = 6000;
constexpr short CMD_FIX_SECTORS = 6010;
constexpr short CMD_GENERATE_SECTORS = 6020;
constexpr short CMD_MERGE_SECTORS = 6030;
constexpr short CMD_OPTIMIZE_SIDEDEFS = 6040;
constexpr short CMD_CHECK_THINGS = 7000;
constexpr short CMD_CHECK_VERTEXES = 7010;
constexpr short CMD_CHECK_LINES = 7020;
constexpr short CMD_CHECK_SIDEDEFS = 7030;
constexpr short CMD_CHECK_SECTORS = 7040;
constexpr short CMD_ABOUT = 7800;

// The tool bar's own icons.  The first four give the mouse button that
// clicked them the function Add, Edit, Delete or Mark.
constexpr short CMD_TOOL_ADD = 10000;
constexpr short CMD_TOOL_EDIT = 10001;
constexpr short CMD_TOOL_DELETE = 10002;
constexpr short CMD_TOOL_MARK = 10003;
constexpr short CMD_TOOL_ZOOM_OUT = 10004;
constexpr short CMD_TOOL_ZOOM_IN = 10005;
constexpr short CMD_TOOL_KNOBS = 10010;  // right-side knobs on lines on or off

// ---- edit modes (edit_mode) -----------------------------------------------------------
constexpr short MODE_THINGS = 0;
constexpr short MODE_THING_DRAG = 1;  // placing or dragging things
constexpr short MODE_VERTEXES = 2;
constexpr short MODE_VERTEX_DRAG = 3;
constexpr short MODE_LINES = 4;
constexpr short MODE_LINE_DRAW = 5;   // drawing a new line
constexpr short MODE_LINE_SPLIT = 6;  // splitting a line at a dragged vertex
constexpr short MODE_SECTORS = 7;
constexpr short MODE_SECTOR_PAINT = 8;  // painting sectors with blended values
constexpr short MODE_RECTANGLES = 9;    // also the area selection of the tools
constexpr short MODE_RECT_DRAG = 10;
constexpr short MODE_SIDEDEFS = 11;
constexpr short MODE_SEG_TEST = 100;    // the inspection views (with a test level)
constexpr short MODE_NODE_TEST2 = 101;  //   the node tree walk
constexpr short MODE_NODE_TEST = 102;

#endif
