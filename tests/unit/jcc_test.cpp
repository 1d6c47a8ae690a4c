#include <gtest/gtest.h>

#include "engine/annotators.h"
#include "libraries/lookup.h"
#include "tests/support/gbk.h"
#include "tests/support/annotator_library.h"
#include "text/text.h"

namespace {

std::vector<ObservedKey> JccKeys() {
  std::vector<ObservedKey> keys = {{"jmp exx", {"EXX"}}};
  for (const char* key : {"jz/je", "jnz/jne", "js", "jns", "jp/jpe", "jnp/jpo", "jb/jc/jnae", "jnb/jnc/jae",
                          "jbe/jna", "ja/jnbe", "jl/jnge", "jge/jnl", "jle/jng", "jg/jnle", "jmp xxxxxx"}) {
    keys.push_back({key, {"XXXXXXXXX"}});
  }
  return keys;
}

struct JccCase {
  std::string instruction;
  std::string key;  // empty: the no-match text
  std::string target;
};

TEST(AnnotateJcc, GroupsAndTargets) {
  const std::vector<ObservedKey> keys = JccKeys();
  const FeatureLibrary library = ObservingLibrary(keys);
  const JccCase cases[] = {
      {"jnz short 0040a1b2", "jnz/jne", ""},  // no ".": the placeholder is removed
      {"JE SHORT prog.0040A1B2", "jz/je", "0040a1b2"},
      // Every mnemonic of every group, the longer ones not taken for their prefixes.
      {"jz prog.1", "jz/je", "1"},
      {"jne prog.1", "jnz/jne", "1"},
      {"js prog.1", "js", "1"},
      {"jns prog.1", "jns", "1"},
      {"jp prog.1", "jp/jpe", "1"},
      {"jpe prog.1", "jp/jpe", "1"},
      {"jnp prog.1", "jnp/jpo", "1"},
      {"jpo prog.1", "jnp/jpo", "1"},
      {"jb prog.1", "jb/jc/jnae", "1"},
      {"jc prog.1", "jb/jc/jnae", "1"},
      {"jnae prog.1", "jb/jc/jnae", "1"},
      {"jnb prog.1", "jnb/jnc/jae", "1"},
      {"jnc prog.1", "jnb/jnc/jae", "1"},
      {"jae prog.1", "jnb/jnc/jae", "1"},
      {"jbe prog.1", "jbe/jna", "1"},
      {"jna prog.1", "jbe/jna", "1"},
      {"ja prog.1", "ja/jnbe", "1"},
      {"jnbe prog.1", "ja/jnbe", "1"},
      {"jl prog.1", "jl/jnge", "1"},
      {"jnge prog.1", "jl/jnge", "1"},
      {"jge prog.1", "jge/jnl", "1"},
      {"jnl prog.1", "jge/jnl", "1"},
      {"jle prog.1", "jle/jng", "1"},
      {"jng prog.1", "jle/jng", "1"},
      {"jg prog.1", "jg/jnle", "1"},
      {"jnle prog.1", "jg/jnle", "1"},
      // jmp: a three-byte target takes the register key, any other length the general one.
      {"jmp prog.eax", "jmp exx", "eax"},
      {"jmp short prog.0040a1b2", "jmp xxxxxx", "0040a1b2"},
      {"jmp prog.ab", "jmp xxxxxx", "ab"},
      {"jmp prog.abcd", "jmp xxxxxx", "abcd"},
      {"jmp eax", "jmp xxxxxx", ""},
      // The target follows the last "." of the whole text.
      {"jmp dword ptr ds:[<&kernel32.exitprocess>]", "jmp xxxxxx", "exitprocess>]"},
      {"jo prog.1", "", ""},
      {"jno prog.1", "", ""},
      {"jecxz prog.1", "", ""},
      {"jcxz prog.1", "", ""},
      {"jmp", "", ""},  // no blank: the mnemonic is empty
  };
  const std::string noMatch = Gbk(u8"jcc指令未匹配到");
  for (const JccCase& c : cases) {
    SCOPED_TRACE(c.instruction);
    std::string instruction = c.instruction;
    EXPECT_EQ(AnnotateJcc(instruction, library), c.key.empty() ? noMatch : Observed(keys, c.key, {c.target}));
    EXPECT_EQ(instruction, ToLowerAscii(c.instruction));
  }
}

TEST(AnnotateJcc, FirstPlaceholderOnlyExactCase) {
  const FeatureLibrary library = LibraryOfLines({
      "jz/je" + std::string(kCommentMarker) + "XXXXXXXXX XXXXXXXXX xxxxxxxxx",
      "jmp exx" + std::string(kCommentMarker) + "EXX exx EXX",
  });
  std::string instruction = "je short prog.00401000";
  EXPECT_EQ(AnnotateJcc(instruction, library), "00401000 XXXXXXXXX xxxxxxxxx");
  instruction = "jmp prog.ecx";
  EXPECT_EQ(AnnotateJcc(instruction, library), "ecx exx EXX");
  instruction = "jl prog.00401000";  // no line for its key: the empty template
  EXPECT_EQ(AnnotateJcc(instruction, library), "");
}

TEST(AnnotateJcc, MnemonicIsCountedInCharacters) {
  // The mnemonic drops (bytes after the blank) characters from the end: with double-byte
  // characters after the blank that leaves more than the mnemonic, which matches no group.
  const FeatureLibrary library = ObservingLibrary(JccKeys());
  std::string instruction = "je " + Gbk(u8"标签") + ".1";
  EXPECT_EQ(AnnotateJcc(instruction, library), Gbk(u8"jcc指令未匹配到"));
}

}  // namespace
