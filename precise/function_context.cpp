#include "precise/function_context.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>

#include "precise/call_notes.h"
#include "precise/text_helpers.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

constexpr int kMostArguments = 16;

struct ConditionName {
  const char* suffix;
  const char* code;
};

// Suffixes after j/set/cmov, in the host's and the other usual spellings.
const ConditionName kConditions[] = {
    {"e", "e"},   {"z", "e"},   {"ne", "ne"}, {"nz", "ne"}, {"l", "l"},   {"nge", "l"},  {"le", "le"},
    {"ng", "le"}, {"g", "g"},   {"nle", "g"}, {"ge", "ge"}, {"nl", "ge"}, {"b", "b"},   {"c", "b"},
    {"nae", "b"}, {"be", "be"}, {"na", "be"}, {"a", "a"},   {"nbe", "a"}, {"nb", "ae"}, {"ae", "ae"},
    {"nc", "ae"}, {"s", "s"},   {"ns", "ns"}, {"o", "o"},   {"no", "no"}, {"p", "p"},   {"pe", "p"},
    {"np", "np"}, {"po", "np"}, {"u", "p"},   {"nu", "np"},
};

const std::string_view kFlagSetters[] = {
    "cmp", "test", "add", "sub", "adc",   "sbb",  "inc",     "dec",     "neg",     "and",      "or",
    "xor", "shl",  "sal", "shr", "sar",   "bt",   "bts",     "btr",     "btc",     "cmpxchg",  "xadd",
    "bsf", "bsr",  "sahf", "popfd", "fcomi", "fcomip", "fucomi", "fucomip", "comiss", "comisd", "ucomiss",
    "ucomisd", "vcomiss", "vcomisd", "vucomiss", "vucomisd", "tzcnt", "lzcnt", "popcnt", "scas", "cmps",
    "rol", "ror", "rcl", "rcr", "shld", "shrd", "cmpxchg8b", "ptest", "vptest",
};

// Instructions that leave the flags alone, so that a conditional one further down still reads
// the flags of the instruction before them.
const std::string_view kFlagKeepers[] = {
    "mov", "movzx", "movsx", "lea", "push", "pop", "nop", "xchg", "not", "bswap", "cdq", "cwde",
    "fld", "fst", "fstp", "fxch", "fild", "fistp", "fldz", "fld1", "movd", "movq", "movss", "movsd",
};

bool InList(std::string_view mnemonic, const std::string_view* begin, const std::string_view* end) {
  return std::find(begin, end, mnemonic) != end;
}

bool IsRegister(const Operand& operand, std::string_view name) {
  return operand.kind == OperandKind::kRegister && operand.reg.name == name;
}

bool IsEspMemory(const Operand& operand) {
  return operand.kind == OperandKind::kMemory && operand.base == "esp"sv && operand.index.empty();
}

int PushSize(const Instruction& instruction) {
  if (instruction.operands.empty()) return 4;
  const Operand& o = instruction.operands[0];
  if (o.kind == OperandKind::kRegister && o.reg.cls == RegisterClass::kGeneral) return o.reg.size / 8;
  if (o.kind == OperandKind::kMemory && o.size == "word"sv) return 2;
  return 4;
}

bool IsUnconditionalTransfer(const std::string& mnemonic) { return mnemonic == "jmp"sv || IsReturn(mnemonic); }

// Changes of esp other than by push and pop, which end a run of argument pushes or stores.
bool ChangesEsp(const Instruction& instruction) {
  const std::string& m = instruction.mnemonic;
  if (m == "leave"sv || m == "enter"sv || m == "pushad"sv || m == "popad"sv) return true;
  return !instruction.operands.empty() && IsRegister(instruction.operands[0], "esp") && m != "cmp"sv && m != "test"sv &&
         m != "push"sv;
}

