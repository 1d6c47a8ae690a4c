// The CPU dump pane's menu: the selection as plain text, as hex text, or its first address, each
// in a message box. No test of the host's status here.
#include <algorithm>
#include <string>

#include "dump/hex.h"
#include "dump/selection.h"
#include "shell/actions.h"
#include "shell/host_port.h"
#include "shell/message_box.h"

namespace {

// The selected bytes as text, up to the first zero byte.
Text SelectionAsText(host::Port& port) {
  const Bytes bytes = HexTextToBytes(DumpSelectionHex(port));
  return Text(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
}

Text SelectedAddressText(host::Port& port) { return std::to_string(DumpSelectedAddress(port)); }

const struct {
  int action;
  Text (*text)(host::Port& port);
} kDumpActions[] = {
    {1, SelectionAsText},
    {2, DumpSelectionHex},
    {3, SelectedAddressText},
};

}  // namespace

void OnDumpAction(int action) {
  for (const auto& entry : kDumpActions) {
    if (entry.action != action) continue;
    HostPort port;
    ShowMessageBox(entry.text(port));
    return;
  }
}
