// Options to try the CPU pane as the module would drive it: keys pressed through the system's
// keyboard input, and the pane's selection read back.
#include <windows.h>

#include <string>

#include "host/records.h"
#include "testhost/cpu_pane.h"
#include "testhost/host_state.h"
#include "testhost/module_loader.h"
#include "testhost/options.h"
#include "testhost/transcript.h"

namespace {

// The key goes into the system's input queue, not to a window, so the focused window at that
// moment receives it.
void Press(BYTE key, bool down) { keybd_event(key, 0, down ? 0 : KEYEVENTF_KEYUP, 0); }

// KEY: "down", or letters and digits with "ctrl+", "alt+", "shift+" in front ("ctrl+a").
void RunPress(const OptionValues& values) {
  std::string rest = values[0];
  BYTE modifiers[3];
  int count = 0;
  const struct {
    const char* prefix;
    BYTE key;
  } kModifiers[] = {{"ctrl+", VK_CONTROL}, {"alt+", VK_MENU}, {"shift+", VK_SHIFT}};
  // The scan repeats until no prefix matches, so prefixes may come in any order, e.g.
  // "shift+ctrl+a".
  for (bool found = true; found;) {
    found = false;
    for (const auto& modifier : kModifiers) {
      const std::string prefix = modifier.prefix;
      if (rest.compare(0, prefix.size(), prefix) == 0) {
        modifiers[count++] = modifier.key;
        rest = rest.substr(prefix.size());
        found = true;
      }
    }
  }
  BYTE key = 0;
  // Letters map to the virtual-key codes 'A' to 'Z'. Digits are their own codes. Uppercase letters
  // and other names give a usage error.
  if (rest == "down") key = VK_DOWN;
  else if (rest.size() == 1 && rest[0] >= 'a' && rest[0] <= 'z') key = static_cast<BYTE>(rest[0] - 'a' + 'A');
  else if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') key = static_cast<BYTE>(rest[0]);
  else UsageError("--press: not a key: " + values[0]);
  RestoreFocus();
  // Modifiers go down in the order given and are released in reverse. For example, ctrl+shift+a
  // sends Ctrl down, Shift down, A down, A up, Shift up, Ctrl up.
  for (int i = 0; i < count; ++i) Press(modifiers[i], true);
  Press(key, true);
  Press(key, false);
  for (int i = count - 1; i >= 0; --i) Press(modifiers[i], false);
  AfterModuleCall();
}

void RunShowCpu(const OptionValues&) {
  const Pane& cpu = Host().cpu;
  // Both ends come from the descriptor fields, so they show what the module last wrote there or
  // what an option set.
  transcript::Emit("cpu " + transcript::Address(static_cast<uint32_t>(PaneField(cpu, host::kDumpSel0Offset))) + " " +
                   transcript::Address(static_cast<uint32_t>(PaneField(cpu, host::kDumpSel1Offset))));
}

const Option kKeyOptions[] = {
    {"--press", 1, true, RunPress,
     "KEY  a key pressed through the system's keyboard input: down, or ctrl+a and the like"},
    {"--show-cpu", 0, true, RunShowCpu, "prints the CPU pane's selection"},
};

const bool registered = RegisterOptions(kKeyOptions);

}  // namespace
