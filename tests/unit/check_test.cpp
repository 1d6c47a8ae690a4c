#include "tools/quillet/check.h"

#include <gtest/gtest.h>

#include "libraries/lookup.h"
#include "tests/support/gbk.h"
#include "tests/support/annotator_library.h"
#include "tests/support/shipped_libraries.h"

namespace {

FeatureLibraries ShippedLibraries() {
  FeatureLibraries libraries;
  EXPECT_EQ(LoadFeatureLibrariesFrom(kShippedFolder, libraries), -1);
  return libraries;
}

const KeyCheck* Find(const CheckResult& result, const std::string& key) {
  for (const KeyCheck& c : result.keys) {
    if (c.rule->key == key) return &c;
  }
  return nullptr;
}

// The report line of one key.
std::string ReportLine(const std::string& report, const std::string& key) {
  size_t at = report.find(" " + key);
  while (at != std::string::npos && report.compare(at + 1 + key.size(), 1, ":") != 0 &&
         report.compare(at + 1 + key.size(), 1, "\n") != 0) {
    at = report.find(" " + key, at + 1);
  }
  if (at == std::string::npos) return "(no line for " + key + ")";
  const size_t begin = report.rfind('\n', at) + 1;
  return report.substr(begin, report.find('\n', at) - begin);
}

// The copy of a library with its lines changed by edit.
template <typename Edit>
FeatureLibrary Edited(const FeatureLibrary& library, Edit edit) {
  std::vector<std::string> lines = library.lines;
  edit(lines);
  return LibraryOfLines(lines);
}

size_t LineOf(const std::vector<std::string>& lines, const std::string& key) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].compare(0, key.size(), key) == 0) return i;
  }
  ADD_FAILURE() << "no line begins with " << key;
  return 0;
}

TEST(CheckLibraries, ShippedLibrariesPassWithoutLeftovers) {
  const FeatureLibraries libraries = ShippedLibraries();
  const CheckResult result = CheckLibraries(libraries);
  EXPECT_TRUE(result.passed);
  for (const KeyCheck& c : result.keys) {
    SCOPED_TRACE(c.rule->key);
    EXPECT_FALSE(c.Failed());
    EXPECT_EQ(c.line, c.ownLine);
    EXPECT_TRUE(c.leftovers.empty()) << c.leftovers[0];
  }
  // One line per key: every line of the libraries is some key's own line.
  for (const KeyFamily& family : kKeyFamilies) {
    EXPECT_EQ(libraries[family.library].lines.size(), static_cast<size_t>(family.count)) << family.library;
  }
}

TEST(CheckLibraries, ReportListsEveryKeyWithItsLine) {
  const FeatureLibraries libraries = ShippedLibraries();
  const std::string report = FormatCheckReport(CheckLibraries(libraries));
  EXPECT_NE(report.find(Gbk(u8"jcc指令.txt\n")), std::string::npos);
  EXPECT_EQ(ReportLine(report, "jns"), "  ok   line 13   jns");
  EXPECT_EQ(ReportLine(report, "mov exx,exx"), "  ok   line 1    mov exx,exx");
  // A template may leave out a fill: a warning, not a failure.
  EXPECT_EQ(ReportLine(report, "mov exx,0xxxx"),
            "  warn line 2    mov exx,0xxxx: warning: drops the fill of \"XXXXXXXXXXXXXXX\" (exact case)");
}

TEST(CheckLibraries, BrokenCopiesFailWithTheirReason) {
  const FeatureLibraries shipped = ShippedLibraries();
  FeatureLibraries broken = shipped;
  // A missing key: the jns line removed.
  broken[kJccLibrary] = Edited(shipped[kJccLibrary], [](std::vector<std::string>& lines) {
    lines.erase(lines.begin() + static_cast<long>(LineOf(lines, "jns")));
  });
  // A missing marker.
  broken[kCompareLibrary] = Edited(shipped[kCompareLibrary], [](std::vector<std::string>& lines) {
    std::string& line = lines[LineOf(lines, "cmp eax,0x0")];
    line.replace(line.find(kCommentMarker), std::string(kCommentMarker).size(), ":");
  });
  // A shadowed key: a line whose template names another key, placed before that key's line.
  broken[kSubLibrary] = Edited(shipped[kSubLibrary], [](std::vector<std::string>& lines) {
    lines[LineOf(lines, "sub esp,0x14")] += Gbk(u8"（与sub esp,eax不同）");
  });
  // A dropped placeholder: "EAX" written in another case (a warning only).
  broken[kAddLibrary] = Edited(shipped[kAddLibrary], [](std::vector<std::string>& lines) {
    std::string& line = lines[LineOf(lines, "add esp,eax")];
    line.replace(line.find("EAX"), 3, "Eax");
  });

  const CheckResult result = CheckLibraries(broken);
  EXPECT_FALSE(result.passed);
  const std::string report = FormatCheckReport(result);

  const KeyCheck* jns = Find(result, "jns");
  EXPECT_EQ(jns->line, 0);
  EXPECT_EQ(ReportLine(report, "jns"), "  FAIL line -    jns: no line contains the key");

  const KeyCheck* constant = Find(result, "cmp eax,0x0");
  EXPECT_FALSE(constant->hasMarker);
  EXPECT_EQ(ReportLine(report, "cmp eax,0x0"), "  FAIL line 3    cmp eax,0x0: line 3 has no \"" + std::string(kCommentMarker) + "\"");

  const KeyCheck* subRegister = Find(result, "sub esp,eax");
  EXPECT_TRUE(subRegister->shadowed);
  EXPECT_EQ(subRegister->line, 1);
  EXPECT_EQ(subRegister->ownLine, 2);
  EXPECT_EQ(subRegister->shadowingKey, "sub esp,0x14");
  // The shadowing line's template then lacks the key's placeholders as well.
  EXPECT_EQ(ReportLine(report, "sub esp,eax"),
            "  FAIL line 1    sub esp,eax: shadowed: line 1 is written for \"sub esp,0x14\", so the key's own "
            "line 2 is never used; warning: drops the fill of \"EAX\" (exact case), it holds the word in another case");
  EXPECT_FALSE(Find(result, "sub esp,0x14")->Failed());

  const KeyCheck* addRegister = Find(result, "add esp,eax");
  ASSERT_EQ(addRegister->missing.size(), 1u);
  EXPECT_STREQ(addRegister->missing[0].token, "EAX");
  EXPECT_FALSE(addRegister->Failed());
  EXPECT_EQ(ReportLine(report, "add esp,eax"),
            "  warn line 2    add esp,eax: warning: drops the fill of \"EAX\" (exact case), it holds the word in "
            "another case");

  // Every other key still passes.
  const std::string summary = " failed, 38 with warnings: FAILED\n";
  EXPECT_NE(report.find("74 keys checked, 3 failed"), std::string::npos);
  EXPECT_EQ(report.substr(report.size() - summary.size()), summary);
}

