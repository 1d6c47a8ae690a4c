// The module's boundary: no exception may leave a function the host or the system calls (an
// export, a window procedure), since it would end the host. Each such entry runs its work through
// Guarded, which catches everything, tells the user what failed and gives the host a harmless
// result, so that the host goes on.
#pragma once

#include <new>

namespace platform {

// Tells the user that `what` (code page 936, a few words naming the entry) was given up, for lack
// of memory or for another failure: "WHAT出错：内存不足，这次操作已放弃" in a box (ShowProblem).
// A null `what` reports nothing: the entry that runs under the system's loader lock shows no box.
void ReportFailedEntry(const char* what, bool outOfMemory) noexcept;

// `body()`, or `fallback` after reporting an exception that left it.
template <typename Result, typename Body>
Result Guarded(const char* what, Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    ReportFailedEntry(what, true);
  } catch (...) {
    ReportFailedEntry(what, false);
  }
  return fallback;
}

// The same for a body without a result.
template <typename Body>
void Guarded(const char* what, Body&& body) noexcept {
  Guarded(what, 0, [&] {
    body();
    return 0;
  });
}

}  // namespace platform
