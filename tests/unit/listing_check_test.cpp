// quillet check --listing: the engine over real instructions, and what each placeholder received.
#include "tools/quillet/listing_check.h"

#include <gtest/gtest.h>


#include "engine/annotate.h"
#include "libraries/lookup.h"
#include "tests/support/gbk.h"
#include "tests/support/quillet_run.h"
#include "tests/support/library_fixture.h"
#include "tests/support/shipped_libraries.h"
#include "tests/support/temp_folder.h"

namespace {

// Kept as a std::string so that a literal key plus kMarker plus a template builds one library line
// with std::string operator+; two string literals could not be joined with +.
const std::string kMarker = kCommentMarker;

// Searches the findings linearly for the rule with this key. On a miss it records a non-fatal
// failure and returns the first entry, so the test goes on and its later expectations are checked
// against that entry instead.
const KeyFindings& KeyOf(const ListingFindings& findings, const std::string& key) {
  for (const KeyFindings& k : findings.keys) {
    if (k.rule->key == key) return k;
  }
  ADD_FAILURE() << "no findings for " << key;
  return findings.keys.front();
}

TEST(ListingCheck, EveryKeyResolvesToItsOwnProbeLine) {
  const FeatureLibraries probes = ProbeLibraries();
  for (const KeyFamily& family : kKeyFamilies) {
    for (int i = 0; i < family.count; ++i) {
      SCOPED_TRACE(family.keys[i].key);
      EXPECT_EQ(FindFeatureLine(probes[family.library], family.keys[i].key), i + 1);
    }
  }
}

// AnnouncedKind classifies a placeholder by the template text in front of it. A bare placeholder
// with nothing before it counts as an operand. A template in which the fill does not occur gives
// kDropped: under Case::kMatch the lowercase run is not the uppercase fill, while a Case::kIgnore
// fill also matches uppercase.
TEST(ListingCheck, TheTextBeforeAPlaceholderAnnouncesItsKind) {
  const PlaceholderFill upper9{"XXXXXXXXX", 1, Case::kMatch};
  const PlaceholderFill lower3{"xxx", 1, Case::kIgnore};
  const struct {
    std::string templ;
    PlaceholderFill fill;
    FillKind kind;
  } cases[] = {
      {Gbk(u8"比较eax与0xXXXXXXXXX"), upper9, FillKind::kNumber},
      {Gbk(u8"把寄存器xxx压入栈"), lower3, FillKind::kRegister},
      {Gbk(u8"把寄存器XXX压入栈"), lower3, FillKind::kRegister},  // any case
      {Gbk(u8"把地址XXXXXXXXX压入栈"), upper9, FillKind::kAddress},
      {Gbk(u8"相等则跳到XXXXXXXXX"), upper9, FillKind::kAddress},
      {Gbk(u8"把XXXXXXXXX写入内存"), upper9, FillKind::kOperand},
      {"XXXXXXXXX", upper9, FillKind::kOperand},
      {Gbk(u8"无条件跳转"), upper9, FillKind::kDropped},
      {Gbk(u8"把xxxxxxxxx写入内存"), upper9, FillKind::kDropped},  // exact case: another placeholder
  };
  // The trace names the template, so a failing row can be identified.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templ);
    EXPECT_EQ(AnnouncedKind(c.templ, c.fill), c.kind);
  }
}

