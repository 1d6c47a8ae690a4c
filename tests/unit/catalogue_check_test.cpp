// The API catalogue's lint, on its own and as the last part of `quillet check`.
#include "tools/quillet/catalogue_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/gbk.h"
#include "tests/support/quillet_run.h"
#include "tests/support/shipped_libraries.h"
#include "tests/support/temp_folder.h"

namespace {

// A catalogue that passes, to which each case adds one line.
const char* const kGood = u8R"(类型 LARGE_INTEGER 8
别名 kernelbase kernel32
函数 kernel32 SetFilePointerEx stdcall 20 BOOL (HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod)
函数 kernel32 GetTickCount stdcall 0 DWORD ()
函数 kernel32 Sleep stdcall 4 void (DWORD dwMilliseconds)
函数 kernel32 CreateFileA stdcall 28 HANDLE (LPCSTR lpFileName, DWORD a, DWORD b, LPVOID c, DWORD d, DWORD e, HANDLE f)
函数 kernel32 CreateFileW stdcall 28 HANDLE (LPCWSTR lpFileName, DWORD a, DWORD b, LPVOID c, DWORD d, DWORD e, HANDLE f)
函数 msvcrt printf cdecl - int (const char * Format, ...)
说明 kernel32 GetTickCount 取开机以来的毫秒数，eax为毫秒数
说明 kernel32 Sleep 让当前线程暂停参数1毫秒，无返回值
说明 kernel32 CreateFile 创建或打开文件，eax为句柄（失败为-1）
说明 msvcrt printf 按格式串输出，eax为输出的字符数
参数 * lpFileName 文件名
)";

CatalogueCheck CheckWith(const std::string& line) {
  return CheckApiCatalogue(ParseApiCatalogue(Gbk(std::string(kGood) + line + "\n")));
}

TEST(CatalogueCheck, FindsEachFaultOnItsLine) {
  const struct {
    const char* line;
    bool failed;
    const char* message;
  } cases[] = {
      {u8"函数 kernel32 Beep stdcall 12 BOOL (DWORD dwFreq, DWORD dwDuration)", true,
       "kernel32.Beep: the parameters take 8 bytes, the export 12"},
      {u8"函数 user32 wsprintfA stdcall 8 int (LPSTR a, LPCSTR b, ...)", true,
       "user32.wsprintfA: a stdcall function cannot take \"...\""},
      {u8"函数 kernel32 Sleep stdcall 4 void (DWORD dwMilliseconds)", true,
       "duplicate function kernel32.Sleep (first on line 5)"},
      {u8"说明 kernel32 GetVersion 取版本号，这一句说明写得太长太长太长太长太长太长太长太长太长太长太长太长太长太长太长太长太长太长太长太长太长太长，eax为版本号",
       true, "kernel32.GetVersion: 64 characters, at most 60"},
      {u8"参数 * dwMilliseconds 要等待的毫秒数，注解写得太长太长太长", true, "* dwMilliseconds: 18 characters, at most 16"},
      {u8"参数 * hWnd 窗口句柄", false, "* hWnd: no function of the catalogue takes it"},
      {u8"参数 kernel32 Sleep dwSeconds 秒数", false, "kernel32.Sleep dwSeconds: no function of the catalogue takes it"},
      {u8"说明 kernel32 ExitProcess 结束当前进程", false, "kernel32.ExitProcess: does not say what eax holds afterwards"},
      {u8"说明 kernel32 CreateFileA 创建文件，eax为句柄", false,
       "kernel32.CreateFileA: CreateFileW does not share it; write it under CreateFile"},
      {u8"别名 api-ms-win-crt-* ucrtbase", false, "alias api-ms-win-crt-*: no function of module ucrtbase"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.line);
    const CatalogueCheck check = CheckWith(k.line);
    // Exactly one finding also shows that kGood itself raises none and that each added line trips
    // a single rule.
    ASSERT_EQ(check.findings.size(), 1u);
    EXPECT_EQ(check.findings[0].line, 14);
    EXPECT_EQ(check.findings[0].failed, k.failed);
    EXPECT_EQ(check.passed, !k.failed);
    EXPECT_EQ(check.findings[0].message, k.message);
  }
}

