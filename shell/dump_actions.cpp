// The CPU dump pane's menu: the selection as plain text, as hex text, or its first address, each
// in a message box. No test of the host's status here.
#include <algorithm>
#include <cstring>
#include <string>

#include "dump/hex.h"
#include "dump/selection.h"
#include "shell/actions.h"
#include "shell/host.h"
#include "shell/message_box.h"

namespace {

// The dump readers' view of the host.
class HostDump : public DumpHost {
 public:
  bool CopyDumpPane(host::DumpDescriptor& copy) override {
    const uintptr_t pane = host::Plugingetvalue(host::VAL_CPUDDUMP);
    if (pane == 0) return false;
    std::memcpy(copy.bytes, reinterpret_cast<const void*>(pane), sizeof copy.bytes);
    return true;
  }
  uint32_t CpuThreadId() override { return host::Getcputhreadid(); }
  uint32_t ReadCommand(uint32_t address, uint8_t* code) override { return host::Readcommand(address, code); }
  void Disassemble(const uint8_t* code, uint32_t size, uint32_t address, uint8_t* decode, uint8_t* record, int mode,
                   uint32_t thread) override {
    host::Disasm(code, size, address, decode, record, mode, thread);
  }
};

// The selected bytes as text, up to the first zero byte.
Text SelectionAsText(DumpHost& dump) {
  const Bytes bytes = HexTextToBytes(DumpSelectionHex(dump));
  return Text(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
}

Text SelectedAddressText(DumpHost& dump) { return std::to_string(DumpSelectedAddress(dump)); }

const struct {
  int action;
  Text (*text)(DumpHost& dump);
} kDumpActions[] = {
    {1, SelectionAsText},
    {2, DumpSelectionHex},
    {3, SelectedAddressText},
};

}  // namespace

void OnDumpAction(int action) {
  for (const auto& entry : kDumpActions) {
    if (entry.action != action) continue;
    HostDump dump;
    ShowMessageBox(entry.text(dump));
    return;
  }
}
