// Options that drive the module's output window as the module and the user do: open it through
// the module, set and append its text, click, select, scroll, resize, move, minimize, restore,
// close, and save a screenshot.
//
// Transcript lines:
//   click "CAPTION"     resized client CW CH     screenshot "FILE" W H
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testhost/options.h"
#include "testhost/output_window.h"
#include "testhost/bitmap_png.h"
#include "testhost/transcript.h"

namespace {

// Through the module's test entry points.
void RunWindowOpen(const OptionValues&) {
  ModuleHandle();
  TestEntry<void (*)()>("QuilletTest_OpenOutputWindow")();
}

// A text from the command line: UTF-8 with \r, \n and \\ written as escapes, to code page 936.
std::string CommandLineText(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      text += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    } else {
      text += value[i];
    }
  }
  return transcript::Utf8ToCp936(text);
}

void RunSetText(const OptionValues& values) {
  TestEntry<void (*)(const char*)>("QuilletTest_SetOutputText")(CommandLineText(values[0]).c_str());
}

void RunAppend(const OptionValues& values) {
  TestEntry<void (*)(const char*)>("QuilletTest_AppendOutputText")(CommandLineText(values[0]).c_str());
}

// The texts as the lines of one append.
void RunAppendLines(const OptionValues& values) {
  std::vector<std::string> lines;
  for (const std::string& value : values) lines.push_back(CommandLineText(value));
  std::vector<const char*> pointers;
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  TestEntry<void (*)(const char* const*, int)>("QuilletTest_AppendOutputLines")(pointers.data(),
                                                                                 static_cast<int>(pointers.size()));
}

// A click as the user makes it: the button sees the mouse go down and up on it.
void RunClick(const OptionValues& values) {
  HWND window = RequireOutputWindow("--window-click");
  HWND button = RequireComponent(window, "--window-click", values[0]);
  SendMessageW(button, BM_CLICK, 0, 0);
  transcript::Emit("click " + transcript::Quote(values[0]));
}

// START,END: a selection the user makes in the edit box.
void RunSelect(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError("--window-select: expected START,END");
  HWND edit = RequireComponent(RequireOutputWindow("--window-select"), "--window-select", "edit");
  SendMessageW(edit, EM_SETSEL, NumberValue("--window-select", parts[0]), NumberValue("--window-select", parts[1]));
}

// The user types the text into the edit box, character by character, as the box receives keys
// (\r for the Enter key).
void RunType(const OptionValues& values) {
  HWND edit = RequireComponent(RequireOutputWindow("--window-type"), "--window-type", "edit");
  std::string text;
  for (size_t i = 0; i < values[0].size(); ++i) {
    if (values[0][i] == '\\' && i + 1 < values[0].size() && values[0][i + 1] == 'r') {
      text += '\r';
      ++i;
    } else {
      text += values[0][i];
    }
  }
  for (wchar_t c : transcript::Utf8ToWide(text)) SendMessageW(edit, WM_CHAR, c, 1);
}

// The user drags the edit box's scroll bar to the top; the caret stays where it was.
void RunScrollTop(const OptionValues&) {
  HWND edit = RequireComponent(RequireOutputWindow("--window-scroll-top"), "--window-scroll-top", "edit");
  SendMessageW(edit, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
}

// BAR,...: the edit box's vertical or horizontal scroll bar.
HWND RequireBar(const char* option, const std::string& which) {
  if (which != "vertical" && which != "horizontal") UsageError(std::string(option) + ": vertical or horizontal, not " + which);
  HWND edit = RequireComponent(RequireOutputWindow(option), option, "edit");
  HWND bar = FindEditScrollBar(edit, which == "vertical");
  if (bar == nullptr) UsageError(std::string(option) + ": the edit box has no " + which + " scroll bar");
  return bar;
}

// The mouse as the user moves it over the bar: pressed at one point of it, moved to a second, let
// go there. The bar follows the mouse in a loop of its own until the button is up.
void PressMoveRelease(HWND bar, bool vertical, int cross, int from, int to) {
  const auto point = [&](int along) { return vertical ? MAKELPARAM(cross, along) : MAKELPARAM(along, cross); };
  PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, point(from));
  PostMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, point(to));
  PostMessageW(bar, WM_LBUTTONUP, 0, point(to));
  Settle();
}

struct BarGeometry {
  bool vertical;
  int length, cross, arrow, thumbStart, thumbEnd;
};

BarGeometry GeometryOf(HWND bar) {
  SCROLLBARINFO info = {};
  info.cbSize = sizeof info;
  GetScrollBarInfo(bar, OBJID_CLIENT, &info);
  RECT client;
  GetClientRect(bar, &client);
  const bool vertical = (GetWindowLongPtrW(bar, GWL_STYLE) & SBS_VERT) != 0;
  // The arrows are as long as the system's bars are thick, where the bar is long enough for both.
  const int length = vertical ? client.bottom : client.right;
  const int arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
  return BarGeometry{vertical, length, (vertical ? client.right : client.bottom) / 2, arrow, info.xyThumbTop,
                     info.xyThumbBottom};
}

// BAR,PERCENT: the user drags the bar's thumb so that it starts PERCENT of the way along the
// free part of its track.
void RunBarDrag(const OptionValues& values) {
  const char* option = "--window-bar-drag";
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError(std::string(option) + ": expected BAR,PERCENT");
  HWND bar = RequireBar(option, parts[0]);
  const BarGeometry g = GeometryOf(bar);
  const int free = g.length - 2 * g.arrow - (g.thumbEnd - g.thumbStart);
  const int target = g.arrow + static_cast<int>(free * NumberValue(option, parts[1]) / 100);
  const int grip = (g.thumbStart + g.thumbEnd) / 2;
  PressMoveRelease(bar, g.vertical, g.cross, grip, grip + target - g.thumbStart);
}

