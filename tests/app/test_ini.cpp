// brackwen.ini: every key, its values, its errors, and where the file is found.
#include <algorithm>
#include <functional>

#include "app/app_fixture.h"

namespace {

using Ini = AppTest;

// Pairs the text of a brackwen.ini with a check that gets the mode returned by read_ini_file and
// the driver buffer it may have rewritten.
struct ini_case {
  std::string text;
  std::function<void(short mode, const char* driver)> check;
};

TEST_F(Ini, EveryKey) {
  const std::vector<ini_case> cases = {
      {"doom path = c:\\games\\doom 2\\DOOM.WAD\n",
       [](short, const char*) { EXPECT_STREQ(iwad, "c:/games/doom2/doom.wad"); }},
      {"doom2path=/opt/Doom2.wad\n",
       [](short, const char*) { EXPECT_STREQ(iwad2, "/opt/doom2.wad"); }},
      {"EditMode=Lines\n", [](short, const char*) { EXPECT_EQ(edit_mode, MODE_LINES); }},
      {"editmode=vertexes\neditmode=sectors\n",
       [](short, const char*) { EXPECT_EQ(edit_mode, MODE_SECTORS); }},
      {"editmode=things\n", [](short, const char*) { EXPECT_EQ(edit_mode, MODE_THINGS); }},
      {"Zoom = 3\n",
       [](short, const char*) {
         // Zoom 3 also sets things_on to 2, while zoom 2 and zoom 0 leave it at 1. So things_on
         // depends on the zoom value, not only on a fixed default.
         EXPECT_EQ(scale, 3);
         EXPECT_EQ(things_on, 2);
       }},
      {"zoom=2\n",
       [](short, const char*) {
         EXPECT_EQ(scale, 2);
         EXPECT_EQ(things_on, 1);
       }},
      {"zoom=0\n",
       [](short, const char*) {
         EXPECT_EQ(scale, 0);
         EXPECT_EQ(things_on, 1);
       }},
      {"videodriver=SVGA256.BGI\n", [](short, const char* d) { EXPECT_STREQ(d, "svga256"); }},
      {"videodriver=averylongname\n", [](short, const char* d) { EXPECT_STREQ(d, "averylon"); }},
      {"videomode=3\n", [](short m, const char*) { EXPECT_EQ(m, 3); }},
      {"videomode=9\n", [](short m, const char*) { EXPECT_EQ(m, 9); }},
      {"episode=3\nmission=9\n",
       [](short, const char*) {
         // "doom path" in the first case reads as doompath, and "c:\\games\\doom 2\\DOOM.WAD"
         // comes out as "c:/games/doom2/doom.wad". So blanks are dropped from keys and values,
         // backslashes become slashes, and values are lowercased.
         EXPECT_EQ(episode, 3);
         EXPECT_EQ(mission, 9);
       }},
      {"map=12\n", [](short, const char*) { EXPECT_EQ(mission, -12); }},
      {"map=12\nmission=2\n", [](short, const char*) { EXPECT_EQ(mission, 2); }},
      {"backup=no\n", [](short, const char*) { EXPECT_EQ(backup, 0); }},
      {"grid=2\ngrid=off\n",
       [](short, const char*) {
         // grid=2 sets grid to 253, and the later grid=off only clears gridon, so the 253 stays.
         // The other values map as 1 to 252 and 3 to 128.
         EXPECT_EQ(gridon, 0);
         EXPECT_EQ(grid, 253);
       }},
      {"grid=3\n",
       [](short, const char*) {
         EXPECT_EQ(gridon, 1);
         EXPECT_EQ(grid, 128);
       }},
      {"grid=1\n",
       [](short, const char*) {
         EXPECT_EQ(gridon, 1);
         EXPECT_EQ(grid, 252);
       }},
      {"crosshare=off\n", [](short, const char*) { EXPECT_EQ(cross_on, 0); }},
      {"flashmode=old\n", [](short, const char*) { EXPECT_EQ(flash_mode, 0); }},
      {"skipintro=yes\n", [](short, const char*) { EXPECT_EQ(bypass_sw, 1); }},
      {"leftmousebutton=mark\nmiddlemousebutton=delete\nrightmousebutton=add\n",
       [](short, const char*) {
         // The button words map to fixed codes: mark 8, delete 2, add 1, and (next case) edit 4.
         EXPECT_EQ(left_button, 8);
         EXPECT_EQ(middle_button, 2);
         EXPECT_EQ(right_button, 1);
       }},
      {"rightmousebutton=edit\n", [](short, const char*) { EXPECT_EQ(right_button, 4); }},
      {"drawwalltextures=yes\n", [](short, const char*) { EXPECT_EQ(no_tx_draw, 0); }},
      {"drawwalltextures=no\n", [](short, const char*) { EXPECT_EQ(no_tx_draw, 2); }},
      {"drawwalltextures=no\nfreetexturememory=yes\n",
       [](short, const char*) { EXPECT_EQ(no_tx_draw, 1); }},
      {"freetexturememory=no\n", [](short, const char*) { EXPECT_EQ(no_tx_draw, 0); }},
      {"ignorenodes=yes\n", [](short, const char*) { EXPECT_EQ(no_nodes, 1); }},
      {"pwaddirectorypath=/maps\ntempdirectory=/tmp\n",
       [](short, const char*) {
         // The last three drawwalltextures cases show that no gives 2, no followed by
         // freetexturememory=yes gives 1, and freetexturememory=no alone gives 0 (the default is
         // 1).
         EXPECT_STREQ(pwad_path, "/maps");
         EXPECT_STREQ(tmpdir, "/tmp");
       }},
      {"externaldoomtexturespwad=a.wad\nexternaldoom2texturespwad=b."
       "wad\nexternalheretictexturespwad=c.wad\n",
       [](short, const char*) {
         EXPECT_STREQ(etwad, "a.wad");
         EXPECT_STREQ(etwad2, "b.wad");
         EXPECT_STREQ(etwad3, "c.wad");
       }},
      // Comments, empty lines, DOS line ends and a last line without a newline.
      {"* a comment\n\r\n\nzoom=5\r\nbackup=no",
       [](short, const char*) {
         // A trailing line with no newline is still read. "\r" is dropped, and the blank lines are
         // skipped.
         EXPECT_EQ(scale, 5);
         EXPECT_EQ(backup, 0);
       }},
      // A stray word and a key without a value are passed over; the rest is read.
      {"stray\nbackup=\nzoom=6\n",
       [](short, const char*) {
         // backup keeps its default of 1 because an empty value is passed over. The zoom line
         // after it still takes effect.
         EXPECT_EQ(backup, 1);
         EXPECT_EQ(scale, 6);
       }},
      // Lines of any length are read whole.
      {"doompath=/" + std::string(150, 'd') + "/doom.wad\n",
       [](short, const char*) {
         EXPECT_EQ(std::string(iwad), "/" + std::string(150, 'd') + "/doom.wad");
       }},
  };
  // Each case starts from reset globals, with mode 2 and driver "vesa", so no case's settings leak
  // into the next. Output printed while reading is captured and discarded.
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

// With no brackwen.ini in either place, the passed mode comes back unchanged, the driver buffer is
// untouched, and the globals keep their defaults.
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
  // `path` now names a second scratch directory acting as the program directory. The test's
  // current directory has no brackwen.ini until the second write.
  path = program.dir + "/";
  write_file(program.file("brackwen.ini"), "zoom=1\n");
  char driver[16] = "vesa";
  read_ini_file(2, driver);
  EXPECT_EQ(scale, 1);  // only the program directory has one
  write_file("brackwen.ini", "zoom=6\n");
  read_ini_file(2, driver);
  EXPECT_EQ(scale, 6);
}

// Every error exits through the fatal path. Values out of range or unknown words give "unknown
// setting" with a line number that counts blank and comment lines. An unknown key gives "Unknown
// variable", reported with its blanks removed and lowercased. A line with nothing before "=" gives
// "Error in" and quotes the line.
TEST_F(Ini, ErrorsStopTheProgram) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"zoom=8\n",
       "File \"brackwen.ini\", line #1\nunknown setting: \"8\"\n   for variable: \"zoom\""},
      {"* ok\nmap = 33\n",
       "File \"brackwen.ini\", line #2\nunknown setting: \"33\"\n   for variable: \"map\""},
      {"\n\nepisode=4\n",
       "File \"brackwen.ini\", line #3\nunknown setting: \"4\"\n   for variable: \"episode\""},
      {"mission=0\n",
       "File \"brackwen.ini\", line #1\nunknown setting: \"0\"\n   for variable: \"mission\""},
      {"editmode=rooms\n",
       "File \"brackwen.ini\", line #1\nunknown setting: \"rooms\"\n   for variable: \"editmode\""},
      {"grid=4\n",
       "File \"brackwen.ini\", line #1\nunknown setting: \"4\"\n   for variable: \"grid\""},
      {"backup=maybe\n",
       "File \"brackwen.ini\", line #1\nunknown setting: \"maybe\"\n   for variable: \"backup\""},
      {"leftmousebutton=left\n",
       "File \"brackwen.ini\", line #1\nunknown setting: \"left\"\n   for variable: "
       "\"leftmousebutton\""},
      {" *comment=1\n", "Unknown variable: \"*comment\"\n   In \"brackwen.ini\", line #1"},
      // Only a "*" in the first column makes a comment.
      {" *comment", "Unknown variable: \"*comment\"\n   In \"brackwen.ini\", line #1"},
      {"zoom=2\n *comment\n", "Unknown variable: \"*comment\"\n   In \"brackwen.ini\", line #2"},
      {"\t* another comment\n",
       "Unknown variable: \"*anothercomment\"\n   In \"brackwen.ini\", line #1"},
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
  // Each case runs in its own exiting child, and all the children append to the same error.log on
  // disk. The 14 separators are one per case.
  EXPECT_EQ(std::count(log.begin(), log.end(), "--------------------"), 14);
}

