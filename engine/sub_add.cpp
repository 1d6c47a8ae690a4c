// sub and add: a destination and a source, the source a register (or memory) or an immediate.
#include "engine/annotators.h"
#include "engine/library_keys.h"
#include "engine/matching.h"

namespace {

// Both families fill the same pieces; they differ only in their keys' placeholder rules.
Text AnnotateArithmetic(Text& instruction, const FeatureLibrary& library, const KeyRule (&keys)[kArithmeticKeyCount]) {
  LowerAsciiInPlace(instruction);
  const Text& w = instruction;
  const TextView destination = BetweenView(w, " ", ",", 1, Case::kIgnore);
  // Any "0x" selects the immediate form, a displacement inside a memory source too.
  if (!Contains(w, "0x", Case::kIgnore)) {
    return FillTemplate(library, keys[kRegisterSource], {destination, AfterLastView(w, ",", 1, Case::kIgnore)});
  }
  return FillTemplate(library, keys[kImmediateSource], {destination, AfterLastView(w, "0x", 1, Case::kIgnore)});
}

}  // namespace

Text AnnotateSub(Text& instruction, const FeatureLibrary& library) {
  return AnnotateArithmetic(instruction, library, kSubKeys);
}

Text AnnotateAdd(Text& instruction, const FeatureLibrary& library) {
  return AnnotateArithmetic(instruction, library, kAddKeys);
}
