// Other programs: finding one on PATH, starting it with an argument vector
// (never through a shell) with its output going to a log file, watching for
// its end, and ending it with its process group.  Used to start a Doom engine
// on the map being edited.
#ifndef BRACKWEN_PROCESS_H
#define BRACKWEN_PROCESS_H

#include <string>
#include <vector>

// The program `name` as it would be run: a name holding a "/" as it is
// (when it is an executable file), otherwise the first executable file of
// that name in the directories of PATH, then in /usr/local/games and
// /usr/games (where Debian installs games, often not on PATH).  The empty
// string when there is none.
std::string host_find_program(const std::string& name);
// The directories searched after PATH, separated by ":" (tests may replace it).
extern std::string host_games_dirs;

// Starts `args[0]` (a path, as host_find_program gives) with the argument
// vector `args`, standard input from /dev/null, standard output and error
// appended to `log_name`, in a process group of its own.  Returns the
// process id, or -1 with the reason in *reason.
int host_start_program(const std::vector<std::string>& args, const std::string& log_name,
                       std::string* reason);

// Whether the started program has ended: false while it runs; true once it
// has, with its exit status in *status (128 + the signal that ended it).
// Waits at most `wait_ms` milliseconds for the end.
bool host_program_ended(int pid, int wait_ms, int* status);

// Ends the program and everything in its process group: SIGTERM, then
// SIGKILL when it has not ended within `grace_ms` milliseconds; reaps it.
void host_end_program(int pid, int grace_ms);

// A new private directory for work files ("<TMPDIR or /tmp>/<prefix>XXXXXX"),
// with its trailing "/"; the empty string when none can be made.
std::string host_make_temp_dir(const char* prefix);
// Removes an empty directory; 0 on success.
int host_remove_dir(const std::string& dir);

#endif
