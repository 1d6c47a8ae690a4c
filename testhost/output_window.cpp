/*
 * Finds the module's window by comparing the instance handle of each top-level window on this
 * thread with the module's. It finds that window's components by walking its direct children. The
 * module handle is cached while the DLL is loaded, so windows left after an unload can still be
 * matched. Settle pumps messages with pauses so later checks see what the window has drawn.
 */
#include "testhost/output_window.h"

#include "testhost/transcript.h"

const char kFullFormatCaption[] = "\xCA\xE4\xB3\xF6\xB8\xF1\xCA\xBD-\xB5\xD8\xD6\xB7+\xBB\xE3\xB1\xE0+\xD7\xA2\xCA\xCD";
const char kBriefFormatCaption[] = "\xCA\xE4\xB3\xF6\xB8\xF1\xCA\xBD-\xB5\xD8\xD6\xB7+\xD7\xA2\xCA\xCD";

namespace {

HMODULE moduleHandle = nullptr;

struct Search {
  HMODULE module;
  HWND found;
};

BOOL CALLBACK MatchModuleWindow(HWND window, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  // Windows of any other instance are skipped; returning FALSE at the first match stops the
  // enumeration, so only one window is found.
  if (reinterpret_cast<HMODULE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)) != search->module) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HMODULE ModuleHandle() {
  HMODULE loaded = GetModuleHandleW(L"Quillet.dll");
  // GetModuleHandleW gives null once the DLL is unloaded; the last handle seen is returned then.
  if (loaded != nullptr) moduleHandle = loaded;
  return moduleHandle;
}

HWND FindOutputWindow() {
  Search search{ModuleHandle(), nullptr};
  if (search.module == nullptr) return nullptr;
  EnumThreadWindows(GetCurrentThreadId(), MatchModuleWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND RequireOutputWindow(const char* option) {
  HWND window = FindOutputWindow();
  if (window == nullptr) UsageError(std::string(option) + ": the output window does not exist");
  return window;
}

HWND FindComponent(HWND window, const std::wstring& caption) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // Only direct children are searched, and "edit" matches by class name rather than caption.
    if (caption == L"edit" ? ClassOf(child) == "Edit" : TextOf(child) == caption) return child;
  }
  return nullptr;
}

HWND RequireComponent(HWND window, const char* option, const std::string& captionUtf8) {
  HWND component = FindComponent(window, transcript::Utf8ToWide(captionUtf8));
  if (component == nullptr) UsageError(std::string(option) + ": no component " + captionUtf8);
  return component;
}

HWND FindEditScrollBar(HWND edit, bool vertical) {
  for (HWND bar = FindWindowExW(edit, nullptr, L"ScrollBar", nullptr); bar != nullptr;
       bar = FindWindowExW(edit, bar, L"ScrollBar", nullptr)) {
    // A vertical bar has SBS_VERT in its style; any other ScrollBar child counts as horizontal.
    if (((GetWindowLongPtrW(bar, GWL_STYLE) & SBS_VERT) != 0) == vertical) return bar;
  }
  return nullptr;
}

HWND FindEditBarCorner(HWND edit) { return FindWindowExW(edit, nullptr, L"Static", nullptr); }

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One extra character for the terminator GetWindowTextW writes; the string is then cut to the
  // count it reports.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, &text[0], length + 1);
  text.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return text;
}

std::string ClassOf(HWND window) {
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  return transcript::WideToUtf8(name);
}

void Settle() {
  // Ten rounds of draining messages and sleeping 20 ms take at least 200 ms.
  for (int round = 0; round < 10; ++round) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(20);
  }
}
