// The translator: x32dbg's text of an instruction (as its disassembler prints the bytes) into our
// dialect, for the spellings the bundled listings do not all show; and the forms it must leave
// unknown rather than guess.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translate/listing_translation.h"
#include "translate/note_symbols.h"
#include "translate/x32dbg_text.h"

namespace {

std::vector<uint8_t> Bytes(const char* hex) {
  std::vector<uint8_t> bytes;
  for (const char* p = hex; p[0] != 0 && p[1] != 0; p += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoul(std::string(p, 2), nullptr, 16)));
  }
  return bytes;
}

translate::NoteSymbols Symbols() {
  translate::NoteSymbols symbols;
  EXPECT_TRUE(symbols.AddNote(";@module prog 00400000 00500000"));
  EXPECT_TRUE(symbols.AddNote(";@import 0040E0F0 kernel32.GetVersion"));
  EXPECT_TRUE(symbols.AddNote(";@thunk 00401040 msvcrt.exit"));
  return symbols;
}

struct Case {
  const char* bytes;
  const char* host;      // as x32dbg prints it
  const char* expected;  // our dialect; empty: unknown
};

// The texts are what x32dbg-text prints for the bytes, at address 00401000.
const Case kCases[] = {
    // Blanks, padding and hex case; the stack segment and the zero displacement.
    {"8B4508", "mov eax, dword ptr ss:[ebp+0x08]", "mov eax,dword ptr ss:[ebp+0x8]"},
    {"8D441001", "lea eax, ds:[eax+edx*1+0x01]", "lea eax,dword ptr ds:[eax+edx+0x1]"},
    {"668D4201", "lea ax, ds:[edx+0x01]", "lea ax,word ptr ds:[edx+0x1]"},
    {"8DB42600000000", "lea esi, ds:[esi]", "lea esi,dword ptr ds:[esi]"},
    {"64A100000000", "mov eax, dword ptr fs:[0x00000000]", "mov eax,dword ptr fs:[0]"},
    {"64FF3530000000", "push dword ptr fs:[0x00000030]", "push dword ptr fs:[0x30]"},
    {"FF24858C248363", "jmp dword ptr ds:[eax*4+0x6383248C]", "jmp dword ptr ds:[eax*4+0x6383248c]"},
    {"8078FF83", "cmp byte ptr ds:[eax-0x01], 0x83", "cmp byte ptr ds:[eax-0x1],0x83"},
    // Constants: pushed negative bytes, addresses inside the module, others as they are.
    {"6AFF", "push 0xFFFFFFFF", "push -0x1"},
    {"6A00", "push 0x00", "push 0x0"},
    {"83C8FF", "or eax, 0xFFFFFFFF", "or eax,0xffffffff"},
    {"68EECA4800", "push 0x48CAEE", "push prog.0048caee"},
    {"C7037091F94F", "mov dword ptr ds:[ebx], 0x4FF99170", "mov dword ptr ds:[ebx],0x4ff99170"},
    {"B900104000", "mov ecx, 0x401000", "mov ecx,prog.00401000"},
    // Conditions, returns, short and near targets, thunks and import slots.
    {"7412", "jz 0x00401014", "je short prog.00401014"},
    {"0F8412000000", "jz 0x00401018", "je prog.00401018"},
    {"7712", "jnbe 0x00401014", "ja short prog.00401014"},
    {"7D12", "jnl 0x00401014", "jge short prog.00401014"},
    {"7A12", "jp 0x00401014", "jpe short prog.00401014"},
    {"7512", "jnz 0x00401014", "jnz short prog.00401014"},
    {"7312", "jnb 0x00401014", "jnb short prog.00401014"},
    {"E2FE", "loop 0x00401000", "loop short prog.00401000"},
    {"E3FE", "jecxz 0x00401000", "jecxz short prog.00401000"},
    {"0F94C0", "setz al", "sete al"},
    {"0F95C0", "setnz al", "setne al"},
    {"0F9FC1", "setnle cl", "setg cl"},
    {"0F45C2", "cmovnz eax, edx", "cmovne eax,edx"},
    {"0F43C2", "cmovnb eax, edx", "cmovae eax,edx"},
    {"C3", "ret", "retn"},
    {"C20800", "ret 0x08", "retn 0x8"},
    {"CB", "ret far", "retf"},
    {"E83B000000", "call 0x00401040", "call <jmp.&msvcrt.exit>"},
    {"E9FB0F0000", "jmp 0x00402000", "jmp prog.00402000"},
    {"E8FBEF0000", "call 0x00410000", "call prog.00410000"},
    {"E8FBEFBFFF", "call 0x00000000", "call 00000000"},
    {"FF15F0E04000", "call dword ptr ds:[0x0040E0F0]", "call dword ptr ds:[<&kernel32.GetVersion>]"},
    {"8B35F0E04000", "mov esi, dword ptr ds:[0x0040E0F0]", "mov esi,dword ptr ds:[<&kernel32.GetVersion>]"},
    {"FF15F4E04000", "call dword ptr ds:[0x0040E0F4]", "call dword ptr ds:[0x40e0f4]"},
    {"64FF15F0E04000", "call dword ptr fs:[0x0040E0F0]", "call dword ptr fs:[0x40e0f0]"},
    // String instructions spelled out, with prefixes and an override.
    {"A5", "movsd", "movs dword ptr es:[edi],dword ptr ds:[esi]"},
    {"64A4", "movsb", "movs byte ptr es:[edi],byte ptr fs:[esi]"},
    {"F3AB", "rep stosd", "rep stos dword ptr es:[edi],eax"},
    {"F3AA", "rep stosb", "rep stos byte ptr es:[edi],al"},
    {"AC", "lodsb", "lods byte ptr ds:[esi]"},
    {"F2AE", "repne scasb", "repne scas byte ptr es:[edi]"},
    {"F3A6", "repe cmpsb", "repe cmps byte ptr ds:[esi],byte ptr es:[edi]"},
    {"F20F10C1", "movsd xmm0, xmm1", "movsd xmm0,xmm1"},
    // x87 registers, the padding nops, a lock prefix, no operands.
    {"D9C1", "fld st1", "fld st(1)"},
    {"DEC9", "fmulp st1, st0", "fmulp st(1),st"},
    {"DFE9", "fucomip st0, st1", "fucomip st,st(1)"},
    {"6690", "nop", "xchg ax,ax"},
    {"91", "xchg ecx, eax", "xchg eax,ecx"},
    {"6691", "xchg cx, ax", "xchg ax,cx"},
    {"87C8", "xchg eax, ecx", "xchg eax,ecx"},
    {"90", "nop", "nop"},
    {"0F1F4000", "nop dword ptr ds:[eax], eax", "nop dword ptr ds:[eax]"},
    {"F00FB111", "lock cmpxchg dword ptr ds:[ecx], edx", "lock cmpxchg dword ptr ds:[ecx],edx"},
    {"60", "pushad", "pushad"},
    {"CD2E", "int 0x2E", "int 0x2e"},
    {"D1EA", "shr edx, 0x01", "shr edx,1"},
    {"D0E0", "shl al, 0x01", "shl al,1"},
    {"C1E801", "shr eax, 0x01", "shr eax,0x1"},
    {"FF", "???", "(bad)"},
    // Capitals: keywords and registers in capitals, constants as ours, module digits in capitals.
    {"7412", "JZ 0x00401014", "JE SHORT prog.00401014"},
    {"64A100000000", "MOV EAX, dword ptr FS:[0x00000000]", "MOV EAX,DWORD PTR FS:[0]"},
    {"68B2A14000", "PUSH 0x40A1B2", "PUSH prog.0040A1B2"},
    {"83C40C", "ADD ESP, 0x0C", "ADD ESP,0xc"},
    {"F3AB", "REP STOSD", "REP STOS DWORD PTR ES:[EDI],EAX"},
    // Forms it does not know: unknown, never a guess.
    {"EA000000000800", "jmp far 0x0008:0x00000000", ""},
    {"62F1FD4958C1", "vaddpd zmm0 {k1}, zmm0, zmm1", ""},
    {"90", "mov eax, dword ptr ss:[ebp-esi]", ""},
    {"90", "mov eax, dword ptr ss:[ebp+ecx*3]", ""},
    {"90", "mov eax, banana", ""},
    {"90", "mov eax, 0x123456789", ""},
    {"90", "mov eax, dword ptr [eax]", ""},
    {"90", "", ""},
    {"90", "0x04a", ""},
    {"90", "1nop", ""},
    {"90", "f30x0040100A", ""},
};

