// What the function analysis asks of a mnemonic, worked out once per instruction: which of the
// instructions it treats apart it is, and the groups it belongs to. The analysis reads every
// instruction several times over; a small code read there beats comparing the text each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace precise {

// The mnemonics the analysis tells apart by name; kOther for all the rest.
enum class Op : uint8_t {
  kOther,
  kPush,
  kPushfd,
  kPop,
  kPopfd,
  kPushad,
  kPopad,
  kLeave,
  kEnter,
  kCall,
  kJmp,
  kReturn,  // ret, retn, retf
  kMov,
  kMovsd,  // a string move, or a scalar double move when it names a register
  kLea,
  kAdd,
  kSub,
  kAnd,
  kCmp,
  kTest,
  kXchg,
  kCpuid,
};

// The groups, a bit each.
enum MnemonicGroup : uint16_t {
  kStartsWithJ = 1 << 0,       // "j...": every jump
  kStartsWithLoop = 1 << 1,    // "loop..."
  kConditionalJump = 1 << 2,   // jcc with a condition code: not jmp, jecxz or loop
  kReadsCondition = 1 << 3,    // jcc, setcc, cmovcc, fcmovcc with a condition code
  kSetsFlags = 1 << 4,         // sets the flags that a conditional instruction reads
  kShift = 1 << 5,             // shl, sal, shr, sar, rol, ror: by cl they may leave the flags
  kKeepsFlags = 1 << 6,        // leaves the flags alone
  kArgumentStore = 1 << 7,     // mov, movss, movsd, movq, fst, fstp, fistp...: may store an argument
  kStringOperation = 1 << 8,   // movs, stos, lods, scas, cmps, ins, outs in all their sizes
  kWritesEbx = 1 << 9,         // cpuid, cmpxchg8b
  kCountsEcx = 1 << 10,        // jecxz, jcxz and the loops: they jump by ecx
  kSetsResult = 1 << 11,       // leaves in its destination the result that ZF and SF describe
};

// The commenter's handler of a mnemonic: the one that says what the instruction does.
enum class Family : uint8_t {
  kSimd,  // the SSE and AVX forms; also what a mnemonic no row names is taken for
  kX87,
  kMove,
  kMoveExtend,
  kLoadAddress,
  kExchange,
  kPush,
  kPop,
  kFixed,  // no operands: the form named by the mnemonic
  kBinary,
  kOneOperand,
  kTwoOperands,
  kMultiplyDivide,
  kShift,
  kDoubleShift,
  kBitTest,
  kCompare,
  kCompareExchange,
  kJump,
  kConditionalJump,
  kCountedLoop,
  kCall,
  kReturn,
  kEnter,
  kSetByte,
  kConditionalMove,
  kStringOperation,
  kNop,
  kInterrupt,
};
constexpr size_t kFamilyCount = static_cast<size_t>(Family::kInterrupt) + 1;

// The condition codes that jcc, setcc, cmovcc and fcmovcc name (loope and loopne too), kNoCondition
// for the others. After kNoCondition in the order of the jcc encoding: an even code and the odd
// one after it are each other's opposite.
enum class Condition : uint8_t { kNoCondition, kO, kNo, kB, kAe, kE, kNe, kBe, kA, kS, kNs, kP, kNp, kL, kGe, kLe, kG };
// "e", "ne", "l", ...; empty for kNoCondition.
const char* ConditionText(Condition condition);

// A few bytes, so that it is passed and kept in a register.
struct MnemonicClass {
  Op op = Op::kOther;
  Condition condition = Condition::kNoCondition;
  uint16_t groups = 0;
  Family family = Family::kSimd;

  bool Has(MnemonicGroup group) const { return (groups & group) != 0; }
};

// The class of a lower-case mnemonic: its row of the instruction table (instruction_table.h), or
// for a mnemonic of no row the groups its beginning tells.
MnemonicClass ClassOf(std::string_view mnemonic);

}  // namespace precise
