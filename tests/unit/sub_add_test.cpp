#include <gtest/gtest.h>

#include <utility>

#include "engine/annotators.h"
#include "libraries/lookup.h"
#include "tests/support/annotator_library.h"
#include "text/text.h"

namespace {

struct ArithmeticCase {
  Annotator annotate;
  std::string instruction;
  std::string key;
  std::vector<std::string> values;  // destination, source
};

TEST(AnnotateSubAdd, KeysAndFilledValues) {
  const std::vector<ObservedKey> subKeys = {{"sub esp,eax", {"ESP", "EAX"}}, {"sub esp,0x14", {"ESP", "XXXXXX"}}};
  const std::vector<ObservedKey> addKeys = {{"add esp,eax", {"ESP", "EAX"}}, {"add esp,0x14", {"ESP", "XXXXX"}}};
  const FeatureLibrary subLibrary = ObservingLibrary(subKeys);
  const FeatureLibrary addLibrary = ObservingLibrary(addKeys);
  const ArithmeticCase cases[] = {
      {AnnotateSub, "sub esp,0x14", "sub esp,0x14", {"esp", "14"}},
      {AnnotateAdd, "add esp,0x8", "add esp,0x14", {"esp", "8"}},
      {AnnotateSub, "sub esp,eax", "sub esp,eax", {"esp", "eax"}},
      {AnnotateAdd, "add esp,ebx", "add esp,eax", {"esp", "ebx"}},
      {AnnotateSub, "sub eax,ecx", "sub esp,eax", {"eax", "ecx"}},
      // A memory source without a constant is the register form.
      {AnnotateAdd, "add eax,dword ptr ds:[esi]", "add esp,eax", {"eax", "dword ptr ds:[esi]"}},
      // Any "0x" picks the immediate form; the source keeps what follows the last "0x".
      {AnnotateSub, "sub eax,dword ptr ss:[ebp-0x4]", "sub esp,0x14", {"eax", "4]"}},
      {AnnotateAdd, "add dword ptr ds:[eax],0x1", "add esp,0x14", {"dword ptr ds:[eax]", "1"}},
      {AnnotateAdd, "ADD ESP,0X8", "add esp,0x14", {"esp", "8"}},
      // The source skips a comma that ends the text.
      {AnnotateSub, "sub esp,eax,", "sub esp,eax", {"esp", "eax,"}},
      // No comma: both pieces empty; nothing after "0x": an empty source.
      {AnnotateSub, "sub eax", "sub esp,eax", {"", ""}},
      {AnnotateAdd, "add eax,0x", "add esp,0x14", {"eax", ""}},
      {AnnotateSub, "subss xmm0,xmm1", "sub esp,eax", {"xmm0", "xmm1"}},
  };
  for (const ArithmeticCase& c : cases) {
    SCOPED_TRACE(c.instruction);
    const bool sub = c.annotate == AnnotateSub;
    std::string instruction = c.instruction;
    EXPECT_EQ(c.annotate(instruction, sub ? subLibrary : addLibrary), Observed(sub ? subKeys : addKeys, c.key, c.values));
    EXPECT_EQ(instruction, ToLowerAscii(c.instruction));
  }
}

TEST(AnnotateSubAdd, CountAndCaseOfReplacements) {
  const std::pair<Annotator, RuleCase> cases[] = {
      // Three "ESP": the first two are filled in every row.
      {AnnotateSub, {"sub esp,eax", "sub esp,eax", "ESP ESP ESP esp EAX EAX eax", "esp esp ESP esp eax eax eax"}},
      {AnnotateSub, {"sub esp,0x14", "sub esp,0x14", "ESP ESP ESP XXXXXX XXXXXX xxxxxx", "esp esp ESP 14 14 xxxxxx"}},
      {AnnotateAdd, {"add esp,ebx", "add esp,eax", "ESP ESP ESP esp EAX EAX", "esp esp ESP esp ebx EAX"}},
      // Only add's immediate row matches "ESP" in any case.
      {AnnotateAdd, {"add esp,0x8", "add esp,0x14", "esp Esp ESP XXXXX XXXXX", "esp esp ESP 8 XXXXX"}},
      // The destination is filled first; the case-sensitive second step leaves it alone.
      {AnnotateSub, {"sub eax,ecx", "sub esp,eax", "ESP-EAX", "eax-ecx"}},
      // The immediate runs are exact: six X for sub, five for add.
      {AnnotateSub, {"sub esp,0x4", "sub esp,0x14", "0xXXXXXX", "0x4"}},
      {AnnotateAdd, {"add esp,0x4", "add esp,0x14", "0xXXXXXX", "0x4X"}},
  };
  for (const auto& [annotate, c] : cases) ExpectFilled(annotate, c);
}

}  // namespace
