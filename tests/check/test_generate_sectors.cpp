// Generate Sectors and Fix Sectors on small maps that each show one rule:
// islands joined to the face round them, faces joined by two-sided lines
// kept apart, the majority vote of repair mode, the REJECT's size, and the
// runs that must stop.  The map is checked for consistency after each run.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "check/advanced.h"
#include "mapdata/memory.h"
#include "platform/errors.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

std::vector<std::string> messages;

short capture_error(const char* message) {
  messages.push_back(message);
  return 0;
}

// A square room from (x, y), `size` wide, its walls facing the inside.
void room(short x, short y, short size, short sector) {
  map_loop({{x, y},
            {x, (short)(y + size)},
            {(short)(x + size), (short)(y + size)},
            {(short)(x + size), y}},
           sector);
}

// A square pillar from (x, y): its walls face the room round it.
void pillar(short x, short y, short size, short sector) {
  map_loop({{x, y},
            {(short)(x + size), y},
            {(short)(x + size), (short)(y + size)},
            {x, (short)(y + size)}},
           sector);
}

// Sidedefs 0-3 the room's walls, 4-7 the pillar's.
void room_with_pillar(void) {
  short s = map_sector();
  room(0, 0, 256, s);
  pillar(96, 96, 64, s);
}

// Two rooms sharing the wall c-d, two-sided: sidedefs 0-1 room A, 2 the wall
// towards A, 3 towards B, 4 room A, 5-7 room B.
void two_rooms(void) {
  short a = map_sector(), b = map_sector();
  short va = map_vertex(0, 0), vb = map_vertex(0, 128), vc = map_vertex(128, 128),
        vd = map_vertex(128, 0), ve = map_vertex(256, 160), vf = map_vertex(256, -32);
  map_line(va, vb, map_sidedef(a));
  map_line(vb, vc, map_sidedef(a));
  short right = map_sidedef(a), left = map_sidedef(b);
  map_line(vc, vd, right, left);
  map_line(vd, va, map_sidedef(a));
  map_line(vc, ve, map_sidedef(b));
  map_line(ve, vf, map_sidedef(b));
  map_line(vf, vd, map_sidedef(b));
}

// A room (sidedefs 0-3) with a raised platform in it whose walls are
// two-sided: sidedefs 4, 6, 8, 10 face the platform, 5, 7, 9, 11 the room.
void room_with_platform(void) {
  short s = map_sector(), p = map_sector(16);
  room(0, 0, 256, s);
  room(64, 64, 64, p);
  for (uint16_t l = 4; l < 8; l++) {
    short d = map_sidedef(s);
    map.linedefs[l].sd2 = d;
    map.linedefs[l].attrib = 4;
  }
  // Sidedef numbers in walk order: rebuild them so that each wall's pair is
  // adjacent (4/5, 6/7, ...), as the comment above says.
  std::vector<sidedef_rec> old(map.sidedefs.begin(), map.sidedefs.begin() + map.num_sides());
  for (uint16_t l = 4; l < 8; l++) {
    map.sidedefs[4 + 2 * (l - 4)] = old[(uint16_t)map.linedefs[l].sd1];
    map.sidedefs[5 + 2 * (l - 4)] = old[(uint16_t)map.linedefs[l].sd2];
  }
  for (uint16_t l = 4; l < 8; l++) {
    map.linedefs[l].sd1 = (int16_t)(4 + 2 * (l - 4));
    map.linedefs[l].sd2 = (int16_t)(5 + 2 * (l - 4));
  }
}

// Ten rooms apart from each other.
void ten_rooms(void) {
  for (short i = 0; i < 10; i++) room((short)(i * 200), 0, 128, map_sector());
}

// A pentagon whose five sidedefs name sectors 7, 4, 4, 7, 4 of eight.
void split_face(void) {
  for (int i = 0; i < 8; i++) map_sector();
  short first = map_loop({{0, 0}, {0, 100}, {80, 160}, {160, 100}, {160, 0}}, 0);
  const short names[5] = {7, 4, 4, 7, 4};
  for (int i = 0; i < 5; i++) map.sidedefs[(uint16_t)map.linedefs[first + i].sd1].sector = names[i];
}

// Two faces in a two-sector map: a room whose sidedefs name sector 1, and
// one whose sidedefs name no sector.
void face_without_sector(void) {
  map_sector();
  short s = map_sector();
  room(0, 0, 128, s);
  room(300, 0, 128, -1);
}

