// Menu item 4, the function-body walk with the precise engine, in the test host: the question,
// the routes, the done boxes and Ctrl+A of item 3, but the walk reads the function first and then
// writes every comment at once. What it writes is what `quillet walk --precise` prints for the
// same listing; without the precise library only item 4 says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "transcript_lines.h"

namespace {

const std::string kSourceFolder = QUILLET_SOURCE_DIR;

const std::string kPreciseMissing =
    "msgbox \"信息：\" \"精确注释不可用：ASM文件夹下没有精确注释库.txt\" ok exclamation owner=none modal=task -> ok";

// As the transcript quotes a text.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

// One line of `quillet walk --precise`: address, instruction and comment (UTF-8).
struct WalkLine {
  std::string address;
  std::string instruction;
  std::string comment;
};

struct QuilletWalk {
  std::string output;  // as printed, full format
  std::vector<WalkLine> lines;
};

// Runs the command-line tool of this build on a listing (a Unix path), with the shipped libraries.
QuilletWalk QuilletPreciseWalk(const std::string& listing, const std::string& options = "") {
  const std::string command = BuildFolder() + "/native/quillet walk --precise --encoding utf8 --libraries '" +
                              kSourceFolder + "/ASM' " + options + " '" + listing + "'";
  QuilletWalk walk;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return walk;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) walk.output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  // "ADDRESS  INSTRUCTION  COMMENT\r\n": the host's instruction texts hold no two blanks in a row.
  for (size_t at = 0; at < walk.output.size();) {
    const size_t end = walk.output.find("\r\n", at);
    const std::string line = walk.output.substr(at, end - at);
    const size_t split = line.find("  ", 10);
    walk.lines.push_back({line.substr(0, 8), line.substr(10, split - 10), line.substr(split + 2)});
    at = end + 2;
  }
  return walk;
}

bool HoldsRet(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("ret") != std::string::npos;
}

// What the host's transcript shows for a precise walk on the "Yes" route up to its done box: the
// pane set back when the walk stopped at a return, every comment (cut to what the host takes), one
// merge, the Down keys pressed since the last box (by default one a step).
std::string HostRoute(const std::vector<WalkLine>& lines, std::string (*cut)(const std::string&), int keys = -1) {
  std::string out;
  if (HoldsRet(lines.back().instruction) && lines.size() > 1) out += "setcpu " + lines.front().address + "\n";
  for (const WalkLine& line : lines) out += "comment " + line.address + " " + Quote(cut(line.comment)) + "\n";
  const size_t down = keys < 0 ? lines.size() - 1 : static_cast<size_t>(keys);
  return out + Lines({"merge " + std::to_string(lines.size()), "keys down=" + std::to_string(down), kDoneHost});
}

std::string Whole(const std::string& text) { return text; }

HostRun RunPreciseHost(const std::vector<std::string>& arguments, const std::string& folder = "") {
  HostSetup setup;
  setup.folder = folder;
  setup.exclusiveInput = true;  // walks press keys
  return RunTestHost(arguments, setup);
}

// Golden listings of the precise engine whose walk from the first line stops at a return (where
// a listing ends without one, the tool's walk ends with it, the host's pane stays on its last
// line), and the sample: the comments in the host are the tool's, one for every instruction, from
// either menu.
TEST(PreciseWalk, YesRouteWritesTheToolsCommentsIntoTheHost) {
  const std::string listings[] = {
      "samples/uw_frame_state_for.lst",
      "tests/golden/precise/context-ebp-frame.lst",
      "tests/golden/precise/context-esp-frame-arguments.lst",
      "tests/golden/precise/context-seh.lst",
      "tests/golden/precise/context-import-thunk.lst",
      "tests/golden/precise/family-compare-jump.lst",
      "tests/golden/precise/family-x87.lst",
  };
  int menu = 0;
  for (const std::string& name : listings) {
    SCOPED_TRACE(name);
    const std::string path = kSourceFolder + "/" + name;
    const QuilletWalk walk = QuilletPreciseWalk(path);
    ASSERT_GE(walk.lines.size(), 2u);
    const std::string origin = menu++ % 2 == 0 ? "0" : "31";
    const HostRun run =
        RunPreciseHost({"--listing", WinePath(path), "--answer", "yes", "ok", "--action", origin + ",4"});
    EXPECT_EQ(run.transcript, kStarted + Lines({"action " + origin + " 4", kQuestion + "yes"}) +
                                  HostRoute(walk.lines, Whole) + Lines({"key ctrl+a", "exit 0"}))
        << run.errors;
  }
}

