// Noun phrases for operands, said with what the function's context knows: 参数1, 局部变量[ebp-0x8],
// the return address, the SEH chain, an imported function's slot, or plain memory.
#pragma once

#include <string>

#include "precise/function_context.h"
#include "precise/instruction.h"
#include "precise/library.h"

namespace precise {

// The operand as a comment names it; empty when the library lacks the noun's line.
std::string OperandWords(const PreciseLibrary& library, const Operand& operand, const StackState& state);

// A constant as the instruction writes it, with its decimal value in parentheses where that
// helps: "0x1f(31)", "0xffffffff(-1)", "0x8", "0x401000".
std::string ConstantWords(const Operand& operand);

// The memory operand's address as written, with its segment when that is not the usual one:
// "[ebp-0x8]", "fs:[0x18]".
std::string AddressWords(const Operand& operand);

// "kernel32.GetVersion" for an import.
std::string ImportWords(const Import& import);

// What kind of stack slot a memory operand is, when the context knows.
enum class SlotKind { kNone, kArgument, kReturnAddress, kSavedEbp, kLocal };
SlotKind StackSlot(const Operand& operand, const StackState& state, int& argumentNumber);

}  // namespace precise
