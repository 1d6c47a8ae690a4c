/*
 * Runs quillet commands in-process through Quillet and compares their status, standard output and
 * standard error. Expected bytes are built from the same engine calls the tool makes:
 * ParseListing, AnnotateInstruction and FormatWalkLine. Most tests use a fixture folder of six
 * libraries in which only push has lines. The tests cover the annotate line format, both
 * encodings, output written in pieces, and errors with status 1 for a missing library or a bad
 * listing and status 2 for wrong arguments. They also cover --help, --version and the hex command.
 */
#include "tests/support/quillet_run.h"
#include "tools/quillet/quillet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "engine/annotate.h"
#include "listing/listing.h"
#include "tests/support/gbk.h"
#include "tests/support/shipped_libraries.h"
#include "tests/support/temp_folder.h"
#include "walk/line_output.h"

namespace {

// Index 0 is the push library and index 2 the sub library, which the missing-library test removes.
const char* const kUtf8FileNames[] = {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt",
                                      u8"add指令.txt",  u8"比较指令.txt", u8"jcc指令.txt"};

// Six libraries in a temporary folder; only push has lines.
class QuilletTest : public testing::Test {
 protected:
  // Every file is written empty first, since all six must exist. Push then gets two lines whose
  // "xxx" receives the register.
  QuilletTest() {
    const std::string m = Gbk(u8"注释：");
    for (const char* name : kUtf8FileNames) folder_.Write(name, "");
    folder_.Write(kUtf8FileNames[0], "push exx" + m + Gbk(u8"保存xxx") + "\r\npop exx" + m + "POP xxx\r\n");
  }
  // The options and the optional listing path follow "--libraries folder".
  std::vector<std::string> Annotate(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"annotate", "--libraries", folder_.Path()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  }

  TempFolder folder_;
};

// A comment line and a blank line give no output. The short addresses 1F and 401003 come out
// padded to eight digits. CR LF and bare LF endings are mixed on purpose.
const char kListing[] =
    "; a comment line\r\n"
    "1F\t55\tPUSH EBP\r\n"
    "\r\n"
    "00401001\t8BEC\tmov ebp,esp\n"
    "401003\tE8 12340000\tCALL prog.0040441A\n"
    "00401008\t5B\tpop ebx\n";

// Each line is the address, two spaces, the text, two spaces, the comment and CR LF. "PUSH EBP"
// comes out in lower case after the push annotator. The mov line keeps an empty comment because
// the mov library is empty.
TEST_F(QuilletTest, AnnotatePrintsEveryInstructionInTheWindowFormat) {
  const ToolRun run = Quillet(Annotate({"--encoding", "gbk"}), kListing);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "0000001F  push ebp  " + Gbk(u8"保存ebp") + "\r\n" +
                         "00401001  mov ebp,esp  \r\n"
                         "00401003  CALL prog.0040441A  \r\n"  // no annotator: the text as it was
                         "00401008  pop ebx  POP ebx\r\n");
}

