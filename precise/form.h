// A form: what the precise engine says about one instruction, as the key of a library line and
// the values of that line's named placeholders ({目标}, {源}, ...).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

  Form() = default;
  explicit Form(std::string formKey) : key(std::move(formKey)) {}
  // Forms are returned through the commenter's handlers: a move takes only the filled slots.
  Form(Form&& other) noexcept
      : key(std::move(other.key)), which_(other.which_), count_(other.count_), more_(std::move(other.more_)) {
    for (size_t i = 0; i < count_; ++i) values_[i] = std::move(other.values_[i]);
  }
  Form(const Form&) = default;
  Form& operator=(const Form&) = default;
  Form& operator=(Form&&) = default;
  ~Form() = default;
  Form& Set(Slot slot, std::string value) & {
    Place(slot) = std::move(value);
    return *this;
  }
  Form& Set(Slot slot, std::string_view value) & { return Set(slot, std::string(value)); }
  Form& Set(Slot slot, const char* value) & { return Set(slot, std::string(value)); }
  // On a temporary, so that `return Form(key).Set(...)` moves rather than copies.
  Form&& Set(Slot slot, std::string value) && {
    Place(slot) = std::move(value);
    return std::move(*this);
  }
  Form&& Set(Slot slot, std::string_view value) && { return std::move(*this).Set(slot, std::string(value)); }
  Form&& Set(Slot slot, const char* value) && { return std::move(*this).Set(slot, std::string(value)); }

  // The slot's value; empty when the form leaves it empty.
  std::string_view Value(int slot) const {
    for (size_t i = 0; i < count_; ++i) {
      if (which_[i] == slot) return values_[i];
    }
    for (const auto& [filled, value] : more_) {
      if (filled == slot) return value;
    }
    return {};
  }

 private:
  // A form fills a handful of its slots: those are kept side by side, in the order they were set
  // (a form is built for every instruction and most of its nouns).
  static constexpr size_t kKept = 6;
  std::string& Place(int slot) {
    for (size_t i = 0; i < count_; ++i) {
      if (which_[i] == slot) return values_[i];
    }
    if (count_ < kKept) {
      which_[count_] = static_cast<uint8_t>(slot);
      return values_[count_++];
    }
    for (auto& [filled, value] : more_) {
      if (filled == slot) return value;
    }
    return more_.emplace_back(slot, std::string()).second;
  }
  std::array<std::string, kKept> values_;
  std::array<uint8_t, kKept> which_{};
  uint8_t count_ = 0;
  std::vector<std::pair<int, std::string>> more_;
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
