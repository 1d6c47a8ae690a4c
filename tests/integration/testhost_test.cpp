// The test host itself, where the module does not yet drive it: its CPU pane takes the keys that
// the system's keyboard input delivers, as the module's key presses will.
#include <gtest/gtest.h>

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

}  // namespace