TEST(TranslateX32dbg, SpellsEachFormAsOurDialectOrLeavesItUnknown) {
  const translate::NoteSymbols symbols = Symbols();
  for (const Case& c : kCases) {
    const std::vector<uint8_t> bytes = Bytes(c.bytes);
    std::string out = "stale";
    const bool known = translate::TranslateX32dbgText(c.host, 0x401000, bytes.data(), bytes.size(), symbols, out);
    EXPECT_EQ(known, c.expected[0] != 0) << c.host;
    EXPECT_EQ(out, c.expected) << c.host;
  }
}

TEST(NoteSymbols, ReadsTheThreeNotesAndNothingElse) {
  translate::NoteSymbols symbols;
  EXPECT_TRUE(symbols.AddNote(";@module libgcc 6EB50000 6EB5F000"));
  EXPECT_TRUE(symbols.AddNote(";@thunk 401040\tmsvcrt.exit"));
  EXPECT_FALSE(symbols.AddNote("; module libgcc 6EB50000 6EB5F000"));  // a plain comment
  EXPECT_FALSE(symbols.AddNote(";@module x 00402000 00401000"));       // ends before it begins
  EXPECT_FALSE(symbols.AddNote(";@import 0040E0F0"));                  // no name
  EXPECT_FALSE(symbols.AddNote(";@import 0040E0F0G kernel32.X"));
  EXPECT_FALSE(symbols.AddNote(";@section .text"));
  EXPECT_FALSE(symbols.AddNote(";@import 0040E0F0 GetVersion"));                   // no module
  EXPECT_FALSE(symbols.AddNote(std::string(";@import 0040E0F0 kernel32.Get\x01Version")));
  EXPECT_FALSE(symbols.AddNote(";@module pr>g 00400000 00500000"));
  std::string name;
  EXPECT_TRUE(symbols.ModuleAt(0x6EB50000, name));
  EXPECT_EQ(name, "libgcc");
  EXPECT_TRUE(symbols.ModuleAt(0x6EB5EFFF, name));
  EXPECT_FALSE(symbols.ModuleAt(0x6EB5F000, name));
  EXPECT_FALSE(symbols.ModuleAt(0x6EB4FFFF, name));
  EXPECT_TRUE(symbols.ThunkAt(0x401040, name));
  EXPECT_EQ(name, "msvcrt.exit");
  EXPECT_FALSE(symbols.ImportAt(0x401040, name));
}

