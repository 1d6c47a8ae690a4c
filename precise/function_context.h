// What the precise engine knows about each instruction of one function, from reading the whole
// function first: the stack frame, the stack pointer's depth below the function's entry, which
// call a push or a store feeds, which instruction set the flags a conditional jump reads, and
// which imported function a register holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "precise/instruction.h"
#include "precise/mnemonic_class.h"

namespace precise {

// The farthest esp is taken to move from its entry value, either way: 16 MiB. No real frame comes
// near it (a thread's whole stack is a few MiB), so a depth beyond it, or a slot that far from
// the entry, comes from a text no compiler wrote: the depth is then unknown and the slot no
// variable. It also keeps every sum of depths and steps far inside an int.
inline constexpr int kFarthestDepth = 16 * 1024 * 1024;

struct StackState {
  bool known = false;       // false: nothing is known (the depth and the frame are not used)
  bool depthKnown = false;  // esp's depth below the entry esp is known
  bool ebpFrame = false;    // ebp was set from esp in this function
  bool espBelowFrame = false;  // esp is somewhere below the frame (after and esp,-16)
  int depth = 0;            // bytes: 0 at the entry (esp points at the return address)
  int ebpDepth = 0;         // ebp's depth below the entry esp (4 after push ebp / mov ebp,esp)
};

struct InstructionFacts {
  MnemonicClass mnemonicClass;  // what the mnemonic is, for reading the function without its text
  StackState before;
  bool prologue = false;  // among the pushes and frame set-up at the function's start
  // add esp,N right after a call that removes its arguments.
  bool removesArguments = false;
  // sub esp,N right after a call to a function that removed N bytes of its arguments itself.
  bool restoresAfterCallee = false;
  bool isJumpTarget = false;
  // A push or a store into [esp+N] that prepares an argument of a later call.
  int argumentOfCall = -1;  // index of that call
  int argumentNumber = 0;   // 1-based: the last push before the call is 参数1
  // A conditional instruction: the instruction whose flags it reads, -1 when not known.
  int flagSetter = -1;
  // The import a call reaches, read through HeldImport: for call reg, the import of the
  // instruction that loaded the register (its second operand's); for a call to an import thunk,
  // the thunk's import in the table given to ResolveThunkCalls, which outlives the view. One
  // pointer for both keeps the facts at 40 bytes.
  const Import* heldImport = nullptr;
};

// The instructions of a function, viewed where they are kept: a writer of many functions parses
// each function into the same room, which then need not move into the view and back.
struct InstructionSpan {
  const Instruction* first = nullptr;
  size_t count = 0;

  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const Instruction& operator[](size_t i) const { return first[i]; }
  const Instruction* begin() const { return first; }
  const Instruction* end() const { return first + count; }
};

// A stack state carried along a forward jump to its target (the analysis's own, kept in the view
// for its room).
struct CarriedState {
  bool arrived = false;
  StackState state;
};

struct FunctionView {
  std::vector<uint32_t> addresses;
  InstructionSpan instructions;    // `owned`'s, or kept by the caller (AnalyseFunctionInto)
  std::vector<Instruction> owned;  // the instructions given to AnalyseFunction
  std::vector<InstructionFacts> facts;
  std::vector<size_t> calls;  // the call instructions by index, in order: the passes over calls read only these
  // The analysis's room, kept from one function to the next so that it is neither allocated nor
  // cleared whole each time: the states carried to jump targets, by index (none arrived between
  // analyses), and the targets given one, to clear afterwards.
  std::vector<CarriedState> carried;
  std::vector<size_t> carriedTargets;

  FunctionView() = default;
  // Moved, `owned` keeps its storage, which `instructions` views; a copy would view the original's.
  FunctionView(FunctionView&&) = default;
  FunctionView& operator=(FunctionView&&) = default;
  FunctionView(const FunctionView&) = delete;
  FunctionView& operator=(const FunctionView&) = delete;
};

// Reads the function's instructions in order. With `startIsEntry` the first is the function's
// entry (esp points at the return address); without, nothing is known there until a frame set-up.
FunctionView AnalyseFunction(const std::vector<uint32_t>& addresses, const std::vector<std::string>& texts,
                             bool startIsEntry = true);
FunctionView AnalyseFunction(std::vector<uint32_t> addresses, std::vector<Instruction> instructions,
                             bool startIsEntry = true);
// The same into `view`, whose room is kept from one function to the next: the function is the
// first `count` of `instructions`, which stay where they are and must outlive the view's use.
void AnalyseFunctionInto(std::vector<uint32_t> addresses, const Instruction* instructions, size_t count,
                         bool startIsEntry, FunctionView& view);

// The import a call reaches through a register loaded from the import table or through an import
// thunk (see InstructionFacts); null when none, or when its module is empty.
const Import* HeldImport(const FunctionView& view, size_t index);

// and esp,MASK aligns esp down to 2^k bytes when MASK is -2^k: that 2^k (0xfffffff0 gives 0x10),
// or 0 for a mask of any other kind.
uint32_t AlignmentOfMask(uint32_t mask);

// Instruction classes the analysis and the forms share.
// Every jump: j... and loop...
inline bool IsJump(const MnemonicClass& c) { return (c.groups & (kStartsWithJ | kStartsWithLoop)) != 0; }
// jmp and the returns: the flow does not go on to the next instruction.
inline bool IsUnconditionalTransfer(Op op) { return op == Op::kJmp || op == Op::kReturn; }
bool IsReturn(std::string_view mnemonic);  // ret, retn, retf
// Alignment padding: nop, int3, lea r,[r], lea r,[r+0], mov r,r and xchg r,r of one register.
bool IsPadding(const Instruction& instruction);

}  // namespace precise
