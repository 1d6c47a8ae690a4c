#include "precise/commenter.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "libraries/api_catalogue.h"
#include "precise/call_notes.h"
#include "precise/operand_words.h"
#include "precise/simd_words.h"
#include "precise/text_helpers.h"
#include "text/display_length.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

// What the commenter reads for one instruction.
struct Subject {
  const PreciseLibrary& library;
  const FunctionView& view;
  size_t index;
  const Instruction& in;
  const InstructionFacts& facts;
  std::string_view m;  // mnemonic
  // The catalogue's function of each call, looked up once for the function; null: look up here.
  const std::vector<const ApiFunction*>* apis;
  // Where the words made for this instruction's forms are kept, and the room they are made in.
  WordStore& store;
  std::string& scratch;

  size_t Count() const { return in.operands.size(); }
  const Operand& Op(size_t i) const { return in.operands[i]; }
  std::string_view Words(size_t i) const { return WordsOf(in.operands[i], facts.before); }
  std::string_view WordsOf(const Operand& o, size_t at) const { return WordsOf(o, view.facts[at].before); }
  std::string_view WordsOf(const Operand& o, const StackState& state) const {
    const std::string_view own = OwnOperandWords(o);
    if (!own.empty()) return own;
    scratch.clear();
    AppendOperandWords(library, o, state, scratch);
    return store.Keep(scratch);
  }
  // A number's decimal digits, kept.
  std::string_view Number(int64_t n) const { return store.Keep(DecimalText(n)); }
  // The form's template filled in and kept; empty when the library gives no text.
  std::string_view Kept(const Form& form) const {
    scratch.clear();
    AppendRendered(library, form, scratch);
    return store.Keep(scratch);
  }
  bool IsReg(size_t i) const { return i < Count() && Op(i).kind == OperandKind::kRegister; }
  bool IsImm(size_t i) const { return i < Count() && Op(i).kind == OperandKind::kImmediate; }
  bool IsMem(size_t i) const { return i < Count() && Op(i).kind == OperandKind::kMemory; }
  bool IsReg(size_t i, std::string_view name) const { return IsReg(i) && SameWord(Op(i).reg.name(), name); }
  // The form named after the mnemonic; kNone when there is none.
  FormKey Own() const { return FormKeyOf(m); }
  bool SameRegisters() const { return Count() == 2 && IsReg(0) && IsReg(1) && SameWord(Op(0).reg.name(), Op(1).reg.name()); }
};

using Handler = Form (*)(const Subject&);

// The longest callee name an argument's comment shows.
constexpr size_t kLongestCallee = 28;

std::string_view Callee(const Subject& s, size_t call) {
  const Instruction& c = s.view.instructions[call];
  if (c.operands.size() == 1) {
    const Operand& o = c.operands[0];
    // A long import name would make the argument's comment too long: the function alone, or the
    // plain words when that is long too.
    if (const Import* import = ImportOfCall(s.view, call)) {
      if (import->module().size() + 1 + import->function().size() <= kLongestCallee) return s.store.Keep(ImportWords(*import));
      if (import->function().size() <= kLongestCallee) return import->function();
      return s.Kept(Form(FormKey::kNounCallee));
    }
    if (o.kind == OperandKind::kCodeTarget) return o.text;
    if (o.kind == OperandKind::kMemory && o.hasImport) return s.store.Keep(ImportWords(o.import));
  }
  return s.Kept(Form(FormKey::kNounCallee));
}

// A size in bytes (never negative): in decimal as far as a frame reaches; a larger one, which no
// compiler writes, in hex as instructions write their numbers ("0x80000000").
std::string Bytes(int64_t n) { return n <= kFarthestDepth ? DecimalText(n) : HexText(static_cast<uint32_t>(n)); }

// The catalogue's function that the call at `call` reaches; null when none.
const ApiFunction* ApiOf(const Subject& s, size_t call) {
  if (s.apis != nullptr && !s.apis->empty()) return (*s.apis)[call];
  return CallFunction(s.library, s.view, call);
}

// ---- data movement ------------------------------------------------------------------------

