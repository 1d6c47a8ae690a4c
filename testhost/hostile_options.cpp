// Options that play a hostile or broken host: pane descriptors in memory that cannot be read,
// a feature library locked by another program, export texts of any bytes, instruction texts
// longer than the host's own, and the user acting in the middle of a walk.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/records.h"
#include "platform/platform.h"
#include "testhost/cpu_pane.h"
#include "testhost/host_state.h"
#include "testhost/module_loader.h"
#include "testhost/options.h"
#include "testhost/output_window.h"
#include "testhost/transcript.h"

namespace {

// ORIGIN,WHERE: _ODBG_Pluginmenu with a descriptor pointer that cannot be read at all:
// noaccess (a committed page without access), freed (memory given back) or kernel (the
// system's half of the address space). Recorded as --menu records it.
void RunMenuAt(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError("--menu-at: expected ORIGIN,noaccess|freed|kernel");
  const int origin = NumberValue("--menu-at", parts[0]);
  void* block = VirtualAlloc(nullptr, 65536, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  void* descriptor = nullptr;
  if (parts[1] == "noaccess") {
    DWORD old = 0;
    VirtualProtect(block, 65536, PAGE_NOACCESS, &old);
    descriptor = block;
  } else if (parts[1] == "freed") {
    VirtualFree(block, 0, MEM_RELEASE);
    descriptor = block;
    block = nullptr;
  } else if (parts[1] == "kernel") {
    descriptor = reinterpret_cast<void*>(~static_cast<uintptr_t>(0) - 0xFFFF);
  } else {
    UsageError("--menu-at: noaccess, freed or kernel");
  }
  std::string buffer(host::kMenuBufferSize, '\xFF');
  buffer.back() = '\0';
  const int result = Exports().Pluginmenu(origin, &buffer[0], descriptor);
  const bool written = buffer[0] != '\xFF';
  transcript::Emit("menu " + std::to_string(origin) + " " + std::to_string(result) + " " +
                   (written ? transcript::QuoteCp936(buffer.c_str()) : "-"));
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

// NAME: opens ASM/NAME beside the test host without sharing, as an editor or a virus scanner
// may hold it, and keeps it open until the host ends. Give it before anything loads the module.
void RunLockLibrary(const OptionValues& values) {
  const std::u16string path =
      platform::ExecutableFolder() + u"\\ASM\\" + platform::Cp936ToUtf16(transcript::Utf8ToCp936(values[0]));
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  transcript::Emit("locked " + transcript::Quote(values[0]) + (file == INVALID_HANDLE_VALUE ? " failed" : ""));
}

// FNV-1a of bytes, so that a long result is recorded in a few characters.
uint32_t Fnv1a(const uint8_t* bytes, size_t count) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// FILE: the export with the file's bytes as its text (up to the first zero byte, as for any C
// text). Records null, or 1, the count and the FNV-1a hash of the bytes.
void RunExportFile(const OptionValues& values) {
  std::string text;
  if (!platform::ReadWholeFile(platform::Cp936ToUtf16(transcript::Utf8ToCp936(values[0])), text)) {
    UsageError("--export-file: cannot read " + values[0]);
  }
  const uint8_t* first = Exports().HexTextToBytes(text.c_str());
  if (first == nullptr) {
    transcript::Emit("export-file null");
    return;
  }
  const ExportBlock block = ReadExportBlock(first);
  char hash[16];
  wsprintfA(hash, "%08X", static_cast<unsigned>(Fnv1a(block.bytes, block.count)));
  transcript::Emit("export-file " + std::to_string(block.one) + " " + std::to_string(block.count) + " fnv=" + hash);
}

// Copies as much of a text as fits into a record field, with a zero byte only when there is room.
void PutUnbounded(uint8_t* field, size_t fieldSize, const std::string& text) {
  const size_t n = text.size() < fieldSize ? text.size() : fieldSize;
  std::memcpy(field, text.data(), n);
  if (n < fieldSize) field[n] = 0;
}

void FillWholeRecord(uint8_t* record, const ListingLine& line) {
  PutUnbounded(record + host::kDisasmDumpOffset, host::kDisasmResultOffset - host::kDisasmDumpOffset, line.dump);
  PutUnbounded(record + host::kDisasmResultOffset, host::kDisasmRecordSize - host::kDisasmResultOffset, line.text);
}

// _Disasm writes each text whole, up to the end of the 4096-byte record, instead of cutting it as
// the host does; a text that fills its field is left without a zero byte.
void RunLongTexts(const OptionValues&) { Host().afterDisasm = FillWholeRecord; }

// What the user does when the CPU pane has handled a given Down key of a walk.
struct DownKeyEvent {
  int key = 0;  // 1-based, counted from the option
  std::string action;
  std::string argument;
};
DownKeyEvent downKeyEvent;
int downKeysSeen = 0;

void AtDownKey() {
  if (++downKeysSeen != downKeyEvent.key) return;
  transcript::Emit("down-key " + std::to_string(downKeysSeen) + " " + downKeyEvent.action);
  if (downKeyEvent.action == "close-window") {
    HWND window = FindOutputWindow();
    if (window != nullptr) SendMessageW(window, WM_CLOSE, 0, 0);
  } else if (downKeyEvent.action == "action") {
    const int item = downKeyEvent.argument.empty() ? 3 : NumberValue("--on-down-key", downKeyEvent.argument);
    Exports().Pluginaction(host::PM_MAIN, item, nullptr);
    transcript::Emit("action returned");
  } else if (downKeyEvent.action == "export") {
    const std::string text = transcript::Utf8ToCp936(downKeyEvent.argument);
    const uint8_t* first = Exports().HexTextToBytes(text.c_str());
    transcript::Emit(std::string("export ") + (first == nullptr ? "null" : "block"));
  }
}

// N,ACTION[,TEXT]: when the CPU pane has handled its Nth Down key from here on, the user closes
// the output window (close-window), chooses the main menu's item TEXT again (action; by default
// 3, the walk), or another program calls the export with TEXT (export). Each runs inside the
// walk's own message handling.
void RunOnDownKey(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() < 2 || parts.size() > 3) UsageError("--on-down-key: expected N,ACTION[,TEXT]");
  downKeyEvent.key = NumberValue("--on-down-key", parts[0]);
  downKeyEvent.action = parts[1];
  downKeyEvent.argument = parts.size() == 3 ? parts[2] : std::string();
  if (downKeyEvent.action != "close-window" && downKeyEvent.action != "action" && downKeyEvent.action != "export") {
    UsageError("--on-down-key: close-window, action or export");
  }
  downKeysSeen = 0;
  static bool observing = false;
  if (!observing) AddDownKeyObserver(AtDownKey);
  observing = true;
}

const Option kHostileOptions[] = {
    {"--menu-at", 1, true, RunMenuAt,
     "ORIGIN,noaccess|freed|kernel  _ODBG_Pluginmenu with a descriptor pointer that cannot be read"},
    {"--lock-library", 1, false, RunLockLibrary,
     "NAME  the library held open without sharing, before the module loads"},
    {"--export-file", 1, true, RunExportFile, "FILE  the export with the file's bytes as its text"},
    {"--long-texts", 0, false, RunLongTexts,
     "_Disasm fills the record's texts to its end, without a zero byte when they fill it"},
    {"--on-down-key", 1, false, RunOnDownKey,
     "N,close-window|action|export[,TEXT]  at the pane's Nth Down key the user closes the output window, "
     "chooses the main menu's item TEXT again (by default 3, the walk), or another program calls the export "
     "with TEXT"},
};

const bool registered = RegisterOptions(kHostileOptions);

}  // namespace
