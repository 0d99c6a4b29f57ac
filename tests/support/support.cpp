#include "support/support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

scratch_dir::scratch_dir() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brackwen-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (mkdtemp(buf.data()) == nullptr) abort();
  dir = buf.data();
}

scratch_dir::~scratch_dir() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

std::string scratch_dir::install_brackwen() const {
  namespace fs = std::filesystem;
  fs::path exe(BRACKWEN_EXE);
  for (const fs::directory_entry& e : fs::directory_iterator(exe.parent_path())) {
    std::string ext = e.path().extension().string();
    if (e.path() == exe || ext == ".bkw")
      fs::copy_file(e.path(), fs::path(dir) / e.path().filename(),
                    fs::copy_options::overwrite_existing);
  }
  return dir + "/" + exe.filename().string();
}

// With BRACKWEN_KEEP_DEMOS set to a directory, every demo a test plays is
// copied there (demo-HASH.rec, named by its contents' hash), and the
// doom.wad it plays on as room.wad: the demo fuzzer's seeds and map.
static void keep_demo(const std::vector<std::string>& args, const std::string& cwd) {
  const char* keep = getenv("BRACKWEN_KEEP_DEMOS");
  if (keep == nullptr || *keep == 0) return;
  for (size_t i = 0; i + 1 < args.size(); i++) {
    if (args[i] != "-play" && args[i] != "-demo") continue;
    std::string name = args[i + 1][0] == '/' ? args[i + 1] : cwd + "/" + args[i + 1];
    std::string bytes = read_file(name);
    char hash[32];
    snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(bytes));
    write_file(std::string(keep) + "/demo-" + hash + ".rec", bytes);
  }
  // The IWAD the end-to-end demos play on, as the fuzzer's map.
  if (file_exists(cwd + "/doom.wad"))
    write_file(std::string(keep) + "/room.wad", read_file(cwd + "/doom.wad"));
}

run_result run_brackwen(const std::vector<std::string>& args, const std::string& cwd,
                        const std::vector<std::string>& env, const std::string& input,
                        const std::string& exe) {
  // A run still going after its limit is a hang: it is killed, and its
  // status is 128 + SIGKILL.  The limit is ten minutes, or the seconds an
  // environment setting "BRACKWEN_RUN_LIMIT=n" among `env` gives.
  long limit_seconds = 600;
  for (const std::string& e : env)
    if (e.rfind("BRACKWEN_RUN_LIMIT=", 0) == 0) limit_seconds = atol(e.c_str() + 19);
  keep_demo(args, cwd);
  scratch_dir io;
  std::string in_name = io.file("stdin"), out_name = io.file("stdout"),
              err_name = io.file("stderr");
  write_file(in_name, input);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    int in = open(in_name.c_str(), O_RDONLY);
    int out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("BRACKWEN_HEADLESS", "1", 1);
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(strdup(exe.c_str()));
    for (const std::string& a : args) argv.push_back(strdup(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  // Polled ten times a second: the limit stops a hang, it measures nothing.
  for (long waited = 0;; waited++) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || done < 0) break;
    if (waited >= limit_seconds * 10) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(100000);
  }
  run_result r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = read_file(out_name);
  r.err = read_file(err_name);
  return r;
}

std::string read_file(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void write_file(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << text;
}

bool file_exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string text_printf(const char* format, ...) {
  va_list ap, copy;
  va_start(ap, format);
  va_copy(copy, ap);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) vsnprintf(text.data(), (size_t)n + 1, format, ap);
  va_end(ap);
  return text;
}
