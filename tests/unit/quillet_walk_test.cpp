/*
 * Runs the walk command in-process on short listings against a temporary library folder. It checks
 * the window lines in code page 936 and UTF-8, where the walk stops, and its exit statuses. Each
 * test gets its own folder from the fixture, so removing a library in one test leaves the others
 * whole.
 */
#include <gtest/gtest.h>


#include "listing/listing.h"
#include "tests/support/gbk.h"
#include "tests/support/quillet_run.h"
#include "tests/support/temp_folder.h"
#include "walk/walk.h"

namespace {

// Six libraries in a temporary folder; only push has a line.
class QuilletWalkTest : public testing::Test {
 protected:
  // All six files are written empty first, then push is rewritten with one GBK line, so every
  // library exists but only push can give a comment.
  QuilletWalkTest() {
    for (const char* name : {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt", u8"add指令.txt", u8"比较指令.txt",
                             u8"jcc指令.txt"}) {
      folder_.Write(name, "");
    }
    folder_.Write(u8"push指令.txt", Gbk(u8"push exx注释：保存xxx\r\n"));
  }
  // The test's options and listing paths follow the libraries, and the input string is the tool's
  // standard input.
  ToolRun Walk(std::vector<std::string> more, const std::string& input) {
    std::vector<std::string> arguments = {"walk", "--libraries", folder_.Path()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Quillet(arguments, input);
  }

  TempFolder folder_;
};

// No library covers the xor at 401001, 401004 RETN is the first return, and 401002 falls inside
// the two-byte 8BEC.
const char kListing[] =
    "401000\t55\tPUSH EBP\n"
    "401001\t8BEC\txor eax,eax\n"
    "401003\t56\tpush esi\n"
    "401004\tC3\tRETN\n"
    "401005\t57\tpush edi\n"
    "401006\tC2 0800\tretn 0x8\n";

const std::string kClosing = kClosingComment;

// The push is lowercased and its xxx becomes the register, while the return keeps its case and
// gets the closing comment.
TEST_F(QuilletWalkTest, WritesTheWindowWalksLinesUpToTheFirstReturn) {
  const ToolRun run = Walk({"--encoding", "gbk"}, kListing);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "00401000  push ebp  " + Gbk(u8"保存ebp") + "\r\n" +  // the start, annotated
                         "00401003  push esi  " + Gbk(u8"保存esi") + "\r\n" +  // xor has no comment: no line
                         "00401004  RETN  " + kClosing + "\r\n");             // as printed
}

TEST_F(QuilletWalkTest, StartBriefAndUtf8) {
  const ToolRun gbk = Walk({"--start", "0x401004", "--brief", "--encoding", "gbk"}, kListing);
  EXPECT_EQ(gbk.status, 0);
  // The start is never stop-tested: the walk goes on to the next return.
  EXPECT_EQ(gbk.out, "00401004  \r\n00401005  " + Gbk(u8"保存edi") + "\r\n00401006  " + kClosing + "\r\n");
  // A start without 0x reads the same, and without --encoding the same lines come out in UTF-8.
  const ToolRun utf8 = Walk({"--start=401004", "--brief"}, kListing);
  EXPECT_EQ(utf8.status, 0);
  EXPECT_EQ(utf8.out, Cp936ToUtf8(gbk.out));
}

// The nop gets no line, and the listing ends with no return reached, yet the walk succeeds.
TEST_F(QuilletWalkTest, RunningOutOfListingEndsWithoutAClosingLine) {
  const ToolRun run = Walk({"--start", "401005", "--encoding", "gbk"}, "401005\t57\tpush edi\n401006\t90\tnop\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "00401005  push edi  " + Gbk(u8"保存edi") + "\r\n");
}

TEST_F(QuilletWalkTest, Errors) {
  struct Case {
    std::vector<std::string> extra;
    std::string input;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {{"--start", "401002"}, kListing, 1, "00401002"},  // inside an instruction: no line starts there
      {{}, "; nothing but a comment\n", 1, "no instruction"},
      {{}, "401000\t55\n", 1, "line 1"},
      {{"--start", "zz"}, kListing, 2, "usage"},
      {{"--start", "123456789"}, kListing, 2, "usage"},
      {{"--start", "0x"}, kListing, 2, "usage"},
      {{"--start="}, kListing, 2, "usage"},
      {{"--start"}, kListing, 2, "usage"},
      {{"a.lst", "b.lst"}, kListing, 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra.empty() ? c.input : c.extra.back());
    const ToolRun run = Walk(c.extra, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

TEST_F(QuilletWalkTest, AMissingLibraryComesFirst) {
  std::remove(folder_.PathOf(u8"jcc指令.txt").c_str());
  const ToolRun run = Walk({"--start", "zz0"}, "not a listing");
  EXPECT_EQ(run.status, 2);  // arguments are checked before anything is read
  const ToolRun missing = Walk({}, "not a listing");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, u8"错误--jcc指令文本特征库不存在--请检查OD根目录下的ASM文件夹\n");
}

}  // namespace
