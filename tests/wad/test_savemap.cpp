// Map saving on real files: a new PWAD, an overwrite in place, rebuilds with
// and without a backup, a map appended, node lumps kept, built or left out
// as they fit the map, REJECT sizes, lumps past 64 KiB, and the emergency
// save to exit.wad.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#include "app/main.h"
#include "bsp/blockmap.h"
#include "bsp/nodes.h"
#include "check/checkers.h"
#include "edit/sidedefs.h"
#include "mapdata/memory.h"
#include "mapdata/nodefit.h"
#include "platform/platform.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/savedlumps.h"
#include "wad/wad.h"

namespace {

const char* const lump_names[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                    "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

// The data of the lumps of a file, in directory order.
struct wad_contents {
  std::string bytes;
  std::vector<wad_dir_item> dir;
  std::string data(size_t i) const { return bytes.substr(dir[i].offset, dir[i].size); }
  // The index of `name`, the first at or after `from`.
  size_t find(const std::string& name, size_t from = 0) const {
    for (size_t i = from; i < dir.size(); i++)
      if (dir[i].name == name) return i;
    return dir.size();
  }
  // Lump `lump` of map `marker`.
  std::string map_lump(const std::string& marker, const std::string& lump) const {
    size_t m = find(marker);
    size_t i = find(lump, m + 1);
    return i < dir.size() ? data(i) : std::string("<missing>");
  }
};

wad_contents read_wad(const std::string& path) { return {read_file(path), read_wad_dir(path)}; }

class SaveMap : public ::testing::Test {
 protected:
  scratch_dir d;
  std::string saved_cwd;
  void SetUp() override {
    saved_cwd = host_getcwd();
    host_chdir(d.dir);
    begin_case();
  }
  void TearDown() override {
    reset_editor_state();
    host_chdir(saved_cwd);
  }
  // The state every case starts from, so that the cases of a table each
  // start afresh: an empty editor, the IWADs and their catalogs.
  void begin_case() {
    reset_editor_state();
    test_iwad iwad;
    iwad.maps = {"E1M1", "E1M2", "MAP01"};
    iwad.build().write(d.file("iwad.wad"));
    set_string(&::iwad, d.file("iwad.wad"), "Doom IWAD path");
    set_string(&iwad2, d.file("iwad.wad"), "Doom 2 IWAD path");
    backup = 1;
    load_patches_index();
    load_fc_textures();
    load_textures();
    load_pnames();
  }
  // Writes `w` as the PWAD being edited and loads the current map from it.
  void edit(const wad_file& w, const std::string& name) {
    w.write(d.file(name));
    set_string(&pwad, d.file(name), "PWAD pathname");
    editing_pwad = 1;
    ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
    ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "");
  }
  static void add_thing() {
    map.things.push_back({64, 64, 90, 1, 7});
    made_changes = 1;
  }
  static short save() {
    short r = -2;
    std::string m = fatal_message([&] { r = save_wad_map(0); });
    EXPECT_EQ(m, "");
    return r;
  }
};

// A PWAD of several kinds of lumps around two maps.
wad_file mixed_pwad(const std::string& signature = "PWAD") {
  wad_file w;
  w.signature = signature;
  w.add("DEHACKED", "Patch File for DeHackEd v3.0\n");
  test_map a;
  a.things = 3;
  add_map(w, "E1M1", a);
  w.add("S_START");
  w.add("DSPISTOL", std::string(1000, '\x55'));
  w.add("S_END");
  test_map b;
  b.things = 5;
  add_map(w, "E1M2", b);
  w.add("EMPTY");
  w.add("MAP33", "data, not a marker");
  return w;
}

TEST_F(SaveMap, NewPwadHoldsElevenEntriesFromOffsetTwelve) {
  ASSERT_EQ(fatal_message([] { load_wad_map(1); }), "");
  made_changes = 1;
  set_string(&pwad, d.file("NEW1.WAD"), "PWAD pathname");
  editing_pwad = 1;
  ASSERT_EQ(save(), 0);
  EXPECT_EQ(made_changes, 0);

  wad_contents out = read_wad(d.file("NEW1.WAD"));
  wad_contents in = read_wad(d.file("iwad.wad"));
  EXPECT_EQ(out.bytes.substr(0, 4), "PWAD");
  ASSERT_EQ(out.dir.size(), 11u);
  EXPECT_EQ(out.dir[0].name, "E1M1");
  EXPECT_EQ(out.dir[0].size, 0u);
  EXPECT_EQ(out.dir[1].offset, 12u);
  uint32_t at = 12;
  for (int k = 0; k < 10; k++) {
    EXPECT_EQ(out.dir[(size_t)k + 1].name, lump_names[k]);
    EXPECT_EQ(out.dir[(size_t)k + 1].offset, at) << lump_names[k];
    at += out.dir[(size_t)k + 1].size;
    // Loaded and saved again, every lump is as it was.
    EXPECT_EQ(out.data((size_t)k + 1), in.map_lump("E1M1", lump_names[k])) << lump_names[k];
  }
  EXPECT_EQ(out.bytes.size(), at + 11 * 16u);
  EXPECT_FALSE(file_exists(d.file("wad.tmp")));
  EXPECT_EQ(pwad_dir_size, 11u);
}

TEST_F(SaveMap, SameSizesOverwriteInPlaceAndTheSignatureBecomesPwad) {
  for (const char* sig : {"PWAD", "IWAD"}) {
    begin_case();
    edit(mixed_pwad(sig), "inplace.wad");
    wad_contents before = read_wad(d.file("inplace.wad"));
    map.things[0].x = (int16_t)(map.things[0].x + 32);
    made_changes = 1;
    ASSERT_EQ(save(), 0) << sig;
    EXPECT_EQ(made_changes, 0);
    wad_contents after = read_wad(d.file("inplace.wad"));
    ASSERT_EQ(after.bytes.size(), before.bytes.size()) << sig;
    EXPECT_EQ(after.bytes.substr(0, 4), "PWAD");
    // Directory unchanged; only the THINGS data of E1M1 differs.
    ASSERT_EQ(after.dir.size(), before.dir.size());
    size_t things_at = before.find("THINGS", before.find("E1M1"));
    for (size_t i = 0; i < before.dir.size(); i++) {
      EXPECT_EQ(after.dir[i].name, before.dir[i].name);
      EXPECT_EQ(after.dir[i].offset, before.dir[i].offset);
      EXPECT_EQ(after.dir[i].size, before.dir[i].size);
      if (i != things_at) { EXPECT_EQ(after.data(i), before.data(i)) << before.dir[i].name; }
    }
    EXPECT_NE(after.data(things_at), before.data(things_at));
    EXPECT_FALSE(file_exists(d.file("inplace.bak")));
  }
}

// One thing more: the PWAD is rebuilt; every other lump survives byte for
// byte and in order; with "backup" the old file is MYMAP.bak.
TEST_F(SaveMap, RebuildKeepsEveryOtherLumpWithAndWithoutBackup) {
  for (short with_backup : {1, 0}) {
    begin_case();
    host_remove(d.file("MYMAP.bak"));
    backup = with_backup;
    wad_file w = mixed_pwad();
    edit(w, "MYMAP.WAD");
    std::string old_bytes = read_file(d.file("MYMAP.WAD"));
    wad_contents before = read_wad(d.file("MYMAP.WAD"));
    add_thing();
    ASSERT_EQ(save(), 0);
    EXPECT_EQ(made_changes, 0);

    wad_contents after = read_wad(d.file("MYMAP.WAD"));
    EXPECT_EQ(after.bytes.substr(0, 4), "PWAD");
    ASSERT_EQ(after.dir.size(), before.dir.size());
    size_t e1m1 = before.find("E1M1");
    uint32_t at = 12;
    for (size_t i = 0; i < after.dir.size(); i++) {
      EXPECT_EQ(after.dir[i].name, before.dir[i].name) << i;
      if (after.dir[i].size == 0) continue;
      EXPECT_EQ(after.dir[i].offset, at) << after.dir[i].name;  // packed without gaps
      at += after.dir[i].size;
      if (i > e1m1 && i <= e1m1 + 10) continue;
      EXPECT_EQ(after.data(i), before.data(i)) << before.dir[i].name;
    }
    EXPECT_EQ(after.map_lump("E1M1", "THINGS").size(), 4 * 10u);
    for (int k = 1; k < 10; k++)
      EXPECT_EQ(after.map_lump("E1M1", lump_names[k]), before.map_lump("E1M1", lump_names[k]))
          << lump_names[k];
    EXPECT_EQ(file_exists(d.file("MYMAP.bak")), with_backup == 1);
    if (with_backup) { EXPECT_EQ(read_file(d.file("MYMAP.bak")), old_bytes); }
    EXPECT_FALSE(file_exists(d.file("wad.tmp")));
    // The directory in memory describes the file.
    ASSERT_EQ(pwad_dir_size, after.dir.size());
    for (size_t i = 0; i < after.dir.size(); i++)
      EXPECT_EQ(pwad_dir[i].offset, after.dir[i].offset);
    // And the saved map loads with its new thing.
    ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "");
    EXPECT_EQ(map.num_things(), 4);
    EXPECT_EQ(map.things[3].type, 1);
  }
}

