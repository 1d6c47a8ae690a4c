#include "precise/function_context.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "precise/form.h"
#include "precise/held_imports.h"
#include "precise/mnemonic_class.h"
#include "precise/text_helpers.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

constexpr int kMostArguments = 16;

bool IsRegister(const Operand& operand, std::string_view name) {
  return operand.kind == OperandKind::kRegister && SameWord(operand.reg.name(), name);
}

bool IsEspMemory(const Operand& operand) {
  return operand.kind == OperandKind::kMemory && SameWord(operand.base, "esp") && operand.index.empty();
}

int PushSize(const Instruction& instruction) {
  if (instruction.operands.empty()) return 4;
  const Operand& o = instruction.operands[0];
  if (o.kind == OperandKind::kRegister && o.reg.cls() == RegisterClass::kGeneral) return o.reg.size() / 8;
  if (o.kind == OperandKind::kMemory && o.size == "word"sv) return 2;
  return 4;
}

// Changes of esp other than by push and pop, which end a run of argument pushes or stores.
bool ChangesEsp(const Instruction& instruction, Op op) {
  if (op == Op::kLeave || op == Op::kEnter || op == Op::kPushad || op == Op::kPopad) return true;
  return !instruction.operands.empty() && IsRegister(instruction.operands[0], "esp") && op != Op::kCmp &&
         op != Op::kTest && op != Op::kPush;
}

// The first instruction at an address: by binary search where the addresses rise, as a listing's
// do, through a tree only where they do not.
class AddressIndex {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  explicit AddressIndex(const std::vector<uint32_t>& addresses)
      : addresses_(addresses), rising_(std::is_sorted(addresses.begin(), addresses.end())) {
    if (!rising_) {
      for (size_t i = 0; i < addresses.size(); ++i) tree_.emplace(addresses[i], i);
    }
  }

  size_t Find(uint32_t address) const {
    if (rising_) {
      const auto found = std::lower_bound(addresses_.begin(), addresses_.end(), address);
      return found != addresses_.end() && *found == address ? static_cast<size_t>(found - addresses_.begin()) : kNone;
    }
    const auto found = tree_.find(address);
    return found == tree_.end() ? kNone : found->second;
  }

  // The first instruction at the address of instruction i, given that of instruction i - 1.
  size_t FirstAtSame(size_t i, size_t firstAtPrevious) const {
    if (rising_) return i > 0 && addresses_[i] == addresses_[i - 1] ? firstAtPrevious : i;
    return tree_.find(addresses_[i])->second;
  }

 private:
  const std::vector<uint32_t>& addresses_;
  bool rising_;
  std::map<uint32_t, size_t> tree_;
};

// esp's depth set to `depth`, or forgotten when that lies beyond kFarthestDepth.
void SetDepth(StackState& s, int64_t depth) {
  const bool inReach = depth >= -kFarthestDepth && depth <= kFarthestDepth;
  s.depthKnown = s.depthKnown && inReach;
  s.depth = inReach ? static_cast<int>(depth) : 0;
}

// The state after an instruction whose operation moves esp or sets ebp by itself (push, pop,
// leave, enter, call...); false when `op` is none of those.
bool StepStackOperation(StackState& s, const Instruction& instruction, Op op, bool callHadPushes,
                        bool argumentsRemovedNext) {
  const Operand* first = instruction.operands.empty() ? nullptr : &instruction.operands[0];
  switch (op) {
    case Op::kPush:
    case Op::kPushfd:
      s.depth += PushSize(instruction);
      return true;
    case Op::kPop:
    case Op::kPopfd:
      s.depth -= PushSize(instruction);
      if (first && IsRegister(*first, "ebp")) s.ebpFrame = false;
      if (first && IsRegister(*first, "esp")) s.depthKnown = false;
      return true;
    case Op::kPushad:
      s.depth += 32;
      return true;
    case Op::kPopad:
      s.depth -= 32;
      s.ebpFrame = false;
      return true;
    case Op::kLeave:
      s.depthKnown = s.ebpFrame;
      s.depth = s.ebpDepth - 4;
      s.ebpFrame = false;
      s.espBelowFrame = false;
      return true;
    case Op::kEnter:
      s.depth += 4;
      s.ebpFrame = s.depthKnown;
      s.ebpDepth = s.depth;
      if (first && first->kind == OperandKind::kImmediate) SetDepth(s, int64_t{s.depth} + first->value);
      return true;
    case Op::kCall:
      // The callee removes nothing the caller can see, unless it is a callee that cleans up its
      // own arguments: after pushes without a following add esp the depth is no longer known.
      if (callHadPushes && !argumentsRemovedNext) s.depthKnown = false;
      return true;
    default:
      return false;
  }
}

