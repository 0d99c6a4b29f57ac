// Error reports, at the bottom of the editor so that every area can use them.
//
// `error` reports a problem the user can carry on from: a window once the
// window system is there, a fatal error before it.  `fatal_error` reports a
// condition the program cannot continue from and ends it with status 1.
//
// The fatal error path runs the exit steps that the areas register for
// themselves, in this order:
//   1. the EXIT_DEMO steps (a demo being recorded is finished);
//   2. a second fatal error during the emergency save ends here with
//      "Failed." on the console;
//   3. the EXIT_SCREEN steps (the display goes back to text mode);
//   4. the report: "Fatal error: " and the message on standard error and
//      appended to "error.log" in the program directory, after a line of
//      twenty "-" (a log that cannot be opened does not stop the report);
//   5. the EXIT_RESCUE steps (the emergency save of a changed map);
//   6. exit status 1.
#ifndef BRACKWEN_ERRORS_H
#define BRACKWEN_ERRORS_H

extern short attempt_save;  // set while the emergency save runs

// A recoverable error: the message (at most 4000 characters) goes to
// error_window_hook, which returns the window's result; without it the
// message goes to the fatal error path.
short error(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The window half of `error`, set by the window system once windows exist.
extern short (*error_window_hook)(const char* message);
// Called first by fatal_error with the message.  The fuzzer and the tests set
// it to unwind (throw) instead of ending the process; when it returns, the
// report and exit go ahead as usual.
extern void (*fatal_error_hook)(const char* message);

// A crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGABRT) arrived: the fatal error
// path with the message "Crashed by signal %d", except that it returns
// instead of exiting, so that the signal can end the program as it would
// have (the exit status shows the crash).  fatal_error_hook is not called,
// and a fatal error during the rescue ends the program by the signal.
// Run from the crash handler (platform.h), once.
void crash_rescue(int sig);

// ---- exit steps -----------------------------------------------------------
enum exit_stage { EXIT_DEMO = 0, EXIT_SCREEN = 1, EXIT_RESCUE = 2, EXIT_STAGES = 3 };
// Adds a step to the fatal error path; steps of one stage run in the order
// they were added, and a step added again is kept once.
void add_exit_step(exit_stage stage, void (*step)(void));

#endif
