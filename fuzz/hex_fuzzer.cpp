// HexTextToBytes on any text: one byte for every two characters up to the first zero byte,
// whatever the characters are.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dump/hex.h"
#include "fuzz/fuzz_check.h"

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Text text(reinterpret_cast<const char*>(data), size);
  const Bytes bytes = HexTextToBytes(text);
  const size_t length = std::strlen(text.c_str());
  FUZZ_CHECK(bytes.size() == (length + 1) / 2);

  // Hex digits come back as the same digits, upper-cased, a lone last digit with a leading 0.
  bool allDigits = true;
  for (size_t i = 0; i < length; ++i) allDigits = allDigits && IsHexDigit(text[i]);
  if (allDigits) {
    static const char kDigits[] = "0123456789ABCDEF";
    Text spelled;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (2 * i + 1 < length) spelled += kDigits[bytes[i] >> 4];
      else FUZZ_CHECK(bytes[i] < 16);
      spelled += kDigits[bytes[i] & 15];
    }
    for (size_t i = 0; i < length; ++i) FUZZ_CHECK(spelled[i] == Upper(text[i]));
  }
  return 0;
}