// Each of the four libraries holds one line. The checker routes every added instruction to the
// rule its key matches and sorts each value a placeholder received into classes (empty, bracket,
// wrong kind). It keeps a count and a few example instructions per class.
TEST(ListingCheck, CountsWhatEachPlaceholderReceived) {
  FeatureLibraries libraries;
  libraries[kJccLibrary] = LibraryOfLines({"jz/je" + kMarker + Gbk(u8"相等则跳到XXXXXXXXX")});
  libraries[kMovLibrary] = LibraryOfLines({"mov exx,0xxxx" + kMarker + Gbk(u8"给xxxxxx赋值0xXXXXXXXXXXXXXXX")});
  libraries[kPushLibrary] = LibraryOfLines({"pop exx" + kMarker + Gbk(u8"出栈到寄存器xxx")});
  libraries[kCompareLibrary] = LibraryOfLines({"cmp eax,ebp" + kMarker + Gbk(u8"比较EXX")});
  ListingChecker checker(libraries);
  // Twelve instructions, one of which no library annotates.
  for (const char* instruction : {
           "JE prog.0040a1b2",                   // clean, in the listing's own case
           "je 0040a1b2",                        // no ".": the target is empty
           "mov eax,0x10",                       // clean
           "movzx eax,byte ptr ds:[eax+0x1]",    // "1]": a bracket, not a number
           "movzx ecx,byte ptr ds:[ecx+0x2]",
           "movzx edx,byte ptr ds:[edx+0x3]",    // a third example is not kept
           "mov byte ptr ds:[eax+0x4],bl",       // no 0x in the second item: empty
           "pop ebx",                            // clean
           "pop es",                             // " es": not a register
           "pushfd",                             // the annotator's own text
           "cmp eax,ecx",                        // its second placeholder is dropped
           "call prog.00401000",                 // no annotator
       }) {
    checker.Add(instruction);
  }
  const ListingFindings& findings = checker.Findings();
  // The count covers every instruction added, including the call that no rule took.
  EXPECT_EQ(findings.instructions, 12);
  // pushfd reaches the push library but comes out as fixed text rather than a filled template, so
  // it is counted per library with its instruction kept as the example.
  EXPECT_EQ(findings.fixedTexts[kPushLibrary], 1);
  EXPECT_EQ(findings.fixedTextExamples[kPushLibrary], std::vector<Text>{"pushfd"});

  // Both jumps reach jz/je, whatever their case. The one without a "." yields an empty target,
  // which counts as empty and not as wrong kind; a single empty fill is enough to make the
  // placeholder warn.
  const KeyFindings& je = KeyOf(findings, "jz/je");
  EXPECT_EQ(je.reached, 2);
  EXPECT_EQ(je.fills[0].kind, FillKind::kAddress);
  EXPECT_EQ(je.fills[0].counts[kEmptyFill], 1);
  EXPECT_EQ(je.fills[0].examples[kEmptyFill], std::vector<Text>{"je 0040a1b2"});
  EXPECT_EQ(je.fills[0].counts[kWrongKindFill], 0);
  EXPECT_TRUE(je.fills[0].Warns());

  // mov eax, the three movzx and the byte store make five. A bracket inside the operand fill is
  // allowed, so that fill stays quiet.
  const KeyFindings& mov = KeyOf(findings, "mov exx,0xxxx");
  EXPECT_EQ(mov.reached, 5);
  EXPECT_EQ(mov.fills[0].kind, FillKind::kOperand);
  EXPECT_EQ(mov.fills[0].counts[kBracketFill], 1);  // an operand may hold brackets
  EXPECT_FALSE(mov.fills[0].Warns());
  // Each movzx gives "1]", "2]" or "3]": every one counts both as a bracket and as not a number,
  // so one instruction can raise several class counts. The byte store gives an empty number.
  const FillFindings& number = mov.fills[1];
  EXPECT_EQ(number.kind, FillKind::kNumber);
  EXPECT_EQ(number.counts[kBracketFill], 3);
  EXPECT_EQ(number.counts[kWrongKindFill], 3);
  EXPECT_EQ(number.counts[kEmptyFill], 1);
  // Only the first two examples per class are kept; the third movzx is counted but not listed.
  EXPECT_EQ(number.examples[kBracketFill],
            (std::vector<Text>{"movzx eax,byte ptr ds:[eax+0x1]", "movzx ecx,byte ptr ds:[ecx+0x2]"}));
  EXPECT_TRUE(number.Warns());

  // "pop ebx" fills the register cleanly; "pop es" gives a value that is not accepted as a
  // register.
  const KeyFindings& pop = KeyOf(findings, "pop exx");
  EXPECT_EQ(pop.fills[0].kind, FillKind::kRegister);
  EXPECT_EQ(pop.fills[0].counts[kWrongKindFill], 1);
  EXPECT_EQ(pop.fills[0].examples[kWrongKindFill], std::vector<Text>{"pop es"});

  // A dropped placeholder never warns, whatever it would have received.
  const KeyFindings& cmp = KeyOf(findings, "cmp eax,ebp");
  EXPECT_EQ(cmp.reached, 1);
  EXPECT_EQ(cmp.fills[1].kind, FillKind::kDropped);
  EXPECT_FALSE(cmp.fills[1].Warns());

  // Counts placeholders, not instructions: je fill 0, mov fill 1 and pop fill 0 give 3. The mov
  // operand fill and the dropped cmp fill add nothing.
  EXPECT_EQ(findings.Warnings(), 3);  // the jump target, the mov number, the pop register
  // A key that no instruction reached still has an entry, with a count of 0.
  EXPECT_EQ(KeyOf(findings, "push exx").reached, 0);
}

