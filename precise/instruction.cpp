#include "precise/instruction.h"

#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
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
    if (LowerLetter(c) != lowerWord[i]) return false;
  }
  return true;
}

constexpr bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '@' || c == '?';
}

// The first `c` in `text`, or npos: a plain loop, as the texts here are a few bytes long and a
// call to the library's search costs more than the search.
size_t FindByte(std::string_view text, char c, size_t from = 0) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

// The `count` bytes of `text` from `at`, which the caller knows to lie inside it: substr
// without its check, small enough to be inlined wherever it is used.
std::string_view Slice(std::string_view text, size_t at, size_t count) {
  return std::string_view(text.data() + at, count);
}

// Whether `text` holds `word` at `at`: a plain loop, for the same reason as FindByte.
bool SameBytesAt(std::string_view text, size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (text[at + i] != word[i]) return false;
  }
  return true;
}

// `mnemonic` views the instruction's room, which goes on for at least four bytes past it: its
// first four bytes are read as one number, and the three tests joined without branches.
bool IsJumpOrCall(std::string_view mnemonic) {
  uint32_t first = 0, call = 0, loop = 0;
  std::memcpy(&first, mnemonic.data(), 4);
  std::memcpy(&call, "call", 4);
  std::memcpy(&loop, "loop", 4);
  const bool startsWithJ = mnemonic[0] == 'j';
  const bool fourLetters = mnemonic.size() == 4;
  return startsWithJ | ((first == call) & fourLetters) | (first == loop);
}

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
  std::vector<std::pair<uint64_t, RegisterInfo>> slots;  // open addressing; a key of 0 is free
  size_t mask = 0;

  static size_t Hash(uint64_t packed) { return static_cast<size_t>((packed * 0x9E3779B97F4A7C15ull) >> 40); }

  void Add(std::string_view name, const RegisterInfo& reg) {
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
    for (const RegisterRow& row : kRegisters) Add(row.name, RegisterInfo{row.name, row.cls, row.size, row.full});
    for (const NumberedFamily& family : kNumbered) {
      for (int n = 0; n < family.count; ++n) {
        numberedNames.push_back(std::string(family.stem) + family.open + std::to_string(n) + family.close);
        const std::string_view name = numberedNames.back();
        Add(name, RegisterInfo{name, family.cls, family.size, {}});
      }
    }
  }

  const RegisterInfo* Find(std::string_view name) const {
    const uint64_t packed = PackName(name);
    for (size_t at = Hash(packed) & mask; slots[at].first != 0; at = (at + 1) & mask) {
      if (slots[at].first == packed) return &slots[at].second;
    }
    return nullptr;
  }
};

// Built as the program (or the module) starts: no look-up comes before. A table of the function
// that looks up would cost that function a guard and a larger frame at every call.
const RegisterTable kRegisterTable;

// The 32-bit general registers, the most frequent operands, found without the table.
constexpr RegisterInfo kGeneral32[] = {
    {"eax", RegisterClass::kGeneral, 32, "eax"}, {"ecx", RegisterClass::kGeneral, 32, "ecx"},
    {"edx", RegisterClass::kGeneral, 32, "edx"}, {"ebx", RegisterClass::kGeneral, 32, "ebx"},
    {"esp", RegisterClass::kGeneral, 32, "esp"}, {"ebp", RegisterClass::kGeneral, 32, "ebp"},
    {"esi", RegisterClass::kGeneral, 32, "esi"}, {"edi", RegisterClass::kGeneral, 32, "edi"},
};

inline TableWord General32Word(const RegisterInfo* reg) {
  // FindRegister gives the 32-bit general registers from kGeneral32, in the order of the words.
  const std::less<const RegisterInfo*> before;
  if (!before(reg, kGeneral32) && before(reg, std::end(kGeneral32))) {
    return TableWord(static_cast<uint8_t>(kFirstGeneral32 + (reg - kGeneral32)));
  }
  for (uint8_t code = kFirstGeneral32; code < std::size(kTableWords); ++code) {
    if (kTableWords[code] == reg->name) return TableWord(code);
  }
  return {};
}

