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
