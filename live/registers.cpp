/*
 * Decodes the host's register block into Registers and resolves register names against it. Fields
 * are copied from fixed offsets. Each kNames entry maps a name to its 32-bit register, a right
 * shift and a mask, so sub-registers come from their parent.
 */
#include "live/registers.h"

#include <cstring>

#include "host/records.h"

namespace live {

namespace {

uint32_t ReadField(const uint8_t* block, size_t offset) {
  uint32_t value;
  // memcpy reads the field without requiring the block to be aligned.
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

struct RegisterName {
  std::string_view name;
  GeneralRegister full;
  int shift;      // bits to the right before the mask
  uint32_t mask;
};

// ah takes bits 8 to 15: eax 0x12345678 shifts to 0x123456 and masks to 0x56.
constexpr RegisterName kNames[] = {
    {"eax", kEax, 0, 0xFFFFFFFFu}, {"ecx", kEcx, 0, 0xFFFFFFFFu}, {"edx", kEdx, 0, 0xFFFFFFFFu},
    {"ebx", kEbx, 0, 0xFFFFFFFFu}, {"esp", kEsp, 0, 0xFFFFFFFFu}, {"ebp", kEbp, 0, 0xFFFFFFFFu},
    {"esi", kEsi, 0, 0xFFFFFFFFu}, {"edi", kEdi, 0, 0xFFFFFFFFu}, {"ax", kEax, 0, 0xFFFFu},
    {"cx", kEcx, 0, 0xFFFFu},      {"dx", kEdx, 0, 0xFFFFu},      {"bx", kEbx, 0, 0xFFFFu},
    {"sp", kEsp, 0, 0xFFFFu},      {"bp", kEbp, 0, 0xFFFFu},      {"si", kEsi, 0, 0xFFFFu},
    {"di", kEdi, 0, 0xFFFFu},      {"al", kEax, 0, 0xFFu},        {"cl", kEcx, 0, 0xFFu},
    {"dl", kEdx, 0, 0xFFu},        {"bl", kEbx, 0, 0xFFu},        {"ah", kEax, 8, 0xFFu},
    {"ch", kEcx, 8, 0xFFu},        {"dh", kEdx, 8, 0xFFu},        {"bh", kEbx, 8, 0xFFu},
};

}  // namespace

Registers ReadRegisterBlock(const uint8_t* block) {
  Registers registers;
  // The eight general registers lie 4 bytes apart from kRegisterArrayOffset, in GeneralRegister
  // order.
  for (int i = 0; i < 8; ++i) registers.general[i] = ReadField(block, host::kRegisterArrayOffset + 4 * i);
  registers.eip = ReadField(block, host::kEipOffset);
  registers.eflags = ReadField(block, host::kEflagsOffset);
  return registers;
}

bool RegisterValue(const Registers& registers, std::string_view name, uint32_t& value) {
  for (const RegisterName& entry : kNames) {
    if (entry.name != name) continue;
    value = (registers.general[entry.full] >> entry.shift) & entry.mask;
    return true;
  }
  return false;
}

}  // namespace live
