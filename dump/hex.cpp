#include "dump/hex.h"

#include <cstring>

#include "platform/platform.h"

namespace {

// The 1-based position of the upper-cased character in "0123456789ABCDEF", minus one; a
// character that is not there has position -1 and so the value -2. Worked out for every byte once,
// at compile time: the conversion looks each character up instead of searching the digits.
struct DigitTable {
  signed char value[256];
};

constexpr DigitTable MakeDigitTable() {
  const char digits[] = "0123456789ABCDEF";
  DigitTable table{};
  for (int c = 0; c < 256; ++c) {
    const int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    int position = -1;
    for (int i = 0; i < 16 && c != 0; ++i) {
      if (digits[i] == upper) position = i + 1;
    }
    table.value[c] = static_cast<signed char>(position - 1);
  }
  return table;
}

constexpr DigitTable kDigitValues = MakeDigitTable();

inline int DigitValue(unsigned char c) { return kDigitValues.value[c]; }

}  // namespace

Bytes HexTextToBytes(const Text& text) {
  const size_t length = std::strlen(text.c_str());
  Bytes bytes;
  bytes.reserve(length / 2 + 1);
  for (size_t i = 0; i < length; i += 2) {
    int value = DigitValue(static_cast<unsigned char>(text[i]));
    if (i + 1 < length) value = value * 16 + DigitValue(static_cast<unsigned char>(text[i + 1]));
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    platform::ProcessPendingMessages();
  }
  return bytes;
}