// "eax" to "edi" by their last two letters, each cut to its low five bits: the register's
// number plus one, 0 for none. A look-up rather than a switch, whose branches the frequent
// registers would take in no order a processor foresees.
constexpr std::array<uint8_t, 1024> MakeGeneral32ByPair() {
  std::array<uint8_t, 1024> numbers{};
  for (uint8_t n = 0; n < std::size(kGeneral32); ++n) {
    const std::string_view name = kGeneral32[n].name;
    numbers[(static_cast<unsigned>(name[1]) & 31) << 5 | (static_cast<unsigned>(name[2]) & 31)] =
        static_cast<uint8_t>(n + 1);
  }
  return numbers;
}

constexpr std::array<uint8_t, 1024> kGeneral32ByPair = MakeGeneral32ByPair();

const RegisterInfo* FindGeneral32(char second, char third) {
  const unsigned number =
      kGeneral32ByPair[(static_cast<unsigned char>(second) & 31u) << 5 | (static_cast<unsigned char>(third) & 31u)];
  // Other bytes share the low bits of the two letters: the register's own letters decide.
  const char* const name = kGeneral32[number == 0 ? 0 : number - 1].name.data();
  if ((number != 0) & (name[1] == second) & (name[2] == third)) return &kGeneral32[number - 1];
  return nullptr;
}

const RegisterInfo* FindRegister(std::string_view name) {
  if (name.size() == 3 && name[0] == 'e') {
    if (const RegisterInfo* reg = FindGeneral32(name[1], name[2])) return reg;
  }
  if (name.size() > kLongestRegisterName || name.size() < 2) return nullptr;  // "st(7)", "zmm31"; "k0"
  // Every register name begins with a letter: numbers and addresses are turned away at once.
  if (name[0] < 'a' || name[0] > 'z') return nullptr;
  return kRegisterTable.Find(name);
}

// An instruction has at most kMostOperands operands; more, like an empty one, is no instruction.
constexpr size_t kMostOperands = 4;

// One operand's text, with what its reading asks first noted while the text was cut out.
struct OperandText {
  std::string_view lower;     // ASCII letters lowered
  std::string_view original;  // as written
  size_t angle;               // the first '<' or npos (an import's name keeps its letter case)
  bool bracket;               // a '[' anywhere: a memory operand, if anything
};

struct OperandTexts {
  OperandText parts[kMostOperands];  // the first `count` are set
  size_t count = 0;
};

// What a byte is to the reading of an instruction: its kind for the cut into operands, its
// lower-case form, and whether a mnemonic may hold it. Three tables, one look-up each.
enum class CutKind : uint8_t { kOther, kOpen, kOpenBracket, kOpenAngle, kClose, kComma, kLead };

struct ByteTables {
  CutKind kind[256] = {};
  char lower[256] = {};
  bool inMnemonic[256] = {};
  bool inModule[256] = {};  // a module's name: "api-ms-win-crt-heap-l1-1-0"
};

constexpr ByteTables MakeByteTables() {
  ByteTables tables;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    tables.lower[b] = LowerLetter(c);
    tables.inMnemonic[b] = IsIdentifierChar(c) || c == '.';
    tables.inModule[b] = IsIdentifierChar(c) || c == '-';
    if (IsLeadByte(static_cast<unsigned char>(b))) tables.kind[b] = CutKind::kLead;
  }
  tables.kind[static_cast<unsigned char>('(')] = CutKind::kOpen;
  tables.kind[static_cast<unsigned char>('[')] = CutKind::kOpenBracket;
  tables.kind[static_cast<unsigned char>('<')] = CutKind::kOpenAngle;
  tables.kind[static_cast<unsigned char>(']')] = CutKind::kClose;
  tables.kind[static_cast<unsigned char>(')')] = CutKind::kClose;
  tables.kind[static_cast<unsigned char>('>')] = CutKind::kClose;
  tables.kind[static_cast<unsigned char>(',')] = CutKind::kComma;
  return tables;
}

constexpr ByteTables kBytes = MakeByteTables();

