#include "text/encoding.h"

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "text/eight_bytes.h"

namespace {

std::string UnitsToBytes(const std::u16string& units) {
  std::string bytes(units.size() * 2, '\0');
  for (size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return bytes;
}

// Strict UTF-8 decoding into UTF-16 code units (code page 936 has nothing beyond the BMP).
bool DecodeUtf8(const char* in, size_t size, std::u16string& out) {
  out.clear();
  size_t i = 0;
  while (i < size) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    uint32_t cp;
    size_t extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F;
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F;
      extra = 2;
    } else {
      return false;  // a stray continuation byte, an overlong lead, or a character beyond the BMP
    }
    if (i + extra >= size) return false;  // cut off at the end
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char t = static_cast<unsigned char>(in[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if (extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    out.push_back(static_cast<char16_t>(cp));
    i += 1 + extra;
  }
  return true;
}

// Whether every byte is from 0x01 to 0x7F: UTF-8 and code page 936 spell such a text alike.
// Eight bytes at a time: no byte may have its high bit set or be zero.
bool PlainAscii(const char* text, size_t size) {
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const uint64_t eight = Load8(text + i);
    if (((eight & kHighBits) | ZeroBytes(eight)) != 0) return false;
  }
  for (; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

// The double-byte characters of code page 936: a lead byte 0x81 to 0xFE, a trail byte 0x40 to 0xFE.
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr size_t kTrailCount = kLastTrail - kFirstTrail + 1;

// A character's UTF-8 in a word: up to three bytes from the lowest, their number in the top byte.
constexpr uint32_t kNotAsked = 0;
constexpr uint32_t kNotOneCharacter = 1;

uint32_t PackUtf8(char16_t unit) {
  std::string bytes;
  AppendUtf8(unit, bytes);
  uint32_t packed = static_cast<uint32_t>(bytes.size()) << 24;
  for (size_t i = 0; i < bytes.size(); ++i) {
    packed |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return packed;
}

// Writes all three bytes, of which the character may use fewer; returns the character's end.
char* WritePacked(uint32_t packed, char* at) {
  at[0] = static_cast<char>(packed & 0xFF);
  at[1] = static_cast<char>((packed >> 8) & 0xFF);
  at[2] = static_cast<char>((packed >> 16) & 0xFF);
  return at + (packed >> 24);
}

// The UTF-8 of each double-byte character as the platform converts it, kNotAsked until it is
// first met: the platform's conversion costs far more than a lookup. One table for each thread.
uint32_t* KnownCharacters() {
  thread_local std::vector<uint32_t> known((kLastLead - kFirstLead + 1) * kTrailCount, kNotAsked);
  return known.data();
}

// Anything but one character ('?' marks a pair the platform cannot map) is kNotOneCharacter.
uint32_t AskPlatform(unsigned lead, unsigned trail) {
  const std::u16string units = platform::Cp936ToUtf16(std::string{static_cast<char>(lead), static_cast<char>(trail)});
  return units.size() == 1 && units[0] != u'?' ? PackUtf8(units[0]) : kNotOneCharacter;
}

std::string PlatformCp936ToUtf8(const std::string& cp936) {
  std::string out;
  for (char16_t unit : platform::Cp936ToUtf16(cp936)) AppendUtf8(unit, out);
  return out;
}

}  // namespace

bool Utf8ToCp936Strict(const std::string& utf8, std::string& cp936) {
  return Utf8ToCp936Strict(utf8.data(), utf8.size(), cp936);
}

bool Utf8ToCp936Strict(const char* utf8, size_t size, std::string& cp936) {
  if (PlainAscii(utf8, size)) {
    cp936.assign(utf8, size);
    return true;
  }
  std::u16string units;
  if (!DecodeUtf8(utf8, size, units)) return false;
  cp936 = platform::Utf16ToCp936(units);
  // A character the code page lacks comes back as '?' (or a look-alike): the round trip shows it.
  return platform::Cp936ToUtf16(cp936) == units;
}

std::string Cp936ToUtf8(const std::string& cp936) {
  std::string utf8;
  AppendCp936AsUtf8(cp936.data(), cp936.size(), utf8);
  return utf8;
}

// Code page 936 is stateless: a text is converted character by character, bytes below 0x80 as
// they are and double-byte characters from what the platform made of them before. A byte that is
// neither leaves the whole text to the platform, so that what it makes of such bytes stands.
void AppendCp936AsUtf8(const char* cp936, size_t size, std::string& utf8) {
  const size_t start = utf8.size();
  // Room for the most the text can become: a double-byte character is at most three bytes of
  // UTF-8, so the UTF-8 written never runs ahead of 1.5 times the bytes read.
  utf8.resize(start + size + size / 2);
  char* at = &utf8[start];
  uint32_t* known = nullptr;  // the thread's table, taken at the first byte from 0x80 up
  for (size_t i = 0; i < size;) {
    const unsigned lead = static_cast<unsigned char>(cp936[i]);
    if (lead < 0x80) {  // the same in both: eight bytes at a time while they are, then one
      for (uint64_t eight; size - i >= 8 && ((eight = Load8(cp936 + i)) & kHighBits) == 0; i += 8, at += 8) {
        Store8(at, eight);
      }
      for (; i < size && static_cast<unsigned char>(cp936[i]) < 0x80; ++i) *at++ = cp936[i];
      continue;
    }
    const unsigned trail = i + 1 < size ? static_cast<unsigned char>(cp936[i + 1]) : 0;
    const bool doubleByte = lead >= kFirstLead && lead <= kLastLead && trail >= kFirstTrail && trail <= kLastTrail;
    uint32_t packed = kNotOneCharacter;
    if (doubleByte) {
      if (known == nullptr) known = KnownCharacters();
      uint32_t& entry = known[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
      if (entry == kNotAsked) entry = AskPlatform(lead, trail);
      packed = entry;
    }
    if (packed == kNotOneCharacter) {
      utf8.resize(start);
      utf8 += PlatformCp936ToUtf8(std::string(cp936, size));
      return;
    }
    at = WritePacked(packed, at);
    i += 2;
  }
  utf8.resize(static_cast<size_t>(at - utf8.data()));
}

std::string TextToUtf16(TextView text, bool withTerminator) {
  const Text upToZero(text.substr(0, text.find('\0')));
  std::u16string units = platform::Cp936ToUtf16(upToZero);
  size_t zero = units.find(u'\0');
  if (zero != std::u16string::npos) units.resize(zero);
  if (withTerminator) units.push_back(u'\0');
  return UnitsToBytes(units);
}

Text Utf16ToText(const std::string& bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  if (units.empty()) return Text();
  return platform::Utf16ToCp936(units);
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
    return;
  }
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
      if (lead >= 0xC2 && lead <= 0xDF) {
        trails = 1;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        trails = 2;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        trails = 3;
      } else {
        ok = false;
      }
      cp = lead & (0x3F >> trails);
    }
    for (size_t k = 1; ok && k <= trails; ++k) {
      const unsigned char trail = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
      ok = (trail & 0xC0) == 0x80;
      cp = (cp << 6) | (trail & 0x3F);
    }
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
