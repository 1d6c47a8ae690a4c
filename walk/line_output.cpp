#include "walk/line_output.h"

namespace {

const char* const kSeparator = "  ";
const char* const kLineEnd = "\r\n";

}  // namespace

Text FormatLineAddress(uint32_t address) {
  static const char kDigits[] = "0123456789ABCDEF";
  Text text(8, '0');
  for (int i = 7; i >= 0; --i, address >>= 4) text[static_cast<size_t>(i)] = kDigits[address & 0xF];
  return text;
}

Text FormatWalkLine(uint32_t address, const Text& instruction, const Text& comment, bool fullFormat) {
  Text line;
  AppendWalkLine(address, instruction, comment, fullFormat, line);
  return line;
}

void AppendWalkLine(uint32_t address, const Text& instruction, const Text& comment, bool fullFormat, Text& out) {
  out.reserve(out.size() + 8 + 2 + (fullFormat ? instruction.size() + 2 : 0) + comment.size() + 2);
  out += FormatLineAddress(address);
  out += kSeparator;
  if (fullFormat) {
    out += instruction;
    out += kSeparator;
  }
  out += comment;
  out += kLineEnd;
}

void LineOutput::Write(WalkRow row, uint32_t address, const Text& instruction, const Text& comment) {
  if (row == WalkRow::kStep && comment.empty()) return;
  const bool full = target_.FullFormatSelected();
  target_.AppendLine(FormatWalkLine(address, instruction, comment, full));
}