// A push or store that fills an argument of a later call: with the parameter's name and gloss when
// the catalogue knows the callee's prototype, else as the callee's 参数N.
Form ArgumentForm(const Subject& s, FormKey key, size_t operand) {
  const size_t call = static_cast<size_t>(s.facts.argumentOfCall);
  const bool push = key == FormKey::kPushArg;
  if (const ApiFunction* api = ApiOf(s, call)) {
    const Operand& o = s.Op(operand);
    int number = 0;
    // [ebp+0x8] here is an argument of the function itself, not of the one called.
    const std::string_view source =
        o.kind == OperandKind::kMemory && StackSlot(o, s.facts.before, number) == SlotKind::kArgument
            ? s.Kept(Form(FormKey::kNounOwnarg).Set(kArgNumber, DecimalText(number)))
            : s.Words(operand);
    const int slot = s.facts.argumentNumber;
    Form form = ApiArgumentForm(*api, push, slot, source);
    if (form.HasKey()) return form;
  }
  return Form(key)
      .Set(kSource, s.Words(operand))
      .Set(kCallee, Callee(s, call))
      .Set(kArgNumber, DecimalText(s.facts.argumentNumber));
}

Form Move(const Subject& s) {
  if (s.Count() != 2) return Form();
  const Operand& dst = s.Op(0);
  const Operand& src = s.Op(1);
  if (s.SameRegisters()) return Form(FormKey::kPadding);
  if (s.IsReg(0, "ebp") && s.IsReg(1, "esp")) return Form(FormKey::kMovFrame);
  if (s.IsReg(0, "esp") && s.IsReg(1, "ebp")) return Form(FormKey::kMovUnframe);
  if (s.IsReg(0)) {
    const ThreadSlot read = ThreadSlotOf(src);
    if (read == ThreadSlot::kHandlerChain) return Form(FormKey::kMovSehRead).Set(kTarget, dst.reg.name());
    if (read == ThreadSlot::kThreadBlock) return Form(FormKey::kMovTeb).Set(kTarget, dst.reg.name());
    if (read == ThreadSlot::kProcessBlock) return Form(FormKey::kMovPeb).Set(kTarget, dst.reg.name());
  }
  if (ThreadSlotOf(dst) == ThreadSlot::kHandlerChain) {
    // esp as the new head installs the record just pushed; anything else puts back a saved head.
    return Form(s.IsReg(1, "esp") ? FormKey::kMovSehInstall : FormKey::kMovSehWrite).Set(kSource, s.Words(1));
  }
  if (src.kind == OperandKind::kMemory && src.hasImport && src.absolute && s.IsReg(0)) {
    return Form(FormKey::kMovImport)
        .Set(kTarget, dst.reg.name())
        .Set(kModule, src.import.module())
        .Set(kFunction, src.import.function());
  }
  if (s.facts.argumentOfCall >= 0) return ArgumentForm(s, FormKey::kMovArg, 1);
  return Form(dst.kind == OperandKind::kMemory ? FormKey::kMovStore : FormKey::kMov).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1));
}

Form MoveExtend(const Subject& s) {
  if (s.Count() != 2) return Form();
  return Form(s.m == "movzx"sv ? FormKey::kMovzx : FormKey::kMovsx).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1));
}

Form LoadAddress(const Subject& s) {
  if (s.Count() != 2 || !s.IsMem(1)) return Form();
  if (IsPadding(s.in)) return Form(FormKey::kPadding);
  const Operand& src = s.Op(1);
  if (s.IsReg(0, "esp") && SameWord(src.base, "ebp") && src.index.empty() && src.displacement < 0 &&
      src.displacement >= -kFarthestDepth) {
    return Form(FormKey::kLeaEsp).Set(kExpression, src.expression());
  }
  int number = 0;
  const SlotKind slot = StackSlot(src, s.facts.before, number);
  if (slot == SlotKind::kArgument || slot == SlotKind::kLocal || (src.absolute && !SameWord(src.segment, "fs"))) {
    if (s.facts.argumentOfCall >= 0) return Form();
    return Form(FormKey::kLeaAddress).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1));
  }
  if (src.index.empty() && src.base == s.Op(0).reg.name() && s.IsReg(0)) {
    if (src.displacement > 0) return Form(FormKey::kLeaAdd).Set(kTarget, s.Words(0)).Set(kValue, HexText(static_cast<uint32_t>(src.displacement)));
    if (src.displacement < 0) return Form(FormKey::kLeaSubtract).Set(kTarget, s.Words(0)).Set(kValue, HexText(static_cast<uint32_t>(-src.displacement)));
  }
  return Form(FormKey::kLeaCalc).Set(kTarget, s.Words(0)).Set(kExpression, src.expression());
}

