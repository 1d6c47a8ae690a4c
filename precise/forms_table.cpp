// The forms table: every form the engine can produce, with the placeholders it fills. `quillet
// check` holds the library to it: a line for every form, only these placeholders in it.
#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "precise/form.h"

namespace precise {

namespace {

// Turns a slot into its bit in a placeholder mask, so a row's set is the OR of its slots:
// S(kAddress) | S(kSize) sets two bits, and 0 means the form fills no placeholder. A slot's value
// must be below 32 for the shift on a 32-bit unsigned value to be defined.
constexpr uint32_t S(Slot slot) { return 1u << slot; }

// One hand-written form: its key, the key's text, and the placeholders its line may use.
struct FormRow {
  // Must match the row's position in kForms, which EveryKeyHasItsRow checks at compile time.
  FormKey key;
  // Copied into Forms::texts when the table is built. FormKeyOf looks this text up, and the
  // constructor appends ".short" to it to find a shorter sibling.
  const char* text;
  // Bit mask built with S. Only the set of slots counts, not the order they are written in, so
  // S(kTarget) | S(kSource) and S(kSource) | S(kTarget) are the same.
  uint32_t slots;
};

// One row per FormKey outside the word families and conditions, in the enum's order.
// clang-format off
constexpr FormRow kForms[] = {
    {FormKey::kNounArg, "noun.arg", S(kArgNumber)},
    {FormKey::kNounLocal, "noun.local", S(kAddress)},
    {FormKey::kNounReturn, "noun.return", 0},
    {FormKey::kNounSavedebp, "noun.savedebp", 0},
    {FormKey::kNounMemory, "noun.memory", S(kAddress) | S(kSize)},
    {FormKey::kNounGlobal, "noun.global", S(kAddress)},
    {FormKey::kNounImport, "noun.import", S(kModule) | S(kFunction)},
    {FormKey::kNounSeh, "noun.seh", 0},
    {FormKey::kNounTeb, "noun.teb", 0},
    {FormKey::kNounPeb, "noun.peb", 0},
    {FormKey::kNounCallee, "noun.callee", 0},
    {FormKey::kNounOwnarg, "noun.ownarg", S(kArgNumber)},
    {FormKey::kNounAddress, "noun.address", S(kValue)},
    {FormKey::kWordAnd, "word.and", 0},
    {FormKey::kMov, "mov", S(kSource) | S(kTarget)},
    {FormKey::kMovStore, "mov.store", S(kSource) | S(kTarget)},
    {FormKey::kMovArg, "mov.arg", S(kSource) | S(kCallee) | S(kArgNumber)},
    {FormKey::kMovApi, "mov.api", S(kSource) | S(kArgNumber) | S(kFunction) | S(kParameterName) | S(kGloss)},
    {FormKey::kMovApiPlain, "mov.api.plain", S(kSource) | S(kArgNumber) | S(kFunction) | S(kParameterName)},
    {FormKey::kMovApiVararg, "mov.api.vararg", S(kSource) | S(kArgNumber) | S(kFunction)},
    {FormKey::kMovFrame, "mov.frame", 0},
    {FormKey::kMovUnframe, "mov.unframe", 0},
    {FormKey::kMovSehRead, "mov.seh.read", S(kTarget)},
    {FormKey::kMovSehInstall, "mov.seh.install", S(kSource)},
    {FormKey::kMovSehWrite, "mov.seh.write", S(kSource)},
    {FormKey::kMovTeb, "mov.teb", S(kTarget)},
    {FormKey::kMovPeb, "mov.peb", S(kTarget)},
    {FormKey::kMovImport, "mov.import", S(kModule) | S(kFunction) | S(kTarget)},
    {FormKey::kMovzx, "movzx", S(kSource) | S(kTarget)},
    {FormKey::kMovsx, "movsx", S(kSource) | S(kTarget)},
    {FormKey::kLeaAddress, "lea.address", S(kSource) | S(kTarget)},
    {FormKey::kLeaAdd, "lea.add", S(kTarget) | S(kValue)},
    {FormKey::kLeaSubtract, "lea.subtract", S(kTarget) | S(kValue)},
    {FormKey::kLeaEsp, "lea.esp", S(kExpression)},
    {FormKey::kLeaCalc, "lea.calc", S(kExpression) | S(kTarget)},
    {FormKey::kXchg, "xchg", S(kTarget) | S(kSource)},
    {FormKey::kPadding, "padding", 0},
    {FormKey::kPush, "push", S(kSource)},
    {FormKey::kPushArg, "push.arg", S(kSource) | S(kCallee) | S(kArgNumber)},
    {FormKey::kPushApi, "push.api", S(kSource) | S(kArgNumber) | S(kFunction) | S(kParameterName) | S(kGloss)},
    {FormKey::kPushApiPlain, "push.api.plain", S(kSource) | S(kArgNumber) | S(kFunction) | S(kParameterName)},
    {FormKey::kPushApiVararg, "push.api.vararg", S(kSource) | S(kArgNumber) | S(kFunction)},
    {FormKey::kPushFrame, "push.frame", 0},
    {FormKey::kPushSave, "push.save", S(kSource)},
    {FormKey::kPushSeh, "push.seh", 0},
    {FormKey::kPop, "pop", S(kTarget)},
    {FormKey::kPopFrame, "pop.frame", 0},
    {FormKey::kPopRestore, "pop.restore", S(kTarget)},
    {FormKey::kPopSeh, "pop.seh", 0},
    {FormKey::kPushad, "pushad", 0},
    {FormKey::kPopad, "popad", 0},
    {FormKey::kPushfd, "pushfd", 0},
    {FormKey::kPopfd, "popfd", 0},
    {FormKey::kCdq, "cdq", 0},
    {FormKey::kCwde, "cwde", 0},
    {FormKey::kCbw, "cbw", 0},
    {FormKey::kCwd, "cwd", 0},
    {FormKey::kEspLocals, "esp.locals", S(kBytes)},
    {FormKey::kEspAlloc, "esp.alloc", S(kBytes)},
    {FormKey::kEspFree, "esp.free", S(kBytes)},
    {FormKey::kEspArgs, "esp.args", S(kCount) | S(kBytes)},
    {FormKey::kEspArgsApi, "esp.args.api", S(kCount) | S(kBytes) | S(kFunction)},
    {FormKey::kEspRestore, "esp.restore", S(kBytes)},
    {FormKey::kEspAlign, "esp.align", S(kBytes)},
    {FormKey::kAdd, "add", S(kSource) | S(kTarget)},
    {FormKey::kSub, "sub", S(kTarget) | S(kSource)},
    {FormKey::kAdc, "adc", S(kSource) | S(kTarget)},
    {FormKey::kSbb, "sbb", S(kTarget) | S(kSource)},
    {FormKey::kSbbBorrow, "sbb.borrow", S(kTarget)},
    {FormKey::kInc, "inc", S(kTarget)},
    {FormKey::kDec, "dec", S(kTarget)},
    {FormKey::kNeg, "neg", S(kTarget)},
    {FormKey::kNot, "not", S(kTarget)},
    {FormKey::kAnd, "and", S(kTarget) | S(kSource)},
    {FormKey::kOr, "or", S(kTarget) | S(kSource)},
    {FormKey::kXor, "xor", S(kTarget) | S(kSource)},
    {FormKey::kClear, "clear", S(kTarget)},
    {FormKey::kSetMinus1, "set.minus1", S(kTarget)},
    {FormKey::kSetZero, "set.zero", S(kTarget)},
    {FormKey::kTestZero, "test.zero", S(kTarget)},
    {FormKey::kMul8, "mul.8", S(kSource)},
    {FormKey::kMul16, "mul.16", S(kSource)},
    {FormKey::kMul32, "mul.32", S(kSource)},
    {FormKey::kImul8, "imul.8", S(kSource)},
    {FormKey::kImul16, "imul.16", S(kSource)},
    {FormKey::kImul32, "imul.32", S(kSource)},
    {FormKey::kImul2, "imul.2", S(kTarget) | S(kSource)},
    {FormKey::kImul3, "imul.3", S(kSource) | S(kValue) | S(kTarget)},
    {FormKey::kDiv8, "div.8", S(kSource)},
    {FormKey::kDiv16, "div.16", S(kSource)},
    {FormKey::kDiv32, "div.32", S(kSource)},
    {FormKey::kIdiv8, "idiv.8", S(kSource)},
    {FormKey::kIdiv16, "idiv.16", S(kSource)},
    {FormKey::kIdiv32, "idiv.32", S(kSource)},
    {FormKey::kShlN, "shl.n", S(kTarget) | S(kBits) | S(kFactor)},
    {FormKey::kShrN, "shr.n", S(kTarget) | S(kBits) | S(kFactor)},
    {FormKey::kSarN, "sar.n", S(kTarget) | S(kBits) | S(kFactor)},
    {FormKey::kShl, "shl", S(kTarget) | S(kBits)},
    {FormKey::kShr, "shr", S(kTarget) | S(kBits)},
    {FormKey::kSar, "sar", S(kTarget) | S(kBits)},
    {FormKey::kRol, "rol", S(kTarget) | S(kBits)},
    {FormKey::kRor, "ror", S(kTarget) | S(kBits)},
    {FormKey::kRcl, "rcl", S(kTarget) | S(kBits)},
    {FormKey::kRcr, "rcr", S(kTarget) | S(kBits)},
    {FormKey::kShld, "shld", S(kTarget) | S(kBits) | S(kSource)},
    {FormKey::kShrd, "shrd", S(kTarget) | S(kBits) | S(kSource)},
    {FormKey::kBt, "bt", S(kTarget) | S(kBits)},
    {FormKey::kBts, "bts", S(kTarget) | S(kBits)},
    {FormKey::kBtr, "btr", S(kTarget) | S(kBits)},
    {FormKey::kBtc, "btc", S(kTarget) | S(kBits)},
    {FormKey::kBsf, "bsf", S(kSource) | S(kTarget)},
    {FormKey::kBsr, "bsr", S(kSource) | S(kTarget)},
    {FormKey::kTzcnt, "tzcnt", S(kSource) | S(kTarget)},
    {FormKey::kLzcnt, "lzcnt", S(kSource) | S(kTarget)},
    {FormKey::kPopcnt, "popcnt", S(kSource) | S(kTarget)},
    {FormKey::kBswap, "bswap", S(kTarget)},
    {FormKey::kXadd, "xadd", S(kSource) | S(kTarget)},
    {FormKey::kCmpxchg, "cmpxchg", S(kTarget) | S(kAccumulator) | S(kSource)},
    {FormKey::kCmp, "cmp", S(kTarget) | S(kSource)},
    {FormKey::kTest, "test", S(kTarget) | S(kSource)},
    {FormKey::kJcc, "jcc", S(kCondition) | S(kJumpTarget)},
    {FormKey::kJccShort, "jcc.short", S(kCondition) | S(kJumpTarget)},
    {FormKey::kJccLoop, "jcc.loop", S(kCondition) | S(kJumpTarget)},
    {FormKey::kJccLoopShort, "jcc.loop.short", S(kCondition) | S(kJumpTarget)},
    {FormKey::kJmp, "jmp", S(kJumpTarget)},
    {FormKey::kJmpLoop, "jmp.loop", S(kJumpTarget)},
    {FormKey::kJmpImport, "jmp.import", S(kModule) | S(kFunction)},
    {FormKey::kJmpImportShort, "jmp.import.short", S(kModule) | S(kFunction)},
    {FormKey::kJmpSwitch, "jmp.switch", S(kIndex) | S(kTable)},
    {FormKey::kJmpRegister, "jmp.register", S(kTarget)},
    {FormKey::kJmpMemory, "jmp.memory", S(kTarget)},
    {FormKey::kLoop, "loop", S(kJumpTarget)},
    {FormKey::kLoope, "loope", S(kJumpTarget)},
    {FormKey::kLoopne, "loopne", S(kJumpTarget)},
    {FormKey::kJecxz, "jecxz", S(kJumpTarget)},
    {FormKey::kCall, "call", S(kJumpTarget)},
    {FormKey::kCallImport, "call.import", S(kModule) | S(kFunction)},
    {FormKey::kCallImportShort, "call.import.short", S(kModule) | S(kFunction)},
    {FormKey::kCallApi, "call.api", S(kModule) | S(kFunction) | S(kDescription)},
    {FormKey::kCallApiLong, "call.api.long", S(kModule) | S(kFunction) | S(kDescription)},
    {FormKey::kCallRegister, "call.register", S(kTarget)},
    {FormKey::kCallMemory, "call.memory", S(kTarget)},
    {FormKey::kRet, "ret", 0},
    {FormKey::kRetN, "ret.n", S(kBytes) | S(kCount)},
    {FormKey::kRetBytes, "ret.bytes", S(kBytes)},
    {FormKey::kRetf, "retf", 0},
    {FormKey::kLeave, "leave", 0},
    {FormKey::kEnter, "enter", S(kBytes)},
    {FormKey::kSetcc, "setcc", S(kCondition) | S(kTarget)},
    {FormKey::kCmovcc, "cmovcc", S(kCondition) | S(kSource) | S(kTarget)},
    {FormKey::kMovs, "movs", S(kSize)},
    {FormKey::kStos, "stos", S(kAccumulator) | S(kSize)},
    {FormKey::kLods, "lods", S(kSize) | S(kAccumulator)},
    {FormKey::kScas, "scas", S(kAccumulator) | S(kSize)},
    {FormKey::kCmps, "cmps", S(kSize)},
    {FormKey::kRepMovs, "rep.movs", S(kSize)},
    {FormKey::kRepStos, "rep.stos", S(kAccumulator) | S(kSize)},
    {FormKey::kRepLods, "rep.lods", S(kSize) | S(kAccumulator)},
    {FormKey::kRepeScas, "repe.scas", S(kSize) | S(kAccumulator)},
    {FormKey::kRepneScas, "repne.scas", S(kAccumulator) | S(kSize)},
    {FormKey::kRepeCmps, "repe.cmps", S(kSize)},
    {FormKey::kRepneCmps, "repne.cmps", S(kSize)},
    {FormKey::kInt3, "int3", 0},
    {FormKey::kHlt, "hlt", 0},
    {FormKey::kCpuid, "cpuid", 0},
    {FormKey::kRdtsc, "rdtsc", 0},
    {FormKey::kInt, "int", S(kValue)},
    {FormKey::kInt1, "int1", 0},
    {FormKey::kInto, "into", 0},
    {FormKey::kUd2, "ud2", 0},
    {FormKey::kCld, "cld", 0},
    {FormKey::kStd, "std", 0},
    {FormKey::kClc, "clc", 0},
    {FormKey::kStc, "stc", 0},
    {FormKey::kCmc, "cmc", 0},
    {FormKey::kSahf, "sahf", 0},
    {FormKey::kLahf, "lahf", 0},
    {FormKey::kPause, "pause", 0},
    {FormKey::kWait, "wait", 0},
    {FormKey::kFwait, "fwait", 0},
    {FormKey::kCli, "cli", 0},
    {FormKey::kSti, "sti", 0},
    {FormKey::kXlat, "xlat", 0},
    {FormKey::kXgetbv, "xgetbv", 0},
    {FormKey::kIn, "in", S(kSource) | S(kTarget)},
    {FormKey::kOut, "out", S(kSource) | S(kTarget)},
    {FormKey::kRdrand, "rdrand", S(kTarget)},
    {FormKey::kRdseed, "rdseed", S(kTarget)},
    {FormKey::kVzeroupper, "vzeroupper", 0},
    {FormKey::kSyscall, "syscall", 0},
    {FormKey::kLock, "lock", S(kDescription)},
    {FormKey::kData, "data", 0},
    {FormKey::kUnparsed, "unparsed", S(kMnemonic)},
    {FormKey::kUnknown, "unknown", S(kMnemonic)},
    {FormKey::kFld, "fld", S(kSource)},
    {FormKey::kFldReg, "fld.reg", S(kSource)},
    {FormKey::kFild, "fild", S(kSource)},
    {FormKey::kFld1, "fld1", 0},
    {FormKey::kFldz, "fldz", 0},
    {FormKey::kFldpi, "fldpi", 0},
    {FormKey::kFldl2e, "fldl2e", 0},
    {FormKey::kFldl2t, "fldl2t", 0},
    {FormKey::kFldln2, "fldln2", 0},
    {FormKey::kFldlg2, "fldlg2", 0},
    {FormKey::kFst, "fst", S(kTarget)},
    {FormKey::kFstp, "fstp", S(kTarget)},
    {FormKey::kFstpDiscard, "fstp.discard", 0},
    {FormKey::kFist, "fist", S(kTarget)},
    {FormKey::kFistp, "fistp", S(kTarget)},
    {FormKey::kFisttp, "fisttp", S(kTarget)},
    {FormKey::kFxch, "fxch", S(kSource)},
    {FormKey::kFchs, "fchs", 0},
    {FormKey::kFabs, "fabs", 0},
    {FormKey::kFsqrt, "fsqrt", 0},
    {FormKey::kFrndint, "frndint", 0},
    {FormKey::kFsin, "fsin", 0},
    {FormKey::kFcos, "fcos", 0},
    {FormKey::kFsincos, "fsincos", 0},
    {FormKey::kFptan, "fptan", 0},
    {FormKey::kFpatan, "fpatan", 0},
    {FormKey::kFyl2x, "fyl2x", 0},
    {FormKey::kFyl2xp1, "fyl2xp1", 0},
    {FormKey::kF2xm1, "f2xm1", 0},
    {FormKey::kFscale, "fscale", 0},
    {FormKey::kFprem, "fprem", 0},
    {FormKey::kFprem1, "fprem1", 0},
    {FormKey::kFxam, "fxam", 0},
    {FormKey::kFtst, "ftst", 0},
    {FormKey::kFxtract, "fxtract", 0},
    {FormKey::kFninit, "fninit", 0},
    {FormKey::kFinit, "finit", 0},
    {FormKey::kFnclex, "fnclex", 0},
    {FormKey::kFclex, "fclex", 0},
    {FormKey::kFdecstp, "fdecstp", 0},
    {FormKey::kFincstp, "fincstp", 0},
    {FormKey::kFnop, "fnop", 0},
    {FormKey::kFfree, "ffree", S(kTarget)},
    {FormKey::kFcom, "fcom", S(kSource)},
    {FormKey::kFcomp, "fcomp", S(kSource)},
    {FormKey::kFcompp, "fcompp", 0},
    {FormKey::kFucom, "fucom", S(kSource)},
    {FormKey::kFucomp, "fucomp", S(kSource)},
    {FormKey::kFucompp, "fucompp", 0},
    {FormKey::kFicom, "ficom", S(kSource)},
    {FormKey::kFicomp, "ficomp", S(kSource)},
    {FormKey::kFcomi, "fcomi", S(kSource)},
    {FormKey::kFcomip, "fcomip", S(kSource)},
    {FormKey::kFucomi, "fucomi", S(kSource)},
    {FormKey::kFucomip, "fucomip", S(kSource)},
    {FormKey::kFcmov, "fcmov", S(kCondition) | S(kSource)},
    {FormKey::kFnstsw, "fnstsw", S(kTarget)},
    {FormKey::kFstsw, "fstsw", S(kTarget)},
    {FormKey::kFnstcw, "fnstcw", S(kTarget)},
    {FormKey::kFstcw, "fstcw", S(kTarget)},
    {FormKey::kFldcw, "fldcw", S(kSource)},
    {FormKey::kFldenv, "fldenv", S(kSource)},
    {FormKey::kFnstenv, "fnstenv", S(kTarget)},
    {FormKey::kFstenv, "fstenv", S(kTarget)},
    {FormKey::kFnsave, "fnsave", S(kTarget)},
    {FormKey::kFrstor, "frstor", S(kSource)},
    {FormKey::kX87OpMem, "x87.op.mem", S(kOperation) | S(kSource)},
    {FormKey::kX87OprMem, "x87.opr.mem", S(kSource) | S(kOperation)},
    {FormKey::kX87IopMem, "x87.iop.mem", S(kOperation) | S(kSource)},
    {FormKey::kX87IoprMem, "x87.iopr.mem", S(kSource) | S(kOperation)},
    {FormKey::kX87OpReg, "x87.op.reg", S(kTarget) | S(kOperation) | S(kSource)},
    {FormKey::kX87OprReg, "x87.opr.reg", S(kSource) | S(kOperation) | S(kTarget)},
    {FormKey::kX87OpPop, "x87.op.pop", S(kTarget) | S(kOperation) | S(kSource)},
    {FormKey::kX87OprPop, "x87.opr.pop", S(kSource) | S(kOperation) | S(kTarget)},
    {FormKey::kSimdMove, "simd.move", S(kSource) | S(kTarget)},
    {FormKey::kSimdLoadHigh, "simd.load.high", S(kSource) | S(kTarget)},
    {FormKey::kSimdLoadLow, "simd.load.low", S(kSource) | S(kTarget)},
    {FormKey::kSimdStoreHigh, "simd.store.high", S(kSource) | S(kTarget)},
    {FormKey::kSimdStoreLow, "simd.store.low", S(kSource) | S(kTarget)},
    {FormKey::kSimdOp2, "simd.op2", S(kTarget) | S(kSource) | S(kOperation) | S(kType)},
    {FormKey::kSimdOp3, "simd.op3", S(kSource) | S(kSource2) | S(kOperation) | S(kType) | S(kTarget)},
    {FormKey::kSimdLogic2, "simd.logic2", S(kTarget) | S(kSource) | S(kOperation)},
    {FormKey::kSimdLogic3, "simd.logic3", S(kSource) | S(kSource2) | S(kOperation) | S(kTarget)},
    {FormKey::kSimdScalar2, "simd.scalar2", S(kTarget) | S(kSource) | S(kOperation) | S(kType)},
    {FormKey::kSimdScalar3, "simd.scalar3", S(kSource) | S(kSource2) | S(kOperation) | S(kType) | S(kTarget)},
    {FormKey::kSimdSqrt, "simd.sqrt", S(kSource) | S(kTarget)},
    {FormKey::kSimdConvert, "simd.convert", S(kSource) | S(kType) | S(kType2) | S(kTarget)},
    {FormKey::kSimdConvertTruncate, "simd.convert.truncate", S(kSource) | S(kType) | S(kType2) | S(kTarget)},
    {FormKey::kSimdCompare, "simd.compare", S(kTarget) | S(kSource) | S(kType)},
    {FormKey::kSimdNamed, "simd.named", S(kSource) | S(kOperation) | S(kMnemonic) | S(kTarget)},
    {FormKey::kSimdNamedImm, "simd.named.imm", S(kSource) | S(kOperation) | S(kMnemonic) | S(kValue) | S(kTarget)},
    {FormKey::kSimdUnknown, "simd.unknown", S(kMnemonic) | S(kTarget)},
};
// clang-format on

struct WordFamily {
  // Inclusive key range: every id from first through last gets a text from words.
  FormKey first;
  FormKey last;
  // Put in front of each word, so the form text is the prefix followed by the word.
  std::string_view prefix;
  // Indexed by id minus first, so it must hold at least last - first + 1 entries; nothing here
  // checks its length.
  const std::string_view* words;
};

// Word family keys have no row in kForms; their texts are made from these rows when Forms is
// built. InWordFamilyOrConditions names the same ranges so that the compile-time check skips them,
// and a new family needs an entry in both places.
const WordFamily kWordFamilies[] = {
    {FormKey::kSizeFirst, FormKey::kSizeLast, "size.", kSizeWords},
    {FormKey::kArithmeticFirst, FormKey::kArithmeticLast, "op.", kArithmeticWords},
    {FormKey::kVectorOperationFirst, FormKey::kVectorOperationLast, "vop.", kVectorOperationWords},
    {FormKey::kTypeFirst, FormKey::kTypeLast, "type.", kTypeWords},
};

// The conditions each kind has a form for, in the order the check lists them.
struct ConditionKindRow {
  // Chooses the block of condition ids through ConditionId, so a row's place in this array does
  // not decide its ids.
  ConditionKind kind;
  // Middle part of each text: "cond." + name + "." + the condition's text.
  std::string_view name;
  // Every condition of this kind gets the same placeholders; flags has none.
  uint32_t slots;
  // Elements left out of the braces are value-initialized. The constructor stops at the first
  // kNoCondition or at the end of the array.
  std::array<Condition, kConditionCount> conditions;  // up to the first kNoCondition
};

using C = Condition;
// The order of rows here, and of conditions within each row, is the order the condition forms take
// in AllForms.
const ConditionKindRow kConditionKinds[] = {
    {ConditionKind::kCmp, "cmp", S(kLeft) | S(kRight),
     {C::kE, C::kNe, C::kL, C::kLe, C::kG, C::kGe, C::kB, C::kBe, C::kA, C::kAe, C::kS, C::kNs}},
    {ConditionKind::kZero, "zero", S(kLeft), {C::kE, C::kNe, C::kS, C::kNs, C::kL, C::kLe, C::kG, C::kGe}},
    {ConditionKind::kTest, "test", S(kLeft) | S(kRight), {C::kE, C::kNe}},
    {ConditionKind::kResult, "result", S(kLeft), {C::kE, C::kNe, C::kS, C::kNs}},
    {ConditionKind::kBit, "bit", S(kLeft) | S(kRight), {C::kB, C::kAe}},
    {ConditionKind::kFcmp, "fcmp", S(kLeft) | S(kRight), {C::kE, C::kNe, C::kA, C::kAe, C::kB, C::kBe, C::kP, C::kNp}},
    {ConditionKind::kFlags, "flags", 0,
     {C::kE, C::kNe, C::kL, C::kLe, C::kG, C::kGe, C::kB, C::kBe, C::kA, C::kAe, C::kS, C::kNs, C::kO, C::kNo, C::kP, C::kNp}},
};
// Counts the rows only; that each kind appears once is kept by hand.
static_assert(std::size(kConditionKinds) == kConditionKindCount, "a row for every kind of condition");

// Size of every per-key array in Forms; each id below it is a possible index.
constexpr size_t kKeyCount = static_cast<size_t>(FormKey::kCount);

// True for ids that get their text from kWordFamilies or kConditionKinds rather than kForms. Both
// bounds of each range are included.
constexpr bool InWordFamilyOrConditions(size_t id) {
  const auto in = [id](FormKey first, FormKey last) {
    return id >= static_cast<size_t>(first) && id <= static_cast<size_t>(last);
  };
  return in(FormKey::kSizeFirst, FormKey::kSizeLast) || in(FormKey::kArithmeticFirst, FormKey::kArithmeticLast) ||
         in(FormKey::kVectorOperationFirst, FormKey::kVectorOperationLast) || in(FormKey::kTypeFirst, FormKey::kTypeLast) ||
         in(FormKey::kConditionFirst, FormKey::kConditionLast);
}

// Every other key has its row, once and in order: a key without a row does not compile.
constexpr bool EveryKeyHasItsRow() {
  // Index of the next kForms row expected.
  size_t row = 0;
  // Id 0 is skipped here and in the constructor's later loops, so no kForms row can carry it and
  // still pass.
  for (size_t id = 1; id < kKeyCount; ++id) {
    if (InWordFamilyOrConditions(id)) continue;
    // A missing row shows up as a mismatch. With the kNounLocal row deleted, the id of kNounLocal
    // meets the kNounReturn row and the check fails. It fails the same way when two rows are
    // swapped or the table ends early.
    if (row == std::size(kForms) || static_cast<size_t>(kForms[row].key) != id) return false;
    ++row;
  }
  // Rows left over after the last id, such as a duplicate at the end, also fail.
  return row == std::size(kForms);
}
// Runs at compile time, so a new FormKey outside the families and conditions cannot build until
// its row is added at its enum position.
static_assert(EveryKeyHasItsRow(), "every FormKey has one row of kForms, in the enum's order");

// Maps a kind and a condition into the condition id block. Each kind owns kConditionCount
// consecutive ids, and a condition's offset is measured from Condition::kO. For a kind with value
// 1 and a condition two past kO, the id is kConditionFirst + kConditionCount + 2.
size_t ConditionId(ConditionKind kind, Condition condition) {
  return static_cast<size_t>(FormKey::kConditionFirst) + static_cast<size_t>(kind) * kConditionCount +
         (static_cast<size_t>(condition) - static_cast<size_t>(Condition::kO));
}

// The texts and placeholders by key, and what is worked out from them, made once.
struct Forms {
  // Indexed by key id. An empty text marks a key with no form, which byText, AllForms and
  // ConditionForm all skip.
  std::array<std::string, kKeyCount> texts;
  // Zero for keys without a form.
  std::array<uint32_t, kKeyCount> slots{};
  // The ".short" sibling of each key, or a value-initialized FormKey when it has none; for example
  // jcc maps to jcc.short and call.import to call.import.short.
  std::array<FormKey, kKeyCount> shorter{};
  // Holds views into texts, so texts must not change once this map is filled. For a text that two
  // ids share, only the lower id is kept, because emplace does not overwrite.
  std::unordered_map<std::string_view, FormKey> byText;
  // Each entry holds a c_str pointer into texts, valid for as long as this object lives.
  std::vector<FormSpec> all;  // in the key's order, the conditions by kind

