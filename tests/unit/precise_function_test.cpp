// The precise engine on small functions: what each context rule makes of an instruction.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "precise/commenter.h"
#include "precise/function_split.h"
#include "precise/library.h"
#include "tests/support/function_lines.h"
#include "tests/support/gbk.h"
#include "tests/support/shipped_libraries.h"

namespace {

// The shipped library without the API catalogue: calls and arguments in the plain forms, as when
// the catalogue file is missing (call_notes_test has them with it).
const precise::PreciseLibrary& Shipped() {
  // A function-local static, built on first use and shared by every test below. The nullptr stands
  // for the absent catalogue.
  static const precise::PreciseLibrary library = ShippedPreciseLibraryWith(nullptr);
  return library;
}

// Each case pairs instruction texts with the comments ExpectComments checks for them. Some frame
// offsets: in an ebp frame, ebp+0x4 is the return address and ebp+0x8/+0xc are parameters 1 and 2.
// After push ebx and sub esp,0x18, parameter 1 sits at esp + 0x18 + 4 + 4 = esp+0x20. Two pushes
// move parameter 1 from esp+0x4 to esp+0xc, which is why the third push reads it there. add
// esp,0xc removes 12 bytes, three arguments, and retn 0x8 pops two.
const FunctionCase kCases[] = {
    {"ebp frame: parameters, locals, the return address",
     {{"push ebp", u8"保存调用者的ebp，准备建立栈帧"},
      {"mov ebp,esp", u8"让ebp指向栈顶，建立栈帧"},
      {"sub esp,0x10", u8"在栈上为局部变量分配16字节"},
      {"mov eax,dword ptr ss:[ebp+0x8]", u8"把参数1放入eax"},
      {"mov ecx,dword ptr ss:[ebp+0xc]", u8"把参数2放入ecx"},
      {"mov dword ptr ss:[ebp-0x8],eax", u8"把eax存入局部变量[ebp-0x8]"},
      {"mov edx,dword ptr ss:[ebp+0x4]", u8"把返回地址放入edx"},
      {"cmp eax,dword ptr ss:[ebp-0x8]", u8"比较eax和局部变量[ebp-0x8]"},
      {"jl short prog.00401028", u8"若eax小于局部变量[ebp-0x8]（有符号比较）则跳转到prog.00401028"},
      {"leave", u8"释放栈帧：esp回到ebp，再出栈恢复ebp"},
      {"retn", u8"返回调用者，整数返回值在eax中"}}},
    {"ebp used as an ordinary register: no parameters",
     {{"push ebp", u8"把ebp入栈保存，返回前恢复"},
      {"mov ebp,eax", u8"把eax放入ebp"},
      {"mov eax,dword ptr ss:[ebp+0x8]", u8"把[ebp+0x8]处的双字放入eax"},
      {"pop ebp", u8"出栈恢复ebp原来的值"},
      {"retn", ""}}},
    {"esp frame: arguments stored for the next call, parameters above",
     {{"push ebx", u8"把ebx入栈保存，返回前恢复"},
      {"sub esp,0x18", u8"在栈上为局部变量分配24字节"},
      {"mov eax,dword ptr ss:[esp+0x20]", u8"把参数1放入eax"},
      {"mov dword ptr ss:[esp+0x4],eax", u8"把eax存入栈，作为prog.00402000的参数2"},
      {"mov dword ptr ss:[esp],0x10", u8"把0x10(16)存入栈，作为prog.00402000的参数1"},
      {"mov dword ptr ss:[esp+0x14],eax", u8"把eax存入局部变量[esp+0x14]"},
      {"call prog.00402000", u8"调用函数prog.00402000"},
      {"add esp,0x18", u8"释放栈上的24字节"},
      {"pop ebx", u8"出栈恢复ebx原来的值"},
      {"retn", ""}}},
    {"pushed arguments: the last push is 参数1, add esp removes them",
     {{"push 0x0", u8"把0x0入栈，作为msvcrt.fopen的参数3"},
      {"push esi", u8"把esi入栈，作为msvcrt.fopen的参数2"},
      {"push dword ptr ss:[esp+0xc]", u8"把参数1入栈，作为msvcrt.fopen的参数1"},
      {"call dword ptr ds:[<&msvcrt.fopen>]", u8"调用msvcrt中的导入函数fopen"},
      {"add esp,0xc", u8"调用返回后清理栈上的3个参数（12字节）"},
      {"retn 0x8", u8"返回调用者并弹出2个参数（8字节，stdcall方式）"}}},
    {"an import through a register keeps its own letter case",
     {{"mov esi,dword ptr ds:[<&KERNEL32.GetTickCount>]", u8"把导入函数kernel32.GetTickCount的地址放入esi"},
      {"call esi", u8"调用kernel32中的导入函数GetTickCount"},
      {"call esi", u8"调用kernel32中的导入函数GetTickCount"},
      {"mov esi,eax", ""},
      {"call esi", u8"调用esi指向的函数"},
      {"retn", ""}}},
    {"SEH set-up and removal",
     {{"push ebp", ""},
      {"mov ebp,esp", ""},
      {"push 0xffffffff", u8"把0xffffffff(-1)入栈"},
      {"push prog.00405000", u8"把地址prog.00405000入栈"},
      {"push dword ptr fs:[0]", u8"把当前SEH链表头入栈"},
      {"mov dword ptr fs:[0],esp", u8"把esp设为SEH链表头，安装异常处理"},
      {"mov eax,dword ptr fs:[0]", u8"读取SEH链表头fs:[0]放入eax"},
      {"mov eax,dword ptr fs:[0x18]", u8"取TEB的地址放入eax"},
      {"mov eax,dword ptr fs:[0x30]", u8"取PEB的地址放入eax"},
      {"pop dword ptr fs:[0]", u8"出栈恢复SEH链表头，卸下异常处理"},
      {"mov esp,ebp", u8"esp回到ebp，释放局部变量空间"},
      {"pop ebp", u8"出栈恢复调用者的ebp"},
      {"retn", ""}}},
    {"switch table and import thunk",
     {{"cmp eax,0x4", u8"比较eax和0x4"},
      {"ja short prog.00401010", u8"若eax大于0x4（无符号比较）则跳转到prog.00401010"},
      {"jmp dword ptr ds:[eax*4+0x405000]", u8"按eax从跳转表0x405000取地址跳转，即switch分支"},
      {"jmp dword ptr ds:[<&msvcrt.exit>]", u8"跳转到导入函数msvcrt.exit，这是导入函数的跳板"},
      {"retn", ""}}},
    {"loop: a jump backwards, conditions after test and dec",
     {{"xor eax,eax", u8"把eax清零"},
      {"add eax,dword ptr ds:[ecx+eax*4]", u8"把[ecx+eax*4]处的双字加到eax上"},
      {"dec edx", u8"edx减1"},
      {"jnz short prog.00401004", u8"若结果edx不为0则跳回prog.00401004，继续循环"},
      {"test eax,eax", u8"检查eax是否为0"},
      {"je short prog.00401000", u8"若eax为0则跳回prog.00401000，继续循环"},
      {"test al,0x1", ""},
      {"jnz short prog.00401028", u8"若al和0x1按位与不为0则跳转到prog.00401028"},
      {"jmp short prog.00401000", u8"跳回prog.00401000，继续循环"},
      {"retn", ""}}},
    {"idioms",
     {{"or eax,0xffffffff", u8"把eax设为-1"},
      {"and esp,0xfffffff0", u8"esp向下对齐到16字节边界"},
      {"sub esp,0xfffffff0", u8"释放栈上的16字节"},
      {"lea esi,dword ptr ds:[esi]", u8"对齐填充，不做任何事"},
      {"lea esi,dword ptr ds:[esi+0]", u8"对齐填充，不做任何事"},
      {"mov edi,edi", u8"对齐填充，不做任何事"},
      {"xchg ax,ax", u8"对齐填充，不做任何事"},
      {"nop word ptr ds:[eax+eax]", u8"对齐填充，不做任何事"},
      {"sbb eax,eax", u8"有借位则eax为-1，否则为0"},
      {"shl eax,0x2", u8"eax左移2位，即乘以4"},
      {"lock xadd dword ptr ds:[ecx],eax", u8"把eax加到[ecx]处的双字上，eax得到[ecx]处的双字原来的值（原子操作）"},
      {"rep movs dword ptr es:[edi],dword ptr ds:[esi]", u8"把esi处的ecx个双字复制到edi处"},
      {"retn", ""}}},
    {"what cannot be read is said so",
     {{"mov eax,[ebp-]", u8"无法解读mov指令的操作数"},
      {"(bad)", u8"这里不是指令，是数据或无法解码的字节"},
      {"frobnicate eax", u8"frobnicate指令，精确注释库未收录"},
      {"", u8"这里不是指令，是数据或无法解码的字节"}}},
    {"after a return nothing carries over unless a jump leads there",
     {{"push ebp", ""},
      {"mov ebp,esp", ""},
      {"test eax,eax", ""},
      {"je short prog.00401018", ""},
      {"pop ebp", ""},
      {"retn", ""},
      {"mov eax,dword ptr ss:[ebp+0x8]", u8"把参数1放入eax"},
      {"pop ebp", ""},
      {"retn", ""},
      {"mov eax,dword ptr ss:[ebp+0x8]", u8"把[ebp+0x8]处的双字放入eax"},
      {"mov eax,dword ptr ss:[esp+0x4]", u8"把[esp+0x4]处的双字放入eax"}}},
    {"comments over 60 characters take the form's short line",
     {{"cmp ebx,dword ptr ds:[esi+eax*8-0x4]", ""},
      {"jb short libwinpthread1.00401000", u8"若ebx小于[esi+eax*8-0x4]处的双字（无符号比较）则跳回去，继续循环"},
      {"cmp dword ptr ds:[edx+0x64b40000],0x4550", ""},
      {"jnz short libwinpthread1.00401020", u8"若[edx+0x64b40000]处的双字不等于0x4550(17744)则跳转"},
      {"jnz short prog.00401020", u8"若[edx+0x64b40000]处的双字不等于0x4550(17744)则跳转到prog.00401020"},
      {"jmp dword ptr ds:[<&libgcc_s_dw2-1._Unwind_GetLanguageSpecificData>]",
       u8"导入函数_Unwind_GetLanguageSpecificData的跳板"},
      {"jmp dword ptr ds:[<&kernel32.Sleep>]", u8"跳转到导入函数kernel32.Sleep，这是导入函数的跳板"}}},
    {"upper-case listing",
     {{"PUSH EBP", u8"保存调用者的ebp，准备建立栈帧"},
      {"MOV EBP,ESP", ""},
      {"MOV EAX,DWORD PTR SS:[EBP+0x8]", u8"把参数1放入eax"},
      {"CALL DWORD PTR DS:[<&KERNEL32.GetVersion>]", u8"调用kernel32中的导入函数GetVersion"},
      {"RETN", ""}}},
};

TEST(PreciseFunction, ContextRules) {
  for (const FunctionCase& c : kCases) {
    // The whole listing of a case is commented as one function, so the frame and jumps of earlier
    // lines shape the comments of later ones.
    ExpectComments(c, precise::CommentFunction(Shipped(), LineAddresses(c.lines.size()), LineTexts(c.lines)));
  }
}

// Numbers in stack arithmetic that no real frame holds (the program being debugged writes the
// texts): sizes are said without a sign and truly, and where esp or a slot leaves any frame's
// reach the depth is lost, so that later [esp+N] and [ebp-N] get no role.
const FunctionCase kStackNumberCases[] = {
    {"sub esp,0x80000000 allocates 0x80000000 bytes; the depth is lost",
     {{"sub esp,0x80000000", u8"在栈上分配0x80000000字节"},
      {"mov eax,dword ptr ss:[esp+0x4]", u8"把[esp+0x4]处的双字放入eax"},
      {"retn", ""}}},
    {"add esp,0x80000000 frees them",
     {{"add esp,0x80000000", u8"释放栈上的0x80000000字节"},
      {"mov eax,dword ptr ss:[esp+0x4]", u8"把[esp+0x4]处的双字放入eax"},
      {"retn", ""}}},
    {"add esp,-0x80000000 allocates them",
     {{"add esp,-0x80000000", u8"在栈上分配0x80000000字节"},
      {"mov eax,dword ptr ss:[esp+0x4]", u8"把[esp+0x4]处的双字放入eax"},
      {"retn", ""}}},
    {"sub esp,-0x80000000 frees them",
     {{"sub esp,-0x80000000", u8"释放栈上的0x80000000字节"},
      {"mov eax,dword ptr ss:[esp+0x4]", u8"把[esp+0x4]处的双字放入eax"},
      {"retn", ""}}},
    {"twice 0x80000000 is no way back to the entry",
     {{"sub esp,0x80000000", u8"在栈上分配0x80000000字节"},
      {"sub esp,0x80000000", u8"在栈上分配0x80000000字节"},
      {"mov eax,dword ptr ss:[esp+0x4]", u8"把[esp+0x4]处的双字放入eax"},
      {"retn", ""}}},
    {"twice 0x7fffffff: no frame of locals, and no depth that wraps round to an argument",
     {{"sub esp,0x7fffffff", u8"在栈上分配0x7fffffff字节"},
      {"sub esp,0x7fffffff", u8"在栈上分配0x7fffffff字节"},
      {"mov eax,dword ptr ss:[esp+0x2]", u8"把[esp+0x2]处的双字放入eax"},
      {"mov eax,dword ptr ss:[esp+0x6]", u8"把[esp+0x6]处的双字放入eax"},
      {"retn", ""}}},
    {"sub esp,0x80000001 moves esp up by 0x7fffffff",
     {{"sub esp,0x80000001", u8"释放栈上的0x7fffffff字节"},
      {"mov eax,dword ptr ss:[esp+0x4]", u8"把[esp+0x4]处的双字放入eax"},
      {"retn", ""}}},
    {"0xffffffff is 1 byte, the other way: the depth stays right",
     {{"sub esp,0xffffffff", u8"释放栈上的1字节"},
      {"mov eax,dword ptr ss:[esp+0x3]", u8"把参数1放入eax"},
      {"add esp,0xffffffff", u8"在栈上分配1字节"},
      {"mov eax,dword ptr ss:[esp+0x8]", u8"把参数2放入eax"},
      {"retn", ""}}},
    {"a frame as large as any: 16 MiB keeps the depth",
     {{"sub esp,0x1000000", u8"在栈上为局部变量分配16777216字节"},
      {"mov eax,dword ptr ss:[esp+0x1000004]", u8"把参数1放入eax"},
      {"retn", ""}}},
    {"lea esp,[ebp+0x80000000] and lea esp,[ebp-0x80000000] leave any frame",
     {{"push ebp", ""},
      {"mov ebp,esp", ""},
      {"lea esp,dword ptr ss:[ebp+0x80000000]", u8"计算ebp+0x80000000，结果放入esp"},
      {"mov eax,dword ptr ss:[esp+0x8]", u8"把[esp+0x8]处的双字放入eax"},
      {"lea esp,dword ptr ss:[ebp-0x80000000]", u8"计算ebp-0x80000000，结果放入esp"},
      {"mov eax,dword ptr ss:[esp+0x8]", u8"把[esp+0x8]处的双字放入eax"},
      {"lea esp,dword ptr ss:[ebp-0x10]", u8"esp移到ebp-0x10，准备出栈恢复保存的寄存器"},
      {"mov eax,dword ptr ss:[esp+0x18]", u8"把参数1放入eax"},
      {"mov esp,ebp", ""},
      {"pop ebp", ""},
      {"retn", ""}}},
    {"no local lies 0x80000000 bytes away, even where esp is not known",
     {{"push ebp", ""},
      {"mov ebp,esp", ""},
      {"and esp,0xfffffff8", u8"esp向下对齐到8字节边界"},
      {"mov eax,dword ptr ss:[ebp-0x8]", u8"把局部变量[ebp-0x8]放入eax"},
      {"mov eax,dword ptr ss:[ebp-0x80000000]", u8"把[ebp-0x80000000]处的双字放入eax"},
      {"mov eax,dword ptr ss:[esp+0x80000000]", u8"把[esp+0x80000000]处的双字放入eax"},
      {"lea eax,dword ptr ss:[ebp-0x80000000]", u8"计算ebp-0x80000000，结果放入eax"},
      {"mov esp,ebp", ""},
      {"pop ebp", ""},
      {"retn", ""}}},
    {"and esp with a mask that aligns nothing",
     {{"push ebp", ""},
      {"mov ebp,esp", ""},
      {"and esp,0x7fffffff", u8"esp和0x7fffffff按位与"},
      {"mov eax,dword ptr ss:[esp+0x4]", u8"把[esp+0x4]处的双字放入eax"},
      {"and esp,0x80000000", u8"esp向下对齐到0x80000000字节边界"},
      {"mov eax,dword ptr ss:[esp+0x4]", u8"把[esp+0x4]处的双字放入eax"},
      {"mov esp,ebp", ""},
      {"pop ebp", ""},
      {"retn", ""}}},
};

// The depth arithmetic wraps modulo 2^32. sub esp,0xffffffff moves esp up by 1, so parameter 1, at
// esp+0x4 on entry, is at esp+0x3; add esp,0xffffffff then moves it back, putting parameter 2 at
// esp+0x8. sub esp,0x80000001 moves esp up by 0x100000000 - 0x80000001 = 0x7fffffff. After sub
// esp,0x1000000, parameter 1 is at esp + 0x1000000 + 4.
TEST(PreciseFunction, StackNumbersBeyondAnyFrame) {
  for (const FunctionCase& c : kStackNumberCases) {
    ExpectComments(c, precise::CommentFunction(Shipped(), LineAddresses(c.lines.size()), LineTexts(c.lines)));
  }
}

TEST(PreciseFunction, EveryFormTheEngineProducesIsInTheTable) {
  // Forms made for a mix of instructions, checked against the table the library check uses.
  const std::vector<std::string> texts = {
      "push ebp", "mov ebp,esp", "fld qword ptr ss:[ebp+0x8]", "fmul st,st(1)", "fsubrp st(1),st",
      "fistp dword ptr ss:[ebp-0x4]", "fidiv dword ptr ds:[eax]", "fcomip st,st(1)", "fcmovbe st,st(1)",
      "vaddps ymm0,ymm1,ymm2", "addss xmm0,dword ptr ds:[eax]", "pxor xmm0,xmm0", "cvttsd2si eax,xmm0",
      "vcvtsi2sd xmm0,xmm0,eax", "ucomisd xmm0,xmm1", "ja short prog.00401000", "vpshufd xmm0,xmm1,0x1b",
      "vfmadd231pd ymm0,ymm1,ymm2", "movhps qword ptr ds:[eax],xmm1", "vpand xmm0,xmm1,xmm2",
      "setne al", "cmovl eax,ecx", "bt eax,0x3", "jb short prog.00401000", "shld eax,edx,cl", "mul ecx",
      "idiv byte ptr ds:[eax]", "imul eax,ecx,0x1c", "repne scas byte ptr es:[edi]", "stos byte ptr es:[edi],al",
      "cmpxchg dword ptr ds:[ecx],edx", "bswap eax", "int 0x2e", "enter 0x10,0x0", "loop short prog.00401000",
      "leave", "retn"};
  // One analysis covers the whole mixed listing, and each line's form is then taken from that
  // single view.
  const precise::FunctionView view = precise::AnalyseFunction(LineAddresses(texts.size()), texts);
  for (size_t i = 0; i < texts.size(); ++i) {
    const precise::Form form = precise::FormFor(Shipped(), view, i);
    // FindFormSpec gives nullptr for a key outside the table, which would mean a line whose form
    // no spec describes.
    EXPECT_NE(precise::FindFormSpec(form.Key()), nullptr) << texts[i] << " gives '" << form.Key() << "'";
    // Each form must render to some text, not to an empty string.
    EXPECT_FALSE(precise::Render(Shipped(), form).empty()) << texts[i];
  }
}

// What the analysis takes a mnemonic for, as the instruction table gives it: mnemonics of a row,
// the conditional families in every spelling, and the ones of no row (the longer ones included),
// taken by their beginning; and the handler that comments each.
struct MnemonicCase {
  // The mnemonic as written, in lower case. The empty one is tested too.
  const char* mnemonic;
  bool conditionalJump;
  // The canonical condition as ConditionText spells it: jnbe and setnbe give "a", jpo and cmovpo
  // give "np", setc gives "b".
  const char* condition;
  bool setsFlags;
  // The handler family. The cases expect jecxz in kCountedLoop but jcxz, the unknown jx and setx,
  // and the empty mnemonic in kSimd.
  precise::Family family;
};

using F = precise::Family;
// loopne carries the condition "ne" without counting as a conditional jump. sahf, popfd, cmpxchg8b
// and fcomip are flag setters although they are not comparisons.
const MnemonicCase kMnemonics[] = {
    {"je", true, "e", false, F::kConditionalJump},      {"jnz", true, "ne", false, F::kConditionalJump},
    {"jnbe", true, "a", false, F::kConditionalJump},    {"jpo", true, "np", false, F::kConditionalJump},
    {"jmp", false, "", false, F::kJump},                {"jecxz", false, "", false, F::kCountedLoop},
    {"jcxz", false, "", false, F::kSimd},               {"jx", false, "", false, F::kSimd},
    {"loopne", false, "ne", false, F::kCountedLoop},    {"loop", false, "", false, F::kCountedLoop},
    {"setnbe", false, "a", false, F::kSetByte},         {"setc", false, "b", false, F::kSetByte},
    {"setx", false, "", false, F::kSimd},               {"cmovpo", false, "np", false, F::kConditionalMove},
    {"cmovnge", false, "l", false, F::kConditionalMove}, {"fcmovnu", false, "np", false, F::kX87},
    {"fcmovnbe", false, "a", false, F::kX87},           {"cmp", false, "", true, F::kCompare},
    {"sahf", false, "", true, F::kFixed},               {"popfd", false, "", true, F::kFixed},
    {"vucomisd", false, "", true, F::kSimd},            {"cmpxchg8b", false, "", true, F::kSimd},
    {"fcomip", false, "", true, F::kX87},               {"mov", false, "", false, F::kMove},
    {"movsd", false, "", false, F::kStringOperation},   {"imul", false, "", false, F::kMultiplyDivide},
    {"vfmadd231pd", false, "", false, F::kSimd},        {"fsincos", false, "", false, F::kX87},
    {"cvttsd2si", false, "", false, F::kSimd},          {"vzeroupper", false, "", false, F::kFixed},
    {"", false, "", false, F::kSimd},
};

TEST(PreciseFunction, MnemonicClasses) {
  for (const MnemonicCase& c : kMnemonics) {
    SCOPED_TRACE(c.mnemonic);
    const precise::MnemonicClass mnemonicClass = precise::ClassOf(c.mnemonic);
    // Only the jcc family has kConditionalJump here. loop, set and cmov mnemonics are expected not
    // to have it, even when they carry a condition.
    EXPECT_EQ(mnemonicClass.Has(precise::kConditionalJump), c.conditionalJump);
    EXPECT_EQ(precise::ConditionText(mnemonicClass.condition), std::string(c.condition));
    EXPECT_EQ(mnemonicClass.Has(precise::kSetsFlags), c.setsFlags);
    EXPECT_EQ(mnemonicClass.family, c.family);
  }
}

// A listing of several functions and where FunctionExtent ends each (addresses rise by 4 from
// 0x401000, so targets can be written against them).
struct ExtentCase {
  const char* rule;
  std::vector<const char*> texts;
  // Indices into texts of the instructions whose Add returned true, in order.
  std::vector<size_t> ends;  // the instructions that end a function
  // For each end, in the same order, whether EndedByReturn reported it.
  std::vector<bool> byReturn;
};

// With addresses 0x401000 + 4*i, je prog.0040100c targets index 3, past the retn at 1, so that
// retn ends nothing. loopne prog.00401010 targets index 4 and keeps the retn at 2 open. je
// prog.00401ff8 is 0xff8 bytes on, past every line, yet still keeps the retns at 3 and 4 open. jnz
// prog.00420000 is far and does not. jmp eax and the table jmp end nothing, while the direct jmp
// and the import jmp each end one.
const ExtentCase kExtents[] = {
    {"a return ends the function", {"push ebp", "retn", "nop", "ret 0x8"}, {1, 3}, {true, true}},
    {"a return that a forward jump leads past ends nothing",
     {"je short prog.0040100c", "retn", "nop", "xor eax,eax", "retn"}, {4}, {true}},
    {"a direct jmp ends the function; one through a table or register does not",
     {"jmp dword ptr ds:[eax*4+0x402000]", "jmp eax", "jmp prog.00401000", "jmp dword ptr ds:[<&k32.Beep>]"},
     {2, 3}, {false, false}},
    {"a long jmp is a tail call: it does not keep the function open",
     {"jmp prog.00409000", "retn"}, {0, 1}, {false, true}},
    {"a loop back does not keep it open, a loop forward does",
     {"loop short prog.00401000", "loopne short prog.00401010", "retn", "nop", "retn"}, {4}, {true}},
    {"padding after a call that does not return ends the function",
     {"push ebx", "call prog.00409000", "lea esi,dword ptr ds:[esi]", "nop", "push ebp", "retn"}, {2, 5}, {false, true}},
    {"padding after a call ends nothing that a forward jump leads past",
     {"je short prog.00401010", "call prog.00409000", "nop", "nop", "mov eax,ecx", "retn"}, {5}, {true}},
    {"a far conditional jump leads out of the function; a near one, even past 0x400, keeps it open",
     {"jnz prog.00420000", "retn", "je prog.00401ff8", "retn", "retn"}, {1}, {true}},
};

TEST(PreciseFunction, FunctionExtents) {
  for (const ExtentCase& c : kExtents) {
    SCOPED_TRACE(c.rule);
    precise::FunctionExtent extent;
    std::vector<size_t> ends;
    std::vector<bool> byReturn;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      // Add returns true when the instruction it is given ends the current function. Non-ending
      // lines are skipped.
      if (!extent.Add(0x401000 + 4 * static_cast<uint32_t>(i), precise::ParseInstruction(c.texts[i]))) continue;
      ends.push_back(i);
      // EndedByReturn is read right after the Add that ended the function, so it describes that
      // end.
      byReturn.push_back(extent.EndedByReturn());
    }
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(byReturn, c.byReturn);
  }
}

