// Options for the benchmark (bench/run): Down keys pressed as the module's walk presses them with
// nothing else done per step, which is the host's own share of a walk, and the time from the first
// to the last Down key that the CPU pane receives, which leaves out what comes before and after
// the steps (the question, the done box).
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "testhost/cpu_pane.h"
#include "testhost/module_loader.h"
#include "testhost/options.h"
#include "testhost/transcript.h"

namespace {

WNDPROC paneProcedure = nullptr;
int downsTimed = 0;
LARGE_INTEGER firstDown, lastDown;

// In front of the pane's own procedure: notes when each Down key arrives.
LRESULT CALLBACK TimingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_DOWN) {
    QueryPerformanceCounter(&lastDown);
    if (downsTimed++ == 0) firstDown = lastDown;
  }
  return CallWindowProcW(paneProcedure, window, message, wParam, lParam);
}

// --time-downs: from here on, the pane notes the time of every Down key it receives.
void RunTimeDowns(const OptionValues&) {
  if (paneProcedure != nullptr) return;
  paneProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(CpuPaneWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TimingProcedure)));
}

// --down-times: "down-times N MS", the number of Down keys received since --time-downs and the
// milliseconds from the first to the last of them (N - 1 steps); the count starts again.
void RunDownTimes(const OptionValues&) {
  AfterModuleCall();
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const double span = downsTimed < 2 ? 0.0
                                     : 1000.0 * static_cast<double>(lastDown.QuadPart - firstDown.QuadPart) /
                                           static_cast<double>(frequency.QuadPart);
  char line[64];
  std::snprintf(line, sizeof line, "down-times %d %.3f", downsTimed, span);
  transcript::Emit(line);
  downsTimed = 0;
}

// --bare-down N: N Down keys, each as the walk presses it (key down, the thread's pending window
// messages, key up), with the module doing nothing.
void RunBareDown(const OptionValues& values) {
  const int count = NumberValue("--bare-down", values[0]);
  RestoreFocus();
  for (int i = 0; i < count; ++i) {
    keybd_event(VK_DOWN, 0, 0, 0);
    platform::ProcessPendingMessages();
    keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
  }
  AfterModuleCall();
}

const Option kBenchOptions[] = {
    {"--time-downs", 0, true, RunTimeDowns},
    {"--down-times", 0, true, RunDownTimes},
    {"--bare-down", 1, true, RunBareDown},
};

const bool registered = RegisterOptions(kBenchOptions);

}  // namespace