// The state after an instruction that writes esp as its first operand.
void StepEspWrite(StackState& s, Op op, const Operand* second) {
  const bool constant = second && second->kind == OperandKind::kImmediate;
  if ((op == Op::kSub || op == Op::kAdd) && constant) {
    const int64_t moved = second->Signed();  // sub esp,0xfffffff0 moves esp up by 16
    SetDepth(s, s.depth + (op == Op::kSub ? moved : -moved));
  } else if (op == Op::kAnd && constant) {
    // Aligned down, esp is below the frame; by a mask that aligns it to no sensible boundary it
    // is anywhere.
    const uint32_t alignment = AlignmentOfMask(second->value);
    s.depthKnown = false;
    s.espBelowFrame = alignment != 0 && alignment <= kFarthestDepth;
  } else if (op == Op::kLea && second && second->kind == OperandKind::kMemory && SameWord(second->base, "ebp") &&
             second->index.empty() && s.ebpFrame) {
    s.depthKnown = true;
    SetDepth(s, s.ebpDepth - second->displacement);
    s.espBelowFrame = false;
  } else if (op == Op::kMov && second && IsRegister(*second, "ebp") && s.ebpFrame) {
    s.depthKnown = true;
    s.depth = s.ebpDepth;
    s.espBelowFrame = false;
  } else if (op != Op::kCmp && op != Op::kTest) {
    s.depthKnown = false;
    s.espBelowFrame = false;
  }
}

// The state after the instruction, from the state before it.
StackState Step(const StackState& before, const Instruction& instruction, Op op, bool callHadPushes,
                bool argumentsRemovedNext) {
  StackState s = before;
  if (!s.known) return s;
  if (StepStackOperation(s, instruction, op, callHadPushes, argumentsRemovedNext)) return s;
  const std::vector<Operand>& ops = instruction.operands;
  const Operand* first = ops.empty() ? nullptr : &ops[0];
  const Operand* second = ops.size() > 1 ? &ops[1] : nullptr;
  const bool compares = op == Op::kCmp || op == Op::kTest;
  if (first && IsRegister(*first, "esp")) {
    StepEspWrite(s, op, second);
  } else if (first && first->kind == OperandKind::kRegister && SameWord(first->reg.full(), "ebp") && !compares) {
    if (op == Op::kMov && second && IsRegister(*second, "esp") && s.depthKnown) {
      s.ebpFrame = true;
      s.ebpDepth = s.depth;
    } else {
      s.ebpFrame = false;
    }
  } else if (op == Op::kXchg && second && (SameWord(second->reg.full(), "ebp") || SameWord(second->reg.full(), "esp"))) {
    s.known = false;
  }
  return s;
}

struct NumberedArguments {
  int pushes = 0;              // how many pushes were numbered
  bool pushesFeedCall = false;  // some of them within 64 instructions of the call still feed it
};

// Pushes that end a run of argument pushes (walking back from the call), besides the others.
bool EndsPushes(const Instruction& in, const MnemonicClass& c) {
  const Op op = c.op;
  return !in.parsed || ChangesEsp(in, op) || op == Op::kCall || op == Op::kPop || c.Has(kStartsWithJ) ||
         op == Op::kReturn || op == Op::kPushfd || op == Op::kPopfd;
}

// Numbers the pushes before the call, nearest first, up to `limit`; `pushes` gets their indexes.
int NumberPushes(FunctionView& view, size_t call, int limit, size_t (&pushes)[kMostArguments]) {
  std::vector<InstructionFacts>& facts = view.facts;
  int number = 0;
  for (size_t i = call; i-- > 0 && number < limit;) {
    if (facts[i + 1].isJumpTarget) break;
    const Instruction& in = view.instructions[i];
    if (facts[i].mnemonicClass.op == Op::kPush && in.parsed) {
      if (facts[i].prologue) break;
      facts[i].argumentOfCall = static_cast<int>(call);
      facts[i].argumentNumber = ++number;
      pushes[number - 1] = i;
      continue;
    }
    if (EndsPushes(in, facts[i].mnemonicClass)) break;
  }
  return number;
}

