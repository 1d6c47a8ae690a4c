#include "precise/simd_words.h"

#include <string_view>
#include <cstring>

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
  const char* stem;
  const char* op;
  bool reversed;
};

const X87Arithmetic kX87Arithmetic[] = {
    {"add", "add", false}, {"sub", "sub", false}, {"subr", "sub", true},
    {"mul", "mul", false}, {"div", "div", false}, {"divr", "div", true},
};

bool InFixed(std::string_view m) {
  for (const std::string_view f : kX87Fixed) {
    if (SameWord(m, f)) return true;
  }
  return false;
}

std::string OpWords(const PreciseLibrary& library, const std::string& op) { return Render(library, Form("op." + op)); }

Form X87Arith(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words) {
  std::string m(in.mnemonic.substr(1));
  const bool integer = !m.empty() && m[0] == 'i';
  if (integer) m = m.substr(1);
  const bool pops = !m.empty() && m.back() == 'p';
  if (pops) m.pop_back();
  for (const X87Arithmetic& a : kX87Arithmetic) {
    if (m != a.stem) continue;
    const std::string op = OpWords(library, a.op);
    const size_t n = in.operands.size();
    std::string key;
    Form form;
    if (n == 1 && in.operands[0].kind == OperandKind::kMemory) {
      key = std::string(integer ? "x87.iop" : "x87.op") + (a.reversed ? "r" : "") + ".mem";
      form.Set(kSource, words(0));
    } else if (n == 2 && !integer) {
      key = std::string("x87.op") + (a.reversed ? "r" : "") + (pops ? ".pop" : ".reg");
      form.Set(kTarget, words(0)).Set(kSource, words(1));
    } else if (n == 0 && pops && !integer) {
      key = std::string("x87.op") + (a.reversed ? "r" : "") + ".pop";
      form.Set(kTarget, "st(1)").Set(kSource, "st(0)");
    } else {
      return Form();
    }
    form.SetKey(key);
    return form.Set(kOperation, op);
  }
  return Form();
}

// Packed and scalar arithmetic: addps, vsubsd, paddd, pxor...
struct SimdArithmetic {
  const char* stem;
  const char* op;
};

const SimdArithmetic kSimdArithmetic[] = {
    {"add", "add"}, {"sub", "sub"}, {"mul", "mul"}, {"div", "div"}, {"min", "min"},
    {"max", "max"}, {"and", "and"}, {"or", "or"},   {"xor", "xor"},
};

// Other vector operations by the start of their name (after a leading v): what they do.
struct SimdNamed {
  const char* stem;
  const char* op;
};

const SimdNamed kSimdNamed[] = {
    {"fmaddsub", "fmaddsub"}, {"fmsubadd", "fmaddsub"}, {"fnmadd", "fnmadd"}, {"fnmsub", "fnmsub"},
    {"fmadd", "fmadd"},       {"fmsub", "fmsub"},       {"shuf", "shuffle"},  {"pshuf", "shuffle"},
    {"perm", "shuffle"},      {"unpck", "interleave"},  {"punpck", "interleave"}, {"extract", "extract"},
    {"pextr", "extract"},     {"insert", "insert"},     {"pinsr", "insert"},  {"broadcast", "broadcast"},
    {"pbroadcast", "broadcast"}, {"blend", "blend"},    {"pblend", "blend"},  {"pack", "pack"},
    {"psrl", "shiftright"},   {"psra", "shiftrightsigned"}, {"psll", "shiftleft"}, {"psadbw", "sad"},
    {"pmul", "mul"},          {"pmadd", "muladd"},      {"pcmp", "compare"},  {"cmp", "compare"},
    {"pmovmsk", "signbits"},  {"movmsk", "signbits"},   {"hadd", "hadd"},     {"round", "round"},
    {"rcp", "reciprocal"},    {"rsqrt", "rsqrt"},       {"kmov", "mask"},     {"movlhps", "halves"},
    {"movhlps", "halves"},    {"movddup", "duplicate"}, {"movshdup", "duplicate"}, {"movsldup", "duplicate"},
    {"palignr", "align"},     {"pavg", "average"},      {"pmax", "max"},      {"pmin", "min"},
    {"pabs", "abs"},          {"psign", "sign"},        {"ptest", "test"},    {"andn", "andnot"},
    {"pandn", "andnot"},      {"pmovzx", "widen"},      {"pmovsx", "widen"},  {"addsub", "addsub"},
};

const char* const kSimdMoves[] = {
    "movss", "movsd", "movaps", "movapd", "movups", "movupd", "movdqa", "movdqu", "movdqa32", "movdqa64",
    "movdqu8", "movdqu16", "movdqu32", "movdqu64", "movd", "movq", "movnti", "movntdq", "movntps", "movntpd",
    "movntq",
};

