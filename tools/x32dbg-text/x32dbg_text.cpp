// x32dbg-text: a listing's real bytes formatted as the second host's disassembler prints them, for
// the translator's tests. A development tool: native only, and the one part of the tree that links
// the disassembler library (Zydis 4).
//
//     x32dbg-text LISTING > HOST-LISTING
//
// Every instruction line keeps its ADDRESS and DUMP; its TEXT becomes what the host prints for the
// DUMP's bytes. The host formats with Zydis's Intel style and these properties (the rest keep
// Zydis's defaults):
//   FORCE_SIZE     on: every memory operand has its size keyword (`dword ptr`).
//   FORCE_SEGMENT  on: every memory operand has its segment (`ss:[ebp+0x08]`, `ds:[eax]`).
//   HEX_UPPERCASE  on (default): hex digits in capitals (`0x0040A1B2`).
//   ADDR/DISP/IMM padding: defaults, so absolute addresses have eight digits (`jz 0x00401016`,
//                  `ds:[0x00402004]`) and displacements and immediates at least two (`+0x08`).
//   PRINT_BRANCH_SIZE off (default): no `short`.
// A listing whose instructions are in capitals (`PUSH EBP`) is formatted with the host's capital
// mnemonics, registers, prefixes and size keywords (its "uppercase" display option).
//
// Before the first instruction the tool writes the note lines that say what the host's symbols
// would answer (README, "Listing files"), taken from the listing's own text:
//   ;@module NAME BASE END   the module whose name its texts use (`prog.00401234`), its range
//                            from its lowest to its highest address the texts show, in pages;
//   ;@import SLOT NAME       a slot of the import table that an operand `[<&NAME>]` reads;
//   ;@thunk ADDRESS NAME     a jump to an import (`<jmp.&NAME>`) at the target of a call or jmp.
//
// Exit status: 0; 1 when the listing cannot be read; 3 when a DUMP is not one whole instruction
// or the listing is one written by hand whose DUMP column holds one placeholder byte throughout:
// nothing is printed then.
#include <Zydis/Zydis.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Line {
  uint32_t address = 0;
  std::string dump;
  std::vector<uint8_t> bytes;
  std::string text;
  std::string hostText;
  std::string hostCore;  // hostText without its mnemonic, for the notes
};

bool ReadListing(const std::string& path, std::vector<Line>& lines) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string raw;
  while (std::getline(file, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.empty() || raw[0] == ';') continue;
    const size_t tab1 = raw.find('\t');
    const size_t tab2 = raw.find('\t', tab1 + 1);
    if (tab1 == std::string::npos || tab2 == std::string::npos) return false;
    Line line;
    line.address = static_cast<uint32_t>(std::stoul(raw.substr(0, tab1), nullptr, 16));
    line.dump = raw.substr(tab1 + 1, tab2 - tab1 - 1);
    line.text = raw.substr(tab2 + 1);
    std::string hex;
    for (char c : line.dump) {
      if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    }
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      line.bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    lines.push_back(line);
  }
  return true;
}

bool InCapitals(const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    for (char c : line.text) {
      if (c == ' ') break;
      if (std::islower(static_cast<unsigned char>(c))) return false;
    }
  }
  return !lines.empty();
}

void MakeFormatter(bool capitals, ZydisFormatter& formatter) {
  ZydisFormatterInit(&formatter, ZYDIS_FORMATTER_STYLE_INTEL);
  ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_FORCE_SIZE, ZYAN_TRUE);
  ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_FORCE_SEGMENT, ZYAN_TRUE);
  ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_HEX_UPPERCASE, ZYAN_TRUE);
  if (capitals) {
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_UPPERCASE_PREFIXES, ZYAN_TRUE);
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_UPPERCASE_MNEMONIC, ZYAN_TRUE);
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_UPPERCASE_REGISTERS, ZYAN_TRUE);
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_UPPERCASE_TYPECASTS, ZYAN_TRUE);
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_UPPERCASE_DECORATORS, ZYAN_TRUE);
  }
}

