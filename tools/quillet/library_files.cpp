/*
 * Builds the code page 936 messages for library files that cannot be used. Each check asks the
 * platform for the state of folder + "/" + name. The feature libraries are walked in kLibraryFiles
 * order and only the first problem is reported. The precise library and the catalogue share
 * InTheFolderProblem and differ only in the prefix the precise one adds.
 */
#include "tools/quillet/library_files.h"

#include "libraries/api_catalogue.h"
#include "libraries/feature_library.h"
#include "platform/platform.h"
#include "precise/library.h"

namespace {

const char* const kError = "\xB4\xED\xCE\xF3--";  // 错误--
// 文本特征库无法读取--请检查ASM文件夹下的
const char* const kLibraryUnreadable =
    "\xCE\xC4\xB1\xBE\xCC\xD8\xD5\xF7\xBF\xE2\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1--\xC7\xEB\xBC\xEC\xB2\xE9"
    "ASM\xCE\xC4\xBC\xFE\xBC\xD0\xCF\xC2\xB5\xC4";
// 文本特征库是一个文件夹--请检查ASM文件夹下的
const char* const kLibraryIsAFolder =
    "\xCE\xC4\xB1\xBE\xCC\xD8\xD5\xF7\xBF\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xCE\xC4\xBC\xFE\xBC\xD0--\xC7\xEB\xBC\xEC\xB2\xE9"
    "ASM\xCE\xC4\xBC\xFE\xBC\xD0\xCF\xC2\xB5\xC4";
const char* const kPreciseUnavailable =
    "\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD\xB2\xBB\xBF\xC9\xD3\xC3\xA3\xBA";  // 精确注释不可用：
const char* const kInTheFolder = "ASM\xCE\xC4\xBC\xFE\xBC\xD0\xCF\xC2\xB5\xC4";  // ASM文件夹下的
const char* const kCannotBeRead = "\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1";             // 无法读取
const char* const kIsAFolder = "\xCA\xC7\xD2\xBB\xB8\xF6\xCE\xC4\xBC\xFE\xBC\xD0";  // 是一个文件夹

// The folder is already code page 936, so the joined path is converted to UTF-16 for the platform
// call.
platform::FileState StateIn(const Text& folder, const char* fileName) {
  return platform::StateOfFile(platform::Cp936ToUtf16(folder + "/" + fileName));
}

// "ASM文件夹下的NAME无法读取" or "……是一个文件夹"; empty for a file that can be read or none.
Text InTheFolderProblem(const Text& folder, const char* fileName) {
  // kFile and kMissing fall to the default case and give no problem.
  switch (StateIn(folder, fileName)) {
    case platform::FileState::kDirectory:
      return kInTheFolder + Text(fileName) + kIsAFolder;
    case platform::FileState::kUnreadable:
      return kInTheFolder + Text(fileName) + kCannotBeRead;
    default:
      return Text();
  }
}

}  // namespace

// Stops at the first library that is not a plain file; later libraries are not examined.
Text FeatureLibraryFileProblem(const Text& folder) {
  for (const LibraryFile& file : kLibraryFiles) {
    const platform::FileState state = StateIn(folder, file.fileName);
    if (state == platform::FileState::kFile) continue;
    // A missing file returns the module's own message unchanged, without the kError prefix.
    if (state == platform::FileState::kMissing) return file.missingMessage;
    // The library's name as the module's messages give it: the file name without ".txt".
    const Text name(file.fileName);
    // Drops the last four characters; e.g. "name.txt" gives the stem "name".
    const Text stem = name.substr(0, name.size() - 4);
    // E.g. a directory named "name.txt" gives kError, "name", kLibraryIsAFolder and then
    // "name.txt".
    return kError + stem + (state == platform::FileState::kDirectory ? kLibraryIsAFolder : kLibraryUnreadable) + name;
  }
  return Text();
}

Text PreciseLibraryFileProblem(const Text& folder) {
  const Text problem = InTheFolderProblem(folder, precise::kPreciseLibraryFileName);
  // An empty problem passes through as is, so a readable or missing precise library yields no
  // message.
  return problem.empty() ? problem : kPreciseUnavailable + problem;
}

// A missing catalogue lands in the default case, so it gives no problem.
Text CatalogueFileProblem(const Text& folder) { return InTheFolderProblem(folder, kApiCatalogueFileName); }
