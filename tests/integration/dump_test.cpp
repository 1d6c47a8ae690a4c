// The CPU dump pane's menu: the selection read through the host instruction by instruction, shown
// as hex text (action 2) or plain text (action 1), and the selected address (action 3).
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "transcript_lines.h"

namespace {


std::string Box(const std::string& text) {
  return "msgbox \"信息：\" \"" + text + "\" ok none owner=none modal=task -> ok";
}

std::string CodeListing() {
  return WriteListing({
      "0048CAEE\tE8 12340000\tcall prog.00404417",
      "0048CAF3\t64:A1 00000000\tmov eax,dword ptr fs:[0]",
      "0048CAF9\t8BEC\tmov ebp,esp",
      "7FFFFFFE\t90\tnop",
      "7FFFFFFF\t90\tnop",
      "80000000\t90\tnop",
      "80000001\tC3\tretn",
  });
}

TEST(DumpHex, ReadsWholeInstructionsWhileBelowTheSelectionsEnd) {
  const HostRun run = RunTestHost({
      "--listing", CodeListing(),
      "--dump", "48CAEE,48CAEF", "--action", "32,2",  // one byte: the whole instruction
      "--dump", "48CAEE,48CAF9", "--action", "32,2",  // ends on an instruction boundary
      "--dump", "48CAEE,48CAF4", "--action", "32,2",  // ends inside the second instruction
      "--dump", "48CAF3,48CAF4", "--action", "32,2",  // a prefix dump text
      "--dump", "48CAEE,48CAEE", "--action", "32,2",  // empty
      "--dump", "7FFFFFFE,80000002", "--action", "32,2",  // crosses 0x80000000: signed, so empty
      "--dump", "80000000,80000002", "--action", "32,2",  // both ends negative
      "--dump", "48CAF9,48CB00", "--action", "32,2",  // runs out of code: what was read
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 32 2", Box("E812340000"),
                                           "action 32 2", Box("E81234000064A100000000"),
                                           "action 32 2", Box("E81234000064A100000000"),
                                           "action 32 2", Box("64A100000000"),
                                           "action 32 2", Box(""),
                                           "action 32 2", Box(""),
                                           "action 32 2", Box("90C3"),
                                           "action 32 2", Box("8BEC"),
                                           "exit 0",
                                       }));
}

// The host is asked once for the CPU thread; each instruction gets fresh zero-filled buffers and
// full decoding (mode 6) for that thread.
TEST(DumpHex, AsksTheHostInstructionByInstruction) {
  const HostRun run = RunTestHost({"--listing", CodeListing(), "--dump", "48CAEE,48CAFA", "--trace-calls",
                                   "--action", "32,2"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 32 2",
                                           "call _Plugingetvalue 54 -> pane",
                                           "call _Getcputhreadid -> 1968",
                                           "call _Readcommand 0048CAEE zeroed -> 5",
                                           "call _Disasm 0048CAEE 5 mode=6 thread=1968 zeroed",
                                           "call _Readcommand 0048CAF3 zeroed -> 6",
                                           "call _Disasm 0048CAF3 6 mode=6 thread=1968 zeroed",
                                           "call _Readcommand 0048CAF9 zeroed -> 2",
                                           "call _Disasm 0048CAF9 2 mode=6 thread=1968 zeroed",
                                           Box("E81234000064A1000000008BEC"),
                                           "exit 0",
                                       }));
}

// The bytes as code page 936 text, up to the first zero byte.
TEST(DumpText, ShowsTheBytesUpToTheFirstZero) {
  const std::string listing = WriteListing({
      "00402000\t48\tdec eax",
      "00402001\t49\tdec ecx",
      "00402002\t0041 00\tadd byte ptr ds:[ecx],al",
      "00402005\tC3\tretn",
      "00403000\tB0 A1\tmov al,0xa1",
      "00403002\tB0 A1\tmov al,0xa1",
  });
  const HostRun run = RunTestHost({
      "--listing", listing,
      "--dump", "402000,402006", "--action", "32,1",  // 48 49 00 41 00 C3
      "--dump", "403000,403004", "--action", "32,1",  // B0A1 B0A1
      "--dump", "402000,402002", "--action", "32,1",  // no zero byte: all of it
      "--dump", "402002,402003", "--action", "32,1",  // a zero byte first
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 32 1", Box("HI"),
                                           "action 32 1", Box("啊啊"),
                                           "action 32 1", Box("HI"),
                                           "action 32 1", Box(""),
                                           "exit 0",
                                       }));
}

TEST(DumpAddress, ShowsSel0AsASignedNumber) {
  const HostRun run = RunTestHost({
      "--dump", "0048CAEE,0048CAEF", "--action", "32,3",
      "--dump", "80000000,80000001", "--action", "32,3",
      "--dump", "FFFFFFFF,00000000", "--action", "32,3",
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 32 3", Box("4770542"),
                                           "action 32 3", Box("-2147483648"),
                                           "action 32 3", Box("-1"),
                                           "exit 0",
                                       }));
}

// Without a dump pane the readers give the empty text and 0; other action numbers do nothing.
TEST(DumpActions, WithoutADumpPane) {
  const HostRun run = RunTestHost({"--listing", CodeListing(), "--no-dump-pane", "--action", "32,1", "--action",
                                   "32,2", "--action", "32,3", "--action", "32,0", "--action", "32,4"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 32 1", Box(""),
                                           "action 32 2", Box(""),
                                           "action 32 3", Box("0"),
                                           "action 32 0",
                                           "action 32 4",
                                           "exit 0",
                                       }));
}

// The module looks every host function up by name at each call: one the host does not export is
// not called and counts as 0, and it is found again as soon as the host exports it.
TEST(HostCall, LooksEachFunctionUpAtEveryCall) {
  const HostRun run = RunTestHost({
      "--listing", CodeListing(), "--dump", "48CAEE,48CAF9",
      "--action", "32,3",
      "--withhold", "_Plugingetvalue", "--action", "32,3", "--action", "32,2",
      "--provide", "_Plugingetvalue", "--action", "32,3",
      "--withhold", "_Readcommand", "--action", "32,2", "--provide", "_Readcommand",
      "--withhold", "_Disasm", "--action", "32,2", "--provide", "_Disasm",
      "--withhold", "_Getcputhreadid", "--trace-calls", "--dump", "48CAF9,48CAFA", "--action", "32,2",
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 32 3", Box("4770542"),
                                           "action 32 3", Box("0"),
                                           "action 32 2", Box(""),
                                           "action 32 3", Box("4770542"),
                                           "action 32 2", Box(""),
                                           "action 32 2", Box(""),
                                           "action 32 2",
                                           "call _Plugingetvalue 54 -> pane",
                                           "call _Readcommand 0048CAF9 zeroed -> 2",
                                           "call _Disasm 0048CAF9 2 mode=6 thread=0 zeroed",
                                           Box("8BEC"),
                                           "exit 0",
                                       }));
}

TEST(DumpActions, LeaveNothingBehindAtUnload) {
  if (!HeapFigureIsExact()) GTEST_SKIP() << kHeapFigureNotExact;
  const HostRun run = RunTestHost({"--listing", CodeListing(), "--dump", "48CAEE,48CAF9", "--action", "32,2",
                                   "--action", "32,3", "--dump", "48CAF9,48CAFB", "--action", "32,1", "--unload"});
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 32 2", Box("E81234000064A100000000"),
                                           "action 32 3", Box("4770542"),
                                           "action 32 1", Box("嬱"),
                                           "unload 1 module=gone windows=0 heap=+0",
                                           "exit 0",
                                       }));
}

}  // namespace
