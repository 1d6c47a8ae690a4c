// The few string helpers the precise engine needs, on code page 936 byte strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace precise {

// A lead byte of a double-byte character: the byte after it belongs to the same character.
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

constexpr char LowerLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Eight ASCII bytes (none above 0x7F) with their letters lowered at once: a byte's top bit marks
// it as at least 'A', and not above 'Z'; those get 0x20 added.
inline uint64_t LowerEightAscii(uint64_t bytes) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t fromA = (bytes + (0x80 - 'A') * kOnes) & kHigh;
  const uint64_t pastZ = (bytes + (0x80 - 'Z' - 1) * kOnes) & kHigh;
  return bytes | (fromA & ~pastZ) >> 2;
}

// ASCII letters lowered, double-byte characters (whose trail byte can be a letter) left alone.
std::string LowerAscii(std::string_view text);
// The same written to `out`, which has room for text.size() bytes (and may be text.data()).
void LowerAsciiInto(std::string_view text, char* out);

// Whether the text contains `what` with ASCII letters compared without case, stepping over
// double-byte characters so that a trail byte never starts a match.
bool ContainsIgnoringCase(std::string_view text, std::string_view what);

// Inline: asked of every mnemonic many times over.
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
inline bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "0x1f", "1f", "31" (decimal only when `decimal`): the value, false when it is not a number or
// does not fit 32 bits.
bool ParseHex(std::string_view digits, uint32_t& value);
bool ParseNumber(std::string_view text, uint32_t& value);

// "0x1f" as the host prints constants (lower-case digits).
std::string HexText(uint32_t value);
std::string DecimalText(int64_t value);

}  // namespace precise
