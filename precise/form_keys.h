// The forms the engine can produce, by id. Code names a form by its FormKey, never by its text:
// a form that no row of the forms table (forms_table.cpp) defines cannot be named. The forms that
// only combine a prefix and a word (size.dword, vop.shuffle, cond.cmp.e...) are made from the
// word lists here, and named through the functions below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "precise/mnemonic_class.h"

namespace precise {

// size.*: the words of a memory operand's size ("none" when it has none).
inline constexpr std::string_view kSizeWords[] = {
    "byte", "word", "dword", "qword", "tbyte", "fword", "mmword", "xmmword", "ymmword", "zmmword", "oword",
    "none"};
// type.*: the element types of vector operations.
inline constexpr std::string_view kTypeWords[] = {
    "single", "double", "byte", "word", "dword", "qword", "integer", "packedinteger", "bits"};
// op.*: the x87 arithmetic.
inline constexpr std::string_view kArithmeticWords[] = {
    "add", "sub", "mul", "div"};
// vop.*: what a vector operation does.
inline constexpr std::string_view kVectorOperationWords[] = {
    "add", "sub", "mul", "div", "min", "max", "and", "or", "xor", "fmadd", "fmsub", "fnmadd", "fnmsub",
    "fmaddsub", "shuffle", "interleave", "extract", "insert", "broadcast", "blend", "pack", "shiftright",
    "shiftrightsigned", "shiftleft", "sad", "muladd", "compare", "signbits", "hadd", "round", "reciprocal",
    "rsqrt", "mask", "halves", "duplicate", "align", "average", "abs", "sign", "test", "andnot", "widen",
    "addsub"};

// cond.<kind>.<condition>: what set the flags that a condition reads, from the compare that names
// both sides to the flags alone. A kind has forms for some conditions only (forms_table.cpp).
enum class ConditionKind : uint8_t { kCmp, kZero, kTest, kResult, kBit, kFcmp, kFlags };
inline constexpr size_t kConditionKindCount = 7;
inline constexpr size_t kConditionCount = 16;  // Condition::kO to Condition::kG

enum class FormKey : uint16_t {
  kNone,  // no form: renders nothing
  kNounArg,
  kNounLocal,
  kNounReturn,
  kNounSavedebp,
  kNounMemory,
  kNounGlobal,
  kNounImport,
  kNounSeh,
  kNounTeb,
  kNounPeb,
  kNounCallee,
  kNounOwnarg,
  kNounAddress,
  kSizeFirst,  // size.*: one per word of kSizeWords
  kSizeLast = kSizeFirst + std::size(kSizeWords) - 1,
  kWordAnd,
  kMov,
  kMovStore,
  kMovArg,
  kMovApi,
  kMovApiPlain,
  kMovApiVararg,
  kMovFrame,
  kMovUnframe,
  kMovSehRead,
  kMovSehInstall,
  kMovSehWrite,
  kMovTeb,
  kMovPeb,
  kMovImport,
  kMovzx,
  kMovsx,
  kLeaAddress,
  kLeaAdd,
  kLeaSubtract,
  kLeaEsp,
  kLeaCalc,
  kXchg,
  kPadding,
  kPush,
  kPushArg,
  kPushApi,
  kPushApiPlain,
  kPushApiVararg,
  kPushFrame,
  kPushSave,
  kPushSeh,
  kPop,
  kPopFrame,
  kPopRestore,
  kPopSeh,
  kPushad,
  kPopad,
  kPushfd,
  kPopfd,
  kCdq,
  kCwde,
  kCbw,
  kCwd,
  kEspLocals,
  kEspAlloc,
  kEspFree,
  kEspArgs,
  kEspArgsApi,
  kEspRestore,
  kEspAlign,
  kAdd,
  kSub,
  kAdc,
  kSbb,
  kSbbBorrow,
  kInc,
  kDec,
  kNeg,
  kNot,
  kAnd,
  kOr,
  kXor,
  kClear,
  kSetMinus1,
  kSetZero,
  kTestZero,
  kMul8,
  kMul16,
  kMul32,
  kImul8,
  kImul16,
  kImul32,
  kImul2,
  kImul3,
  kDiv8,
  kDiv16,
  kDiv32,
  kIdiv8,
  kIdiv16,
  kIdiv32,
  kShlN,
  kShrN,
  kSarN,
  kShl,
  kShr,
  kSar,
  kRol,
  kRor,
  kRcl,
  kRcr,
  kShld,
  kShrd,
  kBt,
  kBts,
  kBtr,
  kBtc,
  kBsf,
  kBsr,
  kTzcnt,
  kLzcnt,
  kPopcnt,
  kBswap,
  kXadd,
  kCmpxchg,
  kCmp,
  kTest,
  kConditionFirst,  // cond.*: ConditionKind by Condition, see ConditionForm
  kConditionLast = kConditionFirst + kConditionKindCount * kConditionCount - 1,
  kJcc,
  kJccShort,
  kJccLoop,
  kJccLoopShort,
  kJmp,
  kJmpLoop,
  kJmpImport,
  kJmpImportShort,
  kJmpSwitch,
  kJmpRegister,
  kJmpMemory,
  kLoop,
  kLoope,
  kLoopne,
  kJecxz,
  kCall,
  kCallImport,
  kCallImportShort,
  kCallApi,
  kCallApiLong,
  kCallRegister,
  kCallMemory,
  kRet,
  kRetN,
  kRetBytes,
  kRetf,
  kLeave,
  kEnter,
  kSetcc,
  kCmovcc,
  kMovs,
  kStos,
  kLods,
  kScas,
  kCmps,
  kRepMovs,
  kRepStos,
  kRepLods,
  kRepeScas,
  kRepneScas,
  kRepeCmps,
  kRepneCmps,
  kInt3,
  kHlt,
  kCpuid,
  kRdtsc,
  kInt,
  kInt1,
  kInto,
  kUd2,
  kCld,
  kStd,
  kClc,
  kStc,
  kCmc,
  kSahf,
  kLahf,
  kPause,
  kWait,
  kFwait,
  kCli,
  kSti,
  kXlat,
  kXgetbv,
  kIn,
  kOut,
  kRdrand,
  kRdseed,
  kVzeroupper,
  kSyscall,
  kLock,
  kData,
  kUnparsed,
  kUnknown,
  kFld,
  kFldReg,
  kFild,
  kFld1,
  kFldz,
  kFldpi,
  kFldl2e,
  kFldl2t,
  kFldln2,
  kFldlg2,
  kFst,
  kFstp,
  kFstpDiscard,
  kFist,
  kFistp,
  kFisttp,
  kFxch,
  kFchs,
  kFabs,
  kFsqrt,
  kFrndint,
  kFsin,
  kFcos,
  kFsincos,
  kFptan,
  kFpatan,
  kFyl2x,
  kFyl2xp1,
  kF2xm1,
  kFscale,
  kFprem,
  kFprem1,
  kFxam,
  kFtst,
  kFxtract,
  kFninit,
  kFinit,
  kFnclex,
  kFclex,
  kFdecstp,
  kFincstp,
  kFnop,
  kFfree,
  kFcom,
  kFcomp,
  kFcompp,
  kFucom,
  kFucomp,
  kFucompp,
  kFicom,
  kFicomp,
  kFcomi,
  kFcomip,
  kFucomi,
  kFucomip,
  kFcmov,
  kFnstsw,
  kFstsw,
  kFnstcw,
  kFstcw,
  kFldcw,
  kFldenv,
  kFnstenv,
  kFstenv,
  kFnsave,
  kFrstor,
  kX87OpMem,
  kX87OprMem,
  kX87IopMem,
  kX87IoprMem,
  kX87OpReg,
  kX87OprReg,
  kX87OpPop,
  kX87OprPop,
  kArithmeticFirst,  // op.*: one per word of kArithmeticWords
  kArithmeticLast = kArithmeticFirst + std::size(kArithmeticWords) - 1,
  kSimdMove,
  kSimdLoadHigh,
  kSimdLoadLow,
  kSimdStoreHigh,
  kSimdStoreLow,
  kSimdOp2,
  kSimdOp3,
  kSimdLogic2,
  kSimdLogic3,
  kSimdScalar2,
  kSimdScalar3,
  kSimdSqrt,
  kSimdConvert,
  kSimdConvertTruncate,
  kSimdCompare,
  kSimdNamed,
  kSimdNamedImm,
  kSimdUnknown,
  kVectorOperationFirst,  // vop.*: one per word of kVectorOperationWords
  kVectorOperationLast = kVectorOperationFirst + std::size(kVectorOperationWords) - 1,
  kTypeFirst,  // type.*: one per word of kTypeWords
  kTypeLast = kTypeFirst + std::size(kTypeWords) - 1,
  kCount
};

// The form's key as the library file writes it; empty for kNone and for a combination that has
// no form.
std::string_view FormText(FormKey key);
// The form of that key text; kNone when there is none.
FormKey FormKeyOf(std::string_view text);
// The form's shorter line (its key + ".short"), said when the comment would be too long; kNone
// when the form has none.
FormKey ShortForm(FormKey key);
// cond.<kind>.<condition>; kNone when the kind has no form for that condition.
FormKey ConditionForm(ConditionKind kind, Condition condition);

// The word's form of a word family; kNone when the family has no such word.
constexpr FormKey WordForm(FormKey first, const std::string_view* words, size_t count, std::string_view word) {
  for (size_t i = 0; i < count; ++i) {
    if (words[i] == word) return static_cast<FormKey>(static_cast<size_t>(first) + i);
  }
  return FormKey::kNone;
}
constexpr FormKey SizeForm(std::string_view word) {
  return WordForm(FormKey::kSizeFirst, kSizeWords, std::size(kSizeWords), word);
}
constexpr FormKey TypeForm(std::string_view word) {
  return WordForm(FormKey::kTypeFirst, kTypeWords, std::size(kTypeWords), word);
}
constexpr FormKey ArithmeticForm(std::string_view word) {
  return WordForm(FormKey::kArithmeticFirst, kArithmeticWords, std::size(kArithmeticWords), word);
}
constexpr FormKey VectorOperationForm(std::string_view word) {
  return WordForm(FormKey::kVectorOperationFirst, kVectorOperationWords, std::size(kVectorOperationWords), word);
}

// For tables of forms made when compiling: a key that is kNone there does not compile.
constexpr FormKey Defined(FormKey key) { return key != FormKey::kNone ? key : throw "no such form"; }

}  // namespace precise
