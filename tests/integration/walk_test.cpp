// The function-body walk and the disassembler-pane actions in the test host: the question, the
// walk into the host's comment column or into the output window, the done box and Ctrl+A, with
// keys that really reach the host's pane.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "tests/support/gbk.h"
#include "transcript_lines.h"

namespace {

namespace fs = std::filesystem;


const std::string kNoProgram = "error \"请先在OD中打开一个程序\"";

std::string Comment(const std::string& address, const std::string& text) {
  return "comment " + address + " \"" + text + "\"";
}

// Libraries of our own, so that the comments do not follow edits of the shipped ones: push and
// pop of a register, and two long comments that the host would refuse whole.
const std::string kLongRun = [] {
  std::string run;
  for (int i = 0; i < 130; ++i) run += u8"长";  // 260 bytes in code page 936
  return run;
}();

// A host folder with testhost.exe, Quillet.dll and those libraries.
std::string WalkHostFolder() {
  const std::string folder = TestFolder() + "/host";
  MakeHostFolder(folder, {});
  const std::string push = Gbk(u8"push exx注释：保存xxx\r\npop exx注释：恢复xxx\r\npushad注释：" + kLongRun +
                               u8"\r\npopad注释：x" + kLongRun + "\r\n");
  for (const char* name : {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt", u8"add指令.txt", u8"比较指令.txt",
                           u8"jcc指令.txt"}) {
    std::ofstream(folder + "/ASM/" + name, std::ios::binary) << (name == std::string(u8"push指令.txt") ? push : "");
  }
  return folder;
}

// Every walk presses keys, and keys go to whichever window of any Wine program has the focus.
HostRun RunWalkHost(const std::vector<std::string>& arguments) {
  HostSetup setup;
  setup.folder = WalkHostFolder();
  setup.exclusiveInput = true;
  return RunTestHost(arguments, setup);
}

// A listing of code page 936 lines, for texts that are not UTF-8.
std::string WriteGbkListing(const std::string& name, const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\n";
  return WriteTestFile(name, content);
}

std::string FunctionListing() {
  return WriteListing({
      "00401000\t55\tpush ebp",
      "00401001\t33C0\txor eax,eax",
      "00401003\t56\tPUSH ESI",
      "00401004\tC3\tretn",
      "00401005\t57\tpush edi",
      "00401006\tC2 0800\tretn 0x8",
  });
}

// N lines of `text`, one byte each, from 0x00500000.
std::string LongListing(int count, const std::string& text) {
  std::ostringstream listing;
  for (int i = 0; i < count; ++i) listing << std::hex << std::uppercase << (0x500000 + i) << "\t50\t" << text << "\n";
  return WriteTestFile("long.lst", listing.str());
}

int CountLines(const std::string& transcript, const std::string& line) {
  int count = 0;
  std::istringstream in(transcript);
  for (std::string l; std::getline(in, l);) count += l == line;
  return count;
}

TEST(HostWalk, StopsAtTheFirstReturnMergesAndPressesCtrlAAfterTheDoneBox) {
  const HostRun run = RunWalkHost({"--listing", FunctionListing(), "--answer", "yes", "ok", "--action", "31,3",
                                   "--show-cpu", "--show-listing"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 31 3",
                                           kQuestion + "yes",
                                           Comment("00401000", "保存ebp"),
                                           Comment("00401001", ""),  // no annotator: written all the same
                                           Comment("00401003", "保存esi"),
                                           Comment("00401004", kClosing),
                                           "setcpu 00401000",
                                           "merge 4",  // the pending comments made visible, once
                                           "keys down=3",
                                           kDoneHost,
                                           "key ctrl+a",  // reaches the pane only once the box is gone
                                           "cpu 00401000 00401001",
                                           // What the host shows: the merged comments.
                                           "listing 00401000 \"55\" \"push ebp\" \"保存ebp\"",
                                           "listing 00401001 \"33C0\" \"xor eax,eax\" \"\"",
                                           "listing 00401003 \"56\" \"PUSH ESI\" \"保存esi\"",
                                           "listing 00401004 \"C3\" \"retn\" \"" + kClosing + "\"",
                                           "listing 00401005 \"57\" \"push edi\" \"\"",
                                           "listing 00401006 \"C2 0800\" \"retn 0x8\" \"\"",
                                           "exit 0",
                                       }));
}

