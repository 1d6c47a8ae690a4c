#include "translate/listing_translation.h"

#include <cstdio>

#include "translate/lines.h"
#include "translate/note_symbols.h"
#include "translate/objdump_text.h"
#include "translate/spelling.h"
#include "translate/x32dbg_text.h"

namespace translate {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a DUMP column (hex digits, blanks and ":" anywhere); false when it holds anything
// else or an odd number of digits.
bool DumpBytes(std::string_view dump, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // high holds the first digit of a pending pair, or -1 when there is none; "9 0" and "9:0" both
  // read as the single byte 0x90.
  int high = -1;
  for (char c : dump) {
    if (c == ' ' || c == ':') continue;  // as the listing reader takes them: anywhere
    const int digit = HexValue(c);
    if (digit < 0) return false;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  // A leftover odd digit, or a column with no digits, fails.
  return high < 0 && !bytes.empty();
}

void Unknown(TranslationReport& report, std::string_view address, std::string_view text) {
  report.unknown.push_back(std::string(address) + " " + std::string(text));
}

std::string TranslateX32dbgListing(std::string_view content, TranslationReport& report) {
  const std::vector<std::string_view> lines = SplitLines(content);
  NoteSymbols symbols;
  for (std::string_view line : lines) symbols.AddNote(line);
  std::string out;
  std::vector<uint8_t> bytes;
  for (std::string_view line : lines) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    uint32_t address = 0;
    // A line whose address column starts with "0x" also passes unchanged, although ParseHex would
    // accept it: the address must be bare hex digits.
    if (line.empty() || line[0] == ';' || tab2 == std::string_view::npos || !ParseHex(line.substr(0, tab1), address) ||
        line.substr(0, 2) == "0x" || !DumpBytes(line.substr(tab1 + 1, tab2 - tab1 - 1), bytes)) {
      out.append(line);  // the listing reader judges it
      out += '\n';
      continue;
    }
    ++report.instructions;
    const std::string_view text = line.substr(tab2 + 1);
    std::string translated;
    if (!TranslateX32dbgText(text, address, bytes.data(), bytes.size(), symbols, translated)) {
      Unknown(report, line.substr(0, tab1), text);
      translated = "???";
    }
    out.append(line.substr(0, tab2 + 1));
    out += translated;
    out += '\n';
  }
  return out;
}

}  // namespace

bool HostDialectNamed(std::string_view name, HostDialect& dialect) {
  if (name == "x32dbg") {
    dialect = HostDialect::kX32dbg;
  } else if (name == "objdump") {
    dialect = HostDialect::kObjdump;
  } else {
    return false;
  }
  return true;
}

std::string TranslateListing(std::string_view content, HostDialect dialect, TranslationReport& report) {
  // Clears the counts and unknowns left by any earlier call.
  report = {};
  if (dialect == HostDialect::kX32dbg) return TranslateX32dbgListing(content, report);
  return TranslateObjdumpListing(content, report);
}

}  // namespace translate
