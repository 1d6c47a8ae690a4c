// Text operations with positions and counts at the limits of int: every out-of-range argument
// means what its in-range neighbour means.
#include <climits>

#include <gtest/gtest.h>

#include "tests/support/gbk.h"
#include "text/text.h"

namespace {

// Any negative skipTail, down to INT_MIN, acts like 0, so the whole text is searched and a comma
// that ends the text leaves an empty result.
TEST(TextLimits, NegativeTailSearchesTheWholeText) {
  for (int skipTail : {-1, -1000, INT_MIN + 1, INT_MIN}) {
    EXPECT_EQ(TextAfterLast("sub esp,0x14", "0x", skipTail, Case::kMatch), "14") << skipTail;
    EXPECT_EQ(TextAfterLast("a,b,", ",", skipTail, Case::kMatch), "") << skipTail;
  }
  // A tail longer than the text leaves no region to search, so the result is empty.
  EXPECT_EQ(TextAfterLast("a,b,", ",", INT_MAX, Case::kMatch), "");
}

TEST(TextLimits, StartsAndCountsAtTheEndsOfInt) {
  const std::string chinese = Gbk("程序.入口");
  // A start of INT_MIN counts as 1, so "p" is found at byte 1.
  EXPECT_EQ(FindText("push ebp", "p", INT_MIN, Case::kMatch), 1);
  EXPECT_EQ(FindText("push ebp", "p", INT_MAX, Case::kMatch), -1);
  // INT_MAX clamps the backward region to all 8 bytes, so the last "p" is at byte 8.
  EXPECT_EQ(FindTextBackward("push ebp", "p", INT_MAX, Case::kMatch), 8);
  EXPECT_EQ(FindTextBackward("push ebp", "p", INT_MIN, Case::kMatch), -1);
  // A negative count means every occurrence.
  EXPECT_EQ(ReplaceText("xxx", "x", "y", INT_MIN, INT_MIN, Case::kMatch), "yyy");
  EXPECT_EQ(ReplaceText("xxx", "x", "y", INT_MAX, 1, Case::kMatch), "xxx");
  EXPECT_EQ(LeftText(chinese, INT_MAX), chinese);
  EXPECT_EQ(RightText(chinese, INT_MIN), "");
  EXPECT_EQ(MidText(chinese, INT_MAX, INT_MAX), "");
  // MidText counts bytes: start 3 skips the two-byte first character, and the overlong length runs
  // to the end.
  EXPECT_EQ(MidText(chinese, 3, INT_MAX), chinese.substr(2));
  EXPECT_EQ(TextBetween("[a]", "[", "]", INT_MIN, Case::kMatch), "a");
  EXPECT_EQ(DropFirstChars(chinese, INT_MAX), "");
  EXPECT_EQ(DropLastChars(chinese, INT_MIN), chinese);
}

}  // namespace
