// A limit of the engine's own data that no input reaches: the forms its handlers make. Built with
// the sanitizers (QUILLET_CHECKED, set by CMake), a broken limit stops the program at once with
// its message, so the tests and fuzzers find it; other builds go on as the place of the check
// says, never with a wrong comment.
#pragma once

#ifdef QUILLET_CHECKED
#include <cstdio>
#include <cstdlib>
#define QUILLET_CHECK_LIMIT(condition, message)                        \
  do {                                                                 \
    if (!(condition)) {                                                \
      std::fprintf(stderr, "Quillet: limit broken: %s\n", (message)); \
      std::abort();                                                    \
    }                                                                  \
  } while (false)
#else
#define QUILLET_CHECK_LIMIT(condition, message) \
  do {                                          \
  } while (false)
#endif
