// The precise engine's reading of instruction texts in the host's dialect.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "precise/instruction.h"
#include "precise/text_helpers.h"

namespace {

using precise::Instruction;
using precise::Operand;
using precise::OperandKind;
using precise::ParseInstruction;

// A compact picture of an operand, so that one table row says everything about it.
std::string Describe(const Operand& o) {
  switch (o.kind) {
    case OperandKind::kRegister:
      return "reg " + std::string(o.reg.name()) + "/" + std::to_string(o.reg.size()) +
             (o.reg.full().empty() ? "" : "/" + std::string(o.reg.full()));
    case OperandKind::kImmediate:
      return "imm " + std::to_string(o.value) + " signed " + std::to_string(o.Signed());
    case OperandKind::kCodeTarget:
      return std::string("target ") + std::to_string(o.value) + (o.isShort ? " short" : "");
    case OperandKind::kAddress:
      return "address " + std::to_string(o.value);
    case OperandKind::kImport:
      return "import " + std::string(o.import.module()) + "." + std::string(o.import.function()) + (o.import.thunk() ? " thunk" : "");
    case OperandKind::kMemory: {
      std::string d = "mem " + std::string(o.size) + " " + std::string(o.segment) + ":" + std::string(o.base) + "+" +
                      std::string(o.index) + "*" + std::to_string(o.scale) +
                      "+" + std::to_string(o.displacement);
      if (o.absolute) d += " absolute";
      if (o.hasImport) d += " import " + std::string(o.import.module()) + "." + std::string(o.import.function());
      return d;
    }
  }
  return "?";
}

std::string Describe(const Instruction& i) {
  if (!i.parsed) {
    std::string d = "unparsed '" + std::string(i.mnemonic) + "'";
    for (const std::string_view p : i.prefixes()) d += " after " + std::string(p);
    return d;
  }
  std::string d;
  for (const std::string_view p : i.prefixes()) d += std::string(p) + " ";
  d += i.mnemonic;
  for (const Operand& o : i.operands) d += " | " + Describe(o);
  return d;
}

struct Case {
  const char* text;
  const char* expected;
};

const Case kCases[] = {
    {"retn", "retn"},
    {"retn 0x8", "retn | imm 8 signed 8"},
    {"push ebp", "push | reg ebp/32/ebp"},
    {"mov ebp,esp", "mov | reg ebp/32/ebp | reg esp/32/esp"},
    {"mov byte ptr ds:[eax],cl", "mov | mem byte ds:eax+*1+0 | reg cl/8/ecx"},
    {"movzx ecx,byte ptr ds:[edi+0x8]", "movzx | reg ecx/32/ecx | mem byte ds:edi+*1+8"},
    {"add edx,dword ptr ds:[eax+0x48]", "add | reg edx/32/edx | mem dword ds:eax+*1+72"},
    {"mov eax,dword ptr ss:[ebp-0x8]", "mov | reg eax/32/eax | mem dword ss:ebp+*1+-8"},
    {"MOV EAX,DWORD PTR SS:[EBP-0x8]", "mov | reg eax/32/eax | mem dword ss:ebp+*1+-8"},
    {"lea eax,dword ptr ds:[eax+ecx*4+0x10]", "lea | reg eax/32/eax | mem dword ds:eax+ecx*4+16"},
    {"jmp dword ptr ds:[edx*4+0x6d8fdc]", "jmp | mem dword ds:+edx*4+7180252"},
    {"mov eax,dword ptr fs:[0]", "mov | reg eax/32/eax | mem dword fs:+*1+0 absolute"},
    {"mov eax,dword ptr fs:[0x30]", "mov | reg eax/32/eax | mem dword fs:+*1+48 absolute"},
    {"sub esp,0x14", "sub | reg esp/32/esp | imm 20 signed 20"},
    {"and esp,0xfffffff0", "and | reg esp/32/esp | imm 4294967280 signed -16"},
    {"shl eax,1", "shl | reg eax/32/eax | imm 1 signed 1"},
    {"jnz short prog.0040a1b2", "jnz | target 4235698 short"},
    {"JNZ SHORT PROG.0040A1B2", "jnz | target 4235698 short"},
    {"call prog.00401234", "call | target 4198964"},
    {"call 77c10000", "call | target 2009137152"},
    {"push prog.0048caee", "push | address 4770542"},
    {"call dword ptr ds:[<&kernel32.GetVersion>]", "call | mem dword ds:+*1+0 absolute import kernel32.GetVersion"},
    {"CALL DWORD PTR DS:[<&KERNEL32.GetVersion>]", "call | mem dword ds:+*1+0 absolute import kernel32.GetVersion"},
    {"call <jmp.&msvcrt.malloc>", "call | import msvcrt.malloc thunk"},
    {"jmp dword ptr ds:[<&msvcrt.exit>]", "jmp | mem dword ds:+*1+0 absolute import msvcrt.exit"},
    {"mov esi,dword ptr ds:[<&api-ms-win-crt-heap-l1-1-0.free>]",
     "mov | reg esi/32/esi | mem dword ds:+*1+0 absolute import api-ms-win-crt-heap-l1-1-0.free"},
    {"rep stos dword ptr es:[edi],eax", "rep stos | mem dword es:edi+*1+0 | reg eax/32/eax"},
    {"repne scas byte ptr es:[edi]", "repne scas | mem byte es:edi+*1+0"},
    {"repnz scas byte ptr es:[edi]", "repne scas | mem byte es:edi+*1+0"},
    {"lock xadd dword ptr ds:[ecx],eax", "lock xadd | mem dword ds:ecx+*1+0 | reg eax/32/eax"},
    {"  REPZ LOCK cmpsb", "repe lock cmpsb"},
    {"rep ", "rep"},
    {"fld tbyte ptr ss:[esp+0x10]", "fld | mem tbyte ss:esp+*1+16"},
    {"fxch st(1)", "fxch | reg st(1)/80"},
    {"faddp st(1),st", "faddp | reg st(1)/80 | reg st/80"},
    {"vaddps ymm0,ymm1,ymmword ptr ds:[eax]", "vaddps | reg ymm0/256 | reg ymm1/256 | mem ymmword ds:eax+*1+0"},
    {"imul eax,ecx,0x1c", "imul | reg eax/32/eax | reg ecx/32/ecx | imm 28 signed 28"},
    {"xchg ax,ax", "xchg | reg ax/16/eax | reg ax/16/eax"},
    {"pop es", "pop | reg es/16"},
    {"mov dword ptr ss:[ebp+0x68],0x0", "mov | mem dword ss:ebp+*1+104 | imm 0 signed 0"},
    // Every size word and segment register, each told by its first letter.
    {"mov byte ptr es:[edi],al", "mov | mem byte es:edi+*1+0 | reg al/8/eax"},
    {"mov word ptr cs:[eax],ax", "mov | mem word cs:eax+*1+0 | reg ax/16/eax"},
    {"fld qword ptr gs:[eax]", "fld | mem qword gs:eax+*1+0"},
    {"lgdt fword ptr ds:[eax]", "lgdt | mem fword ds:eax+*1+0"},
    {"movq mmword ptr ss:[esp],mm0", "movq | mem mmword ss:esp+*1+0 | reg mm0/64"},
    {"movdqa oword ptr ds:[eax],xmm0", "movdqa | mem oword ds:eax+*1+0 | reg xmm0/128"},
    {"movaps xmmword ptr ds:[eax],xmm7", "movaps | mem xmmword ds:eax+*1+0 | reg xmm7/128"},
    {"vmovaps zmmword ptr fs:[eax],zmm31", "vmovaps | mem zmmword fs:eax+*1+0 | reg zmm31/512"},
    {"MOV ESI,EDI", "mov | reg esi/32/esi | reg edi/32/edi"},
    {"xchg ebx,edx", "xchg | reg ebx/32/ebx | reg edx/32/edx"},
    // Letters after an import in brackets are read lowered like all others.
    {"MOV EAX,DWORD PTR DS:[<&KERNEL32.GetVersion>+EAX*4]",
     "mov | reg eax/32/eax | mem dword ds:+eax*4+0 import kernel32.GetVersion"},
    // What the parser cannot read: said so, never half-read.
    {"", "unparsed ''"},
    {"mov eax,", "unparsed 'mov'"},
    {"mov eax,[ebp-]", "unparsed 'mov'"},
    {"mov eax,dword ptr ss:[ebp-0x8", "unparsed 'mov'"},
    {"mov eax,dword ptr ss:[ebp*3]", "unparsed 'mov'"},
    {"jmp far 0x1b:0x401000", "unparsed 'jmp'"},
    {"(bad)", "unparsed ''"},
    {"mov eax,ebp]", "unparsed 'mov'"},
    {"call dword ptr ds:[<&kernel32.>]", "unparsed 'call'"},
    {"mov eax,0x123456789", "unparsed 'mov'"},
    {"push short 0x1", "unparsed 'push'"},
    // Near misses of a size word, a segment register and a mnemonic.
    {"mov eax,dword  ptr ds:[eax]", "unparsed 'mov'"},
    {"mov eax,dwordptr ds:[eax]", "unparsed 'mov'"},
    {"mov eax,d ptr ds:[eax]", "unparsed 'mov'"},
    {"mov eax,byte ptr", "unparsed 'mov'"},
    {"mov eax,dword ptr xs:[eax]", "unparsed 'mov'"},
    {"mov eax,dword ptr sx:[eax]", "unparsed 'mov'"},
    {"mo,v eax", "unparsed ''"},
    // The prefixes stay read when the rest is not.
    {"lock mov eax,", "unparsed 'mov' after lock"},
    {"repnz (bad)", "unparsed '' after repne"},
};

TEST(PreciseInstruction, ReadsTheHostDialect) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Describe(ParseInstruction(c.text)), c.expected) << c.text;
  }
}