// A listing keeps every line in its place; notes answer wherever they stand; an instruction it
// cannot translate reads "???" and is reported; lines that are no instruction line pass unchanged.
// A line ends in LF, CR LF or a CR alone, as the listing reader takes them.
TEST(TranslateListing, KeepsTheLinesAndReportsTheUnknown) {
  const std::string host =
      "; a function\r\n"
      "00401000\t74 3E\tjz 0x00401040\r\n"
      "00401002\tEA 00000000 0800\tjmp far 0x0008:0x00000000\n"
      "\n"
      "not a line\r"
      ";@thunk 00401040 msvcrt.exit\r"
      ";@module prog 00400000 00500000\n"
      "00401009\tE8 32000000\tcall 0x00401040\n"
      "0040100E\t68 00104000\tpush 0x401000";
  translate::TranslationReport report;
  const std::string ours = translate::TranslateListing(host, translate::HostDialect::kX32dbg, report);
  EXPECT_EQ(ours,
            "; a function\n"
            "00401000\t74 3E\tje short prog.00401040\n"
            "00401002\tEA 00000000 0800\t???\n"
            "\n"
            "not a line\n"
            ";@thunk 00401040 msvcrt.exit\n"
            ";@module prog 00400000 00500000\n"
            "00401009\tE8 32000000\tcall <jmp.&msvcrt.exit>\n"
            "0040100E\t68 00104000\tpush prog.00401000\n");
  EXPECT_EQ(report.instructions, 4);
  ASSERT_EQ(report.unknown.size(), 1u);
  EXPECT_EQ(report.unknown[0], "00401002 jmp far 0x0008:0x00000000");
}

}  // namespace

