#include "tools/quillet/listing_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>

#include "platform/platform.h"
#include "text/encoding.h"
#include "tools/quillet/translated_input.h"

namespace {

// Bytes read at a time; a piece grows when a single line is longer.
constexpr size_t kPieceSize = 256 * 1024;

// One past the last line end (LF, or a CR alone) among the bytes from `from` to `size`; 0 when
// there is none. A CR in the last byte is left for the next read, which may bring its LF.
size_t EndOfLastLine(const char* data, size_t from, size_t size) {
  for (size_t i = size; i > from; --i) {
    const char c = data[i - 1];
    if (c == '\n' || (c == '\r' && i < size)) return i;
  }
  return 0;
}

// A read or open error in words.
std::string Reason(int error) {
  if (error == ENOENT) return "no such file";
  if (error == EISDIR) return "it is a directory";
  return std::strerror(error);
}

}  // namespace

ListingInput::ListingInput(const ListingOptions& options, Console& console)
    : options_(options),
      console_(console),
      standardInput_(options.file.empty() || options.file == "-"),
      name_(standardInput_ ? std::string("standard input") : options.file) {}

ListingInput::~ListingInput() {
  if (ownsFile_) std::fclose(file_);
  if (copy_ != nullptr) std::fclose(copy_);
}

bool ListingInput::Open(int readings) {
  if (!options_.from.empty()) return OpenTranslated();
  if (standardInput_) {
    file_ = console_.inFile;
  } else {
    const std::u16string path = Utf8ToUtf16(options_.file);
    file_ = platform::OpenFileForReading(path);
    if (file_ == nullptr) {
      int error = errno;
      const platform::FileState state = platform::StateOfFile(path);
      if (state == platform::FileState::kMissing) error = ENOENT;
      if (state == platform::FileState::kDirectory) error = EISDIR;
      return CannotRead(error);
    }
    ownsFile_ = true;
  }
  // A second reading of a file on disk starts it again; anything else is copied as it is read.
  if (readings > 1 && (standardInput_ || !platform::IsDiskFile(file_))) {
    copy_ = platform::OpenTemporaryFile();
    if (copy_ == nullptr) return CannotCopy(errno);
  }
  return true;
}

bool ListingInput::OpenTranslated() {
  std::string bytes;
  errno = 0;
  if (!ReadListingBytes(options_, console_, bytes)) return CannotRead(errno);
  file_ = platform::OpenTemporaryFile();
  if (file_ == nullptr) return CannotCopy(errno);
  ownsFile_ = true;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
    return CannotCopy(errno);
  }
  std::rewind(file_);
  return true;
}

bool ListingInput::ForEachLine(const std::function<bool(ListingLine&)>& handle) {
  return ForEachLineAs<ListingLine>(handle);
}

bool ListingInput::ForEachLineText(const std::function<bool(ListingLineText&)>& handle) {
  return ForEachLineAs<ListingLineText>(handle);
}

bool ListingInput::CheckAllLines() {
  return ReadPieces([](ListingReader& reader) {
    while (reader.Check()) {
    }
    return true;
  });
}

bool ListingInput::StartReading() {
  if (++readings_ == 1) {
    reading_ = file_;
    return true;
  }
  reading_ = copy_ != nullptr ? copy_ : file_;
  if (reading_ == nullptr) return true;  // the console's stream, which is not read again
  if (reading_ == copy_ && std::fflush(copy_) != 0) return CannotCopy(errno);
  std::rewind(reading_);
  return true;
}

bool ListingInput::ReadBytes(char* data, size_t size, size_t& got) {
  if (reading_ == nullptr) {
    if (readings_ > 1) {
      got = 0;
      return true;
    }
    console_.in.read(data, static_cast<std::streamsize>(size));
    got = static_cast<size_t>(console_.in.gcount());
    if (console_.in.bad()) return CannotRead(0);
  } else {
    errno = 0;
    got = std::fread(data, 1, size, reading_);
    if (got < size && std::ferror(reading_)) return reading_ == copy_ && readings_ > 1 ? CannotCopy(errno) : CannotRead(errno);
  }
  if (copy_ != nullptr && readings_ == 1 && got > 0 && std::fwrite(data, 1, got, copy_) != got) return CannotCopy(errno);
  return true;
}

bool ListingInput::ReadPieces(const std::function<bool(ListingReader&)>& read) {
  if (!StartReading()) return false;
  if (buffer_.empty()) buffer_.resize(kPieceSize);
  std::vector<char>& buffer = buffer_;
  size_t kept = 0;  // the start of a line whose end has not been read yet
  ListingReader reader(options_.encoding);
  for (;;) {
    if (kept == buffer.size()) buffer.resize(buffer.size() * 2);
    size_t got = 0;
    if (!ReadBytes(buffer.data() + kept, buffer.size() - kept, got)) return false;
    const bool atEnd = got == 0;
    const size_t filled = kept + got;
    // Whole lines only, so that no line is cut between two pieces; at the end, whatever is left.
    // The kept bytes' last one is looked at again: a CR there may now be known to stand alone.
    const size_t pieceEnd = atEnd ? filled : EndOfLastLine(buffer.data(), kept > 0 ? kept - 1 : 0, filled);
    if (!atEnd && pieceEnd == 0) {
      kept = filled;
      continue;
    }
    reader.Continue(buffer.data(), pieceEnd);
    if (!read(reader)) return false;
    if (!reader.error().empty()) return IllFormed(reader.error());
    if (atEnd) return true;
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(pieceEnd), buffer.begin() + static_cast<std::ptrdiff_t>(filled),
              buffer.begin());
    kept = filled - pieceEnd;
  }
}

bool ListingInput::CannotRead(int error) {
  console_.err << "quillet: cannot read " << name_;
  if (error != 0) console_.err << ": " << Reason(error);
  console_.err << "\n";
  return false;
}

bool ListingInput::CannotCopy(int error) {
  console_.err << "quillet: cannot keep a temporary copy of " << name_ << " to read it again";
  if (error != 0) console_.err << ": " << std::strerror(error);
  console_.err << "\n";
  return false;
}

bool ListingInput::IllFormed(const std::string& error) {
  console_.err << "quillet: " << name_ << ": " << error << "\n";
  return false;
}
