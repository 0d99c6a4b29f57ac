// libFuzzer target: one input is written to a file and read the way start-up
// reads WADs -- as the IWAD of both games (starting on a Doom map, then on a
// Doom II map) and as the PWAD being edited.  That covers the directory
// walks, the IWAD checks, the PWAD directory and start-up map choice, map
// loading, and the TEXTURE/PNAMES, patch and flat catalogs, and a texture
// reload with sidedefs in memory.  Fatal errors unwind back here instead of
// ending the process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/main.h"
#include "mapdata/memory.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

struct stop {};
void unwind(const char*) { throw stop{}; }

std::string input;

void reset() {
  release_wad_state();
  clear_map();
  free_textures();
  if (iwad != nullptr) free_mem(&iwad, "Doom IWAD path");
  if (iwad2 != nullptr) free_mem(&iwad2, "Doom 2 IWAD path");
  editing_pwad = 0;
  episode = 1;
  mission = 1;
  german = 0;
  no_nodes = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const char* const no_dirs[] = {nullptr};
  iwad_system_dirs = no_dirs;
  unsetenv("DOOMWADDIR");
  unsetenv("DOOMWADPATH");
  fatal_error_hook = unwind;
  const char* tmp = getenv("TMPDIR");
  input = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/brackwen-fuzz-XXXXXX";
  int fd = mkstemp(input.data());
  if (fd < 0) abort();
  close(fd);
  atexit([] { unlink(input.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = fopen(input.c_str(), "wb");
  if (f == nullptr) abort();
  fwrite(data, 1, size, f);
  fclose(f);
  for (int pass = 0; pass < 3; pass++) {
    reset();
    set_mem_string(&iwad, input.c_str(), "Doom IWAD path");
    set_mem_string(&iwad2, input.c_str(), "Doom 2 IWAD path");
    set_mem_string(&pwad, input.c_str(), "PWAD pathname");
    mission = pass == 1 ? -1 : 1;
    editing_pwad = pass == 2;
    no_nodes = (short)(size & 1);
    try {
      find_doom_wad();
      load_pwad_startup();
      load_textures();
    } catch (const stop&) {}
  }
  reset();
  return 0;
}