Form Exchange(const Subject& s) {
  if (s.Count() != 2) return Form();
  if (s.SameRegisters()) return Form(FormKey::kPadding);
  return Form(FormKey::kXchg).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1));
}

bool IsCalleeSaved(std::string_view reg) { return reg == "ebx"sv || reg == "esi"sv || reg == "edi"sv || reg == "ebp"sv; }

Form Push(const Subject& s) {
  if (s.Count() != 1) return Form();
  const Operand& o = s.Op(0);
  if (ThreadSlotOf(o) == ThreadSlot::kHandlerChain) return Form(FormKey::kPushSeh);
  if (s.facts.argumentOfCall >= 0) return ArgumentForm(s, FormKey::kPushArg, 0);
  if (s.facts.prologue && s.IsReg(0, "ebp") && s.index + 1 < s.view.instructions.size()) {
    const Instruction& next = s.view.instructions[s.index + 1];
    if (next.mnemonic == "mov"sv && next.operands.size() == 2 && next.operands[0].text == "ebp"sv &&
        next.operands[1].text == "esp"sv) {
      return Form(FormKey::kPushFrame);
    }
  }
  if (s.facts.prologue && s.IsReg(0) && IsCalleeSaved(o.reg.name())) return Form(FormKey::kPushSave).Set(kSource, o.reg.name());
  return Form(FormKey::kPush).Set(kSource, s.Words(0));
}

Form Pop(const Subject& s) {
  if (s.Count() != 1) return Form();
  const Operand& o = s.Op(0);
  if (ThreadSlotOf(o) == ThreadSlot::kHandlerChain) return Form(FormKey::kPopSeh);
  if (s.IsReg(0, "ebp") && s.facts.before.known && s.facts.before.ebpFrame) return Form(FormKey::kPopFrame);
  // Restores before a return: the pops right before retn.
  if (s.IsReg(0) && IsCalleeSaved(o.reg.name())) {
    for (size_t i = s.index + 1; i < s.view.instructions.size() && i <= s.index + 4; ++i) {
      const std::string_view next = s.view.instructions[i].mnemonic;
      if (IsReturn(next)) return Form(FormKey::kPopRestore).Set(kTarget, o.reg.name());
      const bool unwinds = next == "mov"sv && s.view.instructions[i].operands.size() == 2 &&
                           s.view.instructions[i].operands[0].text == "esp"sv;
      if (next != "pop"sv && next != "leave"sv && !unwinds) break;
    }
  }
  return Form(FormKey::kPop).Set(kTarget, s.Words(0));
}

// ---- arithmetic and logic -----------------------------------------------------------------

Form EspArithmetic(const Subject& s) {
  // The constant's 32 bits as a signed number: sub esp,0xfffffff0 frees 16 bytes. 0x80000000
  // moves esp as far one way as the other: the way the instruction writes it then.
  const Operand& constant = s.Op(1);
  const int64_t value = constant.Signed();
  const bool subtracts = s.m == "sub"sv;
  const bool grows = value == INT32_MIN ? subtracts != StartsWith(constant.text, "-") : subtracts == (value > 0);
  const int64_t amount = value < 0 ? -value : value;
  if (!grows && s.facts.removesArguments) {
    if (s.index > 0 && ApiOf(s, s.index - 1) != nullptr) {
      // The pushes' bytes: at most 64.
      return ApiRemovesForm(*ImportOfCall(s.view, s.index - 1), static_cast<int>(amount / 4), static_cast<int>(amount));
    }
    return Form(FormKey::kEspArgs).Set(kCount, DecimalText(amount / 4)).Set(kBytes, Bytes(amount));
  }
  if (grows && s.facts.prologue) return Form(FormKey::kEspLocals).Set(kBytes, Bytes(amount));
  if (grows && s.facts.restoresAfterCallee) return Form(FormKey::kEspRestore).Set(kBytes, Bytes(amount));
  return Form(grows ? FormKey::kEspAlloc : FormKey::kEspFree).Set(kBytes, Bytes(amount));
}

