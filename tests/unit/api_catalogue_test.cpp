// The API catalogue loader: records, lookups through aliases and A/W pairs, and the lines it refuses.
#include "libraries/api_catalogue.h"

#include <gtest/gtest.h>

#include "tests/support/gbk.h"
#include "tests/support/shipped_libraries.h"
#include "tests/support/temp_folder.h"

namespace {

// A small catalogue in the shipped file's shape (UTF-8 here, code page 936 when parsed).
const char* const kFixture = u8R"(; 说明和参数
说明 kernel32 CreateFile 创建或打开文件，eax为句柄（失败为-1）
参数 kernel32 CreateFile lpFileName 文件名
参数 * hTemplateFile 模板文件句柄
参数 * dwFlags 标志
说明 kernel32 GetTickCount 取开机以来的毫秒数，eax为毫秒数
说明 kernel32 CreateFileW 宽字符版本自己的说明
说明 libgcc_s_dw2-1 __udivdi3 64位无符号除法，商在edx:eax

类型 LARGE_INTEGER 8
类型 long double 12
别名 kernelbase kernel32
别名 api-ms-win-crt-* ucrtbase msvcrt
别名 ucrtbase msvcrt
函数 kernel32 CreateFileA stdcall 28 HANDLE (LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
函数 kernel32 CreateFileW stdcall 28 HANDLE (LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
函数 kernel32 GetTickCount stdcall 0 DWORD ()
函数 kernel32 QueryPerformanceFrequency stdcall 4 BOOL (LARGE_INTEGER * lpFrequency)
函数 kernel32 SetFilePointerEx stdcall 20 BOOL (HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod)
函数 msvcrt qsort cdecl - void (void * Base, size_t NumOfElements, size_t SizeOfElements, int (*)(const void *,const void *) PtFuncCompare)
函数 msvcrt printf cdecl - int (const char * Format, ...)
函数 msvcrt _ldclass cdecl - int (const long double x)
函数 user32 wsprintfA cdecl - int (LPSTR ?, LPCSTR ?, ...)
函数 ucrtbase __acrt_iob_func cdecl - FILE * (unsigned index)
)";

// The fixture is written in UTF-8 for readability and converted to code page 936, the encoding the
// parser reads.
ApiCatalogue Fixture() { return ParseApiCatalogue(Gbk(kFixture)); }

TEST(ApiCatalogue, ReadsEveryRecordOfTheFixture) {
  const ApiCatalogue c = Fixture();
  // The streamed message is evaluated only when the expectation fails, so front() is never read on
  // an empty list.
  EXPECT_TRUE(c.problems.empty()) << c.problems.front().line << ": " << c.problems.front().message;
  const ApiFunction* f = FindApiFunction(c, "kernel32", "CreateFileA");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->hasPrototype);
  EXPECT_EQ(f->convention, CallingConvention::kStdcall);
  EXPECT_EQ(f->stackBytes, 28);
  EXPECT_EQ(f->returnType, "HANDLE");
  // CreateFileA has no 说明 or 参数 line of its own. Its description and first gloss come from the
  // entries for CreateFile, the base name of the A/W pair.
  ASSERT_EQ(f->parameters.size(), 7u);
  EXPECT_EQ(f->parameters[0].type, "LPCSTR");
  EXPECT_EQ(f->parameters[0].name, "lpFileName");
  EXPECT_EQ(f->parameters[0].gloss, Gbk(u8"文件名"));           // the pair's own gloss
  EXPECT_EQ(f->parameters[6].gloss, Gbk(u8"模板文件句柄"));     // a gloss of the name anywhere
  // dwDesiredAccess has no gloss on any line, so it stays empty.
  EXPECT_EQ(f->parameters[1].gloss, "");
  EXPECT_EQ(f->description, Gbk(u8"创建或打开文件，eax为句柄（失败为-1）"));

  const ApiFunction* qsort = FindApiFunction(c, "msvcrt", "qsort");
  ASSERT_NE(qsort, nullptr);
  EXPECT_EQ(qsort->convention, CallingConvention::kCdecl);
  // A "-" in the argument-bytes field, used for cdecl here, reads as -1.
  EXPECT_EQ(qsort->stackBytes, -1);
  ASSERT_EQ(qsort->parameters.size(), 4u);
  // A function-pointer type is kept whole, inner parentheses and comma included, and the word
  // after it is taken as the parameter's name.
  EXPECT_EQ(qsort->parameters[3].type, "int (*)(const void *,const void *)");
  EXPECT_EQ(qsort->parameters[3].name, "PtFuncCompare");

  const ApiFunction* wsprintf = FindApiFunction(c, "user32", "wsprintfA");
  ASSERT_NE(wsprintf, nullptr);
  // The trailing "..." sets variadic and is not counted as a parameter, leaving two.
  EXPECT_TRUE(wsprintf->variadic);
  ASSERT_EQ(wsprintf->parameters.size(), 2u);
  EXPECT_EQ(wsprintf->parameters[0].name, "");  // "?": the prototype gives no name
  // An empty list "()" gives zero parameters.
  EXPECT_EQ(FindApiFunction(c, "kernel32", "GetTickCount")->parameters.size(), 0u);
}

TEST(ApiCatalogue, ArgumentsWiderThanFourBytesTakeMoreSlots) {
  const ApiCatalogue c = Fixture();
  const ApiFunction* seek = FindApiFunction(c, "kernel32", "SetFilePointerEx");
  ASSERT_NE(seek, nullptr);
  std::vector<int> slots;
  for (const ApiParameter& p : seek->parameters) slots.push_back(p.slots);
  // LARGE_INTEGER is declared as 8 bytes by a 类型 line, so the second parameter fills two 4-byte
  // slots.
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 1, 1}));  // a pointer to a wide type is one slot
  // The 类型 line gives long double 12 bytes, hence three slots, and the const in front does not
  // stop the lookup.
  EXPECT_EQ(FindApiFunction(c, "msvcrt", "_ldclass")->parameters[0].slots, 3);  // "const long double"
}