// A store into [esp+N] between the last push and the call replaces that pushed argument (a push
// that only made room, then the store): the store nearest the call fills the slot.
void StoresOverPushes(FunctionView& view, size_t call, int number, size_t nearestPush) {
  std::vector<InstructionFacts>& facts = view.facts;
  for (size_t i = call; i-- > nearestPush + 1;) {
    const Instruction& in = view.instructions[i];
    if (facts[i].mnemonicClass.op != Op::kMov || in.operands.empty() || !IsEspMemory(in.operands[0]) ||
        in.operands[0].displacement < 0 || in.operands[0].displacement % 4 != 0 ||
        in.operands[0].displacement / 4 >= number || facts[i].argumentOfCall >= 0) {
      continue;
    }
    const int slot = static_cast<int>(in.operands[0].displacement / 4) + 1;
    for (size_t k = nearestPush + 1; k-- > 0 && k + 4 * kMostArguments >= call;) {
      if (facts[k].argumentOfCall != static_cast<int>(call) || facts[k].argumentNumber != slot) continue;
      facts[k].argumentOfCall = -1;
      facts[k].argumentNumber = 0;
      facts[i].argumentOfCall = static_cast<int>(call);
      facts[i].argumentNumber = slot;
      break;
    }
  }
}

constexpr size_t kNoStore = static_cast<size_t>(-1);

// The stores into [esp], [esp+0x4], ... before the call, by 4-byte slot (kNoStore for none): the
// store met first (nearest the call) counts. Past [esp+0x3c] there are no more arguments.
void FindArgumentStores(const FunctionView& view, size_t call, size_t (&storeAt)[kMostArguments]) {
  std::fill(std::begin(storeAt), std::end(storeAt), kNoStore);
  for (size_t i = call; i-- > 0;) {
    if (view.facts[i + 1].isJumpTarget) break;
    const Instruction& in = view.instructions[i];
    const MnemonicClass& c = view.facts[i].mnemonicClass;
    // A store made before a conditional jump still feeds the call that the fall-through reaches.
    if (!in.parsed || ChangesEsp(in, c.op) || c.op == Op::kCall || c.op == Op::kPush || c.op == Op::kPop ||
        (c.Has(kStartsWithJ) && !c.Has(kConditionalJump)) || c.op == Op::kReturn) {
      break;
    }
    if (c.Has(kArgumentStore) && !in.operands.empty() && IsEspMemory(in.operands[0]) &&
        in.operands[0].displacement >= 0 && in.operands[0].displacement % 4 == 0 &&
        in.operands[0].displacement < 4 * kMostArguments) {
      size_t& store = storeAt[in.operands[0].displacement / 4];
      if (store == kNoStore) store = i;
    }
  }
}

// No pushes: arguments stored into [esp], [esp+0x4], ... before the call. Only a run that begins
// at [esp] and goes on without a gap is taken for arguments.
void NumberStores(FunctionView& view, size_t call) {
  size_t storeAt[kMostArguments];  // by 4-byte slot: the store into it
  FindArgumentStores(view, call, storeAt);
  // Each store fills its slot and, when wider than 4 bytes, the next ones: the next store must
  // begin right after it.
  int64_t expected = 0;
  for (size_t slot = 0; slot < kMostArguments && static_cast<int64_t>(slot) * 4 <= expected; ++slot) {
    const size_t index = storeAt[slot];
    if (index == kNoStore) continue;
    if (static_cast<int64_t>(slot) * 4 != expected) break;
    const Instruction& in = view.instructions[index];
    const std::string_view size = in.operands[0].size;
    const int64_t width = size == "qword"sv ? 8 : size == "tbyte"sv ? 12 : 4;
    view.facts[index].argumentOfCall = static_cast<int>(call);
    view.facts[index].argumentNumber = static_cast<int>(slot) + 1;
    expected += width;
  }
}

