// Back-end choice, the console, memory figures and signals.
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include "platform/codes.h"
#include "platform/errors.h"

int host_backend = BACKEND_DESKTOP;

void host_choose_backend(void) {
  const char* h = getenv("BRACKWEN_HEADLESS");
  host_backend = (h != nullptr && strcmp(h, "1") == 0) ? BACKEND_HEADLESS : BACKEND_DESKTOP;
}

bool host_headless(void) { return host_backend == BACKEND_HEADLESS; }

// ---- console --------------------------------------------------------------

// Set by the signal handler, read by the polls.
static volatile sig_atomic_t pending_signal = 0;
static int signals_held = 0;

// The signals that end the program through the fatal path.
static const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

static void ending_set(sigset_t* set) {
  sigemptyset(set);
  for (int sig : ending_signals) sigaddset(set, sig);
}

// One byte of `fd`, or -1 at its end.  The wait for input is where a
// signal that arrived is acted on: the signals are blocked while the flag
// is looked at, and ppoll lets them in only while it waits, so a signal
// that lands between the look and the wait still ends the wait.
static int read_byte(int fd) {
  sigset_t ending, outside;
  ending_set(&ending);
  pthread_sigmask(SIG_BLOCK, &ending, &outside);
  int result = -1;
  for (;;) {
    if (pending_signal != 0 && signals_held == 0) {
      pthread_sigmask(SIG_SETMASK, &outside, nullptr);
      host_check_signals();
      pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    }
    pollfd p = {fd, POLLIN, 0};
    int n = ppoll(&p, 1, nullptr, &outside);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    unsigned char c;
    ssize_t got = read(fd, &c, 1);
    if (got == 1) result = c;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  pthread_sigmask(SIG_SETMASK, &outside, nullptr);
  return result;
}

int host_console_getkey(void) {
  fflush(stdout);
  int fd = STDIN_FILENO;
  if (!isatty(fd)) {
    int c = read_byte(fd);
    if (c < 0) return KEY_ESCAPE;
    return c == '\n' ? KEY_ENTER : c;
  }
  termios saved;
  if (tcgetattr(fd, &saved) != 0) {
    int c = read_byte(fd);
    return c < 0 ? KEY_ESCAPE : c;
  }
  termios raw = saved;
  raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  int c = read_byte(fd);
  tcsetattr(fd, TCSANOW, &saved);
  if (c < 0) return KEY_ESCAPE;
  if (c == '\n') return KEY_ENTER;
  if (c == KEY_ESCAPE) {
    // A lone Escape; an escape sequence (cursor keys and the like) is read
    // away so it does not count as Escape followed by stray letters.
    termios quick = raw;
    quick.c_cc[VMIN] = 0;
    quick.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &quick);
    unsigned char junk[16];
    ssize_t n = read(fd, junk, sizeof junk);
    tcsetattr(fd, TCSANOW, &saved);
    if (n > 0) return 0;
  }
  return c;
}

std::string host_printable(const std::string& text, size_t limit) {
  size_t shown = text.size();
  if (shown > limit) {
    shown = limit;
    // Back to the start of a UTF-8 character cut in two.
    while (shown > 0 && ((unsigned char)text[shown] & 0xC0) == 0x80) shown--;
  }
  std::string out;
  for (size_t i = 0; i < shown; i++) {
    unsigned char c = (unsigned char)text[i];
    if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += (char)c;
    }
  }
  if (shown < text.size()) out += "...";
  return out;
}

// ---- memory ---------------------------------------------------------------

uint64_t host_free_memory(void) {
  FILE* f = fopen("/proc/meminfo", "r");
  if (f == nullptr) return 0;
  char line[256];
  unsigned long long kb = 0;
  while (fgets(line, sizeof line, f) != nullptr) {
    if (sscanf(line, "MemAvailable: %llu kB", &kb) == 1) break;
  }
  fclose(f);
  return (uint64_t)kb * 1024u;
}

uint64_t host_heap_limit(void) {
  const char* s = getenv("BRACKWEN_HEAP_LIMIT");
  if (s == nullptr || *s == 0) return 0;
  char* end = nullptr;
  unsigned long long v = strtoull(s, &end, 10);
  if (end == s) return 0;
  return v;
}

