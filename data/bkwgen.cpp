// Builds the editor's data files from their sources in this folder:
//
//   palette.txt + gamepal.txt -> palette.bkw, coltable.bkw
//   shapes.txt                -> shapes.bkw
//   things.txt                -> itemlist.bkw (icons named, numbered here)
//   linetypes.txt             -> linetype.bkw
//
// Usage: bkwgen SOURCE-DIR OUTPUT-DIR...  (the files go into every output
// directory).  Any fault in a source stops the build with a message naming
// the file and line.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster.h"  // the 8x8 font

namespace {

// Shared error position that fail() prints. read_lines sets the name and resets the line to 0.
// Each parser then advances the line itself. build_shapes later sets it to an image's declaring
// line while rendering, so drawing errors point at that image.
std::string source_name;
int source_line = 0;

// Prints "file:line: message" to stderr and exits with status 1. It never returns, so callers need
// no error path after it.
[[noreturn]] void fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fprintf(stderr, "%s:%d: ", source_name.c_str(), source_line);
  vfprintf(stderr, format, args);
  fprintf(stderr, "\n");
  va_end(args);
  exit(1);
}

std::vector<std::string> read_lines(const std::string& name) {
  FILE* f = fopen(name.c_str(), "r");
  source_name = name;
  source_line = 0;
  if (f == nullptr) fail("cannot open");
  std::vector<std::string> lines;
  std::string line;
  int c;
  while ((c = fgetc(f)) != EOF) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += (char)c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  fclose(f);
  return lines;
}

// Writes the same bytes into each output directory in turn. A failed open, a short write or a
// failed close ends the program with status 1, and files already written into earlier directories
// stay.
void write_file(const std::vector<std::string>& dirs, const std::string& name,
                const std::string& bytes) {
  for (const auto& dir : dirs) {
    std::string full = dir + "/" + name;
    FILE* f = fopen(full.c_str(), "wb");
    bool ok = f != nullptr && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f != nullptr && fclose(f) != 0) ok = false;
    if (!ok) {
      fprintf(stderr, "cannot write %s\n", full.c_str());
      exit(1);
    }
  }
}

// Splits on whitespace; a line of only spaces gives an empty vector.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// True for a line of only spaces and tabs, or one whose first non-blank character is '#'. A '#'
// later in a line does not start a comment.
bool blank_or_comment(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  return i == std::string::npos || line[i] == '#';
}

// The whole word must be a base-10 number: "12x" fails on the leftover 'x'. The range is
// inclusive. A value too large for long comes back from strtol clamped and so fails the range
// check of every caller here.
long number(const std::string& w, long lo, long hi) {
  char* end = nullptr;
  long v = strtol(w.c_str(), &end, 10);
  if (w.empty() || *end != '\0') fail("\"%s\" is not a number", w.c_str());
  if (v < lo || v > hi) fail("%ld is outside %ld..%ld", v, lo, hi);
  return v;
}

// Like number() but for reals, and with no range check.
double real(const std::string& w) {
  char* end = nullptr;
  double v = strtod(w.c_str(), &end);
  if (w.empty() || *end != '\0') fail("\"%s\" is not a number", w.c_str());
  return v;
}

// ---- palettes ------------------------------------------------------------------

struct rgb {
  int r, g, b;
};

// Every index 0..255 must appear exactly once, in any order; a duplicate or a gap stops the build.
// Each component lies in 0..top (63 for the editor palette, 255 for the game's). Words after the
// fourth are ignored.
std::vector<rgb> read_palette(const std::string& name, int top) {
  std::vector<rgb> pal(256);
  std::vector<bool> seen(256, false);
  auto lines = read_lines(name);
  for (const auto& line : lines) {
    source_line++;
    if (blank_or_comment(line)) continue;
    auto w = words(line);
    if (w.size() < 4) fail("expected: index red green blue");
    int i = (int)number(w[0], 0, 255);
    if (seen[(size_t)i]) fail("colour %d given twice", i);
    seen[(size_t)i] = true;
    pal[(size_t)i] = {(int)number(w[1], 0, top), (int)number(w[2], 0, top),
                      (int)number(w[3], 0, top)};
  }
  for (int i = 0; i < 256; i++)
    if (!seen[(size_t)i]) fail("colour %d is missing", i);
  return pal;
}

