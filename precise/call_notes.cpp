#include "precise/call_notes.h"

#include <string_view>

#include "precise/commenter.h"
#include "precise/text_helpers.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

// The longest comment the engine says; a description that would make the call's comment longer
// is said on its own.
constexpr int kLongestComment = 60;

bool ImportOperand(const Operand& operand) {
  return operand.kind == OperandKind::kImport || (operand.kind == OperandKind::kMemory && operand.hasImport && operand.absolute);
}

}  // namespace

const Import* ImportOfCall(const FunctionView& view, size_t call) {
  const Instruction& in = view.instructions[call];
  if (in.mnemonic != "call"sv || in.operands.size() != 1) return nullptr;
  if (ImportOperand(in.operands[0])) return &in.operands[0].import;
  const Import& held = view.facts[call].registerImport;
  return held.module.empty() ? nullptr : &held;
}

const ApiFunction* CallFunction(const PreciseLibrary& library, const FunctionView& view, size_t call) {
  if (!library.catalogue) return nullptr;
  const Import* import = ImportOfCall(view, call);
  return import == nullptr ? nullptr : FindApiFunction(*library.catalogue, import->module, import->function);
}

std::vector<const ApiFunction*> CallFunctions(const PreciseLibrary& library, const FunctionView& view) {
  std::vector<const ApiFunction*> functions;
  if (!library.catalogue) return functions;
  functions.resize(view.instructions.size(), nullptr);
  for (size_t i = 0; i < view.instructions.size(); ++i) {
    if (view.instructions[i].mnemonic == "call"sv) functions[i] = CallFunction(library, view, i);
  }
  return functions;
}

namespace {

// The callee-saved registers by number, -1 for the others.
int HeldRegister(const std::string& name) {
  static const std::string_view kNames[] = {"ebx", "esi", "edi", "ebp"};
  for (int i = 0; i < 4; ++i) {
    if (name == kNames[i]) return i;
  }
  return -1;
}

// Instructions that write esi, edi or ebx without naming them first.
bool WritesImplicitly(const Instruction& in) {
  const std::string& m = in.mnemonic;
  return m == "cpuid"sv || m == "cmpxchg8b"sv || m == "popad"sv || m == "leave"sv || m == "enter"sv ||
         StartsWith(m, "movs") || StartsWith(m, "stos") || StartsWith(m, "lods") || StartsWith(m, "scas") ||
         StartsWith(m, "cmps") || StartsWith(m, "ins") || StartsWith(m, "outs");
}

// pop r among the restores right before a return: r gets the caller's value back for the return,
// and the code after the return (reached by a jump) still holds what it held.
bool RestoresBeforeReturn(const FunctionView& view, size_t pop) {
  for (size_t i = pop + 1; i < view.instructions.size() && i <= pop + 6; ++i) {
    const Instruction& next = view.instructions[i];
    if (IsReturn(next.mnemonic)) return true;
    if (next.mnemonic != "pop"sv && next.mnemonic != "leave"sv) return false;
  }
  return false;
}


// One stretch of code that no jump from before it leads past: [begin, end).
void TrackHeldImportsIn(FunctionView& view, size_t begin, size_t end) {
  const size_t count = end;
  const Import* held[4] = {nullptr, nullptr, nullptr, nullptr};  // the import every write loads
  size_t firstLoad[4] = {count, count, count, count};
  bool consistent[4] = {true, true, true, true};
  for (size_t i = begin; i < count; ++i) {
    const Instruction& in = view.instructions[i];
    if (!in.parsed || WritesImplicitly(in)) return;
    if (in.mnemonic == "pop"sv && RestoresBeforeReturn(view, i)) continue;
    const bool reads = in.mnemonic == "cmp"sv || in.mnemonic == "test"sv || in.mnemonic == "push"sv ||
                       in.mnemonic == "call"sv || StartsWith(in.mnemonic, "j");
    for (size_t k = 0; k < in.operands.size() && k < 2; ++k) {
      const Operand& o = in.operands[k];
      // The first operand is written unless the instruction only reads; xchg writes both.
      if (o.kind != OperandKind::kRegister || (k == 0 ? reads : in.mnemonic != "xchg"sv)) continue;
      const int reg = HeldRegister(o.reg.full);
      if (reg < 0) continue;
      const bool loadsImport = k == 0 && in.mnemonic == "mov"sv && in.operands.size() == 2 && o.reg.size == 32 &&
                               in.operands[1].kind == OperandKind::kMemory && in.operands[1].hasImport &&
                               in.operands[1].absolute;
      const Import* loaded = loadsImport ? &in.operands[1].import : nullptr;
      if (loaded == nullptr || (held[reg] != nullptr && (held[reg]->module != loaded->module ||
                                                         held[reg]->function != loaded->function))) {
        consistent[reg] = false;
      } else if (held[reg] == nullptr) {
        held[reg] = loaded;
        firstLoad[reg] = i;
      }
    }
  }
  for (int reg = 0; reg < 4; ++reg) {
    if (!consistent[reg] || held[reg] == nullptr) continue;
    for (size_t i = firstLoad[reg] + 1; i < count; ++i) {
      const Instruction& in = view.instructions[i];
      if (in.mnemonic == "call"sv && in.operands.size() == 1 && in.operands[0].kind == OperandKind::kRegister &&
          HeldRegister(in.operands[0].reg.full) == reg && view.facts[i].registerImport.module.empty()) {
        view.facts[i].registerImport = *held[reg];
      }
    }
  }
}

}  // namespace

