// Play-testing the map in a Doom engine (F9).
#include "app/playtest.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>

#include "app/main.h"
#include "bsp/nodes.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "mapdata/nodefit.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "wad/savedlumps.h"
#include "wad/wad.h"

char* engine = nullptr;
char* engine_args = nullptr;
short engine_skill = 3;

const char* const common_engines[] = {"chocolate-doom", "crispy-doom", "prboom-plus",
                                      "dsda-doom",      "woof",        "odamex",
                                      "eternity",       "gzdoom",      nullptr};

// ---- the engine's arguments --------------------------------------------------------

std::vector<std::string> split_engine_args(const char* text) {
  std::vector<std::string> words;
  if (text == nullptr) return words;
  std::string word;
  bool in_word = false, quoted = false;
  for (const char* p = text; *p; p++) {
    char c = *p;
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::vector<std::string> engine_arguments(const std::string& program, const std::string& iwad_name,
                                          const std::vector<std::string>& pwads, short episode_no,
                                          short mission_no, short skill, const char* extra) {
  std::vector<std::string> a = {program, "-iwad", iwad_name};
  if (!pwads.empty()) {
    a.push_back("-file");
    a.insert(a.end(), pwads.begin(), pwads.end());
  }
  a.push_back("-warp");
  if (mission_no < 0) {
    a.push_back(std::to_string(-mission_no));
  } else {
    a.push_back(std::to_string(episode_no));
    a.push_back(std::to_string(mission_no));
  }
  a.push_back("-skill");
  a.push_back(std::to_string(skill));
  for (const std::string& w : split_engine_args(extra)) a.push_back(w);
  return a;
}

// ---- whether to build ---------------------------------------------------------------

bool play_needs_build(void) { return !nodes_fit_map() || !blockmap_fits_map(); }

// ---- the temporary PWAD ------------------------------------------------------------

static bool write_bytes(const void* data, size_t size) {
  return size == 0 || fwrite(data, 1, size, fp2) == size;
}

// The lumps as a save writes them (a REJECT that does not fit the sectors
// as zeros of the right size).
static short write_lumps(uint32_t* sizes) {
  for (int k = 0; k < MAP_LUMPS; k++) {
    if (write_saved_lump(k) != 0) return -1;
    sizes[k] = saved_lump_size(k);
  }
  return 0;
}

short write_play_wad(const std::string& name) {
  FILE* saved_fp2 = fp2;
  fp2 = fopen(name.c_str(), "wb");
  if (fp2 == nullptr) {
    fp2 = saved_fp2;
    return -1;
  }
  uint32_t sizes[MAP_LUMPS] = {0};
  uint8_t header[WAD_HEADER_BYTES] = {'P', 'W', 'A', 'D', MAP_LUMPS + 1, 0, 0, 0, 0, 0, 0, 0};
  bool ok = write_bytes(header, sizeof header) && write_lumps(sizes) == 0;
  // The directory: the marker, then the ten lumps one after the other.
  uint32_t offset = WAD_HEADER_BYTES;
  wad_entry dir[MAP_LUMPS + 1];
  memset(dir, 0, sizeof dir);
  char marker[9];
  map_marker_name(marker);
  memcpy(dir[0].name, marker, strnlen(marker, 8));
  for (int k = 0; k < MAP_LUMPS; k++) {
    wad_entry& e = dir[k + 1];
    memcpy(e.name, subfiles[k].name, strnlen(subfiles[k].name, 8));
    e.offset = offset;
    e.size = sizes[k];
    offset += sizes[k];
  }
  for (const wad_entry& e : dir) {
    uint8_t b[WAD_ENTRY_BYTES];
    wad_entry_to_bytes(&e, b);
    ok = ok && write_bytes(b, sizeof b);
  }
  // The directory's place in the header.
  uint8_t at[4] = {(uint8_t)offset, (uint8_t)(offset >> 8), (uint8_t)(offset >> 16),
                   (uint8_t)(offset >> 24)};
  ok = ok && fseek(fp2, 8, SEEK_SET) == 0 && write_bytes(at, sizeof at);
  if (fclose(fp2) != 0) ok = false;
  fp2 = saved_fp2;
  if (!ok) remove(name.c_str());
  return ok ? 0 : -1;
}

// ---- reports --------------------------------------------------------------------------

// Text from outside made fit for a window: no markup, no control bytes, only
// the characters of the font, at most `width` characters.
static std::string window_safe(const std::string& text, size_t width) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\t') c = ' ';
    if (c < 0x20 || c >= 0x7F) continue;
    switch (c) {
      case '@':
      case '^': c = '*'; break;
      case '|': c = '!'; break;
      case '[': c = '('; break;
      case ']': c = ')'; break;
      default: break;
    }
    out += (char)c;
  }
  if (out.size() > width) out = out.substr(0, width - 3) + "...";
  return out;
}

