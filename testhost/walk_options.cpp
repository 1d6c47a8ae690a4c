// Options for the function-body walk: a click on one of the output window's radio buttons made
// while a walk runs, as a user would make it, the text the walk left in the window, and the
// listing with the comments the host shows.
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "testhost/cpu_pane.h"
#include "testhost/host_state.h"
#include "testhost/options.h"
#include "testhost/transcript.h"

namespace {

// 外部输出窗口-看不完整指令可以直接拉大-窗口组件自适应
const char kOutputWindowTitle[] =
    "\xCD\xE2\xB2\xBF\xCA\xE4\xB3\xF6\xB4\xB0\xBF\xDA-\xBF\xB4\xB2\xBB\xCD\xEA\xD5\xFB\xD6\xB8\xC1\xEE\xBF\xC9\xD2\xD4"
    "\xD6\xB1\xBD\xD3\xC0\xAD\xB4\xF3-\xB4\xB0\xBF\xDA\xD7\xE9\xBC\xFE\xD7\xD4\xCA\xCA\xD3\xA6";
// 输出格式-地址+汇编+注释
const char kFullFormatCaption[] = "\xCA\xE4\xB3\xF6\xB8\xF1\xCA\xBD-\xB5\xD8\xD6\xB7+\xBB\xE3\xB1\xE0+\xD7\xA2\xCA\xCD";
// 输出格式-地址+注释
const char kBriefFormatCaption[] = "\xCA\xE4\xB3\xF6\xB8\xF1\xCA\xBD-\xB5\xD8\xD6\xB7+\xD7\xA2\xCA\xCD";

// "listing ADDRESS "DUMP" "TEXT" "COMMENT"" for every line of the listing, with the comment the
// host shows there: merged comments only, pending ones are not visible yet.
void RunShowListing(const OptionValues&) {
  FlushKeys();
  const HostState& host = Host();
  for (const ListingLine& line : host.listing) {
    const auto comment = host.comments.find(line.address);
    transcript::Emit("listing " + transcript::Address(line.address) + " " + transcript::QuoteCp936(line.dump) + " " +
                     transcript::QuoteCp936(line.text) + " " +
                     transcript::QuoteCp936(comment == host.comments.end() ? std::string() : comment->second));
  }
}

struct ChildSearch {
  std::u16string caption;
  HWND found;
};

BOOL CALLBACK MatchCaption(HWND child, LPARAM lParam) {
  ChildSearch& search = *reinterpret_cast<ChildSearch*>(lParam);
  wchar_t text[128] = {};
  GetWindowTextW(child, text, 128);
  if (search.caption == reinterpret_cast<const char16_t*>(text)) {
    search.found = child;
    return FALSE;
  }
  return TRUE;
}

// The output window's radio button with that caption (code page 936), or null.
HWND FindRadioButton(const char* caption) {
  const std::u16string title = platform::Cp936ToUtf16(kOutputWindowTitle);
  HWND window = FindWindowW(nullptr, reinterpret_cast<const wchar_t*>(title.c_str()));
  if (window == nullptr) return nullptr;
  ChildSearch search{platform::Cp936ToUtf16(caption), nullptr};
  EnumChildWindows(window, MatchCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK MatchEditBox(HWND child, LPARAM lParam) {
  wchar_t className[16] = {};
  GetClassNameW(child, className, 16);
  if (lstrcmpiW(className, L"Edit") != 0) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = child;
  return FALSE;
}

// "walk-output TEXT": the output window's edit box as the walk left it, or "walk-output none".
void RunWalkOutput(const OptionValues&) {
  FlushKeys();
  const std::u16string title = platform::Cp936ToUtf16(kOutputWindowTitle);
  HWND window = FindWindowW(nullptr, reinterpret_cast<const wchar_t*>(title.c_str()));
  HWND edit = nullptr;
  if (window != nullptr) EnumChildWindows(window, MatchEditBox, reinterpret_cast<LPARAM>(&edit));
  if (edit == nullptr) {
    transcript::Emit("walk-output none");
    return;
  }
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, &text[0], static_cast<int>(text.size()))));
  transcript::Emit("walk-output " + transcript::QuoteWide(text));
}

// --radio-at-down N full|brief: when the pane takes its Nth Down key, a click on that radio
// button is queued, and after it the user's click back into the host's pane, so the walk handles
// both while it processes the messages of that key press and goes on stepping the pane.
int clickAtDown = 0;
const char* clickCaption = nullptr;
int downsSeen = 0;
HHOOK messageHook = nullptr;
HWND focusGiver = nullptr;  // a message-only window that gives the pane its focus back
constexpr UINT kGiveFocusBack = WM_APP + 7;

LRESULT CALLBACK FocusGiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kGiveFocusBack) {
    RestoreFocus();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK WatchDownKeys(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_KEYDOWN && msg->wParam == VK_DOWN &&
      msg->hwnd == CpuPaneWindow() && ++downsSeen == clickAtDown) {
    HWND radio = FindRadioButton(clickCaption);
    transcript::Emit(std::string("radio-click ") + (radio ? "queued" : "no-window") + " at down " +
                     std::to_string(downsSeen));
    if (radio != nullptr) {
      PostMessageW(radio, BM_CLICK, 0, 0);
      PostMessageW(focusGiver, kGiveFocusBack, 0, 0);
    }
  }
  return CallNextHookEx(messageHook, code, wParam, lParam);
}

void RunRadioAtDown(const OptionValues& values) {
  clickAtDown = NumberValue("--radio-at-down", values[0]);
  if (values[1] == "full") clickCaption = kFullFormatCaption;
  else if (values[1] == "brief") clickCaption = kBriefFormatCaption;
  else UsageError("--radio-at-down: expected N full|brief");
  downsSeen = 0;
  if (messageHook != nullptr) return;
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = FocusGiverProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"QuilletTestHostFocusGiver";
  RegisterClassW(&windowClass);
  focusGiver = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  messageHook = SetWindowsHookExW(WH_GETMESSAGE, WatchDownKeys, nullptr, GetCurrentThreadId());
}

const Option kWalkOptions[] = {
    {"--radio-at-down", 2, false, RunRadioAtDown},
    {"--walk-output", 0, false, RunWalkOutput},
    {"--show-listing", 0, false, RunShowListing},
};

const bool registered = RegisterOptions(kWalkOptions);

}  // namespace
