// The few host services that the portable readers use. The module's implementation calls the
// host's exported functions (shell/host_port.h); the unit tests give a fake.
#pragma once

#include <cstdint>

#include "host/records.h"

namespace host {

// The panes whose descriptors the module reads.
enum class Pane { kCpuDisassembler, kCpuDump };

class Port {
 public:
  virtual ~Port() = default;
  // Copies the pane's descriptor; false when the host gives none.
  virtual bool CopyPane(Pane pane, DumpDescriptor& copy) = 0;
  // _Getcputhreadid.
  virtual uint32_t CpuThreadId() = 0;
  // _Readcommand: the number of code bytes copied into the kCommandBufferSize-byte buffer, 0 for none.
  virtual uint32_t ReadCommand(uint32_t address, uint8_t* code) = 0;
  // _Disasm: fills the t_disasm record from the code.
  virtual void Disassemble(const uint8_t* code, uint32_t size, uint32_t address, uint8_t* decode, uint8_t* record,
                           int mode, uint32_t thread) = 0;
};

}  // namespace host
