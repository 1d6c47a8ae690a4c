#include "host/cpu_selection.h"

#include <vector>

#include "host/disassembly.h"

namespace host {

uint32_t CpuSelectionStart(Port& port) {
  DumpDescriptor descriptor;
  if (!port.CopyPane(Pane::kCpuDisassembler, descriptor)) return 0;
  return static_cast<uint32_t>(PaneSel0(descriptor));
}

Text DisassembleAtCpuSelection(Port& port) {
  DumpDescriptor descriptor;
  if (!port.CopyPane(Pane::kCpuDisassembler, descriptor)) return Text();
  const int32_t sel0 = PaneSel0(descriptor);
  const int32_t sel1 = PaneSel1(descriptor);
  const uint32_t thread = port.CpuThreadId();
  if (sel0 >= sel1) return Text();
  std::vector<uint8_t> record;
  if (!ReadAndDisassemble(port, static_cast<uint32_t>(sel0), thread, record)) return Text();
  // The result text, up to its zero byte (or the record's end, should the host leave none).
  return RecordText(record, kDisasmResultOffset, kDisasmRecordSize);
}

}  // namespace host
