// Runs the test host (with the module beside it) under Wine and hands back its transcript.
//
// The Wine steps of the tests set the environment (prefix, display, locale, which pair of test
// host and module: the x86_64 test build or the i686 product); a test only says what the host is
// to do. Tests of one program run in parallel shards, so every test works in a
// folder of its own (TestFolder) and a test that needs the keyboard focus says so (HostSetup).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

struct HostSetup {
  // The folder that holds testhost.exe, Quillet.dll and ASM; empty: the pair under test.
  std::string folder;
  // Runs while no other test host runs: keys and focus are shared by every Wine program.
  bool exclusiveInput = false;
  // Runs the host inside a Wine virtual desktop of this name (1024 x 768), where Wine draws the
  // frames and captions of windows; empty: straight on the X display.
  std::string desktop;
};

struct HostRun {
  int exitCode = -1;
  std::string transcript;  // standard output, UTF-8
  std::string errors;      // standard error
};

HostRun RunTestHost(const std::vector<std::string>& arguments, const HostSetup& setup = HostSetup());

// Transcript lines, each ended by a line feed.
std::string Lines(std::initializer_list<std::string> lines);

// The build folder (native/, win-x86_64/, the Wine prefix, the test folders).
std::string BuildFolder();

// A fresh, empty folder for the running test, inside the build folder.
std::string TestFolder();

// Writes a file into the test's folder and returns its path as Wine sees it.
std::string WriteTestFile(const std::string& name, const std::string& content);

// A listing from its lines ("ADDRESS\tDUMP\tTEXT"), written into the test's folder; returns the
// path for --listing.
std::string WriteListing(std::initializer_list<std::string> lines);

// A Unix path as a Windows path under Wine.
std::string WinePath(const std::string& unixPath);

// The build folder of the pair under test (testhost.exe, Quillet.dll, ASM): win-x86_64, or
// win-i686 when QUILLET_PAIR is i686.
std::string PairFolder();

// Tests that drive the module through the QuilletTest_* entry points, which only the 64-bit test
// module exports, derive their suite from this: it skips them on the i686 product.
class TestModuleOnly : public ::testing::Test {
 protected:
  void SetUp() override;
};

// False where the module's reads of unreadable memory cannot be tested: 32-bit Wine under CPU
// emulation (QUILLET_WINE32_EMULATED) gets such a fault without its trap number and so cannot
// turn it into the access violation that the module's checks catch.
bool AccessFaultsAreCaught();
constexpr const char* kAccessFaultsNotCaught =
    "reads unreadable memory, which 32-bit Wine under CPU emulation cannot catch; runs on x86_64";

// False on the i686 pair. Wine's loader gives the module's thread-local data (its TLS directory)
// a small heap block at load and keeps it after the unload; 32-bit Wine then and again puts that
// block into a new group of its small-block heap, which the heap walk counts whole (4480 bytes).
// The unload line's heap figure is compared on x86_64 only.
bool HeapFigureIsExact();
constexpr const char* kHeapFigureNotExact =
    "compares the heap figure after an unload, which 32-bit Wine's own TLS block can raise; runs on x86_64";

// Copies testhost.exe and Quillet.dll into `folder` with an ASM folder holding the libraries
// of the build whose file names are in `libraries` (as they are named on disk).
void MakeHostFolder(const std::string& folder, const std::vector<std::string>& libraries);
