#include "tools/listing/listing.h"

#include "platform/platform.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseListingAddress(const std::string& field, uint32_t& address) {
  if (field.empty() || field.size() > 8) return false;
  address = 0;
  for (char c : field) {
    int d = HexDigit(c);
    if (d < 0) return false;
    address = address * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

namespace {

// DUMP: hex digit pairs, with blanks between groups and ':' after prefix bytes.
bool ParseDump(const std::string& field, std::vector<uint8_t>& bytes, std::string& problem) {
  std::string digits;
  for (char c : field) {
    if (c == ' ' || c == ':') continue;
    if (HexDigit(c) < 0) {
      problem = "the dump holds a character that is not a hex digit, a blank or ':'";
      return false;
    }
    digits += c;
  }
  if (digits.empty()) {
    problem = "the dump is empty";
    return false;
  }
  if (digits.size() % 2 != 0) {
    problem = "the dump has an odd number of hex digits";
    return false;
  }
  bytes.clear();
  for (size_t i = 0; i < digits.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])));
  }
  return true;
}

// Strict UTF-8 decoding into UTF-16 code units (code page 936 has nothing beyond the BMP).
bool DecodeUtf8(const std::string& in, std::u16string& out) {
  out.clear();
  size_t i = 0;
  while (i < in.size()) {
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
    if (i + extra >= in.size()) return false;  // cut off at the end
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

void AppendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool Utf8ToCp936Strict(const std::string& utf8, std::string& cp936) {
  std::u16string units;
  if (!DecodeUtf8(utf8, units)) return false;
  cp936 = platform::Utf16ToCp936(units);
  // A character the code page lacks comes back as '?' (or a look-alike): the round trip shows it.
  return platform::Cp936ToUtf16(cp936) == units;
}

std::string Cp936ToUtf8(const std::string& cp936) {
  std::string out;
  for (char16_t unit : platform::Cp936ToUtf16(cp936)) AppendUtf8(unit, out);
  return out;
}

bool ParseListing(const std::string& content, ListingEncoding encoding, std::vector<ListingLine>& lines,
                  std::string& error) {
  lines.clear();
  uint64_t endOfPrevious = 0;
  int lineNumber = 0;
  size_t begin = 0;
  while (begin < content.size()) {
    size_t end = content.find('\n', begin);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(begin, end - begin);
    begin = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;

    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      lines.clear();
      return false;
    };
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) return fail("expected ADDRESS<TAB>DUMP<TAB>TEXT");

    ListingLine entry;
    entry.lineNumber = lineNumber;
    if (!ParseListingAddress(line.substr(0, tab1), entry.address)) {
      return fail("the address is not 1 to 8 hex digits");
    }
    entry.dump = line.substr(tab1 + 1, tab2 - tab1 - 1);
    std::string problem;
    if (!ParseDump(entry.dump, entry.bytes, problem)) return fail(problem);
    std::string text = line.substr(tab2 + 1);
    if (text.find('\0') != std::string::npos) return fail("the instruction text holds a zero byte");
    if (encoding == ListingEncoding::Utf8) {
      if (!Utf8ToCp936Strict(text, entry.text)) {
        return fail("the instruction text is not valid UTF-8 or has a character outside code page 936");
      }
    } else {
      entry.text = text;
    }
    if (entry.address < endOfPrevious) return fail("the address lies inside the previous instruction");
    endOfPrevious = static_cast<uint64_t>(entry.address) + entry.bytes.size();
    lines.push_back(std::move(entry));
  }
  return true;
}
