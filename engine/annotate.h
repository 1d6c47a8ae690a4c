// The annotation engine: one instruction text in, one comment out.
#pragma once

#include "libraries/feature_library.h"
#include "text/text.h"

// Picks the annotator by the first letters of the lower-cased instruction and returns its
// comment (empty when none applies). An annotator that runs leaves `instruction` lower-cased.
Text AnnotateInstruction(Text& instruction, const FeatureLibraries& libraries);