// Messages quote at most 60 bytes of a line, key or value, and show control
// bytes escaped, however long the line and whatever it holds.
TEST_F(Ini, MessagesQuoteLinesShortAndPrintable) {
  // mb is one megabyte. Quoted values and keys are cut to 60 bytes plus "...". The line quoted in
  // the "Error in" form counts its "=" among the 60, leaving 59 x's.
  const std::string mb(1 << 20, 'x');
  const std::string cut = std::string(60, 'x') + "...";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"episode=" + mb + "\n", "File \"brackwen.ini\", line #1\nunknown setting: \"" + cut +
                                   "\"\n   for variable: \"episode\""},
      {mb + "=1\n", "Unknown variable: \"" + cut + "\"\n   In \"brackwen.ini\", line #1"},
      {"=" + mb, "Error in \"brackwen.ini\", line #1\n=" + std::string(59, 'x') + "..."},
      {"colour\a\x1b[2J=1\n",
       "Unknown variable: \"colour\\x07\\x1b[2j\"\n   In \"brackwen.ini\", line #1"},
      {"editmode=\x7fthings\n",
       "File \"brackwen.ini\", line #1\nunknown setting: \"\\x7fthings\"\n   for variable: "
       "\"editmode\""},
      {"= \x01\t=\n", "Error in \"brackwen.ini\", line #1\n= \\x01\\x09="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    write_file("brackwen.ini", c.text);
    EXPECT_EXIT(
        {
          char driver[16] = "vesa";
          read_ini_file(2, driver);
        },
        ::testing::ExitedWithCode(1), ::testing::HasSubstr("Fatal error: " + c.message + "\n"));
  }
  // error.log holds the same short reports.
  EXPECT_LT(read_file("error.log").size(), 1000u);
}

