// The fuzzer's seeds and the inputs it once broke the program with, replayed
// through the real program: as the IWADs, and as the PWAD on the command
// line.  Each run ends with status 0 or a fatal error (status 1), never a
// crash or a sanitizer report.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/support.h"

namespace fs = std::filesystem;

TEST(FuzzReplay, SeedsAndRegressions) {
  std::vector<std::string> inputs;
  for (const char* dir : {"/fuzz/corpus/wad", "/fuzz/regressions/wad"}) {
    std::string d = std::string(BRACKWEN_SOURCE_DIR) + dir;
    if (!fs::is_directory(d)) continue;
    for (const auto& e : fs::directory_iterator(d))
      if (e.is_regular_file()) inputs.push_back(e.path());
  }
  ASSERT_FALSE(inputs.empty());
  scratch_dir s;
  for (const std::string& in : inputs) {
    fs::copy_file(in, s.file("input.wad"), fs::copy_options::overwrite_existing);
    for (bool as_pwad : {false, true}) {
      std::vector<std::string> args = {"-stest", "-i", s.file("input.wad"), "-i2",
                                       s.file("input.wad")};
      if (as_pwad) args.push_back("input.wad");
      run_result r = run_brackwen(args, s.dir, {"DOOMWADDIR=/nonexistent", "DOOMWADPATH="});
      EXPECT_TRUE(r.status == 0 || r.status == 1) << in << " status " << r.status << "\n" << r.err;
      EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << in << "\n" << r.err;
      EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << in << "\n" << r.err;
      if (r.status == 1) { EXPECT_NE(r.err.find("Fatal error: "), std::string::npos) << in; }
    }
  }
}
