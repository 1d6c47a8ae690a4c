/*
 * Checks the UTF-8 and UTF-16 conversions used for arguments and file names, where each ill-formed
 * byte here becomes one U+FFFD.
 */
#include "text/encoding.h"

#include <gtest/gtest.h>

namespace {

struct UtfCase {
  std::string utf8;
  std::u16string utf16;
  // Only valid UTF-8 converts back to itself, since U+FFFD turns back into EF BF BD rather than
  // the bytes it replaced.
  bool roundTrips;
};

TEST(QuilletUtf, ArgumentsAndFileNames) {
  const UtfCase cases[] = {
      {"", u"", true},
      {"push.lst", u"push.lst", true},
      {u8"push指令.txt", u"push指令.txt", true},
      {"\xF0\x9F\x98\x80", u"\U0001F600", true},                // beyond the BMP: a surrogate pair
      {"a\xFF" "b", u"a\uFFFD" "b", false},                    // not UTF-8
      {"\xC0\xAF", u"\uFFFD\uFFFD", false},                    // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},          // an encoded surrogate
      {"\xE4\xB8", u"\uFFFD\uFFFD", false},                    // cut off
  };
  for (const UtfCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    if (c.roundTrips) {
      EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
  }
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // a lone surrogate
}

}  // namespace
