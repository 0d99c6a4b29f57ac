// Map loading: the start-up map, lump order, sidedef packing, node lumps,
// large and broken lumps.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/main.h"
#include "mapdata/memory.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

namespace fs = std::filesystem;

class LoadMap : public ::testing::Test {
 protected:
  scratch_dir d;
  void SetUp() override { begin_case(); }
  void TearDown() override {
    reset_editor_state();
    wad_notice_hook = nullptr;
  }
  // The state every case starts from, so that the cases of a table each
  // start afresh: an empty editor and the IWADs.  One small IWAD plays both
  // games; its maps have 2 things each.
  void begin_case() {
    reset_editor_state();
    test_iwad iwad;
    iwad.maps = {"E1M1", "E1M2", "E2M3", "MAP01", "MAP03", "MAP05"};
    iwad.build().write(d.file("iwad.wad"));
    set_string(&::iwad, d.file("iwad.wad"), "Doom IWAD path");
    set_string(&iwad2, d.file("iwad.wad"), "Doom 2 IWAD path");
  }
  void use_pwad(const wad_file& w) {
    w.write(d.file("p.wad"));
    set_string(&pwad, d.file("p.wad"), "PWAD pathname");
    editing_pwad = 1;
  }
};

static std::string map_name() {
  char n[9];
  map_marker_name(n);
  return n;
}

// A thing count that tells the maps apart: 10 + E*10 + M for Doom maps,
// 60 + N for Doom II maps.
static int things_of(const std::string& m) {
  return m[0] == 'M' ? 60 + std::stoi(m.substr(3)) : 10 + (m[1] - '0') * 10 + (m[3] - '0');
}

// The start-up map: the configured one when the PWAD has it, else the last
// map of the configured game, else the last of the other game.  Each PWAD map
// has 10 + its slot things so the loaded one can be told.
TEST_F(LoadMap, StartupMapChoice) {
  struct {
    std::vector<std::string> markers;
    short episode, mission;  // configured
    std::string loaded;
    short editing;  // editing_pwad afterwards
  } cases[] = {
      {{"MAP05", "MAP09"}, 1, -1, "MAP09", 1},
      {{"E1M1", "E1M5"}, 1, 1, "E1M1", 1},
      {{"E2M3"}, 1, -3, "E2M3", 1},
      {{"E1M5", "E1M1"}, 1, 4, "E1M5", 1},  // highest slot, not directory order
      {{"MAP03", "E1M2"}, 1, 4, "E1M2", 1},
      {{"MAP03", "E1M2"}, 1, -7, "MAP03", 1},
      {{"MAP03", "MAP05"}, 3, 9, "MAP05", 1},
      {{"MAP05", "MAP03"}, 1, -3, "MAP03", 1},
      {{}, 2, 3, "E2M3", 0},  // no maps: the configured one, from the IWAD
      {{}, 1, -5, "MAP05", 0},
  };
  for (auto& c : cases) {
    begin_case();
    wad_file w;
    w.add("DEHACKED", "x");
    for (const std::string& m : c.markers) {
      test_map tm;
      tm.things = things_of(m);
      add_map(w, m, tm);
    }
    w.add("MAP33", "not a marker: it has data");
    use_pwad(w);
    episode = c.episode;
    mission = c.mission;
    std::string msg = fatal_message(load_pwad_startup);
    ASSERT_EQ(msg, "");
    EXPECT_EQ(map_name(), c.loaded);
    EXPECT_EQ(editing_pwad, c.editing) << c.loaded;
    EXPECT_EQ(map.num_things(), c.editing ? things_of(c.loaded) : 2) << c.loaded;
  }
}

