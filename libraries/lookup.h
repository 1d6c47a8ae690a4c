// Looking up a library line by its pattern key, and the comment template it holds.
#pragma once

#include "libraries/feature_library.h"
#include "text/text.h"

// The 1-based number of the first line that contains the pattern, ignoring ASCII case; 0 when none.
int FindFeatureLine(const FeatureLibrary& library, TextView pattern);

// The text after the last "注释：" of that line; empty when no line contains the pattern or the
// line has no marker.
Text TemplateFor(const FeatureLibrary& library, TextView pattern);
// The same template as a stretch of the library's line, which lives as long as the library.
TextView TemplateView(const FeatureLibrary& library, TextView pattern);

// The comment marker of a library line.
extern const char* const kCommentMarker;  // "注释："
