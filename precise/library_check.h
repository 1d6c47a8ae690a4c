// Checks the precise library against the forms the engine produces: a line for every form, only
// placeholders the form fills, no unknown placeholder or form, no form twice, the marker on
// every line; and warns about style (length, 堆栈).
#pragma once

#include <string>
#include <vector>

#include "precise/library.h"

namespace precise {

struct LibraryProblem {
  int line = 0;         // 0: no line (a form without one)
  std::string key;
  std::string problem;  // code page 936
  bool failure = true;  // false: a warning
};

struct LibraryCheck {
  size_t forms = 0;
  std::vector<LibraryProblem> problems;
  bool passed = true;
};

LibraryCheck CheckPreciseLibrary(const PreciseLibrary& library);

// One line per problem, then a summary ending in "passed" or "FAILED"; code page 936, "\n".
std::string FormatLibraryCheck(const LibraryCheck& check);

}  // namespace precise
