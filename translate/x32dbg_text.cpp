/*
 * Turns one line of x32dbg's instruction text into our dialect, or refuses it. TranslateX32dbgText
 * trims the text, takes the listing's case from its first letter and moves prefix words into a
 * head. It then either spells out an operand-less mnemonic, or splits the operands at ", " and
 * sends each through Operand, which hands memory operands to Memory and constants to Immediate. An
 * Instruction carries the mnemonic, bytes, first register, symbols and style that these helpers
 * read, so it is filled before any operand is translated. One unknown word or operand makes the
 * whole line false.
 */
#include "translate/x32dbg_text.h"

#include <vector>

#include "translate/spelling.h"

namespace translate {

namespace {

// ASCII letters only; bytes from 0x80 up stay as they are.
std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// A non-empty run of lower-case letters and digits, used on the already lowered size keyword and
// segment.
bool IsWord(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Operands at ", " (the host writes no comma inside an operand).
std::vector<std::string_view> SplitOperands(std::string_view text) {
  // Always yields at least one operand: "a, b, c" gives "a", "b", "c", and a text without ", "
  // gives itself.
  std::vector<std::string_view> operands;
  size_t at = 0;
  for (size_t comma; (comma = text.find(", ", at)) != std::string_view::npos; at = comma + 2) {
    operands.push_back(text.substr(at, comma - at));
  }
  operands.push_back(text.substr(at));
  return operands;
}

// The per-instruction state that Operand, Memory and Immediate consult; `symbols` must point at a
// port before any operand is translated.
struct Instruction {
  std::string mnemonic;  // lower case, the host's own
  uint32_t address = 0;
  const uint8_t* bytes = nullptr;
  size_t length = 0;
  // Lets lea, whose source the host writes without " ptr ", take its size from the destination
  // register.
  std::string firstRegister;  // lower case: the first operand when it is a register
  const SymbolPort* symbols = nullptr;
  Style style;
};

// "dword ptr ss:[ebp+0x08]" (lower case) -> "dword ptr ss:[ebp+0x8]".
bool Memory(std::string_view operand, const Instruction& in, std::string& out) {
  std::string size;
  // Without " ptr " only lea passes, sized by its first operand: "lea eax, ss:[ebp-0x4]" gets
  // "dword".
  const size_t ptr = operand.find(" ptr ");
  if (ptr != std::string_view::npos) {
    size = std::string(operand.substr(0, ptr));
    operand.remove_prefix(ptr + 5);
  } else if (in.mnemonic != "lea" || !RegisterSize(in.firstRegister, size)) {
    return false;
  }
  // The rest must be a two-character segment with ':' and '[' at offsets 2 and 3, ending in ']';
  // the shortest accepted is "ds:[]".
  if (!IsWord(size) || operand.size() < 5 || operand[2] != ':' || operand[3] != '[' || operand.back() != ']') {
    return false;
  }
  const std::string_view segment = operand.substr(0, 2);
  if (!IsWord(segment) || segment[1] != 's') return false;
  std::string expression;
  const std::string_view inside = operand.substr(4, operand.size() - 5);
  // The segment picks the port, so a constant address is named as an import slot only through ds.
  if (!AddressExpression(inside, ImportSlotsThrough(segment, *in.symbols), in.style, expression)) return false;
  out = in.style.Word(size + " ptr") + " " + in.style.Word(segment) + ":[" + expression + "]";
  return true;
}

bool Immediate(std::string_view operand, const Instruction& in, std::string& out) {
  uint32_t value = 0;
  // Operand lowered the text, so "0X" arrives as "0x"; ParseHex takes at most eight digits.
  if (operand.substr(0, 2) != "0x" || !ParseHex(operand, value)) return false;
  // Branch targets come first, so a jump's constant is never read as a shift count or pushed byte.
  if (IsBranch(in.mnemonic)) {
    out = BranchTarget(in.mnemonic, value, IsShortBranch(in.bytes, in.length), *in.symbols, in.style);
    return true;
  }
  // D0 and D1 carry the count in the opcode; the host's "0x1" becomes "1".
  if (value == 1 && IsShiftByOne(in.bytes, in.length)) {
    out = "1";
    return true;
  }
  uint32_t magnitude = 0;
  // A 6A push of a negative byte is written as "-" and its magnitude: a magnitude of 1 gives
  // "-0x1".
  if (in.mnemonic == "push" && IsPushOfNegativeByte(in.bytes, in.length, magnitude)) {
    out = "-" + Constant(magnitude);
    return true;
  }
  std::string module;
  // A constant inside a module reads as a qualified address ("prog.00401016"); any other as our
  // constant ("0x08" -> "0x8").
  out = in.symbols->ModuleAt(value, module) ? QualifiedAddress(value, *in.symbols, in.style) : Constant(value);
  return true;
}

bool Operand(std::string_view host, const Instruction& in, std::string& out) {
  const std::string operand = Lowered(host);
  // A bracket anywhere means memory; then a constant; then only a known register passes.
  if (operand.find('[') != std::string::npos) return Memory(operand, in, out);
  if (operand.substr(0, 2) == "0x") return Immediate(operand, in, out);
  if (!IsRegisterName(operand)) return false;
  // x87 registers: the host's "st0" is our "st", "st1" is "st(1)".
  if (operand.size() == 3 && operand[0] == 's' && operand[1] == 't' && operand[2] >= '0' && operand[2] <= '7') {
    out = operand[2] == '0' ? in.style.Word("st") : in.style.Word("st") + "(" + operand[2] + ")";
    return true;
  }
  out = in.style.Word(operand);
  return true;
}

}  // namespace

bool TranslateX32dbgText(std::string_view text, uint32_t address, const uint8_t* bytes, size_t length,
                         const SymbolPort& symbols, std::string& out) {
  // Cleared first so that every false return leaves `out` empty.
  out.clear();
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text == "???") {
    out = "(bad)";  // bytes that are no instruction
    return true;
  }
  Instruction in;
  in.address = address;
  in.bytes = bytes;
  in.length = length;
  in.symbols = &symbols;
  // The first character decides the case for the whole line: "MOV EAX, ..." gives capitals.
  in.style.capitals = !text.empty() && text[0] >= 'A' && text[0] <= 'Z';

