#include "testhost/module_loader.h"

#include <cstring>
#include <malloc.h>
#include <string>

#include "testhost/cpu_pane.h"
#include "testhost/host_state.h"
#include "testhost/message_boxes.h"
#include "testhost/options.h"
#include "testhost/transcript.h"
#include "text/encoding.h"

namespace {

HMODULE module = nullptr;
bool loaded = false;
bool started = false;
bool unloaded = false;
ModuleExports exports;
long long heapBeforeLoad = 0;
const char kHexExportName[] = "\xD7\xD6\xBD\xDA\xBC\xAF_\xCA\xAE\xC1\xF9\xBD\xF8\xD6\xC6\xB5\xBD\xD7\xD6\xBD\xDA\xBC\xAF";  // 字节集_十六进制到字节集

std::wstring ModulePath() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + L"Quillet.dll";
}

template <typename F>
void Resolve(F& function, const char* name) {
  function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (function == nullptr) {
    transcript::Emit(std::string("missing-export ") + transcript::QuoteCp936(name));
    std::exit(3);
  }
}

// Bytes in use in the C runtime's heap, which the module shares with the test host.
long long HeapInUse() {
  long long total = 0;
  _HEAPINFO entry = {};
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) total += static_cast<long long>(entry._size);
  }
  return total;
}

}  // namespace

void EnsureModuleLoaded() {
  if (loaded) return;
  loaded = true;
  // Like the host, the windows exist and every message box is caught before the module loads.
  InstallMessageBoxHook();
  CreateHostWindows();
  AfterModuleCall();
  NoteWindowsBeforeLoad();
  // The transcript's conversion to UTF-8 makes its table of characters at its first use: made
  // now, it is no part of what the module leaves on the heap.
  Cp936ToUtf8("\xB0\xA1");
  heapBeforeLoad = HeapInUse();
  module = LoadLibraryW(ModulePath().c_str());
  if (module == nullptr) {
    transcript::Emit("load failed " + std::to_string(GetLastError()));
    std::exit(3);
  }
  Resolve(exports.Plugindata, "_ODBG_Plugindata");
  Resolve(exports.Plugininit, "_ODBG_Plugininit");
  Resolve(exports.Pluginmenu, "_ODBG_Pluginmenu");
  Resolve(exports.Pluginaction, "_ODBG_Pluginaction");
  Resolve(exports.Paused, "_ODBG_Paused");
  Resolve(exports.Pluginsaveudd, "_ODBG_Pluginsaveudd");
  Resolve(exports.Pluginuddrecord, "_ODBG_Pluginuddrecord");
  Resolve(exports.Pluginshortcut, "_ODBG_Pluginshortcut");
  Resolve(exports.DllEntry, "DllEntry");
  Resolve(exports.HexTextToBytes, kHexExportName);
}

void EnsureModuleStarted() {
  if (started) return;
  started = true;
  EnsureModuleLoaded();

  // The host's 32-byte name buffer, filled with a non-zero byte so a missing terminator shows.
  char name[32 + 1];
  std::memset(name, 0xFF, 32);
  name[32] = '\0';
  int version = exports.Plugindata(name);
  transcript::Emit("plugindata " + std::to_string(version) + " " + transcript::QuoteCp936(name));
  AfterModuleCall();

  unsigned long features = 0;
  int init = exports.Plugininit(Host().version, CpuPaneWindow(), &features);
  transcript::Emit("init " + std::to_string(init));
  AfterModuleCall();
}

const ModuleExports& Exports() {
  if (unloaded) UsageError("the module has been unloaded");
  return exports;
}

ExportBlock ReadExportBlock(const uint8_t* first) {
  ExportBlock block;
  std::memcpy(&block.one, first - 8, 4);
  std::memcpy(&block.count, first - 4, 4);
  block.bytes = first;
  return block;
}

void AfterModuleCall() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  FlushKeys();
}

void UnloadModule() {
  if (unloaded || module == nullptr) UsageError("--unload: no module loaded");
  BOOL freed = FreeLibrary(module);
  unloaded = true;
  module = nullptr;
  AfterModuleCall();
  const long long heapLeft = HeapInUse() - heapBeforeLoad;
  const bool gone = GetModuleHandleW(L"Quillet.dll") == nullptr;
  transcript::Emit(std::string("unload ") + (freed ? "1" : "0") + (gone ? " module=gone" : " module=loaded") +
                   " windows=" + std::to_string(CountWindowsLeft()) + " heap=" + (heapLeft >= 0 ? "+" : "") +
                   std::to_string(heapLeft));
}