void TrackHeldImports(FunctionView& view) {
  // The view may hold several functions (and thunks between them): each stretch that ends in a
  // return or an indirect jmp that no earlier jump leads past is looked at alone.
  const size_t count = view.instructions.size();
  size_t begin = 0;
  uint32_t furthest = 0;  // the furthest target of a jump so far in the stretch
  for (size_t i = 0; i < count; ++i) {
    const Instruction& in = view.instructions[i];
    if (in.operands.size() == 1 && in.operands[0].kind == OperandKind::kCodeTarget &&
        (StartsWith(in.mnemonic, "j") || StartsWith(in.mnemonic, "loop")) && in.operands[0].value > furthest) {
      furthest = in.operands[0].value;
    }
    const bool ends = IsReturn(in.mnemonic) || (in.mnemonic == "jmp"sv && in.operands.size() == 1 &&
                                                in.operands[0].kind != OperandKind::kCodeTarget);
    if (ends && (i + 1 == count || furthest < view.addresses[i + 1])) {
      TrackHeldImportsIn(view, begin, i + 1);
      begin = i + 1;
      furthest = 0;
    }
  }
  if (begin < count) TrackHeldImportsIn(view, begin, count);
}

bool IsImportThunk(const Instruction& instruction, Import& import) {
  if (instruction.mnemonic != "jmp"sv || instruction.operands.size() != 1 || !ImportOperand(instruction.operands[0])) {
    return false;
  }
  import = instruction.operands[0].import;
  return true;
}

void NoteImportThunk(uint32_t address, std::string_view text, ImportThunks& thunks) {
  const bool jump = text.size() > 4 && (text[0] == 'j' || text[0] == 'J') && (text[1] == 'm' || text[1] == 'M') &&
                    (text[2] == 'p' || text[2] == 'P') && text[3] == ' ';
  if (!jump || text.find("<") == std::string_view::npos) return;
  Import import;
  if (IsImportThunk(ParseInstruction(text), import)) thunks.emplace(address, std::move(import));
}

void ResolveThunkCalls(FunctionView& view, const ImportThunks& thunks) {
  if (thunks.empty()) return;
  for (size_t i = 0; i < view.instructions.size(); ++i) {
    const Instruction& in = view.instructions[i];
    if (in.mnemonic != "call"sv || in.operands.size() != 1 || in.operands[0].kind != OperandKind::kCodeTarget) continue;
    const auto found = thunks.find(in.operands[0].value);
    if (found != thunks.end()) view.facts[i].registerImport = found->second;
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
  Form form("call.api");
  form.Set(kModule, import.module).Set(kFunction, import.function).Set(kDescription, function.description);
  if (DisplayLength(Render(library, form)) <= kLongestComment) return form;
  form.key = "call.api.long";
  return form;
}

Form ApiArgumentForm(const ApiFunction& function, bool push, int slot, std::string source) {
  const ParameterAtSlot at = FindParameterAtSlot(function, slot);
  if (at.kind == ParameterAtSlot::kNone || source.empty()) return Form();
  std::string key = push ? "push.api" : "mov.api";
  Form form;
  form.Set(kSource, std::move(source)).Set(kArgNumber, DecimalText(at.number)).Set(kFunction, function.name);
  if (at.kind == ParameterAtSlot::kVariadic) {
    key += ".vararg";
  } else if (at.parameter->name.empty()) {
    return Form();  // the prototype gives no name: the plain form says 参数N of the callee
  } else {
    form.Set(kParameterName, at.parameter->name);
    if (at.parameter->gloss.empty()) {
      key += ".plain";
    } else {
      form.Set(kGloss, at.parameter->gloss);
    }
  }
  form.key = std::move(key);
  return form;
}

Form ApiRemovesForm(const Import& import, int count, int bytes) {
  return Form("esp.args.api")
      .Set(kFunction, import.function)
      .Set(kCount, DecimalText(count))
      .Set(kBytes, DecimalText(bytes));
}

}  // namespace precise