// An episode 4 map cannot be edited here, but it is kept byte for byte,
// in its place, when the PWAD around it is rebuilt.
TEST_F(SaveMap, AnEpisode4MapSurvivesARebuild) {
  wad_file w;
  test_map e4;
  e4.things = 9;
  e4.reject_bytes = 77;
  add_map(w, "E4M1", e4);
  w.add("DSPISTOL", std::string(1000, '\x55'));
  add_map(w, "E1M1");
  add_map(w, "E4M2");
  edit(w, "e4.wad");
  wad_contents before = read_wad(d.file("e4.wad"));
  add_thing();
  ASSERT_EQ(save(), 0);
  wad_contents after = read_wad(d.file("e4.wad"));
  ASSERT_EQ(after.dir.size(), before.dir.size());
  for (size_t i = 0; i < after.dir.size(); i++) EXPECT_EQ(after.dir[i].name, before.dir[i].name);
  for (const char* e4map : {"E4M1", "E4M2"})
    for (const char* lump : lump_names)
      EXPECT_EQ(after.map_lump(e4map, lump), before.map_lump(e4map, lump)) << e4map << " " << lump;
  EXPECT_EQ(after.map_lump("E1M1", "THINGS").size(), 3 * 10u);
}

TEST_F(SaveMap, AMapNewToThePwadIsAppendedAfterTheOthers) {
  wad_file w;
  add_map(w, "E1M1");
  edit(w, "one.wad");
  wad_contents before = read_wad(d.file("one.wad"));
  mission = 2;  // the map position moves to E1M2, as the grid's OK does
  made_changes = 1;
  ASSERT_EQ(save(), 0);
  wad_contents after = read_wad(d.file("one.wad"));
  ASSERT_EQ(after.dir.size(), 22u);
  EXPECT_EQ(after.dir[0].name, "E1M1");
  EXPECT_EQ(after.dir[11].name, "E1M2");
  for (int k = 0; k < 10; k++) {
    EXPECT_EQ(after.dir[(size_t)k + 12].name, lump_names[k]);
    EXPECT_EQ(after.data((size_t)k + 1), before.data((size_t)k + 1));
    EXPECT_EQ(after.data((size_t)k + 12), before.data((size_t)k + 1));
  }
}

