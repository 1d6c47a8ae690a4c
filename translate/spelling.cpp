/*
 * Shared spelling helpers for both translators. They parse hex, format constants and qualified
 * addresses, and rename mnemonics to the host's spelling. They also test instruction bytes and
 * rewrite memory address expressions, resolving import slots through a SymbolPort. Every byte test
 * first skips prefixes with PrefixCount, which never counts the last byte, so at least one opcode
 * byte remains. Names are matched in lower case, and Style::Word decides whether output words are
 * capitalised.
 */
#include "translate/spelling.h"

#include <cstdio>

namespace translate {

bool IsPrefixByte(uint8_t b) {
  return b == 0xF0 || b == 0xF2 || b == 0xF3 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0x26 || b == 0x64 ||
         b == 0x65 || b == 0x66 || b == 0x67;
}

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsRegisterTerm(std::string_view term) {
  // One to five lower-case letters and digits, starting with a letter; this is the test for base
  // and index names in an address.
  if (term.empty() || term.size() > 5) return false;
  for (char c : term) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return term[0] >= 'a' && term[0] <= 'z';
}

// Condition suffixes as the host writes them after "j": the others stay as the host's own.
struct Rename {
  const char* from;
  const char* to;
};
const Rename kJumpConditions[] = {{"z", "e"}, {"nbe", "a"}, {"nl", "ge"}, {"nle", "g"}, {"p", "pe"},
                                  {"np", "po"}, {"ne", "nz"}, {"ae", "nb"}, {"nae", "b"}, {"c", "b"},
                                  {"nc", "nb"}, {"na", "be"}, {"nge", "l"}, {"ng", "le"}};
// After "set" and "cmov" the host writes e/ne where a jump has e/nz.
const Rename kOtherConditions[] = {{"z", "e"}, {"nz", "ne"}, {"nbe", "a"}, {"nb", "ae"}, {"nl", "ge"},
                                   {"nle", "g"}, {"p", "pe"}, {"np", "po"}, {"nae", "b"}, {"c", "b"},
                                   {"nc", "ae"}, {"na", "be"}, {"nge", "l"}, {"ng", "le"}};
// Every suffix a j, set or cmov mnemonic may carry; only a suffix in this list is renamed or makes
// a branch.
const char* const kConditions[] = {"o", "no", "b", "nb", "ae", "nae", "c", "nc", "z", "nz", "e", "ne", "be",
                                   "nbe", "a", "na", "s", "ns", "p", "np", "pe", "po", "l", "nl", "ge",
                                   "nge", "le", "nle", "g", "ng"};

bool IsCondition(std::string_view suffix) {
  for (const char* c : kConditions) {
    if (suffix == c) return true;
  }
  return false;
}

template <size_t N>
std::string Renamed(std::string_view head, std::string_view suffix, const Rename (&table)[N]) {
  for (const Rename& rename : table) {
    if (suffix == rename.from) return std::string(head) + rename.to;
  }
  return std::string(head) + std::string(suffix);
}

size_t PrefixCount(const uint8_t* bytes, size_t length) {
  // Counting stops before the last byte, so for any nonzero length the opcode index returned is
  // below length.
  size_t n = 0;
  while (n + 1 < length && IsPrefixByte(bytes[n])) ++n;
  return n;
}

}  // namespace

// Words stay as given unless capitals is set, which upper-cases the letters a to z.
std::string Style::Word(std::string_view lower) const {
  std::string word(lower);
  if (capitals) {
    for (char& c : word) c = Upper(c);
  }
  return word;
}

bool ParseHex(std::string_view text, uint32_t& value) {
  // "0x" or "0X" is dropped only when digits follow, so "0x" alone fails on the x; zeros beyond
  // eight digits are then dropped, so "000000001" reads as 1, while nine significant digits fail.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  while (text.size() > 8 && text[0] == '0') text.remove_prefix(1);
  if (text.empty() || text.size() > 8) return false;
  uint32_t v = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  value = v;
  return true;
}

