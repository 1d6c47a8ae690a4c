#include <gtest/gtest.h>

#include <vector>

#include "engine/annotators.h"
#include "libraries/lookup.h"
#include "tests/support/gbk.h"
#include "tests/support/library_fixture.h"
#include "tests/support/shipped_libraries.h"

namespace {

const std::string kFallback = Gbk(u8"尚未匹配到该指令特征-大概句意就是把某个值压入堆栈中，这个值的来源需要自己分析");

// One line for every key, each template naming its row and showing where its values went. Upper
// and lower case placeholders alike: every push replacement ignores case.
FeatureLibrary TestPushLibrary() {
  const std::string m = Gbk(u8"注释：");
  return LibraryOfLines({
      "popad" + m + "T-popad",
      "pop exx" + m + "T-pop[XXX]",
      "pushad" + m + "T-pushad",
      "push exx" + m + "T-reg[xxx]",
      "push 0x" + m + "T-imm[XXXXXXXXXXXXXX]",
      Gbk(u8"push 带程序名称") + m + "T-name[xxxxxxxxxxxxxx]",
      "push dword ptr ss:[exx-0xxxxxxxx]" + m + "T-ss-[xxxxx|XXXXXXXXXX]",
      "push dword ptr ss:[exx+0xxxxxxxx]" + m + "T-ss+[xxxxx|xxxxxxxxxx]",
      "push dword ptr ds:[exx-0xxxxxxxx]" + m + "T-ds-[XXXXX|xxxxxxxxxx]",
      "push dword ptr ds:[exx+0xxxxxxxx]" + m + "T-ds+[xxxxx|xxxxxxxxxx]",
      "push dword ptr fs:[exx-0xxxxxxxx]" + m + "T-fs-[xxxxx|xxxxxxxxxx]",
      "push dword ptr fs:[exx+0xxxxxxxx]" + m + "T-fs+[xxxxx|xxxxxxxxxx]",
      "push dword ptr ss:[0xxxxxxxxxxxxxxx]" + m + "T-ss0[xxxxxxxxxxxxxxxxxxxx]",
      "push dword ptr ds:[0xxxxxxxxxxxxxxx]" + m + "T-ds0[XXXXXXXXXXXXXXXXXXXX]",
      "push dword ptr fs:[0xxxxxxxxxxxxxxx]" + m + "T-fs0[xxxxxxxxxxxxxxxxxxxx]",
      "push dword ptr fs:[0]" + m + "T-seh",
  });
}

struct PushCase {
  const char* text;
  std::string comment;  // empty: the fallback comment
};

TEST(AnnotatePush, EveryForm) {
  const FeatureLibrary library = TestPushLibrary();
  const PushCase cases[] = {
      {"popad", "T-popad"},
      {"POP EBX", "T-pop[ebx]"},
      {"pop es", "T-pop[ es]"},                            // the last three bytes, whatever they are
      {"pop dword ptr ss:[ebp-0x4]", "T-pop[x4]]"},        // an e anywhere takes the register row
      {"pop dword ptr ds:[0x4000]", ""},                   // no e
      {"popfd", ""},
      {"pushad", "T-pushad"},
      {"pushfd", ""},
      {"PUSH EBP", "T-reg[ebp]"},
      {"push esi", "T-reg[esi]"},
      {"push edi", "T-reg[edi]"},
      {"push esp", "T-reg[esp]"},
      {"push ebx", "T-reg[ebx]"},
      {"push edx", "T-reg[edx]"},
      {"push ecx", "T-reg[ecx]"},
      {"push eax", "T-reg[eax]"},
      {"push 0x1f", "T-imm[1f]"},
      {"push -0x1", "T-imm[1]"},                           // the sign is lost
      {"push 0x", "T-imm[]"},
      {"PUSH 0x0", "T-imm[0]"},
      {"push prog.0048caee", "T-name[0048caee]"},
      {"push <&kernel32.Sleep>", "T-name[sleep>]"},
      {"push dword ptr ss:[ebp-0x4]", "T-ss-[ebp|4]"},
      {"push word ptr ss:[ebp-0x4]", "T-ss-[ebp|4]"},      // only "ptr ss:" is tested
      {"push dword ptr ss:[esp+0x10]", "T-ss+[esp|10]"},
      {"push dword ptr ss:[ebp+0x8]", "T-ss+[ebp|8]"},
      {"push dword ptr ds:[ebp+0x8]", "T-ds+[ebp|8]"},
      {"push dword ptr ds:[eax-0x4]", "T-ds-[eax|4]"},
      {"push dword ptr ds:[eax]", "T-ds+[eax|]"},
      {"push dword ptr ds:[eax+ecx*4+0x10]", "T-ds+[eax|10]"},
      {"push dword ptr fs:[eax+0x4]", "T-fs+[eax|4]"},
      {"push dword ptr fs:[edx-0x8]", "T-fs-[edx|8]"},
      {"push dword ptr ss:[0x10]", "T-ss0[10]"},
      {"push dword ptr ds:[0x4000]", "T-ds0[4000]"},
      {"PUSH DWORD PTR DS:[0X4000]", "T-ds0[4000]"},
      {"push dword ptr ds:[0x40e0]", "T-ds+[0x4|40e0]"},  // the e of the address takes the register path
      {"push dword ptr ds:[prog.00401000]", "T-ds0[]"},    // a dotted name inside brackets skips the name row
      {"push dword ptr fs:[0]", "T-seh"},
      {"push dword ptr fs:[0x0]", "T-fs0[0]"},             // only "0" itself is the chain head form
      {"push dword ptr fs:[0x30]", "T-fs0[30]"},
      {"push dword ptr ds:[0]", "T-ds0[]"},                // only fs has the [0] form
      {"push dword ptr es:[eax]", ""},
      {"push cs", ""},
      {"push", ""},
      {"pause", ""},
      {"pxor xmm0,xmm1", ""},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.text);
    Text text = c.text;
    EXPECT_EQ(AnnotatePush(text, library), c.comment.empty() ? kFallback : c.comment);
    EXPECT_EQ(text, ToLowerAscii(c.text));
  }
}

