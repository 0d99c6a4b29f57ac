// The tracked allocator: the trace, the patch cache fallback, the heap limit
// and its out-of-memory report, misuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/main.h"
#include "mapdata/memory.h"
#include "support/support.h"

namespace {

// Each test runs inside a fresh scratch directory, so the memory.log and error.log the allocator
// writes are read back from there. TearDown resets every global that SetUp or a test may change
// (trace flag, patch hook, heap-limit variable, working directory), so later tests start clean.
struct MemoryTest : ::testing::Test {
  scratch_dir scratch;
  std::string saved_cwd;
  void SetUp() override {
    saved_cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(scratch.dir.c_str()), 0);
    path = scratch.dir + "/";
    mem_trace = 0;
  }
  void TearDown() override {
    mem_trace = 0;
    free_patch_hook = nullptr;
    unsetenv("BRACKWEN_HEAP_LIMIT");
    // An ASSERT cannot stop a teardown usefully, so a failed return to the saved directory is only
    // recorded.
    if (chdir(saved_cwd.c_str()) != 0) ADD_FAILURE();
  }
};

TEST_F(MemoryTest, TraceRecordsEveryCall) {
  mem_trace = 1;
  char* block = nullptr;
  get_mem(&block, 120, "Things");
  resize_mem(&block, 240, "Things");
  free_mem(&block, "Things");
  EXPECT_EQ(block, nullptr);
  mem_trace = 0;
  get_mem(&block, 8, "quiet");
  free_mem(&block, "quiet");
  // The memory figures too go to the log only with the trace on.
  check_mem();
  // With the trace off, neither the quiet allocation nor this check_mem adds a line, so only the
  // three traced calls are in the log.
  EXPECT_EQ(split_lines(read_file("memory.log")).size(), 3u);
  mem_trace = 1;
  check_mem();
  mem_trace = 0;
  std::string log = read_file("memory.log");
  std::vector<std::string> lines = split_lines(log);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "alloc Things(120)");
  EXPECT_EQ(lines[1], "realloc Things(240)");
  EXPECT_EQ(lines[2], "free Things");
  EXPECT_EQ(lines[3].rfind("mem=", 0), 0u);
  EXPECT_EQ(lines[4], "");  // the memory record ends with an empty line
  unsigned long a, b, c;
  // The mem= record carries three unsigned figures, and at this point they are expected to be
  // non-zero and equal.
  ASSERT_EQ(sscanf(lines[3].c_str(), "mem=%lu %lu %lu", &a, &b, &c), 3);
  EXPECT_GT(a, 0u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b, c);
}

// Resizing a null pointer allocates. Growing keeps the old bytes, and shrinking keeps the prefix:
// "abcd" cut to 2 leaves "ab".
TEST_F(MemoryTest, ResizeKeepsContentsAndResizeOfNullAllocates) {
  char* block = nullptr;
  resize_mem(&block, 4, "texture 'STARTAN3'");
  memcpy(block, "abcd", 4);
  resize_mem(&block, 4000, "texture 'STARTAN3'");
  EXPECT_EQ(std::string(block, 4), "abcd");
  resize_mem(&block, 2, "texture 'STARTAN3'");
  EXPECT_EQ(std::string(block, 2), "ab");
  free_mem(&block, "texture 'STARTAN3'");
}

std::vector<char*> patches;
// Used as free_patch_hook, this frees the oldest block and returns 1 on each call, and returns 0
// once nothing is left, so the allocator can keep asking until its request fits.
short free_oldest_patch() {
  if (patches.empty()) return 0;
  free_mem(&patches.front(), "texture image buffer");
  patches.erase(patches.begin());
  return 1;
}

// The limit is base + 1000 and the three patches hold 900 bytes. Asking for 500 more gives 1400,
// and freeing one patch still gives 1100. Freeing a second gives 800, which fits, so exactly one
// patch should remain.
TEST_F(MemoryTest, CachedPatchesAreGivenBackOneAtATime) {
  uint64_t base = mem_live_bytes();
  setenv("BRACKWEN_HEAP_LIMIT", std::to_string(base + 1000).c_str(), 1);
  patches.assign(3, nullptr);
  for (char*& p : patches) get_mem(&p, 300, "texture image buffer");
  free_patch_hook = free_oldest_patch;
  char* big = nullptr;
  get_mem(&big, 500, "panel array");
  EXPECT_EQ(patches.size(), 1u);
  free_mem(&big, "panel array");
  // Frees the last patch so the live count is back at base for the tests that follow.
  free_oldest_patch();
}

