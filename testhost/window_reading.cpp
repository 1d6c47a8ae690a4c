// Options that read the module's output window: the window and every component, and what the
// module's test entry points say of it.
//
// Transcript lines:
//   window "TITLE" at X Y size W H client CW CH [FLAGS] owner=none|yes parent=none|yes
//          background=btnface|BRUSH screen=W,H ppi=N btnface=RRGGBB
//   window none
//   component ID CLASS "TEXT" LEFT TOP WIDTH HEIGHT check=N insets=L,T,R,B font=H weight=W face="F"
//             charset=C [FLAGS]   (guifont: the system's default GUI font)
//             (an edit box adds limit=N sel=S,E canundo=N lines=N firstline=N rows=N avgchar=N caretline=N
//              fg=RRGGBB bg=RRGGBB fill=RRGGBB client=W,H format=L,T,R,B barsize=CX,CY
//              vbar=L,T,W,H,MAX,PAGE,POS,on|off hbar=... corner=L,T,W,H|none: its scroll bars and
//              the square between them inside its client area, none where there is no such window)
//   window-exists 0|1            full-format 0|1
#include <windows.h>

#include <string>
#include <vector>

#include "testhost/options.h"
#include "testhost/output_window.h"
#include "testhost/transcript.h"

namespace {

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
    {WS_VSCROLL, WS_VSCROLL, "vscroll"}, {WS_CLIPCHILDREN, WS_CLIPCHILDREN, "clipchildren"},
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
         " rows=" + std::to_string(rows) + " avgchar=" + std::to_string(metrics.tmAveCharWidth) +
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

// A window inside the edit box, relative to the box's client area.
std::string PlaceInside(HWND edit, HWND inner) {
  RECT rect;
  GetWindowRect(inner, &rect);
  MapWindowPoints(nullptr, edit, reinterpret_cast<POINT*>(&rect), 2);
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right - rect.left) +
         "," + std::to_string(rect.bottom - rect.top);
}

// A bar's place, its range's end, page and position, and whether it takes requests.
std::string BarFields(HWND edit, HWND bar) {
  if (bar == nullptr) return "none";
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(bar, SB_CTL, &info);
  SCROLLBARINFO bars = {};
  bars.cbSize = sizeof bars;
  GetScrollBarInfo(bar, OBJID_CLIENT, &bars);
  const bool on = IsWindowEnabled(bar) && IsWindowVisible(bar) && (bars.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
  return PlaceInside(edit, bar) + "," + std::to_string(info.nMax) + "," + std::to_string(info.nPage) + "," +
         std::to_string(info.nPos) + "," + (on ? "on" : "off");
}

std::string EditBars(HWND edit) {
  RECT client = {}, format = {};
  GetClientRect(edit, &client);
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  HWND corner = FindEditBarCorner(edit);
  return " client=" + std::to_string(client.right) + "," + std::to_string(client.bottom) + " format=" +
         std::to_string(format.left) + "," + std::to_string(format.top) + "," + std::to_string(format.right) + "," +
         std::to_string(format.bottom) + " barsize=" + std::to_string(GetSystemMetrics(SM_CXVSCROLL)) + "," +
         std::to_string(GetSystemMetrics(SM_CYHSCROLL)) + " vbar=" + BarFields(edit, FindEditScrollBar(edit, true)) +
         " hbar=" + BarFields(edit, FindEditScrollBar(edit, false)) +
         " corner=" + (corner == nullptr ? std::string("none") : PlaceInside(edit, corner));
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
    line += EditBars(component);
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

void RunWindowExists(const OptionValues&) {
  transcript::Emit("window-exists " + std::to_string(TestEntry<int (*)()>("QuilletTest_OutputWindowExists")()));
}

void RunFullFormat(const OptionValues&) {
  transcript::Emit("full-format " + std::to_string(TestEntry<int (*)()>("QuilletTest_FullFormatSelected")()));
}

const Option kWindowReadingOptions[] = {
    {"--window-exists", 0, true, RunWindowExists, "prints whether the module holds its output window"},
    {"--window-full-format", 0, true, RunFullFormat, "prints whether the full format is selected"},
    {"--window-read", 0, true, RunWindowRead,
     "prints the window and every component: class, text, place, check state, font, styles, colours, what "
     "the edit box has in view"},
};
const bool registered = RegisterOptions(kWindowReadingOptions);

}  // namespace
