// HexTextToBytes on any text: one byte for every two characters up to the first zero byte,
// whatever the characters are; and the export's result block made of the same text, called twice
// so that every block is replaced and released.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dump/hex.h"
#include "dump/hex_export.h"
#include "fuzz/fuzz_check.h"

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

uint32_t Int32At(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// The block the export hands out: 1, the count, then the bytes; null for no bytes.
void CheckExport(const Text& text, const Bytes& bytes) {
  const uint8_t* first = ConvertHexForExport(text.c_str());
  if (bytes.empty()) {
    FUZZ_CHECK(first == nullptr);
    return;
  }
  FUZZ_CHECK(first != nullptr);
  FUZZ_CHECK(Int32At(first - 8) == 1 && Int32At(first - 4) == bytes.size());
  FUZZ_CHECK(std::memcmp(first, bytes.data(), bytes.size()) == 0);
}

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

  CheckExport(text, bytes);
  const Text rest = length < 2 ? Text() : text.substr(2);
  CheckExport(rest, HexTextToBytes(rest));
  if (size % 2 == 0) FUZZ_CHECK(ConvertHexForExport(nullptr) == nullptr);
  return 0;
}
