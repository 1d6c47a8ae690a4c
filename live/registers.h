// The host's register block (t_reg) as far as the live commentary reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace live {

enum GeneralRegister { kEax, kEcx, kEdx, kEbx, kEsp, kEbp, kEsi, kEdi };

// EFLAGS bits the conditions read.
constexpr uint32_t kCarryFlag = 1u << 0;
constexpr uint32_t kParityFlag = 1u << 2;
constexpr uint32_t kZeroFlag = 1u << 6;
constexpr uint32_t kSignFlag = 1u << 7;
constexpr uint32_t kOverflowFlag = 1u << 11;

struct Registers {
  uint32_t general[8] = {};
  uint32_t eip = 0;
  uint32_t eflags = 0;
};

// Reads the fields from the host's block; nothing else of it is touched.
Registers ReadRegisterBlock(const uint8_t* block);

// The value of a general register by its lower-case name: 32-bit (eax), 16-bit (ax), 8-bit (al,
// ah); false for any other name.
bool RegisterValue(const Registers& registers, std::string_view name, uint32_t& value);

}  // namespace live
