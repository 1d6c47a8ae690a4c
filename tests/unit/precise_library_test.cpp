// The precise library: reading the file, filling templates, the check, and a missing file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/quillet_run.h"
#include "precise/form.h"
#include "precise/library.h"
#include "precise/library_check.h"
#include "tests/support/gbk.h"
#include "tests/support/shipped_libraries.h"
#include "tests/support/temp_folder.h"
#include "tools/quillet/quillet.h"

namespace {

using precise::Form;
using precise::PreciseLibrary;
using precise::PreciseLibraryFromBytes;

std::string ShippedBytes() {
  std::ifstream file(kShippedFolder + "/" + u8"精确注释库.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(PreciseLibrary, ReadsLinesNotesAndTheFirstLineOfAKey) {
  const PreciseLibrary library = PreciseLibraryFromBytes(
      Gbk(u8"; 说明\r\n\r\nmov 注释：把{源}放入{目标}\r\npush  注释： 把{源}入栈 \r\nmov 注释：第二行\nlea\r\n") +
      std::string("\0xor", 4));
  EXPECT_EQ(*library.Find("mov"), Gbk(u8"把{源}放入{目标}"));
  EXPECT_EQ(*library.Find("push"), Gbk(u8"把{源}入栈"));
  EXPECT_EQ(library.Find("lea"), nullptr);  // no marker
  EXPECT_EQ(library.Find("xor"), nullptr);  // after a zero byte
  ASSERT_EQ(library.lines.size(), 4u);
  EXPECT_EQ(library.lines[0].number, 3);
  EXPECT_EQ(library.lines[3].number, 6);
  EXPECT_FALSE(library.lines[3].hasMarker);
}

TEST(PreciseLibrary, FillsNamedPlaceholdersOrNothing) {
  Form form(precise::FormKey::kMov);
  form.Set(precise::kTarget, "eax").Set(precise::kSource, Gbk(u8"参数1"));
  // The template (code page 936) as the library's line for the form, rendered after a text.
  const auto render = [&form](const std::string& templ, std::string& rendered) {
    const PreciseLibrary library = PreciseLibraryFromBytes("mov " + Gbk(u8"注释：") + templ + "\r\n");
    rendered = "before ";
    return precise::AppendRendered(library, form, rendered);
  };
  struct Case {
    const char* templ;
    const char* expected;  // null: not filled
  } cases[] = {
      {u8"把{源}放入{目标}", u8"把参数1放入eax"},
      {u8"{目标}{目标}", u8"eaxeax"},
      {u8"把{值}放入{目标}", nullptr},    // a slot this form left empty
      {u8"把{来源}放入{目标}", nullptr},  // no such placeholder
      {u8"把{源放入", nullptr},
      {u8"把源}放入", nullptr},
      {u8"没有占位符", u8"没有占位符"},
  };
  for (const Case& c : cases) {
    std::string rendered;
    EXPECT_EQ(render(Gbk(c.templ), rendered), c.expected != nullptr) << c.templ;
    // Nothing is added when the template cannot be filled.
    EXPECT_EQ(rendered, c.expected ? "before " + Gbk(c.expected) : "before ") << c.templ;
  }
  // A trail byte 0x7B ("{") or 0x7D ("}") inside a double-byte character is no brace.
  std::string rendered;
  EXPECT_TRUE(render("\x81\x7B\x81\x7D", rendered));
  EXPECT_EQ(rendered, "before \x81\x7B\x81\x7D");
}

// A form fills at most Form::kMostSlots slots, which no form of the engine's comes near. Built
// with the checks, one more stops the program; otherwise the extra slot stays empty, never taking
// another slot's place.
TEST(Form, SlotLimit) {
  const std::string values[] = {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8"};
  Form full(precise::FormKey::kMov);
  for (size_t slot = 0; slot < Form::kMostSlots; ++slot) full.Set(static_cast<precise::Slot>(slot), values[slot]);
  const precise::Slot extra = static_cast<precise::Slot>(Form::kMostSlots);
  const precise::Slot last = static_cast<precise::Slot>(Form::kMostSlots - 1);
  // The template as the line of the form's key, rendered; empty when it cannot be filled.
  const auto render = [&full](precise::Slot slot) {
    const std::string line = std::string(full.Key()) + " " + Gbk(u8"注释：") + "{" + precise::kSlotNames[slot] + "}\r\n";
    std::string out;
    precise::AppendRendered(PreciseLibraryFromBytes(line), full, out);
    return out;
  };
  EXPECT_EQ(render(last), "v7");
#ifdef QUILLET_CHECKED
  EXPECT_DEATH(full.Set(extra, values[8]), "more than Form::kMostSlots");
  EXPECT_DEATH(full.Set(extra, "v8"), "more than Form::kMostSlots");
#else
  full.Set(extra, values[8]).Set(extra, "v8");  // a kept copy and a view
  for (size_t slot = 0; slot < Form::kMostSlots; ++slot) EXPECT_EQ(full.Value(static_cast<int>(slot)), values[slot]);
  EXPECT_EQ(full.Value(extra), "");
  EXPECT_EQ(render(last), "v7");
  EXPECT_EQ(render(extra), "");
#endif
}

TEST(PreciseLibrary, ShippedLibraryPassesItsCheck) {
  const precise::LibraryCheck check = precise::CheckPreciseLibrary(PreciseLibraryFromBytes(ShippedBytes()));
  EXPECT_TRUE(check.passed) << precise::FormatLibraryCheck(check);
  EXPECT_TRUE(check.problems.empty()) << precise::FormatLibraryCheck(check);
}

TEST(PreciseLibrary, CheckFindsWhatIsWrong) {
  std::string bytes = ShippedBytes();
  const auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
  };
  replace(Gbk(u8"\r\nmov 注释：把{源}放入{目标}\r\n"), Gbk(u8"\r\nmov 注释：把{源}放入{目标}{跳转目标}\r\n"));
  replace(Gbk(u8"\r\npush 注释：把{源}入栈\r\n"), Gbk(u8"\r\npush 注释：把{来源}入堆栈\r\npush 注释：又一行\r\n"));
  replace(Gbk(u8"\r\nleave 注释："), Gbk(u8"\r\nleaving 注释："));
  replace(Gbk(u8"\r\ncdq 注释："), Gbk(u8"\r\ncdq "));
  const precise::LibraryCheck check = precise::CheckPreciseLibrary(PreciseLibraryFromBytes(bytes));
  EXPECT_FALSE(check.passed);
  std::string report = precise::FormatLibraryCheck(check);
  for (const char* expected : {u8"mov: placeholder {跳转目标} is not one this form fills", u8"push: unknown placeholder {来源}",
                               u8"push: says 堆栈 where the style says 栈", "push: the form has an earlier line",
                               "leaving: no such form", "no line  leave: no line for this form",
                               u8"为除法做准备: no \"注释：\" on the line", "FAILED\n"}) {
    EXPECT_NE(report.find(Gbk(expected)), std::string::npos) << expected << "\n" << report;
  }
}

TEST(PreciseLibrary, MissingFileLeavesOnlyTheClassicEngine) {
  // An old install: the six classic libraries and no precise library.
  TempFolder folder;
  for (const char* name : {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt", u8"add指令.txt", u8"比较指令.txt", u8"jcc指令.txt"}) {
    std::ifstream file(kShippedFolder + "/" + name, std::ios::binary);
    folder.Write(name, std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  }
  const std::string listing = "00401000\t55\tpush ebp\n";
  const std::string message = u8"精确注释不可用：ASM文件夹下没有精确注释库.txt\n";
  for (const char* command : {"annotate", "walk"}) {
    const ToolRun precise = Quillet({command, "--precise", "--libraries", folder.Path()}, listing);
    EXPECT_EQ(precise.status, 1) << command;
    EXPECT_EQ(precise.out, "") << command;
    EXPECT_EQ(precise.err, message) << command;
    const ToolRun classic = Quillet({command, "--libraries", folder.Path()}, listing);
    EXPECT_EQ(classic.status, 0) << command << classic.err;
    EXPECT_NE(classic.out.find("push ebp"), std::string::npos) << command;
  }
  const ToolRun gbk = Quillet({"annotate", "--precise", "--encoding", "gbk", "--libraries", folder.Path()}, listing);
  EXPECT_EQ(gbk.err, Gbk(message));
  const ToolRun check = Quillet({"check", "--precise", "--libraries", folder.Path()});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.err, message);
}

TEST(PreciseLibrary, AnnotateRestartsTheContextAtEachFunction) {
  // Two functions: the second's [ebp+0x8] is a parameter of its own frame, and the first
  // function's frame does not leak into the padding and code after its return.
  const std::string listing =
      "00401000\t55\tpush ebp\n00401001\t89E5\tmov ebp,esp\n00401003\t8B45 08\tmov eax,dword ptr ss:[ebp+0x8]\n"
      "00401006\t5D\tpop ebp\n00401007\tC3\tretn\n00401008\t90\tnop\n00401009\t8B45 0C\tmov eax,dword ptr ss:[ebp+0xc]\n"
      "0040100C\tC3\tretn\n00401010\t55\tpush ebp\n00401011\t89E5\tmov ebp,esp\n"
      "00401013\t8B45 0C\tmov eax,dword ptr ss:[ebp+0xc]\n00401016\t5D\tpop ebp\n00401017\tC3\tretn\n";
  const ToolRun run = Quillet({"annotate", "--precise", "--brief", "--libraries", kShippedFolder}, listing);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(u8"00401003  把参数1放入eax\r\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(u8"00401009  把[ebp+0xc]处的双字放入eax\r\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(u8"00401013  把参数2放入eax\r\n"), std::string::npos) << run.out;
}

}  // namespace