// ---- shapes --------------------------------------------------------------------

// One drawing step of an image.  Coordinates are pixels (x right, y down)
// for interface images and 16 units across (x right, y up, the thing facing
// +x) for thing icons.
struct step {
  // op is one of the keys of `counts` in build_shapes. v holds the numbers after the colour word,
  // or after op for the steps that take no colour; for swap they are colour indices.
  std::string op;
  int colour = 0;
  std::vector<double> v;
  std::string text;              // "text"
  std::vector<std::string> art;  // "art" rows
};

// Interface images use number, width and height. Icons use name, big, small and the turning flag.
// keys maps art characters to colours. line is where the image was declared, for errors while
// rendering.
struct image_source {
  std::string name;  // icons only
  int number = -1;   // first number
  int width = 0, height = 0;
  int big = 0, small = 0;  // icon sizes
  bool icon = false, turning = false;
  std::map<char, int> keys;
  std::vector<step> steps;
  int line = 0;
};

// Row-major pixels, width * height bytes, with 0 as transparent (maskof treats it so).
struct image {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
};

// Projects the point onto the segment and clamps the parameter to 0..1, so past an end the
// distance is to that end point. A zero-length segment gives the distance to its one point.
// Example: (2,1) to (0,0)-(4,0) has t 0.5 and distance 1; (6,0) has t 1.5, clamped to 1, and
// distance 2.
double seg_distance(double x, double y, double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1, len = dx * dx + dy * dy;
  double t = len == 0 ? 0 : ((x - x1) * dx + (y - y1) * dy) / len;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

// Even-odd test. v holds x,y pairs. Each edge that straddles the point's height and crosses it to
// the right of the point flips the result.
bool in_polygon(double x, double y, const std::vector<double>& v) {
  bool in = false;
  size_t n = v.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    double xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Whether the step covers the point; `pixel` frames test at whole pixels.
bool covers(const step& s, double x, double y, bool pixel) {
  const auto& v = s.v;
  // Disc centred at v[0],v[1] with radius v[2]. On whole-pixel frames the edge is widened by 0.4
  // so pixels just outside the radius still count.
  if (s.op == "disc") return std::hypot(x - v[0], y - v[1]) <= v[2] + (pixel ? 0.4 : 0);
  if (s.op == "ring") {
    double d = std::hypot(x - v[0], y - v[1]);
    // Ring of outer radius v[2] and thickness v[3]: with v[2] 5 and v[3] 2 on an icon, a point
    // counts when 3 < d <= 5.
    return d <= v[2] + (pixel ? 0.4 : 0) && d > v[2] - v[3] + (pixel ? 0.4 : 0);
  }
  if (s.op == "ellipse") {
    // Ellipse centred at v[0],v[1] with semi-axes v[2] and v[3], with no widening.
    double a = (x - v[0]) / v[2], b = (y - v[1]) / v[3];
    return a * a + b * b <= 1.0;
  }
  // Corners may be given in either order.
  if (s.op == "rect")
    return x >= std::min(v[0], v[2]) && x <= std::max(v[0], v[2]) && y >= std::min(v[1], v[3]) &&
           y <= std::max(v[1], v[3]);
  // Unlike rect, corners must come low first. On pixel frames only the exact border coordinates
  // count. On icons a band one unit wide inside the edges counts.
  if (s.op == "frame") {
    bool inside = x >= v[0] && x <= v[2] && y >= v[1] && y <= v[3];
    if (pixel) return inside && (x == v[0] || x == v[2] || y == v[1] || y == v[3]);
    return inside && !(x > v[0] + 1 && x < v[2] - 1 && y > v[1] + 1 && y < v[3] - 1);
  }
  // A point counts within half the width v[4] of the segment, which gives the line rounded ends.
  if (s.op == "line") return seg_distance(x, y, v[0], v[1], v[2], v[3]) <= v[4] / 2;
  // Pixel frames test the pixel's centre; icon coordinates are already centres.
  if (s.op == "poly") return pixel ? in_polygon(x + 0.5, y + 0.5, v) : in_polygon(x, y, v);
  return false;
}

// Draws one image of the source, the icon turned by `angle` degrees.
image render(const image_source& src, int size, double angle, const std::map<int, image>& done) {
  image img;
  // Icons are square at the requested size; interface images keep their own size and ignore
  // `size`.
  img.width = src.icon ? size : src.width;
  img.height = src.icon ? size : src.height;
  img.px.assign((size_t)(img.width * img.height), 0);
  double ca = std::cos(angle * M_PI / 180), sa = std::sin(angle * M_PI / 180);
  for (const auto& s : src.steps) {
    // Colours every transparent pixel with a non-transparent 4-neighbour. Neighbours are judged on
    // the copy taken before the pass, so the new outline pixels do not spread it further and it
    // stays one pixel thick.
    if (s.op == "outline") {
      std::vector<uint8_t> before = img.px;
      for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++) {
          if (before[(size_t)(y * img.width + x)] != 0) continue;
          bool next = false;
          for (int k = 0; k < 4; k++) {
            int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
            if (nx >= 0 && ny >= 0 && nx < img.width && ny < img.height &&
                before[(size_t)(ny * img.width + nx)] != 0)
              next = true;
          }
          if (next) img.px[(size_t)(y * img.width + x)] = (uint8_t)s.colour;
        }
      continue;
    }
    // Both replace every pixel, so earlier steps of this image are lost. `done` holds only what
    // was rendered before: every interface image, in source order, comes before any icon.
    if (s.op == "copy" || s.op == "maskof") {
      // copy N: image N's pixels; maskof C N: C where image N is
      // transparent, transparent where it is not.
      int n = (int)s.v[0];
      auto it = done.find(n);
      if (it == done.end() || it->second.width != img.width || it->second.height != img.height)
        fail("image %d is not drawn yet or differs in size", n);
      for (size_t k = 0; k < img.px.size(); k++)
        img.px[k] = s.op == "copy" ? it->second.px[k] : (uint8_t)(it->second.px[k] ? 0 : s.colour);
      continue;
    }
    // Every pixel of colour v[0] becomes v[1]. Swaps apply in order, so a second swap sees the
    // first one's result.
    if (s.op == "swap") {
      for (auto& p : img.px)
        if (p == (uint8_t)s.v[0]) p = (uint8_t)s.v[1];
      continue;
    }
    // Each pass works from a copy. Pixel (x,y) moves to row x, column n-1-y: with n 4, the
    // top-left pixel goes to the top-right corner. Four turns give the image back; zero or a
    // negative count does nothing.
    if (s.op == "turn") {
      // A quarter turn clockwise, k times (square images).
      if (img.width != img.height) fail("turn needs a square image");
      int n = img.width;
      for (int k = 0; k < (int)s.v[0]; k++) {
        std::vector<uint8_t> before = img.px;
        for (int y = 0; y < n; y++)
          for (int x = 0; x < n; x++)
            img.px[(size_t)(x * n + (n - 1 - y))] = before[(size_t)(y * n + x)];
      }
      continue;
    }
    if (s.op == "text") {
      // The scale is optional and defaults to 1. Glyph bits are enlarged by integer division, and
      // characters sit 8 * scale pixels apart. Only set bits are drawn, and drawing is clipped at
      // the image edges.
      int x0 = (int)s.v[0], y0 = (int)s.v[1], scale = s.v.size() > 2 ? (int)s.v[2] : 1;
      for (size_t k = 0; k < s.text.size(); k++) {
        const uint8_t* g = gr_glyph((unsigned char)s.text[k]);
        for (int gy = 0; gy < 8 * scale; gy++)
          for (int gx = 0; gx < 8 * scale; gx++) {
            int x = x0 + (int)k * 8 * scale + gx, y = y0 + gy;
            // Bit 0x80 is the glyph's leftmost column.
            if ((g[gy / scale] & (0x80 >> (gx / scale))) && x >= 0 && y >= 0 && x < img.width &&
                y < img.height)
              img.px[(size_t)(y * img.width + x)] = (uint8_t)s.colour;
          }
      }
      continue;
    }
    if (s.op == "art") {
      // Each row character goes through the image's keys. '.' writes transparent 0; parsing has
      // already made sure every other character has a key.
      int x0 = (int)s.v[0], y0 = (int)s.v[1];
      for (size_t r = 0; r < s.art.size(); r++)
        for (size_t c = 0; c < s.art[r].size(); c++) {
          char ch = s.art[r][c];
          if (ch == ' ') continue;  // leaves what is there
          int x = x0 + (int)c, y = y0 + (int)r;
          if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
          img.px[(size_t)(y * img.width + x)] = (uint8_t)(ch == '.' ? 0 : src.keys.at(ch));
        }
      continue;
    }
    // Every other op is tested pixel by pixel, with later steps painting over earlier ones. For
    // icons, the pixel centre is mapped into the 16-unit frame centred on the middle, with y
    // flipped up, then turned by -angle so the shape appears turned by +angle. Example: size 16,
    // angle 90, pixel (15,8) gives u 7.5, v -0.5 and samples (-0.5,-7.5), so a shape facing +x
    // ends up facing up.
    for (int y = 0; y < img.height; y++)
      for (int x = 0; x < img.width; x++) {
        double fx = x, fy = y;
        if (src.icon) {
          double u = (x + 0.5 - size / 2.0) * 16.0 / size,
                 v = -(y + 0.5 - size / 2.0) * 16.0 / size;
          fx = u * ca + v * sa;
          fy = -u * sa + v * ca;
        }
        if (covers(s, fx, fy, !src.icon)) img.px[(size_t)(y * img.width + x)] = (uint8_t)s.colour;
      }
  }
  return img;
}

// images is keyed by image number; icons maps a name to its first number.
struct shape_set {
  std::map<int, image> images;
  std::map<std::string, int> icons;  // name -> first number
};

// Parsing comes first and rendering after. Colour names are looked up as lines are read, so a name
// must be defined before it is used; an unknown name is tried as a number 0..255.
shape_set build_shapes(const std::string& name) {
  auto lines = read_lines(name);
  std::map<std::string, int> colours;
  std::vector<image_source> sources;
  auto colour = [&](const std::string& w) -> int {
    auto it = colours.find(w);
    if (it != colours.end()) return it->second;
    return (int)number(w, 0, 255);
  };
  // The count of numbers each step takes. poly needs at least 6 and an even count. text counts
  // only its position, and its scale is optional.
  static const std::map<std::string, size_t> counts = {
      {"disc", 3}, {"ring", 4}, {"ellipse", 4}, {"rect", 4},  {"frame", 4},
      {"line", 5}, {"poly", 6}, {"outline", 0}, {"text", 2},  {"art", 2},
      {"copy", 1}, {"swap", 2}, {"turn", 1},    {"maskof", 1}};
  for (size_t i = 0; i < lines.size(); i++) {
    source_line = (int)i + 1;
    const std::string& line = lines[i];
    if (blank_or_comment(line)) continue;
    // Blank lines were skipped, so w has a first word.
    auto w = words(line);
    if (w[0] == "colour") {
      if (w.size() != 3) fail("expected: colour NAME INDEX");
      // A redefined name changes only the lines after it.
      colours[w[1]] = (int)number(w[2], 0, 255);
    } else if (w[0] == "image") {
      if (w.size() != 4) fail("expected: image NUMBER WIDTH HEIGHT");
      image_source s;
      s.number = (int)number(w[1], 0, 9999);
      s.width = (int)number(w[2], 1, 256);
      s.height = (int)number(w[3], 1, 256);
      s.line = source_line;
      sources.push_back(s);
    } else if (w[0] == "icon" || w[0] == "turning") {
      if (w.size() != 4) fail("expected: %s NAME BIG SMALL", w[0].c_str());
      image_source s;
      s.name = w[1];
      s.icon = true;
      s.turning = w[0] == "turning";
      s.big = (int)number(w[2], 1, 64);
      s.small = (int)number(w[3], 1, 64);
      s.line = source_line;
      sources.push_back(s);
    } else if (w[0] == "key") {
      // A key belongs to the most recently declared image or icon.
      if (sources.empty() || w.size() != 3 || w[1].size() != 1)
        fail("expected: key CHARACTER COLOUR");
      sources.back().keys[w[1][0]] = colour(w[2]);
    } else if (counts.count(w[0])) {
      if (sources.empty()) fail("a drawing step before any image");
      step s;
      s.op = w[0];
      if (w.size() < 2) fail("%s needs a colour", w[0].c_str());
      // art, copy, swap and turn take no colour word: their first number directly follows the op.
      bool coloured = w[0] != "art" && w[0] != "copy" && w[0] != "swap" && w[0] != "turn";
      if (coloured) s.colour = colour(w[1]);
      size_t first = coloured ? 2 : 1;
      size_t n = counts.at(w[0]);
      // The text runs from the first to the last '"', so it may itself hold quotes. The numbers
      // are the words before the first quote, after op and colour: `text 7 3 4 2 "Hi"` gives v
      // {3,4,2} and the text Hi.
      if (w[0] == "text") {
        // text COLOUR X Y [SCALE] "TEXT"
        size_t q = line.find('"'), e = line.rfind('"');
        if (q == std::string::npos || e == q) fail("text needs a quoted text");
        s.text = line.substr(q + 1, e - q - 1);
        auto nums = words(line.substr(0, q));
        for (size_t k = 2; k < nums.size(); k++) s.v.push_back(real(nums[k]));
        if (s.v.size() < 2) fail("text needs a position");
      } else {
        for (size_t k = first; k < w.size(); k++)
          s.v.push_back(w[0] == "swap" ? colour(w[k]) : real(w[k]));
        // Every op needs exactly n numbers, except poly, which needs at least 6 and an even count.
        if (s.v.size() < n || (w[0] != "poly" && s.v.size() != n) ||
            (w[0] == "poly" && s.v.size() % 2))
          fail("%s takes %zu numbers", w[0].c_str(), n);
      }
      if (w[0] == "art") {
        // The rows are the following lines that begin with '|', with the '|' dropped. An empty
        // line or any other line ends them. Each row character other than space and '.' needs a
        // key declared earlier for this image.
        while (i + 1 < lines.size() && !lines[i + 1].empty() && lines[i + 1][0] == '|') {
          std::string row = lines[++i].substr(1);
          source_line = (int)i + 1;
          for (char ch : row)
            if (ch != ' ' && ch != '.' && !sources.back().keys.count(ch))
              fail("art character '%c' has no key", ch);
          s.art.push_back(row);
        }
      }
      sources.back().steps.push_back(s);
    } else {
      fail("unknown word \"%s\"", w[0].c_str());
    }
  }

  // Numbering: interface images where they say; turning icons take sets of
  // sixteen from 10 (eight directions from east counter-clockwise, each a
  // big and a small picture); other icons take pairs (big, small) in the
  // free places from 170 on.
  shape_set out;
  int next_turning = 10;
  // Renders interface images in source order, so copy and maskof can reach only images declared
  // earlier in the file. A repeated number stops the build.
  for (const auto& s : sources) {
    source_line = s.line;
    if (!s.icon) {
      if (out.images.count(s.number)) fail("image %d given twice", s.number);
      out.images[s.number] = render(s, 0, 0, out.images);
    }
  }
  int next_pair = 170;
  for (const auto& s : sources) {
    source_line = s.line;
    if (!s.icon) continue;
    if (out.icons.count(s.name)) fail("icon \"%s\" given twice", s.name.c_str());
    int at;
    if (s.turning) {
      // Room for (170 - 10) / 16 = 10 turning icons.
      if (next_turning + 16 > 170) fail("no room for another turning icon (10..169 are full)");
      at = next_turning;
      next_turning += 16;
      for (int d = 0; d < 8; d++) {
        // Direction d is drawn at 45 * d degrees, big at at + 2d and small at at + 2d + 1. For a
        // third turning icon at 42, direction 2 (90 degrees) goes to 46 and 47.
        out.images[at + 2 * d] = render(s, s.big, 45.0 * d, out.images);
        out.images[at + 2 * d + 1] = render(s, s.small, 45.0 * d, out.images);
      }
    } else {
      while (out.images.count(next_pair) || out.images.count(next_pair + 1)) next_pair++;
      at = next_pair;
      out.images[at] = render(s, s.big, 0, out.images);
      out.images[at + 1] = render(s, s.small, 0, out.images);
    }
    out.icons[s.name] = at;
  }
  return out;
}

// The file is the count (highest number + 1), the data length, count 16-bit offsets into the data,
// then the data. Each image is stored as width - 1, height - 1 and its pixels, all little-endian.
// Example: image 0 of 8x8 has offset 0 and takes 4 + 64 = 68 bytes, so image 1's offset is 68.
std::string shapes_file(const shape_set& set) {
  int count = set.images.empty() ? 0 : set.images.rbegin()->first + 1;
  std::string data, offsets;
  auto put16 = [](std::string& s, int v) {
    s += (char)(v & 0xFF);
    s += (char)((v >> 8) & 0xFF);
  };
  for (int n = 0; n < count; n++) {
    // Offsets are 16-bit. Once the data passes 0xFFFF the loop stops, and the check below ends the
    // program.
    if (data.size() > 0xFFFF) break;
    put16(offsets, (int)data.size());
    auto it = set.images.find(n);
    if (it == set.images.end()) {  // an unused number: one transparent pixel
      put16(data, 0);
      put16(data, 0);
      data += '\0';
      continue;
    }
    put16(data, it->second.width - 1);
    put16(data, it->second.height - 1);
    data.append(it->second.px.begin(), it->second.px.end());
  }
  if (data.size() > 0xFFFF) {
    fprintf(stderr, "shapes: %zu bytes of images, more than the 65535 the file can address\n",
            data.size());
    exit(1);
  }
  std::string file;
  put16(file, count);
  put16(file, (int)data.size());
  return file + offsets + data;
}

// ---- thing and line type lists ---------------------------------------------------

std::string item_list(const std::string& name, const std::map<std::string, int>& icons) {
  // Lines beginning with '*' are copied verbatim. Entry lines are rebuilt with their fields
  // trimmed and the icon name replaced by the icon's first image number.
  auto lines = read_lines(name);
  std::string out;
  int entries = 0;
  std::map<long, int> types;
  for (const auto& line : lines) {
    source_line++;
    if (blank_or_comment(line)) continue;
    // Tested before the line is handled: 130 entries pass, but any later line that is not blank or
    // a comment stops the build, even a '*' line.
    if (entries == 130) fail("the list holds at most 130 entries and nothing after them");
    if (line[0] == '*') {
      if (line.size() > 79) fail("line longer than 79 characters");
      out += line + "\n";
      continue;
    }
    // type,icon,radius,height,difficulty,name
    std::vector<std::string> f;
    size_t at = 0;
    // The first five fields are split at commas and trimmed of spaces (not tabs). The name is
    // everything after the fifth comma, so it may hold commas. Example: "3004, imp ,20,56,0,Lamp"
    // becomes "3004,N,20,56,0,Lamp", where N is the icon's first number.
    for (int k = 0; k < 5; k++) {
      size_t comma = line.find(',', at);
      if (comma == std::string::npos) fail("expected: type,icon,radius,height,difficulty,name");
      std::string field = line.substr(at, comma - at);
      field.erase(0, field.find_first_not_of(' '));
      // An all-space field becomes empty here, and it then fails in number() or in the icon
      // lookup.
      field.erase(field.find_last_not_of(' ') + 1);
      f.push_back(field);
      at = comma + 1;
    }
    std::string thing = line.substr(at);
    thing.erase(0, thing.find_first_not_of(' '));
    if (thing.empty()) fail("the thing has no name");
    long type = number(f[0], 1, 32767);
    if (types.count(type)) fail("type %ld listed twice", type);
    types[type] = 1;
    auto icon = icons.find(f[1]);
    if (icon == icons.end()) fail("no icon \"%s\" in the shapes", f[1].c_str());
    std::string entry = std::to_string(type) + "," + std::to_string(icon->second) + "," +
                        std::to_string(number(f[2], 1, 1000)) + "," +
                        std::to_string(number(f[3], 0, 1000)) + "," +
                        std::to_string(number(f[4], -100, 100)) + "," + thing;
    if (entry.size() > 79) fail("entry longer than 79 characters");
    out += entry + "\n";
    entries++;
  }
  return out;
}

// Copies every line that is not blank or a comment verbatim and counts what it is. '*' lines count
// as neither entry nor text. '$' lines count as both. Lines starting with a quote or ';' are text
// only. Any other line must be "number,code" and counts as an entry.
std::string line_types(const std::string& name) {
  auto lines = read_lines(name);
  std::string out;
  int entries = 0, texts = 0;
  for (const auto& line : lines) {
    source_line++;
    if (blank_or_comment(line)) continue;
    if (line.size() > 79) fail("line longer than 79 characters");
    if (line[0] == '*') {
    } else if (line[0] == '$') {
      entries++;
      texts++;
    } else if (line[0] == '\'' || line[0] == ';') {
      texts++;
    } else {
      char* end = nullptr;
      long type = strtol(line.c_str(), &end, 10);
      // strtol must read a number at the very start and stop on the comma: "97,WR" passes, while
      // "97 ,WR" fails.
      if (end == line.c_str() || *end != ',' || type < 0 || type > 32767)
        fail("expected: number,code");
      // The code is everything after the comma, so "97," fails here.
      if (strlen(end + 1) == 0 || strlen(end + 1) > 4)
        fail("the code takes one to four characters");
      entries++;
    }
    out += line + "\n";
  }
  // One entry and one text line stay free for the end marker.
  if (entries > 255) fail("%d entries, at most 255", entries);
  if (texts > 255) fail("%d text lines, at most 255", texts);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s source-dir output-dir...\n", argv[0]);
    return 2;
  }
  std::string src = std::string(argv[1]) + "/";
  std::vector<std::string> dirs(argv + 2, argv + argc);

  // Palettes are written before the shapes are parsed, so a fault in shapes.txt leaves palette.bkw
  // and coltable.bkw already written.
  std::vector<rgb> editor = read_palette(src + "palette.txt", 63);
  std::vector<rgb> game = read_palette(src + "gamepal.txt", 255);
  std::string palette, table;
  // Three bytes per colour in index order, 768 bytes, holding the values as given (0..63).
  for (const auto& c : editor) palette += {(char)c.r, (char)c.g, (char)c.b};
  // For each game colour the nearest editor colour (as displayed, x 4); on
  // a tie the lower index.
  for (const auto& g : game) {
    // The editor colour is scaled by 4 (63 becomes 252) and compared by squared distance. The
    // strict < keeps the lower index on a tie. Example: game red (255,0,0) against editor (63,0,0)
    // gives 3² = 9.
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 256; i++) {
      long dr = g.r - 4 * editor[(size_t)i].r, dg = g.g - 4 * editor[(size_t)i].g,
           db = g.b - 4 * editor[(size_t)i].b;
      long d = dr * dr + dg * dg + db * db;
      if (best_d < 0 || d < best_d) {
        best_d = d;
        best = i;
      }
    }
    table += (char)best;
  }
  write_file(dirs, "palette.bkw", palette);
  write_file(dirs, "coltable.bkw", table);

  shape_set set = build_shapes(src + "shapes.txt");
  write_file(dirs, "shapes.bkw", shapes_file(set));
  // Needs the icon numbers from the shapes, so it comes after build_shapes.
  write_file(dirs, "itemlist.bkw", item_list(src + "things.txt", set.icons));
  write_file(dirs, "linetype.bkw", line_types(src + "linetypes.txt"));
  return 0;
}
