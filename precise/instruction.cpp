#include "precise/instruction.h"

#include <unordered_map>

#include "precise/text_helpers.h"

namespace precise {

namespace {

struct RegisterRow {
  const char* name;
  RegisterClass cls;
  int size;
  const char* full;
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

const char* const kSizeWords[] = {"byte",  "word",    "dword",   "qword",   "tbyte",
                                  "fword", "xmmword", "ymmword", "zmmword", "mmword", "oword"};

const char* const kPrefixes[][2] = {
    {"rep", "rep"}, {"repe", "repe"}, {"repz", "repe"}, {"repne", "repne"}, {"repnz", "repne"}, {"lock", "lock"},
};

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '@' || c == '?';
}

bool IsJumpOrCall(const std::string& mnemonic) {
  return mnemonic == "call" || StartsWith(mnemonic, "j") || StartsWith(mnemonic, "loop");
}

// Splits at commas outside brackets, parentheses and angle brackets.
bool SplitOperands(std::string_view text, std::vector<std::string_view>& parts) {
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (c == '[' || c == '(' || c == '<') ++depth;
    if (c == ']' || c == ')' || c == '>') --depth;
    if (depth < 0) return false;
    if (c == ',' && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (depth != 0) return false;
  parts.push_back(text.substr(start));
  for (std::string_view part : parts) {
    if (part.empty()) return false;
  }
  return true;
}

// "<&kernel32.GetVersion>" or "<jmp.&msvcrt.malloc>"; `original` keeps the letter case.
bool ParseImport(std::string_view original, Import& import) {
  if (original.size() < 5 || original.front() != '<' || original.back() != '>') return false;
  std::string_view inside = original.substr(1, original.size() - 2);
  if (StartsWith(LowerAscii(inside.substr(0, 5)), "jmp.&")) {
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
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || text.size() - dot - 1 != 8) return false;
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

bool ParseMemory(std::string_view lower, std::string_view original, Operand& operand) {
  size_t at = 0;
  for (const char* word : kSizeWords) {
    const std::string_view size = word;
    if (StartsWith(lower, size) && StartsWith(lower.substr(size.size()), " ptr ")) {
      operand.size = word;
      at = size.size() + 5;
      break;
    }
  }
  if (lower.size() >= at + 3 && lower[at + 2] == ':') {
    Register reg;
    if (!LookUpRegister(lower.substr(at, 2), reg) || reg.cls != RegisterClass::kSegment) return false;
    operand.segment = reg.name;
    at += 3;
  }
  if (lower.size() < at + 2 || lower[at] != '[' || lower.back() != ']') return false;
  const std::string_view inside = lower.substr(at + 1, lower.size() - at - 2);
  operand.expression = std::string(inside);
  operand.kind = OperandKind::kMemory;
  return ParseAddressExpression(inside, original.substr(at + 1, inside.size()), operand);
}

bool ParseOperand(std::string_view original, const std::string& mnemonic, Operand& operand) {
  const std::string lower = LowerAscii(original);
  operand.text = lower;
  if (lower.find('<') != std::string::npos) {
    // Keep the import's own letter case in the text too.
    operand.text = std::string(original);
    for (size_t i = 0; i < operand.text.size() && operand.text[i] != '<'; ++i) operand.text[i] = lower[i];
  }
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
  const bool jump = IsJumpOrCall(mnemonic);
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

bool LookUpRegister(std::string_view name, Register& reg) {
  static const std::unordered_map<std::string_view, const RegisterRow*> kByName = [] {
    std::unordered_map<std::string_view, const RegisterRow*> table;
    for (const RegisterRow& row : kRegisters) table.emplace(row.name, &row);
    return table;
  }();
  if (name.size() > 6) return false;  // "st(7)", "zmm31"
  const auto found = kByName.find(name);
  if (found != kByName.end()) {
    const RegisterRow& row = *found->second;
    reg = {row.name, row.cls, row.size, row.full};
    return true;
  }
  for (const NumberedFamily& family : kNumbered) {
    const std::string_view stem = family.stem;
    const std::string_view open = family.open;
    const std::string_view close = family.close;
    if (!StartsWith(name, stem) || !StartsWith(name.substr(stem.size()), open) || !EndsWith(name, close) ||
        name.size() < stem.size() + open.size() + close.size()) {
      continue;
    }
    const size_t from = stem.size() + open.size();
    const std::string_view number = name.substr(from, name.size() - from - close.size());
    uint32_t n = 0;
    if (number.empty() || number.size() > 2 || (number.size() == 2 && number[0] == '0') || !ParseNumber(number, n) ||
        n >= static_cast<uint32_t>(family.count)) {
      continue;
    }
    reg = {std::string(name), family.cls, family.size, ""};
    return true;
  }
  return false;
}

Instruction ParseInstruction(std::string_view text) {
  Instruction instruction;
  instruction.text = std::string(text);
  // Blanks at either end are not the host's, but cost nothing to accept.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  for (;;) {
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos) break;
    const std::string word = LowerAscii(text.substr(0, blank));
    bool prefix = false;
    for (const auto& row : kPrefixes) {
      if (word == row[0]) {
        instruction.prefixes.push_back(row[1]);
        prefix = true;
      }
    }
    if (!prefix) break;
    text.remove_prefix(blank + 1);
  }
  const size_t blank = text.find(' ');
  const std::string_view mnemonic = text.substr(0, blank);
  for (char c : mnemonic) {
    if (!IsIdentifierChar(c) && c != '.') return instruction;
  }
  instruction.mnemonic = LowerAscii(mnemonic);
  if (instruction.mnemonic.empty()) return instruction;
  if (blank == std::string_view::npos) {
    instruction.parsed = true;
    return instruction;
  }
  std::vector<std::string_view> parts;
  parts.reserve(4);
  if (!SplitOperands(text.substr(blank + 1), parts) || parts.size() > 4) return instruction;
  instruction.operands.reserve(parts.size());
  for (std::string_view part : parts) {
    Operand operand;
    if (!ParseOperand(part, instruction.mnemonic, operand)) {
      instruction.operands.clear();
      return instruction;
    }
    instruction.operands.push_back(std::move(operand));
  }
  instruction.parsed = true;
  return instruction;
}

}  // namespace precise
