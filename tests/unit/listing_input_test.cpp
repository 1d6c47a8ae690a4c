// A listing FILE is read in pieces of whole lines; what the commands see must not depend on where
// the pieces end.
#include "tools/quillet/listing_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "tests/support/temp_folder.h"
#include "tools/quillet/quillet.h"

namespace {

struct Seen {
  uint32_t address;
  std::vector<uint8_t> bytes;
  std::string text;
  int lineNumber;
  bool operator==(const Seen& o) const {
    return address == o.address && bytes == o.bytes && text == o.text && lineNumber == o.lineNumber;
  }
};

// About 1.3 MiB: several pieces, lines of every ending (LF, CR LF, a CR alone), a line far longer
// than a piece, and no line feed after the last line.
std::string LargeListing() {
  std::ostringstream out;
  uint32_t address = 0x401000;
  for (int i = 0; i < 30000; ++i, address += 2) {
    out << std::hex << address << "\t8B" << (i % 2 ? "EC" : " EC") << "\tmov ebp,esp ; " << std::dec << i
        << (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r");
    if (i % 1000 == 0) out << "; a comment\n\n";
    if (i == 12000) {
      out << std::hex << (address += 2) << "\t90\tnop " << std::string(600 * 1024, 'x') << "\n";
    }
  }
  out << std::hex << address << "\tC3\tretn";
  return out.str();
}

std::vector<Seen> ReadThroughInput(const std::string& file, ListingEncoding encoding, bool& ok, std::string& err) {
  ListingOptions options;
  options.file = file;
  options.encoding = encoding;
  std::istringstream in;
  std::ostringstream out, errors;
  Console console{in, out, errors};
  ListingInput input(options, console);
  std::vector<Seen> seen;
  ok = input.Open() && input.ForEachLine([&](ListingLine& l) {
    seen.push_back({l.address, l.bytes, l.text, l.lineNumber});
    return true;
  });
  err = errors.str();
  return seen;
}

TEST(ListingInput, PiecesOfAFileGiveTheLinesOfTheWholeListing) {
  TempFolder folder;
  const std::string content = LargeListing();
  folder.Write("large.lst", content);
  std::vector<ListingLine> whole;
  std::string error;
  ASSERT_TRUE(ParseListing(content, ListingEncoding::Gbk, whole, error)) << error;
  std::vector<Seen> expected;
  for (const ListingLine& l : whole) expected.push_back({l.address, l.bytes, l.text, l.lineNumber});

  bool ok = false;
  std::string err;
  const std::vector<Seen> seen = ReadThroughInput(folder.PathOf("large.lst"), ListingEncoding::Gbk, ok, err);
  EXPECT_TRUE(ok) << err;
  ASSERT_EQ(seen.size(), expected.size());
  EXPECT_TRUE(seen == expected);
  EXPECT_EQ(seen.back().text, "retn");
}

TEST(ListingInput, AnIllFormedLineFarIntoTheFileIsNamedAndNothingIsPrinted) {
  TempFolder folder;
  std::string content = LargeListing();
  // Break the last line: its number counts every line before it, across all pieces.
  const size_t lastLine = content.find_last_of("\r\n") + 1;
  int lastNumber = 1;
  for (size_t i = 0; i < content.size(); ++i) {
    lastNumber += content[i] == '\n' || (content[i] == '\r' && content.compare(i, 2, "\r\n") != 0);
  }
  content.replace(lastLine, content.find('\t', lastLine) - lastLine, "4G");
  folder.Write("broken.lst", content);

  bool ok = true;
  std::string err;
  ReadThroughInput(folder.PathOf("broken.lst"), ListingEncoding::Gbk, ok, err);
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, "quillet: " + folder.PathOf("broken.lst") + ": line " + std::to_string(lastNumber) +
                     ": the address is not 1 to 8 hex digits\n");

  std::istringstream in;
  std::ostringstream out, errors;
  Console console{in, out, errors};
  EXPECT_EQ(RunQuillet({"annotate", "--encoding", "gbk", folder.PathOf("broken.lst")}, console), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(errors.str(), err);
}

// The tool reads a file 256 KiB at a time. A line end whose CR is the last byte of a read is one
// line end, whether its line feed comes with the next read or none follows: the lines and their
// numbers are those of the whole listing.
TEST(ListingInput, ALineEndAtTheLastByteOfARead) {
  constexpr size_t kRead = 256 * 1024;
  for (const char* lineEnd : {"\r\n", "\r"}) {
    SCOPED_TRACE(lineEnd[1] == '\n' ? "CR LF" : "CR");
    std::string content;
    uint32_t address = 0x401000;
    char head[16];
    auto nextHead = [&] {
      std::snprintf(head, sizeof head, "%08X\t90\t", static_cast<unsigned>(address++));
      return std::string(head);
    };
    while (content.size() < kRead - 100) content += nextHead() + "nop\n";
    const std::string padded = nextHead();
    content += padded + std::string(kRead - 1 - content.size() - padded.size(), 'x') + lineEnd;
    ASSERT_EQ(content[kRead - 1], '\r');
    for (int i = 0; i < 10; ++i) content += nextHead() + "nop\n";
    content += "4G\t90\tnop\n";  // ill-formed: its number counts every line before it

    TempFolder folder;
    folder.Write("edge.lst", content);
    std::vector<ListingLine> whole;
    std::string wholeError;
    EXPECT_FALSE(ParseListing(content, ListingEncoding::Gbk, whole, wholeError));
    bool ok = true;
    std::string err;
    const std::vector<Seen> seen = ReadThroughInput(folder.PathOf("edge.lst"), ListingEncoding::Gbk, ok, err);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "quillet: " + folder.PathOf("edge.lst") + ": " + wholeError + "\n");
    content.erase(content.rfind("4G"));
    ASSERT_TRUE(ParseListing(content, ListingEncoding::Gbk, whole, wholeError)) << wholeError;
    ASSERT_EQ(seen.size(), whole.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].lineNumber, whole[i].lineNumber) << i;
      EXPECT_EQ(seen[i].text, whole[i].text) << i;
    }
  }
}

