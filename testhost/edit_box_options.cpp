// Options that watch the output window's edit box from outside. The benchmark (bench/run) uses the
// watch to split the cost of a walk into the window between the system's edit box and the rest;
// the tests use it to count insertions.
//
// Transcript lines:
//   edit-box insertions=N ms=T   (--edit-box-report: the texts the box has taken since the
//                                 watch began or the last report, and the milliseconds spent in
//                                 its window procedure, its paints and scroll-bar draws included)
#include <windows.h>

#include <cstdio>

#include "testhost/options.h"
#include "testhost/output_window.h"
#include "testhost/transcript.h"

namespace {

HWND watchedBox = nullptr;
WNDPROC boxProcedure = nullptr;
int insertions = 0;
int depth = 0;           // the box's procedure calls itself; only the outermost call is timed
LONGLONG timeInBox = 0;  // performance-counter ticks

// The edit box of the module's output window, or null.
HWND OutputEditBox() {
  HWND window = FindOutputWindow();
  return window == nullptr ? nullptr : FindComponent(window, L"edit");
}

// In front of the box's own procedure: counts insertions and times every message.
LRESULT CALLBACK WatchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EM_REPLACESEL) ++insertions;
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  ++depth;
  const LRESULT result = CallWindowProcW(boxProcedure, window, message, wParam, lParam);
  --depth;
  QueryPerformanceCounter(&end);
  if (depth == 0) timeInBox += end.QuadPart - start.QuadPart;
  return result;
}

// --edit-box-watch: from here on, the output window's edit box is watched (the window must exist).
void RunWatch(const OptionValues&) {
  HWND box = OutputEditBox();
  if (box == nullptr) UsageError("--edit-box-watch: the output window does not exist");
  if (box == watchedBox) return;
  watchedBox = box;
  boxProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchingProcedure)));
}

void RunReport(const OptionValues&) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  char line[96];
  std::snprintf(line, sizeof line, "edit-box insertions=%d ms=%.3f", insertions,
                1000.0 * static_cast<double>(timeInBox) / static_cast<double>(frequency.QuadPart));
  transcript::Emit(line);
  insertions = 0;
  timeInBox = 0;
}

const Option kEditBoxOptions[] = {
    {"--edit-box-watch", 0, true, RunWatch, "counts the edit box's insertions and times its window procedure"},
    {"--edit-box-report", 0, true, RunReport, "prints what --edit-box-watch counted (edit-box insertions=N ms=T)"},
};

const bool registered = RegisterOptions(kEditBoxOptions);

}  // namespace