// Everything an instruction holds, with the texts Describe leaves out.
std::string Whole(const Instruction& i) {
  std::string d = Describe(i) + " [" + std::string(i.text()) + "] mnemonic " + std::string(i.mnemonic);
  for (const Operand& o : i.operands) {
    d += " [" + std::string(o.text) + "] [" + std::string(o.expression()) + "]";
    if (o.hasImport) d += " " + std::string(o.import.module()) + "." + std::string(o.import.function());
  }
  return d;
}

TEST(PreciseInstruction, ReadsIntoAnInstructionReadBeforeAsIntoANewOne) {
  // Each case read into the instruction the case before (and, backwards, the case after) left:
  // texts with and without capital letters, prefixes and imports follow each other.
  Instruction reused;
  for (const bool backwards : {false, true}) {
    for (size_t n = 0; n < std::size(kCases); ++n) {
      const Case& c = kCases[backwards ? std::size(kCases) - 1 - n : n];
      precise::ParseInstructionInto(c.text, reused);
      EXPECT_EQ(Whole(reused), Whole(ParseInstruction(c.text))) << c.text;
    }
  }
}

TEST(PreciseInstruction, ReadsTheSameWhateverTheLetterCase) {
  // The same instruction in lower case, in capitals and mixed: the same mnemonic, prefixes and
  // operand texts in lower case, but an import's function name in its own case and the text as given.
  struct Cased {
    const char* lower;
    const char* other;
  };
  const Cased cases[] = {
      {"mov eax,dword ptr ss:[ebp-0x8]", "MOV EAX,DWORD PTR SS:[EBP-0X8]"},
      {"lock xadd dword ptr ds:[ecx],eax", "LOCK xadd dword ptr ds:[ecx],eax"},
      {"  repz lock cmpsb", "  REPZ Lock cmpsb"},
      {"rep stos dword ptr es:[edi],eax", "rep stos dword ptr es:[edi],EAX"},
      {"mov eax,dword ptr ds:[eax+0x8+0x10-0x4]", "mov eax,dword ptr ds:[eax+0x8+0x10-0X4]"},
      {"call dword ptr ds:[<&kernel32.GetVersion>]", "CALL DWORD PTR DS:[<&KERNEL32.GetVersion>]"},
      {"mov esi,dword ptr ds:[<&msvcrt.free>+eax*4]", "Mov Esi,Dword Ptr Ds:[<&Msvcrt.free>+Eax*4]"},
      {"push \xB6\x41", "PUSH \xB6\x41"},
      {"mov dword ptr ds:[eax+0x0+0x0+0x0+0x0+0x0+0x0+0x0],ecx", "MOV DWORD PTR DS:[EAX+0X0+0X0+0X0+0X0+0X0+0X0+0X0],ECX"},
  };
  for (const Cased& c : cases) {
    const Instruction lower = ParseInstruction(c.lower);
    const Instruction other = ParseInstruction(c.other);
    EXPECT_EQ(other.text(), c.other);
    EXPECT_EQ(Describe(other), Describe(lower)) << c.other;
    std::string prefixes, otherPrefixes;
    for (const std::string_view p : lower.prefixes()) prefixes += std::string(p) + " ";
    for (const std::string_view p : other.prefixes()) otherPrefixes += std::string(p) + " ";
    EXPECT_EQ(otherPrefixes, prefixes) << c.other;
    EXPECT_EQ(other.mnemonic, lower.mnemonic) << c.other;
    ASSERT_EQ(other.operands.size(), lower.operands.size()) << c.other;
    for (size_t n = 0; n < lower.operands.size(); ++n) {
      const Operand& o = other.operands[n];
      EXPECT_EQ(o.expression(), lower.operands[n].expression()) << c.other;
      if (o.hasImport) {
        // The import's name keeps the case it is written in, in the text too.
        EXPECT_EQ(o.import.function(), lower.operands[n].import.function()) << c.other;
        EXPECT_EQ(o.import.module(), lower.operands[n].import.module()) << c.other;
        EXPECT_EQ(precise::LowerAscii(o.text), precise::LowerAscii(lower.operands[n].text)) << c.other;
      } else {
        EXPECT_EQ(o.text, lower.operands[n].text) << c.other;
      }
    }
  }
}

