#include "precise/function_split.h"

#include "precise/function_context.h"
#include "precise/text_helpers.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

// A long jmp further than this is taken for a jump into another function (a tail call).
constexpr uint32_t kLongestJumpInside = 0x400;
// A conditional jump further than this is taken for a jump out of the function: compilers put the
// rarely run paths of many functions together, far from them.
constexpr uint32_t kLongestConditionalJumpInside = 0x4000;

}  // namespace

bool FunctionExtent::Add(uint32_t address, const Instruction& in) {
  ++count_;
  // Asked of every line: only jumps (j..., loop...) and returns (r...) can matter, told apart by
  // their first letter before any text is compared.
  const std::string_view m = in.mnemonic;
  const char letter = m.empty() ? '\0' : m[0];
  const bool jump = letter == 'j' || (letter == 'l' && StartsWith(m, "loop"));
  const bool isReturn = letter == 'r' && IsReturn(m);
  // Alignment padding right after a call: the call does not return (exit, abort, a runtime
  // error), and the padding leads to the next function.
  const bool afterLastCall = afterCall_ && furthest_ <= address && IsPadding(in);
  afterCall_ = letter == 'c' && m == "call"sv;
  bool ends = afterLastCall;
  if (jump && in.operands.size() == 1) {
    const Operand& target = in.operands[0];
    const bool jmp = m == "jmp"sv;
    if (target.kind == OperandKind::kCodeTarget) {
      const bool inside = jmp ? target.isShort || target.value - address <= kLongestJumpInside
                              : target.value - address <= kLongestConditionalJumpInside;
      if (target.value > address && inside && target.value > furthest_) furthest_ = target.value;
    }
    // A jmp through a table or a register (a switch) is followed by its cases: it ends nothing.
    const bool directJump = jmp && (target.kind == OperandKind::kCodeTarget || target.hasImport);
    ends = in.parsed && directJump && furthest_ <= address;
  } else if (isReturn) {
    ends = in.parsed && furthest_ <= address;
  }
  endedByReturn_ = ends && isReturn;
  endedAfterCall_ = afterLastCall;
  if (ends || count_ >= kFunctionInstructionLimit) {
    Reset();
    return true;
  }
  return false;
}

void FunctionExtent::Reset() {
  furthest_ = 0;
  count_ = 0;
  afterCall_ = false;
}

bool StartsLikeAnEntry(const std::vector<uint32_t>& addresses, const std::vector<Instruction>& instructions) {
  return StartsLikeAnEntry(addresses.data(), instructions.data(), instructions.size());
}

namespace {

// The first of the instructions that is not padding; `count` when all are.
size_t FirstNotPadding(const Instruction* instructions, size_t count) {
  size_t i = 0;
  while (i < count && IsPadding(instructions[i])) ++i;
  return i;
}

}  // namespace

bool StartsLikeAnEntry(const uint32_t* addresses, const Instruction* instructions, size_t count) {
  const size_t first = FirstNotPadding(instructions, count);
  return first < count && addresses[first] % 16 == 0;
}

bool StartsWithASave(const Instruction* instructions, size_t count) {
  const size_t first = FirstNotPadding(instructions, count);
  if (first == count) return false;
  const Instruction& in = instructions[first];
  if (in.mnemonic == "push"sv) return true;
  return in.mnemonic == "sub"sv && in.operands.size() == 2 && in.operands[0].kind == OperandKind::kRegister &&
         in.operands[0].reg.name() == "esp"sv && in.operands[1].kind == OperandKind::kImmediate;
}

}  // namespace precise
