#include "text/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "text/eight_bytes.h"
#include "text/encoding.h"
#include "text/search.h"

namespace {

inline unsigned char Byte(TextView text, size_t i) { return static_cast<unsigned char>(text[i]); }

// Width of the character that starts at byte i: two for a lead byte (0x80 or above), else one.
inline size_t CharWidth(TextView text, size_t i) { return Byte(text, i) >= 0x80 ? 2 : 1; }

inline unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// A 1-based start turned into a byte offset (less than 1 counts as 1).
inline size_t StartOffset(int start) { return start < 1 ? 0 : static_cast<size_t>(start) - 1; }

}  // namespace

int FindText(TextView text, TextView what, int start, Case letters) {
  const size_t i = StartOffset(start);
  if (i >= text.size()) return -1;
  if (what.empty()) return 1;
  if (text.size() - i <= kShortText) {
    const size_t p = WalkSearch(text.data(), text.size(), i, what.data(), what.size(), letters);
    return p == TextView::npos ? -1 : static_cast<int>(p + 1);
  }
  return TextFinder(what, letters).FindIn(text, start);
}

int FindTextBackward(TextView text, TextView what, int start, Case letters) {
  size_t region = StartOffset(start);
  if (region > text.size()) region = text.size();
  if (region == 0) return -1;
  if (what.empty()) return 1;
  // Every match along the walk from the first byte; the walk steps on by one character after a
  // match, so overlapping matches count.
  if (region <= kShortText) {
    int last = -1;
    for (size_t from = 0;;) {
      const size_t p = WalkSearch(text.data(), region, from, what.data(), what.size(), letters);
      if (p == TextView::npos) return last;
      last = static_cast<int>(p + 1);
      from = p + CharWidth(text, p);
    }
  }
  const TextFinder finder(what, letters);
  TextFinder::Scan searcher(finder, text.data(), region);
  int last = -1;
  size_t from = 0;
  for (;;) {
    const size_t p = searcher.Next(from);
    if (p == TextView::npos) return last;
    last = static_cast<int>(p + 1);
    from = p + CharWidth(text, p);
  }
}

namespace {

// Appends the text with the first `count` matches from byte i on replaced; false, with nothing
// appended, when there is no match.
bool AppendIfReplaced(Text& out, TextView text, TextView what, TextView with, size_t i, int count, Case letters) {
  const size_t length = text.size();
  if (text.empty() || what.empty() || i >= length || count == 0) return false;
  const size_t whatLength = what.size();
  const TextFinder finder(what, letters);
  TextFinder::Scan searcher(finder, text.data(), length);
  size_t p = searcher.Next(i);
  if (p == TextView::npos) return false;
  out.reserve(out.size() + length + (with.size() > whatLength ? with.size() - whatLength : 0));
  out.append(text.data(), p);
  // The bytes between matches are copied whole; after a match the walk goes on right behind it.
  for (int done = 1;; ++done) {
    out.append(with.data(), with.size());
    i = p + whatLength;
    if (count >= 0 && done >= count) break;
    p = searcher.Next(i);
    if (p == TextView::npos) break;
    out.append(text.data() + i, p - i);
  }
  out.append(text.data() + i, length - i);
  return true;
}

}  // namespace

Text ReplaceText(TextView text, TextView what, TextView with, int start, int count, Case letters) {
  Text out;
  if (!AppendIfReplaced(out, text, what, with, StartOffset(start), count, letters)) out.assign(text);
  return out;
}

void ReplaceInPlace(Text& text, TextView what, TextView with, int start, int count, Case letters) {
  size_t i = StartOffset(start);
  if (text.empty() || what.empty() || i >= text.size() || count == 0) return;
  if (count < 0 || count > 2) {
    // Many matches: one pass into a new text, so that the tail is not moved once per match.
    Text out;
    if (AppendIfReplaced(out, text, what, with, i, count, letters)) text.swap(out);
    return;
  }
  const TextFinder finder(what, letters);
  for (int done = 0; done < count; ++done) {
    // The bytes behind a replacement are the text's own, and the walk starts afresh there, as it
    // does behind a match: the search goes on from there in the changed text.
    const size_t p = TextFinder::Scan(finder, text.data(), text.size()).Next(i);
    if (p == TextView::npos) return;
    text.replace(p, what.size(), with.data(), with.size());
    i = p + with.size();
  }
}

TextView LeftView(TextView text, int n) {
  if (n <= 0) return TextView();
  return text.substr(0, static_cast<size_t>(n));
}

TextView RightView(TextView text, int n) {
  if (n <= 0) return TextView();
  size_t count = static_cast<size_t>(n);
  return count >= text.size() ? text : text.substr(text.size() - count);
}

TextView MidView(TextView text, int start, int n) {
  if (start < 1 || static_cast<size_t>(start) > text.size() || n <= 0) return TextView();
  return text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(n));
}

Text LeftText(TextView text, int n) { return Text(LeftView(text, n)); }
Text RightText(TextView text, int n) { return Text(RightView(text, n)); }
Text MidText(TextView text, int start, int n) { return Text(MidView(text, start, n)); }

Text ToLowerAscii(TextView text) {
  Text out(text);
  LowerAsciiInPlace(out);
  return out;
}

