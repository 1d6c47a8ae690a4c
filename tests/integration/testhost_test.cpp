// The test host itself, where the module does not yet drive it: its CPU pane takes the keys that
// the system's keyboard input delivers, as the module's key presses will.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"

namespace {

TEST(CpuPane, MovesDownOnTheDownKeyAndRecordsOtherKeys) {
  const std::string listing = WriteListing({
      "00401000\t55\tpush ebp",
      "00401001\t8BEC\tmov ebp,esp",
      "00401003\tC3\tretn",
  });
  HostSetup setup;
  setup.exclusiveInput = true;
  const HostRun run = RunTestHost({"--listing", listing, "--show-cpu", "--press", "down", "--show-cpu",
                                   "--press", "down", "--press", "down", "--show-cpu", "--press", "ctrl+a",
                                   "--no-focus", "--press", "down", "--show-cpu"},
                                  setup);
  EXPECT_EQ(run.transcript, Lines({
                                "plugindata 110 \"Skrivla-个人版\"",
                                "init 0",
                                "cpu 00401000 00401001",
                                "keys down=1",
                                "cpu 00401001 00401003",
                                "keys down=1",
                                "keys down=1",  // the last line: the selection stays
                                "cpu 00401003 00401004",
                                "key ctrl+a",
                                "keys elsewhere=1",  // the focus is elsewhere: the pane stays
                                "cpu 00401003 00401004",
                                "exit 0",
                            }));
}

// Every option tells what it does: --help prints one line an option, by name, with its values
// and its help after the name, and runs nothing else.
TEST(Help, ListsEveryOptionWithWhatItDoes) {
  const HostRun run = RunTestHost({"--help"});
  std::vector<std::string> lines;
  for (size_t start = 0, end; start < run.transcript.size(); start = end + 1) {
    end = run.transcript.find('\n', start);
    lines.push_back(run.transcript.substr(start, end - start));
  }
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "exit 0");
  lines.pop_back();
  std::string previous;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    ASSERT_EQ(line.compare(0, 2, "--"), 0);
    const std::string name = line.substr(0, line.find(' '));
    EXPECT_LT(previous, name);
    previous = name;
    const size_t help = line.find("  ");
    ASSERT_NE(help, std::string::npos);
    EXPECT_GT(line.size(), help + 2) << "no help text";
  }
  EXPECT_NE(std::find(lines.begin(), lines.end(), "--listing FILE  the listing served as memory and disassembly"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "--unload  unloads the module and prints what it left behind"),
            lines.end());
}

}  // namespace
