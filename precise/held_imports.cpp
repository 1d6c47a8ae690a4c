#include "precise/held_imports.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "precise/mnemonic_class.h"

namespace precise {

namespace {

// The registers by their 32-bit register: eax 0 ... edi 7; 8 for those that belong to none.
constexpr int kRegisterSlots = 9;
constexpr int kEbx = 3, kEbp = 5, kEsi = 6, kEdi = 7;

int RegisterSlot(std::string_view full) {
  if (full.size() != 3 || full[0] != 'e') return 8;
  switch (full[1]) {
    case 'a': return full[2] == 'x' ? 0 : 8;
    case 'c': return full[2] == 'x' ? 1 : 8;
    case 'd': return full[2] == 'x' ? 2 : full[2] == 'i' ? 7 : 8;
    case 'b': return full[2] == 'x' ? 3 : full[2] == 'p' ? 5 : 8;
    case 's': return full[2] == 'p' ? 4 : full[2] == 'i' ? 6 : 8;
    default: return 8;
  }
}

// ebx, esi, edi and ebp: the registers a callee keeps, so an import held in one outlives calls.
bool IsCalleeSaved(int slot) { return slot == kEbx || slot == kEbp || slot == kEsi || slot == kEdi; }

// call r: the slot of r, or -1 for a call that is not through a register.
int CalledRegister(const Instruction& in, Op op) {
  if (op != Op::kCall || in.operands.size() != 1 || in.operands[0].kind != OperandKind::kRegister) return -1;
  return RegisterSlot(in.operands[0].reg.full());
}

// mov r32,[<&dll.f>]: a register loaded from the import table.
bool LoadsImport(const Instruction& in, Op op) {
  return op == Op::kMov && in.operands.size() == 2 && in.operands[0].kind == OperandKind::kRegister &&
         in.operands[0].reg.size() == 32 && in.operands[1].kind == OperandKind::kMemory && in.operands[1].hasImport &&
         in.operands[1].absolute;
}

const Import* LoadedImport(const FunctionView& view, size_t load) { return &view.instructions[load].operands[1].import; }

// The straight-code step: a call through a register holds the import that the register was loaded
// with, when no jump target, return, jmp or other write of the register lies between the load
// and the call.
class StraightImports {
 public:
  StraightImports() { Forget(); }

  void Take(FunctionView& view, size_t i) {
    const Instruction& in = view.instructions[i];
    const MnemonicClass c = in.mnemonicClass;
    const bool loadsImport = LoadsImport(in, c.op);
    anyLoad_ = anyLoad_ || loadsImport;
    if (!anyLoad_) {  // no register holds an import yet: only the calls through one matter
      unnamedCall_ = unnamedCall_ || (c.op == Op::kCall && CallsThroughSavedRegister(in));
      return;
    }
    if (view.facts[i].isJumpTarget) Forget();
    if (c.op == Op::kCall) {
      TakeCall(view, i);
      return;
    }
    if (!in.parsed || IsUnconditionalTransfer(c.op)) {
      Forget();
      return;
    }
    if (in.operands.empty()) return;
    const Operand& first = in.operands[0];
    const bool writes = c.op != Op::kCmp && c.op != Op::kTest && c.op != Op::kPush && !c.Has(kConditionalJump);
    if (first.kind == OperandKind::kRegister && writes) {
      held_[RegisterSlot(first.reg.full())] = loadsImport ? static_cast<int>(i) : -1;
    }
    if (c.op == Op::kXchg && in.operands.size() == 2 && in.operands[1].kind == OperandKind::kRegister) {
      held_[RegisterSlot(in.operands[1].reg.full())] = -1;
    }
  }

  // Whether the step across jumps may find more: some register was loaded from the import table
  // and some call through a callee-saved register was left unnamed.
  bool MoreToFind() const { return anyLoad_ && unnamedCall_; }

 private:
  void TakeCall(FunctionView& view, size_t i) {
    const Instruction& in = view.instructions[i];
    if (in.operands.size() == 1 && in.operands[0].kind == OperandKind::kRegister) {
      const int load = held_[RegisterSlot(in.operands[0].reg.full())];
      if (load >= 0) view.facts[i].heldImport = LoadedImport(view, static_cast<size_t>(load));
    }
    unnamedCall_ = unnamedCall_ || (CallsThroughSavedRegister(in) && HeldImport(view, i) == nullptr);
    held_[0] = held_[1] = held_[2] = -1;  // eax, ecx and edx do not survive a call
  }

