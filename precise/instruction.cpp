#include "precise/instruction.h"

#include <array>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "precise/text_helpers.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

struct RegisterRow {
  std::string_view name;
  RegisterClass cls;
  int size;
  std::string_view full;
};

const RegisterRow kRegisters[] = {
    {"eax", RegisterClass::kGeneral, 32, "eax"}, {"ecx", RegisterClass::kGeneral, 32, "ecx"},
    {"edx", RegisterClass::kGeneral, 32, "edx"}, {"ebx", RegisterClass::kGeneral, 32, "ebx"},
    {"esp", RegisterClass::kGeneral, 32, "esp"}, {"ebp", RegisterClass::kGeneral, 32, "ebp"},
    {"esi", RegisterClass::kGeneral, 32, "esi"}, {"edi", RegisterClass::kGeneral, 32, "edi"},
    {"ax", RegisterClass::kGeneral, 16, "eax"},  {"cx", RegisterClass::kGeneral, 16, "ecx"},
    {"dx", RegisterClass::kGeneral, 16, "edx"},  {"bx", RegisterClass::kGeneral, 16, "ebx"},
    {"sp", RegisterClass::kGeneral, 16, "esp"},  {"bp", RegisterClass::kGeneral, 16, "ebp"},
    {"si", RegisterClass::kGeneral, 16, "esi"},  {"di", RegisterClass::kGeneral, 16, "edi"},
    {"al", RegisterClass::kGeneral, 8, "eax"},   {"cl", RegisterClass::kGeneral, 8, "ecx"},
    {"dl", RegisterClass::kGeneral, 8, "edx"},   {"bl", RegisterClass::kGeneral, 8, "ebx"},
    {"ah", RegisterClass::kGeneral, 8, "eax"},   {"ch", RegisterClass::kGeneral, 8, "ecx"},
    {"dh", RegisterClass::kGeneral, 8, "edx"},   {"bh", RegisterClass::kGeneral, 8, "ebx"},
    {"es", RegisterClass::kSegment, 16, ""},     {"cs", RegisterClass::kSegment, 16, ""},
    {"ss", RegisterClass::kSegment, 16, ""},     {"ds", RegisterClass::kSegment, 16, ""},
    {"fs", RegisterClass::kSegment, 16, ""},     {"gs", RegisterClass::kSegment, 16, ""},
    {"st", RegisterClass::kX87, 80, ""},
};

// Register families numbered 0 to 7 (and st(0) to st(7)).
struct NumberedFamily {
  const char* stem;
  const char* open;
  const char* close;
  RegisterClass cls;
  int size;
  int count;
};

const NumberedFamily kNumbered[] = {
    {"st", "(", ")", RegisterClass::kX87, 80, 8},    {"mm", "", "", RegisterClass::kMmx, 64, 8},
    {"xmm", "", "", RegisterClass::kVector, 128, 32}, {"ymm", "", "", RegisterClass::kVector, 256, 32},
    {"zmm", "", "", RegisterClass::kVector, 512, 32}, {"k", "", "", RegisterClass::kMask, 64, 8},
    {"cr", "", "", RegisterClass::kOther, 32, 9},     {"dr", "", "", RegisterClass::kOther, 32, 8},
};

constexpr std::string_view kSizeWords[] = {"byte",  "word",    "dword",   "qword",   "tbyte",
                                  "fword", "xmmword", "ymmword", "zmmword", "mmword", "oword"};

struct PrefixRow {
  std::string_view written, meant;
};

constexpr PrefixRow kPrefixes[] = {
    {"rep", "rep"}, {"repe", "repe"}, {"repz", "repe"}, {"repne", "repne"}, {"repnz", "repne"}, {"lock", "lock"},
};

// Whether `text` with its ASCII letters lowered is `lowerWord` (an ASCII word), without a copy.
bool EqualsLowered(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lowered = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lowered != lowerWord[i]) return false;
  }
  return true;
}

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '@' || c == '?';
}

