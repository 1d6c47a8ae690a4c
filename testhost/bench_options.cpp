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

bool timing = false;
int downsTimed = 0;
LARGE_INTEGER firstDown, lastDown;

// Notes when each Down key reaches the pane.
void NoteDownKey() {
  QueryPerformanceCounter(&lastDown);
  if (downsTimed++ == 0) firstDown = lastDown;
}

// --time-downs: from here on, the pane notes the time of every Down key it receives.
void RunTimeDowns(const OptionValues&) {
  if (timing) return;
  timing = true;
  AddDownKeyObserver(NoteDownKey);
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
    {"--time-downs", 0, true, RunTimeDowns, "from here on the CPU pane notes when each Down key arrives"},
    {"--down-times", 0, true, RunDownTimes,
     "prints \"down-times N MS\": the Down keys since --time-downs and the milliseconds from the first to "
     "the last"},
    {"--bare-down", 1, true, RunBareDown,
     "N  N Down keys pressed as the walk presses them, with nothing else done per step"},
};

const bool registered = RegisterOptions(kBenchOptions);

}  // namespace
