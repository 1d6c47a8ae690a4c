#include "precise/mnemonic_class.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "precise/text_helpers.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

struct ConditionName {
  const char* suffix;
  Condition code;
};

// Suffixes after j/set/cmov/fcmov, in the host's and the other usual spellings.
const ConditionName kConditions[] = {
    {"e", Condition::kE},    {"z", Condition::kE},    {"ne", Condition::kNe},  {"nz", Condition::kNe},
    {"l", Condition::kL},    {"nge", Condition::kL},  {"le", Condition::kLe},  {"ng", Condition::kLe},
    {"g", Condition::kG},    {"nle", Condition::kG},  {"ge", Condition::kGe},  {"nl", Condition::kGe},
    {"b", Condition::kB},    {"c", Condition::kB},    {"nae", Condition::kB},  {"be", Condition::kBe},
    {"na", Condition::kBe},  {"a", Condition::kA},    {"nbe", Condition::kA},  {"nb", Condition::kAe},
    {"ae", Condition::kAe},  {"nc", Condition::kAe},  {"s", Condition::kS},    {"ns", Condition::kNs},
    {"o", Condition::kO},    {"no", Condition::kNo},  {"p", Condition::kP},    {"pe", Condition::kP},
    {"np", Condition::kNp},  {"po", Condition::kNp},  {"u", Condition::kP},    {"nu", Condition::kNp},
};

// By Condition.
const char* const kConditionTexts[] = {"", "e", "ne", "l", "le", "g", "ge", "b", "be", "a", "ae", "s", "ns", "o", "no", "p", "np"};

// The prefixes that a condition suffix follows.
const std::string_view kConditionalStems[] = {"j", "set", "cmov", "fcmov"};

const std::string_view kFlagSetters[] = {
    "cmp", "test", "add", "sub", "adc",   "sbb",  "inc",     "dec",     "neg",     "and",      "or",
    "xor", "shl",  "sal", "shr", "sar",   "bt",   "bts",     "btr",     "btc",     "cmpxchg",  "xadd",
    "bsf", "bsr",  "sahf", "popfd", "fcomi", "fcomip", "fucomi", "fucomip", "comiss", "comisd", "ucomiss",
    "ucomisd", "vcomiss", "vcomisd", "vucomiss", "vucomisd", "tzcnt", "lzcnt", "popcnt", "scas", "cmps",
    "rol", "ror", "rcl", "rcr", "shld", "shrd", "cmpxchg8b", "ptest", "vptest",
};

const std::string_view kShifts[] = {"shl", "shr", "sar", "sal", "rol", "ror"};

// Instructions that leave the flags alone, so that a conditional one further down still reads
// the flags of the instruction before them.
const std::string_view kFlagKeepers[] = {
    "mov", "movzx", "movsx", "lea", "push", "pop", "nop", "xchg", "not", "bswap", "cdq", "cwde",
    "fld", "fst", "fstp", "fxch", "fild", "fistp", "fldz", "fld1", "movd", "movq", "movss", "movsd",
};

// Moves that can store an argument into [esp+N] before a call.
const std::string_view kArgumentStores[] = {"mov",    "movss",  "movsd",  "fstp",  "fst",
                                            "movq",   "vmovss", "vmovsd", "vmovq", "fistp"};

const std::string_view kStringOperations[] = {
    "movs", "movsb", "movsw", "movsd", "stos", "stosb", "stosw", "stosd", "lods", "lodsb", "lodsw", "lodsd",
    "scas", "scasb", "scasw", "scasd", "cmps", "cmpsb", "cmpsw", "cmpsd", "ins",  "insb",  "insw",  "insd",
    "outs", "outsb", "outsw", "outsd"};

const std::string_view kEbxWriters[] = {"cpuid", "cmpxchg8b"};

