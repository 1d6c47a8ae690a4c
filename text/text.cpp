#include "text/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "text/eight_bytes.h"
#include "platform/platform.h"

namespace {

inline unsigned char Byte(TextView text, size_t i) { return static_cast<unsigned char>(text[i]); }

// Width of the character that starts at byte i: two for a lead byte (0x80 or above), else one.
inline size_t CharWidth(TextView text, size_t i) { return Byte(text, i) >= 0x80 ? 2 : 1; }

inline unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

inline bool SameWords(uint64_t a, uint64_t b, bool ignoreCase) {
  return ignoreCase ? FoldAscii8(a) == FoldAscii8(b) : a == b;
}

inline uint64_t Load4(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Whether the bytes at t equal what (n bytes), ASCII letters folded when ignoreCase. Eight bytes
// at a time: most comparisons fail within the first eight. The last word of a pattern that is not
// a whole number of words overlaps the one before it.
inline bool SameBytes(const char* t, const char* what, size_t n, bool ignoreCase) {
  if (n >= 8) {
    for (size_t k = 0; k + 8 <= n; k += 8) {
      if (!SameWords(Load8(t + k), Load8(what + k), ignoreCase)) return false;
    }
    return n % 8 == 0 || SameWords(Load8(t + n - 8), Load8(what + n - 8), ignoreCase);
  }
  if (n >= 4) {
    return SameWords(Load4(t), Load4(what), ignoreCase) && SameWords(Load4(t + n - 4), Load4(what + n - 4), ignoreCase);
  }
  for (size_t k = 0; k < n; ++k) {
    const unsigned char a = static_cast<unsigned char>(t[k]), b = static_cast<unsigned char>(what[k]);
    if (ignoreCase ? FoldAscii(a) != FoldAscii(b) : a != b) return false;
  }
  return true;
}

inline bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The scans below visit the same positions as a walk that starts at a known character start and
// steps one byte, or two from a lead byte (0x80 or above), but they jump from one possible first
// byte to the next with memchr and only then ask whether the walk would stop there. A byte below
// 0x80 always ends a character (it is a single character or a trail byte), so a position is on the
// walk exactly when the run of lead-range bytes just before it, back to that byte or to the walk's
// start, has even length.
class CharacterWalk {
 public:
  CharacterWalk(const char* text, size_t start) : text_(text), knownStart_(start) {}

  // Whether the walk from the start stops at position p (p at or after the last position asked).
  bool StopsAt(size_t p) {
    size_t runStart = p;
    while (runStart - knownStart_ >= 8 && (Load8(text_ + runStart - 8) & kHighBits) == kHighBits) runStart -= 8;
    while (runStart > knownStart_ && static_cast<unsigned char>(text_[runStart - 1]) >= 0x80) --runStart;
    const bool stops = (p - runStart) % 2 == 0;
    // p itself, or the byte after the trail byte at p, is a character start: later questions
    // need not look further back than that.
    knownStart_ = stops ? p : p + 1;
    return stops;
  }

 private:
  const char* text_;
  size_t knownStart_;
};

// How common a byte is in instruction texts and library lines, rarest first. A search looks for
// the pattern's rarest byte and compares the rest around it, so that it stops at few places; the
// order only decides the speed, never the result. Punctuation and digits below 0x40 are never the
// trail byte of a double-byte character, and letters are looked for in both cases when case is
// ignored, so both come after the rare punctuation.
struct CommonnessTable {
  unsigned char rank[256];
};

constexpr CommonnessTable MakeCommonnessTable() {
  const char* const byRank[] = {
      "!\"#$%&'()*+-/;<=>?@\\^_`{|}~\t",  // rare punctuation
      "123456789",
      ".[]:",
      ",",
      "0",
      "qzjkvwygfbhuQZJKVWYGFBHU",
      "lcmnioLCMNIO",
      "dsartpexDSARTPEX",
      " ",
  };
  CommonnessTable table{};
  // Lead and trail bytes fill the Chinese templates; the lead bytes of the rarely used symbol rows
  // of code page 936 (0xA2, 0xA4 to 0xA9) are rarer there than the others.
  for (int c = 0; c < 256; ++c) table.rank[c] = c >= 0x80 ? 100 : 90;
  for (int c = 0xA4; c <= 0xA9; ++c) table.rank[c] = 80;
  table.rank[0xA2] = 80;
  for (unsigned char r = 0; r < sizeof byRank / sizeof byRank[0]; ++r) {
    for (const char* c = byRank[r]; *c != '\0'; ++c) table.rank[static_cast<unsigned char>(*c)] = r;
  }
  return table;
}

constexpr CommonnessTable kCommonness = MakeCommonnessTable();

inline int Commonness(unsigned char c) { return kCommonness.rank[c]; }

// The first match of what (whatLength bytes, at least one) at or after `start` that lies wholly
// within the first `limit` bytes, along the character walk from `start`; npos when none. Every
// byte that equals the pattern's first byte (in either case for a letter when case is ignored) is
// a candidate, whether it starts a character or not; the walk is asked only where the rest of the
// pattern matches too.

// A first byte matched exactly is jumped to with memchr.
size_t WalkSearchExactFirst(const char* text, size_t limit, size_t start, const char* what, size_t whatLength,
                            bool ignoreCase) {
  const size_t candidatesEnd = limit - whatLength + 1;
  const unsigned char first = static_cast<unsigned char>(what[0]);
  CharacterWalk walk(text, start);
  for (size_t p = start; p < candidatesEnd; ++p) {
    const void* hit = std::memchr(text + p, first, candidatesEnd - p);
    if (hit == nullptr) return TextView::npos;
    p = static_cast<size_t>(static_cast<const char*>(hit) - text);
    if (SameBytes(text + p + 1, what + 1, whatLength - 1, ignoreCase) && walk.StopsAt(p)) return p;
  }
  return TextView::npos;
}

// A letter in either case is looked for eight bytes at a time.
size_t WalkSearchFoldedFirst(const char* text, size_t limit, size_t start, const char* what, size_t whatLength) {
  const size_t candidatesEnd = limit - whatLength + 1;
  const unsigned char wanted = FoldAscii(static_cast<unsigned char>(what[0]));
  const uint64_t wantedEverywhere = kEveryByte * wanted;
  const char* const rest = what + 1;
  const size_t restLength = whatLength - 1;
  CharacterWalk walk(text, start);
  size_t p = start;
  for (; p < candidatesEnd && limit - p >= 8; p += 8) {
    for (uint64_t marks = ZeroBytes(FoldAscii8(Load8(text + p)) ^ wantedEverywhere); marks != 0; marks &= marks - 1) {
      const size_t q = p + FirstMarked(marks);
      if (q >= candidatesEnd) return TextView::npos;
      if (SameBytes(text + q + 1, rest, restLength, true) && walk.StopsAt(q)) return q;
    }
  }
  for (; p < candidatesEnd; ++p) {
    if (FoldAscii(static_cast<unsigned char>(text[p])) == wanted && SameBytes(text + p + 1, rest, restLength, true) &&
        walk.StopsAt(p)) {
      return p;
    }
  }
  return TextView::npos;
}

inline size_t WalkSearch(const char* text, size_t limit, size_t start, const char* what, size_t whatLength,
                         bool ignoreCase) {
  if (limit < whatLength) return TextView::npos;
  if (!ignoreCase || !IsAsciiLetter(static_cast<unsigned char>(what[0]))) {
    return WalkSearchExactFirst(text, limit, start, what, whatLength, ignoreCase);
  }
  return WalkSearchFoldedFirst(text, limit, start, what, whatLength);
}

// Below this many bytes a text is walked: choosing an anchor byte and skipping with memchr pays
// only over longer stretches.
constexpr size_t kShortText = 256;

}  // namespace

TextFinder::TextFinder(TextView what, bool ignoreCase) : TextFinder(what.data(), what.size(), ignoreCase) {}

TextFinder::TextFinder(const char* what, size_t whatLength, bool ignoreCase)
    : what_(what), whatLength_(whatLength), ignoreCase_(ignoreCase) {}

// The pattern's rarest byte by Commonness (the first of equals), worked out when a long scan first
// needs it.
const TextFinder::Anchor& TextFinder::Rarest() const {
  if (rarestReady_) return rarest_;
  size_t index = 0;
  int bestRank = Commonness(static_cast<unsigned char>(what_[0]));
  for (size_t i = 1; i < whatLength_ && bestRank > 0; ++i) {
    const int rank = Commonness(static_cast<unsigned char>(what_[i]));
    if (rank < bestRank) {
      index = i;
      bestRank = rank;
    }
  }
  const unsigned char c = static_cast<unsigned char>(what_[index]);
  rarest_.index = index;
  rarest_.bothCases = ignoreCase_ && IsAsciiLetter(c);
  rarest_.one = rarest_.bothCases ? FoldAscii(c) : c;
  rarest_.other = rarest_.bothCases ? static_cast<unsigned char>(rarest_.one - ('a' - 'A')) : c;
  rarestReady_ = true;
  return rarest_;
}

namespace {

// Finds the next anchor byte (in either case, for a letter when case is ignored) at or after
// `from` and before `end`; end when there is none. Remembers where each case was found, so the
// text is scanned for each case only once however often it is asked.
class AnchorScan {
 public:
  AnchorScan(const char* text, unsigned char one, unsigned char other, bool bothCases)
      : text_(text), one_(one), other_(other), bothCases_(bothCases) {}