Form Binary(const Subject& s) {
  if (s.Count() != 2) return Form();
  const Operand& src = s.Op(1);
  if (s.IsReg(0, "esp") && s.IsImm(1) && (s.m == "add"sv || s.m == "sub"sv)) return EspArithmetic(s);
  if (s.IsReg(0, "esp") && s.IsImm(1) && s.m == "and"sv) {
    if (const uint32_t alignment = AlignmentOfMask(src.value)) return Form(FormKey::kEspAlign).Set(kBytes, Bytes(alignment));
  }
  if (s.SameRegisters() && (s.m == "xor"sv || s.m == "sub"sv)) return Form(FormKey::kClear).Set(kTarget, s.Words(0));
  if (s.SameRegisters() && s.m == "sbb"sv) return Form(FormKey::kSbbBorrow).Set(kTarget, s.Words(0));
  if (s.SameRegisters() && (s.m == "and"sv || s.m == "or"sv)) return Form(FormKey::kTestZero).Set(kTarget, s.Words(0));
  if (s.IsImm(1) && s.m == "or"sv && src.value == 0xFFFFFFFFu && s.Op(0).size != "byte"sv && s.Op(0).size != "word"sv &&
      (!s.IsReg(0) || s.Op(0).reg.size() == 32)) {
    return Form(FormKey::kSetMinus1).Set(kTarget, s.Words(0));
  }
  if (s.IsImm(1) && s.m == "and"sv && src.value == 0) return Form(FormKey::kSetZero).Set(kTarget, s.Words(0));
  if (s.IsImm(1) && (s.m == "add"sv || s.m == "sub"sv) && src.value == 1) {
    return Form(s.m == "add"sv ? FormKey::kInc : FormKey::kDec).Set(kTarget, s.Words(0));
  }
  return Form(s.Own()).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1));
}

int OperandBits(const Operand& o) {
  if (o.kind == OperandKind::kRegister) return o.reg.size();
  if (o.size == "byte"sv) return 8;
  if (o.size == "word"sv) return 16;
  return 32;
}

// mul, imul, div and idiv of one operand: a form for each size of it.
struct SizedForms {
  std::string_view mnemonic;
  FormKey forms[3];  // 8, 16 and 32 bits
};

const SizedForms kMultiplyDivide[] = {
    {"mul", {FormKey::kMul8, FormKey::kMul16, FormKey::kMul32}},
    {"imul", {FormKey::kImul8, FormKey::kImul16, FormKey::kImul32}},
    {"div", {FormKey::kDiv8, FormKey::kDiv16, FormKey::kDiv32}},
    {"idiv", {FormKey::kIdiv8, FormKey::kIdiv16, FormKey::kIdiv32}},
};

Form MultiplyDivide(const Subject& s) {
  if (s.m == "imul"sv && s.Count() == 2) return Form(FormKey::kImul2).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1));
  if (s.m == "imul"sv && s.Count() == 3) {
    return Form(FormKey::kImul3).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1)).Set(kValue, s.Words(2));
  }
  if (s.Count() != 1) return Form();
  const int bits = OperandBits(s.Op(0));
  for (const SizedForms& sized : kMultiplyDivide) {
    if (s.m == sized.mnemonic) return Form(sized.forms[bits == 8 ? 0 : bits == 16 ? 1 : 2]).Set(kSource, s.Words(0));
  }
  return Form();
}

Form Shift(const Subject& s) {
  if (s.Count() != 2) return Form();
  const std::string_view m = s.m == "sal"sv ? "shl"sv : s.m;
  if (s.IsImm(1) && (m == "shl"sv || m == "shr"sv || m == "sar"sv)) {
    const uint32_t bits = s.Op(1).value & 31;
    if (bits >= 1 && bits <= 16) {
      const FormKey byBits = m == "shl"sv ? FormKey::kShlN : m == "shr"sv ? FormKey::kShrN : FormKey::kSarN;
      return Form(byBits).Set(kTarget, s.Words(0)).Set(kBits, DecimalText(bits)).Set(kFactor, DecimalText(1LL << bits));
    }
  }
  return Form(FormKeyOf(m)).Set(kTarget, s.Words(0)).Set(kBits, s.IsImm(1) ? s.Number(s.Op(1).value) : s.Words(1));
}

Form DoubleShift(const Subject& s) {
  if (s.Count() != 3) return Form();
  return Form(s.Own()).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1)).Set(kBits, s.IsImm(2) ? s.Number(s.Op(2).value) : s.Words(2));
}

Form BitTest(const Subject& s) {
  if (s.Count() != 2) return Form();
  return Form(s.Own()).Set(kTarget, s.Words(0)).Set(kBits, s.IsImm(1) ? s.Number(s.Op(1).value) : s.Words(1));
}