std::vector<std::string> log_tail(const std::string& name, int count, int width) {
  std::vector<std::string> lines;
  FILE* f = fopen(name.c_str(), "rb");
  if (f == nullptr) return lines;
  std::deque<std::string> last;
  std::string line;
  int c;
  auto keep = [&]() {
    // Trailing blanks (and a DOS line end) are not shown.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) last.push_back(window_safe(line, (size_t)width));
    if ((int)last.size() > count) last.pop_front();
    line.clear();
  };
  while ((c = fgetc(f)) != EOF) {
    if (c == '\n')
      keep();
    else if (line.size() < 4096)
      line += (char)c;
  }
  keep();
  fclose(f);
  lines.assign(last.begin(), last.end());
  return lines;
}

enum { REPORT_WIDTH = 70, LOG_LINES = 8 };

// A path in a window: whole when it fits, else its beginning and end.
static std::string shown_path(const std::string& path, int chars) {
  return filelist_cut_name(window_safe(path, 4096), chars);
}

static const char* const configure_hint =
    "\nTo choose the engine, add to brackwen.ini:\n"
    "  engine = /path/to/the/engine\n"
    "  engineargs = further arguments (optional)\n"
    "  engineskill = 1 .. 5\n";

static void report_no_engine(void) {
  std::string list;
  std::string text = "No Doom engine was found.\n\nLooked on PATH for:\n";
  for (int i = 0; common_engines[i] != nullptr; i++) {
    std::string next = std::string(common_engines[i]) + (common_engines[i + 1] ? ", " : "");
    if (list.size() + next.size() > REPORT_WIDTH) {
      list.pop_back();  // the blank after the comma
      text += "  " + list + "\n";
      list.clear();
    }
    list += next;
  }
  text += "  " + list + "\n" + configure_hint;
  error("%s", text.c_str());
}

static void report_engine_failure(const std::string& program, const std::string& what,
                                  const std::string& log) {
  std::string text =
      "The game engine did not run.\n\nEngine: " + shown_path(program, REPORT_WIDTH - 8) + "\n" +
      window_safe(what, REPORT_WIDTH) + "\n" + configure_hint;
  std::vector<std::string> tail = log_tail(log, LOG_LINES, REPORT_WIDTH);
  if (!log.empty()) {
    // The whole path on the terminal too, where it can be copied.
    fprintf(stderr, "The engine's log is kept as %s\n", log.c_str());
    text += "\nIts log: " + shown_path(log, REPORT_WIDTH - 9) + "\n";
    if (tail.empty()) text += "  (empty)\n";
    for (const std::string& l : tail) text += "  " + l + "\n";
  }
  error("%s", text.c_str());
}

// ---- playing ----------------------------------------------------------------------------

// The engine's program: `engine` when set, else the first common engine on
// PATH.  Empty when none is found; `*tried` names what was looked for.
static std::string choose_engine(std::string* tried) {
  if (engine != nullptr && *engine != 0) {
    *tried = host_slashes(engine);
    return host_find_program(*tried);
  }
  tried->clear();
  for (int i = 0; common_engines[i] != nullptr; i++) {
    std::string p = host_find_program(common_engines[i]);
    if (!p.empty()) return p;
  }
  return std::string();
}

static void write_log_line(const std::string& log, const std::vector<std::string>& args) {
  FILE* f = fopen(log.c_str(), "w");
  if (f == nullptr) return;
  fputs("Brackwen started:", f);
  for (const std::string& a : args) fprintf(f, " %s", a.c_str());
  fputs("\n", f);
  fclose(f);
}

