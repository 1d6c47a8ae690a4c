// Jumps: every mnemonic that begins with "j".
#include "engine/annotators.h"
#include "engine/library_keys.h"

namespace {

// jcc指令未匹配到
const char* const kJccNoMatch = "jcc\xD6\xB8\xC1\xEE\xCE\xB4\xC6\xA5\xC5\xE4\xB5\xBD";

// Tried from the top; a mnemonic matches a group when it equals one of the group's names.
// "jmp" with a three-byte target is tested before these.
struct Group {
  JccGroup group;
  const char* mnemonics[3];
};
const Group kGroups[] = {
    {kJzJe, {"je", "jz"}},
    {kJnzJne, {"jnz", "jne"}},
    {kJs, {"js"}},
    {kJns, {"jns"}},
    {kJpJpe, {"jp", "jpe"}},
    {kJnpJpo, {"jnp", "jpo"}},
    {kJbJcJnae, {"jb", "jc", "jnae"}},
    {kJnbJncJae, {"jnb", "jnc", "jae"}},
    {kJbeJna, {"jbe", "jna"}},
    {kJaJnbe, {"ja", "jnbe"}},
    {kJlJnge, {"jl", "jnge"}},
    {kJgeJnl, {"jge", "jnl"}},
    {kJleJng, {"jle", "jng"}},
    {kJgJnle, {"jg", "jnle"}},
    {kJmpOther, {"jmp"}},
};

// The text before the first blank, cut as a count of characters from the end, blanks removed.
// A text without a blank gives the empty mnemonic.
Text Mnemonic(const Text& w) {
  const int blank = FindText(w, " ", 1, Case::kMatch);
  const Text head = DropLastChars(w, static_cast<int>(w.size()) - blank);
  return ReplaceText(head, " ", "", 1, kAllOccurrences, Case::kMatch);
}

}  // namespace

Text AnnotateJcc(Text& instruction, const FeatureLibrary& library) {
  LowerAsciiInPlace(instruction);
  const Text& w = instruction;
  const Text mnemonic = Mnemonic(w);
  const TextView target = AfterLastView(w, ".", 0, Case::kMatch);
  if (SameText(mnemonic, "jmp") && target.size() == 3) {
    return FillTemplate(library, kJccKeys[kJmpRegister], {target});
  }
  for (const Group& g : kGroups) {
    for (const char* name : g.mnemonics) {
      if (name != nullptr && SameText(mnemonic, name)) return FillTemplate(library, kJccKeys[g.group], {target});
    }
  }
  return kJccNoMatch;
}