// CreateFileW has its own 说明 line, which replaces the shared one, while its parameters still take
// the glosses given for CreateFile.
TEST(ApiCatalogue, PairsShareTheirDescriptionUnlessOneHasItsOwn) {
  const ApiCatalogue c = Fixture();
  EXPECT_EQ(FindApiFunction(c, "kernel32", "CreateFileW")->description, Gbk(u8"宽字符版本自己的说明"));
  EXPECT_EQ(FindApiFunction(c, "kernel32", "CreateFileW")->parameters[0].gloss, Gbk(u8"文件名"));
  // A description without a prototype still names its function; the base name of a pair does not.
  const ApiFunction* divide = FindApiFunction(c, "libgcc_s_dw2-1.dll", "__udivdi3");
  // The module is asked for with a .dll suffix and still found. The entry exists only from its 说明
  // line, so it has no prototype and an unknown convention.
  ASSERT_NE(divide, nullptr);
  EXPECT_FALSE(divide->hasPrototype);
  EXPECT_EQ(divide->convention, CallingConvention::kUnknown);
  EXPECT_EQ(FindApiFunction(c, "kernel32", "CreateFile"), nullptr);
}

// Module names are matched regardless of case or a .dll suffix, and through 别名 lines; function
// names must match exactly. The api-ms-win-crt-* alias lists ucrtbase then msvcrt, so
// __acrt_iob_func is found in ucrtbase while printf falls through to msvcrt.
TEST(ApiCatalogue, LooksUpModulesInAnyCaseAndThroughAliases) {
  const ApiCatalogue c = Fixture();
  struct Case {
    const char* module;
    const char* name;
    const char* foundIn;  // null: not found
  } cases[] = {
      {"KERNEL32.DLL", "GetTickCount", "kernel32"},
      {"Kernel32.dll", "GetTickCount", "kernel32"},
      {"kernel32", "gettickcount", nullptr},  // names keep their case
      {"kernelbase", "GetTickCount", "kernel32"},
      {"KernelBase.dll", "CreateFileW", "kernel32"},
      {"api-ms-win-crt-stdio-l1-1-0", "__acrt_iob_func", "ucrtbase"},
      {"api-ms-win-crt-stdio-l1-1-0.dll", "printf", "msvcrt"},
      {"api-ms-win-crt-", "printf", "msvcrt"},  // the pattern's prefix alone matches too
      {"api-ms-win-cr", "printf", nullptr},
      {"ucrtbase", "qsort", "msvcrt"},
      {"msvcrt", "__acrt_iob_func", nullptr},  // aliases run one way
      {"user32", "GetTickCount", nullptr},
      {"", "GetTickCount", nullptr},
  };
  for (const Case& k : cases) {
    const ApiFunction* f = FindApiFunction(c, k.module, k.name);
    if (k.foundIn == nullptr) {
      EXPECT_EQ(f, nullptr) << k.module << "." << k.name;
    } else {
      ASSERT_NE(f, nullptr) << k.module << "." << k.name;
      // The entry found reports the catalogue's module, not the one asked for, which shows the
      // alias was followed.
      EXPECT_EQ(f->module, k.foundIn) << k.module << "." << k.name;
      EXPECT_EQ(f->name, k.name);
    }
  }
}