bool IsJumpOrCall(std::string_view mnemonic) {
  return mnemonic == "call"sv || StartsWith(mnemonic, "j") || StartsWith(mnemonic, "loop");
}

// Splits at commas outside brackets, parentheses and angle brackets.
// An instruction has at most kMostOperands operands; more, like an empty one, is no instruction.
constexpr size_t kMostOperands = 4;

struct OperandTexts {
  std::array<std::string_view, kMostOperands> parts;
  size_t count = 0;

  bool Add(std::string_view part) {
    if (part.empty() || count == kMostOperands) return false;
    parts[count++] = part;
    return true;
  }
};

// What a byte is to the split: most bytes are nothing to it, and one look-up tells.
enum class SplitByte : uint8_t { kOther, kOpen, kClose, kComma, kLead };

const std::array<SplitByte, 256>& SplitBytes() {
  static const std::array<SplitByte, 256> kBytes = [] {
    std::array<SplitByte, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
      if (IsLeadByte(static_cast<unsigned char>(b))) bytes[b] = SplitByte::kLead;
    }
    for (const unsigned char c : {'[', '(', '<'}) bytes[c] = SplitByte::kOpen;
    for (const unsigned char c : {']', ')', '>'}) bytes[c] = SplitByte::kClose;
    bytes[','] = SplitByte::kComma;
    return bytes;
  }();
  return kBytes;
}

bool SplitOperands(std::string_view text, OperandTexts& parts) {
  const std::array<SplitByte, 256>& kinds = SplitBytes();
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const SplitByte kind = kinds[static_cast<unsigned char>(text[i])];
    if (kind == SplitByte::kOther) continue;
    if (kind == SplitByte::kLead) {
      if (i + 1 < text.size()) ++i;
      continue;
    }
    if (kind == SplitByte::kOpen) ++depth;
    if (kind == SplitByte::kClose && --depth < 0) return false;
    if (kind == SplitByte::kComma && depth == 0) {
      if (!parts.Add(text.substr(start, i - start))) return false;
      start = i + 1;
    }
  }
  if (depth != 0) return false;
  return parts.Add(text.substr(start));
}

// "<&kernel32.GetVersion>" or "<jmp.&msvcrt.malloc>"; `original` keeps the letter case.
bool ParseImport(std::string_view original, Import& import) {
  if (original.size() < 5 || original.front() != '<' || original.back() != '>') return false;
  std::string_view inside = original.substr(1, original.size() - 2);
  if (EqualsLowered(inside.substr(0, 5), "jmp.&")) {
    import.thunk = true;
    inside.remove_prefix(5);
  } else if (StartsWith(inside, "&")) {
    inside.remove_prefix(1);
  } else {
    return false;
  }
  const size_t dot = inside.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= inside.size()) return false;
  const std::string_view module = inside.substr(0, dot);
  const std::string_view function = inside.substr(dot + 1);
  for (char c : module) {
    if (!IsIdentifierChar(c) && c != '-') return false;
  }
  for (char c : function) {
    if (!IsIdentifierChar(c) && c != '#' && c != '.') return false;
  }
  import.module = LowerAscii(module);
  import.function = std::string(function);
  return true;
}

// "prog.0040a1b2" (lower case): the module-qualified address.
bool ParseQualifiedAddress(std::string_view text, uint32_t& value) {
  // The dot before the last eight characters, which are hex digits (so hold no other dot).
  if (text.size() < 10 || text[text.size() - 9] != '.') return false;
  const size_t dot = text.size() - 9;
  for (char c : text.substr(0, dot)) {
    if (!IsIdentifierChar(c) && c != '-') return false;
  }
  return ParseHex(text.substr(dot + 1), value);
}

