// Options that call the module's exports, as the host does, and record their answers.
#include <windows.h>

#include <cstring>
#include <string>

#include "host/records.h"
#include "testhost/cpu_pane.h"
#include "testhost/host_state.h"
#include "testhost/module_loader.h"
#include "testhost/options.h"
#include "testhost/transcript.h"

namespace {

int OriginValue(const std::string& option, const std::string& text) { return NumberValue(option, text); }

void* DescriptorFor(int origin) {
  if (origin == host::PM_DISASM) return Host().cpu.descriptor.data();
  if (origin == host::PM_CPUDUMP) return Host().dump.descriptor.data();
  return nullptr;
}

// Calls _ODBG_Pluginmenu with a 4096-byte buffer filled with a non-zero byte, and records the
// result and the text left there ("-" when the buffer was not written).
void CallMenu(int origin, void* descriptor) {
  std::string buffer(host::kMenuBufferSize, '\xFF');
  buffer.back() = '\0';
  const std::string before = buffer;
  int result = Exports().Pluginmenu(origin, &buffer[0], descriptor);
  std::string left = buffer == before ? "-" : transcript::QuoteCp936(buffer.c_str());
  transcript::Emit("menu " + std::to_string(origin) + " " + std::to_string(result) + " " + left);
}

void RunMenu(const OptionValues& values) {
  const int origin = OriginValue("--menu", values[0]);
  CallMenu(origin, DescriptorFor(origin));
}

void RunMenuNull(const OptionValues& values) { CallMenu(OriginValue("--menu-null", values[0]), nullptr); }

// A copy of the pane's descriptor whose fields lie in readable memory but whose last bytes lie
// in a page that cannot be read.
void RunMenuUnreadable(const OptionValues& values) {
  const int origin = OriginValue("--menu-unreadable", values[0]);
  const void* pane = DescriptorFor(origin);
  if (pane == nullptr) UsageError("--menu-unreadable: origin 31 or 32");
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  uint8_t* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  const size_t readable = host::kDumpSel1Offset + 4 + 16;  // the fields and a little more
  uint8_t* descriptor = pages + page - readable;
  std::memcpy(descriptor, pane, readable);
  DWORD old = 0;
  VirtualProtect(pages + page, page, PAGE_NOACCESS, &old);
  CallMenu(origin, descriptor);
  VirtualFree(pages, 0, MEM_RELEASE);
}

void RunAction(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError("--action: expected ORIGIN,N");
  const int origin = OriginValue("--action", parts[0]);
  const int action = NumberValue("--action", parts[1]);
  transcript::Emit("action " + std::to_string(origin) + " " + std::to_string(action));
  RestoreFocus();
  Exports().Pluginaction(origin, action, DescriptorFor(origin));
}

void RunPaused(const OptionValues& values) {
  const int reason = NumberValue("--paused", values[0]);
  uint8_t registers[1024] = {};
  const int result = Exports().Paused(reason, registers);
  transcript::Emit("paused " + std::to_string(reason) + " " + std::to_string(result));
}

// Records what the export returned: null, or the 32-bit value 1, the count and the bytes.
void RecordExport(const uint8_t* first) {
  if (first == nullptr) {
    transcript::Emit("export null");
    return;
  }
  const ExportBlock block = ReadExportBlock(first);
  transcript::Emit("export " + std::to_string(block.one) + " " + std::to_string(block.count) + " " +
                   transcript::HexBytes(block.bytes, block.count));
}

void RunExport(const OptionValues& values) {
  const std::string text = transcript::Utf8ToCp936(values[0]);
  RecordExport(Exports().HexTextToBytes(text.c_str()));
}

// The export, called by another program after the module has loaded and before the host's first
// call into it.
void RunExportBeforeStart(const OptionValues& values) {
  EnsureModuleLoaded();
  RunExport(values);
  AfterModuleCall();
}

void RunExportNull(const OptionValues&) { RecordExport(Exports().HexTextToBytes(nullptr)); }

void RunSaveUdd(const OptionValues&) {
  uint8_t module[1024] = {};
  Exports().Pluginsaveudd(module, 1);
  transcript::Emit("saveudd");
}

// A record of another plug-in: tag, size and data as the host would pass them.
void RunUddRecord(const OptionValues& values) {
  const unsigned long tag = static_cast<unsigned long>(NumberValue("--uddrecord", values[0]));
  uint8_t module[1024] = {};
  uint8_t data[16] = {1, 2, 3, 4};
  const int result = Exports().Pluginuddrecord(module, 1, tag, sizeof data, data);
  transcript::Emit("uddrecord " + std::to_string(tag) + " " + std::to_string(result));
}

// ORIGIN,KEY with Ctrl, Alt and Shift up.
void RunShortcut(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError("--shortcut: expected ORIGIN,KEY");
  const int origin = OriginValue("--shortcut", parts[0]);
  const int key = NumberValue("--shortcut", parts[1]);
  const int result = Exports().Pluginshortcut(origin, 0, 0, 0, key, DescriptorFor(origin));
  transcript::Emit("shortcut " + std::to_string(origin) + " " + std::to_string(key) + " " + std::to_string(result));
}

void RunDllEntry(const OptionValues& values) {
  const DWORD reason = static_cast<DWORD>(NumberValue("--dllentry", values[0]));
  const BOOL result = Exports().DllEntry(GetModuleHandleW(nullptr), reason, nullptr);
  transcript::Emit("dllentry " + std::to_string(reason) + " " + std::to_string(result));
}

void RunUnload(const OptionValues&) { UnloadModule(); }

const Option kModuleOptions[] = {
    {"--menu", 1, true, RunMenu, "ORIGIN  _ODBG_Pluginmenu for the menu at ORIGIN"},
    {"--menu-null", 1, true, RunMenuNull, "ORIGIN  _ODBG_Pluginmenu with a null descriptor"},
    {"--menu-unreadable", 1, true, RunMenuUnreadable,
     "ORIGIN  _ODBG_Pluginmenu with a descriptor whose last bytes lie in a page that cannot be read"},
    {"--action", 1, true, RunAction, "ORIGIN,N  the user chooses item N of the menu at ORIGIN"},
    {"--paused", 1, true, RunPaused, "REASON  _ODBG_Paused"},
    {"--export", 1, true, RunExport, "TEXT  the hex conversion export called with TEXT"},
    {"--export-null", 0, true, RunExportNull, "the hex conversion export called with a null text"},
    {"--export-before-start", 1, false, RunExportBeforeStart,
     "TEXT  another program calls the export after the module has loaded, before the host's first call "
     "into it"},
    {"--saveudd", 0, true, RunSaveUdd, "_ODBG_Pluginsaveudd"},
    {"--uddrecord", 1, true, RunUddRecord, "TAG  _ODBG_Pluginuddrecord with another plug-in's record"},
    {"--shortcut", 1, true, RunShortcut, "ORIGIN,KEY  _ODBG_Pluginshortcut"},
    {"--dllentry", 1, true, RunDllEntry, "REASON  the module's DllEntry export"},
    {"--unload", 0, true, RunUnload, "unloads the module and prints what it left behind"},
};

const bool registered = RegisterOptions(kModuleOptions);

}  // namespace