std::string Constant(uint32_t value) {
  char text[16];
  // Lower-case hex with a 0x prefix and no padding: 16 gives "0x10" and 0 gives "0x0".
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

std::string HostMnemonic(std::string_view m) {
  // ret becomes retn, and j, set or cmov with a known condition takes the host's condition name,
  // so jz becomes je and setnz becomes setne; anything else comes back as given.
  if (m == "ret") return "retn";
  if (m.size() > 1 && m[0] == 'j' && IsCondition(m.substr(1))) return Renamed("j", m.substr(1), kJumpConditions);
  if (m.size() > 3 && m.substr(0, 3) == "set" && IsCondition(m.substr(3))) {
    return Renamed("set", m.substr(3), kOtherConditions);
  }
  if (m.size() > 4 && m.substr(0, 4) == "cmov" && IsCondition(m.substr(4))) {
    return Renamed("cmov", m.substr(4), kOtherConditions);
  }
  return std::string(m);
}

bool IsBranch(std::string_view m) {
  if (m == "jmp" || m == "call" || m == "jcxz" || m == "jecxz") return true;
  // Every mnemonic that begins with loop counts, loope and loopne included.
  if (m.substr(0, 4) == "loop") return true;
  return m.size() > 1 && m[0] == 'j' && IsCondition(m.substr(1));
}

bool IsShortBranch(const uint8_t* bytes, size_t length) {
  const size_t at = PrefixCount(bytes, length);
  // Exactly two bytes after the prefixes: the opcode and one more byte.
  if (length - at != 2) return false;
  const uint8_t op = bytes[at];
  return op == 0xEB || (op >= 0x70 && op <= 0x7F) || (op >= 0xE0 && op <= 0xE3);
}

bool IsPushOfNegativeByte(const uint8_t* bytes, size_t length, uint32_t& magnitude) {
  const size_t at = PrefixCount(bytes, length);
  if (length - at != 2 || bytes[at] != 0x6A || bytes[at + 1] < 0x80) return false;
  // The byte is read as negative: 0xF0 gives magnitude 0x10, and 0x80 gives 0x80.
  magnitude = 0x100u - bytes[at + 1];
  return true;
}

bool IsShiftByOne(const uint8_t* bytes, size_t length) {
  const size_t at = PrefixCount(bytes, length);
  return at < length && (bytes[at] == 0xD0 || bytes[at] == 0xD1);
}

bool IsExchangeWithAccumulator(const uint8_t* bytes, size_t length) {
  const size_t at = PrefixCount(bytes, length);
  return length - at == 1 && bytes[at] >= 0x91 && bytes[at] <= 0x97;
}

std::string SegmentOverride(const uint8_t* bytes, size_t length) {
  std::string segment;
  // When several segment prefixes are present the last one wins; other prefixes are skipped.
  for (size_t i = 0; i < PrefixCount(bytes, length); ++i) {
    switch (bytes[i]) {
      case 0x26: segment = "es"; break;
      case 0x2E: segment = "cs"; break;
      case 0x36: segment = "ss"; break;
      case 0x3E: segment = "ds"; break;
      case 0x64: segment = "fs"; break;
      case 0x65: segment = "gs"; break;
      default: break;
    }
  }
  return segment;
}

std::string QualifiedAddress(uint32_t address, const SymbolPort& symbols, const Style& style) {
  char digits[16];
  // Eight zero-padded hex digits, qualified with the module's name when a module covers the
  // address: 0x401000 in module prog gives "prog.00401000".
  std::snprintf(digits, sizeof digits, style.capitals ? "%08X" : "%08x", address);
  std::string module;
  if (!symbols.ModuleAt(address, module)) return digits;
  return module + "." + digits;
}

std::string BranchTarget(std::string_view mnemonic, uint32_t target, bool isShort, const SymbolPort& symbols,
                         const Style& style) {
  std::string import;
  // A call or jmp to a noted thunk names its import instead of the address; a short branch gets
  // the short keyword in front.
  if ((mnemonic == "call" || mnemonic == "jmp") && symbols.ThunkAt(target, import)) return "<jmp.&" + import + ">";
  return (isShort ? style.Word("short") + " " : std::string()) + QualifiedAddress(target, symbols, style);
}

// Walks the expression one signed term at a time: zero constants and eiz terms are dropped, "*1"
// is removed, and registers are written through the style, so "ebp+eiz*1+0x8" gives "ebp+0x8" in
// lower case.
bool AddressExpression(std::string_view inside, const SymbolPort& symbols, const Style& style, std::string& out) {
  std::string expression;
  uint32_t absolute = 0;
  bool onlyConstant = true;
  bool anyTerm = false;
  size_t at = 0;
  while (at < inside.size()) {
    char sign = '+';
    if (inside[at] == '+' || inside[at] == '-') sign = inside[at++];
    size_t end = at;
    while (end < inside.size() && inside[end] != '+' && inside[end] != '-') ++end;
    std::string_view term = inside.substr(at, end - at);
    at = end;
    // An empty term, as between the signs in "eax++0x4", fails.
    if (term.empty()) return false;
    uint32_t value = 0;
    if (term.size() > 2 && term[0] == '0' && term[1] == 'x') {
      if (!ParseHex(term, value)) return false;
      if (value == 0) continue;
      absolute = sign == '-' ? 0u - value : value;
      expression += sign;
      expression += Constant(value);
      anyTerm = true;
      continue;
    }
    if (term == "eiz" || term.substr(0, 4) == "eiz*") continue;  // objdump's "no index"
    if (term.size() > 2 && term.substr(term.size() - 2) == "*1") term.remove_suffix(2);
    const size_t star = term.find('*');
    const std::string_view reg = term.substr(0, star);
    // A register may not be subtracted, and once "*1" is removed its scale must be 2, 4 or 8.
    if (!IsRegisterTerm(reg) || sign == '-') return false;
    if (star != std::string_view::npos) {
      const std::string_view scale = term.substr(star + 1);
      if (scale != "2" && scale != "4" && scale != "8") return false;
    }
    expression += '+';
    expression += style.Word(reg);
    if (star != std::string_view::npos) expression += std::string(term.substr(star));
    onlyConstant = false;
    anyTerm = true;
  }
  // Only zero constants or eiz remain, as in "0x0", so the address is written as 0.
  if (!anyTerm) {
    out = "0";
    return true;
  }
  // An address made only of constants is looked up as an import slot: a hit is written
  // "<&module.Function>", and a miss as the constant.
  if (onlyConstant) {
    if (expression[0] == '-') return false;
    std::string import;
    out = symbols.ImportAt(absolute, import) ? "<&" + import + ">" : Constant(absolute);
    return true;
  }
  // Drops the "+" the loop put before the first term.
  out = expression.substr(1);
  return true;
}

std::string DefaultSegment(std::string_view expression) {
  std::string base;
  for (char c : expression.substr(0, 3)) base += Lower(c);
  // ss only when ebp or esp is the whole first name, followed by nothing or a sign: "ebp+0x8"
  // gives ss, while "eax+ebp" gives ds.
  const bool stack = (base == "ebp" || base == "esp") && (expression.size() == 3 || expression[3] == '+' ||
                                                          expression[3] == '-');
  return stack ? "ss" : "ds";
}

bool IsRegisterName(std::string_view word) {
  std::string size;
  if (RegisterSize(word, size)) return true;
  static const char* const kSegments[] = {"cs", "ds", "es", "fs", "gs", "ss"};
  for (const char* segment : kSegments) {
    if (word == segment) return true;
  }
  // A family's name and a number in its range: st0..st7, mm0..mm7, xmm0..xmm7, ymm, zmm, k, cr, dr.
  struct Family {
    const char* name;
    int count;
  };
  static const Family kFamilies[] = {{"st", 8}, {"mm", 8}, {"xmm", 8}, {"ymm", 8}, {"zmm", 8},
                                     {"k", 8},  {"cr", 9}, {"dr", 8}};
  for (const Family& family : kFamilies) {
    const std::string_view name = family.name;
    // The word must be the family's name plus exactly one digit below its count: xmm7 passes, xmm8
    // and xmm10 do not, and cr runs up to cr8.
    if (word.size() != name.size() + 1 || word.substr(0, name.size()) != name) continue;
    const int number = word.back() - '0';
    if (number >= 0 && number < family.count) return true;
  }
  return false;
}

bool RegisterSize(std::string_view reg, std::string& size) {
  static const char* const kDwords[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
  static const char* const kWords[] = {"ax", "cx", "dx", "bx", "sp", "bp", "si", "di"};
  static const char* const kBytes[] = {"al", "cl", "dl", "bl", "ah", "ch", "dh", "bh"};
  // General registers only; this is the size Memory uses when an operand has no ptr keyword.
  for (int i = 0; i < 8; ++i) {
    if (reg == kDwords[i]) size = "dword";
    else if (reg == kWords[i]) size = "word";
    else if (reg == kBytes[i]) size = "byte";
    else continue;
    return true;
  }
  return false;
}

bool SpelledStringInstruction(std::string_view m, const std::string& segment, const Style& style, std::string& out) {
  // Only five-letter mnemonics ending in b, w or d qualify; the source's segment defaults to ds,
  // while the destination is always es:[edi].
  if (m.size() != 5) return false;
  const std::string_view family = m.substr(0, 4);
  const char unit = m[4];
  const char* size = unit == 'b' ? "byte" : unit == 'w' ? "word" : unit == 'd' ? "dword" : nullptr;
  const char* accumulator = unit == 'b' ? "al" : unit == 'w' ? "ax" : "eax";
  if (size == nullptr) return false;
  const std::string keyword = style.Word(std::string(size) + " ptr") + " ";
  const std::string source = keyword + style.Word(segment.empty() ? "ds" : segment) + ":[" + style.Word("esi") + "]";
  const std::string destination = keyword + style.Word("es") + ":[" + style.Word("edi") + "]";
  if (family == "movs") {
    out = style.Word("movs") + " " + destination + "," + source;
  } else if (family == "cmps") {
    out = style.Word("cmps") + " " + source + "," + destination;
  } else if (family == "stos") {
    out = style.Word("stos") + " " + destination + "," + style.Word(accumulator);
  } else if (family == "lods") {
    out = style.Word("lods") + " " + source;
  } else if (family == "scas") {
    out = style.Word("scas") + " " + destination;
  } else {
    return false;
  }
  return true;
}

bool IsMnemonicWord(std::string_view word) {
  // Lower-case letters and digits starting with a letter, refusing any word that contains "0x", so
  // a number is never read as a mnemonic.
  if (word.empty() || word[0] < 'a' || word[0] > 'z' || word.find("0x") != std::string_view::npos) return false;
  return word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string_view::npos;
}

bool IsPrefixWord(std::string_view word) {
  return word == "rep" || word == "repe" || word == "repne" || word == "repz" || word == "repnz" || word == "lock";
}

const SymbolPort& ImportSlotsThrough(std::string_view segment, const SymbolPort& symbols) {
  // One shared empty port for memory operands whose segment is not ds, so their constants are
  // never read as import slots.
  static const NoSymbols kNone;
  return segment.empty() || segment == "ds" ? symbols : kNone;
}

}  // namespace translate
