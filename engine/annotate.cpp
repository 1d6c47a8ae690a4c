#include "engine/annotate.h"

#include "engine/annotators.h"

const char* const kCommentMarker = "\xD7\xA2\xCA\xCD\xA3\xBA";  // 注释：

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

}  // namespace

Text AnnotateInstruction(Text& instruction, const FeatureLibraries& libraries) {
  const Text lowered = ToLowerAscii(instruction);
  for (const Route& route : kRoutes) {
    const Text prefix = route.prefix;
    if (CompareText(MidText(lowered, 1, static_cast<int>(prefix.size())), prefix) == 0) {
      return route.annotator(instruction, libraries[route.library]);
    }
  }
  return Text();
}

int FindFeatureLine(const FeatureLibrary& library, const Text& pattern) {
  for (size_t i = 0; i < library.lines.size(); ++i) {
    if (FindText(library.lines[i], pattern, 1, true) != -1) return static_cast<int>(i + 1);
  }
  return 0;
}

Text TemplateFor(const FeatureLibrary& library, const Text& pattern) {
  const int line = FindFeatureLine(library, pattern);
  if (line == 0) return Text();  // no line for the key: the empty template
  return TextAfterLast(library.lines[static_cast<size_t>(line) - 1], kCommentMarker, 0, false);
}
