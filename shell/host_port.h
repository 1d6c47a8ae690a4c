// The host port over the host's exported functions.
#pragma once

#include "host/port.h"

// Implements host::Port with no state of its own, so a fresh instance can be made wherever one is
// needed, as the pane and dump code do.
class HostPort : public host::Port {
 public:
  bool CopyPane(host::Pane pane, host::DumpDescriptor& copy) override;
  uint32_t CpuThreadId() override;
  uint32_t ReadCommand(uint32_t address, uint8_t* code) override;
  void Disassemble(const uint8_t* code, uint32_t size, uint32_t address, uint8_t* decode, uint8_t* record, int mode,
                   uint32_t thread) override;
};
