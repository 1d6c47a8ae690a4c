#include "walk/walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gbk.h"
#include "walk/comment_output.h"
#include "walk/line_output.h"
#include "walk/precise_walk.h"

namespace {

// A pane over a list of instruction texts at addresses 0x1000, 0x1002, ... A step moves to the
// next one unless `moves` is false (the keyboard focus is elsewhere); at the last one it stays,
// like the host's pane, unless `endsWalk` is set.
struct FakePane : WalkPane {
  std::vector<Text> texts;
  size_t index = 0;
  bool moves = true;
  bool endsWalk = false;
  int steps = 0;
  std::vector<uint32_t> returnedTo;

  explicit FakePane(std::vector<Text> t) : texts(std::move(t)) {}
  static uint32_t AddressOf(size_t i) { return 0x1000 + 2 * static_cast<uint32_t>(i); }
  uint32_t SelectedAddress() override { return AddressOf(index); }
  Text SelectedInstruction() override { return texts[index]; }
  bool StepDown() override {
    ++steps;
    if (index + 1 >= texts.size()) return !endsWalk;
    if (moves) ++index;
    return true;
  }
  void ReturnTo(uint32_t address) override {
    returnedTo.push_back(address);
    index = (address - 0x1000) / 2;
  }
};

struct Written {
  WalkRow row;
  uint32_t address;
  Text instruction;
  Text comment;
};

struct RecordingOutput : WalkOutput {
  std::vector<Written> rows;
  void Write(WalkRow row, uint32_t address, const Text& instruction, const Text& comment) override {
    rows.push_back({row, address, instruction, comment});
  }
};

// A push library with one line: "push exx" gives "把xxx压入堆栈" with the register filled in.
FeatureLibraries SmallLibraries() {
  FeatureLibraries libraries;
  libraries[kPushLibrary] = LibraryFromBytes(Gbk(u8"push exx 注释：把xxx压入堆栈\r\n"));
  return libraries;
}

Text PushComment(const char* reg) { return Gbk(u8"把") + reg + Gbk(u8"压入堆栈"); }

TEST(Walk, StopsAtTheFirstReturnAndSetsThePaneBack) {
  FakePane pane({"PUSH EBP", "nop", "PUSH ESI", "RETN", "push eax"});
  RecordingOutput out;
  EXPECT_EQ(WalkFunction(pane, out, SmallLibraries()), WalkEnd::kStopped);
  ASSERT_EQ(out.rows.size(), 4u);  // the start, steps 1 and 2, the closing comment at step 3
  EXPECT_EQ(out.rows[0].row, WalkRow::kStart);
  EXPECT_EQ(out.rows[0].address, 0x1000u);
  EXPECT_EQ(out.rows[0].instruction, "push ebp");  // as the engine left it
  EXPECT_EQ(out.rows[0].comment, PushComment("ebp"));
  EXPECT_EQ(out.rows[1].row, WalkRow::kStep);
  EXPECT_EQ(out.rows[1].comment, "");  // no annotator: still handed on
  EXPECT_EQ(out.rows[2].comment, PushComment("esi"));
  EXPECT_EQ(out.rows[3].row, WalkRow::kClosing);
  EXPECT_EQ(out.rows[3].address, 0x1006u);
  EXPECT_EQ(out.rows[3].instruction, "RETN");  // as printed: the engine does not run on it
  EXPECT_EQ(out.rows[3].comment, kClosingComment);
  EXPECT_EQ(pane.steps, 3);
  EXPECT_EQ(pane.returnedTo, std::vector<uint32_t>{0x1000});
  EXPECT_EQ(pane.SelectedAddress(), 0x1000u);
}

TEST(Walk, TheStartInstructionIsNeverStopTested) {
  FakePane pane({"retn", "push eax", "retn 0x8"});
  RecordingOutput out;
  EXPECT_EQ(WalkFunction(pane, out, SmallLibraries()), WalkEnd::kStopped);
  ASSERT_EQ(out.rows.size(), 3u);
  EXPECT_EQ(out.rows[0].row, WalkRow::kStart);
  EXPECT_EQ(out.rows[0].instruction, "retn");
  EXPECT_EQ(out.rows[0].comment, "");
  EXPECT_EQ(out.rows[2].row, WalkRow::kClosing);
  EXPECT_EQ(out.rows[2].address, 0x1004u);
}

TEST(Walk, StopTest) {
  struct Case {
    std::string text;
    bool stops;
  };
  const Case cases[] = {
      {"retn", true},
      {"RETN 0x8", true},
      {"IRETD", true},                        // inside another mnemonic, upper case
      {"call prog.SetReturn", true},          // anywhere in the text
      {"mov eax,dword ptr ds:[<&k.GetRet>]", true},
      {"", false},                            // an empty text never stops
      {"re t", false},
      {"rep movs", false},
      {std::string("\x81r") + "et", false},   // "r" as the trail byte of a double-byte character
      {std::string("\x81R") + "et", false},   // nor as an upper-case trail byte
      {std::string("\x81\x40") + "ret", true},  // after a whole double-byte character
      {Gbk(u8"注释ReT"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsStopInstruction(c.text), c.stops);
  }
}

TEST(Walk, StopTestLeavesTheTextAlone) {
  FakePane pane({"nop", "IRETD"});
  RecordingOutput out;
  WalkFunction(pane, out, SmallLibraries());
  ASSERT_EQ(out.rows.size(), 2u);
  EXPECT_EQ(out.rows[1].instruction, "IRETD");
}

TEST(Walk, NoStopWithinTheLimitWrites6001Comments) {
  std::vector<Text> texts(7000, "PUSH EAX");
  FakePane pane(texts);
  RecordingOutput out;
  EXPECT_EQ(WalkFunction(pane, out, SmallLibraries()), WalkEnd::kStepLimit);
  EXPECT_EQ(out.rows.size(), 6001u);
  EXPECT_EQ(pane.steps, 6000);
  EXPECT_TRUE(pane.returnedTo.empty());
  EXPECT_EQ(pane.SelectedAddress(), FakePane::AddressOf(6000));  // 6000 instructions below the start
  EXPECT_EQ(out.rows.back().row, WalkRow::kStep);
}

TEST(Walk, AReturnAtTheLastStepStillCloses) {
  std::vector<Text> texts(6001, "nop");
  texts[6000] = "retn";
  FakePane pane(texts);
  RecordingOutput out;
  EXPECT_EQ(WalkFunction(pane, out, SmallLibraries()), WalkEnd::kStopped);
  ASSERT_EQ(out.rows.size(), 6001u);
  EXPECT_EQ(out.rows.back().row, WalkRow::kClosing);
  EXPECT_EQ(pane.returnedTo.size(), 1u);
}

TEST(Walk, APaneThatDoesNotMoveRunsToTheLimitOnTheSameInstruction) {
  FakePane pane({"push ecx", "retn"});
  pane.moves = false;
  RecordingOutput out;
  EXPECT_EQ(WalkFunction(pane, out, SmallLibraries()), WalkEnd::kStepLimit);
  ASSERT_EQ(out.rows.size(), 6001u);
  for (const Written& w : out.rows) ASSERT_EQ(w.address, 0x1000u);
  EXPECT_EQ(out.rows[6000].comment, PushComment("ecx"));
}

TEST(Walk, EmptyTextsNeverStop) {
  FakePane pane({"", ""});
  RecordingOutput out;
  EXPECT_EQ(WalkFunction(pane, out, SmallLibraries(), 5), WalkEnd::kStepLimit);
  EXPECT_EQ(out.rows.size(), 6u);
}

TEST(Walk, APaneWithNothingBelowEndsTheWalkWithoutClosing) {
  FakePane pane({"push eax", "nop"});
  pane.endsWalk = true;
  RecordingOutput out;
  EXPECT_EQ(WalkFunction(pane, out, SmallLibraries()), WalkEnd::kPaneEnd);
  EXPECT_EQ(out.rows.size(), 2u);
  EXPECT_TRUE(pane.returnedTo.empty());
}

TEST(LineOutput, FormatLineAddress) {
  EXPECT_EQ(FormatLineAddress(0x0048CAEE), "0048CAEE");
  EXPECT_EQ(FormatLineAddress(0x1F), "0000001F");
  EXPECT_EQ(FormatLineAddress(0), "00000000");
  EXPECT_EQ(FormatLineAddress(0xFFFFFFFF), "FFFFFFFF");
  EXPECT_EQ(FormatLineAddress(0x01234567), "01234567");  // every digit in every place
  EXPECT_EQ(FormatLineAddress(0x89ABCDEF), "89ABCDEF");
  EXPECT_EQ(FormatLineAddress(0xFEDCBA98), "FEDCBA98");
  EXPECT_EQ(FormatLineAddress(0x76543210), "76543210");
  EXPECT_EQ(FormatLineAddress(0xA0000009), "A0000009");
  EXPECT_EQ(FormatWalkLine(0x0048CAEE, "push eax", "c", false), "0048CAEE  c\r\n");
  EXPECT_EQ(FormatWalkLine(0x1F, "push eax", "c", true), "0000001F  push eax  c\r\n");
  EXPECT_EQ(FormatWalkLine(0x1F, "", "", true), "0000001F    \r\n");
  EXPECT_EQ(FormatWalkLine(0x1F, "", "", false), "0000001F  \r\n");
}

// Alternates the format on every question, so each line shows that it asked afresh.
struct RecordingTarget : LineTarget {
  std::vector<bool> formats;
  size_t asked = 0;
  std::vector<Text> lines;
  bool FullFormatSelected() override { return formats[asked++ % formats.size()]; }
  void AppendLine(const Text& line) override { lines.push_back(line); }
};

TEST(LineOutput, WritesTheStartAlwaysStepsWithACommentAndTheClosingLine) {
  FakePane pane({"NOP", "nop", "PUSH EDI", "", "RETN"});
  RecordingTarget target;
  target.formats = {true, false};
  LineOutput out(target);
  EXPECT_EQ(WalkFunction(pane, out, SmallLibraries()), WalkEnd::kStopped);
  const std::vector<Text> expected = {
      "00001000  NOP  \r\n",                                  // first line, empty comment
      "00001004  " + PushComment("edi") + "\r\n",             // short format, asked again
      "00001008  RETN  " + Text(kClosingComment) + "\r\n",    // full again, text as printed
  };
  EXPECT_EQ(target.lines, expected);
  EXPECT_EQ(target.asked, 3u);  // asked once per line written, not for skipped steps
}

TEST(LineOutput, ShortFormatFirstLineWithAnEmptyComment) {
  FakePane pane({"nop", "ret"});
  RecordingTarget target;
  target.formats = {false};
  LineOutput out(target);
  WalkFunction(pane, out, SmallLibraries());
  ASSERT_EQ(target.lines.size(), 2u);
  EXPECT_EQ(target.lines[0], "00001000  \r\n");
}

TEST(CommentOutput, CutToHostNameLength) {
  const Text han = Gbk(u8"汉");  // two bytes
  struct Case {
    Text text;
    size_t expectedLength;
  };
  const Case cases[] = {
      {"", 0},
      {Text(255, 'a'), 255},
      {Text(256, 'a'), 255},
      {Text(1000, 'a'), 255},
      {Text(254, 'a') + han, 254},           // the character would end at byte 256: left out whole
      {Text(253, 'a') + han + "b", 255},     // ends exactly at 255
      {Text(1, 'a') + [&] { Text t; for (int i = 0; i < 200; ++i) t += han; return t; }(), 255},
      {[&] { Text t; for (int i = 0; i < 200; ++i) t += han; return t; }(), 254},
      {Text("ab\x81"), 3},                   // a lone lead byte at the end is kept as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    const Text cut = CutToHostNameLength(c.text);
    EXPECT_EQ(cut.size(), c.expectedLength);
    EXPECT_EQ(cut, c.text.substr(0, c.expectedLength));
  }
}

struct RecordingColumn : CommentColumn {
  std::vector<std::pair<uint32_t, Text>> comments;
  void InsertComment(uint32_t address, const Text& comment) override { comments.emplace_back(address, comment); }
};

TEST(CommentOutput, WritesEveryCommentEmptyOnesTooCutToTheHostsLimit) {
  FeatureLibraries libraries = SmallLibraries();
  Text longTemplate;
  for (int i = 0; i < 150; ++i) longTemplate += Gbk(u8"长");
  libraries[kPushLibrary] = LibraryFromBytes(Gbk(u8"push exx 注释：xxx") + longTemplate + "\r\n");
  FakePane pane({"nop", "push eax", "nop", "retn"});
  RecordingColumn column;
  CommentOutput out(column);
  EXPECT_EQ(WalkFunction(pane, out, libraries), WalkEnd::kStopped);
  ASSERT_EQ(column.comments.size(), 4u);
  EXPECT_EQ(column.comments[0], std::make_pair(uint32_t{0x1000}, Text()));
  EXPECT_EQ(column.comments[1].second.size(), 255u);  // "eax" and 126 characters: 3 + 252 bytes
  EXPECT_EQ(column.comments[1].second, ("eax" + longTemplate).substr(0, 255));
  EXPECT_EQ(column.comments[2].second, "");
  EXPECT_EQ(column.comments[3], std::make_pair(uint32_t{0x1006}, Text(kClosingComment)));
}

// The precise walk steps exactly as the function-body walk: the same keys, limit, stop test (the
// classic one, whose double-byte rule counts 0x80 as a lead byte) and setting back of the pane.
TEST(PreciseWalk, StepsExactlyAsTheClassicWalk) {
  struct Case {
    const char* name;
    std::vector<Text> texts;
    bool moves;
    bool endsWalk;
    int limit;
  };
  const Case cases[] = {
      {"stop", {"push ebp", "nop", "IRETD", "push eax"}, true, false, kWalkStepLimit},
      {"start never stop-tested", {"retn", "push eax", "retn 0x8"}, true, false, kWalkStepLimit},
      {"0x80 is a lead byte", {"nop", "nop \x80ret", "call prog.\x81ret", "retn"}, true, false, kWalkStepLimit},
      {"limit", std::vector<Text>(40, "push eax"), true, false, 25},
      {"return at the last step", {"nop", "nop", "retn"}, true, false, 2},
      {"pane does not move", {"push ecx", "retn"}, false, false, 30},
      {"pane ends", {"push eax", "nop"}, true, true, kWalkStepLimit},
      {"empty texts", {"", ""}, true, false, 5},
  };
  const precise::PreciseLibrary library;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePane classicPane(c.texts), precisePane(c.texts);
    classicPane.moves = precisePane.moves = c.moves;
    classicPane.endsWalk = precisePane.endsWalk = c.endsWalk;
    RecordingOutput classic;
    const WalkEnd end = WalkFunction(classicPane, classic, SmallLibraries(), c.limit);
    const PreciseWalk walk = WalkFunctionPrecisely(precisePane, library, c.limit);
    EXPECT_EQ(walk.end, end);
    EXPECT_EQ(precisePane.steps, classicPane.steps);
    EXPECT_EQ(precisePane.returnedTo, classicPane.returnedTo);
    ASSERT_EQ(walk.rows.size(), classic.rows.size());
    for (size_t i = 0; i < walk.rows.size(); ++i) {
      EXPECT_EQ(walk.rows[i].address, classic.rows[i].address);
      EXPECT_EQ(walk.rows[i].instruction, c.texts[(walk.rows[i].address - 0x1000) / 2]);  // as printed
    }
  }
}

// A library whose only line is the fallback, with a comment longer than the host takes.
precise::PreciseLibrary LongFallbackLibrary(const Text& run) {
  return precise::PreciseLibraryFromBytes(Gbk(u8"unknown 注释：") + run + "{" + Gbk(u8"助记符") + "}\r\n");
}

Text Repeat(const Text& text, int times) {
  Text out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(PreciseWalk, WritesEveryCommentIntoTheColumnCutToTheHostsLimit) {
  const Text run = Repeat(Gbk(u8"长"), 126);  // 252 bytes, then the mnemonic
  FakePane pane({"nop", "cpuid", "retn", "push eax"});
  const PreciseWalk walk = WalkFunctionPrecisely(pane, LongFallbackLibrary(run));
  RecordingColumn column;
  WritePreciseWalk(walk, column);
  const std::vector<std::pair<uint32_t, Text>> expected = {
      {0x1000, run + "nop"},  // 255 bytes: whole
      {0x1002, run + "cpu"},  // cut at 255
      {0x1004, run + "ret"},  // the return gets its own comment, not the closing one
  };
  EXPECT_EQ(column.comments, expected);
  // Cut between characters, never inside one: byte 255 would be a lead byte.
  FakePane odd({"nop"});
  RecordingColumn oddColumn;
  WritePreciseWalk(WalkFunctionPrecisely(odd, LongFallbackLibrary("xx" + run + Gbk(u8"长")), 0), oddColumn);
  ASSERT_EQ(oddColumn.comments.size(), 1u);
  EXPECT_EQ(oddColumn.comments[0].second, "xx" + run);
}

TEST(PreciseWalkLines, StartAlwaysLaterLinesWithACommentInOneFormat) {
  FakePane pane({"nop", "CPUID", "retn"});
  const PreciseWalk walk = WalkFunctionPrecisely(pane, LongFallbackLibrary("x"));
  EXPECT_EQ(PreciseWalkLines(walk, true),
            "00001000  nop  xnop\r\n00001002  CPUID  xcpuid\r\n00001004  retn  xretn\r\n");
  EXPECT_EQ(PreciseWalkLines(walk, false), "00001000  xnop\r\n00001002  xcpuid\r\n00001004  xretn\r\n");
  // A library without lines leaves every comment empty: only the start line is written.
  FakePane again({"nop", "CPUID", "retn"});
  EXPECT_EQ(PreciseWalkLines(WalkFunctionPrecisely(again, precise::PreciseLibrary()), true), "00001000  nop  \r\n");
}

}  // namespace
