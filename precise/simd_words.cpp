/*
 * Turns x87 and SSE/AVX instructions into forms, a form key plus placeholder values, for the
 * commenter. X87Form and SimdForm each run a fixed chain of mnemonic tests, filling the
 * placeholders with the operand words the OperandNamer gives for each operand index. Either may
 * return an empty Form when nothing matches. The tables below map mnemonic stems and suffixes to
 * operation and type forms; Defined fixes those keys at compile time. Stems are matched as
 * prefixes and the first match wins, so both the order of the tables and the order of the tests
 * decide which form a mnemonic gets.
 */
#include "precise/simd_words.h"

#include <string_view>
#include <cstring>
#include <optional>

#include "precise/commenter.h"
#include "precise/text_helpers.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

// Views, so that a mnemonic is compared with those of its length only.
constexpr std::string_view kX87Fixed[] = {
    "fld1",   "fldz",   "fldpi",  "fldl2e", "fldl2t", "fldln2", "fldlg2", "fchs",   "fabs",    "fsqrt",
    "frndint", "fsin",  "fcos",   "fsincos", "fptan", "fpatan", "fyl2x",  "fyl2xp1", "f2xm1",  "fscale",
    "fprem",  "fprem1", "fxam",   "ftst",   "fxtract", "fninit", "finit", "fnclex", "fclex",   "fcompp",
    "fucompp", "fdecstp", "fincstp", "fnop",
};

// fadd, fsubr, fidivr...: the operation and whether its operands are reversed or integers.
struct X87Arithmetic {
  // The stem is what is left after the leading f, an optional i (integer operand) and a trailing p
  // (pop) are removed; reversed selects the "r" forms, whose operands swap roles.
  const char* stem;
  FormKey op;
  bool reversed;
};

// subr and divr reuse the sub and div operation words and differ only by reversed, so one
// operation line in the library serves both directions.
constexpr X87Arithmetic kX87Arithmetic[] = {
    {"add", Defined(ArithmeticForm("add")), false}, {"sub", Defined(ArithmeticForm("sub")), false},
    {"subr", Defined(ArithmeticForm("sub")), true}, {"mul", Defined(ArithmeticForm("mul")), false},
    {"div", Defined(ArithmeticForm("div")), false}, {"divr", Defined(ArithmeticForm("div")), true},
};

// A linear scan; X87Form also requires zero operands before it uses the mnemonic's own form.
bool InFixed(std::string_view m) {
  for (const std::string_view f : kX87Fixed) {
    if (SameWord(m, f)) return true;
  }
  return false;
}


// Example: "fidivr" becomes "idivr", then integer is set and "divr" remains; with one memory
// operand it gets kX87IoprMem. "faddp" with no operands becomes "add" with pops set and gets
// kX87OpPop on st(1) and st(0).
Form X87Arith(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words) {
  std::string m(in.mnemonic.substr(1));
  const bool integer = !m.empty() && m[0] == 'i';
  if (integer) m = m.substr(1);
  const bool pops = !m.empty() && m.back() == 'p';
  if (pops) m.pop_back();
  for (const X87Arithmetic& a : kX87Arithmetic) {
    if (m != a.stem) continue;
    const std::string op = Render(library, Form(a.op));
    const size_t n = in.operands.size();
    Form form;
    // A single memory operand is the source; the target st(0) is implied, so only kSource is
    // filled.
    if (n == 1 && in.operands[0].kind == OperandKind::kMemory) {
      form.SetKey(integer ? (a.reversed ? FormKey::kX87IoprMem : FormKey::kX87IopMem)
                          : (a.reversed ? FormKey::kX87OprMem : FormKey::kX87OpMem));
      form.Set(kSource, words(0));
    } else if (n == 2 && !integer) {
      form.SetKey(pops ? (a.reversed ? FormKey::kX87OprPop : FormKey::kX87OpPop)
                       : (a.reversed ? FormKey::kX87OprReg : FormKey::kX87OpReg));
      form.Set(kTarget, words(0)).Set(kSource, words(1));
    } else if (n == 0 && pops && !integer) {
      form.SetKey(a.reversed ? FormKey::kX87OprPop : FormKey::kX87OpPop);
      form.Set(kTarget, "st(1)").Set(kSource, "st(0)");
    } else {
      return Form();
    }
    return form.Set(kOperation, op);
  }
  return Form();
}

