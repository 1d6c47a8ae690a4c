// Options that drive and read the module's output window: open it through the module, read every
// component, click, select, resize, minimize, restore, close, and save a screenshot.
//
// Transcript lines:
//   window "TITLE" at X Y size W H client CW CH [FLAGS] owner=none|yes background=btnface|RRGGBB
//   window none
//   component ID CLASS "TEXT" LEFT TOP WIDTH HEIGHT check=N insets=L,T,R,B font=H weight=W face="F"
//             charset=C [FLAGS]
//             (an edit box adds limit=N sel=S,E fg=RRGGBB bg=RRGGBB)
//   window-exists 0|1            full-format 0|1
//   screenshot "FILE" W H
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testhost/options.h"
#include "testhost/png_file.h"
#include "testhost/transcript.h"

namespace {

// The module's handle, remembered while it is loaded, so that its windows can be told apart from
// the host's own also after an unload.
HMODULE moduleHandle = nullptr;

HMODULE ModuleHandle() {
  HMODULE loaded = GetModuleHandleW(L"Quillet.dll");
  if (loaded != nullptr) moduleHandle = loaded;
  return moduleHandle;
}

// An entry point of the 64-bit test module (never of the product).
template <typename F>
F TestEntry(const char* name) {
  HMODULE module = GetModuleHandleW(L"Quillet.dll");
  F entry = module == nullptr ? nullptr : reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (entry == nullptr) UsageError(std::string("the module has no test entry point ") + name);
  return entry;
}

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

// The module's top-level window on this thread, or null.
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

// Lets the window and Wine's display catch up: the window's own messages, then a short wait.
void Settle() {
  for (int round = 0; round < 10; ++round) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(20);
  }
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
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

std::string Colour(COLORREF c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buffer;
}

struct Flag {
  LONG_PTR mask;
  LONG_PTR value;
  const char* word;
};

std::string FlagWords(LONG_PTR style, const std::vector<Flag>& flags) {
  std::string words;
  for (const Flag& f : flags) {
    if ((style & f.mask) == f.value) words += std::string(" ") + f.word;
  }
  return words;
}

const std::vector<Flag> kWindowFlags = {
    {WS_CAPTION, WS_CAPTION, "caption"},       {WS_SYSMENU, WS_SYSMENU, "sysmenu"},
    {WS_THICKFRAME, WS_THICKFRAME, "sizing"},  {WS_MINIMIZEBOX, WS_MINIMIZEBOX, "minimizebox"},
    {WS_MAXIMIZEBOX, WS_MAXIMIZEBOX, "maximizebox"}, {WS_POPUP, WS_POPUP, "popup"},
    {WS_CHILD, WS_CHILD, "child"},             {WS_VISIBLE, WS_VISIBLE, "visible"},
    {WS_MINIMIZE, WS_MINIMIZE, "minimized"},   {WS_DISABLED, WS_DISABLED, "disabled"},
};
const std::vector<Flag> kCommonFlags = {
    {WS_VISIBLE, WS_VISIBLE, "visible"}, {WS_DISABLED, WS_DISABLED, "disabled"},
    {WS_TABSTOP, WS_TABSTOP, "tabstop"}, {WS_GROUP, WS_GROUP, "group"},
    {WS_BORDER, WS_BORDER, "border"},    {WS_HSCROLL, WS_HSCROLL, "hscroll"},
    {WS_VSCROLL, WS_VSCROLL, "vscroll"},
};
const std::vector<Flag> kButtonFlags = {
    {BS_TYPEMASK, BS_PUSHBUTTON, "push"},   {BS_TYPEMASK, BS_DEFPUSHBUTTON, "defpush"},
    {BS_TYPEMASK, BS_RADIOBUTTON, "radio"}, {BS_TYPEMASK, BS_AUTORADIOBUTTON, "autoradio"},
    {BS_CENTER, BS_CENTER, "center"},       {BS_CENTER, BS_LEFT, "left"},
    {BS_CENTER, BS_RIGHT, "right"},         {BS_VCENTER, BS_VCENTER, "vcenter"},
};
const std::vector<Flag> kEditFlags = {
    {ES_MULTILINE, ES_MULTILINE, "multiline"},     {ES_WANTRETURN, ES_WANTRETURN, "wantreturn"},
    {ES_AUTOHSCROLL, ES_AUTOHSCROLL, "autohscroll"}, {ES_AUTOVSCROLL, ES_AUTOVSCROLL, "autovscroll"},
    {ES_READONLY, ES_READONLY, "readonly"},        {ES_NOHIDESEL, ES_NOHIDESEL, "nohidesel"},
    {ES_CENTER | ES_RIGHT, ES_LEFT, "left"},
};

std::string FontFields(HWND component) {
  LOGFONTW font = {};
  HFONT handle = reinterpret_cast<HFONT>(SendMessageW(component, WM_GETFONT, 0, 0));
  if (handle == nullptr || GetObjectW(handle, sizeof font, &font) == 0) return " font=none";
  return " font=" + std::to_string(font.lfHeight) + " weight=" + std::to_string(font.lfWeight) +
         " face=" + transcript::QuoteWide(font.lfFaceName) + " charset=" + std::to_string(font.lfCharSet) +
         (font.lfItalic ? " italic" : "") + (font.lfUnderline ? " underline" : "") + (font.lfStrikeOut ? " strikeout" : "");
}

// The colours the window gives its edit box, asked the way the edit box itself asks.
std::string EditColours(HWND window, HWND edit) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(edit)));
  std::string fields = " fg=" + Colour(GetTextColor(dc)) + " bg=" + Colour(GetBkColor(dc));
  LOGBRUSH fill = {};
  if (brush != nullptr && GetObjectW(brush, sizeof fill, &fill) != 0) fields += " fill=" + Colour(fill.lbColor);
  DeleteDC(dc);
  return fields;
}

