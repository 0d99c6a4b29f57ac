// Undo and redo in the real program on a copy of Freedoom's MAP01, driven by
// a composed demo: each edit is followed by a save into a PWAD of its own;
// then Ctrl-Z step by step, saving after each, gives back exactly the saves
// taken at those steps, and Ctrl-Y forward likewise.  Undoing back to the
// state last saved lets Escape quit without a question.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/codes.h"
#include "support/demobuild.h"
#include "support/support.h"
#include "support/wadbuild.h"

namespace {

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

typedef std::map<std::string, std::string> lumps;

// Saving under a new name: the browser, the name, then Yes to the new file.
void save_as(demo_script& s, const std::string& name) {
  s.idle(3).key('s').idle(3).keys(name + "\r").idle(3).key(KEY_ENTER).idle(3);
}

// One user action on the map.
struct edit_step {
  const char* name;
  std::function<void(demo_script&)> act;
  // What the save after it shows of it, against the save before.
  std::function<void(const lumps& before, const lumps& after)> check;
};

size_t count(const lumps& m, const char* lump, size_t record) { return m.at(lump).size() / record; }

const std::vector<edit_step>& edit_steps() {
  static const std::vector<edit_step> steps = {
      {"thing added",
       [](demo_script& s) {
         s.key(KEY_F1).idle(3).move_to(590, 80).idle(3).key(KEY_INSERT).idle(3);
       },
       [](const lumps& a, const lumps& b) {
         EXPECT_EQ(count(b, "THINGS", 10), count(a, "THINGS", 10) + 1);
       }},
      {"line drawn",
       [](demo_script& s) {
         s.key(KEY_F3).idle(3).move_to(560, 300).idle(3).click().idle(3);
         s.move_to(600, 340).idle(3).click().idle(3);
       },
       [](const lumps& a, const lumps& b) {
         EXPECT_EQ(count(b, "LINEDEFS", 14), count(a, "LINEDEFS", 14) + 1);
         // The save builds nodes for the lines as they are now.
         EXPECT_NE(b.at("SEGS"), "");
         EXPECT_NE(b.at("SEGS"), a.at("SEGS"));
       }},
      {"sector made",
       [](demo_script& s) { s.key(KEY_F4).idle(3).move_to(330, 100).idle(3).click().idle(5); },
       [](const lumps& a, const lumps& b) {
         // The room's sector is replaced by a copy at the end of the list.
         EXPECT_EQ(count(b, "SECTORS", 26), count(a, "SECTORS", 26));
         EXPECT_NE(b.at("SECTORS"), a.at("SECTORS"));
         EXPECT_NE(b.at("SIDEDEFS"), a.at("SIDEDEFS"));
       }},
      {"marked things deleted",
       [](demo_script& s) { s.key(KEY_F1).idle(3).key('a').idle(3).key(KEY_DELETE).idle(3); },
       [](const lumps&, const lumps& b) { EXPECT_EQ(b.at("THINGS"), ""); }},
      {"sectors generated",
       [](demo_script& s) {
         // Generate Sectors asks first: Enter answers OK.
         s.key(KEY_ALT_A).idle(3).key('g').idle(3).key(KEY_ENTER).idle(10);
       },
       [](const lumps& a, const lumps& b) {
         size_t n = count(b, "SECTORS", 26);
         EXPECT_EQ(b.at("REJECT"), std::string((n * n + 7) / 8, '\0'));
         EXPECT_NE(b.at("SIDEDEFS"), a.at("SIDEDEFS"));
       }},
  };
  return steps;
}

std::string name_of(const char* prefix, size_t i) { return prefix + std::to_string(i); }

// The names of the lumps that differ ("SECTORS REJECT").
std::string differing(const lumps& a, const lumps& b) {
  std::string names;
  for (const auto& [name, data] : a)
    if (b.count(name) == 0 || b.at(name) != data) names += name + " ";
  for (const auto& [name, data] : b)
    if (a.count(name) == 0) names += name + " ";
  return names;
}

// The saved map of a file the program wrote ("S1" is S1.WAD).
lumps saved(const scratch_dir& d, const std::string& name) {
  EXPECT_TRUE(file_exists(d.file(name + ".WAD"))) << name << " was not saved";
  return map_lumps(d.file(name + ".WAD"), "MAP01");
}

TEST(UndoProgram, EveryUndoneAndRedoneStateEqualsTheSaveTakenThere) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
  const lumps original = map_lumps(d.file("level.wad"), "MAP01");
  const size_t n = edit_steps().size();

