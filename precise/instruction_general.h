// The general reading of an instruction text alone. ParseInstructionInto reads the usual operands
// (registers, numbers, code targets, plain memory operands) on a shorter path first; the tests
// hold the two to the same results through this.
#pragma once

#include <string_view>

#include "precise/instruction.h"

namespace precise {

// As ParseInstructionInto, but every operand text through the general reading.
void ParseInstructionIntoGenerally(std::string_view text, Instruction& instruction);

}  // namespace precise
