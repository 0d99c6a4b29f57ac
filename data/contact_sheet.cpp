// Draws every image of a shapes file with its number under it onto one
// picture, in the editor palette, and writes it as a TGA image.
//
// Usage: contact_sheet DATA-DIR OUTPUT.tga
// DATA-DIR holds shapes.bkw and palette.bkw.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/raster.h"  // the 8x8 font

namespace {

// A missing or unreadable file comes back empty, which main's size check turns into a message.
std::vector<uint8_t> read_all(const std::string& name) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(name.c_str(), "rb");
  if (f == nullptr) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back((uint8_t)c);
  fclose(f);
  return bytes;
}

// Little-endian. Reads as 0 when fewer than two bytes remain at `at`.
int get16(const std::vector<uint8_t>& b, size_t at) {
  return at + 1 < b.size() ? b[at] | (b[at + 1] << 8) : 0;
}

struct sheet {
  int width, height;
  std::vector<uint8_t> px;
  // Pixels outside the sheet are dropped.
  void put(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < width && y < height) px[(size_t)(y * width + x)] = (uint8_t)c;
  }
  // 8-pixel advance; only set glyph bits are drawn, over what is there.
  void text(int x, int y, const std::string& s, int c) {
    for (size_t k = 0; k < s.size(); k++) {
      const uint8_t* g = gr_glyph((unsigned char)s[k]);
      for (int gy = 0; gy < 8; gy++)
        for (int gx = 0; gx < 8; gx++)
          if (g[gy] & (0x80 >> gx)) put(x + 8 * (int)k + gx, y + gy, c);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s data-dir output.tga\n", argv[0]);
    return 2;
  }
  std::string dir = std::string(argv[1]) + "/";
  std::vector<uint8_t> file = read_all(dir + "shapes.bkw");
  std::vector<uint8_t> palette = read_all(dir + "palette.bkw");
  if (file.size() < 4 || palette.size() < 768) {
    fprintf(stderr, "%s: cannot read shapes.bkw and palette.bkw\n", dir.c_str());
    return 1;
  }
  // The offset table starts at byte 4, and the data follows 2 * count offsets: count 3 puts the
  // data at byte 10.
  int count = get16(file, 0), length = get16(file, 2);
  size_t data = 4 + 2 * (size_t)count;
  // Only the declared data length is checked here. Each image is checked on its own below.
  if (file.size() < data + (size_t)length) {
    fprintf(stderr, "shapes.bkw is short\n");
    return 1;
  }

  // Lay the images out in rows: each cell is at least 36 pixels wide and
  // holds its picture on black (as on the map) above its number.
  const int sheet_width = 960, margin = 4;
  struct cell {
    int n, x, y, w, h;
    size_t at;
  };
  std::vector<cell> cells;
  int x = margin, y = margin, row_height = 0;
  for (int n = 0; n < count; n++) {
    // Offsets are relative to the data start. Width and height are stored minus one.
    size_t at = data + (size_t)get16(file, 4 + 2 * (size_t)n);
    int w = get16(file, at) + 1, h = get16(file, at + 2) + 1;
    // Checked against the file size, not the declared length.
    if (at + 4 + (size_t)(w * h) > file.size()) {
      fprintf(stderr, "image %d lies outside the data\n", n);
      return 1;
    }
    // The cell is 2 pixels of padding per side, plus 10 for the label. The 36-pixel minimum leaves
    // room for a label of up to four characters: an 8x8 image gives a 36 x 22 cell.
    int cw = std::max(w + 4, 36), ch = h + 4 + 10;
    // Wraps when the cell would cross the right margin. The row's height is its tallest cell.
    if (x + cw > sheet_width - margin) {
      x = margin;
      y += row_height + margin;
      row_height = 0;
    }
    cells.push_back({n, x, y, w, h, at + 4});
    x += cw + margin;
    row_height = std::max(row_height, ch);
  }
  // The sheet's height is known only once the layout is done.
  sheet s{sheet_width, y + row_height + margin, {}};
  s.px.assign((size_t)(s.width * s.height), 252);  // dark grey between cells
  for (const auto& c : cells) {
    int cw = std::max(c.w + 4, 36);
    // c.h + 14 is the cell height ch from the layout.
    for (int yy = 0; yy < c.h + 14; yy++)
      for (int xx = 0; xx < cw; xx++) s.put(c.x + xx, c.y + yy, 0);
    // The image is centred across the cell, 2 pixels below its top.
    int ix = c.x + (cw - c.w) / 2, iy = c.y + 2;
    for (int yy = 0; yy < c.h; yy++)
      for (int xx = 0; xx < c.w; xx++)
        s.put(ix + xx, iy + yy, file[c.at + (size_t)(yy * c.w + xx)]);
    std::string label = std::to_string(c.n);
    // Centred under the image, 3 pixels below its last row.
    s.text(c.x + (cw - 8 * (int)label.size()) / 2, c.y + c.h + 5, label, 255);
  }

  // Uncompressed colour-mapped TGA: palette as blue, green, red; rows from
  // the top.
  std::vector<uint8_t> out = {0,
                              1,
                              1,
                              0,
                              0,
                              0,
                              1,
                              24,
                              0,
                              0,
                              0,
                              0,
                              (uint8_t)(s.width & 0xFF),
                              (uint8_t)(s.width >> 8),
                              (uint8_t)(s.height & 0xFF),
                              (uint8_t)(s.height >> 8),
                              8,
                              0x20};
  // Scales each 0..63 component by 4 to 0..252 and writes it blue first. palette.bkw was checked
  // to hold all 768 bytes.
  for (int i = 0; i < 256; i++) {
    out.push_back((uint8_t)(palette[3 * (size_t)i + 2] * 4));
    out.push_back((uint8_t)(palette[3 * (size_t)i + 1] * 4));
    out.push_back((uint8_t)(palette[3 * (size_t)i] * 4));
  }
  // Pixels go out as palette indices, unchanged.
  out.insert(out.end(), s.px.begin(), s.px.end());
  FILE* f = fopen(argv[2], "wb");
  // A failed open, a short write or a failed close ends with status 1.
  bool ok = f != nullptr && fwrite(out.data(), 1, out.size(), f) == out.size();
  if (f != nullptr && fclose(f) != 0) ok = false;
  if (!ok) {
    fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  printf("%d images on a %d x %d sheet: %s\n", count, s.width, s.height, argv[2]);
  return 0;
}
