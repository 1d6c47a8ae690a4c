// The live commentary's portable core: the register block, the jump prediction, the operand
// values read through the host and the comments with them, and the session's rules at a pause.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "live/conditions.h"
#include "live/live_comment.h"
#include "live/operand_values.h"
#include "live/registers.h"
#include "live/session.h"
#include "tests/support/gbk.h"
#include "tests/support/shipped_libraries.h"
#include "walk/comment_output.h"

namespace {

// Memory as a map of bytes; any byte not in it cannot be read.
class FakeMemory : public live::Memory {
 public:
  // Address-to-byte store. Any address left out is unreadable, so a test makes a read fail by
  // omitting even one byte of the range.
  std::map<uint32_t, uint8_t> bytes;
  // Counts every call to Read, whether it succeeds or fails.
  int reads = 0;
  // Stores little-endian: byte i gets bits 8*i to 8*i+7. For example, Put32(0x00A2F838, 0x12) puts
  // 0x12 at 0x00A2F838 and 0x00 at the next three addresses.
  void Put32(uint32_t address, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[address + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  // Fails as soon as any byte of the range is missing. The bytes before the gap are already copied
  // into buffer by then. A word read at 0x0012FF68 fails when only that one byte was put.
  bool Read(uint32_t address, void* buffer, size_t size) override {
    ++reads;
    auto* out = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < size; ++i) {
      // address + i is computed in uint32_t, so a range that runs past 0xFFFFFFFF wraps to address
      // 0.
      auto found = bytes.find(address + static_cast<uint32_t>(i));
      if (found == bytes.end()) return false;
      out[i] = found->second;
    }
    return true;
  }
};

// Copies the four bytes of value in host byte order to block[offset]. The caller keeps offset + 4
// within the block, because nothing here checks it.
void Put(std::vector<uint8_t>& block, size_t offset, uint32_t value) { std::memcpy(block.data() + offset, &value, 4); }

// A host register block (larger than what is read, its other bytes set) with these values.
std::vector<uint8_t> Block(const live::Registers& r) {
  // Every other byte is 0xEE, so a reader at a wrong offset sees 0xEEEEEEEE instead of a plausible
  // zero. The general registers occupy offsets 12 to 43 in index order, eip is at 44 and eflags at
  // 48.
  std::vector<uint8_t> block(0x200, 0xEE);
  for (int i = 0; i < 8; ++i) Put(block, 12 + 4 * i, r.general[i]);
  Put(block, 44, r.eip);
  Put(block, 48, r.eflags);
  return block;
}

// Each general register gets a distinct pattern, 0x11111111 * (i + 1), so index 2 holds
// 0x33333333. Two swapped or shifted slots would show as a mismatch.
TEST(LiveRegisters, ReadsTheBlockAtTheHostsOffsets) {
  std::vector<uint8_t> block(0x200, 0xEE);
  for (int i = 0; i < 8; ++i) Put(block, 12 + 4 * i, 0x11111111u * (i + 1));
  Put(block, 44, 0x00401000);
  Put(block, 48, 0x00000246);
  const live::Registers r = live::ReadRegisterBlock(block.data());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.general[i], 0x11111111u * (i + 1)) << i;
  EXPECT_EQ(r.eip, 0x00401000u);
  EXPECT_EQ(r.eflags, 0x246u);
}

// Sub-registers are cut from the 32-bit value: ax and al are the low 16 and 8 bits, and ah and bh
// are bits 8 to 15. With eax = 0x12345678 that gives ax 0x5678, al 0x78 and ah 0x56. Names outside
// the general set, such as xmm0, eip and the empty name, are reported unknown.
TEST(LiveRegisters, NamesThePartsOfEachRegister) {
  live::Registers r;
  r.general[live::kEax] = 0x12345678;
  r.general[live::kEbx] = 0xAABBCCDD;
  r.general[live::kEdi] = 0x0000FFFE;
  const struct {
    const char* name;
    bool known;
    uint32_t value;
  } cases[] = {{"eax", true, 0x12345678}, {"ax", true, 0x5678}, {"al", true, 0x78},  {"ah", true, 0x56},
               {"ebx", true, 0xAABBCCDD}, {"bh", true, 0xCC},   {"bl", true, 0xDD},  {"di", true, 0xFFFE},
               {"edi", true, 0xFFFE},     {"xmm0", false, 0},   {"eip", false, 0},   {"", false, 0}};
  for (const auto& c : cases) {
    uint32_t value = 0;
    // For an unknown name only the return value is checked. Whatever RegisterValue leaves in value
    // is not compared.
    EXPECT_EQ(live::RegisterValue(r, c.name, value), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(value, c.value) << c.name;
    }
  }
}

// Each condition as the processor manual states it, over every combination of the five flags.
TEST(LiveConditions, EveryJccAgainstEveryFlagCombination) {
  using Rule = bool (*)(bool cf, bool pf, bool zf, bool sf, bool of);
  // Each row pairs all spellings of one condition with its rule, so every alias must predict the
  // same way as its siblings.
  const std::vector<std::pair<std::vector<const char*>, Rule>> table = {
      {{"jo"}, [](bool, bool, bool, bool, bool of) { return of; }},
      {{"jno"}, [](bool, bool, bool, bool, bool of) { return !of; }},
      {{"jb", "jc", "jnae"}, [](bool cf, bool, bool, bool, bool) { return cf; }},
      {{"jae", "jnb", "jnc"}, [](bool cf, bool, bool, bool, bool) { return !cf; }},
      {{"je", "jz"}, [](bool, bool, bool zf, bool, bool) { return zf; }},
      {{"jne", "jnz"}, [](bool, bool, bool zf, bool, bool) { return !zf; }},
      {{"jbe", "jna"}, [](bool cf, bool, bool zf, bool, bool) { return cf || zf; }},
      {{"ja", "jnbe"}, [](bool cf, bool, bool zf, bool, bool) { return !cf && !zf; }},
      {{"js"}, [](bool, bool, bool, bool sf, bool) { return sf; }},
      {{"jns"}, [](bool, bool, bool, bool sf, bool) { return !sf; }},
      {{"jp", "jpe"}, [](bool, bool pf, bool, bool, bool) { return pf; }},
      {{"jnp", "jpo"}, [](bool, bool pf, bool, bool, bool) { return !pf; }},
      {{"jl", "jnge"}, [](bool, bool, bool, bool sf, bool of) { return sf != of; }},
      {{"jge", "jnl"}, [](bool, bool, bool, bool sf, bool of) { return sf == of; }},
      {{"jle", "jng"}, [](bool, bool, bool zf, bool sf, bool of) { return zf || sf != of; }},
      {{"jg", "jnle"}, [](bool, bool, bool zf, bool sf, bool of) { return !zf && sf == of; }},
  };
  // The loop index encodes the five flags as bits: bit 0 CF, bit 1 PF, bit 2 ZF, bit 3 SF, bit 4
  // OF. For example, flags = 12 means ZF and SF are set and the others clear.
  for (int flags = 0; flags < 32; ++flags) {
    const bool cf = flags & 1, pf = flags & 2, zf = flags & 4, sf = flags & 8, of = flags & 16;
    live::Registers r;
    // The other bits of EFLAGS set, so a test of the wrong bit shows.
    r.eflags = 0xFFFFF000u | 0x2 | 0x10 | 0x200 | (cf ? live::kCarryFlag : 0) | (pf ? live::kParityFlag : 0) |
               (zf ? live::kZeroFlag : 0) | (sf ? live::kSignFlag : 0) | (of ? live::kOverflowFlag : 0);
    // Each of the 32 combinations is checked against every row, and every alias in the row.
    for (const auto& [names, rule] : table) {
      const auto expected = rule(cf, pf, zf, sf, of) ? live::JumpPrediction::kJumps : live::JumpPrediction::kFallsThrough;
      for (const char* name : names) EXPECT_EQ(live::PredictJump(name, r), expected) << name << " flags " << flags;
    }
  }
}

// The flags of cmp a,b as the processor sets them, and the comparisons the jumps stand for.
TEST(LiveConditions, JumpsAfterCmpFollowTheComparison) {
  // The values sit at the edges: zero, small neighbours, the signed boundary
  // 0x7FFFFFFF/0x80000000, and the top of the unsigned range.
  const uint32_t values[] = {0, 1, 2, 0x1F, 0x20, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE};
  for (uint32_t a : values) {
    for (uint32_t b : values) {
      // d is the wrapped difference that cmp a,b computes.
      const uint32_t d = a - b;
      live::Registers r;
      // OF is set when a and b differ in sign and d differs in sign from a. For example, a =
      // 0x7FFFFFFF and b = 0xFFFFFFFF give d = 0x80000000, (a^b)&(a^d) has bit 31 set, so OF = 1.
      // With SF = 1 as well and ZF = 0, jg jumps, matching 2147483647 > -1.
      const bool of = ((a ^ b) & (a ^ d)) >> 31;
      // PF is left clear, since none of the jumps checked below reads it.
      r.eflags = (a < b ? live::kCarryFlag : 0) | (d == 0 ? live::kZeroFlag : 0) | (d >> 31 ? live::kSignFlag : 0) |
                 (of ? live::kOverflowFlag : 0);
      const auto is = [&](const char* name) { return live::PredictJump(name, r) == live::JumpPrediction::kJumps; };
      const int32_t sa = static_cast<int32_t>(a), sb = static_cast<int32_t>(b);
      EXPECT_EQ(is("jl"), sa < sb) << a << " " << b;
      EXPECT_EQ(is("jle"), sa <= sb) << a << " " << b;
      EXPECT_EQ(is("jg"), sa > sb) << a << " " << b;
      EXPECT_EQ(is("jge"), sa >= sb) << a << " " << b;
      EXPECT_EQ(is("jb"), a < b) << a << " " << b;
      EXPECT_EQ(is("jbe"), a <= b) << a << " " << b;
      EXPECT_EQ(is("ja"), a > b) << a << " " << b;
      EXPECT_EQ(is("jae"), a >= b) << a << " " << b;
      EXPECT_EQ(is("je"), a == b) << a << " " << b;
      EXPECT_EQ(is("jne"), a != b) << a << " " << b;
    }
  }
}

TEST(LiveConditions, EcxJumpsAndLoopsAndOtherMnemonics) {
  // These cases pin down the counter rules. jecxz looks at all of ecx, so 0x10000 falls through,
  // while jcxz jumps on the same value. loop jumps on ecx 2 and on ecx 0 but falls through on ecx
  // 1. loope additionally needs ZF, and loopne/loopnz need it clear. jmp, call and cmp all give
  // kNotAJump.
  const struct {
    const char* mnemonic;
    uint32_t ecx;
    bool zf;
    live::JumpPrediction expected;
  } cases[] = {
      {"jecxz", 0, false, live::JumpPrediction::kJumps},        {"jecxz", 0x10000, false, live::JumpPrediction::kFallsThrough},
      {"jcxz", 0x10000, false, live::JumpPrediction::kJumps},   {"loop", 1, false, live::JumpPrediction::kFallsThrough},
      {"loop", 0, false, live::JumpPrediction::kJumps},         {"loop", 2, false, live::JumpPrediction::kJumps},
      {"loope", 2, true, live::JumpPrediction::kJumps},         {"loope", 2, false, live::JumpPrediction::kFallsThrough},
      {"loopnz", 2, false, live::JumpPrediction::kJumps},       {"loopne", 1, false, live::JumpPrediction::kFallsThrough},
      {"jmp", 0, false, live::JumpPrediction::kNotAJump},       {"call", 0, false, live::JumpPrediction::kNotAJump},
      {"cmp", 0, true, live::JumpPrediction::kNotAJump},
  };
  for (const auto& c : cases) {
    live::Registers r;
    r.general[live::kEcx] = c.ecx;
    // Only ZF may be set here. The other flags are clear, so a counter case cannot pass by reading
    // a wrong flag.
    r.eflags = c.zf ? live::kZeroFlag : 0;
    EXPECT_EQ(live::PredictJump(c.mnemonic, r), c.expected) << c.mnemonic << " ecx " << c.ecx;
  }
}

TEST(LiveOperandValues, ReadsTheMemoryOperandThroughTheHost) {
  live::Registers r;
  // esi + eax*4 = 0x00A2F830 + 8 = 0x00A2F838, the dword put below.
  r.general[live::kEsi] = 0x00A2F830;
  r.general[live::kEdi] = 0x0012FF68;
  r.general[live::kEax] = 2;
  r.general[live::kEbp] = 0x0012FF70;
  FakeMemory memory;
  memory.Put32(0x00A2F838, 0x12);
  // A single byte at ebp-0x8 = 0x0012FF68. A byte operand there is readable, but a word operand
  // fails on its second byte.
  memory.bytes[0x0012FF68] = 0x7F;
  // Together with the next dword, this forms the qword at ebp-0x10 = 0x0012FF60, read
  // little-endian as 0x0123456789ABCDEF.
  memory.Put32(0x0012FF60, 0x89ABCDEF);
  memory.Put32(0x0012FF64, 0x01234567);
  // present means the operand's address was worked out. addressOnly means only the address is
  // given, without a read; the cases expect it for lea, for store destinations and for string
  // operations. readable means the read succeeded and value holds it. An fs-relative operand is
  // expected not to be present, and a ds:[0x10] operand is present but unreadable because that
  // byte is absent.
  const struct {
    const char* text;
    bool present;
    uint32_t address;
    bool addressOnly;
    bool readable;
    uint64_t value;
  } cases[] = {
      {"mov ecx,dword ptr ds:[esi+eax*4]", true, 0x00A2F838, false, true, 0x12},
      {"movzx edx,byte ptr ss:[ebp-0x8]", true, 0x0012FF68, false, true, 0x7F},
      {"cmp word ptr ss:[ebp-0x8],ax", true, 0x0012FF68, false, false, 0},  // the second byte is missing
      {"fld qword ptr ss:[ebp-0x10]", true, 0x0012FF60, false, true, 0x0123456789ABCDEFull},
      {"lea eax,dword ptr ss:[ebp-0x8]", true, 0x0012FF68, true, false, 0},
      {"mov dword ptr ss:[ebp-0x8],eax", true, 0x0012FF68, true, false, 0},
      {"mov eax,dword ptr ds:[0x10]", true, 0x10, false, false, 0},
      {"mov eax,dword ptr fs:[0x0]", false, 0, false, false, 0},
      {"add eax,ecx", false, 0, false, false, 0},
      {"rep stos dword ptr es:[edi],eax", true, 0x0012FF68, true, false, 0},
  };
  for (const auto& c : cases) {
    const live::OperandValues values = live::ReadOperandValues(precise::ParseInstruction(c.text), r, memory);
    EXPECT_EQ(values.memory.present, c.present) << c.text;
    // Without a memory operand the other fields carry no meaning, so they are not compared.
    if (!c.present) continue;
    EXPECT_EQ(values.memory.address, c.address) << c.text;
    EXPECT_EQ(values.memory.addressOnly, c.addressOnly) << c.text;
    EXPECT_EQ(values.memory.readable, c.readable) << c.text;
    EXPECT_EQ(values.memory.value, c.value) << c.text;
  }
}

// Registers are listed in first-read order and each appears only once. Those that are only written
// are left out: the destination of mov, the target of pop, the operand of sete. The value of xor
// eax,eax does not depend on eax, so it lists nothing. rep stos adds its implicit count register,
// ecx, after edi and eax.
TEST(LiveOperandValues, ListsTheRegistersReadOnceAndNotTheOnesOnlyWritten) {
  live::Registers r;
  r.general[live::kEax] = 5;
  r.general[live::kEcx] = 7;
  FakeMemory memory;
  const struct {
    const char* text;
    std::vector<std::string> registers;
  } cases[] = {
      {"add eax,ecx", {"eax", "ecx"}},
      {"mov eax,ecx", {"ecx"}},
      {"lea eax,dword ptr ds:[eax+eax*2]", {"eax"}},
      {"pop ecx", {}},
      {"sete al", {}},
      {"push ecx", {"ecx"}},
      {"cmp cl,ah", {"cl", "ah"}},
      {"xor eax,eax", {}},
      {"xor eax,ecx", {"eax", "ecx"}},
      {"rep stos dword ptr es:[edi],eax", {"edi", "eax", "ecx"}},
  };
  for (const auto& c : cases) {
    const live::OperandValues values = live::ReadOperandValues(precise::ParseInstruction(c.text), r, memory);
    std::vector<std::string> names;
    // Only the names are compared here, not the values shown with them.
    for (const auto& shown : values.registers) names.push_back(shown.name);
    EXPECT_EQ(names, c.registers) << c.text;
  }
}

TEST(LiveComment, SaysTheValuesAndTheJump) {
  live::Registers r;
  r.eip = 0x00401000;
  r.general[live::kEax] = 0x1F;
  r.general[live::kEbp] = 0x0012FF70;
  r.general[live::kEsi] = 0x00A2F830;
  r.general[live::kEcx] = 0x00401230;
  r.general[live::kEsp] = 0x0012FF40;
  r.eflags = live::kSignFlag;  // cmp 0x1f,0x20: less, signed and unsigned (CF left clear on purpose)
  FakeMemory memory;
  // [ebp-0x8] = 0x0012FF68 holds 0x20, the right-hand side of the cmp case.
  memory.Put32(0x0012FF68, 0x20);
  // The dword at esp is the return address that the retn case reports.
  memory.Put32(0x0012FF40, 0x00401005);
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"cmp eax,dword ptr ss:[ebp-0x8]", "比较eax和[ebp-0x8]处的双字（eax=0x1F，ebp=0x12FF70，[0x0012FF68]=0x20）"},
      {"jl short 00401020", "若SF不等于OF（有符号小于）则跳转到00401020；会跳转"},
      {"jb short 00401020", "若CF为1（无符号小于或有进位）则跳转到00401020；不跳转"},
      {"mov ecx,dword ptr ds:[esi+eax*4]", "把[esi+eax*4]处的双字放入ecx（esi=0xA2F830，eax=0x1F，[0x00A2F8AC]不可读）"},
      {"call ecx", "调用ecx指向的函数（ecx=0x401230，目标0x00401230）"},
      {"retn", "返回调用者，整数返回值在eax中（返回到0x00401005）"},
  };
  // The mov case reads [0x00A2F830 + 0x1F*4] = [0x00A2F8AC], which is not in memory, so it is said
  // to be unreadable. The expectations also show the number formats: register values appear
  // without leading zeros (0x1F), memory addresses as eight hex digits (0x00A2F8AC).
  for (const auto& c : cases) {
    EXPECT_EQ(live::LiveComment(ShippedPreciseLibrary(), c.text, r, memory), Gbk(c.expected)) << c.text;
  }
}

