#include "tools/listing/listing.h"

#include <cstring>

#include "engine/eight_bytes.h"
#include "platform/platform.h"

namespace {

// What a byte of ADDRESS or DUMP is: a hex digit's value, a separator of the dump (blank or ':'),
// or anything else.
constexpr unsigned char kDumpSeparator = 16;
constexpr unsigned char kNotHex = 255;

struct HexDigitTable {
  unsigned char value[256];
};

constexpr HexDigitTable MakeHexDigitTable() {
  HexDigitTable table{};
  for (int c = 0; c < 256; ++c) table.value[c] = kNotHex;
  for (int d = 0; d < 10; ++d) table.value['0' + d] = static_cast<unsigned char>(d);
  for (int d = 0; d < 6; ++d) {
    table.value['a' + d] = static_cast<unsigned char>(10 + d);
    table.value['A' + d] = static_cast<unsigned char>(10 + d);
  }
  table.value[static_cast<unsigned char>(' ')] = kDumpSeparator;
  table.value[static_cast<unsigned char>(':')] = kDumpSeparator;
  return table;
}

constexpr HexDigitTable kHexDigits = MakeHexDigitTable();

inline unsigned HexClass(char c) { return kHexDigits.value[static_cast<unsigned char>(c)]; }

bool ParseAddress(const char* field, size_t length, uint32_t& address) {
  if (length == 0 || length > 8) return false;
  address = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned d = HexClass(field[i]);
    if (d > 15) return false;
    address = address * 16 + d;
  }
  return true;
}

// DUMP: hex digit pairs, with blanks between groups and ':' after prefix bytes. The bytes go into
// `bytes` when it is given; `count` is their number either way.
bool ParseDump(const char* field, size_t length, std::vector<uint8_t>* bytes, size_t& count, std::string& problem) {
  if (bytes != nullptr) bytes->clear();
  count = 0;
  int high = -1;  // the first digit of a pair not yet complete
  for (size_t i = 0; i < length; ++i) {
    const unsigned d = HexClass(field[i]);
    if (d > 15) {
      if (d == kDumpSeparator) continue;
      problem = "the dump holds a character that is not a hex digit, a blank or ':'";
      return false;
    }
    if (high < 0) {
      high = static_cast<int>(d);
    } else {
      if (bytes != nullptr) bytes->push_back(static_cast<uint8_t>(high * 16 + static_cast<int>(d)));
      ++count;
      high = -1;
    }
  }
  if (count == 0 && high < 0) {
    problem = "the dump is empty";
    return false;
  }
  if (high >= 0) {
    problem = "the dump has an odd number of hex digits";
    return false;
  }
  return true;
}

