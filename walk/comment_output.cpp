#include "walk/comment_output.h"

#include <algorithm>

#include "host/records.h"

Text CutToHostNameLength(const Text& text) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t width = static_cast<unsigned char>(text[end]) >= 0x80 ? 2 : 1;
    if (end + width > host::kLongestName) break;
    end += width;
  }
  // A lead byte that ends the text may have run `end` one past it.
  return text.substr(0, std::min(end, text.size()));
}

void CommentOutput::Write(WalkRow, uint32_t address, const Text&, const Text& comment) {
  column_.InsertComment(address, CutToHostNameLength(comment));
}
