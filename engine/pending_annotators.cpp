// Placeholders until the mov, sub, add, cmp/test and jcc annotators land: they lower-case the
// caller's text as every annotator does and give no comment.
#include "engine/annotators.h"

Text AnnotateMov(Text& instruction, const FeatureLibrary&) { instruction = ToLowerAscii(instruction); return Text(); }
Text AnnotateSub(Text& instruction, const FeatureLibrary&) { instruction = ToLowerAscii(instruction); return Text(); }
Text AnnotateAdd(Text& instruction, const FeatureLibrary&) { instruction = ToLowerAscii(instruction); return Text(); }
Text AnnotateCmpTest(Text& instruction, const FeatureLibrary&) { instruction = ToLowerAscii(instruction); return Text(); }
Text AnnotateJcc(Text& instruction, const FeatureLibrary&) { instruction = ToLowerAscii(instruction); return Text(); }
