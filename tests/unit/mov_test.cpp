#include <gtest/gtest.h>

#include "engine/annotators.h"
#include "libraries/lookup.h"
#include "tests/support/gbk.h"
#include "tests/support/annotator_library.h"
#include "text/text.h"

namespace {

std::vector<ObservedKey> MovKeys() {
  std::vector<ObservedKey> keys;
  for (const std::string s : {"fs", "ds", "ss"}) {
    const std::string ptr = "dword ptr " + s + ":";
    keys.push_back({"mov exx," + ptr + "[0]", {"XXX"}});
    keys.push_back({"mov eax," + ptr + "[exx]", {"xxx", "XXX"}});
    keys.push_back({"mov exx," + ptr + "[ebp-0x5]", {"EXX", "xxxxxx", "XXX"}});
    keys.push_back({"mov exx," + ptr + "[ebp+0x5]", {"EXX", "xxxxxx", "XXX"}});
    keys.push_back({"mov " + ptr + "[0],eax", {"Exx"}});
    keys.push_back({"mov " + ptr + "[0x6d8fdc],0x48caee", {"xxxxxxxxx", "XXXXXXXXX"}});
    keys.push_back({"mov " + ptr + "[0x18],eax", {"Exx", "XXXXXXXXX"}});
    keys.push_back({"mov " + ptr + "[ebp-0x4],eax", {"XXX", "xxxxxxxxx", "Exx"}});
    keys.push_back({"mov " + ptr + "[ebp+0x4],eax", {"XXX", "xxxxxxxxx", "Exx"}});
  }
  keys.push_back({"mov exx,exx", {"xxxxxx", "XXXXX"}});
  keys.push_back({"mov exx,0xxxx", {"xxxxxx", "XXXXXXXXXXXXXXX"}});
  return keys;
}

struct MovCase {
  std::string instruction;
  std::string key;  // empty: the no-match message
  std::vector<std::string> values;
};

// Each row: the key looked up and the values that filled its placeholders, in filling order.
TEST(AnnotateMov, KeysAndFilledValues) {
  const std::vector<ObservedKey> keys = MovKeys();
  const FeatureLibrary library = ObservingLibrary(keys);
  const std::string noMatch = Gbk(u8"尚未匹配到该指令特征-大概句意就是赋值操作，赋值给谁，赋值数据来源，这个值的来源需要自己分析");
  const MovCase cases[] = {
      {"mov eax,dword ptr fs:[0]", "mov exx,dword ptr fs:[0]", {"eax"}},
      {"mov dword ptr fs:[0],esp", "mov dword ptr fs:[0],eax", {"esp"}},
      {"MOV EAX,EBX", "mov exx,exx", {"eax", "ebx"}},
      {"mov eax,dword ptr ds:[eax]", "mov eax,dword ptr ds:[exx]", {"eax", "eax"}},
      {"mov ecx,dword ptr ss:[ebp-0x8]", "mov exx,dword ptr ss:[ebp-0x5]", {"ebp", "8", "ecx"}},
      {"mov eax,dword ptr ss:[ebp+0x10]", "mov exx,dword ptr ss:[ebp+0x5]", {"ebp", "10", "eax"}},
      {"mov eax,dword ptr ds:[0x6d8fdc]", "mov exx,dword ptr ds:[ebp+0x5]", {"0x6", "6d8fdc", "eax"}},
      {"mov eax,dword ptr fs:[0x18]", "mov exx,dword ptr fs:[ebp+0x5]", {"0x1", "18", "eax"}},
      {"mov dword ptr ds:[0x6d8fdc],0x1", "mov dword ptr ds:[0x6d8fdc],0x48caee", {"6d8fdc", "1"}},
      {"mov dword ptr ds:[0x6d8fdc],prog.0048caee", "mov dword ptr ds:[0x6d8fdc],0x48caee", {"6d8fdc", "0048caee"}},
      {"mov dword ptr ds:[0x6d8fdc],eax", "mov dword ptr ds:[0x18],eax", {"eax", "6d8fdc"}},
      {"mov dword ptr ss:[ebp-0x4],0x0", "mov dword ptr ss:[ebp-0x4],eax", {"ebp", "4", "0x0"}},
      {"mov dword ptr ss:[ebp+0x8],eax", "mov dword ptr ss:[ebp+0x4],eax", {"ebp", "8", "eax"}},
      {"mov dword ptr es:[edi],eax", "", {}},
      // No "mov " with its blank: the destination after the mnemonic is empty, so a load.
      {"movs dword ptr es:[edi],dword ptr ds:[esi]", "mov eax,dword ptr ds:[exx]", {"dword ptr es:[edi]", "edi"}},
      // Two segments named: fs is tested first, wherever it stands.
      {"mov dword ptr ds:[esp+0x4],dword ptr fs:[eax]", "mov dword ptr fs:[ebp+0x4],eax",
       {"esp", "4", "dword ptr fs:[eax]"}},
      {"mov eax,0x10", "mov exx,0xxxx", {"eax", "10"}},
      {"mov esi,prog.0048caee", "mov exx,0xxxx", {"esi", "0048caee"}},
      {"mov byte ptr ds:[0x6d8fdc],al", "mov exx,0xxxx", {"byte ptr ds:[0x6d8fdc]", ""}},
      {"mov byte ptr ds:[eax],0x0", "mov exx,0xxxx", {"byte ptr ds:[eax]", "0"}},
      {"movzx eax,al", "mov exx,exx", {"eax", "al"}},
      {"mov al,bl", "", {}},
      {"movsd", "", {}},
      {"mov eax,ebx,ecx", "", {}},  // three operand items
      // The other segments and rows.
      {"mov eax,dword ptr ss:[0]", "mov exx,dword ptr ss:[0]", {"eax"}},
      {"mov ecx,dword ptr fs:[eax]", "mov eax,dword ptr fs:[exx]", {"ecx", "eax"}},
      {"mov edx,dword ptr ds:[ecx-0x4]", "mov exx,dword ptr ds:[ebp-0x5]", {"ecx", "4", "edx"}},
      {"mov dword ptr ds:[0],eax", "mov dword ptr ds:[0],eax", {"eax"}},
      {"mov dword ptr fs:[0x0],0x1", "mov dword ptr fs:[0x6d8fdc],0x48caee", {"0", "1"}},
      {"mov dword ptr ds:[ecx+0x4],edx", "mov dword ptr ds:[ebp+0x4],eax", {"ecx", "4", "edx"}},
      // The "-" of a store is looked for in the whole text, the source included.
      {"mov dword ptr ds:[esi+0x4],-0x1", "mov dword ptr ds:[ebp-0x4],eax", {"esi", "4", "-0x1"}},
      // An address whose digits hold an e takes the register rows.
      {"mov dword ptr ds:[0x40e0],eax", "mov dword ptr ds:[ebp+0x4],eax", {"0x4", "40e0", "eax"}},
      // A destination without an e is a store, whatever it is.
      {"mov dword ptr ds:[0x400],ecx", "mov dword ptr ds:[0x18],eax", {"ecx", "400"}},
      // A single operand item: the second one is empty.
      {"mov eax", "mov exx,exx", {"eax", ""}},
      {"mov eax,", "mov exx,exx", {"eax", ""}},
      {"movs 0x10", "mov exx,0xxxx", {"0x10", ""}},
      {"mov", "mov exx,exx", {"mov", ""}},  // no blank: the whole text is the one item
  };
  for (const MovCase& c : cases) {
    SCOPED_TRACE(c.instruction);
    std::string instruction = c.instruction;
    const std::string comment = AnnotateMov(instruction, library);
    EXPECT_EQ(comment, c.key.empty() ? noMatch : Observed(keys, c.key, c.values));
    EXPECT_EQ(instruction, ToLowerAscii(c.instruction));
  }
}

// How many occurrences each row replaces, and in which letter case.
TEST(AnnotateMov, CountAndCaseOfReplacements) {
  const RuleCase cases[] = {
      // L1 and S1: every occurrence, any case.
      {"mov eax,dword ptr fs:[0]", "mov exx,dword ptr fs:[0]", "XXX-xxx-Xxx-XXXX", "eax-eax-eax-eaxX"},
      {"mov dword ptr ss:[0],esp", "mov dword ptr ss:[0],eax", "Exx-EXX-exx", "esp-esp-esp"},
      // Other rows: the first occurrence, exact case.
      {"mov ecx,dword ptr ss:[ebp-0x8]", "mov exx,dword ptr ss:[ebp-0x5]",
       "EXX-EXX-xxxxxx-xxxxxx-XXX-XXX-xxx", "ebp-EXX-8-xxxxxx-ecx-XXX-xxx"},
      {"mov eax,dword ptr ds:[esi]", "mov eax,dword ptr ds:[exx]", "XXX-xxx-XXX-xxx", "esi-eax-XXX-xxx"},
      {"mov dword ptr ds:[0x6d8fdc],eax", "mov dword ptr ds:[0x18],eax", "Exx-exx-XXXXXXXXX-XXXXXXXXX",
       "eax-exx-6d8fdc-XXXXXXXXX"},
      {"mov eax,ebx", "mov exx,exx", "XXXXX-xxxxxx-xxxxxx-XXXXX", "ebx-eax-xxxxxx-XXXXX"},
      // Replacements run in order: the base register's "0x1" does not disturb the later runs.
      {"mov eax,dword ptr fs:[0x18]", "mov exx,dword ptr fs:[ebp+0x5]", "[EXX+xxxxxx]>XXX", "[0x1+18]>eax"},
      // A line without the marker gives the empty template.
      {"mov eax,ebx", "mov exx,exx", "", ""},
  };
  for (const RuleCase& c : cases) ExpectFilled(AnnotateMov, c);
}

TEST(AnnotateMov, KeyMissingFromLibraryGivesEmptyComment) {
  const FeatureLibrary library = LibraryOfLines({"mov exx,0xxxx" + std::string(kCommentMarker) + "imm"});
  std::string instruction = "mov eax,ebx";
  EXPECT_EQ(AnnotateMov(instruction, library), "");
  instruction = "mov eax,0x1";
  EXPECT_EQ(AnnotateMov(instruction, library), "imm");
}

TEST(AnnotateMov, LineWithoutMarkerGivesEmptyComment) {
  const FeatureLibrary library = LibraryOfLines({"mov exx,exx xxxxxx XXXXX"});
  std::string instruction = "mov eax,ebx";
  EXPECT_EQ(AnnotateMov(instruction, library), "");
}

}  // namespace