// One pass over the operands' text, whose lower-case copy is `out`: cuts it at commas outside
// brackets, parentheses and angle brackets, and notes each piece's first '<' and whether it holds
// a '['. The byte after a lead byte belongs to its character: it cuts nothing.
bool CutOperands(std::string_view text, const char* out, OperandTexts& parts) {
  const char* const in = text.data();
  const size_t size = text.size();
  int depth = 0;
  size_t start = 0;
  size_t angle = std::string_view::npos;
  bool bracket = false;
  const auto add = [&](size_t end) {
    if (end == start || parts.count == kMostOperands) return false;
    parts.parts[parts.count++] = {std::string_view(out + start, end - start), Slice(text, start, end - start),
                                  angle == std::string_view::npos ? angle : angle - start, bracket};
    return true;
  };
  for (size_t i = 0; i < size; ++i) {
    const unsigned char byte = static_cast<unsigned char>(in[i]);
    const CutKind kind = kBytes.kind[byte];
    if (kind == CutKind::kOther) continue;  // most bytes, before the switch's jump
    switch (kind) {
      case CutKind::kOther:
        break;
      case CutKind::kLead:
        if (i + 1 < size) {
          ++i;
          if (in[i] == '<' && angle == std::string_view::npos) angle = i;
          if (in[i] == '[') bracket = true;
        }
        break;
      case CutKind::kOpenAngle:
        if (angle == std::string_view::npos) angle = i;
        ++depth;
        break;
      case CutKind::kOpenBracket:
        bracket = true;
        ++depth;
        break;
      case CutKind::kOpen:
        ++depth;
        break;
      case CutKind::kClose:
        if (--depth < 0) return false;
        break;
      case CutKind::kComma:
        if (depth != 0) break;
        if (!add(i)) return false;
        start = i + 1;
        angle = std::string_view::npos;
        bracket = false;
        break;
    }
  }
  return depth == 0 && add(size);
}

// Where the texts that are no slice of the text or of its lower-case copy are written: the
// instruction's room after those two, which has room for an operand's text and an import's
// names for every operand.
struct Spare {
  char* at;

  std::string_view Put(std::string_view lower, std::string_view original) {
    char* const begin = at;
    if (!lower.empty()) std::memcpy(at, lower.data(), lower.size());
    at += lower.size();
    if (!original.empty()) std::memcpy(at, original.data(), original.size());
    at += original.size();
    return std::string_view(begin, static_cast<size_t>(at - begin));
  }
};

