#include "dump/hex_export.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

uint32_t Int32Before(const uint8_t* bytes, int offset) {
  uint32_t value;
  std::memcpy(&value, bytes - offset, sizeof value);
  return value;
}

// The value 1 and the count stand in the eight bytes before the returned address.
std::vector<uint8_t> BlockAt(const uint8_t* first) {
  EXPECT_EQ(Int32Before(first, 8), 1u);
  const uint32_t count = Int32Before(first, 4);
  return std::vector<uint8_t>(first, first + count);
}

class HexExport : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseHexExportBlock(); }
};

TEST_F(HexExport, BlockHoldsOneCountAndBytes) {
  const uint8_t* first = ConvertHexForExport("4D5A9000");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(BlockAt(first), (std::vector<uint8_t>{0x4D, 0x5A, 0x90, 0x00}));
  first = ConvertHexForExport("ABF");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(BlockAt(first), (std::vector<uint8_t>{0xAB, 0x0F}));
}

TEST_F(HexExport, EmptyAndNullGiveNoBlock) {
  ASSERT_NE(ConvertHexForExport("41"), nullptr);
  EXPECT_EQ(ConvertHexForExport(""), nullptr);
  EXPECT_EQ(ConvertHexForExport(nullptr), nullptr);
}

TEST_F(HexExport, EachCallReplacesTheBlock) {
  // Under the sanitizers a block that is not released on replacement or at release shows as a leak.
  const uint8_t* first = ConvertHexForExport("0102030405");
  ASSERT_NE(first, nullptr);
  const uint8_t* second = ConvertHexForExport("FF");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(BlockAt(second), (std::vector<uint8_t>{0xFF}));
}

}  // namespace
