// The substring and prefix tests by which the annotators classify an instruction text.
#pragma once

#include "text/text.h"

// Whether `what` occurs in the text, searched from its first byte.
inline bool Contains(TextView text, TextView what, Case letters) {
  return FindText(text, what, 1, letters) != -1;
}

// Whether the text's first bytes equal the prefix (a shorter text never does).
inline bool StartsWith(TextView text, TextView prefix) {
  return SameText(MidView(text, 1, static_cast<int>(prefix.size())), prefix);
}
