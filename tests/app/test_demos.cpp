// Demos end to end: composed demos and demos recorded from scripted input
// played back by the built program, headless, to the same screen every time.
#include "app/loop_setup.h"
#include "platform/codes.h"
#include "support/demobuild.h"
#include "support/wadbuild.h"

namespace {

// A scratch directory with a small IWAD whose E1M1 is a room.
struct demo_dir {
  scratch_dir d;
  demo_dir() {
    test_iwad iwad;
    iwad.build().write(d.file("doom.wad"));
  }
  run_result play(const demo_script& s) { return run_demo(s, d.dir, {"-i", "doom.wad"}); }
  screenshot shot() const { return read_screenshot(d.file("shot.tga")); }
};

// The screen a composed demo leaves.
screenshot screen_of(const demo_script& s) {
  demo_dir dd;
  run_result r = dd.play(s);
  EXPECT_EQ(r.status, 0) << r.err;
  return dd.shot();
}

// The closing window's frame (colour 86) is on screen.
bool ended_window_shown(const screenshot& s) {
  return s.count(86, 0, 42, s.width - 1, s.height - 13) > 100;
}

TEST(DemoPlayback, HeaderAndEndMarkerOnlyEndAtOnce) {
  screenshot s = screen_of(demo_script());
  ASSERT_TRUE(s.valid());
  EXPECT_TRUE(ended_window_shown(s));
}

TEST(DemoPlayback, DamagedDemosEndCleanly) {
  struct {
    const char* name;
    std::string stream;
    bool with_end;
  } cases[] = {
      // A right click (Delete) on empty map: the map stays as it was.
      {"cut short", std::string("\x7f\x7f\x80\x02\x80\x00", 6), false},
      {"cut inside a key record", std::string("\x80\x08", 2), false},
      {"unknown key codes", std::string("\x80\xf8\xff\x80\x30\x10", 6), true},
      {"a note without its end", std::string("\x80\x08`abc", 6), false},
  };
  for (const auto& c : cases) {
    demo_dir dd;
    demo_script s;
    s.raw(c.stream);
    s.write(dd.d.file("demo.rec"), c.with_end);
    run_result r = run_brackwen({"-x", "-play", "demo.rec", "-i", "doom.wad"}, dd.d.dir,
                                {"BRACKWEN_SCREENSHOT=shot.tga"});
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    EXPECT_TRUE(ended_window_shown(dd.shot())) << c.name;
  }
  // Random bytes: whatever they do, the program ends by itself, cleanly.
  uint32_t seed = 12345;
  for (int n = 0; n < 4; n++) {
    std::string junk;
    for (int i = 0; i < 400; i++) {
      seed = seed * 1103515245 + 12345;
      junk += (char)(seed >> 16);
    }
    demo_dir dd;
    demo_script s;
    s.raw(junk);
    run_result r = dd.play(s);
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
  }
}

TEST(DemoPlayback, AComposedDemoGivesTheSameScreenEveryTime) {
  demo_script s;
  s.move(-200, -100).idle(3);
  s.click_at(12, 5);  // open File with the mouse
  s.key(KEY_ESCAPE);  // and close it
  s.keys("g+").note("A note\nof two lines");
  s.move_to(400, 300).key('.');
  screenshot a = screen_of(s), b = screen_of(s);
  ASSERT_TRUE(a.valid());
  EXPECT_EQ(a.pixels, b.pixels);
  // The grid is on: far more grid pixels than on the first screen.
  screenshot plain = screen_of(demo_script());
  EXPECT_GT(a.count(252, 0, 60, 639, 400), plain.count(252, 0, 60, 639, 400) + 1000);
}

TEST(DemoPlayback, AltNAndF12BuildTheMapWithoutAPwadStayInTheEditor) {
  demo_script s;
  s.key(KEY_ALT_N).idle(2).key('x');  // nodes, then close the report
  s.key(KEY_ALT_B).idle(2);           // blockmap
  s.key(KEY_F12).idle(2);             // make; with no PWAD named the save asks for a file
  demo_dir dd;
  run_result r = dd.play(s);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ended_window_shown(dd.shot()));
}

// ---- recordings made from scripted input -----------------------------------------------

struct Recording : LoopTest {
  std::string file;
  void start_recording() {
    file = d.file("rec.rec");
    set_mem_string(&demo_file, file.c_str(), "Demo path");
    open_demo(1);
    demo_setup(2);
  }
  // Plays a demo file through the built program in a fresh directory.
  screenshot play_file(const std::string& bytes, int* status) {
    demo_dir dd;
    write_file(dd.d.file("demo.rec"), bytes);
    run_result r = run_brackwen({"-x", "-play", "demo.rec", "-i", "doom.wad"}, dd.d.dir,
                                {"BRACKWEN_SCREENSHOT=shot.tga"});
    *status = r.status;
    return dd.shot();
  }
};