// The host's text of one line's bytes; false when they are not exactly one instruction.
bool Format(const ZydisDecoder& decoder, const ZydisFormatter& formatter, Line& line) {
  ZydisDecodedInstruction instruction;
  ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
  if (!ZYAN_SUCCESS(ZydisDecoderDecodeFull(&decoder, line.bytes.data(), line.bytes.size(), &instruction, operands))) {
    return false;
  }
  if (instruction.length != line.bytes.size()) return false;
  char text[256];
  if (!ZYAN_SUCCESS(ZydisFormatterFormatInstruction(&formatter, &instruction, operands,
                                                    instruction.operand_count_visible, text, sizeof text,
                                                    line.address, nullptr))) {
    return false;
  }
  line.hostText = text;
  return true;
}

// A hand-written listing: one and the same byte in every DUMP, under different instructions.
bool PlaceholderBytes(const std::vector<Line>& lines) {
  if (lines.size() < 2) return false;
  for (const Line& line : lines) {
    if (line.bytes.size() != 1 || line.bytes != lines[0].bytes) return false;
  }
  for (const Line& line : lines) {
    if (line.text != lines[0].text) return true;
  }
  return false;
}

std::string Hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// The notes the listing's texts imply, in the order of their first use.
std::string Notes(const std::vector<Line>& lines) {
  static const std::regex qualified(R"((^|[ ,\[])([A-Za-z_][A-Za-z0-9_]*)\.([0-9A-Fa-f]{8})\b)");
  static const std::regex importSlot(R"(\[<&([^>]+)>\])");
  static const std::regex thunk(R"(<jmp\.&([^>]+)>)");
  static const std::regex hostAddress(R"(0x([0-9A-Fa-f]{8})\b)");
  std::string module;
  uint64_t low = UINT64_MAX, high = 0;
  std::map<uint32_t, std::string> imports, thunks;
  for (const Line& line : lines) {
    low = std::min<uint64_t>(low, line.address);
    high = std::max<uint64_t>(high, line.address);
    for (std::sregex_iterator it(line.text.begin(), line.text.end(), qualified), end; it != end; ++it) {
      if (module.empty()) module = (*it)[2];
      const uint32_t value = static_cast<uint32_t>(std::stoul((*it)[3], nullptr, 16));
      low = std::min<uint64_t>(low, value);
      high = std::max<uint64_t>(high, value);
    }
    std::smatch name, address;
    const bool slot = std::regex_search(line.text, name, importSlot);
    const bool jump = !slot && std::regex_search(line.text, name, thunk);
    if ((slot || jump) && std::regex_search(line.hostText, address, hostAddress)) {
      (slot ? imports : thunks)[static_cast<uint32_t>(std::stoul(address[1], nullptr, 16))] = name[1];
    }
  }
  std::string notes;
  if (!module.empty()) {
    const uint32_t base = static_cast<uint32_t>(low) & ~0xFFFFu;
    const uint32_t end = static_cast<uint32_t>((high + 0x1000) & ~uint64_t{0xFFF});
    notes += ";@module " + module + " " + Hex8(base) + " " + Hex8(end) + "\n";
  }
  for (const auto& [slot, name] : imports) notes += ";@import " + Hex8(slot) + " " + name + "\n";
  for (const auto& [address, name] : thunks) notes += ";@thunk " + Hex8(address) + " " + name + "\n";
  return notes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: x32dbg-text LISTING\n";
    return 2;
  }
  std::vector<Line> lines;
  if (!ReadListing(argv[1], lines)) {
    std::cerr << "x32dbg-text: cannot read " << argv[1] << "\n";
    return 1;
  }
  if (PlaceholderBytes(lines)) {
    std::cerr << "x32dbg-text: " << argv[1] << ": the DUMP column holds a placeholder, not the instructions' bytes\n";
    return 3;
  }
  ZydisDecoder decoder;
  ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_COMPAT_32, ZYDIS_STACK_WIDTH_32);
  ZydisFormatter formatter;
  MakeFormatter(InCapitals(lines), formatter);
  for (Line& line : lines) {
    if (!Format(decoder, formatter, line)) {
      std::cerr << "x32dbg-text: " << argv[1] << ": the bytes at " << Hex8(line.address)
                << " are not one instruction\n";
      return 3;
    }
  }
  std::ostringstream out;
  out << "; " << argv[1] << " as the host prints it (made by x32dbg-text)\n" << Notes(lines);
  for (const Line& line : lines) out << Hex8(line.address) << "\t" << line.dump << "\t" << line.hostText << "\n";
  std::cout << out.str();
  return 0;
}
