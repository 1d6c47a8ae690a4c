// A form: what the precise engine says about one instruction, as the key of a library line and
// the values of that line's named placeholders ({目标}, {源}, ...).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "precise/form_keys.h"
#include "precise/limit_check.h"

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

// Two words the same: for the short fixed words (registers, segments, mnemonics) that the forms
// are chosen by, compared inline.
inline bool SameWord(std::string_view word, std::string_view fixed) {
  return word.size() == fixed.size() && std::memcmp(word.data(), fixed.data(), fixed.size()) == 0;
}

// The placeholder names, code page 936, without braces.
extern const char* const kSlotNames[kSlotCount];

// The slot of a placeholder name; -1 when there is none of that name.
int SlotByName(std::string_view name);

// Forms are made for every instruction and most of its nouns, so a form allocates nothing in the
// usual case: its key is a FormKey, and a value is either
// a view of text that outlives the form (a literal, a register's name, the instruction's or the
// library's text, the commenter's words) or, when it is made for the form, kept in the form.
class Form {
 public:
  Form() = default;
  explicit Form(FormKey key) : key_(key) {}

  FormKey Id() const { return key_; }
  // The key as the library writes it.
  std::string_view Key() const { return FormText(key_); }
  bool HasKey() const { return key_ != FormKey::kNone; }
  void SetKey(FormKey key) { key_ = key; }

  // The most slots a form fills; every form of the engine's keeps within it.
  static constexpr size_t kMostSlots = 8;

  // A view: the text must outlive the form.
  Form& Set(Slot slot, std::string_view value) & {
    if (Value_* place = Place(slot)) *place = Value_{value.data(), 0, static_cast<uint32_t>(value.size())};
    return *this;
  }
  Form& Set(Slot slot, const char* value) & { return Set(slot, std::string_view(value)); }
  // A copy kept in the form.
  Form& Set(Slot slot, const std::string& value) & {
    Value_* place = Place(slot);
    if (place == nullptr) return *this;
    *place = Value_{nullptr, static_cast<uint32_t>(kept_.size()), static_cast<uint32_t>(value.size())};
    kept_ += value;
    return *this;
  }
  // On a temporary, so that `return Form(key).Set(...)` moves rather than copies.
  Form&& Set(Slot slot, std::string_view value) && { return std::move(Set(slot, value)); }
  Form&& Set(Slot slot, const char* value) && { return std::move(Set(slot, value)); }
  Form&& Set(Slot slot, const std::string& value) && { return std::move(Set(slot, value)); }

  // Every value copied into the form, so that it no longer views anything.
  void KeepValues() {
    for (size_t i = 0; i < count_; ++i) {
      if (values_[i].data == nullptr) continue;
      const std::string_view text = Text(values_[i]);
      values_[i] = Value_{nullptr, static_cast<uint32_t>(kept_.size()), static_cast<uint32_t>(text.size())};
      kept_ += text;
    }
  }

  // The slot's value; empty when the form leaves it empty.
  std::string_view Value(int slot) const {
    for (size_t i = 0; i < count_; ++i) {
      if (which_[i] == slot) return Text(values_[i]);
    }
    return {};
  }

 private:
  struct Value_ {
    const char* data;  // null: kept_[from, from + size)
    uint32_t from;
    uint32_t size;
  };
  std::string_view Text(const Value_& value) const {
    return value.data != nullptr ? std::string_view(value.data, value.size) : std::string_view(kept_).substr(value.from, value.size);
  }
  // The place of the slot's value; a slot set again keeps its place. No form of the engine's
  // fills more than kMostSlots: one more gets no place, so it stays empty and a template that
  // needs it is not filled, rather than taking the place of another slot's value.
  Value_* Place(int slot) {
    for (size_t i = 0; i < count_; ++i) {
      if (which_[i] == slot) return &values_[i];
    }
    QUILLET_CHECK_LIMIT(count_ < kMostSlots, "a form fills more than Form::kMostSlots slots");
    if (count_ == kMostSlots) return nullptr;
    which_[count_] = static_cast<uint8_t>(slot);
    return &values_[count_++];
  }
  // Only the first count_ values are ever read.
  FormKey key_ = FormKey::kNone;
  uint8_t count_ = 0;
  std::array<uint8_t, kMostSlots> which_;
  std::array<Value_, kMostSlots> values_;
  std::string kept_;  // the values made for the form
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

}  // namespace precise