  size_t Next(size_t from, size_t end) {
    if (from >= end) return end;
    // A short stretch is looked through byte by byte, for both cases at once: cheaper than
    // starting memchr.
    if (end - from <= kShortStretch) {
      for (size_t i = from; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text_[i]);
        if (c == one_ || c == other_) return i;
      }
      return end;
    }
    if (!bothCases_) return Scan(one_, from, end);
    if (!scanned_ || nextOne_ < from) nextOne_ = Scan(one_, from, end);
    if (!scanned_ || nextOther_ < from) nextOther_ = Scan(other_, from, end);
    scanned_ = true;
    return nextOne_ < nextOther_ ? nextOne_ : nextOther_;
  }

 private:
  static constexpr size_t kShortStretch = 32;

  size_t Scan(unsigned char c, size_t from, size_t end) const {
    const void* hit = std::memchr(text_ + from, c, end - from);
    return hit == nullptr ? end : static_cast<size_t>(static_cast<const char*>(hit) - text_);
  }

  const char* text_;
  unsigned char one_, other_;
  bool bothCases_;
  bool scanned_ = false;
  size_t nextOne_ = 0, nextOther_ = 0;
};

}  // namespace

// The matches of the pattern that lie wholly within the first `limit` bytes of a text, found from
// left to right along the character walk. A short stretch is simply walked; a long one is skipped
// through from one anchor byte to the next. One scan serves all the matches a caller asks for,
// so that the anchor byte is looked for only once.
class TextFinder::Scan {
 public:
  Scan(const TextFinder& finder, const char* text, size_t limit)
      : finder_(finder),
        text_(text),
        limit_(limit),
        candidatesEnd_(limit >= finder.whatLength_ ? limit - finder.whatLength_ + 1 : 0) {}

