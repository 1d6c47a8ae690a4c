/*
 * Collects what an instruction reads at a pause. This covers the general registers named as
 * operands or inside a memory address, each listed once in order of appearance. It also covers at
 * most one memory operand, with its address and, when read, its contents. WritesFirstOperandOnly
 * decides whether the first operand's current value matters, and EffectiveAddress computes the
 * memory address from the register block.
 */
#include "live/operand_values.h"

#include <algorithm>
#include <string_view>

namespace live {

namespace {

constexpr std::string_view kWriteOnly[] = {"mov", "movzx", "movsx", "lea", "pop", "movd", "movq", "stos", "movs"};

// xor eax,eax and sub eax,eax give 0 whatever the register held.
bool ClearsRegister(const precise::Instruction& instruction) {
  const auto& ops = instruction.operands;
  // Both operands must be the same register, as in xor eax,eax; ReadOperandValues then returns
  // nothing.
  return (instruction.mnemonic == "xor" || instruction.mnemonic == "sub") && ops.size() == 2 &&
         ops[0].kind == precise::OperandKind::kRegister && ops[1].kind == precise::OperandKind::kRegister &&
         ops[0].reg.name() == ops[1].reg.name();
}

void AddRegister(std::string_view name, const Registers& registers, OperandValues& values) {
  if (name.empty()) return;
  for (const RegisterValueShown& shown : values.registers) {
    // Duplicates are dropped. In mov eax,[eax+eax*2] the base and index add eax only once.
    if (shown.name == name) return;
  }
  uint32_t value = 0;
  if (RegisterValue(registers, name, value)) values.registers.push_back({std::string(name), value});
}

}  // namespace

size_t OperandBytes(std::string_view size) {
  if (size == "byte") return 1;
  if (size == "word") return 2;
  if (size == "dword") return 4;
  if (size == "qword") return 8;
  return 0;
}

bool EffectiveAddress(const precise::Operand& operand, const Registers& registers, uint32_t& address) {
  if (operand.segment == "fs" || operand.segment == "gs") return false;
  // [<&dll.f>]: the text names the import, not the slot's address.
  if (operand.hasImport) return false;
  // The sum wraps modulo 2^32: displacement 0xFFFFFFFC with base 0x1000 gives 0x00000FFC.
  uint32_t sum = static_cast<uint32_t>(operand.displacement);
  uint32_t value = 0;
  if (!operand.base.empty()) {
    if (!RegisterValue(registers, operand.base, value)) return false;
    sum += value;
  }
  if (!operand.index.empty()) {
    if (!RegisterValue(registers, operand.index, value)) return false;
    sum += value * static_cast<uint32_t>(operand.scale);
  }
  address = sum;
  return true;
}

bool WritesFirstOperandOnly(std::string_view mnemonic) {
  // Any mnemonic longer than set that starts with it, such as sete or setnz, counts as write-only.
  if (mnemonic.size() > 3 && mnemonic.compare(0, 3, "set") == 0) return true;
  return std::find(std::begin(kWriteOnly), std::end(kWriteOnly), mnemonic) != std::end(kWriteOnly);
}

OperandValues ReadOperandValues(const precise::Instruction& instruction, const Registers& registers,
                                Memory& memory) {
  OperandValues values;
  if (ClearsRegister(instruction)) return values;
  const bool firstWrittenOnly = WritesFirstOperandOnly(instruction.mnemonic);
  for (size_t i = 0; i < instruction.operands.size(); ++i) {
    const precise::Operand& operand = instruction.operands[i];
    const bool writtenOnly = i == 0 && firstWrittenOnly;
    if (operand.kind == precise::OperandKind::kRegister) {
      if (!writtenOnly && operand.reg.cls() == precise::RegisterClass::kGeneral) {
        AddRegister(operand.reg.name(), registers, values);
      }
      continue;
    }
    // Once a memory operand has a known address, later memory operands are skipped.
    if (operand.kind != precise::OperandKind::kMemory || values.memory.present) continue;
    // Address registers are listed even when the address itself cannot be computed.
    AddRegister(operand.base, registers, values);
    AddRegister(operand.index, registers, values);
    MemoryValue& shown = values.memory;
    if (!EffectiveAddress(operand, registers, shown.address)) continue;
    shown.present = true;
    shown.addressOnly = writtenOnly || instruction.mnemonic == "lea";
    shown.size = OperandBytes(operand.size);
    if (shown.addressOnly || shown.size == 0) continue;
    uint8_t bytes[8] = {};
    shown.readable = memory.Read(shown.address, bytes, shown.size);
    if (!shown.readable) continue;
    // Little-endian: for a word with bytes 34 12 the value is 0x1234.
    for (size_t b = shown.size; b-- > 0;) shown.value = (shown.value << 8) | bytes[b];
  }
  // A repeated string instruction counts down ecx.
  for (const std::string_view prefix : instruction.prefixes()) {
    // Each prefix beginning with rep adds ecx, and AddRegister keeps it to one entry.
    if (prefix.compare(0, 3, "rep") == 0) AddRegister("ecx", registers, values);
  }
  return values;
}

}  // namespace live
