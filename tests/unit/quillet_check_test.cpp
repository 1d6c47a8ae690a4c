// quillet check, run in-process on the shipped libraries and on broken copies of them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "tests/support/gbk.h"
#include "tests/support/quillet_run.h"
#include "tests/support/shipped_libraries.h"
#include "tests/support/temp_folder.h"

namespace {

// The six library files under their UTF-8 names; the index is the library number a Breakage edits
// (1 the mov file, 4 the compare file, 5 the jcc file).
const char* const kUtf8FileNames[] = {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt",
                                      u8"add指令.txt",  u8"比较指令.txt", u8"jcc指令.txt"};
// Runs "quillet check" in-process on the given folder, with no standard input.
ToolRun Check(const std::string& folder) { return Quillet({"check", "--libraries", folder}); }

// Binary mode keeps the CR LF endings and code page 936 bytes exactly as shipped, so an unedited
// copy stays byte-identical.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The line of the report that names the key, or a note that none does.
std::string ReportLine(const std::string& report, const std::string& key) {
  // Scans the report line by line and keeps the first line where " key" ends the line or is
  // followed by a colon, so "jns" does not match a line for some longer key such as "jns x".
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(" " + key);
    if (at == std::string::npos) continue;
    const size_t end = at + 1 + key.size();
    if (end == line.size() || line[end] == ':') return line;
  }
  return "(no report line for " + key + ")";
}

// The shipped libraries give an "ok" line for each key, with its line number, and the report's
// last word is "passed".
TEST(QuilletCheck, ShippedLibrariesPass) {
  const ToolRun run = Check(kShippedFolder);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(ReportLine(run.out, "mov exx,exx"), "  ok   line 1    mov exx,exx");
  // The report names the files in UTF-8, although their contents are code page 936.
  EXPECT_NE(run.out.find(u8"比较指令.txt\n"), std::string::npos);  // file names in UTF-8
  EXPECT_EQ(run.out.substr(run.out.size() - 7), "passed\n");
}

// One deliberate break: which library file to edit, how to edit it, and the key whose report line
// must show the failure.
struct Breakage {
  const char* name;
  int library;
  std::function<std::string(const std::string&)> edit;  // code page 936 file in, broken file out
  const char* key;
  std::string reportLine;  // UTF-8
};

// Replaces the first occurrence of what, which must be there.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  // The failure is recorded but the text comes back unchanged, so the remaining cases still run.
  if (at == std::string::npos) {
    ADD_FAILURE() << "not in the file: " << what;
    return text;
  }
  return text.replace(at, what.size(), with);
}

// The whole line (with its CR LF) that begins with the key.
std::string LineOf(const std::string& text, const std::string& key) {
  // The key is found anywhere in the text, not only at a line start; end + 2 keeps the CR LF. When
  // begin is npos, the search for CR LF from npos also gives npos, so one test covers both.
  const size_t begin = text.find(key);
  const size_t end = text.find("\r\n", begin);
  if (begin == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "no line for " << key;
    return std::string();
  }
  return text.substr(begin, end + 2 - begin);
}

TEST(QuilletCheck, BrokenCopiesFailWithAClearReport) {
  const std::string marker = Gbk(u8"注释：");
  const Breakage breakages[] = {
      {"a missing key", 5, [](const std::string& text) { return Replaced(text, LineOf(text, "jns"), ""); }, "jns",
       "  FAIL line -    jns: no line contains the key"},
      {"a missing marker", 4,
       [&](const std::string& text) {
         // Only the marker inside this line becomes a plain colon; the rest of the file stays as
         // shipped.
         const std::string line = LineOf(text, "cmp eax,0x0");
         return Replaced(text, line, Replaced(line, marker, ":"));
       },
       "cmp eax,0x0", u8"  FAIL line 3    cmp eax,0x0: line 3 has no \"注释：\""},
      {"a shadowed key", 1,
       [](const std::string& text) {
         // A line whose template names another key, placed first.
         std::string line = LineOf(text, "mov exx,0xxxx");
         // The note goes just before the CR LF, so the copy stays one line.
         line.insert(line.size() - 2, Gbk(u8"（不同于mov exx,exx）"));
         return line + text;
       },
       "mov exx,exx",
       // The other key's template lacks this key's second placeholder and names the other key.
       "  FAIL line 1    mov exx,exx: shadowed: line 1 is written for \"mov exx,0xxxx\", so the key's own line 2 "
       "is never used; warning: drops the fill of \"XXXXX\" (exact case); warning: \"exx\" stays in the "
       "comment after filling"},
  };
  // Each break gets a fresh folder with all six files, and only the chosen library edited. Each
  // edit must fail exactly one of the 74 keys checked.
  for (const Breakage& b : breakages) {
    SCOPED_TRACE(b.name);
    TempFolder folder;
    for (int i = 0; i < 6; ++i) {
      const std::string bytes = ReadFile(kShippedFolder + "/" + kUtf8FileNames[i]);
      folder.Write(kUtf8FileNames[i], i == b.library ? b.edit(bytes) : bytes);
    }
    const ToolRun run = Check(folder.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReportLine(run.out, b.key), b.reportLine);
    EXPECT_NE(run.out.find("74 keys checked, 1 failed"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - 7), "FAILED\n");
  }
}

TEST(QuilletCheck, MissingLibraryAndWrongArguments) {
  TempFolder folder;
  // Only push and mov are written, so sub, the third file, is the first one missing and the one
  // the message names.
  for (int i = 0; i < 2; ++i) folder.Write(kUtf8FileNames[i], ReadFile(kShippedFolder + "/" + kUtf8FileNames[i]));
  const ToolRun missing = Check(folder.Path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, u8"错误--sub指令文本特征库不存在--请检查OD根目录下的ASM文件夹\n");

  // A positional argument is not accepted by check; it is a usage error with status 2.
  const ToolRun usage = Quillet({"check", "FILE"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("usage: quillet check [--libraries DIR]"), std::string::npos);
}

}  // namespace
