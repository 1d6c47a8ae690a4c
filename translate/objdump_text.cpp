/*
 * Turns the output of `objdump -d -M intel` into listing lines in our dialect, and translates one
 * instruction's objdump text. The listing is read twice. The first pass gathers notes, the file's
 * module name, the span of all row addresses and the PLT stubs with their import slots into one
 * NoteSymbols. The second pass joins continuation rows to the instruction above them and passes
 * each finished instruction to TranslateObjdumpText through the flush lambda. That function strips
 * objdump's remarks, peels off prefix words, splits the operands, and renders each one through
 * Operand and Memory, which share one Instruction.
 */
#include "translate/objdump_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "translate/lines.h"
#include "translate/note_symbols.h"
#include "translate/spelling.h"

namespace translate {

namespace {

// ELF programs reach a shared library's function through its stub in the PLT; objdump names the
// stub "name@plt" but not the library, so the import is named as one of the module "plt".
constexpr char kPltModule[] = "plt";

std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Operands at top-level commas (objdump puts no blank after them).
std::vector<std::string_view> SplitOperands(std::string_view text) {
  // depth counts open brackets and parentheses, so a comma inside "[...]" does not split; empty
  // text gives one empty operand.
  std::vector<std::string_view> operands;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[' || text[i] == '(') ++depth;
    if (text[i] == ']' || text[i] == ')') --depth;
    if (text[i] == ',' && depth == 0) {
      operands.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  operands.push_back(text.substr(start));
  return operands;
}

// objdump's names that the host writes otherwise, beside the condition names.
std::string OurMnemonic(std::string_view m) {
  if (m == "pusha") return "pushad";
  if (m == "popa") return "popad";
  if (m == "pushf") return "pushfd";
  if (m == "popf") return "popfd";
  return HostMnemonic(m);
}

// What Operand and Memory need to know about the instruction being translated; bytes points into
// the caller's buffer and symbols at the caller's port, so neither may outlive the call.
struct Instruction {
  std::string mnemonic;
  const uint8_t* bytes = nullptr;
  size_t length = 0;
  std::string impliedSize;  // the size of the first general register among the operands
  const SymbolPort* symbols = nullptr;
  Style style;
};

// "DWORD PTR [ebp+0x8]", "DWORD PTR ds:0x40e0f0", "BYTE PTR es:[edi]", "[esi+eiz*1+0x0]" (lea).
bool Memory(std::string_view operand, const Instruction& in, std::string& out) {
  std::string size;
  // Operand has already lowered the text, so objdump's "DWORD PTR" arrives as "dword ptr"; the
  // five characters removed are " ptr ".
  const size_t ptr = operand.find(" ptr ");
  if (ptr != std::string_view::npos) {
    size = std::string(operand.substr(0, ptr));
    operand.remove_prefix(ptr + 5);
  } else if (in.impliedSize.empty()) {
    return false;
  } else {
    size = in.impliedSize;  // lea, and the moves of the accumulator to and from an address
  }
  if (size != "byte" && size != "word" && size != "dword" && size != "qword" && size != "tbyte" && size != "fword" &&
      size != "xmmword" && size != "ymmword" && size != "mmword" && size != "zmmword") {
    return false;
  }
  if (size == "mmword") size = "qword";
  std::string segment;
  // A written segment is two letters and a colon, as in "es:[edi]"; its second letter must be s,
  // so a register such as "ax:" is refused.
  if (operand.size() > 3 && operand[2] == ':') {
    segment = std::string(operand.substr(0, 2));
    if (!IsRegisterName(segment) || segment[1] != 's') return false;
    operand.remove_prefix(3);
  }
  std::string_view inside = operand;
  if (!inside.empty() && inside.front() == '[') {
    if (inside.back() != ']') return false;
    inside = inside.substr(1, inside.size() - 2);
  } else if (inside.substr(0, 2) != "0x" || segment.empty()) {
    return false;  // a bare address comes with its segment ("ds:0x40e0f0")
  }
  std::string expression;
  // Import slots are looked up only when there is no segment or the segment is ds; any other
  // segment gets a port with no symbols, so "fs:0x30" stays a constant.
  if (!AddressExpression(inside, ImportSlotsThrough(segment, *in.symbols), in.style, expression)) return false;
  // With no written segment, a segment prefix byte decides; failing that, an ebp- or esp-based
  // expression gets ss and anything else ds, so "[ebp+0x8]" becomes "ss:[ebp+0x8]".
  if (segment.empty()) segment = SegmentOverride(in.bytes, in.length);
  if (segment.empty()) segment = DefaultSegment(expression);
  out = size + " ptr " + segment + ":[" + expression + "]";
  return true;
}

bool Operand(std::string_view text, const Instruction& in, std::string& out) {
  const std::string operand = Lowered(text);
  // digits is the operand without a leading "0x", so "401234" and "0x401234" both count as branch
  // targets.
  const std::string_view digits = operand.substr(0, 2) == "0x" ? std::string_view(operand).substr(2) : operand;
  if (IsBranch(in.mnemonic) && !digits.empty() && digits.find_first_not_of("0123456789abcdef") == std::string::npos) {
    uint32_t target = 0;
    if (!ParseHex(operand, target)) return false;
    out = BranchTarget(in.mnemonic, target, IsShortBranch(in.bytes, in.length), *in.symbols, in.style);
    return true;
  }
  if (operand.find(" ptr ") != std::string::npos || operand.find('[') != std::string::npos ||
      operand.find(':') != std::string::npos) {
    return Memory(operand, in, out);
  }
  if (operand.substr(0, 2) == "0x") {
    uint32_t value = 0;
    if (!ParseHex(operand, value)) return false;
    uint32_t magnitude = 0;
    std::string module;
    // A push of a sign-extended byte is shown as negative: a pushed byte 0xF0 gives "-0x10".
    if (in.mnemonic == "push" && IsPushOfNegativeByte(in.bytes, in.length, magnitude)) {
      out = "-" + Constant(magnitude);
    } else {
      // A constant that falls inside a noted module is written as a qualified address such as
      // "prog.00401000"; any other constant stays in "0x" form.
      out = in.symbols->ModuleAt(value, module) ? QualifiedAddress(value, *in.symbols, in.style) : Constant(value);
    }
    return true;
  }
  // A literal 1 is kept only for the shift-by-one opcodes; any other bare decimal falls through
  // and fails.
  if (operand == "1" && IsShiftByOne(in.bytes, in.length)) {
    out = operand;
    return true;
  }
  // objdump writes the x87 registers as our dialect does: st, st(1).
  if (operand.size() == 5 && operand.substr(0, 3) == "st(" && operand[3] >= '0' && operand[3] <= '7' &&
      operand[4] == ')') {
    out = operand;
    return true;
  }
  // Bare "st" is the stack top; other names go to IsRegisterName, which also accepts segment and
  // numbered family names.
  if (operand == "st" || IsRegisterName(operand)) {
    out = operand;
    return true;
  }
  return false;
}

// A row of objdump's disassembly: "  401000:\t55                   \tpush   ebp"; a row with bytes and
// no text continues the instruction above.
struct Row {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
  std::string_view text;
  // False for a row that holds only bytes; text is trimmed, points into the line, and is empty in
  // that case.
  bool hasText = false;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadRow(std::string_view line, Row& row) {
  // A row has its address followed by ":\t"; label lines and file headers lack that pair and are
  // refused here.
  const size_t colon = line.find(":\t");
  if (colon == std::string_view::npos) return false;
  // The address column must be bare hex after its blanks; an address starting with "0x" is
  // refused.
  if (!ParseHex(Trimmed(line.substr(0, colon)), row.address) || Trimmed(line.substr(0, colon)).substr(0, 2) == "0x") {
    return false;
  }
  std::string_view rest = line.substr(colon + 2);
  const size_t tab = rest.find('\t');
  const std::string_view hex = rest.substr(0, tab);
  row.bytes.clear();
  // Digits come in pairs separated by blanks; a lone digit or any other character rejects the row,
  // so "55 8b ec" gives three bytes.
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    if (i + 1 >= hex.size() || HexValue(hex[i]) < 0 || HexValue(hex[i + 1]) < 0) return false;
    row.bytes.push_back(static_cast<uint8_t>(HexValue(hex[i]) << 4 | HexValue(hex[i + 1])));
    i += 2;
  }
  if (row.bytes.empty()) return false;
  // A row whose text after the tab is only blanks counts as a continuation.
  row.hasText = tab != std::string_view::npos && !Trimmed(rest.substr(tab + 1)).empty();
  row.text = row.hasText ? Trimmed(rest.substr(tab + 1)) : std::string_view();
  return true;
}

// "6eb58c40 <_foo>:" -> the address and the name.
bool ReadLabel(std::string_view line, uint32_t& address, std::string_view& name) {
  const size_t open = line.find(" <");
  // The name may be empty ("1000 <>:"); the part before " <" must parse as hex.
  if (open == std::string_view::npos || line.size() < open + 4 || line.substr(line.size() - 2) != ">:") return false;
  name = line.substr(open + 2, line.size() - open - 4);
  return ParseHex(line.substr(0, open), address);
}

// "prog.dll:     file format pei-i386" -> "prog": the module's name as texts qualify addresses.
bool ReadModuleName(std::string_view line, std::string& name) {
  const size_t format = line.find(":     file format ");
  if (format == std::string_view::npos) return false;
  std::string_view file = line.substr(0, format);
  const size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  // The path and everything from the first dot are dropped, then only lower-case letters, digits
  // and "_" are kept, so "My-Prog.exe" gives "myprog"; an empty result becomes "prog".
  const size_t dot = file.find('.');
  if (dot != std::string_view::npos) file = file.substr(0, dot);
  name.clear();
  for (char c : Lowered(file)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') name += c;
  }
  if (name.empty()) name = "prog";
  return true;
}

// The host's dump column: each prefix byte with a ":" after it, then the rest as one group.
std::string DumpColumn(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string dump;
  size_t i = 0;
  // Prefix bytes are split off only while at least one byte follows them, so F3 A5 is written
  // "F3:A5" but a lone F3 is written "F3".
  for (; i + 1 < bytes.size() && IsPrefixByte(bytes[i]); ++i) {
    dump += kDigits[bytes[i] >> 4];
    dump += kDigits[bytes[i] & 15];
    dump += ':';
  }
  for (; i < bytes.size(); ++i) {
    dump += kDigits[bytes[i] >> 4];
    dump += kDigits[bytes[i] & 15];
  }
  return dump;
}

// The instruction waiting for continuation rows: row is its first row, bytes holds every byte
// gathered so far, and open says whether an instruction is waiting.
struct Pending {
  Row row;
  std::vector<uint8_t> bytes;
  bool open = false;
};

}  // namespace

bool TranslateObjdumpText(std::string_view text, uint32_t, const uint8_t* bytes, size_t length,
                          const SymbolPort& symbols, std::string& out) {
  out.clear();
  text = Trimmed(text);
  // Text from " #" onward is objdump's remark and is dropped before the "<symbol>" check.
  const size_t hash = text.find(" #");
  if (hash != std::string_view::npos) text = Trimmed(text.substr(0, hash));  // objdump's own remark
  if (!text.empty() && text.back() == '>') {  // the symbol objdump shows beside a target
    const size_t open = text.rfind(" <");
    if (open == std::string_view::npos) return false;
    text = Trimmed(text.substr(0, open));
  }
  if (text == "(bad)" || text.substr(0, 6) == ".byte ") {  // bytes that are no instruction
    out = "(bad)";
    return true;
  }
  Instruction in;
  in.bytes = bytes;
  in.length = length;
  in.symbols = &symbols;
  std::string head;
  std::string_view rest = text;
  // Reads words until one is not a prefix word or nothing follows it, so "rep movs ..." gives head
  // "rep " and mnemonic movs, while a lone "lock" is itself the mnemonic.
  for (;;) {
    const size_t blank = rest.find(' ');
    const std::string word = Lowered(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : Trimmed(rest.substr(blank + 1));
    if (!IsMnemonicWord(word)) return false;
    if (IsPrefixWord(word) && !rest.empty()) {
      head += (word == "repz" ? "repe" : word == "repnz" ? "repne" : word) + " ";
      continue;
    }
    in.mnemonic = word;
    break;
  }
  // With no operands, only the mnemonic is written, renamed the way the host writes it.
  if (rest.empty()) {
    out = head + OurMnemonic(in.mnemonic);
    return true;
  }
  std::vector<std::string_view> operands = SplitOperands(rest);
  // lods and scas: objdump writes the accumulator first, our dialect the memory operand alone.
  if ((in.mnemonic == "lods" || in.mnemonic == "scas") && operands.size() == 2) operands.erase(operands.begin());
  for (std::string_view operand : operands) {
    // The first general register among the operands sets the size Memory falls back to; for "lea
    // eax,[esi+eiz*1+0x0]", eax gives dword.
    if (RegisterSize(Lowered(operand), in.impliedSize)) break;
  }
  std::string result;
  for (size_t i = 0; i < operands.size(); ++i) {
    std::string operand;
    // If any operand fails, the whole instruction fails.
    if (!Operand(operands[i], in, operand)) return false;
    result += (i == 0 ? "" : ",") + operand;
  }
  // For the one-byte exchange with the accumulator, the two translated operands swap places: "a,b"
  // becomes "b,a".
  if (in.mnemonic == "xchg" && operands.size() == 2 && IsExchangeWithAccumulator(bytes, length)) {
    const size_t comma = result.find(',');
    result = result.substr(comma + 1) + "," + result.substr(0, comma);
  }
  out = head + OurMnemonic(in.mnemonic) + " " + result;
  return true;
}

std::string TranslateObjdumpListing(std::string_view content, TranslationReport& report) {
  const std::vector<std::string_view> lines = SplitLines(content);
  NoteSymbols symbols;
  std::string moduleName;
  // low and high start reversed, so low <= high holds only once at least one row has been read;
  // high is the last byte of the furthest row.
  uint32_t low = UINT32_MAX, high = 0;
  bool notedModule = false;
  // First reading: notes, the module's name and span, and the PLT stubs with their slots.
  std::string_view label;
  Row row;
  for (std::string_view line : lines) {
    if (symbols.AddNote(line)) {
      // Any ;@module note stops the module from being built out of the rows' span below.
      notedModule = notedModule || line.substr(0, 9) == ";@module ";
      continue;
    }
    std::string name;
    // Only the first header line names the module.
    if (ReadModuleName(line, name) && moduleName.empty()) moduleName = name;
    uint32_t address = 0;
    std::string_view labelName;
    if (ReadLabel(line, address, labelName)) {
      label = labelName;
      // A stub labelled "foo@plt" becomes a thunk to "plt.foo", so a call or jmp to its address is
      // shown as "<jmp.&plt.foo>".
      if (label.size() > 4 && label.substr(label.size() - 4) == "@plt") {
        symbols.AddThunk(address, std::string(kPltModule) + "." + std::string(label.substr(0, label.size() - 4)));
      }
      continue;
    }
    if (!ReadRow(line, row)) continue;
    low = std::min(low, row.address);
    // A row of n bytes at address A reaches A+n-1; ReadRow never returns a row without bytes, so
    // subtracting 1 does not wrap.
    high = std::max<uint32_t>(high, row.address + static_cast<uint32_t>(row.bytes.size()) - 1);
    // The stub's jump through its slot: the slot holds the import.
    const size_t slot = row.text.find("ds:0x");
    // label is the latest label line, so every jmp through "ds:0x..." in the body of a @plt stub
    // records its slot.
    if (row.hasText && label.size() > 4 && label.substr(label.size() - 4) == "@plt" &&
        row.text.substr(0, 3) == "jmp" && slot != std::string_view::npos) {
      uint32_t value = 0;
      std::string_view digits = row.text.substr(slot + 3);
      // The slot's digits end at the first character that is neither hex nor x.
      digits = digits.substr(0, digits.find_first_not_of("0123456789abcdefx"));
      if (ParseHex(digits, value)) {
        symbols.AddImport(value, std::string(kPltModule) + "." + std::string(label.substr(0, label.size() - 4)));
      }
    }
  }
  // The module ends one past its last byte: rows from 401000 through 40100f give base 401000 and
  // end 401010.
  if (!notedModule && low <= high) symbols.AddModule({moduleName.empty() ? "prog" : moduleName, low, high + 1});

  // Second reading: each instruction, its continuation rows' bytes added, as a listing line.
  std::string out;
  Pending pending;
  // Writes the open instruction once all its rows are in and then closes it; with nothing open it
  // does nothing.
  auto flush = [&]() {
    if (!pending.open) return;
    pending.open = false;
    ++report.instructions;
    std::string translated;
    char address[16];
    // The address is written as eight upper-case hex digits, the same text the unknown list uses.
    std::snprintf(address, sizeof address, "%08X", pending.row.address);
    if (!TranslateObjdumpText(pending.row.text, pending.row.address, pending.bytes.data(), pending.bytes.size(),
                              symbols, translated)) {
      report.unknown.push_back(std::string(address) + " " + std::string(pending.row.text));
      translated = "???";
    }
    out += address;
    out += '\t';
    out += DumpColumn(pending.bytes);
    out += '\t';
    out += translated;
    out += '\n';
  };
  for (std::string_view line : lines) {
    // Note lines pass through in place; every other line that is not a row is dropped.
    if (line.substr(0, 2) == ";@") {
      out.append(line);
      out += '\n';
      continue;
    }
    if (!ReadRow(line, row)) continue;
    if (!row.hasText && pending.open) {
      pending.bytes.insert(pending.bytes.end(), row.bytes.begin(), row.bytes.end());
      continue;
    }
    flush();
    // A bytes-only row with no open instruction is skipped.
    if (!row.hasText) continue;
    pending.row = row;
    pending.bytes = row.bytes;
    pending.open = true;
  }
  // The last instruction has no following row to flush it.
  flush();
  return out;
}

}  // namespace translate