TEST(PreciseInstruction, CopiesAndMovesViewTextsThatOutliveTheOriginal) {
  // The texts are views of the instruction's room: a copy must view its own, a move must take it
  // along, and both must hold when the original is read into again or gone: texts with and
  // without capital letters, prefixes and imports.
  for (const std::string text : {"CALL DWORD PTR DS:[<&KERNEL32.GetVersion>]", "call dword ptr ds:[<&kernel32.GetVersion>]",
                                 "lock xadd dword ptr ds:[ecx+0x8],eax", "  REPNZ scas byte ptr es:[edi]"}) {
    const std::string expected = Whole(ParseInstruction(text));
    std::vector<Instruction> kept;
    {
      Instruction original = ParseInstruction(text);
      Instruction copy = original;
      Instruction assigned = ParseInstruction("nop");
      assigned = original;
      kept.push_back(std::move(copy));
      kept.push_back(assigned);
      kept.push_back(std::move(original));
      kept.push_back(Instruction(kept.front()));
      precise::ParseInstructionInto("PUSH EAX", assigned);  // reads into its own room only
    }
    kept.reserve(kept.capacity() * 2);  // moved once more, to new places
    for (const Instruction& i : kept) {
      EXPECT_EQ(Whole(i), expected);
      EXPECT_EQ(i.text(), text);
    }
    Instruction movedFrom = ParseInstruction(text);
    const Instruction taken = std::move(movedFrom);
    const Instruction copyOfMovedFrom = movedFrom;  // a moved-from instruction is still copied safely
    precise::ParseInstructionInto(text, movedFrom);
    EXPECT_EQ(Whole(movedFrom), expected);
    EXPECT_EQ(Whole(taken), expected);
  }
  const Instruction i = ParseInstruction("CALL DWORD PTR DS:[<&KERNEL32.GetVersion>]");
  const Instruction copy = i;
  ASSERT_EQ(copy.operands.size(), 1u);
  EXPECT_EQ(copy.operands[0].text, "dword ptr ds:[<&KERNEL32.GetVersion>]");
  EXPECT_EQ(copy.operands[0].expression(), "<&kernel32.getversion>");
  EXPECT_EQ(copy.operands[0].import.function(), "GetVersion");
}