// Two sectors tie 2 : 2 in one room.
void tied_face(void) {
  for (int i = 0; i < 6; i++) map_sector();
  short first = map_loop({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, 0);
  const short names[4] = {5, 2, 5, 2};
  for (int i = 0; i < 4; i++) map.sidedefs[(uint16_t)map.linedefs[first + i].sd1].sector = names[i];
}

// A room with one wall missing.
void open_room(void) {
  short s = map_sector();
  short va = map_vertex(0, 0), vb = map_vertex(0, 128), vc = map_vertex(128, 128),
        vd = map_vertex(128, 0);
  map_line(va, vb, map_sidedef(s));
  map_line(vb, vc, map_sidedef(s));
  map_line(vc, vd, map_sidedef(s));
}

// A room whose east wall lost its sidedef.
void damaged_room(void) {
  room(0, 0, 128, map_sector());
  map.linedefs[2].sd1 = -1;
}

// Two rooms, one above the other and apart: the upper room's lowest vertex
// looks down on the lower room's top wall, whose upward side faces the void.
void rooms_apart(void) {
  short s = map_sector();
  room(0, 0, 128, s);
  room(0, 300, 128, s);
}

// An island inside a room whose walls face the island but whose lowest
// vertex's downward side has no sidedef: the pillar is drawn with its walls
// facing inwards.
void inverted_pillar(void) {
  short s = map_sector();
  room(0, 0, 256, s);
  room(96, 96, 64, s);
}

struct sector_case {
  const char* name;
  std::function<void()> build;
  short from_scratch;
  std::vector<int> sectors;  // each sidedef's sector afterwards
  int sector_count;
  uint32_t reject_bytes;
  std::vector<std::string> errors;
};

const char* const dead_end = "Polygon not closed.  Use error checker on vertexes to locate.";

class SectorRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_editor_state();
    map_reset();
    messages.clear();
    error_window_hook = capture_error;
  }
  void TearDown() override {
    error_window_hook = nullptr;
    map_reset();
    reset_editor_state();
  }
};

class GenerateSectors : public SectorRuns, public ::testing::WithParamInterface<sector_case> {};

TEST_P(GenerateSectors, Cases) {
  const sector_case& c = GetParam();
  c.build();
  // A REJECT of the old size, to see that it is replaced (or kept).
  map.reject.assign(3, 0xFF);
  ASSERT_MAP_CONSISTENT();
  generate_sectors(c.from_scratch);
  EXPECT_MAP_CONSISTENT();
  std::vector<int> got;
  for (int32_t i = 0; i < map.num_sides(); i++) got.push_back(map.sidedefs[i].sector);
  EXPECT_EQ(got, c.sectors);
  EXPECT_EQ(map.num_sectors(), c.sector_count);
  EXPECT_EQ(map.num_reject_bytes(), c.reject_bytes);
  if (c.from_scratch && map.num_reject_bytes() != 3) {
    for (uint32_t i = 0; i < map.num_reject_bytes(); i++)
      ASSERT_EQ(map.reject[i], 0) << "byte " << i;
  }
  EXPECT_EQ(messages, c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GenerateSectors,
    ::testing::Values(
        // The room and the ring round the pillar are one sector; the
        // pillar's inside has no sidedefs and no sector.
        sector_case{"pillar", room_with_pillar, 1, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 1, {}},
        sector_case{"pillar_repair", room_with_pillar, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 3, {}},
        // One group, two faces, two sectors.
        sector_case{"two_rooms", two_rooms, 1, {0, 0, 0, 1, 0, 1, 1, 1}, 2, 1, {}},
        // The platform is its own sector; the ring round it joins the room.
        sector_case{
            "platform", room_with_platform, 1, {0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0}, 2, 1, {}},
        sector_case{"ten_rooms",
                    ten_rooms,
                    1,
                    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4,
                     5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9},
                    10,
                    13,
                    {}},
        sector_case{"split_3_2", split_face, 0, {4, 4, 4, 4, 4}, 8, 3, {}},
        sector_case{"tie_takes_the_lower", tied_face, 0, {2, 2, 2, 2}, 6, 3, {}},
        // The face without a sector gets a new one (2); sector 0, named by
        // no face, stays.
        sector_case{
            "face_without_sector", face_without_sector, 0, {1, 1, 1, 1, 2, 2, 2, 2}, 3, 3, {}},
        // Runs that stop keep what they made and make no REJECT.
        sector_case{"dead_end", open_room, 1, {-1, -1, -1}, 0, 0, {dead_end}},
        sector_case{"dead_end_repair", open_room, 0, {0, 0, 0}, 1, 3, {dead_end}},
        sector_case{"missing_sidedef",
                    damaged_room,
                    1,
                    {-1, -1, -1, -1},
                    0,
                    0,
                    {"Unable to determine damaged sector validity"}},
        // Nothing faces the upper room from below: nothing is joined.
        sector_case{"rooms_apart", rooms_apart, 1, {0, 0, 0, 0, 1, 1, 1, 1}, 2, 1, {}},
        // A square in a room with its walls facing inwards: its downward
        // side has no sidedef, the room below it has: one mismatch.
        sector_case{"inverted_pillar",
                    inverted_pillar,
                    1,
                    {0, 0, 0, 0, 1, 1, 1, 1},
                    2,
                    1,
                    {"1 group mismatches detected"}}),
    [](const ::testing::TestParamInfo<sector_case>& info) { return std::string(info.param.name); });