// What adding a vertex does to the node data; with nodesonsave = no the
// save then writes the node lumps empty, and keeps those of other maps.
TEST_F(SaveMap, DroppedNodesSaveAsEmptyLumps) {
  wad_file w = mixed_pwad();
  edit(w, "nodes.wad");
  wad_contents before = read_wad(d.file("nodes.wad"));
  map.segs.clear();
  map.ssectors.clear();
  map.nodes.clear();
  map.blockmap.clear();
  made_changes = 1;
  nodes_on_save = 0;
  ASSERT_EQ(save(), 0);
  wad_contents after = read_wad(d.file("nodes.wad"));
  for (const char* empty : {"SEGS", "SSECTORS", "NODES", "BLOCKMAP"})
    EXPECT_EQ(after.map_lump("E1M1", empty), "") << empty;
  EXPECT_EQ(after.map_lump("E1M1", "REJECT"), before.map_lump("E1M1", "REJECT"));
  EXPECT_EQ(after.map_lump("E1M2", "SEGS"), before.map_lump("E1M2", "SEGS"));
}

// The node lumps a save writes belong to the map: the loaded ones while
// the geometry is as loaded (a thing added or a texture changed is no
// reason to touch them), else nodes built for the map as it is; with
// nodesonsave = no, empty lumps and only the map's own vertexes.
TEST_F(SaveMap, NodeLumpsFitTheMapOrAreBuiltOrLeftOut) {
  struct node_case {
    const char* name;
    void (*edit)();
    short build;
    enum { LOADED, BUILT, EMPTY } expect;
  };
  const node_case cases[] = {
      {"thing added", [] { add_thing(); }, 1, node_case::LOADED},
      {"thing added, no building", [] { add_thing(); }, 0, node_case::LOADED},
      {"texture and sector changed",
       [] {
         set_walls(1, "-", "-", "-");
         map.sectors[0].floorz = 16;
       },
       1, node_case::LOADED},
      {"vertex moved", [] { map.vertexes[2].x = (int16_t)(map.vertexes[2].x - 40); }, 1,
       node_case::BUILT},
      {"vertex moved and back",
       [] {
         map.vertexes[2].x = (int16_t)(map.vertexes[2].x - 40);
         map.vertexes[2].x = (int16_t)(map.vertexes[2].x + 40);
       },
       1, node_case::LOADED},
      {"second side added", [] { map.linedefs[0].sd2 = 3; }, 1, node_case::BUILT},
      {"line flipped", [] { std::swap(map.linedefs[1].vertex1, map.linedefs[1].vertex2); }, 1,
       node_case::BUILT},
      {"vertex moved, no building", [] { map.vertexes[2].x = (int16_t)(map.vertexes[2].x - 40); },
       0, node_case::EMPTY},
  };
  for (const node_case& c : cases) {
    SCOPED_TRACE(c.name);
    begin_case();
    // A square room, not the crossed lines of the standard test map, and
    // node lumps whose bytes no builder makes.
    test_map m;
    m.sectors = 1;
    wad_file w;
    add_map(w, "E1M1", m);
    std::string v;
    for (auto [x, y] : {std::pair{-64, -64}, {-64, 64}, {64, 64}, {64, -64}})
      v += le16(x) + le16(y);
    for (wad_lump& l : w.lumps)
      if (l.name == "VERTEXES") l.data = v;
    edit(w, "fit.wad");
    ASSERT_TRUE(nodes_fit_map());
    ASSERT_TRUE(blockmap_fits_map());
    wad_contents before = read_wad(d.file("fit.wad"));
    c.edit();
    made_changes = 1;
    nodes_on_save = c.build;
    ASSERT_EQ(save(), 0);
    wad_contents after = read_wad(d.file("fit.wad"));
    const char* node_lumps[] = {"SEGS", "SSECTORS", "NODES", "BLOCKMAP"};
    if (c.expect == node_case::LOADED) {
      for (const char* n : node_lumps)
        EXPECT_EQ(after.map_lump("E1M1", n), before.map_lump("E1M1", n)) << n;
      continue;
    }
    if (c.expect == node_case::EMPTY) {
      for (const char* n : node_lumps) EXPECT_EQ(after.map_lump("E1M1", n), "") << n;
      EXPECT_EQ(after.map_lump("E1M1", "VERTEXES").size(), map.max_vertex * 4u);
      continue;
    }
    // What the builder makes of the map as it is now, here.
    char report[NODE_REPORT_MAX];
    const char* failure = nullptr;
    ASSERT_EQ(build_nodes(report, &failure), 1) << failure;
    ASSERT_EQ(build_blockmap(0, &failure), 1) << failure;
    for (int k : {LUMP_VERTEXES, LUMP_SEGS, LUMP_SSECTORS, LUMP_NODES, LUMP_BLOCKMAP}) {
      std::string file = d.file("want.lump");
      fp2 = fopen(file.c_str(), "wb");
      ASSERT_NE(fp2, nullptr);
      ASSERT_EQ(write_map_lump(k), 0);
      fclose(fp2);
      fp2 = nullptr;
      EXPECT_TRUE(after.map_lump("E1M1", lump_names[k]) == read_file(file)) << lump_names[k];
    }
    EXPECT_NE(after.map_lump("E1M1", "SEGS"), before.map_lump("E1M1", "SEGS"));
  }
}

