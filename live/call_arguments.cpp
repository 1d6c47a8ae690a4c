/*
 * Formats the stack arguments of a catalogued API call as name=value pieces. The slot counts of
 * all parameters are summed first. The whole argument area is then read at once from esp, and each
 * parameter's value is built from its own consecutive slots.
 */
#include "live/call_arguments.h"

#include <cinttypes>
#include <cstdio>

namespace live {

namespace {

constexpr const char* kArgument = "\xB2\xCE\xCA\xFD";          // 参数
constexpr const char* kUnreadable = "\xB2\xBB\xBF\xC9\xB6\xC1";  // 不可读
// More slots than any prototype of the catalogue takes is not read (and not shown).
constexpr int kMostSlots = 16;

}  // namespace

void AppendArgumentValues(const ApiFunction& function, uint32_t esp, Memory& memory, std::vector<std::string>& pieces) {
  if (!function.hasPrototype || function.parameters.empty()) return;
  int slots = 0;
  for (const ApiParameter& parameter : function.parameters) slots += parameter.slots;
  // Prototypes wider than kMostSlots add nothing, so the 64-byte buffer always covers the read.
  if (slots > kMostSlots) return;
  uint8_t bytes[kMostSlots * 4] = {};
  if (!memory.Read(esp, bytes, static_cast<size_t>(slots) * 4)) {
    char where[24];
    std::snprintf(where, sizeof where, "[0x%08X]", esp);
    pieces.push_back(kArgument + std::string(where) + kUnreadable);
    return;
  }
  int slot = 0;
  for (size_t p = 0; p < function.parameters.size(); ++p) {
    const ApiParameter& parameter = function.parameters[p];
    uint64_t value = 0;
    // The loop walks the parameter's bytes from the highest down. For stack bytes 00 30 40 00 it
    // gives 0x403000.
    for (int k = parameter.slots * 4; k-- > 0;) value = value << 8 | bytes[slot * 4 + k];
    slot += parameter.slots;
    char text[24];
    std::snprintf(text, sizeof text, "=0x%" PRIX64, value);
    const std::string name = parameter.name.empty() ? kArgument + std::to_string(p + 1) : std::string(parameter.name);
    pieces.push_back(name + text);
  }
}

}  // namespace live