// The real program: a megabyte of key starting with control bytes gives one
// short, printable report on the terminal and in error.log.
TEST_F(Ini, LongLineStopsTheRealProgramBriefly) {
  std::string exe = scratch.install_brackwen();
  write_file("brackwen.ini", "\a\x1b[2J" + std::string(1 << 20, 'K') + "=1\n");
  run_result r = run_brackwen({"-stest"}, scratch.dir, {}, "", exe);
  EXPECT_EQ(r.status, 1);
  // The truncation counts raw bytes, not escaped text. \a, ESC, '[', '2' and 'J' are 5 of the 60
  // bytes, leaving 55 'k' (lowercased from 'K').
  std::string report = "Fatal error: Unknown variable: \"\\x07\\x1b[2j" + std::string(55, 'k') +
                       "...\"\n   In \"brackwen.ini\", line #1\n";
  EXPECT_EQ(r.err, report);
  EXPECT_EQ(read_file("error.log"), "--------------------\n" + report);
}

// Every setting goes back to its initial value: the file sets each key of
// the table to something else, and the reset undoes all of it.
TEST_F(Ini, ResetUndoesEveryKey) {
  // A snapshot of everything the settings can change: 16 numeric globals, 5 texts (the three
  // external texture PWAD names joined into one), the returned mode and the driver.
  struct state {
    short values[16];
    std::string texts[5];
    short mode;
    std::string driver;
  };
  // Maps a null string to "(none)" so that unset and set paths compare as different strings.
  auto text = [](const char* s) { return s ? std::string(s) : std::string("(none)"); };
  auto now = [&](short mode, const char* driver) {
    return state{
        {edit_mode, scale, things_on, episode, mission, backup, gridon, grid, cross_on, flash_mode,
         left_button, middle_button, right_button, no_tx_draw, no_nodes, bypass_sw},
        {text(iwad), text(iwad2), text(pwad_path), text(tmpdir),
         text(etwad) + text(etwad2) + text(etwad3)},
        mode,
        driver};
  };
  char driver[16] = "nothing";
  // reset_settings overwrites the driver buffer, so the "nothing" written just before is replaced
  // by "vesa". It returns the initial mode, 2.
  const short initial_mode = reset_settings(driver);
  const state initial = now(initial_mode, driver);
  EXPECT_EQ(initial_mode, 2);
  EXPECT_STREQ(driver, "vesa");

  // Each key set to a value that is not its initial one.
  std::string ini;
  // One line per table entry. Text keys get "/other". Numbers get whichever range end lies
  // furthest from the initial value: with initial 4 and range 0..6, 4-0=4 beats 6-4=2, so 0 is
  // chosen. An entry whose low is above its high gets 7. Words get the first listed word, or the
  // last one if the first is the initial value.
  for (int i = 0; i < setting_count; i++) {
    const setting& s = settings[i];
    std::string value = "/other";
    if (s.kind == SETTING_NUMBER) {
      // The end of the range furthest from the initial value.
      int from = s.initial ? atoi(s.initial) : 0;
      int n = s.low > s.high ? 7 : from - s.low > s.high - from ? s.low : s.high;
      value = std::to_string(n);
    } else if (s.kind == SETTING_WORD) {
      std::string words = s.words;
      value = words.substr(0, words.find(' '));
      if (s.initial && value == s.initial) value = words.substr(words.rfind(' ') + 1);
    }
    ini += std::string(s.key) + "=" + value + "\n";
  }
  write_file("brackwen.ini", ini);
  short mode = 0;
  captured_stdout([&] { mode = read_ini_file(initial_mode, driver); });
  const state changed = now(mode, driver);
  // Every slot must have changed, which shows that the generated file reaches every one of the 16
  // values and 5 texts.
  for (int i = 0; i < 16; i++) EXPECT_NE(changed.values[i], initial.values[i]) << i;
  for (int i = 0; i < 5; i++) EXPECT_NE(changed.texts[i], initial.texts[i]) << i;
  EXPECT_NE(changed.mode, initial.mode);
  EXPECT_NE(changed.driver, initial.driver);

  // A reset after the file was read must restore each value exactly as it was taken at the start.
  mode = reset_settings(driver);
  const state again = now(mode, driver);
  for (int i = 0; i < 16; i++) EXPECT_EQ(again.values[i], initial.values[i]) << i;
  for (int i = 0; i < 5; i++) EXPECT_EQ(again.texts[i], initial.texts[i]) << i;
  EXPECT_EQ(again.mode, initial.mode);
  EXPECT_EQ(again.driver, initial.driver);
}