Form TwoOperands(const Subject& s) {
  if (s.Count() != 2) return Form();
  return Form(s.Own()).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1));
}

Form Compare(const Subject& s) {
  if (s.Count() != 2) return Form();
  if (s.m == "test"sv && s.SameRegisters()) return Form(FormKey::kTestZero).Set(kTarget, s.Words(0));
  return Form(s.Own()).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1));
}

const char* Accumulator(const Operand& o) {
  const int bits = OperandBits(o);
  return bits == 8 ? "al" : bits == 16 ? "ax" : "eax";
}

Form CompareExchange(const Subject& s) {
  if (s.Count() != 2) return Form();
  return Form(s.Own()).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1)).Set(kAccumulator, Accumulator(s.Op(0)));
}

// ---- conditions and jumps -------------------------------------------------------------------

// The condition's words: with the instruction that set the flags when it is known.
std::string_view ConditionWords(const Subject& s) {
  const Condition condition = s.facts.mnemonicClass.condition;
  const int at = s.facts.flagSetter;
  if (at >= 0) {
    const Instruction& setter = s.view.instructions[static_cast<size_t>(at)];
    const std::vector<Operand>& ops = setter.operands;
    const std::string_view m = setter.mnemonic;
    ConditionKind kind = ConditionKind::kFlags;  // the flags alone
    // Only these leave in their destination the result that ZF and SF describe; after the others
    // (string compares, cmpxchg, bit scans, rotates, multiplies) the flags are only named.
    if (s.view.facts[static_cast<size_t>(at)].mnemonicClass.Has(kSetsResult)) kind = ConditionKind::kResult;
    if (m == "cmp"sv) kind = ConditionKind::kCmp;
    if (m == "test"sv) {
      kind = ops.size() == 2 && ops[0].kind == OperandKind::kRegister && ops[1].kind == OperandKind::kRegister &&
                     ops[0].reg.name() == ops[1].reg.name()
                 ? ConditionKind::kZero
                 : ConditionKind::kTest;
    }
    if ((m == "and"sv || m == "or"sv) && ops.size() == 2 && ops[0].text == ops[1].text) kind = ConditionKind::kZero;
    if (StartsWith(m, "bt")) kind = ConditionKind::kBit;
    if (StartsWith(m, "fcomi") || StartsWith(m, "fucomi") || m.find("comis") != std::string::npos) kind = ConditionKind::kFcmp;
    if (m == "xor"sv && ops.size() == 2 && ops[0].text == ops[1].text) kind = ConditionKind::kFlags;
    if (kind != ConditionKind::kFlags && !ops.empty()) {
      Form form(ConditionForm(kind, condition));
      form.Set(kLeft, s.WordsOf(ops[0], static_cast<size_t>(at)));
      if (ops.size() > 1) {
        const Operand& right = ops[1];
        if (kind == ConditionKind::kBit && right.kind == OperandKind::kImmediate) {
          form.Set(kRight, DecimalText(right.value));
        } else {
          form.Set(kRight, s.WordsOf(right, static_cast<size_t>(at)));
        }
      }
      const std::string_view words = s.Kept(form);
      if (!words.empty()) return words;
    }
  }
  return s.Kept(Form(ConditionForm(ConditionKind::kFlags, condition)));
}

bool Backward(const Subject& s, const Operand& target) {
  return target.kind == OperandKind::kCodeTarget && target.value <= s.view.addresses[s.index];
}

Form ConditionalJump(const Subject& s) {
  if (s.Count() != 1) return Form();
  const std::string_view condition = ConditionWords(s);
  const bool loop = Backward(s, s.Op(0));
  return Form(loop ? FormKey::kJccLoop : FormKey::kJcc).Set(kCondition, condition).Set(kJumpTarget, s.Words(0));
}

Form Jump(const Subject& s) {
  if (s.Count() != 1) return Form();
  const Operand& o = s.Op(0);
  if (o.kind == OperandKind::kImport || (o.kind == OperandKind::kMemory && o.hasImport && o.absolute)) {
    return Form(FormKey::kJmpImport).Set(kModule, o.import.module()).Set(kFunction, o.import.function());
  }
  if (o.kind == OperandKind::kMemory && !o.index.empty() && o.base.empty() && o.scale == 4) {
    return Form(FormKey::kJmpSwitch).Set(kIndex, o.index).Set(kTable, HexText(static_cast<uint32_t>(o.displacement)));
  }
  if (o.kind == OperandKind::kCodeTarget) return Form(Backward(s, o) ? FormKey::kJmpLoop : FormKey::kJmp).Set(kJumpTarget, s.Words(0));
  return Form(o.kind == OperandKind::kRegister ? FormKey::kJmpRegister : FormKey::kJmpMemory).Set(kTarget, s.Words(0));
}

