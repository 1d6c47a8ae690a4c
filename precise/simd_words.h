// Forms of the x87 floating-point instructions and of the SSE and AVX vector instructions.
#pragma once

#include <functional>
#include <string>

#include "precise/form.h"
#include "precise/instruction.h"
#include "precise/library.h"

namespace precise {

// `words(i)` names operand i as the comment says it.
using OperandNamer = std::function<std::string(size_t)>;

// An empty key when the instruction is none of the family's.
Form X87Form(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words, const std::string& condition);
Form SimdForm(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words);

}  // namespace precise
