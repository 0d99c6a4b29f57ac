// The editor data files: formats, limits and messages.
#include <gtest/gtest.h>

#include <string>

#include "app/datafiles.h"
#include "app/main.h"
#include "display/graphics.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "support/support.h"

namespace {

// Each test gets its own scratch directory, and the global `path` points at it (with a trailing
// slash), so the files that write() puts there are the ones the loaders open.
struct DataFiles : ::testing::Test {
  scratch_dir d;
  std::string saved_path;
  void SetUp() override {
    // The old value is saved before `path` is overwritten, and TearDown puts it back, so later
    // tests see the path they had before.
    saved_path = path;
    path = d.dir + "/";
  }
  void TearDown() override { path = saved_path; }
  void write(const std::string& name, const std::string& text) { write_file(d.file(name), text); }
};

// Builds n well-formed item-list lines: type 1000+i, then the fields 0,16,56,1, then the name
// "Thing i". For example, items(2) gives "1000,0,16,56,1,Thing 0\n1001,0,16,56,1,Thing 1\n".
std::string items(int n) {
  std::string s;
  for (int i = 0; i < n; i++)
    s += std::to_string(1000 + i) + ",0,16,56,1,Thing " + std::to_string(i) + "\n";
  return s;
}

// The leading comment and blank line do not count toward the limit, and 130 entries load. A single
// comment line after the 130th entry is still enough to make the loader exit.
TEST_F(DataFiles, ItemListHoldsExactly130Entries) {
  write("itemlist.bkw", "* comment\n\n" + items(130));
  load_item_list();
  EXPECT_EQ(thing_max, 130);
  EXPECT_EQ(thing_types[129], 1129);
  EXPECT_STREQ(thing_names[129], "Thing 129");
  write("itemlist.bkw", items(130) + "* one comment too many\n");
  EXPECT_EXIT(load_item_list(), ::testing::ExitedWithCode(1), "Fatal error: Item list is too big");
}

// The name is everything after the fifth comma, inner commas and trailing blanks included; only
// the "\r\n" is dropped. thing_name_size ends up 23, the length of "Trooper, former human  ".
TEST_F(DataFiles, ThingNamesKeepCommasAndBlanks) {
  write("itemlist.bkw", "3004,42,20,56,2,Trooper, former human  \r\n-1,0,8,16,0,Odd\n");
  load_item_list();
  ASSERT_EQ(thing_max, 2);
  EXPECT_EQ(thing_shapes[0], 42);
  EXPECT_EQ(thing_rad[0], 20);
  EXPECT_EQ(thing_height[0], 56);
  EXPECT_EQ(thing_dvalue[0], 2);
  EXPECT_STREQ(thing_names[0], "Trooper, former human  ");
  EXPECT_EQ(thing_name_size, 23);
  EXPECT_EQ(thing_types[1], -1);
}

TEST_F(DataFiles, BadItemLinesAndMissingFilesAreReported) {
  write("itemlist.bkw", "12,3,nonsense\n");
  EXPECT_EXIT(load_item_list(), ::testing::ExitedWithCode(1), "Bad line in \"itemlist.bkw\"");
  EXPECT_EXIT(load_linetypes(), ::testing::ExitedWithCode(1), "Can't open \"linetype.bkw\"");
}

// Entries come out as 5, a header, 1, 31, 62, so linetype_max is 5. The "* comment" line adds
// neither an entry nor a text line. linetype_text_index[5] holds the terminator.
TEST_F(DataFiles, LineTypeBlocksHeadersAndTheTerminator) {
  write("linetype.bkw",
        "5,XX\n* comment\n$Doors\n'Opens and closes\n'after a "
        "wait\n1,DR\n31,D1ABCDEF\n;Switch\n62,SR\n");
  load_linetypes();
  ASSERT_EQ(linetype_max, 5);
  // An entry before any description shows text line 0.
  EXPECT_EQ(linetypes[0], 5);
  EXPECT_EQ(linetype_text_index[0], 0);
  // The code field is always compared as 4 bytes: "XX" is padded with zero bytes here, and
  // "D1ABCDEF" below keeps only "D1AB".
  EXPECT_EQ(std::string(linetype_code[0], 4), std::string("XX\0\0", 4));
  EXPECT_EQ(linetypes[1], LINETYPE_HEADER);
  EXPECT_STREQ(linetype_text[linetype_text_index[1]], "$Doors");
  // Two entries after one block share it; its second line lost its lead.
  EXPECT_EQ(linetype_text_index[2], 1);
  EXPECT_EQ(linetype_text_index[3], 1);
  EXPECT_STREQ(linetype_text[1], "'Opens and closes");
  EXPECT_STREQ(linetype_text[2], "after a wait");
  EXPECT_EQ(std::string(linetype_code[3], 4), "D1AB");
  EXPECT_EQ(linetype_text_index[4], 3);
  EXPECT_STREQ(linetype_text[3], ";Switch");
  EXPECT_EQ(linetype_name_size, 16);
  // The terminator: the line count, and a line that starts with "'".
  EXPECT_EQ(linetype_text_index[5], 4);
  EXPECT_STREQ(linetype_text[4], "'");
}

// 256 entries overflow the list and 255 fit. In the second file, 256 text lines followed by one
// entry overflow the text list instead.
TEST_F(DataFiles, LineTypeLimits) {
  std::string entries;
  for (int i = 0; i < 256; i++) entries += std::to_string(i) + ",S1\n";
  write("linetype.bkw", entries);
  EXPECT_EXIT(load_linetypes(), ::testing::ExitedWithCode(1), "Linetype list is too big");
  std::string texts;
  for (int i = 0; i < 256; i++) texts += "'line " + std::to_string(i) + "\n";
  texts += "1,S1\n";
  write("linetype.bkw", texts);
  EXPECT_EXIT(load_linetypes(), ::testing::ExitedWithCode(1), "Linetype text list is too big");
  std::string fits;
  for (int i = 0; i < 255; i++) fits += std::to_string(i) + ",S1\n";
  write("linetype.bkw", fits);
  load_linetypes();
  EXPECT_EQ(linetype_max, 255);
}

// Layout: a 4-byte header holding the little-endian shape count and data length, then one 2-byte
// little-endian offset per shape, then the data. Each shape takes 6 bytes, 4 header bytes and then
// two pixels of value n+1, so shape 2 starts at offset 12. extra_length makes the header claim
// more data than the file holds.
std::string shapes_file(int count, int extra_length = 0) {
  std::string data, offsets;
  for (int n = 0; n < count; n++) {
    offsets += std::string{(char)(data.size() & 0xFF), (char)(data.size() >> 8)};
    data += std::string{1, 0, 0, 0};  // 2 x 1
    data += std::string{(char)(n + 1), (char)(n + 1)};
  }
  int length = (int)data.size() + extra_length;
  return std::string{(char)count, (char)(count >> 8), (char)(length & 0xFF), (char)(length >> 8)} +
         offsets + data;
}

TEST_F(DataFiles, ShapesAndTheirBounds) {
  write("shapes.bkw", shapes_file(3));
  load_shapes();
  EXPECT_EQ(no_shapes, 3);
  EXPECT_EQ(shp_offsets[2], 12);
  // Byte 4 of shape 2 is its first pixel, just past the 4-byte header, and it holds 2+1.
  EXPECT_EQ(shape_image(2)[4], 3);
  EXPECT_EXIT(shape_image(3), ::testing::ExitedWithCode(1), "shape # out of bounds");
  write("shapes.bkw", shapes_file(3, 10));  // claims more data than it has
  EXPECT_EXIT(load_shapes(), ::testing::ExitedWithCode(1), "file \"shapes.bkw\" is corrupt");
}

TEST_F(DataFiles, ColourTable) {
  std::string table;
  // A reversed table (byte i holds 255-i), so checking both ends shows each byte lands at its own
  // index.
  for (int i = 0; i < 256; i++) table += (char)(255 - i);
  write("coltable.bkw", table);
  load_color_table();
  EXPECT_EQ(doom_color[0], 255);
  EXPECT_EQ(doom_color[255], 0);
}

// Palette tests run on the headless backend and close graphics after each test, so a mode set by
// one test does not carry into the next.
struct Palette : DataFiles {
  void SetUp() override {
    DataFiles::SetUp();
    host_backend = BACKEND_HEADLESS;
  }
  void TearDown() override {
    close_graphics();
    DataFiles::TearDown();
  }
};

TEST_F(Palette, ComponentsAreTimesFourAndOnly768BytesAreRead) {
  std::string p(768, '\0');
  // Component values are scaled by 4: 63 becomes 252 and 1 becomes 4. The bytes after the first
  // 768 are never read.
  p[0] = 63;
  p[3 * 255 + 2] = 1;
  write("palette.bkw", p + "extra bytes");
  init_graphics(2, "vesa");
  EXPECT_EQ(graph_on, 1);
  EXPECT_EQ(gr_palette[0][0], 252);
  EXPECT_EQ(gr_palette[255][2], 4);
  // Mode 2 is 640x480, so maxx is 639, maxy is 479, and the midpoints are 319 and 239.
  EXPECT_EQ(maxx, 639);
  EXPECT_EQ(maxy, 479);
  EXPECT_EQ(midx, 319);
  EXPECT_EQ(midy, 239);
}

TEST_F(Palette, ModesAndFailures) {
  struct {
    short mode;
    int width, height;
  } modes[] = {{1, 640, 400}, {2, 640, 480}, {3, 800, 600}, {4, 1024, 768}};
  write("palette.bkw", std::string(768, '\0'));
  for (const auto& m : modes) {
    init_graphics(m.mode, "vesa");
    EXPECT_EQ(maxx + 1, m.width);
    EXPECT_EQ(maxy + 1, m.height);
    close_graphics();
  }
  // Only modes 1 to 4 are accepted. A palette one byte short of 768 is reported as corrupt, and a
  // missing one as unopenable.
  for (short bad : {0, 5, -1})
    EXPECT_EXIT(init_graphics(bad, "vesa"), ::testing::ExitedWithCode(1), "Get a real video card!");
  write("palette.bkw", std::string(767, '\0'));
  EXPECT_EXIT(init_graphics(2, "vesa"), ::testing::ExitedWithCode(1),
              "file \"palette.bkw\" is corrupt");
  host_remove(d.file("palette.bkw"));
  EXPECT_EXIT(init_graphics(2, "vesa"), ::testing::ExitedWithCode(1),
              "Can't open file \"palette.bkw\"");
}

}  // namespace
