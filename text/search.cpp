#include "text/search.h"

#include <cstdint>
#include <cstring>

#include "text/eight_bytes.h"

namespace {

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

}  // namespace

size_t WalkSearch(const char* text, size_t limit, size_t start, const char* what, size_t whatLength,
                  Case letters) {
  const bool ignoreCase = letters == Case::kIgnore;
  if (limit < whatLength) return TextView::npos;
  if (!ignoreCase || !IsAsciiLetter(static_cast<unsigned char>(what[0]))) {
    return WalkSearchExactFirst(text, limit, start, what, whatLength, ignoreCase);
  }
  return WalkSearchFoldedFirst(text, limit, start, what, whatLength);
}

TextFinder::TextFinder(TextView what, Case letters) : TextFinder(what.data(), what.size(), letters) {}

TextFinder::TextFinder(const char* what, size_t whatLength, Case letters)
    : what_(what), whatLength_(whatLength), ignoreCase_(letters == Case::kIgnore) {}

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

size_t AnchorScan::Next(size_t from, size_t end) {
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

size_t AnchorScan::Scan(unsigned char c, size_t from, size_t end) const {
  const void* hit = std::memchr(text_ + from, c, end - from);
  return hit == nullptr ? end : static_cast<size_t>(static_cast<const char*>(hit) - text_);
}

size_t TextFinder::Scan::Skip(size_t start) {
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

int TextFinder::FindIn(TextView text, int start) const {
  const size_t i = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  if (i >= text.size()) return -1;
  if (whatLength_ == 0) return 1;
  const size_t p = Scan(*this, text.data(), text.size()).Next(i);
  return p == TextView::npos ? -1 : static_cast<int>(p + 1);
}
