// The listing reader on any file content, read both as code page 936 and as UTF-8: the reader
// whole and in pieces that end at line ends, `quillet annotate` and `quillet walk` reading the
// content from standard input and from a file, and `quillet check --listing` on the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "listing/listing.h"
#include "listing/listing_fields.h"
#include "tools/quillet/quillet.h"

namespace {

// The TEXT field of the 1-based line of the content, as the file holds it. A line ends at a line
// feed, a CR and a line feed, or a CR alone.
std::string RawText(const std::string& content, int lineNumber) {
  size_t begin = 0;
  for (int i = 1; i < lineNumber; ++i) {
    begin = content.find_first_of("\r\n", begin);
    begin += content.compare(begin, 2, "\r\n") == 0 ? 2 : 1;
  }
  const size_t end = content.find_first_of("\r\n", begin);
  const std::string line = content.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  return line.substr(line.find('\t', line.find('\t') + 1) + 1);
}

bool SameLine(const ListingLine& a, const ListingLine& b) {
  return a.address == b.address && a.bytes == b.bytes && a.dump == b.dump && a.text == b.text &&
         a.lineNumber == b.lineNumber;
}

// The reader fed one line a piece, each piece in a buffer of its own size (so that a read past a
// piece's end is caught), reads what it reads from the whole content.
void CheckPieces(const std::string& content, ListingEncoding encoding, const std::vector<ListingLine>& whole,
                 const std::string& wholeError) {
  ListingReader reader(encoding);
  std::vector<ListingLine> lines;
  ListingLine line;
  for (size_t begin = 0; begin <= content.size();) {
    // The line's end: a line feed, or a CR with its line feed if one follows.
    size_t end = content.find_first_of("\r\n", begin);
    end = end == std::string::npos ? content.size() : end + (content.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    std::unique_ptr<char[]> piece(new char[end - begin]);
    std::copy(content.begin() + static_cast<std::ptrdiff_t>(begin), content.begin() + static_cast<std::ptrdiff_t>(end),
              piece.get());
    reader.Continue(piece.get(), end - begin);
    while (reader.Next(line)) lines.push_back(line);
    if (!reader.error().empty() || end == content.size()) break;
    begin = end;
  }
  FUZZ_CHECK(reader.error() == wholeError);
  if (!wholeError.empty()) return;
  FUZZ_CHECK(lines.size() == whole.size());
  for (size_t i = 0; i < lines.size(); ++i) FUZZ_CHECK(SameLine(lines[i], whole[i]));
}

// Next with a ListingLineText and Check read what Next with a ListingLine reads, and stop at the
// same line with the same message.
void CheckLighterReadings(const std::string& content, ListingEncoding encoding, const std::vector<ListingLine>& whole,
                          const std::string& wholeError) {
  ListingReader texts(content, encoding), checks(content, encoding);
  ListingLineText text;
  size_t read = 0;
  for (; texts.Next(text); ++read) {
    if (!wholeError.empty()) continue;
    FUZZ_CHECK(read < whole.size());
    FUZZ_CHECK(text.address == whole[read].address && text.text == whole[read].text &&
               text.lineNumber == whole[read].lineNumber);
  }
  size_t checked = 0;
  while (checks.Check()) ++checked;
  FUZZ_CHECK(texts.error() == wholeError && checks.error() == wholeError);
  FUZZ_CHECK(checked == read);
  if (wholeError.empty()) FUZZ_CHECK(read == whole.size());
}

// The one-pass scan of every line's first two fields says what the field rules say, on the line
// alone in a buffer of its own size with its line feed.
void CheckFieldScan(const std::string& content) {
  for (size_t begin = 0; begin < content.size();) {
    const size_t newline = content.find('\n', begin);
    const size_t end = newline == std::string::npos ? content.size() : newline;
    std::string line = content.substr(begin, end - begin);
    begin = end + 1;
    const size_t length = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
    line += '\n';
    std::unique_ptr<char[]> buffer(new char[line.size()]);
    std::copy(line.begin(), line.end(), buffer.get());
    ListingFields checked, scanned;
    std::string problem;
    const bool wellFormed = CheckListingFields(buffer.get(), buffer.get() + length, checked, problem);
    FUZZ_CHECK(ScanListingFields(buffer.get(), buffer.get() + line.size(), scanned) == wellFormed);
    FUZZ_CHECK(wellFormed == problem.empty());
    if (!wellFormed) continue;
    FUZZ_CHECK(scanned.address == checked.address && scanned.dump == checked.dump &&
               scanned.dumpEnd == checked.dumpEnd && scanned.byteCount == checked.byteCount);
  }
}

struct ToolRun {
  int status;
  std::string out, err;
};

const char* EncodingName(ListingEncoding encoding) { return encoding == ListingEncoding::Gbk ? "gbk" : "utf8"; }

ToolRun RunTool(const char* command, const std::string& content, ListingEncoding encoding) {
  std::istringstream in(content);
  std::ostringstream out, err;
  Console console{in, out, err};
  const int status = RunQuillet({command, "--encoding", EncodingName(encoding)}, console);
  return {status, out.str(), err.str()};
}

std::string g_listingFile;  // a scratch file for the content

void RemoveListingFile() { std::remove(g_listingFile.c_str()); }

// The same command on the content as a FILE, which the tool reads in pieces of its own.
ToolRun RunToolOnFile(const char* command, const std::string& content, ListingEncoding encoding) {
  {
    std::ofstream file(g_listingFile, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    FUZZ_CHECK(file.good());
  }
  std::istringstream in;
  std::ostringstream out, err;
  Console console{in, out, err};
  const int status = RunQuillet({command, "--encoding", EncodingName(encoding), g_listingFile}, console);
  return {status, out.str(), err.str()};
}

// A run on the file says what the run on standard input says, naming the file instead.
void CheckSameAsStandardInput(const ToolRun& fromFile, const ToolRun& fromInput) {
  FUZZ_CHECK(fromFile.status == fromInput.status && fromFile.out == fromInput.out);
  std::string err = fromInput.err;
  const std::string name = "standard input";
  const size_t at = err.find(name);
  if (at != std::string::npos) err.replace(at, name.size(), g_listingFile);
  FUZZ_CHECK(fromFile.err == err);
}

size_t CountLineEnds(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

// `quillet check --listing` on the content as the FILE that RunToolOnFile wrote: it reads the
// listing as annotate does, and the shipped libraries pass whenever the listing can be read.
void CheckListingReport(ListingEncoding encoding, bool parsed, size_t instructions) {
  std::istringstream in;
  std::ostringstream out, err;
  Console console{in, out, err};
  const int status = RunQuillet({"check", "--encoding", EncodingName(encoding), "--listing", g_listingFile}, console);
  if (!parsed) {
    FUZZ_CHECK(status == kExitFailure && out.str().empty() && !err.str().empty());
    return;
  }
  FUZZ_CHECK(status == kExitSuccess && err.str().empty());
  FUZZ_CHECK(out.str().find("\nlisting: " + std::to_string(instructions) + " instructions, ") != std::string::npos);
}

// `quillet annotate` and `quillet walk` on the content as standard input: they succeed exactly when
// the reader does (the walk also needs an instruction), and a failure prints nothing but its
// message. annotate prints a line for every instruction, the walk at most one for each.
void CheckTool(const std::string& content, ListingEncoding encoding, bool parsed, size_t instructions) {
  const ToolRun annotate = RunTool("annotate", content, encoding);
  const ToolRun walk = RunTool("walk", content, encoding);
  CheckSameAsStandardInput(RunToolOnFile("annotate", content, encoding), annotate);
  CheckSameAsStandardInput(RunToolOnFile("walk", content, encoding), walk);
  CheckListingReport(encoding, parsed, instructions);
  if (!parsed) {
    for (const ToolRun& run : {annotate, walk}) {
      FUZZ_CHECK(run.status == kExitFailure && run.out.empty());
      FUZZ_CHECK(run.err.rfind("quillet: standard input: line ", 0) == 0);
    }
    return;
  }
  FUZZ_CHECK(annotate.status == kExitSuccess && annotate.err.empty());
  if (instructions == 0) {
    FUZZ_CHECK(walk.status == kExitFailure && walk.out.empty() && !walk.err.empty());
    return;
  }
  FUZZ_CHECK(walk.status == kExitSuccess && walk.err.empty());
  if (encoding == ListingEncoding::Gbk) {
    FUZZ_CHECK(CountLineEnds(annotate.out) == instructions);
    const size_t walked = CountLineEnds(walk.out);
    FUZZ_CHECK(walked >= 1 && walked <= instructions);
  }
}

// The reader's checks in both encodings; the tool, which costs far more, in the one `withTool` picks.
void Check(const std::string& content, ListingEncoding encoding, bool withTool) {
  std::vector<ListingLine> lines;
  std::string error;
  const bool parsed = ParseListing(content, encoding, lines, error);
  CheckPieces(content, encoding, lines, parsed ? std::string() : error);
  CheckLighterReadings(content, encoding, lines, parsed ? std::string() : error);
  if (withTool) CheckTool(content, encoding, parsed, lines.size());
  if (!parsed) {
    FUZZ_CHECK(lines.empty());
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    return;
  }
  uint64_t end = 0;
  int previousLine = 0;
  for (const ListingLine& line : lines) {
    FUZZ_CHECK(!line.bytes.empty());
    FUZZ_CHECK(line.address >= end);
    end = static_cast<uint64_t>(line.address) + line.bytes.size();
    FUZZ_CHECK(line.lineNumber > previousLine);
    previousLine = line.lineNumber;
    FUZZ_CHECK(line.text.find_first_of(std::string("\0\r\n", 3)) == std::string::npos);
    const std::string raw = RawText(content, line.lineNumber);
    // Code page 936 passes through; UTF-8 comes back as the same UTF-8.
    FUZZ_CHECK(encoding == ListingEncoding::Gbk ? line.text == raw : Cp936ToUtf8(line.text) == raw);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quillet-listing-fuzz-XXXXXX";
  const int fd = mkstemp(&name[0]);
  if (fd < 0) std::abort();
  close(fd);
  g_listingFile = name;
  std::atexit(RemoveListingFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  CheckFieldScan(content);
  Check(content, ListingEncoding::Gbk, size % 2 == 0);
  Check(content, ListingEncoding::Utf8, size % 2 == 1);
  return 0;
}