// No patch hook is set, so the 4096-byte request past the limit ends the child process with code
// 1. The regex anchors the whole stderr report.
TEST_F(MemoryTest, HeapLimitEndsWithTheOutOfMemoryReport) {
  setenv("BRACKWEN_HEAP_LIMIT", std::to_string(mem_live_bytes() + 100).c_str(), 1);
  EXPECT_EXIT(
      {
        char* p = nullptr;
        get_mem(&p, 4096, "Linedefs");
      },
      ::testing::ExitedWithCode(1),
      ::testing::ContainsRegex("^Fatal error: Out of memory!\nCould not allocate 4096 bytes for: "
                               "Linedefs\n[0-9]+ free bytes of memory left\nLargest free block is "
                               "[0-9]+ bytes in size\nCoreleft = [0-9]+ bytes\n$"));
  // The death-test child wrote this log before it exited. The failure line and the mem= record
  // appear even though the trace is off.
  std::vector<std::string> log = split_lines(read_file("memory.log"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "out of mem for Linedefs(4096)");
  EXPECT_EQ(log[1].rfind("mem=", 0), 0u);
  EXPECT_NE(read_file("error.log").find("Could not allocate 4096 bytes for: Linedefs"),
            std::string::npos);
}

// Growing from 16 to 20 bytes uses 4 of the 10 allowed, while 100 needs 84 more and exits. That
// exit happens only in the death-test child, so here p still holds its 20-byte block and can be
// freed.
TEST_F(MemoryTest, ResizePastTheLimitKeepsTheOldBlockUntilItStops) {
  char* p = nullptr;
  get_mem(&p, 16, "Sectors");
  setenv("BRACKWEN_HEAP_LIMIT", std::to_string(mem_live_bytes() + 10).c_str(), 1);
  resize_mem(&p, 20, "Sectors");  // within the limit
  EXPECT_EXIT(resize_mem(&p, 100, "Sectors"), ::testing::ExitedWithCode(1),
              "Could not allocate 100 bytes for: Sectors");
  unsetenv("BRACKWEN_HEAP_LIMIT");
  free_mem(&p, "Sectors");
}

TEST_F(MemoryTest, Misuse) {
  char* p = nullptr;
  EXPECT_EXIT(free_mem(&p, "Nodes"), ::testing::ExitedWithCode(1),
              "Fatal error: Call to free_mem with Nodes pointing to null");
  // Even with the trace off, the null free writes this one line to memory.log.
  EXPECT_EQ(read_file("memory.log"), "Nodes=@null\n");
  EXPECT_EXIT(get_mem(&p, 0, "Segments"), ::testing::ExitedWithCode(1),
              "Fatal error: Request to allocate 0 bytes of memory for Segments");
}

TEST_F(MemoryTest, MemtraceOfTheRealProgram) {
  // The PWAD must exist: start-up reads its directory.  This one holds no map.
  write_file(scratch.file("SECOND.WAD"), std::string("PWAD\0\0\0\0\x0c\0\0\0", 12));
  // Only the first three log lines are compared: the PWAD pathname is allocated, freed and
  // allocated again before anything else is logged.
  run_result r = run_brackwen({"-memtrace", "first", "Second.wad", "-stest"}, scratch.dir);
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> log = split_lines(read_file("memory.log"));
  std::vector<std::string> want = {"alloc PWAD pathname(10)", "free PWAD pathname",
                                   "alloc PWAD pathname(11)"};
  ASSERT_GE(log.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), want);

  // Without a PWAD on the command line the editor works on "NEW.WAD".
  r = run_brackwen({"-memtrace", "-stest"}, scratch.dir);
  EXPECT_EQ(r.status, 0);
  log = split_lines(read_file("memory.log"));
  // The whole log is searched because the position of this line is not fixed.
  EXPECT_NE(std::find(log.begin(), log.end(), "alloc PWAD pathname(8)"), log.end());
}