// "<&kernel32.GetVersion>" or "<jmp.&msvcrt.malloc>"; `original` keeps the letter case (and is
// a view of the instruction's room, which the function's name views).
bool ParseImport(std::string_view original, Import& import, Spare& spare) {
  if (original.size() < 5 || original.front() != '<' || original.back() != '>') return false;
  std::string_view inside = original.substr(1, original.size() - 2);
  bool thunk = false;
  if (EqualsLowered(inside.substr(0, 5), "jmp.&")) {
    thunk = true;
    inside.remove_prefix(5);
  } else if (StartsWith(inside, "&")) {
    inside.remove_prefix(1);
  } else {
    return false;
  }
  const size_t dot = FindByte(inside, '.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= inside.size()) return false;
  const std::string_view module = inside.substr(0, dot);
  const std::string_view function = inside.substr(dot + 1);
  for (char c : module) {
    if (!kBytes.inModule[static_cast<unsigned char>(c)]) return false;
  }
  for (char c : function) {
    if (!IsIdentifierChar(c) && c != '#' && c != '.') return false;
  }
  // The module's name lowered, the function's as written after it.
  char* const names = spare.at;
  for (size_t i = 0; i < module.size(); ++i) names[i] = kBytes.lower[static_cast<unsigned char>(module[i])];
  std::memcpy(names + module.size(), function.data(), function.size());
  spare.at += module.size() + function.size();
  import = Import(names, module.size(), function.size(), thunk);
  return true;
}

// "prog.0040a1b2" (lower case): the module-qualified address.
bool ParseQualifiedAddress(std::string_view text, uint32_t& value) {
  // The dot before the last eight characters, which are hex digits (so hold no other dot).
  if (text.size() < 10 || text[text.size() - 9] != '.') return false;
  const size_t dot = text.size() - 9;
  for (char c : Slice(text, 0, dot)) {
    if (!kBytes.inModule[static_cast<unsigned char>(c)]) return false;
  }
  return ParseHex(Slice(text, dot + 1, 8), value);
}

// One term of an address expression, without its sign: register, register*scale, number or import.
bool AddTerm(std::string_view lower, std::string_view original, bool negative, Operand& operand, Spare& spare) {
  const size_t star = FindByte(lower, '*');
  if (star != std::string_view::npos) {
    uint32_t scale = 0;
    const RegisterInfo* reg = negative ? nullptr : FindRegister(Slice(lower, 0, star));
    if (reg == nullptr || reg->cls != RegisterClass::kGeneral || reg->size != 32 || !operand.index.empty() ||
        !ParseNumber(Slice(lower, star + 1, lower.size() - star - 1), scale) ||
        (scale != 1 && scale != 2 && scale != 4 && scale != 8)) {
      return false;
    }
    operand.index = General32Word(reg);
    operand.scale = static_cast<int>(scale);
    return true;
  }
  if (const RegisterInfo* reg = FindRegister(lower)) {
    if (negative || reg->cls != RegisterClass::kGeneral || reg->size != 32) return false;
    if (operand.base.empty()) {
      operand.base = General32Word(reg);
    } else if (operand.index.empty()) {
      operand.index = General32Word(reg);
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
  if (!negative && !operand.hasImport && ParseImport(original, operand.import, spare)) {
    operand.hasImport = true;
    return true;
  }
  return false;
}

bool ParseAddressExpression(std::string_view lower, std::string_view original, Operand& operand, Spare& spare) {
  if (lower.empty()) return false;
  size_t start = 0;
  bool negative = false;
  for (size_t i = 0; i <= lower.size(); ++i) {
    if (i < lower.size() && lower[i] == '<') {  // an import name may hold '-' or '+': skip it whole
      const size_t close = FindByte(lower, '>', i);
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
      if (!AddTerm(Slice(lower, start, i - start), Slice(original, start, i - start), negative, operand, spare)) {
        return false;
      }
      if (i < lower.size()) negative = lower[i] == '-';
      start = i + 1;
    }
  }
  operand.value = static_cast<uint32_t>(operand.displacement);
  operand.absolute = operand.base.empty() && operand.index.empty();
  return true;
}

// Each size word's first letter, which no other size word shares: the word's code, 0 for none.
constexpr std::array<uint8_t, 256> MakeSizeWordByFirst() {
  std::array<uint8_t, 256> codes{};
  for (uint8_t code = kFirstSizeWord; code < kFirstSegment; ++code) {
    codes[static_cast<unsigned char>(kTableWords[code][0])] = code;
  }
  return codes;
}

constexpr std::array<uint8_t, 256> kSizeWordByFirst = MakeSizeWordByFirst();

constexpr bool EverySizeWordFoundByFirst() {
  for (uint8_t code = kFirstSizeWord; code < kFirstSegment; ++code) {
    if (kSizeWordByFirst[static_cast<unsigned char>(kTableWords[code][0])] != code) return false;
  }
  return true;
}
static_assert(EverySizeWordFoundByFirst(), "two size words begin with the same letter");

// Each size word with " ptr " after it ("dword ptr "), 9 to 12 bytes: compared as its first
// eight and its last four bytes, two compares of a fixed length.
struct SizePhrase {
  char bytes[12] = {};
  size_t size = 0;
};

constexpr std::array<SizePhrase, kFirstSegment> MakeSizePhrases() {
  std::array<SizePhrase, kFirstSegment> phrases{};
  for (uint8_t code = kFirstSizeWord; code < kFirstSegment; ++code) {
    SizePhrase& phrase = phrases[code];
    for (const char c : kTableWords[code]) phrase.bytes[phrase.size++] = c;
    for (const char c : std::string_view(" ptr ")) phrase.bytes[phrase.size++] = c;
  }
  return phrases;
}

constexpr std::array<SizePhrase, kFirstSegment> kSizePhrases = MakeSizePhrases();

// "dword" in "dword ptr ...": the size word, or the empty word. Size words hold no blank, so
// the word followed by " ptr " is the text before its first blank.
TableWord SizeWordOf(std::string_view lower) {
  if (lower.empty()) return {};
  const uint8_t code = kSizeWordByFirst[static_cast<unsigned char>(lower[0])];
  if (code == 0) return {};
  const SizePhrase& phrase = kSizePhrases[code];
  if (lower.size() < phrase.size || std::memcmp(lower.data(), phrase.bytes, 8) != 0 ||
      std::memcmp(lower.data() + phrase.size - 4, phrase.bytes + phrase.size - 4, 4) != 0) {
    return {};
  }
  return TableWord(code);
}

// "ss" in "ss:[...]" (two bytes): the segment register's word, or the empty word. Every
// segment register's name ends in 's'.
TableWord SegmentWordOf(std::string_view lower) {
  if (lower[1] != 's') return {};
  switch (lower[0]) {
    case 'e': return TableWord(kFirstSegment);
    case 'c': return TableWord(kFirstSegment + 1);
    case 's': return TableWord(kFirstSegment + 2);
    case 'd': return TableWord(kFirstSegment + 3);
    case 'f': return TableWord(kFirstSegment + 4);
    case 'g': return TableWord(kFirstSegment + 5);
    default: return {};
  }
}
static_assert(kTableWords[kFirstSegment] == "es" && kTableWords[kFirstSegment + 1] == "cs" &&
                  kTableWords[kFirstSegment + 2] == "ss" && kTableWords[kFirstSegment + 3] == "ds" &&
                  kTableWords[kFirstSegment + 4] == "fs" && kTableWords[kFirstSegment + 5] == "gs",
              "SegmentWordOf names the segments in the order of the table words");

bool ParseMemory(std::string_view lower, std::string_view original, Operand& operand, Spare& spare) {
  size_t at = 0;
  operand.size = SizeWordOf(lower);
  if (!operand.size.empty()) at = operand.size.size() + 5;
  if (lower.size() >= at + 3 && lower[at + 2] == ':') {
    operand.segment = SegmentWordOf(Slice(lower, at, 2));
    if (operand.segment.empty()) return false;
    at += 3;
  }
  if (lower.size() < at + 2 || lower[at] != '[' || lower.back() != ']') return false;
  const std::string_view inside = Slice(lower, at + 1, lower.size() - at - 2);
  operand.SetExpression(inside);
  operand.kind = OperandKind::kMemory;
  return ParseAddressExpression(inside, Slice(original, at + 1, inside.size()), operand, spare);
}

// An operand as a new one is, to copy from: `operand = Operand{}` is compiled to a string store
// instruction, whose start-up costs more than the stores, and the stores member by member cost
// more than this copy of a few wide words.
const Operand kFreshOperand;

// Every member of an operand as a new one has it.
void ResetOperand(Operand& operand) { operand = kFreshOperand; }

// `jump`: the mnemonic jumps or calls.
bool ParseOperand(const OperandText& part, bool jump, Operand& operand, Spare& spare) {
  ResetOperand(operand);
  const std::string_view lower = part.lower;
  const std::string_view original = part.original;
  // The text in lower case, but an import's name from its '<' on as written.
  operand.text = part.angle == std::string_view::npos
                     ? lower
                     : spare.Put(Slice(lower, 0, part.angle), Slice(original, part.angle, original.size() - part.angle));
  std::string_view rest = lower;
  std::string_view restOriginal = original;
  if (SameBytesAt(rest, 0, "short ")) {
    operand.isShort = true;
    rest.remove_prefix(6);
    restOriginal.remove_prefix(6);
  }
  if (const RegisterInfo* reg = FindRegister(rest)) {
    operand.reg = Register(reg);
    operand.kind = OperandKind::kRegister;
    return !operand.isShort;
  }
  if (!rest.empty() && rest[0] == '<' && ParseImport(restOriginal, operand.import, spare)) {
    operand.kind = OperandKind::kImport;
    operand.hasImport = true;
    return !operand.isShort;
  }
  if (part.bracket) return !operand.isShort && ParseMemory(rest, restOriginal, operand, spare);
  uint32_t value = 0;
  if (ParseQualifiedAddress(rest, value) || (jump && rest.size() == 8 && ParseHex(rest, value))) {
    operand.kind = jump ? OperandKind::kCodeTarget : OperandKind::kAddress;
    operand.value = value;
    return jump || !operand.isShort;
  }
  bool negative = false;
  if (!rest.empty() && rest[0] == '-') {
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

Instruction ParseInstruction(std::string_view text) {
  Instruction instruction;
  ParseInstructionInto(text, instruction);
  return instruction;
}

namespace {

// A view of `from`'s room as the same view of `to`'s; other views are left as they are.
void Rebase(std::string_view& view, const char* from, size_t size, const char* to) {
  const std::less<const char*> before;
  if (view.data() == nullptr || before(view.data(), from) || before(from + size, view.data())) return;
  view = std::string_view(to + (view.data() - from), view.size());
}

}  // namespace

Instruction::Instruction(const Instruction& other)
    : operands(other.operands),
      mnemonic(other.mnemonic),
      mnemonicClass(other.mnemonicClass),
      parsed(other.parsed),
      roomSize(other.room == nullptr ? 0 : other.roomSize),  // a moved-from instruction has no room
      textSize(other.textSize) {
  if (roomSize == 0) return;
  room.reset(new char[roomSize]);
  std::memcpy(room.get(), other.room.get(), roomSize);
  const char* const from = other.room.get();
  const char* const to = room.get();
  Rebase(mnemonic, from, roomSize, to);
  for (Operand& operand : operands) {
    Rebase(operand.text, from, roomSize, to);
    // The expression is kept from the text's start: it moves with the text.
    if (operand.import.names() != nullptr) {
      const Import& import = operand.import;
      operand.import = Import(to + (import.names() - from), import.module().size(), import.function().size(), import.thunk());
    }
  }
}

// The prefix words end where the mnemonic begins (its lower-case copy follows the text in the
// room at the same offsets); blanks before them are skipped, as the parser skips them.
PrefixWords Instruction::prefixes() const {
  if (room == nullptr) return PrefixWords({});
  const char* const lowered = room.get() + textSize;
  std::string_view words(room.get(), static_cast<size_t>(mnemonic.data() - lowered));
  while (!words.empty() && (words.front() == ' ' || words.front() == '\t')) words.remove_prefix(1);
  return PrefixWords(words);
}

std::string_view PrefixWords::Iterator::operator*() const {
  const std::string_view word = Slice(rest_, 0, FindByte(rest_, ' '));
  for (const PrefixRow& row : kPrefixes) {
    if (EqualsLowered(word, row.written)) return row.meant;
  }
  return {};  // not met: the parser keeps only the words above
}

PrefixWords::Iterator& PrefixWords::Iterator::operator++() {
  rest_.remove_prefix(FindByte(rest_, ' ') + 1);
  return *this;
}

Instruction& Instruction::operator=(const Instruction& other) {
  if (this != &other) *this = Instruction(other);
  return *this;
}

namespace {

// Bytes of 0xFF then of 0: the 32 bytes from kInside + 32 - n mark the first n of 32 as inside.
constexpr std::array<unsigned char, 64> MakeInside() {
  std::array<unsigned char, 64> bytes{};
  for (size_t i = 0; i < 32; ++i) bytes[i] = 0xFF;
  return bytes;
}

constexpr std::array<unsigned char, 64> kInside = MakeInside();

// `text` (in an instruction's room) with its ASCII letters lowered into `out`, the same bytes of
// the lower-case copy after it, as LowerAsciiInto does, but eight bytes at a time up to the end:
// the room goes on at least 32 bytes past both (see ParseInto), so the last word may reach past
// the text, and the bytes written past `out`'s end fall into the spare room not yet used.
void LowerInRoom(std::string_view text, char* out) {
  const char* const in = text.data();
  const size_t size = text.size();
  // Most texts are up to 32 bytes long: lowered as four words whatever their length, so that no
  // branch depends on it.
  if (size <= 32) {
    uint64_t words[4], inside[4];
    std::memcpy(words, in, 32);
    std::memcpy(inside, kInside.data() + 32 - size, 32);
    uint64_t high = 0;
    for (size_t k = 0; k < 4; ++k) high |= words[k] & inside[k];
    // A byte above 0x7F inside the text may start a double-byte character: byte by byte then.
    if ((high & 0x8080808080808080ull) != 0) return LowerAsciiInto(text, out);
    for (uint64_t& word : words) word = LowerEightAscii(word);
    std::memcpy(out, words, 32);
    return;
  }
  size_t i = 0;
  uint64_t bytes = 0;
  for (; i + 8 <= size; i += 8) {
    std::memcpy(&bytes, in + i, 8);
    if ((bytes & 0x8080808080808080ull) != 0) return LowerAsciiInto(Slice(text, i, size - i), out + i);
    bytes = LowerEightAscii(bytes);
    std::memcpy(out + i, &bytes, 8);
  }
  // The last zero to seven bytes as a word, without a branch on their number: the mask keeps the
  // test to the bytes inside.
  std::memcpy(&bytes, in + i, 8);
  const uint64_t inside = (uint64_t{1} << (8 * (size - i))) - 1;
  if ((bytes & 0x8080808080808080ull & inside) != 0) return LowerAsciiInto(Slice(text, i, size - i), out + i);
  bytes = LowerEightAscii(bytes);
  std::memcpy(out + i, &bytes, 8);
}

// Room for `size` bytes of text in the instruction's room, kept when it is large enough: the text
// as given, its lower-case copy at the same offsets, and the spare room of up to twice the text's
// length that the operands' mixed texts and imports' names take (an import's names are part of
// its operand's text, so at most the text's length all together).
void MakeRoom(size_t size, Instruction& instruction) {
  if (instruction.roomSize < 4 * size + 64 || instruction.room == nullptr) {
    instruction.roomSize = static_cast<uint32_t>(4 * size + 64);  // 64 more: LowerInRoom reads and writes past the text
    instruction.room.reset(new char[instruction.roomSize]());  // set: LowerInRoom reads past the text
  }
}

// `text` without blanks at either end (not the host's, but cheap to accept: one test when there
// are none) and without its prefixes. Only where the prefixes end is kept, as where the mnemonic
// begins; prefixes() reads them again.
std::string_view SkipBlanksAndPrefixes(std::string_view text) {
  const auto isBlank = [](char c) { return (c == ' ') | (c == '\t'); };
  if (!text.empty() && (isBlank(text.front()) || isBlank(text.back()))) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  }
  // Every prefix begins with 'r' or 'l': other words are turned away at once.
  while (!text.empty() && (LowerLetter(text[0]) == 'r' || LowerLetter(text[0]) == 'l')) {
    const size_t blank = FindByte(text, ' ');
    if (blank == std::string_view::npos) break;
    const std::string_view word = Slice(text, 0, blank);
    bool prefix = false;
    for (const PrefixRow& row : kPrefixes) prefix = prefix || EqualsLowered(word, row.written);
    if (!prefix) break;
    text.remove_prefix(blank + 1);
  }
  return text;
}

// The operands' text `rest` (its lower-case copy at `lower`) into `operands`, parsed in place
// into the operands of the instruction before; false, with no operands, when one is unreadable.
bool ReadOperands(std::string_view rest, const char* lower, bool jump, std::vector<Operand>& operands, Spare& spare) {
  OperandTexts parts;  // on the stack: no allocation for the cut
  if (!CutOperands(rest, lower, parts)) {
    operands.clear();
    return false;
  }
  operands.resize(parts.count);
  for (size_t i = 0; i < parts.count; ++i) {
    if (!ParseOperand(parts.parts[i], jump, operands[i], spare)) {
      operands.clear();
      return false;
    }
  }
  return true;
}

// As a new instruction, with its room and operands kept (the mnemonic and the operands are
// replaced here). Every member of Instruction but its class is set here.
void ParseInto(std::string_view given, Instruction& instruction) {
  const size_t size = given.size();
  MakeRoom(size, instruction);
  char* const original = instruction.room.get();
  Spare spare{original + 2 * size};
  if (size != 0) std::memcpy(original, given.data(), size);
  instruction.textSize = static_cast<uint32_t>(size);
  instruction.parsed = false;
  const std::string_view text = SkipBlanksAndPrefixes(std::string_view(original, size));
  // The mnemonic runs to the first blank; a byte no mnemonic holds makes the text no instruction.
  std::vector<Operand>& operands = instruction.operands;
  char* const lowerText = original + size + (text.data() - original);  // `text` in lower case
  // Lowered at once: the mnemonic's bytes are ASCII (or the text is no instruction), so a
  // double-byte character of the operands is met as it is met from their start.
  LowerInRoom(text, lowerText);
  size_t blank = 0;
  while (blank < text.size() && kBytes.inMnemonic[static_cast<unsigned char>(text[blank])]) ++blank;
  // With no mnemonic, where it would begin: prefixes() reads the prefixes up to there.
  const bool mnemonicEnds = blank == text.size() || text[blank] == ' ';
  instruction.mnemonic = std::string_view(lowerText, mnemonicEnds ? blank : 0);
  if (!mnemonicEnds || blank == 0 || blank == text.size()) {
    operands.clear();
    instruction.parsed = mnemonicEnds && blank != 0;
    return;
  }
  const std::string_view rest = Slice(text, blank + 1, text.size() - blank - 1);
  const bool jump = IsJumpOrCall(instruction.mnemonic);
  instruction.parsed = ReadOperands(rest, lowerText + blank + 1, jump, operands, spare);
}

}  // namespace

void ParseInstructionInto(std::string_view text, Instruction& instruction) {
  ParseInto(text, instruction);
  instruction.mnemonicClass = ClassOf(instruction.mnemonic);
}

}  // namespace precise
