// The texture catalog: the index space, long lists, reloads, PNAMES and
// the patch and flat directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/main.h"
#include "mapdata/memory.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

// Each test runs between two calls of reset_editor_state, so editor state one test sets is cleared
// before the next one starts.
class Textures : public ::testing::Test {
 protected:
  // Every file a test writes, IWAD or PWAD, goes into this directory through d.file, so tests
  // never touch each other's paths.
  scratch_dir d;
  void SetUp() override { reset_editor_state(); }
  void TearDown() override { reset_editor_state(); }
  // Writes the built IWAD into the scratch directory and points either the Doom or the Doom 2 path
  // at it, then sets mission to match: 1 for the Doom IWAD, -1 for Doom 2, as the other tests here
  // also do by hand.
  void use_iwad(const test_iwad& iwad, bool doom2 = false) {
    std::string p = d.file(doom2 ? "doom2.wad" : "doom.wad");
    iwad.build().write(p);
    if (doom2)
      set_string(&iwad2, p, "Doom 2 IWAD path");
    else
      set_string(&::iwad, p, "Doom IWAD path");
    mission = doom2 ? -1 : 1;
  }
  std::string name_of(short i) {
    // copy_tname can fill eight characters, as with STARTAN3, so the ninth zeroed byte is what
    // terminates the string.
    char n[9] = {};
    copy_tname(n, i);
    return n;
  }
};

TEST_F(Textures, IndexSpace) {
  test_iwad iwad;
  iwad.texture1 = {{"STARTAN3"}, {"BROWN1"}, {"ZZWOLF1"}, {"COMPUTE1"}};
  iwad.texture2 = {{"AASTINKY"}, {"!EARLY"}, {"MIDBARS1"}};
  use_iwad(iwad);
  load_textures();
  // Four names from TEXTURE1 and three from TEXTURE2, plus the blank texture "-", give 8.
  ASSERT_EQ(wall_textr_max, 8);
  // The blank texture stays first even before a name that sorts below "-".
  const char* expected[] = {"-",        "!EARLY",   "AASTINKY", "BROWN1",
                            "COMPUTE1", "MIDBARS1", "STARTAN3", "ZZWOLF1"};
  for (short i = 0; i < 8; i++) EXPECT_EQ(name_of(i), expected[i]) << i;
  // The linked list from first_texture must visit the same records as texture_at, in index order,
  // and end after the eighth.
  texture_rec* t = first_texture;
  for (short i = 0; i < 8; i++, t = t->next) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, texture_at(i));
  }
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(first_texture->width, 128);
  EXPECT_EQ(first_texture->height, 128);

  struct {
    const char* name;
    short index;
  } lookups[] = {{"-", 0},        {"startan3", 6}, {"STARTAN3", 6},
                 {"StArTaN3", 6}, {"zzwolf1", 7},  {"!early", 1}};
  // Lookups ignore case: "startan3", "STARTAN3" and "StArTaN3" all find index 6.
  for (auto& l : lookups) EXPECT_EQ(find_textr(l.name), l.index) << l.name;

  // A name the list lacks has no position, and the list stays as it was.
  EXPECT_EQ(find_textr("NOSUCH"), -1);
  EXPECT_EQ(find_textr(""), -1);
  EXPECT_EQ(wall_textr_max, 8);
  EXPECT_EQ(query_num_patches("NOSUCH"), -1);
  EXPECT_EQ(query_num_patches("-"), 0);
  // COMPUTE1 was listed by name only, and its count comes out 0, not -1, because the texture
  // exists.
  EXPECT_EQ(query_num_patches("compute1"), 0);
  // A sidedef's field of eight characters has no terminator; the ninth byte
  // is not read.
  const char field[10] = {'S', 'T', 'A', 'R', 'T', 'A', 'N', '3', 'X', 0};
  // Only eight bytes are compared, so the 'X' after "STARTAN3" does not stop the match at 6.
  EXPECT_EQ(find_textr(field), 6);
  // With eight textures, valid indexes run 0 to 7; both 8 and -1 must stop the program.
  EXPECT_EQ(fatal_message([] { texture_name(8); }), "Texture index is illegal");
  EXPECT_EQ(fatal_message([] { texture_name(-1); }), "Texture index is illegal");

  // An edit stores a listed name as the list spells it, any other as given.
  char wall[8];
  // set_wall_texture fills all eight bytes, zero-padding a short unlisted name such as "nosuch".
  set_wall_texture(wall, "startan3");
  EXPECT_EQ(std::string(wall, 8), std::string("STARTAN3", 8));
  set_wall_texture(wall, "nosuch");
  EXPECT_EQ(std::string(wall, 8), std::string("nosuch\0\0", 8));
}

