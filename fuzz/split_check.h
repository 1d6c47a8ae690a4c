// What every split must keep: the pieces put back together with the delimiter give the text again
// (a final delimiter makes no piece of its own).
#pragma once

#include <vector>

#include "fuzz/fuzz_check.h"
#include "text/text.h"

inline void CheckSplitRejoins(const Text& text, const std::vector<Text>& pieces, const Text& delimiter) {
  Text joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined += delimiter;
    joined += pieces[i];
  }
  FUZZ_CHECK(joined == text || (!text.empty() && joined + delimiter == text));
  FUZZ_CHECK(text.empty() == pieces.empty());
}
