// The translator on any content: a listing in x32dbg's dialect (with note lines) and objdump's
// output, both translated whole, and the content's first line as one instruction's text of each
// host. Properties: an instruction it knows becomes one line of text in our spelling (no blank
// after a comma, no padded constant), one it does not know leaves nothing behind; an x32dbg
// listing keeps every line in its place, and one the listing reader takes stays one it takes,
// with the same addresses and bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "listing/listing.h"
#include "translate/lines.h"
#include "translate/listing_translation.h"
#include "translate/note_symbols.h"
#include "translate/objdump_text.h"
#include "translate/x32dbg_text.h"

namespace {

size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
}

void CheckSpelling(bool known, const std::string& out) {
  if (!known) {
    FUZZ_CHECK(out.empty());
    return;
  }
  FUZZ_CHECK(!out.empty());
  FUZZ_CHECK(out.find('\n') == std::string::npos && out.find('\t') == std::string::npos);
  FUZZ_CHECK(out.find(", ") == std::string::npos);
  for (size_t at = out.find("0x0"); at != std::string::npos; at = out.find("0x0", at + 1)) {
    const char next = at + 3 < out.size() ? out[at + 3] : ' ';
    FUZZ_CHECK(!((next >= '0' && next <= '9') || (next >= 'a' && next <= 'f')));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);

  translate::NoteSymbols symbols;
  symbols.AddModule({"prog", 0x400000, 0x500000});
  symbols.AddImport(0x40E0F0, "kernel32.GetVersion");
  symbols.AddThunk(0x401040, "msvcrt.exit");
  const std::string first = content.substr(0, content.find('\n'));
  const std::vector<uint8_t> bytes(data, data + (size < 15 ? size : 15));
  for (int host = 0; host < 2; ++host) {
    std::string out = "stale";
    const bool known = host == 0
        ? translate::TranslateX32dbgText(first, 0x401000, bytes.data(), bytes.size(), symbols, out)
        : translate::TranslateObjdumpText(first, 0x401000, bytes.data(), bytes.size(), symbols, out);
    CheckSpelling(known, out);
  }

  translate::TranslationReport report;
  const std::string ours = translate::TranslateListing(content, translate::HostDialect::kX32dbg, report);
  FUZZ_CHECK(LineCount(ours) == translate::SplitLines(content).size());
  FUZZ_CHECK(static_cast<long>(report.unknown.size()) <= report.instructions);
  std::vector<ListingLine> before, after;
  std::string error;
  if (ParseListing(content, ListingEncoding::Gbk, before, error)) {
    FUZZ_CHECK(ParseListing(ours, ListingEncoding::Gbk, after, error));
    FUZZ_CHECK(before.size() == after.size());
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
      FUZZ_CHECK(before[i].address == after[i].address && before[i].bytes == after[i].bytes);
    }
  }
  translate::TranslateListing(content, translate::HostDialect::kObjdump, report);
  return 0;
}
