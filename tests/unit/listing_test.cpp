#include "tools/listing/listing.h"

#include <gtest/gtest.h>

#include "tests/unit/gbk.h"

namespace {

TEST(ParseListing, ReadsLinesInTheHostDialect) {
  const std::string content =
      "; a comment line\r\n"
      "00401000\t55\tpush ebp\r\n"
      "\n"
      "401001\t8BEC\tmov ebp,esp\n"
      "00401003\t64:A1 00000000\tmov eax,dword ptr fs:[0]\n"
      "0040100a\te8 12340000\tcall prog.00401234";  // no final line end; a gap before it
  std::vector<ListingLine> lines;
  std::string error;
  ASSERT_TRUE(ParseListing(content, ListingEncoding::Gbk, lines, error)) << error;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].address, 0x401000u);
  EXPECT_EQ(lines[0].text, "push ebp");
  EXPECT_EQ(lines[0].lineNumber, 2);
  EXPECT_EQ(lines[2].bytes, (std::vector<uint8_t>{0x64, 0xA1, 0, 0, 0, 0}));
  EXPECT_EQ(lines[2].dump, "64:A1 00000000");
  EXPECT_EQ(lines[3].address, 0x40100Au);
  EXPECT_EQ(lines[3].text, "call prog.00401234");
}

TEST(ParseListing, ErrorsNameTheLine) {
  struct Case {
    std::string content, expectedStart;
  };
  const Case cases[] = {
      {"00401000\t55\n", "line 1: expected"},
      {"0040100G\t55\tpush ebp\n", "line 1: the address"},
      {"123456789\t55\tpush ebp\n", "line 1: the address"},
      {"\xEF\xBB\xBF" "00401000\t55\tpush ebp\n", "line 1: the address"},  // no mark is removed
      {"00401000\t\tpush ebp\n", "line 1: the dump is empty"},
      {"00401000\t5\tpush ebp\n", "line 1: the dump has an odd"},
      {"00401000\t5X\tpush ebp\n", "line 1: the dump holds"},
      {"00401000\t5555\tpush ebp\n00401001\t55\tpush ebp\n", "line 2: the address lies inside"},
      {std::string("00401000\t55\tpush\0ebp\n", 21), "line 1: the instruction text holds a zero byte"},
  };
  for (const Case& c : cases) {
    std::vector<ListingLine> lines;
    std::string error;
    EXPECT_FALSE(ParseListing(c.content, ListingEncoding::Gbk, lines, error)) << c.content;
    EXPECT_EQ(error.rfind(c.expectedStart, 0), 0u) << error;
    EXPECT_TRUE(lines.empty());
  }
}

TEST(ParseListing, Utf8TextIsConvertedOrRejected) {
  std::vector<ListingLine> lines;
  std::string error;
  ASSERT_TRUE(ParseListing("1\t90\tnop \xE4\xB8\xAD\n", ListingEncoding::Utf8, lines, error)) << error;
  EXPECT_EQ(lines[0].text, "nop " + Gbk("中"));
  // Gbk mode passes the bytes through unchanged.
  ASSERT_TRUE(ParseListing("1\t90\tnop \xD6\xD0\n", ListingEncoding::Gbk, lines, error));
  EXPECT_EQ(lines[0].text, "nop \xD6\xD0");
  const std::string rejected[] = {
      "1\t90\tnop \xD6\xD0\n",          // code page 936 bytes are not UTF-8
      "1\t90\tnop \xC0\xAF\n",          // overlong
      "1\t90\tnop \xF0\x9F\x98\x80\n",  // beyond the BMP: not in code page 936
      "1\t90\tnop \xE4\xB8\n",          // cut off
  };
  for (const std::string& content : rejected) {
    EXPECT_FALSE(ParseListing(content, ListingEncoding::Utf8, lines, error)) << content;
    EXPECT_EQ(error.rfind("line 1: the instruction text is not valid UTF-8", 0), 0u) << error;
  }
}

TEST(Cp936ToUtf8, RoundTrip) {
  std::string cp936;
  ASSERT_TRUE(Utf8ToCp936Strict("\xE6\xB3\xA8\xE9\x87\x8A: ok", cp936));  // 注释: ok
  EXPECT_EQ(cp936, Gbk("注释: ok"));
  EXPECT_EQ(Cp936ToUtf8(cp936), "\xE6\xB3\xA8\xE9\x87\x8A: ok");
}

}  // namespace
