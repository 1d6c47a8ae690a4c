// The searches skip ahead to the next possible first byte instead of trying every position. These
// tests hold them to the plain character walk: start at the given byte, try a match, step one byte
// or two from a lead byte (0x80 or above). Lead bytes, trail bytes that look like ASCII letters and
// both letter cases are packed densely so that every skip decision is exercised.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "libraries/feature_library.h"
#include "libraries/lookup.h"
#include "text/text.h"

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool PlainMatch(const std::string& text, size_t i, const std::string& what, bool ignoreCase) {
  for (size_t k = 0; k < what.size(); ++k) {
    unsigned char a = static_cast<unsigned char>(text[i + k]), b = static_cast<unsigned char>(what[k]);
    if (ignoreCase ? Fold(a) != Fold(b) : a != b) return false;
  }
  return true;
}

size_t Step(const std::string& text, size_t i) { return static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1; }

int PlainFind(const std::string& text, const std::string& what, int start, Case letters) {
  const bool ignoreCase = letters == Case::kIgnore;
  size_t i = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  if (i >= text.size()) return -1;
  if (what.empty()) return 1;
  for (; i + what.size() <= text.size(); i += Step(text, i)) {
    if (PlainMatch(text, i, what, ignoreCase)) return static_cast<int>(i) + 1;
  }
  return -1;
}

int PlainFindBackward(const std::string& text, const std::string& what, int start, Case letters) {
  const bool ignoreCase = letters == Case::kIgnore;
  size_t region = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  if (region > text.size()) region = text.size();
  if (region == 0) return -1;
  if (what.empty()) return 1;
  int last = -1;
  for (size_t i = 0; i + what.size() <= region; i += Step(text, i)) {
    if (PlainMatch(text, i, what, ignoreCase)) last = static_cast<int>(i) + 1;
  }
  return last;
}

std::string PlainReplace(const std::string& text, const std::string& what, const std::string& with, int start,
                         int count, Case letters) {
  size_t i = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  if (text.empty() || what.empty() || i >= text.size() || count == 0) return text;
  std::string out = text.substr(0, i);
  int done = 0;
  while (text.size() - i >= what.size() && (count < 0 || done < count)) {
    if (PlainMatch(text, i, what, letters == Case::kIgnore)) {
      out += with;
      i += what.size();
      ++done;
    } else {
      size_t step = std::min(Step(text, i), text.size() - i);
      out += text.substr(i, step);
      i += step;
    }
  }
  return out + text.substr(i);
}

// Bytes that make the walk's decisions matter: letters in both cases, lead bytes, and trail-range
// bytes that are also ASCII letters.
const unsigned char kAlphabet[] = {'a', 'A', 'b', 'B', 'x', 'X', '0', ',', 0xB0, 0xD7, 0xA2, 0x81};

std::string RandomText(std::mt19937& rng, size_t minLength, size_t maxLength) {
  std::uniform_int_distribution<size_t> length(minLength, maxLength);
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 1);
  std::string text(length(rng), '\0');
  for (char& c : text) c = static_cast<char>(kAlphabet[pick(rng)]);
  return text;
}

// A long text of runs: ASCII runs and runs of lead-range bytes of random lengths, as Chinese
// templates with placeholders look.
std::string RandomRuns(std::mt19937& rng) {
  const unsigned char high[] = {0xB0, 0xD7, 0xA2, 0xCA};
  const unsigned char low[] = {'a', 'X', 'x', ','};
  std::uniform_int_distribution<size_t> runLength(1, 20), pick(0, 3);
  std::string text;
  while (text.size() < 150) {
    const unsigned char* bytes = text.size() % 2 ? high : low;
    for (size_t n = runLength(rng); n > 0; --n) text += static_cast<char>(bytes[pick(rng)]);
  }
  return text;
}

TEST(TextScan, SearchesAgreeWithThePlainWalk) {
  std::mt19937 rng(936);
  for (int round = 0; round < 40000; ++round) {
    // Short texts are walked byte by byte, long ones skipped through from anchor to anchor.
    const std::string text =
        round % 4 == 0 ? RandomText(rng, 60, 200) : round % 4 == 1 ? RandomRuns(rng) : RandomText(rng, 0, 24);
    const std::string what = RandomText(rng, 0, 3);
    const int start = std::uniform_int_distribution<int>(-1, static_cast<int>(text.size()) + 2)(rng);
    const int count = std::uniform_int_distribution<int>(-1, 2)(rng);
    const Case flag = (round & 1) != 0 ? Case::kIgnore : Case::kMatch;
    SCOPED_TRACE(::testing::PrintToString(text) + " / " + ::testing::PrintToString(what) + " start " +
                 std::to_string(start) + " count " + std::to_string(count) + (flag == Case::kIgnore ? " flag" : ""));
    ASSERT_EQ(FindText(text, what, start, flag), PlainFind(text, what, start, flag));
    ASSERT_EQ(FindTextBackward(text, what, start, flag), PlainFindBackward(text, what, start, flag));
    ASSERT_EQ(ReplaceText(text, what, "Q", start, count, flag), PlainReplace(text, what, "Q", start, count, flag));
  }
}

