// Thing editing in the real program, driven by composed demos on a copy of
// Freedoom 2's MAP01 in a PWAD of its own: a thing added with Insert,
// dragged, a box of things marked and deleted, a group copied and pasted,
// the added thing changed in the thing dialog (angle, flags, and the type
// through the picklist), then Alt-S.  The saved THINGS lump is computed here
// from the map's own lump; every other lump stays as it was.  Also the
// difficulty rating against a count made here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/datafiles.h"
#include "app/main.h"
#include "display/input_setup.h"
#include "edit/thingdlg.h"
#include "mapdata/memory.h"
#include "platform/codes.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

const std::string freedoom2 = "/usr/share/games/doom/freedoom2.wad";

struct item {
  int type, dvalue;
};

// The program's thing list, read here on its own.
std::vector<item> item_list() {
  std::vector<item> out;
  for (const std::string& line : split_lines(read_file(data_dir() + "itemlist.bkw"))) {
    if (line.empty() || line[0] == '*') continue;
    item it{};
    int shape, radius, height;
    if (sscanf(line.c_str(), "%d,%d,%d,%d,%d", &it.type, &shape, &radius, &height, &it.dvalue) == 5)
      out.push_back(it);
  }
  return out;
}

struct rec {
  int x, y, angle, type, flags;
  bool operator==(const rec&) const = default;
};

std::vector<rec> things_of(const std::string& lump) {
  std::vector<rec> out;
  auto w = [&](size_t at) {
    return (int)(int16_t)((uint8_t)lump[at] | ((uint8_t)lump[at + 1] << 8));
  };
  for (size_t i = 0; i + 10 <= lump.size(); i += 10)
    out.push_back({w(i), w(i + 2), w(i + 4), w(i + 6), w(i + 8)});
  return out;
}

std::ostream& operator<<(std::ostream& o, const rec& r) {
  return o << "(" << r.x << "," << r.y << " a" << r.angle << " t" << r.type << " f" << r.flags
           << ")";
}

// The start-up view of a 640x480 screen: centred on the map's vertexes,
// zoom step 4 (16 map units to two pixels), snapping to 16 units.
struct view {
  int xoff = 0, yoff = 0;
  explicit view(const std::string& vertexes_lump) {
    int minx = 32767, maxx = -32768, miny = 32767, maxy = -32768;
    for (size_t i = 0; i + 4 <= vertexes_lump.size(); i += 4) {
      int x = (int16_t)((uint8_t)vertexes_lump[i] | ((uint8_t)vertexes_lump[i + 1] << 8));
      int y = (int16_t)((uint8_t)vertexes_lump[i + 2] | ((uint8_t)vertexes_lump[i + 3] << 8));
      minx = std::min(minx, x);
      maxx = std::max(maxx, x);
      miny = std::min(miny, y);
      maxy = std::max(maxy, y);
    }
    xoff = (minx + maxx) / 2;
    yoff = (miny + maxy) / 2;
  }
  int sx(int x) const { return 319 + 2 * ((x - xoff) / 16); }
  int sy(int y) const { return 239 + 2 * ((yoff - y) / 16); }
  static int snap(int v) { return (int16_t)((int16_t)(v + 8) & -16); }
  // The snapped map point under a pointer position: the point the status
  // line shows, where a thing is put and what a drag follows.
  int mx(int px) const { return snap((int16_t)(xoff + (((px - 319) * 16) >> 1))); }
  int my(int py) const { return snap((int16_t)(yoff + (((239 - py) * 16) >> 1))); }
};

bool shown(const rec& t) { return (t.flags & 7) != 0; }

struct box {
  int l, t, r, b;
  bool inside(int x, int y) const { return x > l && x < r && y > t && y < b; }
};

// A room of the screen where the pointer may go freely: the map area,
// away from the scroll strips, the information box at the bottom left and
// the top-right corner it may move to.
bool free_spot(int x, int y) {
  if (x < 40 || x > 590 || y < 80 || y > 420) return false;
  if (x < 360 && y > 370) return false;
  if (x > 300 && y < 140) return false;
  return true;
}

