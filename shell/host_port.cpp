/*
 * Passes each port call straight to the matching host export.
 */
#include "shell/host_port.h"

#include <cstring>

#include "shell/host.h"

bool HostPort::CopyPane(host::Pane pane, host::DumpDescriptor& copy) {
  // Any pane other than the disassembler reads the CPU dump descriptor.
  const int value = pane == host::Pane::kCpuDisassembler ? host::VAL_CPUDASM : host::VAL_CPUDDUMP;
  const uintptr_t pointer = host::Plugingetvalue(value);
  // Null from the host means no such pane, and `copy` is then left untouched.
  if (pointer == 0) return false;
  // The whole descriptor is copied before any field is read.
  std::memcpy(copy.bytes, reinterpret_cast<const void*>(pointer), sizeof copy.bytes);
  return true;
}

uint32_t HostPort::CpuThreadId() { return host::Getcputhreadid(); }

uint32_t HostPort::ReadCommand(uint32_t address, uint8_t* code) { return host::Readcommand(address, code); }

void HostPort::Disassemble(const uint8_t* code, uint32_t size, uint32_t address, uint8_t* decode, uint8_t* record,
                           int mode, uint32_t thread) {
  // The value Disasm returns is not passed on.
  host::Disasm(code, size, address, decode, record, mode, thread);
}