// The stepped program writes the instruction: a size no frame holds is said without a sign.
TEST(LiveComment, SaysStackSizesBeyondAnyFrameTruthfully) {
  // 0x80000000 is the same bit pattern as -0x80000000, so the direction is read from the mnemonic
  // and the operand's sign. sub and add -0x80000000 allocate, add frees. and esp,0x7fffffff is not
  // taken as an alignment.
  live::Registers r;
  r.eip = 0x00401000;
  r.general[live::kEsp] = 0x0012FF40;
  FakeMemory memory;
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"sub esp,0x80000000", "在栈上分配0x80000000字节（esp=0x12FF40）"},
      {"add esp,0x80000000", "释放栈上的0x80000000字节（esp=0x12FF40）"},
      {"add esp,-0x80000000", "在栈上分配0x80000000字节（esp=0x12FF40）"},
      {"and esp,0x7fffffff", "esp和0x7fffffff按位与（esp=0x12FF40）"},
  };
  for (const auto& c : cases) EXPECT_EQ(live::LiveComment(ShippedPreciseLibrary(), c.text, r, memory), Gbk(c.expected)) << c.text;
}

// The arguments are read from the stack at esp, esp+4 and onward. Sleep with esp 0x0012FF40 reads
// 0x64. fopen with esp 0x0012FF44 reads 0x0 and 0x403000. At esp 0x0012FF00 nothing is readable,
// so only that first address is named. GetTickCount takes no argument and gets no values.
TEST(LiveComment, NamesTheArgumentValuesAtACallToAnImport) {
  live::Registers r;
  r.eip = 0x00401000;
  r.general[live::kEsp] = 0x0012FF40;
  FakeMemory memory;
  memory.Put32(0x0012FF40, 0x64);
  memory.Put32(0x0012FF44, 0x0);
  memory.Put32(0x0012FF48, 0x00403000);
  const struct {
    const char* text;
    uint32_t esp;
    const char* expected;
  } cases[] = {
      {"call dword ptr ds:[<&kernel32.Sleep>]", 0x0012FF40,
       "调用Sleep：让当前线程暂停参数1毫秒，无返回值（dwMilliseconds=0x64）"},
      {"call <jmp.&msvcrt.fopen>", 0x0012FF44,
       "调用fopen：打开文件流，eax为FILE指针（失败为0）（Filename=0x0，Mode=0x403000）"},
      {"call <jmp.&kernel32.Sleep>", 0x0012FF00, "调用Sleep：让当前线程暂停参数1毫秒，无返回值（参数[0x0012FF00]不可读）"},
      {"call dword ptr ds:[<&kernel32.GetTickCount>]", 0x0012FF00,
       "调用GetTickCount：取开机以来经过的毫秒数，eax为毫秒数"},
  };
  for (const auto& c : cases) {
    // r is shared across the cases, so esp is set afresh for each one.
    r.general[live::kEsp] = c.esp;
    EXPECT_EQ(live::LiveComment(ShippedPreciseLibrary(), c.text, r, memory), Gbk(c.expected)) << c.text;
  }
}

