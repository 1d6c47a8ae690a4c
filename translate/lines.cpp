/*
 * Splits text at each LF, CR LF or lone CR; a final line end adds no empty line, so "a\n" gives
 * one line and "a\n\nb" gives three.
 */
#include "translate/lines.h"

namespace translate {

std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const size_t end = content.find_first_of("\r\n");
    lines.push_back(content.substr(0, end));
    if (end == std::string_view::npos) break;
    const bool crLf = content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n';
    content.remove_prefix(end + (crLf ? 2 : 1));
  }
  return lines;
}

}  // namespace translate