// A REJECT is saved as it is while it has one bit for every pair of
// sectors; any other size is saved as zeros of the size the sectors need.
// The map in memory keeps its own.
TEST_F(SaveMap, RejectIsTheSizeTheSectorsNeed) {
  struct reject_case {
    const char* name;
    int sectors;     // in the file
    int added;       // sectors added before the save (negative: deleted)
    uint32_t bytes;  // REJECT in the file
    bool kept;
  };
  const reject_case cases[] = {
      {"one sector, one byte", 1, 0, 1, true},
      {"nine sectors, eleven bytes", 9, 0, 11, true},
      {"sectors added", 1, 8, 1, false},
      {"sectors deleted", 9, -6, 11, false},
      {"too long from the start", 3, 0, 40, false},
      {"no REJECT", 3, 0, 0, false},
      {"no sectors left", 1, -1, 1, false},
  };
  for (const reject_case& c : cases) {
    SCOPED_TRACE(c.name);
    begin_case();
    test_map m;
    m.sectors = c.sectors;
    m.reject_bytes = c.bytes;
    wad_file w;
    add_map(w, "E1M1", m);
    edit(w, "reject.wad");
    std::string old_reject = read_wad(d.file("reject.wad")).map_lump("E1M1", "REJECT");
    for (int i = 0; i < c.added; i++) { map.sectors.push_back(map.sectors[0]); }
    map.sectors.resize((uint16_t)(map.num_sectors() + (c.added < 0 ? c.added : 0)));
    made_changes = 1;
    ASSERT_EQ(save(), 0);
    std::string saved = read_wad(d.file("reject.wad")).map_lump("E1M1", "REJECT");
    size_t need = ((size_t)map.num_sectors() * map.num_sectors() + 7) / 8;
    if (c.kept) {
      EXPECT_TRUE(saved == old_reject);
      EXPECT_EQ(saved.size(), need);
    } else {
      EXPECT_TRUE(saved == std::string(need, '\0'))
          << saved.size() << " bytes, " << need << " needed";
    }
    EXPECT_EQ(map.num_reject_bytes(), c.bytes);
  }
}