// One term of an address expression, without its sign: register, register*scale, number or import.
bool AddTerm(std::string_view lower, std::string_view original, bool negative, Operand& operand) {
  Register reg;
  const size_t star = lower.find('*');
  if (star != std::string_view::npos) {
    uint32_t scale = 0;
    if (negative || !LookUpRegister(lower.substr(0, star), reg) || reg.cls != RegisterClass::kGeneral ||
        reg.size != 32 || !operand.index.empty() || !ParseNumber(lower.substr(star + 1), scale) ||
        (scale != 1 && scale != 2 && scale != 4 && scale != 8)) {
      return false;
    }
    operand.index = reg.name;
    operand.scale = static_cast<int>(scale);
    return true;
  }
  if (LookUpRegister(lower, reg)) {
    if (negative || reg.cls != RegisterClass::kGeneral || reg.size != 32) return false;
    if (operand.base.empty()) {
      operand.base = reg.name;
    } else if (operand.index.empty()) {
      operand.index = reg.name;
    } else {
      return false;
    }
    return true;
  }
  uint32_t number = 0;
  if (ParseNumber(lower, number) || ParseQualifiedAddress(lower, number)) {
    operand.displacement += negative ? -static_cast<int64_t>(number) : static_cast<int64_t>(number);
    return true;
  }
  if (!negative && !operand.hasImport && ParseImport(original, operand.import)) {
    operand.hasImport = true;
    return true;
  }
  return false;
}

bool ParseAddressExpression(std::string_view lower, std::string_view original, Operand& operand) {
  if (lower.empty()) return false;
  size_t start = 0;
  bool negative = false;
  for (size_t i = 0; i <= lower.size(); ++i) {
    if (i < lower.size() && lower[i] == '<') {  // an import name may hold '-' or '+': skip it whole
      const size_t close = lower.find('>', i);
      if (close == std::string_view::npos) return false;
      i = close;
      continue;
    }
    if (i == lower.size() || lower[i] == '+' || lower[i] == '-') {
      if (i == start) {
        if (i != 0 || i == lower.size()) return false;  // "[+eax]", "[eax++1]", "[]"
        negative = lower[i] == '-';
        start = i + 1;
        continue;
      }
      if (!AddTerm(lower.substr(start, i - start), original.substr(start, i - start), negative, operand)) return false;
      if (i < lower.size()) negative = lower[i] == '-';
      start = i + 1;
    }
  }
  operand.value = static_cast<uint32_t>(operand.displacement);
  operand.absolute = operand.base.empty() && operand.index.empty();
  return true;
}

// "dword" in "dword ptr ...": the size word's entry of the table, or an empty view.
std::string_view SizeWordOf(std::string_view lower) {
  // Size words hold no blank: the word, if any, is what comes before the first blank.
  const size_t blank = lower.find(' ');
  if (blank == std::string_view::npos || lower.compare(blank, 5, " ptr ") != 0) return {};
  const std::string_view word = lower.substr(0, blank);
  for (const std::string_view size : kSizeWords) {
    if (word == size) return size;
  }
  return {};
}

bool ParseMemory(std::string_view lower, std::string_view original, Operand& operand) {
  size_t at = 0;
  operand.size = SizeWordOf(lower);
  if (!operand.size.empty()) at = operand.size.size() + 5;
  if (lower.size() >= at + 3 && lower[at + 2] == ':') {
    Register reg;
    if (!LookUpRegister(lower.substr(at, 2), reg) || reg.cls != RegisterClass::kSegment) return false;
    operand.segment = reg.name;
    at += 3;
  }
  if (lower.size() < at + 2 || lower[at] != '[' || lower.back() != ']') return false;
  const std::string_view inside = lower.substr(at + 1, lower.size() - at - 2);
  CopyInto(operand.expression, inside);
  operand.kind = OperandKind::kMemory;
  return ParseAddressExpression(inside, original.substr(at + 1, inside.size()), operand);
}