TEST(AnnotatePush, ReplacesOnlyTheFirstOccurrence) {
  const std::string m = Gbk(u8"注释：");
  const FeatureLibrary library = LibraryOfLines({
      "push exx" + m + "xxx then XXX",
      "push dword ptr ss:[exx-0xxxxxxxx]" + m + "xxxxxxxxxx before xxxxx",
      "push 0x" + m + Gbk(u8"常数xxxxxxxxxxxxxx（十六进制）"),
  });
  Text text = "push ecx";
  EXPECT_EQ(AnnotatePush(text, library), "ecx then XXX");
  // A ten-x run standing first loses its first five letters to the register and is never filled.
  text = "push dword ptr ss:[ebp-0x8]";
  EXPECT_EQ(AnnotatePush(text, library), "ebpxxxxx before xxxxx");
  text = "push 0x1f";
  EXPECT_EQ(AnnotatePush(text, library), Gbk(u8"常数1f（十六进制）"));
}

TEST(AnnotatePush, KeyMissingFromTheLibraryGivesTheEmptyTemplate) {
  Text text = "push ebp";
  EXPECT_EQ(AnnotatePush(text, FeatureLibrary()), "");
  text = "pushfd";
  EXPECT_EQ(AnnotatePush(text, FeatureLibrary()), kFallback);
}

}  // namespace

// The push library that ships beside the module: every key resolves to its own line, and its
// template shows the values it keeps, with no placeholder letters left over. The templates leave
// out the pieces that are cut-off operand text for common forms (the last three bytes of a pop of
// memory, hex digits that cannot follow a "0x" in an any-case template).
struct ShippedCase {
  std::string key;
  const char* instruction;
  std::vector<std::string> values;  // the values the template shows, in the order they appear
};

TEST(ShippedPushLibrary, EveryKeyHasItsOwnLineAndPlaceholders) {
  FeatureLibraries libraries;
  ASSERT_EQ(LoadFeatureLibrariesFrom(kShippedFolder, libraries), -1);
  const FeatureLibrary& library = libraries[kPushLibrary];
  const ShippedCase cases[] = {
      {"popad", "popad", {}},
      {"pop exx", "pop ebx", {}},
      {"pushad", "pushad", {}},
      {"push exx", "push esi", {"esi"}},
      {"push 0x", "push 0x1f", {}},
      {Gbk("push 带程序名称"), "push prog.0048caee", {"0048caee"}},
      {"push dword ptr ss:[exx-0xxxxxxxx]", "push dword ptr ss:[ebp-0x14]", {}},
      {"push dword ptr ss:[exx+0xxxxxxxx]", "push dword ptr ss:[ebp+0xc]", {}},
      {"push dword ptr ds:[exx-0xxxxxxxx]", "push dword ptr ds:[esi-0x4]", {}},
      {"push dword ptr ds:[exx+0xxxxxxxx]", "push dword ptr ds:[eax+0x1c]", {}},
      {"push dword ptr fs:[exx-0xxxxxxxx]", "push dword ptr fs:[ecx-0x8]", {}},
      {"push dword ptr fs:[exx+0xxxxxxxx]", "push dword ptr fs:[eax+0x18]", {}},
      {"push dword ptr ss:[0xxxxxxxxxxxxxxx]", "push dword ptr ss:[0x12ff80]", {}},
      {"push dword ptr ds:[0xxxxxxxxxxxxxxx]", "push dword ptr ds:[0x403010]", {}},
      {"push dword ptr fs:[0xxxxxxxxxxxxxxx]", "push dword ptr fs:[0x30]", {}},
      {"push dword ptr fs:[0]", "push dword ptr fs:[0]", {}},
  };
  for (const ShippedCase& c : cases) {
    SCOPED_TRACE(c.instruction);
    const int line = FindFeatureLine(library, c.key);
    ASSERT_GT(line, 0);
    EXPECT_EQ(library.lines[line - 1].compare(0, c.key.size() + 1, c.key + " "), 0) << "shadowed by another line";
    const Text templ = TemplateFor(library, c.key);
    EXPECT_FALSE(templ.empty());
    Text text = c.instruction;
    const Text comment = AnnotatePush(text, library);
    EXPECT_EQ(FindText(comment, "xxx", 1, Case::kIgnore), -1) << "placeholder left over";
    int from = 1;
    for (const std::string& value : c.values) {
      const int at = FindText(comment, value, from, Case::kMatch);
      EXPECT_NE(at, -1) << value;
      from = at + static_cast<int>(value.size());
    }
    EXPECT_EQ(comment == templ, c.values.empty());
  }
}