// BAR,first|last: the user clicks the bar's first (up, left) or last (down, right) arrow.
void RunBarClick(const OptionValues& values) {
  const char* option = "--window-bar-click";
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2 || (parts[1] != "first" && parts[1] != "last")) UsageError(std::string(option) + ": expected BAR,first|last");
  HWND bar = RequireBar(option, parts[0]);
  const BarGeometry g = GeometryOf(bar);
  const int at = parts[1] == "first" ? g.arrow / 2 : g.length - g.arrow / 2;
  PressMoveRelease(bar, g.vertical, g.cross, at, at);
}

// W,H: the client size in pixels, or *N or *N/D for that multiple of the current one. (Integers
// only: the C runtime's decimal parsing would touch the heap that --unload measures.)
int SizeValue(const std::string& text, int current) {
  const char* option = "--window-client-size";
  if (text.empty() || text[0] != '*') return NumberValue(option, text);
  const std::string factor = text.substr(1);
  const size_t slash = factor.find('/');
  const long long numerator = NumberValue(option, factor.substr(0, slash));
  const long long denominator = slash == std::string::npos ? 1 : NumberValue(option, factor.substr(slash + 1));
  if (denominator == 0) UsageError(std::string(option) + ": division by zero: " + text);
  return static_cast<int>(current * numerator / denominator);
}

void RunClientSize(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError("--window-client-size: expected W,H");
  HWND window = RequireOutputWindow("--window-client-size");
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const int width = SizeValue(parts[0], client.right);
  const int height = SizeValue(parts[1], client.bottom);
  SetWindowPos(window, nullptr, 0, 0, width + (outer.right - outer.left) - client.right,
               height + (outer.bottom - outer.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  GetClientRect(window, &client);
  transcript::Emit("resized client " + std::to_string(client.right) + " " + std::to_string(client.bottom));
}

void RunMove(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError("--window-move: expected X,Y");
  SetWindowPos(RequireOutputWindow("--window-move"), nullptr, NumberValue("--window-move", parts[0]),
               NumberValue("--window-move", parts[1]), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
}

void RunMinimize(const OptionValues&) {
  ShowWindow(RequireOutputWindow("--window-minimize"), SW_MINIMIZE);
  Settle();
}

void RunRestore(const OptionValues&) {
  ShowWindow(RequireOutputWindow("--window-restore"), SW_RESTORE);
  Settle();
}

// As the user closes it: the close item of its system menu.
void RunClose(const OptionValues&) {
  SendMessageW(RequireOutputWindow("--window-close"), WM_SYSCOMMAND, SC_CLOSE, 0);
  Settle();
}

// The window as it is drawn, frame included. Read from the window's own device context rather
// than the screen's: under Wine that holds the window's pixels even where another program's
// window lies on top of it.
void RunScreenshot(const OptionValues& values) {
  HWND window = RequireOutputWindow("--window-screenshot");
  Settle();
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC source = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  const bool written = WriteBitmapPng(transcript::Utf8ToWide(values[0]), memory, bitmap, width, height);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  if (!written) UsageError("--window-screenshot: cannot write " + values[0]);
  transcript::Emit("screenshot " + transcript::Quote(values[0]) + " " + std::to_string(width) + " " +
                   std::to_string(height));
}

const Option kWindowDrivingOptions[] = {
    {"--window-open", 0, true, RunWindowOpen, "opens the output window through the module's test entry point"},
    {"--window-set-text", 1, true, RunSetText, "TEXT  the module sets the output text (\\r, \\n escaped)"},
    {"--window-append", 1, true, RunAppend, "TEXT  the module appends to the output text (\\r, \\n escaped)"},
    {"--window-append-lines", kValueList, true, RunAppendLines,
     "TEXT...  the module appends the texts as the lines of one insertion"},
    {"--window-click", 1, true, RunClick, "CAPTION  the user clicks the component with that caption"},
    {"--window-select", 1, true, RunSelect, "START,END  the user selects in the edit box"},
    {"--window-scroll-top", 0, true, RunScrollTop, "the user drags the edit box's scroll bar to the top"},
    {"--window-type", 1, true, RunType, "TEXT  the user types into the edit box (\\r for Enter)"},
    {"--window-bar-drag", 1, true, RunBarDrag,
     "vertical|horizontal,PERCENT  the user drags the edit box's scroll bar's thumb that far along its track"},
    {"--window-bar-click", 1, true, RunBarClick,
     "vertical|horizontal,first|last  the user clicks an arrow of the edit box's scroll bar"},
    {"--window-client-size", 1, true, RunClientSize,
     "W,H  the client size in pixels, or *N or *N/D of the current one"},
    {"--window-move", 1, true, RunMove, "X,Y  moves the window"},
    {"--window-minimize", 0, true, RunMinimize, "minimizes the window"},
    {"--window-restore", 0, true, RunRestore, "restores the window"},
    {"--window-close", 0, true, RunClose, "the user closes the window from its system menu"},
    {"--window-screenshot", 1, true, RunScreenshot, "FILE.png  saves the window as drawn, frame included"},
};
const bool registered = RegisterOptions(kWindowDrivingOptions);

}  // namespace