// LARGE_INTEGER is declared with 8 bytes on the catalogue's first line and counts as two 4-byte
// slots. So HANDLE 4 + LARGE_INTEGER 8 + DWORD 4 = 16, which matches the stated 16.
TEST(CatalogueCheck, WideArgumentsCountTheirSlots) {
  // Two slots for a LARGE_INTEGER make 16 bytes: no finding; a cdecl size that is written is checked too.
  EXPECT_TRUE(CheckWith(u8"函数 kernel32 SetFilePointer stdcall 16 DWORD (HANDLE h, LARGE_INTEGER d, DWORD m)")
                  .findings.empty());
  // Here 4 + 8 = 12, and the const qualifier does not change a parameter's size.
  EXPECT_TRUE(CheckWith(u8"函数 kernel32 SetFilePointer stdcall 12 DWORD (HANDLE h, const LARGE_INTEGER d)")
                  .findings.empty());
  // A cdecl function is checked only when its size is written: int 4 + LARGE_INTEGER 8 + int 4 =
  // 16 against 12. printf in kGood writes "-" and is not checked.
  const CatalogueCheck wrong = CheckWith(u8"函数 msvcrt _lseeki64 cdecl 12 LONGLONG (int h, LARGE_INTEGER o, int w)");
  ASSERT_EQ(wrong.findings.size(), 1u);
  EXPECT_EQ(wrong.findings[0].message, "msvcrt._lseeki64: the parameters take 16 bytes, the export 12");
}

TEST(CatalogueCheck, GoodCatalogueAndItsReport) {
  // Six 函数 lines give functions 6. The CreateFile description counts for both CreateFileA and
  // CreateFileW, so four 说明 lines describe five functions.
  const CatalogueCheck check = CheckApiCatalogue(ParseApiCatalogue(Gbk(kGood)));
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.functions, 6);
  EXPECT_EQ(check.described, 5);  // the A/W pair shares one description
  EXPECT_EQ(FormatCatalogueReport(check), Gbk(u8"API函数说明.txt\n") + "6 functions, 5 described, 0 failed, 0 warnings: passed\n");
  const CatalogueCheck broken = CheckWith(u8"函数 kernel32 Sleep stdcall 4 void (DWORD dwMilliseconds)");
  // Each finding is printed as an indented, padded "FAIL line N" row between the file name and the
  // summary. The summary counts stay 6 and 5 because the duplicate adds no function.
  EXPECT_EQ(FormatCatalogueReport(broken),
            Gbk(u8"API函数说明.txt\n") +
                "  FAIL line 14    duplicate function kernel32.Sleep (first on line 5)\n"
                "6 functions, 5 described, 1 failed, 0 warnings: FAILED\n");
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// quillet check on the six shipped libraries and, unless empty, the given catalogue.
ToolRun CheckFolder(const std::string& catalogue) {
  // Copies the six shipped library files into a fresh folder. The catalogue file is written only
  // for a non-empty argument, so CheckFolder("") gives a folder without one.
  TempFolder folder;
  for (const char* name : {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt", u8"add指令.txt", u8"比较指令.txt",
                           u8"jcc指令.txt"}) {
    folder.Write(name, ReadFile(kShippedFolder + "/" + name));
  }
  if (!catalogue.empty()) folder.Write(u8"API函数说明.txt", catalogue);
  // Runs the tool as a separate process; ToolRun carries its exit status and standard output.
  return Quillet({"check", "--libraries", folder.Path()});
}

TEST(CatalogueCheck, QuilletCheckLintsTheCatalogueOfTheFolder) {
  // Without a catalogue the check still succeeds, and the output never names the catalogue file.
  const ToolRun none = CheckFolder("");
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out.find(u8"API函数说明.txt"), std::string::npos);

  const ToolRun good = CheckFolder(Gbk(kGood));
  EXPECT_EQ(good.status, 0);
  // The catalogue's report follows the libraries' report, whose summary ends in ": passed".
  EXPECT_NE(good.out.find(u8": passed\nAPI函数说明.txt\n6 functions"),
            std::string::npos)
      << good.out;

  // A warning-only catalogue keeps exit status 0 and prints a "warn" row.
  const ToolRun warned = CheckFolder(Gbk(std::string(kGood) + u8"参数 * hWnd 窗口句柄\n"));
  EXPECT_EQ(warned.status, 0);  // warnings alone do not fail
  EXPECT_NE(warned.out.find("  warn line 14    * hWnd: no function"), std::string::npos) << warned.out;

  // A malformed function line makes the whole run exit with 1. The output then ends in FAILED even
  // though the libraries' own summary reports 0 failed.
  const ToolRun failed = CheckFolder(Gbk(std::string(kGood) + u8"函数 kernel32 Sleep x\n"));
  EXPECT_EQ(failed.status, 1);
  // Takes the last seven characters, "FAILED\n", so the catalogue's verdict is the last thing
  // printed.
  EXPECT_EQ(failed.out.substr(failed.out.size() - 7), "FAILED\n");
  EXPECT_NE(failed.out.find("keys checked, 0 failed"), std::string::npos);  // the libraries themselves pass
}

}  // namespace