// Frequent mnemonics of no list, in the table too so that they are found at once.
const std::string_view kFrequentOthers[] = {
    "imul",   "mul",     "div",     "idiv",    "fmul",    "fmulp",   "fadd",    "faddp",  "fsub",
    "fsubp",  "fsubrp",  "fdiv",    "fdivp",   "fdivrp",  "fabs",    "fchs",    "fldcw",  "fnstcw",
    "fwait",  "fxam",    "fstsw",   "fnstsw",  "vmovdqu", "vmovupd", "vmovups", "vmovaps", "vmovapd",
    "vmovd",  "vaddps",  "vaddpd",  "vaddss",  "vaddsd",  "vmulps",  "vmulpd",  "vmulss", "vmulsd",
    "vpaddb", "vpaddw",  "vpaddd",  "vpaddq",  "vpxor",   "vxorps",  "vxorpd",  "vpand",  "vshufps",
    "movaps", "movups",  "movdqa",  "movdqu",  "pxor",    "xorps",   "int",     "hlt",    "ud2",
    "cld",    "std",     "cwd",     "cbw",     "(bad)",   ".byte",
};

struct NamedOp {
  std::string_view name;
  Op op;
};

const NamedOp kOps[] = {
    {"push", Op::kPush},   {"pushfd", Op::kPushfd}, {"pop", Op::kPop},   {"popfd", Op::kPopfd},
    {"pushad", Op::kPushad}, {"popad", Op::kPopad}, {"leave", Op::kLeave}, {"enter", Op::kEnter},
    {"call", Op::kCall},   {"jmp", Op::kJmp},       {"ret", Op::kReturn}, {"retn", Op::kReturn},
    {"retf", Op::kReturn}, {"mov", Op::kMov},       {"movsd", Op::kMovsd}, {"lea", Op::kLea},
    {"add", Op::kAdd},     {"sub", Op::kSub},       {"and", Op::kAnd},   {"cmp", Op::kCmp},
    {"test", Op::kTest},   {"xchg", Op::kXchg},     {"cpuid", Op::kCpuid},
};

template <size_t N>
bool InList(std::string_view mnemonic, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), mnemonic) != std::end(list);
}

Condition ConditionOf(std::string_view m) {
  std::string_view suffix;
  if (StartsWith(m, "fcmov")) {
    suffix = m.substr(5);
  } else if (StartsWith(m, "cmov")) {
    suffix = m.substr(4);
  } else if (StartsWith(m, "set")) {
    suffix = m.substr(3);
  } else if (StartsWith(m, "j") && m != "jmp"sv) {
    suffix = m.substr(1);
  } else {
    return Condition::kNoCondition;
  }
  for (const ConditionName& c : kConditions) {
    if (suffix == c.suffix) return c.code;
  }
  return Condition::kNoCondition;
}

// The class worked out from the lists: what the table below holds, and the answer for the
// mnemonics it does not hold.
MnemonicClass ComputeClass(std::string_view m) {
  MnemonicClass c;
  for (const NamedOp& named : kOps) {
    if (m == named.name) c.op = named.op;
  }
  c.condition = ConditionOf(m);
  const bool hasCondition = c.condition != Condition::kNoCondition;
  const bool conditionalJump = m.size() >= 2 && m[0] == 'j' && m != "jmp"sv && m != "jecxz"sv && m != "jcxz"sv &&
                               hasCondition;
  const bool set = StartsWith(m, "set");
  const bool cmov = StartsWith(m, "cmov");
  unsigned groups = 0;
  if (StartsWith(m, "j")) groups |= kStartsWithJ;
  if (StartsWith(m, "loop")) groups |= kStartsWithLoop;
  if (conditionalJump) groups |= kConditionalJump;
  if ((conditionalJump || set || cmov || StartsWith(m, "fcmov")) && hasCondition) groups |= kReadsCondition;
  if (InList(m, kFlagSetters)) groups |= kSetsFlags;
  if (InList(m, kShifts)) groups |= kShift;
  if (InList(m, kFlagKeepers) || conditionalJump || set || cmov) groups |= kKeepsFlags;
  if (InList(m, kArgumentStores)) groups |= kArgumentStore;
  if (InList(m, kStringOperations)) groups |= kStringOperation;
  if (InList(m, kEbxWriters)) groups |= kWritesEbx;
  c.groups = static_cast<uint16_t>(groups);
  return c;
}

