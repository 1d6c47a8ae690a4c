// A fake host for the readers of host/ and dump/: one pane, and memory that is a set of
// instructions.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/port.h"

// A host whose memory is a set of instructions (address -> bytes and dump text). It checks that
// every buffer it is handed arrives zero-filled and scribbles on it afterwards, so a reader that
// reuses a buffer shows up.
class FakeHostPort : public host::Port {
 public:
  struct Instruction {
    std::vector<uint8_t> bytes;
    std::string dump;
  };

  bool hasPane = true;
  host::Pane pane = host::Pane::kCpuDump;  // the one pane the host has
  int32_t sel0 = 0;
  int32_t sel1 = 0;
  std::map<uint32_t, Instruction> memory;
  std::map<uint32_t, std::string> texts;  // instruction texts, where a test needs them
  int threadQueries = 0;
  std::vector<uint32_t> disassembled;  // addresses, in order
  bool buffersZeroed = true;
  bool argumentsRight = true;

  bool CopyPane(host::Pane asked, host::DumpDescriptor& copy) override {
    if (!hasPane || asked != pane) return false;
    std::memset(copy.bytes, 0x5A, sizeof copy.bytes);
    std::memcpy(copy.bytes + host::kDumpSel0Offset, &sel0, 4);
    std::memcpy(copy.bytes + host::kDumpSel1Offset, &sel1, 4);
    return true;
  }

  uint32_t CpuThreadId() override {
    ++threadQueries;
    return kThread;
  }

  uint32_t ReadCommand(uint32_t address, uint8_t* code) override {
    buffersZeroed = buffersZeroed && AllZero(code, host::kCommandBufferSize);
    auto found = memory.find(address);
    uint32_t n = 0;
    if (found != memory.end()) {
      n = static_cast<uint32_t>(found->second.bytes.size());
      std::memcpy(code, found->second.bytes.data(), n);
    }
    std::memset(code + n, 0xCC, host::kCommandBufferSize - n);
    lastRead = n;
    return n;
  }

  void Disassemble(const uint8_t* code, uint32_t size, uint32_t address, uint8_t* decode, uint8_t* record, int mode,
                   uint32_t thread) override {
    buffersZeroed = buffersZeroed && AllZero(decode, host::kCommandBufferSize) &&
                    AllZero(record, host::kDisasmRecordSize);
    const Instruction& instruction = memory.at(address);
    argumentsRight = argumentsRight && size == lastRead && mode == host::DISASM_RTRACE && thread == kThread &&
                     std::memcmp(code, instruction.bytes.data(), size) == 0;
    disassembled.push_back(address);
    std::memset(decode, 0xCC, host::kCommandBufferSize);
    std::memset(record, 0xCC, host::kDisasmRecordSize);
    std::memcpy(record + host::kDisasmDumpOffset, instruction.dump.c_str(), instruction.dump.size() + 1);
    const auto text = texts.find(address);
    if (text != texts.end()) {
      std::memcpy(record + host::kDisasmResultOffset, text->second.data(), text->second.size());
      if (host::kDisasmResultOffset + text->second.size() < host::kDisasmRecordSize) {
        record[host::kDisasmResultOffset + text->second.size()] = 0;
      }
    }
  }

 private:
  static constexpr uint32_t kThread = 0x7B0;
  uint32_t lastRead = 0;

  static bool AllZero(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (bytes[i] != 0) return false;
    }
    return true;
  }
};
