// The pieces of our dialect that every host's text is turned into (see the listing format): the
// host's mnemonics, constants, address expressions, jump targets and the string instructions
// spelled out. Shared by the translators of each host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "translate/symbol_port.h"

namespace translate {

// The letter case a listing is written in: mnemonics, registers and keywords all lower or all
// capitals. Constants keep "0x" and lower-case digits in both; names keep their own case.
struct Style {
  bool capitals = false;
  std::string Word(std::string_view lower) const;  // a mnemonic, register or keyword
};

// 1 to 8 hex digits, with or without "0x" / "0X", either case.
bool ParseHex(std::string_view text, uint32_t& value);

// A constant as our dialect writes it: "0x" and lower-case digits without leading zeros ("0x0").
std::string Constant(uint32_t value);

// The host's spelling of a condition mnemonic and of the returns: "jz" -> "je", "setnz" -> "setne",
// "cmovnbe" -> "cmova", "ret" -> "retn"; any other mnemonic as given. Lower case in and out.
std::string HostMnemonic(std::string_view mnemonic);

// Whether a lower-case word can be a mnemonic: a letter, then letters and digits, and no "0x" (a
// constant run into a word is no mnemonic).
bool IsMnemonicWord(std::string_view word);

// Whether a lower-case word is a prefix written before the mnemonic: rep, repe, repne, repz,
// repnz, lock.
bool IsPrefixWord(std::string_view word);

// The port that names import slots for a memory operand through `segment` (lower case, empty when
// the text names none): import slots are read through ds only, so an address through fs or gs is
// no slot.
const SymbolPort& ImportSlotsThrough(std::string_view segment, const SymbolPort& symbols);

// Whether a lower-case mnemonic takes a jump or call target: jcc, jmp, call, loop*, jcxz, jecxz.
bool IsBranch(std::string_view mnemonic);

// Whether a byte is an instruction prefix (lock, rep, a segment, the operand or address size).
bool IsPrefixByte(uint8_t byte);

// Whether the instruction's bytes are a branch with an 8-bit displacement (prefixes aside).
bool IsShortBranch(const uint8_t* bytes, size_t length);

// Whether the bytes are "push imm8" (6A) with a negative constant: the host prints it as "-0x1".
bool IsPushOfNegativeByte(const uint8_t* bytes, size_t length, uint32_t& magnitude);

// Whether the bytes are a shift or rotation by one (D0, D1): our dialect writes its count as "1".
bool IsShiftByOne(const uint8_t* bytes, size_t length);

// Whether the bytes are the one-byte exchange with the accumulator (91..97): our dialect writes the
// accumulator first ("xchg eax,ecx"), where the disassemblers write it last.
bool IsExchangeWithAccumulator(const uint8_t* bytes, size_t length);

// A segment override prefix among the instruction's prefix bytes ("fs", "es"...); empty: none.
std::string SegmentOverride(const uint8_t* bytes, size_t length);

// An address inside a module as "module.0040a1b2" (digits in capitals in a capitals listing); a
// jump or call target outside every module as eight hex digits.
std::string QualifiedAddress(uint32_t address, const SymbolPort& symbols, const Style& style);

// The target of a branch with the lower-case mnemonic: for call and jmp a thunk as
// "<jmp.&module.Function>", otherwise QualifiedAddress, with "short " before it for an 8-bit
// displacement.
std::string BranchTarget(std::string_view mnemonic, uint32_t target, bool isShort, const SymbolPort& symbols,
                         const Style& style);

// The inside of a memory operand's brackets in our form, from the host's terms (lower case,
// registers, "reg*N", hex constants with "0x", joined by "+" and "-"): "*1" and objdump's "eiz"
// dropped, a zero displacement dropped, constants in our form, an address alone as the import its
// slot holds ("<&kernel32.GetVersion>"), as "0" for zero. False on a term it does not know.
bool AddressExpression(std::string_view inside, const SymbolPort& symbols, const Style& style, std::string& out);

// The segment our dialect prints for an address expression without an override: ss for a base of
// ebp or esp, ds otherwise.
std::string DefaultSegment(std::string_view expression);

// Whether a lower-case word names a register of 32-bit code: general, segment, x87, MMX, SSE, AVX,
// AVX-512 (and its masks), control and debug registers.
bool IsRegisterName(std::string_view word);

// Whether a lower-case word is a general register, and its size keyword ("dword" for eax...).
bool RegisterSize(std::string_view reg, std::string& size);

// The string instructions that the host writes without operands ("stosd", "movsb", "cmpsw"...)
// with their operands spelled out as our dialect does: "stos dword ptr es:[edi],eax". False for
// any other mnemonic. `segment` is the source's override, empty for ds.
bool SpelledStringInstruction(std::string_view mnemonic, const std::string& segment, const Style& style,
                              std::string& out);

}  // namespace translate