TEST_F(Textures, PatchPlacementsAndDuplicates) {
  test_iwad iwad;
  // SOLO is 32 by 16 and has three patches numbered 0, 1 and 2. The TEXTURE2 "twin" has two
  // placements, while TEXTURE1's "TWIN" has one.
  iwad.texture1 = {{"TWIN", 64, 72, {2}}, {"SOLO", 32, 16, {0, 1, 2}}};
  iwad.texture2 = {{"twin", 8, 8, {1, 1}}};
  use_iwad(iwad);
  load_textures();
  ASSERT_EQ(wall_textr_max, 4);
  // Equal names are both kept; the one read later comes first.
  EXPECT_EQ(find_textr("TWIN"), 2);
  EXPECT_EQ(std::string(texture_at(2)->name), "twin");
  EXPECT_EQ(std::string(texture_at(3)->name), "TWIN");
  texture_rec* solo = texture_at(1);
  EXPECT_EQ(solo->width, 32);
  EXPECT_EQ(solo->height, 16);
  EXPECT_EQ(query_num_patches("SOLO"), 3);
  // 3 * 2 + 2 picks entry 8 of the placement array, which must hold 2, the last patch number SOLO
  // was given.
  EXPECT_EQ(solo->patches[3 * 2 + 2], 2);
  EXPECT_EQ(query_num_patches("TWIN"), 2);  // the one read later
}

// A list far longer than any fixed table: every name is found at its place.
TEST_F(Textures, ThousandsOfTextures) {
  test_iwad iwad;
  iwad.texture1.clear();
  char name[9];
  for (int i = 0; i < 3000; i++) {
    // Zero-padding to seven digits makes each name exactly eight characters, and makes sorted
    // order equal numeric order, so T000i lands at index i + 1 behind "-".
    snprintf(name, sizeof name, "T%07d", i);
    iwad.texture1.push_back({name, 64, 64, {0}});
  }
  use_iwad(iwad);
  load_textures();
  ASSERT_EQ(wall_textr_max, 3001);
  for (int i = 0; i < 3000; i++) {
    // A lower-case 't' checks case-blind lookup across the whole long list.
    snprintf(name, sizeof name, "t%07d", i);
    ASSERT_EQ(find_textr(name), i + 1) << name;
  }
  // One past the last name generated.
  EXPECT_EQ(find_textr("T0003000"), -1);
}

