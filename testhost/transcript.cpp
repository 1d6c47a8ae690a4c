/*
 * Formats transcript text. Quote escapes quotes, backslashes and line breaks after the input is
 * turned into UTF-8. The converters move text between UTF-8, wide UTF-16 and code page 936. Emit
 * writes each line and flushes it.
 */
#include "testhost/transcript.h"

#include <cstdio>

#include "platform/platform.h"
#include "text/encoding.h"

namespace transcript {

void Emit(const std::string& line) {
  std::string out = line + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

std::string Quote(const std::string& utf8) {
  std::string out = "\"";
  // Only these four characters are escaped; other control bytes and non-ASCII UTF-8 pass through
  // unchanged.
  for (char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string QuoteCp936(const std::string& cp936) { return Quote(Cp936ToUtf8(cp936)); }

std::string QuoteWide(const std::wstring& text) { return Quote(WideToUtf8(text)); }

std::string WideToUtf8(const std::wstring& text) { return Utf16ToUtf8(std::u16string(text.begin(), text.end())); }

std::wstring Utf8ToWide(const std::string& text) {
  const std::u16string units = Utf8ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

std::string Utf8ToCp936(const std::string& text) { return platform::Utf16ToCp936(Utf8ToUtf16(text)); }

std::string Address(uint32_t value) {
  char buffer[16];
  // Values are zero-padded to eight digits, for example 0x4010 gives "00004010".
  std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(value));
  return buffer;
}

std::string HexBytes(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    // The high nibble comes first, so byte 0x0A becomes "0A".
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

}  // namespace transcript