TEST_F(QuilletTest, AnnotateBriefAndFromAFile) {
  folder_.Write("listing.lst", kListing);
  // The "--encoding=gbk" spelling is accepted, and a path takes the place of standard input;
  // --brief drops the instruction text.
  const ToolRun run = Quillet(Annotate({"--brief", "--encoding=gbk", folder_.PathOf("listing.lst")}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0000001F  " + Gbk(u8"保存ebp") + "\r\n00401001  \r\n00401003  \r\n00401008  POP ebx\r\n");
}

// The output goes out in pieces: lines across many of them, and a line longer than a piece, come
// out as they are in both encodings.
TEST_F(QuilletTest, AnnotateOutputDoesNotDependOnWherePiecesEnd) {
  FeatureLibraries libraries;
  ASSERT_EQ(LoadFeatureLibrariesFrom(folder_.Path(), libraries), -1);
  std::string listing, expected;
  uint32_t address = 0x401000;
  for (int i = 0; i < 12000; ++i, ++address) {
    std::string text = i % 3 ? "PUSH E" + std::string(1, static_cast<char>('A' + i % 4)) + "X" : "nop";
    if (i == 7000) text = "push " + std::string(100 * 1024, 'x');
    char field[9];
    // Eight hex digits plus the terminating zero fill the nine bytes.
    std::snprintf(field, sizeof field, "%08X", static_cast<unsigned>(address));
    listing += std::string(field) + "\t90\t" + text + "\n";
    const Text comment = AnnotateInstruction(text, libraries);
    // The text is passed to FormatWalkLine after AnnotateInstruction has run on it, as the tool
    // does.
    expected += FormatWalkLine(address, text, comment, true);
  }
  const ToolRun gbk = Quillet(Annotate({"--encoding", "gbk"}), listing);
  EXPECT_EQ(gbk.status, 0);
  // EXPECT_TRUE rather than EXPECT_EQ, so a mismatch does not print megabytes.
  EXPECT_TRUE(gbk.out == expected);  // too long to be printed when it differs
  const ToolRun utf8 = Quillet(Annotate({"--encoding", "utf8"}), listing);
  EXPECT_EQ(utf8.status, 0);
  EXPECT_TRUE(utf8.out == Cp936ToUtf8(expected));
}

TEST_F(QuilletTest, Utf8ConvertsInputAndOutput) {
  const std::string listing = u8"10\t55\tpush ecx,中文ecx\n";
  // The UTF-8 run must give, after conversion, the same bytes as the code page 936 run on the same
  // listing.
  const ToolRun utf8 = Quillet(Annotate({}), listing);  // utf8 is the default
  EXPECT_EQ(utf8.status, 0);
  const ToolRun gbk = Quillet(Annotate({"--encoding", "gbk"}), Gbk(listing));
  EXPECT_EQ(gbk.status, 0);
  EXPECT_EQ(utf8.out, Cp936ToUtf8(gbk.out));
  EXPECT_NE(utf8.out.find(u8"保存"), std::string::npos);
  // Bytes that are not UTF-8 are an error naming the line, before anything is printed.
  const ToolRun bad = Quillet(Annotate({}), "10\t55\tpush ebp\n11\t55\tpush \xD6\xD0\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;
}

TEST_F(QuilletTest, MissingLibraryGivesItsMessageAndStatusOne) {
  std::remove(folder_.PathOf(kUtf8FileNames[2]).c_str());  // sub
  const std::string message = u8"错误--sub指令文本特征库不存在--请检查OD根目录下的ASM文件夹\n";
  // "zz" is not a valid listing line, and no parse error appears because the library check comes
  // first.
  const ToolRun utf8 = Quillet(Annotate({}), "zz\n");  // reported before the listing is read
  EXPECT_EQ(utf8.status, 1);
  EXPECT_EQ(utf8.out, "");
  EXPECT_EQ(utf8.err, message);
  const ToolRun gbk = Quillet(Annotate({"--encoding", "gbk"}), kListing);
  EXPECT_EQ(gbk.status, 1);
  EXPECT_EQ(gbk.out, "");
  EXPECT_EQ(gbk.err, Gbk(message));
  // With no folder at all, push, the first library, is the one reported.
  const ToolRun none = Quillet({"annotate", "--libraries", folder_.PathOf("nowhere")}, kListing);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, u8"错误--push指令文本特征库不存在--请检查OD根目录下的ASM文件夹\n");
}

TEST_F(QuilletTest, UnreadableOrIllFormedListing) {
  struct Case {
    std::vector<std::string> extra;
    std::string input, error;
  };
  // A folder named like a listing must fail to read just as a missing file does.
  folder_.MakeFolder("folder.lst");
  // The cases cover a missing path and a folder, a lower address after a higher one, an empty byte
  // field with "-" for standard input, and spaces where tabs belong. Errors read from standard
  // input name it.
  const Case cases[] = {
      {{folder_.PathOf("none.lst")}, "", "cannot read"},
      {{folder_.PathOf("folder.lst")}, "", "cannot read"},
      {{}, "10\t55\tpush ebp\n0F\t55\tpush ebp\n", "standard input: line 2"},
      {{"-"}, "10\t\tpush ebp\n", "line 1"},
      {{}, "10 55 push ebp\n", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const ToolRun run = Quillet(Annotate(c.extra), c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

TEST_F(QuilletTest, WrongArgumentsGiveTheUsageAndStatusTwo) {
  // Cases: no command, a misspelled command, an unknown option, an unknown encoding, --encoding
  // without a value, a value given to --brief, two listing files, hex with zero or two arguments,
  // and a value given to --raw.
  const std::vector<std::string> cases[] = {
      {},
      {"annotat"},
      Annotate({"--bogus"}),
      Annotate({"--encoding", "latin1"}),
      Annotate({"--encoding"}),
      Annotate({"--brief=yes"}),
      Annotate({"a.lst", "b.lst"}),
      {"hex"},
      {"hex", "41", "42"},
      {"hex", "--raw=1", "41"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.empty() ? "" : arguments.back());
    const ToolRun run = Quillet(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage"), std::string::npos) << run.err;
  }
  // --help is not an error: status 0, with the usage on standard output.
  const ToolRun help = Quillet({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("quillet annotate"), std::string::npos);
}

// The version line: the tool's name and three numbers, nothing on standard error.
TEST(QuilletCli, VersionPrintsTheReleaseNumber) {
  const ToolRun run = Quillet({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(std::regex_match(run.out, std::regex("quillet [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.out;
  EXPECT_EQ(run.err, "");
}

// With gbk the tool prints exactly the engine's texts: each line rebuilt here from the listing
// and AnnotateInstruction with the shipped libraries.
TEST(QuilletAnnotate, GbkOutputIsTheEngineOutputByteForByte) {
  FeatureLibraries libraries;
  ASSERT_EQ(LoadFeatureLibrariesFrom(kShippedFolder, libraries), -1);
  for (const char* name : {"/samples/uw_frame_state_for.lst", "/tests/golden/push-forms.lst"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(QUILLET_SOURCE_DIR) + name;
    std::string bytes, error;
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::vector<ListingLine> lines;
    // Parsed as code page 936, so line.text and the comment are in the same encoding the tool
    // prints with --encoding gbk.
    ASSERT_TRUE(ParseListing(bytes, ListingEncoding::Gbk, lines, error)) << error;
    std::string expected;
    for (ListingLine& line : lines) {
      char address[9];
      std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(line.address));
      const Text comment = AnnotateInstruction(line.text, libraries);
      expected += std::string(address) + "  " + line.text + "  " + comment + "\r\n";
    }
    const ToolRun run = Quillet({"annotate", "--libraries", kShippedFolder, "--encoding", "gbk", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
  }
}

TEST(QuilletHex, PairsOrRawBytes) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  // Two characters make one byte, printed in upper case with spaces and CR LF. A lone last digit
  // is a byte of its own ("4d5" gives 4D 05). A non-hex character still gives a value, and the
  // byte keeps the low eight bits: -2 * 16 + 1 = -31, which is E1. --raw writes the bytes
  // themselves, zero included, with no line end. "--" ends the options, so "-1" is data.
  const Case cases[] = {
      {{"hex", "4D5A9000"}, "4D 5A 90 00\r\n"},
      {{"hex", "4d5"}, "4D 05\r\n"},
      {{"hex", "G1"}, "E1\r\n"},
      {{"hex", ""}, "\r\n"},
      {{"hex", "--raw", "4D5A00"}, std::string("MZ\0", 3)},
      {{"hex", "--", "-1"}, "E1\r\n"},  // "-" is not a digit: -2 * 16 + 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const ToolRun run = Quillet(c.arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
