#include "dump/hex.h"

#include <cstring>

#include "platform/platform.h"

namespace {

// The 1-based position of the upper-cased character in "0123456789ABCDEF", minus one; a
// character that is not there has position -1 and so the value -2.
int DigitValue(unsigned char c) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  const char* found = c == 0 ? nullptr : std::strchr(kDigits, c);
  int position = found ? static_cast<int>(found - kDigits) + 1 : -1;
  return position - 1;
}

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
