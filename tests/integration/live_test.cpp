// The live commentary in the test host: the menu's on and off, the pauses it acts on, the user's
// comments it keeps, unreadable memory, the output window, unload with the mode on, and on the
// emulator's traces of the sample function every jump prediction against what the CPU did next.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "transcript_lines.h"

namespace {

const std::string kOn = "infoline \"单步中断法自动注释已开启\"";
const std::string kOff = "infoline \"单步中断法自动注释已关闭\"";

std::string SourcePath(const std::string& relative) { return BuildFolder() + "/../" + relative; }

// A function of three instructions and a trace of them: the load's address is readable at the
// first step and not at the second.
std::string SmallListing() {
  return WriteListing({"00401000\t8B01\tmov eax,dword ptr ds:[ecx]", "00401002\t3BC2\tcmp eax,edx",
                       "00401004\t7C02\tjl short 00401008"});
}

std::string SmallTrace() {
  return WriteTestFile("small.trace",
                       "; two passes over the function\n"
                       "step 00401000 00000000 00500000 00000020 0 0012FF00 0 0 0 00000202\n"
                       "mem 00500000 1F000000\n"
                       "step 00401002 0000001F 00500000 00000020 0 0012FF00 0 0 0 00000202\n"
                       "step 00401004 0000001F 00500000 00000020 0 0012FF00 0 0 0 00000293\n"
                       "step 00401000 00000000 00600000 00000020 0 0012FF00 0 0 0 00000202\n"
                       "step 00401002 00000000 00600000 00000020 0 0012FF00 0 0 0 00000202\n");
}

std::vector<std::string> Args(std::initializer_list<std::string> extra) {
  std::vector<std::string> args = {"--listing", SmallListing(), "--pause-trace", SmallTrace()};
  args.insert(args.end(), extra);
  return args;
}

TEST(LiveMode, TurnsOnAndOffAndCommentsWithTheValues) {
  const HostRun run = RunTestHost(Args({"--steps", "1", "--action", "0,1", "--steps", "3", "--action", "31,2",
                                        "--steps", "1"}));
  EXPECT_EQ(run.transcript,
            kStarted + Lines({
                           "step 0 00401000",
                           "action 0 1",
                           kOn,
                           "step 1 00401002",
                           "insert 00401002 54 \"比较eax和edx（eax=0x1F，edx=0x20）\"",
                           "step 2 00401004",
                           "insert 00401004 54 \"若SF不等于OF（有符号小于）则跳转到00401008；会跳转\"",
                           "step 3 00401000",
                           "insert 00401000 54 \"把[ecx]处的双字放入eax（ecx=0x600000，[0x00600000]不可读）\"",
                           "action 31 2",
                           kOff,
                           "step 4 00401002",
                           "exit 0",
                       }));
}

// Only an event or a pause the user made, with a register block, gets a comment; the answer is 0
// whatever the reason.
TEST(LiveMode, ActsOnEventsAndPausesWithARegisterBlockOnly) {
  const struct {
    const char* reason;
    bool comments;
  } cases[] = {{"0", true}, {"1", true}, {"16", true}, {"17", true}, {"2", false}, {"18", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const HostRun run = RunTestHost(Args({"--action", "0,1", "--steps", std::string("1,") + c.reason,
                                          "--paused-null", c.reason}));
    const std::string insert = "insert 00401000 54 \"把[ecx]处的双字放入eax（ecx=0x500000，[0x00500000]=0x1F）\"";
    EXPECT_EQ(run.transcript, kStarted + Lines({"action 0 1", kOn, "step 0 00401000"}) +
                                  (c.comments ? Lines({insert}) : "") +
                                  Lines({std::string("paused-null ") + c.reason + " 0", "exit 0"}));
  }
}

TEST(LiveMode, NeedsAProgramFirst) {
  const HostRun run = RunTestHost(Args({"--status", "0", "--action", "0,1", "--steps", "1"}));
  EXPECT_EQ(run.transcript,
            kStarted + Lines({"action 0 1", "error \"请先在OD中打开一个程序\"", "step 0 00401000", "exit 0"}));
}

// The user's comment stays; the live text goes to the status line. The mode's own comment is
// replaced on the next pass.
TEST(LiveMode, KeepsTheUsersCommentAndUpdatesItsOwn) {
  const HostRun run = RunTestHost(
      Args({"--user-comment", "00401002,我的注释", "--action", "0,1", "--steps", "4", "--show-listing"}));
  EXPECT_EQ(run.transcript,
            kStarted + Lines({
                           "action 0 1",
                           kOn,
                           "step 0 00401000",
                           "insert 00401000 54 \"把[ecx]处的双字放入eax（ecx=0x500000，[0x00500000]=0x1F）\"",
                           "step 1 00401002",
                           "infoline \"比较eax和edx（eax=0x1F，edx=0x20）\"",
                           "step 2 00401004",
                           "insert 00401004 54 \"若SF不等于OF（有符号小于）则跳转到00401008；会跳转\"",
                           "step 3 00401000",
                           "insert 00401000 54 \"把[ecx]处的双字放入eax（ecx=0x600000，[0x00600000]不可读）\"",
                           "listing 00401000 \"8B01\" \"mov eax,dword ptr ds:[ecx]\" "
                           "\"把[ecx]处的双字放入eax（ecx=0x600000，[0x00600000]不可读）\"",
                           "listing 00401002 \"3BC2\" \"cmp eax,edx\" \"我的注释\"",
                           "listing 00401004 \"7C02\" \"jl short 00401008\" "
                           "\"若SF不等于OF（有符号小于）则跳转到00401008；会跳转\"",
                           "exit 0",
                       }));
}

// With the output window open each pause also adds a line to it, in the window's format.
TEST(LiveMode, AppendsALinePerPauseToTheOpenWindow) {
  const HostRun run = RunTestHost(Args({"--answer", "no", "ok", "--action", "0,3", "--action", "0,1", "--steps", "2",
                                        "--walk-output"}));
  EXPECT_NE(run.transcript.find("walk-output \"00401000  mov eax,dword ptr ds:[ecx]  把[ecx]处的双字放入eax（ecx="
                                "0x500000，[0x00500000]=0x1F）\\r\\n00401002  cmp eax,edx  比较eax和edx（eax=0x1F，"
                                "edx=0x20）\\r\\n\""),
            std::string::npos)
      << run.transcript;
}

TEST(LiveMode, UnloadWithTheModeOnLeavesNothing) {
  if (!HeapFigureIsExact()) GTEST_SKIP() << kHeapFigureNotExact;
  const HostRun run = RunTestHost(Args({"--action", "0,1", "--steps", "4", "--close-program", "--unload"}));
  EXPECT_NE(run.transcript.find("unload 1 module=gone windows=0 heap=+0"), std::string::npos) << run.transcript;
}

// The sample function run in the emulator: at every conditional jump the comment's prediction
// is what the CPU did next, within one run of the trace.
TEST(LiveMode, EveryJumpPredictionMatchesTheEmulator) {
  std::map<uint32_t, std::string> texts;
  std::map<uint32_t, size_t> sizes;
  std::ifstream listing(SourcePath("samples/uw_frame_state_for.lst"));
  for (std::string line; std::getline(listing, line);) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream fields(line);
    std::string address, dump, text;
    std::getline(fields, address, '\t');
    std::getline(fields, dump, '\t');
    std::getline(fields, text, '\r');
    texts[std::stoul(address, nullptr, 16)] = text;
    size_t hex = 0;
    for (char ch : dump) hex += std::isxdigit(static_cast<unsigned char>(ch)) ? 1 : 0;
    sizes[std::stoul(address, nullptr, 16)] = hex / 2;
  }
  // The steps, with the run each belongs to.
  std::vector<std::pair<uint32_t, int>> steps;
  const std::string trace = SourcePath("samples/traces/uw_frame_state_for-6000.trace");
  std::ifstream in(trace);
  int run = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("; run", 0) == 0) ++run;
    if (line.rfind("step ", 0) == 0) steps.emplace_back(std::stoul(line.substr(5, 8), nullptr, 16), run);
  }
  ASSERT_GT(steps.size(), 6000u);

  const HostRun host = RunTestHost({"--listing", WinePath(SourcePath("samples/uw_frame_state_for.lst")),
                                    "--pause-trace", WinePath(trace), "--action", "0,1", "--steps",
                                    std::to_string(steps.size())});
  // The comment written at each step.
  std::vector<std::string> comments(steps.size());
  std::istringstream lines(host.transcript);
  size_t current = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("step ", 0) == 0) current = std::stoul(line.substr(5, line.find(' ', 5) - 5));
    if (line.rfind("insert ", 0) == 0 && current < comments.size()) comments[current] = line;
  }
  int taken = 0, fallen = 0;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    const std::string& text = texts[steps[i].first];
    if (text.empty() || text[0] != 'j' || text.rfind("jmp", 0) == 0 || steps[i + 1].second != steps[i].second) continue;
    const bool jumped = steps[i + 1].first != steps[i].first + sizes[steps[i].first];
    const bool saysJumps = comments[i].find("；会跳转\"") != std::string::npos;
    const bool saysFalls = comments[i].find("；不跳转\"") != std::string::npos;
    EXPECT_TRUE(jumped ? saysJumps : saysFalls) << "step " << i << " " << text << ": " << comments[i];
    (jumped ? taken : fallen) += 1;
  }
  EXPECT_GT(taken, 0);
  EXPECT_GT(fallen, 0);
}

}  // namespace