TEST(ThingsProgram, AddDragMarkDeleteCopyPasteAndTheDialog) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  wad_file pwad = map_pwad(freedoom2, "MAP01");
  pwad.write(d.file("level.wad"));
  std::map<std::string, std::string> before = map_lumps(d.file("level.wad"), "MAP01");
  std::vector<rec> list = things_of(before["THINGS"]);
  const size_t original = list.size();
  view v(before["VERTEXES"]);
  std::vector<item> items = item_list();
  ASSERT_GT(items.size(), 20u);

  auto near_any = [&](int x, int y, int reach, size_t skip = (size_t)-1) {
    for (size_t i = 0; i < list.size(); i++)
      if (i != skip && shown(list[i]) &&
          std::abs(v.sx(list[i].x) - x) + std::abs(v.sy(list[i].y) - y) < reach)
        return true;
    return false;
  };

  demo_script s;
  s.idle(5);

  // 1. Insert on empty map: the default thing (type 2007, angle 0, flags 7)
  //    at the snapped point under the pointer; then 2. a drag of it by (64, 32) pixels.
  const int drag_dx = 64, drag_dy = 32;
  int px = -1, py = -1;
  for (int y = 120; y <= 330 && px < 0; y += 10)
    for (int x = 120; x <= 480 && px < 0; x += 10) {
      rec a{v.mx(x), v.my(y), 0, 2007, 7};
      int ax = v.sx(a.x), ay = v.sy(a.y);
      if (!free_spot(ax, ay) || !free_spot(ax + drag_dx + 16, ay + drag_dy + 16)) continue;
      if (near_any(ax, ay, 40) || near_any(ax + drag_dx, ay + drag_dy, 60)) continue;
      px = x;
      py = y;
    }
  ASSERT_GE(px, 0) << "no empty spot";
  rec a{v.mx(px), v.my(py), 0, 2007, 7};
  s.move_to(px, py).key(KEY_INSERT).idle(2);
  int ax = v.sx(a.x), ay = v.sy(a.y);
  s.move_to(ax, ay).press(DEMO_LEFT).move(drag_dx, drag_dy).release(DEMO_LEFT).idle(2);
  a.x += v.mx(ax + drag_dx) - v.mx(ax);
  a.y += v.my(ay + drag_dy) - v.my(ay);
  list.push_back(a);
  const size_t a_index0 = list.size() - 1;
  ax = v.sx(a.x);
  ay = v.sy(a.y);

  // A box around a thing on the screen, holding at least `least` shown
  // things and not the added one, with no thing on its edges.
  auto find_box = [&](size_t least, const box* not_this) {
    for (size_t i = 0; i < list.size(); i++) {
      if (i == list.size() - 1 || !shown(list[i])) continue;
      int x = v.sx(list[i].x), y = v.sy(list[i].y);
      box bx{x - 20, y - 20, x + 20, y + 20};
      if (!free_spot(bx.l, bx.t) || !free_spot(bx.r, bx.b)) continue;
      if (not_this != nullptr && !(bx.r < not_this->l - 20 || bx.l > not_this->r + 20 ||
                                   bx.b < not_this->t - 20 || bx.t > not_this->b + 20))
        continue;
      size_t n = 0;
      bool clean = true;
      for (size_t k = 0; k < list.size(); k++) {
        if (!shown(list[k])) continue;
        int tx = v.sx(list[k].x), ty = v.sy(list[k].y);
        if (bx.inside(tx, ty)) {
          if (k == a_index0) clean = false;
          n++;
        } else if (tx >= bx.l - 1 && tx <= bx.r + 1 && ty >= bx.t - 1 && ty <= bx.b + 1) {
          clean = false;
        }
      }
      if (clean && n >= least && std::abs(ax - x) + std::abs(ay - y) > 80) return bx;
    }
    return box{-1, -1, -1, -1};
  };

  // 3. A marking box (Alt-M, then a key ends it) and Delete.
  box del = find_box(2, nullptr);
  ASSERT_GE(del.l, 0) << "no box to delete";
  s.move_to(del.l, del.t).key(KEY_ALT_M).move_to(del.r, del.b).key(' ').idle(2);
  s.key(KEY_DELETE).idle(2);
  std::vector<rec> kept;
  size_t deleted_before_a = 0;
  for (size_t k = 0; k < list.size(); k++) {
    if (shown(list[k]) && del.inside(v.sx(list[k].x), v.sy(list[k].y))) {
      if (k < a_index0) deleted_before_a++;
      continue;
    }
    kept.push_back(list[k]);
  }
  ASSERT_GE(list.size() - kept.size(), 2u);
  list = kept;
  const size_t a_index = a_index0 - deleted_before_a;
  ASSERT_EQ(list[a_index], a);

  // 4. Another box copied with O and pasted with P: the group's middle
  //    comes to the cross-hair, then follows the pointer until a key.
  box copy = find_box(1, &del);
  ASSERT_GE(copy.l, 0) << "no box to copy";
  s.move_to(copy.l, copy.t).key(KEY_ALT_M).move_to(copy.r, copy.b).key(' ').idle(2);
  std::vector<rec> group;
  for (const rec& t : list)
    if (shown(t) && copy.inside(v.sx(t.x), v.sy(t.y))) group.push_back(t);
  ASSERT_GE(group.size(), 1u);
  int minx = 99999, maxx = -99999, miny = 99999, maxy = -99999;
  for (const rec& t : group) {
    minx = std::min(minx, t.x);
    maxx = std::max(maxx, t.x);
    miny = std::min(miny, t.y);
    maxy = std::max(maxy, t.y);
  }
  int qx = copy.r, qy = copy.b;  // where the pointer is
  int dx = (minx + maxx) / 2 - v.mx(qx), dy = (miny + maxy) / 2 - v.my(qy);
  // A move that takes the pasted group well away from the added thing.
  int move_x = 0, move_y = 0;
  bool found = false;
  for (int my : {-60, 60, 0, -100, 100})
    for (int mx : {-100, 100, -60, 60, 0}) {
      if (found || !free_spot(qx + mx, qy + my)) continue;
      bool clear = true;
      for (const rec& t : group) {
        int x = t.x - dx + v.mx(qx + mx) - v.mx(qx);
        int y = t.y - dy + v.my(qy + my) - v.my(qy);
        if (std::abs(v.sx(x) - ax) + std::abs(v.sy(y) - ay) < 60) clear = false;
      }
      if (clear) {
        move_x = mx;
        move_y = my;
        found = true;
      }
    }
  ASSERT_TRUE(found);
  s.key('o').idle(2).key('p').idle(3).move(move_x, move_y).key(' ').idle(2).key('u').idle(2);
  for (rec t : group) {
    t.x = t.x - dx + v.mx(qx + move_x) - v.mx(qx);
    t.y = t.y - dy + v.my(qy + move_y) - v.my(qy);
    list.push_back(t);
  }

  // 5. The dialog on the added thing: 225 degrees, Deaf on, skill levels
  //    1 & 2 off; the picklist on its first page (Home), the entry of the
  //    row the list put the pointer on (the tenth), and OK.
  ASSERT_FALSE(near_any(ax, ay, 15, a_index)) << "another thing by the added one";
  s.move_to(ax, ay).idle(2).key(' ').idle(2);
  // The dialog window (38 x 20 text cells) is at (163, 137) inside; a
  // button on text row r, x pixels into its line, is centred at
  // (163 + x + 7, 137 + 10 r + 7).
  auto button = [&](int x, int row) { s.click_at(163 + x + 7, 137 + 10 * row + 7); };
  button(40, 14);        // 225
  button(136, 14);       // Deathmatch mode: on ...
  button(136, 14);       // ... and off again
  button(136, 15);       // Deaf
  button(136, 11);       // Skill levels 1 & 2
  s.click_at(406, 164);  // [ Picklist ]
  s.idle(3).key(KEY_HOME).idle(2).move(60, 0).idle(2).key(KEY_ENTER).idle(3);
  s.key(KEY_ENTER).idle(3);  // OK
  list[a_index].angle = 225;
  list[a_index].flags = 0x0E;
  list[a_index].type = items[9].type;

  // 6. Saved.
  s.key(KEY_ALT_S).idle(5);
  run_result r = run_demo(s, d.dir, {"level"});
  EXPECT_EQ(r.status, 0) << r.err;

  std::map<std::string, std::string> after = map_lumps(d.file("level.wad"), "MAP01");
  std::vector<rec> saved = things_of(after["THINGS"]);
  EXPECT_EQ(saved.size(), list.size());
  for (size_t i = 0; i < std::min(saved.size(), list.size()); i++)
    EXPECT_EQ(saved[i], list[i]) << "thing " << i << " of " << original << " at first";
  for (const auto& [name, data] : before) {
    if (name != "THINGS") { EXPECT_TRUE(after[name] == data) << name; }
  }

  // The last screen: thing mode's information box, and the window that
  // says the demo has ended (it ran to its end).
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  EXPECT_GT(shot.count(86, 0, 42, 639, 466), 100);
  EXPECT_GT(shot.count(168, 0, 42, 639, 466), 2000);

  // The saved map, loaded here, is consistent.
  fixture_clear_map();
  ASSERT_TRUE(fixture_load_wad_map(d.file("level.wad"), "MAP01"));
  EXPECT_MAP_CONSISTENT();
  EXPECT_EQ(map.num_things(), list.size());
  fixture_clear_map();
}

