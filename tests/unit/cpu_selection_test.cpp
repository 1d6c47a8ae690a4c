/*
 * Tests host::DisassembleAtCpuSelection and host::CpuSelectionStart against a FakeHostPort that
 * serves code by address and records how it is called. The fake holds each instruction's bytes,
 * dump text and disassembly, the selection bounds sel0 and sel1, and which pane is showing.
 * Besides the returned text, the tests check which addresses were disassembled, how many thread
 * queries were made, and that buffers were zeroed and arguments passed as the fake expects. Text
 * comes only from the CPU disassembler pane.
 */
#include "host/cpu_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_host_port.h"

namespace {

// A one-byte push at 0x401000 followed by a two-byte mov at 0x401001.
FakeHostPort CpuPaneWithCode() {
  FakeHostPort host;
  host.pane = host::Pane::kCpuDisassembler;
  host.memory[0x401000] = {{0x55}, "55"};
  host.texts[0x401000] = "push ebp";
  host.memory[0x401001] = {{0x8B, 0xEC}, "8BEC"};
  host.texts[0x401001] = "mov ebp,esp";
  return host;
}

// Only the instruction at sel0 is disassembled, however long the selection. An empty or reversed
// selection gives nothing but still makes exactly one thread query.
TEST(DisassembleAtCpuSelection, TheFirstInstructionOfTheSelection) {
  const struct {
    const char* name;
    int32_t sel0, sel1;
    const char* text;
    std::vector<uint32_t> disassembled;
  } cases[] = {
      {"one selected instruction", 0x401000, 0x401001, "push ebp", {0x401000}},
      {"a longer selection gives its first instruction only", 0x401000, 0x401003, "push ebp", {0x401000}},
      {"the second instruction", 0x401001, 0x401002, "mov ebp,esp", {0x401001}},
      {"empty selection", 0x401000, 0x401000, "", {}},
      {"reversed selection", 0x401001, 0x401000, "", {}},
      {"no code at the address", 0x300000, 0x300001, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHostPort host = CpuPaneWithCode();
    host.sel0 = c.sel0;
    host.sel1 = c.sel1;
    EXPECT_EQ(host::DisassembleAtCpuSelection(host), c.text);
    EXPECT_EQ(host.disassembled, c.disassembled);
    EXPECT_EQ(host.threadQueries, 1);
    EXPECT_TRUE(host.buffersZeroed);
    EXPECT_TRUE(host.argumentsRight);
  }
}

// With only the dump pane available, both functions return empty or zero without querying the
// thread or disassembling.
TEST(DisassembleAtCpuSelection, ReadsOnlyTheDisassemblerPane) {
  FakeHostPort host = CpuPaneWithCode();
  host.pane = host::Pane::kCpuDump;  // the host gives the dump pane only
  host.sel0 = 0x401000;
  host.sel1 = 0x401001;
  EXPECT_EQ(host::DisassembleAtCpuSelection(host), "");
  EXPECT_EQ(host::CpuSelectionStart(host), 0u);
  EXPECT_EQ(host.threadQueries, 0);
  EXPECT_TRUE(host.disassembled.empty());
}

TEST(DisassembleAtCpuSelection, ATextThatFillsTheRecordEndsWithIt) {
  FakeHostPort host = CpuPaneWithCode();
  // The text exactly fills the space after the result offset in the record, leaving no room for a
  // terminator, yet it comes back whole.
  const std::string filling(host::kDisasmRecordSize - host::kDisasmResultOffset, 'a');
  host.texts[0x401000] = filling;
  host.sel0 = 0x401000;
  host.sel1 = 0x401001;
  EXPECT_EQ(host::DisassembleAtCpuSelection(host), filling);
}

// sel0 is a signed int32 read back as unsigned: 0x80000000 stays 0x80000000 rather than becoming
// negative. Without a pane the result is 0 and the thread is never queried.
TEST(CpuSelectionStart, IsSel0AsTheHostsUnsignedAddress) {
  FakeHostPort host = CpuPaneWithCode();
  host.sel0 = 0x00401000;
  host.sel1 = 0x00401001;
  EXPECT_EQ(host::CpuSelectionStart(host), 0x00401000u);
  host.sel0 = static_cast<int32_t>(0x80000000u);
  EXPECT_EQ(host::CpuSelectionStart(host), 0x80000000u);
  host.hasPane = false;
  EXPECT_EQ(host::CpuSelectionStart(host), 0u);
  EXPECT_EQ(host.threadQueries, 0);
}

}  // namespace
