// The values an instruction works with at a pause: the registers it reads and its memory
// operand's address and contents, read through the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "live/registers.h"
#include "precise/instruction.h"

namespace live {

// The debugged program's memory (_Readmemory with MM_RESTORE|MM_SILENT in the module).
class Memory {
 public:
  virtual ~Memory() = default;
  // Copies `size` bytes from `address`; false when any of them cannot be read.
  virtual bool Read(uint32_t address, void* buffer, size_t size) = 0;
};

struct RegisterValueShown {
  std::string name;
  uint32_t value = 0;
};

struct MemoryValue {
  bool present = false;     // the instruction has a memory operand whose address is known
  uint32_t address = 0;
  bool addressOnly = false; // lea, or an operand the instruction only writes
  size_t size = 0;          // bytes read: 1, 2, 4 or 8; 0 when the size is not one of these
  bool readable = false;
  uint64_t value = 0;
};

struct OperandValues {
  std::vector<RegisterValueShown> registers;  // each register the instruction reads, once
  MemoryValue memory;
};

// Bytes of a memory operand by its size word; 0 for sizes not shown as one number.
size_t OperandBytes(std::string_view size);

// The address of a memory operand from the registers; false with a segment whose base the
// register block does not hold (fs, gs) or a register it cannot name, and for an import's slot
// (the text names the import, not its address).
bool EffectiveAddress(const precise::Operand& operand, const Registers& registers, uint32_t& address);

// True for instructions whose first operand is only written (mov, lea, pop, movzx, setcc, ...).
bool WritesFirstOperandOnly(std::string_view mnemonic);

OperandValues ReadOperandValues(const precise::Instruction& instruction, const Registers& registers,
                                Memory& memory);

}  // namespace live
