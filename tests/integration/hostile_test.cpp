// The module under input nobody planned for: pane descriptors that cannot be read, selections of
// the whole address space, instruction texts and comments far longer than the host's own, the
// user closing the output window or choosing the walk again while a walk runs, texts of any bytes
// given to the export, feature libraries that are huge, locked or unreadable, a precise library or
// API catalogue of 12 MB of line feeds and a precise library the engine cannot use.
// Nothing may crash, hang, or lose what the user had.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "tests/support/gbk.h"
#include "transcript_lines.h"

namespace {

const std::string kUnloaded = "unload 1 module=gone windows=0 heap=+0";

std::string Comment(const std::string& address, const std::string& text) {
  return "comment " + address + " \"" + text + "\"";
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const char* const kLibraryNames[] = {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt",
                                     u8"add指令.txt",  u8"比较指令.txt", u8"jcc指令.txt"};

// A host folder whose push and mov libraries are small ones of our own (UTF-8 here, code page 936
// on disk), so that the comments do not follow edits of the shipped libraries; the others empty;
// and the shipped precise library, for the precise walk (item 4).
std::string OwnLibraryFolder() {
  const std::string folder = TestFolder() + "/host";
  MakeHostFolder(folder, {u8"精确注释库.txt"});
  const std::string push = Gbk(u8"push exx注释：保存xxx\r\npush 带程序名称注释：名称xxxxxxxxxxxxxx\r\n");
  const std::string mov = Gbk(u8"mov exx,exx注释：复制寄存器\r\n");
  for (const char* name : kLibraryNames) {
    const std::string file = name;
    std::ofstream(folder + "/ASM/" + file, std::ios::binary)
        << (file == u8"push指令.txt" ? push : file == u8"mov指令.txt" ? mov : "");
  }
  return folder;
}

// Walks press keys, and keys go to whichever window of any Wine program has the focus.
HostRun RunWalk(const std::string& folder, const std::vector<std::string>& arguments) {
  HostSetup setup;
  setup.folder = folder;
  setup.exclusiveInput = true;
  return RunTestHost(arguments, setup);
}

std::string PushListing() {
  return WriteListing({
      "00401000\t55\tpush ebp",
      "00401001\t56\tpush esi",
      "00401002\t57\tpush edi",
      "00401003\t53\tpush ebx",
      "00401004\t8BEC\tmov ebp,esp",
      "00401006\tC3\tretn",
  });
}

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
  if (!AccessFaultsAreCaught()) GTEST_SKIP() << kAccessFaultsNotCaught;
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

  // A walk from the CPU pane's whole-address-space selection starts at its first instruction.
  const HostRun walk = RunWalk(OwnLibraryFolder(), {"--listing", listing, "--cpu", "80000000,7FFFFFFF", "--answer",
                                                    "yes", "ok", "--action", "31,3"});
  EXPECT_EQ(walk.transcript, kStarted + Lines({
                                            "action 31 3", kQuestion + "yes",
                                            Comment("80000000", ""), Comment("80000001", ""),
                                            Comment("80000002", ""), Comment("80000004", kClosing),
                                            "setcpu 80000000", "merge 4", "keys down=3", kDoneHost, "key ctrl+a",
                                            "exit 0",
                                        }))
      << walk.errors;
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

// An instruction text of thousands of bytes, given by a host that fills the whole record and
// leaves no zero byte: the walk takes what lies in the record and no more. Its symbol makes a
// comment far longer than the 255 bytes the host takes: the host gets it cut at a character
// boundary, the output window the whole line.
TEST(Hostile, InstructionTextsAndCommentsLongerThanTheHostTakes) {
  const std::string name = Repeat("名", 2500);
  const std::string listing = WriteTestFile(
      "long.lst", Gbk("00401000\t68 00104000\tpush prog." + name + "\n00401005\t8BEC\tmov ebp,esp\n00401007\tC3\tretn\n"));
  // The record holds 4096 - 260 bytes of the text: "push prog." and 1913 characters.
  const std::string kept = Repeat("名", 1913);
  const std::string folder = OwnLibraryFolder();

  const HostRun host = RunWalk(folder, {"--listing", listing, "--long-texts", "--answer", "yes", "ok",
                                        "--action", "0,3"});
  EXPECT_EQ(host.transcript, kStarted + Lines({
                                            "action 0 3", kQuestion + "yes",
                                            Comment("00401000", "名称" + Repeat("名", 125)),  // 254 bytes
                                            Comment("00401005", "复制寄存器"),
                                            Comment("00401007", kClosing),
                                            "setcpu 00401000", "merge 3", "keys down=2", kDoneHost, "key ctrl+a",
                                            "exit 0",
                                        }))
      << host.errors;

  const HostRun window = RunWalk(folder, {"--listing", listing, "--long-texts", "--answer", "no", "ok", "no", "ok",
                                          "--action", "0,3", "--action", "0,3", "--walk-output"});
  EXPECT_EQ(window.transcript,
            kStarted + Lines({
                           "action 0 3", kQuestion + "no", kWindowMissing,
                           "action 0 3", kQuestion + "no", "setcpu 00401000", "keys down=2", kDoneWindow,
                           "walk-output \"00401000  push prog." + kept + "  名称" + kept +
                               "\\r\\n00401005  mov ebp,esp  复制寄存器\\r\\n00401007  retn  " + kClosing + "\\r\\n\"",
                           "exit 0",
                       }))
      << window.errors;
}

// The user closes the output window while a walk writes into it: the walk goes on to its end,
// its later lines are dropped, and the next choice of the action brings the window back. The
// precise walk (item 4) reads the function first: all its lines have nowhere to go.
TEST(Hostile, OutputWindowClosedInTheMiddleOfAWalk) {
  for (const std::string item : {"3", "4"}) {
    SCOPED_TRACE(item);
    const HostRun run = RunWalk(OwnLibraryFolder(), {
        "--listing", PushListing(), "--answer", "no", "ok", "no", "ok", "no", "ok",
        "--action", "0," + item,
        "--on-down-key", "2,close-window", "--action", "0," + item, "--walk-output", "--show-cpu",
        "--action", "0," + item, "--walk-output",
    });
    const std::string action = "action 0 " + item;
    EXPECT_EQ(run.transcript, kStarted + Lines({
                                             action, kQuestion + "no", kWindowMissing,
                                             action, kQuestion + "no",
                                             "down-key 2 close-window",
                                             "setcpu 00401000", "keys down=5", kDoneWindow,
                                             "walk-output none",
                                             "cpu 00401000 00401001",
                                             action, kQuestion + "no", kWindowMissing,
                                             "walk-output \"\"",
                                             "exit 0",
                                         }))
        << run.errors;
  }
}

// The user chooses the walk again while one runs (the host handles the menu among the messages the
// walk lets through): the second walk runs whole from where the pane stands, then the first goes
// on from where the second left the pane. Every comment is written, nothing is lost.
TEST(Hostile, WalkChosenAgainWhileAWalkRuns) {
  const std::vector<std::string> innerComments = {
      Comment("00401002", "保存edi"), Comment("00401003", "保存ebx"), Comment("00401004", "复制寄存器"),
      Comment("00401006", kClosing)};
  const HostRun host = RunWalk(OwnLibraryFolder(), {"--listing", PushListing(), "--answer", "yes", "yes", "ok", "ok",
                                                    "--on-down-key", "2,action", "--action", "0,3", "--show-cpu"});
  std::string expected = kStarted + Lines({"action 0 3", kQuestion + "yes", Comment("00401000", "保存ebp"),
                                           Comment("00401001", "保存esi"), "down-key 2 action", "keys down=2",
                                           kQuestion + "yes"});
  for (const std::string& line : innerComments) expected += line + "\n";
  expected += Lines({"setcpu 00401002", "merge 6", "keys down=3", kDoneHost, "action returned", "key ctrl+a"});
  for (const std::string& line : innerComments) expected += line + "\n";
  expected += Lines({"setcpu 00401000", "merge 4", "keys down=3", kDoneHost, "key ctrl+a", "cpu 00401000 00401001",
                     "exit 0"});
  EXPECT_EQ(host.transcript, expected) << host.errors;

  // Into the window: the second walk empties the box as it starts; the first one's later lines follow.
  const std::string innerLines =
      "00401002  push edi  保存edi\\r\\n00401003  push ebx  保存ebx\\r\\n00401004  mov ebp,esp  复制寄存器\\r\\n"
      "00401006  retn  " + kClosing + "\\r\\n";
  const HostRun window = RunWalk(OwnLibraryFolder(), {"--listing", PushListing(), "--answer", "no", "ok", "no", "no",
                                                      "ok", "ok", "--action", "0,3", "--on-down-key", "2,action",
                                                      "--action", "0,3", "--walk-output"});
  EXPECT_EQ(window.transcript,
            kStarted + Lines({"action 0 3", kQuestion + "no", kWindowMissing, "action 0 3", kQuestion + "no",
                              "down-key 2 action", "keys down=2", kQuestion + "no", "setcpu 00401002", "keys down=3",
                              kDoneWindow, "action returned", "setcpu 00401000", "keys down=3", kDoneWindow,
                              "walk-output \"" + innerLines + innerLines + "\"", "exit 0"}))
      << window.errors;
}

// Another program calls the export while a walk lets messages through: both do their work.
TEST(Hostile, ExportCalledWhileAWalkRuns) {
  const HostRun run = RunWalk(OwnLibraryFolder(), {"--listing", PushListing(), "--answer", "yes", "ok",
                                                   "--on-down-key", "1,export,4D5A", "--action", "0,3",
                                                   "--export", "9000"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 0 3", kQuestion + "yes", Comment("00401000", "保存ebp"),
                                           "down-key 1 export", "export block",
                                           Comment("00401001", "保存esi"), Comment("00401002", "保存edi"),
                                           Comment("00401003", "保存ebx"), Comment("00401004", "复制寄存器"),
                                           Comment("00401006", kClosing), "setcpu 00401000", "merge 6",
                                           "keys down=5", kDoneHost, "key ctrl+a", "export 1 2 9000", "exit 0",
                                       }))
      << run.errors;
}

std::string MixedListing() {
  return WriteListing({
      "00401000\t55\tpush ebp",
      "00401001\t8BEC\tmov ebp,esp",
      "00401003\t8B45 08\tmov eax,dword ptr ss:[ebp+0x8]",
      "00401006\t8945 FC\tmov dword ptr ss:[ebp-0x4],eax",
      "00401009\tB8 01000000\tmov eax,0x1",
      "0040100E\t83EC 14\tsub esp,0x14",
      "00401011\t3BC1\tcmp eax,ecx",
      "00401013\t74 02\tje short prog.00401017",
      "00401015\tC3\tretn",
  });
}

// A folder with the shipped libraries, and what a walk over the mixed listing writes with them.
std::string ShippedLibraryFolder(const std::string& name) {
  const std::string folder = TestFolder() + "/" + name;
  MakeHostFolder(folder, {std::begin(kLibraryNames), std::end(kLibraryNames)});
  return folder;
}

std::string WalkTranscript(const std::string& folder, const std::string& listing) {
  const HostRun run = RunWalk(folder, {"--listing", listing, "--answer", "yes", "ok", "--action", "0,3"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return run.transcript;
}

// A mov library of over 50 MB, a user's block of lines that hold no key of any annotator before and
// after the shipped lines: it loads without a word and every comment comes out as before.
TEST(Hostile, FiftyMegabyteLibrary) {
  const std::string listing = MixedListing();
  const std::string expected = WalkTranscript(ShippedLibraryFolder("shipped"), listing);
  ASSERT_NE(expected.find("merge 9"), std::string::npos) << expected;

  const std::string folder = ShippedLibraryFolder("huge");
  const std::string path = folder + "/ASM/" + u8"mov指令.txt";
  std::ifstream in(path, std::ios::binary);
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string filler = Repeat(Gbk(u8"用户加的一行0123456789注释：没有用处\r\n"), 1 << 16);  // 2.4 MB
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 11; ++i) out << filler;
    out << shipped;
    for (int i = 0; i < 11; ++i) out << filler;
  }
  ASSERT_GE(std::filesystem::file_size(path), 50u << 20);
  EXPECT_EQ(WalkTranscript(folder, listing), expected);
}

// A library that another program holds open without sharing, or whose reading fails, loads as an
// empty one: no message, and only its family goes without comments.
TEST(Hostile, LockedOrUnreadableLibraryLoadsEmpty) {
  const std::string listing = PushListing();
  const std::string folder = OwnLibraryFolder();
  const std::vector<std::string> emptyPush = {
      Comment("00401000", ""), Comment("00401001", ""), Comment("00401002", ""), Comment("00401003", ""),
      Comment("00401004", "复制寄存器"), Comment("00401006", kClosing)};
  std::string walk = Lines({"action 0 3", kQuestion + "yes"});
  for (const std::string& line : emptyPush) walk += line + "\n";
  walk += Lines({"setcpu 00401000", "merge 6", "keys down=5", kDoneHost, "key ctrl+a", "exit 0"});

  const HostRun locked = RunWalk(folder, {"--lock-library", u8"push指令.txt", "--listing", listing, "--answer", "yes",
                                          "ok", "--action", "0,3"});
  EXPECT_EQ(locked.transcript, "locked \"push指令.txt\"\n" + kStarted + walk) << locked.errors;

  // Reading /proc/self/mem from its start fails with an I/O error: a file that exists but cannot
  // be read.
  const std::string push = folder + "/ASM/" + u8"push指令.txt";
  std::remove(push.c_str());
  ASSERT_EQ(symlink("/proc/self/mem", push.c_str()), 0);
  const HostRun unreadable = RunWalk(folder, {"--listing", listing, "--answer", "yes", "ok", "--action", "0,3"});
  EXPECT_EQ(unreadable.transcript, kStarted + walk) << unreadable.errors;
}

// A precise library or an API catalogue of 12 MB of line feeds (over their bounds), and a precise
// library without a line the engine can use: the module starts as before, item 4 says what is
// wrong with the file, and so does the live commentary when it is turned on; the classic walk and
// the unload go on as ever.
TEST(Hostile, PreciseFilesTheEngineCannotUse) {
  const std::string listing = ThreeLines();
  const struct {
    const char* file;
    std::string content;
    const char* message;
  } cases[] = {
      {u8"精确注释库.txt", std::string(12 << 20, '\n'), u8"精确注释不可用：ASM文件夹下的精确注释库.txt过大（超过1MB）"},
      {u8"API函数说明.txt", std::string(12 << 20, '\n'), u8"精确注释不可用：ASM文件夹下的API函数说明.txt过大（超过4MB）"},
      {u8"精确注释库.txt", Gbk(u8"; 只有说明\r\nmov 把{源}放入{目标}\r\n"),
       u8"精确注释不可用：ASM文件夹下的精确注释库.txt没有可用的注释行"},
  };
  for (const auto& c : cases) {
    const std::string folder = TestFolder() + "/host";
    std::vector<std::string> files(std::begin(kLibraryNames), std::end(kLibraryNames));
    files.push_back(u8"精确注释库.txt");
    files.push_back(u8"API函数说明.txt");
    MakeHostFolder(folder, files);
    std::ofstream(folder + "/ASM/" + c.file, std::ios::binary | std::ios::trunc) << c.content;

    const HostRun run = RunWalk(folder, {"--listing", listing, "--answer", "ok", "yes", "ok", "--action", "0,4",
                                         "--action", "0,1", "--action", "0,3", "--unload"});
    const std::string refused = Lines({"action 0 4",
                                       "msgbox \"信息：\" \"" + std::string(c.message) +
                                           "\" ok exclamation owner=none modal=task -> ok",
                                       "action 0 1", "error \"" + std::string(c.message) + "\"", "action 0 3"});
    EXPECT_EQ(run.transcript.substr(0, kStarted.size() + refused.size()), kStarted + refused) << c.file << run.errors;
    // The classic walk after it, then an unload that finds the module gone and the host still there.
    const size_t walked = run.transcript.find(Lines({"setcpu 00401000", "merge 3", "keys down=2", kDoneHost, "key ctrl+a"}));
    ASSERT_NE(walked, std::string::npos) << c.file << run.transcript;
    EXPECT_NE(run.transcript.find("unload 1 module=gone windows=0", walked), std::string::npos) << run.transcript;
    EXPECT_EQ(run.transcript.substr(run.transcript.size() - 7), "exit 0\n") << run.transcript;
    EXPECT_EQ(run.exitCode, 0) << c.file << run.errors;
  }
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
  // The unload's heap figure is exact on x86_64 only (HeapFigureIsExact).
  if (HeapFigureIsExact()) {
    arguments.push_back("--unload");
    expected.push_back(kUnloaded);
  }
  const HostRun run = RunTestHost(arguments);
  std::string lines;
  for (const std::string& line : expected) lines += line + "\n";
  EXPECT_EQ(run.transcript, kStarted + lines + Lines({"exit 0"})) << run.errors;
}

}  // namespace
