// Saves that fail: a full disk (a file size limit), a read-only directory and
// a lump that cannot be read keep the change flags set and the old PWAD
// intact, and say so in a window; a rename that fails keeps both files and
// names them.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "display/input_setup.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace {

std::string shown;  // the last error window's message
short capture_error(const char* message) {
  shown = message;
  return 0;
}

// Files may grow to `bytes` at most while this lives: a full disk.
struct disk_limit {
  rlimit old;
  explicit disk_limit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit r = {bytes, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~disk_limit() { setrlimit(RLIMIT_FSIZE, &old); }
};

bool can_create_in(const std::string& dir) {
  std::string probe = dir + "/probe";
  int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

void set_immutable(const std::string& dir, bool on) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  close(fd);
}

// A directory nothing can be created in while this lives: no write
// permission, and for a superuser the immutable attribute.
struct read_only_dir {
  std::string dir;
  bool works;
  explicit read_only_dir(const std::string& d) : dir(d) {
    chmod(dir.c_str(), 0555);
    if (can_create_in(dir)) set_immutable(dir, true);
    works = !can_create_in(dir);
  }
  ~read_only_dir() {
    set_immutable(dir, false);
    chmod(dir.c_str(), 0755);
  }
};

wad_file two_maps() {
  wad_file w;
  w.add("DEHACKED", "Patch File for DeHackEd v3.0\n");
  test_map a;
  a.things = 3;
  add_map(w, "E1M1", a);
  w.add("DSPISTOL", std::string(3000, '\x55'));
  add_map(w, "E1M2");
  return w;
}

struct SaveFailure : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    reset_editor_state();
    test_iwad iwad;
    iwad.maps = {"E1M1"};
    use_test_iwad(d.file("iwad.wad"), iwad);
    error_window_hook = capture_error;
    shown.clear();
    backup = 1;
  }
  void TearDown() override {
    reset_editor_state();
    InputTest::TearDown();
  }
  // Edits map E1M<map> of the PWAD `bytes` written as `name`: one thing
  // more (the save rebuilds the file), or with `same_size` one thing moved
  // (the lumps are rewritten at their places).
  void edit(const std::string& name, const std::string& bytes = two_maps().bytes(), short slot = 1,
            bool same_size = false) {
    write_file(name, bytes);
    set_string(&pwad, name, "PWAD pathname");
    editing_pwad = 1;
    mission = slot;
    get_pwad_dir(0);
    load_wad_map(0);
    if (same_size) {
      map.things[0].x = (int16_t)(map.things[0].x + 32);
    } else {
      map.things.push_back({64, 64, 90, 1, 7});
    }
    made_changes = 1;
    lines_changed = 1;
  }
  // The save failed, was reported, and lost nothing.
  void expect_kept(short result, const std::string& file, const std::string& old_bytes,
                   const char* message) {
    EXPECT_EQ(result, -1);
    EXPECT_EQ(made_changes, 1);
    EXPECT_EQ(lines_changed, 1);
    EXPECT_NE(shown.find(message), std::string::npos) << shown;
    if (!old_bytes.empty()) { EXPECT_EQ(read_file(file), old_bytes); }
  }
};

TEST_F(SaveFailure, FullDiskDuringARebuild) {
  edit(d.file("full.wad"));
  std::string old_bytes = read_file(d.file("full.wad"));
  uint32_t entries = pwad_dir_size;
  short r;
  {
    disk_limit full(2000);
    r = save_wad_map(0);
  }
  expect_kept(r, d.file("full.wad"), old_bytes, "Failed on write to backup WAD file");
  EXPECT_FALSE(file_exists(d.file("wad.tmp")));
  EXPECT_FALSE(file_exists(d.file("full.bak")));
  EXPECT_EQ(pwad_dir_size, entries);
  // Once there is room again the same save succeeds.
  EXPECT_EQ(save_wad_map(0), 0);
  EXPECT_EQ(made_changes, 0);
  EXPECT_EQ(read_file(d.file("full.bak")), old_bytes);
}

TEST_F(SaveFailure, FullDiskWritingANewPwad) {
  edit(d.file("old.wad"));
  set_string(&pwad, d.file("NEW.WAD"), "PWAD pathname");
  short r;
  {
    disk_limit full(100);
    r = save_wad_map(0);
  }
  expect_kept(r, "", "", "Failed on write to \"");
  EXPECT_FALSE(file_exists(d.file("NEW.WAD")));
  EXPECT_FALSE(file_exists(d.file("wad.tmp")));
}