// Waits for the engine's end, the window answering the desktop meanwhile;
// keys and clicks given to the editor then are dropped.  A termination
// signal ends the engine first.
static int wait_for_engine(int pid) {
  int status = 0;
  for (;;) {
    if (host_pending_signal() != 0) {
      host_end_program(pid, 2000);
      return 128 + host_pending_signal();
    }
    if (host_headless()) {
      if (host_program_ended(pid, 50, &status)) return status;
      continue;
    }
    host_poll_events(2);
    while (host_read_key() >= 0) {}
    host_mouse_buttons();  // a click given meanwhile is read away
    if (host_program_ended(pid, 0, &status)) return status;
  }
}

// The signals that end a program from outside; any other (a fault, an
// abort) means the engine crashed.
static bool stopped_from_outside(int signal) {
  return signal == SIGHUP || signal == SIGINT || signal == SIGQUIT || signal == SIGKILL ||
         signal == SIGTERM;
}

static const char* base_name(const std::string& name) {
  size_t slash = name.rfind('/');
  return name.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

short play_map(void) {
  bool doom2 = mission < 0;
  const char* game_iwad = doom2 ? iwad2 : iwad;
  if (game_iwad == nullptr) {
    error("The %s IWAD for this map was not found:\nthe game cannot be played.\n",
          doom2 ? "Doom II" : "Doom");
    return -1;
  }
  std::string tried;
  std::string program = choose_engine(&tried);
  if (program.empty()) {
    if (tried.empty())
      report_no_engine();
    else
      report_engine_failure(tried, "It was not found, or it cannot be run.", "");
    return -1;
  }

  if (play_needs_build()) {
    // Building changes nothing the user made: the change flags stay.
    short changes = made_changes, lines = lines_changed;
    short built = make_map();
    made_changes = changes;
    lines_changed = lines;
    if (!built) return -1;
  }

  std::string dir = host_make_temp_dir("brackwen-play-");
  if (dir.empty()) {
    error("No temporary directory could be made for the game.\n");
    return -1;
  }
  char marker[9];
  map_marker_name(marker);
  std::string play_wad = dir + marker + ".wad";
  std::string log = dir + "engine.log";
  if (write_play_wad(play_wad) != 0) {
    error("Failed on write to \"%s\"", shown_path(play_wad, REPORT_WIDTH).c_str());
    host_remove_dir(dir);
    return -1;
  }

  // The PWAD being edited comes first, for its textures, flats and the like;
  // the map played is the temporary one.
  std::vector<std::string> pwads;
  if (editing_pwad && pwad != nullptr && host_exists(pwad) && game_iwad_of(pwad) == nullptr)
    pwads.push_back(host_find_path(pwad));
  pwads.push_back(play_wad);
  std::vector<std::string> args =
      engine_arguments(program, game_iwad, pwads, episode, mission, engine_skill, engine_args);
  write_log_line(log, args);

  std::string reason;
  int pid = host_start_program(args, log, &reason);
  int status = -1;
  if (pid > 0) {
    mouse_off();
    std::string text = std::string("Playing ") + marker + " in " +
                       window_safe(base_name(program), 40) +
                       "\t\n\nThe editor carries on when the game ends.\n";
    window_text(text.c_str(), 1);
    host_present(true);
    status = wait_for_engine(pid);
  }
  host_remove(play_wad);
  if (pid > 0 && status == 0) {
    host_remove(log);
    host_remove_dir(dir);
    host_check_signals();
    return 0;
  }
  if (pid > 0 && status > 128 && stopped_from_outside(status - 128)) {
    // Someone ended the game (a kill, Ctrl+C in its terminal, its window
    // closed by the desktop): it ran, and nothing is wrong with the map.
    host_remove(log);
    host_remove_dir(dir);
    host_check_signals();
    std::string text = "The game was stopped by signal " + std::to_string(status - 128) + ".\n";
    fprintf(stderr, "%s", text.c_str());
    mouse_off();
    window_text(text.c_str(), 1);
    await_release_on();
    window_wait();
    return 0;
  }
  std::string what;
  if (pid <= 0)
    what = "It could not be started: " + reason + ".";
  else if (status > 128)
    what = "It was ended by signal " + std::to_string(status - 128) + ".";
  else
    what = "It ended with exit status " + std::to_string(status) + ".";
  host_check_signals();
  report_engine_failure(program, what, log);
  return -1;
}