// An operand fill has to be a whole operand of the instruction. esp and eax are whole, so fill 0
// has no wrong-kind entries. Fill 1 gets "14" from the first instruction and "4]" from the second:
// two wrong kind, and one bracket.
TEST(ListingCheck, OperandFillsMustBeWholePiecesOfTheInstruction) {
  FeatureLibraries libraries;
  libraries[kSubLibrary] = LibraryOfLines({"sub esp,0x14" + kMarker + Gbk(u8"从ESP中减去XXXXXX")});
  ListingChecker checker(libraries);
  checker.Add("sub esp,0x14");                      // "14" is no operand of its own
  checker.Add("sub eax,dword ptr ss:[ebp-0x4]");    // "4]" is a cut piece
  const KeyFindings& sub = KeyOf(checker.Findings(), "sub esp,0x14");
  EXPECT_EQ(sub.fills[0].counts[kWrongKindFill], 0);  // esp, eax: whole operands
  EXPECT_EQ(sub.fills[1].counts[kWrongKindFill], 2);
  EXPECT_EQ(sub.fills[1].counts[kBracketFill], 1);
  EXPECT_TRUE(sub.fills[1].Warns());
}

// Lengths are counted in characters, not bytes. Three of the four instructions get a comment; nop
// has no rule. Their lengths are 5, 5 and 9, so the median is 5. Counted as GBK bytes, at two per
// Chinese character, they would be 7, 10 and 18, giving a median of 10.
TEST(ListingCheck, MedianCommentLengthCountsCharacters) {
  FeatureLibraries libraries;
  libraries[kPushLibrary] = LibraryOfLines({"push exx" + kMarker + Gbk(u8"压入xxx"),  // 5 characters
                                            "pushad" + kMarker + Gbk(u8"全部压入栈")});     // 5
  libraries[kJccLibrary] = LibraryOfLines({"jmp xxxxxx" + kMarker + Gbk(u8"无条件跳转到别处去")});  // 9
  ListingChecker checker(libraries);
  for (const char* instruction : {"push eax", "pushad", "jmp prog.00401000", "nop"}) checker.Add(instruction);
  EXPECT_EQ(checker.Findings().Comments(), 3);
  EXPECT_EQ(checker.Findings().MedianCommentLength(), 5);
}

// The load has to return -1 before anything is checked. The forms below cover memory operands, a
// segment register, immediates and an import jump; with the shipped libraries none of them may
// leave a placeholder warning.
TEST(ListingCheck, ShippedLibrariesShowNoBrokenFillOnHardForms) {
  FeatureLibraries libraries;
  ASSERT_EQ(LoadFeatureLibrariesFrom(kShippedFolder, libraries), -1);
  // Forms that give cut pieces through the fixed cuts, and forms the libraries show as numbers.
  ListingChecker checker(libraries);
  for (const char* instruction : {
           "pop dword ptr ds:[ecx]", "pop es", "push 0x1f", "push dword ptr ss:[ebp-0x4]",
           "mov eax,dword ptr ds:[eax+0x8]", "mov dword ptr ss:[esp+0x4],eax", "mov dword ptr ds:[0x403010],eax",
           "mov dword ptr ds:[0x403010],0x1", "movzx eax,byte ptr ds:[0x403010]", "mov byte ptr ds:[eax],bl",
           "add edx,dword ptr ds:[eax+0x48]", "sub dword ptr ss:[esp+0x60],eax", "cmp eax,dword ptr ss:[ebp+0x8]",
           "cmp byte ptr ds:[eax+0x1],0x0", "jmp dword ptr ds:[<&msvcrt.exit>]", "jmp eax",
       }) {
    checker.Add(instruction);
  }
  // On failure the full report is printed, so the warning placeholder and its examples are shown.
  EXPECT_EQ(checker.Findings().Warnings(), 0) << FormatListingReport(checker.Findings());
}