NumberedArguments NumberArguments(FunctionView& view, size_t call, bool removedNext,
                                  int removedCount) {
  const int limit = removedNext ? std::min(removedCount, kMostArguments) : kMostArguments;
  NumberedArguments numbered;
  size_t pushes[kMostArguments];  // the numbered pushes, nearest the call first
  numbered.pushes = NumberPushes(view, call, limit, pushes);
  if (numbered.pushes == 0) {
    NumberStores(view, call);
    return numbered;
  }
  StoresOverPushes(view, call, numbered.pushes, pushes[0]);
  for (int p = 0; p < numbered.pushes; ++p) {
    const size_t k = pushes[p];
    if (k + 4 * kMostArguments >= call && view.facts[k].argumentOfCall == static_cast<int>(call)) {
      numbered.pushesFeedCall = true;
    }
  }
  return numbered;
}

// The instruction whose flags instruction j (which reads a condition) reads: found among the 16
// before it, not across a jump target. Needs every instruction's class and jump-target mark.
void FindFlagSetter(FunctionView& view, size_t j) {
  for (size_t i = j; i-- > 0 && j - i <= 16;) {
    if (view.facts[i + 1].isJumpTarget) break;
    const Instruction& before = view.instructions[i];
    if (!before.parsed) break;
    if (view.facts[i].mnemonicClass.Has(kSetsFlags)) {
      // A shift or rotate by cl may leave the flags as they were.
      const bool byCount = before.operands.size() > 1 && before.operands[1].kind == OperandKind::kRegister;
      if (!(view.facts[i].mnemonicClass.Has(kShift) && byCount)) view.facts[j].flagSetter = static_cast<int>(i);
      break;
    }
    if (!view.facts[i].mnemonicClass.Has(kKeepsFlags)) break;
  }
}

// The jump targets inside the function, which the stack pass reads before it meets the jumps
// back to them: this pass reads only each instruction's class and a jump's operand. It goes from
// the end, which was parsed last and is still in the caches, to the start, which the stack pass
// then finds there.
void MarkJumpTargets(FunctionView& view, const AddressIndex& index) {
  const uint32_t first = view.addresses.front();
  const uint32_t last = view.addresses.back();
  for (size_t i = view.instructions.size(); i-- > 0;) {
    const Instruction& in = view.instructions[i];
    const MnemonicClass c = in.mnemonicClass;
    if (!IsJump(c) || in.operands.size() != 1) continue;
    const Operand& target = in.operands[0];
    if (target.kind != OperandKind::kCodeTarget || target.value < first || target.value > last) continue;
    const size_t found = index.Find(target.value);
    if (found != AddressIndex::kNone) view.facts[found].isJumpTarget = true;
  }
}

// push ebp / mov ebp,esp at instruction i.
bool StartsFrame(const FunctionView& view, size_t i) {
  const Instruction& in = view.instructions[i];
  if (i + 1 >= view.instructions.size() || in.mnemonicClass.op != Op::kPush || in.operands.size() != 1 ||
      !IsRegister(in.operands[0], "ebp")) {
    return false;
  }
  const Instruction& next = view.instructions[i + 1];
  return next.mnemonicClass.op == Op::kMov && next.operands.size() == 2 && IsRegister(next.operands[0], "ebp") &&
         IsRegister(next.operands[1], "esp");
}

// Whether instruction i still belongs to the prologue (pushes of registers and the frame set-up at
// the entry), given that the ones before it do; marks the saves and the allocation in the facts.
bool TakePrologue(FunctionView& view, size_t i) {
  const Instruction& in = view.instructions[i];
  const Op op = in.mnemonicClass.op;
  const bool savesRegister = op == Op::kPush && in.operands.size() == 1 &&
                             in.operands[0].kind == OperandKind::kRegister &&
                             in.operands[0].reg.cls() == RegisterClass::kGeneral && in.operands[0].reg.size() == 32;
  const bool setsFrame = op == Op::kMov && in.operands.size() == 2 && IsRegister(in.operands[0], "ebp") &&
                         IsRegister(in.operands[1], "esp");
  const bool allocates = op == Op::kSub && in.operands.size() == 2 && IsRegister(in.operands[0], "esp") &&
                         in.operands[1].kind == OperandKind::kImmediate &&
                         in.operands[1].Signed() >= -kFarthestDepth && in.operands[1].Signed() <= kFarthestDepth;
  // Compilers interleave moves of register arguments with the saves.
  const bool movesRegister = op == Op::kMov && in.operands.size() == 2 &&
                             in.operands[0].kind == OperandKind::kRegister &&
                             in.operands[1].kind == OperandKind::kRegister && !IsRegister(in.operands[0], "esp") &&
                             !IsRegister(in.operands[0], "ebp");
  const bool prologue = (i == 0 || !view.facts[i].isJumpTarget) &&
                        (savesRegister || setsFrame || allocates || movesRegister || IsPadding(in));
  view.facts[i].prologue = prologue && (savesRegister || allocates);
  return prologue;
}

