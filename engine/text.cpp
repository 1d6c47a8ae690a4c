#include "engine/text.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace {

inline unsigned char Byte(const Text& text, size_t i) { return static_cast<unsigned char>(text[i]); }

// Width of the character that starts at byte i: two for a lead byte (0x80 or above), else one.
inline size_t CharWidth(const Text& text, size_t i) { return Byte(text, i) >= 0x80 ? 2 : 1; }

inline unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Whether `what` stands at byte i of text (the caller has checked that it fits).
inline bool MatchesAt(const Text& text, size_t i, const Text& what, bool ignoreCase) {
  const char* t = text.data() + i;
  if (!ignoreCase) return std::memcmp(t, what.data(), what.size()) == 0;
  for (size_t k = 0; k < what.size(); ++k) {
    if (FoldAscii(static_cast<unsigned char>(t[k])) != FoldAscii(static_cast<unsigned char>(what[k]))) return false;
  }
  return true;
}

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
  const size_t length = text.size();
  size_t i = StartOffset(start);
  if (i >= length) return -1;
  if (what.empty()) return 1;
  const size_t whatLength = what.size();
  while (i + whatLength <= length) {
    if (MatchesAt(text, i, what, ignoreCase)) return static_cast<int>(i + 1);
    i += CharWidth(text, i);
  }
  return -1;
}

int FindTextBackward(const Text& text, const Text& what, int start, bool ignoreCase) {
  size_t region = StartOffset(start);
  if (region > text.size()) region = text.size();
  if (region == 0) return -1;
  if (what.empty()) return 1;
  const size_t whatLength = what.size();
  int last = -1;
  for (size_t i = 0; i + whatLength <= region; i += CharWidth(text, i)) {
    if (MatchesAt(text, i, what, ignoreCase)) last = static_cast<int>(i + 1);
  }
  return last;
}

Text ReplaceText(const Text& text, const Text& what, const Text& with, int start, int count, bool caseSensitive) {
  const size_t length = text.size();
  size_t i = StartOffset(start);
  if (text.empty() || what.empty() || i >= length || count == 0) return text;
  const size_t whatLength = what.size();
  Text out;
  out.reserve(length + with.size());
  out.append(text, 0, i);
  int done = 0;
  while (length - i >= whatLength && (count < 0 || done < count)) {
    if (MatchesAt(text, i, what, !caseSensitive)) {
      out += with;
      i += whatLength;
      ++done;
      continue;
    }
    size_t step = CharWidth(text, i);
    if (step > length - i) step = length - i;
    out.append(text, i, step);
    i += step;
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
  int64_t start = length - skipTail + 1;
  if (start < 1) return Text();
  // A negative tail leaves the whole text to search; keep the start from wrapping past INT_MAX.
  if (start > length + 1) start = length + 1;
  if (start > INT_MAX) start = INT_MAX;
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

}  // namespace

Text DropFirstChars(const Text& text, int n) {
  std::string units = TextToUtf16(text, false);
  int64_t keep = KeptUtf16Bytes(static_cast<int64_t>(units.size()), n);
  if (keep <= 0) return Text();
  return Utf16ToText(units.substr(units.size() - static_cast<size_t>(keep)));
}

Text DropLastChars(const Text& text, int n) {
  std::string units = TextToUtf16(text, false);
  int64_t keep = KeptUtf16Bytes(static_cast<int64_t>(units.size()), n);
  if (keep <= 0) return Text();
  return Utf16ToText(units.substr(0, static_cast<size_t>(keep)));
}
