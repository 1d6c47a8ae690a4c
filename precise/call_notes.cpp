#include "precise/call_notes.h"

#include <algorithm>
#include <string_view>

#include "precise/commenter.h"
#include "precise/text_helpers.h"
#include "text/display_length.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

// Which part of a parameter wider than 4 bytes one slot holds: "的低32位", "的高32位", "的第3个双字".
std::string SlotPart(const ApiParameter& parameter, int slot) {
  if (parameter.slots < 2) return "";
  if (parameter.slots == 2) return slot == 0 ? "\xB5\xC4\xB5\xCD" "32" "\xCE\xBB" : "\xB5\xC4\xB8\xDF" "32" "\xCE\xBB";
  return "\xB5\xC4\xB5\xDA" + DecimalText(slot + 1) + "\xB8\xF6\xCB\xAB\xD7\xD6";
}

bool ImportOperand(const Operand& operand) {
  return operand.kind == OperandKind::kImport || (operand.kind == OperandKind::kMemory && operand.hasImport && operand.absolute);
}

}  // namespace

const Import* ImportOfCall(const FunctionView& view, size_t call) {
  const Instruction& in = view.instructions[call];
  if (in.mnemonic != "call"sv || in.operands.size() != 1) return nullptr;
  if (ImportOperand(in.operands[0])) return &in.operands[0].import;
  return HeldImport(view, call);
}

const ApiFunction* CallFunction(const PreciseLibrary& library, const FunctionView& view, size_t call) {
  if (!library.catalogue) return nullptr;
  const Import* import = ImportOfCall(view, call);
  return import == nullptr ? nullptr : FindApiFunction(*library.catalogue, import->module(), import->function());
}

std::vector<const ApiFunction*> CallFunctions(const PreciseLibrary& library, const FunctionView& view) {
  std::vector<const ApiFunction*> functions;
  if (!library.catalogue) return functions;
  functions.resize(view.instructions.size(), nullptr);
  for (const size_t call : view.calls) functions[call] = CallFunction(library, view, call);
  return functions;
}

