/*
 * Reads a whole input, from a file or from standard input, and can pass it through the dialect
 * translator. KnownHostDialect lets option parsing reject a --from name before any input is read.
 */
#include "tools/quillet/translated_input.h"

#include <cstdio>
#include <istream>
#include <iterator>
#include <ostream>

#include "platform/platform.h"
#include "text/encoding.h"

#include "translate/listing_translation.h"

bool KnownHostDialect(const std::string& from) {
  translate::HostDialect dialect;
  return from.empty() || translate::HostDialectNamed(from, dialect);
}

namespace {

bool ReadStream(std::FILE* stream, std::string& bytes) {
  char piece[64 * 1024];
  size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, stream)) > 0) bytes.append(piece, got);
  return !std::ferror(stream);
}

}  // namespace

bool ReadInputBytes(const std::string& file, Console& console, std::string& bytes) {
  bytes.clear();
  if (file.empty() || file == "-") {
    // A C stream is read directly when the console has one. Otherwise the C++ stream is read,
    // where only badbit counts as a failure, since reaching the end is not one.
    if (console.inFile != nullptr) return ReadStream(console.inFile, bytes);
    bytes.assign(std::istreambuf_iterator<char>(console.in), std::istreambuf_iterator<char>());
    return !console.in.bad();
  }
  std::FILE* stream = platform::OpenFileForReading(Utf8ToUtf16(file));
  if (stream == nullptr) return false;
  const bool read = ReadStream(stream, bytes);
  std::fclose(stream);
  return read;
}

bool ReadListingBytes(const ListingOptions& options, Console& console, std::string& bytes) {
  if (!ReadInputBytes(options.file, console, bytes)) return false;
  translate::HostDialect dialect;
  // An empty or unrecognised --from leaves the bytes untouched and is not treated as an error
  // here.
  if (options.from.empty() || !translate::HostDialectNamed(options.from, dialect)) return true;
  translate::TranslationReport report;
  bytes = translate::TranslateListing(bytes, dialect, report);
  // Untranslated instructions stay in the output; only their count is reported, and the read still
  // succeeds.
  if (!report.unknown.empty()) {
    console.err << "quillet: " << report.unknown.size() << " of " << report.instructions
                << " instructions not translated from " << options.from << " (shown as \"?\?\?\")\n";
  }
  return true;
}