// Impossible map markers of size 0 stop the program; episode 4 maps are
// possible, though not editable here.
TEST_F(LoadMap, ImpossibleMarkers) {
  struct {
    std::string marker;
    bool fatal;
  } cases[] = {{"MAP33", true},  {"MAP00", true}, {"E4M1", false},  {"e4m9", false},
               {"E4M0", true},   {"E5M1", true},  {"E0M1", true},   {"E1M0", true},
               {"map07", false}, {"MAP7", false}, {"E1M10", false}, {"MAP3X", false}};
  for (auto& c : cases) {
    begin_case();
    wad_file w;
    w.add(c.marker);
    add_map(w, "E1M1");
    use_pwad(w);
    EXPECT_EQ(fatal_message(load_pwad_startup),
              c.fatal ? "WAD file directory structure corrupt" : "")
        << c.marker;
  }
}

// Episode 4 maps are listed nowhere: the start-up choice and the map grid
// pass them by, and a notice names them when the PWAD's directory is read.
TEST_F(LoadMap, Episode4MapsAreListedNowhereAndNamedInANotice) {
  static std::vector<std::string> notices;
  wad_notice_hook = [](const char* text) { notices.push_back(text); };
  struct {
    std::vector<std::string> markers;
    short episode, mission;  // configured
    std::string loaded;
    short editing;
    std::string named;  // in the notice
    int listed;         // maps the grid shows present
  } cases[] = {
      {{"E4M1", "E1M3", "E4M2"}, 3, 9, "E1M3", 1, "E4M1 E4M2", 1},
      {{"E1M1", "E4M1"}, 1, 1, "E1M1", 1, "E4M1", 1},
      {{"E4M9", "MAP03"}, 1, 4, "MAP03", 1, "E4M9", 1},
      {{"E4M1"}, 1, 2, "E1M2", 0, "E4M1", 0},  // nothing editable: the IWAD's
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.named);
    begin_case();
    notices.clear();
    wad_file w;
    for (const std::string& m : c.markers) {
      test_map tm;
      tm.things = m[1] == '4' ? 44 : things_of(m);
      add_map(w, m, tm);
    }
    use_pwad(w);
    episode = c.episode;
    mission = c.mission;
    ASSERT_EQ(fatal_message(load_pwad_startup), "");
    EXPECT_EQ(map_name(), c.loaded);
    EXPECT_EQ(editing_pwad, c.editing);
    EXPECT_EQ(map.num_things(), c.editing ? things_of(c.loaded) : 2);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0], "Episode 4 maps cannot be edited here:\n" + c.named +
                              "\nThey are kept as they are when this\nWAD file is saved.\n");
    // The grid offers the PWAD's other maps only.
    editing_pwad = 1;
    uint8_t states[MAP_SLOTS];
    map_slot_states(states);
    int present = 0;
    for (int slot = 0; slot < MAP_SLOTS; slot++) present += states[slot] == 0;
    EXPECT_EQ(present, c.listed);
  }
  // A PWAD without them says nothing of them.
  begin_case();
  notices.clear();
  wad_file w;
  add_map(w, "E1M1");
  use_pwad(w);
  ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
  EXPECT_TRUE(notices.empty());
}

