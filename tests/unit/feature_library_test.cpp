#include "libraries/feature_library.h"

#include <gtest/gtest.h>

#include <vector>

#include "libraries/lookup.h"
#include "tests/support/gbk.h"
#include "tests/support/temp_folder.h"

namespace {

// The six file names as the Linux file system holds them, in loading order.
const char* const kUtf8FileNames[kLibraryCount] = {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt",
                                                   u8"add指令.txt",  u8"比较指令.txt", u8"jcc指令.txt"};

std::string MissingMessage(const std::string& family) {
  return Gbk(u8"错误--" + family + u8"指令文本特征库不存在--请检查OD根目录下的ASM文件夹");
}

TEST(LibraryFiles, NamesAndMessagesInLoadingOrder) {
  const char* const families[kLibraryCount] = {"push", "mov", "sub", "add", u8"比较", "jcc"};
  for (int i = 0; i < kLibraryCount; ++i) {
    SCOPED_TRACE(families[i]);
    EXPECT_EQ(kLibraryFiles[i].fileName, Gbk(kUtf8FileNames[i]));
    EXPECT_EQ(kLibraryFiles[i].missingMessage, MissingMessage(families[i]));
  }
  EXPECT_STREQ(kMissingLibraryTitle, "Quillet");
}

struct SplitCase {
  std::string text;
  std::vector<std::string> items;
};

TEST(SplitText, CutsOnlyAtCrLf) {
  const std::string zhong = Gbk(u8"中");
  const SplitCase cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},                      // a final CR LF adds no line
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\nb\r\n\r\n", {"a", "b", ""}},
      {"a\nb\rc", {"a\nb\rc"}},              // a lone LF or CR is an ordinary byte
      {"a\r\r\nb", {"a\r", "b"}},
      {zhong + "\r\n" + zhong, {zhong, zhong}},
      // A lead byte swallows the CR that follows it, so that CR LF is no break.
      {"a\xB0\r\nb", {"a\xB0\r\nb"}},
      {"a\xB0", {"a\xB0"}},                  // a lead byte at the end
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitText(c.text, "\r\n"), c.items);
  }
}

TEST(FileExists, FilesOnlyNotFolders) {
  TempFolder folder;
  folder.Write(u8"push指令.txt", "x");
  folder.MakeFolder("sub");
  EXPECT_TRUE(FileExists(folder.Path() + "/" + Gbk(u8"push指令.txt")));
  EXPECT_FALSE(FileExists(folder.Path() + "/sub"));
  EXPECT_FALSE(FileExists(folder.Path() + "/none.txt"));
  EXPECT_FALSE(FileExists(""));
}

// Six library files in a temporary folder; each test changes the ones it is about.
class LoaderTest : public testing::Test {
 protected:
  LoaderTest() {
    for (int i = 0; i < kLibraryCount; ++i) folder_.Write(kUtf8FileNames[i], "line " + std::to_string(i) + "\r\n");
  }
  void Write(LibraryIndex library, const std::string& bytes) { folder_.Write(kUtf8FileNames[library], bytes); }
  void Remove(LibraryIndex library) { std::remove(folder_.PathOf(kUtf8FileNames[library]).c_str()); }
  int Load() { return LoadFeatureLibrariesFrom(folder_.Path(), libraries_); }
  const FeatureLibrary& Library(LibraryIndex library) const { return libraries_[library]; }

  TempFolder folder_;
  FeatureLibraries libraries_;
};

TEST_F(LoaderTest, AllSixLoadInOrder) {
  Write(kPushLibrary, "push exx\r\npop exx\r\n");
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(Library(kPushLibrary).text, "push exx\r\npop exx\r\n");
  EXPECT_EQ(Library(kPushLibrary).lines, (std::vector<std::string>{"push exx", "pop exx"}));
  for (int i = kMovLibrary; i < kLibraryCount; ++i) {
    EXPECT_EQ(libraries_[i].lines, std::vector<std::string>{"line " + std::to_string(i)});
  }
}

