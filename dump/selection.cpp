#include "dump/selection.h"

#include <cstring>
#include <vector>

namespace {

const char kFullWidthSpace[] = "\xA1\xA1";  // the code page 936 ideographic space

// The zero-terminated text of the record's field [offset, end), never read past the field: a host
// that fills the field without a zero byte must not run the text on into the next field.
Text TextAt(const std::vector<uint8_t>& record, size_t offset, size_t end) {
  const char* start = reinterpret_cast<const char*>(record.data() + offset);
  const size_t room = end - offset;
  const void* zero = std::memchr(start, 0, room);
  return Text(start, zero ? static_cast<const char*>(zero) - start : room);
}

}  // namespace

Text CleanDumpText(const Text& dump) {
  Text text = ReplaceText(dump, " ", "", 1, kAllOccurrences, Case::kMatch);
  text = ReplaceText(text, kFullWidthSpace, "", 1, kAllOccurrences, Case::kMatch);
  return ReplaceText(text, ":", "", 1, kAllOccurrences, Case::kMatch);
}

Text DumpSelectionHex(DumpHost& host) {
  host::DumpDescriptor pane;
  if (!host.CopyDumpPane(pane)) return Text();
  const int32_t sel1 = host::PaneSel1(pane);
  const uint32_t thread = host.CpuThreadId();
  Text hex;
  int32_t address = host::PaneSel0(pane);
  while (address < sel1) {
    std::vector<uint8_t> code(host::kCommandBufferSize, 0);
    const uint32_t size = host.ReadCommand(static_cast<uint32_t>(address), code.data());
    if (size == 0) break;
    std::vector<uint8_t> decode(host::kCommandBufferSize, 0);
    std::vector<uint8_t> record(host::kDisasmRecordSize, 0);
    host.Disassemble(code.data(), size, static_cast<uint32_t>(address), decode.data(), record.data(),
                     host::DISASM_RTRACE, thread);
    const Text cleaned = CleanDumpText(TextAt(record, host::kDisasmDumpOffset, host::kDisasmResultOffset));
    hex += cleaned;
    const uint32_t advance = static_cast<uint32_t>(cleaned.size() / 2);
    // An empty (or one-digit) dump text would read the same address for ever.
    if (advance == 0) break;
    // Addresses wrap as the host's 32-bit numbers do.
    address = static_cast<int32_t>(static_cast<uint32_t>(address) + advance);
  }
  return hex;
}

int32_t DumpSelectedAddress(DumpHost& host) {
  host::DumpDescriptor pane;
  if (!host.CopyDumpPane(pane)) return 0;
  return host::PaneSel0(pane);
}
