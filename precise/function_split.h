// Where one function of a listing ends, for commenting a listing that holds many functions in
// address order: at a return or jmp, or at alignment padding right after a call (which then does
// not return), that no earlier jump of the function leads past; or after
// kFunctionInstructionLimit instructions.
#pragma once

#include <cstdint>
#include <vector>

#include "precise/instruction.h"

namespace precise {

// A function longer than this is commented in pieces of this many instructions (the walk's limit).
constexpr size_t kFunctionInstructionLimit = 6000;

class FunctionExtent {
 public:
  // Takes the next instruction of the current function; true when the function ends with it.
  bool Add(uint32_t address, const Instruction& instruction);
  void Reset();
  // Whether the function that ended last ended with a return.
  bool EndedByReturn() const { return endedByReturn_; }
  // Whether it ended at the padding after a call that does not return.
  bool EndedAfterCall() const { return endedAfterCall_; }

 private:
  bool endedByReturn_ = true;
  bool endedAfterCall_ = false;
  uint32_t furthest_ = 0;  // the furthest address a forward jump of the function leads to
  size_t count_ = 0;
  bool afterCall_ = false;  // the instruction before was a call
};

// Whether a piece of a listing that follows a jmp starts like a function: its first instruction
// that is not padding lies on a 16-byte boundary, as compilers align functions.
bool StartsLikeAnEntry(const std::vector<uint32_t>& addresses, const std::vector<Instruction>& instructions);
// The same for the first `count` addresses and instructions.
bool StartsLikeAnEntry(const uint32_t* addresses, const Instruction* instructions, size_t count);

// Whether the first instruction that is not padding saves a register or makes room on the stack
// (push, sub esp,N), as most functions begin: a piece that follows a call that does not return
// may also be the rest of the same function, which the compiler put after that call.
bool StartsWithASave(const Instruction* instructions, size_t count);

}  // namespace precise