// How far the client area lies inside the window on each side (left, top, right, bottom): its
// border, and the scroll bars on the right and at the bottom.
std::string Insets(HWND window) {
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return std::to_string(client.left - outer.left) + "," + std::to_string(client.top - outer.top) + "," +
         std::to_string(outer.right - client.right) + "," + std::to_string(outer.bottom - client.bottom);
}

void EmitComponent(HWND window, HWND component) {
  RECT rect;
  GetWindowRect(component, &rect);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  const std::string className = ClassOf(component);
  const LONG_PTR style = GetWindowLongPtrW(component, GWL_STYLE);
  std::string line = "component " + std::to_string(GetDlgCtrlID(component)) + " " + className + " " +
                     transcript::QuoteWide(TextOf(component)) + " " + std::to_string(rect.left) + " " +
                     std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) + " " +
                     std::to_string(rect.bottom - rect.top);
  const bool isButton = lstrcmpiW(transcript::Utf8ToWide(className).c_str(), L"Button") == 0;
  const bool isEdit = lstrcmpiW(transcript::Utf8ToWide(className).c_str(), L"Edit") == 0;
  line += " check=" + std::to_string(isButton ? static_cast<int>(SendMessageW(component, BM_GETCHECK, 0, 0)) : 0);
  line += " insets=" + Insets(component);
  line += FontFields(component);
  line += FlagWords(style, kCommonFlags);
  if (isButton) line += FlagWords(style, kButtonFlags);
  if (isEdit) {
    line += FlagWords(style, kEditFlags);
    DWORD start = 0, end = 0;
    SendMessageW(component, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    line += " limit=" + std::to_string(static_cast<unsigned long>(SendMessageW(component, EM_GETLIMITTEXT, 0, 0)));
    line += " sel=" + std::to_string(start) + "," + std::to_string(end);
    line += EditColours(window, component);
  }
  transcript::Emit(line);
}

void RunWindowRead(const OptionValues&) {
  HWND window = FindOutputWindow();
  if (window == nullptr) {
    transcript::Emit("window none");
    return;
  }
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const ULONG_PTR background = GetClassLongPtrW(window, GCLP_HBRBACKGROUND);
  const bool buttonFace = background == static_cast<ULONG_PTR>(COLOR_BTNFACE + 1);
  const bool topmost = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  transcript::Emit("window " + transcript::QuoteWide(TextOf(window)) + " at " + std::to_string(outer.left) + " " +
                   std::to_string(outer.top) + " size " + std::to_string(outer.right - outer.left) + " " +
                   std::to_string(outer.bottom - outer.top) + " client " + std::to_string(client.right) + " " +
                   std::to_string(client.bottom) + FlagWords(GetWindowLongPtrW(window, GWL_STYLE), kWindowFlags) +
                   (topmost ? " topmost" : "") + " owner=" + (GetWindow(window, GW_OWNER) ? "yes" : "none") +
                   " parent=" + (GetAncestor(window, GA_PARENT) == GetDesktopWindow() ? "none" : "yes") +
                   " background=" + (buttonFace ? std::string("btnface") : std::to_string(background)));
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    EmitComponent(window, child);
  }
}

