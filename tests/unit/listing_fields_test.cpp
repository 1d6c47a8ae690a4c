// The one-pass scan of a line's first two fields takes exactly the lines the field rules take,
// with the same fields: the reader trusts it for every well-formed line and asks the rules only
// about the others.
#include "listing/listing_fields.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char kExpected[] = "expected ADDRESS<TAB>DUMP<TAB>TEXT";
const char kAddress[] = "the address is not 1 to 8 hex digits";
const char kEmpty[] = "the dump is empty";
const char kOdd[] = "the dump has an odd number of hex digits";
const char kHolds[] = "the dump holds a character that is not a hex digit, a blank or ':'";

struct Case {
  std::string line;     // without its line end
  std::string problem;  // empty: well-formed
  uint32_t address;
  size_t byteCount;
};

const Case kCases[] = {
    {"00401000\t55\tpush ebp", "", 0x401000, 1},
    {"abcdefAB\t90\t", "", 0xABCDEFAB, 1},
    {"89ABCDEF\t90\tnop", "", 0x89ABCDEF, 1},
    {"01234567\t90\tnop", "", 0x1234567, 1},
    {"FFFFFFFF\t90\tnop", "", 0xFFFFFFFF, 1},
    {"1\t90\tnop", "", 1, 1},
    {"0040100\t90\tnop", "", 0x40100, 1},
    {"0040100a\t64:A1 00000000\tmov eax,dword ptr fs:[0]", "", 0x40100A, 6},
    {"1\t8BEC8BEC\tx", "", 1, 4},                                // eight digits, then the tab
    {"1\t0102030405060708090A0B0C0D0E0F10\tx", "", 1, 16},       // several words
    {"1\t01 02 03:04 05 06 07 08 09 0a 0b\tx", "", 1, 11},
    {"1\t5 5\tx", "", 1, 1},                                      // a pair split by a blank
    {"1\t :5:5 \tx", "", 1, 1},
    {"1\t90\tnop\tand a tab", "", 1, 1},
    {"", kExpected, 0, 0},
    {"00401000", kExpected, 0, 0},
    {"00401000\t55", kExpected, 0, 0},
    {"0040100G\t5X", kExpected, 0, 0},                            // the fields are checked first
    {"123456789\t55", kExpected, 0, 0},
    {"0040100G\t55\tx", kAddress, 0, 0},
    {"G0401000\t55\tx", kAddress, 0, 0},
    {"123456789\t55\tx", kAddress, 0, 0},
    {"\t55\tx", kAddress, 0, 0},
    {"\t\t", kAddress, 0, 0},
    {"00401000 \t55\tx", kAddress, 0, 0},
    {" 401000\t55\tx", kAddress, 0, 0},
    {";0401000\t55\tx", kAddress, 0, 0},
    {"0040100\xB0\t55\tx", kAddress, 0, 0},                       // high bit set: 0xB0 is no '0'
    {"\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\t55\tx", kAddress, 0, 0},
    {"004010\xC1" "0\t55\tx", kAddress, 0, 0},                    // nor is 0xC1 an 'A'
    {"0040:000\t55\tx", kAddress, 0, 0},
    {"00401000\t\tx", kEmpty, 0, 0},
    {"00401000\t :: \tx", kEmpty, 0, 0},
    {"00401000\t5\tx", kOdd, 0, 0},
    {"00401000\t555 55 55 55\tx", kOdd, 0, 0},
    {"00401000\t5X\tx", kHolds, 0, 0},
    {"00401000\t55555555555555X5\tx", kHolds, 0, 0},             // in the second word
    {"00401000\t55\xB5\tx", kHolds, 0, 0},
    {"00401000\t55\xBA\tx", kHolds, 0, 0},                        // 0xBA is no ':'
    {std::string("00401000\t5\0" "5\tx", 15), kHolds, 0, 0},
    {"1\t9\r0\tnop", kHolds, 0, 0},
};

// The line, its line end and what may follow, in a buffer of exactly that size: a read past its
// end is caught under AddressSanitizer.
struct Buffer {
  explicit Buffer(const std::string& bytes) : size(bytes.size()), data(new char[bytes.size()]) {
    std::copy(bytes.begin(), bytes.end(), data.get());
  }
  size_t size;
  std::unique_ptr<char[]> data;
};

TEST(ListingFields, TheScanTakesWhatTheRulesTake) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    ListingFields checked;
    std::string problem;
    const bool wellFormed = CheckListingFields(c.line.data(), c.line.data() + c.line.size(), checked, problem);
    EXPECT_EQ(problem, c.problem);
    ASSERT_EQ(wellFormed, c.problem.empty());
    if (wellFormed) {
      EXPECT_EQ(checked.address, c.address);
      EXPECT_EQ(checked.byteCount, c.byteCount);
    }
    // The line alone, with either line end, and followed by a line the scan must not run into.
    for (const char* after : {"\n", "\r\n", "\nFFFFFFFF\t90\tnop\n", "\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"}) {
      const Buffer buffer(c.line + after);
      ListingFields scanned;
      ASSERT_EQ(ScanListingFields(buffer.data.get(), buffer.data.get() + buffer.size, scanned), wellFormed) << after;
      if (!wellFormed) continue;
      EXPECT_EQ(scanned.address, checked.address);
      EXPECT_EQ(scanned.dump - buffer.data.get(), checked.dump - c.line.data());
      EXPECT_EQ(scanned.dumpEnd - buffer.data.get(), checked.dumpEnd - c.line.data());
      EXPECT_EQ(scanned.byteCount, checked.byteCount);
    }
  }
}

TEST(ListingFields, DumpBytes) {
  const std::string line = "1\t64:A1 0 0 00000F\tmov";
  ListingFields fields;
  std::string problem;
  ASSERT_TRUE(CheckListingFields(line.data(), line.data() + line.size(), fields, problem)) << problem;
  std::vector<uint8_t> bytes = {1, 2, 3};  // refilled, not appended to
  ListingDumpBytes(fields, bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x64, 0xA1, 0x00, 0x00, 0x00, 0x0F}));
}

}  // namespace