// The README's table of brackwen.ini documents every key of the table, its
// words and ranges and its initial value, and no key the table lacks.
TEST(IniDocumentation, ReadmeTableMatchesTheSettings) {
  // The section runs from the "## brackwen.ini" heading to the next "## " heading, or to the end
  // of the file if there is none.
  std::string readme = read_file(std::string(BRACKWEN_SOURCE_DIR) + "/README.md");
  size_t section = readme.find("\n## brackwen.ini\n");
  ASSERT_NE(section, std::string::npos);
  size_t end = readme.find("\n## ", section + 1);
  struct row {
    std::vector<std::string> keys;
    std::string values, initial;
  };
  std::vector<row> rows;
  for (const std::string& line : split_lines(readme.substr(section, end - section))) {
    // Only table rows whose first cell starts with a backtick are read. Cells lie between
    // successive bars, so a row must end with a bar to give exactly 3 cells.
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    size_t at = 1;
    for (size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
      cells.push_back(line.substr(at, bar - at));
    ASSERT_EQ(cells.size(), 3u) << line;
    row r{{}, cells[1], cells[2]};
    // Each backtick-quoted span in the first cell is a key, so one row can document several keys.
    for (size_t tick = cells[0].find('`'); tick != std::string::npos;) {
      size_t close = cells[0].find('`', tick + 1);
      r.keys.push_back(cells[0].substr(tick + 1, close - tick - 1));
      tick = cells[0].find('`', close + 1);
    }
    rows.push_back(r);
  }
  // Strips backticks and outer blanks from one initial value; an all-blank value becomes empty.
  auto trim = [](std::string t) {
    std::string out;
    for (char c : t)
      if (c != '`') out += c;
    size_t a = out.find_first_not_of(' '), b = out.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
  };

  int documented = 0;
  for (const row& r : rows) {
    for (size_t k = 0; k < r.keys.size(); k++) {
      const std::string& key = r.keys[k];
      SCOPED_TRACE(key);
      const setting* s = find_setting(key);
      ASSERT_NE(s, nullptr) << "documented but not a setting";
      documented++;
      // Each space-separated word of the setting must appear backtick-quoted somewhere in the
      // values cell.
      if (s->words != nullptr) {
        std::string words = s->words;
        for (size_t a = 0; a <= words.size();) {
          size_t space = std::min(words.find(' ', a), words.size());
          EXPECT_NE(r.values.find("`" + words.substr(a, space - a) + "`"), std::string::npos);
          a = space + 1;
        }
      }
      // A numeric range is checked as "low..high" only when low does not exceed high.
      if (s->kind == SETTING_NUMBER && s->low <= s->high) {
        EXPECT_NE(r.values.find(std::to_string(s->low) + ".." + std::to_string(s->high)),
                  std::string::npos);
      }
      if (s->initial != nullptr) {
        // One initial value per key of the row, in the same order.
        std::vector<std::string> initials;
        // The initial cell is split on commas, giving the k-th value for the row's k-th key.
        for (size_t a = 0; a <= r.initial.size();) {
          size_t comma = std::min(r.initial.find(',', a), r.initial.size());
          initials.push_back(trim(r.initial.substr(a, comma - a)));
          a = comma + 1;
        }
        ASSERT_EQ(initials.size(), r.keys.size()) << r.initial;
        EXPECT_EQ(initials[k], s->initial);
      }
    }
  }
  // Each documented key is counted every time it appears, so a key listed twice also breaks the
  // equality with setting_count.
  EXPECT_EQ(documented, setting_count) << "a setting is missing from the README, or twice in it";
}

}  // namespace