// A reload (here: a PWAD that redefines TEXTURE1) keeps every sidedef's
// names; their indexes change.
TEST_F(Textures, ReloadKeepsSidedefNames) {
  test_iwad iwad;
  iwad.texture1 = {{"STARTAN3"}, {"BROWN1"}, {"COMPUTE1"}};
  use_iwad(iwad);
  test_map m;
  m.sides = {{"-", "-", "BROWN1"},
             {"STARTAN3", "COMPUTE1", "-"},
             {"CUSTOM1", "-", "GONE"},
             {"AAA", "BROWN1", "CUSTOM1"}};
  wad_file w;
  add_map(w, "E1M1", m);
  w.write(d.file("first.wad"));
  set_string(&pwad, d.file("first.wad"), "PWAD pathname");
  // Marks the loaded file as a PWAD being edited, which load_pwad_startup reads.
  editing_pwad = 1;
  ASSERT_EQ(fatal_message(load_pwad_startup), "");

  // Copies all eight bytes of each field, padding included, so any byte a reload changes would
  // show up.
  auto names = [&] {
    std::vector<std::string> v;
    for (int32_t i = 0; i < map.num_sides(); i++)
      for (const char* t : {map.sidedefs[i].upper, map.sidedefs[i].middle, map.sidedefs[i].lower})
        v.push_back(std::string(t, 8));
    return v;
  };
  std::vector<std::string> before = names();
  // The sidedef names CUSTOM1 although the IWAD catalog lacks it.
  EXPECT_EQ(find_textr("CUSTOM1"), -1);

  // The new PWAD defines CUSTOM1 and AAA but not BROWN1.
  wad_file w2;
  w2.add("TEXTURE1", texture_lump({{"CUSTOM1"}, {"STARTAN3"}, {"AAA"}, {"ZZZ"}}));
  w2.write(d.file("second.wad"));
  set_string(&pwad, d.file("second.wad"), "PWAD pathname");
  // As the checks below show, rereading the PWAD directory reloads the texture list from the
  // PWAD's TEXTURE1.
  ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
  EXPECT_EQ(pwad_textures, 1);
  // Four PWAD textures plus "-" make 5; the IWAD's list is no longer merged in.
  EXPECT_EQ(wall_textr_max, 5);
  EXPECT_EQ(names(), before);
  EXPECT_GT(find_textr("CUSTOM1"), 0);
  // The IWAD's BROWN1 has left the catalog, yet names() still finds it in the sidedefs.
  EXPECT_EQ(find_textr("BROWN1"), -1);

  // Back to a PWAD without texture lumps: the IWAD's textures return.
  wad_file w3;
  // A lump with another name, so the PWAD holds no texture lump at all.
  w3.add("DEHACKED", "x");
  w3.write(d.file("third.wad"));
  set_string(&pwad, d.file("third.wad"), "PWAD pathname");
  ASSERT_EQ(fatal_message([] { get_pwad_dir(0); }), "");
  EXPECT_EQ(pwad_textures, 0);
  // The IWAD's three textures plus "-".
  EXPECT_EQ(wall_textr_max, 4);
  EXPECT_EQ(names(), before);
}

TEST_F(Textures, Pnames) {
  test_iwad iwad;
  iwad.pnames = {"WALL00_1", "door2_4", "LONGERNM"};
  use_iwad(iwad);
  load_pnames();
  ASSERT_EQ(pnames_max, 3);
  // Names are kept as spelled, lower case included, and padded by name8 to eight bytes.
  EXPECT_EQ(std::string(ptable[1].name, 8), name8("door2_4"));
  // An eight-letter name fills the field with no terminator.
  EXPECT_EQ(std::string(ptable[2].name, 8), "LONGERNM");
  // load_pnames reads only the names; no patch image is attached yet.
  EXPECT_EQ(ptable[0].image, nullptr);
  load_pnames();  // a reload replaces the table
  // Still 3, not 6: the second load does not append to the first table.
  EXPECT_EQ(pnames_max, 3);
}

