// libFuzzer target: one input is a demo file, played by the headless editor
// started as the program starts (switches "-x -play demo.rec -i doom.wad")
// on the small room of fuzz/demo/room.wad, in a scratch directory under
// TMPDIR.  The demo can lead the file browser anywhere, where it deletes and
// writes WAD files: run it where nothing else may be written
// (scripts/fuzz.sh does).  Whatever
// the demo does -- editing, dialogs, F12, saving -- the run must end: by
// quitting, by the end of its input, or by a fatal error, which unwind back
// here instead of ending the process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/demo.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/mouse.h"
#include "display/windows.h"
#include "mapdata/memory.h"
#include "platform/platform.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace fs = std::filesystem;

namespace {

struct stop {};
void unwind(const char*) { throw stop{}; }
void input_ended() { throw stop{}; }

std::string dir, exe;

void reset() {
  host_script_clear();
  end_demo();
  if (graph_on) close_graphics();
  attempt_save = 0;
  made_changes = 0;
  lines_changed = 0;
  release_wad_state();
  clear_map();
  free_textures();
  if (saved != nullptr) free_mem(&saved, "window background");
  for (char** s : {&pwad, &iwad, &iwad2, &demo_file})
    if (*s != nullptr) free_mem(s, "fuzz reset");
  editing_pwad = 0;
  // The redraw's lists: the first redraw of a run makes them anew.
  for (short** list : {&adjvx, &adjvy, &lthingx, &lthingy, &lthing_offsets})
    if (*list != nullptr) free_mem(list, "fuzz reset");
  for (int32_t** list : {&lthing_num, &llines})
    if (*list != nullptr) free_mem(list, "fuzz reset");
  ll_size = -1;
  lthing_count = 0;
  mouse = 0;
  true_button2 = true_button = ignore_button = button_lock = button_status = keypress = 0;
  cursor_shape = -1;
  scrollable = 1;
  override_keycheck = 0;
  // Only the room and the demo stay in the scratch directory.
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename();
    if (name != "doom.wad" && name != "demo.rec") fs::remove_all(e.path());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const char* tmp = getenv("TMPDIR");
  dir = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/brackwen-fuzz-demo-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) abort();
  fs::copy_file(std::string(BRACKWEN_SOURCE_DIR) + "/fuzz/demo/room.wad", dir + "/doom.wad");
  if (chdir(dir.c_str()) != 0) abort();
  // The editor finds its data files beside the executable.
  exe = fs::absolute((*argv)[0]).string();
  (void)argc;
  setenv("BRACKWEN_HEADLESS", "1", 1);
  unsetenv("BRACKWEN_SCREENSHOT");
  unsetenv("DOOMWADDIR");
  unsetenv("DOOMWADPATH");
  fatal_error_hook = unwind;
  input_ended_hook = input_ended;
  if (freopen("/dev/null", "w", stdout) == nullptr) abort();
  atexit([] { fs::remove_all(dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file browser of the last run may have left another directory current.
  if (chdir(dir.c_str()) != 0) abort();
  FILE* f = fopen("demo.rec", "wb");
  if (f == nullptr) abort();
  fwrite(data, 1, size, f);
  fclose(f);
  std::string args[] = {exe, "-x", "-play", "demo.rec", "-i", "doom.wad"};
  char* argv[7];
  for (int i = 0; i < 6; i++) argv[i] = args[i].data();
  argv[6] = nullptr;
  try {
    editor_main(6, argv);
  } catch (const stop&) {}
  reset();
  return 0;
}