TEST_F(Recording, EscapeStopsTheRecordingAndASecondEscapeQuits) {
  start_recording();
  keys({KEY_ESCAPE, 'x', KEY_ESCAPE});  // stop, close the message, quit
  EXPECT_EQ(run_loop(), 0);
  EXPECT_EQ(demo_mode, 0);
  std::string f = read_file(file);
  ASSERT_GE(f.size(), 82u);
  EXPECT_EQ(f.substr(f.size() - 2), std::string(2, (char)0x80));
  // Only pointer ticks before the end: the Escape key record was dropped.
  EXPECT_EQ(f.substr(80, f.size() - 82).find((char)0x80), std::string::npos);
}

TEST_F(Recording, ARecordedDemoWithANotePlaysLikeTheComposedOne) {
  start_recording();
  keys({'`', 'H', 'i', KEY_ENTER, 'y', 'o', 'u', KEY_ESCAPE});  // the note "Hi\nyou"
  keys({'.', 'g', KEY_ESCAPE, 'x', KEY_ESCAPE});
  EXPECT_EQ(run_loop(), 0);
  std::string f = read_file(file);
  EXPECT_NE(f.find(std::string("\x80\x08`Hi\nyou\n\0", 11)), std::string::npos);

  demo_script composed;
  composed.note("Hi\nyou").keys(".g");
  int status1 = -1, status2 = -1;
  screenshot recorded = play_file(f, &status1);
  screenshot again = play_file(f, &status2);
  EXPECT_EQ(status1, 0);
  EXPECT_EQ(status2, 0);
  ASSERT_TRUE(recorded.valid());
  EXPECT_EQ(recorded.pixels, again.pixels);
  EXPECT_EQ(recorded.pixels, screen_of(composed).pixels);
}

// Wheel notches are key records of their own codes; the recording plays
// back to the screen of a composed demo with the same notches, zoomed at
// the pointer.
TEST_F(Recording, WheelNotchesPlayBackToTheSameScreen) {
  start_recording();
  move_to(400, 200);
  for (int n : {1, 1, -1}) {
    host_script_wheel(n);
    host_script_idle();
  }
  keys({KEY_ESCAPE, 'x', KEY_ESCAPE});  // stop, close the message, quit
  EXPECT_EQ(run_loop(), 0);
  EXPECT_EQ(scale, 3);
  std::string f = read_file(file);
  const std::string up("\x80\x28\xd8", 3), down("\x80\x28\xd9", 3);
  size_t first = f.find(up), second = f.find(up, first + 1), third = f.find(down);
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(second, third);

  demo_script composed, unzoomed;
  composed.move_to(400, 200).idle().key(KEY_WHEEL_UP).key(KEY_WHEEL_UP).key(KEY_WHEEL_DOWN);
  unzoomed.move_to(400, 200).idle();
  int status1 = -1, status2 = -1;
  screenshot recorded = play_file(f, &status1);
  screenshot again = play_file(f, &status2);
  EXPECT_EQ(status1, 0);
  EXPECT_EQ(status2, 0);
  ASSERT_TRUE(recorded.valid());
  EXPECT_EQ(recorded.pixels, again.pixels);
  EXPECT_EQ(recorded.pixels, screen_of(composed).pixels);
  EXPECT_NE(recorded.pixels, screen_of(unzoomed).pixels);
}

TEST_F(Recording, AltRTakesOverAPlayback) {
  // A playback of ". ." and a long pause; the viewer takes over and types ",".
  demo_script s;
  s.keys("..").idle(200);
  std::string name = d.file("take.rec");
  s.write(name);
  set_mem_string(&demo_file, name.c_str(), "Demo path");
  open_demo(2);
  demo_setup(2);
  for (int i = 0; i < 20; i++) host_script_idle();
  keys({KEY_ALT_R, ',', KEY_ESCAPE, 'x', KEY_ESCAPE});
  EXPECT_EQ(run_loop(), 0);
  EXPECT_EQ(roundoff, 3);
  int status = -1;
  screenshot taken = play_file(read_file(name), &status);
  EXPECT_EQ(status, 0);
  demo_script same;
  same.keys("..,");
  EXPECT_EQ(taken.pixels, screen_of(same).pixels);
}

TEST_F(Recording, AFatalErrorWhileRecordingLeavesAPlayableDemo) {
  start_recording();
  EXPECT_EXIT(
      {
        made_changes = 1;
        input_ended_hook = nullptr;
        fatal_error_hook = nullptr;
        keys({'.'});
        main_loop();
      },
      ::testing::ExitedWithCode(1), "Input ended with unsaved changes");
  // The child wrote the file; this process only lets go of its stream.
  fclose(demo);
  demo = nullptr;
  demo_mode = 0;
  int status = -1;
  screenshot s = play_file(read_file(file), &status);
  EXPECT_EQ(status, 0);
  demo_script same;
  same.key('.');
  EXPECT_EQ(s.pixels, screen_of(same).pixels);
}

}  // namespace
