// Inputs that once broke the program, replayed through the real program
// headless, each with what the run must give.
//
// fuzz/regressions/cases/NAME/ holds the files a run starts with and a file
// "case" that says how to run it and what to expect, one directive a line
// ("#" begins a comment; "\n" in a text stands for a line break):
//   copy SRC NAME          copies SRC (relative to the source tree) in as NAME
//   freedoom IWAD MAP NAME  the map of a Freedoom IWAD as a PWAD NAME (the case
//                          is skipped when Freedoom is not installed)
//   args A B ...           the command line
//   fsize BYTES            files may grow to BYTES at most (a full disk)
//   term-on-write          SIGTERM as soon as the run creates or writes a file
//   status N               the exit status
//   stderr TEXT            the standard error stream holds TEXT
//   printable N            ... and is at most N bytes of printable text
//   log TEXT               error.log holds TEXT
//   no-log                 there is no error.log
//   kept NAME              NAME is as it was before the run
//   changed NAME           NAME is no longer as it was
//   absent NAME            NAME does not exist after the run
// Every run is also free of sanitizer reports.
//
// fuzz/regressions/demo/ and fuzz/regressions/ini/ hold the demo and
// brackwen.ini fuzzers' findings: each must end the program cleanly (exit
// status 0 or 1, a fatal error saying so) when played on the fuzzers' small
// map, or read at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/support.h"
#include "support/wadbuild.h"

namespace fs = std::filesystem;

