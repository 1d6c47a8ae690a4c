#include "live/conditions.h"

#include "precise/mnemonic_class.h"

namespace live {

namespace {

bool Flag(uint32_t eflags, uint32_t bit) { return (eflags & bit) != 0; }

// Whether the condition holds; the conditions go in the order of the jcc encoding: an even code
// and the odd one after it are each other's opposite.
bool Holds(precise::Condition condition, uint32_t f) {
  const int code = static_cast<int>(condition) - static_cast<int>(precise::Condition::kO);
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

JumpPrediction From(bool jumps) { return jumps ? JumpPrediction::kJumps : JumpPrediction::kFallsThrough; }

}  // namespace

JumpPrediction PredictJump(std::string_view mnemonic, const Registers& registers) {
  // What the mnemonic tests comes from the precise engine's instruction table.
  const precise::MnemonicClass c = precise::ClassOf(mnemonic);
  if (c.Has(precise::kConditionalJump)) return From(Holds(c.condition, registers.eflags));
  if (!c.Has(precise::kCountsEcx)) return JumpPrediction::kNotAJump;
  const uint32_t ecx = registers.general[kEcx];
  if (!c.Has(precise::kStartsWithLoop)) return From((mnemonic == "jcxz" ? ecx & 0xFFFFu : ecx) == 0);
  // The loops decrement ecx first and test the new value; loope and loopne test the zero flag too.
  const bool ecxAfterLoop = ecx - 1 != 0;
  return From(ecxAfterLoop && (c.condition == precise::Condition::kNoCondition || Holds(c.condition, registers.eflags)));
}

}  // namespace live