// A host that records what the session asks of it.
class FakeLiveHost : public live::LiveHost {
 public:
  FakeMemory memory;
  // Instruction text by address. An address absent from the map makes InstructionText fail.
  std::map<uint32_t, std::string> texts;
  // Holds both the comments the user put in beforehand and the ones the session inserts; an insert
  // overwrites the entry for its address.
  std::map<uint32_t, std::string> comments;
  // Every ShowInfo text, in call order.
  std::vector<std::string> info;
  std::vector<std::string> lines;
  // Counts FindComment calls, so a test can check how often the session looks up an address.
  int finds = 0;
  int inserts = 0;

  bool Read(uint32_t address, void* buffer, size_t size) override { return memory.Read(address, buffer, size); }
  bool InstructionText(uint32_t address, std::string& text) override {
    auto found = texts.find(address);
    if (found == texts.end()) return false;
    text = found->second;
    return true;
  }
  bool FindComment(uint32_t address, std::string& comment) override {
    ++finds;
    auto found = comments.find(address);
    if (found == comments.end()) return false;
    comment = found->second;
    return true;
  }
  void InsertComment(uint32_t address, const std::string& comment) override {
    ++inserts;
    comments[address] = comment;
  }
  void ShowInfo(const std::string& text) override { info.push_back(text); }
  // The address is dropped, and each line is recorded as instruction, a blank, then comment.
  void AppendLine(uint32_t, const std::string& instruction, const std::string& comment) override {
    lines.push_back(instruction + " " + comment);
  }
};

