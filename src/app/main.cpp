// Start-up, the command line and shutdown.
#include "app/main.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/config.h"
#include "app/datafiles.h"
#include "app/demo.h"
#include "app/mainloop.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/menus.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "edit/marking.h"
#include "edit/sidedefs.h"
#include "edit/linedlg.h"
#include "edit/linemode.h"
#include "edit/vertexes.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "platform/platform.h"
#include "preview3d/threed.h"
#include "wad/wad.h"

short version = 400;
short testmode = 0;
short startup_test = 0;
short bypass_sw = 0;
short first_draw = 1;
short orig_drive = 0;
std::string orig_path;

// The settings of brackwen.ini, at the initial values of their table
// (app/config.cpp); general_setup puts them there again.
short edit_mode = 0;
short scale = 4;
short things_on = 2;
short gridon = 0;
short grid = 252;
short cross_on = 1;
short flash_mode = 1;
short left_button = 1, middle_button = 4, right_button = 2;
char* pwad_path = nullptr;
char* tmpdir = nullptr;
char* etwad = nullptr;
char* etwad2 = nullptr;
char* etwad3 = nullptr;

// ---- version, usage, data files -------------------------------------------

char* version_printer(char* buffer, size_t size) {
  char minor[8];
  if (version % 10 != 0)
    snprintf(minor, sizeof minor, "%.2d", version % 100);
  else
    snprintf(minor, sizeof minor, "%d", (version / 10) % 10);
  snprintf(buffer, size, "v%d.%s.%d (Beta)", version / 100, minor, 5);
  return buffer;
}

void print_usage(const char* program) {
  printf(
      "\nUsage: %s [switches] [pwadfile] [switches]\n\nAll switches are proceeded with '-' or "
      "'/'.\n'pwadfile' is the name of a pwad to load at startup.\n<n> is a number, <x> are "
      "letters, etc.\n\nV<n>:     Set video mode (example: -v3)\nV<x>,<n>: Set video driver and "
      "mode (example: -vvideo7,3)\nX:        Bypass introduction screen\nI<x>      Set path to "
      "IWAD (doom.wad or doom1.wad)\nI2<x>:    Set path to Doom II IWAD (doom2.wad)\nN:        "
      "Don't load nodes and blockmap (to save memory)\nP:        Pause after startup preceedures "
      "completed\ndemo:     Play a Brackwen demo file\ntest:     Increase test mode level\nstest: "
      "   Run test of startup proceedures and exit\nrecord:   Record a demo file\nmemtrace: Log "
      "all memory operations to 'memory.log'\nfretxmem: Free texture's memory after each "
      "draw\nnodrawtx: Don't draw wall textures\n",
      program);
}

FILE* open_prog_file(const char* name, const char* mode) {
  fp = host_fopen(path + name, mode);
  if (fp == nullptr) fatal_error("Can't open \"%s\"", name);
  return fp;
}

void final_screen(void) {
  printf("\nThank you for using Brackwen.\n");
  printf("Play-test your maps often, and keep a backup of your work.\n\n");
}

// ---- the command line -----------------------------------------------------

// On this system "/" also begins absolute paths.  An argument that starts
// with "/" and has another "/" in it is a path; otherwise it is a switch.
static bool is_switch(const char* arg) {
  if (arg[0] == '-') return true;
  return arg[0] == '/' && strchr(arg + 1, '/') == nullptr;
}

// The value of a switch: the rest of the argument, or the next argument when
// the rest is empty (consumed); nullptr when there is none.
static const char* switch_value(const char* rest, int argc, char** argv, int* i) {
  if (*rest != 0) return rest;
  if (*i + 1 < argc) return argv[++*i];
  return nullptr;
}