TEST_F(LoaderTest, StopsAtFirstMissingAndReadsNothingAfterIt) {
  Remove(kSubLibrary);
  EXPECT_EQ(Load(), kSubLibrary);
  EXPECT_EQ(Library(kPushLibrary).text, "line 0\r\n");
  EXPECT_EQ(Library(kMovLibrary).text, "line 1\r\n");
  // add, compare and jcc exist but are neither looked up nor read.
  EXPECT_TRUE(Library(kAddLibrary).text.empty());
  EXPECT_TRUE(Library(kCompareLibrary).lines.empty());
  EXPECT_TRUE(Library(kJccLibrary).lines.empty());
}

TEST_F(LoaderTest, FolderNamedLikeLibraryCountsAsMissing) {
  Remove(kPushLibrary);
  folder_.MakeFolder(kUtf8FileNames[kPushLibrary]);
  EXPECT_EQ(Load(), kPushLibrary);
}

TEST_F(LoaderTest, MissingFolder) {
  EXPECT_EQ(LoadFeatureLibrariesFrom(folder_.Path() + "/nowhere", libraries_), kPushLibrary);
}

TEST_F(LoaderTest, ContentRules) {
  const std::string marker = Gbk(u8"注释：");
  struct Case {
    const char* what;
    std::string bytes, text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty file", "", "", {}},
      {"NUL ends the content", std::string("a\r\nb\0c\r\nd", 9), "a\r\nb", {"a", "b"}},
      {"NUL first", std::string("\0a\r\n", 4), "", {}},
      {"LF-only file is one line", "push exx" + marker + "A\npop exx" + marker + "B\n",
       "push exx" + marker + "A\npop exx" + marker + "B\n", {"push exx" + marker + "A\npop exx" + marker + "B\n"}},
      // UTF-16 ends at its first zero byte: "p" and nothing else.
      {"UTF-16 file", std::string("p\0u\0s\0h\0\r\0\n\0", 12), "p", {"p"}},
      {"UTF-8 mark is kept", "\xEF\xBB\xBFpush exx\r\n", "\xEF\xBB\xBFpush exx\r\n", {"\xEF\xBB\xBFpush exx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(kPushLibrary, c.bytes);
    ASSERT_EQ(Load(), -1);
    EXPECT_EQ(Library(kPushLibrary).text, c.text);
    EXPECT_EQ(Library(kPushLibrary).lines, c.lines);
  }
}

TEST_F(LoaderTest, FileFormatAsTheLookupSeesIt) {
  const std::string marker = Gbk(u8"注释：");
  // LF-only: every key resolves to the one line, whose template runs to the file's last LF.
  Write(kPushLibrary, "push exx" + marker + "A\npop exx" + marker + "B\n");
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(TemplateFor(Library(kPushLibrary), "push exx"), "B\n");
  EXPECT_EQ(TemplateFor(Library(kPushLibrary), "pop exx"), "B\n");
  // Two lines with the same key: the first one's template is always used.
  Write(kPushLibrary, "push exx" + marker + "first\r\npush exx" + marker + "second\r\n");
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(TemplateFor(Library(kPushLibrary), "push exx"), "first");
  // A UTF-16 file matches no key; a UTF-8 mark spoils the first line's key.
  Write(kPushLibrary, std::string("p\0u\0s\0h\0", 8));
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(FindFeatureLine(Library(kPushLibrary), "push exx"), 0);
  Write(kPushLibrary, "\xEF\xBB\xBFpush exx" + marker + "A\r\npush exx" + marker + "B\r\n");
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(TemplateFor(Library(kPushLibrary), "push exx"), "B");  // EF BB BF: the BF pairs with "p"
}

TEST_F(LoaderTest, MissingLibraryShowsItsMessageAndEndsTheProcess) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  Remove(kSubLibrary);
  EXPECT_EXIT(LoadFeatureLibraries(libraries_, folder_.Path()), testing::ExitedWithCode(0),
              "Quillet: " + MissingMessage("sub") + "\n$");
  Remove(kPushLibrary);
  EXPECT_EXIT(LoadFeatureLibraries(libraries_, folder_.Path()), testing::ExitedWithCode(0),
              "^Quillet: " + MissingMessage("push") + "\n$");
}

TEST(LoadFeatureLibraries, ShippedLibrariesBesideTheExecutable) {
  // The build places the ASM folder beside every executable.
  FeatureLibraries libraries;
  LoadFeatureLibraries(libraries);
  EXPECT_FALSE(libraries[kPushLibrary].lines.empty());
}

}  // namespace
