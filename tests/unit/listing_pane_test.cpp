/*
 * Tests ListingPane, which serves parsed listing lines to WalkFunction from a start index; each
 * annotated line goes through LineOutput to a LineTarget. It also tests FindListingLine, which
 * looks a line up by its exact start address.
 */
#include "listing/listing_pane.h"

#include <gtest/gtest.h>

#include "walk/line_output.h"

namespace {

// Uses EXPECT rather than ASSERT because the helper returns a value.
std::vector<ListingLine> Lines(const char* listing) {
  std::vector<ListingLine> lines;
  std::string error;
  EXPECT_TRUE(ParseListing(listing, ListingEncoding::Gbk, lines, error)) << error;
  return lines;
}

// Asks for the full format and records every line appended.
struct Collect : LineTarget {
  std::vector<Text> lines;
  bool FullFormatSelected() override { return true; }
  void AppendLine(const Text& line) override { lines.push_back(line); }
};

const char* const kListing =
    "401000\t55\tpush ebp\n"
    "401001\t33C0\txor eax,eax\n"
    "401003\tC3\tretn\n"
    "401004\t90\tnop\n";

// Starting at index 1, the walk writes xor and retn, then stops at retn, which carries the closing
// comment. Afterwards the selection is back on the start line, 0x401001.
TEST(ListingPane, WalksFromTheStartLineAndSetsItBack) {
  const auto lines = Lines(kListing);
  ListingPane pane(lines, 1);
  Collect target;
  LineOutput out(target);
  EXPECT_EQ(WalkFunction(pane, out, FeatureLibraries()), WalkEnd::kStopped);
  ASSERT_EQ(target.lines.size(), 2u);
  EXPECT_EQ(target.lines[0], "00401001  xor eax,eax  \r\n");
  EXPECT_EQ(target.lines[1], "00401003  retn  " + Text(kClosingComment) + "\r\n");
  EXPECT_EQ(pane.SelectedAddress(), 0x401001u);
}

// Starting at index 3 (nop), the walk runs past the last line and ends with kPaneEnd instead of
// kStopped.
TEST(ListingPane, RunningOutOfListingEndsTheWalk) {
  const auto lines = Lines(kListing);
  ListingPane pane(lines, 3);
  Collect target;
  LineOutput out(target);
  EXPECT_EQ(WalkFunction(pane, out, FeatureLibraries()), WalkEnd::kPaneEnd);
  EXPECT_EQ(target.lines, std::vector<Text>{"00401004  nop  \r\n"});
}

// Only an exact start address is found. 0x401002 is the second byte of the two-byte xor at
// 0x401001.
TEST(ListingPane, FindListingLine) {
  const auto lines = Lines(kListing);
  size_t index = 99;
  EXPECT_TRUE(FindListingLine(lines, 0x401003, index));
  EXPECT_EQ(index, 2u);
  EXPECT_FALSE(FindListingLine(lines, 0x401002, index));  // inside an instruction
}

}  // namespace
