// Loading the module from the test host's folder and calling its exports as the host does.
#pragma once

#include <windows.h>

#include <cstdint>

struct ModuleExports {
  int (*Plugindata)(char* shortName);
  int (*Plugininit)(int hostVersion, HWND mainWindow, unsigned long* features);
  int (*Pluginmenu)(int origin, char* buffer, void* descriptor);
  void (*Pluginaction)(int origin, int action, void* item);
  int (*Paused)(int reason, void* registers);
  void (*Pluginsaveudd)(void* module, int isMainModule);
  int (*Pluginuddrecord)(void* module, int isMainModule, unsigned long tag, unsigned long size, void* data);
  int (*Pluginshortcut)(int origin, int ctrl, int alt, int shift, int key, void* item);
  BOOL(WINAPI* DllEntry)(HINSTANCE instance, DWORD reason, LPVOID reserved);
  const uint8_t*(WINAPI* HexTextToBytes)(const char* text);
};

// Loads the module (once) and looks up its exports, without calling any of them. A module that
// ends the process while it loads ends the test host with its exit code.
void EnsureModuleLoaded();

// Loads the module (once), then calls _ODBG_Plugindata and _ODBG_Plugininit. A module that
// ends the process while it loads ends the test host with its exit code.
void EnsureModuleStarted();

// The module's exports; a usage error once the module has been unloaded.
const ModuleExports& Exports();

// What the hex export returned, read from before its first byte: the 32-bit value 1 and the count.
struct ExportBlock {
  uint32_t one = 0;
  uint32_t count = 0;
  const uint8_t* bytes = nullptr;
};
ExportBlock ReadExportBlock(const uint8_t* first);

// After every call into the module: lets pending window messages run, as the host's own message
// loop would, and records the keys that arrived.
void AfterModuleCall();

// Unloads the module and records what is left of it.
void UnloadModule();