TEST(TextScan, LongRunsOfLeadRangeBytes) {
  // 0xD7 is both the first byte of the comment marker and a frequent lead and trail byte: only the
  // occurrences on a character start count, however long the run before them.
  const std::string marker = "\xD7\xA2\xCA\xCD\xA3\xBA";  // 注释：
  for (const std::string& lead : {std::string(), std::string(80, 'a')}) {  // walked, and skipped through
    for (size_t run = 0; run < 20; ++run) {
      const std::string text = lead + std::string(run, '\xD7') + marker + "ok";
      SCOPED_TRACE(std::to_string(lead.size()) + " " + std::to_string(run));
      EXPECT_EQ(FindText(text, marker, 1, Case::kMatch), PlainFind(text, marker, 1, Case::kMatch));
      EXPECT_EQ(TextAfterLast(text, marker, 0, Case::kMatch), run % 2 == 0 ? "ok" : "");
    }
  }
  // A trail byte that reads as the letter a is not the start of "ab".
  EXPECT_EQ(FindText("\xB0" "ab", "AB", 1, Case::kIgnore), -1);
  EXPECT_EQ(FindText("\xB0" "aab", "AB", 1, Case::kIgnore), 3);
  // Upper and lower case first letters interleaved: the earliest counts, whichever case it is.
  EXPECT_EQ(FindText("xxXxX-Xx-", "x-", 1, Case::kIgnore), 5);
  EXPECT_EQ(ReplaceText("Xx-xX-", "X-", "#", 1, kAllOccurrences, Case::kIgnore), "X#x#");
}

TEST(TextScan, FeatureLineIsTheFirstLineThatHoldsThePattern) {
  // Libraries with line ends everywhere, lone CR and LF, a lead byte just before CR LF (so that
  // the CR LF is not a line end), and patterns that hold CR or LF themselves.
  const unsigned char alphabet[] = {'a', 'A', 'x', '\r', '\n', 0xB0, 0xD7, ' '};
  std::mt19937 rng(54);
  std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 1);
  auto randomBytes = [&](size_t maxLength) {
    std::string bytes(std::uniform_int_distribution<size_t>(0, maxLength)(rng), '\0');
    for (char& c : bytes) c = static_cast<char>(alphabet[pick(rng)]);
    return bytes;
  };
  for (int round = 0; round < 20000; ++round) {
    const FeatureLibrary library = LibraryFromBytes(randomBytes(round % 2 ? 40 : 300));
    const std::string pattern = randomBytes(3);
    int expected = 0;
    for (size_t i = 0; i < library.lines.size() && expected == 0; ++i) {
      if (PlainFind(library.lines[i], pattern, 1, Case::kIgnore) != -1) expected = static_cast<int>(i) + 1;
    }
    SCOPED_TRACE(::testing::PrintToString(library.text) + " / " + ::testing::PrintToString(pattern));
    ASSERT_EQ(FindFeatureLine(library, pattern), expected);
  }
}

TEST(TextScan, DropCharsOnAsciiEndsAtTheFirstZeroByte) {
  // ASCII texts are cut by bytes without a conversion; the result must still be what the
  // conversion gives, which stops at the first zero byte.
  const std::string withZero("abc\0def", 7);
  EXPECT_EQ(DropFirstChars(withZero, 1), "bc");
  EXPECT_EQ(DropLastChars(withZero, 1), "ab");
  EXPECT_EQ(DropFirstChars(withZero, -1), "abc");
  EXPECT_EQ(DropLastChars(withZero, 3), "");
  EXPECT_EQ(DropFirstChars(std::string("\0x", 2), -1), "");
  // One non-ASCII byte anywhere before the zero takes the converting way: a Chinese character
  // counts as one character there.
  const std::string mixed = "ab\xD7\xA2" "cd";  // ab注cd
  EXPECT_EQ(DropFirstChars(mixed, 3), "cd");
  EXPECT_EQ(DropLastChars(mixed, 3), "ab");
}

}  // namespace
