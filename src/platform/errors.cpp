// Error reports and the exit steps of the fatal error path.
#include "platform/errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

short attempt_save = 0;
static int crashed_by = 0;  // the crash signal whose rescue is under way
short (*error_window_hook)(const char* message) = nullptr;
void (*fatal_error_hook)(const char* message) = nullptr;

// ---- exit steps -----------------------------------------------------------

enum { EXIT_STEPS_MAX = 8 };

struct exit_step_rec {
  exit_stage stage;
  void (*step)(void);
};
static exit_step_rec exit_steps[EXIT_STEPS_MAX];
static int exit_step_count = 0;

void add_exit_step(exit_stage stage, void (*step)(void)) {
  for (int i = 0; i < exit_step_count; i++)
    if (exit_steps[i].step == step) return;
  if (exit_step_count == EXIT_STEPS_MAX) fatal_error("Too many exit steps");
  exit_steps[exit_step_count++] = {stage, step};
}

static void run_exit_steps(exit_stage stage) {
  for (int i = 0; i < exit_step_count; i++)
    if (exit_steps[i].stage == stage) exit_steps[i].step();
}

// ---- reports --------------------------------------------------------------

static std::string format_message(const char* format, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return std::string(format);
  std::string s((size_t)n, '\0');
  vsnprintf(s.data(), (size_t)n + 1, format, ap);
  return s;
}

short error(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string msg = format_message(format, ap);
  va_end(ap);
  if (msg.size() > 4000) msg.resize(4000);
  if (error_window_hook == nullptr) fatal_error("%s", msg.c_str());
  return error_window_hook(msg.c_str());
}

// Steps 3 to 5 of the fatal error path: text mode, the report on the
// console and in "error.log", the rescue.
static void report_and_rescue(const char* msg) {
  run_exit_steps(EXIT_SCREEN);
  fflush(stdout);
  // The log is opened directly rather than through open_prog_file: a log that
  // cannot be opened must not stop the report from reaching the console.
  FILE* log = host_fopen(path + "error.log", "a");
  if (log) fputs("--------------------\n", log);
  fputs("Fatal error: ", stderr);
  fputs(msg, stderr);
  fputs("\n", stderr);
  if (log) {
    fputs("Fatal error: ", log);
    fputs(msg, log);
    fputs("\n", log);
    fclose(log);
  }
  run_exit_steps(EXIT_RESCUE);
}

void fatal_error(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string msg = format_message(format, ap);
  va_end(ap);
  if (fatal_error_hook) fatal_error_hook(msg.c_str());

  run_exit_steps(EXIT_DEMO);
  if (attempt_save) {
    fputs("Failed.\n", stderr);
    // A rescue after a crash ends as the crash would have.
    if (crashed_by != 0) host_die_by_signal(crashed_by);
    exit(1);
  }
  report_and_rescue(msg.c_str());
  exit(1);
}

void crash_rescue(int sig) {
  crashed_by = sig;
  // Nothing may unwind out of a signal handler: a fatal error during the
  // rescue ends the program by the signal instead.
  fatal_error_hook = nullptr;
  run_exit_steps(EXIT_DEMO);
  if (attempt_save) {
    // The rescue itself crashed.
    fputs("Failed.\n", stderr);
    return;
  }
  char msg[40];
  snprintf(msg, sizeof msg, "Crashed by signal %d", sig);
  report_and_rescue(msg);
  fflush(stderr);
}
