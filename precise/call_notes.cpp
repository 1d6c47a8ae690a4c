/*
 * Links call instructions to the API catalogue and builds the forms that say them. While a listing
 * is read, NoteImportThunk collects each module's `jmp` thunks into an ImportThunks table.
 * ResolveThunkCalls then marks every direct call to one of those addresses in the view's facts.
 * ImportOfCall finds a call's import from its operand or from those facts, and CallFunction and
 * CallFunctions look it up in the catalogue. FindParameterAtSlot maps a 4-byte stack slot to a
 * parameter, and the Api*Form functions fill in the templates. The table owns the strings its
 * imports view, so it must outlive every view that uses it.
 */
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
  // Two slots: slot 0 is the low half and slot 1 the high half, since the lower stack address
  // holds the low bits.
  if (parameter.slots == 2) return slot == 0 ? "\xB5\xC4\xB5\xCD" "32" "\xCE\xBB" : "\xB5\xC4\xB8\xDF" "32" "\xCE\xBB";
  // Three or more slots are numbered from 1: slot 2 of a four-slot parameter gives 3.
  return "\xB5\xC4\xB5\xDA" + DecimalText(slot + 1) + "\xB8\xF6\xCB\xAB\xD7\xD6";
}

// A memory operand counts only when it is absolute and carries an import; a based or indexed one
// does not.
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
  // The vector is sized to every instruction so it can be indexed by instruction. Non-calls, and
  // calls reaching no known function, stay null.
  functions.resize(view.instructions.size(), nullptr);
  for (const size_t call : view.calls) functions[call] = CallFunction(library, view, call);
  return functions;
}

bool IsImportThunk(const Instruction& instruction, Import& import) {
  if (instruction.mnemonic != "jmp"sv || instruction.operands.size() != 1 || !ImportOperand(instruction.operands[0])) {
    return false;
  }
  import = instruction.operands[0].import;
  return true;
}

void NoteImportThunkJump(uint32_t address, std::string_view text, ImportThunks& thunks) {
  // A cheap filter: an import operand's text has a '<', so other jumps are skipped before they are
  // parsed.
  if (text.find('<') == std::string_view::npos) return;
  const Instruction instruction = ParseInstruction(text);
  Import import;
  if (!IsImportThunk(instruction, import)) return;
  // The parsed Import views the line's text, which will be gone later, so module and function are
  // copied end to end into the deque. The new Import views that copy, split by the module's
  // length. For example, a 6-character module and a 9-character function give a 15-character
  // string whose first 6 characters are the module.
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
      // This stores a pointer into the map. unordered_map never moves its elements on insertion,
      // so adding more thunks later keeps it valid.
      view.facts[call].heldImport = &found->second;
    }
  }
}

// Walks the parameters, advancing `first` by each one's slot count. With slot counts 1, 2, 1, slot
// 3 falls in parameter 2 (first = 2) with slotInParameter 1. Slot 5 of a variadic function gives
// number 4. A slot past the fixed parameters of a non-variadic function stays kNone.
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
  // The form is rendered once just to measure it; past kLongestComment the long key is used
  // instead.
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
    // With no gloss the plain key is used. Otherwise the form keeps the push/mov key and adds the
    // gloss.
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
