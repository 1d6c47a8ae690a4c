// A form: what the precise engine says about one instruction, as the key of a library line and
// the values of that line's named placeholders ({目标}, {源}, ...).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace precise {

enum Slot {
  kTarget,        // {目标}
  kSource,        // {源}
  kSource2,       // {源2}
  kValue,         // {值}
  kCount,         // {个数}
  kBytes,         // {字节数}
  kArgNumber,     // {参数序号}
  kCallee,        // {被调函数}
  kJumpTarget,    // {跳转目标}
  kCondition,     // {条件}
  kFunction,      // {函数}
  kModule,        // {模块}
  kMnemonic,      // {助记符}
  kSize,          // {大小}
  kIndex,         // {索引}
  kTable,         // {表}
  kAddress,       // {地址}
  kLeft,          // {左}
  kRight,         // {右}
  kExpression,    // {表达式}
  kDescription,   // {说明}
  kBits,          // {位数}
  kFactor,        // {倍数}
  kOperation,     // {运算}
  kType,          // {类型}
  kType2,         // {类型2}
  kRegisterName,  // {寄存器}
  kAccumulator,   // {累加器}
  kParameterName, // {参数名}: a parameter's name in the API catalogue
  kGloss,         // {含义}: the catalogue's gloss of that parameter
  kSlotCount
};

// The placeholder names, code page 936, without braces.
extern const char* const kSlotNames[kSlotCount];

// The slot of a placeholder name; -1 when there is none of that name.
int SlotByName(std::string_view name);

struct Form {
  std::string key;
  std::array<std::string, kSlotCount> slots;

  Form() = default;
  explicit Form(std::string formKey) : key(std::move(formKey)) {}
  // Most slots are empty: a move takes only the filled ones (forms are moved for every instruction).
  Form(Form&& other) noexcept : key(std::move(other.key)) {
    for (size_t slot = 0; slot < slots.size(); ++slot) {
      if (!other.slots[slot].empty()) slots[slot] = std::move(other.slots[slot]);
    }
  }
  Form(const Form&) = default;
  Form& operator=(const Form&) = default;
  Form& operator=(Form&&) = default;
  Form& Set(Slot slot, std::string value) & {
    slots[slot] = std::move(value);
    return *this;
  }
  // On a temporary, so that `return Form(key).Set(...)` moves rather than copies.
  Form&& Set(Slot slot, std::string value) && {
    slots[slot] = std::move(value);
    return std::move(*this);
  }
};

// Every form the engine can produce, with the placeholders it fills (a bit per Slot).
struct FormSpec {
  const char* key;
  uint32_t slots;
};
const std::vector<FormSpec>& AllForms();
const FormSpec* FindFormSpec(std::string_view key);

// The placeholders of a template in order ("{目标}" gives "目标"), stepping over double-byte
// characters. `unclosed` is set when a "{" has no "}".
std::vector<std::string> PlaceholdersOf(std::string_view templ, bool* unclosed = nullptr);

// The template with every placeholder replaced by its slot's value. False (and `out` unusable)
// when a placeholder names no slot or a slot without a value: never shown half-filled.
bool FillTemplate(std::string_view templ, const Form& form, std::string& out);

}  // namespace precise
