// x32dbg's instruction text (its disassembler's Intel style with forced size keywords and
// segments: "mov eax, dword ptr ss:[ebp+0x08]", "jz 0x00401016", "rep stosd") turned into our
// dialect ("mov eax,dword ptr ss:[ebp+0x8]", "je short prog.00401016",
// "rep stos dword ptr es:[edi],eax").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "translate/symbol_port.h"

namespace translate {

// The text of the instruction at `address` whose bytes are `bytes` (the short forms and the pushed
// negative byte are told by them). False, with `out` empty, for a form it does not know: the
// caller shows an unknown instruction then, never a guess.
bool TranslateX32dbgText(std::string_view text, uint32_t address, const uint8_t* bytes, size_t length,
                         const SymbolPort& symbols, std::string& out);

}  // namespace translate
