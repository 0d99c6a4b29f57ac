// libFuzzer target: one input is brackwen.ini, read the way start-up reads
// it.  A file the reader refuses ends in a fatal error, which unwinds back
// here; a file it accepts must leave every setting within its range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/config.h"
#include "app/main.h"
#include "display/mouse.h"
#include "mapdata/memory.h"

namespace {

struct stop {};
void unwind(const char*) { throw stop{}; }

std::string dir;

void check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "setting out of range: %s\n", what);
  abort();
}

bool is_function(short b) { return b == 1 || b == 2 || b == 4 || b == 8; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = getenv("TMPDIR");
  dir = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/brackwen-fuzz-ini-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) abort();
  if (chdir(dir.c_str()) != 0) abort();
  path = dir + "/";
  fatal_error_hook = unwind;
  // The notes about passed-over lines are not the fuzzer's business.
  if (freopen("/dev/null", "w", stdout) == nullptr) abort();
  atexit([] {
    unlink((dir + "/brackwen.ini").c_str());
    rmdir(dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = fopen("brackwen.ini", "wb");
  if (f == nullptr) abort();
  fwrite(data, 1, size, f);
  fclose(f);
  char driver[16];
  short mode = reset_settings(driver);
  try {
    read_ini_file(mode, driver);
    check(strnlen(driver, sizeof driver) <= 8, "videodriver");
    check(scale >= 0 && scale <= 7, "zoom");
    check(edit_mode == 0 || edit_mode == 2 || edit_mode == 4 || edit_mode == 7, "editmode");
    check(is_function(left_button) && is_function(middle_button) && is_function(right_button),
          "mouse buttons");
    check(grid >= 0 && grid <= 255, "grid");
    check(mission != 0 && mission >= -32 && mission <= 9, "mission");
    check(episode >= 1 && episode <= 3, "episode");
  } catch (const stop&) {}
  reset_settings(driver);
  return 0;
}