void parse_switches(int argc, char** argv, short* video_mode, char* driver_name) {
  for (int i = 1; i < argc; i++)
    for (char* c = argv[i]; *c; c++) *c = (char)tolower((unsigned char)*c);

  for (int i = 1; i < argc; i++) {
    char* arg = argv[i];

    if (!is_switch(arg)) {
      std::string name = host_slashes(arg);
      size_t len = name.size();
      if (len < 4 || name.compare(len - 4, 4, ".wad") != 0) name += ".WAD";
      for (char& c : name) c = (char)toupper((unsigned char)c);
      set_mem_string(&pwad, name.c_str(), "PWAD pathname");
      editing_pwad = 1;
      printf("Startup PWAD: %s\n", pwad);
      continue;
    }

    const char* s = arg + 1;
    if (s[0] == '?') {
      print_usage(argv[0]);
      exit(0);
    } else if (strcmp(s, "memtrace") == 0) {
      mem_trace++;
      printf("Memory trace activated.\n");
    } else if (strcmp(s, "test") == 0) {
      testmode++;
      printf("Test mode level promoted to: %d\n", testmode);
    } else if (strcmp(s, "stest") == 0) {
      startup_test = 1;
      printf("Testing startup proceedures...\n");
    } else if (strcmp(s, "fretxmem") == 0) {
      no_tx_draw = 1;
      printf("Wall texture's memory will be freed after being drawn.\n");
    } else if (strcmp(s, "nodrawtx") == 0) {
      no_tx_draw = 2;
      printf("Wall textures will not be drawn.\n");
    } else if (strcmp(s, "record") == 0 || strcmp(s, "demo") == 0 || strcmp(s, "play") == 0) {
      end_demo();
      const char* name = "demo.rec";
      if (i + 1 < argc && !is_switch(argv[i + 1])) name = argv[++i];
      set_mem_string(&demo_file, host_slashes(name).c_str(), "Demo path");
      if (s[0] == 'r') {
        open_demo(1);
        printf("Recording a demo\n");
      } else {
        open_demo(2);
        printf("Demo playback mode\n");
      }
    } else if (s[0] == 'i' && s[1] == '2') {
      const char* v = switch_value(s + 2, argc, argv, &i);
      if (v != nullptr) {
        set_mem_string(&iwad2, host_slashes(v).c_str(), "Doom 2 IWAD path");
        printf("Search for Doom II IWAD at: %s\n", iwad2);
      }
    } else if (s[0] == 'i') {
      const char* v = switch_value(s + 1, argc, argv, &i);
      if (v != nullptr) {
        set_mem_string(&iwad, host_slashes(v).c_str(), "Doom IWAD path");
        printf("Search for Doom IWAD at: %s\n", iwad);
      }
    } else if (s[0] == 'v') {
      const char* v = switch_value(s + 1, argc, argv, &i);
      if (v == nullptr) continue;
      if (!isdigit((unsigned char)v[0])) {
        const char* comma = strchr(v, ',');
        size_t len = comma ? (size_t)(comma - v) : strlen(v);
        if (len > 8) len = 8;
        memcpy(driver_name, v, len);
        driver_name[len] = 0;
        printf("Using bgi video driver: %s.bgi\n", driver_name);
        // A driver name without a comma keeps the video mode as it was.
        if (comma == nullptr) continue;
        v = comma + 1;
      }
      *video_mode = (short)atoi(v);
      printf("Using video mode #%d\n", *video_mode);
    } else if (s[0] == 'x') {
      bypass_sw++;
      printf("Bypassing intro screen.\n");
    } else if (s[0] == 'n') {
      no_nodes = 1;
      printf("Nodes/blockmap will not be loaded with maps.\n");
    } else if (s[0] == 'p') {
      startup_test = -1;
      printf("Will pause after startup proceedures completed.\n");
    }
  }
}

// ---- start-up and shutdown ------------------------------------------------

short general_setup(int argc, char** argv, char* driver_name) {
  make_point_images();
  map = map_doc{};
  host_remove("memory.log");
  path = host_program_dir(argv[0]);

  short video_mode = reset_settings(driver_name);
  video_mode = read_ini_file(video_mode, driver_name);
  parse_switches(argc, argv, &video_mode, driver_name);

  video_mode = demo_setup(video_mode);

  make_lists();
  marked_lines = &mlinedefs;  // the 3D preview shows the marked lines
  load_data_files();

  first_draw = 1;
  if (pwad == nullptr) set_mem_string(&pwad, "NEW.WAD", "PWAD pathname");
  return video_mode;
}