// The pane would take a Ctrl+A pressed while the done box is still up only once the box is gone
// (the box is closed with a posted click, handled before queued keys), so the transcript above
// cannot tell the order. The moment each key enters the system's input can: Ctrl+A comes after
// the done box has closed.
TEST(HostWalk, PressesCtrlAOnlyOnceTheDoneBoxIsGone) {
  const HostRun run = RunWalkHost({"--listing", WriteListing({"00401000\t55\tpush ebp", "00401001\tC3\tretn"}),
                                   "--input-order", "--answer", "yes", "ok", "--action", "0,3"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 0 3",
                                           kQuestion + "yes",
                                           "box closed",
                                           Comment("00401000", "保存ebp"),
                                           "input down",
                                           Comment("00401001", kClosing),
                                           "setcpu 00401000",
                                           "merge 2",
                                           "keys down=1",
                                           kDoneHost,
                                           "box closed",
                                           "input ctrl+a",
                                           "key ctrl+a",
                                           "exit 0",
                                       }));
}

// Every instruction is read and disassembled afresh at the pane's sel0: zero-filled buffers, the
// run-trace mode, the CPU window's thread; only the first instruction of a wider selection, and
// nothing at all for an empty one.
TEST(HostWalk, AsksTheHostInstructionByInstruction) {
  const std::string read = "call _Plugingetvalue 53 -> pane";
  const std::string thread = "call _Getcputhreadid -> 1968";
  auto disassembled = [](const std::string& address) {
    return Lines({"call _Readcommand " + address + " zeroed -> 1",
                  "call _Disasm " + address + " 1 mode=6 thread=1968 zeroed"});
  };
  const HostRun run = RunWalkHost({
      "--listing", WriteListing({"00401000\t55\tpush ebp", "00401001\t56\tpush esi", "00401002\tC3\tretn"}),
      "--trace-calls", "--answer", "yes", "ok", "yes", "ok",
      "--cpu", "401000,401002", "--action", "0,3",  // a selection of two instructions
      "--cpu", "401001,401001", "--action", "0,3",  // an empty selection
  });
  const std::string setcpu = "call _Setcpu 0 00000000 00000000 0";
  EXPECT_EQ(run.transcript,
            kStarted + Lines({"action 0 3", "call _Getstatus -> 3", kQuestion + "yes", read, read, thread}) +
                disassembled("00401000") + Lines({Comment("00401000", "保存ebp"), read, read, thread}) +
                disassembled("00401001") + Lines({Comment("00401001", "保存esi"), read, read, thread}) +
                disassembled("00401002") +
                Lines({Comment("00401002", kClosing), setcpu, "setcpu 00401000", "merge 3", "keys down=2", kDoneHost,
                       "key ctrl+a",
                       "action 0 3", "call _Getstatus -> 3", kQuestion + "yes",
                       read, read, thread,  // sel0 = sel1: no code is read
                       Comment("00401001", ""), read, read, thread}) +
                disassembled("00401002") +
                Lines({Comment("00401002", kClosing), setcpu, "setcpu 00401001", "merge 2", "keys down=1", kDoneHost,
                       "key ctrl+a", "exit 0"}));
}

// The host keeps what _Quickinsertname gives out of sight until _Mergequicknames: a host that
// did not export it would show none of the walk's comments.
TEST(HostWalk, CommentsStayPendingUntilMerged) {
  const HostRun run = RunWalkHost({"--listing", FunctionListing(), "--withhold", "_Mergequicknames", "--answer",
                                   "yes", "ok", "--action", "0,3", "--show-listing"});
  EXPECT_NE(run.transcript.find(Lines({Comment("00401004", kClosing), "setcpu 00401000", "keys down=3", kDoneHost})),
            std::string::npos)
      << run.transcript;
  EXPECT_EQ(run.transcript.find("merge"), std::string::npos);
  EXPECT_NE(run.transcript.find(Lines({"listing 00401000 \"55\" \"push ebp\" \"\"",
                                       "listing 00401001 \"33C0\" \"xor eax,eax\" \"\"",
                                       "listing 00401003 \"56\" \"PUSH ESI\" \"\"",
                                       "listing 00401004 \"C3\" \"retn\" \"\""})),
            std::string::npos)
      << run.transcript;
}

TEST(HostWalk, TheStartIsNeverStopTested) {
  const HostRun run = RunWalkHost({"--listing", FunctionListing(), "--cpu", "401004", "--answer", "yes", "ok",
                                   "--action", "0,3", "--show-cpu"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 0 3",
                                           kQuestion + "yes",
                                           Comment("00401004", ""),
                                           Comment("00401005", "保存edi"),
                                           Comment("00401006", kClosing),
                                           "setcpu 00401004",
                                           "merge 3",
                                           "keys down=2",
                                           kDoneHost,
                                           "key ctrl+a",
                                           "cpu 00401004 00401005",
                                           "exit 0",
                                       }));
}

