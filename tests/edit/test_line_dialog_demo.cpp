// Line editing in the real program on a copy of Freedoom's MAP01, driven by
// a composed demo: a line split at a point, one reversed with F and one
// with Alt-F, one given a type through the line type picklist and a tag with
// Auto, the flags of three marked lines changed by one flag button, and in
// Sidedef mode the middle texture of two marked sidedefs set through the
// wall picker.  The saved LINEDEFS and SIDEDEFS hold exactly what the same
// edits give here through the primitives, and the saved map is consistent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "display/mapview.h"
#include "display/texpick.h"
#include "display/windows.h"
#include "edit/linedlg.h"
#include "edit/lineops.h"
#include "edit/lines.h"
#include "edit/marking.h"
#include "edit/vertexes.h"
#include "geometry/linemath.h"
#include "mapdata/memory.h"
#include "support/maplumps.h"
#include "support/consistency.h"
#include "support/demobuild.h"
#include "support/screen_fixtures.h"
#include "support/support.h"
#include "support/wadbuild.h"
#include "textures/textures.h"

namespace {

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

std::string program_dir(void) {
  std::string exe = BRACKWEN_EXE;
  return exe.substr(0, exe.rfind('/') + 1);
}

// The map loaded here as the program shows it at 640x480 (the view centred,
// zoom step 4: 8 map units a pixel; roundoff 8 units), with the wall
// texture list of Freedoom 2 and the program's own line type list.
struct program_view {
  explicit program_view(const std::string& wad) {
    fixture_open_screen(640, 480);
    scale = 4;
    roundoff = 2;
    set_string(&iwad2, freedoom2, "Doom 2 IWAD path");
    mission = -1;
    load_textures();
    loaded = fixture_load_wad_map(wad, "MAP01");
    // The texture names of the sidedefs, as the program reads them.
    std::string lump = map_lumps(wad, "MAP01")["SIDEDEFS"];
    for (uint16_t i = 0; loaded && i < map.num_sides(); i++)
      sidedef_from_bytes(&map.sidedefs[i],
                         reinterpret_cast<const uint8_t*>(lump.data()) + (size_t)i * 30);
    std::string here = path;
    path = program_dir();
    testing::internal::CaptureStdout();
    load_linetypes();
    testing::internal::GetCapturedStdout();
    path = here;
  }
  ~program_view() {
    unmark_all();
    free_textures();
    if (iwad2 != nullptr) free_mem(&iwad2, "Doom 2 IWAD path");
    fixture_clear_map();
    fixture_close_screen();
  }
  bool loaded;
};

struct point {
  short x, y;
};

point screen_of(int mx, int my) { return {screen_x(mx), screen_y(my)}; }

point line_middle(short l) {
  const vertex_rec& a = map.vertexes[map.linedefs[l].vertex1];
  const vertex_rec& b = map.vertexes[map.linedefs[l].vertex2];
  return screen_of((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// A point `pixels` off the middle of line l on its right (1) or left (0)
// side, on screen.
point beside_line(short l, int side, int pixels) {
  const vertex_rec& a = map.vertexes[map.linedefs[l].vertex1];
  const vertex_rec& b = map.vertexes[map.linedefs[l].vertex2];
  double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  double units = pixels * scalers[scale] / 2.0 * (side == 1 ? 1 : -1);
  // The right of a line running from a to b (map y upwards).
  return screen_of((int)((a.x + b.x) / 2 + dy / len * units),
                   (int)((a.y + b.y) / 2 - dx / len * units));
}

int dist(point p, point q) { return std::abs(p.x - q.x) + std::abs(p.y - q.y); }

// A line that the pointer picks alone at its middle: on the quiet part of
// the screen, every other line at least 17 pixels and every vertex at least
// 12 from its middle, and its middle 30 pixels from the points in `avoid`;
// and `fits` it.
template <class F>
short pickable_line(const std::vector<point>& avoid, F fits) {
  for (int32_t l = 0; l < map.num_lines(); l++) {
    const linedef_rec& r = map.linedefs[l];
    if (!fits(r)) continue;
    point m = line_middle((short)l);
    if (m.x < 80 || m.x > 560 || m.y < 90 || m.y > 420) continue;
    bool alone = true;
    for (int32_t k = 0; k < map.num_lines() && alone; k++) {
      if (k == l) continue;
      const linedef_rec& o = map.linedefs[k];
      point c = screen_of(map.vertexes[o.vertex1].x, map.vertexes[o.vertex1].y);
      point e = screen_of(map.vertexes[o.vertex2].x, map.vertexes[o.vertex2].y);
      // As line mode: a line with both ends beyond one side of the box
      // round the pointer cannot come closer.
      const int r = 17;
      if ((c.x < m.x - r && e.x < m.x - r) || (c.x > m.x + r && e.x > m.x + r) ||
          (c.y < m.y - r && e.y < m.y - r) || (c.y > m.y + r && e.y > m.y + r))
        continue;
      if (line_dist_at(m.x, m.y, c.x, c.y, e.x, e.y) < r) alone = false;
    }
    for (int32_t v = 0; v < map.max_vertex && alone; v++)
      if (dist(screen_of(map.vertexes[v].x, map.vertexes[v].y), m) < 12) alone = false;
    for (point p : avoid)
      if (dist(p, m) < 30) alone = false;
    if (alone) return (short)l;
  }
  return -1;
}

short line_between(short v1, short v2) {
  for (int32_t l = 0; l < map.num_lines(); l++)
    if (map.linedefs[l].vertex1 == v1 && map.linedefs[l].vertex2 == v2) return (short)l;
  return -1;
}

// The dialogs' windows on a 640x480 screen (set_window and window_text1
// centre them): the linedef dialog 57 columns by 32 rows.
constexpr short DLG_LEFT = 319 - 228 - 4, DLG_TOP = 239 - 160 - 2;

TEST(LineDialogProgram, SplitFlipTypeTagFlagsAndMiddleTexturesOnMap01) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
  std::map<std::string, std::string> before = map_lumps(d.file("level.wad"), "MAP01");

  program_view view(d.file("level.wad"));
  ASSERT_TRUE(view.loaded);
  // The demo zooms in twice with the pointer on the screen's centre, which
  // keeps the view's centre: 2 map units a pixel.
  scale = 2;

  // The lines, each alone where the pointer takes it.
  std::vector<point> used;
  auto pick = [&](auto fits) {
    short l = pickable_line(used, fits);
    if (l >= 0) used.push_back(line_middle(l));
    return l;
  };
  auto any = [](const linedef_rec&) { return true; };
  // The picklist opens on the section of the line's type: a type not in
  // the list opens the first.
  auto untyped = [](const linedef_rec& r) { return linetype_index(r.type) < 0; };
  auto one = [](const linedef_rec& r) { return r.sd1 != -1 && r.sd2 == -1; };
  auto two = [](const linedef_rec& r) { return r.sd1 != -1 && r.sd2 != -1; };
  short split = pick(two), flipped = pick(one), turned = pick(one), typed = pick(untyped);
  short flags[3] = {pick(any), pick(two), pick(one)};
  short one_sided = pick(one), two_sided = pick(two);
  for (short l :
       {split, flipped, turned, typed, flags[0], flags[1], flags[2], one_sided, two_sided})
    ASSERT_GE(l, 0) << "not enough lines the pointer can pick alone: " << used.size();
  // Lines are found again by their ends after the split renumbers them.
  auto ends = [](short l) {
    return std::make_pair(map.linedefs[l].vertex1, map.linedefs[l].vertex2);
  };
  auto e_flipped = ends(flipped), e_turned = ends(turned), e_typed = ends(typed);
  std::pair<short, short> e_flags[3] = {ends(flags[0]), ends(flags[1]), ends(flags[2])};
  auto e_one = ends(one_sided), e_two = ends(two_sided);
  point p_split = line_middle(split), p_flipped = line_middle(flipped),
        p_turned = line_middle(turned), p_typed = line_middle(typed);
  point p_flags[3] = {line_middle(flags[0]), line_middle(flags[1]), line_middle(flags[2])};
  point p_one = beside_line(one_sided, 1, 5), p_two = beside_line(two_sided, 0, 5);
  // The split point: the map point of the cross-hair there.
  short split_x = re_x(screen_x(re_x(p_split.x))), split_y = re_y(screen_y(re_y(p_split.y)));
  ASSERT_GT(linetype_max, 1);
  ASSERT_EQ(linetypes[0], LINETYPE_HEADER);  // the first section, where the list opens
  short first_type = linetypes[1];

  // The dialog's Auto button on the type line after the type is chosen.
  char type_line[96];
  snprintf(type_line, sizeof type_line,
           "@ Type: %-3d (%-4.4s)            @ Trigger id: %-4d @ Auto", first_type,
           linetype_code[1], map.linedefs[typed].trig);
  int n = (int)strlen(type_line), ats = 0, auto_k = -1;
  for (int k = 0; k < n; k++)
    if (type_line[k] == '@' && ++ats == 3) auto_k = k;
  ASSERT_GT(auto_k, 0);
  short line_x = (short)(4 * (57 - n));
  point type_button = {(short)(DLG_LEFT + line_x + 7), (short)(DLG_TOP + 37)};
  point auto_button = {(short)(DLG_LEFT + line_x + 8 * auto_k + 7), (short)(DLG_TOP + 37)};
  point sound_button = {(short)(DLG_LEFT + 8 + 7), (short)(DLG_TOP + 10 * (10 + 6) + 7)};
  // The picklist: its first row.
  short list_width = (short)(8 * (linetype_name_size + 12));
  point first_row = {(short)(319 - list_width / 2 - 4 + 30), (short)(239 - 215 - 2 + 72)};
  // The sidedef dialog for marked sidedefs: its middle texture button (the
  // title's centred line is followed by an empty one).
  short sd_width, sd_lines;
  window_text_size(
      "Change marked sidedefs\t\n@ Change sidedefs on single sided lines\n@ Change sidedefs on "
      "double sided lines\n\n@ Sector facing:    0\n@ Upper texture:    -\n@ Middle texture:   "
      "-\n@ Lower texture:    -\n@ Horizontal shift: 0\n@ Vertical shift:   0\n\n",
      &sd_width, &sd_lines);
  point middle_button = {(short)(319 - 4 * sd_width - 4 + 7),
                         (short)(239 - 5 * sd_lines - 2 + 10 * 7 + 7)};

  auto compose = [&]() {
    demo_script s;
    s.idle(5).move_to(319, 239).idle(2).key('+').idle(2).key('+').idle(3).key(KEY_F3).idle(3);
    // The split: a press on the line's middle, released there.
    s.move_to(p_split.x, p_split.y).idle(3).press(DEMO_LEFT).idle(3).release(DEMO_LEFT).idle(3);
    // F and Alt-F.
    s.move_to(p_flipped.x, p_flipped.y).idle(3).key('f').idle(3);
    s.move_to(p_turned.x, p_turned.y).idle(3).key(KEY_ALT_F).idle(3);
    // The type from the picklist's first row, the tag by Auto, OK.
    s.move_to(p_typed.x, p_typed.y).idle(3).key(' ').idle(3);
    s.move_to(type_button.x, type_button.y).idle(2).click().idle(3);
    s.move_to(first_row.x, first_row.y).idle(3).click().idle(3);
    s.move_to(auto_button.x, auto_button.y).idle(2).click().idle(2).key(KEY_ENTER).idle(3);
    // Three lines marked; the dialog on the first: only the sound flag.
    for (point p : p_flags) s.move_to(p.x, p.y).idle(3).key('m').idle(3);
    s.move_to(p_flags[0].x, p_flags[0].y).idle(3).key(' ').idle(3);
    s.move_to(sound_button.x, sound_button.y)
        .idle(2)
        .click()
        .idle(2)
        .key(KEY_ENTER)
        .idle(3)
        .key('u')
        .idle(3);
    // Sidedef mode: two sidedefs marked, the middle texture from the picker
    // (Home: the first page; Enter: the entry under the pointer, the centre).
    s.key(KEY_F6).idle(3);
    s.move_to(p_one.x, p_one.y).idle(3).key('m').idle(3);
    s.move_to(p_two.x, p_two.y).idle(3).key('m').idle(3).key(' ').idle(3);
    s.move_to(middle_button.x, middle_button.y).idle(3).click().idle(3);
    s.key(KEY_HOME).idle(3).key(KEY_ENTER).idle(3).key(KEY_ENTER).idle(3);
    s.key(KEY_ALT_S).idle(3);
    s.move_to(p_two.x, p_two.y).idle(40);
    return s;
  };
  run_result r = run_demo(compose(), d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;

  // The same edits here.
  short m = add_vertex(split_x, split_y);
  ASSERT_GE(m, 0);
  ASSERT_EQ(split_line(split, m), 0);
  EXPECT_MAP_CONSISTENT();
  reverse_line(line_between(e_flipped.first, e_flipped.second));
  EXPECT_MAP_CONSISTENT();
  turn_line(line_between(e_turned.first, e_turned.second));
  EXPECT_MAP_CONSISTENT();
  short t = line_between(e_typed.first, e_typed.second);
  ASSERT_GE(t, 0);
  map.linedefs[t].type = first_type;
  map.linedefs[t].trig = find_new_id();
  flip_line(t);
  EXPECT_MAP_CONSISTENT();
  short f0 = line_between(e_flags[0].first, e_flags[0].second);
  ASSERT_GE(f0, 0);
  short sound = (short)((map.linedefs[f0].attrib ^ 64) & 64);
  for (auto e : e_flags) {
    short l = line_between(e.first, e.second);
    ASSERT_GE(l, 0);
    map.linedefs[l].attrib = (short)((map.linedefs[l].attrib & ~64) | sound);
    flip_line(l);
  }
  EXPECT_MAP_CONSISTENT();
  // The picker's first page starts at "-": the pointer's slot is its centre.
  short chosen = picker_centre();
  for (auto [e, right] : {std::make_pair(e_one, true), std::make_pair(e_two, false)}) {
    short l = line_between(e.first, e.second);
    ASSERT_GE(l, 0);
    short sd = right ? map.linedefs[l].sd1 : map.linedefs[l].sd2;
    ASSERT_GE(sd, 0);
    copy_tname(map.sidedefs[sd].middle, chosen);
  }
  EXPECT_MAP_CONSISTENT();

  std::map<std::string, std::string> after = map_lumps(d.file("level.wad"), "MAP01");
  EXPECT_TRUE(after["LINEDEFS"] == lump_of_linedefs());
  EXPECT_TRUE(after["SIDEDEFS"] == lump_of_sidedefs());
  EXPECT_EQ(after["LINEDEFS"].size(), before["LINEDEFS"].size() + LINEDEF_BYTES);
  EXPECT_TRUE(after["THINGS"] == before["THINGS"]);

  // The saved map, loaded again, is consistent.
  ASSERT_TRUE(fixture_load_wad_map(d.file("level.wad"), "MAP01"));
  EXPECT_MAP_CONSISTENT();

  // Sidedef mode's panel with the three texture preview boxes (colour 166)
  // right of it.
  screenshot shot = read_screenshot(d.file("shot.tga"));
  ASSERT_TRUE(shot.valid());
  EXPECT_GT(shot.count(166, 205, 370, 635, 465), 100);
  write_file(program_dir() + "linedlg_program_end.tga", read_file(d.file("shot.tga")));
}

}  // namespace
