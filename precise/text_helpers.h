// The few string helpers the precise engine needs, on code page 936 byte strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace precise {

// A lead byte of a double-byte character: the byte after it belongs to the same character.
inline bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// ASCII letters lowered, double-byte characters (whose trail byte can be a letter) left alone.
std::string LowerAscii(std::string_view text);
// The same on a string of its own, without a copy.
void LowerAsciiInPlace(std::string& text);
// The same written to `out`, which has room for text.size() bytes (and may be text.data()).
void LowerAsciiInto(std::string_view text, char* out);

// Whether the text contains `what` with ASCII letters compared without case, stepping over
// double-byte characters so that a trail byte never starts a match.
bool ContainsIgnoringCase(std::string_view text, std::string_view what);

// `to` becomes `from` in the room it has: cheaper than assign, which also allows for `from`
// lying inside `to` (`from` must not). Shortening a string is a store of its length, and
// strings that are copied into again and again mostly get texts of about their length.
inline void CopyInto(std::string& to, std::string_view from) {
  if (from.size() > to.size()) {
    to.clear();
    to.append(from.data(), from.size());
    return;
  }
  to.erase(from.size());  // cut to length in place (resize would be a call)
  if (!from.empty()) std::memcpy(&to[0], from.data(), from.size());
}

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
