// Options that watch the output window's edit box from outside and fill it with several lines at
// once. The benchmark (bench/run) uses the watch to split the cost of a walk into the window
// between the system's edit box and the rest; the tests use it to count insertions.
//
// Transcript lines:
//   edit-box insertions=N ms=T   (--edit-box-report: the texts the box has taken since the
//                                 watch began or the last report, and the milliseconds spent in
//                                 its window procedure, its paints and scroll-bar draws included)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testhost/options.h"
#include "testhost/transcript.h"

namespace {

HWND watchedBox = nullptr;
WNDPROC boxProcedure = nullptr;
int insertions = 0;
int depth = 0;           // the box's procedure calls itself; only the outermost call is timed
LONGLONG timeInBox = 0;  // performance-counter ticks

struct Search {
  HMODULE module;
  HWND found;
};

BOOL CALLBACK MatchModuleWindow(HWND window, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  if (reinterpret_cast<HMODULE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)) != search->module) return TRUE;
  search->found = window;
  return FALSE;
}

// The edit box of the module's output window, or null.
HWND OutputEditBox() {
  Search search{GetModuleHandleW(L"Quillet.dll"), nullptr};
  if (search.module == nullptr) return nullptr;
  EnumThreadWindows(GetCurrentThreadId(), MatchModuleWindow, reinterpret_cast<LPARAM>(&search));
  return search.found == nullptr ? nullptr : FindWindowExW(search.found, nullptr, L"Edit", nullptr);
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

// A text from the command line: UTF-8 with \r, \n and \\ written as escapes, to code page 936.
std::string Cp936Line(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    const bool escape = value[i] == '\\' && i + 1 < value.size();
    const char c = escape ? value[++i] : value[i];
    text += !escape ? c : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
  }
  return transcript::Utf8ToCp936(text);
}

// --window-append-lines TEXT...: the texts as the lines of one append, through the 64-bit test
// module's entry point.
void RunAppendLines(const OptionValues& values) {
  using AppendLines = void (*)(const char* const*, int);
  HMODULE module = GetModuleHandleW(L"Quillet.dll");
  const AppendLines append = module == nullptr ? nullptr
                                               : reinterpret_cast<AppendLines>(reinterpret_cast<void*>(
                                                     GetProcAddress(module, "QuilletTest_AppendOutputLines")));
  if (append == nullptr) UsageError("the module has no test entry point QuilletTest_AppendOutputLines");
  std::vector<std::string> lines;
  for (const std::string& value : values) lines.push_back(Cp936Line(value));
  std::vector<const char*> pointers;
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  append(pointers.data(), static_cast<int>(pointers.size()));
}

const Option kEditBoxOptions[] = {
    {"--edit-box-watch", 0, true, RunWatch, "counts the edit box's insertions and times its window procedure"},
    {"--edit-box-report", 0, true, RunReport, "prints what --edit-box-watch counted (edit-box insertions=N ms=T)"},
    {"--window-append-lines", kValueList, true, RunAppendLines,
     "TEXT...  the module appends the texts as the lines of one insertion"},
};

const bool registered = RegisterOptions(kEditBoxOptions);

}  // namespace
