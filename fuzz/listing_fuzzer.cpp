// The listing reader on any file content, read both as code page 936 and as UTF-8: the reader
// whole and in pieces that end at line ends, `quillet annotate` and `quillet walk` reading the
// content from standard input and from a file, with the classic engine and with `--precise` (with
// an API catalogue and without; all three for a short content, one for a longer one), and
// `quillet check --listing` on the file. The tool reads the shipped libraries from a folder of the
// fuzzer's own, with a few functions of the shipped catalogue: the whole catalogue, read for every
// run, would take most of the time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/shipped_libraries.h"
#include "libraries/api_catalogue.h"
#include "listing/listing.h"
#include "listing/listing_fields.h"
#include "precise/library.h"
#include "text/encoding.h"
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

enum class Engine { kClassic, kPrecise, kPreciseWithoutCatalogue };

constexpr size_t kShortContent = 256;

std::string g_listingFile;          // a scratch file for the content
std::string g_librariesFolder;      // the shipped libraries and a small API catalogue
std::string g_preciseAloneFolder;   // the shipped precise library without the API catalogue

// The command's arguments for the engine, without the FILE.
std::vector<std::string> Arguments(const char* command, ListingEncoding encoding, Engine engine) {
  std::vector<std::string> arguments = {command, "--encoding", EncodingName(encoding), "--libraries",
                                        engine == Engine::kPreciseWithoutCatalogue ? g_preciseAloneFolder
                                                                                   : g_librariesFolder};
  if (engine != Engine::kClassic) arguments.push_back("--precise");
  return arguments;
}

ToolRun RunTool(const char* command, const std::string& content, ListingEncoding encoding, Engine engine) {
  std::istringstream in(content);
  std::ostringstream out, err;
  Console console{in, out, err};
  const int status = RunQuillet(Arguments(command, encoding, engine), console);
  return {status, out.str(), err.str()};
}

// The same command on the content as a FILE, which the tool reads in pieces of its own.
ToolRun RunToolOnFile(const char* command, const std::string& content, ListingEncoding encoding, Engine engine) {
  {
    std::ofstream file(g_listingFile, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    FUZZ_CHECK(file.good());
  }
  std::istringstream in;
  std::ostringstream out, err;
  Console console{in, out, err};
  std::vector<std::string> arguments = Arguments(command, encoding, engine);
  arguments.push_back(g_listingFile);
  const int status = RunQuillet(arguments, console);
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
  const int status = RunQuillet(
      {"check", "--encoding", EncodingName(encoding), "--libraries", g_librariesFolder, "--listing", g_listingFile},
      console);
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
void CheckTool(const std::string& content, ListingEncoding encoding, Engine engine, bool parsed, size_t instructions) {
  const ToolRun annotate = RunTool("annotate", content, encoding, engine);
  const ToolRun walk = RunTool("walk", content, encoding, engine);
  CheckSameAsStandardInput(RunToolOnFile("annotate", content, encoding, engine), annotate);
  CheckSameAsStandardInput(RunToolOnFile("walk", content, encoding, engine), walk);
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
void Check(const std::string& content, ListingEncoding encoding, bool withTool, const std::vector<Engine>& engines) {
  std::vector<ListingLine> lines;
  std::string error;
  const bool parsed = ParseListing(content, encoding, lines, error);
  CheckPieces(content, encoding, lines, parsed ? std::string() : error);
  CheckLighterReadings(content, encoding, lines, parsed ? std::string() : error);
  if (withTool) {
    for (const Engine engine : engines) CheckTool(content, encoding, engine, parsed, lines.size());
  }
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

void CopyOrStop(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::copy_file(from, to, error);
  if (error) {
    std::fprintf(stderr, "cannot copy %s: %s\n", from.c_str(), error.message().c_str());
    std::abort();
  }
}

// The catalogue's lines about a few functions (a stdcall one with many parameters, one with one,
// a variadic one, one without a prototype), and its types and aliases.
std::string SmallCatalogue(const std::string& whole) {
  static const char* const kKept[] = {" CreateFile ", " CreateFileA ", " Sleep ", " printf ", " free ", " MessageBoxA "};
  const std::string type = "\xC0\xE0\xD0\xCD ", alias = "\xB1\xF0\xC3\xFB ";  // "类型 ", "别名 "
  std::string small;
  for (size_t begin = 0; begin < whole.size();) {
    size_t end = whole.find('\n', begin);
    end = end == std::string::npos ? whole.size() : end + 1;
    const std::string_view line(whole.data() + begin, end - begin);
    bool keep = line.rfind(type, 0) == 0 || line.rfind(alias, 0) == 0;
    for (const char* name : kKept) keep = keep || line.find(name) != std::string_view::npos;
    if (keep) small.append(line);
    begin = end;
  }
  return small;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_listingFile = ScratchFolder() + "/listing.txt";
  const std::filesystem::path shipped = Cp936ToUtf8(ShippedLibraryFolder());
  const std::string catalogueName = Cp936ToUtf8(kApiCatalogueFileName);
  const std::string preciseName = Cp936ToUtf8(precise::kPreciseLibraryFileName);
  g_librariesFolder = ScratchFolder() + "/libraries";
  std::filesystem::create_directory(g_librariesFolder);
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(shipped)) {
    if (entry.path().filename() != catalogueName) CopyOrStop(entry.path(), g_librariesFolder / entry.path().filename());
  }
  std::ifstream in(shipped / catalogueName, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(g_librariesFolder + "/" + catalogueName, std::ios::binary) << SmallCatalogue(whole);
  g_preciseAloneFolder = ScratchFolder() + "/precise-alone";
  std::filesystem::create_directory(g_preciseAloneFolder);
  CopyOrStop(shipped / preciseName, g_preciseAloneFolder + "/" + preciseName);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  CheckFieldScan(content);
  // The tool, which costs far more, in one encoding, picked by the size; with every engine on a
  // short content (a seed of a few lines), else with one, picked by the size too.
  std::vector<Engine> engines = {Engine::kClassic, Engine::kPrecise, Engine::kPreciseWithoutCatalogue};
  if (size > kShortContent) engines = {engines[size / 2 % 3]};
  Check(content, ListingEncoding::Gbk, size % 2 == 0, engines);
  Check(content, ListingEncoding::Utf8, size % 2 == 1, engines);
  return 0;
}
