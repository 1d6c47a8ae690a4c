// AnnotateInstruction on any instruction text, against the shipped libraries or against a library
// text that the input brings along.
//
// Input: one mode byte, then the rest. Even mode byte: the rest is the instruction, annotated with
// the shipped libraries. Odd mode byte: the rest is a library file's bytes, a zero byte, then the
// instruction; every family reads that one library.
#include <cstddef>
#include <cstdint>

#include "engine/annotate.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/shipped_libraries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const FeatureLibraries* libraries = &ShippedLibraries();
  FeatureLibraries own;
  Text instruction = rest;
  if (data[0] % 2 == 1) {
    const size_t zero = rest.find('\0');
    own.fill(LibraryFromBytes(rest.substr(0, zero)));
    instruction = zero == std::string::npos ? Text() : rest.substr(zero + 1);
    libraries = &own;
  }

  const Text original = instruction;
  const Text lowered = ToLowerAscii(original);
  const Text comment = AnnotateInstruction(instruction, *libraries);
  // The caller's text is left as it was or lower-cased, nothing else.
  FUZZ_CHECK(instruction == original || instruction == lowered);

  // Annotators work on the lower-cased text only, so the case of the input changes nothing.
  Text again = lowered;
  FUZZ_CHECK(AnnotateInstruction(again, *libraries) == comment);
  FUZZ_CHECK(again == lowered);
  return 0;
}
