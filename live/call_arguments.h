// The values of a call's arguments at the call instruction, beside the parameter names that the
// API catalogue gives them: esp points at 参数1 when the call is about to execute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libraries/api_catalogue.h"
#include "live/operand_values.h"

namespace live {

// Appends one piece per fixed parameter of `function` ("lpFileName=0x403000", "参数3=0x0" for a
// parameter without a name), read with one memory read from `esp`; one piece saying the stack
// cannot be read when it cannot. Nothing for a function without a prototype or parameters.
void AppendArgumentValues(const ApiFunction& function, uint32_t esp, Memory& memory, std::vector<std::string>& pieces);

}  // namespace live
