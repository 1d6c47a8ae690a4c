/*
 * Records, once --input-order is given, each non-modifier key as it enters the system's input and
 * each destruction of an answered message box. A low-level keyboard hook watches the input, and
 * the message box hook calls NoteBoxClosed. Both call FlushKeys before they write their line.
 */
#include "testhost/input_order.h"

#include <windows.h>

#include <string>

#include "testhost/cpu_pane.h"
#include "testhost/options.h"
#include "testhost/transcript.h"

namespace {

bool recording = false;
HHOOK keyboardHook = nullptr;
// These flags are set only from the hook's own key events.
bool ctrlDown = false, altDown = false, shiftDown = false;

// The key as --press and the pane name it: "down", letters and digits, "vkNN" for the rest.
std::string KeyName(DWORD key) {
  // The prefixes come in the same order --press reads them, e.g. Ctrl and Shift held with A give
  // "ctrl+shift+a".
  std::string name = std::string(ctrlDown ? "ctrl+" : "") + (altDown ? "alt+" : "") + (shiftDown ? "shift+" : "");
  if (key == VK_DOWN) return name + "down";
  if (key >= 'A' && key <= 'Z') return name + static_cast<char>(key - 'A' + 'a');
  if (key >= '0' && key <= '9') return name + static_cast<char>(key);
  char code[16];
  wsprintfA(code, "vk%02X", static_cast<unsigned>(key));
  return name + code;
}

// Tracks the modifiers itself: the thread's key state lags behind the input that enters here.
LRESULT CALLBACK WatchInput(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const KBDLLHOOKSTRUCT& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // WM_SYSKEYDOWN also counts as down, so keys typed while Alt is held are seen.
    const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    switch (key.vkCode) {
      case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: ctrlDown = down; break;
      case VK_MENU: case VK_LMENU: case VK_RMENU: altDown = down; break;
      case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: shiftDown = down; break;
      default:
        if (down) {
          FlushKeys();
          transcript::Emit("input " + KeyName(key.vkCode));
        }
    }
  }
  // The event is always passed on, so the key still reaches its window.
  return CallNextHookEx(keyboardHook, code, wParam, lParam);
}

void RunInputOrder(const OptionValues&) {
  // A repeated --input-order installs no second hook.
  if (recording) return;
  recording = true;
  // The hook watches input for every thread. Its callback runs on this thread, which must be
  // pumping messages for keys to be seen.
  keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, WatchInput, GetModuleHandleW(nullptr), 0);
}

const Option kInputOrderOptions[] = {
    {"--input-order", 0, false, RunInputOrder,
     "records when each key enters the system's input (\"input KEY\") and when each message box is gone "
     "(\"box closed\")"},
};
const bool registered = RegisterOptions(kInputOrderOptions);

}  // namespace

void NoteBoxClosed() {
  // Without --input-order, no line is written.
  if (!recording) return;
  FlushKeys();
  transcript::Emit("box closed");
}
