// Entry points of the 64-bit test module only, never of the product: they let the test host
// drive the output window the way the menu action and the walk do, before and apart from them,
// and attach the auto-fit object to a window of its own in the ways the output window does not.
// Texts are code page 936, zero-terminated; a null text counts as empty.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/guard.h"
#include "window/auto_fit.h"
#include "window/entry_names.h"
#include "window/output_window.h"

namespace {

std::string TextOf(const char* text) { return text == nullptr ? std::string() : std::string(text); }

int32_t DealtWith(float, float) { return 1; }

}  // namespace

extern "C" {

__declspec(dllexport) int QuilletTest_OutputWindowExists() { return OutputWindowExists() ? 1 : 0; }
__declspec(dllexport) void QuilletTest_OpenOutputWindow() { platform::Guarded(kTestEntry, [] { OpenOutputWindow(); }); }
__declspec(dllexport) void QuilletTest_SetOutputText(const char* text) {
  platform::Guarded(kTestEntry, [&] { SetOutputText(TextOf(text)); });
}
__declspec(dllexport) void QuilletTest_AppendOutputText(const char* text) {
  platform::Guarded(kTestEntry, [&] { AppendOutputText(TextOf(text)); });
}
// COUNT texts, as the lines of one AppendOutputLines.
__declspec(dllexport) void QuilletTest_AppendOutputLines(const char* const* lines, int count) {
  platform::Guarded(kTestEntry, [&] {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(TextOf(lines[i]));
    AppendOutputLines(texts);
  });
}
__declspec(dllexport) int QuilletTest_FullFormatSelected() { return FullFormatSelected() ? 1 : 0; }

// The module has one auto-fit object: attaching it here takes it from the output window.
// Ways: 0 every argument omitted; 1 limits off; 2 limits off and a callback that deals with
// every size change itself; 3 limits on with the sizes 300 x 200 to 800 x 600. 1 when attached.
__declspec(dllexport) int QuilletTest_AutoFitAttach(HWND window, int way) {
  return platform::Guarded(kTestEntry, 0, [&] {
    switch (way) {
      case 0: return AutoFitAttach(window) ? 1 : 0;
      case 1: return AutoFitAttach(window, nullptr, false) ? 1 : 0;
      case 2: return AutoFitAttach(window, &DealtWith, false) ? 1 : 0;
      case 3: return AutoFitAttach(window, nullptr, true, 300, 200, 800, 600) ? 1 : 0;
      default: return 0;
    }
  });
}

}  // extern "C"
