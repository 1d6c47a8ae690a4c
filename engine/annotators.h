// One annotator per instruction family. Each lower-cases the caller's text first and returns
// the comment built from its own library.
#pragma once

#include "libraries/feature_library.h"
#include "text/text.h"

Text AnnotatePush(Text& instruction, const FeatureLibrary& pushLibrary);
Text AnnotateMov(Text& instruction, const FeatureLibrary& movLibrary);
Text AnnotateSub(Text& instruction, const FeatureLibrary& subLibrary);
Text AnnotateAdd(Text& instruction, const FeatureLibrary& addLibrary);
Text AnnotateCmpTest(Text& instruction, const FeatureLibrary& compareLibrary);
Text AnnotateJcc(Text& instruction, const FeatureLibrary& jccLibrary);