// The state after the instruction, from the state before it.
StackState Step(const StackState& before, const Instruction& instruction, bool callHadPushes, bool argumentsRemovedNext) {
  StackState s = before;
  if (!s.known) return s;
  const std::string& m = instruction.mnemonic;
  const std::vector<Operand>& ops = instruction.operands;
  const Operand* first = ops.empty() ? nullptr : &ops[0];
  const Operand* second = ops.size() > 1 ? &ops[1] : nullptr;
  if (m == "push"sv || m == "pushfd"sv) {
    s.depth += PushSize(instruction);
  } else if (m == "pop"sv || m == "popfd"sv) {
    s.depth -= PushSize(instruction);
    if (first && IsRegister(*first, "ebp")) s.ebpFrame = false;
    if (first && IsRegister(*first, "esp")) s.depthKnown = false;
  } else if (m == "pushad"sv) {
    s.depth += 32;
  } else if (m == "popad"sv) {
    s.depth -= 32;
    s.ebpFrame = false;
  } else if (m == "leave"sv) {
    s.depthKnown = s.ebpFrame;
    s.depth = s.ebpDepth - 4;
    s.ebpFrame = false;
    s.espBelowFrame = false;
  } else if (m == "enter"sv) {
    s.depth += 4;
    s.ebpFrame = s.depthKnown;
    s.ebpDepth = s.depth;
    if (first && first->kind == OperandKind::kImmediate) s.depth += static_cast<int>(first->value & 0xFFFF);
  } else if (m == "call"sv) {
    // The callee removes nothing the caller can see, unless it is a callee that cleans up its
    // own arguments: after pushes without a following add esp the depth is no longer known.
    if (callHadPushes && !argumentsRemovedNext) s.depthKnown = false;
  } else if (first && IsRegister(*first, "esp")) {
    const bool constant = second && second->kind == OperandKind::kImmediate;
    if ((m == "sub"sv || m == "add"sv) && constant) {
      s.depth += (m == "sub"sv ? 1 : -1) * second->Signed();
    } else if (m == "and"sv && constant) {
      s.depthKnown = false;
      s.espBelowFrame = true;
    } else if (m == "lea"sv && second && second->kind == OperandKind::kMemory && second->base == "ebp"sv &&
               second->index.empty() && s.ebpFrame) {
      s.depthKnown = true;
      s.depth = s.ebpDepth - static_cast<int>(second->displacement);
      s.espBelowFrame = false;
    } else if (m == "mov"sv && second && IsRegister(*second, "ebp") && s.ebpFrame) {
      s.depthKnown = true;
      s.depth = s.ebpDepth;
      s.espBelowFrame = false;
    } else if (m != "cmp"sv && m != "test"sv) {
      s.depthKnown = false;
      s.espBelowFrame = false;
    }
  } else if (first && first->kind == OperandKind::kRegister && first->reg.full == "ebp"sv && m != "cmp"sv && m != "test"sv) {
    if (m == "mov"sv && second && IsRegister(*second, "esp") && s.depthKnown) {
      s.ebpFrame = true;
      s.ebpDepth = s.depth;
    } else {
      s.ebpFrame = false;
    }
  } else if (m == "xchg"sv && second && (second->reg.full == "ebp"sv || second->reg.full == "esp"sv)) {
    s.known = false;
  }
  return s;
}