Form CountedLoop(const Subject& s) {
  if (s.Count() != 1) return Form();
  return Form(s.Own()).Set(kJumpTarget, s.Words(0));
}

// Past this many characters of module and function name (a comment of 60), a call names the
// function alone.
constexpr size_t kLongestImportName = 52;

Form Call(const Subject& s) {
  if (s.Count() != 1) return Form();
  const Operand& o = s.Op(0);
  if (const ApiFunction* api = ApiOf(s, s.index)) {
    Form form = ApiCallForm(s.library, *api, *ImportOfCall(s.view, s.index));
    if (form.HasKey()) return form;
  }
  if (const Import* import = ImportOfCall(s.view, s.index)) {
    // A long module and function name together would pass the longest comment: the name alone.
    Form form(import->module().size() + import->function().size() > kLongestImportName ? FormKey::kCallImportShort : FormKey::kCallImport);
    form.Set(kModule, import->module()).Set(kFunction, import->function());
    return form;
  }
  if (o.kind == OperandKind::kCodeTarget) return Form(FormKey::kCall).Set(kJumpTarget, s.Words(0));
  return Form(o.kind == OperandKind::kRegister ? FormKey::kCallRegister : FormKey::kCallMemory).Set(kTarget, s.Words(0));
}

// The most arguments a callee is taken to remove with ret N; compilers stay far below it.
constexpr uint32_t kMostReturnedArguments = 64;

Form Return(const Subject& s) {
  if (s.m == "retf"sv) return Form(FormKey::kRetf);
  if (s.Count() == 1 && s.IsImm(0) && s.Op(0).value != 0) {
    // Arguments are taken four bytes each; a size that is no such count is said in bytes alone.
    const uint32_t bytes = s.Op(0).value;
    if (bytes % 4 != 0 || bytes > kMostReturnedArguments * 4) return Form(FormKey::kRetBytes).Set(kBytes, Bytes(bytes));
    return Form(FormKey::kRetN).Set(kBytes, DecimalText(bytes)).Set(kCount, DecimalText(bytes / 4));
  }
  return Form(s.Count() == 0 ? FormKey::kRet : FormKey::kNone);
}

Form Enter(const Subject& s) {
  if (s.Count() < 1 || !s.IsImm(0)) return Form();
  return Form(FormKey::kEnter).Set(kBytes, Bytes(s.Op(0).value));
}

Form SetByte(const Subject& s) {
  if (s.Count() != 1) return Form();
  return Form(FormKey::kSetcc).Set(kCondition, ConditionWords(s)).Set(kTarget, s.Words(0));
}

Form ConditionalMove(const Subject& s) {
  if (s.Count() != 2) return Form();
  return Form(FormKey::kCmovcc).Set(kCondition, ConditionWords(s)).Set(kTarget, s.Words(0)).Set(kSource, s.Words(1));
}

// ---- strings --------------------------------------------------------------------------------

// The string instructions' forms by their prefix. movs, stos and lods take repe for rep (the host
// prints rep; f3 means the same there) and leave out repne.
struct StringForms {
  std::string_view base;
  FormKey plain;
  FormKey rep;
  FormKey repe;
  FormKey repne;
};

const StringForms kStringForms[] = {
    {"movs", FormKey::kMovs, FormKey::kRepMovs, FormKey::kRepMovs, FormKey::kMovs},
    {"stos", FormKey::kStos, FormKey::kRepStos, FormKey::kRepStos, FormKey::kStos},
    {"lods", FormKey::kLods, FormKey::kRepLods, FormKey::kRepLods, FormKey::kLods},
    {"scas", FormKey::kScas, FormKey::kNone, FormKey::kRepeScas, FormKey::kRepneScas},
    {"cmps", FormKey::kCmps, FormKey::kNone, FormKey::kRepeCmps, FormKey::kRepneCmps},
};

