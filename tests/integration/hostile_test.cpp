// The module under input nobody planned for: pane descriptors that cannot be read, texts of any
// bytes given to the export, feature libraries that are huge or locked by another program.
// Nothing may crash, hang, or lose what the user had.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

const std::string kStarted = Lines({"plugindata 110 \"Skrivla-个人版\"", "init 0"});
const std::string kDisasmMenu =
    "\"1 &E Skrivla-个人版{1 &A 单步中断法自动注释开启|2 &B 单步中断法自动注释关闭|3 &C 函数体内自动注释}\"";
const std::string kDumpMenu =
    "\"2 &E Skrivla-个人版{1 &A 取出HEX明码文本|2 &B 取出HEX十六进制文本|3 &C 取出HEX窗口选中的地址}\"";
const std::string kUnloaded = "unload 1 module=gone windows=0 heap=+0";

std::string ThreeLines() {
  return WriteListing({
      "00401000\t55\tpush ebp",
      "00401001\t8BEC\tmov ebp,esp",
      "00401003\tC3\tretn",
  });
}

// A descriptor pointer that cannot be read at all refuses the pane's menu; the pane still gets
// it afterwards from a good descriptor.
TEST(Hostile, PaneDescriptorsThatCannotBeReadGetNoMenu) {
  const HostRun run = RunTestHost({
      "--listing", ThreeLines(),
      "--menu-at", "31,noaccess", "--menu-at", "32,noaccess",
      "--menu-at", "31,freed", "--menu-at", "32,freed",
      "--menu-at", "31,kernel", "--menu-at", "32,kernel",
      "--menu", "31", "--menu", "32", "--unload",
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "menu 31 0 -", "menu 32 0 -",
                                           "menu 31 0 -", "menu 32 0 -",
                                           "menu 31 0 -", "menu 32 0 -",
                                           "menu 31 1 " + kDisasmMenu, "menu 32 1 " + kDumpMenu,
                                           kUnloaded, "exit 0",
                                       }))
      << run.errors;
}

std::string Box(const std::string& text) {
  return "msgbox \"信息：\" \"" + text + "\" ok none owner=none modal=task -> ok";
}

// Selections as wide as the address space: the menu follows the signed comparison, and reading
// ends where the host has no more code, so nothing runs away.
TEST(Hostile, SelectionsOfTheWholeAddressSpace) {
  const std::string listing = WriteListing({
      "7FFFFFFE\t90\tnop",
      "80000000\t48\tdec eax",
      "80000001\t49\tdec ecx",
      "80000002\t0000\tadd byte ptr ds:[eax],al",
      "80000004\tC3\tretn",
  });
  const HostRun run = RunTestHost({
      "--listing", listing,
      "--dump", "80000000,7FFFFFFF", "--menu", "32", "--action", "32,2", "--action", "32,1", "--action", "32,3",
      "--dump", "0,FFFFFFFF", "--menu", "32", "--action", "32,2",
      "--dump", "7FFFFFFE,7FFFFFFF", "--action", "32,2",
      "--cpu", "80000000,7FFFFFFF", "--menu", "31",
      "--cpu", "0,FFFFFFFF", "--menu", "31",
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "menu 32 1 " + kDumpMenu,
                                           "action 32 2", Box("48490000C3"),
                                           "action 32 1", Box("HI"),
                                           "action 32 3", Box("-2147483648"),
                                           "menu 32 0 -",
                                           "action 32 2", Box(""),
                                           "action 32 2", Box("90"),
                                           "menu 31 1 " + kDisasmMenu,
                                           "menu 31 0 -",
                                           "exit 0",
                                       }))
      << run.errors;
}

// A host whose dump text fills its whole field without a zero byte: the reader stops at the
// field's end instead of running on into the instruction text behind it.
TEST(Hostile, DumpTextWithoutAZeroByte) {
  std::string dump;
  for (int i = 0; i < 128; ++i) dump += "9A";
  const std::string listing = WriteListing({"00401000\t" + dump + "\tdb 9A" , "00401080\tC3\tretn"});
  const HostRun run = RunTestHost({"--listing", listing, "--long-texts", "--dump", "401000,401081", "--action", "32,2"});
  EXPECT_EQ(run.transcript, kStarted + Lines({"action 32 2", Box(dump + "C3"), "exit 0"})) << run.errors;
}

// The documented rule for any character: a hex digit counts its value, anything else -2, and
// each pair keeps the low eight bits of first * 16 + second.
std::vector<uint8_t> ExpectedBytes(const std::string& text) {
  auto digit = [](unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -2;
  };
  const std::string upToZero = text.substr(0, text.find('\0'));
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < upToZero.size(); i += 2) {
    int value = digit(static_cast<unsigned char>(upToZero[i]));
    if (i + 1 < upToZero.size()) value = value * 16 + digit(static_cast<unsigned char>(upToZero[i + 1]));
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  }
  return bytes;
}

// What --export-file records for a text: its block's count and the FNV-1a hash of its bytes.
std::string ExportFileLine(const std::string& text) {
  const std::vector<uint8_t> bytes = ExpectedBytes(text);
  if (bytes.empty()) return "export-file null";
  uint32_t hash = 2166136261u;
  for (uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
  char digits[9];
  snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(hash));
  return "export-file 1 " + std::to_string(bytes.size()) + " fnv=" + digits;
}

// Another program may hand the export any text: each call gives one byte per pair of characters,
// replaces the block of the call before, and the last block is released at unload.
TEST(Hostile, ExportTakesTextsOfEveryKind) {
  std::string everyByte;
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  std::string longHex;
  for (int i = 0; i < 16384; ++i) longHex += "4d5A";
  const std::vector<std::string> files = {
      everyByte,                                   // control characters, lone lead bytes, 0xFF at the end
      std::string("4D5A\0FFFF", 9),                // a zero byte ends the text
      "\r\n\t \xA1\xA1:\xD6",                      // line ends, a full-width blank, a lone lead byte last
      longHex,                                     // 64 KB
      "",
  };
  std::vector<std::string> arguments = {"--export", "", "--export-null", "--export", "G1", "--export", "中文",
                                        "--export", " 4D:5A", "--export", "ABF"};
  std::vector<std::string> expected = {"export null", "export null", "export 1 1 E1", "export 1 2 DEDE",
                                       "export 1 3 E4CE5A", "export 1 2 AB0F"};
  for (size_t i = 0; i < files.size(); ++i) {
    arguments.push_back("--export-file");
    arguments.push_back(WriteTestFile("text" + std::to_string(i), files[i]));
    expected.push_back(ExportFileLine(files[i]));
  }
  arguments.push_back("--unload");
  const HostRun run = RunTestHost(arguments);
  std::string lines;
  for (const std::string& line : expected) lines += line + "\n";
  EXPECT_EQ(run.transcript, kStarted + lines + Lines({kUnloaded, "exit 0"})) << run.errors;
}

}  // namespace
