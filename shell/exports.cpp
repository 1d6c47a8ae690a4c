// The functions the host calls. The host looks them up by name (see the .def files) and calls
// them with its cdecl convention; the hex conversion export uses stdcall, as its callers expect.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "dump/hex_export.h"
#include "host/records.h"
#include "platform/guard.h"
#include "shell/actions.h"
#include "shell/host.h"
#include "shell/live_mode.h"
#include "shell/menus.h"
#include "shell/module.h"

namespace {

// What the user is told failed when an entry is given up (see platform/guard.h), code page 936.
const char* const kLoadingEntry = "\xD4\xD8\xC8\xEB\xB2\xE5\xBC\xFE";                         // 载入插件
const char* const kMenuEntry = "\xCF\xD4\xCA\xBE\xB2\xCB\xB5\xA5";                            // 显示菜单
const char* const kActionEntry = "\xD6\xB4\xD0\xD0\xB2\xCB\xB5\xA5\xC3\xFC\xC1\xEE";            // 执行菜单命令
const char* const kPauseEntry =
    "\xB5\xA5\xB2\xBD\xD6\xD0\xB6\xCF\xB7\xA8\xD7\xD4\xB6\xAF\xD7\xA2\xCA\xCD";  // 单步中断法自动注释
const char* const kHexEntry = "HEX\xD7\xAA\xBB\xBB";                                          // HEX转换

}  // namespace

extern "C" {

// Every entry that does work runs it through platform::Guarded: an exception never reaches the
// host, which goes on after the user has been told.

// The host's first call into the module: the start routine runs here, outside the loader lock. A
// start that fails leaves the module loaded with what it had read.
int ODBG_Plugindata(char* shortName) {
  platform::Guarded(kLoadingEntry, [] { StartModule(); });
  std::memcpy(shortName, kPluginName, std::strlen(kPluginName) + 1);
  host::RecordHostModule();
  return host::PLUGIN_VERSION;
}

int ODBG_Plugininit(int hostVersion, HWND /*mainWindow*/, unsigned long* /*features*/) {
  return hostVersion < host::PLUGIN_VERSION ? -1 : 0;
}

int ODBG_Pluginmenu(int origin, char* buffer, void* descriptor) {
  return platform::Guarded(kMenuEntry, 0, [&] { return OfferMenu(origin, buffer, descriptor); });
}

void ODBG_Pluginaction(int origin, int action, void* /*item*/) {
  platform::Guarded(kActionEntry, [&] {
    if (origin == host::PM_MAIN || origin == host::PM_DISASM) OnDisassemblerAction(action);
    else if (origin == host::PM_CPUDUMP) OnDumpAction(action);
  });
}

// The live commentary, when it is on. The plug-in never resumes the debugged program itself, so it
// never asks the host to skip its own handling of a pause.
int ODBG_Paused(int reason, void* registers) {
  return platform::Guarded(kPauseEntry, 0, [&] { return OnLivePause(reason, registers); });
}

// The plug-in keeps nothing in the host's project files.
void ODBG_Pluginsaveudd(void* /*module*/, int /*isMainModule*/) {}

// No saved record is the plug-in's: each one stays for the plug-in that wrote it.
int ODBG_Pluginuddrecord(void* /*module*/, int /*isMainModule*/, unsigned long /*tag*/, unsigned long /*size*/,
                         void* /*data*/) {
  return 0;
}

int ODBG_Pluginshortcut(int /*origin*/, int /*ctrl*/, int /*alt*/, int /*shift*/, int /*key*/, void* /*item*/) {
  return 0;
}

BOOL WINAPI DllEntry(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) { return TRUE; }

const uint8_t* WINAPI HexTextToBytesExport(const char* text) {
  return platform::Guarded(kHexEntry, static_cast<const uint8_t*>(nullptr), [&] { return ConvertHexForExport(text); });
}

// The loader's entry: the clean-up on unload. The start routine waits for _ODBG_Plugindata, so
// that its message box and the end of the process never happen under the loader lock.
BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID reserved) {
  // A non-null `reserved` on detach means the whole process is ending: the system reclaims the
  // memory and the windows, and destroying windows at that point is not safe. Clean up only when
  // the host unloads the module from a process that goes on.
  // Under the loader lock no box may be shown: a failure here is caught and not reported.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) platform::Guarded(nullptr, [] { CleanUpModule(); });
  return TRUE;
}

}  // extern "C"