// Only eip and eax are set; every other register keeps its default from live::Registers.
std::vector<uint8_t> BlockAt(uint32_t eip, uint32_t eax) {
  live::Registers r;
  r.eip = eip;
  r.general[live::kEax] = eax;
  return Block(r);
}

// Reasons 0, 1, 0x10 and 0x11 act and 2, 3 and 0x12 do not, always with a block and the mode on. A
// null block or the mode off never acts. Acting means exactly one comment inserted and one line
// appended.
TEST(LiveSession, ActsOnlyWhenOnAtAnEventOrPauseWithABlock) {
  const struct {
    bool on;
    int reason;
    bool block;
    bool acts;
  } cases[] = {
      {true, 0, true, true},   {true, 1, true, true},    {true, 0x10, true, true}, {true, 0x11, true, true},
      {true, 2, true, false},  {true, 0x12, true, false}, {true, 3, true, false},  {true, 0, false, false},
      {false, 0, true, false}, {false, 1, true, false},
  };
  for (const auto& c : cases) {
    FakeLiveHost host;
    host.texts[0x401000] = "inc eax";
    live::LiveSession session;
    if (c.on) session.TurnOn(ShippedPreciseLibrary());
    const std::vector<uint8_t> block = BlockAt(0x401000, 1);
    // OnPause returns 0 whether it acted or not.
    EXPECT_EQ(session.OnPause(c.reason, c.block ? block.data() : nullptr, host), 0);
    EXPECT_EQ(host.inserts, c.acts ? 1 : 0) << c.reason;
    EXPECT_EQ(host.lines.size(), c.acts ? 1u : 0u) << c.reason;
  }
}

