#include "dump/selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/gbk.h"

namespace {

// A host whose memory is a set of instructions (address -> bytes and dump text). It checks that
// every buffer it is handed arrives zero-filled and scribbles on it afterwards, so a reader that
// reuses a buffer shows up.
class FakeDumpHost : public DumpHost {
 public:
  struct Instruction {
    std::vector<uint8_t> bytes;
    std::string dump;
  };

  bool hasPane = true;
  int32_t sel0 = 0;
  int32_t sel1 = 0;
  std::map<uint32_t, Instruction> memory;
  int threadQueries = 0;
  std::vector<uint32_t> disassembled;  // addresses, in order
  bool buffersZeroed = true;
  bool argumentsRight = true;

  bool CopyDumpPane(host::DumpDescriptor& copy) override {
    if (!hasPane) return false;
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

FakeDumpHost HostWithCode() {
  FakeDumpHost host;
  host.memory[0x401000] = {{0xE8, 0x12, 0x34, 0x00, 0x00}, "E8 12340000"};
  host.memory[0x401005] = {{0x64, 0xA1, 0, 0, 0, 0}, "64:A1 00000000"};
  host.memory[0x40100B] = {{0x8B, 0xEC}, "8BEC"};
  host.memory[0x40100D] = {{0xC3}, "C3"};
  return host;
}

struct SelectionCase {
  const char* name;
  int32_t sel0;
  int32_t sel1;
  const char* hex;
};

TEST(DumpSelectionHex, ReadsWholeInstructionsFromSel0WhileBelowSel1) {
  const SelectionCase cases[] = {
      {"one byte gives the whole instruction", 0x401000, 0x401001, "E812340000"},
      {"ending on an instruction boundary", 0x401000, 0x40100B, "E81234000064A100000000"},
      {"ending inside an instruction takes it whole", 0x401000, 0x40100C, "E81234000064A1000000008BEC"},
      {"prefix colon and blanks removed", 0x401005, 0x401006, "64A100000000"},
      {"empty selection", 0x401000, 0x401000, ""},
      {"reversed selection", 0x40100B, 0x401000, ""},
      {"no code at an address ends the reading", 0x40100B, 0x401100, "8BECC3"},
      {"no code at all", 0x300000, 0x300010, ""},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDumpHost host = HostWithCode();
    host.sel0 = c.sel0;
    host.sel1 = c.sel1;
    EXPECT_EQ(DumpSelectionHex(host), c.hex);
    EXPECT_EQ(host.threadQueries, 1);
    EXPECT_TRUE(host.buffersZeroed);
    EXPECT_TRUE(host.argumentsRight);
  }
}

TEST(DumpSelectionHex, ComparesAddressesAsSignedNumbers) {
  FakeDumpHost host;
  host.memory[0x7FFFFFF0] = {{0x90}, "90"};
  host.memory[0x80000000] = {{0x90}, "90"};
  host.sel0 = 0x7FFFFFF0;
  host.sel1 = static_cast<int32_t>(0x80000010u);  // negative: below sel0
  EXPECT_EQ(DumpSelectionHex(host), "");
  EXPECT_TRUE(host.disassembled.empty());

  host.sel0 = static_cast<int32_t>(0x80000000u);
  host.sel1 = static_cast<int32_t>(0x80000001u);
  EXPECT_EQ(DumpSelectionHex(host), "90");
}

TEST(DumpSelectionHex, WithoutAPaneReadsNothing) {
  FakeDumpHost host = HostWithCode();
  host.hasPane = false;
  EXPECT_EQ(DumpSelectionHex(host), "");
  EXPECT_EQ(host.threadQueries, 0);
  EXPECT_TRUE(host.disassembled.empty());
}

TEST(DumpSelectionHex, StopsWhereADumpTextDoesNotMoveTheAddress) {
  const struct {
    const char* name;
    std::string dump;
    const char* hex;
  } cases[] = {
      {"empty dump text", "", "8BEC"},
      {"blanks only", "  ", "8BEC"},
      {"one digit", "C", "8BECC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDumpHost host = HostWithCode();
    host.memory[0x40100D].dump = c.dump;
    host.sel0 = 0x40100B;
    host.sel1 = 0x401100;
    EXPECT_EQ(DumpSelectionHex(host), c.hex);
    EXPECT_EQ(host.disassembled, (std::vector<uint32_t>{0x40100B, 0x40100D}));
  }
}

TEST(CleanDumpText, RemovesBlanksFullWidthBlanksAndColons) {
  EXPECT_EQ(CleanDumpText("64:A1 00000000"), "64A100000000");
  EXPECT_EQ(CleanDumpText("F3:A5"), "F3A5");
  EXPECT_EQ(CleanDumpText(Gbk("8B　45 F8")), "8B45F8");  // an ideographic space between the groups
  EXPECT_EQ(CleanDumpText(" 2E:3E: FF 15 "), "2E3EFF15");
}

TEST(DumpSelectedAddress, IsSel0AsASignedNumber) {
  FakeDumpHost host;
  host.sel0 = 0x0048CAEE;
  host.sel1 = 0x0048CAEF;
  EXPECT_EQ(DumpSelectedAddress(host), 4770542);
  host.sel0 = static_cast<int32_t>(0x80000000u);
  EXPECT_EQ(DumpSelectedAddress(host), -2147483647 - 1);
  host.hasPane = false;
  EXPECT_EQ(DumpSelectedAddress(host), 0);
  EXPECT_EQ(host.threadQueries, 0);
}

}  // namespace