// A writer of many functions analyses each into the same view, whose room is kept: what one
// function carried along its jumps must not reach the next. Each of these carries a frame, or
// none, to the line after the first one's return.
TEST(PreciseFunction, AViewAnalysesOneFunctionAfterAnother) {
  // je short prog.00401024 targets index 9 (0x24 / 4), the load after the padding. The first and
  // third functions reach that load through the jump with a frame still open; the second and
  // fourth have no jump, so nothing reaches it.
  const std::vector<std::vector<std::string>> functions = {
      {"push ebp", "mov ebp,esp", "test eax,eax", "je short prog.00401024", "pop ebp", "retn", "nop", "nop", "nop",
       "mov eax,dword ptr ss:[ebp+0x8]", "pop ebp", "retn"},
      {"push ebp", "mov ebp,esp", "pop ebp", "retn", "nop", "nop", "nop", "nop", "nop",
       "mov eax,dword ptr ss:[ebp+0x8]", "pop ebp", "retn"},
      {"push ebx", "test eax,eax", "je short prog.00401024", "pop ebx", "retn", "nop", "nop", "nop", "nop",
       "mov eax,dword ptr ss:[esp+0x8]", "pop ebx", "retn"},
      {"push ebx", "pop ebx", "retn", "nop", "nop", "nop", "nop", "nop", "nop", "mov eax,dword ptr ss:[esp+0x8]",
       "retn"},
  };
  // Reused for every function and cleared each time, so only the view keeps anything between
  // functions.
  std::vector<precise::Instruction> instructions;
  // One view for all four functions, which is what lets anything left over from an earlier
  // function show up.
  precise::FunctionView view;
  for (const std::vector<std::string>& texts : functions) {
    std::vector<uint32_t> addresses;
    instructions.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
      addresses.push_back(0x401000 + 4 * static_cast<uint32_t>(i));
      instructions.push_back(precise::ParseInstruction(texts[i]));
    }
    // The reference: the same function commented from a fresh analysis of its texts.
    const std::vector<std::string> alone = precise::CommentFunction(Shipped(), addresses, texts);
    precise::AnalyseFunctionInto(addresses, instructions.data(), instructions.size(), true, view);
    // Commenting from the reused view must give exactly the fresh result, line for line.
    EXPECT_EQ(precise::CommentFunction(Shipped(), view), alone) << texts[0] << " ... " << texts[9];
  }
}