// A mnemonic of up to eight letters as one number (the first letter in the lowest byte).
constexpr size_t kLongestPacked = 8;
uint64_t Pack(std::string_view m) {
  uint64_t packed = 0;
  for (size_t i = 0; i < m.size(); ++i) packed |= static_cast<uint64_t>(static_cast<unsigned char>(m[i])) << (8 * i);
  return packed;
}

// The classes of every mnemonic the lists name, and of jcc, setcc, cmovcc and fcmovcc in every
// spelling, by their packed names (open addressing; a key of 0 is free).
class ClassTable {
 public:
  ClassTable() {
    std::vector<std::string> names;
    names.insert(names.end(), std::begin(kFlagSetters), std::end(kFlagSetters));
    names.insert(names.end(), std::begin(kShifts), std::end(kShifts));
    names.insert(names.end(), std::begin(kFlagKeepers), std::end(kFlagKeepers));
    names.insert(names.end(), std::begin(kArgumentStores), std::end(kArgumentStores));
    names.insert(names.end(), std::begin(kStringOperations), std::end(kStringOperations));
    names.insert(names.end(), std::begin(kEbxWriters), std::end(kEbxWriters));
    names.insert(names.end(), std::begin(kFrequentOthers), std::end(kFrequentOthers));
    for (const NamedOp& named : kOps) names.emplace_back(named.name);
    for (std::string_view stem : kConditionalStems) {
      for (const ConditionName& c : kConditions) names.push_back(std::string(stem) + c.suffix);
    }
    for (const char* name : {"jecxz", "jcxz", "loop", "loope", "loopne", "loopz", "loopnz"}) names.emplace_back(name);
    for (const std::string& name : names) {
      if (name.size() > kLongestPacked) continue;
      size_t at = Hash(Pack(name));
      while (slots_[at].key != 0 && slots_[at].key != Pack(name)) at = (at + 1) % kSlots;
      slots_[at] = {Pack(name), ComputeClass(name)};
    }
  }

  // A mnemonic of 1 to 8 letters.
  const MnemonicClass* Find(std::string_view m) const {
    const uint64_t key = Pack(m);
    for (size_t at = Hash(key); slots_[at].key != 0; at = (at + 1) % kSlots) {
      if (slots_[at].key == key) return &slots_[at].cls;
    }
    return nullptr;
  }

 private:
  static constexpr size_t kSlots = 1024;  // four times the names at least
  struct Slot {
    uint64_t key = 0;
    MnemonicClass cls;
  };
  Slot slots_[kSlots];

  static size_t Hash(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) % kSlots; }
};

// Built when the module loads, so that looking up needs no check whether it is built yet (no
// other static object of the program classes a mnemonic while it is being built).
const ClassTable kTable;

}  // namespace

const char* ConditionText(Condition condition) { return kConditionTexts[static_cast<size_t>(condition)]; }

MnemonicClass ClassOf(std::string_view mnemonic) {
  if (!mnemonic.empty() && mnemonic.size() <= kLongestPacked) {
    if (const MnemonicClass* found = kTable.Find(mnemonic)) return *found;
    // Every mnemonic of the lists is in the table: one it lacks belongs only to the groups
    // that take a mnemonic by its beginning.
    const bool openEnded = mnemonic[0] == 'j' || StartsWith(mnemonic, "loop") || StartsWith(mnemonic, "set") ||
                           StartsWith(mnemonic, "cmov") || StartsWith(mnemonic, "fcmov");
    if (!openEnded) return MnemonicClass();
  }
  return ComputeClass(mnemonic);
}

}  // namespace precise