// The first "No" brings the window up; the next walks into it, all lines in one go; the one after
// that empties it first. The lines are the tool's, in the format the window shows when the walk
// writes: a click on "brief" at the first Down key turns every line brief.
TEST(PreciseWalk, NoRouteWritesTheToolsLinesIntoTheWindow) {
  const std::string path = kSourceFolder + "/samples/uw_frame_state_for.lst";
  const QuilletWalk full = QuilletPreciseWalk(path);
  const QuilletWalk brief = QuilletPreciseWalk(path, "--brief");
  const std::string keys = "keys down=" + std::to_string(full.lines.size() - 1);
  const std::string setcpu = "setcpu " + full.lines.front().address;
  const HostRun run = RunPreciseHost({
      "--listing", WinePath(path), "--answer", "no", "ok", "no", "ok", "no", "ok",
      "--action", "0,4", "--walk-output",
      "--action", "31,4", "--walk-output",
      "--radio-at-down", "1", "brief", "--action", "0,4", "--walk-output",
  });
  EXPECT_EQ(run.transcript, kStarted + Lines({
                                           "action 0 4", kQuestion + "no", kWindowMissing, "walk-output \"\"",
                                           "action 31 4", kQuestion + "no", setcpu, keys, kDoneWindow,
                                           "walk-output " + Quote(full.output),
                                           "action 0 4", kQuestion + "no", "radio-click queued at down 1", setcpu,
                                           keys, kDoneWindow,
                                           "walk-output " + Quote(brief.output),
                                           "exit 0",
                                       }))
      << run.errors;
}

const char* const kClassicLibraries[] = {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt",
                                         u8"add指令.txt",  u8"比较指令.txt", u8"jcc指令.txt"};

// The transcript as the test compares it. On the i686 pair, whose heap figure is not exact
// (harness.h), the unload line's heap figure is left out; the module and the windows still count.
std::string Comparable(std::string transcript) {
  if (HeapFigureIsExact()) return transcript;
  const size_t at = transcript.find("heap=+");
  if (at != std::string::npos) transcript.erase(at + 6, transcript.find('\n', at) - at - 6);
  return transcript;
}

// Without "精确注释库.txt" the host starts as before, the menus offer item 4, item 4 says that the
// library is missing and does nothing else, and the classic walk writes exactly what it writes
// beside the precise library. With it, item 4 walks, and the module leaves nothing behind.
TEST(PreciseWalk, MissingPreciseLibrary) {
  const std::string listing = WriteListing({"00401000\t55\tpush ebp", "00401001\t8BEC\tmov ebp,esp",
                                            "00401003\tC3\tretn"});
  std::vector<std::string> libraries(std::begin(kClassicLibraries), std::end(kClassicLibraries));
  const std::string without = TestFolder() + "/without";
  MakeHostFolder(without, libraries);
  libraries.push_back(u8"精确注释库.txt");
  const std::string with = TestFolder() + "/with";
  MakeHostFolder(with, libraries);

  // The unload line counts the host's record of the merged comments too.
  const HostRun classic = RunPreciseHost({"--listing", listing, "--answer", "yes", "ok", "--action", "0,3",
                                          "--show-listing", "--unload"},
                                         with);
  ASSERT_EQ(classic.transcript.substr(0, kStarted.size()), kStarted) << classic.errors;
  EXPECT_NE(classic.transcript.find(Lines({"setcpu 00401000", "merge 3", "keys down=2", kDoneHost, "key ctrl+a"})),
            std::string::npos)
      << classic.transcript;

  const HostRun missing = RunPreciseHost({"--listing", listing, "--menu", "31", "--answer", "ok", "ok", "yes", "ok",
                                          "--action", "0,4", "--action", "31,4", "--action", "0,3", "--show-listing",
                                          "--unload"},
                                         without);
  EXPECT_EQ(Comparable(missing.transcript),
            Comparable(kStarted + Lines({"menu 31 1 " + kDisasmMenu, "action 0 4", kPreciseMissing, "action 31 4",
                                         kPreciseMissing}) +
                       classic.transcript.substr(kStarted.size())))
      << missing.errors;

  // Into the window, where nothing stays in the host: the precise walk and its library leave no
  // byte behind.
  const HostRun precise = RunPreciseHost({"--listing", listing, "--answer", "no", "ok", "no", "ok",
                                          "--action", "0,4", "--action", "0,4", "--unload"},
                                         with);
  EXPECT_EQ(Comparable(precise.transcript),
            Comparable(kStarted + Lines({"action 0 4", kQuestion + "no", kWindowMissing, "action 0 4",
                                         kQuestion + "no", "setcpu 00401000", "keys down=2", kDoneWindow,
                                         "unload 1 module=gone windows=0 heap=+0", "exit 0"})))
      << precise.errors;
}

// The walk's hostile cases with item 4 (hostile_test.cpp closes the window in the middle of either walk).

std::string UnixPath(const std::string& winePath) { return winePath.substr(2); }  // drops "Z:"

// A function whose pushes feed a call, so that a walk from its start and one from its middle
// comment them differently.
std::string CallingListing() {
  return WriteListing({
      "00401000\t55\tpush ebp",
      "00401001\t8BEC\tmov ebp,esp",
      "00401003\t56\tpush esi",
      "00401004\t6A 10\tpush 0x10",
      "00401006\tE8 F50F0000\tcall prog.00402000",
      "0040100B\t5E\tpop esi",
      "0040100C\t5D\tpop ebp",
      "0040100D\tC3\tretn",
  });
}

