/*
 * Tests the ADDRESS<TAB>DUMP<TAB>TEXT listing format in four ways. ParseListing parses a whole
 * string; ListingReader is fed whole or piece by piece and read as ListingLine, ListingLineText or
 * ListingLineView, or only checked. Text encodings are converted between UTF-8 and code page 936.
 * The central check is that every way of reading, whole or in pieces, takes the same lines and
 * stops on the same error.
 */
#include "listing/listing.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/gbk.h"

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
  // The bytes skip ':' and blanks, so "64:A1 00000000" gives six bytes, while dump keeps the text
  // as written.
  EXPECT_EQ(lines[2].bytes, (std::vector<uint8_t>{0x64, 0xA1, 0, 0, 0, 0}));
  EXPECT_EQ(lines[2].dump, "64:A1 00000000");
  EXPECT_EQ(lines[3].address, 0x40100Au);
  EXPECT_EQ(lines[3].text, "call prog.00401234");
}

TEST(ParseListing, ErrorsNameTheLine) {
  struct Case {
    std::string content, expectedStart;
  };
  // A leading UTF-8 mark stays part of the address, which then fails. "5555" covers 0x401000 and
  // 0x401001, so the second line starts inside it.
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
    // rfind with position 0 tests whether the string starts with the prefix.
    EXPECT_EQ(error.rfind(c.expectedStart, 0), 0u) << error;
    // On failure no lines are returned, not even those before the bad one.
    EXPECT_TRUE(lines.empty());
  }
}

// In Utf8 mode the text is converted to code page 936; input that is not valid UTF-8, or that has
// no code page 936 mapping, is rejected.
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
    // The vector still holds the earlier result, so each case checks the error message alone.
    EXPECT_FALSE(ParseListing(content, ListingEncoding::Utf8, lines, error)) << content;
    EXPECT_EQ(error.rfind("line 1: the instruction text is not valid UTF-8", 0), 0u) << error;
  }
}

// A listing read each way the reader offers: what it read and where it stopped.
struct Reading {
  std::vector<ListingLine> lines;       // Next with a ListingLine
  std::vector<ListingLineText> texts;   // Next with a ListingLineText
  std::vector<ListingLineText> views;   // Next with a ListingLineView, its text copied at once
  // The number of Check calls that returned true.
  int checked = 0;                      // Check
  std::string lineError, textError, viewError, checkError;
};

// `feed` hands the listing to the four readers, whole or in pieces; each reader is given a piece
// and reads it out before the next.
template <typename Feed>
Reading ReadEveryWay(ListingEncoding encoding, Feed feed) {
  // All four readers get each piece and are read out before the next piece arrives, so every
  // reader has to carry a partial line across Continue calls.
  Reading r;
  ListingReader lines(encoding), texts(encoding), views(encoding), checks(encoding);
  feed([&](const char* data, size_t size) {
    lines.Continue(data, size);
    texts.Continue(data, size);
    views.Continue(data, size);
    checks.Continue(data, size);
    ListingLine line;
    ListingLineText text;
    ListingLineView view;
    while (lines.Next(line)) r.lines.push_back(line);
    while (texts.Next(text)) r.texts.push_back(text);
    while (views.Next(view)) r.views.push_back({view.address, std::string(view.text), view.lineNumber});
    while (checks.Check()) ++r.checked;
  });
  // Errors are taken only after the last piece, where each reader stopped.
  r.lineError = lines.error();
  r.textError = texts.error();
  r.viewError = views.error();
  r.checkError = checks.error();
  return r;
}

// Each line in a buffer of its own size, so that a read past a piece's end is caught under
// AddressSanitizer.
template <typename Read>
void LineByLine(const std::string& content, Read read) {
  // Splits after each '\n'. A lone CR stays inside its piece, and any trailing text without '\n'
  // becomes the last piece. For example, "1\t90\tnop\r\n2\t90\tretn" gives a piece of 11 bytes,
  // then "2\t90\tretn".
  for (size_t begin = 0; begin < content.size();) {
    const size_t newline = content.find('\n', begin);
    const size_t end = newline == std::string::npos ? content.size() : newline + 1;
    std::unique_ptr<char[]> piece(new char[end - begin]);
    std::copy(content.begin() + static_cast<std::ptrdiff_t>(begin), content.begin() + static_cast<std::ptrdiff_t>(end),
              piece.get());
    read(piece.get(), end - begin);
    begin = end;
  }
}

