#include "libraries/lookup.h"

#include <cstring>

#include "text/search.h"

const char* const kCommentMarker = "\xD7\xA2\xCA\xCD\xA3\xBA";  // 注释：

namespace {

// The lines are scanned in file order through the library's text, which is those lines joined by
// CR LF: one search from the first byte instead of one per line. The character walk of the text
// starts every line where the walk of that line alone starts, and a pattern without CR and LF
// cannot reach across a line end, so the first match in the text lies in the first line that
// holds the pattern. Other patterns are looked for line by line.
int FeatureLine(const FeatureLibrary& library, const char* pattern, size_t patternLength) {
  const TextFinder finder(pattern, patternLength, Case::kIgnore);
  const bool spansNoLineEnd = patternLength > 0 && std::memchr(pattern, '\r', patternLength) == nullptr &&
                              std::memchr(pattern, '\n', patternLength) == nullptr;
  if (spansNoLineEnd && !library.text.empty()) {
    const int p = finder.FindIn(library.text, 1);
    if (p == -1) return 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < library.lines.size(); ++i) {
      const size_t lineEnd = lineStart + library.lines[i].size();
      if (static_cast<size_t>(p - 1) < lineEnd) return static_cast<int>(i + 1);
      lineStart = lineEnd + 2;
    }
    return 0;
  }
  for (size_t i = 0; i < library.lines.size(); ++i) {
    if (finder.FindIn(library.lines[i], 1) != -1) return static_cast<int>(i + 1);
  }
  return 0;
}

TextView TemplateOfLine(const FeatureLibrary& library, int line) {
  if (line == 0) return TextView();  // no line for the key: the empty template
  return AfterLastView(library.lines[static_cast<size_t>(line) - 1], kCommentMarker, 0, Case::kMatch);
}

}  // namespace

int FindFeatureLine(const FeatureLibrary& library, TextView pattern) {
  return FeatureLine(library, pattern.data(), pattern.size());
}

TextView TemplateView(const FeatureLibrary& library, TextView pattern) {
  return TemplateOfLine(library, FeatureLine(library, pattern.data(), pattern.size()));
}

Text TemplateFor(const FeatureLibrary& library, TextView pattern) { return Text(TemplateView(library, pattern)); }
