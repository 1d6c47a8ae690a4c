// Options for the benchmark (bench/run): a stopwatch in the transcript, and Down keys pressed as
// the module's walk presses them with nothing else done per step, which is the host's own share
// of a walk.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "testhost/cpu_pane.h"
#include "testhost/module_loader.h"
#include "testhost/options.h"
#include "testhost/transcript.h"

namespace {

LARGE_INTEGER gPrevious;
bool gRunning = false;

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// "stopwatch MS": the milliseconds since the previous --stopwatch (0 for the first). The time the
// transcript line itself takes is not counted in the next one.
void RunStopwatch(const OptionValues&) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  char line[64];
  std::snprintf(line, sizeof line, "stopwatch %.3f", gRunning ? Milliseconds(gPrevious, now) : 0.0);
  transcript::Emit(line);
  gRunning = true;
  QueryPerformanceCounter(&gPrevious);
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
    {"--stopwatch", 0, true, RunStopwatch},
    {"--bare-down", 1, true, RunBareDown},
};

const bool registered = RegisterOptions(kBenchOptions);

}  // namespace