namespace {

// objdump's output: the module from the file's name and the instructions' span, bytes that run
// over two rows one line, a PLT stub named by its label and its slot by the stub's jump.
TEST(TranslateListing, ReadsObjdumpOutput) {
  const std::string objdump =
      "\n"
      "prog:     file format elf32-i386\n"
      "\n"
      "Disassembly of section .plt:\n"
      "\n"
      "08049030 <puts@plt>:\n"
      " 8049030:\tff 25 0c c0 04 08    \tjmp    DWORD PTR ds:0x804c00c\n"
      " 8049036:\t68 00 00 00 00       \tpush   0x0\n"
      "\n"
      "08049040 <main>:\n"
      " 8049040:\te8 eb ff ff ff       \tcall   8049030 <puts@plt>\n"
      " 8049045:\tff 15 0c c0 04 08    \tcall   DWORD PTR ds:0x804c00c\n"
      " 804904b:\tc7 05 00 c0 04 08 40 \tmov    DWORD PTR ds:0x804c000,0x8049040\n"
      " 8049052:\t90 04 08 \n"
      " 8049055:\t74 e9                \tje     8049040 <main>\n"
      " 8049057:\t6a fe                \tpush   0xfffffffe\n"
      " 8049059:\t8d b4 26 00 00 00 00 \tlea    esi,[esi+eiz*1+0x0]\n"
      " 8049060:\tf3 ab                \trep stos DWORD PTR es:[edi],eax\n"
      " 8049062:\tac                   \tlods   al,BYTE PTR ds:[esi]\n"
      " 8049063:\tc2 08 00             \tret    0x8\n"
      " 8049066:\tea 00 00 00 00 08 00 \tjmp    0x8:0x0\n"
      " 804906d:\td1 ea                \tshr    edx,1\n"
      " 804906f:\tff                   \t.byte 0xff\n";
  translate::TranslationReport report;
  const std::string ours = translate::TranslateListing(objdump, translate::HostDialect::kObjdump, report);
  EXPECT_EQ(ours,
            "08049030\tFF250CC00408\tjmp dword ptr ds:[<&plt.puts>]\n"
            "08049036\t6800000000\tpush 0x0\n"
            "08049040\tE8EBFFFFFF\tcall <jmp.&plt.puts>\n"
            "08049045\tFF150CC00408\tcall dword ptr ds:[<&plt.puts>]\n"
            "0804904B\tC70500C0040840900408\tmov dword ptr ds:[0x804c000],prog.08049040\n"
            "08049055\t74E9\tje short prog.08049040\n"
            "08049057\t6AFE\tpush -0x2\n"
            "08049059\t8DB42600000000\tlea esi,dword ptr ds:[esi]\n"
            "08049060\tF3:AB\trep stos dword ptr es:[edi],eax\n"
            "08049062\tAC\tlods byte ptr ds:[esi]\n"
            "08049063\tC20800\tretn 0x8\n"
            "08049066\tEA000000000800\t???\n"
            "0804906D\tD1EA\tshr edx,1\n"
            "0804906F\tFF\t(bad)\n");
  EXPECT_EQ(report.instructions, 14);
  ASSERT_EQ(report.unknown.size(), 1u);
}

}  // namespace