// Through the module's test entry points.
void RunWindowOpen(const OptionValues&) {
  ModuleHandle();
  TestEntry<void (*)()>("QuilletTest_OpenOutputWindow")();
}

void RunWindowExists(const OptionValues&) {
  transcript::Emit("window-exists " + std::to_string(TestEntry<int (*)()>("QuilletTest_OutputWindowExists")()));
}

void RunFullFormat(const OptionValues&) {
  transcript::Emit("full-format " + std::to_string(TestEntry<int (*)()>("QuilletTest_FullFormatSelected")()));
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

// The component whose caption is the given text (UTF-8), or the edit box for "edit".
HWND FindComponent(HWND window, const char* option, const std::string& caption) {
  const std::wstring wanted = transcript::Utf8ToWide(caption);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (caption == "edit" ? ClassOf(child) == "Edit" : TextOf(child) == wanted) return child;
  }
  UsageError(std::string(option) + ": no component " + caption);
}

// A click as the user makes it: the button sees the mouse go down and up on it.
void RunClick(const OptionValues& values) {
  HWND window = RequireOutputWindow("--window-click");
  HWND button = FindComponent(window, "--window-click", values[0]);
  SendMessageW(button, BM_CLICK, 0, 0);
  transcript::Emit("click " + transcript::Quote(values[0]));
}

// START,END: a selection the user makes in the edit box.
void RunSelect(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError("--window-select: expected START,END");
  HWND edit = FindComponent(RequireOutputWindow("--window-select"), "--window-select", "edit");
  SendMessageW(edit, EM_SETSEL, NumberValue("--window-select", parts[0]), NumberValue("--window-select", parts[1]));
}

// W,H: the client size in pixels, or *F for F times the current one.
int SizeValue(const std::string& text, int current) {
  if (!text.empty() && text[0] == '*') {
    char* end = nullptr;
    const double factor = std::strtod(text.c_str() + 1, &end);
    if (end == text.c_str() + 1 || *end != '\0') UsageError("--window-client-size: not a factor: " + text);
    return static_cast<int>(current * factor);
  }
  return NumberValue("--window-client-size", text);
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
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint8_t> bgrx(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), bgrx.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  std::vector<uint8_t> rgb;
  rgb.reserve(bgrx.size() / 4 * 3);
  for (size_t i = 0; i < bgrx.size(); i += 4) rgb.insert(rgb.end(), {bgrx[i + 2], bgrx[i + 1], bgrx[i]});
  if (!WritePngFile(transcript::Utf8ToWide(values[0]), width, height, rgb)) {
    UsageError("--window-screenshot: cannot write " + values[0]);
  }
  transcript::Emit("screenshot " + transcript::Quote(values[0]) + " " + std::to_string(width) + " " +
                   std::to_string(height));
}

const Option kWindowOptions[] = {
    {"--window-open", 0, true, RunWindowOpen},
    {"--window-exists", 0, true, RunWindowExists},
    {"--window-full-format", 0, true, RunFullFormat},
    {"--window-set-text", 1, true, RunSetText},
    {"--window-append", 1, true, RunAppend},
    {"--window-read", 0, true, RunWindowRead},
    {"--window-click", 1, true, RunClick},
    {"--window-select", 1, true, RunSelect},
    {"--window-client-size", 1, true, RunClientSize},
    {"--window-move", 1, true, RunMove},
    {"--window-minimize", 0, true, RunMinimize},
    {"--window-restore", 0, true, RunRestore},
    {"--window-close", 0, true, RunClose},
    {"--window-screenshot", 1, true, RunScreenshot},
};
const bool registered = RegisterOptions(kWindowOptions);

}  // namespace
