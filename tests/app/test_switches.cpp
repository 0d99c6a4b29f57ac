// The switch table, the PWAD name rules and the video switch, as tables of
// argument lists.
#include <functional>

#include "app/app_fixture.h"

namespace {

// One table row: the argument list, the exact text parse_switches must print, and a check of the
// globals run after parsing.
struct switch_case {
  std::vector<std::string> args;
  std::string printed;
  std::function<void()> check;
};

// arg_list turns the strings into an argc/argv pair; mode and driver are in/out values that the
// switches change in place.
void parse(const std::vector<std::string>& args, short* mode, char* driver) {
  arg_list a(args);
  parse_switches(a.argc(), a.argv(), mode, driver);
}

using SwitchTable = AppTest;

// Every case starts from reset_startup_globals, so no setting leaks from one row into the next.
TEST_F(SwitchTable, EachSwitchSetsItsStateAndPrintsItsMessage) {
  const std::vector<switch_case> cases = {
      {{"-Memtrace"}, "Memory trace activated.\n", [] { EXPECT_EQ(mem_trace, 1); }},
      {{"-memtraceX"}, "", [] { EXPECT_EQ(mem_trace, 0); }},
      {{"-test", "/test"},
       "Test mode level promoted to: 1\nTest mode level promoted to: 2\n",
       [] { EXPECT_EQ(testmode, 2); }},
      {{"-stest"}, "Testing startup proceedures...\n", [] { EXPECT_EQ(startup_test, 1); }},
      {{"-p"},
       "Will pause after startup proceedures completed.\n",
       [] { EXPECT_EQ(startup_test, -1); }},
      {{"-play"}, "Demo playback mode\n", [] { EXPECT_EQ(demo_mode, 2); }},
      {{"-nodrawtx"}, "Wall textures will not be drawn.\n", [] { EXPECT_EQ(no_tx_draw, 2); }},
      {{"-nodrawtx", "-fretxmem"},
       "Wall textures will not be drawn.\nWall texture's memory will be freed after being drawn.\n",
       [] { EXPECT_EQ(no_tx_draw, 1); }},
      {{"-nofoo"},
       "Nodes/blockmap will not be loaded with maps.\n",
       [] { EXPECT_EQ(no_nodes, 1); }},
      {{"-x", "-xyz"},
       "Bypassing intro screen.\nBypassing intro screen.\n",
       [] { EXPECT_EQ(bypass_sw, 2); }},
      {{"-record", "-n"},
       "Recording a demo\nNodes/blockmap will not be loaded with maps.\n",
       [] {
         // -record with no name after it records to demo.rec, and the following -n is still read
         // as a switch, not as a file name.
         EXPECT_EQ(demo_mode, 1);
         EXPECT_STREQ(demo_file, "demo.rec");
         EXPECT_EQ(no_nodes, 1);
       }},
      {{"-record", "My.Rec"},
       "Recording a demo\n",
       [] {
         // The name given is lowercased ("My.Rec" to "my.rec") and the file is already created by
         // parsing.
         EXPECT_STREQ(demo_file, "my.rec");
         EXPECT_TRUE(file_exists("my.rec"));
       }},
      {{"-i", "/games/DOOM.WAD"},
       "Search for Doom IWAD at: /games/doom.wad\n",
       [] { EXPECT_STREQ(iwad, "/games/doom.wad"); }},
      {{"-ic:\\doom\\doom.wad"},
       "Search for Doom IWAD at: c:/doom/doom.wad\n",
       [] { EXPECT_STREQ(iwad, "c:/doom/doom.wad"); }},
      {{"-i2", "d2.wad", "-i2x.wad"},
       "Search for Doom II IWAD at: d2.wad\nSearch for Doom II IWAD at: x.wad\n",
       [] {
         // The later -i2 wins, whether its value is joined ("-i2x.wad") or separate, and -i2
         // leaves iwad untouched.
         EXPECT_STREQ(iwad2, "x.wad");
         EXPECT_EQ(iwad, nullptr);
       }},
      // A value-taking switch at the end of the line changes nothing.
      {{"-i"}, "", [] { EXPECT_EQ(iwad, nullptr); }},
      {{"-i2"}, "", [] { EXPECT_EQ(iwad2, nullptr); }},
      {{"-unknown", "-z"}, "", [] {}},
  };
  for (const switch_case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    reset_startup_globals();
    // A demo.rec with a playable header (the same 7-byte layout DemoHeader checks) plus padding is
    // rewritten before each case, so rows touching demo files find one.
    write_file("demo.rec", std::string("\x50\0\x90\x01\x90\x01\x02", 7) + std::string(100, '\0'));
    short mode = 2;
    char driver[16] = "vesa";
    // captured_stdout collects all that parsing prints, so every message, and its order, must
    // match exactly.
    std::string out = captured_stdout([&] { parse(c.args, &mode, driver); });
    EXPECT_EQ(out, c.printed);
    c.check();
  }
}

// A bare argument becomes the start-up PWAD: uppercased, ".WAD" added when missing, backslashes
// turned to slashes, and the last one wins; "wad" gives "WAD.WAD", so the extension check wants
// the suffix with its dot.
TEST_F(SwitchTable, PwadNameRules) {
  const struct {
    std::vector<std::string> args;
    const char* pwad;
  } cases[] = {
      {{"MyMap"}, "MYMAP.WAD"},
      {{"mymap.wad"}, "MYMAP.WAD"},
      {{"e1.WAD"}, "E1.WAD"},
      {{"maps\\room.wad"}, "MAPS/ROOM.WAD"},
      {{"first", "second.wad"}, "SECOND.WAD"},
      {{"wad"}, "WAD.WAD"},
      {{"/home/user/Level.wad"}, "/HOME/USER/LEVEL.WAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    reset_startup_globals();
    short mode = 2;
    char driver[16] = "vesa";
    std::string out = captured_stdout([&] { parse(c.args, &mode, driver); });
    EXPECT_STREQ(pwad, c.pwad);
    EXPECT_EQ(editing_pwad, 1);
    // rfind takes the last "Startup PWAD: " line, so any earlier output, such as a first name
    // overridden, is ignored.
    EXPECT_EQ(out.substr(out.rfind("Startup PWAD: ")),
              std::string("Startup PWAD: ") + c.pwad + "\n");
  }
}

// mode starts at 7 and driver at "svga" so a row that leaves either alone shows it; "-vNAME,N"
// sets both, a driver name is lowercased and cut to 8 letters ("VERYLONGNAME" to "verylong"), and
// the mode may come as a separate argument.
TEST_F(SwitchTable, VideoSwitchRules) {
  const struct {
    std::vector<std::string> args;
    short mode;
    const char* driver;
    const char* printed;
  } cases[] = {
      {{"-v1"}, 1, "svga", "Using video mode #1\n"},
      {{"-vvga,0"}, 0, "vga", "Using bgi video driver: vga.bgi\nUsing video mode #0\n"},
      {{"-vvideo7,3"}, 3, "video7", "Using bgi video driver: video7.bgi\nUsing video mode #3\n"},
      {{"-v", "4"}, 4, "svga", "Using video mode #4\n"},
      {{"-vVERYLONGNAME,2"},
       2,
       "verylong",
       "Using bgi video driver: verylong.bgi\nUsing video mode #2\n"},
      // A driver without a comma keeps the mode; a bare -v at the end does nothing.
      {{"-vmine"}, 7, "mine", "Using bgi video driver: mine.bgi\n"},
      {{"-v"}, 7, "svga", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    short mode = 7;
    char driver[16] = "svga";
    std::string out = captured_stdout([&] { parse(c.args, &mode, driver); });
    EXPECT_EQ(mode, c.mode);
    EXPECT_STREQ(driver, c.driver);
    EXPECT_EQ(out, c.printed);
  }
}

// The switches, then the demo set-up, as start-up runs them.
short setup(const std::vector<std::string>& args, short mode) {
  arg_list a(args);
  char driver[16] = "vesa";
  captured_stdout([&] { parse_switches(a.argc(), a.argv(), &mode, driver); });
  // demo_setup gets the mode left after the switches and returns the mode start-up goes on with.
  return demo_setup(mode);
}

// Recording sets bypass_sw and an 80-byte header: word 0 is 80, words 2 and 4 are 400, byte 6 the
// mode from -v3; end_demo then writes 82 bytes, the header plus two 0x80 bytes.
TEST_F(SwitchTable, DemoHeader) {
  {
    setup({"-record", "-v3"}, 2);
    EXPECT_EQ(bypass_sw, 1);
    EXPECT_EQ(demo_position, 80);
    EXPECT_EQ(get_demo_word(0), 80);
    EXPECT_EQ(get_demo_word(2), 400);
    EXPECT_EQ(get_demo_word(4), 400);
    EXPECT_EQ(demo_buffer[6], 3);
    end_demo();
    std::string rec = read_file("demo.rec");
    ASSERT_EQ(rec.size(), 82u);
    EXPECT_EQ(rec.substr(0, 7), std::string("\x50\0\x90\x01\x90\x01\x03", 7));
    EXPECT_EQ(rec.substr(80), "\x80\x80");
  }
  {
    // Playback runs in the recorded video mode whatever the command line says.
    reset_startup_globals();
    // 7 header bytes and 75 zeros make an 82-byte file whose mode byte is 1, so setup must return
    // 1 despite -v4.
    write_file("old.rec", std::string("\x50\0\x90\x01\x90\x01\x01", 7) + std::string(75, '\0'));
    EXPECT_EQ(setup({"-v4", "-demo", "old.rec"}, 2), 1);
    EXPECT_EQ(demo_position, 80);
    EXPECT_EQ(bypass_sw, 1);
  }
}

using SwitchDeath = AppTest;

TEST_F(SwitchDeath, DemoFilesThatCannotBePlayed) {
  // new.rec differs from a playable header only in the word at offset 4, bad.rec only in the first
  // word, and tiny.rec is one byte; for the last two the message need only name the file.
  write_file("new.rec", std::string("\x50\0\x90\x01\xf5\x01\x02", 7) + std::string(75, '\0'));
  write_file("tiny.rec", "P");
  write_file("bad.rec", std::string("\xff\x7f\x90\x01\x90\x01\x02", 7) + std::string(75, '\0'));
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"-play", "missing.rec"}, "Unable to open demo file \"missing.rec\""},
      {{"-demo", "new.rec"}, "This demo requires at least v5.1 to play it"},
      {{"-demo", "tiny.rec"}, "tiny.rec"},
      {{"-demo", "bad.rec"}, "bad.rec"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // EXPECT_EXIT runs setup in a child process, so its exit with status 1 ends only the child,
    // and the message is looked for in standard error.
    EXPECT_EXIT(setup(c.args, 2), ::testing::ExitedWithCode(1), ::testing::HasSubstr(c.message));
  }
}

}  // namespace
