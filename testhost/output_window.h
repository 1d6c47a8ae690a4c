// The module's output window as the test host finds it, in one place: the module's top-level
// window on the test host's thread, its components by caption, and the module's test entry
// points that drive it.
#pragma once

#include <windows.h>

#include <string>

#include "testhost/options.h"

// The captions of the output window's two format radio buttons (code page 936).
extern const char kFullFormatCaption[];   // 输出格式-地址+汇编+注释
extern const char kBriefFormatCaption[];  // 输出格式-地址+注释

// The module's handle, remembered while it is loaded, so that its windows can be told apart from
// the host's own also after an unload.
HMODULE ModuleHandle();

// The module's top-level window on this thread, or null; with an option's name, a usage error
// when there is none.
HWND FindOutputWindow();
HWND RequireOutputWindow(const char* option);

// The window's component whose caption is `caption` (UTF-16), or its edit box for L"edit"; null
// when there is none, or with an option's name a usage error.
HWND FindComponent(HWND window, const std::wstring& caption);
HWND RequireComponent(HWND window, const char* option, const std::string& captionUtf8);

// The edit box's vertical or horizontal scroll bar, a scroll-bar control inside the box, and the
// window in the square between the two; null when there is none.
HWND FindEditScrollBar(HWND edit, bool vertical);
HWND FindEditBarCorner(HWND edit);

std::wstring TextOf(HWND window);
std::string ClassOf(HWND window);

// Lets the window and Wine's display catch up: the window's own messages, then a short wait.
void Settle();

// An entry point of the 64-bit test module (never of the product); a usage error without it.
template <typename F>
F TestEntry(const char* name) {
  HMODULE module = GetModuleHandleW(L"Quillet.dll");
  F entry = module == nullptr ? nullptr : reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (entry == nullptr) UsageError(std::string("the module has no test entry point ") + name);
  return entry;
}
