/*
 * Builds the byte stream of a demo that the editor replays headless. Pointer moves are stored as
 * signed x/y byte pairs, idle hundredths as zero pairs, and button, key and note records begin
 * with a 0x80 byte. The stream is then preceded by an 80-byte header and, optionally, followed by
 * a 0x80 0x80 end marker. Each builder appends to stream and returns the script so that calls
 * chain, and it tracks the pointer position and the held buttons so that later moves and presses
 * start from where earlier records left them. run_demo writes the file and launches the editor on
 * it; read_screenshot parses the image the editor leaves.
 */
#include "support/demobuild.h"

#include <algorithm>

#include "platform/codes.h"

namespace {

// Stores v as a little-endian 16-bit word at `at`.
void put_word(std::string& s, size_t at, int v) {
  s[at] = (char)(v & 0xFF);
  s[at + 1] = (char)((v >> 8) & 0xFF);
}

}  // namespace

demo_script::demo_script(int mode) : video_mode(mode) {
  // Modes outside 0..4 fall back to mode 0's 320x200; the pointer starts at the centre, for
  // example (319, 239) at 640x480.
  static const int widths[5] = {320, 640, 640, 800, 1024}, heights[5] = {200, 400, 480, 600, 768};
  int m = mode < 0 || mode > 4 ? 0 : mode;
  width = widths[m];
  height = heights[m];
  x = (width - 1) / 2;
  y = (height - 1) / 2;
}

demo_script& demo_script::move(int dx, int dy) {
  // The target is clamped to x in 1..width-9 and y in 1..height-15, then reached in steps of at
  // most 127 per axis, one record per step, because each record holds a signed byte; for example,
  // a move of +300 in x becomes 127, 127, 46.
  int tx = std::clamp(x + dx, 1, width - 1 - 8), ty = std::clamp(y + dy, 1, height - 1 - 14);
  while (x != tx || y != ty) {
    int sx = std::clamp(tx - x, -127, 127), sy = std::clamp(ty - y, -127, 127);
    stream += (char)(signed char)sx;
    stream += (char)(signed char)sy;
    x += sx;
    y += sy;
  }
  return *this;
}

demo_script& demo_script::move_to(int px, int py) { return move(px - x, py - y); }

demo_script& demo_script::idle(int hundredths) {
  for (int i = 0; i < hundredths; i++) stream += std::string(2, '\0');
  return *this;
}

demo_script& demo_script::buttons(int state) {
  stream += (char)0x80;
  stream += (char)(state & 7);
  buttons_held = state & 7;
  return *this;
}

demo_script& demo_script::key(int code) {
  stream += (char)0x80;
  // The code's high byte plus one goes into bit 3 and up, and the low byte follows, so a plain 'a'
  // (0x61) gives 0x80, 0x08, 0x61.
  stream += (char)((((unsigned)code >> 8) + 1) << 3);
  stream += (char)(code & 0xFF);
  return *this;
}

demo_script& demo_script::keys(const std::string& text) {
  for (char c : text) key((unsigned char)c);
  return *this;
}

demo_script& demo_script::field_key(int code, int waited) {
  // Field keys have no 0x80 prefix: a wait byte, then either the character itself or, for codes at
  // KEY_EXTENDED and above, a zero byte and the key's scan code.
  stream += (char)std::clamp(waited, 0, 255);
  if (code >= KEY_EXTENDED) {
    stream += '\0';
    stream += (char)scan_code((short)code);
  } else {
    stream += (char)code;
  }
  return *this;
}

demo_script& demo_script::field_text(const std::string& text, int waited) {
  for (char c : text) field_key((unsigned char)c, waited);
  return *this;
}

demo_script& demo_script::note(const std::string& text) {
  // The note's text follows the grave-accent key record and ends with a newline, added when
  // missing, and a NUL.
  key('`');
  stream += text;
  if (text.empty() || text.back() != '\n') stream += '\n';
  stream += '\0';
  return *this;
}

demo_script& demo_script::raw(const std::string& bytes) {
  stream += bytes;
  return *this;
}

std::string demo_script::file(bool with_end) const {
  // Header layout: word 0 holds the header's own length of 80, the words at 2 and 4 both hold 400,
  // byte 6 holds the video mode, and the rest is zero.
  std::string f(80, '\0');
  put_word(f, 0, 80);
  put_word(f, 2, 400);
  put_word(f, 4, 400);
  f[6] = (char)video_mode;
  f += stream;
  if (with_end) f += std::string(2, (char)0x80);
  return f;
}

void demo_script::write(const std::string& name, bool with_end) const {
  write_file(name, file(with_end));
}

run_result run_demo(const demo_script& script, const std::string& dir,
                    const std::vector<std::string>& args, const std::vector<std::string>& env) {
  script.write(dir + "/demo.rec");
  // The caller's args come after "-x -play demo.rec", and the screenshot setting comes before any
  // extra environment entries.
  std::vector<std::string> all = {"-x", "-play", "demo.rec"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<std::string> environment = {"BRACKWEN_SCREENSHOT=shot.tga"};
  environment.insert(environment.end(), env.begin(), env.end());
  return run_brackwen(all, dir, environment);
}

int screenshot::count(int c, int l, int t, int r, int b) const {
  int n = 0;
  for (int py = t; py <= b; py++)
    for (int px = l; px <= r; px++) n += at(px, py) == c;
  return n;
}

screenshot read_screenshot(const std::string& name) {
  std::string f = read_file(name);
  screenshot s;
  // A file too short for the 18-byte header plus the 768-byte palette, or whose size is not
  // exactly header, palette and width×height one-byte pixels, gives a screenshot of width 0, which
  // valid() rejects.
  if (f.size() < 18 + 768) return s;
  auto u8 = [&](size_t i) { return (unsigned char)f[i]; };
  int w = u8(12) | u8(13) << 8, h = u8(14) | u8(15) << 8;
  if (f.size() != 18 + 768 + (size_t)w * h) return s;
  s.width = w;
  s.height = h;
  s.palette = f.substr(18, 768);
  s.pixels = f.substr(18 + 768);
  return s;
}
