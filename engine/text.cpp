#include "engine/text.h"

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace {

inline unsigned char Byte(const Text& text, size_t i) { return static_cast<unsigned char>(text[i]); }

// Width of the character that starts at byte i: two for a lead byte (0x80 or above), else one.
inline size_t CharWidth(const Text& text, size_t i) { return Byte(text, i) >= 0x80 ? 2 : 1; }

inline unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Whether the bytes at t equal what (n bytes), ASCII letters folded when ignoreCase.
inline bool SameBytes(const char* t, const char* what, size_t n, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(t, what, n) == 0;
  for (size_t k = 0; k < n; ++k) {
    if (FoldAscii(static_cast<unsigned char>(t[k])) != FoldAscii(static_cast<unsigned char>(what[k]))) return false;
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

// Finds the next byte at or after `from` and before `end` that equals c, or, for a letter when
// `bothCases`, its other case; end when there is none. Remembers where each case was found, so
// the text is scanned for each case only once however often it is asked.
class FirstByteFinder {
 public:
  FirstByteFinder(const char* text, unsigned char c, bool bothCases)
      : text_(text),
        one_(bothCases ? FoldAscii(c) : c),
        other_(bothCases ? static_cast<unsigned char>(FoldAscii(c) - ('a' - 'A')) : c),
        bothCases_(bothCases) {}

  size_t Next(size_t from, size_t end) {
    if (!bothCases_) return Scan(one_, from, end);
    if (!scanned_ || nextOne_ < from) nextOne_ = Scan(one_, from, end);
    if (!scanned_ || nextOther_ < from) nextOther_ = Scan(other_, from, end);
    scanned_ = true;
    return nextOne_ < nextOther_ ? nextOne_ : nextOther_;
  }

 private:
  size_t Scan(unsigned char c, size_t from, size_t end) const {
    if (from >= end) return end;
    const void* hit = std::memchr(text_ + from, c, end - from);
    return hit == nullptr ? end : static_cast<size_t>(static_cast<const char*>(hit) - text_);
  }

  const char* text_;
  unsigned char one_, other_;
  bool bothCases_;
  bool scanned_ = false;
  size_t nextOne_ = 0, nextOther_ = 0;
};

// The matches of `what` that lie wholly within the first `limit` bytes of text, found from left
// to right along the character walk. One searcher serves a whole scan, so that each byte value is
// looked for only once however many matches the scan asks for.
class Searcher {
 public:
  Searcher(const Text& text, size_t limit, const Text& what, bool ignoreCase)
      : text_(text.data()),
        what_(what.data()),
        whatLength_(what.size()),
        candidatesEnd_(limit >= what.size() ? limit - what.size() + 1 : 0),
        ignoreCase_(ignoreCase),
        finder_(text.data(), static_cast<unsigned char>(what[0]), ignoreCase && IsAsciiLetter(static_cast<unsigned char>(what[0]))) {}

  // The first match at or after `start`, which the walk takes as a character start; npos when none.
  // Each call must start at or after the previous call's start.
  size_t Next(size_t start) {
    CharacterWalk walk(text_, start);
    for (size_t p = finder_.Next(start, candidatesEnd_); p < candidatesEnd_; p = finder_.Next(p + 1, candidatesEnd_)) {
      if (walk.StopsAt(p) && SameBytes(text_ + p + 1, what_ + 1, whatLength_ - 1, ignoreCase_)) return p;
    }
    return Text::npos;
  }

 private:
  const char* text_;
  const char* what_;
  size_t whatLength_;
  size_t candidatesEnd_;  // one past the last position where what fits
  bool ignoreCase_;
  FirstByteFinder finder_;
};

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

int FindText(const Text& text, const Text& what, int start, bool ignoreCase) {
  const size_t i = StartOffset(start);
  if (i >= text.size()) return -1;
  if (what.empty()) return 1;
  const size_t p = Searcher(text, text.size(), what, ignoreCase).Next(i);
  return p == Text::npos ? -1 : static_cast<int>(p + 1);
}

int FindTextBackward(const Text& text, const Text& what, int start, bool ignoreCase) {
  size_t region = StartOffset(start);
  if (region > text.size()) region = text.size();
  if (region == 0) return -1;
  if (what.empty()) return 1;
  // Every match along the walk from the first byte; the walk steps on by one character after a
  // match, so overlapping matches count.
  Searcher searcher(text, region, what, ignoreCase);
  int last = -1;
  size_t from = 0;
  for (;;) {
    const size_t p = searcher.Next(from);
    if (p == Text::npos) return last;
    last = static_cast<int>(p + 1);
    from = p + CharWidth(text, p);
  }
}

Text ReplaceText(const Text& text, const Text& what, const Text& with, int start, int count, bool caseSensitive) {
  const size_t length = text.size();
  size_t i = StartOffset(start);
  if (text.empty() || what.empty() || i >= length || count == 0) return text;
  const size_t whatLength = what.size();
  Text out;
  out.reserve(length + with.size());
  out.append(text, 0, i);
  // The bytes between matches are copied whole; after a match the walk goes on right behind it.
  Searcher searcher(text, length, what, !caseSensitive);
  for (int done = 0; count < 0 || done < count; ++done) {
    const size_t p = searcher.Next(i);
    if (p == Text::npos) break;
    out.append(text, i, p - i);
    out += with;
    i = p + whatLength;
  }
  out.append(text, i, Text::npos);
  return out;
}

Text LeftText(const Text& text, int n) {
  if (n <= 0) return Text();
  return text.substr(0, static_cast<size_t>(n));
}

Text RightText(const Text& text, int n) {
  if (n <= 0) return Text();
  size_t count = static_cast<size_t>(n);
  return count >= text.size() ? text : text.substr(text.size() - count);
}

Text MidText(const Text& text, int start, int n) {
  if (start < 1 || static_cast<size_t>(start) > text.size() || n <= 0) return Text();
  return text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(n));
}

Text ToLowerAscii(const Text& text) {
  Text out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 0x80) {
      ++i;  // both bytes of a double-byte character stay as they are
    } else {
      out[i] = static_cast<char>(FoldAscii(c));
    }
  }
  return out;
}