TEST_F(SaveMap, RejectAndBlockmapPast64KiBAreWrittenWhole) {
  wad_file w;
  test_map big;
  big.sectors = 749;  // 749 * 749 bits
  big.reject_bytes = 70126;
  big.blockmap_bytes = 70000;
  add_map(w, "E1M1", big);
  edit(w, "big.wad");
  wad_contents before = read_wad(d.file("big.wad"));
  ASSERT_EQ(map.num_reject_bytes(), 70126u);
  add_thing();
  ASSERT_EQ(save(), 0);
  wad_contents after = read_wad(d.file("big.wad"));
  EXPECT_EQ(after.map_lump("E1M1", "REJECT"), before.map_lump("E1M1", "REJECT"));
  EXPECT_EQ(after.map_lump("E1M1", "BLOCKMAP"), before.map_lump("E1M1", "BLOCKMAP"));
}

// A PWAD whose name ends in "bak" is rebuilt without a backup of itself.
TEST_F(SaveMap, APwadNamedLikeItsBackupIsNotLost) {
  edit(mixed_pwad(), "OLD.BAK");
  add_thing();
  ASSERT_EQ(save(), 0);
  wad_contents after = read_wad(d.file("OLD.BAK"));
  EXPECT_EQ(after.map_lump("E1M1", "THINGS").size(), 40u);
  EXPECT_EQ(after.map_lump("E1M2", "THINGS").size(), 50u);
}

// The data side of a save shows what it does only through the display it is
// given: the notice of the way it took, and for a rebuild every directory
// entry it writes (the saved map's lumps go with its marker) and the
// progress after each lump copied.
TEST_F(SaveMap, ASaveShowsItsWayThroughTheDisplayItIsGiven) {
  static std::vector<std::string> seen;
  static const save_display record = {
      [](const char* text) { seen.push_back("notice " + std::string(text)); },
      [] { seen.push_back("begin"); },
      [](const char* name) { seen.push_back(name); },
      [](short percent) { seen.push_back(std::to_string(percent) + "%"); },
  };
  wad_file w;
  w.add("DEHACKED", "x");
  add_map(w, "E1M1");
  w.add("EMPTY");
  edit(w, "shown.wad");

  seen.clear();
  made_changes = 1;
  std::string report = "old";
  ASSERT_EQ(write_wad_map(&record, &report), 0);
  EXPECT_EQ(report, "");
  EXPECT_EQ(seen, std::vector<std::string>({"notice Saving map to WAD file, please wait..\n"}));

  seen.clear();
  add_thing();
  ASSERT_EQ(write_wad_map(&record, &report), 0);
  EXPECT_EQ(seen, std::vector<std::string>({"notice Rebuilding WAD file, please wait..\n\n\n\n",
                                            "begin", "DEHACKED", "0%", "E1M1", "EMPTY"}));

  seen.clear();
  set_string(&pwad, d.file("other.wad"), "PWAD pathname");
  ASSERT_EQ(write_wad_map(&record, &report), 0);
  EXPECT_EQ(seen, std::vector<std::string>({"notice Creating new WAD file, please wait..\n"}));

  // Without a display nothing is shown, and the map is saved all the same.
  add_thing();
  ASSERT_EQ(write_wad_map(nullptr, nullptr), 0);
  EXPECT_EQ(read_wad(d.file("other.wad")).map_lump("E1M1", "THINGS").size(), 4 * 10u);
}

