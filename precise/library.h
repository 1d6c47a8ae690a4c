// The precise engine's editable library: one code page 936 text file in the ASM folder, one line
// per form: the form's key, "注释：", then the template with named placeholders.
//
//     mov 注释：把{源}放入{目标}
//
// Empty lines and lines that begin with ";" are notes for the reader. Lines end in CR LF (a lone
// LF is accepted too). The first line of a key is the one used.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ApiCatalogue;

namespace precise {

struct LibraryLine {
  int number = 0;     // 1-based line number in the file
  std::string key;    // ASCII, as written before the marker (blanks around it removed)
  std::string templ;  // after the marker
  bool hasMarker = false;
};

struct PreciseLibrary {
  std::vector<LibraryLine> lines;  // every line that is not empty or a note, in file order
  std::unordered_map<std::string, std::string> templates;  // key -> template of its first line
  // The API catalogue of the same folder, which lets a call to an import say what the function
  // does and a push name the parameter it fills; null when there is none.
  std::shared_ptr<const ApiCatalogue> catalogue;

  // The template of that key, or null.
  const std::string* Find(std::string_view key) const;
};

extern const char* const kPreciseLibraryFileName;     // "精确注释库.txt"
extern const char* const kPreciseCommentMarker;       // "注释："
// Shown when the file is missing: the precise engine is not available, the classic one is.
extern const char* const kPreciseLibraryMissingMessage;

// The library made of a file's bytes (up to the first zero byte).
PreciseLibrary PreciseLibraryFromBytes(const std::string& bytes);

// Reads kPreciseLibraryFileName from `folder` (code page 936, no trailing separator), and the API
// catalogue beside it when there is one. False when the library is missing or cannot be read: the
// precise engine is then unavailable (a missing catalogue only leaves the calls undescribed).
bool LoadPreciseLibrary(const std::string& folder, PreciseLibrary& library);

}  // namespace precise
