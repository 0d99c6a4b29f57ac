// brackwen.ini: every key, its values, its errors, and where the file is found.
#include <functional>

#include "app/app_fixture.h"

namespace {

using Ini = AppTest;

struct ini_case {
  std::string text;
  std::function<void(short mode, const char* driver)> check;
};

TEST_F(Ini, EveryKey) {
  const std::vector<ini_case> cases = {
      {"doom path = c:\\games\\doom 2\\DOOM.WAD\n", [](short, const char*) { EXPECT_STREQ(iwad, "c:/games/doom2/doom.wad"); }},
      {"doom2path=/opt/Doom2.wad\n", [](short, const char*) { EXPECT_STREQ(iwad2, "/opt/doom2.wad"); }},
      {"EditMode=Lines\n", [](short, const char*) { EXPECT_EQ(edit_mode, MODE_LINES); }},
      {"editmode=vertexes\neditmode=sectors\n", [](short, const char*) { EXPECT_EQ(edit_mode, MODE_SECTORS); }},
      {"editmode=things\n", [](short, const char*) { EXPECT_EQ(edit_mode, MODE_THINGS); }},
      {"Zoom = 3\n", [](short, const char*) { EXPECT_EQ(scale, 3); EXPECT_EQ(things_on, 2); }},
      {"zoom=2\n", [](short, const char*) { EXPECT_EQ(scale, 2); EXPECT_EQ(things_on, 1); }},
      {"zoom=0\n", [](short, const char*) { EXPECT_EQ(scale, 0); EXPECT_EQ(things_on, 1); }},
      {"videodriver=SVGA256.BGI\n", [](short, const char* d) { EXPECT_STREQ(d, "svga256"); }},
      {"videodriver=averylongname\n", [](short, const char* d) { EXPECT_STREQ(d, "averylon"); }},
      {"videomode=3\n", [](short m, const char*) { EXPECT_EQ(m, 3); }},
      {"videomode=9\n", [](short m, const char*) { EXPECT_EQ(m, 9); }},
      {"episode=3\nmission=9\n", [](short, const char*) { EXPECT_EQ(episode, 3); EXPECT_EQ(mission, 9); }},
      {"map=12\n", [](short, const char*) { EXPECT_EQ(mission, -12); }},
      {"map=12\nmission=2\n", [](short, const char*) { EXPECT_EQ(mission, 2); }},
      {"backup=no\n", [](short, const char*) { EXPECT_EQ(backup, 0); }},
      {"grid=2\ngrid=off\n", [](short, const char*) { EXPECT_EQ(gridon, 0); EXPECT_EQ(grid, 253); }},
      {"grid=3\n", [](short, const char*) { EXPECT_EQ(gridon, 1); EXPECT_EQ(grid, 128); }},
      {"grid=1\n", [](short, const char*) { EXPECT_EQ(gridon, 1); EXPECT_EQ(grid, 252); }},
      {"crosshare=off\n", [](short, const char*) { EXPECT_EQ(cross_on, 0); }},
      {"flashmode=old\n", [](short, const char*) { EXPECT_EQ(flash_mode, 0); }},
      {"skipintro=yes\n", [](short, const char*) { EXPECT_EQ(bypass_sw, 1); }},
      {"leftmousebutton=mark\nmiddlemousebutton=delete\nrightmousebutton=add\n",
       [](short, const char*) { EXPECT_EQ(left_button, 8); EXPECT_EQ(middle_button, 2); EXPECT_EQ(right_button, 1); }},
      {"rightmousebutton=edit\n", [](short, const char*) { EXPECT_EQ(right_button, 4); }},
      {"drawwalltextures=yes\n", [](short, const char*) { EXPECT_EQ(no_tx_draw, 0); }},
      {"drawwalltextures=no\n", [](short, const char*) { EXPECT_EQ(no_tx_draw, 2); }},
      {"drawwalltextures=no\nfreetexturememory=yes\n", [](short, const char*) { EXPECT_EQ(no_tx_draw, 1); }},
      {"freetexturememory=no\n", [](short, const char*) { EXPECT_EQ(no_tx_draw, 0); }},
      {"ignorenodes=yes\n", [](short, const char*) { EXPECT_EQ(no_nodes, 1); }},
      {"pwaddirectorypath=/maps\ntempdirectory=/tmp\n",
       [](short, const char*) { EXPECT_STREQ(pwad_path, "/maps"); EXPECT_STREQ(tmpdir, "/tmp"); }},
      {"externaldoomtexturespwad=a.wad\nexternaldoom2texturespwad=b.wad\nexternalheretictexturespwad=c.wad\n",
       [](short, const char*) { EXPECT_STREQ(etwad, "a.wad"); EXPECT_STREQ(etwad2, "b.wad"); EXPECT_STREQ(etwad3, "c.wad"); }},
      // Comments, empty lines, DOS line ends and a last line without a newline.
      {"* a comment\n\r\n\nzoom=5\r\nbackup=no", [](short, const char*) { EXPECT_EQ(scale, 5); EXPECT_EQ(backup, 0); }},
      // A stray word and a key without a value are passed over; the rest is read.
      {"stray\nbackup=\nzoom=6\n", [](short, const char*) { EXPECT_EQ(backup, 1); EXPECT_EQ(scale, 6); }},
      // Lines of any length are read whole.
      {"doompath=/" + std::string(150, 'd') + "/doom.wad\n",
       [](short, const char*) { EXPECT_EQ(std::string(iwad), "/" + std::string(150, 'd') + "/doom.wad"); }},
  };
  for (const ini_case& c : cases) {
    SCOPED_TRACE(c.text);
    reset_startup_globals();
    write_file("brackwen.ini", c.text);
    char driver[16] = "vesa";
    short mode = 0;
    captured_stdout([&] { mode = read_ini_file(2, driver); });
    c.check(mode, driver);
  }
}

TEST_F(Ini, NoFileLeavesEveryDefault) {
  char driver[16] = "vesa";
  EXPECT_EQ(read_ini_file(2, driver), 2);
  EXPECT_STREQ(driver, "vesa");
  EXPECT_EQ(scale, 4);
  EXPECT_EQ(no_tx_draw, 1);
  EXPECT_EQ(edit_mode, MODE_THINGS);
  EXPECT_EQ(iwad, nullptr);
}

TEST_F(Ini, CurrentDirectoryWinsOverProgramDirectory) {
  scratch_dir program;
  path = program.dir + "/";
  write_file(program.file("brackwen.ini"), "zoom=1\n");
  char driver[16] = "vesa";
  read_ini_file(2, driver);
  EXPECT_EQ(scale, 1);  // only the program directory has one
  write_file("brackwen.ini", "zoom=6\n");
  read_ini_file(2, driver);
  EXPECT_EQ(scale, 6);
}

TEST_F(Ini, ErrorsStopTheProgram) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"zoom=8\n", "File \"brackwen.ini\", line #1\nunknown setting: \"8\"\n   for variable: \"zoom\""},
      {"* ok\nmap = 33\n", "File \"brackwen.ini\", line #2\nunknown setting: \"33\"\n   for variable: \"map\""},
      {"\n\nepisode=4\n", "File \"brackwen.ini\", line #3\nunknown setting: \"4\"\n   for variable: \"episode\""},
      {"mission=0\n", "File \"brackwen.ini\", line #1\nunknown setting: \"0\"\n   for variable: \"mission\""},
      {"editmode=rooms\n", "File \"brackwen.ini\", line #1\nunknown setting: \"rooms\"\n   for variable: \"editmode\""},
      {"grid=4\n", "File \"brackwen.ini\", line #1\nunknown setting: \"4\"\n   for variable: \"grid\""},
      {"backup=maybe\n", "File \"brackwen.ini\", line #1\nunknown setting: \"maybe\"\n   for variable: \"backup\""},
      {"leftmousebutton=left\n", "File \"brackwen.ini\", line #1\nunknown setting: \"left\"\n   for variable: \"leftmousebutton\""},
      {" *comment=1\n", "Unknown variable: \"*comment\"\n   In \"brackwen.ini\", line #1"},
      {"colour = red\n", "Unknown variable: \"colour\"\n   In \"brackwen.ini\", line #1"},
      {"zoom=2\n===", "Error in \"brackwen.ini\", line #2\n==="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("brackwen.ini", c.text);
    EXPECT_EXIT(
        {
          char driver[16] = "vesa";
          read_ini_file(2, driver);
        },
        ::testing::ExitedWithCode(1), ::testing::HasSubstr("Fatal error: " + c.message));
  }
  // Each stop appended its report to the log in the program directory.
  std::vector<std::string> log = split_lines(read_file("error.log"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "--------------------"), 11);
}

}  // namespace
