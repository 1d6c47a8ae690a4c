/*
 * Byte-string helpers for code page 936 text: ASCII lowering that skips double-byte characters, a
 * case-blind search that steps the same way, and parsing and printing of 32-bit numbers. Lowering
 * works on eight ASCII bytes at a time and drops to one byte at a time at the first block holding
 * a byte above 0x7F. Hex digits are read through a table built at compile time.
 */
#include "precise/text_helpers.h"

#include <array>
#include <cstring>

namespace precise {

namespace {

// Each byte's value as a hex digit, -1 for no digit: one look-up per digit.
constexpr std::array<int8_t, 256> MakeHexDigits() {
  std::array<int8_t, 256> digits{};
  for (int b = 0; b < 256; ++b) {
    if (b >= '0' && b <= '9') {
      digits[b] = static_cast<int8_t>(b - '0');
    } else if (b >= 'a' && b <= 'f') {
      digits[b] = static_cast<int8_t>(b - 'a' + 10);
    } else if (b >= 'A' && b <= 'F') {
      digits[b] = static_cast<int8_t>(b - 'A' + 10);
    } else {
      digits[b] = -1;
    }
  }
  return digits;
}

constexpr std::array<int8_t, 256> kHexDigits = MakeHexDigits();

// The cast stops a byte above 0x7F from becoming a negative index where char is signed.
int HexDigit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lowered(text);
  LowerAsciiInto(lowered, lowered.data());
  return lowered;
}

void LowerAsciiInto(std::string_view text, char* out) {
  const char* const begin = text.data();
  const size_t size = text.size();
  size_t i = 0;
  // Eight bytes at a time while none is above 0x7F (so none starts a double-byte character).
  for (; i + 8 <= size; i += 8) {
    uint64_t bytes = 0;
    std::memcpy(&bytes, begin + i, 8);
    // A block holding a high byte is left whole to the byte loop, so that loop starts right after
    // all-ASCII bytes and never inside a double-byte character.
    if ((bytes & 0x8080808080808080ull) != 0) break;
    bytes = LowerEightAscii(bytes);
    std::memcpy(out + i, &bytes, 8);
  }
  for (; i < size; ++i) {
    // A lead byte and its trail are copied unchanged, since the trail can be a letter. A lead byte
    // in the last position has no trail and passes through LowerLetter unchanged.
    if (IsLeadByte(static_cast<unsigned char>(begin[i])) && i + 1 < size) {
      out[i] = begin[i];
      ++i;
      out[i] = begin[i];
      continue;
    }
    out[i] = LowerLetter(begin[i]);
  }
}

bool ContainsIgnoringCase(std::string_view text, std::string_view what) {
  if (what.empty()) return true;
  for (size_t i = 0; i + what.size() <= text.size();) {
    size_t k = 0;
    while (k < what.size() && LowerLetter(text[i + k]) == LowerLetter(what[k])) ++k;
    if (k == what.size()) return true;
    // Stepping two past a lead byte means a trail byte is never tried as the first byte of a
    // match.
    i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return false;
}

bool ParseHex(std::string_view digits, uint32_t& value) {
  // Eight digits at most fit 32 bits, so the loop cannot overflow; "1F" gives 1*16+15 = 31. On
  // failure `value` keeps what it held.
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t result = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    result = result * 16 + static_cast<uint32_t>(digit);
  }
  value = result;
  return true;
}

bool ParseNumber(std::string_view text, uint32_t& value) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // "0x" alone leaves no digits, which ParseHex rejects.
    return ParseHex(std::string_view(text.data() + 2, text.size() - 2), value);
  }
  // Ten decimal digits in 64 bits cannot overflow, and the 32-bit range is checked afterwards, so
  // "4294967296" gives false.
  if (text.empty() || text.size() > 10) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  if (result > 0xFFFFFFFFu) return false;
  value = static_cast<uint32_t>(result);
  return true;
}

std::string HexText(uint32_t value) {
  static const char kDigits[] = "0123456789abcdef";
  char buffer[10];  // "0x" and at most 8 digits, written from the end
  char* at = buffer + sizeof buffer;
  // The do-while writes one digit for zero, giving "0x0"; 31 writes 'f' then '1' backwards, which
  // reads forward as "0x1f".
  do {
    *--at = kDigits[value % 16];
    value /= 16;
  } while (value != 0);
  *--at = 'x';
  *--at = '0';
  return std::string(at, static_cast<size_t>(buffer + sizeof buffer - at));
}

std::string DecimalText(int64_t value) { return std::to_string(value); }

}  // namespace precise
