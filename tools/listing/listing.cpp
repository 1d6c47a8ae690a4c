#include "tools/listing/listing.h"

#include <cstring>

#include "engine/eight_bytes.h"
#include "platform/platform.h"
#include "tools/listing/listing_fields.h"

namespace {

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

bool Utf8ToCp936(const char* utf8, size_t size, std::string& cp936) {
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

}  // namespace

bool Utf8ToCp936Strict(const std::string& utf8, std::string& cp936) {
  return Utf8ToCp936(utf8.data(), utf8.size(), cp936);
}

std::string Cp936ToUtf8(const std::string& cp936) {
  if (PlainAscii(cp936.data(), cp936.size())) return cp936;
  std::string out;
  for (char16_t unit : platform::Cp936ToUtf16(cp936)) AppendUtf8(unit, out);
  return out;
}

ListingReader::ListingReader(const std::string& content, ListingEncoding encoding) : encoding_(encoding) {
  Continue(content.data(), content.size());
}

ListingReader::ListingReader(ListingEncoding encoding) : encoding_(encoding) {}

void ListingReader::Continue(const char* data, size_t size) {
  data_ = data;
  size_ = size;
  begin_ = 0;
  // Zero bytes are rare: one search of the whole piece spares one for every text.
  pieceHasZero_ = size != 0 && std::memchr(data, '\0', size) != nullptr;
  while (size_ > 0 && data[size_ - 1] != '\n') --size_;
  lastLinePending_ = size_ < size;
  if (lastLinePending_) {
    lastLine_.assign(data + size_, size - size_);
    lastLine_ += '\n';
  }
}

bool ListingReader::Next(ListingLine& line) {
  ListingFields fields;
  if (!Read(fields, &line.text)) return false;
  ListingDumpBytes(fields, line.bytes);
  line.dump.assign(fields.dump, fields.dumpEnd);
  line.address = fields.address;
  line.lineNumber = lineNumber_;
  return true;
}

bool ListingReader::Next(ListingLineText& line) {
  ListingFields fields;
  if (!Read(fields, &line.text)) return false;
  line.address = fields.address;
  line.lineNumber = lineNumber_;
  return true;
}

bool ListingReader::Check() {
  ListingFields fields;
  return Read(fields, nullptr);
}

bool ListingReader::Fail(const std::string& problem) {
  error_ = "line " + std::to_string(lineNumber_) + ": " + problem;
  return false;
}

bool ListingReader::Read(ListingFields& fields, std::string* text) {
  if (!error_.empty()) return false;
  for (;;) {
    if (begin_ == size_) {
      if (!lastLinePending_) return false;
      lastLinePending_ = false;
      data_ = lastLine_.data();
      size_ = lastLine_.size();
      begin_ = 0;
    }
    const char* const line = data_ + begin_;
    const char* const limit = data_ + size_;
    ++lineNumber_;
    // A well-formed line is taken in one pass; any other is looked at rule by rule.
    const bool scanned = ScanListingFields(line, limit, fields);
    const char* const from = scanned ? fields.dumpEnd + 1 : line;
    const char* const lineEnd = static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(limit - from)));
    begin_ = static_cast<size_t>(lineEnd + 1 - data_);
    const char* const end = lineEnd > line && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;  // CR LF too
    if (!scanned) {
      if (end == line || *line == ';') continue;
      std::string problem;
      if (!CheckListingFields(line, end, fields, problem)) return Fail(problem);
    }

    const char* const textBegin = fields.dumpEnd + 1;
    const size_t textLength = static_cast<size_t>(end - textBegin);
    if (pieceHasZero_ && std::memchr(textBegin, '\0', textLength) != nullptr) {
      return Fail("the instruction text holds a zero byte");
    }
    if (encoding_ == ListingEncoding::Utf8) {
      if (!Utf8ToCp936(textBegin, textLength, text != nullptr ? *text : converted_)) {
        return Fail("the instruction text is not valid UTF-8 or has a character outside code page 936");
      }
    } else if (text != nullptr) {
      text->assign(textBegin, textLength);
    }
    if (fields.address < endOfPrevious_) return Fail("the address lies inside the previous instruction");
    endOfPrevious_ = static_cast<uint64_t>(fields.address) + fields.byteCount;
    return true;
  }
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
