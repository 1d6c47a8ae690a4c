/*
 * Converts between UTF-8 and UTF-16 without ever failing. Each ill-formed sequence becomes U+FFFD,
 * and decoding resumes at the next byte.
 */
#include "tools/quillet/utf.h"

#include "tools/listing/utf8_encode.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
    return;
  }
  // Above the BMP, the code point minus 0x10000 is split into two 10-bit halves. For example,
  // U+1F600 leaves 0xF600, which gives 0xD83D then 0xDE00.
  cp -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (cp >> 10));
  out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8) {
  static const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};  // shortest form per trail count
  std::u16string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t trails = 0;
    char32_t cp = lead;
    bool ok = true;
    if (lead >= 0x80) {
      // Leads 0xC0, 0xC1 and those above 0xF4 are rejected at once, since they can only begin
      // overlong forms or values past U+10FFFF.
      if (lead >= 0xC2 && lead <= 0xDF) {
        trails = 1;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        trails = 2;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        trails = 3;
      } else {
        ok = false;
      }
      // The mask keeps the lead's payload bits: 0x1F for two-byte forms, 0x0F for three-byte forms
      // and 0x07 for four-byte forms.
      cp = lead & (0x3F >> trails);
    }
    for (size_t k = 1; ok && k <= trails; ++k) {
      // Past the end, the trail is read as 0, which fails the continuation test, so a truncated
      // sequence yields U+FFFD for its lead.
      const unsigned char trail = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
      ok = (trail & 0xC0) == 0x80;
      cp = (cp << 6) | (trail & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogate code points. For example, E0 80
    // 80 decodes to 0, below the three-byte minimum of 0x800.
    ok = ok && cp >= kMinimum[trails] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    AppendUtf16(ok ? cp : kReplacement, out);
    i += ok ? 1 + trails : 1;
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16) {
  std::string out;
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t unit = utf16[i];
    // Only a high surrogate followed by a low one forms a pair; a lone surrogate of either kind
    // becomes U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00), out);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(kReplacement, out);
    } else {
      AppendUtf8(unit, out);
    }
  }
  return out;
}
