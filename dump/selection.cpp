/*
 * Reads the CPU dump pane's selection. The host disassembles one instruction at a time from the
 * first selected address; each instruction's dump text is reduced to hex digits and appended. The
 * address then advances by the number of bytes those digits stand for. Both readers copy the pane
 * descriptor afresh on every call.
 */
#include "dump/selection.h"

#include <vector>

#include "host/disassembly.h"

namespace {

const char kFullWidthSpace[] = "\xA1\xA1";  // the code page 936 ideographic space

}  // namespace

Text CleanDumpText(const Text& dump) {
  Text text = ReplaceText(dump, " ", "", 1, kAllOccurrences, Case::kMatch);
  text = ReplaceText(text, kFullWidthSpace, "", 1, kAllOccurrences, Case::kMatch);
  return ReplaceText(text, ":", "", 1, kAllOccurrences, Case::kMatch);
}

Text DumpSelectionHex(host::Port& port) {
  host::DumpDescriptor pane;
  if (!port.CopyPane(host::Pane::kCpuDump, pane)) return Text();
  const int32_t sel1 = host::PaneSel1(pane);
  const uint32_t thread = port.CpuThreadId();
  Text hex;
  int32_t address = host::PaneSel0(pane);
  std::vector<uint8_t> record;
  // The comparison is signed, like the host's selection values. The instruction that crosses sel1
  // is still read whole.
  while (address < sel1) {
    if (!host::ReadAndDisassemble(port, static_cast<uint32_t>(address), thread, record)) break;
    const Text cleaned = CleanDumpText(host::RecordText(record, host::kDisasmDumpOffset, host::kDisasmResultOffset));
    hex += cleaned;
    // Two hex digits make one byte, so "8BEC" advances the address by 2; with an odd digit count,
    // the last half byte is not counted.
    const uint32_t advance = static_cast<uint32_t>(cleaned.size() / 2);
    // An empty (or one-digit) dump text would read the same address for ever.
    if (advance == 0) break;
    // Addresses wrap as the host's 32-bit numbers do.
    address = static_cast<int32_t>(static_cast<uint32_t>(address) + advance);
  }
  return hex;
}

int32_t DumpSelectedAddress(host::Port& port) {
  host::DumpDescriptor pane;
  if (!port.CopyPane(host::Pane::kCpuDump, pane)) return 0;
  return host::PaneSel0(pane);
}