TEST(PreciseInstruction, KeepsTheImportsOwnLetterCaseInTheText) {
  const Instruction i = ParseInstruction("CALL DWORD PTR DS:[<&KERNEL32.GetVersion>]");
  ASSERT_TRUE(i.parsed);
  EXPECT_EQ(i.operands[0].text, "dword ptr ds:[<&KERNEL32.GetVersion>]");
  EXPECT_EQ(i.operands[0].import.module(), "kernel32");
}

TEST(PreciseInstruction, ReadsATextLongerThanTheHostsLines) {
  // Over 256 bytes, longer than the host prints: the instruction's room grows for it.
  std::string terms;
  for (int i = 0; i < 130; ++i) terms += "0+";
  for (const std::string& text :
       {"mov dword ptr ds:[eax+" + terms + "0x8],ecx", "MOV DWORD PTR DS:[EAX+" + terms + "0X8],ECX"}) {
    ASSERT_GT(text.size(), 256u);
    const Instruction i = ParseInstruction(text);
    EXPECT_EQ(Describe(i), "mov | mem dword ds:eax+*1+8 | reg ecx/32/ecx") << text;
    ASSERT_EQ(i.operands.size(), 2u);
    EXPECT_EQ(i.operands[0].expression(), "eax+" + terms + "0x8");
  }
}

TEST(PreciseInstruction, StepsOverDoubleByteCharacters) {
  // A trail byte that looks like a comma or a bracket does not split the text.
  const Instruction i = ParseInstruction("push \xB6\x2C\xB6\x5B");
  EXPECT_FALSE(i.parsed);
  EXPECT_EQ(i.mnemonic, "push");
}

TEST(PreciseInstruction, LowersAsciiLettersOnlyOutsideDoubleByteCharacters) {
  // Every byte value at every place of a text longer than eight bytes (lowered eight at a time
  // while no byte is above 0x7F), after a letter and after a lead byte whose trail it then is.
  for (int value = 0; value < 256; ++value) {
    for (size_t at = 0; at < 20; ++at) {
      for (const char before : {'Q', '\xB6'}) {
        std::string text = "MOV EAX,DWORD PTR [EBX+0X4]";
        text[at] = before;
        text[at + 1] = static_cast<char>(value);
        std::string expected = text;
        for (size_t i = 0; i < expected.size(); ++i) {
          const unsigned char c = static_cast<unsigned char>(expected[i]);
          if (c >= 0x81 && c <= 0xFE && i + 1 < expected.size()) {
            ++i;
          } else if (c >= 'A' && c <= 'Z') {
            expected[i] = static_cast<char>(c + 32);
          }
        }
        ASSERT_EQ(precise::LowerAscii(text), expected) << value << " at " << at;
      }
    }
  }
}

}  // namespace
