// Where one function of a listing ends, for commenting a listing that holds many functions in
// address order: at a return or jmp that no earlier jump of the function leads past, or after
// kFunctionInstructionLimit instructions.
#pragma once

#include <cstdint>

#include "precise/instruction.h"

namespace precise {

// A function longer than this is commented in pieces of this many instructions (the walk's limit).
constexpr size_t kFunctionInstructionLimit = 6000;

class FunctionExtent {
 public:
  // Takes the next instruction of the current function; true when the function ends with it.
  bool Add(uint32_t address, const Instruction& instruction);
  void Reset();

 private:
  uint32_t furthest_ = 0;  // the furthest address a forward jump of the function leads to
  size_t count_ = 0;
};

// The walk's stop test: the text contains "ret" in any ASCII case, stepping over double-byte
// characters.
bool IsWalkStop(const std::string& text);

}  // namespace precise