TEST(CheckLibraries, LeftoverPlaceholdersWarnWithoutFailing) {
  FeatureLibraries libraries;
  libraries[kCompareLibrary] = LibraryOfLines({
      "test ebx,ebx" + std::string(kCommentMarker) + "EXX EXX",                          // once only
      "cmp eax,ebp" + std::string(kCommentMarker) + "EXX exx exx exx XXXXXXXXX",         // twice, and a foreign run
  });
  libraries[kSubLibrary] = LibraryOfLines({
      "sub esp,eax" + std::string(kCommentMarker) + "ESP ESP ESP EAX",
      // A double-byte character whose second byte is X does not start a run.
      "sub esp,0x14" + std::string(kCommentMarker) + "ESP XXXXXX \xB0X" "X",
  });
  // A placeholder inside a longer run of its letter leaves the rest of the run behind.
  libraries[kPushLibrary] = LibraryOfLines({"push 0x" + std::string(kCommentMarker) + "0xxxxxxxxxxxxxxx"});
  libraries[kMovLibrary] = LibraryOfLines({
      "mov exx,exx" + std::string(kCommentMarker) + "xxxxxxx 0xXXXXX",  // seven x; "0x" before upper case is fine
  });
  const CheckResult result = CheckLibraries(libraries);
  EXPECT_EQ(Find(result, "push 0x")->leftovers, std::vector<Text>{"x"});
  EXPECT_EQ(Find(result, "mov exx,exx")->leftovers, std::vector<Text>{"x"});
  const KeyCheck* test = Find(result, "test ebx,ebx");
  EXPECT_FALSE(test->Failed());
  EXPECT_EQ(test->leftovers, std::vector<Text>{"EXX"});
  EXPECT_EQ(Find(result, "cmp eax,ebp")->leftovers, (std::vector<Text>{"exx", "XXXXXXXXX"}));
  EXPECT_EQ(Find(result, "sub esp,eax")->leftovers, std::vector<Text>{"ESP"});
  EXPECT_TRUE(Find(result, "sub esp,0x14")->leftovers.empty());
  const std::string report = FormatCheckReport(result);
  EXPECT_EQ(ReportLine(report, "test ebx,ebx"), "  warn line 1    test ebx,ebx: warning: \"EXX\" stays in the comment after filling");
}

TEST(CheckLibraries, PlaceholdersAreCheckedInFillingOrder) {
  // A ten-x run standing before the five-x run loses its first five letters to the register,
  // so the displacement finds no run of ten.
  FeatureLibraries libraries;
  libraries[kPushLibrary] = LibraryOfLines({
      "push dword ptr ss:[exx-0xxxxxxxx]" + std::string(kCommentMarker) + "xxxxxxxxxx xxxxx",
      "push dword ptr ss:[exx+0xxxxxxxx]" + std::string(kCommentMarker) + "xxxxx xxxxxxxxxx",
  });
  // Only a word of its own in another case earns the hint.
  libraries[kSubLibrary] = LibraryOfLines({"sub esp,eax" + std::string(kCommentMarker) + "ESP eaxx",
                                           "sub esp,0x14" + std::string(kCommentMarker) + "ESP xxxxxx"});
  const CheckResult result = CheckLibraries(libraries);
  const std::string report = FormatCheckReport(result);
  EXPECT_EQ(ReportLine(report, "sub esp,0x14"), "  warn line 2    sub esp,0x14: warning: drops the fill of \"XXXXXX\" (exact case), it holds the word in another case; warning: \"xxxxxx\" stays in the comment after filling");
  EXPECT_EQ(ReportLine(report, "sub esp,eax"), "  warn line 1    sub esp,eax: warning: drops the fill of \"EAX\" (exact case)");
  const KeyCheck* minus = Find(result, "push dword ptr ss:[exx-0xxxxxxxx]");
  ASSERT_EQ(minus->missing.size(), 1u);
  EXPECT_STREQ(minus->missing[0].token, "xxxxxxxxxx");
  EXPECT_FALSE(Find(result, "push dword ptr ss:[exx+0xxxxxxxx]")->Failed());
}

}  // namespace
