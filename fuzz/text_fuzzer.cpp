// Every text operation of the engine with any arguments: texts with double-byte characters, lone
// lead bytes, zero bytes; start positions and counts negative, zero, past the end or at the limits
// of int.
//
// Input: fields separated by the byte 0x1F. The first byte of the first field picks the operation;
// the other fields are its arguments in order, texts as they are and numbers in decimal (clamped
// to the range of int; an empty or missing field is 0 or the empty text). A flag is a number
// other than 0.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/split_check.h"
#include "libraries/feature_library.h"
#include "tests/support/text_reference.h"
#include "text/encoding.h"
#include "text/search.h"
#include "text/text.h"

namespace {

struct Arguments {
  std::vector<std::string> fields;

  const Text& T(size_t i) const {
    static const Text kEmpty;
    return i < fields.size() ? fields[i] : kEmpty;
  }
  int N(size_t i) const {
    const std::string& f = T(i);
    if (f.empty()) return 0;
    bool negative = f[0] == '-';
    long long value = 0;
    for (size_t k = negative ? 1 : 0; k < f.size() && f[k] >= '0' && f[k] <= '9'; ++k) {
      value = value * 10 + (f[k] - '0');
      if (value > 1LL << 40) break;
    }
    if (negative) value = -value;
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
  }
  bool Flag(size_t i) const { return N(i) != 0; }
};

unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Whether `what` stands at the 1-based position p of text.
bool StandsAt(const Text& text, int p, const Text& what, bool ignoreCase) {
  if (p < 1 || static_cast<size_t>(p) - 1 + what.size() > text.size()) return false;
  for (size_t k = 0; k < what.size(); ++k) {
    unsigned char a = static_cast<unsigned char>(text[p - 1 + k]), b = static_cast<unsigned char>(what[k]);
    if (ignoreCase ? Fold(a) != Fold(b) : a != b) return false;
  }
  return true;
}

bool IsPrefix(const Text& part, const Text& text) { return text.compare(0, part.size(), part) == 0 && part.size() <= text.size(); }
bool IsSuffix(const Text& part, const Text& text) {
  return part.size() <= text.size() && text.compare(text.size() - part.size(), part.size(), part) == 0;
}
int Sign(int v) { return (v > 0) - (v < 0); }

// Texts that code page 936 carries through UTF-16 and back unchanged.
bool RoundTrips(const Text& text) {
  return text.find('\0') == Text::npos && Utf16ToText(TextToUtf16(text, false)) == text;
}

// The searches and the replacement say what their plain readings say.
void Find(const Arguments& a) {
  const Text& text = a.T(1);
  const Text& what = a.T(2);
  const int start = a.N(3);
  const Case letters = a.Flag(4) ? Case::kIgnore : Case::kMatch;
  const int p = FindText(text, what, start, letters);
  FUZZ_CHECK(p == reference::Find(text, what, start, letters));
  FUZZ_CHECK(TextFinder(what, letters).FindIn(text, start) == p);
}

void FindBackward(const Arguments& a) {
  const Text& text = a.T(1);
  const Text& what = a.T(2);
  const int start = a.N(3);
  const Case letters = a.Flag(4) ? Case::kIgnore : Case::kMatch;
  FUZZ_CHECK(FindTextBackward(text, what, start, letters) == reference::FindBackward(text, what, start, letters));
}

void Replace(const Arguments& a) {
  const Text& text = a.T(1);
  const Text& what = a.T(2);
  const Text& with = a.T(3);
  const int start = a.N(4);
  const int count = a.N(5);
  const Case letters = a.Flag(6) ? Case::kMatch : Case::kIgnore;
  FUZZ_CHECK(ReplaceText(text, what, with, start, count, letters) ==
             reference::Replace(text, what, with, start, count, letters));
  Text inPlace = text;
  ReplaceInPlace(inPlace, what, with, start, count, letters);
  FUZZ_CHECK(inPlace == reference::Replace(text, what, with, start, count, letters));
}

void Cut(const Arguments& a) {
  const Text& text = a.T(1);
  const int n = a.N(2);
  const size_t want = n <= 0 ? 0 : static_cast<size_t>(n);
  const size_t kept = want < text.size() ? want : text.size();
  FUZZ_CHECK(LeftText(text, n) == text.substr(0, kept));
  FUZZ_CHECK(RightText(text, n) == text.substr(text.size() - kept));
  const int start = a.N(3);
  const Text mid = MidText(text, start, n);
  if (!mid.empty()) FUZZ_CHECK(start >= 1 && mid == text.substr(static_cast<size_t>(start) - 1, want));
  if (start >= 1 && static_cast<size_t>(start) <= text.size() && n > 0) FUZZ_CHECK(!mid.empty());
}

bool HasDoubleByte(const Text& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return true;
  }
  return false;
}

