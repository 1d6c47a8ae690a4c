#include "testhost/cpu_pane.h"

#include <string>
#include <vector>

#include "host/records.h"
#include "testhost/host_state.h"
#include "testhost/transcript.h"

namespace {

const wchar_t kPaneClass[] = L"QuilletTestHostCpuPane";
const wchar_t kElsewhereClass[] = L"QuilletTestHostElsewhere";

HWND pane = nullptr;
HWND elsewhere = nullptr;
// Down keys are reported as one batched count rather than one line each, and FlushKeys resets the
// count.
int downKeys = 0;       // Down keys that reached the pane since the last flush
int keysElsewhere = 0;  // keys that reached the window elsewhere
std::vector<void (*)()> downKeyObservers;

void MoveSelectionDown() {
  HostState& host = Host();
  // Looks for the listing line whose address equals the selection start and selects the next
  // line's full byte range. For example, with lines at 0x1000 (2 bytes) and 0x1002 (3 bytes), a
  // selection starting at 0x1000 becomes 0x1002 to 0x1005. When no line matches, or the match is
  // the last line, nothing changes.
  const uint32_t sel0 = static_cast<uint32_t>(PaneField(host.cpu, host::kDumpSel0Offset));
  for (size_t i = 0; i + 1 < host.listing.size(); ++i) {
    if (host.listing[i].address != sel0) continue;
    const ListingLine& next = host.listing[i + 1];
    SetSelection(host.cpu, next.address, next.address + static_cast<uint32_t>(next.bytes.size()));
    return;
  }
}

std::string KeyName(WPARAM key, bool alt) {
  std::string name;
  // GetKeyState returns a negative value while a key is held down.
  if (GetKeyState(VK_CONTROL) < 0) name += "ctrl+";
  if (alt || GetKeyState(VK_MENU) < 0) name += "alt+";
  if (GetKeyState(VK_SHIFT) < 0) name += "shift+";
  // Letters are lowercased, digits are kept, and anything else becomes "vk" plus two hex digits.
  // For example, Ctrl+S gives "ctrl+s" and Shift+F1 gives "shift+vk70".
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    name += static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
  } else {
    char code[16];
    wsprintfA(code, "vk%02X", static_cast<unsigned>(key));
    name += code;
  }
  return name;
}

bool IsModifier(WPARAM key) {
  return key == VK_CONTROL || key == VK_MENU || key == VK_SHIFT || key == VK_LCONTROL || key == VK_RCONTROL ||
         key == VK_LMENU || key == VK_RMENU || key == VK_LSHIFT || key == VK_RSHIFT;
}

LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A nonzero wParam means the pane is being re-enabled; the elsewhere window's re-enabling is
  // ignored.
  if (message == WM_ENABLE && wParam && window == pane) {
    // A task-modal box disabled the host's windows and took the focus with it; as the host's
    // main window gets it back when the box is gone, the keyboard goes where it was before.
    RestoreFocus();
    return 0;
  }
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    // A modifier pressed alone is not recorded; it shows up only as a prefix on the next key.
    if (IsModifier(wParam)) return 0;
    if (window == elsewhere) {
      ++keysElsewhere;
      return 0;
    }
    // Ctrl+Down and Alt+Down fall through, so they are recorded as named keys instead of moving
    // the selection.
    if (wParam == VK_DOWN && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
      ++downKeys;
      MoveSelectionDown();
      for (auto observer : downKeyObservers) observer();
      return 0;
    }
    // Flushing first keeps the transcript in arrival order, so the Down keys pressed before this
    // key are reported ahead of it.
    FlushKeys();
    transcript::Emit("key " + KeyName(wParam, message == WM_SYSKEYDOWN));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateHostWindow(const wchar_t* className, const wchar_t* title, int x) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = PaneProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 0, 320, 240, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

std::vector<HWND> windowsBeforeLoad;

// The EnumThreadWindows callback; `list` carries a vector pointer, and returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> ThreadWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

}  // namespace

void CreateHostWindows() {
  pane = CreateHostWindow(kPaneClass, L"CPU", 0);
  elsewhere = CreateHostWindow(kElsewhereClass, L"Elsewhere", 340);
  RestoreFocus();
}

HWND CpuPaneWindow() { return pane; }

void AddDownKeyObserver(void (*observer)()) { downKeyObservers.push_back(observer); }

void RestoreFocus() {
  // Without Host().focus the keyboard goes to the elsewhere window, so Down keys are counted there
  // and never move the pane's selection.
  HWND target = Host().focus ? pane : elsewhere;
  SetForegroundWindow(target);
  SetFocus(target);
}

void FlushKeys() {
  if (downKeys > 0) transcript::Emit("keys down=" + std::to_string(downKeys));
  if (keysElsewhere > 0) transcript::Emit("keys elsewhere=" + std::to_string(keysElsewhere));
  downKeys = 0;
  keysElsewhere = 0;
}

void NoteWindowsBeforeLoad() { windowsBeforeLoad = ThreadWindows(); }

int CountWindowsLeft() {
  int count = 0;
  for (HWND window : ThreadWindows()) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    // The class name is read into 16 characters, which is enough to compare against "IME".
    if (lstrcmpW(className, L"IME") == 0) continue;  // the system's own, made when it is first needed
    bool before = false;
    // A window counts only if it was absent from the snapshot taken before loading.
    for (HWND known : windowsBeforeLoad) before = before || known == window;
    if (!before) ++count;
  }
  return count;
}
