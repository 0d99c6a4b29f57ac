// The command line, the banner and usage text, exit statuses.
#include <gtest/gtest.h>

#include "support/support.h"

// Runs the real program in a scratch directory with only the help switch: the usage text must come
// on standard output, with exit status 0.
TEST(Startup, UsageTextAndBanner) {
  scratch_dir d;
  run_result r = run_brackwen({"-?"}, d.dir);
  EXPECT_EQ(r.status, 0);
  std::string expected =
      std::string("Brackwen v4.0.5 (Beta)\n") + "\nUsage: " + BRACKWEN_EXE +
      " [switches] [pwadfile] [switches]\n\nAll switches are proceeded with '-' or "
      "'/'.\n'pwadfile' is the name of a pwad to load at startup.\n<n> is a number, <x> are "
      "letters, etc.\n\nV<n>:     Set video mode (example: -v3)\nV<x>,<n>: Set video driver and "
      "mode (example: -vvideo7,3)\nX:        Bypass introduction screen\nI<x>      Set path to "
      "IWAD (doom.wad or doom1.wad)\nI2<x>:    Set path to Doom II IWAD (doom2.wad)\nN:        "
      "Don't load nodes and blockmap (to save memory)\nP:        Pause after startup preceedures "
      "completed\ndemo:     Play a Brackwen demo file\ntest:     Increase test mode level\nstest:  "
      "  Run test of startup proceedures and exit\nrecord:   Record a demo file\nmemtrace: Log all "
      "memory operations to 'memory.log'\nfretxmem: Free texture's memory after each "
      "draw\nnodrawtx: Don't draw wall textures\n";
  // The comparison is exact, byte for byte, with the executable's path from BRACKWEN_EXE spliced
  // into the Usage line; any change to the banner or usage wording must be made here too.
  EXPECT_EQ(r.out, expected);
}