void Lower(const Arguments& a) {
  const Text& text = a.T(1);
  const Text& what = a.T(2);
  const Text lower = ToLowerAscii(text);
  FUZZ_CHECK(lower.size() == text.size());
  FUZZ_CHECK(ToLowerAscii(lower) == lower);
  // On ASCII texts a search that ignores case is an exact search of the lower-cased texts.
  if (!HasDoubleByte(text) && !HasDoubleByte(what)) {
    FUZZ_CHECK(FindText(lower, ToLowerAscii(what), 1, Case::kMatch) == FindText(text, what, 1, Case::kIgnore));
  }
}

void Compare(const Arguments& a) {
  const Text& x = a.T(1);
  const Text& y = a.T(2);
  FUZZ_CHECK(Sign(CompareText(x, y)) == -Sign(CompareText(y, x)));
  FUZZ_CHECK((CompareText(x, y) == 0) == (x == y));
}

void AfterLast(const Arguments& a) {
  const Text& text = a.T(1);
  const Text& marker = a.T(2);
  const int skipTail = a.N(3);
  const Case letters = a.Flag(4) ? Case::kIgnore : Case::kMatch;
  const Text after = TextAfterLast(text, marker, skipTail, letters);
  FUZZ_CHECK(IsSuffix(after, text));
  // A tail of zero bytes or fewer leaves the whole text to search.
  if (skipTail < 0) FUZZ_CHECK(after == TextAfterLast(text, marker, 0, letters));
  if (!after.empty() && !marker.empty()) {
    FUZZ_CHECK(StandsAt(text, static_cast<int>(text.size() - after.size() - marker.size()) + 1, marker, letters == Case::kIgnore));
  }
}

void Between(const Arguments& a) {
  const Text& text = a.T(1);
  const Text between = TextBetween(text, a.T(2), a.T(3), a.N(4), a.Flag(5) ? Case::kIgnore : Case::kMatch);
  FUZZ_CHECK(text.find(between) != Text::npos);
}

void Drop(const Arguments& a) {
  const Text& text = a.T(1);
  const int n = a.N(2);
  const Text first = DropFirstChars(text, n);
  const Text last = DropLastChars(text, n);
  if (n <= 0) FUZZ_CHECK(first == last);
  if (RoundTrips(text)) {
    FUZZ_CHECK(IsSuffix(first, text));
    FUZZ_CHECK(IsPrefix(last, text));
    if (n <= 0) FUZZ_CHECK(first == text);
  }
}

void Utf16(const Arguments& a) {
  const Text& text = a.T(1);
  const std::string bare = TextToUtf16(text, false);
  const std::string terminated = TextToUtf16(text, true);
  FUZZ_CHECK(bare.size() % 2 == 0);
  FUZZ_CHECK(terminated == bare + std::string(2, '\0'));
  for (size_t i = 0; i < bare.size(); i += 2) FUZZ_CHECK(bare[i] != '\0' || bare[i + 1] != '\0');
  const Text back = Utf16ToText(a.T(2));
  FUZZ_CHECK(back.find('\0') == Text::npos);
}

void Split(const Arguments& a) {
  const Text& text = a.T(1);
  const Text& delimiter = a.T(2).empty() ? Text("\r\n") : a.T(2);
  CheckSplitRejoins(text, SplitText(text, delimiter), delimiter);
}

struct Operation {
  char key;
  void (*run)(const Arguments&);
};

const Operation kOperations[] = {
    {'F', Find}, {'B', FindBackward}, {'R', Replace}, {'C', Cut},       {'L', Lower},
    {'K', Compare}, {'A', AfterLast}, {'W', Between}, {'D', Drop}, {'U', Utf16}, {'S', Split},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Arguments args;
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t begin = 0;
  while (true) {
    size_t end = input.find('\x1F', begin);
    args.fields.push_back(input.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  const char key = args.T(0).empty() ? '\0' : args.T(0)[0];
  for (const Operation& op : kOperations) {
    if (op.key == key) op.run(args);
  }
  return 0;
}
