// The host debugger's numbers and record layouts that the module relies on. Declared here from
// the host's documented plug-in interface; only the fields the module reads are named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace host {

// Plug-in interface version the module is written against, and the oldest host it accepts.
constexpr int PLUGIN_VERSION = 110;

// Menu origins.
constexpr int PM_MAIN = 0;
constexpr int PM_DISASM = 31;
constexpr int PM_CPUDUMP = 32;

// _Getstatus: no program is being debugged.
constexpr int STAT_NONE = 0;

// _Plugingetvalue: the CPU window's disassembler and dump panes.
constexpr int VAL_CPUDASM = 53;
constexpr int VAL_CPUDDUMP = 54;

// _Quickinsertname, _Insertname, _Findname: a comment.
constexpr int NM_COMMENT = 54;

// The host keeps a name or comment of fewer than 256 bytes, its terminator included: _Findname
// fills a buffer of kNameBufferSize, _Insertname refuses a longer text.
constexpr size_t kNameBufferSize = 256;
constexpr size_t kLongestName = kNameBufferSize - 1;

// _Readmemory: restore the breakpoints' original bytes, and no error box for unreadable memory.
constexpr int MM_RESTORE = 0x01;
constexpr int MM_SILENT = 0x02;

// _Disasm: full decoding, as the run trace does it.
constexpr int DISASM_RTRACE = 6;

// _ODBG_Paused reasons (masked with kPauseReasonMask): an event, a pause the user asked for, the
// debugged program's end.
constexpr int PP_EVENT = 0;
constexpr int PP_PAUSE = 1;
constexpr int PP_TERMINATED = 2;
constexpr int kPauseReasonMask = 3;

// t_reg, the register block _ODBG_Paused passes: r[8] in the order EAX, ECX, EDX, EBX, ESP, EBP,
// ESI, EDI, then EIP and EFLAGS, at these byte offsets.
constexpr size_t kRegisterArrayOffset = 12;
constexpr size_t kEipOffset = 44;
constexpr size_t kEflagsOffset = 48;

// Buffers the host hands to the plug-in.
constexpr size_t kPluginNameSize = 32;
constexpr size_t kMenuBufferSize = 4096;

// t_dump, a pane descriptor: the module copies this many bytes and reads three 32-bit fields.
constexpr size_t kDumpDescriptorSize = 973;
constexpr size_t kDumpSizeOffset = 889;  // size of the memory shown
constexpr size_t kDumpSel0Offset = 901;  // first selected address
constexpr size_t kDumpSel1Offset = 905;  // address after the selection

// t_disasm, filled by _Disasm into a zero-filled buffer of this size.
constexpr size_t kDisasmRecordSize = 4096;
constexpr size_t kDisasmDumpOffset = 4;     // the instruction's bytes as hex text
constexpr size_t kDisasmResultOffset = 260; // the instruction text

// The code buffer of _Readcommand and the decode buffer of _Disasm.
constexpr size_t kCommandBufferSize = 256;

// A copy of a pane descriptor, taken before any field is read.
struct DumpDescriptor {
  uint8_t bytes[kDumpDescriptorSize];
};

inline int32_t ReadInt32(const DumpDescriptor& d, size_t offset) {
  int32_t value;
  std::memcpy(&value, d.bytes + offset, sizeof value);
  return value;
}

inline int32_t PaneSize(const DumpDescriptor& d) { return ReadInt32(d, kDumpSizeOffset); }
inline int32_t PaneSel0(const DumpDescriptor& d) { return ReadInt32(d, kDumpSel0Offset); }
inline int32_t PaneSel1(const DumpDescriptor& d) { return ReadInt32(d, kDumpSel1Offset); }

}  // namespace host
