#include "engine/annotate.h"

#include "engine/annotators.h"

namespace {

using Annotator = Text (*)(Text&, const FeatureLibrary&);

// Tested in order on the lower-cased text; the first prefix that matches picks the annotator.
struct Route {
  const char* prefix;
  Annotator annotator;
  LibraryIndex library;
};

const Route kRoutes[] = {
    {"p", AnnotatePush, kPushLibrary},
    {"mov", AnnotateMov, kMovLibrary},
    {"sub", AnnotateSub, kSubLibrary},
    {"add", AnnotateAdd, kAddLibrary},
    {"cmp", AnnotateCmpTest, kCompareLibrary},
    {"test", AnnotateCmpTest, kCompareLibrary},
    {"j", AnnotateJcc, kJccLibrary},
};

// Whether the lower-cased text begins with the prefix, an ASCII literal in lower case. Lower-casing
// leaves a lead byte and its trail byte alone; a lead byte never equals a prefix byte and ends the
// comparison before its trail byte is reached, so folding every byte gives the same answer
// without making the lower-cased copy.
bool LoweredStartsWith(const Text& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i == text.size()) return false;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
    if (c != static_cast<unsigned char>(prefix[i])) return false;
  }
  return true;
}

}  // namespace

Text AnnotateInstruction(Text& instruction, const FeatureLibraries& libraries) {
  for (const Route& route : kRoutes) {
    if (LoweredStartsWith(instruction, route.prefix)) return route.annotator(instruction, libraries[route.library]);
  }
  return Text();
}