int CompareText(const Text& a, const Text& b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  int c = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

Text TextAfterLast(const Text& text, const Text& marker, int skipTail, bool ignoreCase) {
  const int64_t length = static_cast<int64_t>(text.size());
  const int64_t start = length - skipTail + 1;
  if (start < 1) return Text();
  int p = FindTextBackward(text, marker, static_cast<int>(start), ignoreCase);
  if (p == -1) return Text();
  return RightText(text, static_cast<int>(length - static_cast<int64_t>(marker.size()) - p + 1));
}

Text TextBetween(const Text& text, const Text& open, const Text& close, int start, bool ignoreCase) {
  static const Text kQuoteName = "#\xD2\xFD\xBA\xC5";  // "#引号"
  const Text openMarker = ReplaceText(open, kQuoteName, "\"", 1, kAllOccurrences, true);
  const Text closeMarker = ReplaceText(close, kQuoteName, "\"", 1, kAllOccurrences, true);
  int p = FindText(text, openMarker, start, ignoreCase);
  if (p == -1) return Text();
  int q = p + static_cast<int>(openMarker.size());
  int r = FindText(text, closeMarker, q, ignoreCase);
  if (r == -1) return Text();
  return MidText(text, q, r - q);
}

std::string TextToUtf16(const Text& text, bool withTerminator) {
  const Text upToZero(text.c_str());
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
int64_t AsciiLength(const Text& text) {
  const size_t length = std::strlen(text.c_str());
  for (size_t i = 0; i < length; ++i) {
    if (Byte(text, i) >= 0x80) return -1;
  }
  return static_cast<int64_t>(length);
}

}  // namespace

Text DropFirstChars(const Text& text, int n) {
  const int64_t ascii = AsciiLength(text);
  if (ascii >= 0) {
    const int64_t keep = KeptUtf16Bytes(2 * ascii, n) / 2;
    return keep <= 0 ? Text() : text.substr(static_cast<size_t>(ascii - keep), static_cast<size_t>(keep));
  }
  std::string units = TextToUtf16(text, false);
  int64_t keep = KeptUtf16Bytes(static_cast<int64_t>(units.size()), n);
  if (keep <= 0) return Text();
  return Utf16ToText(units.substr(units.size() - static_cast<size_t>(keep)));
}

Text DropLastChars(const Text& text, int n) {
  const int64_t ascii = AsciiLength(text);
  if (ascii >= 0) {
    const int64_t keep = KeptUtf16Bytes(2 * ascii, n) / 2;
    return keep <= 0 ? Text() : text.substr(0, static_cast<size_t>(keep));
  }
  std::string units = TextToUtf16(text, false);
  int64_t keep = KeptUtf16Bytes(static_cast<int64_t>(units.size()), n);
  if (keep <= 0) return Text();
  return Utf16ToText(units.substr(0, static_cast<size_t>(keep)));
}