namespace {

const std::string source = BRACKWEN_SOURCE_DIR;

std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      i++;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct directive {
  std::string name, rest;
  std::vector<std::string> words;
};

std::vector<directive> read_case(const std::string& file) {
  std::vector<directive> out;
  for (const std::string& line : split_lines(read_file(file))) {
    if (line.empty() || line[0] == '#') continue;
    directive d;
    size_t sp = line.find(' ');
    d.name = line.substr(0, sp);
    d.rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    std::istringstream words(d.rest);
    for (std::string w; words >> w;) d.words.push_back(w);
    out.push_back(d);
  }
  return out;
}

// Runs the editor installed in `dir` headless with `args`; with a size
// limit for the files it writes, and with SIGTERM sent the moment it first
// creates or writes a file in `dir` (a run that ended before the signal
// reached it is tried again, a few times).
run_result run_case(const std::string& exe, const std::string& dir,
                    const std::vector<std::string>& args, long fsize, bool term_on_write) {
  run_result r{};
  for (int attempt = 0; attempt < 5; attempt++) {
    int watch = -1;
    if (term_on_write) {
      watch = inotify_init1(IN_CLOEXEC);
      inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MODIFY);
    }
    std::string out_name = dir + "/../stdout-" + fs::path(dir).filename().string();
    std::string err_name = dir + "/../stderr-" + fs::path(dir).filename().string();
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      int in = open("/dev/null", O_RDONLY);
      int out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      setenv("BRACKWEN_HEADLESS", "1", 1);
      setenv("DOOMWADDIR", "/nonexistent", 1);
      setenv("DOOMWADPATH", "", 1);
      unsetenv("BRACKWEN_SCREENSHOT");
      if (fsize > 0) {
        rlimit limit = {(rlim_t)fsize, (rlim_t)fsize};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<char*> argv = {strdup(exe.c_str())};
      for (const std::string& a : args) argv.push_back(strdup(a.c_str()));
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    bool signalled = false;
    if (watch >= 0) {
      char events[4096];
      if (read(watch, events, sizeof events) > 0) {
        // Still running (not yet a zombie): the signal reaches it.
        std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
        size_t close_paren = stat.rfind(')');
        bool alive = close_paren != std::string::npos && close_paren + 2 < stat.size() &&
                     stat[close_paren + 2] != 'Z';
        if (alive) signalled = kill(pid, SIGTERM) == 0;
      }
      close(watch);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(out_name);
    r.err = read_file(err_name);
    if (!term_on_write || signalled) break;
  }
  return r;
}

bool printable(const std::string& text) {
  for (char c : text)
    if (((unsigned char)c < 0x20 && c != '\n') || c == 0x7F) return false;
  return true;
}

void clean_end(const std::string& what, const run_result& r) {
  EXPECT_TRUE(r.status == 0 || r.status == 1) << what << " status " << r.status << "\n" << r.err;
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
  if (r.status == 1) {
    EXPECT_NE(r.err.find("Fatal error: "), std::string::npos) << what << "\n" << r.err;
  }
}

std::vector<fs::path> entries(const std::string& dir) {
  std::vector<fs::path> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Regressions, CasesGiveTheirStatusAndMessage) {
  std::vector<fs::path> cases = entries(source + "/fuzz/regressions/cases");
  ASSERT_FALSE(cases.empty());
  for (const fs::path& c : cases) {
    std::string name = c.filename().string();
    SCOPED_TRACE(name);
    scratch_dir s;
    std::string exe = s.install_brackwen();
    std::string run = s.file("run");
    fs::create_directory(run);
    for (const auto& e : fs::directory_iterator(c))
      if (e.path().filename() != "case")
        fs::copy_file(e.path(), run + "/" + e.path().filename().string());
    std::vector<directive> ds = read_case(c.string() + "/case");
    std::vector<std::string> args;
    long fsize = 0;
    bool term = false, skip = false;
    for (const directive& d : ds) {
      if (d.name == "copy") {
        fs::copy_file(source + "/" + d.words.at(0), run + "/" + d.words.at(1));
      } else if (d.name == "freedoom") {
        std::string iwad = "/usr/share/games/doom/" + d.words.at(0);
        if (!file_exists(iwad))
          skip = true;
        else
          map_pwad(iwad, d.words.at(1)).write(run + "/" + d.words.at(2));
      } else if (d.name == "args") {
        args = d.words;
      } else if (d.name == "fsize") {
        fsize = std::stol(d.words.at(0));
      } else if (d.name == "term-on-write") {
        term = true;
      }
    }
    if (skip) continue;
    // The program's own files live beside it: error.log goes to the scratch
    // directory, the run's files to run/.
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(run))
      before[e.path().filename()] = read_file(e.path());
    run_result r = run_case(exe, run, args, fsize, term);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    std::string log_name = s.file("error.log");
    for (const directive& d : ds) {
      if (d.name == "status") {
        EXPECT_EQ(r.status, std::stoi(d.words.at(0))) << r.err;
      } else if (d.name == "stderr") {
        EXPECT_NE(r.err.find(unescape(d.rest)), std::string::npos) << r.err;
      } else if (d.name == "printable") {
        EXPECT_LE(r.err.size(), std::stoul(d.words.at(0)));
        EXPECT_TRUE(printable(r.err)) << r.err.substr(0, 400);
      } else if (d.name == "log") {
        EXPECT_NE(read_file(log_name).find(unescape(d.rest)), std::string::npos)
            << read_file(log_name);
      } else if (d.name == "no-log") {
        EXPECT_FALSE(file_exists(log_name)) << read_file(log_name);
      } else if (d.name == "kept") {
        EXPECT_TRUE(read_file(run + "/" + d.words.at(0)) == before[d.words.at(0)]) << d.rest;
      } else if (d.name == "changed") {
        EXPECT_FALSE(read_file(run + "/" + d.words.at(0)) == before[d.words.at(0)]) << d.rest;
      } else if (d.name == "absent") {
        EXPECT_FALSE(file_exists(run + "/" + d.words.at(0))) << d.rest;
      }
    }
  }
}

TEST(Regressions, FuzzerFindingsEndCleanly) {
  for (const fs::path& demo : entries(source + "/fuzz/regressions/demo")) {
    if (demo.filename() == ".keep") continue;
    scratch_dir s;
    fs::copy_file(source + "/fuzz/demo/room.wad", s.file("doom.wad"));
    fs::copy_file(demo, s.file("demo.rec"));
    run_result r = run_brackwen({"-x", "-play", "demo.rec", "-i", "doom.wad"}, s.dir,
                                {"DOOMWADDIR=/nonexistent", "DOOMWADPATH="});
    clean_end(demo.string(), r);
  }
  for (const fs::path& ini : entries(source + "/fuzz/regressions/ini")) {
    if (ini.filename() == ".keep") continue;
    scratch_dir s;
    fs::copy_file(source + "/fuzz/demo/room.wad", s.file("doom.wad"));
    fs::copy_file(ini, s.file("brackwen.ini"));
    run_result r = run_brackwen({"-stest", "-i", "doom.wad"}, s.dir,
                                {"DOOMWADDIR=/nonexistent", "DOOMWADPATH="});
    clean_end(ini.string(), r);
  }
}

}  // namespace
