// The module's face towards the host: start-up, the exports' answers, the menus, the exported
// hex conversion and unloading, seen through the test host's transcript.
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "transcript_lines.h"

namespace {

const std::string kMainMenu =
    "\"1 单步中断法自动注释开启|2 单步中断法自动注释关闭|3 函数体内自动注释|4 函数体内精确注释\"";

std::string SmallListing() {
  return WriteListing({
      "00401000\t55\tpush ebp",
      "00401001\t8BEC\tmov ebp,esp",
      "00401003\tC3\tretn",
  });
}

TEST(Menus, MainMenuIsOfferedEvenWithoutAProgram) {
  const HostRun run = RunTestHost({"--status", "0", "--no-cpu-pane", "--no-dump-pane", "--menu", "0"});
  EXPECT_EQ(run.transcript, kStarted + Lines({"menu 0 1 " + kMainMenu, "exit 0"}));
  EXPECT_EQ(run.exitCode, 0);
}

// Each pane's menu is decided on the selection of its descriptor, compared as signed 32-bit
// numbers; "-" marks a menu buffer the module left alone.
TEST(Menus, PaneMenusOnlyOverANonEmptySelection) {
  const HostRun run = RunTestHost({
      "--listing", SmallListing(),
      "--menu", "31", "--menu", "32",                                      // the first instruction
      "--cpu", "401001,401002", "--dump", "401001,401002",                 // one byte
      "--menu", "31", "--menu", "32",
      "--cpu", "401001,401001", "--dump", "401002,401002",                 // sel1 = sel0
      "--menu", "31", "--menu", "32",
      "--cpu", "401002,401001", "--dump", "7FFFFFFF,80000000",             // sel1 below sel0, signed
      "--menu", "31", "--menu", "32",
      "--cpu", "80000000,80000001", "--dump", "FFFFFFFF,00000000",         // both sides negative / -1 to 0
      "--menu", "31", "--menu", "32",
      "--menu-null", "31", "--menu-null", "32",
      "--menu", "1", "--menu", "33",                                       // no menu of the plug-in there
      "--pane-size", "0", "--menu", "31", "--menu", "32", "--menu", "0",
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "menu 31 1 " + kDisasmMenu,
                                           "menu 32 1 " + kDumpMenu,
                                           "menu 31 1 " + kDisasmMenu,
                                           "menu 32 1 " + kDumpMenu,
                                           "menu 31 0 -",
                                           "menu 32 0 -",
                                           "menu 31 0 -",
                                           "menu 32 0 -",
                                           "menu 31 1 " + kDisasmMenu,
                                           "menu 32 1 " + kDumpMenu,
                                           "menu 31 0 -",
                                           "menu 32 0 -",
                                           "menu 1 0 -",
                                           "menu 33 0 -",
                                           "menu 31 0 -",
                                           "menu 32 0 -",
                                           "menu 0 1 " + kMainMenu,
                                           "exit 0",
                                       }));
}

// A descriptor whose fields can be read but whose tail cannot gets no menu; the pane gets it
// again from a good descriptor.
TEST(Menus, DescriptorWithAnUnreadableTailGetsNoMenu) {
  if (!AccessFaultsAreCaught()) GTEST_SKIP() << kAccessFaultsNotCaught;
  const HostRun run = RunTestHost({"--listing", SmallListing(), "--menu-unreadable", "31", "--menu-unreadable", "32",
                                   "--menu", "31", "--menu", "32"});
  EXPECT_EQ(run.transcript, kStarted + Lines({"menu 31 0 -", "menu 32 0 -", "menu 31 1 " + kDisasmMenu,
                                              "menu 32 1 " + kDumpMenu, "exit 0"}));
}

TEST(PluginInit, AcceptsHostsFromVersion110On) {
  const struct {
    const char* version;
    const char* answer;
  } cases[] = {{"109", "init -1"}, {"110", "init 0"}, {"111", "init 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const HostRun run = RunTestHost({"--version", c.version});
    EXPECT_EQ(run.transcript, Lines({"plugindata 110 \"Skrivla-个人版\"", c.answer, "exit 0"}));
  }
}

// The plug-in never resumes the program itself and owns no saved record: both answers are 0, so
// the host goes on with its own handling of a pause and hands other plug-ins their records.
TEST(Notifications, AnswerWithoutDoingAnything) {
  const HostRun run = RunTestHost({
      "--listing", SmallListing(),
      "--paused", "0", "--paused", "1", "--paused", "2",
      "--saveudd", "--uddrecord", "0", "--uddrecord", "0x12345678",
      "--shortcut", "0,65", "--shortcut", "31,65", "--shortcut", "32,13",
      "--dllentry", "0", "--dllentry", "1", "--dllentry", "2", "--dllentry", "3",
      "--action", "33,1", "--action", "-1,3",
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "paused 0 0",
                                           "paused 1 0",
                                           "paused 2 0",
                                           "saveudd",
                                           "uddrecord 0 0",
                                           "uddrecord 305419896 0",
                                           "shortcut 0 65 0",
                                           "shortcut 31 65 0",
                                           "shortcut 32 13 0",
                                           "dllentry 0 1",
                                           "dllentry 1 1",
                                           "dllentry 2 1",
                                           "dllentry 3 1",
                                           "action 33 1",
                                           "action -1 3",
                                           "exit 0",
                                       }));
}

// Each call answers with the value 1, the count and the bytes, or null for no bytes; the second
// of two calls carries its own count.
TEST(HexExport, ConvertsByPairsIntoAModuleOwnedBlock) {
  const HostRun run = RunTestHost({
      "--export", "4D5A9000", "--export", "4d5a", "--export", "ABF", "--export", "",
      "--export", "G1", "--export", "4D 5A",
      "--export", "0102030405", "--export", "FF",
      "--export-null",
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "export 1 4 4D5A9000",
                                           "export 1 2 4D5A",
                                           "export 1 2 AB0F",
                                           "export null",
                                           "export 1 1 E1",
                                           "export 1 3 4DE50A",
                                           "export 1 5 0102030405",
                                           "export 1 1 FF",
                                           "export null",
                                           "exit 0",
                                       }));
}

