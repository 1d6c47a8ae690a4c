// One instruction text of the host's disassembler, taken apart: prefixes, mnemonic and operands
// with their kinds. Upper- and lower-case listings give the same result; only the names of
// imported functions keep their own letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "precise/mnemonic_class.h"

namespace precise {

enum class RegisterClass : uint8_t { kGeneral, kSegment, kX87, kMmx, kVector, kMask, kOther };

// One row of the register table. Names are views of the table's own names (which live as long
// as the program), so that taking an instruction apart copies no register name.
struct RegisterInfo {
  std::string_view name;  // lower case: "eax", "al", "st(1)", "xmm0"
  RegisterClass cls = RegisterClass::kOther;
  int size = 0;           // bits: 8, 16, 32, 64, 80, 128, 256, 512
  std::string_view full;  // general registers: the 32-bit register it is part of ("eax" for "ah")
};

inline constexpr RegisterInfo kNoRegister{};

// A register operand names its row of the table: a pointer rather than a copy of the row, so
// that an operand stays small and a long function's operands stay in the caches.
class Register {
 public:
  constexpr Register() = default;
  explicit constexpr Register(const RegisterInfo* info) : info_(info) {}
  constexpr std::string_view name() const { return info_->name; }
  constexpr RegisterClass cls() const { return info_->cls; }
  constexpr int size() const { return info_->size; }
  constexpr std::string_view full() const { return info_->full; }

 private:
  const RegisterInfo* info_ = &kNoRegister;
};

// The words of a memory operand's fixed tables: size words, segment registers and the 32-bit
// general registers that may be a base or an index. A memory operand names them by their number
// here, so that filling one costs a byte.
inline constexpr std::string_view kTableWords[] = {
    "",      "byte",  "word",    "dword",   "qword",   "tbyte",  "fword", "xmmword", "ymmword", "zmmword",
    "mmword", "oword", "es",     "cs",      "ss",      "ds",     "fs",    "gs",      "eax",     "ecx",
    "edx",   "ebx",   "esp",     "ebp",     "esi",     "edi",
};
inline constexpr uint8_t kFirstSizeWord = 1, kFirstSegment = 12, kFirstGeneral32 = 18;

// One of those words, read as a view of it; the default is the empty word (not printed, absent).
class TableWord {
 public:
  constexpr TableWord() = default;
  explicit constexpr TableWord(uint8_t code) : code_(code) {}
  constexpr operator std::string_view() const { return kTableWords[code_]; }
  constexpr bool empty() const { return code_ == 0; }
  constexpr size_t size() const { return kTableWords[code_].size(); }
  constexpr uint8_t code() const { return code_; }

  friend constexpr bool operator==(TableWord a, TableWord b) { return a.code_ == b.code_; }
  friend constexpr bool operator!=(TableWord a, TableWord b) { return a.code_ != b.code_; }
  friend constexpr bool operator==(TableWord a, std::string_view b) { return std::string_view(a) == b; }
  friend constexpr bool operator!=(TableWord a, std::string_view b) { return std::string_view(a) != b; }
  friend constexpr bool operator==(std::string_view a, TableWord b) { return a == std::string_view(b); }
  friend constexpr bool operator!=(std::string_view a, TableWord b) { return a != std::string_view(b); }

 private:
  uint8_t code_ = 0;
};

enum class OperandKind : uint8_t {
  kRegister,
  kImmediate,   // 0x1f, 31
  kMemory,      // dword ptr ss:[ebp-0x8]
  kCodeTarget,  // prog.0040a1b2 after a jump or call, also 0040a1b2
  kAddress,     // prog.0048caee as a constant pushed or moved
  kImport,      // <&kernel32.GetVersion>, <jmp.&msvcrt.malloc>
};

// The texts of an instruction's parts are views of the room its instruction keeps (see
// Instruction): valid while the instruction lives and is not parsed into again.
// The module's name and the function's lie one after the other, so that one pointer views both
// and an operand stays small.
class Import {
 public:
  Import() : functionSize_(0), thunk_(0) {}
  // `names`: the module's name followed at once by the function's.
  Import(const char* names, size_t moduleSize, size_t functionSize, bool thunk)
      : names_(names),
        moduleSize_(static_cast<uint32_t>(moduleSize)),
        functionSize_(static_cast<uint32_t>(functionSize)),
        thunk_(thunk ? 1 : 0) {}

  std::string_view module() const { return std::string_view(names_, moduleSize_); }  // lower case: "kernel32"
  std::string_view function() const {  // in its own letter case: "GetVersion"
    return std::string_view(names_ == nullptr ? nullptr : names_ + moduleSize_, functionSize_);
  }
  bool thunk() const { return thunk_ != 0; }  // <jmp.&...>: the module's jump to the import
  const char* names() const { return names_; }