// Packed and scalar arithmetic: addps, vsubsd, paddd, pxor...; the bitwise ones have no element
// type to speak of.
struct SimdArithmetic {
  const char* stem;
  FormKey op;
  bool logic;
};

// logic marks the bitwise operations, whose forms carry no element type.
constexpr SimdArithmetic kSimdArithmetic[] = {
    {"add", Defined(VectorOperationForm("add")), false}, {"sub", Defined(VectorOperationForm("sub")), false},
    {"mul", Defined(VectorOperationForm("mul")), false}, {"div", Defined(VectorOperationForm("div")), false},
    {"min", Defined(VectorOperationForm("min")), false}, {"max", Defined(VectorOperationForm("max")), false},
    {"and", Defined(VectorOperationForm("and")), true},  {"or", Defined(VectorOperationForm("or")), true},
    {"xor", Defined(VectorOperationForm("xor")), true},
};

// Other vector operations by the start of their name (after a leading v): what they do.
struct SimdNamed {
  const char* stem;
  FormKey op;
};

// The words' forms are found when compiling: a word of no form does not compile.
constexpr FormKey V(std::string_view word) { return Defined(VectorOperationForm(word)); }

// Prefix matching in this order: "fmaddsub" and "fmsubadd" stand before "fmadd" and "fmsub", which
// would match them first otherwise. Example: "vfmadd231ps" without its v reaches "fmadd". fmsubadd
// shares the fmaddsub word.
constexpr SimdNamed kSimdNamed[] = {
    {"fmaddsub", V("fmaddsub")}, {"fmsubadd", V("fmaddsub")}, {"fnmadd", V("fnmadd")}, {"fnmsub", V("fnmsub")},
    {"fmadd", V("fmadd")},       {"fmsub", V("fmsub")},       {"shuf", V("shuffle")},  {"pshuf", V("shuffle")},
    {"perm", V("shuffle")},      {"unpck", V("interleave")},  {"punpck", V("interleave")}, {"extract", V("extract")},
    {"pextr", V("extract")},     {"insert", V("insert")},     {"pinsr", V("insert")},  {"broadcast", V("broadcast")},
    {"pbroadcast", V("broadcast")}, {"blend", V("blend")},    {"pblend", V("blend")},  {"pack", V("pack")},
    {"psrl", V("shiftright")},   {"psra", V("shiftrightsigned")}, {"psll", V("shiftleft")}, {"psadbw", V("sad")},
    {"pmul", V("mul")},          {"pmadd", V("muladd")},      {"pcmp", V("compare")},  {"cmp", V("compare")},
    {"pmovmsk", V("signbits")},  {"movmsk", V("signbits")},   {"hadd", V("hadd")},     {"round", V("round")},
    {"rcp", V("reciprocal")},    {"rsqrt", V("rsqrt")},       {"kmov", V("mask")},     {"movlhps", V("halves")},
    {"movhlps", V("halves")},    {"movddup", V("duplicate")}, {"movshdup", V("duplicate")}, {"movsldup", V("duplicate")},
    {"palignr", V("align")},     {"pavg", V("average")},      {"pmax", V("max")},      {"pmin", V("min")},
    {"pabs", V("abs")},          {"psign", V("sign")},        {"ptest", V("test")},    {"andn", V("andnot")},
    {"pandn", V("andnot")},      {"pmovzx", V("widen")},      {"pmovsx", V("widen")},  {"addsub", V("addsub")},
};

// Matched whole, and only with two operands, after SimdForm has removed a VEX v. The string move
// movsd never gets this far, because SimdForm first requires a vector-class register.
const char* const kSimdMoves[] = {
    "movss", "movsd", "movaps", "movapd", "movups", "movupd", "movdqa", "movdqu", "movdqa32", "movdqa64",
    "movdqu8", "movdqu16", "movdqu32", "movdqu64", "movd", "movq", "movnti", "movntdq", "movntps", "movntpd",
    "movntq",
};

// Vector, MMX and mask registers count. SimdForm treats an instruction with none of them as no
// SIMD form.
bool IsVector(const Operand& o) {
  return o.kind == OperandKind::kRegister && (o.reg.cls() == RegisterClass::kVector || o.reg.cls() == RegisterClass::kMmx ||
                                              o.reg.cls() == RegisterClass::kMask);
}

