// Calls to imports with the API catalogue: the call says what the function does, the pushes and
// stores that prepare it name the parameter they fill, add esp names whose arguments it removes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "libraries/api_catalogue.h"
#include "precise/call_notes.h"
#include "precise/commenter.h"
#include "precise/library.h"
#include "tests/support/gbk.h"

namespace {

// A small catalogue of its own, so that the cases do not follow the shipped one's wording.
const char* const kCatalogue =
    u8"说明 k32 Beep 响铃，eax非0表示成功\r\n"
    u8"参数 k32 Beep dwFreq 频率\r\n"
    u8"函数 k32 Beep stdcall 8 BOOL (DWORD dwFreq, DWORD dwDuration)\r\n"
    u8"参数 k32 Sleep dwMilliseconds 毫秒数\r\n"
    u8"函数 k32 Sleep stdcall 4 void (DWORD dwMilliseconds)\r\n"
    u8"说明 crt printf 按格式串输出，eax为字符数\r\n"
    u8"参数 crt printf Format 格式串\r\n"
    u8"函数 crt printf cdecl - int (const char * Format, ...)\r\n"
    u8"类型 double 8\r\n"
    u8"说明 crt pow 求参数1的参数2次方，结果在st(0)\r\n"
    u8"函数 crt pow cdecl - double (double x, double y)\r\n"
    u8"说明 crt abort 中止程序，不返回\r\n"
    u8"说明 k32 GetSomethingWithAVeryLongNameIndeed 取一个很长的说明里要说的那件东西，eax为它的地址（失败为0）\r\n";

// Loads the shipped precise library once, in a function-local static, and swaps its catalogue for
// the small one above, so the expected words follow kCatalogue. A failed load throws on first use.
const precise::PreciseLibrary& WithCatalogue() {
  static const precise::PreciseLibrary library = [] {
    precise::PreciseLibrary loaded;
    if (precise::LoadPreciseLibrary(QUILLET_SOURCE_DIR "/ASM", loaded) != precise::PreciseLoad::kLoaded) throw std::runtime_error("no precise library");
    loaded.catalogue = std::make_shared<const ApiCatalogue>(ParseApiCatalogue(Gbk(kCatalogue)));
    return loaded;
  }();
  return library;
}

struct Line {
  const char* text;
  const char* comment;  // UTF-8; empty: not checked
};

struct CallCase {
  const char* rule;
  std::vector<Line> lines;
};

// Addresses rise by 4 from 0x401000.
std::vector<uint32_t> Addresses(size_t count) {
  std::vector<uint32_t> addresses;
  for (size_t i = 0; i < count; ++i) addresses.push_back(0x401000 + 4 * static_cast<uint32_t>(i));
  return addresses;
}

void ExpectComments(const CallCase& c, const std::vector<std::string>& comments) {
  SCOPED_TRACE(c.rule);
  ASSERT_EQ(comments.size(), c.lines.size());
  for (size_t i = 0; i < c.lines.size(); ++i) {
    // An empty expected comment leaves that line unchecked. The others are compared after
    // conversion to code page 936, the encoding the comments come in.
    if (*c.lines[i].comment == '\0') continue;
    EXPECT_EQ(comments[i], Gbk(c.lines[i].comment)) << c.lines[i].text;
  }
}

// Each case is one function, and stack arguments are numbered from the last push. Beep takes 8
// bytes, so push 0x64 fills parameter 2 and the push of [ebp+0x8] parameter 1, and retn 0x4 pops
// one argument. printf has one named parameter, so a second argument is variadic and add esp,0x8
// clears 8 / 4 = 2. After sub esp,0x10, the four stores fill pow's two doubles, low half at the
// lower address. The jnz targets point back into the function: 0x401008 is the third line and
// 0x401010 the fifth.
const CallCase kCases[] = {
    {"stdcall through the import table: parameters by name, an argument of the function itself",
     {{"push ebp", ""},
      {"mov ebp,esp", ""},
      {"push 0x64", u8"参数2 dwDuration = 0x64(100)"},
      {"push dword ptr ss:[ebp+0x8]", u8"参数1 dwFreq（频率）= 本函数的参数1"},
      {"call dword ptr ds:[<&K32.Beep>]", u8"调用Beep：响铃，eax非0表示成功"},
      {"pop ebp", ""},
      {"retn 0x4", u8"返回调用者并弹出1个参数（4字节，stdcall方式）"}}},
    {"cdecl through the module's jump: the variable arguments, add esp names the function",
     {{"inc eax", ""},
      {"push eax", u8"参数2（可变参数）= eax"},
      {"push prog.00405000", u8"参数1 Format（格式串）= 地址prog.00405000"},
      {"call <jmp.&crt.printf>", u8"调用printf：按格式串输出，eax为字符数"},
      {"add esp,0x8", u8"清理printf的2个参数（8字节）"},
      {"retn", ""}}},
    {"esp frame: stores into [esp+N], a double takes two slots",
     {{"sub esp,0x10", ""},
      {"mov dword ptr ss:[esp+0xc],0x40000000", u8"参数2 y的高32位 = 0x40000000"},
      {"mov dword ptr ss:[esp+0x8],0x0", u8"参数2 y的低32位 = 0x0"},
      {"mov dword ptr ss:[esp+0x4],eax", u8"参数1 x的高32位 = eax"},
      {"mov dword ptr ss:[esp],ecx", u8"参数1 x的低32位 = ecx"},
      {"call dword ptr ds:[<&crt.pow>]", u8"调用pow：求参数1的参数2次方，结果在st(0)"},
      {"add esp,0x10", ""},
      {"retn", ""}}},
    {"a register loaded once from the import table, called inside a loop",
     {{"push esi", ""},
      {"mov esi,dword ptr ds:[<&k32.Beep>]", u8"把导入函数k32.Beep的地址放入esi"},
      {"push 0x1", u8"参数2 dwDuration = 0x1"},
      {"push 0x2", u8"参数1 dwFreq（频率）= 0x2"},
      {"call esi", u8"调用Beep：响铃，eax非0表示成功"},
      {"test eax,eax", ""},
      {"jnz short prog.00401008", ""},
      {"pop esi", ""},
      {"retn", ""}}},
    {"a register written again holds no import at the loop's call",
     {{"push esi", ""},
      {"mov esi,dword ptr ds:[<&k32.Beep>]", ""},
      {"call esi", u8"调用Beep：响铃，eax非0表示成功"},
      {"mov esi,eax", ""},
      {"call esi", u8"调用esi指向的函数"},
      {"jnz short prog.00401010", ""},
      {"pop esi", ""},
      {"retn", ""}}},
    {"a push that makes room, then a store into [esp] that fills the argument",
     {{"inc eax", ""},
      {"push eax", u8"把eax入栈"},
      {"mov dword ptr ss:[esp],esi", u8"参数1 dwMilliseconds（毫秒数）= esi"},
      {"call dword ptr ds:[<&k32.Sleep>]", ""},
      {"retn", ""}}},
    {"a description without a prototype, a function the catalogue lacks, a long description",
     {{"push 0x3", u8"把0x3入栈，作为crt.abort的参数1"},
      {"call dword ptr ds:[<&crt.abort>]", u8"调用abort：中止程序，不返回"},
      {"push 0x3", u8"把0x3入栈，作为other.Thing的参数1"},
      {"call dword ptr ds:[<&other.Thing>]", u8"调用other中的导入函数Thing"},
      {"add esp,0x4", u8"调用返回后清理栈上的1个参数（4字节）"},
      {"call dword ptr ds:[<&k32.GetSomethingWithAVeryLongNameIndeed>]",
       u8"取一个很长的说明里要说的那件东西，eax为它的地址（失败为0）"},
      {"call dword ptr ds:[<&libsomething-12.system__a_very_long_name_of_the_runtime__x>]",
       u8"调用导入函数system__a_very_long_name_of_the_runtime__x"},
      {"retn", ""}}},
};

// Every case goes through CommentFunction on texts alone, each at 0x401000 plus four times its
// index.
TEST(CallNotes, CatalogueWordsAtCallsAndTheirArguments) {
  for (const CallCase& c : kCases) {
    std::vector<std::string> texts;
    for (const Line& line : c.lines) texts.push_back(line.text);
    ExpectComments(c, precise::CommentFunction(WithCatalogue(), Addresses(texts.size()), texts));
  }
}

// The writer that prints each comment as it is made keeps one room for every function: each
// comment, taken in any order, is the whole function's, with no call of the function before.
TEST(CallNotes, OneInstructionAtATimeInARoomKeptAcrossFunctions) {
  // One room serves all cases. BeginComments prepares it for each function, and the comments are
  // then asked for from the last instruction back to the first, which must not change any of them.
  precise::CommentRoom room;
  for (const CallCase& c : kCases) {
    SCOPED_TRACE(c.rule);
    std::vector<std::string> texts;
    for (const Line& line : c.lines) texts.push_back(line.text);
    const precise::FunctionView view = precise::AnalyseFunction(Addresses(texts.size()), texts);
    // The whole-function comments are the reference that the one-at-a-time comments must equal.
    const std::vector<std::string> whole = precise::CommentFunction(WithCatalogue(), view);
    precise::BeginComments(WithCatalogue(), view, room);
    // i-- > 0 visits size-1 down to 0 without an unsigned wrap below zero.
    for (size_t i = texts.size(); i-- > 0;) {
      EXPECT_EQ(precise::CommentInstructionInto(WithCatalogue(), view, i, room), whole[i]) << texts[i];
    }
  }
}

TEST(CallNotes, CallToAnImportThunkIsACallToItsImport) {
  // A thunk is recorded, keyed by its address, only for a jmp whose operand names an import, in
  // either of the two forms and in any case.
  precise::ImportThunks thunks;
  precise::NoteImportThunk(0x402000, "jmp dword ptr ds:[<&k32.Beep>]", thunks);
  precise::NoteImportThunk(0x402008, "JMP <JMP.&crt.printf>", thunks);
  precise::NoteImportThunk(0x402010, "jmp prog.00401000", thunks);        // no import
  precise::NoteImportThunk(0x402018, "call dword ptr ds:[<&k32.Beep>]", thunks);  // no jump
  ASSERT_EQ(thunks.size(), 2u);
  // The recorded thunk gives the import's function name without its module.
  EXPECT_EQ(thunks.at(0x402008).function(), "printf");

  const CallCase c{"calls to thunks",
                   {{"push 0x2", u8"参数2 dwDuration = 0x2"},
                    {"push 0x1", u8"参数1 dwFreq（频率）= 0x1"},
                    {"call prog.00402000", u8"调用Beep：响铃，eax非0表示成功"},
                    {"push eax", u8"参数1 Format（格式串）= eax"},
                    {"call prog.00402008", u8"调用printf：按格式串输出，eax为字符数"},
                    {"add esp,0x4", u8"清理printf的1个参数（4字节）"},
                    {"call prog.00402010", u8"调用函数prog.00402010"},
                    {"retn", ""}}};
  std::vector<std::string> texts;
  for (const Line& line : c.lines) texts.push_back(line.text);
  // view is not const because ResolveThunkCalls updates it.
  precise::FunctionView view = precise::AnalyseFunction(Addresses(texts.size()), texts);
  // ResolveThunkCalls runs between AnalyseFunction and CommentFunction, so calls to 0x402000 and
  // 0x402008 are commented as Beep and printf, with their pushes as arguments. 0x402010 has no
  // thunk and stays a plain call.
  precise::ResolveThunkCalls(view, thunks);
  ExpectComments(c, precise::CommentFunction(WithCatalogue(), view));
}

// FindParameterAtSlot maps a 1-based 4-byte argument slot to its parameter. pow's two doubles take
// slots 1–2 and 3–4, so slot 2 is still x and slot 5 is none. printf's slot 3 lies past Format and
// counts as variadic argument 3. abort has no prototype, and slot 0 is out of range.
TEST(CallNotes, ParameterOfEachArgumentSlot) {
  const ApiCatalogue catalogue = ParseApiCatalogue(Gbk(kCatalogue));
  // The module is given as "CRT.DLL" to show that lookup ignores case and the suffix.
  const ApiFunction* pow = FindApiFunction(catalogue, "CRT.DLL", "pow");
  const ApiFunction* printf = FindApiFunction(catalogue, "crt", "printf");
  const ApiFunction* abort = FindApiFunction(catalogue, "crt", "abort");
  // The pointers are dereferenced below, so a missing entry stops the test here.
  ASSERT_TRUE(pow && printf && abort);
  struct SlotCase {
    const ApiFunction* function;
    int slot;
    precise::ParameterAtSlot::Kind kind;
    int number;
  };
  const SlotCase cases[] = {
      {pow, 1, precise::ParameterAtSlot::kNamed, 1},   {pow, 2, precise::ParameterAtSlot::kNamed, 1},
      {pow, 4, precise::ParameterAtSlot::kNamed, 2},   {pow, 5, precise::ParameterAtSlot::kNone, 0},
      {printf, 1, precise::ParameterAtSlot::kNamed, 1}, {printf, 3, precise::ParameterAtSlot::kVariadic, 3},
      {abort, 1, precise::ParameterAtSlot::kNone, 0},  {pow, 0, precise::ParameterAtSlot::kNone, 0},
  };
  for (const SlotCase& c : cases) {
    const precise::ParameterAtSlot at = precise::FindParameterAtSlot(*c.function, c.slot);
    EXPECT_EQ(at.kind, c.kind) << c.function->name << " slot " << c.slot;
    EXPECT_EQ(at.number, c.number) << c.function->name << " slot " << c.slot;
  }
}

}  // namespace
