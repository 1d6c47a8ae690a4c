// Whether a conditional jump will jump, from the flags (and ecx for jecxz and the loops) the
// host's register block holds at the pause.
#pragma once

#include <cstdint>
#include <string_view>

#include "live/registers.h"

namespace live {

enum class JumpPrediction { kNotAJump, kJumps, kFallsThrough };

// For jcc (every alias), jcxz, jecxz, loop, loope/loopz and loopne/loopnz; kNotAJump for any
// other mnemonic, jmp included.
JumpPrediction PredictJump(std::string_view mnemonic, const Registers& registers);

}  // namespace live
