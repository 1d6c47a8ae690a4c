// The annotation engine: one instruction text in, one comment out.
#pragma once

#include "text/text.h"
#include "libraries/feature_library.h"

// Picks the annotator by the first letters of the lower-cased instruction and returns its
// comment (empty when none applies). An annotator that runs leaves `instruction` lower-cased.
Text AnnotateInstruction(Text& instruction, const FeatureLibraries& libraries);

// The 1-based number of the first line that contains the pattern, ignoring ASCII case; 0 when none.
int FindFeatureLine(const FeatureLibrary& library, TextView pattern);

// The text after the last "注释：" of that line; empty when no line contains the pattern or the
// line has no marker.
Text TemplateFor(const FeatureLibrary& library, TextView pattern);
// The same template as a stretch of the library's line, which lives as long as the library.
TextView TemplateView(const FeatureLibrary& library, TextView pattern);

// The comment marker of a library line.
extern const char* const kCommentMarker;  // "注释："
