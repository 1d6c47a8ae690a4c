#include "shell/host.h"

#include <windows.h>

namespace host {
namespace {

HMODULE hostModule = nullptr;

}  // namespace

void RecordHostModule() { hostModule = GetModuleHandleW(nullptr); }

void* FindHostFunction(const char* name) {
  if (hostModule == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(hostModule, name));
}

int Getstatus() { return HostCall<int>("_Getstatus"); }

void Error(const Text& message) {
  // The host's _Error takes a format and its arguments; the module's messages hold no '%'.
  void* function = FindHostFunction("_Error");
  if (function == nullptr) return;
  reinterpret_cast<void (*)(const char*, ...)>(function)(message.c_str());
}

uintptr_t Plugingetvalue(int type) { return HostCall<uintptr_t>("_Plugingetvalue", type); }

uint32_t Getcputhreadid() { return HostCall<uint32_t>("_Getcputhreadid"); }

uint32_t Readcommand(uint32_t address, uint8_t* code) {
  return HostCall<uint32_t>("_Readcommand", address, code);
}

uint32_t Disasm(const uint8_t* code, uint32_t size, uint32_t address, uint8_t* decode, uint8_t* record,
                int mode, uint32_t thread) {
  return HostCall<uint32_t>("_Disasm", code, size, address, decode, record, mode, thread);
}

int Quickinsertname(uint32_t address, int type, const Text& name) {
  return HostCall<int>("_Quickinsertname", address, type, name.c_str());
}

void Mergequicknames() { HostCall<void>("_Mergequicknames"); }

void Setcpu(uint32_t thread, uint32_t asmAddress, uint32_t dumpAddress, uint32_t stackAddress, int mode) {
  HostCall<void>("_Setcpu", thread, asmAddress, dumpAddress, stackAddress, mode);
}

uint32_t Readmemory(void* buffer, uint32_t address, uint32_t size, int mode) {
  return HostCall<uint32_t>("_Readmemory", buffer, address, size, mode);
}

int Findname(uint32_t address, int type, char* name) { return HostCall<int>("_Findname", address, type, name); }

int Insertname(uint32_t address, int type, const Text& name) {
  return HostCall<int>("_Insertname", address, type, name.c_str());
}

void Infoline(const Text& text) {
  // _Infoline takes a format: the text goes in as the argument of "%s", so a '%' in an
  // instruction or a value stays as it is.
  void* function = FindHostFunction("_Infoline");
  if (function == nullptr) return;
  reinterpret_cast<void (*)(const char*, ...)>(function)("%s", text.c_str());
}

}  // namespace host