// The patch and flat directories of both IWADs.
TEST_F(Textures, PatchAndFlatDirectories) {
  test_iwad doom;
  doom.patches = {"WALL00_1", "SHARED", "DOOMONLY"};
  doom.flats = {"NUKAGE1", "FLOOR4_8", "SHAREDF"};
  use_iwad(doom);
  test_iwad doom2;
  doom2.patches = {"shared", "D2ONLY"};
  doom2.flats = {"sharedf", "AAFLAT", "ZZFLAT"};
  use_iwad(doom2, true);
  load_patches_index();
  load_fc_textures();

  // Doom's patches in lump order, then D2ONLY. Doom II's "shared" is matched against "SHARED"
  // without regard to case and merged into one entry, so four remain. Unlike the flats, this list
  // is not sorted.
  ASSERT_EQ(patch_max, 4);
  const char* order[] = {"WALL00_1", "SHARED", "DOOMONLY", "D2ONLY"};
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(std::string(patch_list[i].name, strnlen(patch_list[i].name, 8)), order[i]);
  // The merged entry holds an offset in each IWAD; DOOMONLY has no Doom II offset and D2ONLY no
  // Doom offset.
  EXPECT_NE(patch_list[1].doom_offset, 0u);
  EXPECT_NE(patch_list[1].doom2_offset, 0u);
  EXPECT_EQ(patch_list[1].doom2_size, 40);
  EXPECT_EQ(patch_list[2].doom2_offset, 0u);
  EXPECT_EQ(patch_list[3].doom_offset, 0u);

  // Six flat lumps, with "sharedf" merged into "SHAREDF", give five flats, sorted by name.
  ASSERT_EQ(fc_textr_max, 5);
  const char* flats[] = {"AAFLAT", "FLOOR4_8", "NUKAGE1", "SHAREDF", "ZZFLAT"};
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(std::string(fc_textures[i].name, strnlen(fc_textures[i].name, 8)), flats[i]);
  EXPECT_NE(fc_textures[3].doom_offset, 0u);
  EXPECT_NE(fc_textures[3].doom2_offset, 0u);
  // AAFLAT exists only in Doom II, and FLOOR4_8 only in Doom.
  EXPECT_EQ(fc_textures[0].doom_offset, 0u);
  EXPECT_EQ(fc_textures[1].doom2_offset, 0u);

  // A Doom II IWAD alone: no Doom offsets anywhere.
  free_mem(&iwad, "Doom IWAD path");
  load_patches_index();
  load_fc_textures();
  ASSERT_EQ(patch_max, 2);
  ASSERT_EQ(fc_textr_max, 3);
  for (int i = 0; i < patch_max; i++) EXPECT_EQ(patch_list[i].doom_offset, 0u);
  for (int i = 0; i < fc_textr_max; i++) EXPECT_EQ(fc_textures[i].doom_offset, 0u);
}

// Broken or missing catalog lumps stop the program with their messages.
TEST_F(Textures, CatalogFailures) {
  // Builds the default test IWAD, removes every lump with the given name and, unless drop is set,
  // appends new data under that name, then points the Doom path at the result.
  auto iwad_with = [&](const std::string& lump, const std::string& data, bool drop = false) {
    wad_file w = test_iwad().build();
    w.lumps.erase(std::remove_if(w.lumps.begin(), w.lumps.end(),
                                 [&](const wad_lump& l) { return l.name == lump; }),
                  w.lumps.end());
    if (!drop) w.add(lump, data);
    w.write(d.file("bad.wad"));
    set_string(&iwad, d.file("bad.wad"), "Doom IWAD path");
    mission = 1;
  };
  // One texture with two patches; cutting three bytes leaves the last patch record short.
  std::string one = texture_lump({{"ONE", 64, 64, {0, 1}}});
  struct {
    const char* what;
    std::string lump, data;
    bool drop;
    void (*load)(void);
    std::string message;
  } cases[] = {
      {"no TEXTURE1", "TEXTURE1", "", true, load_textures, "Can't load \"texture1\" subfile"},
      {"empty TEXTURE1", "TEXTURE1", "", false, load_textures, "Can't load \"texture1\" subfile"},
      {"count only", "TEXTURE1", le32(5), false, load_textures, "Can't load \"texture1\" subfile"},
      {"cut patches", "TEXTURE1", one.substr(0, one.size() - 3), false, load_textures,
       "Can't load \"texture1\" subfile"},
      {"offset outside", "TEXTURE1", le32(1) + le32(1000), false, load_textures,
       "Can't load \"texture1\" subfile"},
      {"negative patch count", "TEXTURE1",
       le32(1) + le32(8) + name8("A") + le32(0) + le16(1) + le16(1) + le32(0) + le16(-1), false,
       load_textures, "Can't load \"texture1\" subfile"},
      {"cut TEXTURE2", "TEXTURE2", one.substr(0, 9), false, load_textures,
       "Can't load \"texture2\" subfile"},
      {"no texture in TEXTURE1", "TEXTURE1", le32(0), false, load_textures, ""},
      {"no PNAMES", "PNAMES", "", true, load_pnames, "Can't load \"pnames\" subfile"},
      {"PNAMES count only", "PNAMES", le32(3), false, load_pnames, "Can't load \"pnames\" subfile"},
      {"PNAMES 65536 names", "PNAMES", le32(65536), false, load_pnames, ""},
      {"no P_START", "P_START", "", true, load_patches_index,
       "Wall texture patch entries not found"},
      {"no F_START", "F_START", "", true, load_fc_textures,
       "Floor/Ceiling texture entries not found"},
      {"no P_END", "P_END", "", true, load_patches_index, ""},
  };
  // Each case resets the state and rebuilds bad.wad, so no case sees what an earlier one loaded.
  for (auto& c : cases) {
    reset_editor_state();
    iwad_with(c.lump, c.data, c.drop);
    EXPECT_EQ(fatal_message(c.load), c.message) << c.what;
  }
  // A patch of more than 65535 bytes.
  reset_editor_state();
  // The 65536-byte lump is inserted just before P_END, inside the patch range, and is one byte
  // over what the list accepts.
  wad_file w = test_iwad().build();
  auto end = std::find_if(w.lumps.begin(), w.lumps.end(),
                          [](const wad_lump& l) { return l.name == "P_END"; });
  w.lumps.insert(end, {"HUGE", std::string(65536, 'x')});
  w.write(d.file("big.wad"));
  set_string(&iwad, d.file("big.wad"), "Doom IWAD path");
  EXPECT_EQ(fatal_message(load_patches_index), "patch is too big for list");
}