// Every member of an operand as a new one has it, with the room of its strings kept.
void ResetOperand(Operand& operand) {
  operand.kind = OperandKind::kImmediate;
  operand.text.clear();
  operand.reg = Register{};
  operand.value = 0;
  operand.isShort = false;
  operand.size = {};
  operand.segment = {};
  operand.base = {};
  operand.index = {};
  operand.scale = 1;
  operand.displacement = 0;
  operand.absolute = false;
  operand.expression.clear();
  operand.hasImport = false;
  operand.import.module.clear();
  operand.import.function.clear();
  operand.import.thunk = false;
}

// `lower` is `original` with its ASCII letters lowered; `jump`: the mnemonic jumps or calls.
bool ParseOperand(std::string_view original, std::string_view lower, bool jump, Operand& operand) {
  ResetOperand(operand);
  // The text in lower case, but an import's name from its '<' on as written.
  const size_t angle = lower.find('<');
  CopyInto(operand.text, lower.substr(0, angle));
  if (angle != std::string_view::npos) operand.text.append(original.data() + angle, original.size() - angle);
  std::string_view rest = lower;
  std::string_view restOriginal = original;
  if (StartsWith(rest, "short ")) {
    operand.isShort = true;
    rest.remove_prefix(6);
    restOriginal.remove_prefix(6);
  }
  if (LookUpRegister(rest, operand.reg)) {
    operand.kind = OperandKind::kRegister;
    return !operand.isShort;
  }
  if (ParseImport(restOriginal, operand.import)) {
    operand.kind = OperandKind::kImport;
    operand.hasImport = true;
    return !operand.isShort;
  }
  if (rest.find('[') != std::string_view::npos) return !operand.isShort && ParseMemory(rest, restOriginal, operand);
  uint32_t value = 0;
  if (ParseQualifiedAddress(rest, value) || (jump && rest.size() == 8 && ParseHex(rest, value))) {
    operand.kind = jump ? OperandKind::kCodeTarget : OperandKind::kAddress;
    operand.value = value;
    return jump || !operand.isShort;
  }
  bool negative = false;
  if (StartsWith(rest, "-")) {
    negative = true;
    rest.remove_prefix(1);
  }
  if (!operand.isShort && ParseNumber(rest, value)) {
    operand.kind = OperandKind::kImmediate;
    operand.value = negative ? static_cast<uint32_t>(0u - value) : value;
    return true;
  }
  return false;
}

}  // namespace

namespace {

// Every register name (at most six letters) packed into a number, for one look-up in a table
// built once.
constexpr size_t kLongestRegisterName = 6;

uint64_t PackName(std::string_view name) {
  uint64_t packed = 0;
  for (const char c : name) packed = (packed << 8) | static_cast<unsigned char>(c);
  return packed;
}

struct RegisterTable {
  std::vector<std::string> numberedNames;  // "st(0)", "xmm31", ...: the views' storage
  std::vector<std::pair<uint64_t, Register>> slots;  // open addressing; a key of 0 is free
  size_t mask = 0;

  static size_t Hash(uint64_t packed) { return static_cast<size_t>((packed * 0x9E3779B97F4A7C15ull) >> 40); }

  void Add(std::string_view name, const Register& reg) {
    size_t at = Hash(PackName(name)) & mask;
    while (slots[at].first != 0) at = (at + 1) & mask;
    slots[at] = {PackName(name), reg};
  }

  RegisterTable() {
    size_t count = std::size(kRegisters);
    for (const NumberedFamily& family : kNumbered) count += static_cast<size_t>(family.count);
    numberedNames.reserve(count);  // never reallocated: the registers view these strings
    slots.resize(1024);
    mask = slots.size() - 1;
    for (const RegisterRow& row : kRegisters) Add(row.name, Register{row.name, row.cls, row.size, row.full});
    for (const NumberedFamily& family : kNumbered) {
      for (int n = 0; n < family.count; ++n) {
        numberedNames.push_back(std::string(family.stem) + family.open + std::to_string(n) + family.close);
        const std::string_view name = numberedNames.back();
        Add(name, Register{name, family.cls, family.size, {}});
      }
    }
  }