TEST(ListingReader, CheckingAgreesWithReadingAtTheEdgesOfALine) {
  struct Case {
    std::string content;
    std::string error;  // empty: the listing reads
    std::string lastText;
  };
  const Case cases[] = {
      {"1\t90\t\r\n", "", ""},                                    // an empty text before CR LF
      {"1\t90\r\n", "line 1: expected ADDRESS<TAB>DUMP<TAB>TEXT", ""},  // the CR is no field end
      {"1\t90\n2\t90\tnop\n", "line 1: expected ADDRESS<TAB>DUMP<TAB>TEXT", ""},
      {"1\t9\r0\tnop\n", "line 1: expected ADDRESS<TAB>DUMP<TAB>TEXT", ""},  // a CR alone ends a line
      {"1\t9\r\r\n0\tnop\n", "line 1: expected ADDRESS<TAB>DUMP<TAB>TEXT", ""},
      {"1\t90\tnop\r\r\n2\t90\tretn\r", "", "retn"},  // an empty line between; a CR alone at the end
      {"1\t90\tnop\r;\tnote\r\n3\t90\tnop\rx\n", "line 4: expected ADDRESS<TAB>DUMP<TAB>TEXT", ""},
      {"; a\tcomment\tline\n\n1\t90\tnop\tand a tab\n", "", "nop\tand a tab"},
      {"1\t90\tnop\r\n2\t90\tretn", "", "retn"},              // no line feed at the end
      {"1\t9090\tnop\n2\t90\tnop\n", "line 2: the address lies inside the previous instruction", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ListingReader reading(c.content, ListingEncoding::Gbk), checking(c.content, ListingEncoding::Gbk);
    ListingLine line;
    std::string lastText;
    int read = 0, checked = 0;
    while (reading.Next(line)) ++read, lastText = line.text;
    while (checking.Check()) ++checked;
    EXPECT_EQ(reading.error(), c.error);
    EXPECT_EQ(checking.error(), c.error);
    EXPECT_EQ(read, checked);
    if (c.error.empty()) {
      EXPECT_EQ(lastText, c.lastText);
    }
  }
}

TEST(ListingInput, AFileThatCannotBeRead) {
  TempFolder folder;
  bool ok = true;
  std::string err;
  ReadThroughInput(folder.PathOf("absent.lst"), ListingEncoding::Gbk, ok, err);
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, "quillet: cannot read " + folder.PathOf("absent.lst") + ": no such file\n");
}

}  // namespace
