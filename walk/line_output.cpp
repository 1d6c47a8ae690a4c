#include "walk/line_output.h"

#include <cstring>

namespace {

constexpr size_t kAddressSize = 8;

// Writes the address's eight digits at `at`; returns their end.
char* WriteLineAddress(uint32_t address, char* at) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (size_t i = kAddressSize; i-- > 0; address >>= 4) at[i] = kDigits[address & 0xF];
  return at + kAddressSize;
}

char* WriteText(const Text& text, char* at) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* WriteTwo(char first, char second, char* at) {
  at[0] = first;
  at[1] = second;
  return at + 2;
}

}  // namespace

Text FormatLineAddress(uint32_t address) {
  Text text(kAddressSize, '0');
  WriteLineAddress(address, &text[0]);
  return text;
}

Text FormatWalkLine(uint32_t address, const Text& instruction, const Text& comment, bool fullFormat) {
  Text line;
  AppendWalkLine(address, instruction, comment, fullFormat, line);
  return line;
}

void AppendWalkLine(uint32_t address, const Text& instruction, const Text& comment, bool fullFormat, Text& out) {
  // Sized once and written in place: the output of a whole listing is made of these lines.
  const size_t start = out.size();
  out.resize(start + kAddressSize + 2 + (fullFormat ? instruction.size() + 2 : 0) + comment.size() + 2);
  char* at = WriteTwo(' ', ' ', WriteLineAddress(address, &out[start]));
  if (fullFormat) at = WriteTwo(' ', ' ', WriteText(instruction, at));
  WriteTwo('\r', '\n', WriteText(comment, at));
}

void LineOutput::Write(WalkRow row, uint32_t address, const Text& instruction, const Text& comment) {
  if (row == WalkRow::kStep && comment.empty()) return;
  const bool full = target_.FullFormatSelected();
  target_.AppendLine(FormatWalkLine(address, instruction, comment, full));
}