// A sector unlike the defaults and unlike the others of a case: every
// field set from `n`.
short styled_sector(short n) {
  short s = map_sector((short)(8 * n), (short)(200 + 8 * n));
  sector_rec& r = map.sectors[s];
  std::memcpy(r.floor_name, n % 2 ? "NUKAGE1\0" : "FLAT1\0\0\0", 8);
  std::memcpy(r.ceiling_name, n % 2 ? "F_SKY1\0\0" : "CEIL1_1\0", 8);
  r.light = (int16_t)(96 + n);
  r.type = (int16_t)(n + 1);
  r.trig = (int16_t)(40 + n);
  return s;
}

// Generating from scratch: which old sector's properties each new sector
// took (-1: none, a default sector).
struct carry_case {
  const char* name;
  std::function<void()> build;
  std::vector<int> took;  // per new sector
};

TEST_F(SectorRuns, NewSectorsKeepTheOldSectorTheyLieIn) {
  const carry_case cases[] = {
      {"a room keeps its sector", [] { room(0, 0, 128, styled_sector(1)); }, {0}},
      {"rooms keep their own, whatever their sidedefs' order",
       [] {
         short a = styled_sector(1), b = styled_sector(2);
         room(0, 0, 128, b);
         room(300, 0, 128, a);
       },
       {1, 0}},
      {"two rooms sharing a wall",
       [] {
         two_rooms();
         map.sectors[0] = map.sectors[styled_sector(1)];
         map.sectors[1] = map.sectors[styled_sector(2)];
         map.sectors.resize(2);
       },
       {0, 1}},
      {"a room round a pillar is one sector",
       [] {
         room_with_pillar();
         map.sectors[0].light = 7;
       },
       {0}},
      {"a platform in a room",
       [] {
         room_with_platform();
         map.sectors[1].light = 7;
       },
       {0, 1}},
      {"a room split by a new line: both halves",
       [] {
         short a = styled_sector(3);
         map_loop({{0, 0}, {0, 256}, {128, 256}, {256, 256}, {256, 0}, {128, 0}}, a);
         map_line(2, 5, map_sidedef(-1), map_sidedef(-1));
       },
       {0, 0}},
      {"a room drawn inside an old one takes it",
       [] {
         short a = styled_sector(4);
         room(0, 0, 256, a);
         map_loop({{96, 96}, {160, 96}, {160, 160}, {96, 160}}, -1, -1);
       },
       {0, 0}},
      {"a new room beside the old ones is a default sector",
       [] {
         room(0, 0, 128, styled_sector(5));
         room(400, 0, 128, -1);
       },
       {0, -1}},
      {"sidedefs whose sectors are gone",
       [] {
         room(0, 0, 128, styled_sector(6));
         room(0, 300, 128, 9);
       },
       {0, -1}},
  };
  for (const carry_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_reset();
    messages.clear();
    c.build();
    const std::vector<sector_rec> old(map.sectors.begin(), map.sectors.end());
    generate_sectors(1);
    EXPECT_MAP_CONSISTENT();
    EXPECT_TRUE(messages.empty()) << messages[0];
    ASSERT_EQ(map.num_sectors(), c.took.size());
    int kept = 0;
    for (int32_t s = 0; s < map.num_sectors(); s++) {
      SCOPED_TRACE(s);
      const int o = c.took[s];
      if (o >= 0) {
        kept++;
        EXPECT_EQ(std::memcmp(&map.sectors[s], &old[(size_t)o], sizeof(sector_rec)), 0);
      } else {
        EXPECT_EQ(map.sectors[s].floorz, default_floorz);
        EXPECT_EQ(map.sectors[s].ceilingz, default_ceilingz);
        EXPECT_EQ(map.sectors[s].light, default_light);
        EXPECT_EQ(std::string(map.sectors[s].floor_name, 8), std::string(default_floor_name, 8));
      }
    }
    EXPECT_EQ(last_repair.sectors_made, (int)map.num_sectors());
    EXPECT_EQ(last_repair.sectors_kept, kept);
  }
}

// Fix Sectors keeps every field of a sector that its faces agree on.
TEST_F(SectorRuns, RepairKeepsAgreeingSectors) {
  two_rooms();
  map.sectors[1].light = 112;
  map.sectors[1].floorz = -24;
  std::vector<sector_rec> before(map.sectors.begin(), map.sectors.end());
  std::vector<sidedef_rec> sides(map.sidedefs.begin(), map.sidedefs.begin() + map.num_sides());
  made_changes = 0;
  generate_sectors(0);
  EXPECT_MAP_CONSISTENT();
  ASSERT_EQ(map.num_sectors(), before.size());
  EXPECT_EQ(std::memcmp(map.sectors.data(), before.data(), before.size() * sizeof(sector_rec)), 0);
  EXPECT_EQ(std::memcmp(map.sidedefs.data(), sides.data(), sides.size() * sizeof(sidedef_rec)), 0);
  EXPECT_EQ(made_changes, 0);
}

}  // namespace