FormKey StringForm(std::string_view base, std::string_view prefix) {
  for (const StringForms& forms : kStringForms) {
    if (base != forms.base) continue;
    if (prefix.empty()) return forms.plain;
    if (prefix == "rep"sv) return forms.rep;
    if (prefix == "repe"sv) return forms.repe;
    if (prefix == "repne"sv) return forms.repne;
  }
  return FormKey::kNone;
}

Form StringOp(const Subject& s) {
  std::string_view size = "dword";
  for (const Operand& o : s.in.operands) {
    if (o.kind == OperandKind::kMemory && !o.size.empty()) size = o.size;
  }
  const std::string_view last = s.m.size() > 4 ? s.m.substr(4) : std::string_view();
  if (last == "b"sv) size = "byte";
  if (last == "w"sv) size = "word";
  const int bytes = size == "byte"sv ? 1 : size == "word"sv ? 2 : 4;
  std::string_view prefix;
  for (const std::string_view p : s.in.prefixes()) {
    if (p != "lock"sv) prefix = p;
  }
  return Form(StringForm(s.m.substr(0, 4), prefix))
      .Set(kSize, FixedWords(s.library, SizeForm(size)))
      .Set(kBytes, DecimalText(bytes))
      .Set(kAccumulator, bytes == 1 ? "al" : bytes == 2 ? "ax" : "eax");
}

// ---- everything else --------------------------------------------------------------------------

Form Fixed(const Subject& s) {
  if (s.Count() != 0) return Form();
  return Form(s.Own());
}

Form Interrupt(const Subject& s) {
  if (s.Count() != 1 || !s.IsImm(0)) return Form();
  return Form(FormKey::kInt).Set(kValue, s.Words(0));
}

Form Nop(const Subject&) { return Form(FormKey::kPadding); }

Form OneOperand(const Subject& s) {
  if (s.Count() != 1) return Form();
  return Form(s.Own()).Set(kTarget, s.Words(0));
}

Form FromSimd(const Subject& s) {
  return SimdForm(s.library, s.in, [&](size_t i) { return s.Words(i); });
}

Form X87(const Subject& s) {
  // Only fcmov says a condition.
  const std::string_view condition = StartsWith(s.m, "fcmov") ? ConditionWords(s) : std::string_view();
  return X87Form(s.library, s.in, [&](size_t i) { return s.Words(i); }, condition);
}

// The handlers by Family, in its order.
constexpr Handler kHandlers[] = {
    FromSimd,         // kSimd
    X87,              // kX87
    Move,             // kMove
    MoveExtend,       // kMoveExtend
    LoadAddress,      // kLoadAddress
    Exchange,         // kExchange
    Push,             // kPush
    Pop,              // kPop
    Fixed,            // kFixed
    Binary,           // kBinary
    OneOperand,       // kOneOperand
    TwoOperands,      // kTwoOperands
    MultiplyDivide,   // kMultiplyDivide
    Shift,            // kShift
    DoubleShift,      // kDoubleShift
    BitTest,          // kBitTest
    Compare,          // kCompare
    CompareExchange,  // kCompareExchange
    Jump,             // kJump
    ConditionalJump,  // kConditionalJump
    CountedLoop,      // kCountedLoop
    Call,             // kCall
    Return,           // kReturn
    Enter,            // kEnter
    SetByte,          // kSetByte
    ConditionalMove,  // kConditionalMove
    StringOp,         // kStringOperation
    Nop,              // kNop
    Interrupt,        // kInterrupt
};
static_assert(std::size(kHandlers) == kFamilyCount, "a handler for every family");

// The handler of the instruction's family; movsd with a register is the SSE move, not the string
// instruction.
Handler FindHandler(const Instruction& in, const MnemonicClass& c) {
  if (c.op == Op::kMovsd && std::any_of(in.operands.begin(), in.operands.end(),
                                        [](const Operand& o) { return o.kind == OperandKind::kRegister; })) {
    return FromSimd;
  }
  return kHandlers[static_cast<size_t>(c.family)];
}

}  // namespace

std::string Render(const PreciseLibrary& library, const Form& form) {
  std::string out;
  AppendRendered(library, form, out);
  return out;
}

namespace {

Form FormWith(const PreciseLibrary& library, const FunctionView& view, size_t index,
              const std::vector<const ApiFunction*>* apis, WordStore& store, std::string& scratch) {
  const Instruction& in = view.instructions[index];
  const InstructionFacts& facts = view.facts[index];
  const Subject subject{library, view, index, in, facts, in.mnemonic, apis, store, scratch};
  if (in.mnemonic.empty() || in.mnemonic[0] == '.' || in.mnemonic[0] == '(') return Form(FormKey::kData);
  if (!in.parsed) return Form(FormKey::kUnparsed).Set(kMnemonic, in.mnemonic);
  return FindHandler(in, facts.mnemonicClass)(subject);
}

}  // namespace