  // The first match at or after `start`, which the walk takes as a character start; npos when
  // none. Each call must start at or after the previous call's start.
  size_t Next(size_t start) {
    if (start >= candidatesEnd_) return TextView::npos;
    return candidatesEnd_ - start <= kShortText ? Walk(start) : Skip(start);
  }

 private:
  size_t Walk(size_t start) const {
    return WalkSearch(text_, limit_, start, finder_.what_, finder_.whatLength_, finder_.ignoreCase_);
  }

  size_t Skip(size_t start) {
    if (anchor_ == nullptr) {
      anchor_ = &finder_.Rarest();
      anchors_ = AnchorScan(text_, anchor_->one, anchor_->other, anchor_->bothCases);
    }
    CharacterWalk walk(text_, start);
    const size_t index = anchor_->index;
    const size_t end = candidatesEnd_ + index;
    for (size_t a = anchors_.Next(start + index, end); a < end; a = anchors_.Next(a + 1, end)) {
      const size_t p = a - index;
      // The comparison, which fails at once almost everywhere, comes before the walk's question.
      if (SameBytes(text_ + p, finder_.what_, finder_.whatLength_, finder_.ignoreCase_) && walk.StopsAt(p)) return p;
    }
    return TextView::npos;
  }

  const TextFinder& finder_;
  const char* text_;
  size_t limit_;          // the bytes that the matches must lie in
  size_t candidatesEnd_;  // one past the last position where the pattern fits
  const Anchor* anchor_ = nullptr;
  AnchorScan anchors_{nullptr, 0, 0, false};
};

