#include "precise/operand_words.h"

#include "precise/form.h"
#include "precise/commenter.h"
#include "precise/text_helpers.h"

namespace precise {

using namespace std::string_view_literals;

namespace {

// A slot further up is not taken for a parameter: few functions have more.
constexpr int64_t kMostParameters = 16;

std::string_view SizeWords(const PreciseLibrary& library, std::string_view size) {
  return FixedWords(library, SizeForm(size.empty() ? "none"sv : size));
}

// A constant needs its decimal value beside it.
bool WithDecimal(const Operand& operand, int32_t& value) {
  const std::string_view words = operand.text;
  if (!StartsWith(words, "0x") && !StartsWith(words, "-")) return false;  // decimal as written
  value = operand.Signed();
  return (value >= 10 && value <= 0xFFFF) || (value < 0 && value >= -0xFFFF);
}

void AppendImportWords(const Import& import, std::string& out) {
  out.append(import.module());
  out.push_back('.');
  out.append(import.function());
}

// The memory operand's address as written, with its segment when that is not the usual one:
// "[ebp-0x8]", "fs:[0x18]".
void AppendAddressWords(const Operand& operand, std::string& out) {
  const bool withSegment = SameWord(operand.segment, "fs") || SameWord(operand.segment, "gs") ||
                           (SameWord(operand.segment, "es") && !SameWord(operand.base, "edi")) || SameWord(operand.segment, "cs");
  // Single characters pushed, not appended as counted runs: this is done for most memory operands.
  if (withSegment) {
    out.append(operand.segment);
    out.push_back(':');
  }
  out.push_back('[');
  out.append(operand.expression());
  out.push_back(']');
}

}  // namespace

std::string_view FixedWords(const PreciseLibrary& library, FormKey key) {
  // A template with a placeholder cannot be filled without values.
  const IndexPlace* place = library.FindPlace(FormText(key));
  if (place == nullptr || !place->plain || place->pieceCount == 0) return {};
  // The runs of a plain template lie one after another in the library's text.
  const RenderPiece& first = library.renderPieces[place->firstPiece];
  const RenderPiece& last = library.renderPieces[place->firstPiece + place->pieceCount - 1];
  return std::string_view(library.renderText).substr(first.from, last.from + last.length - first.from);
}

std::string ImportWords(const Import& import) {
  std::string words;
  words.reserve(import.module().size() + 1 + import.function().size());
  AppendImportWords(import, words);
  return words;
}

ThreadSlot ThreadSlotOf(const Operand& operand) {
  if (operand.kind != OperandKind::kMemory || !SameWord(operand.segment, "fs") || !operand.absolute) return ThreadSlot::kNone;
  switch (operand.displacement) {
    case 0: return ThreadSlot::kHandlerChain;
    case 0x18: return ThreadSlot::kThreadBlock;
    case 0x30: return ThreadSlot::kProcessBlock;
    default: return ThreadSlot::kNone;
  }
}

SlotKind StackSlot(const Operand& operand, const StackState& state, int& argumentNumber) {
  argumentNumber = 0;
  if (operand.kind != OperandKind::kMemory || !operand.index.empty() || !state.known) return SlotKind::kNone;
  int64_t fromEntry = 0;  // the slot's offset from the entry esp
  if (SameWord(operand.base, "ebp") && state.ebpFrame) {
    fromEntry = operand.displacement - state.ebpDepth;
    if (operand.displacement == 0 && state.ebpDepth == 4) return SlotKind::kSavedEbp;
  } else if (SameWord(operand.base, "esp") && state.depthKnown) {
    fromEntry = operand.displacement - state.depth;
  } else if (SameWord(operand.base, "esp") && state.espBelowFrame) {
    return operand.displacement >= 0 && operand.displacement <= kFarthestDepth ? SlotKind::kLocal : SlotKind::kNone;
  } else {
    return SlotKind::kNone;
  }
  if (fromEntry == 0) return SlotKind::kReturnAddress;
  if (fromEntry >= 4 && fromEntry % 4 == 0 && fromEntry <= 4 * kMostParameters) {
    argumentNumber = static_cast<int>(fromEntry / 4);
    return SlotKind::kArgument;
  }
  if (fromEntry < 0 && fromEntry >= -kFarthestDepth) {
    // Below the frame and above esp: a local. Below esp is no variable at all, and nothing is
    // further down than any frame reaches.
    const bool aboveEsp = SameWord(operand.base, "esp") ? operand.displacement >= 0
                                                : !state.depthKnown || fromEntry >= -static_cast<int64_t>(state.depth);
    return aboveEsp ? SlotKind::kLocal : SlotKind::kNone;
  }
  return SlotKind::kNone;
}

std::string_view OwnOperandWords(const Operand& operand) {
  int32_t value = 0;
  switch (operand.kind) {
    case OperandKind::kRegister:
      return SameWord(operand.reg.name(), "st") ? "st(0)"sv : operand.reg.name();
    case OperandKind::kImmediate:
      return WithDecimal(operand, value) ? std::string_view() : std::string_view(operand.text);
    case OperandKind::kCodeTarget:
      return std::string_view(operand.text).substr(operand.isShort ? 6 : 0);  // without "short "
    default:
      return {};
  }
}

namespace {

// The words of a memory operand: an import's slot, a block of the thread, a stack slot of the
// function, or the address itself.
void AppendMemoryWords(const PreciseLibrary& library, const Operand& operand, const StackState& state, std::string& out) {
  if (operand.hasImport) {
    AppendRendered(library,
                   Form(FormKey::kNounImport)
                       .Set(kModule, operand.import.module())
                       .Set(kFunction, operand.import.function()),
                   out);
    return;
  }
  switch (ThreadSlotOf(operand)) {
    case ThreadSlot::kHandlerChain:
      out += FixedWords(library, FormKey::kNounSeh);
      return;
    case ThreadSlot::kThreadBlock:
      out += FixedWords(library, FormKey::kNounTeb);
      return;
    case ThreadSlot::kProcessBlock:
      out += FixedWords(library, FormKey::kNounPeb);
      return;
    case ThreadSlot::kNone:
      break;
  }
  int number = 0;
  const SlotKind slot = StackSlot(operand, state, number);
  switch (slot) {
    case SlotKind::kArgument:
      AppendRendered(library, Form(FormKey::kNounArg).Set(kArgNumber, DecimalText(number)), out);
      return;
    case SlotKind::kReturnAddress:
      out += FixedWords(library, FormKey::kNounReturn);
      return;
    case SlotKind::kSavedEbp:
      out += FixedWords(library, FormKey::kNounSavedebp);
      return;
    case SlotKind::kLocal:
    case SlotKind::kNone:
      break;
  }
  std::string address;  // most addresses fit the string's own room
  AppendAddressWords(operand, address);
  if (slot == SlotKind::kLocal) {
    AppendRendered(library, Form(FormKey::kNounLocal).Set(kAddress, std::string_view(address)), out);
    return;
  }
  Form form(operand.absolute && !SameWord(operand.segment, "fs") && !SameWord(operand.segment, "gs") ? FormKey::kNounGlobal : FormKey::kNounMemory);
  form.Set(kAddress, std::string_view(address)).Set(kSize, SizeWords(library, operand.size));
  AppendRendered(library, form, out);
}

}  // namespace

void AppendOperandWords(const PreciseLibrary& library, const Operand& operand, const StackState& state, std::string& out) {
  int32_t value = 0;
  switch (operand.kind) {
    case OperandKind::kRegister:
    case OperandKind::kCodeTarget:
      out += OwnOperandWords(operand);
      return;
    case OperandKind::kImmediate:
      out += operand.text;
      if (WithDecimal(operand, value)) {
        out.push_back('(');
        out.append(DecimalText(value));
        out.push_back(')');
      }
      return;
    case OperandKind::kAddress:
      AppendRendered(library, Form(FormKey::kNounAddress).Set(kValue, std::string_view(operand.text)), out);
      return;
    case OperandKind::kImport:
      AppendImportWords(operand.import, out);
      return;
    case OperandKind::kMemory:
      AppendMemoryWords(library, operand, state, out);
      return;
  }
}

}  // namespace precise