TEST(SaveNames, TemporaryAndBackupNames) {
  const struct {
    const char *pwad, *tmp, *bak;
  } cases[] = {
      {"MYMAP.WAD", "wad.tmp", "MYMAP.bak"},
      {"maps/MYMAP.WAD", "maps/wad.tmp", "maps/MYMAP.bak"},
      {"/srv/doom/x.wad", "/srv/doom/wad.tmp", "/srv/doom/x.bak"},
      {"maps\\levels\\a.wad", "maps/levels/wad.tmp", "maps\\levels\\a.bak"},
      {"dir/WAD.TMP", "dir/wad$.tmp", "dir/WAD.bak"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(save_temp_name(c.pwad), c.tmp) << c.pwad;
    EXPECT_EQ(backup_name(c.pwad), c.bak) << c.pwad;
  }
}

// ---- the emergency save (the real fatal error path, in a child process) ----------

class EmergencySave : public SaveMap {
 protected:
  std::string saved_path;
  void SetUp() override {
    SaveMap::SetUp();
    saved_path = path;
    path = d.dir + "/";
    edit(mixed_pwad(), "work.wad");
  }
  void TearDown() override {
    path = saved_path;
    SaveMap::TearDown();
  }
  // Ends in fatal_error as the program does, with the given change flag.
  static void die(short changes, rlim_t file_limit) {
    fatal_error_hook = nullptr;
    add_exit_step(EXIT_RESCUE, rescue_map);
    made_changes = changes;
    if (file_limit != 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit r = {file_limit, file_limit};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    fatal_error("Something broke");
  }
};

TEST_F(EmergencySave, WithChangesExitWadHoldsTheOneMap) {
  write_file(d.file("exit.wad"), "an old exit.wad");
  add_thing();
  EXPECT_EXIT(
      die(1, 0), ::testing::ExitedWithCode(1),
      "Fatal error: Something broke\nAttempting to save map to \"exit.wad\"...successful.\n");
  wad_contents out = read_wad(d.file("exit.wad"));
  ASSERT_EQ(out.dir.size(), 11u);
  EXPECT_EQ(out.dir[0].name, "E1M1");
  EXPECT_EQ(out.dir[1].offset, 12u);
  EXPECT_EQ(out.map_lump("E1M1", "THINGS").size(), 40u);
  EXPECT_FALSE(file_exists(d.file("wad.tmp")));
  // The PWAD being edited is untouched.
  EXPECT_EQ(read_wad(d.file("work.wad")).dir.size(), mixed_pwad().lumps.size());
  std::string log = read_file(d.file("error.log"));
  EXPECT_NE(log.find("--------------------\nFatal error: Something broke\n"), std::string::npos);
}

// The rescue builds nothing: after a vertex moved, exit.wad holds the map
// with its node lumps empty (the loaded ones no longer fit) and a REJECT of
// the size its sectors need, sectors having been added.
TEST_F(EmergencySave, NodesThatNoLongerFitAreRescuedEmpty) {
  ASSERT_TRUE(nodes_fit_map());
  map.vertexes[1].x = (int16_t)(map.vertexes[1].x + 8);
  for (int i = 0; i < 4; i++) { map.sectors.push_back(map.sectors[0]); }
  EXPECT_EXIT(die(1, 0), ::testing::ExitedWithCode(1), "successful");
  wad_contents out = read_wad(d.file("exit.wad"));
  ASSERT_EQ(out.dir.size(), 11u);
  for (const char* n : {"SEGS", "SSECTORS", "NODES", "BLOCKMAP"})
    EXPECT_EQ(out.map_lump("E1M1", n), "") << n;
  EXPECT_EQ(out.map_lump("E1M1", "VERTEXES").size(), map.max_vertex * 4u);
  EXPECT_EQ(out.map_lump("E1M1", "REJECT"), std::string(4, '\0'));  // 5 sectors
}

TEST_F(EmergencySave, WithoutChangesNoExitWadAndAnOldOneStays) {
  EXPECT_EXIT(die(0, 0), ::testing::ExitedWithCode(1), "Fatal error: Something broke\n");
  EXPECT_FALSE(file_exists(d.file("exit.wad")));
  write_file(d.file("exit.wad"), "an old exit.wad");
  EXPECT_EXIT(die(0, 0), ::testing::ExitedWithCode(1), "Fatal error: Something broke\n");
  EXPECT_EQ(read_file(d.file("exit.wad")), "an old exit.wad");
}

TEST_F(EmergencySave, AFullDiskSaysFailedAndLeavesNoHalfFile) {
  add_thing();
  EXPECT_EXIT(die(1, 100), ::testing::ExitedWithCode(1),
              "Attempting to save map to \"exit.wad\"...Failed.\n");
  EXPECT_FALSE(file_exists(d.file("exit.wad")));
  EXPECT_FALSE(file_exists(d.file("wad.tmp")));
}

}  // namespace

namespace {

// A PWAD's TEXTURE1 of 3,000 textures replaces the IWAD's list; a sidedef
// set to the 2,900th with the sidedef primitive saves and reloads with that
// name, and the rest of the lump stays as it was.
TEST_F(SaveMap, ThousandsOfPwadTexturesAndASidedefSetToOneNearTheEnd) {
  std::vector<test_texture> many;
  char name[9];
  for (int i = 0; i < 3000; i++) {
    snprintf(name, sizeof name, "W%07d", i);
    many.push_back({name, 64, 128, {0}});
  }
  wad_file w;
  w.add("TEXTURE1", texture_lump(many));
  add_map(w, "E1M1");
  edit(w, "many.wad");
  ASSERT_EQ(wall_textr_max, 3001);
  const std::string before = read_wad(d.file("many.wad")).map_lump("E1M1", "SIDEDEFS");

  const std::string chosen(texture_name(2900), 8);
  ASSERT_EQ(chosen, std::string("W0002899", 8));
  ASSERT_EQ(save_sidedef(2, 0, SIDE_MIDDLE, 0, 0, 0, "-", chosen.c_str(), "-"), 2);
  EXPECT_MAP_CONSISTENT();
  ASSERT_EQ(save(), 0);

  std::string expected = before;
  expected.replace(2 * 30 + 20, 8, chosen);
  EXPECT_EQ(read_wad(d.file("many.wad")).map_lump("E1M1", "SIDEDEFS"), expected);

  begin_case();
  set_string(&pwad, d.file("many.wad"), "PWAD pathname");
  editing_pwad = 1;
  ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
  ASSERT_EQ(fatal_message([] { load_wad_map(0); }), "");
  EXPECT_EQ(std::string(map.sidedefs[2].middle, 8), chosen);
  EXPECT_EQ(find_textr(map.sidedefs[2].middle), 2900);
}

// A map naming 2,000 textures no catalog lists loads, the checker reports
// every sidedef that names one, and an edit elsewhere saves them unchanged.
TEST_F(SaveMap, TwoThousandUnknownTexturesAreKeptByteForByte) {
  test_map m;
  m.sides.clear();
  char upper[9], lower[9];
  for (int i = 0; i < 1000; i++) {
    snprintf(upper, sizeof upper, "NO%06d", i);
    snprintf(lower, sizeof lower, "gone%d", i);  // lower case, as a map may have it
    m.sides.push_back({upper, lower, "STARTAN3"});
  }
  wad_file w;
  add_map(w, "E1M1", m);
  edit(w, "unknown.wad");
  ASSERT_EQ(map.num_sides(), 1000);
  for (int32_t i = 0; i < map.num_sides(); i++) {
    ASSERT_EQ(find_textr(map.sidedefs[i].upper), -1) << i;
    ASSERT_EQ(find_textr(map.sidedefs[i].lower), -1) << i;
  }
  const std::string before = read_wad(d.file("unknown.wad")).map_lump("E1M1", "SIDEDEFS");
  add_thing();
  EXPECT_MAP_CONSISTENT();
  ASSERT_EQ(save(), 0);
  EXPECT_EQ(read_wad(d.file("unknown.wad")).map_lump("E1M1", "SIDEDEFS"), before);

  std::string report;
  check_sidedefs1(report, 0);
  EXPECT_NE(report.find("1000 unknown wall texture references\n"), std::string::npos) << report;
}

}  // namespace
