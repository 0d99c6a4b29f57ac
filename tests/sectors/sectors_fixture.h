// Shared by the sector tests: a map with a texture catalog loaded from a
// small IWAD (so "-" is index 0 and STARTAN3 / BROWN1 are listed), emptied
// before and after each test, with the sector settings put back.
#ifndef BRACKWEN_TEST_SECTORS_FIXTURE_H
#define BRACKWEN_TEST_SECTORS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "edit/marking.h"
#include "mapdata/memory.h"
#include "sectors/sectors.h"
#include "support/consistency.h"
#include "support/mapbuild.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"
#include "wad/wad.h"

// The paint settings and zscale, restored when the object goes.
struct saved_sector_settings {
  short z = zscale, lv = lightv, fv = floorv, cv = ceilv, lc = lightc, fc = floorc, cc = ceilc,
        ftc = floortc, ctc = ceiltc;
  char ft[8], ct[8];
  saved_sector_settings() {
    std::memcpy(ft, floort, 8);
    std::memcpy(ct, ceilt, 8);
  }
  ~saved_sector_settings() {
    zscale = z;
    lightv = lv;
    floorv = fv;
    ceilv = cv;
    lightc = lc;
    floorc = fc;
    ceilc = cc;
    floortc = ftc;
    ceiltc = ctc;
    std::memcpy(floort, ft, 8);
    std::memcpy(ceilt, ct, 8);
  }
};

class SectorTest : public ::testing::Test {
 protected:
  scratch_dir d;
  saved_sector_settings settings;
  void SetUp() override {
    reset_editor_state();
    test_iwad iwad;
    std::string p = d.file("doom.wad");
    iwad.build().write(p);
    set_string(&::iwad, p, "Doom IWAD path");
    load_textures();
    map_reset();
    unmark_all();
  }
  void TearDown() override {
    unmark_all();
    map_reset();
    reset_editor_state();
  }
};

// A flat or texture name field as a string (up to 8 characters).
inline std::string field8(const char* field) { return std::string(field, strnlen(field, 8)); }

// The three texture names of a sidedef, "upper/middle/lower".
inline std::string side_textures(short d) { return side_walls(d); }

// Sets a sidedef's textures by name.
inline void set_side_textures(short d, const char* upper, const char* middle, const char* lower) {
  set_walls(d, upper, middle, lower);
}

#endif
