// The fast search behind the text operations: a search jumps from one possible first byte (or the
// pattern's rarest byte, in a long text) to the next and only then asks whether the character walk
// stops there. The answers are always those of the plain walk that tries every character start.
#pragma once

#include <cstddef>

#include "text/text.h"

// Below this many bytes a text is walked: choosing an anchor byte and skipping with memchr pays
// only over longer stretches.
constexpr size_t kShortText = 256;

// The first match of what (whatLength bytes, at least one) at or after `start` that lies wholly
// within the first `limit` bytes, along the character walk from `start`; npos when none.
size_t WalkSearch(const char* text, size_t limit, size_t start, const char* what, size_t whatLength,
                  Case letters);

// Finds the next anchor byte (in either case, for a letter when case is ignored) at or after
// `from` and before `end`; end when there is none. Remembers where each case was found, so the
// text is scanned for each case only once however often it is asked.
class AnchorScan {
 public:
  AnchorScan(const char* text, unsigned char one, unsigned char other, bool bothCases)
      : text_(text), one_(one), other_(other), bothCases_(bothCases) {}

  size_t Next(size_t from, size_t end);

 private:
  static constexpr size_t kShortStretch = 32;

  size_t Scan(unsigned char c, size_t from, size_t end) const;

  const char* text_;
  unsigned char one_, other_;
  bool bothCases_;
  bool scanned_ = false;
  size_t nextOne_ = 0, nextOther_ = 0;
};

// FindText of one `what` in many texts: what the search needs to know of `what` is worked out once.
class TextFinder {
 public:
  // `what` must outlive the finder.
  TextFinder(TextView what, Case letters);
  TextFinder(const char* what, size_t whatLength, Case letters);
  // FindText(text, what, start, letters).
  int FindIn(TextView text, int start) const;

  class Scan;  // the matches in one text

 private:
  // The byte of `what` that a scan looks for first.
  struct Anchor {
    size_t index = 0;                     // its position in what
    unsigned char one = 0, other = 0;     // the byte, and its other case when both count
    bool bothCases = false;
  };
  const Anchor& Rarest() const;

  const char* what_;
  size_t whatLength_;
  bool ignoreCase_;
  mutable Anchor rarest_;  // worked out when a long scan first needs it
  mutable bool rarestReady_ = false;
};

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
    return WalkSearch(text_, limit_, start, finder_.what_, finder_.whatLength_,
                      finder_.ignoreCase_ ? Case::kIgnore : Case::kMatch);
  }
  size_t Skip(size_t start);

  const TextFinder& finder_;
  const char* text_;
  size_t limit_;          // the bytes that the matches must lie in
  size_t candidatesEnd_;  // one past the last position where the pattern fits
  const Anchor* anchor_ = nullptr;
  AnchorScan anchors_{nullptr, 0, 0, false};
};