// What a call does to esp beside itself: add esp,N right after it removes its arguments; sub esp,N
// moves esp back down after a callee that removed N bytes of its own arguments.
struct CallStack {
  int removedAfter = -1;  // arguments that add esp,N removes, -1 when none does
  int calleeRemoved = 0;  // bytes
  bool hadPushes = false;
};

CallStack TakeCall(FunctionView& view, size_t i) {
  CallStack call;
  view.calls.push_back(i);
  if (i + 1 < view.instructions.size()) {
    const Instruction& next = view.instructions[i + 1];
    const Op nextOp = next.mnemonicClass.op;
    const bool espConstant = next.operands.size() == 2 && IsRegister(next.operands[0], "esp") &&
                             next.operands[1].kind == OperandKind::kImmediate && next.operands[1].Signed() > 0;
    if (nextOp == Op::kSub && espConstant && next.operands[1].Signed() <= 4 * kMostArguments) {
      call.calleeRemoved = next.operands[1].Signed();
      view.facts[i + 1].restoresAfterCallee = true;
    }
    if (nextOp == Op::kAdd && espConstant && next.operands[1].value % 4 == 0) {
      call.removedAfter = static_cast<int>(next.operands[1].value / 4);
    }
  }
  const NumberedArguments numbered = NumberArguments(view, i, call.removedAfter >= 0, call.removedAfter);
  // add esp,N right after the call removes exactly the pushed arguments.
  if (numbered.pushes > 0 && numbered.pushes == call.removedAfter) view.facts[i + 1].removesArguments = true;
  call.hadPushes = numbered.pushesFeedCall;
  return call;
}

// Whether the flow goes on from instruction i to the next. The cases after a jump through a
// switch table run in the same frame: the state carries on.
bool FallsThrough(const Instruction& in, Op op) {
  const bool switchJump = op == Op::kJmp && in.operands.size() == 1 &&
                          in.operands[0].kind == OperandKind::kMemory && !in.operands[0].index.empty() &&
                          in.operands[0].base.empty() && in.operands[0].scale == 4;
  return !(in.parsed && IsUnconditionalTransfer(op)) || switchJump;
}

// A forward jump at i carries `state` to its target, unless one arrived there first.
void CarryToTarget(FunctionView& view, const AddressIndex& index, size_t i, const StackState& state) {
  const Instruction& in = view.instructions[i];
  if (!IsJump(in.mnemonicClass) || in.operands.size() != 1 || in.operands[0].kind != OperandKind::kCodeTarget ||
      in.operands[0].value <= view.addresses[i] || in.operands[0].value > view.addresses.back()) {
    return;
  }
  const size_t target = index.Find(in.operands[0].value);
  if (target != AddressIndex::kNone && !view.carried[target].arrived) {
    view.carried[target] = {true, state};
    view.carriedTargets.push_back(target);
  }
}