void LowerAsciiInPlace(Text& text) {
  char* const bytes = &text[0];
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    // Eight ASCII bytes from a character start are eight characters of their own.
    if (n - i >= 8) {
      const uint64_t eight = Load8(bytes + i);
      if ((eight & kHighBits) == 0) {
        Store8(bytes + i, FoldAscii8(eight));
        i += 8;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      i += 2;  // both bytes of a double-byte character stay as they are
    } else {
      bytes[i] = static_cast<char>(FoldAscii(c));
      ++i;
    }
  }
}

int CompareText(TextView a, TextView b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  int c = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

Text TextAfterLast(TextView text, TextView marker, int skipTail, Case letters) {
  return Text(AfterLastView(text, marker, skipTail, letters));
}

TextView AfterLastView(TextView text, TextView marker, int skipTail, Case letters) {
  const int64_t length = static_cast<int64_t>(text.size());
  int64_t start = length - skipTail + 1;
  if (start < 1) return TextView();
  // A negative tail leaves the whole text to search; keep the start from wrapping past INT_MAX.
  if (start > length + 1) start = length + 1;
  if (start > INT_MAX) start = INT_MAX;
  int p = FindTextBackward(text, marker, static_cast<int>(start), letters);
  if (p == -1) return TextView();
  return RightView(text, static_cast<int>(length - static_cast<int64_t>(marker.size()) - p + 1));
}

namespace {

// The marker with every "#引号" turned into a double quote.
Text QuotesNamed(TextView marker) {
  static const char kQuoteName[] = "#\xD2\xFD\xBA\xC5";  // "#引号"
  return ReplaceText(marker, kQuoteName, "\"", 1, kAllOccurrences, Case::kMatch);
}

TextView BetweenMarkers(TextView text, TextView open, TextView close, int start, Case letters) {
  int p = FindText(text, open, start, letters);
  if (p == -1) return TextView();
  int q = p + static_cast<int>(open.size());
  int r = FindText(text, close, q, letters);
  if (r == -1) return TextView();
  return MidView(text, q, r - q);
}

}  // namespace

Text TextBetween(TextView text, TextView open, TextView close, int start, Case letters) {
  return Text(BetweenView(text, open, close, start, letters));
}

TextView BetweenView(TextView text, TextView open, TextView close, int start, Case letters) {
  // Only a marker with a '#' can name a quote; markers are a few bytes long.
  if (open.find('#') == TextView::npos && close.find('#') == TextView::npos) {
    return BetweenMarkers(text, open, close, start, letters);
  }
  return BetweenMarkers(text, QuotesNamed(open), QuotesNamed(close), start, letters);
}

namespace {

// The UTF-16 bytes of text that DropFirstChars / DropLastChars keep: B - 2n of them, or all for a negative n.
int64_t KeptUtf16Bytes(int64_t total, int n) { return n < 0 ? total : total - 2 * static_cast<int64_t>(n); }

// The length of the text up to its first zero byte, which is all that the conversion sees, when
// every byte before it is ASCII; -1 otherwise. Code page 936 maps each ASCII byte to the UTF-16
// unit of the same value, so such a text has one unit per byte and needs no conversion.
int64_t AsciiLength(TextView text) {
  const size_t length = std::min(text.size(), text.find('\0'));
  for (size_t i = 0; i < length; ++i) {
    if (Byte(text, i) >= 0x80) return -1;
  }
  return static_cast<int64_t>(length);
}

}  // namespace

Text DropFirstChars(TextView text, int n) {
  const int64_t ascii = AsciiLength(text);
  if (ascii >= 0) {
    const int64_t keep = KeptUtf16Bytes(2 * ascii, n) / 2;
    return keep <= 0 ? Text() : Text(text.substr(static_cast<size_t>(ascii - keep), static_cast<size_t>(keep)));
  }
  std::string units = TextToUtf16(text, false);
  int64_t keep = KeptUtf16Bytes(static_cast<int64_t>(units.size()), n);
  if (keep <= 0) return Text();
  return Utf16ToText(units.substr(units.size() - static_cast<size_t>(keep)));
}

Text DropLastChars(TextView text, int n) {
  const int64_t ascii = AsciiLength(text);
  if (ascii >= 0) {
    const int64_t keep = KeptUtf16Bytes(2 * ascii, n) / 2;
    return keep <= 0 ? Text() : Text(text.substr(0, static_cast<size_t>(keep)));
  }
  std::string units = TextToUtf16(text, false);
  int64_t keep = KeptUtf16Bytes(static_cast<int64_t>(units.size()), n);
  if (keep <= 0) return Text();
  return Utf16ToText(units.substr(0, static_cast<size_t>(keep)));
}

std::vector<TextView> SplitTextViews(TextView text, TextView delimiter) {
  std::vector<TextView> items;
  if (text.empty()) return items;
  if (delimiter.empty()) {
    items.push_back(text);
    return items;
  }
  const size_t length = text.size();
  size_t cut = 0;
  size_t i = 0;
  while (i < length) {
    if (text.compare(i, delimiter.size(), delimiter) == 0) {
      items.push_back(text.substr(cut, i - cut));
      i += delimiter.size();
      cut = i;
    } else {
      i += CharWidth(text, i);
    }
  }
  if (cut < length) items.push_back(text.substr(cut));
  return items;
}

std::vector<Text> SplitText(const Text& text, const Text& delimiter) {
  const std::vector<TextView> views = SplitTextViews(text, delimiter);
  return std::vector<Text>(views.begin(), views.end());
}
