// What the function analysis asks of a mnemonic, worked out once per instruction: which of the
// instructions it treats apart it is, and the groups it belongs to. The analysis reads every
// instruction several times over; a small code read there beats comparing the text each time.
#pragma once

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
};

// The condition codes that jcc, setcc, cmovcc and fcmovcc name, kNoCondition for the others.
enum class Condition : uint8_t { kNoCondition, kE, kNe, kL, kLe, kG, kGe, kB, kBe, kA, kAe, kS, kNs, kO, kNo, kP, kNp };
// "e", "ne", "l", ...; empty for kNoCondition.
const char* ConditionText(Condition condition);

// Four bytes, so that it is passed and kept in a register.
struct MnemonicClass {
  Op op = Op::kOther;
  Condition condition = Condition::kNoCondition;
  uint16_t groups = 0;

  bool Has(MnemonicGroup group) const { return (groups & group) != 0; }
};

// The class of a lower-case mnemonic.
MnemonicClass ClassOf(std::string_view mnemonic);

}  // namespace precise