TEST(Unload, LeavesNothingBehind) {
  if (!HeapFigureIsExact()) GTEST_SKIP() << kHeapFigureNotExact;
  const HostRun run = RunTestHost({
      "--listing", SmallListing(),
      "--export", "4D5A", "--menu", "31", "--menu", "32", "--paused", "1",
      "--unload",
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "export 1 2 4D5A",
                                           "menu 31 1 " + kDisasmMenu,
                                           "menu 32 1 " + kDumpMenu,
                                           "paused 1 0",
                                           "unload 1 module=gone windows=0 heap=+0",
                                           "exit 0",
                                       }));
  EXPECT_EQ(run.exitCode, 0);
}

// The six libraries in loading order, with the message shown when one is missing.
const struct {
  const char* file;
  const char* message;
} kLibraries[] = {
    {"push指令.txt", "错误--push指令文本特征库不存在--请检查OD根目录下的ASM文件夹"},
    {"mov指令.txt", "错误--mov指令文本特征库不存在--请检查OD根目录下的ASM文件夹"},
    {"sub指令.txt", "错误--sub指令文本特征库不存在--请检查OD根目录下的ASM文件夹"},
    {"add指令.txt", "错误--add指令文本特征库不存在--请检查OD根目录下的ASM文件夹"},
    {"比较指令.txt", "错误--比较指令文本特征库不存在--请检查OD根目录下的ASM文件夹"},
    {"jcc指令.txt", "错误--jcc指令文本特征库不存在--请检查OD根目录下的ASM文件夹"},
};

// Which of `files` (one watch each) were opened, from the events of an inotify instance.
std::set<std::string> OpenedFiles(int notify, const std::vector<int>& watches, const std::vector<std::string>& files) {
  std::set<std::string> opened;
  alignas(inotify_event) char buffer[65536];
  for (;;) {
    ssize_t n = read(notify, buffer, sizeof buffer);
    if (n <= 0) break;
    for (char* p = buffer; p < buffer + n;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(p);
      for (size_t i = 0; i < watches.size(); ++i) {
        if (watches[i] == event->wd && (event->mask & IN_OPEN)) opened.insert(files[i]);
      }
      p += sizeof(inotify_event) + event->len;
    }
  }
  return opened;
}

// A missing library stops the start: its message titled "Quillet", then the end of the whole
// process with exit code 0 inside the host's first call, before the module has answered it. The libraries before it have
// been read; those after it are never opened.
class MissingLibrary : public ::testing::TestWithParam<size_t> {};

TEST_P(MissingLibrary, ShowsItsMessageAndEndsTheProcess) {
  const size_t missing = GetParam();
  const std::string folder = TestFolder() + "/host";
  std::vector<std::string> present;
  for (size_t i = 0; i < std::size(kLibraries); ++i) {
    if (i != missing) present.push_back(kLibraries[i].file);
  }
  MakeHostFolder(folder, present);

  const int notify = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(notify, 0);
  std::vector<int> watches;
  for (const std::string& file : present) {
    watches.push_back(inotify_add_watch(notify, (folder + "/ASM/" + file).c_str(), IN_OPEN));
    ASSERT_GE(watches.back(), 0);
  }
  HostSetup setup;
  setup.folder = folder;
  const HostRun run = RunTestHost({"--listing", SmallListing(), "--menu", "0"}, setup);
  const std::set<std::string> opened = OpenedFiles(notify, watches, present);
  close(notify);

  EXPECT_EQ(run.transcript, Lines({"msgbox \"Quillet\" \"" + std::string(kLibraries[missing].message) +
                                   "\" ok none owner=none modal=task -> ok"}));
  EXPECT_EQ(run.exitCode, 0);
  std::set<std::string> before;
  for (size_t i = 0; i < missing; ++i) before.insert(kLibraries[i].file);
  EXPECT_EQ(opened, before);
}

INSTANTIATE_TEST_SUITE_P(EachLibrary, MissingLibrary, ::testing::Range<size_t>(0, std::size(kLibraries)));

// The start routine runs at the host's first call into the module, _ODBG_Plugindata, not while
// the module loads: another program that calls the export between the two sees a module that has
// read nothing yet. The libraries are then read before the host's first call returns, and a
// missing one still shows its message and ends the process inside that call.
TEST(StartRoutine, RunsAtTheHostsFirstCallIntoTheModule) {
  const HostRun started = RunTestHost({"--export-before-start", "4D5A", "--menu", "0"});
  EXPECT_EQ(started.transcript, Lines({"export 1 2 4D5A"}) + kStarted + Lines({"menu 0 1 " + kMainMenu, "exit 0"}));
  EXPECT_EQ(started.exitCode, 0);

  const std::string folder = TestFolder() + "/host";
  std::vector<std::string> present;
  for (size_t i = 1; i < std::size(kLibraries); ++i) present.push_back(kLibraries[i].file);
  MakeHostFolder(folder, present);
  HostSetup setup;
  setup.folder = folder;
  const HostRun missing = RunTestHost({"--export-before-start", "4D5A", "--menu", "0"}, setup);
  EXPECT_EQ(missing.transcript, Lines({"export 1 2 4D5A", "msgbox \"Quillet\" \"" + std::string(kLibraries[0].message) +
                                                              "\" ok none owner=none modal=task -> ok"}));
  EXPECT_EQ(missing.exitCode, 0);
}

}  // namespace