TEST(ApiCatalogue, RefusesIllFormedAndDuplicateLinesAndKeepsTheRest) {
  const struct {
    const char* line;
    const char* message;  // the start of the problem's message
  } cases[] = {
      {u8"函数 kernel32 Sleep stdcall 4 VOID (DWORD dwMilliseconds)", nullptr},
      {u8"函数 kernel32 Sleep stdcall 4 VOID (DWORD dwMilliseconds)", "duplicate function kernel32.Sleep (first on line 1)"},
      {u8"函数 Kernel32 Beep stdcall 8 BOOL (DWORD a, DWORD b)", "function: the module"},
      {u8"函数 kernel32.dll Beep stdcall 8 BOOL (DWORD a, DWORD b)", "function: the module"},
      {u8"函数 kernel32 Beep fastcall 8 BOOL (DWORD a, DWORD b)", "function: the calling convention"},
      {u8"函数 kernel32 Beep stdcall 6 BOOL (DWORD a, DWORD b)", "function: the argument bytes"},
      {u8"函数 kernel32 Beep stdcall eight BOOL (DWORD a, DWORD b)", "function: the argument bytes"},
      {u8"函数 kernel32 Beep stdcall 8 BOOL DWORD a, DWORD b", "function: the parameters must follow"},
      {u8"函数 kernel32 Beep stdcall 8 (DWORD a, DWORD b)", "function: the return type"},
      {u8"函数 kernel32 Beep stdcall 8 BOOL (DWORD a, int (*)(int b)", "function: the parentheses"},
      {u8"函数 kernel32 Beep stdcall 8 BOOL (DWORD, DWORD b)", "function: a parameter needs"},
      {u8"函数 kernel32 Beep stdcall 8 BOOL (DWORD a, DWORD 2b)", "function: a parameter's name"},
      {u8"函数 msvcrt printf cdecl - int (..., const char * Format)", "function: \"...\""},
      {u8"函数 kernel32 Be-ep stdcall 0 BOOL ()", "function: the name"},
      {u8"函数 kernel32", "function: the name"},
      {u8"说明 kernel32 Sleep", "the text is missing"},
      {u8"说明 kernel32 Sleep 暂停当前线程", nullptr},
      {u8"说明 kernel32 Sleep 又一句", "duplicate text for the same entry (first on line 17)"},
      {u8"参数 * dwMilliseconds", "the text is missing"},
      {u8"参数 *", "gloss: the parameter's name"},
      {u8"参数 kernel32 Sleep dwMilliseconds 毫秒数", nullptr},
      {u8"参数 kernel32 Sleep dwMilliseconds 毫秒数", "duplicate text"},
      {u8"类型 DWORD 4", "type: a type name"},
      {u8"类型 FILETIME", "type: a type name"},
      {u8"别名 kernelbase", "alias: a module name"},
      {u8"函 数 kernel32 Sleep", "unknown line"},
      {u8"  ; an indented comment", nullptr},
      {"\t", nullptr},
  };
  std::string file;
  for (const auto& k : cases) file += k.line + std::string("\r\n");
  const ApiCatalogue c = ParseApiCatalogue(Gbk(file));
  size_t next = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].message == nullptr) continue;
    ASSERT_LT(next, c.problems.size()) << "no problem for line " << i + 1;
    EXPECT_EQ(c.problems[next].line, static_cast<int>(i) + 1) << cases[i].line;
    // rfind with position 0 can only match at the start, so this checks a prefix.
    EXPECT_EQ(c.problems[next].message.rfind(cases[i].message, 0), 0u) << c.problems[next].message;
    ++next;
  }
  // No problem may be reported beyond the expected ones.
  EXPECT_EQ(next, c.problems.size());
  // Every Beep line is refused, so only the first Sleep remains. The description and gloss
  // accepted on later lines still attach to it.
  ASSERT_EQ(c.functions.size(), 1u);
  EXPECT_EQ(c.functions[0].description, Gbk(u8"暂停当前线程"));
  EXPECT_EQ(c.functions[0].parameters[0].gloss, Gbk(u8"毫秒数"));
}

