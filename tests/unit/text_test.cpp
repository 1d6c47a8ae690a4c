#include "text/text.h"

#include <gtest/gtest.h>

#include "tests/support/gbk.h"
#include "text/display_length.h"
#include "text/encoding.h"

namespace {

struct FindCase {
  std::string text, what;
  int start;
  Case letters;
  int forward, backward;
};

TEST(FindText, ForwardAndBackwardTable) {
  const std::string zhong = Gbk("中");  // D6 D0
  const FindCase cases[] = {
      {"push ebp", "ebp", 1, Case::kMatch, 6, -1},
      {"push ebp", "EBP", 1, Case::kMatch, -1, -1},
      {"push ebp", "EBP", 1, Case::kIgnore, 6, -1},
      {"abcabc", "abc", 1, Case::kMatch, 1, -1},
      {"abcabc", "abc", 2, Case::kMatch, 4, -1},
      {"abcabc", "abc", 7, Case::kMatch, -1, 4},     // backward: region of the first 6 bytes
      {"abcabc", "abc", 6, Case::kMatch, -1, 1},     // the second one does not fit in 5 bytes
      {"abcabc", "abc", 0, Case::kMatch, 1, -1},     // start below 1 counts as 1 forward; empty region backward
      {"abc", "", 1, Case::kMatch, 1, -1},           // empty what: 1 when the region is not empty
      {"abc", "", 4, Case::kMatch, -1, 1},
      {"", "", 1, Case::kMatch, -1, -1},
      {"ab", "abc", 1, Case::kMatch, -1, -1},
      // A match never starts on the trail byte of a double-byte character.
      {"\xB0" "A" "A", "A", 1, Case::kMatch, 3, -1},
      {"\xB0" "A" "A", "A", 4, Case::kMatch, -1, 3},
      // A forward search that starts on a trail byte scans from exactly that byte.
      {"\xB0" "A" "A", "A", 2, Case::kMatch, 2, -1},
      // Folding also applies to a trail byte inside a match.
      {"x\xB0" "ay", "\xB0" "A", 1, Case::kIgnore, 2, -1},
      {zhong + "ret", "ret", 1, Case::kIgnore, 3, -1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE("text=" + c.text + " what=" + c.what + " start=" + std::to_string(c.start));
    EXPECT_EQ(FindText(c.text, c.what, c.start, c.letters), c.forward);
    EXPECT_EQ(FindTextBackward(c.text, c.what, c.start, c.letters), c.backward);
  }
}

TEST(FindTextBackward, LastOccurrenceInWholeText) {
  EXPECT_EQ(FindTextBackward("a.b.c", ".", 6, Case::kMatch), 4);
  // After a match the backward scan moves on by one character, so overlapping matches count.
  EXPECT_EQ(FindTextBackward("aaa", "aa", 4, Case::kMatch), 2);
}

struct ReplaceCase {
  std::string text, what, with;
  int start, count;
  Case letters;
  std::string expected;
};

TEST(ReplaceText, Table) {
  const ReplaceCase cases[] = {
      {"xxx and xxx", "xxx", "eax", 1, 1, Case::kMatch, "eax and xxx"},
      {"xxx and XXX", "xxx", "eax", 1, kAllOccurrences, Case::kIgnore, "eax and eax"},
      {"xxx and XXX", "xxx", "eax", 1, kAllOccurrences, Case::kMatch, "eax and XXX"},
      {"ESP ESP ESP", "ESP", "esp", 1, 2, Case::kMatch, "esp esp ESP"},
      {"abab", "ab", "b", 2, kAllOccurrences, Case::kMatch, "abb"},
      {"abc", "b", "bb", 1, kAllOccurrences, Case::kMatch, "abbc"},   // replaced text is never rescanned
      {"abc", "b", "x", 4, kAllOccurrences, Case::kMatch, "abc"},     // start beyond the end
      {"abc", "b", "x", 1, 0, Case::kMatch, "abc"},                   // count 0
      {"abc", "", "x", 1, kAllOccurrences, Case::kMatch, "abc"},
      {"", "b", "x", 1, kAllOccurrences, Case::kMatch, ""},
      {"XXXXXX", "XXXX", "1", 1, kAllOccurrences, Case::kMatch, "1XX"},
      // Trail bytes do not start a match: B0 58 is one character.
      {"\xB0" "XX", "X", "1", 1, kAllOccurrences, Case::kMatch, "\xB0" "X1"},
      // Started on a trail byte, the scan takes that byte as it is.
      {"\xB0" "XX", "X", "1", 2, kAllOccurrences, Case::kMatch, "\xB0" "11"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.what);
    EXPECT_EQ(ReplaceText(c.text, c.what, c.with, c.start, c.count, c.letters), c.expected);
    Text inPlace = c.text;
    ReplaceInPlace(inPlace, c.what, c.with, c.start, c.count, c.letters);
    EXPECT_EQ(inPlace, c.expected);
  }
  // An inserted value can form a longer run with what follows it.
  EXPECT_EQ(ReplaceText(ReplaceText("EXX XXXXXX", "EXX", "eax", 1, 1, Case::kMatch), "XXXXXX", "8", 1, 1, Case::kMatch), "eax 8");
}

TEST(SubTexts, LeftRightMid) {
  EXPECT_EQ(LeftText("ebp-0x8", 3), "ebp");
  EXPECT_EQ(LeftText("eb", 3), "eb");
  EXPECT_EQ(LeftText("ebp", 0), "");
  EXPECT_EQ(LeftText("ebp", -1), "");
  EXPECT_EQ(RightText("push ebp", 3), "ebp");
  EXPECT_EQ(RightText("es", 3), "es");
  EXPECT_EQ(RightText("es", -2), "");
  EXPECT_EQ(MidText("abcdef", 2, 3), "bcd");
  EXPECT_EQ(MidText("abcdef", 5, 9), "ef");
  EXPECT_EQ(MidText("abcdef", 7, 1), "");
  EXPECT_EQ(MidText("abcdef", 0, 1), "");
  EXPECT_EQ(MidText("abcdef", 1, 0), "");
}

TEST(ToLowerAscii, FoldsOnlyAsciiLettersOutsideDoubleByteCharacters) {
  EXPECT_EQ(ToLowerAscii("PUSH EBP"), "push ebp");
  EXPECT_EQ(ToLowerAscii("\xB0" "A" "B"), "\xB0" "A" "b");
  EXPECT_EQ(ToLowerAscii("[]@Z"), "[]@z");
}

// One code page 936 rule: a lead byte 0x81-0xFE and a trail byte 0x40-0xFE are one character,
// any other byte is one on its own.
TEST(DisplayLength, CountsADoubleByteCharacterOnce) {
  const struct {
    const char* text;
    int length;
  } cases[] = {
      {"", 0},
      {"\xB7\xB5\xBB\xD8" "eax", 5},  // 返回eax
      {"\x81\x40\xFE\xFE", 2},      // the ends of both ranges
      {"\x81", 1},                   // a lead byte at the end stands alone
      {"\x81" "0", 2},               // a byte below the trail range is no trail
      {"\x80" "a", 2},               // 0x80 and 0xFF lead nothing
      {"\xFF" "a", 2},
      {"\xB0\xA1\xB0", 2},           // a lead byte after a character
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayLength(c.text), c.length) << c.text;
}

TEST(CompareText, UnsignedBytes) {
  EXPECT_EQ(CompareText("", ""), 0);
  EXPECT_EQ(CompareText("0", "0"), 0);
  EXPECT_LT(CompareText("a", "\xB0"), 0);
  EXPECT_GT(CompareText("ab", "a"), 0);
  EXPECT_LT(CompareText("", "a"), 0);
}

TEST(TextAfterLast, MarkersAndSkipTail) {
  EXPECT_EQ(TextAfterLast("sub esp,0x14", "0x", 0, Case::kMatch), "14");
  EXPECT_EQ(TextAfterLast("sub esp,0x14", "0x", 1, Case::kMatch), "14");
  EXPECT_EQ(TextAfterLast("sub esp,0x14", ",", 1, Case::kMatch), "0x14");
  EXPECT_EQ(TextAfterLast("sub esp,eax,", ",", 1, Case::kMatch), "eax,");
  EXPECT_EQ(TextAfterLast("sub esp,eax,", ",", 0, Case::kMatch), "");
  EXPECT_EQ(TextAfterLast("eax,", ",", 1, Case::kMatch), "");
  EXPECT_EQ(TextAfterLast("a0XB", "0x", 0, Case::kIgnore), "B");
  EXPECT_EQ(TextAfterLast("a0XB", "0x", 0, Case::kMatch), "");
  EXPECT_EQ(TextAfterLast("", "0x", 0, Case::kMatch), "");
  EXPECT_EQ(TextAfterLast("x", "x", 1, Case::kMatch), "");
  // Double-byte texts: the marker of a library line, and a "0x" whose 0 is a trail byte.
  EXPECT_EQ(TextAfterLast(Gbk("push exx注释：一注释：二"), Gbk("注释："), 0, Case::kMatch), Gbk("二"));
  EXPECT_EQ(TextAfterLast("\xB0" "0x1", "0x", 0, Case::kMatch), "");
  EXPECT_EQ(TextAfterLast("0x2\xB0" "0x1", "0x", 0, Case::kMatch), "2\xB0" "0x1");
}

TEST(TextBetween, MarkersAndQuotes) {
  EXPECT_EQ(TextBetween("sub esp,0x14", " ", ",", 1, Case::kIgnore), "esp");
  EXPECT_EQ(TextBetween("[0]", "[", "]", 1, Case::kIgnore), "0");
  EXPECT_EQ(TextBetween("]a[", "[", "]", 1, Case::kIgnore), "");
  EXPECT_EQ(TextBetween("[]", "[", "]", 1, Case::kIgnore), "");
  EXPECT_EQ(TextBetween("no markers", "[", "]", 1, Case::kIgnore), "");
  EXPECT_EQ(TextBetween("say \"hi\" now", Gbk("#引号"), Gbk("#引号"), 1, Case::kMatch), "hi");
  EXPECT_EQ(TextBetween("A[b]C[d]", "[", "]", 4, Case::kMatch), "d");
  // A "]" that is the trail byte of a double-byte character does not close.
  EXPECT_EQ(TextBetween("[\xB0]]", "[", "]", 1, Case::kMatch), "\xB0]");
  EXPECT_EQ(TextBetween(Gbk("值[中文]"), "[", "]", 1, Case::kMatch), Gbk("中文"));
}

TEST(DropChars, CountsUtf16Units) {
  const std::string twoChinese = Gbk("注释");
  EXPECT_EQ(DropFirstChars(twoChinese + "abc", 2), "abc");
  EXPECT_EQ(DropLastChars("abc" + twoChinese, 2), "abc");
  EXPECT_EQ(DropFirstChars("mov eax,ebx", 4), "eax,ebx");
  EXPECT_EQ(DropLastChars("jnz short x", 8), "jnz");
  EXPECT_EQ(DropFirstChars("abc", 3), "");
  EXPECT_EQ(DropFirstChars("abc", 9), "");
  EXPECT_EQ(DropFirstChars("abc", -1), "abc");
  EXPECT_EQ(DropLastChars(twoChinese, -5), twoChinese);
  EXPECT_EQ(DropFirstChars("", 0), "");
}

TEST(Utf16, RoundTrip) {
  const std::string text = Gbk("函数体内自动注释");
  const std::string units = TextToUtf16(text, false);
  EXPECT_EQ(units.size(), 16u);
  EXPECT_EQ(units.substr(0, 2), std::string("\xFD\x51", 2));  // U+51FD
  EXPECT_EQ(TextToUtf16(text, true).size(), 18u);
  EXPECT_EQ(Utf16ToText(units), text);
  EXPECT_EQ(TextToUtf16("", false), "");
  EXPECT_EQ(TextToUtf16("", true), std::string(2, '\0'));
  EXPECT_EQ(Utf16ToText(std::string("\0\0A\0", 4)), "");
}

}  // namespace
