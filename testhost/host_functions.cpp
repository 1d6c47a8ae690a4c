// The host functions the module calls, exported under the host's names (testhost.def). Values
// that carry a pointer are pointer-sized; addresses of the debugged program stay 32-bit.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/records.h"
#include "testhost/host_state.h"
#include "testhost/transcript.h"

namespace {

// Used to record whether the module passed zeroed buffers or ones still holding earlier data.
bool AllZero(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

void Trace(const std::string& line) {
  // Call tracing is emitted only when the host state asks for it.
  if (Host().traceCalls) transcript::Emit("call " + line);
}

// Copies a text with its zero byte into a record field, cut to fit.
void PutText(uint8_t* field, size_t fieldSize, const std::string& text) {
  // fieldSize must be at least 1. For example, with fieldSize 4, "abcdef" is stored as "abc"
  // followed by a zero byte.
  size_t n = text.size() < fieldSize - 1 ? text.size() : fieldSize - 1;
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

}  // namespace

extern "C" {

int HostGetstatus() {
  Trace("_Getstatus -> " + std::to_string(Host().status));
  return Host().status;
}

// The format is recorded as written; its arguments are never expanded.
void HostError(const char* format, ...) { transcript::Emit("error " + transcript::QuoteCp936(format ? format : "")); }

uintptr_t HostPlugingetvalue(int type) {
  HostState& host = Host();
  // Only the disassembler and dump value types map to panes. An absent pane returns 0, just like
  // any other type.
  const Pane* pane = type == host::VAL_CPUDASM ? &host.cpu : type == host::VAL_CPUDDUMP ? &host.dump : nullptr;
  const bool given = pane != nullptr && pane->present;
  Trace("_Plugingetvalue " + std::to_string(type) + (given ? " -> pane" : " -> 0"));
  // The module receives the address of the pane's descriptor bytes, so later changes to the
  // descriptor are visible to it.
  return given ? reinterpret_cast<uintptr_t>(pane->descriptor.data()) : 0;
}

uint32_t HostGetcputhreadid() {
  Trace("_Getcputhreadid -> " + std::to_string(Host().cpuThreadId));
  return Host().cpuThreadId;
}

uint32_t HostReadcommand(uint32_t address, uint8_t* code) {
  const ListingLine* line = LineAt(address);
  // Checked before the buffer is written, so the trace reflects what the module passed in.
  const bool zeroed = AllZero(code, host::kCommandBufferSize);
  uint32_t count = 0;
  if (line != nullptr) {
    // Copies at most the command buffer size; an unknown address copies nothing and returns 0.
    count = static_cast<uint32_t>(line->bytes.size() < host::kCommandBufferSize ? line->bytes.size()
                                                                                 : host::kCommandBufferSize);
    std::memcpy(code, line->bytes.data(), count);
  }
  Trace("_Readcommand " + transcript::Address(address) + (zeroed ? " zeroed" : " dirty") + " -> " +
        std::to_string(count));
  return count;
}

uint32_t HostDisasm(const uint8_t* /*code*/, uint32_t size, uint32_t address, uint8_t* decode, uint8_t* record,
                    int mode, uint32_t thread) {
  const bool zeroed = AllZero(decode, host::kCommandBufferSize) && AllZero(record, host::kDisasmRecordSize);
  const ListingLine* line = LineAt(address);
  if (line != nullptr) {
    // The dump text fills the span from the dump offset up to the result offset; the instruction
    // text gets at most 256 bytes, terminator included.
    PutText(record + host::kDisasmDumpOffset, host::kDisasmResultOffset - host::kDisasmDumpOffset, line->dump);
    PutText(record + host::kDisasmResultOffset, 256, line->text);
    // Lets a test alter the filled record before the module reads it.
    if (Host().afterDisasm != nullptr) Host().afterDisasm(record, *line);
  }
  Trace("_Disasm " + transcript::Address(address) + " " + std::to_string(size) + " mode=" + std::to_string(mode) +
        " thread=" + std::to_string(thread) + (zeroed ? " zeroed" : " dirty"));
  // Returns the full byte length of the listing line, even when it is longer than the command
  // buffer.
  return line ? static_cast<uint32_t>(line->bytes.size()) : 0;
}

int HostQuickinsertname(uint32_t address, int type, const char* name) {
  const std::string text = name ? name : "";
  // A comment is labelled "comment "; any other type is labelled "name " followed by the type
  // number.
  const std::string what = type == host::NM_COMMENT ? "comment " : "name " + std::to_string(type) + " ";
  // A text longer than the host's limit is refused with -1 and is not queued, so a later merge
  // never sees it.
  if (text.size() > host::kLongestName) {
    transcript::Emit(what + transcript::Address(address) + " refused " + std::to_string(text.size()));
    return -1;
  }
  // A queued name does not appear in the comment map until the merge.
  Host().pendingNames.push_back({address, type, text});
  transcript::Emit(what + transcript::Address(address) + " " + transcript::QuoteCp936(text));
  return 0;
}

void HostMergequicknames() {
  HostState& host = Host();
  transcript::Emit("merge " + std::to_string(host.pendingNames.size()));
  // Merged in order, so a later name for an address wins; an empty comment removes the comment.
  for (const PendingName& name : host.pendingNames) {
    // Only comments are kept in the map; queued names of other types are dropped at the merge.
    if (name.type != host::NM_COMMENT) continue;
    if (name.text.empty()) host.comments.erase(name.address);
    else host.comments[name.address] = name.text;
  }
  // The queue is emptied, so the next merge applies only names inserted after this one.
  host.pendingNames.clear();
}

void HostSetcpu(uint32_t thread, uint32_t asmAddress, uint32_t dumpAddress, uint32_t stackAddress, int mode) {
  // An address of 0 leaves the selection untouched, but "setcpu" is still recorded.
  if (asmAddress != 0) SetSelection(Host().cpu, asmAddress, EndOfInstructionAt(asmAddress));
  Trace("_Setcpu " + std::to_string(thread) + " " + transcript::Address(dumpAddress) + " " +
        transcript::Address(stackAddress) + " " + std::to_string(mode));
  transcript::Emit("setcpu " + transcript::Address(asmAddress));
}

}  // extern "C"
