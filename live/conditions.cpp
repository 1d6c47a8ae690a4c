#include "live/conditions.h"

namespace live {

namespace {

bool Flag(uint32_t eflags, uint32_t bit) { return (eflags & bit) != 0; }

// The sixteen conditions of the jcc encoding, in its order: an even code and the odd one after it
// are each other's opposite.
bool Condition(int code, uint32_t f) {
  bool base = false;
  switch (code >> 1) {
    case 0: base = Flag(f, kOverflowFlag); break;                                       // o
    case 1: base = Flag(f, kCarryFlag); break;                                          // b
    case 2: base = Flag(f, kZeroFlag); break;                                           // e
    case 3: base = Flag(f, kCarryFlag) || Flag(f, kZeroFlag); break;                    // be
    case 4: base = Flag(f, kSignFlag); break;                                           // s
    case 5: base = Flag(f, kParityFlag); break;                                         // p
    case 6: base = Flag(f, kSignFlag) != Flag(f, kOverflowFlag); break;                 // l
    default: base = Flag(f, kZeroFlag) || Flag(f, kSignFlag) != Flag(f, kOverflowFlag);  // le
  }
  return (code & 1) ? !base : base;
}

struct JumpName {
  std::string_view mnemonic;
  int code;
};

constexpr JumpName kJumps[] = {
    {"jo", 0},   {"jno", 1},  {"jb", 2},    {"jc", 2},   {"jnae", 2}, {"jae", 3},  {"jnb", 3},
    {"jnc", 3},  {"je", 4},   {"jz", 4},    {"jne", 5},  {"jnz", 5},  {"jbe", 6},  {"jna", 6},
    {"ja", 7},   {"jnbe", 7}, {"js", 8},    {"jns", 9},  {"jp", 10},  {"jpe", 10}, {"jnp", 11},
    {"jpo", 11}, {"jl", 12},  {"jnge", 12}, {"jge", 13}, {"jnl", 13}, {"jle", 14}, {"jng", 14},
    {"jg", 15},  {"jnle", 15},
};

JumpPrediction From(bool jumps) { return jumps ? JumpPrediction::kJumps : JumpPrediction::kFallsThrough; }

}  // namespace

JumpPrediction PredictJump(std::string_view mnemonic, const Registers& registers) {
  for (const JumpName& jump : kJumps) {
    if (jump.mnemonic == mnemonic) return From(Condition(jump.code, registers.eflags));
  }
  const uint32_t ecx = registers.general[kEcx];
  // The loops decrement ecx first and test the new value.
  const bool ecxAfterLoop = ecx - 1 != 0;
  const bool zero = Flag(registers.eflags, kZeroFlag);
  if (mnemonic == "jecxz") return From(ecx == 0);
  if (mnemonic == "jcxz") return From((ecx & 0xFFFFu) == 0);
  if (mnemonic == "loop") return From(ecxAfterLoop);
  if (mnemonic == "loope" || mnemonic == "loopz") return From(ecxAfterLoop && zero);
  if (mnemonic == "loopne" || mnemonic == "loopnz") return From(ecxAfterLoop && !zero);
  return JumpPrediction::kNotAJump;
}

}  // namespace live