TEST(ListingReader, EveryWayOfReadingTakesTheSameLines) {
  struct Case {
    std::string content;
    std::string gbkError, utf8Error;  // empty: the listing reads
  };
  // Built with an explicit length, because a plain "\0" literal would give an empty string.
  const std::string kZero("\0", 1);
  // A trailing lone CR counts as an empty line and is not an error. A zero byte is allowed in a
  // comment but not in instruction text. Sixteen bytes at FFFFFFF0 reach FFFFFFFF, so the next
  // line at FFFFFFFF lies inside them. The GBK bytes pass in Gbk mode and fail in Utf8 mode.
  const Case cases[] = {
      {"00401000\t55\tpush ebp\r\n0040100a\t64:A1 00000000\tmov eax,dword ptr fs:[0]\n", "", ""},
      {"1\t90\tnop\r\n2\t90\tretn", "", ""},  // no line feed at the end
      {"1\t90\tnop\n2\t90", "line 2: expected ADDRESS<TAB>DUMP<TAB>TEXT", "line 2: expected ADDRESS<TAB>DUMP<TAB>TEXT"},
      {"1\t90\tnop\n\r", "", ""},
      {"1\t90\tnop\n2\t90\t\r", "", ""},
      {"; a zero " + kZero + " in a comment\n1\t90\tnop\n", "", ""},
      {"1\t90\tnop\n2\t90\tno" + kZero + "p\n", "line 2: the instruction text holds a zero byte",
       "line 2: the instruction text holds a zero byte"},
      {"1\t90\tno" + kZero + "p", "line 1: the instruction text holds a zero byte",
       "line 1: the instruction text holds a zero byte"},
      {"FFFFFFFF\t90\tnop\n", "", ""},
      {"FFFFFFF0\t90909090909090909090909090909090\tnop\nFFFFFFFF\t90\tnop\n",
       "line 2: the address lies inside the previous instruction",
       "line 2: the address lies inside the previous instruction"},
      {"00401000\t55\tpush ebp\n0040100\xB0\t55\tx\n", "line 2: the address is not 1 to 8 hex digits",
       "line 2: the address is not 1 to 8 hex digits"},
      {"1\t90\tnop \xE4\xB8\xAD\n2\t90\tnop\n", "", ""},
      {"1\t90\tnop \xD6\xD0\n", "",
       "line 1: the instruction text is not valid UTF-8 or has a character outside code page 936"},
  };
  for (const Case& c : cases) {
    for (ListingEncoding encoding : {ListingEncoding::Gbk, ListingEncoding::Utf8}) {
      SCOPED_TRACE(c.content + (encoding == ListingEncoding::Gbk ? " (gbk)" : " (utf8)"));
      const std::string& error = encoding == ListingEncoding::Gbk ? c.gbkError : c.utf8Error;
      const Reading whole = ReadEveryWay(encoding, [&](auto read) { read(c.content.data(), c.content.size()); });
      const Reading pieces = ReadEveryWay(encoding, [&](auto read) { LineByLine(c.content, read); });
      for (const Reading* r : {&whole, &pieces}) {
        EXPECT_EQ(r->lineError, error);
        EXPECT_EQ(r->textError, error);
        EXPECT_EQ(r->viewError, error);
        EXPECT_EQ(r->checkError, error);
        // Check must accept exactly as many lines as Next returns.
        EXPECT_EQ(r->checked, static_cast<int>(r->lines.size()));
        // Text and view reads must agree with full reads on address, text and line number.
        for (const std::vector<ListingLineText>* texts : {&r->texts, &r->views}) {
          ASSERT_EQ(texts->size(), r->lines.size());
          for (size_t i = 0; i < r->lines.size(); ++i) {
            EXPECT_EQ((*texts)[i].address, r->lines[i].address);
            EXPECT_EQ((*texts)[i].text, r->lines[i].text);
            EXPECT_EQ((*texts)[i].lineNumber, r->lines[i].lineNumber);
          }
        }
      }
      // Reading in pieces must match reading whole, down to the bytes and the dump text.
      ASSERT_EQ(pieces.lines.size(), whole.lines.size());
      for (size_t i = 0; i < whole.lines.size(); ++i) {
        EXPECT_EQ(pieces.lines[i].address, whole.lines[i].address);
        EXPECT_EQ(pieces.lines[i].bytes, whole.lines[i].bytes);
        EXPECT_EQ(pieces.lines[i].dump, whole.lines[i].dump);
        EXPECT_EQ(pieces.lines[i].text, whole.lines[i].text);
        EXPECT_EQ(pieces.lines[i].lineNumber, whole.lines[i].lineNumber);
      }
    }
  }
}

// Strict UTF-8 to code page 936 and back gives the original bytes.
TEST(Cp936ToUtf8, RoundTrip) {
  std::string cp936;
  ASSERT_TRUE(Utf8ToCp936Strict("\xE6\xB3\xA8\xE9\x87\x8A: ok", cp936));  // 注释: ok
  EXPECT_EQ(cp936, Gbk("注释: ok"));
  EXPECT_EQ(Cp936ToUtf8(cp936), "\xE6\xB3\xA8\xE9\x87\x8A: ok");
}

}  // namespace
