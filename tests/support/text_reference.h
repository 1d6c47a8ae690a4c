// The searches and the replacement as plainly as their rules read: one byte or one double-byte
// character a step, every position compared in full. The unit tests and the fuzzers hold the fast
// searches of text/search.cpp against these.
#pragma once

#include <algorithm>

#include "text/text.h"

namespace reference {

inline unsigned char FoldByte(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

inline bool Matches(const Text& t, size_t i, const Text& w, bool ignoreCase) {
  for (size_t k = 0; k < w.size(); ++k) {
    unsigned char a = t[i + k], b = w[k];
    if (ignoreCase ? FoldByte(a) != FoldByte(b) : a != b) return false;
  }
  return true;
}

inline size_t StepAt(const Text& t, size_t i) { return static_cast<unsigned char>(t[i]) >= 0x80 ? 2 : 1; }

inline int Find(const Text& t, const Text& w, int start, Case letters) {
  const bool ic = letters == Case::kIgnore;
  size_t i = start < 1 ? 0 : start - 1;
  if (i >= t.size()) return -1;
  if (w.empty()) return 1;
  for (; i + w.size() <= t.size(); i += StepAt(t, i)) {
    if (Matches(t, i, w, ic)) return static_cast<int>(i) + 1;
  }
  return -1;
}

inline int FindBackward(const Text& t, const Text& w, int start, Case letters) {
  const bool ic = letters == Case::kIgnore;
  size_t region = start < 1 ? 0 : start - 1;
  if (region > t.size()) region = t.size();
  if (region == 0) return -1;
  if (w.empty()) return 1;
  int last = -1;
  for (size_t i = 0; i + w.size() <= region; i += StepAt(t, i)) {
    if (Matches(t, i, w, ic)) last = static_cast<int>(i) + 1;
  }
  return last;
}

inline Text Replace(const Text& t, const Text& w, const Text& with, int start, int count, Case letters) {
  size_t i = start < 1 ? 0 : start - 1;
  if (t.empty() || w.empty() || i >= t.size() || count == 0) return t;
  Text out = t.substr(0, i);
  int done = 0;
  while (t.size() - i >= w.size() && (count < 0 || done < count)) {
    if (Matches(t, i, w, letters == Case::kIgnore)) {
      out += with;
      i += w.size();
      ++done;
    } else {
      size_t n = std::min(StepAt(t, i), t.size() - i);
      out += t.substr(i, n);
      i += n;
    }
  }
  return out + t.substr(i);
}

}  // namespace reference