void startup_test_check(void) {
  if (startup_test == 1) {
    printf("\nStartup proceedures completed, exiting...\n");
    end_demo();
    exit(0);
  }
  if (startup_test == -1) {
    printf("\nStartup proceedures completed.  Press <enter> to continue: ");
    fflush(stdout);
    for (;;) {
      int key = host_console_getkey();
      if (key == KEY_ENTER) {
        printf("\n");
        return;
      }
      if (key == KEY_ESCAPE) {
        printf("\nUser termination requested.\n");
        end_demo();
        exit(0);
      }
    }
  }
}

void end_of_input(void) {
  const char* shot = host_screenshot_name();
  if (shot != nullptr) host_save_screenshot(shot, maxx + 1, maxy + 1);
  host_test_crash();
  if (made_changes) fatal_error("Input ended with unsaved changes");
}

// The window's title: "Brackwen - NAME.wad - MAP01" (the PWAD being edited,
// else the IWAD the map came from, nothing for a new map, and the map), with
// "* " in front while the map has unsaved changes.  The file and the map are
// taken when a command is done (title_follows_map), so a question still open
// in the middle of a load, or a choice cancelled, leaves them as they were.
static std::string title_place = "Brackwen";

void title_follows_map(void) {
  char marker[9];
  map_marker_name(marker);
  const char* file = editing_pwad ? pwad : !map_loaded ? nullptr : mission < 0 ? iwad2 : iwad;
  title_place = "Brackwen - ";
  if (file != nullptr) title_place += std::string(wad_name_base(file)) + " - ";
  title_place += marker;
}

void show_title(void) { host_set_title((made_changes ? "* " : "") + title_place); }

// The introduction window of an interactive start.
static void sw_notice(void) {
  char v[40], buf[512];
  snprintf(buf, sizeof buf,
           "Welcome to beta Brackwen %s\t\n\n|Please read the notes that come with this\n"
           "|beta before you edit maps you care about,\n|keep backups of your work, and report\n"
           "|any fault you meet.\n",
           version_printer(v, sizeof v));
  window_text1(buf, 1, 0, 4);
  window_wait();
}

void quit_without_input(void) {
  end_of_input();
  close_graphics();
  end_demo();
  final_screen();
  if (!orig_path.empty()) host_chdir(orig_path);
  exit(0);
}

int editor_main(int argc, char** argv) {
  host_choose_backend();
  host_install_signals();
  orig_path = host_getcwd();
  orig_drive = 0;

  char text[40];
  printf("Brackwen %s\n", version_printer(text, sizeof text));
  char driver_name[16];
  short video_mode = general_setup(argc, argv, driver_name);

  clear_map_center_hook = center_map;
  find_doom_wad();
  if (iwad) printf("Doom IWAD located: %s\n", iwad);
  if (iwad2) printf("Doom II IWAD located: %s\n", iwad2);
  load_pwad_startup();

  title_follows_map();
  show_title();
  title_hook = show_title;
  init_graphics(video_mode, driver_name);
  init_mouse();
  connect_vertex_mode();
  connect_line_mode();
  connect_line_dialog();
  // Sidedefs that line matching copies are made by the sidedef editing code,
  // which keeps the sidedef count within its limit.
  add_sidedef_hook = add_sidedef;
  draw_bars_hook = draw_bars;
  alter_tools();
  calc_menu_sizes();
  // The first screen already shows which commands are built.
  init_commands();
  command_built_hook = command_built;
  draw_map();
  if (!bypass_sw) sw_notice();

  short result = main_loop();
  close_graphics();
  end_demo();
  final_screen();
  if (!orig_path.empty()) host_chdir(orig_path);
  return result;
}
