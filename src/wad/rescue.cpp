// The emergency save, the last exit step of a fatal error: a changed map is
// rescued into a new "exit.wad" in the current directory.
#include <cstdio>

#include "mapdata/memory.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "wad/wad.h"

void rescue_map_with(short (*save)(void)) {
  if (!made_changes) return;
  // A game's IWAD in use that happens to be called exit.wad is neither
  // deleted nor written (write_wad_map refuses it): the rescue fails.
  if (game_iwad_of("exit.wad") == nullptr) host_remove("exit.wad");
  attempt_save = 1;
  fputs("Attempting to save map to \"exit.wad\"...", stderr);
  set_mem_string(&pwad, "exit.wad", "PWAD pathname");
  if (save() == 0)
    fputs("successful.\n", stderr);
  else
    fputs("Failed.\n", stderr);
}

// The rescue builds no nodes: the fatal error may have come from the node
// builder itself or from memory running out, nobody is there to see a build
// or to cancel one that takes long, and the map must reach the disk
// whatever happens.  Node lumps that no longer fit the map are written
// empty (write_saved_lump), which any node builder can mend later.
void rescue_map(void) { rescue_map_with(emergency_save); }
