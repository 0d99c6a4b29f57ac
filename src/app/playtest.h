// Play-testing (F9): the map in memory, its nodes and blockmap built when
// the map changed since they were last built, goes into a temporary PWAD
// (never the user's own file), and a Doom engine plays it on the IWAD in use
// at the current map position.  The editor waits for the engine, keeping its
// window answering the desktop, then removes the PWAD and carries on with
// the map and its change flags as they were.
#ifndef BRACKWEN_PLAYTEST_H
#define BRACKWEN_PLAYTEST_H

#include <string>
#include <vector>

// ---- settings from brackwen.ini -----------------------------------------------
extern char* engine;        // the engine's program ("engine"); null: the first common one on PATH
extern char* engine_args;   // further arguments ("engineargs"), blank-separated; null: none
extern short engine_skill;  // 1..5 ("engineskill", 3 at start)

// The free engines looked for on PATH, in order, when `engine` is not set.
extern const char* const common_engines[];

// The words of `text`: separated by blanks, a pair of double quotes holding
// blanks together.
std::vector<std::string> split_engine_args(const char* text);

// The engine's argument vector: the program, "-iwad" and the IWAD, "-file"
// and the PWADs, "-warp" with the episode and mission (or the map number of a
// Doom II map, a negative mission), "-skill" and the skill, then the words
// of `extra`.
std::vector<std::string> engine_arguments(const std::string& program, const std::string& iwad_name,
                                          const std::vector<std::string>& pwads, short episode_no,
                                          short mission_no, short skill, const char* extra);

// True when the map must have its nodes and blockmap built before it is
// played: they are missing, or were made for other lines and vertexes
// (nodes_fit_map, blockmap_fits_map).
bool play_needs_build(void);

// Writes a PWAD holding just the map in memory, at the current map position,
// to `name`, its lumps as a save writes them (write_saved_lump).  0, or -1 when the file could not
// be written.
short write_play_wad(const std::string& name);

// The last `count` lines of the file `name`, each made fit to show in a
// window (at most `width` characters, no markup).
std::vector<std::string> log_tail(const std::string& name, int count, int width);

// F9: builds when needed, writes the PWAD, runs the engine and waits.  Any
// failure is reported in a window.  Returns 0 when the engine ran and ended
// well, -1 otherwise.
short play_map(void);

#endif
