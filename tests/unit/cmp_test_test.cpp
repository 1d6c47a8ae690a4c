/*
 * Tests AnnotateCmpTest, which picks one key of the compare library for a test or cmp instruction
 * and fills that key's placeholders with parts of the instruction. ObservingLibrary builds a
 * library whose lines record which key was chosen and what each placeholder received. Observed
 * gives the expected result for a key and its values. The first test checks the key and values for
 * many operand forms, and that the caller's instruction string is lowercased in place. The second
 * test checks, through RuleCase and ExpectFilled, how many occurrences of each placeholder are
 * replaced and that matching is exact in case.
 */
#include <gtest/gtest.h>

#include "engine/annotators.h"
#include "libraries/lookup.h"
#include "tests/support/annotator_library.h"
#include "text/text.h"

namespace {

// Each key lists its placeholders in filling order, and the values of a case follow the same
// order. For the memory keys, the first token takes the other operand, XXXXXX the displacement
// digits and exx the base register.
const std::vector<ObservedKey> kCompareKeys = {
    {"test ebx,ebx", {"EXX"}},
    {"cmp eax,dword ptr ss:[ebp-0x8]", {"EXX", "XXXXXX", "exx"}},
    {"cmp eax,dword ptr ss:[ebp+0x8]", {"EXX", "XXXXXX", "exx"}},
    {"cmp dword ptr ss:[ebp-0x8],0x0", {"xxxxxxxxx", "XXXXXX", "exx"}},
    {"cmp dword ptr ss:[ebp+0x8],0x0", {"xxxxxxxxx", "XXXXXX", "exx"}},
    {"cmp dword ptr ss:[ebp-0x8],eax", {"EXX", "XXXXXX", "exx"}},
    {"cmp dword ptr ss:[ebp+0x8],eax", {"EXX", "XXXXXX", "exx"}},
    {"cmp eax,0x0", {"EXX", "XXXXXXXXX"}},
    {"cmp eax,ebp", {"EXX", "exx"}},
};

// instruction is the text as typed, key the library key expected to be chosen, and values the
// fills of that key's placeholders in order.
struct CompareCase {
  std::string instruction;
  std::string key;
  std::vector<std::string> values;
};

TEST(AnnotateCmpTest, KeysAndFilledValues) {
  const FeatureLibrary library = ObservingLibrary(kCompareKeys);
  // Traced: "cmp ecx,dword ptr ss:[ebp+0x10]" takes the "+" key with ecx, 10 (hex digits without
  // "0x") and ebp. A memory operand that is not a stack slot, such as "byte ptr ds:[eax]", falls
  // back to a register key and is filled whole.
  const CompareCase cases[] = {
      {"test eax,eax", "test ebx,ebx", {"eax"}},
      {"TEST AL,1", "test ebx,ebx", {"al"}},
      {"cmp eax,dword ptr ss:[ebp-0x8]", "cmp eax,dword ptr ss:[ebp-0x8]", {"eax", "8", "ebp"}},
      {"cmp ecx,dword ptr ss:[ebp+0x10]", "cmp eax,dword ptr ss:[ebp+0x8]", {"ecx", "10", "ebp"}},
      {"cmp dword ptr ss:[ebp-0x4],0x0", "cmp dword ptr ss:[ebp-0x8],0x0", {"0", "4", "ebp"}},
      {"cmp dword ptr ss:[ebp+0x8],0x10", "cmp dword ptr ss:[ebp+0x8],0x0", {"10", "8", "ebp"}},
      {"cmp dword ptr ss:[ebp-0x4],eax", "cmp dword ptr ss:[ebp-0x8],eax", {"eax", "4", "ebp"}},
      {"cmp dword ptr ss:[esp+0x8],ebx", "cmp dword ptr ss:[ebp+0x8],eax", {"ebx", "8", "esp"}},
      {"cmp eax,0x0", "cmp eax,0x0", {"eax", "0"}},
      {"cmp eax,ebx", "cmp eax,ebp", {"eax", "ebx"}},
      {"cmp byte ptr ds:[eax],0x0", "cmp eax,0x0", {"byte ptr ds:[eax]", "0"}},
      {"cmp dword ptr ds:[0x6d8fdc],eax", "cmp eax,ebp", {"dword ptr ds:[0x6d8fdc]", "eax"}},
      {"cmp al,byte ptr ss:[ebp-0x1]", "cmp eax,ebp", {"al", "byte ptr ss:[ebp-0x1]"}},
      // "test" needs all four letters; cmpxchg is a cmp.
      {"test", "test ebx,ebx", {""}},
      {"cmpxchg dword ptr ds:[ecx],edx", "cmp eax,ebp", {"dword ptr ds:[ecx]", "edx"}},
      // The sign comes from the memory expression only, not from a negative source.
      {"cmp dword ptr ss:[ebp+0x8],-0x1", "cmp dword ptr ss:[ebp+0x8],0x0", {"1", "8", "ebp"}},
      // The stack slot on the right of a three-byte first operand.
      {"cmp ecx,dword ptr ss:[esp]", "cmp eax,dword ptr ss:[ebp+0x8]", {"ecx", "", "esp"}},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.instruction);
    std::string instruction = c.instruction;
    // Both the chosen key and every filled value must match what the observing library recorded.
    EXPECT_EQ(AnnotateCmpTest(instruction, library), Observed(kCompareKeys, c.key, c.values));
    // The instruction is lowercased in place, so "TEST AL,1" leaves "test al,1" behind, which is
    // also why the expected value is "al".
    EXPECT_EQ(instruction, ToLowerAscii(c.instruction));
  }
}

TEST(AnnotateCmpTest, CountAndCaseOfReplacements) {
  // Traced on the first case: of the template's EXX tokens only the first becomes eax. XXXXXX
  // fills its first two occurrences with 8 and leaves the third, and exx fills two of three with
  // ebp. The lowercase "xxxxxxxxx" in other cases is never filled because case must match.
  const RuleCase cases[] = {
      // "twice" is the first two occurrences, exact case; "EXX" once.
      {"cmp eax,dword ptr ss:[ebp-0x8]", "cmp eax,dword ptr ss:[ebp-0x8]",
       "EXX EXX XXXXXX XXXXXX XXXXXX exx exx exx EXX", "eax EXX 8 8 XXXXXX ebp ebp exx EXX"},
      {"cmp eax,0x5", "cmp eax,0x0", "XXXXXXXXX XXXXXXXXX XXXXXXXXX xxxxxxxxx", "5 5 XXXXXXXXX xxxxxxxxx"},
      {"cmp eax,ebx", "cmp eax,ebp", "exx EXX exx exx", "ebx eax ebx exx"},
      {"cmp dword ptr ss:[ebp-0x4],0x0", "cmp dword ptr ss:[ebp-0x8],0x0", "xxxxxxxxx xxxxxxxxx XXXXXX",
       "0 xxxxxxxxx 4"},
      {"test eax,eax", "test ebx,ebx", "EXX EXX exx", "eax EXX exx"},
  };
  // ExpectFilled runs AnnotateCmpTest on each case's instruction and compares the filled template
  // with the expected text.
  for (const RuleCase& c : cases) ExpectFilled(AnnotateCmpTest, c);
}

}  // namespace