// The ten lumps may come in any order after the marker; each must be among
// the ten entries that follow it.
TEST_F(LoadMap, LumpOrderAndMissingLumps) {
  const std::vector<std::string> all = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                        "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};
  struct {
    std::vector<std::string> order;
    std::string message;
  } cases[] = {
      {all, ""},
      {{"BLOCKMAP", "REJECT", "SECTORS", "NODES", "SSECTORS", "SEGS", "VERTEXES", "SIDEDEFS",
        "LINEDEFS", "THINGS"},
       ""},
      {{"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS",
        "BLOCKMAP"},
       "WAD file directory structure corrupt!\nCouldn't locate 'REJECT'"},
      {{"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS",
        "BEHAVIOR", "REJECT", "BLOCKMAP"},
       "WAD file directory structure corrupt!\nCouldn't locate 'BLOCKMAP'"},
      {{"THINGS", "THINGS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS",
        "REJECT", "BLOCKMAP"},
       "WAD file directory structure corrupt!\nCouldn't locate 'LINEDEFS'"},
      {{}, "WAD file directory structure corrupt!\nCouldn't locate 'THINGS'"},
      {{"THINGS", "LINEDEFS"}, "WAD file directory structure corrupt!\nCouldn't locate 'SIDEDEFS'"},
  };
  for (auto& c : cases) {
    for (int from_iwad = 0; from_iwad < 2; from_iwad++) {
      begin_case();
      load_textures();
      test_map m;
      m.order = c.order;
      m.things = 7;
      wad_file w;
      if (from_iwad) w.signature = "IWAD";
      add_map(w, "MAP02", m);  // last in the directory: nothing follows it
      w.write(d.file("maps.wad"));
      if (from_iwad) {
        set_string(&iwad2, d.file("maps.wad"), "Doom 2 IWAD path");
      } else {
        use_pwad(w);
        get_pwad_dir(0);
      }
      mission = -2;
      std::string msg = fatal_message([&] { load_wad_map((short)from_iwad); });
      EXPECT_EQ(msg, c.message) << c.order.size() << " from iwad " << from_iwad;
      if (c.message.empty()) {
        EXPECT_EQ(map.num_things(), 7);
        EXPECT_EQ(map.num_lines(), 4);
        EXPECT_EQ(map.num_sides(), 4);
        EXPECT_EQ(map.num_vertexes(), 4);
        EXPECT_EQ(map.num_sectors(), 1);
        EXPECT_EQ(std::string(map.sectors[0].floor_name, 8), name8("FLOOR4_8"));
        EXPECT_EQ(map.things[1].x, 8);
        EXPECT_EQ(map.things[1].y, -8);
        EXPECT_EQ(map.linedefs[3].vertex2, 0);
        EXPECT_EQ(map.max_vertex, 4);
      }
    }
  }
}

// Sidedefs hold their names as the lump stores them, known or not, in
// whatever case.
TEST_F(LoadMap, SidedefNames) {
  test_map m;
  m.sides = {{"-", "-", "BROWN1"},
             {"startan3", "BROWN1", "-"},
             {"NOSUCH", "-", "NOSUCH"},
             {"-", "COMPUTE1", "OTHER"}};
  wad_file w;
  add_map(w, "E1M1", m);
  use_pwad(w);
  ASSERT_EQ(fatal_message(load_pwad_startup), "");
  ASSERT_EQ(map.num_sides(), 4);
  for (uint16_t i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(map.sidedefs[i].upper, 8), name8(m.sides[i].upper));
    EXPECT_EQ(std::string(map.sidedefs[i].lower, 8), name8(m.sides[i].lower));
    EXPECT_EQ(std::string(map.sidedefs[i].middle, 8), name8(m.sides[i].middle));
  }
  EXPECT_EQ(map.sidedefs[3].xoffset, 3);
  EXPECT_EQ(map.sidedefs[3].yoffset, -3);
  // The catalog finds the names it lists, in any case, and not the others.
  EXPECT_EQ(find_textr(map.sidedefs[1].upper), find_textr("STARTAN3"));
  EXPECT_GT(find_textr(map.sidedefs[1].upper), 0);
  EXPECT_EQ(find_textr(map.sidedefs[2].upper), -1);
}

// -n: no segs, subsectors, nodes or blockmap; the reject table still loads.
TEST_F(LoadMap, NoNodes) {
  for (short nn = 0; nn < 2; nn++) {
    begin_case();
    no_nodes = nn;
    test_map m;
    m.segs = 5;
    m.ssectors = 3;
    m.nodes = 2;
    m.reject_bytes = 9;
    m.blockmap_bytes = 21;  // the odd byte is not a whole word
    wad_file w;
    add_map(w, "E1M1", m);
    use_pwad(w);
    ASSERT_EQ(fatal_message(load_pwad_startup), "");
    EXPECT_EQ(map.num_segs(), nn ? 0 : 5);
    EXPECT_EQ(map.num_ssectors(), nn ? 0 : 3);
    EXPECT_EQ(map.num_nodes(), nn ? 0 : 2);
    EXPECT_EQ(map.num_blockmap_bytes(), nn ? 0u : 20u);
    EXPECT_EQ(map.num_reject_bytes(), 9u);
  }
}

