/*
 * Tests the lookups in a feature library and the dispatch built on them. FindFeatureLine finds the
 * line for a key, TemplateFor takes the comment template from that line, and AnnotateInstruction
 * picks an annotator by the instruction's first letters. Libraries are built from lines in code
 * page 936 with the full-width marker, as the loader reads a file.
 */
#include "engine/annotate.h"
#include "libraries/lookup.h"

#include <gtest/gtest.h>

#include "engine/annotators.h"
#include "tests/support/gbk.h"
#include "tests/support/library_fixture.h"

namespace {

TEST(FindFeatureLine, FirstLineContainingThePatternIgnoringCase) {
  const std::string marker = Gbk(u8"注释：");
  const FeatureLibrary library = LibraryOfLines({
      "",
      "pop exx" + marker + "A",
      "PUSH EXX" + marker + "B",
      "push exx" + marker + "C",
      "jmp xxxxxx" + marker + "the key push 0x stands in the template",
      "push 0x" + marker + "D",
  });
  EXPECT_EQ(FindFeatureLine(library, "push exx"), 3);
  EXPECT_EQ(FindFeatureLine(library, "pop exx"), 2);
  EXPECT_EQ(FindFeatureLine(library, "push 0x"), 5);  // a key inside a template counts
  EXPECT_EQ(FindFeatureLine(library, "pushad"), 0);
  EXPECT_EQ(FindFeatureLine(library, ""), 2);          // the empty line never matches
  EXPECT_EQ(FindFeatureLine(FeatureLibrary(), "push exx"), 0);
}

// The template is what follows the last full-width marker of the found line, so for "pop exx" the
// second marker wins over "one". A line without that marker, or ending on it, gives the empty
// template.
TEST(TemplateFor, TextAfterTheLastMarker) {
  const std::string marker = Gbk(u8"注释：");
  const std::string chinese = Gbk(u8"保存寄存器xxx");
  const FeatureLibrary library = LibraryOfLines({
      "push exx " + marker + chinese,
      "pop exx" + marker + "one" + marker + " two ",
      "pushad without marker",
      "popad" + marker,
      "push 0x" + Gbk(u8"注释:") + "half-width colon",
  });
  EXPECT_EQ(TemplateFor(library, "PUSH EXX"), chinese);
  EXPECT_EQ(TemplateFor(library, "pop exx"), " two ");   // blanks are part of the template
  EXPECT_EQ(TemplateFor(library, "pushad"), "");
  EXPECT_EQ(TemplateFor(library, "popad"), "");
  // The half-width colon is not the marker, so this line has no template.
  EXPECT_EQ(TemplateFor(library, "push 0x"), "");
  EXPECT_EQ(TemplateFor(library, "push dword ptr fs:[0]"), "");  // no line: the empty template
  EXPECT_STREQ(kCommentMarker, marker.c_str());
}

// Which annotator a text goes to: the dispatcher's answer must be the one that annotator gives
// when called directly, and the caller's text is lowered exactly when an annotator runs.
using Annotator = Text (*)(Text&, const FeatureLibrary&);

struct RouteCase {
  const char* text;
  Annotator annotator;  // nullptr: none
  LibraryIndex library;
};

// Each text goes through the dispatcher and, when an annotator is expected, through that annotator
// on an untouched copy. Only kPushLibrary has lines, so other families answer from empty
// libraries. Anything starting with p goes to AnnotatePush, while too-short prefixes, a leading
// blank, the empty text and high bytes route nowhere.
TEST(AnnotateInstruction, RoutesByTheFirstLetters) {
  const std::string marker = Gbk(u8"注释：");
  FeatureLibraries libraries;
  libraries[kPushLibrary] = LibraryOfLines({"push exx" + marker + "REG xxx", "pop exx" + marker + "POP xxx"});
  const RouteCase cases[] = {
      {"PUSH EBP", AnnotatePush, kPushLibrary},
      {"pop ebx", AnnotatePush, kPushLibrary},
      {"pushfd", AnnotatePush, kPushLibrary},
      {"Pause", AnnotatePush, kPushLibrary},
      {"pxor xmm0,xmm0", AnnotatePush, kPushLibrary},
      {"p", AnnotatePush, kPushLibrary},
      {"MOV EAX,ECX", AnnotateMov, kMovLibrary},
      {"movzx eax,byte ptr ds:[ecx]", AnnotateMov, kMovLibrary},
      {"SUB ESP,0x14", AnnotateSub, kSubLibrary},
      {"add esp,0x8", AnnotateAdd, kAddLibrary},
      {"CMP EAX,0x1", AnnotateCmpTest, kCompareLibrary},
      {"cmpxchg dword ptr ds:[ecx],edx", AnnotateCmpTest, kCompareLibrary},
      {"TEST", AnnotateCmpTest, kCompareLibrary},
      {"test eax,eax", AnnotateCmpTest, kCompareLibrary},
      {"JMP prog.00401000", AnnotateJcc, kJccLibrary},
      {"jnz short prog.0040a1b2", AnnotateJcc, kJccLibrary},
      {"CALL prog.00401234", nullptr, kPushLibrary},
      {"retn", nullptr, kPushLibrary},
      {"LEA EAX,DWORD PTR SS:[EBP-0x8]", nullptr, kPushLibrary},
      {"adc eax,ecx", nullptr, kPushLibrary},
      {"XOR EAX,EAX", nullptr, kPushLibrary},
      {"tes", nullptr, kPushLibrary},
      {"mo", nullptr, kPushLibrary},
      {" push ebp", nullptr, kPushLibrary},
      {"", nullptr, kPushLibrary},
      {"\xD6\xD0", nullptr, kPushLibrary},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.text);
    Text text = c.text;
    const Text comment = AnnotateInstruction(text, libraries);
    if (c.annotator == nullptr) {
      EXPECT_EQ(comment, "");
      EXPECT_EQ(text, c.text);
      continue;
    }
    Text direct = c.text;
    EXPECT_EQ(comment, c.annotator(direct, libraries[c.library]));
    EXPECT_EQ(text, ToLowerAscii(c.text));
  }
  // The push library's template "REG xxx" has its xxx filled from the lowered instruction, giving
  // "REG ebp".
  Text text = "PUSH EBP";
  EXPECT_EQ(AnnotateInstruction(text, libraries), "REG ebp");
  EXPECT_EQ(text, "push ebp");
}

}  // namespace