// The jump targets the analysis finds: from every line of a function to every line, near and
// far, forward and back; at an address that two lines share, the first of them; none at an
// address the function lacks.
TEST(PreciseFunction, JumpTargets) {
  // 40 lines: enough for jumps from every line to every other, near and far, forward and back.
  constexpr size_t kCount = 40;
  std::vector<uint32_t> addresses = LineAddresses(kCount);
  // Builds a function of nops with a single je at line from, analyses it, and returns the indices
  // the analysis marks as jump targets.
  const auto targetsOf = [&addresses](size_t from, uint32_t target) {
    std::vector<std::string> texts(addresses.size(), "nop");
    char text[40];
    // The target is written as eight lower-case hex digits after "prog.". For example, 0x401010
    // gives "je short prog.00401010".
    std::snprintf(text, sizeof text, "je short prog.%08x", static_cast<unsigned>(target));
    texts[from] = text;
    const precise::FunctionView view = precise::AnalyseFunction(addresses, texts);
    std::vector<size_t> targets;
    for (size_t i = 0; i < addresses.size(); ++i) {
      if (view.facts[i].isJumpTarget) targets.push_back(i);
    }
    return targets;
  };
  for (size_t from = 0; from < kCount; ++from) {
    for (size_t to = 0; to < kCount; ++to) {
      // Exactly one target, the line at to, including the case to == from, where the je jumps to
      // itself.
      EXPECT_EQ(targetsOf(from, addresses[to]), std::vector<size_t>{to}) << from << " -> " << to;
    }
    // An address two bytes past a line's start matches no line, so nothing is marked.
    EXPECT_EQ(targetsOf(from, addresses[kCount / 2] + 2), std::vector<size_t>{}) << from;
  }
  for (size_t i = 21; i < kCount; ++i) addresses[i] -= 4;  // lines 20 and 21 share an address
  for (size_t from : {size_t{0}, size_t{13}, size_t{19}, size_t{21}, size_t{22}, size_t{28}, kCount - 1}) {
    EXPECT_EQ(targetsOf(from, addresses[20]), std::vector<size_t>{20}) << from;
  }
}

}  // namespace
