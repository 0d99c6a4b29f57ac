// Composing demo files for end-to-end tests, running the built editor
// headless with them, and reading the screenshots it leaves.
//
//   demo_script s;                  // a 640x480 screen, pointer at its centre
//   s.move_to(20, 5).click();       // open the File menu
//   s.key('n').key(KEY_ESCAPE);     // keys, one record each
//   run_result r = run_demo(s, dir, {"-i", iwad});
//   screenshot shot = read_screenshot(dir + "/shot.tga");
//
// Playback consumes one pointer record per poll and a button or key record
// whenever one comes next, so the records keep their order: every click and
// key happens where the moves before it put the pointer.
#ifndef BRACKWEN_DEMOBUILD_H
#define BRACKWEN_DEMOBUILD_H

#include <string>
#include <vector>

#include "platform/codes.h"
#include "support/support.h"

enum { DEMO_LEFT = 1, DEMO_RIGHT = 2, DEMO_MIDDLE = 4 };

struct demo_script {
  int width, height;  // the screen of the recorded video mode
  int x, y;           // where the pointer is after the records so far
  int video_mode;
  int buttons_held = 0;
  std::string stream;  // the event records

  // Video modes 1..4: 640x400, 640x480, 800x600, 1024x768.
  explicit demo_script(int mode = 2);

  // Pointer moves, at most 127 pixels a hundredth; kept within the
  // pointer's limits as the editor keeps it.
  demo_script& move(int dx, int dy);
  demo_script& move_to(int px, int py);
  // Hundredths without motion.
  demo_script& idle(int hundredths = 1);
  // The buttons held from now on (DEMO_LEFT | ...).
  demo_script& buttons(int state);
  demo_script& press(int button = DEMO_LEFT) { return buttons(buttons_held | button); }
  demo_script& release(int button = DEMO_LEFT) { return buttons(buttons_held & ~button); }
  demo_script& click(int button = DEMO_LEFT) { return press(button).release(button); }
  demo_script& click_at(int px, int py, int button = DEMO_LEFT) {
    return move_to(px, py).click(button);
  }
  // A key: its key code (platform/codes.h; a plain key is its character).
  demo_script& key(int code);
  // Each character a key.
  demo_script& keys(const std::string& text);
  // A key typed into a text field, after `waited` hundredths (0..255).
  demo_script& field_key(int code, int waited = 0);
  demo_script& field_text(const std::string& text, int waited = 0);
  // A note: the grave accent key and the note's lines.
  demo_script& note(const std::string& text);
  // Raw bytes, for damaged demos.
  demo_script& raw(const std::string& bytes);

  // The whole file: header, records, end marker (unless `with_end` is false).
  std::string file(bool with_end = true) const;
  void write(const std::string& name, bool with_end = true) const;
};

// Writes the demo to `dir`/demo.rec and runs the built editor headless in
// `dir` playing it, without the introduction window, with the screenshot
// going to `dir`/shot.tga; `args` come after the demo switch.
run_result run_demo(const demo_script& script, const std::string& dir,
                    const std::vector<std::string>& args = {},
                    const std::vector<std::string>& env = {});

// A screenshot ("screen.tga" format).
struct screenshot {
  int width = 0, height = 0;
  std::string palette, pixels;
  bool valid() const { return width > 0; }
  int at(int px, int py) const { return (unsigned char)pixels[(size_t)py * width + px]; }
  // Pixels of colour c in the rectangle (inclusive).
  int count(int c, int l, int t, int r, int b) const;
};
screenshot read_screenshot(const std::string& name);

#endif
