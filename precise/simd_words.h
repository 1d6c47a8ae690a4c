// Forms of the x87 floating-point instructions and of the SSE and AVX vector instructions.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "precise/form.h"
#include "precise/instruction.h"
#include "precise/library.h"

namespace precise {

// `words(i)` names operand i as the comment says it: a view of text that outlives the form.
using OperandNamer = std::function<std::string_view(size_t)>;

// An empty key when the instruction is none of the family's.
Form X87Form(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words, std::string_view condition);
Form SimdForm(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words);

}  // namespace precise
