// Helpers shared by the tests: scratch directories, running the built
// program, and small files.
#ifndef BRACKWEN_TEST_SUPPORT_H
#define BRACKWEN_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
struct scratch_dir {
  std::string dir;
  scratch_dir();
  ~scratch_dir();
  std::string file(const std::string& name) const { return dir + "/" + name; }
  // Copies the built editor (and the data files beside it) into this
  // directory and returns the copy's path, so that files the program keeps
  // in its own directory ("error.log") land here.
  std::string install_brackwen() const;
};

struct run_result {
  int status;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Runs the built editor with `args` in directory `cwd`, with extra
// environment settings ("NAME=value") and `input` on standard input.
run_result run_brackwen(const std::vector<std::string>& args, const std::string& cwd,
                        const std::vector<std::string>& env = {}, const std::string& input = "",
                        const std::string& exe = BRACKWEN_EXE);

std::string read_file(const std::string& name);
void write_file(const std::string& name, const std::string& text);
bool file_exists(const std::string& name);
std::vector<std::string> split_lines(const std::string& text);
// printf into a string, whole whatever its length.
std::string text_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