TEST(ApiCatalogue, ARefusedFunctionLeavesNoParametersToTheNextOnes) {
  // Refused after reading a parameter, then as a duplicate after reading all of them.
  const ApiCatalogue c = ParseApiCatalogue(Gbk(u8"函数 k F stdcall 8 BOOL (DWORD a, DWORD 2b)\r\n"
                                               u8"函数 k G stdcall 4 BOOL (DWORD g)\r\n"
                                               u8"函数 k G stdcall 8 BOOL (DWORD x, DWORD y)\r\n"
                                               u8"函数 k H stdcall 8 BOOL (DWORD h1, LPVOID h2)\r\n"));
  // Two problems: F's parameter name "2b", and the second G as a duplicate.
  EXPECT_EQ(c.problems.size(), 2u);
  ASSERT_EQ(c.functions.size(), 2u);
  std::vector<std::string_view> names;
  for (const ApiFunction& f : c.functions) {
    for (const ApiParameter& p : f.parameters) names.push_back(p.name);
    names.push_back("|");
  }
  // "|" closes each kept function's list. G keeps only g and H keeps h1 and h2; nothing of F or of
  // the refused G is carried into them.
  EXPECT_EQ(names, (std::vector<std::string_view>{"g", "|", "h1", "h2", "|"}));
  EXPECT_EQ(c.parameters.size(), 3u);  // those of the functions kept, and no others
}

TEST(ApiCatalogue, LineEndsAndOddBytes) {
  // LF alone ends a line too; a last line without an end counts; NUL and high bytes are words.
  const ApiCatalogue c = ParseApiCatalogue(Gbk(u8"说明 a F 一\n说明 a G 二\r\n说明 a H 三"));
  EXPECT_TRUE(c.problems.empty());
  EXPECT_EQ(c.functions.size(), 3u);
  EXPECT_EQ(FindApiFunction(c, "a", "H")->description, Gbk(u8"三"));
  // The explicit length keeps the embedded NUL in the input, which constructing from the pointer
  // alone would cut off.
  const ApiCatalogue odd = ParseApiCatalogue(std::string("\xBA\xAF\xCA\xFD \0 x\r\r\n\x81", 12));
  EXPECT_EQ(odd.problems.size(), 2u);
  // Empty input yields an empty catalogue.
  EXPECT_TRUE(ParseApiCatalogue("").functions.empty());
}

TEST(ApiCatalogue, LoadsTheFileOfAFolder) {
  TempFolder folder;
  ApiCatalogue c;
  // With no catalogue file in the folder, the load reports kMissing and leaves the catalogue
  // empty.
  EXPECT_EQ(LoadApiCatalogueFrom(folder.Path(), c), FileRead::kMissing);
  EXPECT_TRUE(c.functions.empty());
  // The file name is written in UTF-8, as the Linux file system keeps it, while the content is
  // converted to code page 936.
  folder.Write(u8"API函数说明.txt", Gbk(kFixture));
  ASSERT_EQ(LoadApiCatalogueFrom(folder.Path(), c), FileRead::kRead);
  EXPECT_NE(FindApiFunction(c, "kernel32", "CreateFileA"), nullptr);
}

TEST(ApiCatalogue, ShippedCatalogueHasNoProblemAndKnowsTheCommonCalls) {
  ApiCatalogue c;
  ASSERT_EQ(LoadApiCatalogueFrom(kShippedFolder, c), FileRead::kRead);
  // Each problem of the shipped file becomes its own failure with its line, rather than one
  // failure for the count.
  for (const CatalogueProblem& p : c.problems) ADD_FAILURE() << "line " << p.line << ": " << p.message;
  for (const char* name : {"MessageBoxA", "GetWindowTextA", "GetDlgItemTextW"}) {
    // The module is given in upper case with its suffix.
    const ApiFunction* f = FindApiFunction(c, "USER32.dll", name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_FALSE(f->description.empty()) << name;
  }
  for (const char* name : {"IsDebuggerPresent", "GetProcAddress", "CreateFileA", "CheckRemoteDebuggerPresent"}) {
    const ApiFunction* f = FindApiFunction(c, "kernel32", name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_FALSE(f->description.empty()) << name;
  }
  // kernelbase resolves to the very same entry as kernel32, so the pointers compare equal.
  EXPECT_EQ(FindApiFunction(c, "kernelbase", "IsDebuggerPresent"), FindApiFunction(c, "kernel32", "IsDebuggerPresent"));
  // A module name of the api-ms-win-crt- family must resolve to strlen with a description.
  EXPECT_FALSE(FindApiFunction(c, "api-ms-win-crt-string-l1-1-0", "strlen")->description.empty());
}

}  // namespace