// "ret" in upper case inside another mnemonic stops; an "r" that is the second byte of a
// double-byte character does not start a match.
TEST(HostWalk, RetAnywhereInAnyCaseButNotInsideADoubleByteCharacter) {
  const std::string listing = WriteGbkListing("ret.lst", {
                                                             "00401000\t53\tPUSH EBX",
                                                             "00401001\tE8 00000000\tcall prog.\x81r" "et",
                                                             "00401006\tCF\tIRETD",
                                                         });
  const HostRun run = RunWalkHost({"--listing", listing, "--answer", "yes", "ok", "--action", "0,3"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 0 3",
                                           kQuestion + "yes",
                                           Comment("00401000", "保存ebx"),
                                           Comment("00401001", ""),
                                           Comment("00401006", kClosing),
                                           "setcpu 00401000",
                                           "merge 3",
                                           "keys down=2",
                                           kDoneHost,
                                           "key ctrl+a",
                                           "exit 0",
                                       }));
}

// 6000 presses without a return: 6001 comments, no closing comment and no _Setcpu; the comments
// are merged all the same, and the done box and Ctrl+A follow as after a stop.
TEST(HostWalk, NoStopWithin6000Steps) {
  const HostRun run = RunWalkHost({"--listing", LongListing(6010, "push eax"), "--answer", "yes", "ok", "--action",
                                   "0,3", "--show-cpu"});
  EXPECT_EQ(CountLines(run.transcript, Comment("00500000", "保存eax")), 1);
  EXPECT_EQ(CountLines(run.transcript, Comment("00501770", "保存eax")), 1);  // 6000 below the start
  EXPECT_EQ(CountLines(run.transcript, Comment("00501771", "保存eax")), 0);
  const std::string tail = Lines({"merge 6001", "keys down=6000", kDoneHost, "key ctrl+a", "cpu 00501770 00501771",
                                  "exit 0"});
  ASSERT_GE(run.transcript.size(), tail.size());
  EXPECT_EQ(run.transcript.substr(run.transcript.size() - tail.size()), tail);
  EXPECT_EQ(run.transcript.find("setcpu"), std::string::npos);
  EXPECT_EQ(run.transcript.find(kClosing), std::string::npos);
  std::istringstream in(run.transcript);
  int comments = 0;
  for (std::string line; std::getline(in, line);) comments += line.rfind("comment ", 0) == 0;
  EXPECT_EQ(comments, 6001);
}

// The keyboard focus is elsewhere: the pane never moves, the same instruction is commented at
// every step up to the limit, and even the return below it is never reached.
TEST(HostWalk, APaneThatDoesNotMoveRunsToTheLimit) {
  const HostRun run = RunWalkHost({"--listing", FunctionListing(), "--no-focus", "--answer", "yes", "ok", "--action",
                                   "0,3", "--show-cpu"});
  EXPECT_EQ(CountLines(run.transcript, Comment("00401000", "保存ebp")), 6001);
  EXPECT_EQ(run.transcript.find("setcpu"), std::string::npos);
  const std::string tail = Lines({"merge 6001", "keys elsewhere=6000", kDoneHost, "keys elsewhere=1",
                                  "cpu 00401000 00401001", "exit 0"});
  ASSERT_GE(run.transcript.size(), tail.size());
  EXPECT_EQ(run.transcript.substr(run.transcript.size() - tail.size()), tail);
}

// No CPU pane: address 0 and empty texts, which never stop the walk.
TEST(HostWalk, NoCpuPane) {
  const HostRun run = RunWalkHost({"--listing", FunctionListing(), "--no-cpu-pane", "--answer", "yes", "ok",
                                   "--action", "0,3"});
  EXPECT_EQ(CountLines(run.transcript, Comment("00000000", "")), 6001);
  EXPECT_EQ(run.transcript.find("setcpu"), std::string::npos);
  EXPECT_NE(run.transcript.find(Lines({"merge 6001", "keys down=6000", kDoneHost, "key ctrl+a"})), std::string::npos);
}

// The host takes names of at most 255 bytes: longer comments are cut there, never inside a
// double-byte character, instead of being refused whole.
TEST(HostWalk, LongCommentsAreCutToWhatTheHostTakes) {
  const HostRun run = RunWalkHost({"--listing", WriteListing({"00401000\t60\tpushad", "00401001\t61\tpopad",
                                                              "00401002\tC3\tretn"}),
                                   "--answer", "yes", "ok", "--action", "0,3"});
  const std::string cut127 = kLongRun.substr(0, 127 * 3);  // 127 characters: 254 bytes
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 0 3",
                                           kQuestion + "yes",
                                           Comment("00401000", cut127),
                                           Comment("00401001", "x" + cut127),  // 255 bytes
                                           Comment("00401002", kClosing),
                                           "setcpu 00401000",
                                           "merge 3",
                                           "keys down=2",
                                           kDoneHost,
                                           "key ctrl+a",
                                           "exit 0",
                                       }));
}