bool IsVector(const Operand& o) {
  return o.kind == OperandKind::kRegister && (o.reg.cls() == RegisterClass::kVector || o.reg.cls() == RegisterClass::kMmx ||
                                              o.reg.cls() == RegisterClass::kMask);
}

std::string TypeKey(const std::string& suffix) {
  if (suffix == "ps"sv || suffix == "ss"sv) return "type.single";
  if (suffix == "pd"sv || suffix == "sd"sv) return "type.double";
  if (suffix == "b"sv || suffix == "sb"sv || suffix == "usb"sv || suffix == "ub"sv) return "type.byte";
  if (suffix == "w"sv || suffix == "sw"sv || suffix == "usw"sv || suffix == "uw"sv) return "type.word";
  if (suffix == "d"sv) return "type.dword";
  if (suffix == "q"sv) return "type.qword";
  if (suffix == "si"sv) return "type.integer";
  if (suffix == "dq"sv || suffix == "pi"sv) return "type.packedinteger";
  return "";
}

// The sources' words joined: "xmm1和xmm2".
std::string Sources(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words) {
  std::string joined;
  for (size_t i = 1; i < in.operands.size(); ++i) {
    if (!joined.empty()) joined += Render(library, Form("word.and"));
    joined += words(i);
  }
  return joined;
}

bool AllSameRegister(const Instruction& in) {
  if (in.operands.size() < 2) return false;
  for (const Operand& o : in.operands) {
    if (o.kind != OperandKind::kRegister || o.reg.name() != in.operands[0].reg.name()) return false;
  }
  return true;
}

}  // namespace

Form X87Form(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words, std::string_view condition) {
  const std::string_view m = in.mnemonic;
  const size_t n = in.operands.size();
  if (InFixed(m) && n == 0) return Form(m);
  if (m == "fld"sv && n == 1) {
    return Form(in.operands[0].kind == OperandKind::kRegister ? "fld.reg" : "fld").Set(kSource, words(0));
  }
  if ((m == "fild"sv || m == "fldcw"sv || m == "fldenv"sv || m == "frstor"sv) && n == 1) return Form(m).Set(kSource, words(0));
  if (m == "fstp"sv && n == 1 && in.operands[0].kind == OperandKind::kRegister && in.operands[0].reg.name() == "st(0)"sv) {
    return Form("fstp.discard");
  }
  if ((m == "fst"sv || m == "fstp"sv || m == "fist"sv || m == "fistp"sv || m == "fisttp"sv || m == "fnstsw"sv || m == "fstsw"sv ||
       m == "fnstcw"sv || m == "fstcw"sv || m == "fnstenv"sv || m == "fstenv"sv || m == "fnsave"sv || m == "ffree"sv) &&
      n == 1) {
    return Form(m).Set(kTarget, words(0));
  }
  if (m == "fxch"sv) return Form("fxch").Set(kSource, n == 0 ? "st(1)"sv : words(n - 1));
  if (m == "fcom"sv || m == "fcomp"sv || m == "fucom"sv || m == "fucomp"sv || m == "ficom"sv || m == "ficomp"sv) {
    if (n > 1) return Form();
    return Form(m).Set(kSource, n == 0 ? "st(1)"sv : words(0));
  }
  if (m == "fcomi"sv || m == "fcomip"sv || m == "fucomi"sv || m == "fucomip"sv) {
    if (n != 2) return Form();
    return Form(m).Set(kSource, words(1));
  }
  if (StartsWith(m, "fcmov") && n == 2) return Form("fcmov").Set(kCondition, condition).Set(kSource, words(1));
  return X87Arith(library, in, words);
}

