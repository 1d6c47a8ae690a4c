// Entry points of the 64-bit test module only, never of the product: they let the test host
// drive the output window the way the menu action and the walk do, before and apart from them.
// Texts are code page 936, zero-terminated; a null text counts as empty.
#include <windows.h>

#include <string>

#include "window/output_window.h"

namespace {

std::string TextOf(const char* text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

extern "C" {

__declspec(dllexport) int QuilletTest_OutputWindowExists() { return OutputWindowExists() ? 1 : 0; }
__declspec(dllexport) void QuilletTest_OpenOutputWindow() { OpenOutputWindow(); }
__declspec(dllexport) void QuilletTest_SetOutputText(const char* text) { SetOutputText(TextOf(text)); }
__declspec(dllexport) void QuilletTest_AppendOutputText(const char* text) { AppendOutputText(TextOf(text)); }
__declspec(dllexport) int QuilletTest_FullFormatSelected() { return FullFormatSelected() ? 1 : 0; }

}  // extern "C"