// ---- signals --------------------------------------------------------------

// The handler only notes the signal: the polls act on it, outside the
// handler, where formatting and allocating are safe.  A second signal
// before the first was acted on means the program is not polling: the
// default action is put back and the signal raised again (both safe in a
// handler), which ends it at once.
static void on_signal(int sig) {
  if (pending_signal != 0) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  pending_signal = sig;
}

// ---- crash signals ----------------------------------------------------------

// A crash still rescues the changed map (crash_rescue), then the signal
// ends the program as it would have: the action that was in place before
// ours (the default, or a sanitizer's handler that reports the fault) is
// put back and the signal happens again.  The rescue runs once; a crash
// during it goes straight to that action.  The handler runs on a stack of
// its own, so that a stack that overflowed can still be rescued from.
static const int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
enum { CRASH_SIGNALS = 4, CRASH_STACK_BYTES = 1 << 20 };
static struct sigaction crash_previous[CRASH_SIGNALS];
static volatile sig_atomic_t crash_seen = 0;

static void on_crash(int sig, siginfo_t* info, void*) {
  if (crash_seen == 0) {
    crash_seen = 1;
    crash_rescue(sig);
  }
  for (int i = 0; i < CRASH_SIGNALS; i++)
    if (crash_signals[i] == sig) sigaction(sig, &crash_previous[i], nullptr);
  // A fault of the program's own happens again when the handler returns to
  // the instruction that made it; a signal that was sent (raise, abort,
  // kill) is sent again.
  if (info == nullptr || info->si_code <= 0) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    raise(sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  }
}

void host_die_by_signal(int sig) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  // The action that was there before ours first (a sanitizer's reports and
  // ends the program); should it return, the default action.
  for (int i = 0; i < CRASH_SIGNALS; i++)
    if (crash_signals[i] == sig) sigaction(sig, &crash_previous[i], nullptr);
  raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  signal(sig, SIG_DFL);
  raise(sig);
  _exit(128 + sig);
}

void host_test_crash(void) {
#ifdef BRACKWEN_TEST_HOOKS
  const char* s = getenv("BRACKWEN_TEST_CRASH");
  if (s == nullptr || *s == 0) return;
  const int sig = atoi(s);
  if (sig == SIGSEGV) {
    // A real fault: a write to a page that may only be read.
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) *static_cast<volatile char*>(page) = 1;
  }
  raise(sig);
#endif
}

static void install_crash_handlers(void) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // A stack of its own, unless one is in place already (a sanitizer sets
  // up its own and frees it itself).
  stack_t alt;
  memset(&alt, 0, sizeof alt);
  bool alt_stack = sigaltstack(nullptr, &alt) == 0 && !(alt.ss_flags & SS_DISABLE);
  if (!alt_stack) {
    memset(&alt, 0, sizeof alt);
    alt.ss_sp = malloc(CRASH_STACK_BYTES);
    alt.ss_size = CRASH_STACK_BYTES;
    alt_stack = alt.ss_sp != nullptr && sigaltstack(&alt, nullptr) == 0;
  }
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = on_crash;
  // The ending signals wait while the rescue runs.
  ending_set(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | (alt_stack ? SA_ONSTACK : 0);
  for (int i = 0; i < CRASH_SIGNALS; i++) sigaction(crash_signals[i], &sa, &crash_previous[i]);
}

void host_install_signals(void) {
  install_crash_handlers();
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking read returns so the signal is seen
  for (int sig : ending_signals) sigaction(sig, &sa, nullptr);
  // A file that may not grow (a full disk, a file size limit) makes its
  // write fail, which the program reports, rather than ending it.
  signal(SIGXFSZ, SIG_IGN);
}

void host_hold_signals(bool hold) { signals_held += hold ? 1 : -1; }

int host_pending_signal(void) { return pending_signal; }

void host_check_signals(void) {
  int sig = pending_signal;
  if (sig == 0 || signals_held > 0) return;
  fatal_error("Terminated by signal %d", sig);
}
