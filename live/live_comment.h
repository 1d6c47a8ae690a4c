// The live comment of the instruction about to execute: the precise engine's sentence, then the
// values it works with now, then, for a jump, whether it will jump. Code page 936.
#pragma once

#include <cstdint>
#include <string>

#include "live/operand_values.h"
#include "live/registers.h"
#include "precise/library.h"

namespace live {

// `text` is the host's text of the instruction at registers.eip. The comment is said without
// claims about the function's frame: only the one instruction is read.
std::string LiveComment(const precise::PreciseLibrary& library, const std::string& text, const Registers& registers,
                        Memory& memory);

}  // namespace live
