// Calls into the host debugger. Every host function is looked up by its exported name in the
// host's main module at each call, nothing cached; a name the host does not export is not called
// and gives 0. Values the host passes as pointers are pointer-sized here (32-bit in the product);
// addresses inside the debugged program and thread ids stay 32-bit.
#pragma once

#include <cstdint>

#include "text/text.h"

namespace host {

// Remembers the main executable's module as the host; called from _ODBG_Plugindata.
void RecordHostModule();

// The address of the host's export `name`, or null when there is no host or no such export.
void* FindHostFunction(const char* name);

// Calls the host's cdecl function `name` with `args`; R() when the host does not export it.
template <typename R, typename... Args>
R HostCall(const char* name, Args... args) {
  void* function = FindHostFunction(name);
  if (function == nullptr) return R();
  return reinterpret_cast<R (*)(Args...)>(function)(args...);
}

int Getstatus();
void Error(const Text& message);
uintptr_t Plugingetvalue(int type);
uint32_t Getcputhreadid();
uint32_t Readcommand(uint32_t address, uint8_t* code);
uint32_t Disasm(const uint8_t* code, uint32_t size, uint32_t address, uint8_t* decode, uint8_t* record,
                int mode, uint32_t thread);
int Quickinsertname(uint32_t address, int type, const Text& name);
void Mergequicknames();
void Setcpu(uint32_t thread, uint32_t asmAddress, uint32_t dumpAddress, uint32_t stackAddress, int mode);

// For the live commentary.
uint32_t Readmemory(void* buffer, uint32_t address, uint32_t size, int mode);
int Findname(uint32_t address, int type, char* name);
int Insertname(uint32_t address, int type, const Text& name);
void Infoline(const Text& text);

}  // namespace host