TEST(LiveSession, KeepsTheUsersCommentAndUpdatesItsOwn) {
  FakeLiveHost host;
  host.texts[0x401000] = "inc eax";
  host.texts[0x401001] = "dec eax";
  // A comment present before the mode starts is the user's own.
  host.comments[0x401001] = "my note";
  live::LiveSession session;
  session.TurnOn(ShippedPreciseLibrary());
  // Three rounds with eax = 1, 2, 3, each pausing first at 0x401000 and then at 0x401001: six
  // pauses in all.
  for (uint32_t eax = 1; eax <= 3; ++eax) {
    session.OnPause(0, BlockAt(0x401000, eax).data(), host);
    session.OnPause(0, BlockAt(0x401001, eax).data(), host);
  }
  EXPECT_EQ(host.comments[0x401001], "my note");
  EXPECT_NE(host.comments[0x401000].find("eax=0x3"), std::string::npos);  // the latest values
  // Six pauses give three info texts, and the last one carries the latest value.
  ASSERT_EQ(host.info.size(), 3u);
  EXPECT_NE(host.info.back().find("eax=0x3"), std::string::npos);
  // Every pause appends a window line, including those at the address that keeps the user's note.
  EXPECT_EQ(host.lines.size(), 6u);
  EXPECT_EQ(host.finds, 2);  // once per address in a run of the mode
  // A new run asks again.
  session.TurnOff();
  session.TurnOn(ShippedPreciseLibrary());
  session.OnPause(1, BlockAt(0x401000, 4).data(), host);
  EXPECT_EQ(host.finds, 3);
}

TEST(LiveSession, CutsTheCommentToTheHostsLimitAtACharacterBoundary) {
  FakeLiveHost host;
  live::LiveSession session;
  session.TurnOn(ShippedPreciseLibrary());
  // An import name long enough that the sentence is more than the host takes.
  host.texts[0x401000] = "call dword ptr ds:[<&kernel32." + std::string(260, 'A') + ">]";
  // BlockAt sets eip 0x401000 and eax 1, and the registers built below match them, so whole is the
  // same sentence the session produced.
  session.OnPause(0, BlockAt(0x401000, 1).data(), host);
  ASSERT_EQ(host.inserts, 1);
  const std::string& written = host.comments[0x401000];
  live::Registers r;
  r.eip = 0x401000;
  r.general[live::kEax] = 1;
  const std::string whole = live::LiveComment(ShippedPreciseLibrary(), host.texts[0x401000], r, host.memory);
  // More than 255 bytes, so the cut has something to remove.
  ASSERT_GT(whole.size(), 255u);
  // The stored comment is exactly whole cut by CutToHostNameLength.
  EXPECT_EQ(written, CutToHostNameLength(whole));
  // The window gets the whole comment.
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0], host.texts[0x401000] + " " + whole);
}

}  // namespace
