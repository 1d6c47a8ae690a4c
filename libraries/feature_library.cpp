/*
 * Loads the six feature libraries from one folder in the order of kLibraryFiles.
 * LoadFeatureLibraries takes the folder, which by default is the library folder beside the
 * executable, and LoadFeatureLibrariesFrom reads each file through ReadLibraryFile under the 64 MB
 * bound. Each file's bytes become its text and its CR LF lines. The loader then passes the first
 * missing file's message to platform::FatalStop and reports each oversized library. Paths stay in
 * code page 936 and are converted to UTF-16 only at the platform calls.
 */
#include "libraries/feature_library.h"

#include "libraries/library_file.h"
#include "platform/platform.h"

// The entries are indexed by LibraryIndex, so they must stay in the enum's order. Each entry pairs
// a file name with its missing-file message, both as code page 936 byte strings.
const LibraryFile kLibraryFiles[kLibraryCount] = {
    {"push\xD6\xB8\xC1\xEE.txt",  // push指令.txt
     "\xB4\xED\xCE\xF3--push\xD6\xB8\xC1\xEE\xCE\xC4\xB1\xBE\xCC\xD8\xD5\xF7\xBF\xE2\xB2\xBB\xB4\xE6\xD4\xDA--\xC7\xEB\xBC\xEC\xB2\xE9OD\xB8\xF9\xC4\xBF\xC2\xBC\xCF\xC2\xB5\xC4" "ASM\xCE\xC4\xBC\xFE\xBC\xD0"},
    {"mov\xD6\xB8\xC1\xEE.txt",  // mov指令.txt
     "\xB4\xED\xCE\xF3--mov\xD6\xB8\xC1\xEE\xCE\xC4\xB1\xBE\xCC\xD8\xD5\xF7\xBF\xE2\xB2\xBB\xB4\xE6\xD4\xDA--\xC7\xEB\xBC\xEC\xB2\xE9OD\xB8\xF9\xC4\xBF\xC2\xBC\xCF\xC2\xB5\xC4" "ASM\xCE\xC4\xBC\xFE\xBC\xD0"},
    {"sub\xD6\xB8\xC1\xEE.txt",  // sub指令.txt
     "\xB4\xED\xCE\xF3--sub\xD6\xB8\xC1\xEE\xCE\xC4\xB1\xBE\xCC\xD8\xD5\xF7\xBF\xE2\xB2\xBB\xB4\xE6\xD4\xDA--\xC7\xEB\xBC\xEC\xB2\xE9OD\xB8\xF9\xC4\xBF\xC2\xBC\xCF\xC2\xB5\xC4" "ASM\xCE\xC4\xBC\xFE\xBC\xD0"},
    {"add\xD6\xB8\xC1\xEE.txt",  // add指令.txt
     "\xB4\xED\xCE\xF3--add\xD6\xB8\xC1\xEE\xCE\xC4\xB1\xBE\xCC\xD8\xD5\xF7\xBF\xE2\xB2\xBB\xB4\xE6\xD4\xDA--\xC7\xEB\xBC\xEC\xB2\xE9OD\xB8\xF9\xC4\xBF\xC2\xBC\xCF\xC2\xB5\xC4" "ASM\xCE\xC4\xBC\xFE\xBC\xD0"},
    {"\xB1\xC8\xBD\xCF\xD6\xB8\xC1\xEE.txt",  // 比较指令.txt
     "\xB4\xED\xCE\xF3--\xB1\xC8\xBD\xCF\xD6\xB8\xC1\xEE\xCE\xC4\xB1\xBE\xCC\xD8\xD5\xF7\xBF\xE2\xB2\xBB\xB4\xE6\xD4\xDA--\xC7\xEB\xBC\xEC\xB2\xE9OD\xB8\xF9\xC4\xBF\xC2\xBC\xCF\xC2\xB5\xC4" "ASM\xCE\xC4\xBC\xFE\xBC\xD0"},
    {"jcc\xD6\xB8\xC1\xEE.txt",  // jcc指令.txt
     "\xB4\xED\xCE\xF3--jcc\xD6\xB8\xC1\xEE\xCE\xC4\xB1\xBE\xCC\xD8\xD5\xF7\xBF\xE2\xB2\xBB\xB4\xE6\xD4\xDA--\xC7\xEB\xBC\xEC\xB2\xE9OD\xB8\xF9\xC4\xBF\xC2\xBC\xCF\xC2\xB5\xC4" "ASM\xCE\xC4\xBC\xFE\xBC\xD0"},
};

const char* const kLibraryFolderName = "/ASM";
const char* const kMissingLibraryTitle = "Quillet";

bool FileExists(const Text& path) {
  // An empty path is refused before conversion, so the platform is never asked about it.
  if (path.empty()) return false;
  return platform::IsExistingFile(platform::Cp936ToUtf16(path));
}

FeatureLibrary LibraryFromBytes(const std::string& bytes) {
  FeatureLibrary library;
  // Assigning from c_str() copies only up to the first zero byte, so bytes "ab\0cd" give the text
  // "ab".
  library.text.assign(bytes.c_str());  // a zero byte ends the content
  // The lines are split from the kept text, not from the raw bytes, so they hold no content that
  // the text dropped.
  library.lines = SplitText(library.text, "\r\n");
  return library;
}

int LoadFeatureLibrariesFrom(const Text& folder, FeatureLibraries& libraries) {
  for (int i = 0; i < kLibraryCount; ++i) {
    const Text path = folder + "/" + kLibraryFiles[i].fileName;
    std::string bytes;
    const FileRead read = ReadLibraryFile(path, kFeatureLibraryMaxBytes, bytes);
    // Returning at once leaves the later entries of `libraries` as they were. With the third file
    // missing, 2 comes back and indices 2 to 5 are not touched.
    if (read == FileRead::kMissing) return i;
    // ReadLibraryFile clears `bytes` first, and LibraryFromBytes builds the library only from what
    // is left there.
    libraries[i] = LibraryFromBytes(bytes);  // unreadable or too large: no bytes
    libraries[i].tooLarge = read == FileRead::kTooLarge;
  }
  // A result of -1 means every file was found.
  return -1;
}

// The index goes straight into kLibraryFiles, so it must lie in 0 to kLibraryCount - 1. The limit
// is shown as 64 MB because TooLargeText shifts 64 << 20 right by 20.
Text FeatureLibraryTooLargeMessage(int index) {
  // ，这个特征库没有载入
  return TooLargeText(kLibraryFiles[index].fileName, kFeatureLibraryMaxBytes) +
         "\xA3\xAC\xD5\xE2\xB8\xF6\xCC\xD8\xD5\xF7\xBF\xE2\xC3\xBB\xD3\xD0\xD4\xD8\xC8\xEB";
}

Text LibraryFolderBesideExecutable() {
  // ExecutableFolder gives UTF-16, which is converted so it can be joined with "/ASM". The result
  // has no trailing separator, as LoadFeatureLibrariesFrom expects.
  return platform::Utf16ToCp936(platform::ExecutableFolder()) + kLibraryFolderName;
}

void LoadFeatureLibraries(FeatureLibraries& libraries, const Text& folder) {
  int missing = LoadFeatureLibrariesFrom(folder, libraries);
  // A missing file is handled before any size warning. The size warnings then follow one box per
  // oversized library, in index order.
  if (missing >= 0) platform::FatalStop(kLibraryFiles[missing].missingMessage, kMissingLibraryTitle);
  for (int i = 0; i < kLibraryCount; ++i) {
    if (libraries[i].tooLarge) platform::ShowProblem(FeatureLibraryTooLargeMessage(i).c_str());
  }
}
