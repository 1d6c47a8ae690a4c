// Readers of the CPU dump pane's selection: its bytes as hex text, read through the host
// instruction by instruction, and its first address.
#pragma once

#include <cstdint>

#include "text/text.h"
#include "host/records.h"

// The host services the readers use; the module gives the host's functions, tests a stand-in.
class DumpHost {
 public:
  virtual ~DumpHost() = default;
  // Copies the CPU dump pane's descriptor; false when the host gives none.
  virtual bool CopyDumpPane(host::DumpDescriptor& copy) = 0;
  virtual uint32_t CpuThreadId() = 0;
  // _Readcommand: the number of code bytes copied into the 256-byte buffer, 0 for none.
  virtual uint32_t ReadCommand(uint32_t address, uint8_t* code) = 0;
  // _Disasm: fills the t_disasm record from the code.
  virtual void Disassemble(const uint8_t* code, uint32_t size, uint32_t address, uint8_t* decode, uint8_t* record,
                           int mode, uint32_t thread) = 0;
};

// The host's dump text of one instruction without its blanks (ASCII and full-width) and colons.
Text CleanDumpText(const Text& dump);

// The hex digits of the selection from sel0 while below sel1 (signed), joined instruction by
// instruction, the last one whole. Empty without a pane. Reading ends early where the host reads
// no code or a dump text does not move the address on.
Text DumpSelectionHex(DumpHost& host);

// sel0 of the CPU dump pane, 0 without a pane.
int32_t DumpSelectedAddress(DumpHost& host);