TEST_F(MemoryTest, MemoryLogHoldsOneRun) {
  write_file("memory.log", "from an earlier run\n");
  // This run has no -memtrace, yet the stale memory.log is still replaced.
  run_result r = run_brackwen({"-stest"}, scratch.dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("memory.log").find("earlier"), std::string::npos);
}

TEST_F(MemoryTest, HeapLimitOfTheRealProgram) {
  std::string exe = scratch.install_brackwen();
  // With a heap limit of 4 bytes, the first allocation fails, and the report names the PWAD
  // pathname. The process exits with 1 and writes the report both to stderr and to error.log.
  run_result r = run_brackwen({"-stest", "mymap"}, scratch.dir, {"BRACKWEN_HEAP_LIMIT=4"}, "", exe);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(
      r.err.find("Fatal error: Out of memory!\nCould not allocate 10 bytes for: PWAD pathname"),
      std::string::npos);
  EXPECT_NE(read_file(scratch.file("error.log")).find("Out of memory!"), std::string::npos);
}

// ---- the statistics window -----------------------------------------------------------

TEST(SizeText, BytesThenBinaryUnits) {
  const struct {
    uint64_t bytes;
    const char* shown;
  } cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {1048576, "1.0 MiB"},
      {4294967295ull, "4.0 GiB"},
      {6442450944ull, "6.0 GiB"},
      {68719476736ull, "64.0 GiB"},
  };
  // Values below 1024 are shown in plain bytes, larger ones in binary units with one decimal.
  // 4294967295 is 3.999999999 GiB, which rounds to "4.0 GiB". The last two cases lie past 32 bits.
  for (const auto& c : cases) EXPECT_EQ(size_text(c.bytes), c.shown) << c.bytes;
}

// A machine with more than 4 GiB available shows its memory as it is, and
// no figure stands in the window without a label or a unit.
TEST(Statistics, FiguresReadRightAndEveryNumberIsLabelled) {
  // The global map is set aside and restored before any expectation, so later tests see it
  // unchanged.
  map_doc saved = std::move(map);
  map = map_doc{};
  // The expected "80 bytes" is 20 reserved slots at 4 bytes each, not the 6 × 4 = 24 in use.
  map.vertexes.reserve(20);  // the memory shown is what the array holds
  map.vertexes.resize(6);
  map.max_vertex = 4;
  map.blockmap.assign(8, 0);
  // Blockmap entries 2 and 3 give the "3 x 4 = 12" line.
  map.blockmap[2] = 3;
  map.blockmap[3] = 4;
  std::string text = statistics_text(6442450944ull);  // 6 GiB
  std::string clip = statistics_clipboard_text();
  map = std::move(saved);

  EXPECT_THAT(text, testing::HasSubstr("Memory: 6.0 GiB available"));
  // 4294967295 is the largest 32-bit value, and it must not appear in place of the real 6 GiB.
  EXPECT_THAT(text, testing::Not(testing::HasSubstr("4294967295")));
  EXPECT_THAT(text, testing::HasSubstr("Vertexes:     6 (80 bytes)"));
  EXPECT_THAT(text, testing::HasSubstr("On lines:     4"));
  EXPECT_THAT(text, testing::HasSubstr("Blocks: 3 x 4 = 12"));
  // Every line of the map column that holds a figure names it before the
  // figure; clipboard figures stand beside a map line and carry a unit.
  // The labels line up: each ends with its colon in the ninth column.
  for (const std::string& line : split_lines(text)) {
    size_t digit = line.find_first_of("0123456789");
    if (digit == std::string::npos) continue;
    // A lowercase letter must come before the first digit, and the first colon must sit at index
    // 8.
    EXPECT_NE(line.substr(0, digit).find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
        << line;
    EXPECT_EQ(line.find(':'), 8u) << line;
  }
  for (const std::string& line : split_lines(clip)) {
    if (line.find_first_of("0123456789") == std::string::npos) continue;
    // Each clipboard line that holds a figure must carry the "bytes)" unit.
    EXPECT_THAT(line, testing::HasSubstr("bytes)"));
  }
}

}  // namespace
