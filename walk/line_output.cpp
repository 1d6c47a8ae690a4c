#include "walk/line_output.h"

#include <cstring>

namespace {

constexpr size_t kAddressSize = 8;

// Writes the address's eight digits at `at`; returns their end. The nibbles are spread one to a
// byte of a word and turned into digits all at once; no byte carries into the next.
char* WriteLineAddress(uint32_t address, char* at) {
  uint64_t x = address;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;  // byte k holds nibble k, the lowest first
  const uint64_t aboveNine = ((x + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
  x += 0x3030303030303030ull + aboveNine * ('A' - '0' - 10);
  for (size_t i = kAddressSize; i-- > 0; x >>= 8) at[i] = static_cast<char>(x & 0xFF);
  return at + kAddressSize;
}

char* WriteText(std::string_view text, char* at) {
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
  Text line(WalkLineSize(instruction, comment, fullFormat), '\0');
  WriteWalkLine(address, instruction, comment, fullFormat, &line[0]);
  return line;
}

size_t WalkLineSize(std::string_view instruction, std::string_view comment, bool fullFormat) {
  return kAddressSize + 2 + (fullFormat ? instruction.size() + 2 : 0) + comment.size() + 2;
}

char* WriteWalkLine(uint32_t address, std::string_view instruction, std::string_view comment, bool fullFormat, char* at) {
  at = WriteTwo(' ', ' ', WriteLineAddress(address, at));
  if (fullFormat) at = WriteTwo(' ', ' ', WriteText(instruction, at));
  return WriteTwo('\r', '\n', WriteText(comment, at));
}

void LineOutput::Write(WalkRow row, uint32_t address, const Text& instruction, const Text& comment) {
  if (row == WalkRow::kStep && comment.empty()) return;
  const bool full = target_.FullFormatSelected();
  target_.AppendLine(FormatWalkLine(address, instruction, comment, full));
}
