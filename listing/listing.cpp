/*
 * Reads a listing one instruction line at a time. Continue takes a piece and keeps any
 * unterminated tail as lastLine_ with a line feed added. Read walks the piece and splits lines at
 * LF, CR LF or a lone CR. It takes the fields in one pass through ScanListingFields, and falls
 * back to CheckListingFields only to name a problem. Each Next overload calls Read and copies out
 * what its line type holds. The line number, the end of the previous instruction and the first
 * error carry across pieces.
 */
#include "listing/listing.h"

#include <cstring>

#include "listing/listing_fields.h"
#include "text/encoding.h"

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
  // The remembered line feed pointed into the previous piece, so it is reset.
  nextLineFeed_ = nullptr;
  while (size_ > 0 && data[size_ - 1] != '\n' && data[size_ - 1] != '\r') --size_;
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

bool ListingReader::Next(ListingLineView& line) {
  ListingFields fields;
  if (!Read(fields, nullptr)) return false;
  line.address = fields.address;
  line.text = text_;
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
  // Once an error is recorded, every later call returns false at once.
  if (!error_.empty()) return false;
  for (;;) {
    if (begin_ == size_) {
      if (!lastLinePending_) return false;
      // The tail is served after the piece from lastLine_, which lives in the reader itself.
      lastLinePending_ = false;
      data_ = lastLine_.data();
      size_ = lastLine_.size();
      begin_ = 0;
      nextLineFeed_ = nullptr;
    }
    const char* const line = data_ + begin_;
    const char* const limit = data_ + size_;
    ++lineNumber_;
    // A well-formed line is taken in one pass; any other is looked at rule by rule.
    const bool scanned = ScanListingFields(line, limit, fields);
    // A scanned line has no CR or LF before the dump's tab, so the line end is searched for only
    // from the text on.
    const char* const from = scanned ? fields.dumpEnd + 1 : line;
    // The line ends at a line feed, a CR and a line feed, or a CR alone. The next line feed is
    // looked for once for all the lines before it, which in a file of CRs alone are many.
    if (nextLineFeed_ == nullptr || nextLineFeed_ < from) {
      const void* found = std::memchr(from, '\n', static_cast<size_t>(limit - from));
      nextLineFeed_ = found != nullptr ? static_cast<const char*>(found) : limit;
    }
    const char* const lineFeed = nextLineFeed_;
    const char* const cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<size_t>(lineFeed - from)));
    const char* const end = cr != nullptr ? cr : lineFeed;
    // A CR ends its line alone when no line feed directly follows it, or when the search reached
    // the limit. For "x\ry\n", the first line ends at the CR and the next starts at "y".
    const bool crAlone = cr != nullptr && (cr + 1 != lineFeed || lineFeed == limit);
    begin_ = static_cast<size_t>((crAlone ? cr : lineFeed) + 1 - data_);
    if (!scanned) {
      // Empty lines and lines starting with ';' are skipped without error, though lineNumber_
      // still counts them.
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
      // Without a caller string the conversion lands in converted_, which text_ then views until
      // the next line.
      std::string& converted = text != nullptr ? *text : converted_;
      if (!Utf8ToCp936Strict(textBegin, textLength, converted)) {
        return Fail("the instruction text is not valid UTF-8 or has a character outside code page 936");
      }
      text_ = converted;
    } else {
      text_ = std::string_view(textBegin, textLength);
      if (text != nullptr) text->assign(textBegin, textLength);
    }
    // Instructions must not overlap, but gaps are allowed. After 401000 with 3 bytes,
    // endOfPrevious_ is 0x401003, so an address of 401002 fails.
    if (fields.address < endOfPrevious_) return Fail("the address lies inside the previous instruction");
    // The sum is widened so that an instruction near 0xFFFFFFFF cannot wrap around to a small end.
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
  // Lines read before the error are dropped, so the caller gets either all lines or none.
  lines.clear();
  return false;
}
