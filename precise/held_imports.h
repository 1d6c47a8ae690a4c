// Which imported function a `call reg` reaches: the register was loaded from the import table
// (`mov reg,[<&dll.f>]`) and nothing wrote it between that load and the call.
#pragma once

#include <cstddef>

#include "precise/function_context.h"

namespace precise {

// Names the calls through a register that holds an import (InstructionFacts::heldImport), in two
// steps: along the straight code, where every jump target, jmp or return forgets what each
// register held; then, when a call through a callee-saved register is left unnamed, across the
// jumps of each stretch of the function (see TrackHeldImportsAcrossJumps in the source). Reads
// the classes and the jump targets the analysis put in the facts.
void NameHeldImports(FunctionView& view);

// call ebx, esi, edi or ebp: the registers a compiler keeps an import in across calls.
bool CallsThroughSavedRegister(const Instruction& call);

}  // namespace precise