  const Register* Find(std::string_view name) const {
    const uint64_t packed = PackName(name);
    for (size_t at = Hash(packed) & mask; slots[at].first != 0; at = (at + 1) & mask) {
      if (slots[at].first == packed) return &slots[at].second;
    }
    return nullptr;
  }
};

}  // namespace

bool LookUpRegister(std::string_view name, Register& reg) {
  if (name.size() > kLongestRegisterName || name.size() < 2) return false;  // "st(7)", "zmm31"; "k0"
  // Every register name begins with a letter: numbers and addresses are turned away at once.
  if (name[0] < 'a' || name[0] > 'z') return false;
  static const RegisterTable kTable;
  const Register* found = kTable.Find(name);
  if (found == nullptr) return false;
  reg = *found;
  return true;
}

Instruction ParseInstruction(std::string_view text) {
  Instruction instruction;
  ParseInstructionInto(text, instruction);
  return instruction;
}

// The text with its ASCII letters lowered, on the stack for an instruction of the host's length.
struct LoweredText {
  char small[256];
  std::string large;  // a longer text
  std::string_view text;

  explicit LoweredText(std::string_view original) {
    char* out = small;
    if (original.size() > sizeof small) {
      large.resize(original.size());
      out = large.data();
    }
    LowerAsciiInto(original, out);
    text = std::string_view(out, original.size());
  }
};

void ParseInstructionInto(std::string_view text, Instruction& instruction) {
  // As a new instruction, with the room of its strings and operands kept (the operands are
  // replaced below). Every member of Instruction is set here.
  instruction.prefixes.clear();
  instruction.mnemonic.clear();
  CopyInto(instruction.text, text);
  instruction.parsed = false;
  // Blanks at either end are not the host's, but cost nothing to accept.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  for (;;) {
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos) break;
    const std::string_view word = text.substr(0, blank);
    bool prefix = false;
    for (const PrefixRow& row : kPrefixes) {
      if (EqualsLowered(word, row.written)) {
        instruction.prefixes.emplace_back(row.meant);
        prefix = true;
      }
    }
    if (!prefix) break;
    text.remove_prefix(blank + 1);
  }
  const size_t blank = text.find(' ');
  const std::string_view mnemonic = text.substr(0, blank);
  // No operands unless every one is read; those of the instruction before are kept until then.
  std::vector<Operand>& operands = instruction.operands;
  for (char c : mnemonic) {
    if (!IsIdentifierChar(c) && c != '.') {
      operands.clear();
      return;
    }
  }
  // Lowered once; every operand's text is a piece of it.
  const LoweredText lowered(text);
  CopyInto(instruction.mnemonic, lowered.text.substr(0, mnemonic.size()));
  OperandTexts parts;  // on the stack: no allocation for the split
  if (instruction.mnemonic.empty() || blank == std::string_view::npos ||
      !SplitOperands(lowered.text.substr(blank + 1), parts)) {
    operands.clear();
    instruction.parsed = !instruction.mnemonic.empty() && blank == std::string_view::npos;
    return;
  }
  const bool jump = IsJumpOrCall(instruction.mnemonic);
  // Parsed in place into the operands of the instruction before: an operand is large, and
  // building one costs as much as reading it.
  operands.resize(parts.count);
  for (size_t i = 0; i < parts.count; ++i) {
    const std::string_view lower = parts.parts[i];
    const std::string_view original = text.substr(static_cast<size_t>(lower.data() - lowered.text.data()), lower.size());
    if (!ParseOperand(original, lower, jump, operands[i])) {
      operands.clear();
      return;
    }
  }
  instruction.parsed = true;
}

}  // namespace precise
