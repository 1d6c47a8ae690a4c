// Options that drive and read the module's output window: open it through the module, read every
// component, click, select, resize, minimize, restore, close, and save a screenshot. And a window
// of the test host's own that the module's auto-fit object can be attached to in other ways.
//
// Transcript lines:
//   window "TITLE" at X Y size W H client CW CH [FLAGS] owner=none|yes parent=none|yes
//          background=btnface|BRUSH screen=W,H ppi=N btnface=RRGGBB
//   window none
//   component ID CLASS "TEXT" LEFT TOP WIDTH HEIGHT check=N insets=L,T,R,B font=H weight=W face="F"
//             charset=C [FLAGS]   (guifont: the system's default GUI font)
//             (an edit box adds limit=N sel=S,E canundo=N lines=N firstline=N rows=N caretline=N
//              fg=RRGGBB bg=RRGGBB fill=RRGGBB)
//   window-exists 0|1            full-format 0|1
//   screenshot "FILE" W H
// and for the test host's own window that --fit-attach hands to the auto-fit object:
//   fit-attach WAY 0|1     fit-window size W H client CW CH screen SW SH
//   fit-child DEPTH ID LEFT TOP WIDTH HEIGHT      fit-limits MINW MINH MAXW MAXH
#include <windows.h>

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

// Style bits are 32 bits wide in both builds (WS_POPUP is the top bit).
struct Flag {
  DWORD mask;
  DWORD value;
  const char* word;
};

std::string FlagWords(LONG_PTR style, const std::vector<Flag>& flags) {
  std::string words;
  for (const Flag& f : flags) {
    if ((static_cast<DWORD>(style) & f.mask) == f.value) words += std::string(" ") + f.word;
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
  const bool guiFont = handle == GetStockObject(DEFAULT_GUI_FONT);
  return std::string(guiFont ? " guifont" : "") + " font=" + std::to_string(font.lfHeight) + " weight=" + std::to_string(font.lfWeight) +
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

// What the edit box shows: its number of lines, the first line in view, how many whole lines its
// formatting rectangle holds, and the line of the caret.
std::string EditView(HWND edit) {
  RECT format = {};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  TEXTMETRICW metrics = {};
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  const long rows = metrics.tmHeight > 0 ? (format.bottom - format.top) / metrics.tmHeight : 0;
  return " lines=" + std::to_string(SendMessageW(edit, EM_GETLINECOUNT, 0, 0)) +
         " firstline=" + std::to_string(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)) +
         " rows=" + std::to_string(rows) +
         " caretline=" + std::to_string(SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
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
    line += " canundo=" + std::to_string(static_cast<int>(SendMessageW(component, EM_CANUNDO, 0, 0)));
    line += EditView(component);
    line += EditColours(window, component);
  }
  transcript::Emit(line);
}

// What the layout depends on: the screen's size and vertical pixels per inch, and the colour of
// button faces.
std::string ScreenFields() {
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return " screen=" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "," +
         std::to_string(GetSystemMetrics(SM_CYSCREEN)) + " ppi=" + std::to_string(pixelsPerInch) +
         " btnface=" + Colour(GetSysColor(COLOR_BTNFACE));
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
                   " background=" + (buttonFace ? std::string("btnface") : std::to_string(background)) + ScreenFields());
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

// The user drags the edit box's scroll bar to the top; the caret stays where it was.
void RunScrollTop(const OptionValues&) {
  HWND edit = FindComponent(RequireOutputWindow("--window-scroll-top"), "--window-scroll-top", "edit");
  SendMessageW(edit, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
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

// ---- A window of the test host's own, for the ways of attaching that the output window skips ----

// 400 x 300 at (100, 100), holding a bordered panel (20, 30, 200 x 100) with a label inside it
// (10, 5, 50 x 20), and a second label (250, 40, 100 x 50): a child and a grandchild whose places
// are relative to different client areas.
HWND fitProbe = nullptr;

HWND FitProbe() {
  if (fitProbe != nullptr) return fitProbe;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"QuilletFitProbe";
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&windowClass);
  fitProbe = CreateWindowExW(0, L"QuilletFitProbe", L"Fit probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                             nullptr, nullptr, instance, nullptr);
  auto make = [instance](const wchar_t* text, DWORD style, int x, int y, int w, int h, HWND parent, int id) {
    return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  HWND panel = make(L"", WS_BORDER, 20, 30, 200, 100, fitProbe, 1);
  make(L"inner", 0, 10, 5, 50, 20, panel, 2);
  make(L"side", 0, 250, 40, 100, 50, fitProbe, 3);
  return fitProbe;
}

// WAY: how the module attaches its auto-fit object to the probe (see its test entry point).
void RunFitAttach(const OptionValues& values) {
  const int way = NumberValue("--fit-attach", values[0]);
  const int attached = TestEntry<int (*)(HWND, int)>("QuilletTest_AutoFitAttach")(FitProbe(), way);
  transcript::Emit("fit-attach " + std::to_string(way) + " " + std::to_string(attached));
}

// W,H: the probe's outer size, as the user drags it (the system applies the tracking limits).
void RunFitSize(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError("--fit-size: expected W,H");
  SetWindowPos(FitProbe(), nullptr, 0, 0, NumberValue("--fit-size", parts[0]), NumberValue("--fit-size", parts[1]),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
}

void EmitFitChildren(HWND parent, int depth) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    transcript::Emit("fit-child " + std::to_string(depth) + " " + std::to_string(GetDlgCtrlID(child)) + " " +
                     std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                     std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top));
    EmitFitChildren(child, depth + 1);
  }
}

// The probe's size, every window inside it relative to its own parent's client area, and the
// tracking limits the probe's procedure answers (-1 where it leaves them alone).
void RunFitRead(const OptionValues&) {
  HWND probe = FitProbe();
  RECT outer, client;
  GetWindowRect(probe, &outer);
  GetClientRect(probe, &client);
  transcript::Emit("fit-window size " + std::to_string(outer.right - outer.left) + " " +
                   std::to_string(outer.bottom - outer.top) + " client " + std::to_string(client.right) + " " +
                   std::to_string(client.bottom) + " screen " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
                   std::to_string(GetSystemMetrics(SM_CYSCREEN)));
  EmitFitChildren(probe, 1);
  MINMAXINFO limits;
  limits.ptMinTrackSize = {-1, -1};
  limits.ptMaxTrackSize = {-1, -1};
  SendMessageW(probe, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  transcript::Emit("fit-limits " + std::to_string(limits.ptMinTrackSize.x) + " " + std::to_string(limits.ptMinTrackSize.y) +
                   " " + std::to_string(limits.ptMaxTrackSize.x) + " " + std::to_string(limits.ptMaxTrackSize.y));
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
    {"--window-scroll-top", 0, true, RunScrollTop},
    {"--window-client-size", 1, true, RunClientSize},
    {"--window-move", 1, true, RunMove},
    {"--window-minimize", 0, true, RunMinimize},
    {"--window-restore", 0, true, RunRestore},
    {"--window-close", 0, true, RunClose},
    {"--window-screenshot", 1, true, RunScreenshot},
    {"--fit-attach", 1, true, RunFitAttach},
    {"--fit-size", 1, true, RunFitSize},
    {"--fit-read", 0, true, RunFitRead},
};
const bool registered = RegisterOptions(kWindowOptions);

}  // namespace
