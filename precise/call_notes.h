// Calls to imported functions said with the API catalogue: what the function does and what it
// leaves in eax, the parameter that each push or [esp+N] store fills, whose arguments add esp
// removes. And the module's own import thunks, so that a call to one is a call to its import.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "libraries/api_catalogue.h"
#include "precise/form.h"
#include "precise/function_context.h"
#include "precise/instruction.h"
#include "precise/library.h"

namespace precise {

// The import a call reaches: named in its operand, held in the register it calls, or behind the
// thunk it calls. Null when it reaches none (or the instruction is no call).
const Import* ImportOfCall(const FunctionView& view, size_t call);

// The catalogue's entry for every call of the function, by instruction index (null for the other
// instructions and for functions the catalogue does not know): looked up once per call. Empty
// when the library has no catalogue. Like ResolveThunkCalls, it reads the calls that
// AnalyseFunction listed in the view.
std::vector<const ApiFunction*> CallFunctions(const PreciseLibrary& library, const FunctionView& view);

// The catalogue's entry for the function reached by one call; null when none.
const ApiFunction* CallFunction(const PreciseLibrary& library, const FunctionView& view, size_t call);

// Import thunks by address: `jmp dword ptr ds:[<&dll.f>]` (or `jmp <jmp.&dll.f>`) -> dll.f.
// An Import views the text of its instruction, which is gone when the table is read: the table
// keeps the names its imports view (a deque never moves what it holds).
struct ImportThunks {
  std::unordered_map<uint32_t, Import> byAddress;
  std::deque<std::string> names;

  bool empty() const { return byAddress.empty(); }
  size_t size() const { return byAddress.size(); }
  const Import& at(uint32_t address) const { return byAddress.at(address); }
};

// Whether the instruction is an import thunk's jump; `import` is then its import, viewing the
// instruction's text.
bool IsImportThunk(const Instruction& instruction, Import& import);

// NoteImportThunk for a text that begins with "jmp ".
void NoteImportThunkJump(uint32_t address, std::string_view text, ImportThunks& thunks);

// Adds the instruction at `address` to `thunks` when its text is an import thunk's jump. Called
// for every line of a listing: a text that does not begin with "jmp " (in any case) is passed
// over here, inline, and only the others are read further.
inline void NoteImportThunk(uint32_t address, std::string_view text, ImportThunks& thunks) {
  // A byte with 0x20 set is 'j' only when it was 'j' or 'J'; the same for 'm' and 'p'.
  const bool jump = text.size() > 4 && (text[0] | 0x20) == 'j' && (text[1] | 0x20) == 'm' &&
                    (text[2] | 0x20) == 'p' && text[3] == ' ';
  if (jump) NoteImportThunkJump(address, text, thunks);
}

// Takes every direct call to one of `thunks` for a call to its import. The view refers to the
// imports in `thunks` from then on: the table must outlive it.
void ResolveThunkCalls(FunctionView& view, const ImportThunks& thunks);

// The catalogue's parameter that the 4-byte argument slot `slot` (1 = [esp] at the call) fills.
struct ParameterAtSlot {
  enum Kind { kNone, kNamed, kVariadic } kind = kNone;
  const ApiParameter* parameter = nullptr;  // kNamed
  int number = 0;                           // the parameter's 1-based place in the list
  int slotInParameter = 0;                  // kNamed: 0 for its first (lowest) slot
};
ParameterAtSlot FindParameterAtSlot(const ApiFunction& function, int slot);

// The forms with the catalogue's words; an empty key when the catalogue does not tell enough
// and the plain form is to be said instead.
//   call.api        调用{函数}：{说明}  (call.api.long, {说明} alone, when that is too long)
//   push.api / mov.api (.plain without a gloss, .vararg past the fixed parameters)
//   esp.args.api    add esp after the call, naming the function
Form ApiCallForm(const PreciseLibrary& library, const ApiFunction& function, const Import& import);
// `source` (the argument's words) must outlive the form; the catalogue's words are views of it.
Form ApiArgumentForm(const ApiFunction& function, bool push, int slot, std::string_view source);
Form ApiRemovesForm(const Import& import, int count, int bytes);

}  // namespace precise
