// Puts the start-up globals back to their values at program load, and runs
// each test in a scratch directory that is also the program directory.
#ifndef BRACKWEN_TEST_APP_FIXTURE_H
#define BRACKWEN_TEST_APP_FIXTURE_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/demo.h"
#include "app/main.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "support/support.h"

inline void free_string(char** s, const char* name) {
  if (*s) free_mem(s, name);
}

inline void reset_startup_globals() {
  end_demo();
  free_string(&pwad, "PWAD pathname");
  free_string(&demo_file, "Demo path");
  editing_pwad = mem_trace = testmode = startup_test = 0;
  reset_settings(nullptr);
}

struct AppTest : ::testing::Test {
  scratch_dir scratch;
  std::string saved_cwd;
  void SetUp() override {
    reset_startup_globals();
    saved_cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(scratch.dir.c_str()), 0);
    path = scratch.dir + "/";
  }
  void TearDown() override {
    reset_startup_globals();
    if (chdir(saved_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd;
  }
};

// Runs `f` with standard output captured and returns what it printed.
template <class F>
std::string captured_stdout(F f) {
  ::testing::internal::CaptureStdout();
  f();
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// A writable argv for parse_switches (it lowers arguments in place).
struct arg_list {
  std::vector<std::string> text;
  std::vector<char*> ptrs;
  explicit arg_list(const std::vector<std::string>& args) : text(args) {
    text.insert(text.begin(), "brackwen");
    for (std::string& s : text) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
  int argc() const { return (int)text.size(); }
  char** argv() { return ptrs.data(); }
};

#endif
