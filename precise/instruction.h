// One instruction text of the host's disassembler, taken apart: prefixes, mnemonic and operands
// with their kinds. Upper- and lower-case listings give the same result; only the names of
// imported functions keep their own letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace precise {

enum class RegisterClass { kGeneral, kSegment, kX87, kMmx, kVector, kMask, kOther };

// Names are views of the register table's own names (which live as long as the program), so
// that taking an instruction apart copies no register name.
struct Register {
  std::string_view name;  // lower case: "eax", "al", "st(1)", "xmm0"
  RegisterClass cls = RegisterClass::kOther;
  int size = 0;           // bits: 8, 16, 32, 64, 80, 128, 256, 512
  std::string_view full;  // general registers: the 32-bit register it is part of ("eax" for "ah")
};

enum class OperandKind {
  kRegister,
  kImmediate,   // 0x1f, 31
  kMemory,      // dword ptr ss:[ebp-0x8]
  kCodeTarget,  // prog.0040a1b2 after a jump or call, also 0040a1b2
  kAddress,     // prog.0048caee as a constant pushed or moved
  kImport,      // <&kernel32.GetVersion>, <jmp.&msvcrt.malloc>
};

struct Import {
  std::string module;    // lower case, as the host prints it: "kernel32"
  std::string function;  // in its own letter case: "GetVersion"
  bool thunk = false;    // <jmp.&...>: the module's jump to the import
};

struct Operand {
  OperandKind kind = OperandKind::kImmediate;
  std::string text;  // lower case (an import's function name kept in its own case)
  Register reg;      // kRegister
  // kImmediate, kCodeTarget, kAddress: the value; kMemory: the displacement as a 32-bit number.
  uint32_t value = 0;
  bool isShort = false;  // kCodeTarget: "short"
  // kMemory
  // These name words of fixed tables, as views of them.
  std::string_view size;      // "byte", "word", "dword", "qword", "tbyte", ...; empty when not printed
  std::string_view segment;   // "ss", "ds", "fs", ...; empty when not printed
  std::string_view base, index;  // 32-bit general register names; empty when absent
  int scale = 1;
  int64_t displacement = 0;  // signed as written: [ebp-0x8] gives -8
  bool absolute = false;     // no base and no index: [0x6d8fdc], fs:[0]
  std::string expression;    // the text between the brackets
  // kImport, and kMemory whose address is an import slot
  bool hasImport = false;
  Import import;

  // As a signed 32-bit number (immediates): 0xffffffff is -1.
  int32_t Signed() const { return static_cast<int32_t>(value); }
};

struct Instruction {
  std::vector<std::string> prefixes;  // "rep", "repe", "repne", "lock" (repz/repnz as repe/repne)
  std::string mnemonic;               // lower case
  std::vector<Operand> operands;
  std::string text;                   // the whole text as given
  // False when an operand could not be read; the mnemonic is still set when there is one.
  bool parsed = false;
};

// Never fails: a text it cannot read gives parsed == false.
Instruction ParseInstruction(std::string_view text);
// The same into an instruction parsed before, whose strings and operands keep their room: for
// readers of many instructions.
void ParseInstructionInto(std::string_view text, Instruction& instruction);

// The register of that name (lower case), or false.
bool LookUpRegister(std::string_view name, Register& reg);

}  // namespace precise