// End to end: the ordinary key check still runs and prints its result, then the listing section
// follows. Two files give 2 + 1 = 3 instructions, all annotated, so 3 comments.
TEST(QuilletCheckListing, ReportsEveryListingAndKeepsTheStatus) {
  TempFolder folder;
  folder.Write("a.lst", "00401000\t55\tpush ebp\n00401001\t8BEC\tmov ebp,esp\n");
  folder.Write("b.lst", "00402000\t7405\tje short prog.00402007\n");
  const std::string libraries = kShippedFolder;
  const ToolRun run = Quillet({"check", "--libraries", libraries, "--listing", folder.PathOf("a.lst"), folder.PathOf("b.lst")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("74 keys checked, 0 failed"), std::string::npos);
  EXPECT_NE(run.out.find("listing: 3 instructions, 3 comments"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  1 reached push exx\n"), std::string::npos);
  EXPECT_NE(run.out.find("  1 reached jz/je\n"), std::string::npos);
  EXPECT_NE(run.out.find(u8"jcc指令.txt\n"), std::string::npos);  // UTF-8 by default
  const std::string summary = "\nlisting: 0 placeholders with warnings\n";
  // The summary has to be the very last thing printed.
  EXPECT_EQ(run.out.substr(run.out.size() - summary.size()), summary);

  // Warnings leave the status alone.
  folder.Write("c.lst", "00403000\t07\tpop es\n");
  // Six empty library files, then the push library rewritten with a single pop rule, so "pop es"
  // yields one wrong-kind register fill.
  folder.MakeFolder("lib");
  for (const char* name : {u8"push指令.txt", u8"mov指令.txt", u8"sub指令.txt", u8"add指令.txt", u8"比较指令.txt",
                           u8"jcc指令.txt"}) {
    folder.Write(std::string("lib/") + name, "");
  }
  folder.Write(u8"lib/push指令.txt", "pop exx" + kMarker + Gbk(u8"出栈到寄存器xxx") + "\r\n");
  // Status 1 comes from the empty libraries failing the key check. The first run shows that a
  // listing with no warnings keeps status 0.
  const ToolRun warned = Quillet({"check", "--libraries", folder.PathOf("lib"), "--listing", folder.PathOf("c.lst")});
  EXPECT_EQ(warned.status, 1);  // the empty libraries fail their keys, as without --listing
  EXPECT_NE(warned.out.find("    warn \"xxx\" (any case), optional, shown as a register: 0 empty, 0 bracket, 0 comma, "
                            "0 < or >, 1 not a register\n           not a register: pop es\n"),
            std::string::npos)
      << warned.out;
}

// A listing path without --listing, --listing with no path, and an unknown encoding each give
// status 2. An unreadable file or an ill-formed line gives status 1, with nothing on stdout and an
// error on stderr that names the file.
TEST(QuilletCheckListing, WrongArgumentsAndUnreadableListings) {
  TempFolder folder;
  folder.Write("bad.lst", "zz\tnot a listing line\n");
  const std::string libraries = kShippedFolder;
  EXPECT_EQ(Quillet({"check", "--libraries", libraries, "a.lst"}).status, 2);
  EXPECT_EQ(Quillet({"check", "--libraries", libraries, "--listing"}).status, 2);
  EXPECT_EQ(Quillet({"check", "--encoding", "latin1"}).status, 2);
  const ToolRun missing = Quillet({"check", "--libraries", libraries, "--listing", folder.PathOf("none.lst")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err, "");
  const ToolRun bad = Quillet({"check", "--libraries", libraries, "--listing", folder.PathOf("bad.lst")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("bad.lst"), std::string::npos) << bad.err;
}

}  // namespace
