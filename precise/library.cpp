#include "precise/library.h"

#include "libraries/api_catalogue.h"
#include "platform/platform.h"
#include "precise/text_helpers.h"

namespace precise {

const char* const kPreciseLibraryFileName = "\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD\xBF\xE2.txt";  // 精确注释库.txt
const char* const kPreciseCommentMarker = "\xD7\xA2\xCA\xCD\xA3\xBA";                        // 注释：
// 精确注释不可用：ASM文件夹下没有精确注释库.txt
const char* const kPreciseLibraryMissingMessage =
    "\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD\xB2\xBB\xBF\xC9\xD3\xC3\xA3\xBA" "ASM\xCE\xC4\xBC\xFE\xBC\xD0\xCF\xC2\xC3\xBB"
    "\xD3\xD0\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD\xBF\xE2.txt";

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The marker's position, stepping over double-byte characters; npos when the line has none.
size_t FindMarker(std::string_view line) {
  const std::string_view marker = kPreciseCommentMarker;
  for (size_t i = 0; i + marker.size() <= line.size();) {
    if (line.compare(i, marker.size(), marker) == 0) return i;
    i += IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
  }
  return std::string_view::npos;
}

}  // namespace

const std::string* PreciseLibrary::Find(std::string_view key) const {
  const auto found = templates.find(std::string(key));
  return found == templates.end() ? nullptr : &found->second;
}

PreciseLibrary PreciseLibraryFromBytes(const std::string& bytes) {
  PreciseLibrary library;
  const std::string_view text(bytes.c_str());  // a zero byte ends the content
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (TrimBlanks(line).empty() || TrimBlanks(line).front() == ';') continue;
    LibraryLine entry;
    entry.number = number;
    const size_t marker = FindMarker(line);
    if (marker == std::string_view::npos) {
      entry.key = std::string(TrimBlanks(line));
    } else {
      entry.hasMarker = true;
      entry.key = std::string(TrimBlanks(line.substr(0, marker)));
      entry.templ = std::string(TrimBlanks(line.substr(marker + std::string_view(kPreciseCommentMarker).size())));
      library.templates.emplace(entry.key, entry.templ);  // the first line of a key wins
    }
    library.lines.push_back(std::move(entry));
  }
  return library;
}

bool LoadPreciseLibrary(const std::string& folder, PreciseLibrary& library) {
  const std::u16string path = platform::Cp936ToUtf16(folder + "/" + kPreciseLibraryFileName);
  std::string bytes;
  if (!platform::IsExistingFile(path) || !platform::ReadWholeFile(path, bytes)) return false;
  library = PreciseLibraryFromBytes(bytes);
  auto catalogue = std::make_shared<ApiCatalogue>();
  if (LoadApiCatalogueFrom(folder, *catalogue)) library.catalogue = std::move(catalogue);
  return true;
}

}  // namespace precise