  std::string head;  // the prefixes and the mnemonic as our dialect writes them
  std::string_view rest = text;
  for (;;) {
    const size_t blank = rest.find(' ');
    const std::string word = Lowered(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    if (!IsMnemonicWord(word)) return false;
    // A prefix is kept only when text follows it, so "lock" alone is taken as the mnemonic; repz
    // and repnz are written repe and repne.
    if (IsPrefixWord(word) && !rest.empty()) {
      head += in.style.Word(word == "repz" ? "repe" : word == "repnz" ? "repne" : word) + " ";
      continue;
    }
    in.mnemonic = word;
    break;
  }
  std::string result;
  if (rest.empty()) {
    std::string spelled;
    // SegmentOverride reads the prefix bytes, so "rep stosd" becomes "rep stos dword ptr
    // es:[edi],eax".
    if (SpelledStringInstruction(in.mnemonic, SegmentOverride(bytes, length), in.style, spelled)) {
      out = head + spelled;
      return true;
    }
    if (in.mnemonic == "nop" && length == 2 && bytes[0] == 0x66 && bytes[1] == 0x90) {
      out = in.style.Word("xchg ax,ax");  // the host names the two-byte padding by its encoding
      return true;
    }
    out = head + in.style.Word(HostMnemonic(in.mnemonic));
    return true;
  }
  std::vector<std::string_view> operands = SplitOperands(rest);
  // "ret far" in any case becomes retf, before any operand is translated.
  if (in.mnemonic == "ret" && Lowered(rest) == "far") {
    out = head + in.style.Word("retf");
    return true;
  }
  // The multi-byte nop's second operand is the host's own addition; our dialect shows the first.
  if (in.mnemonic == "nop" && operands.size() == 2) operands.pop_back();
  // Set before the loop because Memory reads it for lea's source; it stays useless unless the
  // first operand is a general register.
  in.firstRegister = Lowered(operands[0]);
  for (size_t i = 0; i < operands.size(); ++i) {
    std::string operand;
    if (!Operand(operands[i], in, operand)) return false;
    result += (i == 0 ? "" : ",") + operand;
  }
  // For 91..97 the two translated operands swap: "xchg ecx,eax" becomes "xchg eax,ecx".
  if (in.mnemonic == "xchg" && operands.size() == 2 && IsExchangeWithAccumulator(bytes, length)) {
    const size_t comma = result.find(',');
    result = result.substr(comma + 1) + "," + result.substr(0, comma);
  }
  // HostMnemonic runs only here, since IsBranch and the lea, push and nop tests expect the host's
  // own mnemonic.
  out = head + in.style.Word(HostMnemonic(in.mnemonic)) + " " + result;
  return true;
}

}  // namespace translate