namespace {

// The callee-saved registers by number, -1 for the others.
int HeldRegister(std::string_view name) {
  static constexpr std::string_view kNames[] = {"ebx", "esi", "edi", "ebp"};
  if (name.size() != 3 || name[0] != 'e') return -1;
  for (int i = 0; i < 4; ++i) {
    if (name[1] == kNames[i][1] && name[2] == kNames[i][2]) return i;
  }
  return -1;
}

// The held registers (a bit per HeldRegister number) an instruction writes without naming them.
unsigned ImplicitWrites(const Instruction& in, const MnemonicClass& c) {
  constexpr unsigned kEbx = 1, kEsi = 2, kEdi = 4, kEbp = 8;
  if (c.Has(kWritesEbx)) return kEbx;
  if (c.op == Op::kLeave || c.op == Op::kEnter) return kEbp;
  if (c.op == Op::kPopad) return kEbx | kEsi | kEdi | kEbp;
  if (!c.Has(kStringOperation)) return 0;
  const bool sseMove = c.op == Op::kMovsd && std::any_of(in.operands.begin(), in.operands.end(), [](const Operand& o) {
                         return o.kind == OperandKind::kRegister;
                       });
  return sseMove ? 0 : kEsi | kEdi;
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

bool LoadsImport(const Instruction& in, Op op) {
  return op == Op::kMov && in.operands.size() == 2 && in.operands[0].kind == OperandKind::kRegister &&
         in.operands[0].reg.size() == 32 && in.operands[1].kind == OperandKind::kMemory && in.operands[1].hasImport &&
         in.operands[1].absolute;
}

bool IsJump(const MnemonicClass& c) { return (c.groups & (kStartsWithJ | kStartsWithLoop)) != 0; }

// One stretch of code that no jump from before it leads past: [begin, end). A call through r holds
// the import that the write of r before it loaded when every jump that lands between that load
// and the call comes from where r still holds it: after the load and before r's next write.
void TrackHeldImportsIn(FunctionView& view, size_t begin, size_t end) {
  std::vector<size_t> writes[4];
  std::vector<std::pair<size_t, size_t>> jumps;  // source, target
  bool anyCall = false;
  const size_t count = view.instructions.size();
  for (size_t i = begin; i < end; ++i) {
    const Instruction& in = view.instructions[i];
    const MnemonicClass& c = view.facts[i].mnemonicClass;
    if (!in.parsed) return;
    if (const unsigned implicit = ImplicitWrites(in, c)) {
      for (int reg = 0; reg < 4; ++reg) {
        if (implicit & (1u << reg)) writes[reg].push_back(i);
      }
    }
    if (c.op == Op::kCall && in.operands.size() == 1 && in.operands[0].kind == OperandKind::kRegister &&
        HeldRegister(in.operands[0].reg.full()) >= 0) {
      anyCall = true;
    }
    if (IsJump(c) && in.operands.size() == 1 && in.operands[0].kind == OperandKind::kCodeTarget) {
      const auto first = view.addresses.begin() + static_cast<std::ptrdiff_t>(begin);
      const auto last = view.addresses.begin() + static_cast<std::ptrdiff_t>(end);
      const auto found = std::lower_bound(first, last, in.operands[0].value);
      if (found != last && *found == in.operands[0].value) {
        jumps.emplace_back(i, static_cast<size_t>(found - view.addresses.begin()));
      }
    }
    if (c.op == Op::kPop && RestoresBeforeReturn(view, i, count)) continue;
    const bool reads = c.op == Op::kCmp || c.op == Op::kTest || c.op == Op::kPush || c.op == Op::kCall ||
                       c.Has(kStartsWithJ);
    for (size_t k = 0; k < in.operands.size() && k < 2; ++k) {
      const Operand& o = in.operands[k];
      // The first operand is written unless the instruction only reads; xchg writes both.
      if (o.kind != OperandKind::kRegister || (k == 0 ? reads : c.op != Op::kXchg)) continue;
      const int reg = HeldRegister(o.reg.full());
      if (reg >= 0) writes[reg].push_back(i);
    }
  }
  if (!anyCall) return;
  for (size_t i = begin; i < end; ++i) {
    const Instruction& in = view.instructions[i];
    if (view.facts[i].mnemonicClass.op != Op::kCall || in.operands.size() != 1 || in.operands[0].kind != OperandKind::kRegister ||
        HeldImport(view, i) != nullptr) {
      continue;
    }
    const int reg = HeldRegister(in.operands[0].reg.full());
    if (reg < 0) continue;
    const std::vector<size_t>& w = writes[reg];
    const auto after = std::lower_bound(w.begin(), w.end(), i);  // the first write at or after the call
    if (after == w.begin() || !LoadsImport(view.instructions[*(after - 1)], view.facts[*(after - 1)].mnemonicClass.op)) continue;
    const size_t load = *(after - 1);
    const size_t next = after == w.end() ? end : *after;
    const bool held = std::all_of(jumps.begin(), jumps.end(), [&](const std::pair<size_t, size_t>& jump) {
      return jump.second <= load || jump.second > i || (jump.first > load && jump.first < next);
    });
    if (held) {
      view.facts[i].heldImport = &view.instructions[load].operands[1].import;
    }
  }
}

}  // namespace

bool CallsThroughSavedRegister(const Instruction& call) {
  return !call.operands.empty() && call.operands[0].kind == OperandKind::kRegister &&
         HeldRegister(call.operands[0].reg.full()) >= 0;
}

void TrackHeldImportsOfCalls(FunctionView& view) {
  // The view may hold several functions (and thunks between them): each stretch that ends in a
  // return or an indirect jmp that no earlier jump leads past is looked at alone.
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
    if (c.op == Op::kCall && in.operands.size() == 1 && in.operands[0].kind == OperandKind::kRegister &&
        HeldRegister(in.operands[0].reg.full()) >= 0 && HeldImport(view, i) == nullptr) {
      unnamedCallInStretch = true;
    }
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

bool IsImportThunk(const Instruction& instruction, Import& import) {
  if (instruction.mnemonic != "jmp"sv || instruction.operands.size() != 1 || !ImportOperand(instruction.operands[0])) {
    return false;
  }
  import = instruction.operands[0].import;
  return true;
}

void NoteImportThunkJump(uint32_t address, std::string_view text, ImportThunks& thunks) {
  if (text.find('<') == std::string_view::npos) return;
  const Instruction instruction = ParseInstruction(text);
  Import import;
  if (!IsImportThunk(instruction, import)) return;
  const std::string& names = thunks.names.emplace_back(std::string(import.module()) + std::string(import.function()));
  thunks.byAddress.emplace(address, Import(names.data(), import.module().size(), import.function().size(), import.thunk()));
}

void ResolveThunkCalls(FunctionView& view, const ImportThunks& thunks) {
  if (thunks.empty()) return;
  for (const size_t call : view.calls) {
    const Instruction& in = view.instructions[call];
    if (in.operands.size() != 1 || in.operands[0].kind != OperandKind::kCodeTarget) continue;
    const auto found = thunks.byAddress.find(in.operands[0].value);
    if (found != thunks.byAddress.end()) {
      view.facts[call].heldImport = &found->second;
    }
  }
}

ParameterAtSlot FindParameterAtSlot(const ApiFunction& function, int slot) {
  ParameterAtSlot at;
  if (!function.hasPrototype || slot < 1) return at;
  int first = 1;  // the first slot of the parameter
  for (size_t p = 0; p < function.parameters.size(); ++p) {
    const ApiParameter& parameter = function.parameters[p];
    if (slot < first + parameter.slots) {
      at.kind = ParameterAtSlot::kNamed;
      at.parameter = &parameter;
      at.number = static_cast<int>(p) + 1;
      at.slotInParameter = slot - first;
      return at;
    }
    first += parameter.slots;
  }
  if (function.variadic) {
    at.kind = ParameterAtSlot::kVariadic;
    at.number = static_cast<int>(function.parameters.size()) + (slot - first) + 1;
  }
  return at;
}

Form ApiCallForm(const PreciseLibrary& library, const ApiFunction& function, const Import& import) {
  if (function.description.empty()) return Form();
  Form form(FormKey::kCallApi);
  form.Set(kModule, import.module())
      .Set(kFunction, import.function())
      .Set(kDescription, std::string_view(function.description));
  if (DisplayLength(Render(library, form)) <= kLongestComment) return form;
  form.SetKey(FormKey::kCallApiLong);
  return form;
}

Form ApiArgumentForm(const ApiFunction& function, bool push, int slot, std::string_view source) {
  const ParameterAtSlot at = FindParameterAtSlot(function, slot);
  if (at.kind == ParameterAtSlot::kNone || source.empty()) return Form();
  Form form(push ? FormKey::kPushApi : FormKey::kMovApi);
  form.Set(kSource, source).Set(kArgNumber, DecimalText(at.number)).Set(kFunction, std::string_view(function.name));
  if (at.kind == ParameterAtSlot::kVariadic) {
    form.SetKey(push ? FormKey::kPushApiVararg : FormKey::kMovApiVararg);
  } else if (at.parameter->name.empty()) {
    return Form();  // the prototype gives no name: the plain form says 参数N of the callee
  } else {
    form.Set(kParameterName, std::string(at.parameter->name) + SlotPart(*at.parameter, at.slotInParameter));
    if (at.parameter->gloss.empty()) {
      form.SetKey(push ? FormKey::kPushApiPlain : FormKey::kMovApiPlain);
    } else {
      form.Set(kGloss, std::string_view(at.parameter->gloss));
    }
  }
  return form;
}

Form ApiRemovesForm(const Import& import, int count, int bytes) {
  return Form(FormKey::kEspArgsApi)
      .Set(kFunction, import.function())
      .Set(kCount, DecimalText(count))
      .Set(kBytes, DecimalText(bytes));
}

}  // namespace precise
