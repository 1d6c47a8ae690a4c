#include "window/output_window.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "platform/guard.h"
#include "platform/platform.h"
#include "window/auto_fit.h"
#include "window/classic_controls.h"
#include "window/edit_scroll_bars.h"
#include "window/entry_names.h"
#include "window/font_size.h"

namespace {

// The components keep their own names; these are their control identifiers.
enum ComponentId : int {
  按钮3 = 1003,
  按钮2 = 1002,
  按钮1 = 1001,
  单选框_全输出 = 1004,
  单选框_半输出 = 1005,
  编辑框1 = 1006,
};

struct Component {
  ComponentId id;
  const wchar_t* className;
  const char* caption;  // code page 936
  int left, top, width, height;
  DWORD style;
};

constexpr DWORD kCommonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kButtonStyle = kCommonStyle | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
constexpr DWORD kRadioStyle = kCommonStyle | BS_AUTORADIOBUTTON | BS_LEFT | BS_VCENTER;
// Its two scroll bars are controls of their own inside it (window/edit_scroll_bars.h), which it
// leaves unpainted.
constexpr DWORD kEditStyle = kCommonStyle | WS_BORDER | WS_CLIPCHILDREN | ES_LEFT | ES_MULTILINE | ES_WANTRETURN |
                             ES_AUTOHSCROLL | ES_AUTOVSCROLL;

// In creation order, which is also the tab order. WS_GROUP opens the radio pair and closes it.
const Component kComponents[] = {
    {按钮3, L"BUTTON", "\xB1\xE0\xBC\xAD\xBF\xF2\xD7\xD6\xCC\xE5\xBC\xD3\xBC\xF5\xD2\xBB\xBA\xC5",  // 编辑框字体加减一号
     8, 8, 128, 32, kButtonStyle | WS_GROUP},
    {按钮2, L"BUTTON", "\xB1\xE0\xBC\xAD\xBF\xF2\xD7\xD6\xCC\xE5\xBC\xD3\xB4\xF3\xD2\xBB\xBA\xC5",  // 编辑框字体加大一号
     145, 8, 128, 32, kButtonStyle},
    {按钮1, L"BUTTON", "\xC7\xE5\xBF\xD5\xB1\xE0\xBC\xAD\xBF\xF2\xC4\xDA\xC8\xDD",  // 清空编辑框内容
     282, 8, 104, 32, kButtonStyle},
    {单选框_全输出, L"BUTTON",
     "\xCA\xE4\xB3\xF6\xB8\xF1\xCA\xBD-\xB5\xD8\xD6\xB7+\xBB\xE3\xB1\xE0+\xD7\xA2\xCA\xCD",  // 输出格式-地址+汇编+注释
     8, 56, 160, 24, kRadioStyle | WS_GROUP},
    {单选框_半输出, L"BUTTON", "\xCA\xE4\xB3\xF6\xB8\xF1\xCA\xBD-\xB5\xD8\xD6\xB7+\xD7\xA2\xCA\xCD",  // 输出格式-地址+注释
     192, 56, 136, 24, kRadioStyle},
    {编辑框1, L"EDIT", "", 3, 88, 421, 451, kEditStyle | WS_GROUP},
};

const char kTitle[] =  // 外部输出窗口-看不完整指令可以直接拉大-窗口组件自适应
    "\xCD\xE2\xB2\xBF\xCA\xE4\xB3\xF6\xB4\xB0\xBF\xDA-\xBF\xB4\xB2\xBB\xCD\xEA\xD5\xFB\xD6\xB8\xC1\xEE\xBF\xC9\xD2"
    "\xD4\xD6\xB1\xBD\xD3\xC0\xAD\xB4\xF3-\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE\xD7\xD4\xCA\xCA\xD3\xA6";
const wchar_t kClassName[] = L"QuilletOutputWindow";
constexpr int kOuterWidth = 441;
constexpr int kOuterHeight = 588;
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

constexpr LONG kStartingFontHeight = -14;  // a character height of 14 pixels
constexpr COLORREF kTextColour = RGB(0, 255, 0);
constexpr COLORREF kBackColour = RGB(0, 0, 0);

// Module-wide state of the one window; reset at each creation.
HWND outputWindow = nullptr;
HFONT editFont = nullptr;
bool classRegistered = false;

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

HINSTANCE ModuleInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleInstance), &module);
  return module;
}

HWND EditBox() { return GetDlgItem(outputWindow, 编辑框1); }

// An empty selection at the end of the text, where an append goes. During a walk the caret is
// already there after the previous line, so the edit box is left alone then: under Wine, moving
// the caret walks the box's whole list of lines, a cost that grows with every line appended.
// Returns where the end is.
DWORD PutCaretAtEnd(HWND edit) {
  const DWORD end = static_cast<DWORD>(GetWindowTextLengthW(edit));
  DWORD start = 0, stop = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
  if (start != end || stop != end) SendMessageW(edit, EM_SETSEL, end, end);
  return end;
}

int32_t ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int32_t pixels = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixels;
}

HFONT CreateStartingEditFont() {
  LOGFONTW font = {};
  font.lfHeight = kStartingFontHeight;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  // No face name: the system picks its default face.
  return CreateFontIndirectW(&font);
}