  void Forget() { std::fill(std::begin(held_), std::end(held_), -1); }

  int held_[kRegisterSlots];  // 32-bit register -> the instruction that loaded an import into it, or -1
  bool anyLoad_ = false;
  bool unnamedCall_ = false;
};

// The callee-saved registers (a bit per slot) an instruction writes without naming them.
unsigned ImplicitWrites(const Instruction& in, const MnemonicClass& c) {
  constexpr unsigned kEbxBit = 1u << kEbx, kEsiBit = 1u << kEsi, kEdiBit = 1u << kEdi, kEbpBit = 1u << kEbp;
  if (c.Has(kWritesEbx)) return kEbxBit;
  if (c.op == Op::kLeave || c.op == Op::kEnter) return kEbpBit;
  if (c.op == Op::kPopad) return kEbxBit | kEsiBit | kEdiBit | kEbpBit;
  if (!c.Has(kStringOperation)) return 0;
  const bool sseMove = c.op == Op::kMovsd && std::any_of(in.operands.begin(), in.operands.end(), [](const Operand& o) {
                         return o.kind == OperandKind::kRegister;
                       });
  return sseMove ? 0 : kEsiBit | kEdiBit;
}

// pop r among the restores right before a return: r gets the caller's value back for the return,
// and the code after the return (reached by a jump) still holds what it held.
bool RestoresBeforeReturn(const FunctionView& view, size_t pop, size_t count) {
  for (size_t i = pop + 1; i < count && i <= pop + 6; ++i) {
    const Op op = view.facts[i].mnemonicClass.op;
    if (op == Op::kReturn) return true;
    if (op != Op::kPop && op != Op::kLeave) return false;
  }
  return false;
}

// The writes of each callee-saved register in a stretch, and its jumps (source, target).
struct StretchFlow {
  std::vector<size_t> writes[kRegisterSlots];
  std::vector<std::pair<size_t, size_t>> jumps;
  bool anyCall = false;  // a call through a callee-saved register
};

// The callee-saved registers instruction i writes, named (the first operand unless the
// instruction only reads it; xchg writes both) or not.
void NoteWrites(const FunctionView& view, size_t i, StretchFlow& flow) {
  const Instruction& in = view.instructions[i];
  const MnemonicClass& c = view.facts[i].mnemonicClass;
  if (const unsigned implicit = ImplicitWrites(in, c)) {
    for (int reg = 0; reg < kRegisterSlots; ++reg) {
      if (implicit & (1u << reg)) flow.writes[reg].push_back(i);
    }
  }
  if (c.op == Op::kPop && RestoresBeforeReturn(view, i, view.instructions.size())) return;
  const bool reads = c.op == Op::kCmp || c.op == Op::kTest || c.op == Op::kPush || c.op == Op::kCall ||
                     c.Has(kStartsWithJ);
  for (size_t k = 0; k < in.operands.size() && k < 2; ++k) {
    const Operand& o = in.operands[k];
    if (o.kind != OperandKind::kRegister || (k == 0 ? reads : c.op != Op::kXchg)) continue;
    const int reg = RegisterSlot(o.reg.full());
    if (IsCalleeSaved(reg)) flow.writes[reg].push_back(i);
  }
}

// Reads the stretch [begin, end) for its writes and jumps; false when some instruction in it was
// not read.
bool ReadStretch(const FunctionView& view, size_t begin, size_t end, StretchFlow& flow) {
  const auto first = view.addresses.begin() + static_cast<std::ptrdiff_t>(begin);
  const auto last = view.addresses.begin() + static_cast<std::ptrdiff_t>(end);
  for (size_t i = begin; i < end; ++i) {
    const Instruction& in = view.instructions[i];
    const MnemonicClass& c = view.facts[i].mnemonicClass;
    if (!in.parsed) return false;
    NoteWrites(view, i, flow);
    if (IsCalleeSaved(CalledRegister(in, c.op))) flow.anyCall = true;
    if (IsJump(c) && in.operands.size() == 1 && in.operands[0].kind == OperandKind::kCodeTarget) {
      const auto found = std::lower_bound(first, last, in.operands[0].value);
      if (found != last && *found == in.operands[0].value) {
        flow.jumps.emplace_back(i, static_cast<size_t>(found - view.addresses.begin()));
      }
    }
  }
  return true;
}

// One stretch of code that no jump from before it leads past: [begin, end). A call through r holds
// the import that the write of r before it loaded when every jump that lands between that load
// and the call comes from where r still holds it: after the load and before r's next write.
void TrackHeldImportsIn(FunctionView& view, size_t begin, size_t end) {
  StretchFlow flow;
  if (!ReadStretch(view, begin, end, flow) || !flow.anyCall) return;
  for (size_t i = begin; i < end; ++i) {
    const int reg = CalledRegister(view.instructions[i], view.facts[i].mnemonicClass.op);
    if (reg < 0 || HeldImport(view, i) != nullptr || !IsCalleeSaved(reg)) continue;
    const std::vector<size_t>& w = flow.writes[reg];
    const auto after = std::lower_bound(w.begin(), w.end(), i);  // the first write at or after the call
    if (after == w.begin() || !LoadsImport(view.instructions[*(after - 1)], view.facts[*(after - 1)].mnemonicClass.op)) continue;
    const size_t load = *(after - 1);
    const size_t next = after == w.end() ? end : *after;
    const bool held = std::all_of(flow.jumps.begin(), flow.jumps.end(), [&](const std::pair<size_t, size_t>& jump) {
      return jump.second <= load || jump.second > i || (jump.first > load && jump.first < next);
    });
    if (held) view.facts[i].heldImport = LoadedImport(view, load);
  }
}

// The step across jumps: compilers load a callee-saved register once with `mov r,[<&dll.f>]`
// and call through it in several places, across jumps and loops: `call r` holds dll.f when r's
// last write before it is that load and every jump landing between them comes from where r holds
// it. The view may hold several functions (and thunks between them): each stretch that ends in a
// return or an indirect jmp that no earlier jump leads past is looked at alone.
void TrackHeldImportsAcrossJumps(FunctionView& view) {
  const size_t count = view.instructions.size();
  // Jump targets are found by their address: a listing's addresses rise.
  if (!std::is_sorted(view.addresses.begin(), view.addresses.end())) return;
  size_t begin = 0;
  uint32_t furthest = 0;  // the furthest target of a jump so far in the stretch
  bool unnamedCallInStretch = false;  // a stretch without one has nothing to find
  for (size_t i = 0; i < count; ++i) {
    const Instruction& in = view.instructions[i];
    const MnemonicClass& c = view.facts[i].mnemonicClass;
    if (in.operands.size() == 1 && in.operands[0].kind == OperandKind::kCodeTarget && IsJump(c) &&
        in.operands[0].value > furthest) {
      furthest = in.operands[0].value;
    }
    if (IsCalleeSaved(CalledRegister(in, c.op)) && HeldImport(view, i) == nullptr) unnamedCallInStretch = true;
    const bool ends = c.op == Op::kReturn || (c.op == Op::kJmp && in.operands.size() == 1 &&
                                              in.operands[0].kind != OperandKind::kCodeTarget);
    if (ends && (i + 1 == count || furthest < view.addresses[i + 1])) {
      if (unnamedCallInStretch) TrackHeldImportsIn(view, begin, i + 1);
      begin = i + 1;
      furthest = 0;
      unnamedCallInStretch = false;
    }
  }
  if (begin < count && unnamedCallInStretch) TrackHeldImportsIn(view, begin, count);
}

}  // namespace

bool CallsThroughSavedRegister(const Instruction& call) {
  return !call.operands.empty() && call.operands[0].kind == OperandKind::kRegister &&
         IsCalleeSaved(RegisterSlot(call.operands[0].reg.full()));
}

void NameHeldImports(FunctionView& view) {
  StraightImports straight;
  for (size_t i = 0; i < view.instructions.size(); ++i) straight.Take(view, i);
  if (straight.MoreToFind()) TrackHeldImportsAcrossJumps(view);
}

}  // namespace precise