Form SimdForm(const PreciseLibrary& library, const Instruction& in, const OperandNamer& words) {
  std::string m(in.mnemonic);
  const size_t n = in.operands.size();
  bool vector = false;
  for (const Operand& o : in.operands) vector = vector || IsVector(o);
  if (!vector || n < 2) return Form();
  if (m.size() > 3 && m[0] == 'v') m = m.substr(1);

  for (const char* move : kSimdMoves) {
    if (m == move && n == 2) return Form("simd.move").Set(kTarget, words(0)).Set(kSource, words(1));
  }
  if ((m == "movhps"sv || m == "movhpd"sv || m == "movlps"sv || m == "movlpd"sv) && n == 2) {
    const bool high = m[3] == 'h';
    const bool store = in.operands[0].kind == OperandKind::kMemory;
    return Form(std::string(store ? "simd.store" : "simd.load") + (high ? ".high" : ".low"))
        .Set(kTarget, words(0))
        .Set(kSource, words(1));
  }
  // Clearing a register with itself: xorps xmm0,xmm0; vpxor xmm1,xmm1,xmm1.
  if (AllSameRegister(in) && (m == "xorps"sv || m == "xorpd"sv || m == "pxor"sv || m == "psubb"sv || m == "psubd"sv ||
                              m == "psubq"sv || m == "psubw"sv || m == "subps"sv || m == "subpd"sv)) {
    return Form("clear").Set(kTarget, words(0));
  }
  // Arithmetic: add|sub|... followed by ps, pd, ss, sd; or p + operation + element size.
  const bool integer = m.size() > 1 && m[0] == 'p';
  const std::string body = integer ? m.substr(1) : m;
  for (const SimdArithmetic& a : kSimdArithmetic) {
    if (!StartsWith(body, a.stem)) continue;
    const std::string suffix = body.substr(std::strlen(a.stem));
    const bool logic = std::strcmp(a.op, "and") == 0 || std::strcmp(a.op, "or") == 0 || std::strcmp(a.op, "xor") == 0;
    std::string type = TypeKey(suffix);
    if (integer && logic && suffix.empty()) type = "type.bits";
    if (integer && (suffix == "ps"sv || suffix == "pd"sv || suffix == "ss"sv || suffix == "sd"sv)) type.clear();
    if (!integer && !(suffix == "ps"sv || suffix == "pd"sv || suffix == "ss"sv || suffix == "sd"sv)) type.clear();
    if (type.empty()) break;
    const bool scalar = suffix == "ss"sv || suffix == "sd"sv;
    // Bitwise operations have no element type to speak of.
    Form form(std::string(logic ? "simd.logic" : scalar ? "simd.scalar" : "simd.op") + (n == 3 ? "3" : "2"));
    form.Set(kOperation, Render(library, Form(std::string("vop.") + a.op))).Set(kTarget, words(0));
    if (!logic) form.Set(kType, Render(library, Form(type)));
    form.Set(kSource, words(1));
    if (n == 3) form.Set(kSource2, words(2));
    if (n > 3) return Form();
    return form;
  }
  if ((m == "sqrtss"sv || m == "sqrtsd"sv || m == "sqrtps"sv || m == "sqrtpd"sv) && (n == 2 || n == 3)) {
    return Form("simd.sqrt").Set(kTarget, words(0)).Set(kSource, words(n - 1));
  }
  // Conversions: cvtsi2sd, cvttsd2si, cvtps2pd...
  if (StartsWith(m, "cvt") && m.find('2') != std::string::npos) {
    const bool truncates = m.size() > 3 && m[3] == 't';
    const std::string from = m.substr(truncates ? 4 : 3, m.find('2') - (truncates ? 4 : 3));
    const std::string to = m.substr(m.find('2') + 1);
    const std::string fromType = TypeKey(from == "ss"sv ? "ps" : from);
    const std::string toType = TypeKey(to == "ss"sv ? "ps" : to);
    if (!fromType.empty() && !toType.empty() && (n == 2 || n == 3)) {
      return Form(truncates ? "simd.convert.truncate" : "simd.convert")
          .Set(kTarget, words(0))
          .Set(kSource, words(n - 1))
          .Set(kType, Render(library, Form(fromType)))
          .Set(kType2, Render(library, Form(toType)));
    }
  }
  if ((m == "comiss"sv || m == "comisd"sv || m == "ucomiss"sv || m == "ucomisd"sv) && n == 2) {
    return Form("simd.compare")
        .Set(kTarget, words(0))
        .Set(kSource, words(1))
        .Set(kType, Render(library, Form(TypeKey(m.substr(m.size() - 2) == "ss"sv ? "ps" : "pd"))));
  }
  for (const SimdNamed& named : kSimdNamed) {
    if (StartsWith(m, named.stem)) {
      // A last immediate is the operation's parameter (a shift count, a lane), not a source.
      const bool immediate = in.operands.back().kind == OperandKind::kImmediate;
      Instruction sources = in;
      if (immediate) sources.operands.pop_back();
      Form form(immediate ? "simd.named.imm" : "simd.named");
      form.Set(kOperation, Render(library, Form(std::string("vop.") + named.op)))
          .Set(kMnemonic, in.mnemonic)
          .Set(kTarget, words(0))
          .Set(kSource, Sources(library, sources, words));
      if (immediate) form.Set(kValue, in.operands.back().text);  // as written, a lane mask or a count
      return form;
    }
  }
  return Form("simd.unknown").Set(kMnemonic, in.mnemonic).Set(kTarget, words(0));
}

}  // namespace precise
