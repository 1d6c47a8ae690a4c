/*
 * Answers the module's message boxes without a user. A thread CBT hook sees each dialog-class
 * window as it is activated, marks it with a window property and posts its handle to a
 * message-only window. That window's procedure runs inside the box's own modal loop. It reads the
 * box's text, icon and buttons, takes the next queued answer (or the default button), records a
 * "msgbox" line and posts a click. InstallMessageBoxHook must run before the first box, and
 * destroying a marked box reports through NoteBoxClosed.
 */
#include "testhost/message_boxes.h"

#include <windows.h>

#include <string>
#include <vector>

#include "testhost/cpu_pane.h"
#include "testhost/host_state.h"
#include "testhost/input_order.h"
#include "testhost/transcript.h"

namespace {

// The property is set only on dialogs that have been queued for an answer. A dialog that is
// activated again is not answered twice, and only such dialogs report their destruction.
const wchar_t kAnsweredProperty[] = L"QuilletTestHostAnswered";

struct ButtonName {
  int id;
  const char* name;
};

// In the order the box's buttons are named in the transcript ("yesno", "okcancel" ...).
const ButtonName kButtons[] = {
    {IDOK, "ok"},         {IDYES, "yes"},       {IDNO, "no"},         {IDABORT, "abort"},
    {IDRETRY, "retry"},   {IDIGNORE, "ignore"}, {IDCANCEL, "cancel"}, {IDTRYAGAIN, "tryagain"},
    {IDCONTINUE, "continue"},
};

struct IconName {
  LPCWSTR resource;
  const char* name;
};

const IconName kIcons[] = {
    {IDI_HAND, "error"},
    {IDI_QUESTION, "question"},
    {IDI_EXCLAMATION, "exclamation"},
    {IDI_ASTERISK, "information"},
};

// This is a private message id in the WM_APP range, posted only to the answerer.
constexpr UINT kAnswerBox = WM_APP + 1;  // wParam: the box

HHOOK hook = nullptr;
HWND answerer = nullptr;  // a message-only window that answers boxes from inside their own loop

struct BoxContents {
  std::wstring text;
  std::string icon = "none";
  std::vector<int> buttons;
};

std::wstring ClassOf(HWND window) {
  wchar_t name[64];
  // GetClassNameW returns 0 on failure, which yields an empty name.
  int n = GetClassNameW(window, name, 64);
  return std::wstring(name, n > 0 ? n : 0);
}

std::wstring TextOf(HWND window) {
  // One extra character leaves room for the terminator, and the string is then cut to what was
  // copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  int n = GetWindowTextW(window, &text[0], static_cast<int>(text.size()));
  text.resize(n > 0 ? n : 0);
  return text;
}

// Controls are read by their own visibility style: the box itself may not be shown yet.
BOOL CALLBACK ReadControl(HWND control, LPARAM lParam) {
  BoxContents& box = *reinterpret_cast<BoxContents*>(lParam);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  if ((style & WS_VISIBLE) == 0) return TRUE;
  const std::wstring className = ClassOf(control);
  if (lstrcmpiW(className.c_str(), L"Static") == 0) {
    // An icon control is compared with the system's stock icons. An unknown icon is "other", and a
    // box without an icon stays "none".
    if ((style & SS_TYPEMASK) == SS_ICON) {
      HICON icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
      for (const IconName& known : kIcons) {
        if (icon != nullptr && icon == LoadIconW(nullptr, known.resource)) box.icon = known.name;
      }
      if (icon != nullptr && box.icon == "none") box.icon = "other";
    } else if (box.text.empty()) {
      // The first visible non-icon static holds the message text.
      box.text = TextOf(control);
    }
  } else if (lstrcmpiW(className.c_str(), L"Button") == 0) {
    box.buttons.push_back(GetDlgCtrlID(control));
  }
  return TRUE;
}

std::string ButtonsWord(const std::vector<int>& ids) {
  std::string word;
  for (const ButtonName& button : kButtons) {
    for (int id : ids) {
      if (id == button.id) word += button.name;
    }
  }
  // A box without visible buttons is recorded as "none".
  return word.empty() ? "none" : word;
}

int IdOf(const std::string& answer) {
  for (const ButtonName& button : kButtons) {
    if (answer == button.name) return button.id;
  }
  // 0 means no button has this name, and Answer then falls back to the default.
  return 0;
}

const char* NameOf(int id) {
  for (const ButtonName& button : kButtons) {
    if (id == button.id) return button.name;
  }
  return "unknown";
}

// task: the host's own windows were disabled while the box is up (task-modal, no owner);
// system: the box stays on top of every window; none: neither.
std::string Modality(HWND box) {
  // Detection relies on the CPU pane's window having been disabled while the box is up.
  if (!IsWindowEnabled(CpuPaneWindow())) return "task";
  if (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) return "system";
  return "none";
}

void Answer(HWND box) {
  BoxContents contents;
  EnumChildWindows(box, ReadControl, reinterpret_cast<LPARAM>(&contents));
  HostState& host = Host();
  int id = 0;
  if (!host.answers.empty()) {
    id = IdOf(host.answers.front());
    host.answers.pop_front();
  }
  if (id == 0) {
    // DM_GETDEFID puts DC_HASDEFID in the high word when the box has a default button, and IDOK is
    // used when it does not.
    LRESULT def = SendMessageW(box, DM_GETDEFID, 0, 0);
    id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  }
  const HWND owner = GetWindow(box, GW_OWNER);
  FlushKeys();
  transcript::Emit("msgbox " + transcript::QuoteWide(TextOf(box)) + " " + transcript::QuoteWide(contents.text) + " " +
                   ButtonsWord(contents.buttons) + " " + contents.icon + " owner=" + (owner ? "some" : "none") +
                   " modal=" + Modality(box) + " -> " + NameOf(id));
  // Posting lets Answer return first, and the box then handles the click in its own loop and ends.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// A box is activated before its dialog has set its text and buttons; it is read and answered
// once its own message loop runs.
LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    // "#32770" is the system dialog class that message boxes use.
    if (ClassOf(window) == L"#32770" && GetPropW(window, kAnsweredProperty) == nullptr) {
      SetPropW(window, kAnsweredProperty, reinterpret_cast<HANDLE>(1));
      // The box is posted rather than read here, and its own modal loop on this thread dispatches
      // the message to the answerer.
      PostMessageW(answerer, kAnswerBox, wParam, 0);
    }
  } else if (code == HCBT_DESTROYWND && GetPropW(reinterpret_cast<HWND>(wParam), kAnsweredProperty) != nullptr) {
    RemovePropW(reinterpret_cast<HWND>(wParam), kAnsweredProperty);
    NoteBoxClosed();
  }
  // The event is always passed on to any other CBT hooks.
  return CallNextHookEx(hook, code, wParam, lParam);
}

LRESULT CALLBACK AnswererProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAnswerBox) {
    HWND box = reinterpret_cast<HWND>(wParam);
    // The box may be gone by the time the posted message is dispatched.
    if (IsWindow(box)) Answer(box);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void InstallMessageBoxHook() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = AnswererProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"QuilletTestHostAnswerer";
  RegisterClassW(&windowClass);
  // With HWND_MESSAGE as parent, the answerer is a message-only window that is never shown but
  // still receives posted messages.
  answerer = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  // The hook is installed for this thread only, so boxes shown by other threads are not answered.
  hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
}
