// The precise engine on any instruction texts: each line of the input is one instruction of a
// function (addresses 4 apart), parsed, analysed and commented with the shipped precise library.
// Every comment is non-empty and shows no placeholder, whatever the texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/shipped_libraries.h"
#include "precise/commenter.h"
#include "precise/function_split.h"
#include "precise/library.h"

namespace {

const precise::PreciseLibrary& Shipped() {
  static const precise::PreciseLibrary library = [] {
    precise::PreciseLibrary loaded;
    if (precise::LoadPreciseLibrary(ShippedLibraryFolder(), loaded) != precise::PreciseLoad::kLoaded) {
      std::fprintf(stderr, "the precise library is missing beside the fuzzer\n");
      std::abort();
    }
    return loaded;
  }();
  return library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<uint32_t> addresses;
  std::vector<std::string> texts;
  // The first byte picks where the function sits: jump targets in the texts then land inside,
  // before or after it.
  const uint32_t base = size > 0 ? 0x401000u + (static_cast<uint32_t>(data[0]) << 4) : 0x401000u;
  size_t start = size > 0 ? 1 : 0;
  while (start <= input.size() && texts.size() < 512) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    addresses.push_back(base + 4 * static_cast<uint32_t>(texts.size()));
    texts.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& text : texts) {
    const precise::Instruction in = precise::ParseInstruction(text);
    FUZZ_CHECK(in.parsed || in.operands.empty());
    FUZZ_CHECK(in.text() == text);
  }
  for (const bool entry : {true, false}) {
    const std::vector<std::string> comments =
        precise::CommentFunction(Shipped(), precise::AnalyseFunction(addresses, texts, entry));
    FUZZ_CHECK(comments.size() == texts.size());
    for (const std::string& comment : comments) {
      FUZZ_CHECK(!comment.empty());
      FUZZ_CHECK(comment.find("{\xC4\xBF") == std::string::npos);  // "{目" of an unfilled {目标}
    }
  }
  precise::FunctionExtent extent;
  for (size_t i = 0; i < texts.size(); ++i) extent.Add(addresses[i], precise::ParseInstruction(texts[i]));
  return 0;
}