// Returns how many pushes it numbered.
int NumberArguments(FunctionView& view, size_t call, bool removedNext, int removedCount) {
  const int limit = removedNext ? std::min(removedCount, kMostArguments) : kMostArguments;
  std::vector<InstructionFacts>& facts = view.facts;
  int number = 0;
  size_t nearestPush = call;
  for (size_t i = call; i-- > 0 && number < limit;) {
    if (facts[i + 1].isJumpTarget) break;
    const Instruction& in = view.instructions[i];
    if (in.mnemonic == "push"sv && in.parsed) {
      if (facts[i].prologue) break;
      facts[i].argumentOfCall = static_cast<int>(call);
      facts[i].argumentNumber = ++number;
      if (number == 1) nearestPush = i;
      continue;
    }
    if (!in.parsed || ChangesEsp(in) || in.mnemonic == "call"sv || in.mnemonic == "pop"sv ||
        StartsWith(in.mnemonic, "j") || IsReturn(in.mnemonic) || in.mnemonic == "pushfd"sv || in.mnemonic == "popfd"sv) {
      break;
    }
  }
  if (number > 0) {
    // A store into [esp+N] between the last push and the call replaces that pushed argument (a
    // push that only made room, then the store): the store nearest the call fills the slot.
    for (size_t i = call; i-- > nearestPush + 1;) {
      const Instruction& in = view.instructions[i];
      if (in.mnemonic != "mov"sv || in.operands.empty() || !IsEspMemory(in.operands[0]) ||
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
    return number;
  }
  // No pushes: arguments stored into [esp], [esp+0x4], ... before the call. Only a run that
  // begins at [esp] is taken for arguments; the store met first (nearest the call) counts.
  // displacement -> store, sorted below; a handful at most, so a vector beats a tree.
  std::vector<std::pair<int64_t, size_t>> stores;
  for (size_t i = call; i-- > 0;) {
    if (facts[i + 1].isJumpTarget) break;
    const Instruction& in = view.instructions[i];
    // A store made before a conditional jump still feeds the call that the fall-through reaches.
    if (!in.parsed || ChangesEsp(in) || in.mnemonic == "call"sv || in.mnemonic == "push"sv || in.mnemonic == "pop"sv ||
        (StartsWith(in.mnemonic, "j") && !IsConditionalJump(in.mnemonic)) || IsReturn(in.mnemonic)) {
      break;
    }
    if ((in.mnemonic == "mov"sv || in.mnemonic == "movss"sv || in.mnemonic == "movsd"sv || in.mnemonic == "fstp"sv ||
         in.mnemonic == "fst"sv || in.mnemonic == "movq"sv || in.mnemonic == "vmovss"sv || in.mnemonic == "vmovsd"sv ||
         in.mnemonic == "vmovq"sv || in.mnemonic == "fistp"sv) &&
        !in.operands.empty() && IsEspMemory(in.operands[0]) && in.operands[0].displacement >= 0 &&
        in.operands[0].displacement % 4 == 0) {
      const int64_t displacement = in.operands[0].displacement;
      const bool seen = std::any_of(stores.begin(), stores.end(), [&](const auto& s) { return s.first == displacement; });
      if (!seen) stores.emplace_back(displacement, i);
    }
  }
  std::sort(stores.begin(), stores.end());
  if (stores.empty() || stores.front().first != 0) return 0;
  int64_t expected = 0;
  for (const auto& [displacement, index] : stores) {
    if (displacement != expected || expected / 4 >= kMostArguments) break;
    const Instruction& in = view.instructions[index];
    const std::string_view size = in.operands[0].size;
    const int64_t width = size == "qword"sv ? 8 : size == "tbyte"sv ? 12 : 4;
    facts[index].argumentOfCall = static_cast<int>(call);
    facts[index].argumentNumber = static_cast<int>(displacement / 4) + 1;
    expected += width;
  }
  return 0;
}

void FindFlagSetters(FunctionView& view) {
  for (size_t j = 0; j < view.instructions.size(); ++j) {
    const Instruction& in = view.instructions[j];
    const bool conditional = IsConditionalJump(in.mnemonic) || StartsWith(in.mnemonic, "set") ||
                             StartsWith(in.mnemonic, "cmov") || StartsWith(in.mnemonic, "fcmov");
    if (!conditional || ConditionCode(in.mnemonic).empty()) continue;
    for (size_t i = j; i-- > 0 && j - i <= 16;) {
      if (view.facts[i + 1].isJumpTarget) break;
      const Instruction& before = view.instructions[i];
      if (!before.parsed) break;
      if (SetsFlags(before)) {
        // A shift or rotate by cl may leave the flags as they were.
        const bool byCount = before.operands.size() > 1 && before.operands[1].kind == OperandKind::kRegister;
        const bool shift = before.mnemonic == "shl"sv || before.mnemonic == "shr"sv || before.mnemonic == "sar"sv ||
                           before.mnemonic == "sal"sv || before.mnemonic == "rol"sv || before.mnemonic == "ror"sv;
        if (!(shift && byCount)) view.facts[j].flagSetter = static_cast<int>(i);
        break;
      }
      const bool keeps = InList(before.mnemonic, std::begin(kFlagKeepers), std::end(kFlagKeepers)) ||
                         IsConditionalJump(before.mnemonic) || StartsWith(before.mnemonic, "set") ||
                         StartsWith(before.mnemonic, "cmov");
      if (!keeps) break;
    }
  }
}

void TrackRegisterImports(FunctionView& view) {
  std::map<std::string_view, Import> held;  // 32-bit register -> import loaded into it
  for (size_t i = 0; i < view.instructions.size(); ++i) {
    if (view.facts[i].isJumpTarget) held.clear();
    const Instruction& in = view.instructions[i];
    if (in.mnemonic == "call"sv && in.operands.size() == 1 && in.operands[0].kind == OperandKind::kRegister) {
      const auto found = held.find(in.operands[0].reg.full);
      if (found != held.end()) view.facts[i].registerImport = found->second;
    }
    if (in.mnemonic == "call"sv) {
      held.erase("eax");
      held.erase("ecx");
      held.erase("edx");
      continue;
    }
    if (!in.parsed || IsUnconditionalTransfer(in.mnemonic)) {
      held.clear();
      continue;
    }
    if (in.operands.empty()) continue;
    const Operand& first = in.operands[0];
    const bool writes = in.mnemonic != "cmp"sv && in.mnemonic != "test"sv && in.mnemonic != "push"sv &&
                        !IsConditionalJump(in.mnemonic);
    if (first.kind == OperandKind::kRegister && writes) {
      held.erase(first.reg.full);
      if (in.mnemonic == "mov"sv && in.operands.size() == 2 && in.operands[1].kind == OperandKind::kMemory &&
          in.operands[1].hasImport && in.operands[1].absolute && first.reg.size == 32) {
        held[first.reg.full] = in.operands[1].import;
      }
    }
    if (in.mnemonic == "xchg"sv && in.operands.size() == 2 && in.operands[1].kind == OperandKind::kRegister) {
      held.erase(in.operands[1].reg.full);
    }
  }
}

}  // namespace

bool IsReturn(const std::string& mnemonic) { return mnemonic == "ret"sv || mnemonic == "retn"sv || mnemonic == "retf"sv; }

bool IsConditionalJump(const std::string& mnemonic) {
  return mnemonic.size() >= 2 && mnemonic[0] == 'j' && mnemonic != "jmp"sv && mnemonic != "jecxz"sv &&
         mnemonic != "jcxz"sv && !ConditionCode(mnemonic).empty();
}

std::string ConditionCode(const std::string& mnemonic) {
  const std::string_view m = mnemonic;
  std::string_view suffix;
  if (StartsWith(m, "fcmov")) {
    suffix = m.substr(5);
  } else if (StartsWith(m, "cmov")) {
    suffix = m.substr(4);
  } else if (StartsWith(m, "set")) {
    suffix = m.substr(3);
  } else if (StartsWith(m, "j") && m != "jmp"sv) {
    suffix = m.substr(1);
  } else {
    return "";
  }
  static const std::unordered_map<std::string_view, const char*> kBySuffix = [] {
    std::unordered_map<std::string_view, const char*> table;
    for (const ConditionName& c : kConditions) table.emplace(c.suffix, c.code);
    return table;
  }();
  const auto found = kBySuffix.find(suffix);
  return found == kBySuffix.end() ? "" : found->second;
}

bool SetsFlags(const Instruction& instruction) {
  return InList(instruction.mnemonic, std::begin(kFlagSetters), std::end(kFlagSetters));
}

bool IsPadding(const Instruction& in) {
  if (!in.parsed) return false;
  if (in.mnemonic == "nop"sv || in.mnemonic == "int3"sv) return true;
  if (in.operands.size() != 2) return false;
  const Operand& a = in.operands[0];
  const Operand& b = in.operands[1];
  if (a.kind != OperandKind::kRegister) return false;
  if ((in.mnemonic == "mov"sv || in.mnemonic == "xchg"sv) && b.kind == OperandKind::kRegister) {
    return a.reg.name == b.reg.name && a.reg.cls == RegisterClass::kGeneral;
  }
  if (in.mnemonic == "lea"sv && b.kind == OperandKind::kMemory) {
    return b.base == a.reg.name && b.displacement == 0 &&
           (b.index.empty() || (b.index == "eiz"sv)) && !b.hasImport && a.reg.size == 32;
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
  view.addresses = std::move(addressList);
  view.instructions = std::move(instructions);
  const std::vector<uint32_t>& addresses = view.addresses;
  const size_t count = view.instructions.size();
  view.facts.resize(count);  // built in place: a copy of a blank one costs more
  if (count == 0) return view;
  const uint32_t first = addresses.front();
  const uint32_t last = addresses.back();

  // Jump targets inside the function.
  // A listing's addresses rise, so a binary search finds a target; a tree only where they do not.
  const bool rising = std::is_sorted(addresses.begin(), addresses.end());
  std::map<uint32_t, size_t> indexOf;
  if (!rising) {
    for (size_t i = 0; i < count; ++i) indexOf.emplace(addresses[i], i);
  }
  for (const Instruction& in : view.instructions) {
    if (!(StartsWith(in.mnemonic, "j") || StartsWith(in.mnemonic, "loop")) || in.operands.size() != 1) continue;
    const Operand& target = in.operands[0];
    if (target.kind != OperandKind::kCodeTarget || target.value < first || target.value > last) continue;
    if (rising) {
      const auto found = std::lower_bound(addresses.begin(), addresses.end(), target.value);
      if (found != addresses.end() && *found == target.value) view.facts[found - addresses.begin()].isJumpTarget = true;
    } else {
      const auto found = indexOf.find(target.value);
      if (found != indexOf.end()) view.facts[found->second].isJumpTarget = true;
    }
  }

  // Which calls have their arguments removed by the next instruction; and calls to functions that
  // remove their own arguments, after which the caller moves esp back down with sub esp,N.
  std::vector<int> removedAfter(count, -1);
  std::vector<int> calleeRemoved(count, 0);
  for (size_t i = 0; i + 1 < count; ++i) {
    const Instruction& next = view.instructions[i + 1];
    if (view.instructions[i].mnemonic == "call"sv && next.mnemonic == "sub"sv && next.operands.size() == 2 &&
        IsRegister(next.operands[0], "esp") && next.operands[1].kind == OperandKind::kImmediate &&
        next.operands[1].Signed() > 0 && next.operands[1].Signed() <= 4 * kMostArguments) {
      calleeRemoved[i] = next.operands[1].Signed();
      view.facts[i + 1].restoresAfterCallee = true;
    }
    if (view.instructions[i].mnemonic == "call"sv && next.mnemonic == "add"sv && next.operands.size() == 2 &&
        IsRegister(next.operands[0], "esp") && next.operands[1].kind == OperandKind::kImmediate &&
        next.operands[1].Signed() > 0 && next.operands[1].value % 4 == 0) {
      removedAfter[i] = static_cast<int>(next.operands[1].value / 4);
    }
  }

  // The stack, in order; a state is carried along forward jumps to their targets, and after a
  // jmp or a return only a state carried there is used.
  std::map<uint32_t, StackState> carried;
  StackState state;
  state.known = startIsEntry;
  state.depthKnown = startIsEntry;
  bool prologue = startIsEntry;
  bool fallsThrough = true;
  for (size_t i = 0; i < count; ++i) {
    const Instruction& in = view.instructions[i];
    const auto found = carried.find(addresses[i]);
    // A state carried along a jump is taken where the flow from above brings none.
    if (!fallsThrough || !state.known) state = found != carried.end() ? found->second : StackState();
    // Where nothing is known, push ebp / mov ebp,esp is taken for the start of a function.
    if (!state.known && i + 1 < count && in.mnemonic == "push"sv && in.operands.size() == 1 &&
        IsRegister(in.operands[0], "ebp") && view.instructions[i + 1].mnemonic == "mov"sv &&
        view.instructions[i + 1].operands.size() == 2 && IsRegister(view.instructions[i + 1].operands[0], "ebp") &&
        IsRegister(view.instructions[i + 1].operands[1], "esp")) {
      state = StackState();
      state.known = true;
      state.depthKnown = true;
      prologue = true;
    }
    view.facts[i].before = state;
    // The prologue: pushes of registers and the frame set-up at the entry.
    if (prologue) {
      const bool savesRegister = in.mnemonic == "push"sv && in.operands.size() == 1 &&
                                 in.operands[0].kind == OperandKind::kRegister &&
                                 in.operands[0].reg.cls == RegisterClass::kGeneral && in.operands[0].reg.size == 32;
      const bool setsFrame = in.mnemonic == "mov"sv && in.operands.size() == 2 && IsRegister(in.operands[0], "ebp") &&
                             IsRegister(in.operands[1], "esp");
      prologue = i == 0 || !view.facts[i].isJumpTarget;
      const bool allocates = in.mnemonic == "sub"sv && in.operands.size() == 2 && IsRegister(in.operands[0], "esp") &&
                             in.operands[1].kind == OperandKind::kImmediate;
      // Compilers interleave moves of register arguments with the saves.
      const bool movesRegister = in.mnemonic == "mov"sv && in.operands.size() == 2 &&
                                 in.operands[0].kind == OperandKind::kRegister &&
                                 in.operands[1].kind == OperandKind::kRegister && !IsRegister(in.operands[0], "esp") &&
                                 !IsRegister(in.operands[0], "ebp");
      prologue = prologue && (savesRegister || setsFrame || allocates || movesRegister || IsPadding(in));
      view.facts[i].prologue = prologue && (savesRegister || allocates);
    }
    bool callHadPushes = false;
    if (in.mnemonic == "call"sv) {
      const int pushed = NumberArguments(view, i, removedAfter[i] >= 0, removedAfter[i]);
      // add esp,N right after the call removes exactly the pushed arguments.
      if (pushed > 0 && pushed == removedAfter[i]) view.facts[i + 1].removesArguments = true;
      for (size_t k = i; k-- > 0 && k + 4 * kMostArguments >= i;) {
        if (view.facts[k].argumentOfCall == static_cast<int>(i) && view.instructions[k].mnemonic == "push"sv) {
          callHadPushes = true;
        }
      }
    }
    if (!in.parsed) {
      state = StackState();
    } else {
      state = Step(state, in, callHadPushes, removedAfter[i] >= 0 || calleeRemoved[i] > 0);
      if (calleeRemoved[i] > 0) state.depth -= calleeRemoved[i];
    }
    // The cases after a jump through a switch table run in the same frame: the state carries on.
    const bool switchJump = in.mnemonic == "jmp"sv && in.operands.size() == 1 &&
                            in.operands[0].kind == OperandKind::kMemory && !in.operands[0].index.empty() &&
                            in.operands[0].base.empty() && in.operands[0].scale == 4;
    fallsThrough = !(in.parsed && IsUnconditionalTransfer(in.mnemonic)) || switchJump;
    // Forward jumps carry the state to their targets (the first one to arrive is kept).
    if ((StartsWith(in.mnemonic, "j") || StartsWith(in.mnemonic, "loop")) && in.operands.size() == 1 &&
        in.operands[0].kind == OperandKind::kCodeTarget && in.operands[0].value > addresses[i] &&
        in.operands[0].value <= last) {
      carried.emplace(in.operands[0].value, state);
    }
  }
  FindFlagSetters(view);
  TrackRegisterImports(view);
  TrackHeldImports(view);
  return view;
}

}  // namespace precise
