// The listing reader on any file content, read both as code page 936 and as UTF-8: the reader
// itself, and `quillet annotate` and `quillet walk` reading the content from standard input.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/listing/listing.h"
#include "tools/quillet/quillet.h"

namespace {

// The TEXT field of the 1-based line of the content, as the file holds it.
std::string RawText(const std::string& content, int lineNumber) {
  size_t begin = 0;
  for (int i = 1; i < lineNumber; ++i) begin = content.find('\n', begin) + 1;
  size_t end = content.find('\n', begin);
  std::string line = content.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.substr(line.find('\t', line.find('\t') + 1) + 1);
}

struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun RunTool(const char* command, const std::string& content, ListingEncoding encoding) {
  std::istringstream in(content);
  std::ostringstream out, err;
  Console console{in, out, err};
  const int status = RunQuillet({command, "--encoding", encoding == ListingEncoding::Gbk ? "gbk" : "utf8"}, console);
  return {status, out.str(), err.str()};
}

size_t CountLineEnds(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

// `quillet annotate` and `quillet walk` on the content as standard input: they succeed exactly when
// the reader does (the walk also needs an instruction), and a failure prints nothing but its
// message. annotate prints a line for every instruction, the walk at most one for each.
void CheckTool(const std::string& content, ListingEncoding encoding, bool parsed, size_t instructions) {
  const ToolRun annotate = RunTool("annotate", content, encoding);
  const ToolRun walk = RunTool("walk", content, encoding);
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

void Check(const std::string& content, ListingEncoding encoding) {
  std::vector<ListingLine> lines;
  std::string error;
  const bool parsed = ParseListing(content, encoding, lines, error);
  CheckTool(content, encoding, parsed, lines.size());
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
    FUZZ_CHECK(line.text.find('\0') == std::string::npos && line.text.find('\n') == std::string::npos);
    const std::string raw = RawText(content, line.lineNumber);
    // Code page 936 passes through; UTF-8 comes back as the same UTF-8.
    FUZZ_CHECK(encoding == ListingEncoding::Gbk ? line.text == raw : Cp936ToUtf8(line.text) == raw);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  Check(content, ListingEncoding::Gbk);
  Check(content, ListingEncoding::Utf8);
  return 0;
}
