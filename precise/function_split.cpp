#include "precise/function_split.h"

#include "precise/function_context.h"
#include "precise/text_helpers.h"

namespace precise {

namespace {

// A long jmp further than this is taken for a jump into another function (a tail call).
constexpr uint32_t kLongestJumpInside = 0x400;

}  // namespace

bool FunctionExtent::Add(uint32_t address, const Instruction& in) {
  ++count_;
  const bool jump = StartsWith(in.mnemonic, "j") || StartsWith(in.mnemonic, "loop");
  if (jump && in.operands.size() == 1 && in.operands[0].kind == OperandKind::kCodeTarget) {
    const Operand& target = in.operands[0];
    const bool inside = in.mnemonic != "jmp" || target.isShort || target.value - address <= kLongestJumpInside;
    if (target.value > address && inside && target.value > furthest_) furthest_ = target.value;
  }
  // A jmp through a table or a register (a switch) is followed by its cases: it ends nothing.
  const bool directJump = in.mnemonic == "jmp" && in.operands.size() == 1 &&
                          (in.operands[0].kind == OperandKind::kCodeTarget || in.operands[0].hasImport);
  const bool ends = in.parsed && (IsReturn(in.mnemonic) || directJump) && furthest_ <= address;
  endedByReturn_ = ends && IsReturn(in.mnemonic);
  if (ends || count_ >= kFunctionInstructionLimit) {
    Reset();
    return true;
  }
  return false;
}

void FunctionExtent::Reset() {
  furthest_ = 0;
  count_ = 0;
}

bool StartsLikeAnEntry(const std::vector<uint32_t>& addresses, const std::vector<Instruction>& instructions) {
  for (size_t i = 0; i < instructions.size(); ++i) {
    if (IsPadding(instructions[i])) continue;
    return addresses[i] % 16 == 0;
  }
  return false;
}

bool IsWalkStop(const std::string& text) { return ContainsIgnoringCase(text, "ret"); }

}  // namespace precise