// Textures described many times over by shared offsets cannot blow up the
// list: a 1 KiB lump may not describe a megabyte of records.
TEST_F(Textures, SharedOffsetsAreBounded) {
  // A texture header (name, width 8, height 8, patch count 90) followed by 900 zero bytes, enough
  // for 90 placement records of ten bytes each.
  std::string header = name8("SAME") + le32(0) + le16(8) + le16(8) + le32(0) + le16(90);
  std::string body = header + std::string(900, '\0');
  uint32_t count = 200;
  std::string lump = le32(count);
  // All 200 offsets point at 4 + 4 * 200 = 804, the body's start just after the offset table. A
  // lump of 1726 bytes would thus describe 200 * 90 = 18000 placements, and loading it must fail.
  for (uint32_t i = 0; i < count; i++) lump += le32(4 + 4 * count);
  lump += body;
  wad_file w = test_iwad().build();
  for (wad_lump& l : w.lumps)
    if (l.name == "TEXTURE1") l.data = lump;
  w.write(d.file("shared.wad"));
  set_string(&iwad, d.file("shared.wad"), "Doom IWAD path");
  EXPECT_EQ(fatal_message(load_textures), "Can't load \"texture1\" subfile");
}

TEST_F(Textures, FreedoomCatalogs) {
  const std::string f2 = "/usr/share/games/doom/freedoom2.wad";
  // Runs only where the Freedoom IWAD is installed.
  if (!file_exists(f2)) GTEST_SKIP() << "no Freedoom";
  set_string(&iwad2, f2, "Doom 2 IWAD path");
  mission = -1;
  load_patches_index();
  load_fc_textures();
  load_textures();
  load_pnames();
  EXPECT_EQ(wall_textr_max, 904);
  EXPECT_EQ(pnames_max, 995);
  EXPECT_EQ(patch_max, 993);  // distinct names of the lumps between P_START and P_END
  EXPECT_EQ(fc_textr_max, 233);
  // Starting at index 1 skips "-", so the IWAD's textures must come out in name_compare order.
  for (short i = 2; i < wall_textr_max; i++)
    EXPECT_LE(name_compare(texture_at((short)(i - 1))->name, texture_at(i)->name), 0);
  // find_textr returns the first match, so each index finding itself means the list holds no two
  // equal names.
  for (short i = 1; i < wall_textr_max; i++) EXPECT_EQ(find_textr(texture_at(i)->name), i);
}
