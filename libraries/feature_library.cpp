#include "libraries/feature_library.h"

#include "platform/platform.h"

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

std::vector<TextView> SplitTextViews(TextView text, TextView delimiter) {
  std::vector<TextView> items;
  if (text.empty()) return items;
  if (delimiter.empty()) {
    items.push_back(text);
    return items;
  }
  const size_t length = text.size();
  size_t cut = 0;
  size_t i = 0;
  while (i < length) {
    if (text.compare(i, delimiter.size(), delimiter) == 0) {
      items.push_back(text.substr(cut, i - cut));
      i += delimiter.size();
      cut = i;
    } else {
      i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
    }
  }
  if (cut < length) items.push_back(text.substr(cut));
  return items;
}

std::vector<Text> SplitText(const Text& text, const Text& delimiter) {
  const std::vector<TextView> views = SplitTextViews(text, delimiter);
  return std::vector<Text>(views.begin(), views.end());
}

bool FileExists(const Text& path) {
  if (path.empty()) return false;
  return platform::IsExistingFile(platform::Cp936ToUtf16(path));
}

FeatureLibrary LibraryFromBytes(const std::string& bytes) {
  FeatureLibrary library;
  library.text.assign(bytes.c_str());  // a zero byte ends the content
  library.lines = SplitText(library.text, "\r\n");
  return library;
}

int LoadFeatureLibrariesFrom(const Text& folder, FeatureLibraries& libraries) {
  for (int i = 0; i < kLibraryCount; ++i) {
    const Text path = folder + "/" + kLibraryFiles[i].fileName;
    if (!FileExists(path)) return i;
    std::string bytes;
    platform::ReadWholeFile(platform::Cp936ToUtf16(path), bytes);  // unreadable: no bytes
    libraries[i] = LibraryFromBytes(bytes);
  }
  return -1;
}

Text LibraryFolderBesideExecutable() {
  return platform::Utf16ToCp936(platform::ExecutableFolder()) + kLibraryFolderName;
}

void LoadFeatureLibraries(FeatureLibraries& libraries, const Text& folder) {
  int missing = LoadFeatureLibrariesFrom(folder, libraries);
  if (missing >= 0) platform::FatalStop(kLibraryFiles[missing].missingMessage, kMissingLibraryTitle);
}