// The element types by the suffix that names them (ps, sd, b, dq...).
struct TypeSuffix {
  std::string_view suffix;
  FormKey type;
};

constexpr FormKey T(std::string_view word) { return Defined(TypeForm(word)); }

// Exact suffix matches, shared by the arithmetic, conversion and compare forms. Both ps and ss
// give single; both pd and sd give double.
constexpr TypeSuffix kTypeSuffixes[] = {
    {"ps", T("single")}, {"ss", T("single")}, {"pd", T("double")},  {"sd", T("double")},
    {"b", T("byte")},    {"sb", T("byte")},   {"usb", T("byte")},   {"ub", T("byte")},
    {"w", T("word")},    {"sw", T("word")},   {"usw", T("word")},   {"uw", T("word")},
    {"d", T("dword")},   {"q", T("qword")},   {"si", T("integer")}, {"dq", T("packedinteger")},
    {"pi", T("packedinteger")},
};

// kNone for a suffix of no type.
FormKey TypeKey(std::string_view suffix) {
  for (const TypeSuffix& t : kTypeSuffixes) {
    if (suffix == t.suffix) return t.type;
  }
  return FormKey::kNone;
}

// The sources' words joined: "xmm1和xmm2".
std::string Sources(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words) {
  // Operand 0 is the target, so joining starts at 1. With a single operand the result is empty.
  std::string joined;
  for (size_t i = 1; i < in.operands.size(); ++i) {
    if (!joined.empty()) joined += Render(library, Form(FormKey::kWordAnd));
    joined += words(i);
  }
  return joined;
}

// At least two operands, all registers named like the first; a non-register first operand fails on
// itself.
bool AllSameRegister(const Instruction& in) {
  if (in.operands.size() < 2) return false;
  for (const Operand& o : in.operands) {
    if (o.kind != OperandKind::kRegister || o.reg.name() != in.operands[0].reg.name()) return false;
  }
  return true;
}

}  // namespace

// The tests run in a fixed order and the first that fits returns. condition is the text the caller
// worked out for fcmov.
Form X87Form(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words, std::string_view condition) {
  const std::string_view m = in.mnemonic;
  const size_t n = in.operands.size();
  const FormKey own = FormKeyOf(m);  // the form named after the mnemonic
  if (InFixed(m) && n == 0) return Form(own);
  if (m == "fld"sv && n == 1) {
    return Form(in.operands[0].kind == OperandKind::kRegister ? FormKey::kFldReg : FormKey::kFld).Set(kSource, words(0));
  }
  if ((m == "fild"sv || m == "fldcw"sv || m == "fldenv"sv || m == "frstor"sv) && n == 1) return Form(own).Set(kSource, words(0));
  // fstp st(0) only drops the top of the stack, so it gets its own form and no target.
  if (m == "fstp"sv && n == 1 && in.operands[0].kind == OperandKind::kRegister && in.operands[0].reg.name() == "st(0)"sv) {
    return Form(FormKey::kFstpDiscard);
  }
  if ((m == "fst"sv || m == "fstp"sv || m == "fist"sv || m == "fistp"sv || m == "fisttp"sv || m == "fnstsw"sv || m == "fstsw"sv ||
       m == "fnstcw"sv || m == "fstcw"sv || m == "fnstenv"sv || m == "fstenv"sv || m == "fnsave"sv || m == "ffree"sv) &&
      n == 1) {
    return Form(own).Set(kTarget, words(0));
  }
  // Without operands, fxch swaps with st(1); otherwise the last operand is the other register.
  if (m == "fxch"sv) return Form(FormKey::kFxch).Set(kSource, n == 0 ? "st(1)"sv : words(n - 1));
  if (m == "fcom"sv || m == "fcomp"sv || m == "fucom"sv || m == "fucomp"sv || m == "ficom"sv || m == "ficomp"sv) {
    if (n > 1) return Form();
    // With no operand, the compare is against st(1).
    return Form(own).Set(kSource, n == 0 ? "st(1)"sv : words(0));
  }
  if (m == "fcomi"sv || m == "fcomip"sv || m == "fucomi"sv || m == "fucomip"sv) {
    // fcomi and its kin need the explicit st(0), st(i) pair; the second operand is the one named.
    if (n != 2) return Form();
    return Form(own).Set(kSource, words(1));
  }
  if (StartsWith(m, "fcmov") && n == 2) return Form(FormKey::kFcmov).Set(kCondition, condition).Set(kSource, words(1));
  // Everything left goes to the arithmetic stems, which give an empty form when nothing fits.
  return X87Arith(library, in, words);
}