// REJECT and BLOCKMAP past 64 KiB are held whole, byte for byte.
TEST_F(LoadMap, LargeRejectAndBlockmap) {
  test_map m;
  m.reject_bytes = 357858;
  m.blockmap_bytes = 70002;
  wad_file w;
  add_map(w, "MAP01", m);
  use_pwad(w);
  mission = -1;
  ASSERT_EQ(fatal_message(load_pwad_startup), "");
  ASSERT_EQ(map.num_reject_bytes(), 357858u);
  ASSERT_EQ(map.num_blockmap_bytes(), 70002u);
  std::string rj = m.lump("REJECT"), bm = m.lump("BLOCKMAP");
  EXPECT_EQ(std::string((const char*)map.reject.data(), map.num_reject_bytes()), rj);
  EXPECT_EQ(map.blockmap[35000], (int16_t)((uint8_t)bm[70000] | (uint8_t)bm[70001] << 8));
}

// Broken PWADs stop with a message and never ask for more memory than the
// file could fill.
TEST_F(LoadMap, BrokenPwads) {
  auto with_map = [](const std::function<void(std::string&)>& damage) {
    wad_file w;
    add_map(w, "E1M1");
    std::string b = w.bytes();
    damage(b);
    return b;
  };
  // The directory is at the end; entry k starts at size - 16 * (11 - k).
  auto entry = [](std::string& b, int k) { return b.size() - 16 * (11 - k); };
  auto put32 = [](std::string& b, size_t at, uint32_t v) { b.replace(at, 4, le32(v)); };
  struct {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"directory past the end", with_map([&](std::string& b) { put32(b, 8, (uint32_t)b.size()); }),
       "PWAD file directory structure corrupt (EOF)"},
      {"absurd entry count", with_map([&](std::string& b) { put32(b, 4, 0xFFFFFFF0u); }),
       "PWAD file directory structure corrupt (EOF)"},
      {"lump past the end",
       with_map([&](std::string& b) { put32(b, entry(b, 2) + 4, 0x7FFFFFFF); }),
       "Failed on read from WAD file"},
      {"lump offset past the end",
       with_map([&](std::string& b) { put32(b, entry(b, 9), 0xFFFFFFF0u); }),
       "Failed on read from WAD file"},
      {"truncated header", "PWAD" + le32(3), "WAD file corrupt"},
      {"cut short", with_map([&](std::string& b) { b.resize(b.size() - 8); }),
       "PWAD file directory structure corrupt (EOF)"},
  };
  for (auto& c : cases) {
    begin_case();
    write_file(d.file("p.wad"), c.bytes);
    set_string(&pwad, d.file("p.wad"), "PWAD pathname");
    editing_pwad = 1;
    uint64_t before = mem_live_bytes();
    EXPECT_EQ(fatal_message(load_pwad_startup), c.message) << c.what;
    EXPECT_LT(mem_live_bytes(), before + (1u << 20)) << c.what;
  }
}

// A lump with more records than a 16-bit count holds loads whole.
TEST_F(LoadMap, MoreRecordsThanSixteenBitsCount) {
  for (int n : {65535, 65536, 70000}) {
    begin_case();
    test_map m;
    m.vertexes = n;
    wad_file w;
    add_map(w, "E1M1", m);
    use_pwad(w);
    EXPECT_EQ(fatal_message(load_pwad_startup), "") << n;
    EXPECT_EQ(map.num_vertexes(), n);
  }
}

// Loading replaces the map and leaves it unchanged-flagged.
TEST_F(LoadMap, LoadStartsFromAnEmptyMap) {
  ASSERT_EQ(fatal_message(load_pwad_startup), "");
  EXPECT_EQ(map.num_things(), 2);
  made_changes = 1;
  lines_changed = 1;
  mission = -3;
  load_wad_map(1);
  EXPECT_EQ(map_name(), "MAP03");
  EXPECT_EQ(map.num_things(), 2);
  EXPECT_EQ(made_changes, 0);
  EXPECT_EQ(lines_changed, 0);
}