// The first "No" only brings the window up; the next walks into it, the one after that clears
// it first. The start line is written even with an empty comment, a later line only with one.
TEST(WindowWalk, FirstOpensTheWindowThenWalksIntoIt) {
  const HostRun run = RunWalkHost({
      "--listing", FunctionListing(), "--cpu", "401001", "--answer", "no", "ok", "no", "ok", "no", "ok",
      "--action", "0,3", "--walk-output", "--show-cpu",
      "--action", "31,3", "--walk-output",
      "--action", "0,3", "--walk-output", "--show-cpu",
  });
  const std::string lines =
      "walk-output \"00401001  xor eax,eax  \\r\\n00401003  push esi  保存esi\\r\\n00401004  retn  " + kClosing +
      "\\r\\n\"";
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 0 3",
                                           kQuestion + "no",
                                           kWindowMissing,
                                           "walk-output \"\"",
                                           "cpu 00401001 00401003",  // no walk: the pane has not moved
                                           "action 31 3",
                                           kQuestion + "no",
                                           "setcpu 00401001",
                                           "keys down=2",
                                           kDoneWindow,
                                           lines,
                                           "action 0 3",
                                           kQuestion + "no",
                                           "setcpu 00401001",
                                           "keys down=2",
                                           kDoneWindow,
                                           lines,
                                           "cpu 00401001 00401003",
                                           "exit 0",
                                       }));
}

// The format is asked before every line: a click on a radio button while the walk runs changes
// the lines that follow it.
TEST(WindowWalk, ARadioClickTakesEffectInTheMiddleOfAWalk) {
  const HostRun run = RunWalkHost({
      "--listing", FunctionListing(), "--answer", "no", "ok", "no", "ok", "no", "ok",
      "--action", "0,3",
      "--radio-at-down", "1", "brief", "--action", "0,3", "--walk-output",
      "--radio-at-down", "2", "full", "--cpu", "401004", "--action", "0,3", "--walk-output",
  });
  EXPECT_NE(run.transcript.find(Lines({
                "radio-click queued at down 1",
                "setcpu 00401000",
                "keys down=3",
                kDoneWindow,
                "walk-output \"00401000  push ebp  保存ebp\\r\\n00401003  保存esi\\r\\n00401004  " + kClosing +
                    "\\r\\n\"",
            })),
            std::string::npos)
      << run.transcript;
  // The window keeps its choice: the next walk starts brief, and turns full at its second step.
  EXPECT_NE(run.transcript.find(Lines({
                "radio-click queued at down 2",
                "setcpu 00401004",
                "keys down=2",
                kDoneWindow,
                "walk-output \"00401004  \\r\\n00401005  保存edi\\r\\n00401006  retn 0x8  " + kClosing +
                    "\\r\\n\"",
            })),
            std::string::npos)
      << run.transcript;
}

// Without a program every item of both menus reports through the host, whatever its number,
// and nothing else happens: no box, no walk, no window.
TEST(DisassemblerActions, NoProgramLoaded) {
  const HostRun run = RunWalkHost({"--listing", FunctionListing(), "--status", "0", "--answer", "yes", "no",
                                   "--action", "0,1", "--action", "0,2", "--action", "0,3", "--action", "0,4",
                                   "--action", "0,5", "--action", "31,1", "--action", "31,2", "--action", "31,3",
                                   "--action", "31,4", "--walk-output",
                                   "--show-cpu"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 0 1", kNoProgram,
                                           "action 0 2", kNoProgram,
                                           "action 0 3", kNoProgram,
                                           "action 0 4", kNoProgram,
                                           "action 0 5", kNoProgram,
                                           "action 31 1", kNoProgram,
                                           "action 31 2", kNoProgram,
                                           "action 31 3", kNoProgram,
                                           "action 31 4", kNoProgram,
                                           "walk-output none",
                                           "cpu 00401000 00401001",
                                           "exit 0",
                                       }));
}

// The live commentary's items, in a host folder without the precise library: the mode cannot come
// on and says why, off says its state; after them the walk runs as alone.
TEST(DisassemblerActions, LiveItemsLeaveTheWalkAlone) {
  const HostRun run = RunWalkHost({"--listing", FunctionListing(), "--answer", "yes", "ok",
                                   "--action", "0,1", "--action", "31,2", "--action", "31,5", "--action", "0,3"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 0 1",
                                           "error \"精确注释不可用：ASM文件夹下没有精确注释库.txt\"",
                                           "action 31 2",
                                           "infoline \"单步中断法自动注释已关闭\"",
                                           "action 31 5",  // no such item: nothing happens
                                           "action 0 3",
                                           kQuestion + "yes",
                                           Comment("00401000", "保存ebp"),
                                           Comment("00401001", ""),
                                           Comment("00401003", "保存esi"),
                                           Comment("00401004", kClosing),
                                           "setcpu 00401000",
                                           "merge 4",
                                           "keys down=3",
                                           kDoneHost,
                                           "key ctrl+a",
                                           "exit 0",
                                       }));
}

}  // namespace