namespace {

// Arithmetic: add|sub|... followed by ps, pd, ss, sd; or p + operation + element size. Nothing when
// `m` is none of those; an empty form when it is one with operands no form takes.
std::optional<Form> SimdArithmeticForm(const PreciseLibrary& library, const std::string& m, size_t n,
                                       const OperandNamer& words) {
  // A leading p marks the integer forms. Examples: "paddd" leaves "addd", with suffix "d" giving
  // dword. "pxor" leaves "xor" with no suffix, which gives the bits type. "pminub" gives byte.
  const bool integer = m.size() > 1 && m[0] == 'p';
  const std::string body = integer ? m.substr(1) : m;
  for (const SimdArithmetic& a : kSimdArithmetic) {
    if (!StartsWith(body, a.stem)) continue;
    const std::string suffix = body.substr(std::strlen(a.stem));
    const bool logic = a.logic;
    FormKey type = TypeKey(suffix);
    constexpr FormKey kBitsType = T("bits");
    if (integer && logic && suffix.empty()) type = kBitsType;
    if (integer && (suffix == "ps"sv || suffix == "pd"sv || suffix == "ss"sv || suffix == "sd"sv)) type = FormKey::kNone;
    if (!integer && !(suffix == "ps"sv || suffix == "pd"sv || suffix == "ss"sv || suffix == "sd"sv)) type = FormKey::kNone;
    // The first stem that prefixes the body decides, and later stems are not tried. "pmullw"
    // (suffix "lw") and "pandn" (suffix "n") give nullopt here and reach their named stems
    // instead.
    if (type == FormKey::kNone) return std::nullopt;
    const bool scalar = suffix == "ss"sv || suffix == "sd"sv;
    // Bitwise operations have no element type to speak of.
    const bool three = n == 3;
    // Three operands are the VEX forms, which name a second source beside a separate target.
    Form form(logic    ? (three ? FormKey::kSimdLogic3 : FormKey::kSimdLogic2)
              : scalar ? (three ? FormKey::kSimdScalar3 : FormKey::kSimdScalar2)
                       : (three ? FormKey::kSimdOp3 : FormKey::kSimdOp2));
    form.Set(kOperation, Render(library, Form(a.op))).Set(kTarget, words(0));
    if (!logic) form.Set(kType, Render(library, Form(type)));
    form.Set(kSource, words(1));
    if (n == 3) form.Set(kSource2, words(2));
    // More than three operands ends the whole SimdForm search with an empty form rather than
    // letting it fall through.
    if (n > 3) return Form();
    return form;
  }
  return std::nullopt;
}

// Conversions: cvtsi2sd, cvttsd2si, cvtps2pd...; an empty form for the others.
Form SimdConvertForm(const PreciseLibrary& library, const std::string& m, size_t n, const OperandNamer& words) {
  if (StartsWith(m, "cvt") && m.find('2') != std::string::npos) {
    // Example: "cvttsd2si" truncates, so from is "sd" (double) and to is "si" (integer).
    // "cvtsi2sd" has s at index 3, so from is "si".
    const bool truncates = m.size() > 3 && m[3] == 't';
    const std::string from = m.substr(truncates ? 4 : 3, m.find('2') - (truncates ? 4 : 3));
    const std::string to = m.substr(m.find('2') + 1);
    const FormKey fromType = TypeKey(from == "ss"sv ? "ps" : from);
    const FormKey toType = TypeKey(to == "ss"sv ? "ps" : to);
    if (fromType != FormKey::kNone && toType != FormKey::kNone && (n == 2 || n == 3)) {
      // The source is the last operand, so a three-operand vcvtsi2sd names its integer register
      // and not the merged vector register.
      return Form(truncates ? FormKey::kSimdConvertTruncate : FormKey::kSimdConvert)
          .Set(kTarget, words(0))
          .Set(kSource, words(n - 1))
          .Set(kType, Render(library, Form(fromType)))
          .Set(kType2, Render(library, Form(toType)));
    }
  }
  return Form();
}

// The operations the library names by their stem; an empty form for the others.
Form SimdNamedForm(const PreciseLibrary& library, const Instruction& in, const std::string& m, const OperandNamer& words) {
  for (const SimdNamed& named : kSimdNamed) {
    if (StartsWith(m, named.stem)) {
      // A last immediate is the operation's parameter (a shift count, a lane), not a source.
      const bool immediate = in.operands.back().kind == OperandKind::kImmediate;
      // Only the last operand is dropped, so the indices Sources passes to words still match the
      // original operands.
      Instruction sources = in;
      if (immediate) sources.operands.pop_back();
      Form form(immediate ? FormKey::kSimdNamedImm : FormKey::kSimdNamed);
      form.Set(kOperation, Render(library, Form(named.op)))
          .Set(kMnemonic, in.mnemonic)
          .Set(kTarget, words(0))
          .Set(kSource, Sources(library, sources, words));
      if (immediate) form.Set(kValue, in.operands.back().text);  // as written, a lane mask or a count
      return form;
    }
  }
  return Form();
}

}  // namespace

