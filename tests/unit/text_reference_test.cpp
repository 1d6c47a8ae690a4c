// The searches against a plain reading of their rules, on many small generated texts: fast paths
// (skipping ahead, comparing several bytes at once, one pass over a library) must agree with it.
#include <gtest/gtest.h>

#include <random>

#include "engine/annotate.h"
#include "engine/text.h"

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool SlowMatch(const Text& t, size_t i, const Text& w, bool ignoreCase) {
  for (size_t k = 0; k < w.size(); ++k) {
    unsigned char a = t[i + k], b = w[k];
    if (ignoreCase ? Fold(a) != Fold(b) : a != b) return false;
  }
  return true;
}

size_t Step(const Text& t, size_t i) { return static_cast<unsigned char>(t[i]) >= 0x80 ? 2 : 1; }

int SlowFind(const Text& t, const Text& w, int start, bool ic) {
  size_t i = start < 1 ? 0 : start - 1;
  if (i >= t.size()) return -1;
  if (w.empty()) return 1;
  for (; i + w.size() <= t.size(); i += Step(t, i)) {
    if (SlowMatch(t, i, w, ic)) return static_cast<int>(i) + 1;
  }
  return -1;
}

int SlowFindBackward(const Text& t, const Text& w, int start, bool ic) {
  size_t region = start < 1 ? 0 : start - 1;
  if (region > t.size()) region = t.size();
  if (region == 0) return -1;
  if (w.empty()) return 1;
  int last = -1;
  for (size_t i = 0; i + w.size() <= region; i += Step(t, i)) {
    if (SlowMatch(t, i, w, ic)) last = static_cast<int>(i) + 1;
  }
  return last;
}

Text SlowReplace(const Text& t, const Text& w, const Text& with, int start, int count, bool cs) {
  size_t i = start < 1 ? 0 : start - 1;
  if (t.empty() || w.empty() || i >= t.size() || count == 0) return t;
  Text out = t.substr(0, i);
  int done = 0;
  while (t.size() - i >= w.size() && (count < 0 || done < count)) {
    if (SlowMatch(t, i, w, !cs)) {
      out += with;
      i += w.size();
      ++done;
    } else {
      size_t n = std::min(Step(t, i), t.size() - i);
      out += t.substr(i, n);
      i += n;
    }
  }
  return out + t.substr(i);
}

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
    const bool flag = round % 2 == 0;
    SCOPED_TRACE(::testing::Message() << "round " << round);
    ASSERT_EQ(FindText(text, what, start, flag), SlowFind(text, what, start, flag));
    ASSERT_EQ(FindTextBackward(text, what, start, flag), SlowFindBackward(text, what, start, flag));
    const int count = countPick(rng);
    ASSERT_EQ(ReplaceText(text, what, "#", start, count, flag), SlowReplace(text, what, "#", start, count, flag));
  }
}

TEST(TextReference, FeatureLineAgreesWithALineByLineScan) {
  std::mt19937 rng(936);
  for (int round = 0; round < 5000; ++round) {
    const FeatureLibrary library = LibraryFromBytes(RandomText(rng, 120));
    const Text pattern = RandomText(rng, 3);
    int expected = 0;
    for (size_t i = 0; i < library.lines.size() && expected == 0; ++i) {
      if (SlowFind(library.lines[i], pattern, 1, true) != -1) expected = static_cast<int>(i) + 1;
    }
    SCOPED_TRACE(::testing::Message() << "round " << round);
    ASSERT_EQ(FindFeatureLine(library, pattern), expected);
  }
}

}  // namespace