// The edit box's font size in points.
int32_t EditFontPoints() {
  LOGFONTW font = {};
  GetObjectW(editFont, sizeof font, &font);
  return FontPointsFromHeight(std::abs(font.lfHeight), ScreenPixelsPerInch());
}

// Gives the edit box the same font at another size in points and redraws it at once.
void SetEditFontPoints(int32_t points) {
  LOGFONTW font = {};
  GetObjectW(editFont, sizeof font, &font);
  font.lfHeight = -FontHeightFromPoints(points, ScreenPixelsPerInch());
  HFONT resized = CreateFontIndirectW(&font);
  if (resized == nullptr) return;
  SendMessageW(EditBox(), WM_SETFONT, reinterpret_cast<WPARAM>(resized), TRUE);
  DeleteObject(editFont);
  editFont = resized;
}

void CreateComponents(HWND window) {
  const HINSTANCE instance = ModuleInstance();
  const WPARAM guiFont = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  for (const Component& c : kComponents) {
    const std::u16string caption = platform::Cp936ToUtf16(c.caption);
    HWND component = CreateWindowExW(0, c.className, Wide(caption), c.style, c.left, c.top, c.width, c.height,
                                     window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    // Classic, as the host's own controls are drawn on Windows.
    DrawClassic(component);
    SendMessageW(component, WM_SETFONT, guiFont, FALSE);
  }
  editFont = CreateStartingEditFont();
  SendMessageW(EditBox(), WM_SETFONT, reinterpret_cast<WPARAM>(editFont), FALSE);
  SendMessageW(EditBox(), EM_SETLIMITTEXT, 0, 0);  // 0: as long as the system allows
  CheckDlgButton(window, 单选框_全输出, BST_CHECKED);
}

int32_t KeepRelayout(float, float) { return 0; }

// Runs once the window and its components exist.
void OnCreated(HWND window) {
  AutoFitAttach(window, &KeepRelayout, false);
  // After the auto-fit object has recorded the components: the bars follow the box's own size,
  // not a share of the window's.
  AttachEditScrollBars(EditBox(), ModuleInstance());
  SetOutputText(std::string());
}

void OnClick(int id) {
  switch (id) {
    case 按钮1: SetOutputText(std::string()); break;
    case 按钮3: SetEditFontPoints(EditFontPoints() - 1); break;
    case 按钮2: SetEditFontPoints(EditFontPoints() + 1); break;
    default: break;
  }
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      outputWindow = window;
      break;
    case WM_CREATE:
      CreateComponents(window);
      OnCreated(window);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnClick(LOWORD(wParam));
      return 0;
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lParam) != EditBox()) break;
      SetTextColor(reinterpret_cast<HDC>(wParam), kTextColour);
      SetBkColor(reinterpret_cast<HDC>(wParam), kBackColour);
      return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
    case WM_NCDESTROY:
      // The components are gone by now, so their font can go too.
      if (editFont != nullptr) DeleteObject(editFont);
      editFont = nullptr;
      outputWindow = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK OutputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::Guarded(kOutputWindowEntry, LRESULT{0}, [&] { return HandleMessage(window, message, wParam, lParam); });
}

bool RegisterOutputWindowClass() {
  if (classRegistered) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &OutputWindowProc;
  wc.hInstance = ModuleInstance();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kClassName;
  classRegistered = RegisterClassExW(&wc) != 0;
  return classRegistered;
}

}  // namespace

bool OutputWindowExists() { return outputWindow != nullptr; }

void OpenOutputWindow() {
  if (OutputWindowExists() || !RegisterOutputWindowClass()) return;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kOuterWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kOuterHeight) / 2;
  const std::u16string title = platform::Cp936ToUtf16(kTitle);
  HWND window = CreateWindowExW(0, kClassName, Wide(title), kWindowStyle, left, top, kOuterWidth, kOuterHeight,
                                nullptr, nullptr, ModuleInstance(), nullptr);
  if (window == nullptr) return;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
}

void SetOutputText(const std::string& text) {
  if (!OutputWindowExists()) return;
  const std::u16string wide = platform::Cp936ToUtf16(text);
  SetWindowTextW(EditBox(), Wide(wide));
}

void AppendOutputText(const std::string& text) {
  if (!OutputWindowExists()) return;
  HWND edit = EditBox();
  const std::u16string wide = platform::Cp936ToUtf16(text);
  BeginOwnInsertion();
  const DWORD end = PutCaretAtEnd(edit);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(wide)));  // FALSE: no undo
  // After the insertion: only EM_SCROLLCARET promises that the new end is in view.
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  EndOwnInsertion(edit, end, wide);
}

void AppendOutputLines(const std::vector<std::string>& lines) {
  if (!OutputWindowExists() || lines.empty()) return;
  size_t size = 0;
  for (const std::string& line : lines) size += line.size();
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) text += line;
  AppendOutputText(text);
}

bool FullFormatSelected() {
  return OutputWindowExists() && IsDlgButtonChecked(outputWindow, 单选框_全输出) == BST_CHECKED;
}

void DestroyOutputWindowAtUnload() {
  if (OutputWindowExists()) DestroyWindow(outputWindow);
  if (classRegistered) UnregisterClassW(kClassName, ModuleInstance());
  classRegistered = false;
}
