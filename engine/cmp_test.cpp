// cmp and test, and every other mnemonic that begins with "cmp" or "test".
#include "engine/annotators.h"
#include "engine/library_keys.h"
#include "engine/matching.h"

namespace {

// A comparison with a stack slot: its two keys, by the sign of the displacement, and the piece
// that fills the first placeholder.
struct StackForm {
  CompareKey minus;
  CompareKey plus;
  TextView compared;
};

Text Fill(const FeatureLibrary& library, CompareKey key, std::initializer_list<TextView> values) {
  return FillTemplate(library, kCompareKeys[key], values);
}

}  // namespace

Text AnnotateCmpTest(Text& instruction, const FeatureLibrary& library) {
  LowerAsciiInPlace(instruction);
  const Text& w = instruction;
  const TextView first = BetweenView(w, " ", ",", 1, Case::kIgnore);
  if (StartsWith(w, "test")) return Fill(library, kTestKey, {first});

  const TextView source = AfterLastView(w, ",", 1, Case::kIgnore);
  const TextView immediate = AfterLastView(w, "0x", 1, Case::kIgnore);
  if (Contains(w, "dword ptr ss:", Case::kIgnore)) {
    const TextView memory = BetweenView(w, "[", "]", 1, Case::kIgnore);
    const TextView base = LeftView(memory, 3);
    const TextView displacement = AfterLastView(memory, "0x", 1, Case::kIgnore);
    const StackForm form =
        first.size() == 3              ? StackForm{kCmpRegisterStackMinus, kCmpRegisterStackPlus, first}
        : Contains(source, "0x", Case::kIgnore) ? StackForm{kCmpStackConstantMinus, kCmpStackConstantPlus, immediate}
                                       : StackForm{kCmpStackRegisterMinus, kCmpStackRegisterPlus, source};
    // Only the memory expression decides the sign, not the whole text.
    const CompareKey key = Contains(memory, "-", Case::kIgnore) ? form.minus : form.plus;
    return Fill(library, key, {form.compared, displacement, base});
  }
  if (StartsWith(source, "0x")) return Fill(library, kCmpConstant, {first, immediate});
  return Fill(library, kCmpOther, {first, source});
}
