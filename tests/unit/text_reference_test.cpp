// The searches against a plain reading of their rules, on many small generated texts: fast paths
// (skipping ahead, comparing several bytes at once, one pass over a library) must agree with it.
#include <gtest/gtest.h>

#include <random>

#include "libraries/lookup.h"
#include "tests/support/text_reference.h"
#include "text/text.h"

namespace {

// Texts over a small alphabet that makes collisions likely: letters in both cases, lead bytes
// whose trail byte is a letter, CR and LF.
Text RandomText(std::mt19937& rng, size_t maxLength) {
  static const char kAlphabet[] = {'a', 'A', 'x', 'X', 'e', '0', ' ', '\r', '\n',
                                   '\xB0', '\xD7', '\x80', '\xFE', 'r', 'R'};
  std::uniform_int_distribution<size_t> length(0, maxLength);
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 1);
  Text t(length(rng), ' ');
  for (char& c : t) c = kAlphabet[pick(rng)];
  return t;
}

TEST(TextReference, SearchesAndReplacementsAgreeWithTheirRules) {
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> startPick(-2, 70);
  std::uniform_int_distribution<int> countPick(-1, 3);
  for (int round = 0; round < 30000; ++round) {
    const Text text = RandomText(rng, round % 10 == 0 ? 200 : 40);
    const Text what = RandomText(rng, round % 7 == 0 ? 12 : 4);
    const int start = startPick(rng);
    const Case flag = round % 2 == 0 ? Case::kIgnore : Case::kMatch;
    SCOPED_TRACE(::testing::Message() << "round " << round);
    ASSERT_EQ(FindText(text, what, start, flag), reference::Find(text, what, start, flag));
    ASSERT_EQ(FindTextBackward(text, what, start, flag), reference::FindBackward(text, what, start, flag));
    const int count = countPick(rng);
    ASSERT_EQ(ReplaceText(text, what, "#", start, count, flag), reference::Replace(text, what, "#", start, count, flag));
    // In place, with a value longer than most patterns, so that the rest of the text moves.
    Text inPlace = text;
    ReplaceInPlace(inPlace, what, "#\xB0", start, count, flag);
    ASSERT_EQ(inPlace, reference::Replace(text, what, "#\xB0", start, count, flag));
  }
}

TEST(TextReference, FeatureLineAgreesWithALineByLineScan) {
  std::mt19937 rng(936);
  for (int round = 0; round < 5000; ++round) {
    const FeatureLibrary library = LibraryFromBytes(RandomText(rng, 120));
    const Text pattern = RandomText(rng, 3);
    int expected = 0;
    for (size_t i = 0; i < library.lines.size() && expected == 0; ++i) {
      if (reference::Find(library.lines[i], pattern, 1, Case::kIgnore) != -1) expected = static_cast<int>(i) + 1;
    }
    SCOPED_TRACE(::testing::Message() << "round " << round);
    ASSERT_EQ(FindFeatureLine(library, pattern), expected);
  }
}

}  // namespace