// The stack, in order; a state is carried along forward jumps to their targets (the first one to
// arrive is kept, by the first instruction at the target), and after a jmp or a return only a
// state carried there is used. The same pass copies each class into the facts, for the looks back
// of the passes over calls.
void FollowStack(FunctionView& view, const AddressIndex& index, bool startIsEntry) {
  const size_t count = view.instructions.size();
  if (view.carried.size() < count) view.carried.resize(count);
  StackState state;
  state.known = startIsEntry;
  state.depthKnown = startIsEntry;
  bool prologue = startIsEntry;
  bool fallsThrough = true;
  size_t firstAtSame = 0;
  for (size_t i = 0; i < count; ++i) {
    const Instruction& in = view.instructions[i];
    const Op op = in.mnemonicClass.op;
    view.facts[i].mnemonicClass = in.mnemonicClass;
    firstAtSame = index.FirstAtSame(i, firstAtSame);
    // A state carried along a jump is taken where the flow from above brings none.
    if (!fallsThrough || !state.known) {
      const CarriedState& arrived = view.carried[firstAtSame];
      state = arrived.arrived ? arrived.state : StackState();
    }
    // Where nothing is known, push ebp / mov ebp,esp is taken for the start of a function.
    if (!state.known && StartsFrame(view, i)) {
      state = StackState();
      state.known = true;
      state.depthKnown = true;
      prologue = true;
    }
    view.facts[i].before = state;
    if (in.mnemonicClass.Has(kReadsCondition)) FindFlagSetter(view, i);
    if (prologue) prologue = TakePrologue(view, i);
    const CallStack call = op == Op::kCall ? TakeCall(view, i) : CallStack();
    if (!in.parsed) {
      state = StackState();
    } else {
      state = Step(state, in, op, call.hadPushes, call.removedAfter >= 0 || call.calleeRemoved > 0);
      // Pushes and pops move esp a few bytes at a time: a depth they take out of reach is lost too.
      SetDepth(state, int64_t{state.depth} - call.calleeRemoved);
    }
    fallsThrough = FallsThrough(in, op);
    CarryToTarget(view, index, i, state);
  }
  for (const size_t target : view.carriedTargets) view.carried[target].arrived = false;
  view.carriedTargets.clear();
}

}  // namespace

uint32_t AlignmentOfMask(uint32_t mask) {
  const uint32_t alignment = 0u - mask;  // 0xfffffff0 gives 0x10
  return alignment != 0 && (alignment & (alignment - 1)) == 0 ? alignment : 0;
}

bool IsReturn(std::string_view mnemonic) { return mnemonic == "ret"sv || mnemonic == "retn"sv || mnemonic == "retf"sv; }

const Import* HeldImport(const FunctionView& view, size_t index) {
  const InstructionFacts& facts = view.facts[index];
  const Import* import = facts.heldImport;
  return import == nullptr || import->module().empty() ? nullptr : import;
}

bool IsPadding(const Instruction& in) {
  if (!in.parsed) return false;
  // Told by the class first: the mnemonic's text (nop and int3 have no class of their own) and
  // the operands are read only for the few that may be padding.
  const Op op = in.mnemonicClass.op;
  if (op == Op::kOther) return in.mnemonic == "nop"sv || in.mnemonic == "int3"sv;
  if ((op != Op::kMov && op != Op::kXchg && op != Op::kLea) || in.operands.size() != 2) return false;
  const Operand& a = in.operands[0];
  const Operand& b = in.operands[1];
  if (a.kind != OperandKind::kRegister) return false;
  if (op != Op::kLea && b.kind == OperandKind::kRegister) {
    return a.reg.name() == b.reg.name() && a.reg.cls() == RegisterClass::kGeneral;
  }
  if (op == Op::kLea && b.kind == OperandKind::kMemory) {
    return b.base == a.reg.name() && b.displacement == 0 &&
           (b.index.empty() || (b.index == "eiz"sv)) && !b.hasImport && a.reg.size() == 32;
  }
  return false;
}

FunctionView AnalyseFunction(const std::vector<uint32_t>& addresses, const std::vector<std::string>& texts,
                             bool startIsEntry) {
  std::vector<Instruction> instructions;
  instructions.reserve(texts.size());
  for (const std::string& text : texts) instructions.push_back(ParseInstruction(text));
  return AnalyseFunction(addresses, std::move(instructions), startIsEntry);
}

FunctionView AnalyseFunction(std::vector<uint32_t> addressList, std::vector<Instruction> instructions,
                             bool startIsEntry) {
  FunctionView view;
  view.owned = std::move(instructions);
  AnalyseFunctionInto(std::move(addressList), view.owned.data(), view.owned.size(), startIsEntry, view);
  return view;
}

void AnalyseFunctionInto(std::vector<uint32_t> addressList, const Instruction* instructions, size_t count,
                         bool startIsEntry, FunctionView& view) {
  view.addresses = std::move(addressList);
  view.instructions = InstructionSpan{instructions, count};
  view.facts.clear();
  view.facts.resize(count);  // built in place: a copy of a blank one costs more
  view.calls.clear();
  if (count == 0) return;
  const AddressIndex index(view.addresses);
  MarkJumpTargets(view, index);
  FollowStack(view, index, startIsEntry);
  NameHeldImports(view);
}

}  // namespace precise
