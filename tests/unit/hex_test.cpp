#include "dump/hex.h"

#include <gtest/gtest.h>

namespace {

struct HexCase {
  const char* text;
  Bytes expected;
};

TEST(HexTextToBytes, PairsByPosition) {
  const HexCase cases[] = {
      {"4D5A9000", {0x4D, 0x5A, 0x90, 0x00}},
      {"4d5a", {0x4D, 0x5A}},
      {"ABF", {0xAB, 0x0F}},  // a final single digit is a byte of its own
      {"", {}},
      {"G1", {0xE1}},         // not a digit: -2, so -2 * 16 + 1 = -31, low byte E1
      {"1G", {0x0E}},         // 1 * 16 - 2
      {"GG", {0xDE}},         // -2 * 16 - 2 = -34
      {"4D 5A", {0x4D, 0xE5, 0x0A}},  // a blank takes its place in a pair: " 5" is -27, then "A"
      {"\xB0\xA1", {0xDE}},   // both bytes of a double-byte character count as non-digits
      {"z", {0xFE}},
  };
  for (const HexCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HexTextToBytes(c.text), c.expected);
  }
}

}  // namespace