// The first tab or line feed at or after `from`, or `end`; eight bytes at a time. The address and
// the dump are short, so this beats starting memchr twice.
inline const char* TabOrLineEnd(const char* from, const char* end) {
  for (; end - from >= 8; from += 8) {
    const uint64_t eight = Load8(from);
    const uint64_t marks = ZeroBytes(eight ^ (kEveryByte * '\t')) | ZeroBytes(eight ^ (kEveryByte * '\n'));
    if (marks != 0) return from + FirstMarked(marks);
  }
  while (from < end && *from != '\t' && *from != '\n') ++from;
  return from;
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

namespace {

// Whether every byte is from 0x01 to 0x7F: UTF-8 and code page 936 spell such a text alike.
bool PlainAscii(const std::string& text) {
  for (char c : text) {
    if (c <= 0) return false;  // zero, or 0x80 and above
  }
  return true;
}

}  // namespace

bool Utf8ToCp936Strict(const std::string& utf8, std::string& cp936) {
  if (PlainAscii(utf8)) {
    cp936 = utf8;
    return true;
  }
  std::u16string units;
  if (!DecodeUtf8(utf8, units)) return false;
  cp936 = platform::Utf16ToCp936(units);
  // A character the code page lacks comes back as '?' (or a look-alike): the round trip shows it.
  return platform::Cp936ToUtf16(cp936) == units;
}

std::string Cp936ToUtf8(const std::string& cp936) {
  if (PlainAscii(cp936)) return cp936;
  std::string out;
  for (char16_t unit : platform::Cp936ToUtf16(cp936)) AppendUtf8(unit, out);
  return out;
}

bool ParseListingAddress(const std::string& field, uint32_t& address) {
  return ParseAddress(field.data(), field.size(), address);
}

ListingReader::ListingReader(const std::string& content, ListingEncoding encoding) : encoding_(encoding) {
  Continue(content.data(), content.size());
}

ListingReader::ListingReader(ListingEncoding encoding) : encoding_(encoding) {}

void ListingReader::Continue(const char* data, size_t size) {
  data_ = data;
  size_ = size;
  begin_ = 0;
}

bool ListingReader::Next(ListingLine& line) { return Read(&line); }

bool ListingReader::Check() { return Read(nullptr); }

bool ListingReader::Read(ListingLine* entry) {
  if (!error_.empty()) return false;
  const char* const data = data_;
  const char* const pieceEnd = data_ + size_;
  while (begin_ < size_) {
    const char* line = data + begin_;
    ++lineNumber_;
    auto fail = [&](const std::string& what) {
      error_ = "line " + std::to_string(lineNumber_) + ": " + what;
      return false;
    };
    // ADDRESS and DUMP end at a tab; the line ends at a line feed (a CR before it is dropped).
    const char* tab1 = TabOrLineEnd(line, pieceEnd);
    const char* tab2 = tab1 < pieceEnd && *tab1 == '\t' ? TabOrLineEnd(tab1 + 1, pieceEnd) : tab1;
    const char* from = tab2 < pieceEnd && *tab2 == '\t' ? tab2 + 1 : tab2;
    const void* newline = std::memchr(from, '\n', static_cast<size_t>(pieceEnd - from));
    const char* lineEnd = newline ? static_cast<const char*>(newline) : pieceEnd;
    begin_ = static_cast<size_t>(lineEnd - data) + 1;
    size_t length = static_cast<size_t>(lineEnd - line);
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length == 0 || line[0] == ';') {
      continue;
    }
    // A tab found only in the CR dropped from the line's end, or no second tab, is no field end.
    if (tab1 >= line + length || tab2 >= line + length || *tab2 != '\t') {
      return fail("expected ADDRESS<TAB>DUMP<TAB>TEXT");
    }

    uint32_t address = 0;
    if (!ParseAddress(line, static_cast<size_t>(tab1 - line), address)) {
      return fail("the address is not 1 to 8 hex digits");
    }
    std::string problem;
    size_t byteCount = 0;
    if (!ParseDump(tab1 + 1, static_cast<size_t>(tab2 - tab1 - 1), entry ? &entry->bytes : nullptr, byteCount, problem)) {
      return fail(problem);
    }
    const char* text = tab2 + 1;
    const size_t textLength = static_cast<size_t>(line + length - text);
    if (std::memchr(text, '\0', textLength) != nullptr) return fail("the instruction text holds a zero byte");
    if (encoding_ == ListingEncoding::Utf8) {
      std::string scratch;
      if (!Utf8ToCp936Strict(std::string(text, textLength), entry ? entry->text : scratch)) {
        return fail("the instruction text is not valid UTF-8 or has a character outside code page 936");
      }
    } else if (entry != nullptr) {
      entry->text.assign(text, textLength);
    }
    if (address < endOfPrevious_) return fail("the address lies inside the previous instruction");
    endOfPrevious_ = static_cast<uint64_t>(address) + byteCount;
    if (entry != nullptr) {
      entry->lineNumber = lineNumber_;
      entry->address = address;
      entry->dump.assign(tab1 + 1, tab2);
    }
    return true;
  }
  return false;
}

bool ParseListing(const std::string& content, ListingEncoding encoding, std::vector<ListingLine>& lines,
                  std::string& error) {
  lines.clear();
  ListingReader reader(content, encoding);
  ListingLine line;
  while (reader.Next(line)) lines.push_back(line);
  if (reader.error().empty()) return true;
  error = reader.error();
  lines.clear();
  return false;
}