namespace {

// A 1-based start turned into a byte offset (less than 1 counts as 1).
inline size_t StartOffset(int start) { return start < 1 ? 0 : static_cast<size_t>(start) - 1; }

std::string UnitsToBytes(const std::u16string& units) {
  std::string bytes(units.size() * 2, '\0');
  for (size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return bytes;
}

}  // namespace

int FindText(TextView text, TextView what, int start, bool ignoreCase) {
  const size_t i = StartOffset(start);
  if (i >= text.size()) return -1;
  if (what.empty()) return 1;
  if (text.size() - i <= kShortText) {
    const size_t p = WalkSearch(text.data(), text.size(), i, what.data(), what.size(), ignoreCase);
    return p == TextView::npos ? -1 : static_cast<int>(p + 1);
  }
  return TextFinder(what, ignoreCase).FindIn(text, start);
}

int TextFinder::FindIn(TextView text, int start) const {
  const size_t i = StartOffset(start);
  if (i >= text.size()) return -1;
  if (whatLength_ == 0) return 1;
  const size_t p = Scan(*this, text.data(), text.size()).Next(i);
  return p == TextView::npos ? -1 : static_cast<int>(p + 1);
}

int FindTextBackward(TextView text, TextView what, int start, bool ignoreCase) {
  size_t region = StartOffset(start);
  if (region > text.size()) region = text.size();
  if (region == 0) return -1;
  if (what.empty()) return 1;
  // Every match along the walk from the first byte; the walk steps on by one character after a
  // match, so overlapping matches count.
  if (region <= kShortText) {
    int last = -1;
    for (size_t from = 0;;) {
      const size_t p = WalkSearch(text.data(), region, from, what.data(), what.size(), ignoreCase);
      if (p == TextView::npos) return last;
      last = static_cast<int>(p + 1);
      from = p + CharWidth(text, p);
    }
  }
  const TextFinder finder(what, ignoreCase);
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
bool AppendIfReplaced(Text& out, TextView text, TextView what, TextView with, size_t i, int count, bool caseSensitive) {
  const size_t length = text.size();
  if (text.empty() || what.empty() || i >= length || count == 0) return false;
  const size_t whatLength = what.size();
  const TextFinder finder(what, !caseSensitive);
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

Text ReplaceText(TextView text, TextView what, TextView with, int start, int count, bool caseSensitive) {
  Text out;
  if (!AppendIfReplaced(out, text, what, with, StartOffset(start), count, caseSensitive)) out.assign(text);
  return out;
}

void ReplaceInPlace(Text& text, TextView what, TextView with, int start, int count, bool caseSensitive) {
  size_t i = StartOffset(start);
  if (text.empty() || what.empty() || i >= text.size() || count == 0) return;
  if (count < 0 || count > 2) {
    // Many matches: one pass into a new text, so that the tail is not moved once per match.
    Text out;
    if (AppendIfReplaced(out, text, what, with, i, count, caseSensitive)) text.swap(out);
    return;
  }
  const TextFinder finder(what, !caseSensitive);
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

Text TextAfterLast(TextView text, TextView marker, int skipTail, bool ignoreCase) {
  return Text(AfterLastView(text, marker, skipTail, ignoreCase));
}

TextView AfterLastView(TextView text, TextView marker, int skipTail, bool ignoreCase) {
  const int64_t length = static_cast<int64_t>(text.size());
  int64_t start = length - skipTail + 1;
  if (start < 1) return TextView();
  // A negative tail leaves the whole text to search; keep the start from wrapping past INT_MAX.
  if (start > length + 1) start = length + 1;
  if (start > INT_MAX) start = INT_MAX;
  int p = FindTextBackward(text, marker, static_cast<int>(start), ignoreCase);
  if (p == -1) return TextView();
  return RightView(text, static_cast<int>(length - static_cast<int64_t>(marker.size()) - p + 1));
}

namespace {

// The marker with every "#引号" turned into a double quote.
Text QuotesNamed(TextView marker) {
  static const char kQuoteName[] = "#\xD2\xFD\xBA\xC5";  // "#引号"
  return ReplaceText(marker, kQuoteName, "\"", 1, kAllOccurrences, true);
}

TextView BetweenMarkers(TextView text, TextView open, TextView close, int start, bool ignoreCase) {
  int p = FindText(text, open, start, ignoreCase);
  if (p == -1) return TextView();
  int q = p + static_cast<int>(open.size());
  int r = FindText(text, close, q, ignoreCase);
  if (r == -1) return TextView();
  return MidView(text, q, r - q);
}

}  // namespace

Text TextBetween(TextView text, TextView open, TextView close, int start, bool ignoreCase) {
  return Text(BetweenView(text, open, close, start, ignoreCase));
}

TextView BetweenView(TextView text, TextView open, TextView close, int start, bool ignoreCase) {
  // Only a marker with a '#' can name a quote; markers are a few bytes long.
  if (open.find('#') == TextView::npos && close.find('#') == TextView::npos) {
    return BetweenMarkers(text, open, close, start, ignoreCase);
  }
  return BetweenMarkers(text, QuotesNamed(open), QuotesNamed(close), start, ignoreCase);
}

std::string TextToUtf16(TextView text, bool withTerminator) {
  const Text upToZero(text.substr(0, text.find('\0')));
  std::u16string units = platform::Cp936ToUtf16(upToZero);
  size_t zero = units.find(u'\0');
  if (zero != std::u16string::npos) units.resize(zero);
  if (withTerminator) units.push_back(u'\0');
  return UnitsToBytes(units);
}

Text Utf16ToText(const std::string& bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  if (units.empty()) return Text();
  return platform::Utf16ToCp936(units);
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
