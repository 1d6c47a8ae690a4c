#include "tools/quillet/listing_input.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/platform.h"
#include "text/encoding.h"
#include "tools/quillet/translated_input.h"

namespace {

// Bytes read from a file at a time; a piece grows when a single line is longer.
constexpr size_t kPieceSize = 256 * 1024;

// One past the last line feed among the first `size` bytes; 0 when there is none.
size_t EndOfLastLine(const char* data, size_t size) {
  for (size_t i = size; i > 0; --i) {
    if (data[i - 1] == '\n') return i;
  }
  return 0;
}

}  // namespace

ListingInput::ListingInput(const ListingOptions& options, Console& console)
    : options_(options),
      console_(console),
      standardInput_(options.file.empty() || options.file == "-"),
      name_(standardInput_ ? std::string("standard input") : options.file) {}

bool ListingInput::Open() {
  if (!options_.from.empty()) {  // translated whole, then read as standard input is
    standardInput_ = true;
    return ReadListingBytes(options_, console_, content_) || CannotRead();
  }
  if (standardInput_) return ReadInputBytes(options_.file, console_, content_) || CannotRead();
  return platform::IsExistingFile(Utf8ToUtf16(options_.file)) || CannotRead();
}

bool ListingInput::ForEachLine(const std::function<void(ListingLine&)>& handle) {
  ListingLine line;
  return ReadPieces([&](ListingReader& reader) {
    while (reader.Next(line)) handle(line);
  });
}

bool ListingInput::ForEachLineText(const std::function<void(ListingLineText&)>& handle) {
  ListingLineText line;
  return ReadPieces([&](ListingReader& reader) {
    while (reader.Next(line)) handle(line);
  });
}

bool ListingInput::CheckAllLines() {
  return ReadPieces([](ListingReader& reader) {
    while (reader.Check()) {
    }
  });
}

bool ListingInput::ReadPieces(const std::function<void(ListingReader&)>& read) {
  if (!standardInput_) return ReadFileInPieces(read);
  ListingReader reader(content_, options_.encoding);
  read(reader);
  return reader.error().empty() || IllFormed(reader.error());
}

bool ListingInput::ReadFileInPieces(const std::function<void(ListingReader&)>& read) {
  std::FILE* file = platform::OpenFileForReading(Utf8ToUtf16(options_.file));
  if (file == nullptr) return CannotRead();
  if (buffer_.empty()) buffer_.resize(kPieceSize);
  std::vector<char>& buffer = buffer_;
  size_t kept = 0;  // the start of a line whose end has not been read yet
  ListingReader reader(options_.encoding);
  bool ok = true;
  for (bool atEnd = false; !atEnd && ok;) {
    if (kept == buffer.size()) buffer.resize(buffer.size() * 2);
    const size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
    if (got == 0 && std::ferror(file)) {
      ok = CannotRead();
      break;
    }
    atEnd = got == 0;
    const size_t filled = kept + got;
    // Whole lines only, so that no line is cut between two pieces; at the end, whatever is left.
    const size_t lineEnd = EndOfLastLine(buffer.data() + kept, got);
    if (!atEnd && lineEnd == 0) {
      kept = filled;
      continue;
    }
    const size_t pieceEnd = atEnd ? filled : kept + lineEnd;
    reader.Continue(buffer.data(), pieceEnd);
    read(reader);
    if (!reader.error().empty()) ok = IllFormed(reader.error());
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(pieceEnd), buffer.begin() + static_cast<std::ptrdiff_t>(filled),
              buffer.begin());
    kept = filled - pieceEnd;
  }
  std::fclose(file);
  return ok;
}

bool ListingInput::CannotRead() {
  console_.err << "quillet: cannot read " << name_ << "\n";
  return false;
}

bool ListingInput::IllFormed(const std::string& error) {
  console_.err << "quillet: " << name_ << ": " << error << "\n";
  return false;
}