 private:
  const char* names_ = nullptr;
  uint32_t moduleSize_ = 0;
  // The flag beside the length, which no text of an instruction comes near: 16 bytes in all.
  uint32_t functionSize_ : 31;
  uint32_t thunk_ : 1;
};

// The members read first (kind, flags, table words, value) come first, so that they share the
// operand's first cache line; the texts follow.
struct Operand {
  OperandKind kind = OperandKind::kImmediate;
  bool isShort = false;   // kCodeTarget: "short"
  bool absolute = false;  // kMemory: no base and no index: [0x6d8fdc], fs:[0]
  // kImport, and kMemory whose address is an import slot
  bool hasImport = false;
  // kMemory
  TableWord size;         // "byte", "word", "dword", "qword", "tbyte", ...; empty when not printed
  TableWord segment;      // "ss", "ds", "fs", ...; empty when not printed
  TableWord base, index;  // 32-bit general register names; empty when absent
  uint8_t scale = 1;
  // kImmediate, kCodeTarget, kAddress: the value; kMemory: the displacement as a 32-bit number.
  uint32_t value = 0;
  Register reg;                 // kRegister
  int64_t displacement = 0;     // kMemory: signed as written: [ebp-0x8] gives -8
  std::string_view text;        // lower case (an import's function name kept in its own case)
  // kMemory: the text between the brackets, lower case, kept as where it lies from the text's
  // start (both lie in the instruction's room; a text that mixes cases lies after the lower-case
  // copy the expression views, so the distance may be negative) and its length.
  int32_t expressionFrom = 0;
  uint32_t expressionSize = 0;
  Import import;

  // Provided, so that a new operand (one the operands' vector grows by) gets only the members'
  // initial values above, not a clearing of all its bytes first: the compiler makes that a
  // string store instruction, whose start-up costs more than the stores.
  Operand() {}

  // As a signed 32-bit number (immediates): 0xffffffff is -1.
  int32_t Signed() const { return static_cast<int32_t>(value); }

  std::string_view expression() const { return std::string_view(text.data() + expressionFrom, expressionSize); }
  // `expression` views the same room as `text`, which is set.
  void SetExpression(std::string_view expression) {
    expressionFrom = static_cast<int32_t>(expression.data() - text.data());
    expressionSize = static_cast<uint32_t>(expression.size());
  }
};

// The prefixes of an instruction, read from its text when asked: the host prints one or two at
// most and few instructions have any, so that an instruction keeps only where they lie.
class PrefixWords {
 public:
  // `words`: the prefix words as the parser met them, each followed by one blank.
  explicit PrefixWords(std::string_view words) : words_(words) {}

  class Iterator {
   public:
    explicit Iterator(std::string_view rest) : rest_(rest) {}
    // "rep", "repe", "repne" or "lock" (repz/repnz as repe/repne).
    std::string_view operator*() const;
    Iterator& operator++();
    bool operator!=(const Iterator& other) const { return rest_.size() != other.rest_.size(); }

   private:
    std::string_view rest_;
  };

  Iterator begin() const { return Iterator(words_); }
  Iterator end() const { return Iterator(words_.substr(words_.size())); }
  bool empty() const { return words_.empty(); }

 private:
  std::string_view words_;
};

// The members every pass over a function reads (operands, mnemonic, its class, parsed) come
// first, and the rest is kept small, so that a long function's instructions take few cache lines.
struct Instruction {
  std::vector<Operand> operands;
  std::string_view mnemonic;  // lower case
  // The mnemonic's class, worked out as it is read: the analysis then need not read the text again.
  MnemonicClass mnemonicClass;
  // False when an operand could not be read; the mnemonic is still set when there is one.
  bool parsed = false;
  // What the mnemonic and the operands' texts view: the text as given (at the start), its
  // lower-case copy and the few texts that mix both (an import's name keeps its letter case).
  // On the heap, so that the views stay valid when the instruction is moved; a copy views its
  // own room.
  std::unique_ptr<char[]> room;
  uint32_t roomSize = 0;
  uint32_t textSize = 0;

  Instruction() = default;
  Instruction(Instruction&&) = default;
  Instruction& operator=(Instruction&&) = default;
  Instruction(const Instruction& other);
  Instruction& operator=(const Instruction& other);
  ~Instruction() = default;

  // The whole text as given.
  std::string_view text() const { return room == nullptr ? std::string_view() : std::string_view(room.get(), textSize); }
  // "rep", "repe", "repne", "lock" (repz/repnz as repe/repne), in the order written.
  PrefixWords prefixes() const;
};

// Never fails: a text it cannot read gives parsed == false.
Instruction ParseInstruction(std::string_view text);
// The same into an instruction parsed before, whose strings and operands keep their room: for
// readers of many instructions.
void ParseInstructionInto(std::string_view text, Instruction& instruction);

}  // namespace precise
