#include "precise/operand_words.h"

#include "precise/form.h"
#include "precise/commenter.h"
#include "precise/text_helpers.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

// A slot further up is not taken for a parameter: few functions have more.
constexpr int64_t kMostParameters = 16;

// A form without placeholders, such as a size or a fixed noun: a template without braces is the
// text itself, so no form is built for it.
std::string FixedWords(const PreciseLibrary& library, std::string_view key) {
  const CompiledTemplate* templ = library.FindCompiled(key);
  if (templ == nullptr) return "";
  if (templ->plain) return templ->templ;
  return Render(library, Form(std::string(key)));
}

std::string SizeWords(const PreciseLibrary& library, std::string_view size) {
  // "size." and the size word, in a buffer on the stack: the longest word is "xmmword".
  constexpr std::string_view kPrefix = "size.";
  const std::string_view word = size.empty() ? "none"sv : size;
  char key[32];
  if (word.size() > sizeof key - kPrefix.size()) return FixedWords(library, std::string(kPrefix) + std::string(word));
  kPrefix.copy(key, kPrefix.size());
  word.copy(key + kPrefix.size(), word.size());
  return FixedWords(library, std::string_view(key, kPrefix.size() + word.size()));
}

}  // namespace

std::string ConstantWords(const Operand& operand) {
  const std::string& words = operand.text;
  if (!StartsWith(words, "0x") && !StartsWith(words, "-")) return words;  // decimal as written
  const int32_t value = operand.Signed();
  if ((value >= 10 && value <= 0xFFFF) || (value < 0 && value >= -0xFFFF)) {
    const std::string decimal = DecimalText(value);
    std::string out;
    out.reserve(words.size() + decimal.size() + 2);
    out.append(words).append(1, '(').append(decimal).append(1, ')');
    return out;
  }
  return words;
}

std::string AddressWords(const Operand& operand) {
  const bool withSegment = operand.segment == "fs"sv || operand.segment == "gs"sv ||
                           (operand.segment == "es"sv && operand.base != "edi"sv) || operand.segment == "cs"sv;
  std::string words;
  words.reserve(operand.expression.size() + 5);
  if (withSegment) words.append(operand.segment).append(1, ':');
  words.append(1, '[').append(operand.expression).append(1, ']');
  return words;
}

std::string ImportWords(const Import& import) {
  std::string words;
  words.reserve(import.module.size() + 1 + import.function.size());
  words.append(import.module).append(1, '.').append(import.function);
  return words;
}

SlotKind StackSlot(const Operand& operand, const StackState& state, int& argumentNumber) {
  argumentNumber = 0;
  if (operand.kind != OperandKind::kMemory || !operand.index.empty() || !state.known) return SlotKind::kNone;
  int64_t fromEntry = 0;  // the slot's offset from the entry esp
  if (operand.base == "ebp"sv && state.ebpFrame) {
    fromEntry = operand.displacement - state.ebpDepth;
    if (operand.displacement == 0 && state.ebpDepth == 4) return SlotKind::kSavedEbp;
  } else if (operand.base == "esp"sv && state.depthKnown) {
    fromEntry = operand.displacement - state.depth;
  } else if (operand.base == "esp"sv && state.espBelowFrame) {
    return operand.displacement >= 0 ? SlotKind::kLocal : SlotKind::kNone;
  } else {
    return SlotKind::kNone;
  }
  if (fromEntry == 0) return SlotKind::kReturnAddress;
  if (fromEntry >= 4 && fromEntry % 4 == 0 && fromEntry <= 4 * kMostParameters) {
    argumentNumber = static_cast<int>(fromEntry / 4);
    return SlotKind::kArgument;
  }
  if (fromEntry < 0) {
    // Below the frame and above esp: a local. Below esp is no variable at all.
    const bool aboveEsp = operand.base == "esp"sv ? operand.displacement >= 0
                                                : !state.depthKnown || fromEntry >= -static_cast<int64_t>(state.depth);
    return aboveEsp ? SlotKind::kLocal : SlotKind::kNone;
  }
  return SlotKind::kNone;
}

std::string OperandWords(const PreciseLibrary& library, const Operand& operand, const StackState& state) {
  switch (operand.kind) {
    case OperandKind::kRegister:
      return std::string(operand.reg.name == "st"sv ? "st(0)"sv : operand.reg.name);
    case OperandKind::kImmediate:
      return ConstantWords(operand);
    case OperandKind::kCodeTarget:
      return operand.isShort ? operand.text.substr(6) : operand.text;  // without "short "
    case OperandKind::kAddress:
      return Render(library, Form("noun.address").Set(kValue, operand.text));
    case OperandKind::kImport:
      return ImportWords(operand.import);
    case OperandKind::kMemory:
      break;
  }
  if (operand.hasImport) {
    return Render(library, Form("noun.import").Set(kModule, operand.import.module).Set(kFunction, operand.import.function));
  }
  if (operand.segment == "fs"sv && operand.absolute) {
    if (operand.displacement == 0) return FixedWords(library, "noun.seh");
    if (operand.displacement == 0x18) return FixedWords(library, "noun.teb");
    if (operand.displacement == 0x30) return FixedWords(library, "noun.peb");
  }
  int number = 0;
  switch (StackSlot(operand, state, number)) {
    case SlotKind::kArgument:
      return Render(library, Form("noun.arg").Set(kArgNumber, DecimalText(number)));
    case SlotKind::kReturnAddress:
      return FixedWords(library, "noun.return");
    case SlotKind::kSavedEbp:
      return FixedWords(library, "noun.savedebp");
    case SlotKind::kLocal:
      return Render(library, Form("noun.local").Set(kAddress, AddressWords(operand)));
    case SlotKind::kNone:
      break;
  }
  Form form(operand.absolute && operand.segment != "fs"sv && operand.segment != "gs"sv ? "noun.global" : "noun.memory");
  form.Set(kAddress, AddressWords(operand)).Set(kSize, SizeWords(library, operand.size));
  return Render(library, form);
}

}  // namespace precise