Form FormFor(const PreciseLibrary& library, const FunctionView& view, size_t index) {
  WordStore store;
  std::string scratch;
  Form form = FormWith(library, view, index, nullptr, store, scratch);
  form.KeepValues();  // the store goes with this call
  return form;
}

std::vector<std::string> CommentFunction(const PreciseLibrary& library, const std::vector<uint32_t>& addresses,
                                         const std::vector<std::string>& texts) {
  return CommentFunction(library, AnalyseFunction(addresses, texts));
}

namespace {

// Appends the form's comment, or its short line (key + ".short") where the library has one when
// the comment is longer than kLongestComment characters: long module names and memory operands
// would make it hard to read in the comment column. False (and `out` as it was) when the library
// gives no text for the form.
bool AppendWithinLength(const PreciseLibrary& library, Form& form, std::string& out) {
  const size_t start = out.size();
  if (!AppendRendered(library, form, out) || out.size() == start) {
    out.resize(start);
    return false;
  }
  const size_t end = out.size();
  // A character takes one or two bytes: a comment of up to 60 bytes is short enough unmeasured.
  if (end - start <= static_cast<size_t>(kLongestComment) ||
      DisplayLength(std::string_view(out).substr(start)) <= kLongestComment) {
    return true;
  }
  form.SetKey(ShortForm(form.Id()));
  if (AppendRendered(library, form, out) && out.size() > end) {
    out.erase(start, end - start);
  } else {
    out.resize(end);
  }
  return true;
}

bool Locked(const Instruction& in) {
  for (const std::string_view prefix : in.prefixes()) {
    if (prefix == "lock"sv) return true;
  }
  return false;
}

// Appends instruction i's comment to `out`.
void AppendComment(const PreciseLibrary& library, const FunctionView& view, size_t i, CommentRoom& room,
                   std::string& out) {
  const Instruction& in = view.instructions[i];
  const size_t start = out.size();
  room.words.Clear();
  Form form = FormWith(library, view, i, &room.apis, room.words, room.scratch);
  if (!AppendWithinLength(library, form, out)) {
    AppendRendered(library,
                   Form(in.parsed ? FormKey::kUnknown : FormKey::kUnparsed)
                       .Set(kMnemonic, in.mnemonic.empty() ? "?"sv : std::string_view(in.mnemonic)),
                   out);
  }
  if (out.size() > start && !in.prefixes().empty() && Locked(in)) {
    std::string wrapped;
    // The atomic wording only where it keeps the comment within the bound: the comment alone is
    // still true.
    if (AppendRendered(library, Form(FormKey::kLock).Set(kDescription, std::string_view(out).substr(start)), wrapped) &&
        !wrapped.empty() && DisplayLength(wrapped) <= kLongestComment) {
      out.resize(start);
      out += wrapped;
    }
  }
}

}  // namespace

void BeginComments(const PreciseLibrary& library, const FunctionView& view, CommentRoom& room) {
  room.apis = CallFunctions(library, view);
}

std::string_view CommentInstructionInto(const PreciseLibrary& library, const FunctionView& view, size_t i,
                                        CommentRoom& room) {
  room.text.clear();
  AppendComment(library, view, i, room, room.text);
  return room.text;
}

void CommentFunctionInto(const PreciseLibrary& library, const FunctionView& view, FunctionComments& comments) {
  comments.text.clear();
  comments.ends.clear();
  comments.ends.reserve(view.instructions.size());
  BeginComments(library, view, comments.room);
  for (size_t i = 0; i < view.instructions.size(); ++i) {
    AppendComment(library, view, i, comments.room, comments.text);
    comments.ends.push_back(comments.text.size());
  }
}

std::vector<std::string> CommentFunction(const PreciseLibrary& library, const FunctionView& view) {
  FunctionComments all;
  CommentFunctionInto(library, view, all);
  std::vector<std::string> comments;
  comments.reserve(all.size());
  for (size_t i = 0; i < all.size(); ++i) comments.emplace_back(all[i]);
  return comments;
}

}  // namespace precise
