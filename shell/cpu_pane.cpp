#include "shell/cpu_pane.h"

#include <cstring>

#include "shell/host.h"
#include "host/records.h"
#include "shell/keys.h"

namespace {

// A copy of the CPU disassembler pane's descriptor; false when the host has none.
bool CopyCpuPaneDescriptor(host::DumpDescriptor& descriptor) {
  const uintptr_t pointer = host::Plugingetvalue(host::VAL_CPUDASM);
  if (pointer == 0) return false;
  std::memcpy(descriptor.bytes, reinterpret_cast<const void*>(pointer), sizeof descriptor.bytes);
  return true;
}

}  // namespace

uint32_t CpuSelectionStart() {
  host::DumpDescriptor descriptor;
  if (!CopyCpuPaneDescriptor(descriptor)) return 0;
  return static_cast<uint32_t>(host::PaneSel0(descriptor));
}

Text DisassembleAtCpuSelection() {
  host::DumpDescriptor descriptor;
  if (!CopyCpuPaneDescriptor(descriptor)) return Text();
  const int32_t sel0 = host::PaneSel0(descriptor);
  const int32_t sel1 = host::PaneSel1(descriptor);
  const uint32_t thread = host::Getcputhreadid();
  if (sel0 >= sel1) return Text();
  const uint32_t address = static_cast<uint32_t>(sel0);

  // Fresh zero-filled buffers for every instruction.
  uint8_t code[host::kCommandBufferSize] = {};
  const uint32_t size = host::Readcommand(address, code);
  if (size == 0) return Text();
  uint8_t decode[host::kCommandBufferSize] = {};
  static_assert(host::kDisasmResultOffset < host::kDisasmRecordSize, "result lies in the record");
  uint8_t record[host::kDisasmRecordSize] = {};
  host::Disasm(code, size, address, decode, record, host::DISASM_RTRACE, thread);

  // The result text, up to its zero byte (or the record's end, should the host leave none).
  const char* result = reinterpret_cast<const char*>(record + host::kDisasmResultOffset);
  const size_t room = host::kDisasmRecordSize - host::kDisasmResultOffset;
  return Text(result, strnlen(result, room));
}

uint32_t CpuPane::SelectedAddress() { return CpuSelectionStart(); }

Text CpuPane::SelectedInstruction() { return DisassembleAtCpuSelection(); }

bool CpuPane::StepDown() {
  PressKey(kKeyDown);
  return true;  // the host gives no sign of the pane's end
}

void CpuPane::ReturnTo(uint32_t address) { host::Setcpu(0, address, 0, 0, 0); }
