// The instruction table's rows. A mnemonic of no row is taken by its spelling alone (see
// GroupsBySpelling) and commented as an x87 instruction when it begins with f, else as a vector
// one.
#include "precise/instruction_table.h"

#include <iterator>

#include "precise/text_helpers.h"

namespace precise {

namespace {

// clang-format off
const MnemonicRow kMnemonics[] = {
    //  mnemonic     operation     handler                    groups, condition
    // Flags: set by these, read by the conditional ones further down.
    {"cmp",        Op::kCmp,     Family::kCompare,          kSetsFlags},
    {"test",       Op::kTest,    Family::kCompare,          kSetsFlags},
    {"add",        Op::kAdd,     Family::kBinary,           kSetsFlags | kSetsResult},
    {"sub",        Op::kSub,     Family::kBinary,           kSetsFlags | kSetsResult},
    {"adc",        Op::kOther,   Family::kBinary,           kSetsFlags | kSetsResult},
    {"sbb",        Op::kOther,   Family::kBinary,           kSetsFlags | kSetsResult},
    {"inc",        Op::kOther,   Family::kOneOperand,       kSetsFlags | kSetsResult},
    {"dec",        Op::kOther,   Family::kOneOperand,       kSetsFlags | kSetsResult},
    {"neg",        Op::kOther,   Family::kOneOperand,       kSetsFlags | kSetsResult},
    {"and",        Op::kAnd,     Family::kBinary,           kSetsFlags | kSetsResult},
    {"or",         Op::kOther,   Family::kBinary,           kSetsFlags | kSetsResult},
    {"xor",        Op::kOther,   Family::kBinary,           kSetsFlags | kSetsResult},
    {"shl",        Op::kOther,   Family::kShift,            kSetsFlags | kSetsResult | kShift},
    {"sal",        Op::kOther,   Family::kShift,            kSetsFlags | kSetsResult | kShift},
    {"shr",        Op::kOther,   Family::kShift,            kSetsFlags | kSetsResult | kShift},
    {"sar",        Op::kOther,   Family::kShift,            kSetsFlags | kSetsResult | kShift},
    {"rol",        Op::kOther,   Family::kShift,            kSetsFlags | kShift},
    {"ror",        Op::kOther,   Family::kShift,            kSetsFlags | kShift},
    {"rcl",        Op::kOther,   Family::kShift,            kSetsFlags},
    {"rcr",        Op::kOther,   Family::kShift,            kSetsFlags},
    {"shld",       Op::kOther,   Family::kDoubleShift,      kSetsFlags | kSetsResult},
    {"shrd",       Op::kOther,   Family::kDoubleShift,      kSetsFlags | kSetsResult},
    {"bt",         Op::kOther,   Family::kBitTest,          kSetsFlags},
    {"bts",        Op::kOther,   Family::kBitTest,          kSetsFlags},
    {"btr",        Op::kOther,   Family::kBitTest,          kSetsFlags},
    {"btc",        Op::kOther,   Family::kBitTest,          kSetsFlags},
    {"cmpxchg",    Op::kOther,   Family::kCompareExchange,  kSetsFlags},
    {"cmpxchg8b",  Op::kOther,   Family::kSimd,             kSetsFlags | kWritesEbx},
    {"xadd",       Op::kOther,   Family::kTwoOperands,      kSetsFlags | kSetsResult},
    {"bsf",        Op::kOther,   Family::kTwoOperands,      kSetsFlags},
    {"bsr",        Op::kOther,   Family::kTwoOperands,      kSetsFlags},
    {"tzcnt",      Op::kOther,   Family::kTwoOperands,      kSetsFlags},
    {"lzcnt",      Op::kOther,   Family::kTwoOperands,      kSetsFlags},
    {"popcnt",     Op::kOther,   Family::kTwoOperands,      kSetsFlags},
    {"sahf",       Op::kOther,   Family::kFixed,            kSetsFlags},
    {"popfd",      Op::kPopfd,   Family::kFixed,            kSetsFlags},
    {"fcomi",      Op::kOther,   Family::kX87,              kSetsFlags},
    {"fcomip",     Op::kOther,   Family::kX87,              kSetsFlags},
    {"fucomi",     Op::kOther,   Family::kX87,              kSetsFlags},
    {"fucomip",    Op::kOther,   Family::kX87,              kSetsFlags},
    {"comiss",     Op::kOther,   Family::kSimd,             kSetsFlags},
    {"comisd",     Op::kOther,   Family::kSimd,             kSetsFlags},
    {"ucomiss",    Op::kOther,   Family::kSimd,             kSetsFlags},
    {"ucomisd",    Op::kOther,   Family::kSimd,             kSetsFlags},
    {"vcomiss",    Op::kOther,   Family::kSimd,             kSetsFlags},
    {"vcomisd",    Op::kOther,   Family::kSimd,             kSetsFlags},
    {"vucomiss",   Op::kOther,   Family::kSimd,             kSetsFlags},
    {"vucomisd",   Op::kOther,   Family::kSimd,             kSetsFlags},
    {"ptest",      Op::kOther,   Family::kSimd,             kSetsFlags},
    {"vptest",     Op::kOther,   Family::kSimd,             kSetsFlags},
    {"scas",       Op::kOther,   Family::kStringOperation,  kSetsFlags | kStringOperation},
    {"cmps",       Op::kOther,   Family::kStringOperation,  kSetsFlags | kStringOperation},
    // Flags left alone: a conditional instruction after these still reads the flags from before them.
    {"mov",        Op::kMov,     Family::kMove,             kKeepsFlags | kArgumentStore},
    {"movzx",      Op::kOther,   Family::kMoveExtend,       kKeepsFlags},
    {"movsx",      Op::kOther,   Family::kMoveExtend,       kKeepsFlags},
    {"lea",        Op::kLea,     Family::kLoadAddress,      kKeepsFlags},
    {"push",       Op::kPush,    Family::kPush,             kKeepsFlags},
    {"pop",        Op::kPop,     Family::kPop,              kKeepsFlags},
    {"nop",        Op::kOther,   Family::kNop,              kKeepsFlags},
    {"xchg",       Op::kXchg,    Family::kExchange,         kKeepsFlags},
    {"not",        Op::kOther,   Family::kOneOperand,       kKeepsFlags},
    {"bswap",      Op::kOther,   Family::kOneOperand,       kKeepsFlags},
    {"cdq",        Op::kOther,   Family::kFixed,            kKeepsFlags},
    {"cwde",       Op::kOther,   Family::kFixed,            kKeepsFlags},
    {"fld",        Op::kOther,   Family::kX87,              kKeepsFlags},
    {"fst",        Op::kOther,   Family::kX87,              kKeepsFlags | kArgumentStore},
    {"fstp",       Op::kOther,   Family::kX87,              kKeepsFlags | kArgumentStore},
    {"fxch",       Op::kOther,   Family::kX87,              kKeepsFlags},
    {"fild",       Op::kOther,   Family::kX87,              kKeepsFlags},
    {"fistp",      Op::kOther,   Family::kX87,              kKeepsFlags | kArgumentStore},
    {"fldz",       Op::kOther,   Family::kX87,              kKeepsFlags},
    {"fld1",       Op::kOther,   Family::kX87,              kKeepsFlags},
    {"movd",       Op::kOther,   Family::kSimd,             kKeepsFlags},
    {"movq",       Op::kOther,   Family::kSimd,             kKeepsFlags | kArgumentStore},
    {"movss",      Op::kOther,   Family::kSimd,             kKeepsFlags | kArgumentStore},
    {"movsd",      Op::kMovsd,   Family::kStringOperation,  kKeepsFlags | kArgumentStore | kStringOperation},
    // Vector moves that may store an argument into [esp+N] before a call, and the string instructions.
    {"vmovss",     Op::kOther,   Family::kSimd,             kArgumentStore},
    {"vmovsd",     Op::kOther,   Family::kSimd,             kArgumentStore},
    {"vmovq",      Op::kOther,   Family::kSimd,             kArgumentStore},
    {"movs",       Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"movsb",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"movsw",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"stos",       Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"stosb",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"stosw",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"stosd",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"lods",       Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"lodsb",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"lodsw",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"lodsd",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"scasb",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"scasw",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"scasd",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"cmpsb",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"cmpsw",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"cmpsd",      Op::kOther,   Family::kStringOperation,  kStringOperation},
    {"ins",        Op::kOther,   Family::kSimd,             kStringOperation},
    {"insb",       Op::kOther,   Family::kSimd,             kStringOperation},
    {"insw",       Op::kOther,   Family::kSimd,             kStringOperation},
    {"insd",       Op::kOther,   Family::kSimd,             kStringOperation},
    {"outs",       Op::kOther,   Family::kSimd,             kStringOperation},
    {"outsb",      Op::kOther,   Family::kSimd,             kStringOperation},
    {"outsw",      Op::kOther,   Family::kSimd,             kStringOperation},
    {"outsd",      Op::kOther,   Family::kSimd,             kStringOperation},
    // The stack, calls, jumps and returns.
    {"pushfd",     Op::kPushfd,  Family::kFixed,            0},
    {"pushad",     Op::kPushad,  Family::kFixed,            0},
    {"popad",      Op::kPopad,   Family::kFixed,            0},
    {"leave",      Op::kLeave,   Family::kFixed,            0},
    {"enter",      Op::kEnter,   Family::kEnter,            0},
    {"call",       Op::kCall,    Family::kCall,             0},
    {"jmp",        Op::kJmp,     Family::kJump,             0},
    {"ret",        Op::kReturn,  Family::kReturn,           0},
    {"retn",       Op::kReturn,  Family::kReturn,           0},
    {"retf",       Op::kReturn,  Family::kReturn,           0},
    {"jecxz",      Op::kOther,   Family::kCountedLoop,      kCountsEcx},
    // jcxz, loopz and loopnz have no handler of their own yet: they are commented as unknown.
    {"jcxz",       Op::kOther,   Family::kSimd,             kCountsEcx},
    {"loop",       Op::kOther,   Family::kCountedLoop,      kCountsEcx},
    {"loope",      Op::kOther,   Family::kCountedLoop,      kCountsEcx, Condition::kE},
    {"loopz",      Op::kOther,   Family::kSimd,             kCountsEcx, Condition::kE},
    {"loopne",     Op::kOther,   Family::kCountedLoop,      kCountsEcx, Condition::kNe},
    {"loopnz",     Op::kOther,   Family::kSimd,             kCountsEcx, Condition::kNe},
    // The rest the commenter names.
    {"mul",        Op::kOther,   Family::kMultiplyDivide,   0},
    {"imul",       Op::kOther,   Family::kMultiplyDivide,   0},
    {"div",        Op::kOther,   Family::kMultiplyDivide,   0},
    {"idiv",       Op::kOther,   Family::kMultiplyDivide,   0},
    {"cbw",        Op::kOther,   Family::kFixed,            0},
    {"cwd",        Op::kOther,   Family::kFixed,            0},
    {"cpuid",      Op::kCpuid,   Family::kFixed,            kWritesEbx},
    {"int3",       Op::kOther,   Family::kFixed,            0},
    {"hlt",        Op::kOther,   Family::kFixed,            0},
    {"rdtsc",      Op::kOther,   Family::kFixed,            0},
    {"int",        Op::kOther,   Family::kInterrupt,        0},
    {"ud2",        Op::kOther,   Family::kFixed,            0},
    {"cld",        Op::kOther,   Family::kFixed,            0},
    {"std",        Op::kOther,   Family::kFixed,            0},
    {"clc",        Op::kOther,   Family::kFixed,            0},
    {"stc",        Op::kOther,   Family::kFixed,            0},
    {"cmc",        Op::kOther,   Family::kFixed,            0},
    {"lahf",       Op::kOther,   Family::kFixed,            0},
    {"pause",      Op::kOther,   Family::kFixed,            0},
    {"wait",       Op::kOther,   Family::kFixed,            0},
    {"fwait",      Op::kOther,   Family::kFixed,            0},
    {"cli",        Op::kOther,   Family::kFixed,            0},
    {"sti",        Op::kOther,   Family::kFixed,            0},
    {"xlat",       Op::kOther,   Family::kFixed,            0},
    {"int1",       Op::kOther,   Family::kFixed,            0},
    {"into",       Op::kOther,   Family::kFixed,            0},
    {"xgetbv",     Op::kOther,   Family::kFixed,            0},
    {"in",         Op::kOther,   Family::kTwoOperands,      0},
    {"out",        Op::kOther,   Family::kTwoOperands,      0},
    {"rdrand",     Op::kOther,   Family::kOneOperand,       0},
    {"rdseed",     Op::kOther,   Family::kOneOperand,       0},
    {"vzeroupper", Op::kOther,   Family::kFixed,            0},
    {"syscall",    Op::kOther,   Family::kFixed,            0},
};

// The conditional families: every spelling of a condition after each stem is a row of its own.
const ConditionalStem kStems[] = {
    {"j",     Family::kConditionalJump, kConditionalJump | kReadsCondition | kKeepsFlags},
    {"set",   Family::kSetByte,         kReadsCondition | kKeepsFlags},
    {"cmov",  Family::kConditionalMove, kReadsCondition | kKeepsFlags},
    {"fcmov", Family::kX87,             kReadsCondition},
};

// In the host's and the other usual spellings.
const ConditionSpelling kSpellings[] = {
    {"o", Condition::kO},    {"no", Condition::kNo},  {"b", Condition::kB},    {"c", Condition::kB},
    {"nae", Condition::kB},  {"ae", Condition::kAe},  {"nb", Condition::kAe},  {"nc", Condition::kAe},
    {"e", Condition::kE},    {"z", Condition::kE},    {"ne", Condition::kNe},  {"nz", Condition::kNe},
    {"be", Condition::kBe},  {"na", Condition::kBe},  {"a", Condition::kA},    {"nbe", Condition::kA},
    {"s", Condition::kS},    {"ns", Condition::kNs},  {"p", Condition::kP},    {"pe", Condition::kP},
    {"u", Condition::kP},    {"np", Condition::kNp},  {"po", Condition::kNp},  {"nu", Condition::kNp},
    {"l", Condition::kL},    {"nge", Condition::kL},  {"ge", Condition::kGe},  {"nl", Condition::kGe},
    {"le", Condition::kLe},  {"ng", Condition::kLe},  {"g", Condition::kG},    {"nle", Condition::kG},
};
// clang-format on

}  // namespace

// Hands out the mnemonic table as a pointer and a row count, with the count taken by std::size, so
// a row added to kMnemonics is seen with no other change. The array is static, so the view stays
// valid for the whole run. Rows keep the order written: the flag setters first, then the rows that
// leave the flags, then the stack, calls, jumps and returns, then the rest. Conditional mnemonics
// such as "jnz" are not rows here; they come from the stems and spellings below.
Rows<MnemonicRow> MnemonicRows() { return {kMnemonics, std::size(kMnemonics)}; }
// The four conditional stems, each with its family and groups. By the table's comment, each stem
// followed by each spelling stands for one row: 4 stems and 32 spellings give 128 spellings in
// all. For example "cmov" with "ge" gives "cmovge", family kConditionalMove, condition kGe. The
// "fcmov" stem carries kReadsCondition but not kKeepsFlags, unlike the other three.
Rows<ConditionalStem> ConditionalStems() { return {kStems, std::size(kStems)}; }
// The 32 condition spellings, several of them naming one condition. "b", "c" and "nae" all give
// kB. "p", "pe" and "u" all give kP. "a" and "nbe" both give kA. So "jc" and "jb" end up with the
// same condition, though their texts differ.
Rows<ConditionSpelling> ConditionSpellings() { return {kSpellings, std::size(kSpellings)}; }

// Works out groups for a mnemonic from the start of its spelling only. By this file's header, that
// is how a mnemonic of no row is taken. The three tests are independent and their bits are ORed,
// so a spelling may match more than one; in practice the prefixes do not overlap. A spelling that
// matches none gives 0: for example "fsin" gives no groups. No row is consulted, so "jmp" passed
// here would still get kStartsWithJ.
uint16_t GroupsBySpelling(std::string_view m) {
  // The bits are gathered in an unsigned value because ORing the group constants works in int or
  // unsigned arithmetic; the result is narrowed to 16 bits on return.
  unsigned groups = 0;
  // Any "j" prefix counts, with nothing checked after it. A made-up "jxyz" gets kStartsWithJ, the
  // same as a real jump spelling.
  if (StartsWith(m, "j")) groups |= kStartsWithJ;
  // "loop" does not start with "j", so a spelling such as "loopd" gets only kStartsWithLoop and
  // never kStartsWithJ.
  if (StartsWith(m, "loop")) groups |= kStartsWithLoop;
  // The set and cmov spellings get kKeepsFlags, as the "set" and "cmov" stem rows do, but not the
  // kReadsCondition those rows add, since no condition has been read here. "fcmov..." starts with
  // neither prefix, so it gets 0 here, and the "fcmov" stem carries no kKeepsFlags either.
  if (StartsWith(m, "set") || StartsWith(m, "cmov")) groups |= kKeepsFlags;
  // The narrowing cast keeps the lowest 16 bits of the gathered groups.
  return static_cast<uint16_t>(groups);
}

}  // namespace precise