// ---- the difficulty rating --------------------------------------------------------------

TEST(ThingsProgram, DifficultyRatingOfFreedoomMaps) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  std::vector<item> items = item_list();
  std::map<int, int> value;
  for (const item& it : items) value.emplace(it.type, it.dvalue);
  std::string saved_path = path;
  path = data_dir();
  testing::internal::CaptureStdout();
  load_item_list();
  testing::internal::GetCapturedStdout();
  path = saved_path;
  for (const char* m : {"MAP01", "MAP07", "MAP20"}) {
    SCOPED_TRACE(m);
    std::vector<rec> list = things_of(map_lumps(freedoom2, m)["THINGS"]);
    ASSERT_FALSE(list.empty());
    int32_t expect[3] = {0, 0, 0};
    for (const rec& t : list) {
      if (t.flags & 16) continue;
      auto it = value.find(t.type);
      int dv = it == value.end() ? 0 : it->second;
      for (int k = 0; k < 3; k++)
        if (t.flags & (1 << k)) expect[k] += dv;
    }
    fixture_clear_map();
    ASSERT_TRUE(fixture_load_wad_map(freedoom2, m));
    int32_t sums[3];
    difficulty_sums(sums);
    for (int k = 0; k < 3; k++) EXPECT_EQ(sums[k], expect[k]) << k;
    EXPECT_GT(expect[2], expect[0]);  // harder on the higher skills
  }
  fixture_clear_map();
}

}  // namespace