  demo_script s;
  s.idle(3);
  for (size_t i = 0; i < n; i++) {
    edit_steps()[i].act(s);
    save_as(s, name_of("S", i + 1));
  }
  for (size_t i = n; i-- > 0;) {
    s.key(KEY_CTRL_Z).idle(3);
    save_as(s, name_of("U", i));
  }
  for (size_t i = 1; i <= n; i++) {
    s.key(KEY_CTRL_Y).idle(3);
    save_as(s, name_of("R", i));
  }
  // Saved at the last state: a thing added and undone brings the map back
  // to it, and Escape quits at once; the save after it never happens.
  s.key(KEY_F1).idle(3).move_to(590, 120).idle(3).key(KEY_INSERT).idle(3);
  s.key(KEY_CTRL_Z).idle(3).key(KEY_ESCAPE).idle(3);
  save_as(s, "AFTER");
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;

  std::vector<lumps> states{original};
  for (size_t i = 1; i <= n; i++) states.push_back(saved(d, name_of("S", i)));
  for (size_t i = 1; i <= n; i++) {
    SCOPED_TRACE(edit_steps()[i - 1].name);
    EXPECT_TRUE(states[i] != states[i - 1]) << "it changed nothing";
    edit_steps()[i - 1].check(states[i - 1], states[i]);
  }
  for (size_t i = 0; i < n; i++) {
    EXPECT_TRUE(saved(d, name_of("U", i)) == states[i])
        << "undone to before " << edit_steps()[i].name;
  }
  for (size_t i = 1; i <= n; i++) {
    EXPECT_EQ(differing(saved(d, name_of("R", i)), states[i]), "")
        << "redone " << edit_steps()[i - 1].name;
  }
  EXPECT_FALSE(file_exists(d.file("AFTER.WAD"))) << "Escape asked a question instead of quitting";
  EXPECT_TRUE(map_lumps(d.file("level.wad"), "MAP01") == original) << "the original was written";
}

// A new edit after an undo drops the redo chain: Ctrl-Y then has nothing
// to redo and the map keeps the new edit.
TEST(UndoProgram, ANewEditAfterAnUndoDropsTheRedoChain) {
  if (!file_exists(freedoom2)) GTEST_SKIP() << "no Freedoom";
  scratch_dir d;
  map_pwad(freedoom2, "MAP01").write(d.file("level.wad"));
  const lumps original = map_lumps(d.file("level.wad"), "MAP01");

  demo_script s;
  s.idle(3).key(KEY_F1).idle(3).move_to(590, 80).idle(3).key(KEY_INSERT).idle(3);
  save_as(s, "ONE");
  s.key(KEY_CTRL_Z).idle(3);
  s.move_to(590, 100).idle(3).key(KEY_INSERT).idle(3);  // another thing elsewhere
  save_as(s, "NEW");
  s.key(KEY_CTRL_Y).idle(3);
  save_as(s, "REDONE");
  run_result r = run_demo(s, d.dir, {"level"});
  ASSERT_EQ(r.status, 0) << r.err;

  // One thing more than the map had, each time: the undone one is gone and
  // the new one stands elsewhere.
  const std::string& before = original.at("THINGS");
  const std::string one = saved(d, "ONE").at("THINGS");
  const lumps edited = saved(d, "NEW");
  ASSERT_EQ(one.size(), before.size() + 10);
  ASSERT_EQ(edited.at("THINGS").size(), before.size() + 10);
  EXPECT_EQ(edited.at("THINGS").substr(0, before.size()), before);
  EXPECT_NE(edited.at("THINGS").substr(before.size()), one.substr(before.size()));
  EXPECT_EQ(differing(saved(d, "REDONE"), edited), "") << "Ctrl-Y brought back the undone thing";
}

}  // namespace
