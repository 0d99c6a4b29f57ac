// Texts quoted in console messages: control bytes escaped, long texts cut.
#include <gtest/gtest.h>

#include "platform/platform.h"

TEST(Printable, EscapesControlBytesAndCutsLongText) {
  const struct {
    std::string text;
    size_t limit;
    std::string shown;
  } cases[] = {
      {"doom.wad", 60, "doom.wad"},
      {"", 60, ""},
      {"bell\a tab\t esc\x1b[2J del\x7f nl\n", 60,
       "bell\\x07 tab\\x09 esc\\x1b[2J del\\x7f nl\\x0a"},
      {"c:\\games\\doom", 60, "c:\\games\\doom"},  // a backslash is shown as it is
      {std::string(60, 'x'), 60, std::string(60, 'x')},
      {std::string(61, 'x'), 60, std::string(60, 'x') + "..."},
      {std::string(1 << 20, 'x'), 10, std::string(10, 'x') + "..."},
      // The limit counts bytes of the text, not of the escapes.
      {std::string(5, '\a') + "abc", 6, "\\x07\\x07\\x07\\x07\\x07a..."},
      // A cut never splits a UTF-8 character; whole ones stay as they are.
      {"ab\xc3\xa9z", 3, "ab..."},
      {"ab\xc3\xa9z", 4, "ab\xc3\xa9..."},
      {"\xe2\x82\xac\xe2\x82\xac", 5, "\xe2\x82\xac..."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host_printable(c.text, c.limit), c.shown) << c.text.substr(0, 80);
}
