// Writes stand-in editor data files into the directory given as argument:
// a few thing types, a few line types, plain shapes, an identity colour
// table and a simple palette.  Start-up needs all five; the real content
// replaces these.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

static void put16(std::vector<uint8_t>& out, int v) {
  out.push_back((uint8_t)(v & 0xFF));
  out.push_back((uint8_t)((v >> 8) & 0xFF));
}

static bool write(const std::string& name, const void* data, size_t size) {
  FILE* f = fopen(name.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = fwrite(data, 1, size, f) == size;
  return fclose(f) == 0 && ok;
}

// A square icon with a pointer from its centre in direction `dir` (0 east,
// counting counter-clockwise in steps of 45 degrees), or none for dir < 0.
static std::vector<uint8_t> icon(int size, int colour, int dir) {
  std::vector<uint8_t> img;
  put16(img, size - 1);
  put16(img, size - 1);
  std::vector<uint8_t> px((size_t)(size * size), 0);
  for (int i = 0; i < size; i++) {
    px[(size_t)i] = px[(size_t)((size - 1) * size + i)] = (uint8_t)colour;
    px[(size_t)(i * size)] = px[(size_t)(i * size + size - 1)] = (uint8_t)colour;
  }
  if (dir >= 0) {
    static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    int c = size / 2;
    for (int k = 0; k <= c; k++) px[(size_t)((c + dy[dir] * k) * size + c + dx[dir] * k)] = 255;
  }
  img.insert(img.end(), px.begin(), px.end());
  return img;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s output-directory\n", argv[0]);
    return 2;
  }
  std::string dir = std::string(argv[1]) + "/";

  const char* items =
      "* Stand-in thing list: type,shape,radius,height,difficulty,name\n"
      "1,10,16,56,0,Player 1 start\n"
      "2,10,16,56,0,Player 2 start\n"
      "3,10,16,56,0,Player 3 start\n"
      "4,10,16,56,0,Player 4 start\n"
      "11,26,16,56,0,Deathmatch start\n"
      "3004,42,20,56,2,Trooper\n"
      "9,58,20,56,3,Sergeant\n"
      "3001,74,20,56,4,Imp\n"
      "3002,90,30,56,6,Demon\n"
      "2001,170,20,16,-1,Shotgun\n"
      "2011,171,20,16,-1,Stimpack\n"
      "2014,171,20,16,-1,Health bonus\n"
      "2015,172,20,16,-1,Armour bonus\n"
      "2035,173,10,42,0,Barrel\n";
  const char* lines =
      "* Stand-in line types\n"
      "$Doors\n"
      "'Door opens, waits and closes\n"
      "1,DR\n"
      "$Floors\n"
      "'Floor lowers to the lowest\n"
      "'adjacent floor\n"
      "23,S1\n";
  if (!write(dir + "itemlist.bkw", items, std::string(items).size())) return 1;
  if (!write(dir + "linetype.bkw", lines, std::string(lines).size())) return 1;

  // Shapes 0..342: plain squares, and for 10..169 pairs of directional icons.
  const int count = 343;
  std::vector<std::vector<uint8_t>> images;
  for (int n = 0; n < count; n++) {
    if (n >= 10 && n <= 169) {
      int pair = (n - 10) / 16;
      int dir = ((n - 10) % 16) / 2;
      images.push_back(icon(11, 160 + 8 * (pair % 8) + ((n - 10) % 2), dir));
    } else {
      images.push_back(icon(9, 96 + (n * 7) % 128, -1));
    }
  }
  std::vector<uint8_t> data;
  std::vector<int> offsets;
  for (const auto& img : images) {
    offsets.push_back((int)data.size());
    data.insert(data.end(), img.begin(), img.end());
  }
  std::vector<uint8_t> file;
  put16(file, count);
  put16(file, (int)data.size());
  for (int o : offsets) put16(file, o);
  file.insert(file.end(), data.begin(), data.end());
  if (!write(dir + "shapes.bkw", file.data(), file.size())) return 1;

  uint8_t colours[256];
  for (int i = 0; i < 256; i++) colours[i] = (uint8_t)i;
  if (!write(dir + "coltable.bkw", colours, sizeof colours)) return 1;

  // Fifteen hues in sixteen shades, then sixteen greys ending in white;
  // components are 6-bit (0..63).
  uint8_t palette[768];
  for (int i = 0; i < 240; i++) {
    double hue = (i / 16) / 15.0 * 6.0, v = (i % 16 + 1) / 16.0;
    double r = std::fabs(hue - 3.0) - 1.0, g = 2.0 - std::fabs(hue - 2.0), b = 2.0 - std::fabs(hue - 4.0);
    auto clamp = [](double x) { return x < 0 ? 0.0 : x > 1 ? 1.0 : x; };
    palette[3 * i] = (uint8_t)std::lround(clamp(r) * v * 63);
    palette[3 * i + 1] = (uint8_t)std::lround(clamp(g) * v * 63);
    palette[3 * i + 2] = (uint8_t)std::lround(clamp(b) * v * 63);
  }
  for (int i = 240; i < 256; i++) {
    uint8_t grey = (uint8_t)((i - 240) * 63 / 15);
    palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = grey;
  }
  palette[0] = palette[1] = palette[2] = 0;
  if (!write(dir + "palette.bkw", palette, sizeof palette)) return 1;
  return 0;
}
