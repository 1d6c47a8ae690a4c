/*
 * Builds the live comment for the instruction at eip. The host text is parsed and the operand
 * values are read. Extra pieces are gathered: registers, the memory operand, a call's target, a
 * return's address and, for a catalogued import, its arguments. The precise engine's sentence
 * comes first, the pieces follow between kOpen and kClose joined by kComma, and a jump prediction
 * comes last.
 */
#include "live/live_comment.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "live/call_arguments.h"
#include "live/conditions.h"
#include "precise/call_notes.h"
#include "precise/commenter.h"
#include "precise/function_context.h"

namespace live {

namespace {

constexpr const char* kComma = "\xA3\xAC";             // ，
constexpr const char* kOpen = "\xA3\xA8";              // （
constexpr const char* kClose = "\xA3\xA9";             // ）
constexpr const char* kSemicolon = "\xA3\xBB";         // ；
constexpr const char* kJumps = "\xBB\xE1\xCC\xF8\xD7\xAA";        // 会跳转
constexpr const char* kFallsThrough = "\xB2\xBB\xCC\xF8\xD7\xAA"; // 不跳转
constexpr const char* kUnreadable = "\xB2\xBB\xBF\xC9\xB6\xC1";   // 不可读
constexpr const char* kReturnsTo = "\xB7\xB5\xBB\xD8\xB5\xBD";    // 返回到
constexpr const char* kTarget = "\xC4\xBF\xB1\xEA";               // 目标
constexpr const char* kAddress = "\xB5\xD8\xD6\xB7";              // 地址

std::string Hex(uint64_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%" PRIX64, value);
  return buffer;
}

std::string Address(uint32_t address) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", address);
  return buffer;
}

std::string MemoryPiece(const MemoryValue& memory) {
  // For lea, write-only operands and sizes OperandBytes does not know, only the address is shown,
  // because no contents were read.
  if (memory.addressOnly || memory.size == 0) return kAddress + Address(memory.address);
  const std::string where = "[" + Address(memory.address) + "]";
  return memory.readable ? where + "=" + Hex(memory.value) : where + kUnreadable;
}

// Where a call goes when the instruction does not write it: the register or memory that holds it.
bool CallTarget(const precise::Instruction& instruction, const Registers& registers, const OperandValues& values,
                uint32_t& target) {
  if (instruction.operands.size() != 1) return false;
  const precise::Operand& operand = instruction.operands[0];
  switch (operand.kind) {
    case precise::OperandKind::kRegister:
      return RegisterValue(registers, operand.reg.name(), target);
    case precise::OperandKind::kMemory:
      // Only a readable dword counts as a call target; any other size, or an unread slot, gives no
      // target piece.
      if (!values.memory.readable || values.memory.size != 4) return false;
      target = static_cast<uint32_t>(values.memory.value);
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string LiveComment(const precise::PreciseLibrary& library, const std::string& text, const Registers& registers,
                        Memory& memory) {
  precise::Instruction instruction = precise::ParseInstruction(text);
  const std::string mnemonic(instruction.mnemonic);
  const OperandValues values = ReadOperandValues(instruction, registers, memory);

  std::vector<std::string> pieces;
  for (const RegisterValueShown& shown : values.registers) pieces.push_back(shown.name + "=" + Hex(shown.value));
  if (values.memory.present) pieces.push_back(MemoryPiece(values.memory));
  uint32_t target = 0;
  if (mnemonic == "call" && CallTarget(instruction, registers, values, target)) {
    pieces.push_back(kTarget + Address(target));
  }
  if (precise::IsReturn(mnemonic)) {
    uint8_t bytes[4] = {};
    const uint32_t esp = registers.general[kEsp];
    const bool readable = memory.Read(esp, bytes, sizeof bytes);
    // The return address is assembled little-endian from the four bytes at esp. The top byte is
    // widened to uint32_t before the shift by 24.
    const uint32_t back = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    pieces.push_back(readable ? kReturnsTo + Address(back) : "[" + Address(esp) + "]" + kUnreadable);
  }

  // The function view holds just this one instruction at eip. The engine's sentence is therefore
  // element 0, and no neighbouring instruction or frame is consulted.
  std::vector<uint32_t> addresses{registers.eip};
  std::vector<precise::Instruction> instructions{std::move(instruction)};
  const precise::FunctionView view = precise::AnalyseFunction(std::move(addresses), std::move(instructions), false);
  std::string comment = precise::CommentFunction(library, view)[0];
  // A call to an import the catalogue knows: its arguments' values by their parameters' names.
  if (const ApiFunction* function = precise::CallFunction(library, view, 0)) {
    // At the pause the call has not yet pushed its return address, so esp points at the first
    // argument.
    AppendArgumentValues(*function, registers.general[kEsp], memory, pieces);
  }

  if (!pieces.empty()) {
    comment += kOpen;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) comment += kComma;
      comment += pieces[i];
    }
    comment += kClose;
  }
  const JumpPrediction jump = PredictJump(mnemonic, registers);
  if (jump != JumpPrediction::kNotAJump) {
    // The separator goes in only when something precedes it; otherwise the prediction stands
    // alone.
    if (!comment.empty()) comment += kSemicolon;
    comment += jump == JumpPrediction::kJumps ? kJumps : kFallsThrough;
  }
  return comment;
}

}  // namespace live
