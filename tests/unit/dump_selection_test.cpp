/*
 * Tests DumpSelectionHex, which reads whole instructions starting at sel0 while the address stays
 * below sel1, and joins their dump texts into one hex string. Blanks and prefix colons are removed
 * by CleanDumpText. The FakeHostPort maps addresses to instruction bytes and dump texts and
 * records the addresses disassembled, the thread queries and the arguments. Addresses are compared
 * as signed int32 values. DumpSelectedAddress returns sel0 as that signed number.
 */
#include "dump/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_host_port.h"
#include "tests/support/gbk.h"

namespace {

// Contiguous code: five bytes at 0x401000, six at 0x401005 with a prefix, two at 0x40100B and one
// at 0x40100D. There is no code at 0x40100E.
FakeHostPort HostWithCode() {
  FakeHostPort host;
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

// Traced on 0x401000..0x40100C: the reads at 0x401000 and 0x401005 both lie below the end.
// 0x40100B is also below, so its two bytes are taken whole, and the next address 0x40100D is not
// below, which stops the reading.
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
    FakeHostPort host = HostWithCode();
    host.sel0 = c.sel0;
    host.sel1 = c.sel1;
    EXPECT_EQ(DumpSelectionHex(host), c.hex);
    EXPECT_EQ(host.threadQueries, 1);
    EXPECT_TRUE(host.buffersZeroed);
    EXPECT_TRUE(host.argumentsRight);
  }
}

// As int32, 0x80000010 is negative and therefore below 0x7FFFFFF0, so nothing is read. Between
// 0x80000000 and 0x80000001 both are negative with the first smaller, so one byte is read.
TEST(DumpSelectionHex, ComparesAddressesAsSignedNumbers) {
  FakeHostPort host;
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

// Without a pane nothing is read, not even the thread.
TEST(DumpSelectionHex, WithoutAPaneReadsNothing) {
  FakeHostPort host = HostWithCode();
  host.hasPane = false;
  EXPECT_EQ(DumpSelectionHex(host), "");
  EXPECT_EQ(host.threadQueries, 0);
  EXPECT_TRUE(host.disassembled.empty());
}

// An empty, blank or single-digit dump text ends the reading after that instruction. Its cleaned
// digits are still appended first, which is why "C" yields "8BECC".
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
    FakeHostPort host = HostWithCode();
    host.memory[0x40100D].dump = c.dump;
    host.sel0 = 0x40100B;
    host.sel1 = 0x401100;
    EXPECT_EQ(DumpSelectionHex(host), c.hex);
    // Both addresses are disassembled, so the stop comes after the faulty text at 0x40100D, not
    // before it.
    EXPECT_EQ(host.disassembled, (std::vector<uint32_t>{0x40100B, 0x40100D}));
  }
}

TEST(CleanDumpText, RemovesBlanksFullWidthBlanksAndColons) {
  EXPECT_EQ(CleanDumpText("64:A1 00000000"), "64A100000000");
  EXPECT_EQ(CleanDumpText("F3:A5"), "F3A5");
  // Gbk turns the ideographic space into its double-byte form, which is removed like an ASCII
  // blank.
  EXPECT_EQ(CleanDumpText(Gbk("8B　45 F8")), "8B45F8");  // an ideographic space between the groups
  EXPECT_EQ(CleanDumpText(" 2E:3E: FF 15 "), "2E3EFF15");
}

// 0x0048CAEE is 4770542. 0x80000000 becomes the smallest int32, written as -2147483647 - 1 because
// 2147483648 does not fit in an int.
TEST(DumpSelectedAddress, IsSel0AsASignedNumber) {
  FakeHostPort host;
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