// The user chooses item 4 again while the walk reads the function: the second walk runs whole from
// where the pane stands and sets it back there; the first reads on from there to its return, then
// writes. Each writes what the tool prints for a walk from its own start.
TEST(Hostile, PreciseWalkChosenAgainWhileItRuns) {
  const std::string listing = CallingListing();
  const QuilletWalk outer = QuilletPreciseWalk(UnixPath(listing));
  const QuilletWalk inner = QuilletPreciseWalk(UnixPath(listing), "--start 401003");
  ASSERT_EQ(outer.lines.size(), 8u);
  ASSERT_EQ(inner.lines.size(), 6u);

  const HostRun host = RunPreciseHost({"--listing", listing, "--answer", "yes", "yes", "ok", "ok",
                                       "--on-down-key", "2,action,4", "--action", "0,4", "--show-cpu"});
  EXPECT_EQ(host.transcript, kStarted + Lines({"action 0 4", kQuestion + "yes", "down-key 2 action", "keys down=2",
                                               kQuestion + "yes"}) +
                                 HostRoute(inner.lines, Whole) + Lines({"action returned", "key ctrl+a"}) +
                                 HostRoute(outer.lines, Whole, 5) +
                                 Lines({"key ctrl+a", "cpu 00401000 00401001", "exit 0"}))
      << host.errors;

  // Into the window: the second walk empties the box as it starts; the first one's lines follow.
  const HostRun window = RunPreciseHost({"--listing", listing, "--answer", "no", "ok", "no", "no", "ok", "ok",
                                         "--action", "0,4", "--on-down-key", "2,action,4", "--action", "0,4",
                                         "--walk-output"});
  EXPECT_EQ(window.transcript,
            kStarted + Lines({"action 0 4", kQuestion + "no", kWindowMissing, "action 0 4", kQuestion + "no",
                              "down-key 2 action", "keys down=2", kQuestion + "no", "setcpu 00401003",
                              "keys down=5", kDoneWindow, "action returned", "setcpu 00401000", "keys down=5",
                              kDoneWindow, "walk-output " + Quote(inner.output + outer.output), "exit 0"}))
      << window.errors;
}

// The longest start of a UTF-8 text whose code page 936 form fits the host's 255 bytes; every
// character here that is not ASCII takes two bytes there.
std::string CutForHost(const std::string& utf8) {
  size_t bytes = 0, at = 0;
  while (at < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[at]);
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const size_t width = c < 0x80 ? 1 : 2;
    if (bytes + width > 255) break;
    bytes += width;
    at += length;
  }
  return utf8.substr(0, at);
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// An instruction text of thousands of bytes that fills the host's record without a zero byte: the
// walk takes what lies in the record. An imported function's name of a thousand letters makes a
// comment far longer than the host takes: the host gets it cut, the output window the whole line.
TEST(Hostile, PreciseWalkOnTextsLongerThanTheHostTakes) {
  const std::string tail = "\n00401005\tFF15 00000000\tcall dword ptr ds:[<&kernel32." + std::string(1000, 'A') +
                           ">]\n0040100B\t8BEC\tmov ebp,esp\n0040100D\tC3\tretn\n";
  std::string gbkName;
  for (int i = 0; i < 2500; ++i) gbkName += "\xC3\xFB";  // 名
  const std::string listing = WriteTestFile("long.lst", "00401000\t68 00104000\tpush prog." + gbkName + tail);
  // The record holds 4096 - 260 bytes of the text: "push prog." and 1913 characters.
  const std::string kept =
      WriteTestFile("kept.lst", "00401000\t68 00104000\tpush prog." + Repeat(u8"名", 1913) + tail);  // UTF-8
  const QuilletWalk walk = QuilletPreciseWalk(UnixPath(kept));
  ASSERT_EQ(walk.lines.size(), 4u);
  ASSERT_EQ(walk.lines[0].instruction, "push prog." + Repeat(u8"名", 1913));
  ASSERT_GT(walk.lines[1].comment.size(), 1000u);

  const HostRun host = RunPreciseHost({"--listing", listing, "--long-texts", "--answer", "yes", "ok",
                                       "--action", "0,4"});
  EXPECT_EQ(host.transcript, kStarted + Lines({"action 0 4", kQuestion + "yes"}) +
                                 HostRoute(walk.lines, CutForHost) + Lines({"key ctrl+a", "exit 0"}))
      << host.errors;

  const HostRun window = RunPreciseHost({"--listing", listing, "--long-texts", "--answer", "no", "ok", "no", "ok",
                                         "--action", "0,4", "--action", "0,4", "--walk-output"});
  EXPECT_EQ(window.transcript, kStarted + Lines({"action 0 4", kQuestion + "no", kWindowMissing, "action 0 4",
                                                 kQuestion + "no", "setcpu 00401000", "keys down=3", kDoneWindow,
                                                 "walk-output " + Quote(walk.output), "exit 0"}))
      << window.errors;
}

}  // namespace