TEST_F(SaveFailure, ReadOnlyDirectory) {
  mkdir(d.file("ro").c_str(), 0755);
  edit(d.file("ro/map.wad"));
  std::string old_bytes = read_file(d.file("ro/map.wad"));
  short rebuilt, created;
  {
    read_only_dir ro(d.file("ro"));
    if (!ro.works) GTEST_SKIP() << "no way to make a read-only directory here";
    rebuilt = save_wad_map(0);
    expect_kept(rebuilt, d.file("ro/map.wad"), old_bytes, "Can't create backup WAD file");
    shown.clear();
    set_string(&pwad, d.file("ro/NEW.WAD"), "PWAD pathname");
    created = save_wad_map(0);
    expect_kept(created, "", "", "Can't create PWAD");
  }
  EXPECT_FALSE(file_exists(d.file("ro/NEW.WAD")));
  EXPECT_FALSE(file_exists(d.file("ro/wad.tmp")));
}

// E1M2 lies past the first 3000 bytes of the file.  Its lumps keep their
// sizes, so they are rewritten at their places: in a copy of the file, which
// the full disk stops; the PWAD stays as it was.
TEST_F(SaveFailure, FullDiskRewritingTheLumpsInPlace) {
  edit(d.file("inplace.wad"), two_maps().bytes(), 2, true);
  std::string old_bytes = read_file(d.file("inplace.wad"));
  std::vector<wad_dir_item> old_dir = read_wad_dir(d.file("inplace.wad"));
  short r;
  {
    disk_limit full(2000);
    r = save_wad_map(0);
  }
  expect_kept(r, d.file("inplace.wad"), old_bytes, "Failed on write to backup WAD file");
  EXPECT_FALSE(file_exists(d.file("wad.tmp")));
  // Once there is room again the same save succeeds, in place: the file
  // keeps its size and directory.
  EXPECT_EQ(save_wad_map(0), 0);
  EXPECT_EQ(made_changes, 0);
  std::string new_bytes = read_file(d.file("inplace.wad"));
  ASSERT_EQ(new_bytes.size(), old_bytes.size());
  EXPECT_NE(new_bytes, old_bytes);
  std::vector<wad_dir_item> new_dir = read_wad_dir(d.file("inplace.wad"));
  ASSERT_EQ(new_dir.size(), old_dir.size());
  for (size_t i = 0; i < new_dir.size(); i++) {
    EXPECT_EQ(new_dir[i].name, old_dir[i].name);
    EXPECT_EQ(new_dir[i].offset, old_dir[i].offset);
    EXPECT_EQ(new_dir[i].size, old_dir[i].size);
  }
  EXPECT_FALSE(file_exists(d.file("inplace.bak")));
}

// DSPISTOL's entry claims more bytes than the file holds: the rebuild cannot
// copy it, and the PWAD stays as it was.
TEST_F(SaveFailure, ALumpPastTheEndStopsTheRebuild) {
  std::string bytes = two_maps().bytes();
  uint32_t directory = (uint8_t)bytes[8] | (uint8_t)bytes[9] << 8 | (uint8_t)bytes[10] << 16 |
                       (uint32_t)(uint8_t)bytes[11] << 24;
  size_t pistol = directory + 12 * 16;  // DEHACKED, E1M1 and its ten lumps before it
  ASSERT_EQ(bytes.substr(pistol + 8, 8), name8("DSPISTOL"));
  bytes.replace(pistol + 4, 4, le32(1u << 20));
  edit(d.file("cut.wad"), bytes);
  short r = save_wad_map(0);
  expect_kept(r, d.file("cut.wad"), bytes, "Failed on read from WAD file");
  EXPECT_NE(shown.find("is unchanged"), std::string::npos) << shown;
  EXPECT_FALSE(file_exists(d.file("wad.tmp")));
  EXPECT_FALSE(file_exists(d.file("cut.bak")));
}

// The old PWAD cannot become its backup: it stays as it was, the rebuilt
// file stays under the temporary name, and the window names both.
TEST_F(SaveFailure, ARenameThatFailsKeepsBothFiles) {
  edit(d.file("MYMAP.WAD"));
  std::string old_bytes = read_file(d.file("MYMAP.WAD"));
  mkdir(d.file("MYMAP.bak").c_str(), 0755);
  write_file(d.file("MYMAP.bak/inside"), "x");  // a directory that cannot be removed
  short r = save_wad_map(0);
  expect_kept(r, d.file("MYMAP.WAD"), old_bytes, "Can't rename");
  EXPECT_NE(shown.find(d.file("wad.tmp")), std::string::npos) << shown;
  ASSERT_TRUE(file_exists(d.file("wad.tmp")));
  std::vector<wad_dir_item> dir = read_wad_dir(d.file("wad.tmp"));
  ASSERT_EQ(dir.size(), read_wad_dir(d.file("MYMAP.WAD")).size());
  EXPECT_EQ(dir[2].name, "THINGS");
  EXPECT_EQ(dir[2].size, 40u);
}

}  // namespace
