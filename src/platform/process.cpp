// Other programs: found on PATH, started with posix_spawn and an argument
// vector, watched and ended with their process group.
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// True only for a regular file this process may execute, so a directory or an unreadable entry of
// the same name is passed over.
static bool executable_file(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(name.c_str(), X_OK) == 0;
}

std::string host_games_dirs = "/usr/local/games:/usr/games";

std::string host_find_program(const std::string& name) {
  if (name.empty()) return std::string();
  // A name holding a slash is never searched for: it is taken as it stands, or rejected.
  if (name.find('/') != std::string::npos) return executable_file(name) ? name : std::string();
  const char* env = getenv("PATH");
  // For example, with PATH "/usr/bin:" the name "doom" is tried as /usr/bin/doom, then ./doom (the
  // empty entry), then in each games directory.
  std::string dirs = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  if (!host_games_dirs.empty()) dirs += ":" + host_games_dirs;
  size_t start = 0;
  for (;;) {
    size_t colon = dirs.find(':', start);
    std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty entry is the current directory.
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (executable_file(candidate)) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return std::string();
}

int host_start_program(const std::vector<std::string>& args, const std::string& log_name,
                       std::string* reason) {
  if (args.empty()) {
    if (reason != nullptr) *reason = "no program";
    return -1;
  }
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which outlive the spawn call below; the null
  // entry ends the vector.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_name.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Standard output is opened first and then copied onto standard error, so both go to one
  // appended log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  // Its own process group (so it can be ended with everything it starts),
  // no signals blocked, and the signals the editor handles or ignores back
  // to their defaults.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Group 0 makes the child's process id its group id, which the kill(-pid) calls in
  // host_end_program depend on.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  // posix_spawn takes argv[0] as a path and does no PATH search, hence a path from
  // host_find_program; it returns an error number rather than setting errno.
  int e = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (e != 0) {
    if (reason != nullptr) *reason = strerror(e);
    return -1;
  }
  return (int)pid;
}

bool host_program_ended(int pid, int wait_ms, int* status) {
  for (int waited = 0;; waited += 10) {
    int st = 0;
    pid_t r = waitpid((pid_t)pid, &st, WNOHANG);
    if (r == (pid_t)pid) {
      *status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : 1;
      return true;
    }
    if (r < 0 && errno != EINTR) {
      // Not ours, or already reaped: it has ended as far as we can know.
      *status = 127;
      return true;
    }
    // Polls every 10 ms, so wait_ms 0 checks only once; the count is of sleeps, not of measured
    // time.
    if (waited >= wait_ms) return false;
    usleep(10000);
  }
}

void host_end_program(int pid, int grace_ms) {
  if (pid <= 0) return;
  int status;
  // The whole group first, then the process itself in case it has left its group.
  kill(-(pid_t)pid, SIGTERM);
  kill((pid_t)pid, SIGTERM);
  if (host_program_ended(pid, grace_ms, &status)) {
    // The leader has ended, but programs it started may still run in its group.
    kill(-(pid_t)pid, SIGKILL);  // whatever it started
    return;
  }
  kill(-(pid_t)pid, SIGKILL);
  kill((pid_t)pid, SIGKILL);
  // Reaps the killed process so that it does not stay a zombie.
  host_program_ended(pid, 5000, &status);
}

std::string host_make_temp_dir(const char* prefix) {
  const char* t = getenv("TMPDIR");
  std::string base = t != nullptr && *t != 0 ? t : "/tmp";
  if (base.back() != '/') base += '/';
  std::string pattern = base + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  // mkdtemp fills in the XXXXXX in place and creates the directory.
  if (mkdtemp(buffer.data()) == nullptr) return std::string();
  return std::string(buffer.data()) + "/";
}

// rmdir fails with -1 on a directory that still holds files.
int host_remove_dir(const std::string& dir) { return rmdir(dir.c_str()); }
