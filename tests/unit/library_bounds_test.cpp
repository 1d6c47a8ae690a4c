// Files of the ASM folder that users edit, at and over their size bounds; the precise library
// without a usable line; and the guard that keeps every failure inside the module.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>

#include "libraries/api_catalogue.h"
#include "libraries/feature_library.h"
#include "libraries/library_file.h"
#include "platform/guard.h"
#include "precise/library.h"
#include "tests/support/gbk.h"
#include "tests/support/quillet_run.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kShippedFolder = QUILLET_SOURCE_DIR "/ASM";
const char* const kFeatureNames[] = {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt",
                                     u8"add指令.txt",  u8"比较指令.txt", u8"jcc指令.txt"};

std::string Shipped(const std::string& name) {
  std::ifstream file(kShippedFolder + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A folder with the shipped files (the feature libraries, the precise library, the catalogue).
void CopyShipped(const TempFolder& folder) {
  for (const char* name : kFeatureNames) folder.Write(name, Shipped(name));
  folder.Write(u8"精确注释库.txt", Shipped(u8"精确注释库.txt"));
  folder.Write(u8"API函数说明.txt", Shipped(u8"API函数说明.txt"));
}

// The shipped file followed by line feeds up to `size` bytes.
std::string PaddedTo(const std::string& content, size_t size) { return content + std::string(size - content.size(), '\n'); }

// Each loader, with what it makes of the folder: "ok" or what went wrong.
struct Loader {
  const char* file;
  size_t bound;
  std::string (*load)(const std::string& folder);
};

std::string PreciseOutcome(const std::string& folder) {
  precise::PreciseLibrary library;
  const precise::PreciseLoad load = precise::LoadPreciseLibrary(folder, library);
  if (load != precise::PreciseLoad::kLoaded) return "refused: " + precise::PreciseLoadMessage(load);
  return library.catalogue && library.Find("push.arg") != nullptr ? "ok" : "loaded without its lines";
}

std::string CatalogueOutcome(const std::string& folder) {
  ApiCatalogue catalogue;
  switch (LoadApiCatalogueFrom(folder, catalogue)) {
    case FileRead::kRead: return catalogue.functions.size() > 1000 ? "ok" : "read without its lines";
    case FileRead::kTooLarge: return "refused: " + ApiCatalogueTooLargeText();
    default: return "missing";
  }
}

std::string FeatureOutcome(const std::string& folder) {
  FeatureLibraries libraries;
  if (LoadFeatureLibrariesFrom(folder, libraries) != -1) return "missing";
  if (libraries[kPushLibrary].tooLarge) return "refused: " + FeatureLibraryTooLargeMessage(kPushLibrary);
  return libraries[kPushLibrary].lines.size() > 1 ? "ok" : "loaded without its lines";
}

const Loader kLoaders[] = {
    {u8"精确注释库.txt", kPreciseLibraryMaxBytes, PreciseOutcome},
    {u8"API函数说明.txt", kApiCatalogueMaxBytes, CatalogueOutcome},
    {u8"push指令.txt", kFeatureLibraryMaxBytes, FeatureOutcome},
};

// A file of line feeds (12 MB, as a user's slip or an attacker might leave it) and one byte over
// the bound are refused with their message; a shipped file padded to the bound loads whole.
TEST(LibraryBounds, EachLoaderRefusesAFileOverItsBoundAndTakesOneAtIt) {
  const std::string tooLarge[] = {
      Gbk(u8"精确注释不可用：ASM文件夹下的精确注释库.txt过大（超过1MB）"),
      Gbk(u8"ASM文件夹下的API函数说明.txt过大（超过4MB）"),
      Gbk(u8"ASM文件夹下的push指令.txt过大（超过64MB），这个特征库没有载入"),
  };
  for (size_t i = 0; i < std::size(kLoaders); ++i) {
    const Loader& loader = kLoaders[i];
    TempFolder folder;
    CopyShipped(folder);
    const std::string shipped = Shipped(loader.file);
    struct Case {
      std::string bytes;
      std::string outcome;
    } cases[] = {
        {std::string(12 << 20, '\n'), "refused: " + tooLarge[i]},
        {PaddedTo(shipped, loader.bound + 1), "refused: " + tooLarge[i]},
        {PaddedTo(shipped, loader.bound), "ok"},
        {shipped, "ok"},
    };
    for (const Case& c : cases) {
      if (c.bytes.size() == (12u << 20) && loader.bound > c.bytes.size()) continue;  // under the bound
      folder.Write(loader.file, c.bytes);
      EXPECT_EQ(loader.load(folder.Path()), c.outcome) << loader.file << ", " << c.bytes.size() << " bytes";
    }
  }
}

// The precise engine as the tool uses it: a library or a catalogue over its bound is said on
// standard error, and nothing is printed.
TEST(LibraryBounds, ToolSaysWhichFileIsTooLarge) {
  const std::string listing = "00401000\t55\tpush ebp\n";
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {u8"精确注释库.txt", u8"精确注释不可用：ASM文件夹下的精确注释库.txt过大（超过1MB）\n"},
      {u8"API函数说明.txt", u8"精确注释不可用：ASM文件夹下的API函数说明.txt过大（超过4MB）\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    CopyShipped(folder);
    folder.Write(c.file, std::string(12 << 20, '\n'));
    for (const char* command : {"annotate", "walk", "check"}) {
      const ToolRun run = Quillet({command, "--precise", "--libraries", folder.Path()}, listing);
      EXPECT_EQ(run.status, 1) << c.file << " " << command;
      EXPECT_EQ(run.out, "") << c.file << " " << command;
      EXPECT_EQ(run.err, c.message) << c.file << " " << command;
    }
  }
  // The classic check lints the catalogue: one too large fails it, and says why.
  TempFolder folder;
  CopyShipped(folder);
  folder.Write(u8"API函数说明.txt", std::string(12 << 20, '\n'));
  const ToolRun check = Quillet({"check", "--libraries", folder.Path()});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.err, u8"ASM文件夹下的API函数说明.txt过大（超过4MB）\n");
}

// A catalogue of nothing but ill-formed lines keeps a bounded list of them and stops reading.
TEST(LibraryBounds, CatalogueStopsAfterTooManyIllFormedLines) {
  std::string garbage;
  for (int i = 0; i < 100000; ++i) garbage += "x\r\n";
  const ApiCatalogue catalogue = ParseApiCatalogue(garbage);
  ASSERT_EQ(catalogue.problems.size(), kMaxCatalogueProblems + 1);
  EXPECT_EQ(catalogue.problems.back().line, static_cast<int>(kMaxCatalogueProblems));
  EXPECT_NE(catalogue.problems.back().message.find("too many"), std::string::npos);
  // Up to the limit the problems are the lines', as before.
  EXPECT_EQ(ParseApiCatalogue("x\r\n\xBA\xAF\xCA\xFD\r\n").problems.size(), 2u);
}

// A precise library that gives the engine no line it can use is an error, as a missing one is:
// the tool prints nothing and says why; check --precise still reports on it and fails.
TEST(UnusablePreciseLibrary, ToolExitsWithItsMessage) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251 + 1);
  const std::string cases[] = {
      "",
      "\r\n\r\n; " + Gbk(u8"只有说明") + "\r\n",
      garbage,
      Gbk(u8"mov 把{源}放入{目标}\r\npush\r\n"),                   // no marker
      Gbk(u8"nosuchform 注释：没有这种形式\r\n"),                   // a key the engine never makes
      Gbk(u8"mov 注释：把{来源}放入{目标}\r\nmov 注释：\r\n"),      // templates that cannot be filled
  };
  const std::string listing = "00401000\t55\tpush ebp\n00401001\t50\tpush eax\n00401002\tC3\tretn\n";
  const std::string message = u8"精确注释不可用：ASM文件夹下的精确注释库.txt没有可用的注释行\n";
  for (const std::string& bytes : cases) {
    TempFolder folder;
    CopyShipped(folder);
    folder.Write(u8"精确注释库.txt", bytes);
    for (const char* command : {"annotate", "walk"}) {
      const ToolRun run = Quillet({command, "--precise", "--libraries", folder.Path()}, listing);
      EXPECT_EQ(run.status, 1) << command << " " << bytes.size();
      EXPECT_EQ(run.out, "") << command << " " << bytes.size();
      EXPECT_EQ(run.err, message) << command << " " << bytes.size();
    }
    const ToolRun check = Quillet({"check", "--precise", "--libraries", folder.Path()});
    EXPECT_EQ(check.status, 1) << bytes.size();
    EXPECT_NE(check.out, "") << bytes.size();
  }
  // One form line the engine can fill is enough.
  TempFolder folder;
  CopyShipped(folder);
  folder.Write(u8"精确注释库.txt", Gbk(u8"garbage\r\npush 注释：把{源}入栈\r\n"));
  const ToolRun run = Quillet({"annotate", "--precise", "--libraries", folder.Path()}, listing);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(u8"把eax入栈"), std::string::npos) << run.out;
}

// Whatever leaves the body of an entry is caught there: the entry gives its fallback and the user
// is told what failed (on Linux, on standard error).
TEST(EntryGuard, CatchesEverythingAndSaysWhatFailed) {
  const std::string entry = Gbk(u8"载入插件");
  struct Case {
    void (*body)();
    std::string said;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, Gbk(u8"载入插件出错：内存不足，这次操作已放弃")},
      {[] { (void)std::string().at(1); }, Gbk(u8"载入插件出错：内部错误，这次操作已放弃")},
      {[] { throw 42; }, Gbk(u8"载入插件出错：内部错误，这次操作已放弃")},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const int result = platform::Guarded(entry.c_str(), -1, [&] {
      c.body();
      return 1;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Quillet: " + c.said + "\n");
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::Guarded(entry.c_str(), -1, [] { return 7; }), 7);
  bool ran = false;
  platform::Guarded(entry.c_str(), [&] { ran = true; });
  EXPECT_TRUE(ran);
  // Without a name (the loader lock's entry) nothing is said.
  platform::Guarded(nullptr, [] { throw std::runtime_error("quiet"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