  // Overwrites anything already at id, so a key filled twice keeps the last text.
  void Add(size_t id, std::string text, uint32_t formSlots) {
    texts[id] = std::move(text);
    slots[id] = formSlots;
  }

  // The steps run in the order each one needs: all texts first, then byText built from them, then
  // AllForms and the short siblings, which look texts up in byText.
  Forms() {
    // The row's key value is used as the index, so every key must be below kKeyCount.
    for (const FormRow& row : kForms) Add(static_cast<size_t>(row.key), row.text, row.slots);
    for (const WordFamily& family : kWordFamilies) {
      for (size_t id = static_cast<size_t>(family.first); id <= static_cast<size_t>(family.last); ++id) {
        // For the size family, id kSizeFirst takes kSizeWords[0], the next id takes kSizeWords[1],
        // and so on up to kSizeLast.
        const std::string_view word = family.words[id - static_cast<size_t>(family.first)];
        // Word family forms fill no placeholders.
        Add(id, std::string(family.prefix) + std::string(word), 0);
      }
    }
    // Condition ids in the order they were added, which AllForms follows instead of the id order.
    std::vector<size_t> conditionOrder;
    for (const ConditionKindRow& kind : kConditionKinds) {
      for (const Condition condition : kind.conditions) {
        // Ends this kind's list early; kinds with fewer conditions than the array holds rely on
        // it.
        if (condition == Condition::kNoCondition) break;
        const size_t id = ConditionId(kind.kind, condition);
        // Gives texts such as "cond.test." followed by the condition's text, each with the kind's
        // placeholders.
        Add(id, "cond." + std::string(kind.name) + "." + ConditionText(condition), kind.slots);
        conditionOrder.push_back(id);
      }
    }
    // Runs only after every text is in place, so the map sees them all. Ids with no text never
    // enter it, so FormKeyOf cannot return them.
    for (size_t id = 1; id < kKeyCount; ++id) {
      if (!texts[id].empty()) byText.emplace(texts[id], static_cast<FormKey>(id));
    }
    for (size_t id = 1; id < kKeyCount; ++id) {
      // When the walk reaches the start of the condition block, all condition forms are inserted
      // at once, in conditionOrder. This check sits before the empty-text test, so it fires even
      // if kConditionFirst itself has no form.
      if (id == static_cast<size_t>(FormKey::kConditionFirst)) {
        for (const size_t condition : conditionOrder) all.push_back({texts[condition].c_str(), slots[condition]});
      }
      // Condition ids are skipped because they were already inserted above; other empty ids have
      // no form.
      if (texts[id].empty() || (id >= static_cast<size_t>(FormKey::kConditionFirst) &&
                                id <= static_cast<size_t>(FormKey::kConditionLast))) {
        continue;
      }
      // Ascending id here, which is the enum's order for the forms that are not conditions.
      all.push_back({texts[id].c_str(), slots[id]});
      // Only the exact text + ".short" counts: "jcc.loop" finds "jcc.loop.short" but not
      // "jcc.short". Condition forms never get a shorter sibling, because they are skipped before
      // this lookup.
      const auto found = byText.find(texts[id] + ".short");
      if (found != byText.end()) shorter[id] = found->second;
    }
  }
};

// Built on the first call. C++ runs the initialization of a function-local static once, even with
// concurrent callers, and every later call returns the same object, so views and pointers into it
// stay valid.
const Forms& TheForms() {
  static const Forms kTheForms;
  return kTheForms;
}

}  // namespace

// Empty for a key with no form. The key must lie below FormKey::kCount, because the array is
// indexed without a check.
std::string_view FormText(FormKey key) { return TheForms().texts[static_cast<size_t>(key)]; }

// Exact, case-sensitive match of the whole text; any text not in the table gives kNone.
FormKey FormKeyOf(std::string_view text) {
  const auto found = TheForms().byText.find(text);
  return found == TheForms().byText.end() ? FormKey::kNone : found->second;
}

// Same precondition as FormText. A key without a shorter sibling gets the value-initialized
// FormKey left in shorter.
FormKey ShortForm(FormKey key) { return TheForms().shorter[static_cast<size_t>(key)]; }

FormKey ConditionForm(ConditionKind kind, Condition condition) {
  // Checked first so that no id is computed for it.
  if (condition == Condition::kNoCondition) return FormKey::kNone;
  const size_t id = ConditionId(kind, condition);
  // A pair whose kind lists no form for that condition has no text. kTest covers only kE and kNe,
  // so kTest with kL gives kNone.
  return TheForms().texts[id].empty() ? FormKey::kNone : static_cast<FormKey>(id);
}

// The same vector on every call, in key order, with the condition forms grouped as the kind table
// orders them.
const std::vector<FormSpec>& AllForms() { return TheForms().all; }

// Resolves the text to a key, then searches AllForms for the entry whose key text equals it; the
// search is linear in the number of forms.
const FormSpec* FindFormSpec(std::string_view key) {
  const FormKey found = FormKeyOf(key);
  // Text that names no form yields nullptr without the search.
  if (found == FormKey::kNone) return nullptr;
  const std::vector<FormSpec>& all = AllForms();
  const std::string_view text = FormText(found);
  // Compares the text with the C string stored in each FormSpec and takes the first equal entry.
  const auto spec = std::find_if(all.begin(), all.end(), [&](const FormSpec& f) { return text == f.key; });
  // Points into the vector held by TheForms, which is never changed after construction, so the
  // pointer stays valid.
  return spec == all.end() ? nullptr : &*spec;
}

}  // namespace precise