// The tests run in order: whole moves, half moves, clears, arithmetic, square root, conversions,
// compares, named stems, and finally kSimdUnknown.
Form SimdForm(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words) {
  std::string m(in.mnemonic);
  const size_t n = in.operands.size();
  bool vector = false;
  for (const Operand& o : in.operands) vector = vector || IsVector(o);
  if (!vector || n < 2) return Form();
  // Only the text used for matching loses its v; kMnemonic is still filled with the mnemonic as
  // written.
  if (m.size() > 3 && m[0] == 'v') m = m.substr(1);

  for (const char* move : kSimdMoves) {
    if (m == move && n == 2) return Form(FormKey::kSimdMove).Set(kTarget, words(0)).Set(kSource, words(1));
  }
  if ((m == "movhps"sv || m == "movhpd"sv || m == "movlps"sv || m == "movlpd"sv) && n == 2) {
    // Index 3 is h or l in movhps, movlps and the pd forms. A memory target makes it a store.
    const bool high = m[3] == 'h';
    const bool store = in.operands[0].kind == OperandKind::kMemory;
    return Form(store ? (high ? FormKey::kSimdStoreHigh : FormKey::kSimdStoreLow)
                      : (high ? FormKey::kSimdLoadHigh : FormKey::kSimdLoadLow))
        .Set(kTarget, words(0))
        .Set(kSource, words(1));
  }
  // Clearing a register with itself: xorps xmm0,xmm0; vpxor xmm1,xmm1,xmm1.
  if (AllSameRegister(in) && (m == "xorps"sv || m == "xorpd"sv || m == "pxor"sv || m == "psubb"sv || m == "psubd"sv ||
                              m == "psubq"sv || m == "psubw"sv || m == "subps"sv || m == "subpd"sv)) {
    // xor or subtract of a register with itself leaves zero either way, so each of these gets the
    // one clear form.
    return Form(FormKey::kClear).Set(kTarget, words(0));
  }
  // nullopt means the mnemonic is not arithmetic and the tests go on; a returned empty form ends
  // them.
  if (const std::optional<Form> arithmetic = SimdArithmeticForm(library, m, n, words)) return *arithmetic;
  if ((m == "sqrtss"sv || m == "sqrtsd"sv || m == "sqrtps"sv || m == "sqrtpd"sv) && (n == 2 || n == 3)) {
    return Form(FormKey::kSimdSqrt).Set(kTarget, words(0)).Set(kSource, words(n - 1));
  }
  Form conversion = SimdConvertForm(library, m, n, words);
  if (conversion.HasKey()) return conversion;
  if ((m == "comiss"sv || m == "comisd"sv || m == "ucomiss"sv || m == "ucomisd"sv) && n == 2) {
    return Form(FormKey::kSimdCompare)
        .Set(kTarget, words(0))
        .Set(kSource, words(1))
        .Set(kType, Render(library, Form(TypeKey(m.substr(m.size() - 2) == "ss"sv ? "ps" : "pd"))));
  }
  Form namedForm = SimdNamedForm(library, in, m, words);
  if (namedForm.HasKey()) return namedForm;
  // The last resort names the mnemonic as written and its target, so a vector instruction with two
  // or more operands still gets a line.
  return Form(FormKey::kSimdUnknown).Set(kMnemonic, in.mnemonic).Set(kTarget, words(0));
}

}  // namespace precise
