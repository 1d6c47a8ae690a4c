// Noun phrases for operands, said with what the function's context knows: 参数1, 局部变量[ebp-0x8],
// the return address, the SEH chain, an imported function's slot, or plain memory.
#pragma once

#include <string>
#include <string_view>

#include "precise/function_context.h"
#include "precise/instruction.h"
#include "precise/library.h"

namespace precise {

// The operand as a comment names it, appended to `out`; nothing when the library lacks the noun's
// line.
void AppendOperandWords(const PreciseLibrary& library, const Operand& operand, const StackState& state, std::string& out);
// The same when the words are the operand's own text (a register, a jump target, a constant
// without a decimal value): a view of it, which lives as long as the operand (or the register
// table). Empty for the other operands.
std::string_view OwnOperandWords(const Operand& operand);

// The text of a form without placeholders (a size, a fixed noun), a view of the library's
// template; empty when the library has no such line or the line has placeholders.
std::string_view FixedWords(const PreciseLibrary& library, FormKey key);

// "kernel32.GetVersion" for an import.
std::string ImportWords(const Import& import);

// The thread's blocks at fixed places of fs: fs:[0] the head of the exception-handler chain,
// fs:[0x18] the thread's own block, fs:[0x30] the process block; kNone for any other operand.
enum class ThreadSlot { kNone, kHandlerChain, kThreadBlock, kProcessBlock };
ThreadSlot ThreadSlotOf(const Operand& operand);

// What kind of stack slot a memory operand is, when the context knows.
enum class SlotKind { kNone, kArgument, kReturnAddress, kSavedEbp, kLocal };
SlotKind StackSlot(const Operand& operand, const StackState& state, int& argumentNumber);

}  // namespace precise
